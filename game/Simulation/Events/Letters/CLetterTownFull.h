// The letter that a town has no room left (type 60).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterTownFull : public TLetterClass<LETTER_TOWN_FULL, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
    };

    explicit CLetterTownFull(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    CStadtHandle m_town;
};
