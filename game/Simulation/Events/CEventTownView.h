// The refresh of the town view (event class 28): every 10 ticks, while the player looks at the
// event's town, the town view redraws the town's unfinished houses.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventTownView : public TEvent<CEventTownView, EVENT_TOWN_VIEW, TEventWithHandle<CStadtHandle>> {
public:
    static constexpr std::uint32_t PERIOD = 10;
    static constexpr std::uint32_t VIEW_MODE_TOWN = 2;

    using TEvent::TEvent;
    std::uint32_t Work() override;
};

// Starts a refresh for the town the town view shows, 10 ticks from now.
void CreateTownViewEvent();
