/*
 * Has the world update the player's pirates every 7680 ticks.
 */
#include "Simulation/Events/CEventPlayerPirates.h"

#include "Simulation/CWelt.h"

#include <memory>

std::uint32_t CEventPlayerPirates::Work()
{
    g_Welt.UpdatePlayerPirates(true);
    return INTERVAL;
}

void CreatePlayerPiratesEvent()
{
    auto event = std::make_unique<CEventPlayerPirates>();
    CEventHandle handle;
    event->Start(handle, g_Welt.GetTime() + CEventPlayerPirates::INTERVAL);
    // The release follows Start, so if Start throws, the pointer still deletes the event.
    event.release();
}
