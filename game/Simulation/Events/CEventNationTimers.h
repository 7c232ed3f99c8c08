// A nation's three timers (event class 5, one per nation): its periodic step, the treasure fleet
// (only nation 3 sends one) and the military control that keeps its military convoys up.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventNationTimers : public TEvent<CEventNationTimers, EVENT_NATION_TIMERS> {
public:
    static constexpr std::uint8_t TREASURE_NATION = 3;
    static constexpr std::uint32_t NO_FLEET_DELAY = 1868800;  // 20 years
    static constexpr std::uint32_t FLEET_WAIT = 30;
    static constexpr std::uint32_t MILITARY_PERIOD = 15360;  // 60 days
    static constexpr std::uint8_t MAX_FLEET_SHIPS = 5;

    // Three times, a spare 16-bit field, fleet strength, fleet ships, nation: 18 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.U32(stepTime);
        v.U32(fleetTime);
        v.U32(militaryTime);
        v.U16(spare);
        v.U16(fleetStrength);
        v.U8(fleetShips);
        v.U8(nation);
    }
    std::uint32_t Work() override;

    // The timers of a nation, or null.
    static CEventNationTimers* Find(std::uint8_t nation);
    // Moves the military control to max(time, now + 1) and runs the event at once; its result.
    std::uint32_t SetNextMilitaryControl(std::uint32_t time);
    // One more ship for the next treasure fleet, at most 5; the new count.
    std::uint8_t AddFleetShip();

    // The fleet's ship types for its five places, chosen against the fleet strength.
    void ChooseFleetTypes(std::uint8_t (&types)[MAX_FLEET_SHIPS]) const;

    std::uint32_t stepTime = 0;
    std::uint32_t fleetTime = 0;
    std::uint32_t militaryTime = 0;
    std::uint16_t spare = 0;
    std::uint16_t fleetStrength = 250;
    std::uint8_t fleetShips = MAX_FLEET_SHIPS;
    std::uint8_t nation = 255;

private:
    std::uint32_t TreasureFleetStep();
    std::uint32_t MilitaryControlStep();
};

// A beaten treasure fleet of the nation: its nation's timers send no more treasure fleets; the
// nation's own step and its military control run on.
void EndTreasureFleetEvents(std::uint8_t nation);

// The new game's timers of a nation 0-3, unless it has them.
void CreateNationTimers(std::uint8_t nation);
