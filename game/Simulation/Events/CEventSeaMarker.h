// The timed end of a sea marker (event class 25): the marker is handed its deletion.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventSeaMarker : public TEvent<CEventSeaMarker, EVENT_SEA_MARKER, TEventWithHandle<CSeaMarkerHandle>> {
public:
    using TEvent::TEvent;
    std::uint32_t Work() override;
};

// Sea markers: the marker's end at the start time; the empty event handle when memory is missing.
void CreateSeaMarkerEvent(CEventHandle& out, CSeaMarkerHandle marker, std::uint32_t startTime);
