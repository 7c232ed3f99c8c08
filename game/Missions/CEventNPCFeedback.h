// A town character asks its mission for feedback (callback OnNPCFeedback, required).
#pragma once

#include "Missions/TEventNPC.h"

using CEventNPCFeedback = TEventNPC<0x400000u, true, NPC_FEEDBACK_CALLBACK>;
