/*
 * Keeps a list of straight street segments on a staggered cell grid and repairs them when the
 * ground changes. A trace walks cell by cell towards a goal, cuts its route into runs at the turns
 * and stores them as segments whose tiles are counted in the map. When streets are dirty, Update
 * re-checks the list, trims or splits segments on unsuitable ground, grows branches or detours
 * from broken ends and merges overlaps. List and use counts must stay in step, so dropping a
 * segment means releasing its cells. Separate static helpers judge field blocks among buildings.
 */
#include "Simulation/Towns/CStreetSystem.h"

#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CHouseMap.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {
constexpr int kH = CHouseMap::H;
constexpr int kCells = CHouseMap::CELLS;
// No straight run or trace is longer than this many steps; a trace that keeps deviating ends.
constexpr int kMaxSteps = 4 * (CHouseMap::W + CHouseMap::H);

int CellX(int i)
{
    return i / kH;
}
int CellY(int i)
{
    return i % kH;
}
// U and V are the diagonal coordinates of the grid: SE keeps U and adds 1 to V, SW keeps V and
// takes 1 from U. Cell (4, 3) has U = 4 - 1 = 3 and V = 4 + 2 = 6; SE of it is (5, 4) with U = 3
// and V = 7.
int U(int i)
{
    return CellX(i) - CellY(i) / 2;
}
int V(int i)
{
    return CellX(i) + (CellY(i) + 1) / 2;
}
// Row parity taken from the index, which relies on kH being even.
bool Odd(int i)
{
    return (i & 1) != 0;
}

// The four cells of the tile at p: p, the two below it and the one two rows down (-1 off the grid).
void TileCells(int p, int (&out)[4])
{
    out[0] = CHouseMap::In(p) ? p : -1;
    out[1] = CStreetSystem::Step(p, CStreetSystem::SE);
    out[2] = CStreetSystem::Step(p, CStreetSystem::SW);
    out[3] = CStreetSystem::Step(p, CStreetSystem::S);
}
bool InTile(int c, const int (&t)[4])
{
    return c >= 0 && (c == t[0] || c == t[1] || c == t[2] || c == t[3]);
}
// Unmarks the cells of the tile at p that the tile at q does not cover (q may be -1).
void UnmarkTileExcept(CHouseMap& map, int p, int q, int r = -1)
{
    int tp[4], tq[4], tr[4];
    TileCells(p, tp);
    TileCells(q, tq);
    TileCells(r, tr);
    for (const int c : tp)
        if (c >= 0 && !(q >= 0 && InTile(c, tq)) && !(r >= 0 && InTile(c, tr)))
            map.RemoveStreetUse(c);
}
// Cells shared with q are left to q's own call, so overlapping tiles of one segment do not count a
// cell twice.
void MarkTileExcept(CHouseMap& map, int p, int q)
{
    int tp[4], tq[4];
    TileCells(p, tp);
    TileCells(q, tq);
    for (const int c : tp)
        if (c >= 0 && !(q >= 0 && InTile(c, tq)))
            map.AddStreetUse(c);
}
int Forward(int c, int axis)
{
    return CStreetSystem::Step(c, axis);
}
// Axes 0 to 3 double as the directions E, SE, S and SW, and adding 4 turns a direction round.
int Back(int c, int axis)
{
    return CStreetSystem::Step(c, axis + 4);
}

void SetCell(std::uint8_t& x, std::uint8_t& y, int cell)
{
    x = std::uint8_t(cell / kH);
    y = std::uint8_t(cell % kH);
}
}  // namespace

// Odd rows sit half a cell to the right, so a diagonal step changes x from one parity only: SE of
// (4, 2) is (4, 3), but SE of (4, 3) is (5, 4). dir is taken modulo 8.
int CStreetSystem::Step(int i, int dir)
{
    if (!CHouseMap::In(i))
        return -1;
    const int x = CellX(i), y = CellY(i), odd = y & 1;
    switch (dir & 7) {
    case E:
        return CHouseMap::Index(x + 1, y);
    case SE:
        return CHouseMap::Index(x + odd, y + 1);
    case S:
        return CHouseMap::Index(x, y + 2);
    case SW:
        return CHouseMap::Index(x - (1 - odd), y + 1);
    case W:
        return CHouseMap::Index(x - 1, y);
    case NW:
        return CHouseMap::Index(x - (1 - odd), y - 1);
    case N:
        return CHouseMap::Index(x, y - 2);
    default:
        return CHouseMap::Index(x + odd, y - 1);
    }
}

