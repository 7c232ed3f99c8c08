// The letter about treasure a convoy found (type 9), with the gold.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterTreasureFound : public TLetterClass<LETTER_TREASURE_FOUND, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoy;
        std::uint32_t gold = 0;
    };

    explicit CLetterTreasureFound(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint32_t m_gold = 0;
};
