// A captain's event of older savegames (event class 4): it loads with its captain and ends when
// it comes due.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventCaptain : public TEvent<CEventCaptain, EVENT_CAPTAIN, TEventEndsAtOnce<TEventWithHandle<CCaptainHandle>>> {
public:
    using TEvent::TEvent;
};
