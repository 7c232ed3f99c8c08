// The letter that the player's wife has left (type 53): her town's nation, her first name and
// the variant choosing the text.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterWifeLeave : public TLetter<CLetterWifeLeave, LETTER_WIFE_LEAVE, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterWifeLeave";
    // The first save version that holds the variant.
    static constexpr std::uint32_t VERSION_VARIANT = 1060;
    static constexpr bool CHECKS_CREATE_TYPE = false;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t variant = 0;
    };

    explicit CLetterWifeLeave(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_nation);
        v.U8(m_wifeName);
        v.Since(VERSION_VARIANT).U8(m_variant);
    }

private:
    std::uint8_t m_nation = 255;
    std::uint8_t m_wifeName = 255;
    std::uint8_t m_variant = 0;
};
