// The engine's world manager as the library received it when the engine started.
#pragma once

#include "VantorraWorlds.h"

namespace NVelLib {

// Taken from the engine's export at its start (null without one); cleared when the last engine
// reference is released.
extern NVantorra::IWorldManager* g_pEngineWorldManager;

}  // namespace NVelLib
