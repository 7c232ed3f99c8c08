// A pirates' base on the sea map. So far it is what the letters and chronicle entries read of an
// island: its pirate's name index, its position, its own convoys and the convoys lying at it;
// the island's life (growth, buildings, convoys, its save block) joins it here.
#pragma once

#include "Simulation/Map/MapPos.h"
#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayFixed.h"

#include <cstdint>

class CPiratesIsland {
public:
    explicit CPiratesIsland(CIslandHandle handle) : m_handle(handle) {}

    CIslandHandle GetHandle() const { return m_handle; }

    // The island's record is not part of the savegame yet: the game flow writes the empty
    // island array, so these are never reached.
    void MemoryWrite(CMemStream&) const {}
    void MemoryRead(CMemStream&, std::uint32_t) {}

    // The index of the island's pirate name (0-29).
    std::uint8_t NameIndex = 0;
    MapPos Position;
    // The island's own convoys, wherever they are.
    CHandleList Convoys{CConvoyHandle::TYPE_ID};
    // The convoys lying at the island.
    CHandleList LyingConvoys{CConvoyHandle::TYPE_ID};

private:
    CIslandHandle m_handle;
};

// The pirate islands of the world (handle type 7).
extern SimuArrayFixed<CPiratesIsland, CIslandHandle> g_Islands;
