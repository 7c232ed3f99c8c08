/*
 * Moves an object over the sea map along a list of way points, adding a step in 16.16 fixed point.
 * FindWay and the course methods choose the way, ComputeStep turns the next point and the speed
 * into step and heading, and StepAlongWay hands over to PassWayPoint at each point reached. The
 * way is either owned or borrowed from the navigation data, and m_ownsWay decides whether DropWay
 * deletes it. The current point and the way's length are cached, so code that changes the way or
 * the index must clear m_wayPointKnown.
 */
#include "Simulation/Map/CMoveableMapObject.h"

#include "OrvaneException.h"
#include "Simulation/IGameClock.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/SaveFields.h"

#include <cstdlib>
#include <new>

namespace {

std::int32_t Whole(std::int32_t fixed)
{
    return fixed >> 16;
}

}  // namespace

CMoveableMapObject::~CMoveableMapObject()
{
    DropWay();
}

void CMoveableMapObject::DropWay()
{
    // A borrowed way is only forgotten, since others may be using it. Index and step are left to
    // the caller.
    if (m_ownsWay != 0)
        delete m_way;
    m_way = nullptr;
    m_ownsWay = 0;
    m_wayPointKnown = 0;
}

void CMoveableMapObject::LoadWayPoint()
{
    m_wayLength = m_way->Length();
    // With the index past the end m_wayPoint keeps its old value; StepAlongWay compares index and
    // length before it relies on the point.
    if (m_wayIndex < m_wayLength)
        m_wayPoint = (*m_way)[m_wayIndex];
    m_wayPointKnown = 1;
}

void CMoveableMapObject::PlaceOnMap(CMapObject* neighbour, CMapObject* near)
{
    // A way of two or more points puts the object on its first point; a shorter one is dropped and
    // the object keeps its position.
    if (m_way != nullptr && m_way->Length() > 1) {
        m_wayIndex = 0;
        m_wayPointKnown = 0;
        m_stepX = m_stepY = 0;
        SetPos((*m_way)[0].x, (*m_way)[0].y);
    } else {
        StopMoving();
    }
    // InsertNear takes over the neighbour's position, so with a neighbour the start point set
    // above does not count.
    if (neighbour != nullptr)
        InsertNear(neighbour);
    else
        InsertSorted(&CMapObjectList::Get(), near);
    m_onMap = 1;
    m_placementValue = GetPlacementValue();
}

void CMoveableMapObject::AddToMap()
{
    InsertSorted(&CMapObjectList::Get());
    m_onMap = 1;
}

void CMoveableMapObject::RemoveFromMap()
{
    StopMoving();
    Unlink();
    m_onMap = 0;
}

void CMoveableMapObject::TakeOffMap()
{
    // Way, step and towns survive here, unlike in RemoveFromMap, so the object can go on after
    // AddToMap.
    Unlink();
    m_onMap = 0;
}

void CMoveableMapObject::SetPosIfOffMap(std::int32_t x, std::int32_t y)
{
    // SetPos unlinks the object, which would tear one that is on the map out of the chain.
    if (m_onMap == 0)
        SetPos(x, y);
}

void CMoveableMapObject::SetPosIfOffMap(std::uint32_t packed)
{
    const MapPos p = MapPos::FromPacked(packed);
    SetPosIfOffMap(p.x, p.y);
}

void CMoveableMapObject::SetHeadingIfIdle(std::uint8_t direction)
{
    // Maps 8 directions to the odd ones of the 16 headings ComputeHeading uses: 0 gives 5 (towards
    // smaller y), 2 gives 9 (towards larger x), 6 wraps from 17 to 1.
    if (m_onMap == 0 && m_way == nullptr)
        m_heading = std::uint8_t((2 * direction + 5) % 16);
}

void CMoveableMapObject::StopMoving()
{
    m_wayIndex = 0;
    m_stepX = m_stepY = 0;
    DropWay();
    m_flags &= ~(FLAG_REPEAT | FLAG_REPLAN_FIRST_LEG);
    m_startTown = CStadtHandle();
    m_goalTown = CStadtHandle();
}

