/*
 * Keeps the coast of a sea battle as a chain of short straight segments, tells land from sea, and
 * holds ships off the shore. Build cuts the coast points into pieces with AddPiece, which draws
 * records from the pool through Take, and Relink then threads the records into one order by x and
 * one by z. IsOnLand and StepShips walk those orders outwards from a starting segment and stop
 * once the rest is too far off, so they depend on the sorting. StepShips gathers the blocked
 * headings of each ship in a contact record and passes them to the ship's memory at the end.
 */
#include "SeaBattle/Coast/CCoastLine.h"

#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CSeaBattleSound.h"
#include "SeaBattle/CShipCourse.h"
#include "SeaBattle/CShipGeometry.h"
#include "SeaBattle/CShipLocal.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

struct SPoint2 {
    float x, z;
};

// The middles of the edges and the corners of a 4352 by 3842 field, indexed by orientation. Build
// measures from the chosen one to pick between the two points of a pair.
constexpr SPoint2 CORNERS[8] = {{2176, 3842}, {4352, 3842}, {4352, 1921}, {4352, 0},
                                {2176, 0},    {0, 0},       {0, 1921},    {0, 3842}};

float Distance2(SPoint2 a, SPoint2 b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z);
}

// The step towards the open sea at a point of the coast.
SPoint2 SeaStep(SPoint2 s, std::uint8_t orientation)
{
    // Orientations four apart share a case because the point's own position picks the direction:
    // for 0 and 4 the nearer of the left and right edges, for the odd ones the side of a diagonal
    // it lies on. At x = 2176 that diagonal is at 1186.5, so for orientation 1 a point with z =
    // 1500 steps by (-56, 56).
    switch (orientation & 7) {
    case 0:
    case 4:
        return s.x >= 2176 ? SPoint2{78.4f, 0} : SPoint2{-78.4f, 0};
    case 2:
    case 6:
        return s.z >= 1186 ? SPoint2{0, 78.4f} : SPoint2{0, -78.4f};
    case 1:
    case 5: {
        const float zl = s.x * 2373.0f / 4352.0f;
        return zl < s.z ? SPoint2{-56, 56} : SPoint2{56, -56};
    }
    default: {
        const float zl = 2373.0f - s.x * 2373.0f / 4352.0f;
        return zl <= s.z ? SPoint2{56, 56} : SPoint2{-56, -56};
    }
    }
}

}  // namespace

// One link array serves two chains, free and used, so a record is in exactly one of them at a
// time. Growing the pool may move the records, so references into it must be fetched after this
// call, as AddPiece does. At the size limit it returns NONE.
std::uint16_t CCoastLine::Take()
{
    if (m_freeHead == NONE) {
        const std::size_t old = m_records.size();
        const std::size_t grown = std::min<std::size_t>(old + m_growStep, MOST);
        if (grown == old)
            return NONE;
        m_records.resize(grown);
        m_freeList.resize(grown, NONE);
        for (std::size_t i = old; i < grown; ++i)
            m_freeList[i] = i + 1 < grown ? std::uint16_t(i + 1) : NONE;
        m_freeHead = std::uint16_t(old);
    }
    const std::uint16_t i = m_freeHead;
    m_freeHead = m_freeList[i];
    // The record goes to the head of the used chain, which therefore runs from the newest to the
    // oldest; Relink turns it round.
    m_freeList[i] = m_usedHead;
    m_usedHead = i;
    return i;
}

