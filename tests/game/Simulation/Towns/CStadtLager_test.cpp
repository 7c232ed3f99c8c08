#include "Simulation/CGoods.h"
#include "Simulation/CNation.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"

#include "OrvaneException.h"
#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class TownStoreTest : public NTestSupport::CEconomyTest {};

TEST_F(TownStoreTest, TownsJoinOneNationAndMoveBetweenThem)
{
    CStadt& a = NewTown(0);
    CStadt& b = NewTown(0);
    NewTown(1);
    EXPECT_EQ(g_Welt.GetNation(0)->CountTowns(), 2);
    EXPECT_EQ(g_Welt.GetNation(1)->CountTowns(), 1);
    EXPECT_EQ(a.GetNation(), 0);
    EXPECT_EQ(a.GetOriginNation(), 0);

    a.AddToNation(0);  // its own nation: no change
    EXPECT_EQ(g_Welt.GetNation(0)->CountTowns(), 2);
    a.AddToNation(1);
    EXPECT_EQ(g_Welt.GetNation(0)->CountTowns(), 1);
    EXPECT_EQ(g_Welt.GetNation(1)->CountTowns(), 2);
    EXPECT_EQ(a.GetNation(), 1);

    b.AddToNation(9);  // an invalid nation changes nothing for a town with a nation
    EXPECT_EQ(b.GetNation(), 0);
    CStadt& c = NewTown();
    try {
        c.AddToNation(9);
        ADD_FAILURE() << "no exception";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "CStadtLager::AddToNation - invalid nation id");
    }

    // The mark flag makes a town without nation the player's own town flying the flag.
    c.AddToNation(6, true);
    EXPECT_EQ(c.GetNation(), 5);
    EXPECT_EQ(c.GetOriginNation(), 2);
    EXPECT_EQ(c.GetScriptNation(), 2);
}

TEST_F(TownStoreTest, DailyConsumptionFollowsPopulationRateAndConditions)
{
    struct Case {
        const char* label;
        uint16_t population;
        uint32_t flags;
        uint8_t good;
        int32_t rate;
        int32_t units;
    } cases[] = {
        {"no inhabitants", 0, 0, 0, 65536, 0},
        {"plain", 1000, 0, 0, 65536, 1000},
        {"a fraction above a whole unit rounds up", 1000, 0, 0, 65536 + 1, 1001},
        {"rate 1.1 x 0.5", 2000, 0, 3, 36044, 1100},
        {"rate 0", 1000, 0, 5, 0, 0},
        {"settlers are never consumed", 1000, 0, 19, 65536, 0},
        {"rats double food", 1000, TOWN_RATS, 8, 65536, 2000},
        {"plague and extra need: wood four times", 1000, TOWN_PLAGUE | TOWN_DOUBLE_NEED_2_3, 2, 65536, 4000},
        {"plague doubles clothes", 1000, TOWN_PLAGUE, 9, 65536, 2000},
        {"gold doubles tools", 1000, TOWN_GOLD, 18, 65536, 2000},
        {"gold leaves sugar", 1000, TOWN_GOLD, 5, 65536, 1000},
    };
    for (const auto& c : cases) {
        CStadt& town = NewTown();
        town.SetPopulation(c.population);
        town.SetFlags(c.flags);
        if (c.good < 19)
            NProduction::Tables().consumptionRate[c.good] = c.rate;
        EXPECT_EQ(town.GetDailyConsumption(c.good), c.units) << c.label;
        town.GetGoods().SetBarrels(c.good, 1);
        town.ConsumeDaily();
        EXPECT_EQ(town.GetDailyConsumptionOf(c.good), c.units) << c.label;
        EXPECT_EQ(town.GetGoods().GetUnits(c.good), c.good == 19 ? 1000 : std::max(0, 1000 - c.units)) << c.label;
    }
    CStadt& big = NewTown();
    big.SetPopulation(6001);
    big.ConsumeDaily();
    EXPECT_NE(big.GetFlags() & TOWN_WAS_ABOVE_6000, 0u);
}

