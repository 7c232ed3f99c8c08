// The pirate of a tavern (character type 13): the player may hire him with a convoy to found a
// hideout. So far he is the hideout he was hired for; his dialog joins him here.
#pragma once

#include "npc/CNPC.h"

class CPirateNPC : public CNPC {
public:
    static constexpr std::uint32_t TYPE = 13;
    static constexpr std::uint32_t PLACE_TAVERN = 3;

    explicit CPirateNPC(CNPCHandle handle) : CNPC(handle, TYPE) { m_placeKind = PLACE_TAVERN; }

    // Whether he was hired: the hideout's handle is set.
    bool IsHired() const { return !m_island.IsEmpty(); }
    CIslandHandle GetIsland() const { return m_island; }
    void SetIsland(CIslandHandle island) { m_island = island; }

protected:
    CIslandHandle m_island;
};
