// The position tables of the sea map from "./Data/verstecke.ini": the treasure positions, which
// patrols and treasure maps draw from, the towns' approach points ("AnfahrPos", by town number)
// and the sites for new towns ("ButtonPos", with their kinds 1-4 and use counters). The treasure
// positions are still empty; the two site tables are read at a new game.
#pragma once

#include "Simulation/Map/MapPos.h"

#include <cstdint>
#include <vector>

class CSchatzPosTable {
public:
    static constexpr const char* INI_FILE = "./Data/verstecke.ini";
    static constexpr std::uint16_t NONE = 0xffff;

    static std::uint16_t GetCount();
    // The position of an index below the count (an invalid position otherwise).
    static MapPos GetPos(std::uint16_t index);
    // A valid index drawn from a random number (0 for an empty table).
    static std::uint16_t DrawIndex(std::uint32_t random);

    // One entry of a site table: position, kind and how many nations have taken it.
    struct SSite {
        MapPos pos;
        std::uint8_t kind = 0;
        std::uint8_t uses = 0;
    };
    // Reads "AnfahrPos" and "ButtonPos" (each "Anzahl", then Pos%i="x,y,kind"; a malformed entry
    // is skipped and the later ones move up). A missing file leaves both tables empty.
    static void LoadSites();
    static void ClearSites();
    // The approach point of a town number; false when there is none.
    static bool GetTownSite(std::uint32_t index, MapPos& out);
    static const std::vector<SSite>& GetNewTownSites();
    // A random entry of the new-town sites of that kind that no nation has taken; NONE when
    // there is none. The caller marks the entry taken with TakeNewTownSite.
    static std::uint16_t PickFreeRandomOfKind(std::uint8_t kind, std::uint32_t random);
    static void TakeNewTownSite(std::uint16_t index);
};
