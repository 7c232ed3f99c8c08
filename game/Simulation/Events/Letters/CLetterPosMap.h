// A map letter that marks one position (type 7), with the text id of its subject.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"
#include "Simulation/Map/MapPos.h"

class CLetterPosMap : public TLetterClass<LETTER_POS_MAP, LETTER_CATEGORY_MAP> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        MapPos position;
        std::string textId;
    };

    explicit CLetterPosMap(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

    MapPos GetPosition() const { return m_position; }

private:
    MapPos m_position;
    std::string m_textId;
};