// Builds a set with one bit per kind under the tile. Bit 15 means off the grid, so a kind must
// stay below 15 to be told apart. Kinds 2, 2 and 5 with one cell off the grid give 0x8024.
std::uint16_t CStreetSystem::TileKinds(const CHouseMap& map, int cell)
{
    int t[4];
    TileCells(cell, t);
    std::uint16_t bits = 0;
    for (const int c : t)
        bits = std::uint16_t(bits | (1u << (c < 0 ? 15 : map.GetKind(c))));
    return bits;
}

std::uint16_t CStreetSystem::TileKindsAfterStep(const CHouseMap& map, int cell, int dir)
{
    return TileKinds(map, Step(cell, dir));
}

// test is the set of kinds the tile may stand on; one bit outside it fails the whole tile. A test
// without bit 15 also rejects tiles hanging over the edge.
bool CStreetSystem::Passes(const CHouseMap& map, int cell, std::uint16_t test)
{
    return cell >= 0 && (TileKinds(map, cell) & ~test) == 0;
}

// Segments.

void CStreetSegment::Set(int a, int b)
{
    // Orders the ends, leftmost first on axis 0 and topmost first on the others, so that walks can
    // go Forward from start to end.
    const int sx = a / kH, sy = a % kH, ex = b / kH, ey = b % kH;
    auto put = [this](int ax, int ay, int bx, int by, int axis) {
        x0 = std::uint8_t(ax);
        y0 = std::uint8_t(ay);
        x1 = std::uint8_t(bx);
        y1 = std::uint8_t(by);
        flags = std::uint8_t((flags & 0xfc) | axis);
    };
    if (a == b)
        put(sx, sy, ex, ey, 0);
    else if (sy == ey)
        ex < sx ? put(ex, ey, sx, sy, 0) : put(sx, sy, ex, ey, 0);
    else if (sx == ex && ((sy ^ ey) & 1) == 0)
        ey < sy ? put(ex, ey, sx, sy, 2) : put(sx, sy, ex, ey, 2);
    else if (V(a) == V(b))
        U(a) < U(b) ? put(ex, ey, sx, sy, 3) : put(sx, sy, ex, ey, 3);
    else if (U(a) == U(b))
        V(b) < V(a) ? put(ex, ey, sx, sy, 1) : put(sx, sy, ex, ey, 1);
    else {
        // Ends that share no line collapse to a point, which IsValid rejects; AddStreet and
        // AddSegment rely on this to refuse the pair.
        x0 = std::uint8_t(ex);
        y0 = std::uint8_t(ey);
        x1 = std::uint8_t(ex);
        y1 = std::uint8_t(ey);
    }
}

// The strict comparisons make a point invalid. The ends must also lie on the line the axis names,
// or a walk with Forward would miss the end.
bool CStreetSegment::IsValid() const
{
    if (x0 >= CHouseMap::W || x1 >= CHouseMap::W || y0 >= kH || y1 >= kH)
        return false;
    const int a = Start(), b = End();
    switch (Axis()) {
    case 0:
        return y0 == y1 && x0 < x1;
    case 1:
        return U(a) == U(b) && y0 < y1;
    case 2:
        return x0 == x1 && ((y0 ^ y1) & 1) == 0 && y0 < y1;
    default:
        return V(a) == V(b) && y0 < y1;
    }
}

// A cell that leaves the line or reaches the other end collapses the segment to a point there. A
// cell of -1 is caught too, because its y is stored as 255.
void CStreetSegment::SetStart(int cell)
{
    SetCell(x0, y0, cell);
    if (!IsValid()) {
        x0 = x1;
        y0 = y1;
    }
}

void CStreetSegment::SetEnd(int cell)
{
    SetCell(x1, y1, cell);
    if (!IsValid()) {
        x1 = x0;
        y1 = y0;
    }
}

// On success this segment becomes the union and o keeps the part both covered, because outer ends
// are swapped, not copied. With x 2..6 here and 4..9 in o, this becomes 2..9 and o 4..6. Those
// cells were counted twice, so the caller unmarks o. Segments that merely touch also merge and
// leave o a point.
bool CStreetSegment::Merge(CStreetSegment& o)
{
    if (Axis() != o.Axis())
        return false;
    const int a = Start(), oa = o.Start();
    switch (Axis()) {
    case 0:
        if (y0 != o.y0 || !(o.x0 <= x1 && x0 <= o.x1))
            return false;
        if (o.x0 < x0)
            std::swap(x0, o.x0);
        if (o.x1 > x1)
            std::swap(x1, o.x1);
        return true;
    case 1:
        if (U(a) != U(oa))
            return false;
        break;
    case 2:
        if (x0 != o.x0 || ((y0 ^ o.y0) & 1) != 0)
            return false;
        break;
    default:
        if (V(a) != V(oa))
            return false;
        break;
    }
    if (!(o.y0 <= y1 && y0 <= o.y1))
        return false;
    if (o.y0 < y0) {
        std::swap(x0, o.x0);
        std::swap(y0, o.y0);
    }
    if (o.y1 > y1) {
        std::swap(x1, o.x1);
        std::swap(y1, o.y1);
    }
    return true;
}

