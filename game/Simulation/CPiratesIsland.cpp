#include "Simulation/CPiratesIsland.h"

// Least forms until the islands' life fills them in.
void CPiratesIsland::AddStrength(std::uint32_t /*n*/) {}

void CPiratesIsland::UnloadConvoys() {}

void CPiratesIsland::GrowthStepA() {}

void CPiratesIsland::GrowthStepB() {}

bool CPiratesIsland::StillStands() const
{
    return true;
}

void EnsurePirateIslandCount(std::uint32_t /*level*/) {}
