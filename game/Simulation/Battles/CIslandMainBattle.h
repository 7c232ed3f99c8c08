// The player's attack on a pirate island: question 13 asks whether to attack; the island's
// defending convoys are fought one after another through choice battles, and when none is left
// the island battle is fought against its defences. Afterwards the convoy's losses are applied
// and the island calls its own convoys home.
#pragma once

#include "Simulation/Battles/CBattle.h"

#include <cstdint>

class CKonvoi;
class CPiratesIsland;

class CIslandMainBattle : public CBattle {
public:
    static constexpr const char* MODULE = "Simulation\\Battles\\IslandMainBattle";
    static constexpr std::int32_t BAD_STATE = 1;
    static constexpr std::uint8_t QUESTION_ATTACK = 13;

    std::uint8_t GetType() const override { return ISLAND_MAIN; }
    bool IsFinished() const override { return m_state > 5; }
    void Write(CMemStream& stream) override;
    void Read(CMemStream& stream, std::uint32_t version) override;
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);
    bool Step() override;
    void OnAnswer(std::int32_t answer) override;
    void OnNotify(std::int32_t code) override;
    CHaendlerHandle GetAttacker() const override { return m_trader; }
    CHaendlerHandle GetDefender() const override { return CHaendlerHandle(); }
    CIslandHandle GetIsland() const override { return m_island; }
    CConvoyHandle GetConvoy(std::int32_t side) const override { return side == 0 ? m_convoy : CConvoyHandle(); }
    bool IsStarting() const override { return false; }
    bool AllowsSave() const override { return true; }

    // Links the convoy to the battle and asks next.
    void Setup(CKonvoi& convoy, CIslandHandle island);
    std::int32_t GetState() const { return m_state; }

private:
    void AttackNextDefender();
    void StartIslandBattle();
    void ApplyLosses();
    void WaitForIslandConvoys();

    std::int32_t m_state = 0;
    CIslandHandle m_island;
    CConvoyHandle m_convoy;
    CHaendlerHandle m_trader;
    std::int32_t m_question = -1;
};

// Called for a convoy that arrived at the end of its way: the player's convoy at sea standing on
// an attackable pirate island's position begins the attack on it. Throws NOrvane::CException
// when the battle cannot be made.
CIslandMainBattle* TestIslandMainBattle(CKonvoi* convoy);
