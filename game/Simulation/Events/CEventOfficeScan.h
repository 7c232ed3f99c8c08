// The scan for the player's office opportunities (event class 30): one town per run is examined;
// a known large town without the player's office and without a free plot lets the player's
// office step run for it, and the scan ends.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventOfficeScan : public TEvent<CEventOfficeScan, EVENT_OFFICE_SCAN, TEventWithHandle<CStadtHandle>> {
public:
    static constexpr std::uint32_t NO_PLAYER_DELAY = 2560;
    static constexpr std::uint32_t NO_TOWN_DELAY = 93440;
    static constexpr std::uint32_t FIRST_GRID_CELL = 914;
    static constexpr std::uint32_t LAST_GRID_CELL = 28023;

    using TEvent::TEvent;
    std::uint32_t Work() override;
};

// Starts a scan with an empty town, 10 ticks from now with soon, else 93440.
void ScheduleOfficeEvent(std::uint8_t soon);
