// A pirate island's day (event class 13, one per island): the island grows while it is not
// besieged, and the event ends with the island.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventPirateIsland : public TEvent<CEventPirateIsland, EVENT_PIRATE_ISLAND, TEventWithHandle<CIslandHandle>> {
public:
    static constexpr std::uint32_t PERIOD = 256;

    using TEvent::TEvent;
    std::uint32_t Work() override;
};

// For an existing island without its event, starts one 10 + (random mod 6400) ticks from now.
void CreatePirateIslandEvent(CIslandHandle island);
