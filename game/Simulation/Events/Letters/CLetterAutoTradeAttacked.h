// The battle report of an automatic-trade convoy (type 42): who attacked (pirates or a nation's
// military), the battle table of ships, sunk, fled, raided and boarded in three columns, the
// losses, the gold lost and whether the convoy lost the battle or was disbanded.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterAutoTradeAttacked
    : public TLetter<CLetterAutoTradeAttacked, LETTER_AUTO_TRADE_ATTACKED, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterAutoTradeAttacked";
    // The first save version that holds the gold lost.
    static constexpr std::uint32_t VERSION_GOLD_LOST = 1057;
    // The 15 counts in their stored order.
    enum ECount : std::uint8_t {
        SHIPS_1,
        SUNK_1,
        FLED_1,
        RAIDED_1,
        BOARDED_1,
        SHIPS_2,
        SHIPS_3,
        SUNK_2,
        FLED_2,
        RAIDED_2,
        BOARDED_2,
        SUNK_3,
        FLED_3,
        RAIDED_3,
        BOARDED_3,
        COUNTS,
    };

    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoy;
        std::uint8_t byPirates = 0;
        std::uint8_t attacker = 0;
        std::uint8_t counts[COUNTS] = {};
        std::int16_t losses[3] = {};
        std::uint8_t lost = 0;
        std::int32_t goldLost = 0;
    };

    explicit CLetterAutoTradeAttacked(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    std::int32_t GetGoldLost() const { return m_goldLost; }

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_byPirates);
        v.U8(m_attacker);
        v.U8(m_counts);
        v.S16(m_losses);
        v.U8(m_disbanded);
        v.U8(m_lost);
        v.Since(VERSION_GOLD_LOST).S32(m_goldLost);
    }

private:
    // A table row filled with its three cells ("-" for a count of 0).
    std::u16string Row(const char* textId, ECount a, ECount b, ECount c) const;

    std::uint8_t m_byPirates = 0;
    std::uint8_t m_attacker = 0;
    std::uint8_t m_counts[COUNTS] = {};
    std::int16_t m_losses[3] = {};
    std::uint8_t m_disbanded = 0;
    std::uint8_t m_lost = 0;
    std::int32_t m_goldLost = 0;
};