TEST_F(TownStoreTest, ThresholdsFollowNeedProductionAndStarvation)
{
    CStadt& idle = NewTown();
    idle.UpdateThresholds();
    for (uint8_t g : {0, 7, 18})
        EXPECT_EQ((std::vector<int32_t>{idle.GetThreshold(g, 0), idle.GetThreshold(g, 1), idle.GetThreshold(g, 2),
                                        idle.GetThreshold(g, 3)}),
                  (std::vector<int32_t>{1000, 3000, 4000, 5000}))
            << "good " << int(g);

    CStadt& town = NewTown();
    town.SetPopulation(1000);
    town.ConsumeDaily();
    town.UpdateThresholds();
    EXPECT_EQ(town.GetTenDayNeed(0), 10000);
    EXPECT_EQ(town.GetThreshold(0, 0), 10000);
    EXPECT_EQ(town.GetThreshold(0, 1), 30000);
    EXPECT_EQ(town.GetThreshold(0, 2), 40000);
    EXPECT_EQ(town.GetThreshold(0, 3), 50000);
    EXPECT_EQ(town.GetLimitBarrels(0, 3), 50);
    EXPECT_EQ(town.GetLimitBarrels(20, 0), 0);

    town.SetFlags(TOWN_STARVATION);
    town.UpdateThresholds();
    EXPECT_EQ(town.GetThreshold(0, 0), 20000);  // food need doubles while the town starves
    EXPECT_EQ(town.GetThreshold(2, 0), 10000);  // wood does not

    // A harbour tower waiting for its goods raises the wood and bricks wanted, once.
    NBuildings::Table().wood[NBuildings::TYPE_TOWER] = 7;
    NBuildings::Table().bricks[NBuildings::TYPE_TOWER] = 9;
    town.SetFlags(TOWN_EXTRA_BUILDING_STOCK);
    town.UpdateThresholds();
    EXPECT_EQ(town.GetThreshold(2, 0), 10000 + 7000);
    EXPECT_EQ(town.GetThreshold(3, 3), 50000 + 9000);
    EXPECT_EQ(town.GetThreshold(4, 0), 20000);
    EXPECT_EQ(town.GetFlags() & TOWN_EXTRA_BUILDING_STOCK, 0u);
    town.UpdateThresholds();
    EXPECT_EQ(town.GetThreshold(2, 0), 10000);
    NBuildings::Table() = NBuildings::SBuildingGoods{};
}

TEST_F(TownStoreTest, WatchedGoodIsTheShortestUntilItsStockGrows)
{
    CStadt& town = NewTown();
    town.SetPopulation(1000);
    for (uint8_t g = 0; g < 19; ++g)
        town.GetGoods().SetBarrels(g, 100);
    town.GetGoods().SetBarrels(4, 2);  // two days of maize
    town.ConsumeDaily();  // one day eaten: 1000 units of maize left
    town.GetGoods().SetBarrels(7, 3);
    town.UpdateThresholds();
    EXPECT_EQ(town.GetWatchedGood(), 4);

    // Still at four days or below: it stays. Above four days: the next good below 3.5 days.
    town.AlterGoodsAmount(4, 3);  // 4000 units: exactly four days
    EXPECT_EQ(town.GetWatchedGood(), 4);
    town.AlterGoodsAmount(4, 1);
    EXPECT_EQ(town.GetWatchedGood(), 7);
    town.AlterGoodsAmount(7, 10);
    EXPECT_EQ(town.GetWatchedGood(), 255);

    CStadt& full = NewTown();
    full.SetPopulation(1000);
    for (uint8_t g = 0; g < 19; ++g)
        full.GetGoods().SetBarrels(g, 100);
    full.ConsumeDaily();
    full.UpdateThresholds();
    EXPECT_EQ(full.GetWatchedGood(), 20);
}