void CCoastLine::AddPiece(float ax, float az, float bx, float bz, int depth)
{
    // The first half goes to the recursion and the loop carries on with the second, so pieces come
    // out in order from a to b, which the linking through m_last relies on. A span of three times
    // STEP splits into halves of 1.5 and then into four pieces of 0.75.
    while (depth < 24 && (std::fabs(std::trunc(ax - bx)) > STEP || std::fabs(std::trunc(az - bz)) > STEP)) {
        const float mx = (ax + bx) * 0.5f, mz = (az + bz) * 0.5f;
        AddPiece(ax, az, mx, mz, depth + 1);
        ax = mx;
        az = mz;
    }
    const float dx = bx - ax, dz = bz - az;
    // Checked before a record is taken, so a piece without a finite length uses none up.
    if (!std::isfinite(dx) || !std::isfinite(dz))
        return;
    const std::uint16_t i = Take();
    if (i == NONE)
        return;
    SCoastSegment& s = m_records[i];
    // Going through the angle gives a unit direction even for a piece of no length, where dividing
    // by the length would fail; such a piece gets the direction (0, 1).
    const float angle = std::atan2(dx, dz);
    s = SCoastSegment();
    s.cx = (ax + bx) * 0.5f;
    s.cz = (az + bz) * 0.5f;
    s.dirX = std::sin(angle);
    s.dirZ = std::cos(angle);
    s.halfLength = std::sqrt(dx * dx + dz * dz) * 0.5f;
    if (m_last != NONE) {
        // The links in building order are provisional; Relink replaces them with the two sorted
        // orders.
        m_records[m_last].nextX = m_records[m_last].nextZ = i;
        s.prevX = s.prevZ = m_last;
    }
    m_last = i;
}

void CCoastLine::Build(const float* points, std::uint32_t stride, std::uint32_t count, std::int32_t offsetX,
                       std::int32_t offsetY, std::uint8_t orientation)
{
    // A line is built once: with records in use the call changes nothing. The stride must reach 3
    // because the third value of each point is read as its z.
    if (m_usedHead != NONE || points == nullptr || count == 0 || stride < 3)
        return;
    orientation &= 7;
    // The vertical offset is turned over and stretched from a height of 2373 to the field's 3842,
    // so an offset of 2373 becomes -3842.
    const float ox = float(offsetX), oz = -float(offsetY) * 3842.0f / 2373.0f;
    const SPoint2 r = CORNERS[orientation];
    // Points beyond the data are taken as its last one.
    const auto point = [&](std::uint32_t i) {
        const std::uint32_t k = std::min(i, count - 1);
        return SPoint2{ox + points[std::size_t(k) * stride], oz + points[std::size_t(k) * stride + 2]};
    };
    const auto nearer = [&](std::uint32_t a, std::uint32_t b) {
        return Distance2(point(b), r) < Distance2(point(a), r) ? point(b) : point(a);
    };
    const SPoint2 s = nearer(0, 1);
    const SPoint2 in = SeaStep(s, orientation);
    // Leads in from eleven steps out at sea to the first coast point, ending exactly there with u
    // = 0, so that the chain stays unbroken. A matching stretch of ten steps leads out again after
    // the last point.
    for (int u = 10; u >= 0; --u)
        AddPiece(s.x + float(u + 1) * in.x, s.z + float(u + 1) * in.z, s.x + float(u) * in.x, s.z + float(u) * in.z, 0);
    SPoint2 previous = s;
    // After the first pair, points come in groups of six, of which the fifth and sixth are
    // compared. With 14 points n is 13 / 6 + 1 = 3, for the pairs 4/5, 10/11 and 16/17; the last
    // pair lies past the end and becomes point 13.
    const std::uint32_t n = (count - 1) / 6 + 1;
    for (std::uint32_t k = 0; k < n; ++k) {
        const SPoint2 next = nearer(4 + 6 * k, 5 + 6 * k);
        AddPiece(previous.x, previous.z, next.x, next.z, 0);
        previous = next;
    }
    const SPoint2 out = SeaStep(previous, orientation);
    for (int u = 0; u < 10; ++u)
        AddPiece(previous.x + float(u) * out.x, previous.z + float(u) * out.z, previous.x + float(u + 1) * out.x,
                 previous.z + float(u + 1) * out.z, 0);
    m_orientation = orientation;
    Relink();
}

