// A town laid out for the harbour ships' tests: its trade docks at (64, 150) with the sea to the
// south, open ground from row 140 and water from row 170, and convoys lying in it.
#pragma once

#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CStadt.h"

#include <cstdint>

namespace NTestSupport {

inline void LayHarbourSouthOfDocks(CHouseMap& map)
{
    map.harbourSite = {64, 150, 0, 0};
    map.seaSide = 4;
    for (int x = 0; x < CHouseMap::W; ++x)
        for (int y = 140; y < CHouseMap::H; ++y)
            map.SetCell(CHouseMap::Index(x, y), y < 170 ? CHouseMap::OPEN : CHouseMap::WATER);
}

// A new convoy lying in the town (in its convoy list only) whose lead ship is of the type.
inline CKonvoi& ConvoyLyingIn(CStadt& town, std::uint8_t leadShipType)
{
    CKonvoi& k = *g_Convoys.Get(g_Convoys.Alloc());
    k.LeadShipType = leadShipType;
    town.GetPlaceLists().Convoys.Add(k.GetHandle());
    return k;
}

}  // namespace NTestSupport
