// The viceroy's order to annex a town of another nation (type 47, an order): the issuing and
// the target nation, the deadline and whether the order was achieved.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterAnnexationOrder : public TLetterClass<LETTER_ANNEXATION_ORDER, LETTER_CATEGORY_ORDER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CNPCHandle viceroy;
        std::uint8_t targetNation = 255;
        std::uint32_t deadline = 0;
        std::uint8_t variant = 0;
    };

    explicit CLetterAnnexationOrder(CLetterHandle own) : TLetterClass(own) {}
    // Null when the character is not a viceroy.
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

    // Sets achieved once the order is closed.
    void MarkAchieved();
    std::uint8_t GetIssuingNation() const { return m_issuingNation; }
    std::uint8_t GetTargetNation() const { return m_targetNation; }
    bool IsAchieved() const { return m_achieved != 0; }

private:
    std::uint8_t m_issuingNation = 255;
    std::uint8_t m_targetNation = 255;
    std::uint32_t m_deadline = 0;
    std::uint8_t m_achieved = 0;
    std::uint8_t m_variant = 0;
};
