// A player convoy set off a sea marker: the marker and the convoy.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

// Tells the script which convoy set off which marker; both are held as handles and pushed as their
// raw numbers.
class CEventSeaMarkerTrigger : public CMissionEvent {
public:
    // A filter mask of 0x30 receives this event and the marker's deletion (0x10), while 0x20
    // receives this one alone.
    static constexpr std::uint32_t BIT = 0x20;
    static constexpr const char* CALLBACK = "OnSeaMarkerTrigger";

    CEventSeaMarkerTrigger(CSeaMarkerHandle marker, CConvoyHandle convoy)
        : CMissionEvent(BIT), m_marker(marker), m_convoy(convoy)
    {
    }
    CSeaMarkerHandle GetMarker() const { return m_marker; }
    CConvoyHandle GetConvoy() const { return m_convoy; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        // The push order is the callback's parameter order: marker, then convoy.
        PushNumber(L, m_marker.GetValue());
        PushNumber(L, m_convoy.GetValue());
        return 2;
    }

private:
    CSeaMarkerHandle m_marker;
    CConvoyHandle m_convoy;
};