// A thousand a day: a good is watched below four days of stock, and of two goods with the same
// days the first.
TEST_F(TownStoreTest, WatchedGoodIsBelowFourDaysAndTheFirstOfEqualOnes)
{
    struct Case {
        int32_t seven, nine;
        uint8_t watched;
    } cases[] = {
        {3999, 100000, 7}, {4000, 100000, 20}, {4001, 100000, 20}, {3000, 3000, 7}, {3001, 3000, 9},
    };
    for (const auto& c : cases) {
        CStadt& town = NewTown();
        town.SetPopulation(1000);
        for (uint8_t g = 0; g < 19; ++g)
            town.GetGoods().SetBarrels(g, 101);
        town.ConsumeDaily();
        for (const auto& [good, units] : {std::pair<uint8_t, int32_t>{7, c.seven}, {9, c.nine}}) {
            town.GetGoods().SetBarrels(good, 0);
            town.GetGoods().AlterUnits(good, units);
        }
        town.UpdateThresholds();
        EXPECT_EQ(town.GetWatchedGood(), c.watched) << c.seven << " " << c.nine;
    }
}

// With the same draw of the world's generator, the factors of the three bounds and of the
// proportional band differ from the small-force factor (64) by their own bases.
TEST_F(TownStoreTest, ShareFactorBandsMeetAtTheirBounds)
{
    CStadt& town = NewTown();
    town.SetUnemployed(1275);  // the share is then the factor + 510
    const auto factor = [&](uint32_t a, uint32_t b) {
        g_Welt.GetRandom().Seed(77);
        town.SetShareFactor(a, b);
        return uint8_t(town.GetShareOfPopulation() - 510);
    };
    struct Case {
        uint32_t a, b;
        uint8_t base;
    } cases[] = {
        {31, 20, 128},  // 2a > 3b
        {30, 20, uint8_t(20 * 128 / (50 / 5))},  // 2a = 3b: the proportional band
        {29, 20, uint8_t(20 * 128 / (49 / 5))},
        {20, 31, 0},  // 3a < 2b
        {20, 30, uint8_t(30 * 128 / (50 / 5))},  // 3a = 2b
        {2, 2, 64},  // a + b < 5
        {2, 3, uint8_t(3 * 128 / (5 / 5))},  // a + b = 5
    };
    const uint8_t reference = factor(2, 2);
    for (const auto& c : cases)
        EXPECT_EQ(uint8_t(factor(c.a, c.b) - reference), uint8_t(c.base - 64)) << c.a << " " << c.b;
}

TEST_F(TownStoreTest, StartStockStandsAtTheFirstThresholdsOfWhatTheTownMakes)
{
    CStadt& town = NewTown(1);
    town.InitRegion(0, 0, uint16_t(1u << 2));  // the town makes wood
    town.SetPopulation(2500);
    town.GetGoods().SetWeapAmmo(5, 4);
    town.SetUpStartStock();
    EXPECT_EQ(town.GetGoods().GetUnits(2), town.GetThreshold(2, 1) / 1000 * 1000);
    EXPECT_EQ(town.GetGoods().GetUnits(3), town.GetThreshold(3, 0) / 1000 * 1000);
    EXPECT_EQ(town.GetThreshold(3, 0), 25000);  // ten days of 2500 units
    EXPECT_EQ(town.GetGoods().GetUnits(19), 5000);
    EXPECT_EQ(town.GetGoods().GetWeapAmmo(5), 0);

    CStadt& own = NewTown();
    own.AddToNation(0, true);
    own.MakePlayerTown();
    own.SetUpStartStock();
    EXPECT_EQ(own.GetGoods().GetUnits(19), 0);
}

TEST_F(TownStoreTest, SupplyLevelRisesThroughTheBands)
{
    CStadt& town = NewTown();
    town.UpdateThresholds();  // 1000, 3000, 4000, 5000
    struct Case {
        int16_t barrels;
        int32_t units;
        int32_t level;
    } cases[] = {
        {0, 500, 128}, {1, 0, 256}, {2, 0, 384}, {3, 500, 640}, {4, 500, 896}, {10, 0, 1280},
    };
    for (const auto& c : cases) {
        town.GetGoods().SetBarrels(6, c.barrels);
        town.GetGoods().AlterUnits(6, c.units);
        EXPECT_EQ(town.GetSupplyLevel(6), c.level) << c.barrels * 1000 + c.units;
    }
    EXPECT_EQ(town.GetSupplyLevel(20), 1000000);
}

