/*
 * Keeps the battle's walking grid, its two gates and the geometry on it, and finds paths for
 * single units. A grid byte holds a terrain class and an occupied bit; from these come the step
 * costs for the path search and the cell values for straight lines. A mover searches on the shared
 * field, compresses the result and then drops waypoints that a straight line can replace. The
 * search sets the field's mask flag, which therefore stays as the latest search left it.
 */
#include "Simulation/Battles/CLandBattlefield.h"

#include "Simulation/Battles/CLandArmy.h"
#include "Simulation/Towns/CHouseMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace NLand {

// A full turn is 256 headings: 0 points to smaller y, 64 to larger x, and the mask wraps negative
// values. The trace for (1, 0) is angle 0, so 64 - 0 = 64; a zero vector gives 64 as well.
std::uint8_t HeadingOf(double dx, double dy)
{
    const double a = std::trunc(std::atan2(dy, dx) * (-128.0 / std::numbers::pi));
    return static_cast<std::uint8_t>((64 - static_cast<int>(a)) & 0xff);
}

// Uses the same heading scale, so heading 0 lowers y by d and heading 64 raises x by d.
SLandPos Advance(SLandPos p, std::uint8_t heading, double d)
{
    const double a = heading * 2.0 * std::numbers::pi / 256.0;
    return {p.x + d * std::sin(a), p.y - d * std::cos(a)};
}

