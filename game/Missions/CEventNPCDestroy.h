// A town character tells its mission that it leaves (callback OnNPCDestroy).
#pragma once

#include "Missions/TEventNPC.h"

using CEventNPCDestroy = TEventNPC<0x4000u, false, NPC_DESTROY_CALLBACK>;