TEST_F(TownStoreTest, WealthFollowsQualityOfLifeAndPopulation)
{
    CStadt& town = NewTown();
    struct Case {
        int32_t alq;
        uint16_t population;
        uint32_t flags;
        uint8_t wealth;
    } cases[] = {
        {65, 0, 0, 4},
        {75, 1999, 0, 4},
        {75, 2000, 0, 5},
        {85, 4000, 0, 6},
        {95, 6000, 0, 7},
        {50, 0, TOWN_RECOVERY, 3},
        {50, 0, 0, 2},
        {30, 0, 0, 1},
        {10, 0, TOWN_RECOVERY, 0},
        // Each bound of the quality bands and of the populations of the top wealth levels, with
        // the value on it and one on either side.
        {19, 0, 0, 0},
        {20, 0, 0, 0},
        {21, 0, 0, 1},
        {39, 0, 0, 1},
        {40, 0, 0, 1},
        {41, 0, 0, 2},
        {41, 0, TOWN_RECOVERY, 3},
        {60, 0, TOWN_PLAGUE_RECOVERY, 3},
        {60, 0, 0, 2},
        {61, 0, 0, 4},
        {70, 9000, 0, 4},
        {71, 0, 0, 4},
        {71, 1999, 0, 4},
        {71, 2000, 0, 5},
        {71, 2001, 0, 5},
        {80, 9000, 0, 5},
        {81, 3999, 0, 5},
        {81, 4000, 0, 6},
        {81, 4001, 0, 6},
        {90, 9000, 0, 6},
        {91, 5999, 0, 6},
        {91, 6000, 0, 7},
        {91, 6001, 0, 7},
    };
    for (const auto& c : cases) {
        town.ClearFlags(~0u);
        town.SetFlags(c.flags);
        town.AlterALQ(c.alq * 256 - town.GetALQ());
        town.UpdateWealth(c.population);
        EXPECT_EQ(town.GetWealth(), c.wealth) << c.alq << " " << c.population;
    }
    EXPECT_EQ(town.GetFlags() & TOWN_RECOVERY, 0u);
    town.AlterALQ(-100000);
    EXPECT_EQ(town.GetALQ(), 0);
}

// The recovery marks end as the quality of life leaves 41-60 on either side.
TEST_F(TownStoreTest, RecoveryMarksEndOutsideTheMiddleBand)
{
    CStadt& town = NewTown();
    for (const auto& [alq, kept] : {std::pair{40, false}, {41, true}, {60, true}, {61, false}}) {
        town.SetFlags(TOWN_RECOVERY | TOWN_PLAGUE_RECOVERY);
        town.SetALQ(int16_t(alq * 256));
        town.UpdateWealth(0);
        EXPECT_EQ((town.GetFlags() & TOWN_RECOVERY) != 0, kept) << alq;
        EXPECT_EQ((town.GetFlags() & TOWN_PLAGUE_RECOVERY) != 0, kept) << alq;
    }
}

TEST_F(TownStoreTest, ShortageStartsBelowThreeQuartersOfTheSecondThreshold)
{
    CStadt& town = NewTown();
    town.UpdateThresholds();  // t1 of every good: 3000 units
    ASSERT_EQ(town.GetThreshold(6, 1), 3000);
    for (const auto& [units, shortage] : {std::pair{2249, true}, {2250, false}, {2251, false}}) {
        town.GetGoods().SetBarrels(6, 0);
        town.GetGoods().AlterUnits(6, units);
        EXPECT_EQ(town.IsShort(6), shortage) << units;
    }
    town.GetGoods().SetBarrels(18, 0);
    town.GetGoods().SetBarrels(19, 0);
    EXPECT_TRUE(town.IsShort(18));
    EXPECT_FALSE(town.IsShort(19));
}

TEST_F(TownStoreTest, BigTownMarkAndProtectionChangeJustPastTheirBounds)
{
    for (const auto& [population, marked] : {std::pair{5999, false}, {6000, false}, {6001, true}}) {
        CStadt& town = NewTown();
        town.SetPopulation(uint16_t(population));
        for (uint8_t g = 0; g < 19; ++g)
            town.GetGoods().SetBarrels(g, 100);
        town.ConsumeDaily();
        EXPECT_EQ((town.GetFlags() & TOWN_WAS_ABOVE_6000) != 0, marked) << population;
    }

    CStadt& town = NewTown();
    g_Welt.SetTime(1000);
    town.UpdateAfterBattle(false, false, true);  // protected until 1192
    for (const auto& [time, over] : {std::pair{1191u, false}, {1192u, false}, {1193u, true}}) {
        g_Welt.SetTime(time);
        EXPECT_EQ(town.IsProtectionOver(), over) << time;
    }
}

