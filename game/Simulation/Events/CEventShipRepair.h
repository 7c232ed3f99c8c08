// A ship's repair in a shipyard (event class 3): every 8 ticks the hull gains its step until it is
// whole or the repair's time is over.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventShipRepair : public TEvent<CEventShipRepair, EVENT_SHIP_REPAIR> {
public:
    static constexpr std::uint32_t RUN = 8;
    static constexpr std::uint16_t MIN_STEP = 2048;
    static constexpr std::int32_t MESSAGE_REPAIRED = 40;

    // Ship, end time, hull points per run: 10 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(ship);
        v.U32(endTime);
        v.U16(step);
        v.RaiseTo(step, MIN_STEP);
    }
    std::uint32_t Work() override;

    // The hull points per run of a repair of the duration on the missing points.
    static std::uint16_t StepFor(std::uint32_t duration, std::int64_t missing);
    // Starts the repair of an existing ship 8 ticks from now; throws "CEventShipRepair::CreateEvent
    // cannot create event" when memory is missing.
    static void CreateEvent(CSchiffHandle ship, std::uint32_t duration);

    CSchiffHandle ship;
    std::uint32_t endTime = 0;
    std::uint16_t step = MIN_STEP;
};
