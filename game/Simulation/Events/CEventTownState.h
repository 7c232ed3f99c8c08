// The end of a timed town state (event class 8): when it comes due it sets and clears the town's
// warning flags of its two masks and ends one state of the town by its kind.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventTownState : public TEvent<CEventTownState, EVENT_TOWN_STATE> {
public:
    // The kind that never creates an event.
    static constexpr std::uint32_t KIND_NONE = 9;

    // Town, flags to set, flags to clear, kind: 16 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(town);
        v.U32(setMask);
        v.U32(clearMask);
        v.U32(kind);
    }
    std::uint32_t Work() override;

    CStadtHandle town;
    std::uint32_t setMask = 0;
    std::uint32_t clearMask = 0;
    std::uint32_t kind = 0;
};

// Ends a state of an existing town 1 + delay ticks from now (the start cut at 0xFFFFFFFF). Kind 9
// and stale towns create nothing.
void ScheduleTownEvent(CStadtHandle town, std::uint32_t delay, std::uint32_t kind);