void CMoveableMapObject::ComputeHeading()
{
    // Each quadrant starts at its base heading and spans offsets 0 to 4, the last being the next
    // quadrant's base. b is the component along the base direction, a the one across it.
    const std::int64_t sx = m_stepX, sy = m_stepY;
    std::int64_t a, b;
    std::uint8_t base;
    if (sx <= 0 && sy <= 0) {
        base = 1;
        b = -sx;
        a = -sy;
    } else if (sx <= 0) {
        base = 13;
        b = sy;
        a = -sx;
    } else if (sy <= 0) {
        base = 5;
        b = -sy;
        a = sx;
    } else {
        base = 9;
        b = sx;
        a = sy;
    }
    std::uint8_t offset;
    // The factors are the tangents of 11.25 and 33.75 degrees times 65536, the borders between
    // sectors of 22.5 degrees. The step (10, 10) has base 9 and a = b, fails both tests and gets
    // offset 2, heading 11; (10, 1) passes the first and stays at 9.
    if (b >= a)
        offset = b * 13036 >= a * 65536 ? 0 : (b * 43790 >= a * 65536 ? 1 : 2);
    else
        offset = a * 43790 < b * 65536 ? 2 : (a * 13036 < b * 65536 ? 3 : 4);
    m_heading = std::uint8_t((base + offset) % 16);
}

void CMoveableMapObject::ComputeStep(MapPos target, bool keepOnZero)
{
    const std::int64_t dx = std::int64_t(target.x) - Whole(GetX());
    const std::int64_t dy = std::int64_t(target.y) - Whole(GetY());
    const std::int64_t d2 = dx * dx + dy * dy;
    // The object is already in the target's map unit. RecomputeStep keeps the old step so that the
    // rest of the leg is still covered; PassWayPoint has it cleared. The return also keeps the
    // division below from a zero distance.
    if (d2 <= 0) {
        if (!keepOnZero)
            m_stepX = m_stepY = 0;
        return;
    }
    const std::int64_t dist = std::int64_t(IntegerSqrt(std::uint64_t(d2)));
    // A speed below 0 (a convoy without ships) does not move the object backwards.
    const std::int64_t speed = std::max<std::int32_t>(GetSpeed(), 0);
    // Scales the offset to a length of speed * 39 in 1/65536 map units: speed 100 and a target (3,
    // 4) away give distance 5, length 3900 and the step (2340, 3120). The 32 extra bits keep the
    // quotient's fraction.
    const __int128 k = (__int128(speed * 39) << 32) / dist;
    m_stepX = std::int32_t(std::int64_t((k * dx) >> 32));
    m_stepY = std::int32_t(std::int64_t((k * dy) >> 32));
    ComputeHeading();
}

void CMoveableMapObject::RecomputeStep()
{
    if (m_way == nullptr || m_wayIndex >= m_way->Length())
        return;
    ComputeStep((*m_way)[m_wayIndex], true);
}

// True only when a way that does not repeat has ended and been dropped; a repeating way answers
// false at its end too.
bool CMoveableMapObject::StepAlongWay()
{
    if (m_wayPointKnown == 0)
        LoadWayPoint();
    if (m_wayIndex < m_wayLength && !StepReachesWayPoint())
        return false;
    return PassWayPoint();
}

