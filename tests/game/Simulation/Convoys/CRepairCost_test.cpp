// Repair durations and prices.
#include "Simulation/Convoys/CRepairCost.h"

#include <gtest/gtest.h>

TEST(RepairCost, SquareRootIn16_16)
{
    // Input is 16.16 and the result is floor(sqrt(raw) x 256), which is 16.16 again: the raw value
    // of 25.0 has the root 1280, and 1280 x 256 is 5 << 16.
    EXPECT_EQ(CRepairCost::SqrtFixed8(25u << 16), 5u << 16);
    EXPECT_EQ(CRepairCost::SqrtFixed8((25u << 16) - 1), (5u << 16) - 1) << "one below a square rounds down";
    EXPECT_EQ(CRepairCost::SqrtFixed8((25u << 16) + 1), 5u << 16);
    EXPECT_EQ(CRepairCost::SqrtFixed8(1), 256u) << "8 fraction bits: sqrt(1) x 256";
    EXPECT_EQ(CRepairCost::SqrtFixed8(0), 0u);
    EXPECT_EQ(CRepairCost::SqrtFixed8(2u << 16), 92681u);  // 1.41421 x 65536
    EXPECT_EQ(CRepairCost::SqrtFixed8(0xffffffffu), 0xffffffu);
}

TEST(RepairCost, DurationTable)
{
    const std::uint32_t maxHull = 1000u << 16;
    struct {
        const char* label;
        std::uint32_t damage;
        std::uint8_t townByte;
        std::uint32_t ticks, days;
    } cases[] = {
        {"25% damage, b 0", 250u << 16, 0, 5120, 20},
        {"25% damage, b 5", 250u << 16, 5, 2560, 10},
        {"100% damage, b 0", 1000u << 16, 0, 10240, 40},
        {"1% damage, b 255", 10u << 16, 255, 19, 1},
    };
    // The four rows fit 1024 x sqrt(percent) x 5 / (b + 5), with ticks cut and days rounded up at
    // 256 ticks each. In the last row 1024 x 1 x 5 / 260 gives 19 ticks, which still count as one
    // day.
    for (const auto& c : cases) {
        std::uint32_t ticks = 0, days = 0;
        CRepairCost::TownDuration(CRepairCost::DamagePercent(c.damage, maxHull), c.townByte, ticks, days);
        EXPECT_EQ(ticks, c.ticks) << c.label;
        EXPECT_EQ(days, c.days) << c.label;
    }
    // A maximum hull of zero has to give 0 percent instead of dividing by zero.
    EXPECT_EQ(CRepairCost::DamagePercent(5, 0), 0u);
}

TEST(RepairCost, IslandRepairOfAWreckTakes20Days)
{
    std::uint32_t ticks = 0, days = 0;
    CRepairCost::IslandDuration(800u << 16, 800u << 16, ticks, days);
    EXPECT_EQ(ticks, 5120u);
    EXPECT_EQ(days, 20u);
    CRepairCost::IslandDuration(0, 0, ticks, days);
    EXPECT_EQ(days, 0u);
}

TEST(RepairCost, PriceByReputation)
{
    // (D + 20) x 500 / (r + 5)
    EXPECT_EQ(CRepairCost::Price(0, 0), 2000u);
    EXPECT_EQ(CRepairCost::Price(std::uint64_t(230) << 16, 0), 25000u);
    EXPECT_EQ(CRepairCost::Price(std::uint64_t(230) << 16, 3), 15625u);
    // The fraction of D counts until the final cut: 250.99998 x 100 is 25099.998, so 25099.
    // Cutting D to 230 first would give 25000.
    EXPECT_EQ(CRepairCost::Price((std::uint64_t(230) << 16) + 65535, 0), 25099u);
}
