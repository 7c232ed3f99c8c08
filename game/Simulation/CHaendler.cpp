#include "Simulation/CHaendler.h"

SimuArrayDyn<CHaendler, CHaendlerHandle> g_Haendler;

namespace {

void* ResolveTrader(std::uint32_t value)
{
    return g_Haendler.Get(CHaendlerHandle(value));
}

[[maybe_unused]] const bool s_registered = (RegisterHandleResolver(CHaendlerHandle::TYPE_ID, &ResolveTrader), true);

}  // namespace
