// The creation of the towns of a new game from "Data/staedte.ini" and "Data/startverteilung.ini".
// Here: the start distribution, which hands the first workshops of each good to the towns in the
// order of the distribution file.
#pragma once

#include <cstdint>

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
};
