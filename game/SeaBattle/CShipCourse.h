// The course and the tactical memory of a ship in the sea battle. The course turns the ship's
// target (set by the fleet planner) into a heading, step by step, through the attacking states
// 14-26; it also gives fleeing, boarding and the player's ships their headings. The tactical
// memory holds one danger byte per heading step (rocks, ships to pass, the edges) and bends the
// wanted heading around them.
//
// Here too are the broadside decisions of the computer's ships, of the player's steered ship and
// of the player's ships on their own, the aiming of gun towers and the flee test after a hit.
#pragma once

#include "SeaBattle/SeaBattleFields.h"

#include <cstdint>

class CShipLocal;

class CShipCourse {
public:
    static constexpr float NEW = 1000.0f;
    static constexpr float CLEARED = 10000.0f;
    static constexpr std::uint8_t NO_TARGET = 255;

    // The heading counts as set only below 1000.
    bool HasHeading() const { return heading < NEW; }
    void Reset();
    void Clear();
    // The course's own part of setting a target: heading unset, a new target restarts the
    // counter, a kind below 5 is taken.
    void Take(std::uint8_t t, std::uint8_t k);
    void SetPoint(float fromX, float fromY, float x, float y);

    template <class V>
    void Fields(V& v)
    {
        F32Finite(v, heading, SHIP_MODULE, BAD_NUMBER);
        v.U8(targetSlot);
        v.U8(pointKind);
        if constexpr (V::IS_READER) {
            waitCounter = 0;
            v.Check(targetSlot < 15 || targetSlot == NO_TARGET, SHIP_MODULE, BAD_TARGET_SLOT);
            v.Check(pointKind < 5, SHIP_MODULE, BAD_TARGET_SLOT);
        }
    }

    float heading = NEW;
    std::uint16_t waitCounter = 0;
    std::uint8_t targetSlot = NO_TARGET;
    std::uint8_t pointKind = 0;
};

class CDangerMap {
public:
    void Clear();
    bool IsClear() const { return m_clear != 0; }
    std::uint8_t Cell(std::uint8_t d) const { return m_cells[d]; }
    // Adds weight w at d and a falling share over n cells either side.
    void Mark(std::uint8_t d, std::uint8_t w, std::uint8_t n);
    // Sets the n cells either side of d to 255 - i.
    void Block(std::uint8_t d, std::uint8_t n);
    // Turns the wanted heading h round the dangers, seen from the current heading byte c.
    void Bend(float& h, std::uint8_t c) const;
    bool StarboardRising(std::uint8_t d) const { return Rising(d, 1); }
    bool PortRising(std::uint8_t d) const { return Rising(d, -1); }

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_clear);
        if constexpr (V::IS_READER)
            v.Check(m_clear <= 1, SHIP_MODULE, BAD_NUMBER);
        if (m_clear == 0)
            for (std::uint8_t& c : m_cells)
                v.U8(c);
        else if constexpr (V::IS_READER)
            for (std::uint8_t& c : m_cells)
                c = 0;
    }

private:
    bool Rising(std::uint8_t d, int step) const;

    std::uint8_t m_cells[256] = {};
    std::uint8_t m_clear = 1;
};

// The arc in which a ship of the player on its own fires, widened by the player's rank; set at
// every battle's set-up.
struct SBroadsideArc {
    float from, to, tan;
};
void SetBroadsideArc();
const SBroadsideArc& BroadsideArc();

namespace NShipCourse {

// The course step of an attacking state 14-26: the wanted heading and the next state.
std::uint8_t Step(CShipLocal& ship, float& heading);
float FleeHeading(const CShipLocal& ship);
float DefaultHeading(const CShipLocal& ship);
float BoardingCourse(CShipLocal& ship);
float PlayerHeading(CShipLocal& ship);
// The wanted heading kept at least 110 heading steps off the wind.
float WindRule(const CShipLocal& ship, float h);
// Blocks the directions towards near edges; a ship beyond an edge gives up.
void AvoidEdges(CShipLocal& ship);
// The fleet planner's target: an attacking ship takes it (state 25 or 19), a tower keeps its kind.
void SetTarget(CShipLocal& ship, std::uint8_t t, std::uint8_t k);
bool ShouldFlee(const CShipLocal& ship);

// Broadsides of a computer's ship, the marks of the player's steered ship, the player's ships on
// their own, and the gun towers.
void ComputerBroadsides(CShipLocal& ship);
void MarkSteeredTargets(CShipLocal& ship);
void OwnBroadsides(CShipLocal& ship);
void AimTower(CShipLocal& ship);

// The marks of one contact step.
void MarkRock(CShipLocal& ship, float rx, float ry);
void MarkContact(CShipLocal& ship, float px, float py, bool astern);
void MarkNear(CShipLocal& ship, const CShipLocal& other, float g, float m);
void MarkPass(CShipLocal& ship, const CShipLocal& other, float g, float m);

}  // namespace NShipCourse
