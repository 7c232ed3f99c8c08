/*
 * Checks the table of town distances on a small sea map: values computed from sea routes, the save
 * stream, the fixed-size file and growth town by town. The table and the town list are globals, so
 * the fixture empties both before and after a test. SetUp only writes the map files. A test calls
 * Start once its extra files are in the archive folder, since Start mounts the archive and loads
 * the navigation data that the routes come from.
 */
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Towns/CStadt.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"
#include "support/NavFixture.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NNavTest;

namespace {

struct DistanceMapTest : ::testing::Test {
    NTestSupport::CTestArchive archive{"distances"};
    void SetUp() override
    {
        Towns().clear();
        g_DistanceMap.Free();
        IslandSea().WriteFiles(archive.Folder().Path());
    }
    void Start()
    {
        ASSERT_TRUE(archive.Mount());
        ASSERT_TRUE(CNavData::Init()) << CNavData::LastError();
        CNavData::Get()->SetRouteCacheSize(3);
    }
    void TearDown() override
    {
        CNavData::Destroy();
        g_DistanceMap.Free();
        Towns().clear();
        InstallTownLookups();
    }
};

// Takes the root of each segment before adding, so rounding happens per segment and not once on
// the total. A route of one point or none gives 0.
std::int32_t SummedSegments(const CPosList& route)
{
    std::int32_t sum = 0;
    for (std::uint16_t i = 1; i < route.Length(); ++i)
        sum += std::int32_t(IntegerSqrt(std::uint64_t(route[i - 1].SquaredDistance(route[i]))));
    return sum;
}

}  // namespace

TEST_F(DistanceMapTest, ComputedDistancesAreTheSummedSegmentsOfTheRoutes)
{
    Start();
    const CStadtHandle a = AddTown(0, MapPos(20, 200));
    const CStadtHandle b = AddTown(2, MapPos(500, 200));
    AddTown(1, MapPos(20, 20));
    CDistanceMap& map = g_DistanceMap;
    map.Load();
    // The size is the highest town index plus one, whatever the order of adding: towns 0, 2 and 1
    // give 3.
    ASSERT_EQ(map.GetSize(), 3);
    const CPosList* ab = CNavData::Get()->GetTownRoute(0, 2);
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(map.GetDistance(0, 2), SummedSegments(*ab));
    EXPECT_EQ(map.GetDistance(2, 0), SummedSegments(*CNavData::Get()->GetTownRoute(2, 0)));
    // Both towns have x 20, so the route is the straight run 200 - 20 = 180.
    EXPECT_EQ(map.GetDistance(0, 1), 180);
    EXPECT_EQ(map.GetDistance(1, 1), 0);
    // Index 3 lies outside a table of size 3 and gives -1; a slot inside the table without a town
    // holds 0 instead.
    EXPECT_EQ(map.GetDistance(0, 3), -1);
    EXPECT_EQ(map.ComputeDistance(a, b), std::uint16_t(SummedSegments(*ab)));
    EXPECT_EQ(map.ComputeDistance(a, CStadtHandle(CObjectHandle::Make(0, 1, 2))), CDistanceMap::INVALID)
        << "stale serial";

    // A table written to the save stream reads back the same; the marker is checked.
    const auto bytes = WriteTwoPass([&](CMemStream& s) { map.Write(s); });
    // One count byte, 3 * 3 entries of two bytes and the marker make 20 bytes.
    ASSERT_EQ(bytes.size(), 1u + 2 * 9 + 1);
    CDistanceMap back;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    back.Read(in);
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { back.Write(s); }), bytes);
    // A table of more towns than the bytes hold is refused before it is made; so is the marker.
    const struct {
        const char* label;
        std::uint8_t towns;
        std::uint8_t marker;
        SLoadRefusal refusal;
    } cases[] = {
        {"as written", 3, MARKER_GROUP, {}},
        {"a wrong marker", 3, 'e', {"DistanceMap", 76}},
        {"four towns in the bytes of three", 4, MARKER_GROUP, ShortStreamRefusal()},
        {"the most towns", 255, MARKER_GROUP, ShortStreamRefusal()},
    };
    // Each case patches a fresh copy of the good bytes. Four towns need 2 * 16 = 32 entry bytes
    // where only 19 bytes follow the count; 255 towns would need 130050.
    for (const auto& c : cases) {
        auto bad = bytes;
        bad.front() = c.towns;
        bad.back() = c.marker;
        CMemStream badIn(bad.data(), std::uint32_t(bad.size()));
        EXPECT_EQ(LoadRefusal([&] { back.Read(badIn); }), c.refusal) << c.label;
    }
    // A table whose memory cannot be had is refused and leaves no table behind.
    {
        CMemStream again(bytes.data(), std::uint32_t(bytes.size()));
        // The table of three towns takes 18 bytes, so requests of that size are the ones to fail.
        const auto fail = CFailAllocations::OfSize(2 * 9);
        EXPECT_EQ(LoadRefusal([&] { back.Read(again); }), (SLoadRefusal{"DistanceMap", CDistanceMap::NO_TABLE}));
        EXPECT_EQ(fail.Fired(), 1u);
    }
    EXPECT_EQ(back.GetSize(), 0);
}

