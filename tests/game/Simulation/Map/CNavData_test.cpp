#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CNavFileWriter.h"
#include "support/FailAllocations.h"
#include "support/NavFixture.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

using namespace NNavTest;

namespace {

bool Near(MapPos p, MapPos q, int r)
{
    return p.SquaredDistance(q) <= r * r;
}

}  // namespace

TEST(NavDataLoad, MalformedFilesAreRefused)
{
    struct SCase {
        const char* label;
        const char* file;
        std::function<void(SFileSet&)> damage;
    };
    const SCase cases[] = {
        {"header cut", "nav_matrix.dat", [](SFileSet& f) { f.matrix.resize(3); }},
        {"grid short by a byte", "nav_matrix.dat", [](SFileSet& f) { f.matrix.resize(f.matrix.size() - 1); }},
        {"empty grid", "nav_matrix.dat", [](SFileSet& f) { f.matrix[0] = f.matrix[1] = 0; }},
        {"fewer nodes than counted", "nav_vec.dat", [](SFileSet& f) { f.nodes.resize(f.nodes.size() - 2); }},
        {"node outside the grid", "nav_vec.dat", [](SFileSet& f) { f.nodes[4] = char(128); }},
        {"count of 65535 nodes", "nav_vec.dat", [](SFileSet& f) { f.nodes[0] = f.nodes[1] = char(0xff); }},
        {"table short by a byte", "matrix_int.dat", [](SFileSet& f) { f.table.resize(f.table.size() - 1); }},
        {"next index equal to n", "matrix_int.dat", [](SFileSet& f) { f.table[6 * 1 + 4] = 4; }},
        {"junctions too few columns", "nav_junctions.dat",
         [](SFileSet& f) {
             f.junctions = CNavFileWriter::JunctionBytes(1, 2, 1, {0xff, 0xff});
             f.hasJunctions = true;
         }},
        {"junction table short", "nav_junctions.dat",
         [](SFileSet& f) {
             f.junctions = CNavFileWriter::JunctionBytes(2, 2, 1, {0xff, 0xff, 0xff});
             f.hasJunctions = true;
         }},
    };
    for (const SCase& c : cases) {
        SFileSet files(IslandSea());
        c.damage(files);
        CNavData nav;
        EXPECT_FALSE(nav.LoadFromBytes(files.Files())) << c.label;
        EXPECT_NE(CNavData::LastError().find(c.file), std::string::npos) << c.label << ": " << CNavData::LastError();
        EXPECT_EQ(nav.GetWidth(), 0) << c.label;
        EXPECT_EQ(nav.GetNodeCount(), 0) << c.label;
    }
}

TEST(NavDataLoad, EachCheckRefusesWithItsOwnText)
{
    const auto u16 = [](std::string& b, std::size_t at, unsigned v) {
        b[at] = char(v & 0xff);
        b[at + 1] = char(v >> 8);
    };
    const auto junctions = [](std::uint8_t cols, std::uint8_t rows, std::uint32_t rowSize, std::size_t bytes) {
        return [=](SFileSet& f) {
            f.junctions = CNavFileWriter::JunctionBytes(cols, rows, rowSize, std::vector<std::uint8_t>(bytes, 0xff));
            f.hasJunctions = true;
        };
    };
    struct SCase {
        const char* label;
        std::function<void(SFileSet&)> damage;
        const char* error;  // "" where the files are read
    };
    const SCase cases[] = {
        {"grid header of 3 bytes", [](SFileSet& f) { f.matrix.resize(3); },
         "NavData/nav_matrix.dat: shorter than its header"},
        {"grid header alone", [](SFileSet& f) { f.matrix.resize(4); },
         "NavData/nav_matrix.dat: shorter than its grid of 128 x 128 cells"},
        {"grid of no columns", [&](SFileSet& f) { u16(f.matrix, 0, 0); }, "NavData/nav_matrix.dat: the grid is empty"},
        {"grid of no rows", [&](SFileSet& f) { u16(f.matrix, 2, 0); }, "NavData/nav_matrix.dat: the grid is empty"},
        {"node header of 3 bytes", [](SFileSet& f) { f.nodes.resize(3); },
         "NavData/nav_vec.dat: shorter than its header"},
        {"node header alone", [](SFileSet& f) { f.nodes.resize(4); }, "NavData/nav_vec.dat: shorter than its 4 nodes"},
        {"one node above the pool", [&](SFileSet& f) { u16(f.nodes, 0, 0xffff); },
         "NavData/nav_vec.dat: more nodes than the pool holds"},
        {"as many nodes as the pool holds", [&](SFileSet& f) { u16(f.nodes, 0, 0xfffe); },
         "NavData/nav_vec.dat: shorter than its 65534 nodes"},
        {"node on the last column", [&](SFileSet& f) { u16(f.nodes, 4, 127); }, ""},
        {"node one column past the grid", [&](SFileSet& f) { u16(f.nodes, 4, 128); },
         "NavData/nav_vec.dat: node 0 lies outside the grid"},
        {"node one row past the grid", [&](SFileSet& f) { u16(f.nodes, 4 + 4 * 2 + 2, 128); },
         "NavData/nav_vec.dat: node 2 lies outside the grid"},
        {"table short by a byte", [](SFileSet& f) { f.table.resize(f.table.size() - 1); },
         "NavData/matrix_int.dat: shorter than 4 rows of 4 entries"},
        {"next node the last one", [](SFileSet& f) { f.table[6 * 1 + 4] = 3; }, ""},
        {"next node one past the last", [](SFileSet& f) { f.table[6 * 6 + 4] = 4; },
         "NavData/matrix_int.dat: entry 1,2 names node 4 of 4"},
        {"junction header of 5 bytes",
         [](SFileSet& f) {
             f.junctions.assign(5, '\2');
             f.hasJunctions = true;
         },
         "NavData/nav_junctions.dat: shorter than its header"},
        {"junction columns one short", junctions(1, 2, 1, 2),
         "NavData/nav_junctions.dat: the coarse cells do not cover the grid"},
        {"junction rows one short", junctions(2, 1, 1, 2),
         "NavData/nav_junctions.dat: the coarse cells do not cover the grid"},
        {"junction rows of no bytes", junctions(2, 2, 0, 0),
         "NavData/nav_junctions.dat: rows too short for the coarse cells"},
        {"junction row bits exactly the cells", junctions(4, 2, 1, 8), ""},
        {"junction row bits one short of the cells", junctions(3, 3, 1, 9),
         "NavData/nav_junctions.dat: rows too short for the coarse cells"},
        {"junction table short by a byte", junctions(2, 2, 1, 3), "NavData/nav_junctions.dat: shorter than its table"},
    };
    for (const SCase& c : cases) {
        SFileSet files(IslandSea());
        c.damage(files);
        CNavData nav;
        EXPECT_EQ(nav.LoadFromBytes(files.Files()), *c.error == '\0') << c.label;
        EXPECT_EQ(CNavData::LastError(), c.error) << c.label;
        if (*c.error != '\0') {
            EXPECT_EQ(nav.GetNodeCount(), 0) << c.label;
        }
    }
}

