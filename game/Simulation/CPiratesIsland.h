// A pirates' island. So far the island is what the scheduled island event asks of it: its flags,
// its growth steps and whether it still stands; the islands' life joins it here. Islands are found
// through their handle (type 7), whose owner is the islands' slot array.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CPiratesIsland {
public:
    static constexpr std::uint32_t FLAG_BESIEGED = 0x10;

    virtual ~CPiratesIsland() = default;

    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    void AddStrength(std::uint32_t n);
    void UnloadConvoys();
    void GrowthStepA();
    void GrowthStepB();
    bool StillStands() const;

private:
    std::uint32_t m_flags = 0;
};

// Tops the world's pirate islands up to the number a level asks for.
void EnsurePirateIslandCount(std::uint32_t level);
