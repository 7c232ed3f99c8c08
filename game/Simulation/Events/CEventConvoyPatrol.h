// A convoy's patrol between treasure positions (event class 0, only in older savegames): while
// its time lasts and it has room, the convoy sails between three positions of the treasure
// table; then it is handed to a follow event that takes it off the map.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventConvoyPatrol : public TEvent<CEventConvoyPatrol, EVENT_CONVOY_PATROL> {
public:
    static constexpr std::uint16_t NO_WAYPOINT = 0xFFFF;
    static constexpr std::int32_t NEAR = 2500;  // 50 units, squared

    // Convoy, town, end time, the two following bytes as one 16-bit field, mode, way point index:
    // 16 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(convoy);
        v.Handle(town);
        v.U32(endTime);
        v.Unread(std::uint16_t(mode | (waypointIndex << 8)));
        v.U8(mode);
        v.U8(waypointIndex);
    }
    std::uint32_t Work() override;

    CConvoyHandle convoy;
    CStadtHandle town;
    std::uint32_t endTime = 0;
    std::uint8_t mode = 0;
    std::uint8_t waypointIndex = 0;
    // Indexes into the treasure positions; not saved, so that a loaded patrol draws them anew.
    std::uint16_t waypoints[3] = {NO_WAYPOINT, NO_WAYPOINT, NO_WAYPOINT};
};