void CCoastLine::Relink()
{
    std::vector<std::uint16_t> used;
    for (std::uint16_t i = m_usedHead; i != NONE && used.size() < m_records.size(); i = m_freeList[i])
        used.push_back(i);
    // Back in building order, so that the stable sorts leave segments with equal centres in the
    // order of the coast.
    std::reverse(used.begin(), used.end());
    if (used.empty())
        return;
    std::vector<std::uint16_t> byX = used, byZ = used;
    std::stable_sort(byX.begin(), byX.end(), [&](auto a, auto b) { return m_records[a].cx < m_records[b].cx; });
    std::stable_sort(byZ.begin(), byZ.end(), [&](auto a, auto b) { return m_records[a].cz < m_records[b].cz; });
    for (std::size_t k = 0; k < used.size(); ++k) {
        m_records[byX[k]].prevX = k > 0 ? byX[k - 1] : NONE;
        m_records[byX[k]].nextX = k + 1 < byX.size() ? byX[k + 1] : NONE;
        m_records[byZ[k]].prevZ = k > 0 ? byZ[k - 1] : NONE;
        m_records[byZ[k]].nextZ = k + 1 < byZ.size() ? byZ[k + 1] : NONE;
    }
    const float midX = (m_records[byX.front()].cx + m_records[byX.back()].cx) * 0.5f;
    const float midZ = (m_records[byZ.front()].cz + m_records[byZ.back()].cz) * 0.5f;
    // The starting points for the walks are the first segments at or past the middle of the
    // coast's extent, not the middle of the list. The last segment passes this test, so the search
    // finds one.
    m_midX = *std::find_if(byX.begin(), byX.end(), [&](auto i) { return m_records[i].cx >= midX; });
    m_midZ = *std::find_if(byZ.begin(), byZ.end(), [&](auto i) { return m_records[i].cz >= midZ; });
}

std::uint32_t CCoastLine::GetSegmentCount() const
{
    std::uint32_t n = 0;
    // The bound on n ends the walk even if the chain loops.
    for (std::uint16_t i = m_usedHead; i != NONE && n <= m_records.size(); i = m_freeList[i])
        ++n;
    return n;
}

std::uint16_t CCoastLine::First(bool byZ) const
{
    std::uint16_t i = byZ ? m_midZ : m_midX;
    for (std::size_t n = 0; i != NONE && n < m_records.size(); ++n) {
        const std::uint16_t p = byZ ? m_records[i].prevZ : m_records[i].prevX;
        if (p == NONE)
            break;
        i = p;
    }
    return i;
}

bool CCoastLine::LinksHold() const
{
    const std::size_t n = m_records.size();
    // Ranges are checked first, because the walks further down use the links as indexes.
    const auto ok = [&](std::uint16_t i) { return i == NONE || i < n; };
    if (!ok(m_freeHead) || !ok(m_usedHead) || !ok(m_midX) || !ok(m_midZ))
        return false;
    for (const std::uint16_t f : m_freeList)
        if (!ok(f))
            return false;
    for (const SCoastSegment& s : m_records)
        if (!ok(s.prevX) || !ok(s.nextX) || !ok(s.prevZ) || !ok(s.nextZ))
            return false;
    // No chain may loop: a walk longer than the pool has met a record twice.
    const auto walks = [&](std::uint16_t start, auto next) {
        std::size_t steps = 0;
        for (std::uint16_t i = start; i != NONE; i = next(i))
            if (++steps > n)
                return false;
        return true;
    };
    if (!walks(m_usedHead, [&](auto i) { return m_freeList[i]; }) ||
        !walks(m_freeHead, [&](auto i) { return m_freeList[i]; }))
        return false;
    for (const std::uint16_t start : {m_midX, m_midZ})
        if (start != NONE && (!walks(start, [&](auto i) { return m_records[i].nextX; }) ||
                              !walks(start, [&](auto i) { return m_records[i].prevX; }) ||
                              !walks(start, [&](auto i) { return m_records[i].nextZ; }) ||
                              !walks(start, [&](auto i) { return m_records[i].prevZ; })))
            return false;
    return true;
}

