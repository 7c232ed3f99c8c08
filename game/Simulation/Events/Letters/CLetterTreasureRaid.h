// The letter about a treasure raided from a convoy (type 14), with the gold.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

// Builds on TLetterClass directly and declares its own Create, MemoryWrite and MemoryRead, where
// the TLetter classes have a Fields list.
class CLetterTreasureRaid : public TLetterClass<LETTER_TREASURE_RAID, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoy;
        std::uint32_t gold = 0;
    };

    explicit CLetterTreasureRaid(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    // GetText converts this to std::int32_t for GoldInline, so amounts up to 2147483647 show
    // unchanged.
    std::uint32_t m_gold = 0;
};
