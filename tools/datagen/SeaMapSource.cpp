/*
 * Turns seamap.txt into the grid, nodes, route table and junctions of the navigation files, and
 * refuses a map whose routes do not hold up. ReadSeaMap parses the source and checks town names
 * against towns.txt; BuildNavFiles draws the land, places the nodes and walks the routes with the
 * game's own code, starting over with more land while clipped corners can still grow. It also sets
 * the points' button positions, which ReadSeaMap leaves at their default. CTownTable serves the
 * town positions to NTownLocator through one shared pointer while it lives. Positions are in map
 * units, four to a grid cell.
 */
#include "datagen/SeaMapSource.h"

#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/TownLocator.h"
#include "datagen/CRouteNodePlacer.h"
#include "datagen/CSeaRouteCheck.h"
#include "datagen/DemoData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error("seamap.txt: " + what);
}

long Number(const std::string& text, long lo, long hi, const std::string& where)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so *end shows a rest as in "12x"; empty
    // text has no rest and needs its own test. A number too big for a long comes back as the
    // type's limit and falls to the range test.
    if (text.empty() || *end != '\0' || v < lo || v > hi)
        Fail(where + ": '" + text + "' is not a whole number in " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
}

MapPos MapPoint(const std::string& x, const std::string& y, const std::string& where)
{
    // The last units, 4863 and 3839, lie in grid cells 1215 and 959. Land corners may go one unit
    // further, so that a polygon can reach the map's far edges.
    return MapPos(std::int32_t(Number(x, 0, 4863, where)), std::int32_t(Number(y, 0, 3839, where)));
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::stringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Town number -> name, from towns.txt.
std::map<unsigned, std::string> TownNames(const std::filesystem::path& source)
{
    // A town number listed twice keeps the later name.
    std::map<unsigned, std::string> names;
    std::stringstream in(ReadText(source / "towns.txt"));
    for (std::string line; std::getline(in, line);) {
        const auto w = Words(line);
        if (w.size() >= 2 && w[0][0] != '#')
            names[unsigned(std::strtoul(w[0].c_str(), nullptr, 10))] = w[1];
    }
    return names;
}

// Whether the grid cell's centre lies inside the polygon (even-odd rule on the cell's row).
void DrawPolygon(CNavFileWriter& grid, const std::vector<MapPos>& poly)
{
    std::int32_t top = 0x7fffffff, bottom = -1;
    for (const MapPos& p : poly) {
        top = std::min<std::int32_t>(top, p.y);
        bottom = std::max<std::int32_t>(bottom, p.y);
    }
    const std::size_t n = poly.size();
    std::vector<double> xs;
    // Only rows between the highest and lowest corner can be hit. The upper limit matters for a
    // corner on the map's bottom edge: y 3840 alone would ask for row 960.
    for (std::int32_t cy = std::max(0, top / 4); cy <= std::min<std::int32_t>(grid.Height() - 1, bottom / 4); ++cy) {
        const double py = cy * 4 + 2;
        xs.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const MapPos a = poly[i], b = poly[(i + 1) % n];
            // Counting an end on the row as above it makes a corner shared by two edges cross
            // once, keeps the number of crossings even, and leaves out level edges, which would
            // divide by zero below.
            if ((a.y <= py) != (b.y <= py))
                xs.push_back(a.x + (py - a.y) * double(b.x - a.x) / double(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as entry and exit. A square from (0,0) to (8,8) gives the row
        // with centre y 2 the crossings 0 and 8, so the cells with centres x 2 and 6 become land
        // and the one at 10 does not. The right end is exclusive, so land areas that share an edge
        // do not both claim a cell centred on it.
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
            for (std::int32_t cx = 0; cx < grid.Width(); ++cx) {
                const double px = cx * 4 + 2;
                if (xs[k] <= px && px < xs[k + 1])
                    grid.SetBlocked(cx, cy);
            }
    }
}

std::string Where(MapPos p)
{
    return CSeaRouteCheck::Where(p);
}

// Every cell within r cells of the cell, nearest first.
template <class F>
bool NearestWithin(MapPos c, std::int32_t r, F&& f)
{
    // Goes outward in square rings, the cell itself left out. The ring counts before the true
    // distance: a corner of ring 3 (squared distance 18) wins over the straight cell of ring 4
    // (16). Within a ring the smallest squared distance wins, and on a tie the first one scanned.
    for (std::int32_t k = 1; k <= r; ++k) {
        bool found = false;
        std::int32_t best = 0x7fffffff;
        MapPos bestCell;
        for (std::int32_t dy = -k; dy <= k; ++dy)
            for (std::int32_t dx = -k; dx <= k; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != k)
                    continue;
                const MapPos cell(c.x + dx, c.y + dy);
                if (f(cell) && dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    bestCell = cell;
                    found = true;
                }
            }
        // f has since seen other cells of the ring, so it is called once more for the winner:
        // whatever it records on the side then belongs to that cell.
        if (found)
            return f(bestCell), true;
    }
    return false;
}

// Only a view of the string's memory: the string must outlive the span, so callers keep it in a
// named variable.
std::span<const std::uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The positions of the CTownTable in force, not owned; null when there is none. WalkTowns is a
// plain function and finds them here.
const std::vector<MapPos>* g_townPositions = nullptr;

// Hands out the towns in order, the index being the town number, until the visitor returns false.
void WalkTowns(NTownLocator::Visitor visit, void* context)
{
    if (g_townPositions == nullptr)
        return;
    for (std::size_t i = 0; i < g_townPositions->size(); ++i) {
        const NTownLocator::STown town{CStadtHandle(CObjectHandle::Make(std::uint16_t(i), 1, 1)),
                                       (*g_townPositions)[i]};
        if (!visit(context, town))
            return;
    }
}

}  // namespace

// Points are stored by number, towns below SSeaMap::TOWNS and sites from there up to
// SSeaMap::SITES, so the order of lines in the source does not matter. Each number must be given
// exactly once. A fault throws with its line number, for which blank lines and comments count too.
SSeaMap ReadSeaMap(const std::filesystem::path& source)
{
    const auto names = TownNames(source);
    SSeaMap map;
    map.points.resize(SSeaMap::SITES);
    std::vector<bool> seen(SSeaMap::SITES, false);
    std::stringstream in(ReadText(source / "seamap.txt"));
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const auto w = Words(line);
        if (w.empty() || w[0][0] == '#')
            continue;
        const std::string where = "line " + std::to_string(lineNo);
        if (w[0] == "land") {
            std::vector<MapPos> poly;
            for (std::size_t i = 1; i < w.size(); ++i) {
                const auto comma = w[i].find(',');
                if (comma == std::string::npos)
                    Fail(where + ": expected x,y");
                // The cut is at the first comma, so "10,20,30" leaves "20,30" for y and is refused
                // by Number.
                poly.push_back(MapPos(std::int32_t(Number(w[i].substr(0, comma), 0, 4864, where)),
                                      std::int32_t(Number(w[i].substr(comma + 1), 0, 3840, where))));
            }
            if (poly.size() < 3)
                Fail(where + ": a land polygon needs three points");
            map.land.push_back(std::move(poly));
        } else if (w[0] == "node" && w.size() == 3) {
            map.nodes.push_back(MapPoint(w[1], w[2], where));
        } else if (w[0] == "town" && w.size() == 5) {
            const unsigned nr = unsigned(Number(w[1], 0, SSeaMap::TOWNS - 1, where));
            const auto name = names.find(nr);
            if (name == names.end() || name->second != w[2])
                Fail(where + ": town " + w[1] + " is not '" + w[2] + "' in towns.txt");
            if (seen[nr])
                Fail(where + ": town " + w[1] + " given twice");
            seen[nr] = true;
            // The button position stays at its default here, since it depends on the drawn coast;
            // BuildNavFiles sets it. Towns have kind 0, sites 1 to 4.
            map.points[nr] = {MapPoint(w[3], w[4], where), MapPos(), 0, w[2]};
        } else if (w[0] == "site" && w.size() == 5) {
            const unsigned nr = unsigned(Number(w[1], SSeaMap::TOWNS, SSeaMap::SITES - 1, where));
            if (seen[nr])
                Fail(where + ": site " + w[1] + " given twice");
            seen[nr] = true;
            map.points[nr] = {MapPoint(w[2], w[3], where), MapPos(), unsigned(Number(w[4], 1, 4, where)),
                              "site " + w[1]};
        } else {
            Fail(where + ": expected land, node, town or site");
        }
    }
    for (unsigned i = 0; i < SSeaMap::SITES; ++i)
        if (!seen[i])
            Fail((i < SSeaMap::TOWNS ? "town " : "site ") + std::to_string(i) + " missing");
    // Two fixed points, near the top right corner and in the middle of the map. BuildNavFiles
    // fails if land covers either, and corner growth keeps clear of both.
    map.open = {MapPos(4862, 2), MapPos(2432, 1920)};
    return map;
}

