// The nations' supply event: a town of the nation whose offices hold a surplus that other towns
// lack lets its local trader take on a further convoy.
#include "Simulation/Events/CEventNationSupply.h"

#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CGewerbe.h"
#include "support/TownDayWorld.h"

#include <gtest/gtest.h>

namespace {

class NationSupply : public ::testing::Test {
protected:
    void SetUp() override { NSimFixtures::BuildTownDayWorld(8, false); }
    void TearDown() override { NSimFixtures::Reset(); }

    // The town's local trader.
    static CHaendler& LocalTrader(CStadt& town) { return *town.GetLocalTrader().Resolve(); }
};

TEST_F(NationSupply, ATownsSurplusThatOthersLackGivesItsLocalTraderAConvoy)
{
    CStadt& town = *g_Towns.Get(g_Welt.GetTownHandle(0));
    ASSERT_EQ(town.GetNation(), 0);
    CHaendler& trader = LocalTrader(town);
    ASSERT_EQ(trader.GetConvoys().GetCount(), 0);
    CKontor& office = *CKontorHandle(town.GetFirstKontorHandle()).Resolve();
    std::int64_t production = 0;
    for (const CKontor* o = &office; o != nullptr; o = o->GetNextKontorInTown().Resolve())
        for (const CGewerbe* node = o->GetEnterprises().GetFirst(); node != nullptr; node = node->GetNext())
            production += node->GetOutput(false, false, false);
    // The office's good 0 lies above the town's threshold 1 by more than eight days of the town's
    // enterprises' output, and less than the other towns lack of it.
    const std::int32_t surplus = std::int32_t(8 * production / FASS) + 1;
    office.AddBarrels(0, town.GetLimitBarrels(0, 1) + surplus);
    CEventNationSupply other(1);
    EXPECT_EQ(other.Work(), CEventNationSupply::PERIOD);
    EXPECT_EQ(trader.GetConvoys().GetCount(), 0) << "another nation's event looks at its own towns";
    CEventNationSupply event(0);
    EXPECT_EQ(event.Work(), CEventNationSupply::PERIOD);
    ASSERT_EQ(trader.GetConvoys().GetCount(), 1);
    const CKonvoi* convoy = CConvoyHandle(*trader.GetConvoys().begin()).Resolve();
    ASSERT_NE(convoy, nullptr);
    EXPECT_EQ(convoy->Type, std::uint32_t(CONVOY_AI_TRADER));
    EXPECT_EQ(convoy->Town, town.GetHandle()) << "built in the trader's home town: no town sells ships";
    CEventNationSupply none(4);
    EXPECT_EQ(none.Work(), 0u);
}

}  // namespace
