/*
 * Tests how trade licences are priced, granted, refused and returned in a world of five towns. The
 * player's number of licences sets the maximum of the trade counters, so a grant or return in one
 * town rescales the counters of the others and keeps their share of the maximum. A purchase passes
 * through CanBuyLicence and GrantLicence, a gift through SetLicence, and a return through
 * RevokeLicence, which hands the office to the local trader. Counters and reputations are
 * fixed-point numbers with 16 fractional bits. The game level, the player and the towns are
 * global, so the fixture sets them up and clears them around every test.
 */
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/Letters/CLetterBase.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Letters/LetterTypes.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameInfo.h"

#include "support/TownDayWorld.h"

#include <gtest/gtest.h>

namespace {

class LicenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSimFixtures::BuildTownDayWorld(5, false);
        // Prices and the counter maximum depend on the game level, and one test raises it, so it
        // is set to 0 both before and after.
        SetGameLevel(0);
    }
    void TearDown() override
    {
        SetGameLevel(0);
        NSimFixtures::Reset();
        SetFASS(BUILTIN_FASS);
    }
    static CStadt& Town(unsigned i) { return *g_Welt.GetTownHandle(i).Resolve(); }
    static CHaendler& Player() { return *GetPlayerHandle().Resolve(); }
};

TEST_F(LicenceTest, MaximumAndPriceFollowTheLicencesHeld)
{
    // At level 0 the maximum is 3 without a licence and grows by 2 with each one held in these
    // tests: 3, 5, 7, 9.
    EXPECT_EQ(GetTradeCounterMax(), 3 << 16);
    EXPECT_EQ(GetLicencePrice(0), 1) << "the first licence costs 1 gold";
    Town(0).GrantLicence(0, 0);
    EXPECT_EQ(GetTradeCounterMax(), 5 << 16);
    Player().SetReputationRaw(1, 80 << 16);
    EXPECT_EQ(GetLicencePrice(1), 11000);
    // A worse reputation makes the licence dearer: with one licence held, 80 gives 11000 and 10
    // gives 44000.
    Player().SetReputationRaw(1, 10 << 16);
    EXPECT_EQ(GetLicencePrice(1), 44000);
    SetGameLevel(2);
    for (unsigned i = 1; i < 4; ++i)
        Town(i).GrantLicence(0, Town(i).GetNation());
    // Four licences are held now, one from above and three from the loop; at level 2 that makes a
    // maximum of 33.
    EXPECT_EQ(GetTradeCounterMax(), 33 << 16);
    Player().SetKind(3);
    // Without a player there is no price and no purchase: the answers are -1 and 255 instead of a
    // failed lookup.
    SetPlayerHandle(CHaendlerHandle());
    EXPECT_EQ(GetLicencePrice(1), -1);
    EXPECT_EQ(Town(4).CanBuyLicence(1), 255);
}

