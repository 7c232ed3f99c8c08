// The creation of the towns of a new game from "Data/staedte.ini" and "Data/startverteilung.ini":
// the start distribution, which hands the first workshops of each good to the towns in the order
// of the distribution file, and the set-up of each town (place, layout, nation, seats, public
// buildings, its local trader with the start workshops and houses, start stock, daily event). A
// nation's viceroy founds the later towns 60-75 for the player.
#pragma once

#include <cstdint>

#include "Simulation/Templates/CObjectHandle.h"

class CStadt;
class CTownDataList;

namespace NVelLib {
class CIniFile;
}

class CStadtCreate {
public:
    static constexpr const char* kStartIni = "Data/startverteilung.ini";
    static constexpr unsigned kOrderLength = 60;

    // The order file: three list lengths (each kept within 1 and 60) and the order list.
    struct SStartOrder {
        uint8_t lengths[3] = {60, 60, 60};
        uint8_t towns[kOrderLength] = {};
    };
    static SStartOrder ReadStartOrder(const NVelLib::CIniFile& ini);

    // Start workshops per good for the game's size value: (max(v, 6000) + 1200) / 2400.
    static unsigned StartSitesPerGood(uint32_t sizeValue);

    // Hands out n start workshops of each good 0-15 along the order list. A good that no listed
    // town makes ends after a pass that placed nothing, so the distribution always ends.
    static void DistributeStartSites(CTownDataList& towns, const SStartOrder& order, unsigned n);

    // The size value of a new game.
    static constexpr uint32_t kNewGameSize = 81250;
    // Creates the 60 towns of a new game. Throws NOrvane::CException "CStadtCreate: Invalid
    // Nation" for a town whose nation does not exist, "CStadtCreate: out of memory" when no town
    // slot can be had. Needs the world's nations, the production and building tables and the
    // sites of the position tables.
    static void Create(uint32_t sizeValue);
    // Sets up the new town of number k from its record.
    static void InitTown(const CTownDataList& towns, unsigned k, CStadt& town);
    // The town's local trader with the town's start workshops and houses, and the first town day.
    static void SetUpStartProduction(const CTownDataList& towns, unsigned k, CStadt& town);
};

// Founds the town k (60-75) of a nation's new-town slots for the player; the empty handle when the
// nation is not 0-3, there is no player or k is not one of the nation's slots.
CStadtHandle FoundTown(unsigned k, uint8_t nation);
