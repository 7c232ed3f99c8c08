// The letter about a captain's promotion (type 1), with the captain's name ids.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

// Keeps name ids instead of a captain handle; the names themselves are looked up when the text is
// built.
class CLetterUpgradeCaptain : public TLetter<CLetterUpgradeCaptain, LETTER_UPGRADE_CAPTAIN, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterUpgradeCaptain";
    static constexpr bool CHECKS_CREATE_TYPE = false;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CCaptainHandle captain;
    };

    explicit CLetterUpgradeCaptain(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        // First name before last name: the two are both U8, so swapping them would go unnoticed by
        // type and exchange the names.
        v.U8(m_firstName);
        v.U8(m_lastName);
    }

private:
    // Both ids hold 255 until Fill or Fields sets them.
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
};
