// A governor's order to destroy a pirate island (type 50, an order): the island's pirate and
// the map cell it lies in.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterPirateHunt : public TLetter<CLetterPirateHunt, LETTER_PIRATE_HUNT, LETTER_CATEGORY_ORDER> {
public:
    static constexpr const char* NAME = "CLetterPirateHunt";
    static constexpr bool CHECKS_CREATE_TYPE = false;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t nation = 255;
        CIslandHandle island;
    };

    explicit CLetterPirateHunt(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_pirate);
        v.U8(m_cell);
        v.U8(m_achieved);
    }

private:
    std::uint8_t m_pirate = 255;
    std::uint8_t m_cell = 255;
    std::uint8_t m_achieved = 0;
};
