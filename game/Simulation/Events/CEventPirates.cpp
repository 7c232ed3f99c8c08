/*
 * Checks the player's rank every 23040 ticks and has the pirate islands topped up once it is high
 * enough.
 */
#include "Simulation/Events/CEventPirates.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CPiratesIsland.h"

namespace {
}  // namespace

std::uint32_t CEventPirates::Work()
{
    // An event that is not the registered singleton ends itself here, so a second one cannot top
    // up the islands as well.
    if (GetExisting() != this)
        return 0;
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr)
        return NO_PLAYER_DELAY;
    if (player->GetRank() >= RANK)
        EnsurePirateIslandCount(RANK);
    return PERIOD;
}

void CreatePiratesEvent(std::uint8_t soon)
{
    if (CEventPirates::GetExisting() != nullptr)
        return;
    auto event = std::make_unique<CEventPirates>();
    StartEvent(event, g_Welt.GetTime() + (soon != 0 ? 2560u : 93440u));
}
