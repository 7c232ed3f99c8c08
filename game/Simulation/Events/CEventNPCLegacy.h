// A character's event of older savegames (event class 18): it loads with its character and ends
// when it comes due.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventNPCLegacy
    : public TEvent<CEventNPCLegacy, EVENT_NPC_LEGACY, TEventEndsAtOnce<TEventWithHandle<CNPCHandle>>> {
public:
    using TEvent::TEvent;
};
