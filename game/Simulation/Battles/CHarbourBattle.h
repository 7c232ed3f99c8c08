// The player's attack on a town from the sea (battle type 1): the battle ships fight the town's
// defence buildings at its coast; a won fight may end with a sword duel, then the town is raided
// or taken over by a nation that has ordered it, and the goods are shared out before the convoy
// enters the town (won) or puts to sea again (lost).
#pragma once

#include "Simulation/Battles/CDefenceBattle.h"

#include <cstdint>

class CHarbourBattle : public CDefenceBattle {
public:
    static constexpr const char* MODULE = ".\\Simulation\\Battles\\HarbourBattle";
    // The refusals of a damaged record: entry counts above the entries, a state outside the steps.
    static constexpr std::int32_t COUNT_REFUSED = 41;
    static constexpr std::int32_t STATE_REFUSED = 42;
    static constexpr std::int32_t FINISHED = 15;
    enum EQuestion : std::uint8_t {
        Q_LOST = 3,
        Q_DEFEATED = 5,
        Q_ANNEXED = 7,
        Q_DUEL_STARTS = 8,
        Q_DUEL_WON = 11,
        Q_DUEL_LOST = 12,
        Q_TRANSFER = 27,
    };

    std::uint8_t GetType() const override { return HARBOUR; }
    bool IsFinished() const override { return m_state == FINISHED; }
    void Write(CMemStream& stream) override { WriteFields(stream, *this); }
    void Read(CMemStream& stream, std::uint32_t version) override { ReadFields(stream, version, *this); }
    bool Step() override;
    void OnAnswer(std::int32_t answer) override;
    void OnNotify(std::int32_t code) override;
    CIslandHandle GetIsland() const override { return CIslandHandle(); }
    CStadtHandle GetTown() const override { return m_town; }

    void Init(CConvoyHandle convoy);
    bool IsAnnexed() const { return m_annexed != 0; }

    template <class V>
    void Fields(V& v)
    {
        SeaBattleFields(v);
        DefenceFields(v, m_town, 0, MODULE, COUNT_REFUSED);
        v.Check(m_state >= 0 && m_state <= FINISHED, MODULE, STATE_REFUSED);
        EntryFields(v);
    }

private:
    void Evaluate();
    void Decide();
    void Raid();
    void Annex();
    void End(bool won);
    void EnterTown();

    CStadtHandle m_town;
    std::uint8_t m_annexed = 0;
};

// The player's convoy lying at a town attacks it from the sea. Throws NOrvane::CException when
// the battle cannot be made; the empty handle when the convoy cannot attack.
CBattleHandle NewHarbourBattle(CConvoyHandle convoy);