bool CMoveableMapObject::PassWayPoint()
{
    // Needs the cached length, which StepAlongWay loads before it calls.
    const std::uint16_t length = m_wayLength;
    ++m_wayIndex;
    m_wayPointKnown = 0;
    if (m_wayIndex < length) {
        ComputeStep((*m_way)[m_wayIndex], false);
        return false;
    }
    // Puts the object exactly on the last point, so rounding in the steps does not add up, and
    // restores its place in the chain.
    if (length > 0)
        MoveTo(m_way->Back().Packed());
    m_wayIndex = 0;
    m_stepX = m_stepY = 0;
    if ((m_flags & FLAG_REPEAT) == 0) {
        DropWay();
        // m_goalTown is kept, so the town arrived at can still be read after the way is gone.
        m_startTown = CStadtHandle();
        return true;
    }
    if ((m_flags & FLAG_REPLAN_FIRST_LEG) == 0)
        return false;
    CNavData* nav = CNavData::Get();
    // After the first round the leg from the old starting place is replaced. A way S, A, B, C ends
    // at C and becomes the route from C to A, followed by B and C.
    if (m_ownsWay != 0 && length > 2 && nav != nullptr) {
        const MapPos ends[2] = {GetPosition(), (*m_way)[1]};
        CPosList* route = nullptr;
        CStadtHandle from, to;
        const bool owned = nav->FindPath(CPosList(ends, 2), route, from, to);
        // Copied because a borrowed route must not be extended; without a route the straight line
        // serves.
        CPosList* fresh = new CPosList(route != nullptr ? *route : CPosList(ends, 2));
        if (owned)
            delete route;
        for (std::uint16_t i = 2; i < length; ++i)
            fresh->Add((*m_way)[i]);
        delete m_way;
        m_way = fresh;
    }
    // Cleared even if nothing was replanned, so this is tried once per way.
    m_flags &= ~FLAG_REPLAN_FIRST_LEG;
    return false;
}

void CMoveableMapObject::FindWay(const CPosList& points)
{
    // May delete the present way, so points must not refer to it. Without navigation data the
    // object is left standing.
    StopMoving();
    CNavData* nav = CNavData::Get();
    if (nav == nullptr)
        return;
    CPosList* route = nullptr;
    CStadtHandle from, to;
    const bool owned = nav->FindPath(points, route, from, to);
    m_way = route;
    m_ownsWay = owned ? 1 : 0;
    m_startTown = from;
    m_goalTown = to;
}

void CMoveableMapObject::SetCourseTo(MapPos p)
{
    const MapPos ends[2] = {GetPosition(), p};
    CPosList points(ends, 2);
    points.RemoveDuplicates();
    if (points.Length() == 2) {
        FindWay(points);
        return;
    }
    // The target is the object's own position: a way of that single point stands in for a route,
    // with the town there, if any, as both start and goal.
    StopMoving();
    m_way = new CPosList(1);
    m_way->Add(p);
    m_ownsWay = 1;
    CStadtHandle town;
    if (CNavData* nav = CNavData::Get(); nav != nullptr && nav->FindTownAt(p, town)) {
        m_startTown = town;
        m_goalTown = town;
    }
}

void CMoveableMapObject::SetCourseVia(const CPosList& list)
{
    CPosList points(std::uint16_t(list.Length() + 1));
    points.Add(GetPosition());
    for (std::uint16_t i = 0; i < list.Length(); ++i)
        points.Add(list[i]);
    points.RemoveDuplicates();
    // When only the present position remains, the current way and movement are left as they were.
    if (points.Length() > 1)
        FindWay(points);
}

void CMoveableMapObject::Pursue(CMoveableMapObject& target)
{
    const MapPos targetPos = target.GetPosition();
    MapPos goal = targetPos;
    const bool targetMoves = target.m_stepX != 0 || target.m_stepY != 0;
    const bool iMove = m_stepX != 0 || m_stepY != 0;
    // A target at rest needs no new way while the present one already ends at its position.
    if (!targetMoves) {
        if (m_way != nullptr && m_way->Length() > 1 && m_way->Back() == targetPos)
            return;
    } else if (iMove) {
        const std::int64_t v2 = std::int64_t(m_stepX) * m_stepX + std::int64_t(m_stepY) * m_stepY;
        const std::int64_t dx = std::int64_t(target.GetX()) - GetX(), dy = std::int64_t(target.GetY()) - GetY();
        const std::int64_t tx = target.m_stepX, ty = target.m_stepY;
        // Looks for the first t in 1, 4, 7 ... at which the target, keeping its step, is within t
        // own steps. A lead of 100000 growing by 1000 against an own step of 5000 is still level
        // at t = 25 and falls inside at 28. From 64 on the search gives up and aims 64 steps
        // ahead.
        std::int64_t t = 1;
        for (; t < 64; t += 3) {
            const __int128 rx = dx + tx * t, ry = dy + ty * t;
            if (rx * rx + ry * ry < __int128(v2) * t * t)
                break;
        }
        if (t >= 64)
            t = 64;
        const MapPos aim(targetPos.x + std::int32_t((tx * t) >> 16), targetPos.y + std::int32_t((ty * t) >> 16));
        CNavData* nav = CNavData::Get();
        // If the meeting point is not water, the goal stays the target's present position. An aim
        // within 2 units of the present way's end keeps that way, which saves a path search for
        // small shifts.
        if (nav != nullptr && nav->IsWater(aim)) {
            if (m_way != nullptr && m_way->Length() > 0 && std::abs(m_way->Back().x - aim.x) <= 2 &&
                std::abs(m_way->Back().y - aim.y) <= 2)
                return;
            goal = aim;
        }
    }
    const MapPos ends[2] = {GetPosition(), goal};
    FindWay(CPosList(ends, 2));
}

