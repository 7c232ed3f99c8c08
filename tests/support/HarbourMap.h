// A town map with a harbour: the trade docks at (64, 150), open ground below them and the sea
// to the south from row 170, where the harbour ships find their berths.
#pragma once

#include "Simulation/Towns/CHouseMap.h"

namespace NTestSupport {

inline void LayHarbour(CHouseMap& map)
{
    map.harbourSite = {64, 150, 0, 0};
    map.seaSide = 4;
    for (int x = 0; x < CHouseMap::W; ++x)
        for (int y = 140; y < CHouseMap::H; ++y)
            map.SetCell(CHouseMap::Index(x, y), y < 170 ? CHouseMap::OPEN : CHouseMap::WATER);
}

}  // namespace NTestSupport
