/*
 * Pins down the arithmetic of map positions, the growth, shortening and stream form of position
 * lists, and the whole-number square root. Lists are built from small arrays or by adding, then
 * checked through their length, capacity and entries. The stream tests write a list to bytes and
 * load from those; a failed load is caught and compared with the expected refusal.
 */
#include "Simulation/Map/CPosList.h"
#include "Simulation/Templates/CMemStream.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

TEST(MapPos, PackingGridAndHalves)
{
    const MapPos p(-5, 7);
    EXPECT_EQ(MapPos::FromPacked(p.Packed()), p);
    // x fills the low half and y the high half: -5 is 0xfffb, 7 is 0x0007. The sign bits of a
    // negative x must not spill into y.
    EXPECT_EQ(p.Packed(), 0x0007fffbu);
    EXPECT_EQ(MapPos(4863, 3839).ToGrid(), MapPos(1215, 959));
    // A grid square spans four units. Dividing by 4 would give 0 and -1 here, putting points on
    // both sides of zero into the same square.
    EXPECT_EQ(MapPos(-1, -5).ToGrid(), MapPos(-1, -2)) << "arithmetic shifts";
    // 10 + (-3 / 2) is 9 and 10 + 5 / 2 is 12; a shift would make the first one 8.
    EXPECT_EQ(MapPos(10, 10).PlusHalfOf(MapPos(-3, 5)), MapPos(9, 12)) << "halves round towards zero";
    EXPECT_EQ(MapPos(0, 0).SquaredDistance(MapPos(3, 4)), 25);
    EXPECT_TRUE(MapPos().IsInvalid());
}

TEST(PosList, GrowsBy32AndRemovesRunsOfDuplicates)
{
    CPosList list;
    list.Add(MapPos(1, 1));
    EXPECT_EQ(list.Capacity(), 32);
    for (int i = 0; i < 31; ++i)
        list.Add(MapPos(1, 1));
    EXPECT_EQ(list.Capacity(), 32);
    list.Add(MapPos(2, 2));
    EXPECT_EQ(list.Capacity(), 64);

    const MapPos pts[4] = {MapPos(1, 1), MapPos(1, 1), MapPos(2, 2), MapPos(1, 1)};
    CPosList d(pts, 4);
    // Equal neighbours fold into one. The last (1, 1) stays because (2, 2) parts it from the first
    // two.
    d.RemoveDuplicates();
    ASSERT_EQ(d.Length(), 3);
    EXPECT_EQ(d[0], MapPos(1, 1));
    EXPECT_EQ(d[1], MapPos(2, 2));
    EXPECT_EQ(d[2], MapPos(1, 1));
    EXPECT_EQ(d.ShrinkToFit(), 3);
    EXPECT_EQ(d.Capacity(), 3);
    CPosList fresh(5);
    EXPECT_EQ(fresh[4], MapPos::Invalid()) << "new storage holds the invalid position";
}

TEST(PosList, LengthAndShortening)
{
    EXPECT_EQ(CPosList().GetLength(), 0);
    const MapPos one[1] = {MapPos(3, 3)};
    EXPECT_EQ(CPosList(one, 1).GetLength(), 0);

    const MapPos way[3] = {MapPos(0, 0), MapPos(100, 0), MapPos(100, 50)};
    CPosList a(way, 3);
    EXPECT_EQ(a.GetLength(), 150);
    EXPECT_TRUE(a.Shorten(20, 0));
    ASSERT_EQ(a.Length(), 3);
    EXPECT_EQ(a[2], MapPos(100, 30));
    EXPECT_TRUE(a.Shorten(40, 0));
    ASSERT_EQ(a.Length(), 2);
    // The 30 left of the last leg go together with its end point, and the remaining 10 come off
    // the leg before: 100 - 10 = 90.
    EXPECT_EQ(a[1], MapPos(90, 0));

    CPosList b(way, 3);
    // The second argument is the index of a point that stays, so the cut ends there with length
    // still to take off.
    EXPECT_TRUE(b.Shorten(1000, 1)) << "more than the whole way";
    ASSERT_EQ(b.Length(), 2);
    EXPECT_EQ(b[1], MapPos(100, 0));
    EXPECT_FALSE(b.Shorten(5, 1)) << "the first index is the last";
    EXPECT_FALSE(CPosList(way, 3).Shorten(0, 0));
}

