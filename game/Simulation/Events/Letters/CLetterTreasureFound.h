// The letter about treasure a convoy found (type 9), with the gold.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

// The gold is the one value kept in this class; the convoy is handed to PostFromConvoy and has no
// member here.
class CLetterTreasureFound : public TLetter<CLetterTreasureFound, LETTER_TREASURE_FOUND, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterTreasureFound";
    static constexpr bool CHECKS_CREATE_TYPE = false;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoy;
        std::uint32_t gold = 0;
    };

    explicit CLetterTreasureFound(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U32(m_gold);
    }

private:
    // Unsigned here, but GetText converts it to std::int32_t for GoldInline, so amounts up to
    // 2147483647 show unchanged.
    std::uint32_t m_gold = 0;
};
