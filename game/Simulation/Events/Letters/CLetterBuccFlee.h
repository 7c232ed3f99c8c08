// The letter about a buccaneer who fled from a town (type 11).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

// Needs both a captain and a convoy to be created, but keeps just the name index and the town,
// which are enough to rebuild the text after loading.
class CLetterBuccFlee : public TLetter<CLetterBuccFlee, LETTER_BUCC_FLEE, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterBuccFlee";
    static constexpr bool CHECKS_CREATE_TYPE = false;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CCaptainHandle captain;
        CConvoyHandle convoy;
    };

    explicit CLetterBuccFlee(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        // The save order, name byte first and then the town's handle; a change would misread
        // existing saves.
        v.U8(m_name);
        v.Handle(m_town);
    }

private:
    std::uint8_t m_name = 255;
    CStadtHandle m_town;
};
