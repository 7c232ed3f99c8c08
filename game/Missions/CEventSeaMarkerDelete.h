// A sea marker is being removed.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

// Tells the script which marker is going by pushing the marker's handle value as the only
// argument.
class CEventSeaMarkerDelete : public CMissionEvent {
public:
    // A filter receives this event only if its mask holds this bit; it differs from the trigger
    // event's 0x20.
    static constexpr std::uint32_t BIT = 0x10;
    static constexpr const char* CALLBACK = "OnSeaMarkerDelete";

    explicit CEventSeaMarkerDelete(CSeaMarkerHandle marker) : CMissionEvent(BIT), m_marker(marker) {}
    CSeaMarkerHandle GetMarker() const { return m_marker; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_marker.GetValue());
        return 1;
    }

private:
    CSeaMarkerHandle m_marker;
};
