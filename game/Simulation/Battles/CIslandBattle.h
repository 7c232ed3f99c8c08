// The player's attack on a pirate island's defences (battle type 8), started by the island main
// battle once the island's convoys are beaten: the battle ships fight the island's gun towers at
// its coast, a sword duel with the pirates follows a won fight, and the booty is paid. An island
// left without defences is destroyed; one that beat the attacker builds a tower again.
#pragma once

#include "Simulation/Battles/CDefenceBattle.h"

#include <cstdint>

class CPiratesIsland;

class CIslandBattle : public CDefenceBattle {
public:
    static constexpr const char* MODULE = ".\\Simulation\\Battles\\IslandBattle";
    // The refusals of a damaged record: entry counts above the entries, a state outside the steps.
    static constexpr std::int32_t COUNT_REFUSED = 35;
    static constexpr std::int32_t STATE_REFUSED = 36;
    static constexpr std::int32_t FINISHED = 13;
    static constexpr std::uint32_t FLAG_NO_DUEL = 0x8000;
    static constexpr std::uint32_t TRADER_FLAG_ISLAND_DESTROYED = 0x20;
    enum EQuestion : std::uint8_t { Q_LOST = 14, Q_DUEL_STARTS = 15, Q_DUEL_WON = 16, Q_DUEL_LOST = 17, Q_WON = 18 };

    std::uint8_t GetType() const override { return ISLAND; }
    bool IsFinished() const override { return m_state == FINISHED; }
    void Write(CMemStream& stream) override { WriteFields(stream, *this); }
    void Read(CMemStream& stream, std::uint32_t version) override { ReadFields(stream, version, *this); }
    bool Step() override;
    void OnAnswer(std::int32_t answer) override;
    void OnNotify(std::int32_t code) override;
    CIslandHandle GetIsland() const override { return m_island; }

    void Init(CConvoyHandle convoy, CIslandHandle island);

    template <class V>
    void Fields(V& v)
    {
        SeaBattleFields(v);
        DefenceFields(v, m_island, 0, MODULE, COUNT_REFUSED);
        v.Check(m_state >= 0 && m_state <= FINISHED, MODULE, STATE_REFUSED);
        EntryFields(v);
    }

private:
    void Evaluate();
    std::int32_t TakeBooty() const;
    void WonStep(bool duel);
    void End(bool won);

    CIslandHandle m_island;
};

// Starts the convoy's battle against the island's defences; false when none was made. Throws
// NOrvane::CException when the battle cannot be made.
bool NewIslandBattle(CConvoyHandle convoy, CIslandHandle island);