double Distance(SLandPos a, SLandPos b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

SGridPos CellOf(SLandPos p)
{
    // Positions stay within a few cells of the grid; the clamp only keeps the 16-bit cell sound.
    return {static_cast<std::int16_t>(std::clamp(std::trunc(p.x), -30000.0, 30000.0)),
            static_cast<std::int16_t>(std::clamp(std::trunc(p.y), -30000.0, 30000.0))};
}

// Dropping the fraction means that a test for distance <= n accepts everything nearer than n + 1.
int CellDistance(SGridPos a, SGridPos b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace NLand

// Returns true when the gate is down, also for further hits on a fallen gate. Comparing first
// keeps the unsigned strength from wrapping: 10 minus a hit of 10 ends at 0 and returns true.
bool CLandGate::Damage(std::uint32_t d)
{
    if (d < strength) {
        strength = static_cast<std::uint16_t>(strength - d);
        return false;
    }
    strength = 0;
    return true;
}

// The line cost calls back through this pointer, so the field has to stay at the address where it
// was built.
CLandBattlefield::CLandBattlefield()
    : m_lineCost([this](int x, int y) { return CellValue(x, y); }), m_grid(std::size_t(W) * H, 0)
{
    m_lineCost.SetRadius(0.45);
}

void CLandBattlefield::SetOccupied(SGridPos c, bool on)
{
    if (!In(c.x, c.y))
        return;
    std::uint8_t& cell = m_grid[Index(c.x, c.y)];
    cell = on ? std::uint8_t(cell | OCCUPIED) : std::uint8_t(cell & ~OCCUPIED);
}

// Blocked classes give 0, which no line may start or end on.
std::uint32_t CLandBattlefield::CellValue(int x, int y) const
{
    const std::uint8_t c = MaskedClassAt(x, y);
    return c < BLOCKED_CLASS ? static_cast<std::uint32_t>(m_costs[c]) : 0;
}

// Even directions are straight and odd ones diagonal; d and d + 4 are opposite. The mask keeps the
// index within the table.
SGridPos CLandBattlefield::GetDirectionOffset(int direction) const
{
    static constexpr SGridPos OFFSETS[8] = {{0, -1}, {1, 1}, {-1, 0}, {1, -1}, {0, 1}, {-1, -1}, {1, 0}, {-1, 1}};
    return OFFSETS[direction & 7];
}

// Grows with the box around both cells, each side counted as at least 25 so that short trips can
// still go round obstacles: a box of 10 by 40 gives 25 * 40 * 4 = 4000.
std::uint32_t CLandBattlefield::GetExpansionLimit(SGridPos s, SGridPos g) const
{
    const std::uint32_t dx = static_cast<std::uint32_t>(std::abs(g.x - s.x)) + 1;
    const std::uint32_t dy = static_cast<std::uint32_t>(std::abs(g.y - s.y)) + 1;
    return std::max(dx, 25u) * std::max(dy, 25u) * 4;
}

// Here pos is the cell being entered. A step in direction 1 into (5,5) comes from (4,4) and needs
// (4,5) and (5,4) open.
bool CLandBattlefield::IsStepAllowed(SGridPos pos, int direction) const
{
    if (!IsPassable(pos))
        return false;
    const SGridPos d = GetDirectionOffset(direction);
    if (std::abs(d.x) != std::abs(d.y))
        return true;
    // A diagonal step may not squeeze between two blocked cells; units standing there do not
    // count.
    return ClassAt(pos.x - d.x, pos.y) < BLOCKED_CLASS && ClassAt(pos.x, pos.y - d.y) < BLOCKED_CLASS;
}

// Call it for gate 0 before gate 1: gates is filled by appending while the points are stored by
// index, and the strategy pairs them. The reference point and the grid must be set before, since
// the stand point depends on both. If no cell within 3 rings is free, the unchecked stand point
// remains.
void CLandBattlefield::SetGate(unsigned i, int x, int y, std::uint16_t strength)
{
    if (i > 1)
        return;
    gatePoints[i] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    CLandGate gate{static_cast<std::int16_t>(x - 3), static_cast<std::int16_t>(y - 3), static_cast<std::int16_t>(x),
                   static_cast<std::int16_t>(y), strength};
    gates.push_back(gate);
    const SLandPos c = NLand::Centre(gate.Middle());
    const SLandPos r = NLand::Centre(reference);
    const SGridPos stand = NLand::CellOf(NLand::Advance(c, NLand::HeadingTo(r, c), 2.0));
    standPoints[i] = stand;
    SGridPos free;
    if (FindFreeCell(stand, 3, free))
        standPoints[i] = free;
}

// Searches square rings of growing size up to n and leaves out untouched on failure. Around (5,5)
// the first ring starts with (5,4), (4,4), (6,4). The columns leave out the corners, which the
// rows have already tried.
bool CLandBattlefield::FindFreeCell(SGridPos cell, int n, SGridPos& out) const
{
    if (IsPassable(cell)) {
        out = cell;
        return true;
    }
    // A side of a ring from its middle outwards: middle, middle - 1, middle + 1, ...
    auto side = [this, &out](int a, int b, auto&& at) {
        const int m = (a + b) / 2;
        auto tryAt = [&](int v) {
            if (v < a || v > b || !IsPassable(at(v)))
                return false;
            out = at(v);
            return true;
        };
        if (tryAt(m))
            return true;
        for (int k = 1; m - k >= a || m + k <= b; ++k)
            if (tryAt(m - k) || tryAt(m + k))
                return true;
        return false;
    };
    const int x = cell.x, y = cell.y;
    for (int i = 1; i <= n; ++i) {
        auto row = [](int ry) { return [ry](int v) { return SGridPos{std::int16_t(v), std::int16_t(ry)}; }; };
        auto column = [](int cx) { return [cx](int v) { return SGridPos{std::int16_t(cx), std::int16_t(v)}; }; };
        if (side(x - i, x + i, row(y - i)) || side(x - i, x + i, row(y + i)) ||
            side(y - i + 1, y + i - 1, column(x - i)) || side(y - i + 1, y + i - 1, column(x + i)))
            return true;
    }
    return false;
}

bool CLandBattlefield::FindFreeCellAtGate(const CLandGate& gate, SGridPos& out) const
{
    // A gate 4 cells wide gives 3 rings, enough to reach past its edge.
    return FindFreeCell(gate.Middle(), (gate.x2 - gate.x1 + 1) / 2 + 1, out);
}

int CLandBattlefield::GateAt(SGridPos cell) const
{
    for (std::size_t i = 0; i < gates.size(); ++i)
        if (gates[i].Contains(cell))
            return static_cast<int>(i);
    return -1;
}

void CLandBattlefield::SetGateStrength(std::uint16_t s)
{
    for (CLandGate& g : gates)
        g.strength = s;
}

// One fallen gate makes this false; with no gates at all it is true.
bool CLandBattlefield::AllGatesStand() const
{
    return std::none_of(gates.begin(), gates.end(), [](const CLandGate& g) { return g.strength == 0; });
}

void CLandBattlefield::FillFromHouseMap(const CHouseMap& map, bool landBattle)
{
    // Cells that the map does not export keep class 9.
    std::fill(m_grid.begin(), m_grid.end(), std::uint8_t(9));
    map.ExportBattleCodes([this](SGridPos w, std::uint8_t code) { SetClass(w.x, w.y, code); }, landBattle);
    start = CHouseMap::WalkPos(map.battlefield.x, map.battlefield.y);
    reference = CHouseMap::WalkPos(map.centre.x, map.centre.y);
    // Without this a second fill would append to the old gates and break the pairing by index. The
    // new ones start at strength 0, so they count as fallen until SetGateStrength.
    gates.clear();
    for (unsigned i = 0; i < 2; ++i) {
        const SGridPos g = CHouseMap::WalkPos(map.gates[i].x, map.gates[i].y);
        SetGate(i, g.x, g.y, 0);
    }
}

// ---- the units' movers ---------------------------------------------------------------------------

CLandUnitMover::CLandUnitMover(CLandBattlefield& field, CLandUnit& unit)
    : m_field(field), m_unit(unit),
      m_search(
          field,
          [&field](const SPathNode& from, SGridPos to) {
              // A diagonal step costs about 1.414 times a straight one in whole numbers: cost 7
              // gives 70 straight and 6930 / 70 = 99 diagonal.
              const std::uint32_t c = static_cast<std::uint32_t>(field.Cost(field.ClassAt(to.x, to.y)));
              const bool diagonal = std::abs(to.x - from.pos.x) == std::abs(to.y - from.pos.y);
              return diagonal ? c * 990 / 70 : c * 10;
          },
          [&field](SGridPos from, SGridPos to) {
              // The larger of the two offsets is the fewest steps possible when diagonals are
              // allowed.
              const std::uint32_t d =
                  static_cast<std::uint32_t>(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)));
              return d * static_cast<std::uint32_t>(field.GetEstimateMultiplier()) * 10;
          })
{
}

