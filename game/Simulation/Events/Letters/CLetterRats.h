// The letter about rats in the trader's office (type 44): the barrels of wheat, fruit, maize and
// meat they ate.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterRats : public TLetterClass<LETTER_RATS, LETTER_CATEGORY_LETTER> {
public:
    // The goods of the four amounts, in order.
    static constexpr std::uint8_t GOODS[4] = {0, 1, 4, 8};

    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::int16_t amounts[4] = {};
    };

    explicit CLetterRats(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::int16_t m_amounts[4] = {};
};
