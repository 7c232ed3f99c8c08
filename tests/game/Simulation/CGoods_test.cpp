// Goods stores and the two fixed-point types.
#include "Simulation/CFixed16.h"
#include "Simulation/CFixed64.h"
#include "Simulation/CGoods.h"

#include <gtest/gtest.h>

namespace {

class Goods : public ::testing::Test {
protected:
    void SetUp() override { SetFASS(1000); }
    void TearDown() override { SetFASS(BUILTIN_FASS); }
};

CFixed64 Fx(double v)
{
    return CFixed64::FromRaw(std::int64_t(v * 4294967296.0));
}

}  // namespace

TEST_F(Goods, BarrelsAndUnitsStayWithinTheirRanges)
{
    CGoods goods;
    EXPECT_EQ(goods.AlterBarrels(0, 5), 5);
    EXPECT_EQ(goods.GetUnits(0), 5000);
    EXPECT_EQ(goods.AlterBarrels(0, -7), -5);
    EXPECT_EQ(goods.GetUnits(0), 0);
    EXPECT_EQ(goods.GetTotal(), 0);

    goods.AlterUnits(1, g_StoreCap - 4);
    EXPECT_EQ(goods.AlterUnits(1, 10), 4);
    EXPECT_EQ(goods.GetUnits(1), g_StoreCap);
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
    EXPECT_EQ(goods.GetRoomWeapAmmo(3, 100), 60);
    EXPECT_EQ(goods.AlterWeapAmmo(5, 2), 2);
    EXPECT_EQ(goods.GetTotal(), 6000);
    EXPECT_EQ(goods.AlterWeapAmmo(5, -9), -2);
    EXPECT_EQ(goods.GetTotal(), 0);
    goods.SetDailyProduction(4, -1);
    EXPECT_EQ(goods.GetDailyProduction(4), 0x7fffffff);
    EXPECT_EQ(goods.AlterDailyRawMaterials(4, -3), 0);
}

TEST_F(Goods, StoreCapFollowsTheBarrelSize)
{
    EXPECT_EQ(g_StoreCap, 32750 * 1000);
    SetFASS(0);
    EXPECT_EQ(FASS, 1);
    SetFASS(BUILTIN_FASS);
    EXPECT_EQ(g_StoreCap, 628800000);
    CGoods goods;
    EXPECT_EQ(goods.AlterBarrels(0, 32767), 32750);  // a full store still counts in 16 bits
}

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
        {"2.6 x 1000 units", CFixed64::FromWords(0x99999999u, 2).MulInt(1000), CFixed64::FromRaw(0x99999999LL * 1000 + (2LL << 32) * 1000)},
        {"-3 raw / 2 truncates toward zero", CFixed64::FromRaw(-3).DivInt64(2), CFixed64::FromRaw(-1)},
        {"from 16.16 keeps the sign", CFixed64::FromFixed16(CFixed16::FromRaw(-0x18000)), Fx(-1.5)},
        {"add an integer", Fx(0.25).AddInt(3), Fx(3.25)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got.GetRaw(), c.want.GetRaw()) << c.label;
    EXPECT_TRUE(Fx(-0.5) < Fx(0.25));
    EXPECT_EQ(Fx(2.4999).Round(), 2);
    EXPECT_EQ(Fx(2.5).Round(), 3);
    EXPECT_EQ((CFixed16::FromRaw(0x30000) / CFixed16::FromRaw(0x20000)).GetRaw(), 0x18000);
    EXPECT_EQ(CFixed16::FromRaw(-7).DivideInt(2).GetRaw(), -3);
    EXPECT_EQ(CFixed16::FromRaw(5).Subtract(CFixed16::FromRaw(7)).GetRaw(), -2);
}