// Counts the segments that a straight ray from the point crosses. With alongX the ray runs in z at
// the fixed x, and above selects the direction of growing z; otherwise the axes change roles.
int CCoastLine::Count(float x, float z, bool alongX, bool above) const
{
    const std::uint16_t mid = alongX ? m_midX : m_midZ;
    if (mid == NONE)
        return 0;
    const float p = alongX ? x : z;
    int count = 0;
    const auto test = [&](const SCoastSegment& s) {
        if (alongX) {
            const float half = std::fabs(s.halfLength * s.dirX);
            // The span includes its lower end but not its upper one, so a joint counts once: at x
            // = 50, of spans 0 to 50 and 50 to 100 only the second counts. Segments parallel to
            // the ray are skipped, which also avoids dividing by zero.
            if (s.dirX == 0.0f || !(s.cx - half <= x && x < s.cx + half))
                return;
            // Follows the segment from its centre to the given x: with centre (100, 50), direction
            // (0.6, 0.8) and x = 103 this is 50 + 3 / 0.6 x 0.8 = 54.
            const float at = s.cz + (x - s.cx) / s.dirX * s.dirZ;
            count += (above ? at > z : !(at > z)) ? 1 : 0;
        } else {
            const float half = std::fabs(s.halfLength * s.dirZ);
            if (s.dirZ == 0.0f || !(s.cz - half < z && z <= s.cz + half))
                return;
            const float at = s.cx + (z - s.cz) / s.dirZ * s.dirX;
            count += (above ? at > x : !(at > x)) ? 1 : 0;
        }
    };
    std::size_t guard = 0;
    for (std::uint16_t i = mid; i != NONE && guard++ < m_records.size();) {
        const SCoastSegment& s = m_records[i];
        // The centres only get smaller from here on, so once one lies more than STEP below the
        // point the rest cannot reach it. The second walk stops by the same rule on the other
        // side.
        if ((alongX ? s.cx : s.cz) + STEP < p)
            break;
        test(s);
        i = alongX ? s.prevX : s.prevZ;
    }
    guard = 0;
    for (std::uint16_t i = alongX ? m_records[mid].nextX : m_records[mid].nextZ;
         i != NONE && guard++ < m_records.size();) {
        const SCoastSegment& s = m_records[i];
        if ((alongX ? s.cx : s.cz) - STEP > p)
            break;
        test(s);
        i = alongX ? s.nextX : s.nextZ;
    }
    return count;
}

bool CCoastLine::IsOnLand(float x, float z) const
{
    int n = 0;
    // The orientation sets which way the ray goes, and an odd number of crossings means land.
    // Orientation 6 takes the default branch. Before a line is built the count is 0 and the answer
    // is sea.
    switch (m_orientation) {
    case 0:
    case 1:
    case 7:
        n = Count(x, z, true, true);
        break;
    case 3:
    case 4:
    case 5:
        n = Count(x, z, true, false);
        break;
    case 2:
        n = Count(x, z, false, true);
        break;
    default:
        n = Count(x, z, false, false);
        break;
    }
    return (n & 1) != 0;
}

CCoastLine& CCoastHolder::MakeLine()
{
    if (!m_line)
        m_line = std::make_unique<CCoastLine>();
    return *m_line;
}

namespace {

// The blocked headings of one step of a ship's coast contact, in 256ths of a turn: an arc runs
// from start the width on (clockwise).
struct SArc {
    std::uint8_t start = 0, width = 0;
};

// True when b starts inside a or right at its end.
bool Overlaps(const SArc& a, const SArc& b)
{
    // The byte difference wraps round north: with a from 250 and 20 wide, a b starting at 5 is 11
    // further on and overlaps.
    return std::uint8_t(b.start - a.start) <= a.width;
}

SArc Merged(const SArc& a, const SArc& b)
{
    // Expects b to start within a, as Overlaps tests. An arc from 250, 20 wide, joined with one
    // from 5, 30 wide, reaches 11 + 30 = 41 and becomes 250 with width 41.
    const int reach = std::uint8_t(b.start - a.start) + b.width;
    return {a.start, std::uint8_t(std::min(255, std::max<int>(a.width, reach)))};
}

}  // namespace

void CCoastHolder::SContact::Add(std::uint8_t from, std::uint8_t to, std::uint8_t land)
{
    // The shorter way round between the two directions; for a ship already over the line, whose
    // stretch of coast lies behind it, the way round that faces the land.
    SArc arc = std::uint8_t(to - from) <= 128 ? SArc{from, std::uint8_t(to - from)} : SArc{to, std::uint8_t(from - to)};
    // If the land direction is outside the arc, the complement is taken: from 10 to 50 with land
    // at 200 turns the arc at 10, 40 wide, into one at 50, 216 wide.
    if (std::uint8_t(land - arc.start) > arc.width)
        arc = {std::uint8_t(arc.start + arc.width), std::uint8_t(256 - arc.width)};
    // The stored arcs are kept apart from one another. A merged arc is wider and may now touch one
    // already passed, so the search starts again after each merge; the absorbed entry is
    // overwritten by the last, as order does not matter.
    for (bool merged = true; merged;) {
        merged = false;
        for (int k = 0; k < arcCount; ++k) {
            const SArc old{arcStart[k], arcWidth[k]};
            if (!Overlaps(old, arc) && !Overlaps(arc, old))
                continue;
            arc = Overlaps(old, arc) ? Merged(old, arc) : Merged(arc, old);
            arcStart[k] = arcStart[arcCount - 1];
            arcWidth[k] = arcWidth[arcCount - 1];
            --arcCount;
            merged = true;
            break;
        }
    }
    // With the list full, an arc that merged with none is dropped.
    if (arcCount < MAX_ARCS) {
        arcStart[arcCount] = arc.start;
        arcWidth[arcCount] = arc.width;
        ++arcCount;
    }
}

