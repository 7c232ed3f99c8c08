/*
 * Compares the ways that CNavData finds between towns with the water measured on a CWaterGrid
 * built from the same data. The constructor floods the water from the first town; Unconnected and
 * BlindCells read that map. Walk asks the navigation data for the route of each ordered pair and
 * notes the first stretch over land, while Reference fills a table of shortest water costs on
 * demand through Measure. Verify runs the checks from cheap to dear and throws at the first
 * failure, with the water searches last.
 */
#include "datagen/CSeaRouteCheck.h"

#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CPosList.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <stdexcept>

namespace NDemoData {

namespace {

// Cells are tested block by block, each block trying the nodes nearest to it first.
constexpr std::int32_t BLOCK = 16;

// Runs f(i) for i in [0, count). One thread: the game's tracked allocator is not made for more.
template <class F>
void ForEachIndex(std::size_t count, F&& f)
{
    for (std::size_t i = 0; i < count; ++i)
        f(i);
}

// Two decimals for the error text; the comparison with MAX_RATIO uses the unrounded value.
std::string Ratio(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

}  // namespace

std::string CSeaRouteCheck::Where(MapPos p)
{
    // Two 32-bit values at their longest take 26 characters with the punctuation, so the text
    // fits.
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d)", static_cast<int>(p.x), static_cast<int>(p.y));
    return text;
}

CSeaRouteCheck::CSeaRouteCheck(CNavData& nav, std::vector<SSeaTown> towns)
    : m_nav(nav), m_towns(std::move(towns)), m_grid(nav)
{
    // Water is the same both ways: what the first town reaches, every town must reach.
    if (!m_towns.empty())
        m_grid.Reach(m_towns[0].pos.ToGrid(), m_reachable);
    else
        m_reachable.assign(std::size_t(m_grid.Width()) * std::size_t(m_grid.Height()), 0);
    // Row from, column to: the cost from town a to town b is at a * n + b.
    m_reference.assign(m_towns.size() * m_towns.size(), CWaterGrid::UNREACHED);
    m_measured.assign(m_towns.size(), 0);
}

// Fills the row and the column of one town in m_reference. It is const because the table and its
// flags are mutable caches, so calls on one object must not run at the same time.
void CSeaRouteCheck::Measure(unsigned from) const
{
    // One search gives the costs from this town to all others, and (the grid being the same
    // both ways) theirs to it.
    const std::size_t n = m_towns.size();
    std::vector<MapPos> targets;
    // Towns already measured have filled their entry for this town too, so they are left out as
    // targets and the search can stop sooner.
    for (std::size_t b = 0; b < n; ++b)
        if (!m_measured[b])
            targets.push_back(m_towns[b].pos.ToGrid());
    std::vector<std::uint32_t> costs;
    m_grid.Distances(m_towns[from].pos.ToGrid(), costs, targets);
    for (std::size_t b = 0; b < n; ++b) {
        if (m_measured[b])
            continue;
        const MapPos to = m_towns[b].pos.ToGrid();
        // The search stops once the targets are settled, so only target cells hold costs to rely
        // on. A town on land is given UNREACHED without reading its cell.
        const std::uint32_t c = m_grid.IsWater(to.x, to.y) ? costs[m_grid.Index(to)] : CWaterGrid::UNREACHED;
        m_reference[std::size_t(from) * n + b] = m_reference[b * n + from] = c;
    }
    m_measured[from] = 1;
}

double CSeaRouteCheck::Reference(unsigned from, unsigned to) const
{
    // One measured end is enough, since Measure writes each cost in both directions. For three
    // towns, measuring 0 and then 1 also settles the pair 2 to 0 and 2 to 1.
    if (!m_measured[from] && !m_measured[to])
        Measure(from);
    const std::uint32_t cost = m_reference[std::size_t(from) * m_towns.size() + to];
    return cost == CWaterGrid::UNREACHED ? -1.0 : CWaterGrid::MapUnits(cost);
}

std::vector<CSeaRouteCheck::SRoute> CSeaRouteCheck::Unconnected() const
{
    std::vector<SRoute> out;
    // Starts at 1 because town 0 is the source of the flood. Two towns that both connect to it
    // connect to each other, so no further pairs need a test.
    for (unsigned b = 1; b < m_towns.size(); ++b)
        if (!IsReachable(m_towns[b].pos.ToGrid()))
            out.push_back({0, b, 0, 0, {}, {}});
    return out;
}

// Tests each reachable water cell against the nodes until one is in sight as start and one as
// goal; these may be different nodes. Without towns nothing is reachable and the result is empty.
std::vector<MapPos> CSeaRouteCheck::BlindCells(std::size_t limit) const
{
    const std::uint16_t n = m_nav.GetNodeCount();
    const std::size_t rows = std::size_t((m_grid.Height() + BLOCK - 1) / BLOCK);
    std::vector<std::vector<MapPos>> found(rows);
    ForEachIndex(rows, [&](std::size_t row) {
        const std::int32_t by = std::int32_t(row) * BLOCK;
        std::vector<std::uint16_t> order(n);
        // The limit is tested between blocks, so a row may collect more than limit cells; the cut
        // at the end brings the list down to size.
        for (std::int32_t bx = 0; bx < m_grid.Width() && found[row].size() < limit; bx += BLOCK) {
            const std::int32_t cx = bx + BLOCK / 2, cy = by + BLOCK / 2;
            std::iota(order.begin(), order.end(), std::uint16_t(0));
            // The nodes nearest the block's middle are the likeliest to be in sight, so the loop
            // over them mostly ends early. The order changes the time taken, not the result; equal
            // distances fall back to the index.
            std::sort(order.begin(), order.end(), [&](std::uint16_t a, std::uint16_t b) {
                const MapPos pa = m_nav.GetNode(a), pb = m_nav.GetNode(b);
                const std::int64_t da = std::int64_t(pa.x - cx) * (pa.x - cx) + std::int64_t(pa.y - cy) * (pa.y - cy);
                const std::int64_t db = std::int64_t(pb.x - cx) * (pb.x - cx) + std::int64_t(pb.y - cy) * (pb.y - cy);
                return da != db ? da < db : a < b;
            });
            for (std::int32_t y = by; y < std::min(by + BLOCK, m_grid.Height()); ++y)
                for (std::int32_t x = bx; x < std::min(bx + BLOCK, m_grid.Width()); ++x) {
                    const MapPos cell(x, y);
                    if (!m_grid.IsWater(x, y) || m_reachable[m_grid.Index(cell)] == 0)
                        continue;
                    bool asStart = false, asGoal = false;
                    for (std::uint16_t k : order) {
                        const MapPos node = m_nav.GetNode(k);
                        asStart = asStart || m_nav.IsLineFree(cell, node);
                        asGoal = asGoal || m_nav.IsLineFree(node, cell);
                        if (asStart && asGoal)
                            break;
                    }
                    if (!(asStart && asGoal))
                        found[row].push_back(cell);
                }
        }
    });
    std::vector<MapPos> blind;
    for (auto& row : found)
        blind.insert(blind.end(), row.begin(), row.end());
    // Blocks were filled one after another, so cells of one grid row lie apart in the list until
    // this sort.
    std::sort(blind.begin(), blind.end(), [](MapPos a, MapPos b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    if (blind.size() > limit)
        blind.resize(limit);
    return blind;
}

std::vector<CSeaRouteCheck::SRoute> CSeaRouteCheck::Routes() const
{
    return Walk(true);
}

std::vector<CSeaRouteCheck::SRoute> CSeaRouteCheck::LandRoutes() const
{
    std::vector<SRoute> routes = Walk(false);
    std::erase_if(routes, [](const SRoute& r) { return r.landFrom.IsInvalid(); });
    return routes;
}

// Makes one route per ordered pair, in order of from and then to. With measure false the reference
// stays 0, for which Ratio() gives 1.
std::vector<CSeaRouteCheck::SRoute> CSeaRouteCheck::Walk(bool measure) const
{
    const unsigned n = unsigned(m_towns.size());
    std::vector<SRoute> routes(std::size_t(n) * n);
    ForEachIndex(routes.size(), [&](std::size_t i) {
        // With three towns, i = 5 is the way from town 1 to town 2. Without towns there are no
        // indices, so n is not 0 here.
        const unsigned a = unsigned(i / n), b = unsigned(i % n);
        if (a == b)
            return;
        CPosList way(CNavData::ROUTE_CAPACITY);
        m_nav.FindPathBetween(m_towns[a].pos, m_towns[b].pos, way);
        SRoute r{a, b, double(way.GetLength()), measure ? Reference(a, b) : 0.0, {}, {}};
        // Stops at the first contact with land. A point on land sets both ends to itself;
        // otherwise the segment to the next point is tested, which the last point does not have.
        // This relies on a default MapPos being invalid.
        for (std::uint16_t k = 0; k < way.Length() && r.landFrom.IsInvalid(); ++k) {
            const MapPos p = way[k];
            if (!m_nav.IsWater(p))
                r.landFrom = r.landTo = p;
            else if (k + 1 < way.Length() && !m_nav.IsLineFree(p.ToGrid(), way[std::uint16_t(k + 1)].ToGrid())) {
                r.landFrom = p;
                r.landTo = way[std::uint16_t(k + 1)];
            }
        }
        routes[i] = r;
    });
    // The skipped slots with a == b still hold the default from = to = 0 and go out here.
    std::erase_if(routes, [](const SRoute& r) { return r.from == r.to; });
    return routes;
}

void CSeaRouteCheck::Verify() const
{
    Verify(Walk(false));
}

// The order matters: towns without a water way are reported first, so the ratio test at the end
// does not meet a negative reference, which Ratio() would turn into 1.
void CSeaRouteCheck::Verify(const std::vector<SRoute>& routes) const
{
    const auto unconnected = Unconnected();
    if (!unconnected.empty())
        throw std::runtime_error("no way by water from " + m_towns[unconnected[0].from].name + " to " +
                                 m_towns[unconnected[0].to].name);
    const auto blind = BlindCells(1);
    // Blind cells are grid cells; FromGrid brings them to map units, as in the message about land.
    if (!blind.empty())
        throw std::runtime_error("the water at " + Where(blind[0].FromGrid()) + " sees no route node");
    for (const SRoute& r : routes)
        if (!r.landFrom.IsInvalid())
            throw std::runtime_error("the route from " + m_towns[r.from].name + " to " + m_towns[r.to].name +
                                     " crosses land between " + Where(r.landFrom) + " and " + Where(r.landTo));
    for (SRoute r : routes) {
        // No water path is shorter than the straight steps between the cells: a route within
        // MAX_RATIO of that needs no search.
        const double bound =
            CWaterGrid::MapUnits(CWaterGrid::Estimate(m_towns[r.from].pos.ToGrid(), m_towns[r.to].pos.ToGrid()));
        // With a bound of 1000, a route of 1200 passes at once, as 1250 is allowed. One of 1300
        // needs the search and passes if the real water path is 1100 (ratio 1.18).
        if (r.length <= MAX_RATIO * bound)
            continue;
        r.reference = Reference(r.from, r.to);
        if (r.Ratio() > MAX_RATIO)
            throw std::runtime_error("the route from " + m_towns[r.from].name + " to " + m_towns[r.to].name + " is " +
                                     Ratio(r.Ratio()) + " times the shortest water path (" +
                                     std::to_string(int(r.length)) + " against " +
                                     std::to_string(int(r.reference + 0.5)) + " map units)");
    }
}

}  // namespace NDemoData
