// The anchor of the map-object chain: every object on the map is linked into the chain that
// passes through it, and objects are inserted starting from it. It stands at the map centre while
// a game runs. Each frame it marks what the player sees: everything within 100 map units of one
// of the player's convoys at sea.
#pragma once

#include "Simulation/Map/CMapObject.h"

#include <cstdint>

class CMapObjectList : public CMapObject {
public:
    static constexpr std::int32_t CENTRE_X = 2432, CENTRE_Y = 1920;
    static constexpr std::uint16_t SIGHT = 100;

    // The player's convoys on the map, one call of the visitor each.
    using PlayerConvoyVisitor = void (*)(void* context, CMapObject& convoy);
    using PlayerConvoyWalker = void (*)(PlayerConvoyVisitor visit, void* context);
    // Installed by the convoy code; without it nobody sees anything.
    static void SetPlayerConvoys(PlayerConvoyWalker walker);
    static PlayerConvoyWalker GetPlayerConvoys();

    static CMapObjectList& Get();

    // Unlinks the anchor and clears the busy flag (game reset).
    void Clear();
    // Places the anchor at the map centre (new game and load).
    void Reset();
    void UpdateVisibility();
    bool IsBusy() const { return m_busy != 0; }

private:
    std::uint8_t m_busy = 0;
};
