/*
 * Keeps a copy of the navigation data's water as one byte per cell, row by row, and searches it
 * with steps to eight neighbours. Distances and Reach flood outwards from one cell, for costs and
 * for mere connection, while ShortestPath aims at a single goal with Estimate as its guide. All
 * three expand cells through ForEachWaterNeighbour, so they agree on which steps are allowed.
 * ShortestPath reuses member arrays between calls, so calls on one grid must not run at the same
 * time.
 */
#include "datagen/CWaterGrid.h"

#include "Simulation/Map/CNavData.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <utility>

namespace {

struct SStep {
    std::int32_t dx, dy;
    std::uint32_t cost;
};
constexpr SStep STEPS[8] = {
    {1, 0, CWaterGrid::STRAIGHT},  {-1, 0, CWaterGrid::STRAIGHT},  {0, 1, CWaterGrid::STRAIGHT},
    {0, -1, CWaterGrid::STRAIGHT}, {1, 1, CWaterGrid::DIAGONAL},   {1, -1, CWaterGrid::DIAGONAL},
    {-1, 1, CWaterGrid::DIAGONAL}, {-1, -1, CWaterGrid::DIAGONAL},
};

}  // namespace

// A diagonal step needs only its end cell to be water; the two cells beside it are not looked at.
// Positions just off the grid are passed on, so this relies on IsWater refusing them.
template <class F>
void CWaterGrid::ForEachWaterNeighbour(std::uint32_t i, F&& f) const
{
    const std::int32_t x = std::int32_t(i % std::uint32_t(m_width)), y = std::int32_t(i / std::uint32_t(m_width));
    for (const SStep& s : STEPS) {
        const std::int32_t nx = x + s.dx, ny = y + s.dy;
        if (IsWater(nx, ny))
            f(std::uint32_t(ny) * std::uint32_t(m_width) + std::uint32_t(nx), s.cost);
    }
}

// Blocked cells are read once here; later changes to nav do not reach the grid.
CWaterGrid::CWaterGrid(const CNavData& nav) : m_width(nav.GetWidth()), m_height(nav.GetHeight())
{
    m_water.resize(std::size_t(m_width) * std::size_t(m_height));
    for (std::int32_t y = 0; y < m_height; ++y)
        for (std::int32_t x = 0; x < m_width; ++x)
            m_water[std::size_t(y) * m_width + x] = nav.IsCellBlocked(MapPos(x, y)) ? 0 : 1;
}

// The cost as if all were water: diagonals until one axis is level, then straight. From (0, 0) to
// (5, 2) that is two diagonal and three straight steps. ShortestPath needs this never to exceed
// the real cost.
std::uint32_t CWaterGrid::Estimate(MapPos a, MapPos b)
{
    const std::uint32_t dx = std::uint32_t(std::abs(std::int32_t(a.x) - b.x));
    const std::uint32_t dy = std::uint32_t(std::abs(std::int32_t(a.y) - b.y));
    const std::uint32_t lo = std::min(dx, dy), hi = std::max(dx, dy);
    return STRAIGHT * (hi - lo) + DIAGONAL * lo;
}

void CWaterGrid::Distances(MapPos from, std::vector<std::uint32_t>& out, const std::vector<MapPos>& targets) const
{
    out.assign(m_water.size(), UNREACHED);
    if (!IsWater(from.x, from.y))
        return;
    // A target is final once the bucket walk has passed its cost.
    std::vector<std::size_t> open;
    // Targets on land would never get a cost and would keep the search from stopping early.
    for (const MapPos& t : targets)
        if (IsWater(t.x, t.y))
            open.push_back(Index(t));
    const auto targetsDone = [&](std::uint32_t cost) {
        std::erase_if(open, [&](std::size_t i) { return out[i] <= cost; });
        return !targets.empty() && open.empty();
    };
    // Dial's buckets: every step costs at most DIAGONAL, so DIAGONAL + 1 buckets in a ring hold
    // all costs still to be settled.
    constexpr std::uint32_t RING = DIAGONAL + 1;
    std::vector<std::vector<std::uint32_t>> buckets(RING);
    std::size_t waiting = 1;
    const std::size_t start = Index(from);
    out[start] = 0;
    buckets[0].push_back(std::uint32_t(start));
    for (std::uint32_t cost = 0; waiting > 0; ++cost) {
        // The outer vector never grows, so the reference stays good while neighbours are pushed
        // into other buckets.
        std::vector<std::uint32_t>& bucket = buckets[cost % RING];
        // Cells added to this bucket while it is walked cost the same (steps cost at least 70).
        for (std::size_t k = 0; k < bucket.size(); ++k) {
            const std::uint32_t i = bucket[k];
            // Counts every entry, outdated ones too, so it comes before the test; otherwise the
            // outer loop would not end.
            --waiting;
            // A cell is queued again when a cheaper way is found, and the old entry stays in its
            // later bucket. It is recognised by its cost no longer matching.
            if (out[i] != cost)
                continue;
            ForEachWaterNeighbour(i, [&](std::uint32_t j, std::uint32_t step) {
                const std::uint32_t c = cost + step;
                if (c < out[j]) {
                    out[j] = c;
                    buckets[c % RING].push_back(j);
                    ++waiting;
                }
            });
        }
        bucket.clear();
        // The targets are looked over only once per turn of the ring, to save time. After an early
        // stop, cells farther out may hold UNREACHED or a cost that is not final. A water target
        // that cannot be reached makes the search cover all connected water.
        if (!targets.empty() && (cost % RING) == 0 && targetsDone(cost))
            return;
    }
}

