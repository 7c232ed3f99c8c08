// Goods stores and the two fixed-point types.
#include "Simulation/CFixed16.h"
#include "Simulation/CFixed64.h"
#include "Simulation/CGoods.h"

#include <gtest/gtest.h>

namespace {

// FASS, the number of units in a barrel, is global. 1000 makes the figures easy to read, and
// TearDown must restore the built-in size for tests outside this fixture.
class Goods : public ::testing::Test {
protected:
    void SetUp() override { SetFASS(1000); }
    void TearDown() override { SetFASS(BUILTIN_FASS); }
};

// 4294967296 is 2 to the power of 32, the value of 1.0 in raw form; 0.5 becomes 0x80000000.
CFixed64 Fx(double v)
{
    return CFixed64::FromRaw(std::int64_t(v * 4294967296.0));
}

}  // namespace

// The altering calls return what really changed, not what was asked: taking 7 barrels from 5 gives
// -5, and adding 10 units with room for 4 gives 4. Callers must book the returned amount.
TEST_F(Goods, BarrelsAndUnitsStayWithinTheirRanges)
{
    CGoods goods;
    EXPECT_EQ(goods.AlterBarrels(0, 5), 5);
    EXPECT_EQ(goods.GetUnits(0), 5000);
    EXPECT_EQ(goods.AlterBarrels(0, -7), -5);
    EXPECT_EQ(goods.GetUnits(0), 0);
    EXPECT_EQ(goods.GetTotal(), 0);

    goods.AlterUnits(1, StoreCap() - 4);
    EXPECT_EQ(goods.AlterUnits(1, 10), 4);
    EXPECT_EQ(goods.GetUnits(1), StoreCap());
    EXPECT_EQ(goods.GetRoomBarrels(1, 3), 0);

    goods.AlterUnits(2, 2500);
    std::int32_t rest = 0;
    EXPECT_EQ(goods.GetBarrels(2, &rest), 2);
    EXPECT_EQ(rest, 500);

    // Indexes out of range change nothing.
    EXPECT_EQ(goods.AlterBarrels(20, 5), 0);
    EXPECT_EQ(goods.GetUnits(20), 0);
    EXPECT_EQ(goods.AlterWeapAmmo(6, 5), 0);
}

TEST_F(Goods, WeaponsTradeInTensAndCannonsWeighThreeBarrels)
{
    CGoods goods;
    goods.SetWeapAmmo(3, 32700);
    // From 32700 to the 16-bit limit of 32767 there is room for 67, which is cut to whole tens.
    EXPECT_EQ(goods.GetRoomWeapAmmo(3, 100), 60);
    EXPECT_EQ(goods.AlterWeapAmmo(5, 2), 2);
    // Two cannons count as 2 x 3 barrels of 1000 units.
    EXPECT_EQ(goods.GetTotal(), 6000);
    EXPECT_EQ(goods.AlterWeapAmmo(5, -9), -2);
    EXPECT_EQ(goods.GetTotal(), 0);
    goods.SetDailyProduction(4, -1);
    EXPECT_EQ(goods.GetDailyProduction(4), 0x7fffffff);
    EXPECT_EQ(goods.AlterDailyRawMaterials(4, -3), 0);
}

// The cap is 32750 barrels in units. A size of 0 is raised to 1, and the built-in cap of 628800000
// means 19200 units to the barrel.
TEST_F(Goods, StoreCapFollowsTheBarrelSize)
{
    EXPECT_EQ(StoreCap(), 32750 * 1000);
    SetFASS(0);
    EXPECT_EQ(FASS, 1);
    SetFASS(BUILTIN_FASS);
    EXPECT_EQ(StoreCap(), 628800000);
    CGoods goods;
    EXPECT_EQ(goods.AlterBarrels(0, 32767), 32750);  // a full store still counts in 16 bits
}

// The 260 bytes are three tables of 20 four-byte values (units, raw materials, production), six
// two-byte weapon counts and an eight-byte total: 240 + 12 + 8.
TEST_F(Goods, BlockIs260BytesAndRoundTrips)
{
    CGoods goods;
    goods.AlterUnits(7, 1234);
    goods.SetDailyRawMaterials(3, 55);
    goods.SetWeapAmmo(5, 4);
    const auto bytes = WriteTwoPass([&](CMemStream& s) { goods.MemoryWrite(s); });
    ASSERT_EQ(bytes.size(), CGoods::BLOCK_SIZE);
    CGoods back;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    back.MemoryRead(in, 1089);
    EXPECT_EQ(back.GetUnits(7), 1234);
    EXPECT_EQ(back.GetWeapAmmo(5), 4);
    // The 1234 units and four cannons of 3000 each.
    EXPECT_EQ(back.GetTotal(), 1234 + 12000);
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { back.MemoryWrite(s); }), bytes);
}

