// A talk with a town character ended (callback OnNPCDlgEnd).
#pragma once

#include "Missions/TEventNPC.h"

using CEventNPCDlgEnd = TEventNPC<0x20000u, false, NPC_DLG_END_CALLBACK>;
