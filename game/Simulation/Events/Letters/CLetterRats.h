// The letter about rats in the trader's office (type 44): the barrels of wheat, fruit, maize and
// meat they ate.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterRats : public TLetter<CLetterRats, LETTER_RATS, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterRats";
    // The goods of the four amounts, in order.
    static constexpr std::uint8_t GOODS[4] = {0, 1, 4, 8};

    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::int16_t amounts[4] = {};
    };

    explicit CLetterRats(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.S16(m_amounts);
    }

private:
    std::int16_t m_amounts[4] = {};
};