// Starts from the segment found in the step before, which is close by as ships move little, and
// follows the sorted order while the distance does not grow. Sorted centres give a single lowest
// stretch, so after a move forwards there is no need to look back. An invalid start falls back to
// the first segment.
std::uint16_t CCoastHolder::Nearest(std::uint16_t from, float p, bool byZ) const
{
    const auto key = [&](std::uint16_t i) {
        const SCoastSegment& s = *m_line->Segment(i);
        return std::fabs((byZ ? s.cz : s.cx) - p);
    };
    const auto next = [&](std::uint16_t i) { return byZ ? m_line->Segment(i)->nextZ : m_line->Segment(i)->nextX; };
    const auto prev = [&](std::uint16_t i) { return byZ ? m_line->Segment(i)->prevZ : m_line->Segment(i)->prevX; };
    std::uint16_t at = m_line->Segment(from) != nullptr ? from : m_line->First(byZ);
    if (at == CCoastLine::NONE)
        return at;
    const std::size_t most = m_line->GetSegmentCount() + 1;
    std::size_t n = 0;
    bool moved = false;
    for (std::uint16_t k = next(at); k != CCoastLine::NONE && n++ < most && key(k) <= key(at); k = next(at)) {
        at = k;
        moved = true;
    }
    if (!moved)
        for (std::uint16_t k = prev(at); k != CCoastLine::NONE && n++ < most && key(k) <= key(at); k = prev(at))
            at = k;
    return at;
}

void CCoastHolder::TestSegment(CShipLocal& ship, const SCoastSegment& s, float u, SContact& c) const
{
    CShipMotion& m = ship.motion;
    // The signed distance from the segment's line, its sign telling the side, and below it the
    // position along the line. For a segment with direction (0, 1) it is simply the ship's x less
    // the centre's.
    const float h = (m.x - s.cx) * s.dirZ - (m.y - s.cz) * s.dirX;
    const float along = (m.y - s.cz) * s.dirZ + (m.x - s.cx) * s.dirX;
    // Distant ships get a wider margin at the ends, half their distance, so that neighbouring
    // segments overlap in what they cover. Beyond four times u a segment has no effect.
    const float reachHalf = s.halfLength + std::fabs(h) / 2;
    if (!(along > -reachHalf && along < reachHalf) || !(std::fabs(h) < 4 * u))
        return;
    // The stretch of coast facing the ship, brought a quarter beam nearer to it.
    const float reach = u / 2 + s.halfLength, side = h < 0 ? -u : u;
    const float ax = s.cx + reach * s.dirX + side * s.dirZ, az = s.cz + reach * s.dirZ - side * s.dirX;
    const float bx = s.cx - reach * s.dirX + side * s.dirZ, bz = s.cz - reach * s.dirZ - side * s.dirX;
    // Points from the ship straight across the segment's line: with direction (0, 1) and a
    // negative h it gives (1, 0), towards the line. Add uses it to choose between an arc and its
    // complement.
    const float toLand = h < 0 ? 1.0f : -1.0f;
    c.Add(HeadingByte(std::atan2(ax - m.x, az - m.y)), HeadingByte(std::atan2(bx - m.x, bz - m.y)),
          HeadingByte(std::atan2(toLand * s.dirZ, -toLand * s.dirX)));
    if (std::fabs(h) < u) {
        // Inside: pushed out along the segment's normal.
        c.strength = 1.0f;
        c.sandbank = m.contactCount == 0;
        // Brings the distance to exactly u: at 0.25 u the push is 0.75 u. The ship moves at once,
        // so segments tested later in this step see the new position.
        const float push = (u - std::fabs(h)) * (h < 0 ? -1.0f : 1.0f);
        m.x += push * s.dirZ;
        m.y -= push * s.dirX;
    } else if (ship.state == CShipLocal::STATE_STEERED) {
        // The player's ship is held back the nearer it comes, to a stop at one and a half beams.
        m.stepFactor = std::min(m.stepFactor, std::max(0.0f, (std::fabs(h) - 1.5f * u) / u));
    } else {
        // Falls from 2/3 at a distance of u to 0 at 3 u and is negative beyond that; the strongest
        // value among the segments is kept.
        const float strength = 1.0f - std::fabs(h) / (3 * u);
        if (strength <= 1.0f && strength > c.strength)
            c.strength = strength;
    }
}

