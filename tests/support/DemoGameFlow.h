// The game flow made ready for a new demo game in a test (reset, the game info as the start menu's
// start page leaves it, the default new-game settings and a fixed clock) and put back afterwards.
#pragma once

#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/CNewGameSettings.h"

namespace NTestSupport {

inline void PrepareDemoGameFlow()
{
    g_GameFlow.Reset();
    g_GameInfo.Reset();
    GetNewGameSettings() = CNewGameSettings{};
    g_GameFlow.SetTimeSource([] { return std::uint32_t(5000); });
}

inline void EndDemoGameFlow()
{
    g_GameFlow.SetTimeSource({});
    g_GameFlow.Reset();
    g_GameInfo.Reset();
}

}  // namespace NTestSupport
