// The street system: segments and their normalisation, traces with one segment per straight
// run, the street to a gate, the re-check after building over streets with merging, and the
// street counters, which must always equal the tiles of the listed segments.
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Towns/CHouseMap.h"
#include "Simulation/Towns/CStreetSystem.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using S = CStreetSystem;

// Each call hands out its own map with layout 0 loaded. The street counters live in the map, so a
// test that compares them with a fresh street system needs a fresh map too.
std::unique_ptr<CHouseMap> OpenMap()
{
    auto map = std::make_unique<CHouseMap>();
    map->LoadLayout(0);
    return map;
}

// The cells of every tile of a segment, each once.
std::set<int> SegmentCells(const CStreetSegment& seg)
{
    // A tile is named by its top cell and covers four cells: that cell and its SE, SW and S
    // neighbours. Neighbouring tiles share cells, and the set keeps a shared cell from being
    // counted twice for one segment.
    std::set<int> cells;
    auto tile = [&cells](int p) {
        // Step gives a negative number when it leaves the grid, so those cells are dropped before
        // they can be used as an index.
        for (const int c : {p, S::Step(p, S::SE), S::Step(p, S::SW), S::Step(p, S::S)})
            if (c >= 0)
                cells.insert(c);
    };
    int c = seg.Start();
    // The end tile is added up front because the loop stops before reaching it. A segment that is
    // a single point therefore still yields its one tile.
    tile(seg.End());
    // The limit of 1000 steps ends the walk even if the axis never leads to the end cell, so a
    // wrong segment makes a test fail instead of hang.
    for (int n = 0; c != seg.End() && c >= 0 && n < 1000; ++n) {
        tile(c);
        c = S::Step(c, seg.Axis());
    }
    return cells;
}

// Every street counter equals the number of listed segments whose tiles cover the cell.
void ExpectExactCounters(const CHouseMap& map, const CStreetSystem& streets)
{
    // The expected counts are rebuilt from the segment list alone, so a count left behind by a
    // removed segment shows up as well as a missing one.
    std::vector<int> expected(CHouseMap::CELLS, 0);
    for (unsigned i = 0; i < streets.GetCount(); ++i) {
        ASSERT_TRUE(streets.GetSegment(i).IsValid()) << "entry " << i;
        for (const int c : SegmentCells(streets.GetSegment(i)))
            ++expected[c];
    }
    int wrong = 0;
    // A counter stops at 7, so the expected number is capped before comparing. Only mismatches
    // raise wrong, and after five of them the rest go unreported to keep the output short.
    for (int c = 0; c < CHouseMap::CELLS; ++c)
        if (map.GetStreetCount(c) != std::min(expected[c], 7) && wrong++ < 5)
            ADD_FAILURE() << "cell " << c / 226 << "," << c % 226 << ": counter " << int(map.GetStreetCount(c))
                          << ", segments " << expected[c];
}

TEST(StreetSegment, SetNormalisesAlongTheAxes)
{
    CStreetSegment s;
    // The ends are given in reverse, from x 50 to x 40. Set exchanges them, so x0 becomes 40 and
    // the axis stays within the four values 0 to 3 for E, SE, S and SW.
    s.Set(CHouseMap::Index(50, 40), CHouseMap::Index(40, 40));
    EXPECT_EQ(s.Axis(), 0);
    EXPECT_EQ(s.x0, 40) << "swapped so that the end lies further on";
    EXPECT_TRUE(s.IsValid());
    s.Set(CHouseMap::Index(40, 60), CHouseMap::Index(40, 50));
    EXPECT_EQ(s.Axis(), 2);
    EXPECT_EQ(s.y0, 50);
    s.Set(CHouseMap::Index(40, 50), S::Step(S::Step(CHouseMap::Index(40, 50), S::SE), S::SE));
    EXPECT_EQ(s.Axis(), 1);
    EXPECT_TRUE(s.IsValid());
    s.Set(CHouseMap::Index(40, 50), S::Step(S::Step(CHouseMap::Index(40, 50), S::SW), S::SW));
    EXPECT_EQ(s.Axis(), 3);
    EXPECT_TRUE(s.IsValid());
    s.Set(CHouseMap::Index(40, 50), CHouseMap::Index(43, 58));
    EXPECT_FALSE(s.IsValid()) << "cells on no common axis give a point";
    CStreetSystem streets;
    auto map = OpenMap();
    // AddStreet refuses the same pair of cells that Set could not place on an axis, and the list
    // stays empty.
    EXPECT_FALSE(streets.AddStreet(*map, CHouseMap::Index(40, 50), CHouseMap::Index(43, 58)));
    EXPECT_EQ(streets.GetCount(), 0);
}