TEST(Fixed, ProductsAndDivisionsAreExact)
{
    const struct {
        const char* label;
        CFixed64 got, want;
    } cases[] = {
        {"0.5 x -1.0", Fx(0.5) * Fx(-1.0), Fx(-0.5)},
        {"1.5 x 1.5", Fx(1.5) * Fx(1.5), Fx(2.25)},
        {"-1.5 x -2.0", Fx(-1.5) * Fx(-2.0), Fx(3.0)},
        {"2.6 x 1000 units", CFixed64::FromWords(0x99999999u, 2).MulInt(1000),
         CFixed64::FromRaw(0x99999999LL * 1000 + (2LL << 32) * 1000)},
        {"-3 raw / 2 truncates toward zero", CFixed64::FromRaw(-3).DivInt64(2), CFixed64::FromRaw(-1)},
        {"from 16.16 keeps the sign", CFixed64::FromFixed16(CFixed16::FromRaw(-0x18000)), Fx(-1.5)},
        {"add an integer", Fx(0.25).AddInt(3), Fx(3.25)},
    };
    // Raw values are compared, so an error in the last bit shows, which a comparison as double
    // might hide.
    for (const auto& c : cases)
        EXPECT_EQ(c.got.GetRaw(), c.want.GetRaw()) << c.label;
    EXPECT_TRUE(Fx(-0.5) < Fx(0.25));
    EXPECT_EQ(Fx(2.4999).Round(), 2);
    EXPECT_EQ(Fx(2.5).Round(), 3);
    // 3.0 / 2.0 = 1.5. The dividend must be widened before the division, or the fraction would be
    // lost.
    EXPECT_EQ((CFixed16::FromRaw(0x30000) / CFixed16::FromRaw(0x20000)).GetRaw(), 0x18000);
    // -3.5 is cut toward zero to -3, not down to -4.
    EXPECT_EQ(CFixed16::FromRaw(-7).DivideInt(2).GetRaw(), -3);
    EXPECT_EQ(CFixed16::FromRaw(5).Subtract(CFixed16::FromRaw(7)).GetRaw(), -2);
}

// Every loaded figure lies in the range the store keeps it in; one outside fails the load and
// leaves the store as it was. Each check is tried at its boundary.
TEST_F(Goods, LoadedValuesOutsideTheirRangesAreRefused)
{
    CGoods source;
    source.AlterUnits(3, 5000);
    const auto good = WriteTwoPass([&](CMemStream& s) { source.MemoryWrite(s); });
    ASSERT_EQ(good.size(), CGoods::BLOCK_SIZE);
    // Each row spoils one field of a valid block. The offsets follow the block's layout: units
    // from 0, raw materials from 80, production from 160, weapons from 240 and the total at 252.
    struct {
        const char* label;
        std::size_t at;
        std::int64_t value;
        unsigned width;
        int line;  // 0: accepted
    } cases[] = {
        {"units at the cap", 4 * 3, StoreCap(), 4, 0},
        {"units one above the cap", 4 * 3, std::int64_t(StoreCap()) + 1, 4, CGoods::LINE_UNITS},
        {"units -1", 4 * 3, -1, 4, CGoods::LINE_UNITS},
        {"units near INT32_MIN", 4 * 19, INT32_MIN + 1, 4, CGoods::LINE_UNITS},
        {"raw materials 0", 80 + 4 * 2, 0, 4, 0},
        {"raw materials -1", 80 + 4 * 2, -1, 4, CGoods::LINE_DAILY},
        {"production -1", 160 + 4 * 19, -1, 4, CGoods::LINE_DAILY},
        {"cannons 32767", 240 + 2 * 5, 32767, 2, 0},
        {"cutlasses -1", 240, -1, 2, CGoods::LINE_WEAPAMMO},
        {"total -1", 252, -1, 8, CGoods::LINE_TOTAL},
        {"total at its largest", 252, CGoods::MAX_TOTAL, 8, 0},
        {"total one above", 252, CGoods::MAX_TOTAL + 1, 8, CGoods::LINE_TOTAL},
    };
    for (const auto& c : cases) {
        auto bytes = good;
        // Writes the value with its low byte first, over as many bytes as the field has; -1
        // becomes 0xFF in each of them.
        for (unsigned i = 0; i < c.width; ++i)
            bytes[c.at + i] = std::uint8_t(std::uint64_t(c.value) >> (8 * i));
        CGoods back;
        // A mark that the valid block does not contain. If it is still there after a refused load,
        // nothing was taken over before the check failed.
        back.AlterUnits(0, 77);
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        int line = 0;
        try {
            back.MemoryRead(in, 1089);
        } catch (const CLoadExeption& e) {
            line = e.GetLine();
            EXPECT_STREQ(e.GetFile(), CGoods::MODULE) << c.label;
        }
        EXPECT_EQ(line, c.line) << c.label;
        // Accepted rows are left out, as a successful load rightly replaces the mark.
        if (c.line != 0) {
            EXPECT_EQ(back.GetUnits(0), 77) << c.label;
        }
    }
}
