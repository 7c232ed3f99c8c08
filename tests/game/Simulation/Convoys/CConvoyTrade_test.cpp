#include "Simulation/CNation.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "support/ConvoyWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

using NConvoyWorld::CConvoyWorld;

namespace {

struct TripRating : CConvoyWorld {
    void SetUp() override
    {
        CConvoyWorld::SetUp();
        AddDemoTowns(4);
        g_Welt.SetTime(1000);
        trader = AddComputerTrader(towns[0]);
        // Town 1 eats nothing: what it expects to hold on arrival is its stock, whatever the
        // trip's length, so only the trip's worth changes with its days.
        CStadt& goal = *g_Towns.Get(towns[1]);
        goal.SetPopulation(0);
        goal.ConsumeDaily();
    }

    // The speed at which the trip from town 0 to town 1 takes the whole days asked; 0 when none.
    std::uint32_t SpeedFor(std::int32_t days)
    {
        for (std::uint32_t s = 1; s < 100000; ++s) {
            trader->Speed = s;
            if ((CWelt::GetTownTravelTime(towns[0], towns[1], trader->GetHandle()) >> 16) == days)
                return s;
        }
        return 0;
    }

    // The best good's gain per barrel of the trip from town 0 to town 1 at the days asked.
    double GainPerBarrel(std::int32_t days)
    {
        trader->Speed = SpeedFor(days);
        EXPECT_NE(trader->Speed, 0u) << days << " days";
        CKonvoi::SRating items[19];
        const std::uint8_t best = CKonvoi::AI_CalcSingleExVec(trader->GetHandle(), towns[0], towns[1], items, 5, false);
        if (best >= 19)
            return -1.0;
        return double(items[best].gain.GetRaw()) / 4294967296.0 / items[best].amount;
    }

    CKonvoi* trader = nullptr;
};

}  // namespace

// A trip keeps its worth up to five days and loses a tenth for each day beyond; war with the
// goal's nation costs a half, plague leaves three tenths; three tenths is the least a trip keeps.
TEST_F(TripRating, ATripsWorthFallsWithItsDaysWarAndPlague)
{
    const double full = GainPerBarrel(1);
    ASSERT_GT(full, 0.0);
    struct {
        std::int32_t days;
        bool war;
        bool plague;
        double factor;
    } const cases[] = {
        {4, false, false, 1.0},  {5, false, false, 1.0},  {6, false, false, 0.9},  {8, false, false, 0.7},
        {11, false, false, 0.4}, {12, false, false, 0.3}, {13, false, false, 0.3}, {20, false, false, 0.3},
        {5, true, false, 0.5},   {6, true, false, 0.4},   {7, true, false, 0.3},   {8, true, false, 0.3},
        {1, false, true, 0.3},   {6, false, true, 0.3},
    };
    for (const auto& c : cases) {
        g_Welt.SetRelation(0, 1, c.war ? 1 : 2);
        ASSERT_EQ(g_Welt.GetNation(0)->IsAtWar(1), c.war);
        CStadt& goal = *g_Towns.Get(towns[1]);
        if (c.plague)
            goal.SetFlags(TOWN_PLAGUE);
        else
            goal.ClearFlags(TOWN_PLAGUE);
        EXPECT_NEAR(GainPerBarrel(c.days) / full, c.factor, 1e-6)
            << c.days << " days" << (c.war ? ", at war" : "") << (c.plague ? ", plague" : "");
    }
}

// The goal's own stock counts: a town that holds what it wants of a good is not a goal for it,
// one barrel less than that is.
TEST_F(TripRating, AGoodIsCarriedOnlyBelowTheGoalsSecondThreshold)
{
    trader->Speed = SpeedFor(3);
    CStadt& goal = *g_Towns.Get(towns[1]);
    const std::int16_t want = std::int16_t(goal.GetThreshold(0, 1) / FASS);
    ASSERT_GT(want, 1);
    CKonvoi::SRating items[19];
    for (const std::int16_t stock : {std::int16_t(want + 1), want, std::int16_t(want - 1)}) {
        goal.GetGoods().SetBarrels(0, stock);
        CKonvoi::AI_CalcSingleExVec(trader->GetHandle(), towns[0], towns[1], items, 1, false);
        EXPECT_EQ(items[0].good, 0);
        EXPECT_EQ(items[0].amount, stock < want ? want - stock : 0) << "stock " << stock << " of " << want;
    }
}