TEST(NavDataLoad, EachMissingFileIsNamed)
{
    for (const char* file : {"NavData/nav_matrix.dat", "NavData/nav_vec.dat", "NavData/matrix_int.dat"}) {
        NTestSupport::CTestArchive archive("navmissing");
        IslandSea().WriteFiles(archive.Folder().Path());
        std::filesystem::remove(archive.Path(file));
        ASSERT_TRUE(archive.Mount());
        CNavData nav;
        EXPECT_FALSE(nav.Load()) << file;
        EXPECT_EQ(CNavData::LastError(), std::string(file) + ": file missing");
    }
}

TEST(NavDataLoad, InitReadsTheFilesAndLeavesNoDataWhenTheyAreBad)
{
    NTestSupport::CTestArchive archive("nav");
    IslandSea().WriteFiles(archive.Folder().Path());
    ASSERT_TRUE(archive.Mount());
    ASSERT_TRUE(CNavData::Init()) << CNavData::LastError();
    ASSERT_NE(CNavData::Get(), nullptr);
    EXPECT_EQ(CNavData::Get()->GetNodeCount(), 4);
    EXPECT_FALSE(CNavData::Get()->HasJunctionFile());
    EXPECT_EQ(CNavData::Get()->GetJunctionColumns(), 2u);
    CNavData::Destroy();
    EXPECT_EQ(CNavData::Get(), nullptr);

    NTestSupport::CTestArchive broken("navbad");
    CNavFileWriter w = IslandSea();
    w.Table()[1].next = 9;
    w.WriteFiles(broken.Folder().Path());
    ASSERT_TRUE(broken.Mount());
    EXPECT_FALSE(CNavData::Init());
    EXPECT_EQ(CNavData::Get(), nullptr);
    EXPECT_NE(CNavData::LastError().find("matrix_int.dat"), std::string::npos);

    NTestSupport::CTestArchive empty("navnone");
    ASSERT_TRUE(empty.Mount());
    EXPECT_FALSE(CNavData::Init());
    EXPECT_EQ(CNavData::Get(), nullptr);
}

namespace {

// Everything a load takes from the files, cell by cell and entry by entry.
void ExpectSameData(const CNavData& a, const CNavData& b, const char* label)
{
    ASSERT_EQ(a.GetWidth(), b.GetWidth()) << label;
    ASSERT_EQ(a.GetHeight(), b.GetHeight()) << label;
    ASSERT_EQ(a.GetNodeCount(), b.GetNodeCount()) << label;
    for (std::int16_t y = 0; y < std::int16_t(a.GetHeight()); ++y)
        for (std::int16_t x = 0; x < std::int16_t(a.GetWidth()); ++x)
            ASSERT_EQ(a.IsCellBlocked(MapPos(x, y)), b.IsCellBlocked(MapPos(x, y))) << label << " " << x << "," << y;
    for (std::uint16_t s = 0; s < a.GetNodeCount(); ++s) {
        EXPECT_EQ(a.GetNode(s), b.GetNode(s)) << label << " node " << s;
        for (std::uint16_t g = 0; g < a.GetNodeCount(); ++g) {
            EXPECT_EQ(a.GetEntry(s, g).distance, b.GetEntry(s, g).distance) << label << " " << s << "," << g;
            EXPECT_EQ(a.GetEntry(s, g).next, b.GetEntry(s, g).next) << label << " " << s << "," << g;
        }
    }
    EXPECT_EQ(a.HasJunctionFile(), b.HasJunctionFile()) << label;
    EXPECT_EQ(a.GetJunctionColumns(), b.GetJunctionColumns()) << label;
    EXPECT_EQ(a.GetJunctionRows(), b.GetJunctionRows()) << label;
    EXPECT_EQ(a.GetJunctionRowSize(), b.GetJunctionRowSize()) << label;
    EXPECT_EQ(a.GetRouteCacheSize(), b.GetRouteCacheSize()) << label;
}

}  // namespace

