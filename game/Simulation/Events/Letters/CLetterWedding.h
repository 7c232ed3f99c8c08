// The letter about the player's wedding (type 57, an order): the town, the bride's first name,
// the wedding date and the outcome (0 open, 1 achieved, 2 failed).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterWedding : public TLetter<CLetterWedding, LETTER_WEDDING, LETTER_CATEGORY_ORDER> {
public:
    static constexpr const char* NAME = "CLetterWedding";
    static constexpr bool CHECKS_CREATE_TYPE = false;
    enum : std::uint8_t { OUTCOME_OPEN = 0, OUTCOME_ACHIEVED = 1, OUTCOME_FAILED = 2 };

    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint8_t value = 0;
        std::uint32_t date = 0;
    };

    explicit CLetterWedding(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    // The bride's handling: sets the outcome (when still open) and closes the letter.
    void SetOutcome(std::uint8_t outcome);
    std::uint8_t GetOutcome() const { return m_outcome; }

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_brideName);
        v.U8(m_value);
        v.U32(m_date);
        v.U8(m_outcome);
        v.Handle(m_town);
    }

private:
    CStadtHandle m_town;
    std::uint8_t m_brideName = 255;
    std::uint8_t m_value = 0;
    std::uint32_t m_date = 0;
    std::uint8_t m_outcome = OUTCOME_OPEN;
};
