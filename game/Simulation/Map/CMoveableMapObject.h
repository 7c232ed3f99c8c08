// A map object that follows a way (convoys and storms): from point to point at the speed its
// class supplies, with a per-tick step vector in 16.16 fixed point that is recomputed only when a
// way point is reached. The way is its own, or a route of the town-route cache that it must not
// free.
#pragma once

#include "Simulation/Map/CMapObject.h"
#include "Simulation/Map/CPosList.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CMoveableMapObject : public CMapObject {
public:
    static constexpr const char* MODULE = "MoveableMapObject";
    static constexpr std::int32_t NO_WAY_LIST = 118;
    static constexpr std::uint32_t FLAG_REPEAT = 1;
    static constexpr std::uint32_t FLAG_REPLAN_FIRST_LEG = 2;

    CMoveableMapObject() = default;
    ~CMoveableMapObject() override;

    virtual std::int32_t GetSpeed() const = 0;
    virtual std::int32_t GetPlacementValue() const = 0;

    // Links the object at the start of its way (or where it stands) next to the neighbour, or in
    // x order, searched from near when given (see CMapObject::InsertSorted).
    void PlaceOnMap(CMapObject* neighbour = nullptr, CMapObject* near = nullptr);
    void AddToMap();
    void RemoveFromMap();
    void TakeOffMap();
    void SetPosIfOffMap(std::int32_t x, std::int32_t y);
    void SetPosIfOffMap(std::uint32_t packed);
    void SetHeadingIfIdle(std::uint8_t direction);
    void StopMoving();
    // One tick of movement; true when the end of the way was reached. Most objects that are
    // asked have no way (convoys in port), and most steps of the others head for a way point
    // already read and do not reach it: both are answered here.
    bool Move()
    {
        if (m_way == nullptr)
            return false;
        if (m_wayPointKnown != 0 && m_wayIndex < m_wayLength)
            return StepReachesWayPoint() && PassWayPoint();
        return StepAlongWay();
    }
    void RecomputeStep();
    // Takes up the course toward the current way point again.
    void ResumeToWayPoint() { RecomputeStep(); }

    void SetCourseTo(MapPos p);
    void SetCourseVia(const CPosList& points);
    void Pursue(CMoveableMapObject& target);
    bool PatrolAround(MapPos centre, std::int32_t radius);
    void AddWayPoint(MapPos p, bool append);
    bool ShortenWay(std::int32_t distance);

    MapPos GetCurrentWayPoint() const;
    MapPos GetWayEnd() const;
    // The position to draw between two ticks, at the game clock's fraction of the tick.
    MapPos GetDrawPosition() const;

    const CPosList* GetWay() const { return m_way; }
    bool OwnsWay() const { return m_ownsWay != 0; }
    std::uint16_t GetWayIndex() const { return m_wayIndex; }
    std::uint8_t GetHeading() const { return m_heading; }
    bool IsOnMap() const { return m_onMap != 0; }
    std::uint32_t GetFlags() const { return m_flags; }
    std::int32_t GetStepX() const { return m_stepX; }
    std::int32_t GetStepY() const { return m_stepY; }
    std::int32_t GetStoredPlacementValue() const { return m_placementValue; }
    CStadtHandle GetStartTown() const { return m_startTown; }
    CStadtHandle GetGoalTown() const { return m_goalTown; }

    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream, std::uint32_t version);
    // The record's one field list (the map object's first), walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

private:
    // Reads the way point when it is not known yet, then steps as Move does.
    bool StepAlongWay();
    // One step toward the known way point; true when it is reached or passed.
    bool StepReachesWayPoint()
    {
        AddStep(m_stepX, m_stepY);
        RestoreOrderAfterStep(m_stepX);
        const MapPos w = m_wayPoint;
        const std::int32_t x = GetX() >> 16, y = GetY() >> 16;
        return !((m_stepX > 0 && x < w.x) || (m_stepX <= 0 && x > w.x) || (m_stepY > 0 && y < w.y) ||
                 (m_stepY <= 0 && y > w.y));
    }
    // Goes on to the next way point, or ends (or repeats) the way after the last.
    bool PassWayPoint();
    void DropWay();
    void ComputeStep(MapPos target, bool keepOnZero);
    void ComputeHeading();
    // Asks the navigation for the way through the points (the first is the current position).
    void FindWay(const CPosList& points);

    // Reads the way's length and the point at the way index into the copies below.
    void LoadWayPoint();

    std::int32_t m_stepX = 0;
    std::int32_t m_stepY = 0;
    // Copies of the way's length and of the point the object heads for, so that a step does not
    // reach into the way's storage; valid while m_wayPointKnown is set. Whatever changes the way,
    // the way index or the way's points clears the flag: StopMoving and DropWay (which every
    // change of course passes first), the step itself, the way edits here and Read. A way of the
    // town-route cache never changes.
    MapPos m_wayPoint;
    std::uint16_t m_wayLength = 0;
    std::uint8_t m_wayPointKnown = 0;
    std::int32_t m_placementValue = 0;
    CPosList* m_way = nullptr;
    CStadtHandle m_startTown;
    CStadtHandle m_goalTown;
    std::uint16_t m_wayIndex = 0;
    std::uint8_t m_heading = 0;
    std::uint8_t m_onMap = 0;
    std::uint8_t m_ownsWay = 0;
    std::uint32_t m_flags = 0;
};