bool CMoveableMapObject::PatrolAround(MapPos centre, std::int32_t r)
{
    StopMoving();
    CNavData* nav = CNavData::Get();
    if (nav == nullptr)
        return false;
    // The sines of 22.5, 45 and 67.5 degrees in 1/65536 give 16 points on a circle: a radius of
    // 100 gives 38, 70 and 92.
    const std::int32_t a = std::int32_t((std::int64_t(r) * 25079) >> 16);
    const std::int32_t b = std::int32_t((std::int64_t(r) * 46340) >> 16);
    const std::int32_t c = std::int32_t((std::int64_t(r) * 60547) >> 16);
    const std::int32_t offsets[16][2] = {{0, -r}, {a, -c}, {b, -b}, {c, -a}, {r, 0},  {c, a},   {b, b},   {a, c},
                                         {0, r},  {-a, c}, {-b, b}, {-c, a}, {-r, 0}, {-c, -a}, {-b, -b}, {-a, -c}};
    auto* way = new CPosList(CNavData::ROUTE_CAPACITY);
    way->Add(GetPosition());
    int water = 0;
    for (const auto& o : offsets) {
        const MapPos p(centre.x + o[0], centre.y + o[1]);
        if (!nav->IsWater(p))
            continue;
        ++water;
        CPosList leg(CNavData::ROUTE_CAPACITY);
        nav->FindPathBetween(way->Back(), p, leg);
        // Starts at 1 because the leg's first point is already the end of the way.
        for (std::uint16_t i = 1; i < leg.Length(); ++i)
            way->Add(leg[i]);
    }
    // The old way is gone by now, so a failed patrol leaves the object stopped.
    if (water == 0) {
        delete way;
        return false;
    }
    m_way = way;
    m_ownsWay = 1;
    m_wayIndex = 0;
    m_wayPointKnown = 0;
    m_flags |= FLAG_REPEAT | FLAG_REPLAN_FIRST_LEG;
    // With one water point the starting place stays in the way, so the object shuttles between the
    // two instead of having its only leg replanned.
    if (water == 1)
        m_flags &= ~FLAG_REPLAN_FIRST_LEG;
    return true;
}

void CMoveableMapObject::AddWayPoint(MapPos p, bool append)
{
    if (IsConvoy())
        return;
    m_wayPointKnown = 0;
    // A borrowed way may not be extended, so it is let go without being deleted.
    if (m_way != nullptr && m_ownsWay == 0) {
        m_way = nullptr;
        m_wayIndex = 0;
    }
    if (m_way == nullptr) {
        try {
            m_way = new CPosList(3);
        } catch (const std::bad_alloc&) {
            throw NOrvane::CException(0, "CMoveableMapObject::CPosList creation failed");
        }
        m_ownsWay = 1;
    }
    // On a way just created p becomes the only point. Without append the way is rebuilt from the
    // present position to p.
    if (append && m_way->Length() >= m_wayIndex) {
        m_way->Add(p);
        return;
    }
    m_way->SetLength(0);
    m_way->Add(GetPosition());
    m_way->Add(p);
    m_wayIndex = 0;
}

