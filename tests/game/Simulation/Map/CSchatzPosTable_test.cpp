/*
 * Checks the position tables: how they load from ini files, how entries are reserved, released and
 * picked, and how a table is saved. The loaded tables are shared static state, one for a type, so
 * the fixture resets them before and after a test. The picking and stream tests work on local
 * tables instead, where an entry counts as free while its use count is 0.
 */
#include "OrvaneException.h"
#include "Simulation/CRandom.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Templates/CMemStream.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PositionTables : ::testing::Test {
    NTestSupport::CTestArchive archive{"positions"};
    void SetUp() override { CSchatzPosTable::ResetAll(); }
    void TearDown() override
    {
        CSchatzPosTable::ResetAll();
        archive.Unmount();
    }
    // Builds a table with one entry for each number given, used that many times. Entry i lies at
    // (100 * i, 10 * i), so a test can tell from a point which entry it came from.
    static CSchatzPosTable Table(std::initializer_list<std::uint8_t> uses)
    {
        CSchatzPosTable t;
        std::int16_t i = 0;
        for (const std::uint8_t u : uses) {
            t.Add(MapPos(100 * i, 10 * i), 0);
            for (std::uint8_t k = 0; k < u; ++k)
                t.AddUse(std::uint16_t(i));
            ++i;
        }
        return t;
    }
};

}  // namespace

TEST_F(PositionTables, FilesReadWithTheirScaleKindsAndSkippedEntries)
{
    archive.Write("Data/verstecke.ini",
                  "[Positionen]\nAnzahl=5\nPos0=10,20,6\nPos1=10,20,3\nPos2=7,8\nPos3=1,2,4\nPos4=3,4,2\n"
                  "[AnfahrPos]\nAnzahl=1\nPos0=300,400,13\n");
    archive.Write("Data/Piratenverstecke.ini", "[AnfahrPos]\nAnzahl=2\nPos0=500,600,3\nPos1=501,601,9\n"
                                               "[PiratenPositionen]\nAnzahl=2\nPos0=510,610,3\nPos1=520,620,4\n");
    ASSERT_TRUE(archive.Mount());
    for (std::uint32_t type = 0; type < CSchatzPosTable::TYPES; ++type)
        CSchatzPosTable::Load(type);
    const CSchatzPosTable& t = CSchatzPosTable::Of(CSchatzPosTable::TREASURE);
    ASSERT_EQ(t.Count(), 4);  // the entry with two values is skipped; the next takes its place
    // Treasure positions are scaled by 4 on loading: 10,20 becomes 40,80. The positions of the
    // approach and hideout tables below keep their file values.
    EXPECT_EQ(t.Entry(0).x, 40);
    EXPECT_EQ(t.Entry(0).y, 80);
    // Treasure kinds are translated, not copied: 6, 3, 4 and 2 in the file come out as 2, 0, 6 and
    // 4. The approach tables keep the low three bits, so 9 gives 1.
    EXPECT_EQ(t.Entry(0).kind, 2);
    EXPECT_EQ(t.Entry(1).kind, 0);
    EXPECT_EQ(t.Entry(2).kind, 6);
    EXPECT_EQ(t.Entry(2).x, 4);
    EXPECT_EQ(t.Entry(3).kind, 4);
    // Both files have an AnfahrPos section; 300 shows that the town table took the one from
    // verstecke.ini.
    EXPECT_EQ(CSchatzPosTable::Of(CSchatzPosTable::TOWN_APPROACH).Entry(0).x, 300);
    EXPECT_EQ(CSchatzPosTable::Of(CSchatzPosTable::TOWN_APPROACH).Entry(0).kind, 13 & 7);
    EXPECT_EQ(CSchatzPosTable::Of(CSchatzPosTable::TOWN_BUTTON).Count(), 0);  // no section
    EXPECT_EQ(CSchatzPosTable::Of(CSchatzPosTable::PIRATE_APPROACH).Entry(1).kind, 1);
    EXPECT_EQ(CSchatzPosTable::Of(CSchatzPosTable::PIRATE_HIDEOUT).Entry(1).x, 520);
    EXPECT_EQ(CSchatzPosTable::GetPos(0), MapPos(40, 80));
    // Four entries were kept, so index 4 is one past the end, though the file announces five.
    EXPECT_TRUE(CSchatzPosTable::GetPos(4).IsInvalid());
    EXPECT_THROW(CSchatzPosTable::Of(5), NOrvane::CException);
    EXPECT_THROW(CSchatzPosTable::Load(5), NOrvane::CException);
}