// Loads of the same files one after another (every load of a game reads them again) give the
// data of a first load, whatever was done with the data loaded before; a file that changed in any
// way between two loads, or one that went or came, is read again.
TEST(NavDataLoad, EachLoadGivesWhatItsFilesHoldNow)
{
    CNavFileWriter plain = IslandSea();
    CNavFileWriter moved = IslandSea();
    moved.Table()[1].distance += 1;
    CNavFileWriter blocked = IslandSea();
    blocked.SetBlocked(5, 5);
    blocked.ComputeTable();
    CNavFileWriter junctions = IslandSea();
    junctions.SetJunctions(CNavFileWriter::JunctionBytes(2, 2, 1, {0xff, 0xff, 0xff, 0xfe}));
    junctions.ComputeTable();

    struct SCase {
        const char* label;
        const CNavFileWriter* files;
    };
    const SCase cases[] = {
        {"first", &plain},      {"same again", &plain},        {"one distance", &moved},   {"back", &plain},
        {"one cell", &blocked}, {"junction file", &junctions}, {"junctions gone", &plain}, {"same once more", &plain},
    };
    for (const SCase& c : cases) {
        NTestSupport::CTestArchive archive("navagain");
        c.files->WriteFiles(archive.Folder().Path());
        ASSERT_TRUE(archive.Mount());
        CNavData loaded;
        ASSERT_TRUE(loaded.Load()) << c.label << ": " << CNavData::LastError();
        EXPECT_EQ(CNavData::LastError(), "") << c.label;
        // The same files taken straight from their bytes.
        SFileSet files(*c.files);
        if (!c.files->Junctions().empty()) {
            files.junctions = c.files->Junctions();
            files.hasJunctions = true;
        }
        CNavData fresh;
        ASSERT_TRUE(fresh.LoadFromBytes(files.Files())) << c.label;
        ExpectSameData(loaded, fresh, c.label);
        // What a game does with its data stays with it.
        loaded.SetRouteCacheSize(7);
    }

    // A changed file that is bad is refused, not answered from the load before it.
    NTestSupport::CTestArchive broken("navagainbad");
    CNavFileWriter bad = IslandSea();
    bad.Table()[1].next = 9;
    bad.WriteFiles(broken.Folder().Path());
    ASSERT_TRUE(broken.Mount());
    CNavData refused;
    EXPECT_FALSE(refused.Load());
    EXPECT_NE(CNavData::LastError().find("matrix_int.dat"), std::string::npos);
    EXPECT_EQ(refused.GetNodeCount(), 0);
}

namespace {

std::vector<MapPos> Points(const CPosList& route)
{
    return std::vector<MapPos>(route.Data(), route.Data() + route.Length());
}

// The route a search on the files' own data finds between two places.
std::vector<MapPos> SearchedRoute(const CNavFileWriter& writer, MapPos from, MapPos to)
{
    CNavData fresh;
    const SFileSet files(writer);
    EXPECT_TRUE(fresh.LoadFromBytes(files.Files()));
    CPosList route(CNavData::ROUTE_CAPACITY);
    fresh.FindPathBetween(from, to, route);
    return Points(route);
}

}  // namespace

// A town route searched on loaded files is known to every later load of the same files, and so
// are the nodes in sight of the cells its search asked. Each load's town route, and each route it
// searches, is the one a search on its own files finds: for other ends, after the files changed,
// and for data loaded before the change, which keeps what its own files hold.
TEST(NavDataRoutes, TownRoutesOfALoadAreThoseItsOwnFilesGive)
{
    CNavFileWriter plain = IslandSea();
    // The island reaches the top edge: the way round it goes by the lower nodes.
    CNavFileWriter walled = IslandSea();
    walled.BlockRect(40, 0, 87, 39);
    walled.ComputeTable();
    const MapPos west(20, 200), east(500, 200), nearWest(24, 180);
    ASSERT_NE(SearchedRoute(plain, west, east), SearchedRoute(walled, west, east));
    ASSERT_NE(SearchedRoute(plain, nearWest, east), SearchedRoute(walled, nearWest, east));
    const auto searched = [](CNavData& nav, MapPos from, MapPos to) {
        CPosList route(CNavData::ROUTE_CAPACITY);
        nav.FindPathBetween(from, to, route);
        return Points(route);
    };

    NTestSupport::CTestArchive plainFiles("navplain"), walledFiles("navwalled");
    plain.WriteFiles(plainFiles.Folder().Path());
    walled.WriteFiles(walledFiles.Folder().Path());
    struct SCase {
        const char* label;
        NTestSupport::CTestArchive& archive;
        const CNavFileWriter& files;
        MapPos from, to;
    };
    const SCase cases[] = {
        {"first", plainFiles, plain, west, east},           {"known", plainFiles, plain, west, east},
        {"other end", plainFiles, plain, nearWest, east},   {"back", plainFiles, plain, east, west},
        {"files changed", walledFiles, walled, west, east}, {"plain again", plainFiles, plain, west, east},
    };
    // Loaded from the plain files before the walled ones come.
    CNavData before;
    for (const SCase& c : cases) {
        ASSERT_TRUE(c.archive.Mount()) << c.label;
        CNavData loaded;
        ASSERT_TRUE(loaded.Load()) << c.label << ": " << CNavData::LastError();
        loaded.SetRouteCacheSize(1);
        const CPosList* route = loaded.CreateTownRoute(0, 1, c.from, c.to);
        ASSERT_NE(route, nullptr) << c.label;
        EXPECT_EQ(Points(*route), SearchedRoute(c.files, c.from, c.to)) << c.label;
        EXPECT_EQ(route->Capacity(), route->Length()) << c.label;
        EXPECT_EQ(searched(loaded, nearWest, c.to), SearchedRoute(c.files, nearWest, c.to)) << c.label;
        if (&c == &cases[0]) {
            ASSERT_TRUE(before.Load());
        }
        if (&c == &cases[4]) {
            // While the walled files are the last loaded, the earlier data's routes are the plain ones.
            before.SetRouteCacheSize(2);
            const CPosList* late = before.CreateTownRoute(0, 2, west, east);
            ASSERT_NE(late, nullptr);
            EXPECT_EQ(Points(*late), SearchedRoute(plain, west, east));
            EXPECT_EQ(searched(before, nearWest, east), SearchedRoute(plain, nearWest, east));
        }
    }
}

// Whichever of the tables a load builds cannot be had, the load is refused with the same text
// and leaves no data.
TEST(NavDataLoad, TablesThatCannotBeHadAreRefused)
{
    const SFileSet files(IslandSea());
    for (const std::size_t nth : {1u, 2u, 3u, 5u}) {
        CNavData nav;
        {
            const auto fail = CFailAllocations::Nth(nth);
            EXPECT_FALSE(nav.LoadFromBytes(files.Files())) << nth;
            EXPECT_EQ(fail.Fired(), 1u) << nth;
        }
        EXPECT_EQ(CNavData::LastError(), "NavData: out of memory") << nth;
        EXPECT_EQ(nav.GetNodeCount(), 0) << nth;
        EXPECT_TRUE(nav.LoadFromBytes(files.Files())) << nth;
    }
}