TEST_F(LicenceTest, GrantAndReturnKeepEveryCounterAtItsShare)
{
    CStadt& half = Town(4);
    // Half of 3 is 1.5. The counter has to follow the maximum to 2.5 at 5 and to 3.5 at 7, and the
    // quarter from 0.75 to 1.25 and 1.75.
    half.AddTradeCounter(GetTradeCounterMax() / 2);
    CStadt& quarter = Town(3);
    quarter.AddTradeCounter(GetTradeCounterMax() / 4);
    // A bought licence: the counter full and the balance enough.
    CStadt& bought = Town(1);
    EXPECT_EQ(bought.CanBuyLicence(1), 2) << "counter not full";
    bought.AddTradeCounter(GetTradeCounterMax());
    Player().GetAccount().Init(0, 1);
    Player().SetReputationRaw(1, 10 << 16);
    // This grant also lifts the maximum from 3 to 5. The full counter of the town to be bought
    // must rise with it, or the next answer would be 2 and not 1.
    Town(2).GrantLicence(0, 2);  // one held: the next costs 44000 at level 0
    EXPECT_EQ(bought.CanBuyLicence(1), 1) << "balance below the price";
    // GrantLicence checks the balance itself, so a caller that ignores the answer of CanBuyLicence
    // still gets no licence.
    bought.GrantLicence(44000, 1);
    EXPECT_FALSE(bought.HasLicence()) << "refused without the money";
    Player().GetAccount().Init(50000, 1);
    bought.GrantLicence(44000, 1);
    ASSERT_TRUE(bought.HasLicence());
    EXPECT_EQ(Player().GetAccount().GetBalance(), 6000);
    // 3 is the answer for a town whose licence is already held.
    EXPECT_EQ(bought.CanBuyLicence(1), 3);
    EXPECT_EQ(GetTradeCounterMax(), 7 << 16);
    EXPECT_EQ(half.GetPlayerTradeCounter(), GetTradeCounterMax() / 2);
    EXPECT_EQ(quarter.GetPlayerTradeCounter(), GetTradeCounterMax() / 4);
    EXPECT_EQ(bought.GetPlayerTradeCounter(), GetTradeCounterMax());

    // The return: the office goes to the local trader, the amount is paid.
    ASSERT_NE(FindKontor(Player().GetHandle(), Town(0).GetHandle()), nullptr);
    // Granted at a price of 0, so the balance stays at 6000 and the sum after the return can be
    // checked exactly.
    Town(0).GrantLicence(0, 0);
    EXPECT_EQ(GetTradeCounterMax(), 9 << 16);
    const int32_t value = GetOfficeValue(Town(0));
    EXPECT_GE(value, 3 * 2000 + 3 * 2000) << "three houses and three workshops at 2000 at least";
    // The amount paid out is the one passed in, so the value has to be read while the player still
    // owns the office; afterwards it is 0.
    RevokeLicence(Town(0), value);
    EXPECT_FALSE(Town(0).HasLicence());
    EXPECT_EQ(FindKontor(Player().GetHandle(), Town(0).GetHandle()), nullptr);
    EXPECT_EQ(Player().GetAccount().GetBalance(), 6000 + value);
    EXPECT_EQ(GetTradeCounterMax(), 7 << 16);
    EXPECT_EQ(half.GetPlayerTradeCounter(), GetTradeCounterMax() / 2);
    EXPECT_EQ(quarter.GetPlayerTradeCounter(), GetTradeCounterMax() / 4);
    EXPECT_EQ(Town(0).GetPlayerTradeCounter(), GetTradeCounterMax()) << "the returned town's counter stays full";
    EXPECT_EQ(GetOfficeValue(Town(0)), 0);
}

TEST_F(LicenceTest, ReturnWithoutLocalTraderChangesNothing)
{
    CStadt& town = Town(0);
    town.GrantLicence(0, 0);
    // Takes the home town from every trader living here, which leaves nobody to receive the
    // office. The return must then stop before it touches licence, balance or office.
    for (CHaendler* t = g_Traders.GetFirst(); t != nullptr; t = g_Traders.GetNext(t->GetHandle()))
        if (t->GetHomeTown() == town.GetHandle())
            t->SetHomeTown(CStadtHandle());
    const int32_t balance = Player().GetAccount().GetBalance();
    RevokeLicence(town, 5000);
    EXPECT_TRUE(town.HasLicence());
    EXPECT_EQ(Player().GetAccount().GetBalance(), balance);
    EXPECT_NE(FindKontor(Player().GetHandle(), town.GetHandle()), nullptr);
}

TEST_F(LicenceTest, CounterLimits)
{
    CStadt& town = Town(2);
    town.AddTradeCounter(1 << 16);
    // 1 - 5 stops at 0, and the 50 added next stop at the maximum of 3.
    town.AddTradeCounter(-(5 << 16));
    EXPECT_EQ(town.GetPlayerTradeCounter(), 0);
    town.AddTradeCounter(50 << 16);
    EXPECT_EQ(town.GetPlayerTradeCounter(), GetTradeCounterMax());
    town.GrantLicence(0, 2);
    // In a town with a licence the counter stays full: a deduction of 50 leaves it at the new
    // maximum of 5.
    town.AddTradeCounter(-(50 << 16));
    EXPECT_EQ(town.GetPlayerTradeCounter(), GetTradeCounterMax());
}

