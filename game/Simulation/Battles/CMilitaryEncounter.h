// The player's convoy docks in a town where a military convoy lies: question 10 asks whether to
// evade or fight. Fighting starts an ocean battle with the military convoy as attacker; evading
// starts an automatic battle after which the evading convoy's sails are damaged. The winner
// stays in the town and the loser puts to sea.
#pragma once

#include "Simulation/Battles/CBattle.h"

#include <cstdint>

class CMilitaryEncounter : public CBattle {
public:
    static constexpr const char* MODULE = "Simulation\\Battles\\MilitaryEncounter";
    static constexpr std::int32_t BAD_STATE = 1;
    static constexpr std::uint8_t QUESTION_ENCOUNTER = 10;

    std::uint8_t GetType() const override { return MILITARY; }
    bool IsFinished() const override { return m_state > 7; }
    void Write(CMemStream& stream) override;
    void Read(CMemStream& stream, std::uint32_t version) override;
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);
    bool Step() override;
    void OnAnswer(std::int32_t answer) override;
    void OnNotify(std::int32_t code) override;
    CHaendlerHandle GetAttacker() const override { return CHaendlerHandle(); }
    CHaendlerHandle GetDefender() const override { return m_trader; }
    CIslandHandle GetIsland() const override { return CIslandHandle(); }
    CConvoyHandle GetConvoy(std::int32_t side) const override { return side == 0 ? m_military : m_player; }
    CStadtHandle GetTown() const override { return m_town; }
    bool IsStarting() const override { return false; }
    bool AllowsSave() const override { return m_state != 1; }

    void Setup(CConvoyHandle military, CConvoyHandle player, CStadtHandle town, CHaendlerHandle trader);
    std::int32_t GetState() const { return m_state; }
    bool MilitaryWon() const { return m_militaryWon != 0; }
    CBattleHandle GetAutoBattle() const { return m_autoBattle; }

private:
    void CheckPair();
    void Fight();
    void Evade();
    void WatchAutoBattle();
    void SettleTown();
    void ClearConvoys();

    CConvoyHandle m_military;
    CConvoyHandle m_player;
    CStadtHandle m_town;
    CHaendlerHandle m_trader;
    CBattleHandle m_autoBattle;
    std::int32_t m_state = 8;
    std::int32_t m_question = -1;
    std::uint8_t m_militaryWon = 1;
};

// Called for a convoy that has arrived in a town: meets the first docked military convoy there.
void NewMilitaryEncounter(CConvoyHandle arriving);