TEST(NavDataLoad, DefaultJunctionsRoundPartialCoarseCellsUp)
{
    CNavFileWriter w(100, 70);
    w.AddNode(MapPos(1, 1));
    w.ComputeTable();
    const SFileSet files(w);
    CNavData nav;
    ASSERT_TRUE(nav.LoadFromBytes(files.Files()));
    EXPECT_EQ(nav.GetJunctionColumns(), 2u);
    EXPECT_EQ(nav.GetJunctionRows(), 2u);
    EXPECT_EQ(nav.GetJunctionRowSize(), 1u);
    // The far corner lies in the partial coarse cells.
    EXPECT_TRUE(nav.IsLineFree(MapPos(0, 0), MapPos(99, 69)));
}

TEST_F(CNavTest, LineTestKeepsTheEndsAndTheSecondCell)
{
    CNavFileWriter w(128, 128);
    w.SetBlocked(1, 1);
    const SFileSet one(w);
    CNavData a;
    ASSERT_TRUE(a.LoadFromBytes(one.Files()));
    EXPECT_TRUE(a.IsLineFree(MapPos(0, 0), MapPos(10, 5))) << "a land cell beside the path";
    w.SetBlocked(1, 0);
    const SFileSet two(w);
    CNavData b;
    ASSERT_TRUE(b.LoadFromBytes(two.Files()));
    EXPECT_FALSE(b.IsLineFree(MapPos(0, 0), MapPos(10, 5))) << "both tested cells blocked";

    EXPECT_TRUE(nav.IsLineFree(MapPos(45, 45), MapPos(46, 46))) << "a one-cell line tests no cell";
    EXPECT_TRUE(nav.IsLineFree(MapPos(50, 50), MapPos(50, 50)));
    EXPECT_FALSE(nav.IsLineFree(MapPos(10, 60), MapPos(120, 60)));
    EXPECT_TRUE(nav.IsLineFree(MapPos(10, 20), MapPos(120, 20)));
}

TEST(NavDataLines, AJunctionBitOfZeroBlocksWithoutACellTest)
{
    CNavFileWriter w(128, 128);
    w.AddNode(MapPos(1, 1));
    w.ComputeTable();
    SFileSet files(w);
    // Only the coarse cells 0 and 1 see each other (row 0 bit 1, row 1 bit 0).
    files.junctions = CNavFileWriter::JunctionBytes(2, 2, 1, {0x02, 0x01, 0x00, 0x00});
    files.hasJunctions = true;
    CNavData nav;
    ASSERT_TRUE(nav.LoadFromBytes(files.Files()));
    EXPECT_TRUE(nav.HasJunctionFile());
    EXPECT_TRUE(nav.IsLineFree(MapPos(63, 10), MapPos(64, 10)));
    EXPECT_FALSE(nav.IsLineFree(MapPos(63, 63), MapPos(63, 64))) << "neighbours in coarse cells 0 and 2";
    EXPECT_FALSE(nav.IsLineFree(MapPos(10, 10), MapPos(20, 10))) << "within coarse cell 0, its bit is 0";
}

TEST_F(CNavTest, RoutesTakeTheStraightLineWhenItIsFree)
{
    CPosList route(CNavData::ROUTE_CAPACITY);
    EXPECT_EQ(nav.FindPathBetween(MapPos(20, 20), MapPos(420, 20), route), 2);
    EXPECT_EQ(route[0], MapPos(20, 20));
    EXPECT_EQ(route[1], MapPos(420, 20));

    CPosList land(CNavData::ROUTE_CAPACITY);
    EXPECT_EQ(nav.FindPathBetween(MapPos(20, 20), MapPos(200, 200), land), 3) << "the goal on land";
    EXPECT_EQ(land[1], MapPos(156, 156));
    EXPECT_EQ(land[2], MapPos(200, 200));

    CPosList same(CNavData::ROUTE_CAPACITY);
    EXPECT_EQ(nav.FindPathBetween(MapPos(100, 100), MapPos(101, 102), same), 2);
    CPosList equal(CNavData::ROUTE_CAPACITY);
    EXPECT_EQ(nav.FindPathBetween(MapPos(100, 100), MapPos(100, 100), equal), 1);
}

TEST_F(CNavTest, RoutesAroundAnIslandRoundEveryNodeCorner)
{
    CPosList route(CNavData::ROUTE_CAPACITY);
    ASSERT_EQ(nav.FindPathBetween(MapPos(20, 200), MapPos(500, 200), route), 6);
    EXPECT_EQ(route[0], MapPos(20, 200));
    EXPECT_TRUE(Near(route[1], MapPos(120, 120), 11) && Near(route[2], MapPos(120, 120), 11));
    EXPECT_TRUE(Near(route[3], MapPos(388, 120), 11) && Near(route[4], MapPos(388, 120), 11));
    EXPECT_EQ(route[5], MapPos(500, 200));
    for (std::uint16_t i = 1; i < route.Length(); ++i)
        EXPECT_TRUE(nav.IsLineFree(route[i - 1].ToGrid(), route[i].ToGrid())) << "segment " << i;
    EXPECT_EQ(route.Capacity(), route.Length()) << "the route is shrunk to its points";

    // Through several points: every point after the first ends on a grid corner.
    const MapPos via[3] = {MapPos(20, 200), MapPos(21, 21), MapPos(502, 303)};
    CPosList out;
    const std::uint16_t n = nav.FindPathVia(CPosList(via, 3), out);
    ASSERT_GE(n, 4);
    EXPECT_EQ(out[0], MapPos(20, 200));
    EXPECT_EQ(out[1], MapPos(20, 20));
    EXPECT_EQ(out[n - 1], MapPos(500, 300));
    EXPECT_TRUE(Near(out[2], MapPos(388, 120), 11));
}

