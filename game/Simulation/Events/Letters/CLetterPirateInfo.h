// A captain's report about pirates on a trade route (type 27): the gold (-111111 for none), a
// count and whether the pirates are still active or were sunk.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterPirateInfo : public TLetter<CLetterPirateInfo, LETTER_PIRATE_INFO, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterPirateInfo";
    static constexpr std::int32_t NO_GOLD = -111111;

    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::int32_t gold = NO_GOLD;
        std::uint8_t count = 0;
        std::uint8_t active = 0;
        CConvoyHandle convoy;
    };

    explicit CLetterPirateInfo(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.S32(m_gold);
        v.U8(m_firstName);
        v.U8(m_lastName);
        v.U8(m_count);
        v.U8(m_active);
    }

private:
    std::int32_t m_gold = 0;
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
    std::uint8_t m_count = 0;
    std::uint8_t m_active = 0;
};
