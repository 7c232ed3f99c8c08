// The fleet planner of the sea battle: it looks at both sides and decides whether the computer's
// side fights or flees, which of the player's ships each computer ship attacks, from which of the
// five places around it, and with which munition. The battle runs it on a fresh planner every
// LogMask + 1 steps in full, and lightly (places and munitions only) when a ship asks for it.
#pragma once

#include <cstdint>

class CShipLocal;

class CTacticsPlanner {
public:
    static constexpr int SLOTS = 15;

    void FullPlan(CShipLocal* const* slots, std::uint32_t battleSteps);
    void LightPlan(CShipLocal* const* slots);

    // The munition table by the conditions' index 0-63.
    static std::uint8_t MunitionTable(std::uint32_t index);
    // The point kind that follows k clockwise round a target (0, 2, 4, 3, 1) and the one before.
    static std::uint8_t NextPlace(std::uint8_t k);
    static std::uint8_t PreviousPlace(std::uint8_t k);

    std::uint8_t PlayerCount() const { return m_playerCount; }
    std::uint8_t ComputerCount() const { return m_computerCount; }
    bool Fights() const { return m_fights; }

private:
    void Gather(CShipLocal* const* slots);
    bool Fight(CShipLocal* const* slots, std::uint32_t battleSteps) const;
    void Targets();
    void Places();
    void Place(CShipLocal& target, CShipLocal** attackers, int n);
    void WeighDuels(CShipLocal& target, CShipLocal** attackers, int n);
    void Munitions();

    CShipLocal* m_player[SLOTS] = {};
    CShipLocal* m_computer[SLOTS] = {};
    std::uint8_t m_playerCount = 0;
    std::uint8_t m_computerCount = 0;
    std::uint32_t m_playerHits = 0;
    std::uint32_t m_computerHull = 0;
    std::uint16_t m_playerGuns = 0, m_playerCrew = 0;
    std::uint16_t m_computerGuns = 0, m_computerCrew = 0;
    bool m_fights = true;
};
