// The fight of a land battle: each step every unit picks its target and carries out its order,
// one unit per side a step may search a path; every 20th step the battle runs the combat pass
// (stamina and damage) and the strategy pass (the unit AI of the computer's sides). The player's
// orders for the attackers come through here too.
#pragma once

#include "Simulation/Battles/CLandArmy.h"

#include <array>
#include <memory>

class CLandSideAI {
public:
    CLandSideAI(CLandBattlefield& field, CLandArmy& own, CLandArmy& enemy);

    // The targeting and orders of this side's units; true while the army has a living unit.
    bool Step();
    void Stamina();
    void ComputeDamage(double factor);
    void ApplyDamage();
    void Strategy();

    CLandArmy& Own() const { return m_own; }
    CLandArmy& Enemy() const { return m_enemy; }
    std::int32_t nextThinker = 0;

private:
    void Target(CLandUnit& unit);
    CLandUnit* FirstAttacker(const CLandUnit& unit, bool swordsmenOnly) const;

    CLandBattlefield& m_field;
    CLandArmy& m_own;
    CLandArmy& m_enemy;
    std::array<std::unique_ptr<CLandUnitMover>, CLandArmy::UNITS> m_movers;
    std::array<std::int32_t, CLandArmy::UNITS> m_damage{};
};

class CLandBattleControl {
public:
    static constexpr std::int32_t STAMINA_MIN = 0;
    static constexpr std::int32_t STAMINA_MAX = 100;
    static constexpr std::int32_t STAMINA_RUN = 30;

    CLandBattleControl(CLandBattlefield& field, CLandArmy& attackers, CLandArmy& town, bool attackersAI);

    bool Step();
    void CombatPass();
    void StrategyPass();
    void Withdraw();

    // The player's orders for attacker unit i.
    void MoveUnit(int i, SGridPos cell);
    void AttackUnit(int i, int j);
    void FollowUnit(int i, int j);
    void SetRun(int i, bool run);
    int UnitAt(int side, SGridPos cell) const;

    bool IsLocked() const { return m_locked != 0; }
    // What a battle read back sets again: the winner, the lock and the sides' next thinkers.
    void Restore(std::int32_t winner, std::uint8_t locked, std::int32_t nextA, std::int32_t nextB)
    {
        m_winner = winner;
        m_locked = locked;
        m_sideA.nextThinker = nextA;
        m_sideB.nextThinker = nextB;
    }
    std::int32_t NextThinker(int side) const { return side == 0 ? m_sideA.nextThinker : m_sideB.nextThinker; }
    std::int32_t GetWinner() const { return m_winner; }
    CLandBattlefield& Field() const { return m_field; }
    CLandArmy& Attackers() const { return m_attackers; }
    CLandArmy& Town() const { return m_town; }

private:
    static bool Valid(int i) { return i >= 0 && i < CLandArmy::UNITS; }

    CLandBattlefield& m_field;
    CLandArmy& m_attackers;
    CLandArmy& m_town;
    std::uint8_t m_aiA;
    std::uint8_t m_aiB = 1;
    std::uint8_t m_locked = 0;
    std::int32_t m_winner = -1;
    CLandSideAI m_sideA;
    CLandSideAI m_sideB;
};