// The store gives and takes whole barrels up to its maximum and down to empty, and answers what
// it moved.
TEST_F(TownStoreTest, GoodsAmountStopsAtEmptyAndAtTheMaximum)
{
    const int16_t top = int16_t(StoreCap() / FASS);
    struct Case {
        int16_t held;
        int32_t extraUnits;
        int16_t change;
        int16_t moved;
        int32_t after;
    } cases[] = {
        {5, 0, -4, -4, 1000},
        {5, 0, -5, -5, 0},
        {5, 0, -6, -5, 0},
        {int16_t(top - 10), 0, 9, 9, (top - 1) * 1000},
        {int16_t(top - 10), 0, 10, 10, top * 1000},
        {int16_t(top - 10), 0, 11, 10, top * 1000},
        {int16_t(top - 10), 1, 10, 9, (top - 1) * 1000 + 1},  // a part barrel takes no more room
    };
    for (const auto& c : cases) {
        CStadt& town = NewTown();
        town.GetGoods().SetBarrels(6, c.held);
        town.GetGoods().AlterUnits(6, c.extraUnits);
        EXPECT_EQ(town.AlterGoodsAmount(6, c.change), c.moved) << c.held << " " << c.change;
        EXPECT_EQ(town.GetGoods().GetUnits(6), c.after) << c.held << " " << c.change;
    }
}

// A day with full stores and every inhabitant at work: 90 points expected; the quality of life
// comes down one point from 95 and then meets the cap of its population.
TEST_F(TownStoreTest, QualityOfLifeCapChangesAtEachPopulationBound)
{
    struct Case {
        uint16_t population;
        int32_t alq;
    } cases[] = {
        {1999, 70}, {2000, 80}, {2001, 80}, {3999, 80}, {4000, 90}, {4001, 90}, {5999, 90}, {6000, 94}, {6001, 94},
    };
    for (const auto& c : cases) {
        CStadt& town = NewTown();
        town.SetPopulation(c.population);
        for (uint8_t g = 0; g < 19; ++g)
            town.GetGoods().SetBarrels(g, 1000);
        town.SetALQ(95 * 256);
        town.UpdateQualityOfLife();
        EXPECT_EQ(town.GetELQ(), 90 * 256) << c.population;
        EXPECT_EQ(town.GetALQ(), c.alq * 256) << c.population;
    }
    // Empty stores: the quality of life falls a point a day, to 0 from a point or less.
    for (const auto& [alq, after] : {std::pair{255, 0}, {256, 0}, {257, 1}}) {
        CStadt& town = NewTown();
        town.SetPopulation(1000);
        town.SetALQ(int16_t(alq));
        town.UpdateQualityOfLife();
        EXPECT_EQ(town.GetELQ(), 0) << alq;
        EXPECT_EQ(town.GetALQ(), after) << alq;
    }
}

// One good's stock weighed against six days of its use: from six days' worth up it counts six
// points, one unit short a hair less; far above, still six.
TEST_F(TownStoreTest, QualityOfLifeWeighsAStockAtSixDaysOfUse)
{
    struct Case {
        int64_t days;
        int32_t units;
        int16_t elq;
    } cases[] = {
        {6, -1, 1535}, {6, 0, 1536}, {6, 1, 1536}, {600, 0, 1536}, {3, 0, 768},
    };
    for (const auto& c : cases) {
        CStadt& town = NewTown();
        town.SetPopulation(1000);
        town.GetGoods().SetDailyRawMaterials(2, 1000);
        const int64_t use = 1000 + town.GetDailyConsumption(2);
        town.GetGoods().AlterUnits(2, int32_t(c.days * use + c.units));
        town.UpdateQualityOfLife();
        EXPECT_EQ(town.GetELQ(), c.elq) << c.days << " days " << c.units;
    }
}

