// A market trader's goods transfer ended (callback OnNPCTransferEnd).
#pragma once

#include "Missions/TEventNPC.h"

using CEventNPCTransferEnd = TEventNPC<0x10000u, false, NPC_TRANSFER_END_CALLBACK>;
