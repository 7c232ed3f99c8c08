// A captain's report about pirates on a trade route (type 27): the gold (-111111 for none), a
// count and whether the pirates are still active or were sunk.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterPirateInfo : public TLetterClass<LETTER_PIRATE_INFO, LETTER_CATEGORY_LETTER> {
public:
    static constexpr std::int32_t NO_GOLD = -111111;

    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::int32_t gold = NO_GOLD;
        std::uint8_t count = 0;
        std::uint8_t active = 0;
        CConvoyHandle convoy;
    };

    explicit CLetterPirateInfo(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::int32_t m_gold = 0;
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
    std::uint8_t m_count = 0;
    std::uint8_t m_active = 0;
};