TEST(StreetSystem, TracesOneSegmentPerStraightRun)
{
    auto map = OpenMap();
    CStreetSystem streets;
    const int a = CHouseMap::Index(40, 100);
    streets.TraceStreet(*map, a, a);
    EXPECT_EQ(streets.GetCount(), 0) << "a trace to itself lays nothing";
    streets.TraceStreet(*map, a, CHouseMap::Index(60, 100));
    ASSERT_EQ(streets.GetCount(), 1) << "a straight line is one segment";
    EXPECT_EQ(streets.GetSegment(0).Axis(), 0);
    ExpectExactCounters(*map, streets);

    // The bent street gets its own system and map. On the first map the counts of the straight
    // street would be added to its own and the exact comparison would fail.
    CStreetSystem bent;
    auto map2 = OpenMap();
    // 10 steps E then 6 steps S: the target differs in both diagonals.
    bent.TraceStreet(*map2, CHouseMap::Index(40, 100), CHouseMap::Index(50, 112));
    EXPECT_EQ(bent.GetCount(), 2) << "each change of direction starts a new segment";
    ExpectExactCounters(*map2, bent);
}

TEST(StreetSystem, TraceStopsOnALaidStreet)
{
    auto map = OpenMap();
    CStreetSystem streets;
    streets.TraceStreet(*map, CHouseMap::Index(50, 80), CHouseMap::Index(50, 120));
    ASSERT_EQ(streets.GetCount(), 1);
    // The second trace runs along y 100 from x 40 towards x 70, but the first street occupies x 50
    // from y 80 to y 120. The trace ends at the crossing, so nothing is laid from x 50 to x 70.
    streets.TraceStreet(*map, CHouseMap::Index(40, 100), CHouseMap::Index(70, 100));
    ASSERT_EQ(streets.GetCount(), 2);
    EXPECT_EQ(streets.GetSegment(1).x1, 50) << "joined where it met the first street";
    ExpectExactCounters(*map, streets);
}

TEST(StreetSystem, StreetToTheGate)
{
    auto map = OpenMap();
    // The building is marked before the street is laid, as the street starts from this footprint.
    map->MarkFootprint(60, 120, 6, 6, true);
    CStreetSystem streets;
    EXPECT_FALSE(streets.LayStreetToGate(*map, 200, 10)) << "off the grid";
    ASSERT_TRUE(streets.LayStreetToGate(*map, 60, 120));
    ASSERT_GE(streets.GetCount(), 1);
    // Consecutive segments run in different directions and join end to start.
    for (unsigned i = 1; i < streets.GetCount(); ++i) {
        const CStreetSegment& p = streets.GetSegment(i - 1);
        const CStreetSegment& q = streets.GetSegment(i);
        // Set may exchange the ends of a segment, so the shared cell can be the start or the end
        // of either neighbour. All four pairings count as joined.
        EXPECT_TRUE(p.End() == q.Start() || p.Start() == q.Start() || p.End() == q.End() || p.Start() == q.End());
    }
    ExpectExactCounters(*map, streets);
    // The street ends next to the nearer gate (20, 40).
    bool nearGate = false;
    for (unsigned i = 0; i < streets.GetCount(); ++i) {
        const CStreetSegment& s = streets.GetSegment(i);
        // Both ends are tested for the same reason. The street stops beside the gate, hence the
        // margin of 2 in x and 4 in y.
        for (const int c : {s.Start(), s.End()})
            nearGate |= std::abs(c / 226 - 20) <= 2 && std::abs(c % 226 - 40) <= 4;
    }
    EXPECT_TRUE(nearGate);
}

