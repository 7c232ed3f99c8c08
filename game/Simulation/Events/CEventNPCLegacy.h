// A character's event of older savegames (event class 18): it loads with its character and ends
// when it comes due.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventNPCLegacy : public TEventEndsAtOnce<TEventWithHandle<CNPCHandle>> {
public:
    static constexpr std::uint8_t CLASS_ID = 18;
    using TEventEndsAtOnce::TEventEndsAtOnce;
    std::uint8_t GetClassId() const override { return CLASS_ID; }
};