// Full stores: the day takes two off the counter; starvation starts at 20 and ends at 2 or less.
TEST_F(TownStoreTest, StarvationCounterBoundsOfTheDay)
{
    struct Case {
        uint8_t before;
        bool starving;
        uint8_t after;
        bool starvingAfter;
    } cases[] = {
        {2, true, 0, false},   {3, true, 1, true},    {4, true, 2, true},   {21, false, 19, false},
        {22, false, 20, true}, {23, false, 21, true}, {27, true, 25, true}, {28, true, 25, true},
    };
    for (const auto& c : cases) {
        CStadt& town = NewTown();
        town.SetPopulation(1000);
        for (uint8_t g = 0; g < 19; ++g)
            town.GetGoods().SetBarrels(g, 1000);
        town.SetStarvationCounter(c.before);
        town.SetStarvation(c.starving);
        town.UpdateQualityOfLife();
        EXPECT_EQ(town.GetStarvationCounter(), c.after) << int(c.before);
        EXPECT_EQ((town.GetFlags() & TOWN_STARVATION) != 0, c.starvingAfter) << int(c.before);
    }
}

// A town of 5000 grows a settler a day while it holds fewer than 50.
TEST_F(TownStoreTest, SettlersGrowOnlyBelowAHundredthOfThePopulation)
{
    for (const auto& [held, grown] : {std::pair{49, 50}, {50, 50}, {51, 51}}) {
        CStadt& town = NewTown();
        town.GetGoods().SetBarrels(19, int16_t(held));
        town.GrowSettlers(5000);
        EXPECT_EQ(town.GetGoods().GetBarrels(19), grown) << held;
    }
}

TEST_F(TownStoreTest, SailorsStayWithinSixteenBits)
{
    CStadt& town = NewTown();
    town.AlterSailors(40000);
    EXPECT_EQ(town.GetSailors(), 40000);  // not cut to 15 bits (7232)
    town.AlterSailors(40000);
    EXPECT_EQ(town.GetSailors(), 65535);
    town.HireSailors(65535);
    town.AlterSailors(3);
    town.AlterSailors(-5);
    EXPECT_EQ(town.GetSailors(), 0);
    town.DismissSailors(65535);
    town.DismissSailors(1);
    EXPECT_EQ(town.GetSailors(), 65535);
    town.HireSailors(65535);
    town.HireSailors(1);
    EXPECT_EQ(town.GetSailors(), 0);
}

TEST_F(TownStoreTest, ChangesNotifyOnlyForKnownTowns)
{
    std::vector<CStadtHandle> changed, player;
    auto c1 = TownChangedSignal.connect([&](CStadtHandle h) { changed.push_back(h); });
    auto c2 = PlayerTownSignal.connect([&](CStadtHandle h) { player.push_back(h); });
    CStadt& town = NewTown();
    town.SetWarningFlags(WARN_SETTLER_SURPLUS);
    EXPECT_TRUE(changed.empty());
    town.Discover();
    town.SetWarningFlags(WARN_SETTLER_SURPLUS);  // already set: no change
    town.ClearWarningFlags(WARN_SETTLER_SURPLUS);
    town.SetStarvation(true);
    EXPECT_EQ(changed.size(), 3u);
    town.MakePlayerTown();
    ASSERT_EQ(player.size(), 1u);
    EXPECT_EQ(player[0], town.GetHandle());
    c1.disconnect();
    c2.disconnect();

    try {
        town.InitRegion(1, 2, 0x3);
        town.InitRegion(1, 2, 0x3);
        ADD_FAILURE() << "no exception";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "CStadtLager: InitRegion called twice");
    }
}

}  // namespace

