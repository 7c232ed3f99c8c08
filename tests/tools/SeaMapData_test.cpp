// The demo sea map as generated into the game data folder, and the route tool over it.
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Map/CNavData.h"
#include "Support/CArchiveManager.h"
#include "datagen/CSeaRouteCheck.h"
#include "datagen/SeaMapSource.h"
#include "support/NavFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct SRun {
    int status = -1;
    std::string output;
};

SRun RunNavTool(const std::string& arguments)
{
    const std::string command = std::string(TM2_BINARY_DIR) + "/bin/navtool " + arguments + " 2>&1";
    SRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    run.status = pclose(pipe);
    return run;
}

std::string Data()
{
    return std::string(" --data ") + TM2_GAMEDATA_DIR + " ";
}

std::vector<MapPos> RoutePoints(const std::string& output)
{
    std::vector<MapPos> points;
    std::stringstream in(output);
    std::string line;
    std::getline(in, line);
    for (int x, y; std::getline(in, line) && std::sscanf(line.c_str(), " %d %d", &x, &y) == 2;)
        points.push_back(MapPos(x, y));
    return points;
}

// The generated data folder itself is the archive.
struct DemoSeaMap : ::testing::Test {
    NVelLib::CArchiveManager demo;
    void Mount()
    {
        ASSERT_TRUE(demo.AddArchive(TM2_GAMEDATA_DIR));
        NVelLib::g_pArchiveMgr = &demo;
        ASSERT_TRUE(CNavData::Init()) << CNavData::LastError();
    }
    void TearDown() override
    {
        CNavData::Destroy();
        g_DistanceMap.Free();
        NVelLib::g_pArchiveMgr = nullptr;
    }
};

}  // namespace

// Two basins of a 512 x 256 map unit sea, parted by a wall of land with one channel; a town on
// either side of the wall.
NDemoData::SSeaMap TwoBasins(bool channelBlocked)
{
    NDemoData::SSeaMap map;
    map.width = 128;
    map.height = 64;
    map.towns = 2;
    map.land = {{MapPos(240, 0), MapPos(272, 0), MapPos(272, 112), MapPos(240, 112)},
                {MapPos(240, 144), MapPos(272, 144), MapPos(272, 256), MapPos(240, 256)}};
    if (channelBlocked)
        map.land.push_back({MapPos(240, 104), MapPos(272, 104), MapPos(272, 152), MapPos(240, 152)});
    map.points = {{MapPos(232, 60), {}, 0, "West"}, {MapPos(280, 200), {}, 0, "East"}};
    return map;
}

TEST(SeaMapChecks, PassWithTheChannelOpenAndNameThePairWhenItIsBlocked)
{
    NDemoData::SSeaMap open = TwoBasins(false);
    const CNavFileWriter files = NDemoData::BuildNavFiles(open);
    EXPECT_GE(files.Nodes().size(), 2u) << "nodes off the channel's corners";

    NDemoData::SSeaMap blocked = TwoBasins(true);
    try {
        NDemoData::BuildNavFiles(blocked);
        ADD_FAILURE() << "a sea without a way between its towns was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no way by water from West to East"), std::string::npos) << e.what();
    }
}

// Each check of the generator on a small sea that fails it alone, named in its message.
TEST(SeaMapChecks, EachCheckNamesItsFault)
{
    struct SCase {
        const char* label;
        CNavFileWriter sea;
        std::vector<NDemoData::SSeaTown> towns;
        const char* expected;
    };
    // 128 x 64 cells: a wall at cells 60-67 with a channel at rows 28-35, nodes only in the west.
    CNavFileWriter halfBlind(128, 64);
    halfBlind.BlockRect(60, 0, 67, 27);
    halfBlind.BlockRect(60, 36, 67, 63);
    halfBlind.AddNode(MapPos(30, 10));
    halfBlind.AddNode(MapPos(30, 50));
    halfBlind.ComputeTable();
    // The island sea with its legs round the island blocked after the table was made.
    CNavFileWriter blockedLegs = NNavTest::IslandSea();
    blockedLegs.BlockRect(64, 28, 64, 32);
    blockedLegs.BlockRect(64, 95, 64, 99);
    // The island sea with its nodes far out in the corners.
    CNavFileWriter farNodes(128, 128);
    farNodes.BlockRect(40, 40, 87, 87);
    for (const MapPos node : {MapPos(2, 2), MapPos(125, 2), MapPos(125, 125), MapPos(2, 125)})
        farNodes.AddNode(node);
    farNodes.ComputeTable();
    const std::vector<NDemoData::SSeaTown> westEast = {{MapPos(100, 256), "West"}, {MapPos(412, 256), "East"}};
    SCase cases[] = {
        {"water without a node in sight",
         halfBlind,
         {{MapPos(120, 40), "North"}, {MapPos(120, 200), "South"}},
         "sees no route node"},
        {"a route over land", blockedLegs, westEast, "the route from West to East crosses land"},
        {"a route too long", farNodes, westEast, "the route from West to East is "},
    };
    for (SCase& c : cases) {
        const NNavTest::SFileSet files(c.sea);
        CNavData nav;
        ASSERT_TRUE(nav.LoadFromBytes(files.Files())) << c.label << ": " << CNavData::LastError();
        try {
            NDemoData::CSeaRouteCheck(nav, c.towns).Verify();
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.label << ": " << e.what();
        }
    }
}