// Each item names its good; a good not bought gains nothing. The best is the first item of the
// highest gain when it carries at least the least amount asked (at that amount and one above),
// and none when nothing is bought.
TEST_F(TripRating, TheBestIsTheFirstItemOfTheHighestGain)
{
    trader->Speed = SpeedFor(3);
    CStadt& start = *g_Towns.Get(towns[0]);
    CStadt& goal = *g_Towns.Get(towns[1]);
    const auto spareOf = [&](std::initializer_list<std::uint8_t> goods) {
        for (std::uint8_t g = 0; g < 19; ++g) {
            start.GetGoods().SetBarrels(g, 0);
            goal.GetGoods().SetBarrels(g, 0);
        }
        for (const std::uint8_t g : goods)
            start.GetGoods().SetBarrels(g, std::int16_t(start.GetThreshold(g, 1) / FASS + 40));
    };
    const std::initializer_list<std::uint8_t> cases[] = {{}, {0}, {7}, {3, 7, 12}, {0, 18}, {18}};
    for (const auto& goods : cases) {
        spareOf(goods);
        CKonvoi::SRating items[19];
        const std::uint8_t best = CKonvoi::AI_CalcSingleExVec(trader->GetHandle(), towns[0], towns[1], items, 1, false);
        int first = 0;
        for (int n = 0; n < 19; ++n) {
            EXPECT_EQ(items[n].good, n);
            const bool spare = std::find(goods.begin(), goods.end(), std::uint8_t(n)) != goods.end();
            if (!spare) {
                EXPECT_EQ(items[n].amount, 0) << "good " << n;
                EXPECT_EQ(items[n].gain.GetRaw(), 0) << "good " << n;
            } else {
                EXPECT_GT(items[n].amount, 0) << "good " << n;
            }
            if (items[first].gain < items[n].gain)
                first = n;
        }
        if (goods.size() == 0) {
            EXPECT_EQ(best, CKonvoi::NO_GOOD);
            continue;
        }
        ASSERT_EQ(best, first) << "the first of " << goods.size() << " goods";
        const std::int16_t amount = items[first].amount;
        EXPECT_EQ(CKonvoi::AI_CalcSingleExVec(trader->GetHandle(), towns[0], towns[1], items, amount, false), first);
        EXPECT_EQ(CKonvoi::AI_CalcSingleExVec(trader->GetHandle(), towns[0], towns[1], items, amount + 1, false),
                  CKonvoi::NO_GOOD);
    }
}

// A trip's goods are read from the towns at hand; each is rated as the price model rates it on
// the town store's own markets: with nothing, some, the goal's want (and one barrel less) and more
// than the barrel count holds on its way, and with the goal making or working up the good.
TEST_F(TripRating, TheTownsAtHandRateEachGoodAsTheTownStore)
{
    trader->Speed = SpeedFor(1);
    CStadt& goal = *g_Towns.Get(towns[1]);
    const std::int32_t want = goal.GetThreshold(0, 1);
    struct {
        const char* label;
        std::uint32_t transit;  // units of good 0 on their way to the goal
        std::int32_t made;  // units of good 0 the goal makes a day
        std::int32_t raw;  // units of good 0 the goal's workshops take a day
        bool carried;  // good 0 is bought for the goal
    } const cases[] = {
        {"nothing on its way", 0, 0, 0, true},
        {"some on its way", std::uint32_t(5 * FASS), 0, 0, true},
        {"one barrel below the want on its way", std::uint32_t(want - FASS), 0, 0, false},
        {"the want on its way", std::uint32_t(want), 0, 0, false},
        {"more than 32767 barrels on their way", std::uint32_t(FASS) * 40000u, 0, 0, false},
        {"the goal makes it", 0, 3 * FASS, 0, true},
        {"the goal works it up", 0, 0, 3 * FASS, true},
    };
    g_Welt.SetRelation(0, 1, 2);
    for (const auto& c : cases) {
        goal.SetInTransit(0, c.transit);
        goal.GetGoods().AlterDailyProduction(0, c.made);
        goal.GetGoods().AlterDailyRawMaterials(0, c.raw);
        CKonvoi::SRating items[19];
        CKonvoi::AI_CalcSingleExVec(trader->GetHandle(), towns[0], towns[1], items, 1, true);
        EXPECT_EQ(items[0].amount > 0, c.carried) << c.label;
        for (std::uint8_t g = 0; g < 19; ++g) {
            CFixed64 rating;
            const std::int16_t amount =
                CTradePrice::RateTownForConvoy(towns[0], towns[1], g, rating, 1, std::int16_t(trader->Capacity),
                                               trader->GetOwnerTrader(), trader->GetHandle());
            EXPECT_EQ(items[g].amount, amount) << c.label << ", good " << int(g);
            EXPECT_EQ(items[g].gain.GetRaw(), amount > 0 ? rating.MulInt(amount).GetRaw() : 0)
                << c.label << ", good " << int(g);
        }
        goal.GetGoods().AlterDailyProduction(0, -c.made);
        goal.GetGoods().AlterDailyRawMaterials(0, -c.raw);
    }
    goal.SetInTransit(0, 0);
}