bool CMoveableMapObject::ShortenWay(std::int32_t distance)
{
    if (m_way == nullptr)
        return false;
    // Cutting happens on a private copy; the borrowed route stays whole for others.
    if (m_ownsWay == 0) {
        m_way = new CPosList(*m_way);
        m_ownsWay = 1;
    }
    m_wayPointKnown = 0;
    const bool shortened = m_way->Shorten(distance, m_wayIndex);
    if (shortened) {
        // A cut way is no longer the route between its two towns.
        m_startTown = CStadtHandle();
        m_goalTown = CStadtHandle();
    }
    return shortened;
}

MapPos CMoveableMapObject::GetCurrentWayPoint() const
{
    if (m_way != nullptr && m_wayIndex < m_way->Length())
        return (*m_way)[m_wayIndex];
    return GetPosition();
}

MapPos CMoveableMapObject::GetWayEnd() const
{
    if (m_way != nullptr && m_way->Length() > 0)
        return m_way->Back();
    return GetPosition();
}

MapPos CMoveableMapObject::GetDrawPosition() const
{
    // Adds the elapsed part of the current step without moving the object: a fraction of 0x8000
    // adds half the step.
    const std::int64_t f = GameClock().SubTickFraction() & 0xffff;
    const std::int64_t x = std::int64_t(GetX()) + ((std::int64_t(m_stepX) * f) >> 16);
    const std::int64_t y = std::int64_t(GetY()) + ((std::int64_t(m_stepY) * f) >> 16);
    return MapPos(std::int32_t(x >> 16), std::int32_t(y >> 16));
}

// The record: the map object, the way's two towns (empty without a way) and whether the way's
// points follow (a way of its own or one without both towns; a way between two towns is found
// again in the town routes), then the movement.
template <class V>
void CMoveableMapObject::Fields(V& v)
{
    CMapObject::Fields(v);
    CStadtHandle start = m_way != nullptr ? m_startTown : CStadtHandle();
    CStadtHandle goal = m_way != nullptr ? m_goalTown : CStadtHandle();
    v.Handle(start);
    v.Handle(goal);
    std::uint8_t withPoints = m_way != nullptr && (m_ownsWay != 0 || start.IsEmpty() || goal.IsEmpty()) ? 1 : 0;
    // DropWay has to run while m_ownsWay still describes the old way, before the loaded flag
    // replaces it below.
    if constexpr (V::IS_READER) {
        m_startTown = start;
        m_goalTown = goal;
        DropWay();
    }
    v.U8(withPoints);
    if constexpr (V::IS_READER) {
        m_ownsWay = withPoints == 1 ? 1 : 0;
        if (withPoints == 1) {
            try {
                m_way = new CPosList();
            } catch (const std::bad_alloc&) {
                throw CLoadExeption(MODULE, NO_WAY_LIST);
            }
        } else if (!start.IsEmpty() && !goal.IsEmpty()) {
            // The town route is borrowed, matching m_ownsWay 0; without navigation data the object
            // has no way.
            if (CNavData* nav = CNavData::Get())
                m_way = nav->GetOrCreateTownRoute(start.GetSlotIndex(), goal.GetSlotIndex());
        }
    }
    if (withPoints == 1)
        v.Object(*m_way);
    v.U8(m_onMap);
    // Linking sorts by x, so it has to follow the position read by CMapObject::Fields.
    if constexpr (V::IS_READER)
        if (m_onMap == 1)
            InsertSorted(&CMapObjectList::Get());
    v.S32(m_stepX);
    v.S32(m_stepY);
    v.S32(m_placementValue);
    v.U16(m_wayIndex);
    // The cached point belongs to the way before loading and must be fetched again.
    if constexpr (V::IS_READER)
        m_wayPointKnown = 0;
    v.U8(m_heading);
    v.U32(m_flags);
}

template void CMoveableMapObject::Fields(CFieldWriter&);
template void CMoveableMapObject::Fields(CFieldReader&);

void CMoveableMapObject::Write(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CMoveableMapObject::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}