TEST_F(DistanceMapTest, TheFileIsUsedOnlyAtItsExactSize)
{
    std::string file(CDistanceMap::FILE_SIZE, '\0');
    // Row 3, column 4 of a 60-wide table is entry 184, at bytes 368 and 369. The low byte comes
    // first, so 0x34, 0x12 reads as 0x1234.
    file[2 * (60 * 3 + 4)] = char(0x34);
    file[2 * (60 * 3 + 4) + 1] = char(0x12);
    archive.Write("data/TownDistances.ini", file);
    Start();
    g_DistanceMap.Load();
    EXPECT_EQ(g_DistanceMap.GetSize(), 60);
    EXPECT_EQ(g_DistanceMap.GetDistance(3, 4), 0x1234);
    EXPECT_EQ(g_DistanceMap.FileBytes(), file);

    // 60 * 60 entries of two bytes are 7200, so these files are one entry short and one entry too
    // long.
    for (const std::size_t size : {std::size_t(7198), std::size_t(7202)}) {
        NTestSupport::CTestArchive other("distances_size");
        IslandSea().WriteFiles(other.Folder().Path());
        other.Write("Data/TownDistances.ini", std::string(size, '\x01'));
        ASSERT_TRUE(other.Mount());
        ASSERT_TRUE(CNavData::Init());
        CNavData::Get()->SetRouteCacheSize(1);
        Towns().clear();
        AddTown(1, MapPos(20, 20));
        g_DistanceMap.Load();
        // Town 1 alone gives a computed size of 2. Had the file been used, the size would be 60
        // and the entry for (1, 1) 0x0101, not 0.
        EXPECT_EQ(g_DistanceMap.GetSize(), 2) << size << " bytes: computed instead";
        EXPECT_EQ(g_DistanceMap.GetDistance(1, 1), 0);
    }
}

TEST_F(DistanceMapTest, GrowingKeepsEntriesAndAnEmptyTableIsTwoBytes)
{
    Start();
    const CStadtHandle a = AddTown(0, MapPos(20, 20));
    CDistanceMap& map = g_DistanceMap;
    map.AddTown(a);
    ASSERT_EQ(map.GetSize(), 1);
    const CStadtHandle b = AddTown(2, MapPos(420, 20));
    map.AddTown(b);
    // Town 2 needs index 2, so the table jumps from size 1 to 3 and slot 1 exists without a town.
    ASSERT_EQ(map.GetSize(), 3);
    EXPECT_EQ(map.GetDistance(0, 2), 400);
    EXPECT_EQ(map.GetDistance(2, 0), 400);
    EXPECT_EQ(map.GetDistance(1, 0), 0) << "a slot without a town stays 0";

    map.Free();
    // What remains is the count 0, no entries and the marker.
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { map.Write(s); }), std::vector<std::uint8_t>({0, '{'}));
}
