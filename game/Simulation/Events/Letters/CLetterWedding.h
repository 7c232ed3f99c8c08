// The letter about the player's wedding (type 57, an order): the town, the bride's first name,
// the wedding date and the outcome (0 open, 1 achieved, 2 failed).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterWedding : public TLetterClass<LETTER_WEDDING, LETTER_CATEGORY_ORDER> {
public:
    enum : std::uint8_t { OUTCOME_OPEN = 0, OUTCOME_ACHIEVED = 1, OUTCOME_FAILED = 2 };

    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint8_t value = 0;
        std::uint32_t date = 0;
    };

    explicit CLetterWedding(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

    // The bride's handling: sets the outcome (when still open) and closes the letter.
    void SetOutcome(std::uint8_t outcome);
    std::uint8_t GetOutcome() const { return m_outcome; }

private:
    CStadtHandle m_town;
    std::uint8_t m_brideName = 255;
    std::uint8_t m_value = 0;
    std::uint32_t m_date = 0;
    std::uint8_t m_outcome = OUTCOME_OPEN;
};
