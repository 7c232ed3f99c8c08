// CPathSearch over the demo sea map's water grid (1216 x 960 cells, eight directions, steps of
// 70 and 99, the octile estimate), against a plain binary-heap A* on the same graph: the same
// graph object and the same two operations, with its costs in flat arrays indexed by cell and a
// heap that leaves stale entries behind. 300 pairs of water cells within 160 cells of each
// other. Target: CPathSearch within 2x of the plain search.
#include "Simulation/CRandom.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CPathSearch.h"
#include "Support/CArchiveManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <queue>
#include <vector>

namespace {

// Both benchmarks run the same list of searches over one water graph, so their times and cost sums
// can be compared. Sea() loads the map and draws the pairs on its first call; each benchmark
// checks its ok flag first, because a failed load leaves the pair lists empty. Each then wraps the
// navigation data in its own CSeaGraph, builds its search on it and runs all pairs once per
// iteration. Loading and building come before the timed loop and so stay out of the figures.
constexpr int PAIRS = 300;

class CSeaGraph : public IPathGraph {
public:
    explicit CSeaGraph(const CNavData& nav) : m_nav(nav) {}
    std::uint16_t GetDirectionCount() const override { return 8; }
    SGridPos GetDirectionOffset(int i) const override
    {
        // Four straight directions come first, then the four diagonals.
        static const SGridPos d[8] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        return d[i];
    }
    std::uint32_t GetNodeLimit() const override { return 0; }
    std::uint32_t GetExpansionLimit(SGridPos, SGridPos) const override { return 0; }
    bool IsGoalAllowed(SGridPos p) const override { return !m_nav.IsCellBlocked(MapPos(p.x, p.y)); }
    // Tests the target cell alone and ignores the direction, so a diagonal step may pass between
    // two blocked cells that touch at a corner.
    bool IsStepAllowed(SGridPos p, int) const override { return !m_nav.IsCellBlocked(MapPos(p.x, p.y)); }

private:
    const CNavData& m_nav;
};

std::uint32_t Step(const SPathNode& from, SGridPos to)
{
    // Expects neighbouring cells: a change in both coordinates is a diagonal, so (4,4) to (5,5)
    // costs 99 and (4,4) to (5,4) costs 70.
    return (from.pos.x != to.x && from.pos.y != to.y) ? 99u : 70u;
}

std::uint32_t Octile(SGridPos a, SGridPos b)
{
    const std::uint32_t dx = std::uint32_t(std::abs(a.x - b.x)), dy = std::uint32_t(std::abs(a.y - b.y));
    // The shorter axis is covered by diagonals and the rest by straight steps: dx 5, dy 2 gives 70
    // * 3 + 99 * 2 = 408. On open water this is the exact cost, so with obstacles it can't
    // overestimate, which lets the plain search close a cell for good.
    return dx > dy ? 70 * (dx - dy) + 99 * dy : 70 * (dy - dx) + 99 * dx;
}

// The plain search: flat cost and parent arrays over the grid, a binary heap of (f, cell).
class CPlainAStar {
public:
    CPlainAStar(const IPathGraph& graph, std::int32_t width, std::int32_t height)
        : m_graph(graph), m_width(width), m_cost(std::size_t(width) * height), m_stamp(m_cost.size(), 0),
          m_closed(m_cost.size(), 0)
    {
    }
    std::uint32_t FindPath(SGridPos start, SGridPos goal)
    {
        // A new search number makes all stamps and closed marks of earlier searches stale, so the
        // arrays need no clearing. It starts at 1 because the marks are initialised to 0.
        ++m_search;
        using SEntry = std::pair<std::uint64_t, std::uint32_t>;
        std::priority_queue<SEntry, std::vector<SEntry>, std::greater<SEntry>> heap;
        const auto index = [&](SGridPos p) { return std::uint32_t(p.y) * std::uint32_t(m_width) + std::uint32_t(p.x); };
        m_cost[index(start)] = 0;
        m_stamp[index(start)] = m_search;
        heap.push({Octile(start, goal), index(start)});
        SPathNode node;
        while (!heap.empty()) {
            const std::uint32_t i = heap.top().second;
            heap.pop();
            // A cell pushed again with a lower cost leaves its dearer entry in the heap; that
            // entry surfaces later and is dropped here.
            if (m_closed[i] == m_search)
                continue;
            m_closed[i] = m_search;
            node.pos = {std::int16_t(i % std::uint32_t(m_width)), std::int16_t(i / std::uint32_t(m_width))};
            node.g = m_cost[i];
            if (node.pos == goal)
                return node.g;
            for (int d = 0; d < m_graph.GetDirectionCount(); ++d) {
                const SGridPos o = m_graph.GetDirectionOffset(d);
                const SGridPos n{std::int16_t(node.pos.x + o.x), std::int16_t(node.pos.y + o.y)};
                if (!m_graph.IsStepAllowed(n, d))
                    continue;
                // The index is computed after the step test because a negative coordinate would
                // wrap in the unsigned arithmetic.
                const std::uint32_t j = index(n), c = node.g + Step(node, n);
                if (m_closed[j] == m_search || (m_stamp[j] == m_search && c >= m_cost[j]))
                    continue;
                m_cost[j] = c;
                m_stamp[j] = m_search;
                heap.push({std::uint64_t(c) + Octile(n, goal), j});
            }
        }
        // No route gives 0, the same value as a search whose start is its goal.
        return 0;
    }

private:
    const IPathGraph& m_graph;
    std::int32_t m_width;
    // The declaration order matters: m_stamp and m_closed take their size from m_cost in the
    // constructor.
    std::vector<std::uint32_t> m_cost, m_stamp, m_closed;
    std::uint32_t m_search = 0;
};

struct SSea {
    NVelLib::CArchiveManager archives;
    std::vector<SGridPos> from, to;
    bool ok = false;
    SSea()
    {
        NVelLib::g_pArchiveMgr = &archives;
        if (!archives.AddArchive(TM2_GAMEDATA_DIR) || !CNavData::Init())
            return;
        const CNavData& nav = *CNavData::Get();
        CRandom random(20261226);
        // Rejected draws are repeated until the list is full. The fixed seed keeps the pairs the
        // same from run to run; that a route joins them is not checked.
        while (from.size() < PAIRS) {
            const SGridPos a{std::int16_t(random.Next(nav.GetWidth())), std::int16_t(random.Next(nav.GetHeight()))};
            const SGridPos b{std::int16_t(a.x + std::int32_t(random.Next(321)) - 160),
                             std::int16_t(a.y + std::int32_t(random.Next(321)) - 160)};
            // The bounds are tested before b is looked up, so a cell off the map doesn't reach
            // IsCellBlocked.
            if (b.x < 0 || b.y < 0 || b.x >= nav.GetWidth() || b.y >= nav.GetHeight() ||
                nav.IsCellBlocked(MapPos(a.x, a.y)) || nav.IsCellBlocked(MapPos(b.x, b.y)))
                continue;
            from.push_back(a);
            to.push_back(b);
        }
        ok = true;
    }
};

SSea& Sea()
{
    static SSea sea;
    return sea;
}

void BM_CPathSearch(benchmark::State& state)
{
    if (!Sea().ok) {
        state.SkipWithError(("no demo navigation data: " + CNavData::LastError()).c_str());
        return;
    }
    const CSeaGraph graph(*CNavData::Get());
    const CPathSearch search(graph, Step, Octile);
    std::vector<SGridPos> path;
    std::uint64_t total = 0;
    for (auto _ : state)
        for (int i = 0; i < PAIRS; ++i)
            total += search.FindPath(Sea().from[std::size_t(i)], Sea().to[std::size_t(i)], path);
    // The cost of one pass over all pairs, independent of the iteration count.
    state.counters["cost_sum"] = double(total) / double(state.iterations());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * PAIRS);
}
BENCHMARK(BM_CPathSearch)->Unit(benchmark::kMillisecond);

void BM_PlainBinaryHeapAStar(benchmark::State& state)
{
    if (!Sea().ok) {
        state.SkipWithError(("no demo navigation data: " + CNavData::LastError()).c_str());
        return;
    }
    const CNavData& nav = *CNavData::Get();
    const CSeaGraph graph(nav);
    // Built once outside the loop, so allocating the grid-sized arrays is not timed.
    CPlainAStar search(graph, nav.GetWidth(), nav.GetHeight());
    std::uint64_t total = 0;
    for (auto _ : state)
        for (int i = 0; i < PAIRS; ++i)
            total += search.FindPath(Sea().from[std::size_t(i)], Sea().to[std::size_t(i)]);
    state.counters["cost_sum"] = double(total) / double(state.iterations());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * PAIRS);
}
BENCHMARK(BM_PlainBinaryHeapAStar)->Unit(benchmark::kMillisecond);

}  // namespace
