/*
 * Defines the battle array over a table of factories by kind and registers the resolver that turns
 * a battle handle's number into its object.
 */
#include "Simulation/Battles/CBattle.h"

namespace {

CBattleArray::Factory g_battleFactories[CBattle::KIND_COUNT] = {};

}  // namespace

CBattleArray g_Battles;

namespace {
const bool g_registered = (RegisterHandleResolver(CBattleHandle::TYPE_ID,
                                                  [](std::uint32_t v) -> void* { return g_Battles.Get(CBattleHandle(v)); }),
                           true);
}  // namespace

CBattleArray::CBattleArray() : SimuArrayPointer(g_battleFactories, CBattle::KIND_COUNT) {}

void CBattleArray::RegisterKind(std::uint8_t kind, Factory factory)
{
    // A kind of 10 or more is dropped silently.
    if (kind < CBattle::KIND_COUNT)
        g_battleFactories[kind] = factory;
}
