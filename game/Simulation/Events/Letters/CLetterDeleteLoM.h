// The letter that a nation takes back the trader's letter of marque (type 8): the variant, the
// nation the letter was against, the sending town and the trader's name and rank at creation.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterDeleteLoM : public TLetter<CLetterDeleteLoM, LETTER_DELETE_LOM, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterDeleteLoM";
    static constexpr bool CHECKS_CREATE_TYPE = false;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t variant = 0;
        std::uint8_t nation = 255;
        CStadtHandle town;
        CHaendlerHandle trader;
    };

    explicit CLetterDeleteLoM(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_variant);
        v.U8(m_nation);
        v.Handle(m_town);
        v.U8(m_firstName);
        v.U8(m_lastName);
        v.U8(m_rank);
    }

private:
    std::uint8_t m_variant = 0;
    std::uint8_t m_nation = 255;
    CStadtHandle m_town;
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
    std::uint8_t m_rank = 0;
};
