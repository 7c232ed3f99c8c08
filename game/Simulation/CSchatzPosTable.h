// The table of treasure positions on the sea map, which patrols and treasure maps draw from. So
// far it is what the scheduled patrol event asks of it; its positions join it here.
#pragma once

#include "Simulation/Map/MapPos.h"

#include <cstdint>

class CSchatzPosTable {
public:
    static std::uint16_t GetCount();
    // The position of an index below the count (an invalid position otherwise).
    static MapPos GetPos(std::uint16_t index);
    // A valid index drawn from a random number (0 for an empty table).
    static std::uint16_t DrawIndex(std::uint32_t random);
};
