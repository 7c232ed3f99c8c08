/*
 * Checks a town's funds in a world of one town: tests set unemployment or the player's rank, then
 * feed a fresh CTownFunds through DailyUpdate or AddDonation. The town and player are global, so
 * TearDown drops the world and puts FASS back.
 */
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CHouseList.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CTownFunds.h"

#include "support/TownDayWorld.h"

#include <gtest/gtest.h>

namespace {

class TownFundsTest : public ::testing::Test {
protected:
    void SetUp() override { NSimFixtures::BuildTownDayWorld(1, false); }
    void TearDown() override
    {
        NSimFixtures::Reset();
        SetFASS(BUILTIN_FASS);
    }
    static CStadt& Town() { return *g_Welt.GetTownHandle(0).Resolve(); }
};

TEST_F(TownFundsTest, TowerFundsGrowOnlyBelowTheTownsTowerCount)
{
    for (const auto& [people, grows] : {std::pair{1500, false}, std::pair{1999, false}, std::pair{2000, true}}) {
        CTownFunds funds;
        // With three towers the growth starts at exactly 2000 people, so 1999 must still add
        // nothing.
        Town().GetHouseList().towers = 3;
        int32_t p = people;
        Town().SetUnemployed(uint16_t(people));
        funds.DailyUpdate(p, Town(), 2);
        EXPECT_EQ(funds.towerFunds != 0, grows) << people;
    }
}

TEST_F(TownFundsTest, DonationsStopAtTheRanksLimit)
{
    CTownFunds funds;
    funds.AddDonation(5000);
    EXPECT_EQ(funds.donations, 0u) << "a player of rank 0 cannot donate";
    GetPlayerHandle().Resolve()->SetRankPoints(250000);  // rank 3: 50000
    funds.AddDonation(30000);
    // 30000 + 30000 would be 60000; the part above the limit of 50000 is dropped.
    funds.AddDonation(30000);
    EXPECT_EQ(funds.donations, 50000u);
    EXPECT_EQ(funds.TakeWarChest(), 50000u);
    EXPECT_EQ(funds.donations, 0u);
}

TEST_F(TownFundsTest, IncomeNeverWraps)
{
    CTownFunds funds;
    // 1000 people, 150 unemployed: 1000 x 90 / 150 - 300 = 300; x 6000 / 5000 = 360.
    Town().SetUnemployed(150);
    int32_t p = 1000;
    funds.DailyUpdate(p, Town(), 2);
    EXPECT_EQ(funds.fund, 360u);
    // A small town with few unemployed: 30 x 90 / 10 - 300 is negative and adds nothing (taken
    // unsigned it would have counted as 65536).
    CTownFunds small;
    // 5 of 30 is under 20 %, so the zero comes from the income itself: 2700 / 10 - 300 = -30. The
    // divisor is 10 here, not 5.
    Town().SetUnemployed(5);
    p = 30;
    small.DailyUpdate(p, Town(), 2);
    EXPECT_EQ(small.fund, 0u);
    // 20 % unemployed or more: no income.
    CTownFunds none;
    // 200 of 1000 is exactly 20 %, the first share that earns nothing.
    Town().SetUnemployed(200);
    p = 1000;
    none.DailyUpdate(p, Town(), 2);
    EXPECT_EQ(none.fund, 0u);
}

}  // namespace
