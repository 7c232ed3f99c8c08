// A captain's event of older savegames (event class 4): it loads with its captain and ends when
// it comes due.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventCaptain : public TEventEndsAtOnce<TEventWithHandle<CCaptainHandle>> {
public:
    static constexpr std::uint8_t CLASS_ID = 4;
    using TEventEndsAtOnce::TEventEndsAtOnce;
    std::uint8_t GetClassId() const override { return CLASS_ID; }
};
