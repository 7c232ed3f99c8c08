// The tavern card game's money: the stake's limits, the start of a game, and what a stake, a win
// and a stake given back book on the account and on the town's gambling balance.
#include "Simulation/Towns/CTavernStakes.h"

#include "Simulation/Bookings.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"

#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with one town whose gambling balance is 0 and one player of rank 0 with 100000
// gold. The members are handles, so the objects are looked up again at each use.
class TavernStakesTest : public NTestSupport::CEconomyTest {
protected:
    void SetUp() override
    {
        CEconomyTest::SetUp();
        CAccountLedger::Get().Clear();
        town = NewTown(0).GetHandle();
        player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true).GetHandle();
        player.Resolve()->SetRank(0);
        g_Towns.Get(town)->SetGambling(g_Welt.GetTime(), 0);
    }
    void TearDown() override
    {
        // The player handle and the ledger are global, so they are emptied here before the base
        // class takes down its world. Otherwise they would carry over into the next test.
        SetPlayerHandle(CHaendlerHandle());
        CAccountLedger::Get().Clear();
        CEconomyTest::TearDown();
    }
    CTraderAccount& Account() { return player.Resolve()->GetAccount(); }
    // The card game's row of the day, once the day is over.
    std::int32_t BookedOnCards()
    {
        // Closing the period is what makes the day's total readable as a past one. Each call ends
        // another period, so call this once, after all bookings.
        Account().NextPeriod();
        return Account().GetPastTotal(NBooking::CardGame);
    }

    CStadtHandle town;
    CHaendlerHandle player;
};

}  // namespace

TEST_F(TavernStakesTest, AStakeIsOneGoldToFiveUnitsAndAGameNeedsMoneyAndATavernWithinItsLimit)
{
    ASSERT_EQ(CTavernStakes::StakeUnit(player), 1000);
    // With a unit of 1000 the highest stake is 5 * 1000 = 5000. Both limits are tested on either
    // side: 0 and 1, 5000 and 5001.
    for (const auto& [stake, allowed] : {std::pair{0, false}, std::pair{1, true}, std::pair{4999, true},
                                         std::pair{5000, true}, std::pair{5001, false}, std::pair{-1, false}})
        EXPECT_EQ(CTavernStakes::CanStake(player, stake), allowed) << stake;
    EXPECT_FALSE(CTavernStakes::CanStake(CHaendlerHandle(), 0)) << "nobody stakes nothing";

    using EStart = CTavernStakes::EStart;
    // The tavern closes once it has lost five units: -5000 is already too much, -4999 still allows
    // a game.
    for (const auto& [balance, start] : {std::pair{-5001, EStart::TavernClosed}, std::pair{-5000, EStart::TavernClosed},
                                         std::pair{-4999, EStart::Allowed}}) {
        g_Towns.Get(town)->SetGambling(g_Welt.GetTime(), balance);
        EXPECT_EQ(CTavernStakes::CanStartGame(town, player), start) << balance;
    }
    // The balance goes back to 0 so that only the player's money decides the next cases.
    g_Towns.Get(town)->SetGambling(g_Welt.GetTime(), 0);
    for (const auto& [money, start] :
         {std::pair{-1, EStart::NoMoney}, std::pair{0, EStart::NoMoney}, std::pair{1, EStart::Allowed}}) {
        Account().Init(money, 1);
        EXPECT_EQ(CTavernStakes::CanStartGame(town, player), start) << money;
    }
}

TEST_F(TavernStakesTest, AStakeGoesToTheTavernAWinComesBackAndARefusedStakeChangesNothing)
{
    // The player could afford 5001, so it is the stake limit that refuses it.
    EXPECT_FALSE(CTavernStakes::PlaceStake(town, player, 5001));
    EXPECT_EQ(Account().GetBalance(), 100000);
    EXPECT_EQ(GetTavernBalance(town), 0);

    ASSERT_TRUE(CTavernStakes::PlaceStake(town, player, 3000));
    EXPECT_EQ(Account().GetBalance(), 97000);
    EXPECT_EQ(GetTavernBalance(town), 3000);
    CTavernStakes::PayWinnings(town, player, 6000);
    EXPECT_EQ(Account().GetBalance(), 103000);
    EXPECT_EQ(GetTavernBalance(town), -3000);
    // A stake given back leaves the tavern's balance as it is.
    ASSERT_TRUE(CTavernStakes::PlaceStake(town, player, 1000));
    // The stake took the player to 102000 and the tavern to -2000. Giving it back restores only
    // the player's 1000.
    CTavernStakes::ReturnStake(player, 1000);
    EXPECT_EQ(Account().GetBalance(), 103000);
    EXPECT_EQ(GetTavernBalance(town), -2000);
    // The row nets all four bookings: -3000 + 6000 - 1000 + 1000 = 3000, the same as the player's
    // gain.
    EXPECT_EQ(BookedOnCards(), 3000);
}
