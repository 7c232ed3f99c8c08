/*
 * Collects route nodes as grid cells in m_nodes, from two sources that both pass through Add,
 * which refuses land and crowding. AddCorners takes polygons in map units, four to a grid cell,
 * and sends a ray out of each convex corner. AddOpenSea spreads distances from land over the grid
 * and picks one cell per square. The first node to claim a spot keeps it, so the order of the
 * calls decides which nodes survive.
 */
#include "datagen/CRouteNodePlacer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace NDemoData {

namespace {

constexpr double MAP_WIDTH = 4864.0, MAP_HEIGHT = 3840.0;
// How far a ray from a corner looks for its water and the land beyond (map units).
constexpr double RAY = 200.0, RAY_STEP = 1.0;

}  // namespace

bool CRouteNodePlacer::Add(MapPos cell)
{
    if (!m_grid.IsWater(cell.x, cell.y))
        return false;
    // Both axes must be closer than MIN_SPACING to refuse: with a node at (10, 10), (13, 13) is
    // refused and (14, 10) is taken.
    for (const MapPos& n : m_nodes)
        if (std::abs(n.x - cell.x) < MIN_SPACING && std::abs(n.y - cell.y) < MIN_SPACING)
            return false;
    m_nodes.push_back(cell);
    return true;
}

void CRouteNodePlacer::AddCorners(const std::vector<MapPos>& polygon)
{
    const std::size_t n = polygon.size();
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const MapPos a = polygon[i], b = polygon[(i + 1) % n];
        // Sums to twice the signed area. Only the sign is used, so the polygon may run either way
        // round.
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const MapPos p = polygon[(i + n - 1) % n], v = polygon[i], q = polygon[(i + 1) % n];
        // Corners on the map's edge have no water around them.
        if (v.x <= 0 || v.y <= 0 || v.x >= MAP_WIDTH || v.y >= MAP_HEIGHT)
            continue;
        const double ax = double(v.x) - p.x, ay = double(v.y) - p.y, bx = double(q.x) - v.x, by = double(q.y) - v.y;
        // At a convex corner this has the sign of the area. For the square (100,100), (200,100),
        // (200,200), (100,200) the area sum is 20000, and at (200,100) the edges (100,0) and
        // (0,100) give 10000. A point repeated in succession gives turn 0, so la and lb are not
        // zero below.
        const double turn = ax * by - ay * bx;
        if (turn == 0 || (turn > 0) != (area > 0))
            continue;  // straight or a bay: no way bends there
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        // In that square (1,0) minus (0,1) gives (1,-1), which points away from the land.
        double dx = ax / la - bx / lb, dy = ay / la - by / lb;
        const double ld = std::hypot(dx, dy);
        if (ld < 1e-9)
            continue;
        dx /= ld;
        dy /= ld;
        // Along the bisector: out of the land's cells, then on to the next land or the offset.
        const auto water = [&](double t) {
            const double x = v.x + dx * t, y = v.y + dy * t;
            // Truncation would put -3 / 4 into cell 0, so negative positions are refused before
            // the division.
            return x >= 0 && y >= 0 && m_grid.IsWater(std::int32_t(x / 4), std::int32_t(y / 4));
        };
        double shore = -1, beyond = RAY;
        for (double t = 0; t <= RAY; t += RAY_STEP) {
            if (shore < 0) {
                if (water(t))
                    shore = t;
            } else if (!water(t)) {
                beyond = t;
                break;
            }
        }
        if (shore < 0)
            continue;
        // With the shore at 3 and land again at 23 the node stands at 13, halfway across; in open
        // water it stands at 3 + 16 = 19.
        const double t = shore + std::min(OFFSET, (beyond - shore) / 2);
        Add(MapPos(std::int32_t((v.x + dx * t) / 4), std::int32_t((v.y + dy * t) / 4)));
    }
}

void CRouteNodePlacer::AddOpenSea(const std::vector<std::uint8_t>& reachable)
{
    // Distance to the nearest land (in steps of the eight neighbours), the map's edge counting
    // as land.
    const std::int32_t w = m_grid.Width(), h = m_grid.Height();
    std::vector<std::int32_t> clearance(std::size_t(w) * h, -1);
    std::vector<std::uint32_t> queue;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            if (!m_grid.IsWater(x, y) || x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                clearance[std::size_t(y) * w + x] = 0;
                queue.push_back(std::uint32_t(y) * std::uint32_t(w) + std::uint32_t(x));
            }
    // Breadth-first from all land at once: the queue is read in order of distance, so the first
    // value a cell gets is its smallest.
    for (std::size_t k = 0; k < queue.size(); ++k) {
        const std::int32_t x = std::int32_t(queue[k] % std::uint32_t(w)), y = std::int32_t(queue[k] / std::uint32_t(w));
        for (std::int32_t ny = y - 1; ny <= y + 1; ++ny)
            for (std::int32_t nx = x - 1; nx <= x + 1; ++nx) {
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || clearance[std::size_t(ny) * w + nx] >= 0)
                    continue;
                clearance[std::size_t(ny) * w + nx] = clearance[queue[k]] + 1;
                queue.push_back(std::uint32_t(ny) * std::uint32_t(w) + std::uint32_t(nx));
            }
    }
    for (std::int32_t by = 0; by < h; by += OPEN_SEA)
        for (std::int32_t bx = 0; bx < w; bx += OPEN_SEA) {
            const std::int32_t mx = bx + OPEN_SEA / 2, my = by + OPEN_SEA / 2;
            // Starting one below the minimum with bestMid 0 makes the test below skip a clearance
            // of exactly OPEN_CLEARANCE - 1, so cell is set only by a cell that qualifies.
            std::int32_t best = OPEN_CLEARANCE - 1;
            std::int64_t bestMid = 0;
            MapPos cell;
            for (std::int32_t y = by; y < std::min(by + OPEN_SEA, h); ++y)
                for (std::int32_t x = bx; x < std::min(bx + OPEN_SEA, w); ++x) {
                    const std::size_t i = std::size_t(y) * w + x;
                    const std::int64_t mid = std::int64_t(x - mx) * (x - mx) + std::int64_t(y - my) * (y - my);
                    if (reachable[i] == 0 || clearance[i] < best || (clearance[i] == best && mid >= bestMid))
                        continue;
                    best = clearance[i];
                    bestMid = mid;
                    cell = MapPos(x, y);
                }
            if (best >= OPEN_CLEARANCE)
                Add(cell);
        }
}

}  // namespace NDemoData
