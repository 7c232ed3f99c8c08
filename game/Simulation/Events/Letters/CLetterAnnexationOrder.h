// The viceroy's order to annex a town of another nation (type 47, an order): the issuing and
// the target nation, the deadline and whether the order was achieved.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterAnnexationOrder : public TLetter<CLetterAnnexationOrder, LETTER_ANNEXATION_ORDER, LETTER_CATEGORY_ORDER> {
public:
    static constexpr const char* NAME = "CLetterAnnexationOrder";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CNPCHandle viceroy;
        std::uint8_t targetNation = 255;
        std::uint32_t deadline = 0;
        std::uint8_t variant = 0;
    };

    explicit CLetterAnnexationOrder(CLetterHandle own) : TLetter(own) {}
    // False (no letter is made) when the character is not a viceroy.
    bool Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    // Sets achieved once the order is closed.
    void MarkAchieved();
    std::uint8_t GetIssuingNation() const { return m_issuingNation; }
    std::uint8_t GetTargetNation() const { return m_targetNation; }
    bool IsAchieved() const { return m_achieved != 0; }

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_issuingNation);
        v.U8(m_targetNation);
        v.U32(m_deadline);
        v.U8(m_achieved);
        v.U8(m_variant);
    }

private:
    std::uint8_t m_issuingNation = 255;
    std::uint8_t m_targetNation = 255;
    std::uint32_t m_deadline = 0;
    std::uint8_t m_achieved = 0;
    std::uint8_t m_variant = 0;
};
