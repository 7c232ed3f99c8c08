// A talk with a town character starts (callback OnNPCDlgStart).
#pragma once

#include "Missions/TEventNPC.h"

using CEventNPCDlgStart = TEventNPC<0x2000000u, false, NPC_DLG_START_CALLBACK>;
