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
        {65, 0, 0, 4},    {75, 1999, 0, 4}, {75, 2000, 0, 5},
        {85, 4000, 0, 6}, {95, 6000, 0, 7}, {50, 0, TOWN_RECOVERY, 3},
        {50, 0, 0, 2},    {30, 0, 0, 1},    {10, 0, TOWN_RECOVERY, 0},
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
        {"units above the cap", 4 * 2, std::int64_t(g_StoreCap) + 1, 4, CGoods::LINE_UNITS},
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
