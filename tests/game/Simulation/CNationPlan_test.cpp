// The nation step: its delay by population, and the one workshop it has built for a computer
// trader in a prosperous town of the nation, for the scarcest good that can be made there.
#include "Simulation/CNation.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"

#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

namespace {

class NationStep : public NTestSupport::CEconomyTest {
protected:
    void SetUp() override
    {
        CEconomyTest::SetUp();
        NBuildings::Table() = NBuildings::SBuildingGoods{};
        NBuildings::Table().days[0] = 3;
        NBuildings::Table().days[1] = 3;
        saved = NProduction::Tables();
    }
    void TearDown() override
    {
        NProduction::Tables() = saved;
        NBuildings::Table() = NBuildings::SBuildingGoods{};
        CEconomyTest::TearDown();
    }

    // A laid-out town of the nation that can make every workshop good, wealth 4, an empty store
    // and an office of a computer trader without workshops.
    CStadt& Town(std::uint8_t nation, std::uint16_t goods = 0xffff)
    {
        CStadt& town = NewTown(nation);
        g_Welt.SetTownAtIndex(town.GetHandle(), std::uint32_t(town.GetHandle().GetSlotIndex()));
        town.InitLayout(0, false);
        town.InitRegion(0, 0, goods);
        town.SetPopulation(2000);
        town.SetALQ(65 << 8);
        town.UpdateWealth(2000);
        town.UpdateThresholds();
        CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
        CreateKontor(trader.GetHandle(), town.GetHandle());
        owner = trader.GetHandle();
        return town;
    }
    static unsigned Houses(const CStadt& town)
    {
        unsigned n = 0;
        town.GetHouseList().ForEach([&](const CHouse&) { ++n; });
        return n;
    }
    static unsigned Workshops(const CStadt& town, std::uint8_t good)
    {
        unsigned n = 0;
        town.GetHouseList().ForEach([&](const CHouse& h) { n += h.GetType() == good ? 1 : 0; });
        return n;
    }

    NProduction::SProductionTables saved{};
    CHaendlerHandle owner;
};

TEST_F(NationStep, DelayFollowsTheSquareRootOfThePopulation)
{
    const struct {
        std::int32_t population;
        std::uint32_t ticks;
    } cases[] = {
        {0, 2560},     {1, 5120},      {10000, 5120},   {40000, 5120},   {39999, 5120},
        {40401, 4864}, {4000000, 512}, {16000000, 256}, {25000000, 256}, {-5, 2560},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CNation::StepDelay(c.population), c.ticks) << c.population;
}

TEST_F(NationStep, TheScarcestGoodIsBuiltOnceAndPassedOverWhileBuilding)
{
    CStadt& town = Town(0);
    CNation& nation = *g_Welt.GetNation(0);
    EXPECT_EQ(nation.PlanProduction(), 2560u);
    // Nothing is made anywhere: every good is as short, good 0 comes first.
    EXPECT_EQ(Workshops(town, 0), 1u);
    EXPECT_EQ(FindKontor(owner, town.GetHandle())->GetEnterprises().GetFirst()->GetKind(), 0);
    // Good 0's workshop is still being built: good 1 is next.
    nation.PlanProduction();
    EXPECT_EQ(Workshops(town, 0), 1u);
    EXPECT_EQ(Workshops(town, 1), 1u);
}

TEST_F(NationStep, NothingIsBuiltWithoutACandidateOrAShortage)
{
    CStadt& poor = Town(0);
    poor.SetALQ(60 << 8);
    poor.UpdateWealth(2000);  // wealth 2
    CStadt& foreign = Town(1);
    CNation& nation = *g_Welt.GetNation(0);
    EXPECT_EQ(nation.PlanProduction(), 2560u);
    EXPECT_EQ(Houses(poor), 0u);
    EXPECT_EQ(Houses(foreign), 0u);

    // Stock for more than 20 days of every good: nothing is short.
    poor.SetALQ(65 << 8);
    poor.UpdateWealth(2000);
    for (std::uint8_t g = 0; g < 16; ++g)
        poor.GetGoods().SetBarrels(g, 200);
    nation.PlanProduction();
    EXPECT_EQ(Houses(poor), 0u);
    // A town that cannot make a good never gets its workshop, though others could make it.
    poor.SetALQ(60 << 8);
    poor.UpdateWealth(2000);
    CStadt& unable = Town(0, 0);
    nation.PlanProduction();
    EXPECT_EQ(Houses(unable), 0u);
    EXPECT_EQ(Houses(poor), 0u);
}

TEST_F(NationStep, RawMaterialInTheStoreLetsANewWorkshopStart)
{
    // Good 0 is made from good 5: one site needs 30 x 990 x 33 / 1000 = 980 units a day.
    NProduction::Tables().rawGood[0] = 5;
    CStadt& town = Town(0);
    CNation& nation = *g_Welt.GetNation(0);
    nation.PlanProduction();
    EXPECT_EQ(Workshops(town, 0), 0u) << "no raw material: the next good";
    EXPECT_EQ(Workshops(town, 1), 1u);
    // More than 20 sites' need of good 5 in the store.
    town.GetGoods().SetBarrels(5, 20);
    nation.PlanProduction();
    EXPECT_EQ(Workshops(town, 0), 1u);
}

}  // namespace
