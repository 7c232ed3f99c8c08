// A convoy's patrol between treasure positions (event class 0, only in older savegames): while
// its time lasts and it has room, the convoy sails between three positions of the treasure
// table; then it is handed to a follow event that takes it off the map.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventConvoyPatrol : public CEventBase {
public:
    static constexpr std::uint8_t CLASS_ID = 0;
    static constexpr std::uint16_t NO_WAYPOINT = 0xFFFF;
    static constexpr std::int32_t NEAR = 2500;  // 50 units, squared

    std::uint8_t GetClassId() const override { return CLASS_ID; }
    // Convoy, town, end time, the two following bytes as one 16-bit field, mode, way point index:
    // 16 bytes.
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    std::uint32_t Work() override;

    CConvoyHandle convoy;
    CStadtHandle town;
    std::uint32_t endTime = 0;
    std::uint8_t mode = 0;
    std::uint8_t waypointIndex = 0;
    // Indexes into the treasure positions; not saved, so that a loaded patrol draws them anew.
    std::uint16_t waypoints[3] = {NO_WAYPOINT, NO_WAYPOINT, NO_WAYPOINT};
};