TEST_F(CNavTest, ADamagedTableCannotTrapTheNodeWalk)
{
    CNavFileWriter w = IslandSea();
    w.Table()[0 * 4 + 1].next = 3;  // 0 -> 3 -> 0 -> ... on the way to 1
    w.Table()[3 * 4 + 1].next = 0;
    const SFileSet files(w);
    CNavData damaged;
    ASSERT_TRUE(damaged.LoadFromBytes(files.Files()));
    CPosList route(CNavData::ROUTE_CAPACITY);
    const std::uint16_t n = damaged.FindPathBetween(MapPos(20, 200), MapPos(500, 200), route);
    EXPECT_LE(n, 2 + 2 * 5 + 1);
    EXPECT_EQ(route[n - 1], MapPos(500, 200));
}

TEST_F(CNavTest, CornersRoundedOrKept)
{
    // The angle as the corner rounding computes it: 180 on a straight course, 0 on a reversal.
    CPosList straight;
    CNavData::RoundCorner(MapPos(0, 0), MapPos(100, 0), MapPos(200, 0), straight);
    ASSERT_EQ(straight.Length(), 2);
    EXPECT_EQ(straight[0], MapPos(90, 0));
    EXPECT_EQ(straight[1], MapPos(110, 0));
    CPosList back;
    CNavData::RoundCorner(MapPos(0, 0), MapPos(100, 0), MapPos(0, 0), back);
    ASSERT_EQ(back.Length(), 1);
    EXPECT_EQ(back[0], MapPos(100, 0));
    CPosList none;
    CNavData::RoundCorner(MapPos(100, 0), MapPos(100, 0), MapPos(200, 0), none);
    EXPECT_EQ(none.Length(), 0);
    CPosList turn;
    CNavData::RoundCorner(MapPos(0, 0), MapPos(100, 0), MapPos(100, 100), turn);
    ASSERT_EQ(turn.Length(), 2);
    EXPECT_EQ(turn[0], MapPos(90, 0));
    EXPECT_EQ(turn[1], MapPos(100, 10));
}

TEST_F(CNavTest, NearestFreeCellAndSnapping)
{
    MapPos c(50, 50);
    EXPECT_TRUE(nav.FindNearestFree(c));
    EXPECT_EQ(c, MapPos(39, 39));
    MapPos out(-3, 200);
    EXPECT_TRUE(nav.FindNearestFree(out));
    EXPECT_EQ(out, MapPos(0, 127));
    MapPos free(5, 5);
    EXPECT_FALSE(nav.FindNearestFree(free));

    MapPos p(21, 23);
    nav.SnapToWater(p);
    EXPECT_EQ(p, MapPos(21, 23)) << "water stays exactly where it is";
    MapPos q(201, 203);
    nav.SnapToWater(q);
    EXPECT_EQ(q, MapPos(156, 156));

    CNavFileWriter w(64, 64);
    w.BlockRect(0, 0, 63, 63);
    const SFileSet files(w);
    CNavData land;
    ASSERT_TRUE(land.LoadFromBytes(files.Files()));
    MapPos nowhere(10, 10);
    EXPECT_FALSE(land.FindNearestFree(nowhere)) << "a grid without water ends the search";
    EXPECT_EQ(nowhere, MapPos(10, 10));
}

TEST_F(CNavTest, SeaRoomMeasuresTheOpenWater)
{
    struct SCase {
        const char* label;
        MapPos cell;
        std::uint32_t room;
    };
    const SCase cases[] = {
        {"land", MapPos(50, 50), 0},
        {"land at an edge", MapPos(39, 60), 4},
        {"land two cells off", MapPos(38, 60), 16},
        {"land only diagonal", MapPos(39, 39), 8},
        {"open sea", MapPos(8, 8), 10800},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(nav.GetSeaRoom(c.cell.FromGrid()), c.room) << c.label;
}

TEST_F(CNavTest, NodesByIndexWrap)
{
    EXPECT_EQ(nav.GetNodeByIndex(5), MapPos(97, 30));
    CNavData empty;
    EXPECT_EQ(empty.GetNodeByIndex(0), MapPos(4864, 3840));
}

TEST_F(CNavTest, TownRoutesComeFromTheCache)
{
    const CStadtHandle a = AddTown(0, MapPos(20, 200));
    const CStadtHandle b = AddTown(1, MapPos(500, 200));
    AddTown(7, MapPos(20, 20));
    nav.SetRouteCacheSize(1);
    const MapPos ends[2] = {MapPos(20, 200), MapPos(500, 200)};
    CPosList *first = nullptr, *second = nullptr;
    CStadtHandle from, to;
    EXPECT_FALSE(nav.FindPath(CPosList(ends, 2), first, from, to));
    EXPECT_EQ(from, a);
    EXPECT_EQ(to, b);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Length(), 6);
    EXPECT_FALSE(nav.FindPath(CPosList(ends, 2), second, from, to));
    EXPECT_EQ(first, second);
    EXPECT_EQ(nav.GetOrCreateTownRoute(0, 1), first);

    nav.SetRouteCacheSize(8);
    EXPECT_EQ(nav.GetTownRoute(0, 1), first) << "growing the cache keeps its routes";
    EXPECT_EQ(nav.GetOrCreateTownRoute(1, 0)->Length(), 6);
    EXPECT_EQ(nav.GetOrCreateTownRoute(1, 3), nullptr) << "no town in slot 3";

    CNavData small;
    const SFileSet files(IslandSea());
    ASSERT_TRUE(small.LoadFromBytes(files.Files()));
    CPosList* none = first;
    EXPECT_FALSE(small.FindPath(CPosList(ends, 2), none, from, to));
    EXPECT_EQ(none, nullptr) << "a town pair beyond the cache has no route";

    const MapPos open[2] = {MapPos(20, 200), MapPos(24, 24)};
    CPosList* own = nullptr;
    EXPECT_TRUE(nav.FindPath(CPosList(open, 2), own, from, to));
    EXPECT_EQ(from, a);
    EXPECT_TRUE(to.IsEmpty());
    delete own;
}