TEST(StreetSystem, UpdateMergesOverlapsAndKeepsCountersExact)
{
    auto map = OpenMap();
    CStreetSystem streets;
    // The three pieces cover x 40-60, 55-70 and 70-75. Cell x 57 lies in the first two and is
    // counted twice until Update joins all three into 40-75 and takes the surplus count away.
    ASSERT_TRUE(streets.AddStreet(*map, CHouseMap::Index(40, 100), CHouseMap::Index(60, 100)));
    ASSERT_TRUE(streets.AddStreet(*map, CHouseMap::Index(55, 100), CHouseMap::Index(70, 100)));
    ASSERT_TRUE(streets.AddStreet(*map, CHouseMap::Index(70, 100), CHouseMap::Index(75, 100)));
    EXPECT_EQ(map->GetStreetCount(CHouseMap::Index(57, 100)), 2);
    streets.Update(*map);
    ASSERT_EQ(streets.GetCount(), 1) << "overlapping and touching collinear segments merge";
    EXPECT_EQ(streets.GetSegment(0).x0, 40);
    EXPECT_EQ(streets.GetSegment(0).x1, 75);
    EXPECT_EQ(map->GetStreetCount(CHouseMap::Index(57, 100)), 1);
    ExpectExactCounters(*map, streets);
    EXPECT_EQ(map->GetDirty() & CHouseMap::DIRTY_STREETS, CHouseMap::DIRTY_STREETS) << "changes set the bit again";
    map->ClearDirty(CHouseMap::DIRTY_STREETS);
    streets.AddStreet(*map, CHouseMap::Index(20, 150), CHouseMap::Index(30, 150));
    // The bit is cleared after the new street is added, so that Update finds it clear and returns
    // without checking any segment.
    map->ClearDirty(CHouseMap::DIRTY_STREETS);
    streets.Update(*map);
    EXPECT_EQ(streets.GetCount(), 2) << "nothing runs while the street bit is clear";
}

TEST(StreetSystem, BuiltOverStreetsAreDroppedAndRerouted)
{
    // A segment whose every tile is built over goes with all its counts.
    {
        auto map = OpenMap();
        CStreetSystem streets;
        ASSERT_TRUE(streets.AddStreet(*map, CHouseMap::Index(40, 100), CHouseMap::Index(42, 100)));
        // The block reaches past the street on every side, because each tile also covers cells
        // below and beside its own. SetCell replaces the low four bits of the cell and keeps the
        // upper four.
        for (int x = 38; x <= 45; ++x)
            for (int y = 96; y <= 106; ++y)
                map->SetCell(CHouseMap::Index(x, y),
                             std::uint8_t((map->GetCell(CHouseMap::Index(x, y)) & 0xf0) | CHouseMap::BUILDING));
        streets.Update(*map);
        EXPECT_EQ(streets.GetCount(), 0);
        ExpectExactCounters(*map, streets);
    }
    // Cuts through the middle of straight and diagonal streets keep the counters exact.
    for (const int dir : {S::E, S::S, S::SE, S::SW}) {
        auto map = OpenMap();
        CStreetSystem streets;
        const int a = CHouseMap::Index(40, 80);
        int b = a;
        // The street is 24 steps long and the building stands at step 10, so free street remains
        // on both sides of the cut. For E, a is (40, 80), b is (64, 80) and mid is (50, 80).
        for (int n = 0; n < 24; ++n)
            b = S::Step(b, dir);
        ASSERT_TRUE(streets.AddStreet(*map, a, b)) << dir;
        int mid = a;
        for (int n = 0; n < 10; ++n)
            mid = S::Step(mid, dir);
        map->MarkFootprint(mid / 226, mid % 226, 3, 3, true);
        streets.Update(*map);
        EXPECT_GE(streets.GetCount(), 1) << "direction " << dir;
        ExpectExactCounters(*map, streets);
        // All four cells of each tile are checked, since a tile can touch a building with its side
        // while its own cell is free.
        for (unsigned i = 0; i < streets.GetCount(); ++i)
            for (const int c : SegmentCells(streets.GetSegment(i)))
                EXPECT_FALSE(map->IsBuiltOver(c)) << "direction " << dir << ": a street over a building";
    }
}

