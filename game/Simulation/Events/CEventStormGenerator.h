// The storm generator (event class 15): every 100 to 199 days a storm crosses the sea map from a
// point in one of four strips at the map's edges to a point in a strip on the other side.
#pragma once

#include "Simulation/Events/CEventBase.h"
#include "Simulation/Map/MapPos.h"

class CEventStormGenerator : public TEvent<CEventStormGenerator, EVENT_STORM_GENERATOR> {
public:
    // Per strip {y0, x0, y1, x1}.
    static constexpr std::int32_t STRIPS[4][4] = {
        {2650, -300, 3600, -300}, {4200, 250, 4200, 2250}, {-300, 2750, -300, 4600}, {250, 5200, 3000, 5200}};

    std::uint32_t Work() override;

    // A point drawn in a strip.
    static MapPos DrawPoint(std::uint32_t strip);
    // The strips of the last storm (tests and diagnostics).
    std::uint8_t lastStart = 0;
    std::uint8_t lastEnd = 0;
};

// The new game's storm generator, 10 + (random mod 46080) ticks from now.
void CreateStormGenerator();