TEST_F(CNavTest, RoutePointsAlongTheWay)
{
    MapPos out;
    nav.CalcRoutePoint(MapPos(20, 20), MapPos(420, 20), 0, out);
    EXPECT_EQ(out, MapPos(20, 20));
    nav.CalcRoutePoint(MapPos(20, 20), MapPos(420, 20), 100, out);
    EXPECT_EQ(out, MapPos(420, 20));
    nav.CalcRoutePoint(MapPos(20, 20), MapPos(420, 20), 50, out);
    EXPECT_EQ(out, MapPos(220, 20));
    nav.CalcRoutePoint(MapPos(20, 200), MapPos(500, 200), 50, out);
    EXPECT_TRUE(nav.IsWater(out));
}

namespace {

// The line test as a plain walk: one cell lookup at a time through IsCellBlocked, with the
// junction table's reach of a table in which every line is tested.
bool ReferenceLineFree(const CNavData& nav, MapPos a, MapPos b)
{
    if (a == b)
        return true;
    const auto inTable = [&nav](MapPos p) {
        return p.x >= 0 && p.y >= 0 && std::uint32_t(p.x / CNavData::COARSE) < nav.GetJunctionColumns() &&
               std::uint32_t(p.y / CNavData::COARSE) < nav.GetJunctionRows();
    };
    if (!inTable(a) || !inTable(b))
        return false;
    const std::int32_t dx = std::int32_t(b.x) - a.x, dy = std::int32_t(b.y) - a.y;
    const bool majorX = std::abs(dx) >= std::abs(dy);
    const std::int32_t majorDiff = majorX ? dx : dy, minorDiff = majorX ? dy : dx;
    const std::int32_t steps = std::abs(majorDiff);
    const std::int32_t dir = majorDiff >= 0 ? 1 : -1;
    const std::int64_t step = (std::int64_t(minorDiff) * 65536) / steps;
    std::int64_t minor = std::int64_t(majorX ? a.y : a.x) * 65536 + 0x8000;
    std::int32_t major = majorX ? a.x : a.y;
    for (std::int32_t i = 1; i < steps; ++i) {
        major += dir;
        minor += step;
        const auto cell = [&](std::int64_t m) {
            const std::int32_t mi = std::int32_t(m >> 16);
            return majorX ? MapPos(major, mi) : MapPos(mi, major);
        };
        if (nav.IsCellBlocked(cell(minor)) && nav.IsCellBlocked(cell(minor - step)))
            return false;
    }
    return true;
}

std::vector<std::uint8_t> ReadDemoFile(const char* name)
{
    std::ifstream in(std::filesystem::path(TM2_GAMEDATA_DIR) / name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares both ways of a line with the reference; returns the number of free lines seen.
int ExpectSameLines(const CNavData& nav, const std::vector<std::pair<MapPos, MapPos>>& lines)
{
    int free = 0;
    for (const auto& [a, b] : lines) {
        const bool got = nav.IsLineFree(a, b);
        EXPECT_EQ(got, ReferenceLineFree(nav, a, b))
            << "(" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")";
        EXPECT_EQ(nav.IsLineFree(b, a), ReferenceLineFree(nav, b, a))
            << "(" << b.x << ", " << b.y << ") to (" << a.x << ", " << a.y << ")";
        free += got ? 1 : 0;
    }
    return free;
}

}  // namespace

// The line test skips all-water blocks; it must answer exactly as the cell-by-cell walk does.
TEST(NavDataLines, TheFastLineTestAnswersAsTheCellWalkOnTheDemoGrid)
{
    const std::vector<std::uint8_t> matrix = ReadDemoFile(CNavData::MATRIX_FILE),
                                    nodes = ReadDemoFile(CNavData::NODES_FILE),
                                    table = ReadDemoFile(CNavData::TABLE_FILE);
    CNavData nav;
    ASSERT_TRUE(nav.LoadFromBytes({matrix, nodes, table, {}, false})) << CNavData::LastError();
    const std::int32_t w = nav.GetWidth(), h = nav.GetHeight();
    std::mt19937 random(14);
    std::vector<std::pair<MapPos, MapPos>> lines;
    const auto any = [&](std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(random);
    };
    for (int i = 0; i < 20000; ++i) {
        const MapPos a(any(0, w - 1), any(0, h - 1));
        // Long lines across the map, and short ones that stay near the coasts they start at.
        const std::int32_t r = i % 2 == 0 ? std::max(w, h) : 40;
        lines.push_back({a, MapPos(std::clamp(a.x + any(-r, r), 0, w - 1), std::clamp(a.y + any(-r, r), 0, h - 1))});
    }
    const int free = ExpectSameLines(nav, lines);
    EXPECT_GT(free, 2000) << "the sample must hold free lines as well as blocked ones";
    EXPECT_LT(free, 18000);
}

TEST(NavDataLines, TheFastLineTestAnswersAsTheCellWalkOnASmallGrid)
{
    // 37 x 29 cells: the blocks along the right and bottom edges are cut by the grid's edge. An
    // all-water 8 x 8 block at (8..15, 8..15) with one land cell just beside it, a land cell
    // in a block's corner, and a land wall with a one-cell gap.
    CNavFileWriter w(37, 29);
    w.SetBlocked(16, 12);
    w.SetBlocked(31, 0);
    w.SetBlocked(24, 23);
    for (int y = 0; y < 29; ++y)
        if (y != 20)
            w.SetBlocked(28, y);
    const SFileSet files(w);
    CNavData nav;
    ASSERT_TRUE(nav.LoadFromBytes(files.Files())) << CNavData::LastError();
    std::vector<std::pair<MapPos, MapPos>> lines;
    for (std::int32_t x = -2; x <= 38; ++x)
        for (std::int32_t y = -2; y <= 30; y += 4) {
            lines.push_back({MapPos(x, y), MapPos(x, y)});  // a == b, also outside
            lines.push_back({MapPos(x, y), MapPos(36 - x, 28 - y)});  // through the middle
            lines.push_back({MapPos(x, y), MapPos(x + 13, y + 13)});  // diagonals
            lines.push_back({MapPos(x, y), MapPos(x + 9, y - 7)});
            lines.push_back({MapPos(x, 0), MapPos(x + y, 0)});  // along the top edge
            lines.push_back({MapPos(36, x), MapPos(36, x + y)});  // along the right edge
            lines.push_back({MapPos(x, 28), MapPos(36, 28 - y)});  // from the bottom edge
        }
    std::mt19937 random(37);
    std::uniform_int_distribution<std::int32_t> cx(-3, 39), cy(-3, 31);
    for (int i = 0; i < 5000; ++i)
        lines.push_back({MapPos(cx(random), cy(random)), MapPos(cx(random), cy(random))});
    const int free = ExpectSameLines(nav, lines);
    EXPECT_GT(free, 100);
    EXPECT_FALSE(nav.IsLineFree(MapPos(8, 12), MapPos(20, 12))) << "the land cell beside the water block";
    EXPECT_TRUE(nav.IsLineFree(MapPos(20, 20), MapPos(34, 20))) << "through the gap in the wall";
}

TEST(NavDataLines, TheFastLineTestAnswersAsTheCellWalkAroundWaterAreas)
{
    // 97 x 70 cells: 32 x 32 areas, those of the last column and row cut by the grid's edge.
    // The area at (0..31, 0..31) is all water, with a land cell just past its right edge, in
    // the first column of the next area; the area at (32..63, 32..63) holds one land cell in
    // its last corner; the cell just past that corner is land too.
    CNavFileWriter w(97, 70);
    w.SetBlocked(32, 5);
    w.SetBlocked(63, 63);
    w.SetBlocked(64, 64);
    const SFileSet files(w);
    CNavData nav;
    ASSERT_TRUE(nav.LoadFromBytes(files.Files())) << CNavData::LastError();
    std::vector<std::pair<MapPos, MapPos>> lines;
    for (std::int32_t x = -2; x <= 99; ++x)
        for (std::int32_t y = -2; y <= 72; y += 3) {
            lines.push_back({MapPos(x, y), MapPos(96 - x, 69 - y)});  // through the middle
            lines.push_back({MapPos(x, y), MapPos(x + 31, y + 31)});  // within one area's side
            lines.push_back({MapPos(x, y), MapPos(x + 32, y + 32)});  // an area's side
            lines.push_back({MapPos(x, y), MapPos(x + 33, y - 32)});  // one past it
            lines.push_back({MapPos(x, y), MapPos(x + 70, y + 9)});  // long and flat
            lines.push_back({MapPos(x, y), MapPos(x - 5, y + 66)});  // long and steep
        }
    std::mt19937 random(97);
    std::uniform_int_distribution<std::int32_t> cx(-3, 99), cy(-3, 72);
    for (int i = 0; i < 20000; ++i)
        lines.push_back({MapPos(cx(random), cy(random)), MapPos(cx(random), cy(random))});
    const int free = ExpectSameLines(nav, lines);
    EXPECT_GT(free, 1000);
    EXPECT_FALSE(nav.IsLineFree(MapPos(0, 5), MapPos(40, 5))) << "the land cell past the water area";
    EXPECT_TRUE(nav.IsLineFree(MapPos(0, 4), MapPos(40, 4))) << "one row beside it";
    EXPECT_TRUE(nav.IsLineFree(MapPos(0, 6), MapPos(40, 6))) << "one row on the other side";
    EXPECT_FALSE(nav.IsLineFree(MapPos(40, 63), MapPos(90, 63))) << "the land cell in the area's corner";
    EXPECT_TRUE(nav.IsLineFree(MapPos(40, 62), MapPos(90, 62))) << "one row above it";
}

// The demo data set's navigation files as the game reads them.
struct SDemoNavFiles {
    std::vector<std::uint8_t> matrix = ReadDemoFile(CNavData::MATRIX_FILE), nodes = ReadDemoFile(CNavData::NODES_FILE),
                              table = ReadDemoFile(CNavData::TABLE_FILE),
                              junctions = ReadDemoFile(CNavData::JUNCTIONS_FILE);
    CNavData::SFiles Files() const { return {matrix, nodes, table, junctions, !junctions.empty()}; }
};

// The nodes in sight of a cell are kept for the cells asked last. Over more cells than are kept,
// asked again and again, every answer is the one a freshly loaded navigation data gives.
TEST(NavDataRoutes, NearestNodesAnswerTheSameFromWhatIsKept)
{
    const SDemoNavFiles demo;
    const CNavData::SFiles files = demo.Files();
    CNavData nav, fresh;
    ASSERT_TRUE(nav.LoadFromBytes(files)) << CNavData::LastError();
    std::mt19937 random(22);
    std::vector<MapPos> cells;
    while (cells.size() < 150) {
        const MapPos c(std::int32_t(random() % nav.GetWidth()), std::int32_t(random() % nav.GetHeight()));
        if (!nav.IsCellBlocked(c))
            cells.push_back(c);
    }
    int routed = 0;
    for (std::size_t i = 0; i < 450; ++i) {
        const MapPos from = cells[i % cells.size()], to = cells[(i * 7 + 3) % cells.size()];
        std::uint16_t s, g, freshS, freshG;
        nav.FindNearestNodes(from, to, s, g);
        ASSERT_TRUE(fresh.LoadFromBytes(files));
        fresh.FindNearestNodes(from, to, freshS, freshG);
        ASSERT_EQ(s, freshS) << i;
        ASSERT_EQ(g, freshG) << i;
        routed += s != CNavData::NO_NODE ? 1 : 0;
    }
    EXPECT_GT(routed, 400) << "the sample's cells see route nodes";
}

// One start asked with ever new goals: when the kept answers are all used and the goal's answer
// takes the oldest place, the start's answer must not be the one it overwrites.
TEST(NavDataRoutes, NearestNodesFromOneStartToManyGoals)
{
    const SDemoNavFiles demo;
    const CNavData::SFiles files = demo.Files();
    CNavData nav, fresh;
    ASSERT_TRUE(nav.LoadFromBytes(files)) << CNavData::LastError();
    std::mt19937 random(17);
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    std::vector<MapPos> cells;
    while (cells.size() < CNavData::SIGHT_CACHE + 45) {
        const MapPos c(std::int32_t(random() % nav.GetWidth()), std::int32_t(random() % nav.GetHeight()));
        if (!nav.IsCellBlocked(c) && seen.insert({c.x, c.y}).second)
            cells.push_back(c);
    }
    int routed = 0;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        std::uint16_t s, g, freshS, freshG;
        nav.FindNearestNodes(cells[0], cells[i], s, g);
        ASSERT_TRUE(fresh.LoadFromBytes(files));
        fresh.FindNearestNodes(cells[0], cells[i], freshS, freshG);
        ASSERT_EQ(s, freshS) << i;
        ASSERT_EQ(g, freshG) << i;
        routed += s != CNavData::NO_NODE ? 1 : 0;
    }
    EXPECT_GT(routed, 250) << "the start sees route nodes";
}

// The start and goal nodes against every pair worked out in full: the least 32-bit cost of the
// line from the start cell to s, the table from s to g and the line from g to the goal cell,
// of equal costs the lowest s, then the lowest g. The sample holds winners at every rank up to
// well past the first few start nodes tried, so that the search that goes on past them answers
// too, at the boundary between them (ranks 7 and 8) as well.
TEST(NavDataRoutes, NearestNodesAreTheCheapestPairInSight)
{
    const SDemoNavFiles demo;
    CNavData nav;
    ASSERT_TRUE(nav.LoadFromBytes(demo.Files())) << CNavData::LastError();
    const std::uint16_t n = nav.GetNodeCount();
    const auto distance = [](MapPos a, MapPos b) {
        const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
        return std::uint32_t(std::sqrt(dx * dx + dy * dy) + 0.5);
    };
    std::mt19937 random(63);
    std::vector<int> ranks(n + 1, 0);
    for (int i = 0; i < 1500; ++i) {
        MapPos from(std::int32_t(random() % nav.GetWidth()), std::int32_t(random() % nav.GetHeight()));
        MapPos to(std::int32_t(random() % nav.GetWidth()), std::int32_t(random() % nav.GetHeight()));
        if (nav.IsCellBlocked(from) || nav.IsCellBlocked(to))
            continue;
        // Each start node's best goal and cost; the winner is the cheapest start in sight.
        std::vector<std::uint16_t> sighted;
        for (std::uint16_t g = 0; g < n; ++g)
            if (nav.IsLineFree(nav.GetNode(g), to))
                sighted.push_back(g);
        std::vector<std::tuple<std::int32_t, std::uint16_t, std::uint16_t>> starts;
        for (std::uint16_t s = 0; s < n; ++s) {
            std::int32_t best = 0x7fffffff;
            std::uint16_t goal = CNavData::NO_NODE;
            for (const std::uint16_t g : sighted) {
                const std::int32_t cost = std::int32_t(distance(from, nav.GetNode(s)) + nav.GetEntry(s, g).distance +
                                                       distance(to, nav.GetNode(g)));
                if (cost < best) {
                    best = cost;
                    goal = g;
                }
            }
            if (goal != CNavData::NO_NODE)
                starts.emplace_back(best, s, goal);
        }
        std::sort(starts.begin(), starts.end());
        std::uint16_t wantS = CNavData::NO_NODE, wantG = CNavData::NO_NODE;
        std::size_t rank = starts.size();
        for (std::size_t r = 0; r < starts.size() && rank == starts.size(); ++r)
            if (nav.IsLineFree(from, nav.GetNode(std::get<1>(starts[r])))) {
                rank = r;
                wantS = std::get<1>(starts[r]);
                wantG = std::get<2>(starts[r]);
            }
        std::uint16_t s, g;
        nav.FindNearestNodes(from, to, s, g);
        ASSERT_EQ(s, wantS) << i << " rank " << rank;
        ASSERT_EQ(g, wantG) << i << " rank " << rank;
        ++ranks[std::min<std::size_t>(rank, n)];
    }
    EXPECT_GT(ranks[0], 100);
    EXPECT_GT(ranks[7], 0) << "the last of the first few";
    EXPECT_GT(ranks[8], 0) << "the first past them";
    EXPECT_GT(std::accumulate(ranks.begin() + 9, ranks.end() - 1, 0), 0) << "further on";
}

// Nodes on the straight line from the start cell to the goal cell, nine of them ten cells apart:
// every pair costs the same, so the lowest start and goal win. The nearest node to the start
// (node 0) is the last of the nine in the order of their lengths to the goal, met when eight
// others are kept: its cost equals the last one kept, and a line no longer than its longer side
// (along an axis) or longer (a slant of 3 by 4) must not pass it over.
TEST(NavDataRoutes, NearestNodesOfEqualCostOnTheLineToTheGoal)
{
    struct SCase {
        const char* label;
        MapPos from, step, to;
    };
    const SCase cases[] = {
        {"along an axis", MapPos(0, 10), MapPos(10, 0), MapPos(100, 10)},
        {"on a slant", MapPos(0, 0), MapPos(6, 8), MapPos(60, 80)},
    };
    for (const SCase& c : cases) {
        CNavFileWriter w(128, 96);
        for (std::int32_t k = 1; k <= 9; ++k)
            w.AddNode(MapPos(c.from.x + k * c.step.x, c.from.y + k * c.step.y));
        w.ComputeTable();
        const SFileSet files(w);
        CNavData nav;
        ASSERT_TRUE(nav.LoadFromBytes(files.Files())) << CNavData::LastError();
        std::uint16_t s, g;
        nav.FindNearestNodes(c.from, c.to, s, g);
        EXPECT_EQ(s, 0) << c.label;
        EXPECT_EQ(g, 0) << c.label;
    }
}