// Runs after a line exists, once over the slots up to the first null. It only ever lowers a
// steered ship's step factor, so that factor has to be reset to 1 between steps or an earlier hold
// would last.
void CCoastHolder::StepShips(CShipLocal* const* slots, const CSeaBattleSound* sound)
{
    if (!m_line)
        return;
    m_marks.assign(std::max<std::size_t>(MARKS, m_line->GetSegmentCount() + 1), 0);
    for (int i = 0; i < SLOTS; ++i) {
        CShipLocal* ship = slots[i];
        if (ship == nullptr)
            break;
        const std::uint8_t st = ship->state;
        if (!((st >= 7 && st <= 11) || (st >= 14 && st <= 17) || (st >= 19 && st <= 27)))
            continue;
        CShipMotion& m = ship->motion;
        const float u = NShipGeometry::Outline(ship->type).halfBeam * 0.5f;
        std::uint16_t* cursor = m_cursors[i];
        // Each slot keeps its own pair of cursors from step to step, one for the x order and one
        // for the z order.
        cursor[0] = Nearest(cursor[0], m.x, false);
        cursor[1] = Nearest(cursor[1], m.y, true);
        SContact c;
        std::vector<std::uint16_t> marked;
        // The segments within 299 units of the ship in x, then those in z not yet tested.
        for (const bool byZ : {false, true}) {
            const float p = std::trunc(byZ ? m.y : m.x);
            for (const bool up : {true, false}) {
                std::uint16_t k = cursor[byZ ? 1 : 0];
                // The downward walk begins one segment before the cursor, as the upward walk has
                // already taken the cursor itself.
                if (k != CCoastLine::NONE && !up)
                    k = byZ ? m_line->Segment(k)->prevZ : m_line->Segment(k)->prevX;
                for (std::size_t n = 0; k != CCoastLine::NONE && n < m_marks.size(); ++n) {
                    const SCoastSegment* s = m_line->Segment(k);
                    if (s == nullptr || std::fabs(p - (byZ ? s->cz : s->cx)) > 299.0f)
                        break;
                    // A segment near in both x and z turns up in both orders; the mark keeps it
                    // from being tested, and the ship from being pushed, twice.
                    if (m_marks[k] == 0) {
                        m_marks[k] = 1;
                        marked.push_back(k);
                        TestSegment(*ship, *s, u, c);
                    }
                    k = byZ ? (up ? s->nextZ : s->prevZ) : (up ? s->nextX : s->prevX);
                }
            }
        }
        // Clears just the marks this ship set, which leaves the array blank for the next one
        // without going through all of it.
        for (const std::uint16_t k : marked)
            m_marks[k] = 0;
        if (c.arcCount == 0)
            continue;
        for (int k = 0; k < c.arcCount; ++k) {
            const std::uint8_t w = c.arcWidth[k];
            const bool last = k == c.arcCount - 1;
            // Turns start and width into a middle and a half width: an arc from 250, 20 wide, has
            // its middle at 260, which wraps to 4. The half width is 10 for the last arc and 13
            // for the others, which are blocked a little wider.
            ship->memory.Block(std::uint8_t(c.arcStart[k] + w / 2), std::uint8_t(last ? (w + 1) / 2 : (w + 7) / 2));
        }
        // At full strength the requested change is three tenths of the speed, -3 at a speed of 10.
        // The turn is 0, since the blocked headings are what steers the ship away.
        m.Deflect(-0.3f * c.strength * m.speed, 0);
        if (c.sandbank && sound != nullptr)
            sound->PlaySandbank(m.x, m.y);
    }
}
