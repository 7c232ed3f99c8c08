#include "Simulation/CPiratesIsland.h"

SimuArrayFixed<CPiratesIsland, CIslandHandle> g_Islands;

namespace {

const bool g_registered = (RegisterHandleResolver(CIslandHandle::TYPE_ID,
                                                  [](std::uint32_t v) -> void* { return g_Islands.Get(CIslandHandle(v)); }),
                           true);

}  // namespace