// Leaves path empty and returns false when the search finds nothing. The second smoothing runs
// only if the first removed a point, as that can open a new shortcut.
bool CLandUnitMover::FindPath(SGridPos from, SGridPos to, std::vector<SGridPos>& path, std::uint8_t mask)
{
    path.clear();
    m_field.SetMaskFlag(mask);
    // An occupied or closed goal is opened for the search and marked again after it.
    const bool wasOccupied = m_field.IsOccupied(to.x, to.y);
    const bool clearGoal = !m_field.IsPassable(to) || wasOccupied;
    if (clearGoal)
        m_field.SetOccupied(to, false);
    std::vector<SGridPos> found;
    const std::uint32_t cost = m_search.FindPath(from, to, found);
    // This must come before the early return, or a failed search would wipe the mark of the unit
    // standing on the goal.
    if (clearGoal && wasOccupied)
        m_field.SetOccupied(to, true);
    if (cost == 0)
        return false;
    CompressPath(from, found, path);
    if (Smooth(from, path))
        Smooth(from, path);
    return true;
}

// Accepts a straight line between cells of equal value if it costs at most about a fifth more than
// its length at that value: length 10 and value 5 allow 5 * 12 = 60.
bool CLandUnitMover::LineTest(SGridPos a, SGridPos b) const
{
    const std::uint32_t va = m_field.CellValue(a.x, a.y), vb = m_field.CellValue(b.x, b.y);
    if (va != vb)
        return false;
    double length = 0;
    const std::uint32_t k = m_field.LineCost().Cost(a, b, 0.5, &length);
    if (k == 0)
        return false;
    return static_cast<std::uint64_t>(va) * static_cast<std::uint64_t>(std::trunc(length * 1.2 + 0.5)) >= k;
}

// Reads path from the back, where the waypoint next to start lies; path[0] is never removed. For
// {G, B, A}, if start sees B then A goes; if it does not see G, B stays and becomes the new
// anchor.
bool CLandUnitMover::Smooth(SGridPos start, std::vector<SGridPos>& path) const
{
    if (path.size() < 2)
        return false;
    bool removed = false;
    SGridPos anchor = start;
    for (std::size_t i = path.size() - 1; i >= 1; --i) {
        if (LineTest(anchor, path[i - 1])) {
            path.erase(path.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        } else {
            anchor = path[i];
        }
    }
    return removed;
}

// A unit's own mark counts too, so a cell it has occupied reads as blocked until it is freed.
bool CLandUnitMover::IsBlocked(SLandPos p) const
{
    const SGridPos c = NLand::CellOf(p);
    return !m_field.IsPassable(c) || m_field.IsOccupied(c.x, c.y);
}

void CLandUnitMover::Occupy(SLandPos p)
{
    m_field.SetOccupied(NLand::CellOf(p), true);
}

// The mark is a single bit, not a count: freeing a cell clears it for whoever else marked it.
void CLandUnitMover::Free(SLandPos p)
{
    m_field.SetOccupied(NLand::CellOf(p), false);
}