TEST_F(PositionTables, ReserveReleaseAndPicks)
{
    CSchatzPosTable t = Table({1, 0, 0});
    std::int16_t x = 0, y = 0;
    EXPECT_FALSE(t.ReservePos(0, x, y));
    // A refused reservation sets the coordinate to -1 and leaves the use count alone.
    EXPECT_EQ(x, -1);
    EXPECT_EQ(t.Entry(0).uses, 1);
    EXPECT_TRUE(t.ReservePos(1, x, y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 10);
    EXPECT_FALSE(t.ReservePos(3, x, y));
    t.Release(2, 0, 0);  // free: nothing changes
    EXPECT_EQ(t.Entry(2).uses, 0);
    t.Release(99, 100, 10);  // out of range: found by its point
    EXPECT_EQ(t.Entry(1).uses, 0);

    CSchatzPosTable p = Table({1, 1, 0, 1, 1, 0, 1, 1, 1, 0});  // free: 2, 5, 9
    // The number is reduced to the count of free entries: 7 % 3 is 1, and the second free entry is
    // 5.
    EXPECT_EQ(p.PickFreeRandom(7), 5);
    EXPECT_EQ(p.PickFreeRandom(0), 2);
    EXPECT_EQ(p.PickFreeRandom(2), 9);
    EXPECT_EQ(Table({1, 2}).PickFreeRandom(3), CSchatzPosTable::NONE);

    CSchatzPosTable u = Table({249});
    u.AddUse(0);
    EXPECT_EQ(u.Entry(0).uses, 250);
    // The count stops at 250, so further uses cannot wrap it round to 0 and make the entry look
    // free.
    u.AddUse(0);
    EXPECT_EQ(u.Entry(0).uses, 250);

    CRandom random(1);
    // Nothing within the radius: the nearest free entry; among equals the higher index.
    CSchatzPosTable n;
    n.Add(MapPos(0, 0), 0);
    n.Add(MapPos(1000, 0), 0);
    n.Add(MapPos(0, 1000), 0);
    n.Add(MapPos(-1000, 0), 0);
    // Entries 0 and 2 are both 500 away, entry 1 about 1118; the tie goes to 2.
    EXPECT_EQ(n.FindFreeNear(MapPos(0, 500), 10, random), 2);
    EXPECT_EQ(n.FindFreeNear(MapPos(0, 0), 0, random), 0);  // distance 0 is within radius 0
    n.AddUse(0);
    EXPECT_EQ(n.FindFreeNear(MapPos(0, 0), 10, random), 3);  // 1 and 3 equally near
    EXPECT_EQ(Table({1}).FindFreeNear(MapPos(0, 0), 10, random), CSchatzPosTable::NONE);
}

TEST_F(PositionTables, StreamRoundTripAndRefusals)
{
    CSchatzPosTable t = Table({0, 3, 1});
    const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& s) { t.Write(s); });
    // Two bytes of count, five and then one more for an entry, and the closing byte: 21 in all.
    ASSERT_EQ(bytes.size(), 2u + 3 * 5 + 3 + 1);
    CSchatzPosTable r;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    r.Read(in);
    EXPECT_EQ(r.Count(), 3);
    EXPECT_EQ(r.Capacity(), 3);
    EXPECT_EQ(r.Entry(1).uses, 3);
    EXPECT_EQ(bytes, WriteTwoPass([&](CMemStream& s) { r.Write(s); }));
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        // Starts with an entry in it, to show that a refused load leaves nothing of the old
        // content behind.
        CSchatzPosTable c = Table({0});
        CMemStream part(bytes.data(), std::uint32_t(cut));
        EXPECT_EQ(LoadRefusal([&] { c.Read(part); }), ShortStreamRefusal()) << cut;
        EXPECT_EQ(c.Count(), 0) << cut;
    }
    std::vector<std::uint8_t> bad = bytes;
    bad.back() = 0x24;
    CMemStream in2(bad.data(), std::uint32_t(bad.size()));
    EXPECT_EQ(LoadRefusal([&] { r.Read(in2); }), (SLoadRefusal{CSchatzPosTable::MODULE, 0x23}));
    EXPECT_EQ(r.Count(), 0);
    // Entries whose memory cannot be had are refused, and the table is left empty.
    {
        CSchatzPosTable c = Table({0});
        CMemStream again(bytes.data(), std::uint32_t(bytes.size()));
        // Made after the table and the stream, so that the failure hits an allocation of the load
        // and not of the setup.
        const auto fail = CFailAllocations::Nth(1);
        EXPECT_EQ(LoadRefusal([&] { c.Read(again); }), (SLoadRefusal{CSchatzPosTable::MODULE, 1}));
        EXPECT_EQ(fail.Fired(), 1u);
        EXPECT_EQ(c.Count(), 0);
    }
    // An empty table writes its count and the closing byte only.
    CSchatzPosTable e;
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { e.Write(s); }), (std::vector<std::uint8_t>{0, 0, 0x23}));
}
