/*
 * Resolves the marker when the event comes due and calls its OnDelete; a marker already gone is
 * passed over, and 0 ends the event.
 */
#include "Simulation/Events/CEventSeaMarker.h"

#include "Simulation/Map/CSeaMarker.h"

std::uint32_t CEventSeaMarker::Work()
{
    if (CSeaMarker* marker = g_SeaMarkers.Get(m_handle))
        marker->OnDelete();
    return 0;
}

void CreateSeaMarkerEvent(CEventHandle& out, CSeaMarkerHandle marker, std::uint32_t startTime)
{
    out = CEventHandle();
    std::unique_ptr<CEventSeaMarker> event(new (std::nothrow) CEventSeaMarker(marker));
    if (event != nullptr)
        out = StartEvent(event, startTime);
}
