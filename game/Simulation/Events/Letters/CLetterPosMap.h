// A map letter that marks one position (type 7), with the text id of its subject.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"
#include "Simulation/Map/MapPos.h"

// Carries a map position and the id of its subject text. Fill sets both, GetPosition hands the
// position to callers, GetSubject loads the text by its id, and Fields saves the two.
class CLetterPosMap : public TLetter<CLetterPosMap, LETTER_POS_MAP, LETTER_CATEGORY_MAP> {
public:
    static constexpr const char* NAME = "CLetterPosMap";
    static constexpr bool CHECKS_CREATE_TYPE = false;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        MapPos position;
        std::string textId;
    };

    explicit CLetterPosMap(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    MapPos GetPosition() const { return m_position; }

    template <class V>
    void Fields(V& v)
    {
        v.S16(m_position.x);
        v.S16(m_position.y);
        // The id is saved rather than the text, so the subject is loaded anew each time it is
        // asked for.
        v.Text8(m_textId);
    }

private:
    MapPos m_position;
    std::string m_textId;
};