TEST(RouteTool, StraightLineAroundAnIslandAndTheCachedTownRoute)
{
    const SRun clear = RunNavTool(Data() + "route 1000 1000 1400 1100");
    EXPECT_EQ(clear.status, 0) << clear.output;
    EXPECT_EQ(RoutePoints(clear.output).size(), 2u) << clear.output;

    // From the Gulf north of Cuba to the sea south of it: the straight line crosses the island.
    const SRun around = RunNavTool(Data() + "route 2100 1450 2500 1800");
    ASSERT_EQ(around.status, 0) << around.output;
    const auto points = RoutePoints(around.output);
    ASSERT_GE(points.size(), 4u) << around.output;
    EXPECT_EQ(points.front(), MapPos(2100, 1450));
    EXPECT_EQ(points.back(), MapPos(2500, 1800));
    EXPECT_EQ(points.size() % 2, 0u) << "two points for every rounded node corner";

    const SRun towns = RunNavTool(Data() + "towns 1 44");
    EXPECT_EQ(towns.status, 0) << towns.output;
    EXPECT_NE(towns.output.find("asked twice: the same cached route"), std::string::npos) << towns.output;

    const SRun land = RunNavTool(Data() + "water 2000 200");
    EXPECT_NE(land.output.find("land, sea room 0"), std::string::npos) << land.output;
}

TEST(RouteTool, RefusesMalformedNavigationFiles)
{
    struct SCase {
        const char* label;
        const char* file;
        std::size_t at;  // byte to change, or npos to cut the last byte
        char value;
    };
    const SCase cases[] = {
        {"short file", "NavData/matrix_int.dat", std::string::npos, 0},
        {"next index >= n", "NavData/matrix_int.dat", 5, char(0x7f)},
        {"node outside the grid", "NavData/nav_vec.dat", 5, char(0x7f)},
    };
    for (const SCase& c : cases) {
        NTestSupport::CTempFolder folder("navbad");
        std::filesystem::create_directories(folder.Path() / "NavData");
        for (const char* f : {"NavData/nav_matrix.dat", "NavData/nav_vec.dat", "NavData/matrix_int.dat"})
            std::filesystem::copy_file(std::filesystem::path(TM2_GAMEDATA_DIR) / f, folder.Path() / f);
        std::string bytes;
        {
            std::ifstream in(folder / c.file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        if (c.at == std::string::npos)
            bytes.pop_back();
        else
            bytes[c.at] = c.value;
        folder.Write(c.file, bytes);
        const SRun run = RunNavTool(" --data " + folder.Path().string() + " route 10 10 20 20");
        EXPECT_NE(run.status, 0) << c.label;
        EXPECT_NE(run.output.find(std::filesystem::path(c.file).filename().string()), std::string::npos)
            << c.label << ": " << run.output;
    }
}

TEST_F(DemoSeaMap, TownsStandOnWaterAndTheDistancesFollowTheRoutes)
{
    Mount();
    CNavData& nav = *CNavData::Get();
    EXPECT_EQ(nav.GetWidth(), 1216);
    EXPECT_EQ(nav.GetHeight(), 960);
    EXPECT_GT(nav.GetNodeCount(), 24) << "a node off every convex corner of the coast";

    // The next-node table is consistent: every walk reaches its goal, and the distances add up.
    const std::uint16_t n = nav.GetNodeCount();
    for (std::uint16_t s = 0; s < n; ++s)
        for (std::uint16_t g = 0; g < n; ++g) {
            if (s == g)
                continue;
            const std::uint16_t next = nav.GetEntry(s, g).next;
            EXPECT_TRUE(nav.IsLineFree(nav.GetNode(s), nav.GetNode(next))) << s << "->" << next;
            const std::uint32_t rest = next == g ? 0 : nav.GetEntry(next, g).distance;
            EXPECT_EQ(nav.GetEntry(s, g).distance, nav.GetEntry(s, next).distance + rest) << s << "->" << g;
        }

    // With no towns to measure, only the shipped file can fill the table.
    g_DistanceMap.Load();
    EXPECT_EQ(g_DistanceMap.GetSize(), 60) << "data/TownDistances.ini is found in the data folder";
    const std::string shipped = g_DistanceMap.FileBytes();

    // The generator's checks pass on the demo map (they throw naming the fault otherwise).
    NDemoData::SSeaMap map = NDemoData::ReadSeaMap(std::filesystem::path(TM2_SOURCE_DIR) / "data");
    ASSERT_NO_THROW(NDemoData::BuildNavFiles(map));
    NDemoData::CTownTable towns(map);
    for (unsigned t = 0; t < NDemoData::SSeaMap::TOWNS; ++t)
        EXPECT_TRUE(nav.IsWater(map.points[t].approach)) << map.points[t].name;

    // The shipped table is what the routes measure.
    nav.SetRouteCacheSize(59);
    CDistanceMap& distances = g_DistanceMap;
    distances.Load();
    ASSERT_EQ(distances.GetSize(), 60);
    EXPECT_EQ(distances.FileBytes(), shipped);
    for (std::uint16_t a = 0; a < 60; a += 7)
        for (std::uint16_t b = 0; b < 60; b += 5) {
            const CPosList* route = a == b ? nullptr : nav.GetOrCreateTownRoute(a, b);
            std::int32_t sum = 0;
            for (std::uint16_t i = 1; route != nullptr && i < route->Length(); ++i)
                sum += std::int32_t(IntegerSqrt(std::uint64_t((*route)[i - 1].SquaredDistance((*route)[i]))));
            EXPECT_EQ(distances.GetDistance(a, b), sum) << a << "->" << b;
        }
}