void CWaterGrid::Reach(MapPos from, std::vector<std::uint8_t>& out) const
{
    out.assign(m_water.size(), 0);
    if (!IsWater(from.x, from.y))
        return;
    std::vector<std::uint32_t> stack{std::uint32_t(Index(from))};
    out[stack.back()] = 1;
    while (!stack.empty()) {
        const std::uint32_t i = stack.back();
        stack.pop_back();
        ForEachWaterNeighbour(i, [&](std::uint32_t j, std::uint32_t) {
            if (out[j] == 0) {
                // Marked when pushed, not when popped, so a cell enters the stack only once.
                out[j] = 1;
                stack.push_back(j);
            }
        });
    }
}

std::uint32_t CWaterGrid::ShortestPath(MapPos from, MapPos to, std::vector<MapPos>* cells) const
{
    if (cells != nullptr)
        cells->clear();
    if (!IsWater(from.x, from.y) || !IsWater(to.x, to.y))
        return UNREACHED;
    if (m_cost.size() != m_water.size()) {
        m_cost.assign(m_water.size(), 0);
        m_stamp.assign(m_water.size(), 0);
        m_parent.assign(m_water.size(), 0);
        m_search = 0;
    }
    // Stamps: 2 * search + 1 is open, 2 * search + 2 is closed; anything older is unseen.
    m_search += 1;
    // Keeps 2 * m_search + 2 within 32 bits. Clearing the stamps lets the numbers start over
    // without old ones passing for new.
    if (m_search >= 0x7ffffff0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0);
        m_search = 1;
    }
    const std::uint32_t open = 2 * m_search + 1, closed = open + 1;
    using SEntry = std::pair<std::uint32_t, std::uint32_t>;  // f, cell
    std::priority_queue<SEntry, std::vector<SEntry>, std::greater<SEntry>> heap;
    const std::size_t start = Index(from), goal = Index(to);
    m_cost[start] = 0;
    m_stamp[start] = open;
    m_parent[start] = std::uint32_t(start);
    heap.push({Estimate(from, to), std::uint32_t(start)});
    while (!heap.empty()) {
        const std::uint32_t i = heap.top().second;
        heap.pop();
        // The heap may hold a cell several times; the first one popped is the cheapest and closes
        // it.
        if (m_stamp[i] == closed)
            continue;
        m_stamp[i] = closed;
        if (i == goal) {
            // Follows the parents back, so the cells run from the goal to the start, both
            // included. The start is its own parent, and from equal to to gives one cell and cost
            // 0.
            if (cells != nullptr)
                for (std::uint32_t k = i;; k = m_parent[k]) {
                    cells->push_back(Cell(k));
                    if (k == start)
                        break;
                }
            return m_cost[i];
        }
        ForEachWaterNeighbour(i, [&](std::uint32_t j, std::uint32_t step) {
            const std::uint32_t c = m_cost[i] + step;
            // Closed cells are never opened again, which is right only while Estimate drops by no
            // more than the cost of each step.
            if (m_stamp[j] == closed || (m_stamp[j] == open && c >= m_cost[j]))
                return;
            m_cost[j] = c;
            m_stamp[j] = open;
            m_parent[j] = i;
            heap.push({c + Estimate(Cell(j), to), j});
        });
    }
    return UNREACHED;
}
