/*
 * Holds the world's pirate islands and, during static initialisation, registers how a handle of
 * their type is turned into its island; the strength, growth and unloading calls change nothing,
 * and StillStands holds for every island.
 */
#include "Simulation/CPiratesIsland.h"

SimuArrayFixed<CPiratesIsland, CIslandHandle> g_Islands;

namespace {

const bool g_registered = (RegisterHandleResolver(CIslandHandle::TYPE_ID,
                                                  [](std::uint32_t v) -> void* { return g_Islands.Get(CIslandHandle(v)); }),
                           true);

}  // namespace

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