// The licence given free: it rescales the other counters like a bought one, and outside the
// player's own town the new-licence chronicle and message tell of it.
TEST_F(LicenceTest, SetLicenceGrantsFreeAndTellsOfItOutsideThePlayersOwnTown)
{
    // Letters, messages and the unlock flag are global, so they are cleared here for exact counts
    // and again at the end for later tests.
    GetLetterHandler().Clear();
    GetMessageSystem().Reset();
    GetGameGlobals().flags |= CGameGlobals::MESSAGES_UNLOCKED;
    const auto letters = [] {
        unsigned n = 0;
        for (const CLetterBase* l = GetLetterHandler().GetFirst(); l != nullptr; l = GetLetterHandler().GetNext(l))
            n += l->GetTypeId() == CHRONICLE_NEW_LICENCE ? 1 : 0;
        return n;
    };
    const auto messages = [] {
        unsigned n = 0;
        for (const CMessage& m : GetMessageSystem().GetMessages())
            n += m.GetType() == CStadtGebaeude::MESSAGE_NEW_LICENCE ? 1 : 0;
        return n;
    };
    CStadt& half = Town(4);
    half.AddTradeCounter(GetTradeCounterMax() / 2);
    const std::int32_t balance = Player().GetAccount().GetBalance();

    // Not the player: nothing.
    CHaendler* other = nullptr;
    // Stops at the first trader who is not the player.
    for (CHaendler* t = g_Traders.GetFirst(); t != nullptr && other == nullptr; t = g_Traders.GetNext(t->GetHandle()))
        if (!t->IsPlayer())
            other = t;
    ASSERT_NE(other, nullptr);
    Town(1).SetLicence(other->GetHandle());
    EXPECT_FALSE(Town(1).HasLicence());

    Town(1).SetLicence(Player().GetHandle());
    EXPECT_TRUE(Town(1).HasLicence());
    // The gift counts like a bought licence: the maximum goes from 3 to 5 and the half counter
    // from 1.5 to 2.5.
    EXPECT_EQ(GetTradeCounterMax(), 5 << 16);
    EXPECT_EQ(half.GetPlayerTradeCounter(), GetTradeCounterMax() / 2) << "rescaled";
    EXPECT_EQ(Player().GetAccount().GetBalance(), balance) << "free";
    EXPECT_EQ(letters(), 1u);
    EXPECT_EQ(messages(), 1u);
    // Held already: not granted or told again.
    Town(1).SetLicence(Player().GetHandle());
    EXPECT_EQ(letters(), 1u);
    EXPECT_EQ(messages(), 1u);

    // The player's own town: the licence without chronicle or message.
    Town(2).MakePlayerTown();
    // Maximum and counters change here as well; only the letter and message counts stay at 1.
    Town(2).SetLicence(Player().GetHandle());
    EXPECT_TRUE(Town(2).HasLicence());
    EXPECT_EQ(GetTradeCounterMax(), 7 << 16);
    EXPECT_EQ(half.GetPlayerTradeCounter(), GetTradeCounterMax() / 2);
    EXPECT_EQ(letters(), 1u);
    EXPECT_EQ(messages(), 1u);
    GetGameGlobals().flags &= ~CGameGlobals::MESSAGES_UNLOCKED;
    GetMessageSystem().Reset();
    GetLetterHandler().Clear();
}

TEST_F(LicenceTest, ALicenceNeedsTheFullCounterAndABalanceOfAtLeastItsPrice)
{
    CStadt& town = Town(1);
    Player().SetReputationRaw(1, 10 << 16);
    Town(2).GrantLicence(0, 2);  // one held: the next costs 44000 at level 0
    const int32_t price = GetLicencePrice(1);
    ASSERT_EQ(price, 44000);
    struct Case {
        int32_t belowFull;  // how far the counter lies below its maximum
        int32_t balance;
        // The expected answer of CanBuyLicence; 0 means that the licence can be bought.
        uint8_t answer;
    };
    const Case cases[] = {
        {1, price + 1, 2},
        {0, price - 1, 1},
        {0, price, 0},
    };
    for (const Case& c : cases) {
        // Taking off a whole maximum brings the counter to 0 whatever the last case left, so the
        // next line sets it exactly. With a maximum of 5 << 16 = 327680, one below full is 327679.
        town.AddTradeCounter(-GetTradeCounterMax());
        town.AddTradeCounter(GetTradeCounterMax() - c.belowFull);
        Player().GetAccount().Init(c.balance, 1);
        EXPECT_EQ(town.CanBuyLicence(1), c.answer) << c.belowFull << " below full, balance " << c.balance;
        // Called even when the answer was a refusal: in the first case the money suffices, but the
        // counter lacks one unit, and neither licence nor balance may change.
        town.GrantLicence(price, 1);
        EXPECT_EQ(town.HasLicence(), c.answer == 0) << c.balance;
        EXPECT_EQ(Player().GetAccount().GetBalance(), c.answer == 0 ? c.balance - price : c.balance);
        // A held licence would answer 3 from here on, so no further case could be judged.
        if (town.HasLicence())
            break;
    }
    EXPECT_TRUE(town.HasLicence());
}

}  // namespace