TEST(PosList, StreamRoundTripAndShortStream)
{
    const MapPos way[3] = {MapPos(0, 0), MapPos(-7, 4000), MapPos(4863, 3839)};
    const CPosList list(way, 3);
    const auto bytes = WriteTwoPass([&](CMemStream& s) { list.Write(s); });
    ASSERT_EQ(bytes.size(), 2u + 3 * 4);
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    CPosList back;
    back.Read(in, 1089);
    EXPECT_EQ(back, list);
    EXPECT_EQ(back.Capacity(), 3);

    const auto empty = WriteTwoPass([](CMemStream& s) { CPosList().Write(s); });
    EXPECT_EQ(empty, std::vector<std::uint8_t>({0, 0}));

    CMemStream cut(bytes.data(), std::uint32_t(bytes.size() - 1));
    CPosList broken;
    EXPECT_EQ(LoadRefusal([&] { broken.Read(cut, 1089); }), ShortStreamRefusal());
}

// A list whose storage cannot be had is refused and left empty; the list read before stays
// readable.
TEST(PosList, StorageThatCannotBeHadIsRefused)
{
    const MapPos way[3] = {MapPos(0, 0), MapPos(-7, 4000), MapPos(4863, 3839)};
    const auto bytes = WriteTwoPass([&](CMemStream& s) { CPosList(way, 3).Write(s); });
    CPosList back(way, 2);
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    {
        // Aimed at the 12 bytes for three positions. The failing ends with this scope, so the
        // second load below can have its storage.
        const auto fail = CFailAllocations::OfSize(3 * sizeof(MapPos));
        EXPECT_EQ(LoadRefusal([&] { back.Read(in, 1089); }), (SLoadRefusal{CPosList::MODULE, CPosList::NO_STORAGE}));
        EXPECT_EQ(fail.Fired(), 1u);
    }
    EXPECT_EQ(back.Length(), 0);
    CMemStream again(bytes.data(), std::uint32_t(bytes.size()));
    back.Read(again, 1089);
    EXPECT_EQ(back, CPosList(way, 3));
}

// The whole root at each square and one either side of it, over the range where a double no
// longer holds every value, up to the largest 64-bit value.
TEST(PosList, IntegerSqrtIsTheWholeRootAtEverySquare)
{
    // 94906265 and 94906266 have their squares on either side of 2^53, 3037000499 and 3037000500
    // on either side of 2^63.
    const std::uint64_t roots[] = {1,         2,          3,          1000,       46341,
                                   65535,     65536,      94906265,   94906266,   134217727,
                                   134217728, 2147483647, 3037000499, 3037000500, 4294967295};
    EXPECT_EQ(IntegerSqrt(0), 0u);
    for (const std::uint64_t k : roots) {
        const std::uint64_t square = k * k;
        EXPECT_EQ(IntegerSqrt(square - 1), k - 1) << k;
        EXPECT_EQ(IntegerSqrt(square), k) << k;
        EXPECT_EQ(IntegerSqrt(square + 1), k) << k;
        // The last value before the next square.
        if (k < 4294967295u) {
            // (k + 1)^2 - 1 is k^2 + 2k: for k = 3 that is 15, whose root is still 3.
            EXPECT_EQ(IntegerSqrt(square + 2 * k), k) << k;
        }
    }
    EXPECT_EQ(IntegerSqrt(~std::uint64_t(0)), 4294967295u);
}