// Counts the end tile whole and the earlier tiles without the cells their successor covers, which
// gives one count per cell and segment.
void CStreetSegment::Mark(CHouseMap& map) const
{
    if (!IsValid())
        return;
    const int end = End();
    MarkTileExcept(map, end, -1);
    int c = Start();
    for (int n = 0; c != end && c >= 0 && n < kMaxSteps; ++n) {
        const int next = Forward(c, Axis());
        MarkTileExcept(map, c, next);
        c = next;
    }
}

// Mirrors Mark, except that the end tile is released before the validity test: a segment shrunk to
// a point still has one tile to give back.
void CStreetSegment::Unmark(CHouseMap& map) const
{
    const int end = End();
    UnmarkTileExcept(map, end, -1);
    if (!IsValid())
        return;
    int c = Start();
    for (int n = 0; c != end && c >= 0 && n < kMaxSteps; ++n) {
        const int next = Forward(c, Axis());
        UnmarkTileExcept(map, c, next);
        c = next;
    }
}

// The list.

void CStreetSystem::Clear()
{
    // Drops the list only; the use counts in the map stay as they are.
    m_segments.reset();
    m_capacity = 0;
    m_count = 0;
}

bool CStreetSystem::Grow()
{
    // The capacity has 16 bits, so growth stops when 64 more would pass 65535. The old array is
    // replaced after the copy, so a failed allocation leaves the list intact.
    if (m_capacity > 0xffff - 64)
        return false;
    try {
        std::unique_ptr<CStreetSegment[]> next(new CStreetSegment[m_capacity + 64]);
        std::copy(m_segments.get(), m_segments.get() + m_count, next.get());
        m_segments = std::move(next);
        m_capacity = std::uint16_t(m_capacity + 64);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Hands out the slot behind the last segment without counting it; the caller raises m_count once
// the segment proves valid. Growing moves the array, so pointers and references to segments must
// not be kept across this call.
CStreetSegment* CStreetSystem::Append()
{
    if (m_count == m_capacity && !Grow())
        return nullptr;
    m_segments[m_count] = CStreetSegment();
    return &m_segments[m_count];
}

// Fills the gap with the last segment, so order is lost and slot i holds another entry afterwards.
// A loop must look at i again or run downwards.
void CStreetSystem::RemoveAt(unsigned i)
{
    if (i >= m_count)
        return;
    m_segments[i] = m_segments[m_count - 1u];
    --m_count;
}

bool CStreetSystem::AddStreet(CHouseMap& map, int a, int b)
{
    if (a == b)
        return false;
    CStreetSegment* s = Append();
    if (s == nullptr)
        return false;
    s->Set(a, b);
    if (!s->IsValid())
        return false;
    ++m_count;
    s->Mark(map);
    return true;
}

// Unlike AddStreet it does not mark the map: Recheck uses it for pieces of a street whose tiles
// are already counted, and a second count would outlive the piece.
void CStreetSystem::AddSegment(int a, int b)
{
    CStreetSegment* s = Append();
    if (s == nullptr)
        return;
    s->Set(a, b);
    if (s->IsValid())
        ++m_count;
}

// Steers by the remaining U and V distance. With 3 to go in U and 1 in V it takes E once, then NE
// twice. It ends at the goal, at a cell in street use or when blocked, and what was walked by then
// is still laid.
void CStreetSystem::TraceStreet(CHouseMap& map, int from, int to)
{
    if (!CHouseMap::In(from) || !CHouseMap::In(to))
        return;
    int c = from, g = from, last = -1;
    for (int n = 0; n < kMaxSteps; ++n) {
        const int d1 = U(to) - U(c), d3 = V(to) - V(c);
        int t;
        if (d3 > 0)
            t = d1 > 0 ? E : (d1 == 0 ? SE : S);
        else if (d3 < 0)
            t = d1 > 0 ? N : (d1 == 0 ? NW : W);
        else if (d1 > 0)
            t = NE;
        else if (d1 < 0)
            t = SW;
        else
            break;
        // A blocked step is replaced by a turn of 45 degrees to either side, then of 90. Sharper
        // turns are not tried, so the trace ends if these fail.
        if (!Passes(map, Step(c, t), TRACE_TEST)) {
            int chosen = -1;
            for (const int o : {1, -1, 2, -2}) {
                const int d = (t + o + 8) & 7;
                if (Passes(map, Step(c, d), TRACE_TEST)) {
                    chosen = d;
                    break;
                }
            }
            if (chosen < 0)
                break;
            t = chosen;
        }
        // The run is stored while c is still the corner, and the next run starts from that same
        // cell, so the two join.
        if (t != last && c != g) {
            AddStreet(map, g, c);
            g = c;
        }
        c = Step(c, t);
        last = t;
        if (map.HasStreetUse(c))
            break;
    }
    if (c != g)
        AddStreet(map, g, c);
}

// Takes cell as the position to measure from and overwrites it with the goal. A tie keeps the
// earlier gate. With no gate on the grid cell is unchanged, and LayStreetToGate then traces to its
// own start and lays nothing.
void CStreetSystem::FindGateTarget(const CHouseMap& map, int& cell) const
{
    int best = -1;
    int bestDistance = 0;
    for (const auto& gate : map.gates) {
        const int g = CHouseMap::Index(gate.x, gate.y);
        if (g < 0)
            continue;
        const int d = std::abs(U(g) - U(cell)) + std::abs(V(g) - V(cell));
        if (best < 0 || d < bestDistance) {
            best = g;
            bestDistance = d;
        }
    }
    if (best < 0)
        return;
    const int g = best;
    const bool odd = Odd(g);
    auto clear = [&map](int c) { return CHouseMap::In(c) && (map.GetCell(c) & 1) == 0; };
    // Looks for a clear cell one column right or left of the gate, then the same six rows higher,
    // and aims one diagonal step up and outward from it. The literals assume 226 rows per column:
    // g + 225 on an even row and g + 451 on an odd one are both the NE neighbour of g + 226.
    if (clear(g + 226))
        cell = odd ? g + 451 : g + 225;
    else if (clear(g - 226))
        cell = odd ? g - 227 : g - 453;
    else if (clear(g + 220))
        cell = odd ? g + 445 : g + 219;
    else if (clear(g - 232))
        cell = odd ? g - 233 : g - 459;
    else
        cell = g;
    if (!CHouseMap::In(cell))
        cell = g;
}

bool CStreetSystem::LayStreetToGate(CHouseMap& map, int x, int y)
{
    int cell = CHouseMap::Index(x, y);
    if (cell < 0 || (map.GetCell(cell) & 1) != 0)
        return false;
    if (!map.FindStreetCell(cell))
        return false;
    int target = cell;
    FindGateTarget(map, target);
    const std::uint16_t before = m_count;
    TraceStreet(map, cell, target);
    return m_count > before;
}

// Carries a street on from p in two legs, up to eight steps along a and then a turn along b. Both
// orders of the two directions are tried, so p can get two branches. Meeting a street on the first
// leg finishes that side.
void CStreetSystem::BranchFrom(CHouseMap& map, int p, bool vertical)
{
    if (!Passes(map, p, BRANCH_TEST))
        return;
    const int sides[2][2] = {{vertical ? SW : SE, vertical ? SE : NE}, {vertical ? SE : NE, vertical ? SW : SE}};
    for (const auto& side : sides) {
        const int a = side[0], b = side[1];
        int q = p;
        for (int j = 0; j < 8; ++j) {
            const int q2 = Step(q, a);
            if (q2 < 0 || q2 > 28702 || !Passes(map, q2, BRANCH_TEST))
                break;
            q = q2;
            if (map.HasStreetUse(q)) {
                TraceStreet(map, p, q);
                break;
            }
            bool done = false;
            int r = Step(q, b);
            // The second leg is accepted after j steps, or after one when j is 0 or 1, even if it
            // met no street; with j = 3 that is the third step. If it is blocked earlier, nothing
            // is laid and the first leg goes one step further.
            for (int n = j; r >= 0 && r <= 28702;) {
                if (!Passes(map, r, BRANCH_TEST))
                    break;
                --n;
                if (n <= 0 || map.HasStreetUse(r)) {
                    TraceStreet(map, p, q);
                    TraceStreet(map, q, r);
                    done = true;
                    break;
                }
                r = Step(r, b);
            }
            if (done)
                break;
        }
    }
}

// Works on the two diagonal axes only. True means a stored segment already covers s. Otherwise s
// grows over the segments it meets, which are unmarked and removed, so the caller must store and
// mark s or their cells lose their street.
bool CStreetSystem::AbsorbOverlaps(CHouseMap& map, CStreetSegment& s)
{
    const int a = s.Start(), b = s.End();
    int axis;
    int (*line)(int);
    int (*measure)(int);
    if (U(a) == U(b)) {
        axis = 1;
        line = U;
        measure = V;
    } else if (V(a) == V(b)) {
        axis = 3;
        line = V;
        measure = U;
    } else {
        return false;
    }
    // Runs downwards because RemoveAt moves the last entry into slot i, and that entry has already
    // been examined.
    for (int i = int(m_count) - 1; i >= 0; --i) {
        CStreetSegment& p = m_segments[i];
        if (p.Axis() != axis || line(p.Start()) != line(s.Start()))
            continue;
        // Along an SE line v grows with y; along an SW line u falls with y.
        auto pos = [axis, measure](int c) { return axis == 1 ? measure(c) : -measure(c); };
        const int s0 = pos(s.Start()), s1 = pos(s.End()), p0 = pos(p.Start()), p1 = pos(p.End());
        if (p0 > s1 || s0 > p1)
            continue;
        if (p0 <= s0 && p1 >= s1)
            return true;
        if (p0 < s0)
            s.SetStart(p.Start());
        if (p1 > s1)
            s.SetEnd(p.End());
        p.Unmark(map);
        RemoveAt(unsigned(i));
    }
    return false;
}

// Leads a diagonal street round an obstacle ahead of a in direction b. Two routes are worked out
// before anything is laid, one to each side: d leads away from the line, c back to it, o is the
// distance from the line and f counts forward steps. The cheaper route is laid; a tie goes to the
// first.
void CStreetSystem::TraceDetour(CHouseMap& map, int a, int b)
{
    struct SRoute {
        int runs[32][2];
        int count = 0;
        int cost = 0;
    };
    SRoute routes[2];
    for (int r = 0; r < 2; ++r) {
        SRoute& route = routes[r];
        const int c = r == 0 ? (b + 2) & 7 : (b + 6) & 7;
        const int d = r == 0 ? (b + 6) & 7 : (b + 2) & 7;
        int h = a, g = a, last = d, o = 0, f = 0;
        auto close = [&]() {
            route.runs[route.count][0] = g;
            route.runs[route.count][1] = h;
            ++route.count;
            g = h;
        };
        for (int n = 0; n < kMaxSteps; ++n) {
            int taken;
            // Turning back waits for three forward steps. One step d, three b and one c bring o
            // back to 0 and end the walk with three runs and a cost of 5.
            if (f >= 3 && Passes(map, Step(h, c), KEEP_TEST)) {
                ++route.cost;
                --o;
                taken = c;
                if (last != c) {
                    close();
                    last = c;
                }
                // The table holds 32 runs; the surcharge steers the choice towards the other
                // route.
                if (route.count == 32) {
                    route.cost += 1000;
                    break;
                }
            } else if (Passes(map, Step(h, b), KEEP_TEST)) {
                ++route.cost;
                ++f;
                taken = b;
                if (last != b) {
                    close();
                    last = b;
                }
                if (route.count == 32) {
                    route.cost += 100;
                    break;
                }
            } else if (Passes(map, Step(h, d), KEEP_TEST)) {
                ++route.cost;
                ++o;
                taken = d;
                if (last != d) {
                    close();
                    last = d;
                }
                if (route.count == 32) {
                    route.cost += 100;
                    break;
                }
            } else {
                if (g != h && route.count < 32)
                    close();
                break;
            }
            h = Step(h, taken);
            if (o <= 0) {
                if (g != h && route.count < 32)
                    close();
                break;
            }
        }
    }
    const SRoute& chosen = routes[1].cost < routes[0].cost ? routes[1] : routes[0];
    for (int i = chosen.count - 1; i >= 0; --i) {
        const int from = chosen.runs[i][0], to = chosen.runs[i][1];
        // The first run is empty when the walk did not begin with d.
        if (from == to)
            continue;
        CStreetSegment seg;
        seg.Set(from, to);
        if (AbsorbOverlaps(map, seg))
            continue;
        CStreetSegment* slot = Append();
        if (slot == nullptr)
            continue;
        *slot = seg;
        if (slot->IsValid()) {
            ++m_count;
            slot->Mark(map);
        }
    }
}

// Returns 0 if the entry must go, 1 if its slot needs another look and 2 if it stands. Segments
// are reached by index throughout, since branches and detours can move the array.
int CStreetSystem::Recheck(CHouseMap& map, unsigned index)
{
    const int axis = m_segments[index].Axis();
    const bool straight = axis == 0 || axis == 2;
    int start = m_segments[index].Start();
    int end = m_segments[index].End();
    // 1. The start.
    bool moved = false;
    // A trimmed tile keeps the cells the next one covers. If trimming reaches the other end, that
    // last tile is released whole and nothing of the street remains.
    for (int n = 0; !Passes(map, start, KEEP_TEST) && n < kMaxSteps; ++n) {
        const int next = Forward(start, axis);
        UnmarkTileExcept(map, start, next);
        start = next;
        moved = true;
        if (start == end || start < 0) {
            UnmarkTileExcept(map, end, -1);
            return 0;
        }
    }
    if (moved)
        m_segments[index].SetStart(start);
    // 2. The end.
    moved = false;
    for (int n = 0; !Passes(map, end, KEEP_TEST) && n < kMaxSteps; ++n) {
        const int prev = Back(end, axis);
        UnmarkTileExcept(map, end, prev);
        end = prev;
        moved = true;
        if (end == start || end < 0) {
            UnmarkTileExcept(map, start, -1);
            return 0;
        }
    }
    if (moved) {
        m_segments[index].SetEnd(end);
        if (straight) {
            BranchFrom(map, end, axis == 2);
        } else {
            TraceDetour(map, end, axis);
            // The detour may have absorbed entries of the list; look at this one again.
            if (index >= m_count || m_segments[index].Start() != start || m_segments[index].End() != end)
                return 1;
        }
    }
    // 3. and 4. The middle.
    if (straight) {
        // s and f are the first and last good cells of the current stretch. With cells 0 to 9 and
        // 4 and 5 unsuitable, 0..3 becomes a new entry, branches are tried from 3 and this entry
        // shrinks to 6..9.
        int s = start, f = start;
        bool failing = false;
        for (int c = Forward(start, axis), n = 0; c >= 0 && c != end && n < kMaxSteps; c = Forward(c, axis), ++n) {
            const bool ok = Passes(map, c, KEEP_TEST);
            if (!ok && !failing) {
                // Spares the cells shared with f, which may belong to a stretch that stays. If f
                // is a lone tile it is released next, since a point is no street.
                UnmarkTileExcept(map, c, Forward(c, axis), f);
                if (s == f)
                    UnmarkTileExcept(map, s, -1);
                else
                    AddSegment(s, f);
                failing = true;
            } else if (!ok) {
                // The tile before was bad too, so the cells shared with it are released here.
                UnmarkTileExcept(map, c, Forward(c, axis));
            } else if (failing) {
                BranchFrom(map, f, axis == 2);
                m_segments[index].SetStart(c);
                s = f = c;
                failing = false;
            } else {
                f = c;
            }
        }
        // The bad stretch ran up to the end, leaving the end tile alone. It is released, and the
        // good part before the gap is already stored or released.
        if (failing) {
            UnmarkTileExcept(map, end, -1);
            BranchFrom(map, f, axis == 2);
            return 0;
        }
        return 2;
    }
    int f = start;
    for (int c = Forward(start, axis), n = 0; c >= 0 && c != end && n < kMaxSteps; c = Forward(c, axis), ++n) {
        if (Passes(map, c, KEEP_TEST)) {
            f = c;
            continue;
        }
        // Nothing is released for c itself: on a diagonal its four cells are all shared with the
        // tile before or after it. If after is the end cell, the entry becomes a point and Update
        // drops it with its tile.
        const int after = Forward(c, axis);
        m_segments[index].SetStart(after);
        if (start == f)
            UnmarkTileExcept(map, f, -1);
        else
            AddSegment(start, f);
        TraceDetour(map, f, axis);
        return 1;
    }
    return 2;
}

// Pieces and branches are appended, so the loop reaches them in the same pass. i advances only
// past a segment that stands and merges with no earlier one; otherwise slot i needs another look.
// The guard bounds the pass if re-checks keep making work.
void CStreetSystem::Update(CHouseMap& map)
{
    if ((map.GetDirty() & CHouseMap::DIRTY_STREETS) == 0)
        return;
    map.ClearDirty(CHouseMap::DIRTY_STREETS);
    // A point left behind by a re-check still holds the counts of its one tile.
    auto drop = [this, &map](unsigned i) {
        const CStreetSegment& seg = m_segments[i];
        if (seg.Start() == seg.End())
            seg.Unmark(map);
        RemoveAt(i);
    };
    unsigned i = 0;
    for (unsigned guard = 0; i < m_count && guard < 65536u * 4; ++guard) {
        const int r = m_segments[i].IsValid() ? Recheck(map, i) : 0;
        if (r == 1)
            continue;
        if (r == 2) {
            if (!m_segments[i].IsValid()) {
                drop(i);
                continue;
            }
            bool merged = false;
            for (unsigned j = 0; j < i; ++j)
                if (m_segments[j].Merge(m_segments[i])) {
                    m_segments[i].Unmark(map);
                    RemoveAt(i);
                    merged = true;
                    break;
                }
            if (!merged)
                ++i;
            continue;
        }
        // Recheck has already released the tiles of a valid entry; unmarking them again would take
        // counts from other streets.
        if (m_segments[i].IsValid())
            RemoveAt(i);
        else
            drop(i);
    }
}

// The count and the segments; the reader makes room for a fifth more (at least 32).
template <class V>
void CStreetSystem::Fields(V& v)
{
    if constexpr (V::IS_READER)
        Clear();
    std::uint16_t count = m_segments ? m_count : 0;
    v.U16(count);
    v.Room(std::uint32_t(count) * 5, CMemStream::MODULE, CMemStream::SHORT_STREAM);
    if constexpr (V::IS_READER) {
        // 100 segments get room for 120, and 10 get 32. The sum needs 32 bits: 60000 segments give
        // 72000, and the recorded capacity is then capped at 65535.
        const std::uint32_t capacity = count >= 20 ? count + count / 5u : 32u;
        try {
            m_segments.reset(new CStreetSegment[capacity]);
        } catch (const std::bad_alloc&) {
            throw CLoadExeption(MODULE, 891);
        }
        m_capacity = std::uint16_t(std::min<std::uint32_t>(capacity, 0xffff));
    }
    for (unsigned i = 0; i < count; ++i) {
        CStreetSegment& g = m_segments[i];
        v.U8(g.x0);
        v.U8(g.y0);
        v.U8(g.x1);
        v.U8(g.y1);
        v.U8(g.flags);
        // Cells off the grid would drive the re-checks outside the map.
        if constexpr (V::IS_READER) {
            // Ends on the grid that do not fit their axis are let through; Update discards such
            // entries.
            if (g.x0 >= CHouseMap::W || g.x1 >= CHouseMap::W || g.y0 >= kH || g.y1 >= kH) {
                Clear();
                throw CLoadExeption(MODULE, 895);
            }
        }
    }
    // Set last, so the list still counts as empty if an exception stops the reading part-way.
    if constexpr (V::IS_READER)
        m_count = count;
}

template void CStreetSystem::Fields(CFieldWriter&);
template void CStreetSystem::Fields(CFieldReader&);

void CStreetSystem::Write(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CStreetSystem::Read(CMemStream& s)
{
    ReadFields(s, NSaveFields::NEWEST, *this);
}

// Field helpers.

bool CStreetSystem::FitFieldBlock(const CHouseMap& map, int& x, int& y)
{
    // x and y are replaced by the new position on success and left unchanged on failure.
    const int s = CHouseMap::Index(x, y);
    if (s < 0)
        return false;
    const bool odd = Odd(s);
    const int sw = odd ? s + 1 : s - 225;
    const int se = odd ? s + 227 : s + 1;
    int c;
    // Two pairs of built cells choose the side: this test gives c = 0 or 2, and the next adds 1 or
    // nothing.
    if (map.IsBuiltOver(sw) && map.IsBuiltOver(s - 682))
        c = 0;
    else if (map.IsBuiltOver(odd ? s + 215 : s - 11) && map.IsBuiltOver(s + 672))
        c = 2;
    else
        return false;
    int k;
    if (map.IsBuiltOver(s + 674) && map.IsBuiltOver(se))
        k = c + 1;
    else if (map.IsBuiltOver(s - 684) && map.IsBuiltOver(odd ? s - 11 : s - 237))
        k = c;
    else
        return false;
    // Both tables are indexed by k. With 226 rows per column, the results are six columns left,
    // twelve rows down, twelve rows up and six columns right.
    static const int kStart[4] = {-1580, 16, -12, 1584};
    static const int kResult[4] = {-1356, 12, -12, 1356};
    int line = s + kStart[k];
    // Tests an 8 by 8 diamond: the inner loop runs NW along a line and the outer one moves the
    // line's start NE. One cell off the grid or of a kind above 5 rejects the place.
    for (int l = 0; l < 8; ++l) {
        if (!CHouseMap::In(line))
            return false;
        int cell = line;
        for (int n = 0; n < 8; ++n) {
            if (!CHouseMap::In(cell) || map.GetKind(cell) > 5)
                return false;
            cell = Odd(cell) ? cell - 1 : cell - 227;
        }
        line = Odd(line) ? line + 225 : line - 1;
    }
    const int r = s + kResult[k];
    if (!CHouseMap::In(r))
        return false;
    x = r / kH;
    y = r % kH;
    return true;
}

// Starts with twelve open directions, one per bit, and clears them in four rounds of tests; a
// cleared bit is not set again.
std::uint16_t CStreetSystem::OpenFieldDirections(const CHouseMap& map, int x, int y)
{
    const int c = CHouseMap::Index(x, y);
    if (c < 0)
        return 0;
    const bool odd = Odd(c);
    std::uint16_t mask = 0xfff;
    // P[i] holds the bits lost when test i finds something: 192 is bits 6 and 7. A test whose bits
    // are already gone is skipped.
    static const std::uint16_t P[16] = {192, 1536, 3, 24, 384, 3072, 6, 48, 64, 256, 512, 2048, 1, 4, 8, 32};
    // An offset to a row of the other parity is 226, one column, higher for odd rows: -1139 and
    // -913 mean the same place.
    static const int AEven[16] = {-672, -1139, 666,   907,  -1127, -690, 895,  684,
                                  -443, -1356, -1362, -467, 211,   1350, 1356, 235};
    static const int AOdd[16] = {-672, -913,  666,   1133, -901, -690, 1121, 684,
                                 -217, -1356, -1362, -241, 437,  1350, 1356, 461};
    for (int i = 0; i < 16 && mask != 0; ++i)
        if ((mask & P[i]) != 0 && map.HasHigherKindAround(c + (odd ? AOdd : AEven)[i], 3))
            mask = std::uint16_t(mask & ~P[i]);
    static const std::uint16_t Q[12] = {384, 3072, 6, 48, 192, 1536, 3, 24, 768, 2049, 12, 96};
    static const int BEven[12] = {-678, -461, 672, 229, -449, -684, 217, 678, -1133, -12, 901, 6};
    static const int BOdd[12] = {-678, -235, 672, 455, -223, -684, 443, 678, -907, -12, 1127, 6};
    for (int i = 0; i < 12 && mask != 0; ++i)
        if (map.HasHigherKindAround(c + (odd ? BOdd : BEven)[i], 5))
            mask = std::uint16_t(mask & ~Q[i]);
    // Bits 1, 4, 7 and 10 do not occur in R, so only the first two rounds can clear them.
    static const std::uint16_t R[8] = {1, 4, 8, 32, 64, 256, 512, 2048};
    static const int steps[8] = {NW, SE, NE, SW, SE, NW, SW, NE};
    static const int GEven[8] = {-237, 674, 672, -225, 1, -684, -682, -11};
    static const int GOdd[8] = {-11, 674, 672, 1, 227, -684, -682, 215};
    for (int i = 0; i < 8; ++i) {
        const int p = c + (odd ? GOdd : GEven)[i];
        const int q = Step(p, steps[i]);
        // Checks four cells in a row. The bit stays if both near cells are built over or if none
        // of the four is; building on the far pair without a full near pair clears it.
        if (map.IsBuiltOver(p) && map.IsBuiltOver(q))
            continue;
        const int p2 = Step(q, steps[i]);
        const int q2 = Step(p2, steps[i]);
        if (map.IsBuiltOver(p2) || map.IsBuiltOver(q2))
            mask = std::uint16_t(mask & ~R[i]);
    }
    static const int DEven[8] = {-464, 677, 669, -450, 454, -913, -905, 440};
    static const int DOdd[8] = {-464, 903, 895, -450, 454, -687, -680, 440};
    static const int EEven[8] = {-465, 902, 896, -449, 229, -912, -906, 213};
    static const int EOdd[8] = {-239, 902, 896, -223, 455, -912, -906, 439};
    // A built cell at the first offset needs a built partner at the second for the bit to stay.
    for (int i = 0; i < 8; ++i)
        if (map.IsBuiltOver(c + (odd ? DOdd : DEven)[i]) && !map.IsBuiltOver(c + (odd ? EOdd : EEven)[i]))
            mask = std::uint16_t(mask & ~R[i]);
    return std::uint16_t(mask & 0xfff);
}

// Walks a closed ring of 28 cells, starting two rows below the given cell with seven steps per
// side, and counts building and field cells. A ring that leaves the grid weighs 0.
std::uint16_t CStreetSystem::FieldWeight(const CHouseMap& map, int x, int y, unsigned parts)
{
    const int start = CHouseMap::Index(x, y);
    if (start < 0)
        return 0;
    int s = start + 2;
    int a = 0, b = 0;
    static const int dirs[4] = {NE, NW, SW, SE};
    for (const int d : dirs)
        for (int n = 0; n < 7; ++n) {
            const std::uint8_t k = map.GetKind(s);
            a += k == CHouseMap::BUILDING;
            b += k == CHouseMap::FIELD;
            s = Step(s, d);
            if (s < 0)
                return 0;
        }
    struct SRow {
        int a, b;
        std::uint16_t w[4];
    };
    static const SRow rows[] = {{6, 0, {0, 6, 1, 1}},   {6, 1, {0, 0, 35, 6}}, {6, 2, {0, 0, 0, 10}},
                                {6, 4, {0, 0, 15, 20}}, {6, 5, {0, 0, 0, 36}}, {6, 8, {0, 0, 0, 60}},
                                {4, 0, {0, 1, 1, 1}},   {4, 4, {0, 0, 6, 5}},  {4, 6, {0, 0, 15, 20}},
                                {4, 10, {0, 0, 0, 50}}};
    // Only exact pairs of counts score. Six building and four field cells give 20 for parts = 3,
    // and 15 for parts = 6, which wraps to column 2.
    for (const SRow& r : rows)
        if (r.a == a && r.b == b)
            return r.w[parts % 4];
    return 0;
}