// The store's figures that later arithmetic and lookups rely on are checked on load, each at
// its boundary; a refused block is a CLoadExeption of the store.
TEST_F(TownStoreTest, LoadedStoreFiguresOutsideTheirRangesAreRefused)
{
    CStadt& town = NewTown(0);
    town.UpdateThresholds();
    const auto good = WriteTwoPass([&](CMemStream& s) { town.CStadtLager::MemoryWrite(s); });
    // After the goods (260): dates 12, flags 8, qualities 4, starvation, wealth, watched good
    // (286), alert, protection 4, storm days, office 4, production mask 2, nation (299), origin
    // nation (300), regions 8, unemployed 2, share, population 2, jobs 2, housing 4, thresholds
    // (320, 20 x 4 x 4), in transit 40, consumption (680), spare, capital factor (761); the
    // ten-day needs stand 84 bytes before the end.
    const std::size_t tenDayNeed = good.size() - 84;
    struct {
        const char* label;
        std::size_t at;
        std::int64_t value;
        unsigned width;
        int line;
    } cases[] = {
        {"nation 3", 299, 3, 1, 0},
        {"nation 4", 299, 4, 1, CStadtLager::LINE_NATION},
        {"nation of the player", 299, 5, 1, 0},
        {"nation 6", 299, 6, 1, CStadtLager::LINE_NATION},
        {"no nation", 299, 255, 1, 0},
        {"origin nation 5", 300, 5, 1, CStadtLager::LINE_NATION},
        {"watched good 20", 286, 20, 1, 0},
        {"watched good 21", 286, 21, 1, CStadtLager::LINE_WATCHED_GOOD},
        {"capital factor 2560", 761, 2560, 4, 0},
        {"capital factor 2561", 761, 2561, 4, CStadtLager::LINE_CAPITAL_FACTOR},
        {"threshold 0", 320 + 16 * 7 + 8, 0, 4, 0},
        {"threshold -1", 320 + 16 * 7 + 8, -1, 4, CStadtLager::LINE_THRESHOLDS},
        {"consumption -1", 680 + 4 * 4, -1, 4, CStadtLager::LINE_NEEDS},
        {"ten-day need -1", tenDayNeed + 4 * 18, -1, 4, CStadtLager::LINE_NEEDS},
        {"units above the cap", 4 * 2, std::int64_t(StoreCap()) + 1, 4, CGoods::LINE_UNITS},
    };
    for (const auto& c : cases) {
        auto bytes = good;
        for (unsigned i = 0; i < c.width; ++i)
            bytes[c.at + i] = std::uint8_t(std::uint64_t(c.value) >> (8 * i));
        CStadt copy(town.GetHandle());
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        int line = 0;
        try {
            copy.CStadtLager::MemoryRead(in, 1089);
            EXPECT_EQ(in.GetRemaining(), 0u) << c.label;
        } catch (const CLoadExeption& e) {
            line = e.GetLine();
        }
        EXPECT_EQ(line, c.line) << c.label;
    }
}

// The town store answers the price reader for towns that exist; a town gone since, or a trader
// gone since, answers nothing, whether the markets are read at once, good by good or with the
// trader's factor known.
TEST_F(TownStoreTest, AGoneTownOrTraderAnswersNoMarket)
{
    CStadt& town = NewTown(0);
    town.GetGoods().SetBarrels(3, 2000);
    CStadt& goal = NewTown(0);
    const CStadtHandle handle = town.GetHandle();
    CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true);
    const CHaendlerHandle gone = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true).GetHandle();
    g_Traders.Free(gone);
    CFixed64 rating;
    EXPECT_GT(CTradePrice::RateTownForConvoy(handle, goal.GetHandle(), 3, rating, 5, 100, trader.GetHandle(), {}), 0);
    EXPECT_EQ(CTradePrice::RateTownForConvoy(handle, goal.GetHandle(), 3, rating, 5, 100, gone, {}), 0);
    EXPECT_EQ(CTradePrice::RateTownForConvoy(handle, goal.GetHandle(), 3, rating, 5, 100, {}, {}), 0);

    CTownMarkets all(handle, trader.GetHandle(), {});
    CTownMarkets one(handle, trader.GetHandle(), {});
    ASSERT_NE(one.GetOne(0), nullptr);
    g_Towns.Free(handle);
    EXPECT_EQ(one.GetOne(1), nullptr) << "the factor known";
    EXPECT_EQ(all.Get(0), nullptr) << "every good at once";
    CTownMarkets stale(handle, trader.GetHandle(), {});
    EXPECT_EQ(stale.GetOne(0), nullptr) << "good by good";
}