namespace {

// Rounds of growing clipped corners before the checks decide.
constexpr int MAX_ROUNDS = 12;
// How far a clipped corner grows (grid cells).
constexpr std::int32_t GROWTH = 1;

// Water that must stay as it is: around the towns' and sites' approach points, the open points
// and the given nodes.
bool NearKeptWater(const SSeaMap& map, const CNavFileWriter& grid, MapPos cell)
{
    // A square, not a circle: r = 2 protects the 5 x 5 cells around the point.
    const auto near = [&](MapPos p, std::int32_t r) {
        return std::abs(p.x - cell.x) <= r && std::abs(p.y - cell.y) <= r;
    };
    for (const SSeaMapPoint& p : map.points)
        if (near(p.approach.ToGrid(), 2))
            return true;
    for (const MapPos& p : map.open)
        if (near(p.ToGrid(), 2))
            return true;
    for (const MapPos& p : map.nodes)
        if (near(p.ToGrid(), 2))
            return true;
    // These are the nodes placed in the current round, already in grid cells, so they need no
    // ToGrid.
    for (const MapPos& p : grid.Nodes())
        if (near(p, 2))
            return true;
    return false;
}

// The junction table: lines are tested between coarse cells at most SIGHT coarse cells apart
// in either direction; longer ways go by the nodes. This keeps a route search to the nodes
// near its ends, where a line test walks at most a few hundred cells.
constexpr std::int32_t SIGHT = 3;

// One row of bits per coarse cell a, with bit b set when b may be tested from a: b = 10 is bit 2
// of byte 1 in the row. The relation is symmetric and includes the cell itself. Both counts are
// handed on as single bytes, so neither may exceed 255.
std::string NearJunctions(const CNavFileWriter& grid)
{
    const std::int32_t cols = (grid.Width() + CNavData::COARSE - 1) / CNavData::COARSE;
    const std::int32_t rows = (grid.Height() + CNavData::COARSE - 1) / CNavData::COARSE;
    const std::uint32_t cells = std::uint32_t(cols * rows), rowSize = (cells + 7) / 8;
    std::vector<std::uint8_t> table(std::size_t(cells) * rowSize, 0);
    for (std::int32_t a = 0; a < std::int32_t(cells); ++a)
        for (std::int32_t b = 0; b < std::int32_t(cells); ++b)
            if (std::abs(a % cols - b % cols) <= SIGHT && std::abs(a / cols - b / cols) <= SIGHT)
                table[std::size_t(a) * rowSize + std::size_t(b) / 8] |= std::uint8_t(1u << (b % 8));
    return CNavFileWriter::JunctionBytes(std::uint8_t(cols), std::uint8_t(rows), rowSize, table);
}

// The cells at the first step where the game's line test from a to b finds land in both cells
// it looks at, or nothing.
std::vector<MapPos> ClippedCells(const CNavFileWriter& grid, MapPos a, MapPos b)
{
    // Both ends are grid cells. The walk takes one cell a step along the longer axis, x on a tie,
    // and follows the other axis in 16.16 fixed point.
    const std::int32_t dx = std::int32_t(b.x) - a.x, dy = std::int32_t(b.y) - a.y;
    const bool majorX = std::abs(dx) >= std::abs(dy);
    const std::int32_t majorDiff = majorX ? dx : dy, minorDiff = majorX ? dy : dx;
    const std::int32_t steps = std::abs(majorDiff), dir = majorDiff >= 0 ? 1 : -1;
    if (steps == 0)
        return {};
    const std::int64_t step = (std::int64_t(minorDiff) * 65536) / steps;
    // Starts in the middle of the cell. From (0,0) to (4,2) the step is 32768: the first step
    // brings minor from 32768 to 65536, so the cells looked at are (1,1) and, with the minor
    // before the step, (1,0).
    std::int64_t minor = std::int64_t(majorX ? a.y : a.x) * 65536 + 0x8000;
    std::int32_t major = majorX ? a.x : a.y;
    // Stops one short of the end, so neither end cell is tested.
    for (std::int32_t i = 1; i < steps; ++i) {
        major += dir;
        minor += step;
        const auto cell = [&](std::int64_t m) {
            const std::int32_t mi = std::int32_t(m >> 16);
            return majorX ? MapPos(major, mi) : MapPos(mi, major);
        };
        const MapPos c = cell(minor), p = cell(minor - step);
        // One blocked cell of the two does not stop the line; both must be land. Both are
        // returned, as either may be the corner to grow.
        if (grid.IsBlocked(c.x, c.y) && grid.IsBlocked(p.x, p.y))
            return {c, p};
    }
    return {};
}

}  // namespace

