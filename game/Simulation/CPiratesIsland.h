// A pirates' base on the sea map. So far it is what the letters, chronicle entries and the
// scheduled island event ask of an island: its pirate's name index, its position, its own convoys
// and the convoys lying at it, its flags, its growth steps and whether it still stands; the
// island's life (growth, buildings, convoys, its save block) joins it here. Islands are found
// through their handle (type 7), whose owner is the islands' slot array.
#pragma once

#include "Simulation/Map/MapPos.h"
#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayFixed.h"

#include <cstdint>

class CPiratesIsland {
public:
    static constexpr std::uint32_t FLAG_BESIEGED = 0x10;

    CPiratesIsland() = default;
    explicit CPiratesIsland(CIslandHandle handle) : m_handle(handle) {}
    virtual ~CPiratesIsland() = default;

    CIslandHandle GetHandle() const { return m_handle; }

    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    void AddStrength(std::uint32_t n);
    void UnloadConvoys();
    void GrowthStepA();
    void GrowthStepB();
    bool StillStands() const;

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
    std::uint32_t m_flags = 0;
};

// The pirate islands of the world (handle type 7).
extern SimuArrayFixed<CPiratesIsland, CIslandHandle> g_Islands;

// Tops the world's pirate islands up to the number a level asks for.
void EnsurePirateIslandCount(std::uint32_t level);
