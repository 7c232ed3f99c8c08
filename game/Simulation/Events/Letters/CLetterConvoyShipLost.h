// The letter about ships a convoy lost (type 5): the ship type, the barrels lost, two counts
// and whether the convoy was disbanded or sailed an automatic route.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterConvoyShipLost : public TLetter<CLetterConvoyShipLost, LETTER_CONVOY_SHIP_LOST, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterConvoyShipLost";
    static constexpr bool CHECKS_CREATE_TYPE = false;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoy;
        std::uint8_t shipType = 255;
        std::uint16_t barrels = 0;
        std::uint16_t first = 0;
        std::uint16_t second = 0;
    };

    explicit CLetterConvoyShipLost(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_shipType);
        v.U8(m_disbanded);
        v.U16(m_barrels);
        v.U16(m_first);
        v.U16(m_second);
        v.U8(m_automatic);
    }

private:
    std::uint8_t m_shipType = 255;
    std::uint8_t m_disbanded = 0;
    std::uint16_t m_barrels = 0;
    std::uint16_t m_first = 0;
    std::uint16_t m_second = 0;
    std::uint8_t m_automatic = 0;
};
