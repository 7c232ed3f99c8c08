/*
 * Gives a pirate island its daily run of growth, unloading, launching and discovery, in that
 * order. The event ends once the handle no longer resolves or a player island fails CheckAlive.
 */
#include "Simulation/Events/CEventPirateIsland.h"

#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Events/CEventSystem.h"

std::uint32_t CEventPirateIsland::Work()
{
    CPiratesIsland* island = m_handle.Resolve();
    if (island == nullptr || (island->IsPlayerIsland() && !island->CheckAlive())) {
        m_handle = CIslandHandle();
        return 0;
    }
    if (!island->IsPlayerIsland())
        island->AddStrength(2);
    island->UnloadConvoys();
    island->LaunchConvoy();
    island->AutoDiscover();
    return PERIOD;
}

void CreatePirateIslandEvent(CIslandHandle island)
{
    if (island.Resolve() == nullptr)
        return;
    if (FindQueuedEvent<CEventPirateIsland>([&](const CEventPirateIsland& e) { return e.GetHandle() == island; }) !=
        nullptr)
        return;
    auto event = std::make_unique<CEventPirateIsland>(island);
    // The first run lies 10 to 6409 ticks ahead, so islands created together spread over about 25
    // days.
    StartEvent(event, g_Welt.GetTime() + 10 + g_Welt.GetRandom().Next(6400));
}