TEST(StreetSystem, DetourFromAFreeCellIsOneStep)
{
    auto map = OpenMap();
    CStreetSystem streets;
    const int a = CHouseMap::Index(40, 100);
    streets.TraceDetour(*map, a, S::SE);
    ASSERT_EQ(streets.GetCount(), 1);
    EXPECT_EQ(streets.GetSegment(0).Start(), a);
    EXPECT_EQ(streets.GetSegment(0).End(), S::Step(a, S::SE));
    ExpectExactCounters(*map, streets);
}

TEST(StreetSystem, BlockSizesAndCapacity)
{
    CStreetSystem empty;
    const auto none = WriteTwoPass([&empty](CMemStream& s) { empty.Write(s); });
    EXPECT_EQ(none, (std::vector<std::uint8_t>{0, 0})) << "no array: count 0";
    for (const unsigned n : {19u, 20u}) {
        // The block is a two-byte count, low byte first, then five bytes per segment beginning
        // with x and y of both ends. Nineteen segments take 2 + 19 * 5 = 97 bytes.
        std::vector<std::uint8_t> bytes{std::uint8_t(n), 0};
        for (unsigned i = 0; i < n; ++i)
            bytes.insert(bytes.end(), {std::uint8_t(10 + i), 50, std::uint8_t(20 + i), 50, 0});
        CStreetSystem read;
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        read.Read(in);
        EXPECT_EQ(read.GetCount(), n);
        // The capacity does not simply grow with the count: 19 segments get room for 32, and 20
        // get room for 24. It is not part of the block, which is written back unchanged.
        EXPECT_EQ(read.GetCapacity(), n == 19 ? 32 : 24);
        EXPECT_EQ(WriteTwoPass([&read](CMemStream& s) { read.Write(s); }), bytes);
    }
    // An x of 200 lies outside the grid, although 200 would still be a valid y.
    std::vector<std::uint8_t> bad{1, 0, 200, 50, 20, 50, 0};
    CStreetSystem read;
    CMemStream in(bad.data(), std::uint32_t(bad.size()));
    EXPECT_EQ(LoadRefusal([&] { read.Read(in); }), (SLoadRefusal{CStreetSystem::MODULE, 895})) << "a cell off the grid";
    std::vector<std::uint8_t> shortBlock{2, 0, 10, 50, 20, 50, 0};
    CMemStream in2(shortBlock.data(), std::uint32_t(shortBlock.size()));
    EXPECT_EQ(LoadRefusal([&] { read.Read(in2); }), ShortStreamRefusal()) << "two segments, one there";
}

// Segments whose memory cannot be had are refused; the system is left empty and reads again.
TEST(StreetSystem, SegmentsThatCannotBeHadAreRefused)
{
    const std::vector<std::uint8_t> bytes{1, 0, 10, 50, 20, 50, 0};
    CStreetSystem read;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    read.Read(in);
    const auto written = WriteTwoPass([&read](CMemStream& s) { read.Write(s); });
    // The stream is set up before the failure is armed, so the first allocation to fail is one
    // made by Read.
    CMemStream again(written.data(), std::uint32_t(written.size()));
    {
        const auto fail = CFailAllocations::Nth(1);
        EXPECT_EQ(LoadRefusal([&] { read.Read(again); }), (SLoadRefusal{CStreetSystem::MODULE, 891}));
        EXPECT_EQ(fail.Fired(), 1u);
    }
    // The segment read earlier is gone too: a refused read does not bring back the old list.
    EXPECT_EQ(read.GetCount(), 0);
    // A new stream starts at the first byte again, whatever the refused read had consumed.
    CMemStream third(written.data(), std::uint32_t(written.size()));
    read.Read(third);
    EXPECT_EQ(WriteTwoPass([&read](CMemStream& s) { read.Write(s); }), bytes);
}

TEST(StreetSystem, FieldHelpersStayInTheirRanges)
{
    auto map = OpenMap();
    // The coordinates include the outermost cells, where looking at neighbours would leave the
    // grid. The directions must fit in the low twelve bits there as well.
    for (int x : {0, 10, 64, 127})
        for (int y : {0, 1, 100, 225}) {
            EXPECT_EQ(S::OpenFieldDirections(*map, x, y) & ~0xfff, 0);
            EXPECT_EQ(S::FieldWeight(*map, x, y, 1), 0) << "no buildings: no weight";
        }
}

}  // namespace