// Changes the map: every round sets the button positions anew, so they end up matching the coast
// of the grid that is returned. Any fault in the source throws.
CNavFileWriter BuildNavFiles(SSeaMap& map)
{
    std::vector<SSeaTown> towns;
    for (unsigned t = 0; t < map.towns && t < map.points.size(); ++t)
        towns.push_back({map.points[t].approach, map.points[t].name});

    // Water cells that become land: where a route clipped a corner of the land so narrowly that
    // the line from its rounded corner point no longer passes, the corner grows by a cell, so
    // that the routes go round it by its node instead.
    std::vector<MapPos> grown;
    // Each round starts from an empty writer, because nodes, table and buttons all depend on the
    // land; only the grown cells carry over. The loop ends at the latest in round MAX_ROUNDS,
    // where nothing may grow and the check either passes or throws.
    for (int round = 0;; ++round) {
        CNavFileWriter writer(map.width, map.height);
        for (const auto& poly : map.land)
            DrawPolygon(writer, poly);
        for (const MapPos& cell : grown)
            writer.SetBlocked(cell.x, cell.y);
        const auto water = [&](MapPos p) { return !writer.IsBlocked(p.x >> 2, p.y >> 2); };
        for (const MapPos fixed : map.open)
            if (!water(fixed))
                Fail("the point " + Where(fixed) + " must be water");
        for (std::size_t i = 0; i < map.points.size(); ++i) {
            SSeaMapPoint& p = map.points[i];
            const MapPos cell = p.approach.ToGrid();
            if (!water(p.approach))
                Fail(p.name + " at " + Where(p.approach) + " lies on land");
            MapPos shore;
            // Cells off the grid do not count as shore, whatever IsBlocked says of them. Four
            // cells are the 16 map units of the message below.
            const bool coast = NearestWithin(cell, 4, [&](MapPos c) {
                if (!writer.IsBlocked(c.x, c.y) || c.x < 0 || c.y < 0 || c.x >= writer.Width() ||
                    c.y >= writer.Height())
                    return false;
                shore = c;
                return true;
            });
            if (!coast)
                Fail(p.name + " at " + Where(p.approach) + " has no coast within 16 map units");
            // The middle of the shore cell: cell (10,5) gives (42,22).
            p.button = MapPos(shore.x * 4 + 2, shore.y * 4 + 2);
            for (std::size_t j = 0; j < i; ++j)
                if (map.points[j].approach == p.approach)
                    Fail(p.name + " stands where " + map.points[j].name + " stands");
        }

        // The grid alone, as the game reads it: every town must reach the others, and the nodes
        // go where the towns' water is.
        {
            // A writer to which no node was added supplies a valid empty node list, as the nodes
            // can only be chosen once this grid is loaded.
            const std::string matrix = writer.MatrixBytes(), none = CNavFileWriter(1, 1).NodeBytes();
            CNavData grid;
            if (!grid.LoadFromBytes({Bytes(matrix), Bytes(none), {}, {}, false}))
                Fail(CNavData::LastError());
            // Within this block the name hides the lambda above and means the route check.
            const CSeaRouteCheck water(grid, towns);
            const auto unconnected = water.Unconnected();
            if (!unconnected.empty())
                Fail("no way by water from " + towns[unconnected[0].from].name + " to " +
                     towns[unconnected[0].to].name);
            CRouteNodePlacer placer(water.Grid());
            // The given nodes go in before the corners and the open sea. One that the placer turns
            // down is an error only if it lies on land; on water it is passed over.
            for (std::size_t i = 0; i < map.nodes.size(); ++i)
                if (!placer.Add(map.nodes[i].ToGrid()) &&
                    !water.Grid().IsWater(map.nodes[i].x >> 2, map.nodes[i].y >> 2))
                    Fail("node " + std::to_string(i) + " at " + Where(map.nodes[i]) + " lies on land");
            for (const auto& poly : map.land)
                placer.AddCorners(poly);
            if (!towns.empty())
                placer.AddOpenSea(water.Reachable());
            // Nodes in water that the check does not count as reachable, such as an enclosed lake,
            // are left out. Without towns there is nothing to measure that by, and all are kept.
            for (const MapPos& cell : placer.Nodes())
                if (towns.empty() || water.IsReachable(cell))
                    writer.AddNode(cell);
        }
        if (writer.Nodes().empty())
            Fail("the land has no corners for route nodes");
        writer.SetJunctions(NearJunctions(writer));
        writer.ComputeTable();

        // The written files, checked with the game's own route code.
        const std::string matrix = writer.MatrixBytes(), nodes = writer.NodeBytes(), table = writer.TableBytes();
        CNavData nav;
        // The spans point into the strings above and into the writer, which all live until the end
        // of the round.
        if (!nav.LoadFromBytes({Bytes(matrix), Bytes(nodes), Bytes(table), Bytes(writer.Junctions()), true}))
            Fail(CNavData::LastError());
        const CSeaRouteCheck check(nav, towns);
        const auto routes = check.WalkRoutes();
        if (round < MAX_ROUNDS) {
            // Growth takes the 3 x 3 block around both clipped cells, less what is land already or
            // kept water. The writer stays unchanged meanwhile, so a cell can turn up for several
            // routes, and the search through the list keeps it single.
            std::size_t before = grown.size();
            for (const auto& r : routes)
                if (!r.landFrom.IsInvalid())
                    for (const MapPos& clipped : ClippedCells(writer, r.landFrom.ToGrid(), r.landTo.ToGrid()))
                        for (std::int32_t y = clipped.y - GROWTH; y <= clipped.y + GROWTH; ++y)
                            for (std::int32_t x = clipped.x - GROWTH; x <= clipped.x + GROWTH; ++x)
                                if (!writer.IsBlocked(x, y) && !NearKeptWater(map, writer, MapPos(x, y)) &&
                                    std::find(grown.begin(), grown.end(), MapPos(x, y)) == grown.end())
                                    grown.push_back(MapPos(x, y));
            // New land makes this round's nodes and table stale, so they are dropped and built
            // again. If every candidate was refused, another round would change nothing and the
            // check decides now.
            if (grown.size() > before)
                continue;
        }
        // Caught only to be thrown again by Fail, which puts the source's name in front.
        try {
            check.Verify(routes);
        } catch (const std::runtime_error& e) {
            Fail(e.what());
        }
        return writer;
    }
}

// Copies the towns' approach points, so the map need not outlive the table, and makes them the
// ones NTownLocator walks. The object has to live for as long as towns are looked up, as when the
// distance map is loaded.
CTownTable::CTownTable(const SSeaMap& map)
{
    for (unsigned i = 0; i < map.towns && i < map.points.size(); ++i)
        m_positions.push_back(map.points[i].approach);
    g_townPositions = &m_positions;
    NTownLocator::SetWalker(WalkTowns);
}

// Clears the pointer and the walker only if they are still this table's own; a table made later
// stays in force.
CTownTable::~CTownTable()
{
    if (g_townPositions == &m_positions) {
        g_townPositions = nullptr;
        NTownLocator::SetWalker(nullptr);
    }
}

}  // namespace NDemoData
