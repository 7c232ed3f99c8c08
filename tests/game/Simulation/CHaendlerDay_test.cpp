/*
 * Exercises a trader's daily update, reputation, rank, letters of marque, sailor hiring and gifts
 * against a small simulated world. A base fixture builds that world before each test and resets it
 * afterwards; the derived fixtures add helpers or a listener for mission events. The player,
 * towns, convoys and markers are reached through global handles and pools, so a test changes
 * shared state directly and then reads back what one call did to it. Raw reputation is 16.16 fixed
 * point, so 1 << 16 is one point and the scale runs from 0 to 100 << 16. Several tests depend on
 * the order of their steps, because weekly gains, the peak rank and letters already sent carry
 * over from one call to the next.
 */
#include "Missions/CEventPlayerLevelUp.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/Letters/CChroniclePlayerLevelup.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Letters/LetterTypes.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CSeaMarker.h"

#include "support/TownDayWorld.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class TraderDayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSimFixtures::BuildTownDayWorld(2, false);
        // Level 1 makes the factor on price surcharges 1; the surcharge test picks 2 and 0 itself.
        SetGameLevel(1);
    }
    void TearDown() override
    {
        NSimFixtures::Reset();
        // FASS and the game level are set through free functions and outlive the fixture object,
        // so both are put back here to keep one test's values out of the next.
        SetFASS(BUILTIN_FASS);
        SetGameLevel(0);
    }
    static CHaendler& Player() { return *GetPlayerHandle().Resolve(); }
    // A player without offices: presence 0, target 50.
    static CHaendler& PlayerWithoutOffices()
    {
        CHaendler& p = Player();
        // The head of the office list is read again on each pass because destroying an office
        // changes it. A second call on the same player finds the list empty and does nothing,
        // which lets a loop call this helper per case.
        while (!p.GetFirstKontor().IsEmpty())
            DestroyKontor(p.GetFirstKontor());
        return p;
    }
};

TEST_F(TraderDayTest, ReputationDriftsTowardThePresenceTarget)
{
    struct SCase {
        int32_t rankPoints;
        int32_t before;
        int32_t after;
    };
    // The before and after values are raw fixed point: 13107 is 0.2 of a point, 6553 is 0.1 and
    // 1310 is 0.02. Above the target of 50 a trader of sufficient rank loses reputation, at or
    // below it he gains. The fourth row starts 0.05 above the target and must land on 50.0 exactly
    // instead of overshooting.
    const SCase cases[] = {
        {0, (60 << 16), (60 << 16)},  // rank 0 loses nothing
        {100000, (60 << 16), (60 << 16)},  // rank 1 neither
        {150000, (60 << 16), (60 << 16) - 6553 - 1310},  // rank 2: 0.12 a day
        {60000000, (50 << 16) + 3277, (50 << 16)},  // rank 16 stops at 50.0
        {150000, (50 << 16), (50 << 16) + 13107},  // at the target it rises by 0.2
        {150000, (100 << 16) - 100, (100 << 16) - 100 - 6553 - 1310},
        {0, (30 << 16), (30 << 16) + 13107},
    };
    for (const SCase& c : cases) {
        CHaendler& p = PlayerWithoutOffices();
        p.SetRankPoints(c.rankPoints);
        p.SetReputationRaw(2, c.before);
        // Weekday 3 keeps the weekly step out of the result, since that runs on weekday 0.
        p.UpdateDaily(3);
        EXPECT_EQ(p.GetReputation(2), c.after) << c.rankPoints << " " << c.before;
    }
}

TEST_F(TraderDayTest, SurchargeFollowsTheLevelAndTheGamesLevel)
{
    CHaendler& p = PlayerWithoutOffices();
    // One reputation for each of the four levels, 0 to 3. The level takes off thirds of the full
    // surcharge: nothing at 10, a third at 30, two thirds at 60 and all of it at 99.
    const int32_t reps[4] = {10 << 16, 30 << 16, 60 << 16, 99 << 16};
    for (unsigned n = 0; n < 4; ++n)
        p.SetReputationRaw(n, reps[n]);
    // The surcharge is read after a daily update each time, because that is the call that brings
    // it in line with the reputation and the game's level.
    SetGameLevel(2);
    p.UpdateDaily(3);
    EXPECT_EQ(p.GetPriceSurcharge(0), 13107 * 2);
    // 21845 is a third of 65536, so 43691 * 13107 >> 16 gives 8738, and game level 2 doubles it to
    // 17476. The shift comes before the doubling, so the rounding loss is doubled as well.
    EXPECT_EQ(p.GetPriceSurcharge(1), ((65536 - 21845) * 13107 >> 16) * 2);
    EXPECT_EQ(p.GetPriceSurcharge(2), ((65536 - 43690) * 13107 >> 16) * 2);
    EXPECT_EQ(p.GetPriceSurcharge(3), 0);
    SetGameLevel(0);
    p.UpdateDaily(3);
    EXPECT_EQ(p.GetPriceSurcharge(0), 0) << "the easiest level has no surcharge";
}

TEST_F(TraderDayTest, NewTraderStartsWithTheSurchargeOfNoReputation)
{
    // A trader straight from the pool has had no daily update yet, so this reads the value he is
    // created with.
    CHaendler& fresh = *g_Traders.Get(g_Traders.Alloc());
    for (unsigned n = 0; n < 4; ++n)
        EXPECT_EQ(fresh.GetPriceSurcharge(n), CHaendler::SurchargeFor(0)) << "not 1.0";
    EXPECT_EQ(CHaendler::SurchargeFor(0), 13107);
}

TEST_F(TraderDayTest, WeeklyStepRunsOnWeekdayZero)
{
    CHaendler& p = Player();
    // Five points are booked as this week's gain; they must survive an update on weekday 6 and be
    // cleared by the one on weekday 0.
    p.GetInfo()->SetWeekGain(1, 5 << 16);
    p.UpdateDaily(6);
    EXPECT_EQ(p.GetInfo()->GetWeekGain(1), 5 << 16);
    p.UpdateDaily(0);
    EXPECT_EQ(p.GetInfo()->GetWeekGain(1), 0);
}

TEST_F(TraderDayTest, ConvoyCostsSkipTheCrewOfAConvoyUnderRepair)
{
    // Having no offices keeps the change of the balance down to what the convoy costs.
    CHaendler& p = PlayerWithoutOffices();
    const CStadtHandle town = g_Welt.GetTownHandle(0);
    CKonvoi* made = CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, p.GetHandle(), 2), CCaptainHandle());
    ASSERT_NE(made, nullptr);
    CKonvoi& convoy = *made;
    ASSERT_EQ(p.GetConvoys().GetCount(), 1u);
    // Twenty sailors cost 100 a day, which is 5 each; this is the 100 in both expected balances.
    convoy.Crew = 20;
    const int32_t ship = CBattleConst::Type(2).gspt;
    // The new convoy has a captain of its own, whose wage is due every day.
    ASSERT_NE(convoy.Captain.Resolve(), nullptr);
    const int32_t captain = int32_t(convoy.Captain.Resolve()->GetWage());
    const int32_t start = p.GetAccount().GetBalance();
    p.UpdateDaily(3);
    EXPECT_EQ(p.GetAccount().GetBalance(), start - ship - 100 - captain);
    convoy.State = 3;
    p.UpdateDaily(3);
    // Both days are counted from the same start: two days of ship and captain, but the 100 for the
    // crew just once, from the first day before the state became 3.
    EXPECT_EQ(p.GetAccount().GetBalance(), start - 2 * ship - 100 - 2 * captain)
        << "under repair: the ship and captain cost, no crew wages";
}

TEST_F(TraderDayTest, CompanyFiguresCountTheCannonsAndSailorsTheShipsCarry)
{
    CHaendler& p = PlayerWithoutOffices();
    const CStadtHandle town = g_Welt.GetTownHandle(0);
    CKonvoi* made = CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, p.GetHandle(), 2), CCaptainHandle());
    ASSERT_NE(made, nullptr);
    CSchiff& ship = *made->Ships[0].Resolve();
    // These two checks keep the test meaningful: if the type's own figures matched the values used
    // below, a count taken from the type instead of the ship could pass unnoticed.
    ASSERT_GT(CBattleConst::Type(2).guns, 1) << "the type's room for cannons must not be what is aboard";
    ASSERT_NE(CBattleConst::Type(2).crew, 10);
    // A ship without cannons and with 10 sailors, one with a cannon and one sailor more.
    for (const auto& [guns, sailors] : {std::pair{0, 10}, std::pair{1, 11}}) {
        // The figures in the trader's info are refreshed by the daily update, so the ship is
        // changed first and the update run before they are read.
        ship.SetCrewDeal(std::uint8_t(guns), std::uint8_t(sailors), 0);
        p.UpdateDaily(3);
        EXPECT_EQ(p.GetInfo()->guns, guns);
        EXPECT_EQ(p.GetInfo()->sailors, sailors);
    }
}

TEST_F(TraderDayTest, HireableSailorsGrowBackAndFollowTheReputation)
{
    CHaendler& p = Player();
    CStadt& town = *g_Welt.GetTownHandle(1).Resolve();
    // Hiring all sailors empties the town, so that the dismissal leaves exactly 300 whatever the
    // built world started with.
    town.HireSailors(town.GetSailors());
    town.DismissSailors(300);
    // 0xffff marks a counter that has not been set for this town yet. The first update brings it
    // down to the 300 present, and the daily growth shows from the second update on.
    ASSERT_EQ(p.GetInfo()->GetTownCounter(town.GetHandle()), 0xffff);
    p.UpdateDaily(3);
    EXPECT_EQ(p.GetInfo()->GetTownCounter(town.GetHandle()), 300) << "a fresh counter is cut to the town's sailors";
    p.UpdateDaily(3);
    // (wealth 4 + 10) x 997 / 1000 = 13
    EXPECT_EQ(p.GetInfo()->GetTownCounter(town.GetHandle()), 313);
    // Nation 1 at 60: level 2, three quarters of an offer.
    p.SetReputationRaw(1, 60 << 16);
    // The player may hire the smaller of his counter and his level's share of the offer: the
    // counter of 313 does not bind here, three quarters of 100 does.
    EXPECT_EQ(p.GetHireableSailors(town.GetHandle(), 100), 75);
    // The counter is first cut to what was hireable and then lowered by the hired: 75 - 10 = 65,
    // not 313 - 10 = 303.
    p.OnSailorsHired(town.GetHandle(), 10, 100);
    EXPECT_EQ(p.GetInfo()->GetTownCounter(town.GetHandle()), 65);
    p.SetReputationRaw(1, 24 << 16);
    // At 24 the level is 0 and a quarter of the offer is left; 25 is below the counter of 65, so
    // the share decides again.
    EXPECT_EQ(p.GetHireableSailors(town.GetHandle(), 100), 25);
    CHaendler& local = *g_Kontors.Get(town.GetFirstKontorHandle())->GetOwner().Resolve();
    EXPECT_EQ(local.GetHireableSailors(town.GetHandle(), 100), 100) << "computer traders hire all offered";
}

TEST_F(TraderDayTest, RankFollowsTheHighestWealth)
{
    CHaendler& p = PlayerWithoutOffices();
    struct SCase {
        int32_t balance;
        uint8_t rank;
    };
    // The order of the cases matters. The balance of 10 comes after 250000 and must still give
    // rank 3, because the rank follows the highest wealth reached and does not fall with the
    // balance.
    for (const SCase& c : {SCase{99999, 0}, SCase{100000, 1}, SCase{250000, 3}, SCase{10, 3}, SCase{60000000, 16}}) {
        p.GetAccount().Init(c.balance, 1);
        p.UpdateWealth(p.GetAccount().GetBalance());
        EXPECT_EQ(p.GetRank(), c.rank) << c.balance;
    }
    p.SetRank(17);
    EXPECT_EQ(p.GetRank(), 16);
    p.SetRank(2);
    // Setting a rank directly also sets the points behind it, so rank 2 leaves 150000 even though
    // the trader had far more before.
    EXPECT_EQ(p.GetRankPoints(), 150000);
}

TEST_F(TraderDayTest, SuccessLevelThresholds)
{
    CHaendler& p = Player();
    for (const auto& [sunk, level] :
         {std::pair{9, 0}, std::pair{10, 1}, std::pair{1499, 8}, std::pair{1500, 9}, std::pair{9000, 9}}) {
        // The level is worked out from the ledger's count of sunk ships at the time of the call,
        // so no update is needed in between. The pairs sit on both sides of the first and last
        // thresholds: 9 and 10, 1499 and 1500.
        CAccountLedger::Get().shipsSunk = uint16_t(sunk);
        EXPECT_EQ(p.GetSuccessLevel(), level) << sunk;
    }
}

}  // namespace

namespace {

class ReputationTest : public TraderDayTest {};

TEST_F(ReputationTest, WeeklyGainIsCappedAtTenPoints)
{
    CHaendler& p = Player();
    p.SetReputationRaw(1, 40 << 16);
    // With 8 of the week's 10 points used, a gain of 4.0 is cut to 2.0, and the next one to
    // nothing.
    p.GetInfo()->SetWeekGain(1, 8 << 16);
    p.AddReputation(1, 4 << 16);
    EXPECT_EQ(p.GetReputation(1), 42 << 16) << "only 2.0 of 4.0 this week";
    p.AddReputation(1, 4 << 16);
    EXPECT_EQ(p.GetReputation(1), 42 << 16);
    // The weekly step clears the week's gain, so the full 4.0 counts again.
    p.WeeklyStep();
    p.AddReputation(1, 4 << 16);
    EXPECT_EQ(p.GetReputation(1), 46 << 16);
    p.SetTradingTalent(2);
    p.AddReputation(1, 1 << 16);
    // Trading talent 2 raises a gain by a twentieth: 65536 * 1.05 is 68812.8, cut to 68812.
    EXPECT_EQ(p.GetReputation(1), (46 << 16) + 68812);
}

TEST_F(ReputationTest, LosingTheLastLevelMarksTheNationsTowns)
{
    CHaendler& p = Player();
    CStadt& town = *g_Welt.GetTownHandle(1).Resolve();  // nation 1
    // 25 points is the lowest reputation that still counts as the minimum, so losing a single
    // point crosses the line.
    p.SetReputationRaw(1, 25 << 16);
    EXPECT_TRUE(p.HasMinReputation(1));
    p.LoseReputation(1, 1 << 16);
    EXPECT_EQ(p.GetReputation(1), 24 << 16);
    EXPECT_FALSE(p.HasMinReputation(1));
    EXPECT_NE(town.GetWarnings() & WARN_REPUTATION_0, 0u);
    EXPECT_NE(p.GetFlags() & CHaendler::FLAG_HOSTILE_LETTER_SENT, 0u);
    // Climbing back to 25 must take the warning off the nation's towns again; the mark follows the
    // reputation both ways.
    p.AddReputation(1, 1 << 16);
    EXPECT_EQ(town.GetWarnings() & WARN_REPUTATION_0, 0u);
    p.LoseReputation(1, 200 << 16);
    EXPECT_EQ(p.GetReputation(1), 0) << "clamped at 0";
}

TEST_F(ReputationTest, AlterReputationTakesWholePointsWithoutWrapping)
{
    CHaendler& p = Player();
    p.SetReputationRaw(2, 50 << 16);
    // Fifty points are gained in one call, so this path is not held by the weekly limit of ten
    // that AddReputation keeps. The value 200 is chosen because it does not fit a signed 8-bit
    // number.
    p.AlterReputation(2, 200);
    EXPECT_EQ(p.GetReputation(2), 100 << 16) << "200 is not taken as -56";
    p.AlterReputation(2, -30);
    EXPECT_EQ(p.GetReputation(2), 70 << 16);
}

TEST_F(ReputationTest, PurchasesBelowTheNeedCostReputationDownToTwentyFive)
{
    CHaendler& p = Player();
    CStadt& town = *g_Welt.GetTownHandle(1).Resolve();
    town.UpdateThresholds();
    // The need is three quarters of the town's threshold for good 0. The division by FASS below
    // turns it into barrels and rounds down, so one barrel is added to cover the whole need.
    const int32_t need = town.GetThreshold(0, 1) * 3 / 4;
    ASSERT_GT(need, 0);
    // An empty stock puts the whole trade inside the need, both for the purchases and for the sale
    // at the end.
    town.GetGoods().SetBarrels(0, 0);
    // Buying the whole need costs 1.0; at 25.5 it stops at 25.
    p.SetReputationRaw(1, (25 << 16) + 32768);
    town.AddTradeCounter(3 << 16);
    p.BookPurchase(town.GetHandle(), 0, 100, need / FASS + 1, false);
    EXPECT_EQ(p.GetReputation(1), 25 << 16);
    // The town's counter drops by what was really lost, 0.5 after the stop at 25, and not by the
    // full 1.0 the purchase would have cost.
    EXPECT_EQ(town.GetPlayerTradeCounter(), (3 << 16) - 32768);
    p.SetReputationRaw(1, 20 << 16);
    p.BookPurchase(town.GetHandle(), 0, 100, need / FASS + 1, false);
    EXPECT_EQ(p.GetReputation(1), 20 << 16) << "at 25 or below trade takes nothing";
    // A sale into the lack gains.
    p.BookSale(town.GetHandle(), 0, 100, need / FASS + 1, false);
    EXPECT_GT(p.GetReputation(1), 20 << 16);
}

}  // namespace

namespace {

class FightTest : public TraderDayTest {
protected:
    // Gives the four nations the same whole-point reputation. It bypasses the weekly bookkeeping,
    // so gains already counted this week stay counted.
    static void AllAt(CHaendler& p, int32_t points)
    {
        for (unsigned n = 0; n < 4; ++n)
            p.SetReputationRaw(n, points << 16);
    }
    // Fractions are dropped, so expected values in this fixture compare whole points.
    static std::vector<int32_t> Points(const CHaendler& p)
    {
        std::vector<int32_t> v;
        for (unsigned n = 0; n < 4; ++n)
            v.push_back(p.GetReputation(n) >> 16);
        return v;
    }
};

TEST_F(FightTest, LettersOfMarqueNeedTenPointsAndArePaidOnce)
{
    CHaendler& p = Player();
    // One raw unit below ten points: the letter is refused and the 500 must not be taken either.
    p.SetReputationRaw(0, (10 << 16) - 1);
    const int32_t balance = p.GetAccount().GetBalance();
    p.SetLoM(0, 1, 500);
    EXPECT_FALSE(p.HasLoM(0, 1));
    EXPECT_EQ(p.GetAccount().GetBalance(), balance);
    p.SetReputationRaw(0, 10 << 16);
    p.SetLoM(0, 1, 500);
    // The repeated call finds the letter already held and charges nothing, hence a single 500 in
    // the balance below.
    p.SetLoM(0, 1, 500);
    EXPECT_TRUE(p.HasLoM(0, 1));
    // The first index is the nation that issues the letter and the second the one it is aimed at,
    // so the reverse pair must stay empty.
    EXPECT_FALSE(p.HasLoM(1, 0));
    EXPECT_EQ(p.GetAccount().GetBalance(), balance - 500);
    EXPECT_TRUE(p.HasAnyLoMAgainst(1));
    EXPECT_TRUE(p.HasLoMAgainstFromOther(1));
    // A nation's letter against itself covers nothing.
    p.SetReputationRaw(1, 50 << 16);
    p.SetLoM(1, 1, 0);
    EXPECT_TRUE(p.HasAnyLoMAgainst(1));
    EXPECT_FALSE(p.HasLoMAgainstFromOther(2));
    // Nations that issue letters are numbered 0 to 3; 4 is outside and leaves no letter behind,
    // even at no cost.
    p.SetLoM(4, 1, 0);
    EXPECT_FALSE(p.HasLoM(4, 1));
}

TEST_F(FightTest, TownAttacksCostReputationUnlessALetterCoversThem)
{
    CHaendler& p = Player();
    const CStadtHandle spanish = g_Welt.GetTownHandle(1);  // nation 1
    AllAt(p, 60);
    p.PunishTownAttack(spanish);
    // Without a letter all four nations take 25 points, not just the one attacked.
    EXPECT_EQ(Points(p), (std::vector<int32_t>{35, 35, 35, 35}));
    // The reputation goes back to 60 before the letter is requested, as issuing one needs at least
    // ten points with nation 0. With it, nation 1 alone takes the loss.
    AllAt(p, 60);
    p.SetLoM(0, 1, 0);
    p.PunishTownAttack(spanish);
    EXPECT_EQ(Points(p), (std::vector<int32_t>{60, 35, 60, 60}));
    p.RewardLoMAttack(spanish);
    EXPECT_EQ(Points(p), (std::vector<int32_t>{70, 35, 60, 60}));
    // The reward of 10 uses up the whole weekly allowance for nation 0, so further gains that week
    // would be cut off.
    EXPECT_EQ(p.GetWeekGained(0), 10);
}

TEST_F(FightTest, ConvoyAttacksAreRatedByOutcomeAndCover)
{
    CHaendler& p = Player();
    const CConvoyHandle h = g_Convoys.Alloc();
    CKonvoi& convoy = *g_Convoys.Get(h);
    const struct {
        const char* label;
        std::uint32_t type;
        std::uint8_t nation;
        bool letter;  // England's letter against Spain
        std::uint8_t outcome;
        // Expected points for nations 0 to 3, each starting from 60. Uncovered, all four lose 10,
        // 3 or 7 for outcomes 0, 1 and 2. Covered, the loss falls on nation 1 alone, and outcome 0
        // also brings the issuer 4 points: 60 becomes 64.
        std::vector<int32_t> after;
    } cases[] = {
        {"uncovered, outcome 0", CONVOY_AI_TRADER, 1, false, 0, {50, 50, 50, 50}},
        {"uncovered, outcome 1", CONVOY_AI_TRADER, 1, false, 1, {57, 57, 57, 57}},
        {"uncovered, outcome 2", CONVOY_AI_TRADER, 1, false, 2, {53, 53, 53, 53}},
        {"covered, outcome 0", CONVOY_AI_TRADER, 1, true, 0, {64, 50, 60, 60}},
        {"covered, outcome 2", CONVOY_AI_TRADER, 1, true, 2, {60, 53, 60, 60}},
        {"pirates, outcome 0", CONVOY_PIRATE, 4, false, 0, {61, 61, 61, 61}},
        {"pirates, outcome 1", CONVOY_PIRATE, 4, false, 1, {60, 60, 60, 60}},
        {"a mission convoy", CONVOY_MISSION, 1, false, 0, {60, 60, 60, 60}},
    };
    for (const auto& c : cases) {
        AllAt(p, 60);
        // Clearing the week's tallies keeps the gains of earlier cases from counting towards the
        // limit of ten in this one.
        p.WeeklyStep();
        // The value is a bit mask of the nations the letter is aimed at, so 0x2 is bit 1, nation
        // 1. Writing the mask directly also removes the letter of the previous case, which a
        // request for a new one would not do.
        p.SetLetterOfMarque(0, c.letter ? 0x2 : 0);
        convoy.Type = c.type;
        convoy.Nation = c.nation;
        p.RateConvoyAttack(h, c.outcome);
        EXPECT_EQ(Points(p), c.after) << c.label;
    }
    AllAt(p, 60);
    p.WeeklyStep();
    // The nation is still 1 from the last case; the type has to be set again because that case was
    // a mission convoy, which changes no reputation.
    convoy.Type = CONVOY_AI_TRADER;
    p.SetLetterOfMarque(0, 0);
    p.ConvoyAttackOutcome0(h);
    EXPECT_EQ(p.GetWeekLost(2), 10);
    EXPECT_EQ(p.GetWeekGained(2), 0);
}

TEST_F(FightTest, RankBonusAndIslandVictories)
{
    CHaendler& p = Player();
    p.SetRankPoints(0);
    EXPECT_EQ(p.GetRankBonus(0), 0);
    p.SetRankPoints(800000);  // rank 5
    EXPECT_EQ(p.GetRankBonus(0), 10);
    EXPECT_EQ(p.GetRankBonus(1), 20);
    p.SetRankPoints(60000000);
    EXPECT_EQ(p.GetRankBonus(0), 50);
    AllAt(p, 60);
    p.ReputationAllNations();
    EXPECT_EQ(Points(p), (std::vector<int32_t>{61, 61, 61, 61}));
}

}  // namespace

namespace {

class TraderTownTest : public TraderDayTest {};

TEST_F(TraderTownTest, LicencesConvoysAndTheTownFullLetter)
{
    CHaendler& p = Player();
    CStadt& a = *g_Welt.GetTownHandle(0).Resolve();
    CStadt& b = *g_Welt.GetTownHandle(1).Resolve();
    a.SetHasLicence(false);
    b.SetHasLicence(false);
    EXPECT_EQ(p.CountMarkedTowns(), 0);
    a.SetHasLicence(true);
    b.SetHasLicence(true);
    EXPECT_EQ(p.CountMarkedTowns(), 2);

    // Rank 0 allows one convoy, rank 1 two.
    p.SetRankPoints(0);
    // The first convoy is fetched anew on each pass, since removing an entry would invalidate an
    // iterator kept across the loop.
    while (p.GetConvoys().GetCount() > 0)
        p.GetConvoys().Remove(*p.GetConvoys().begin());
    EXPECT_TRUE(p.CanAddConvoy());
    const CConvoyHandle h = g_Convoys.Alloc();
    p.GetConvoys().Add(h);
    EXPECT_FALSE(p.CanAddConvoy());
    p.SetRankPoints(100000);
    EXPECT_TRUE(p.CanAddConvoy());

    // A convoy ready in the town (state 4), or the town attacked from land.
    CKonvoi& convoy = *g_Convoys.Get(h);
    convoy.Town = a.GetHandle();
    convoy.State = 3;
    EXPECT_FALSE(p.HasConvoyReadyInTown(a.GetHandle()));
    convoy.State = 4;
    // The convoy counts as ready when it is the player's, its town matches and its state is 4;
    // state 3 in the same town was not enough.
    EXPECT_TRUE(p.HasConvoyReadyInTown(a.GetHandle()));
    EXPECT_FALSE(p.HasConvoyReadyInTown(b.GetHandle()));
    b.SetFlags(TOWN_ATTACKED_FROM_LAND);
    // No convoy is in this town, so the attack flag alone gives the answer.
    EXPECT_TRUE(p.HasConvoyReadyInTown(b.GetHandle()));
    EXPECT_FALSE(p.HasConvoyReadyInTown(CStadtHandle()));

    const std::int32_t letters = p.GetLetters().GetCount();
    p.SendTownFullLetter(a.GetHandle());
    // The second letter concerns another town and is still held back, because the flag that
    // records the sending sits on the trader and not on the town.
    p.SendTownFullLetter(b.GetHandle());
    EXPECT_EQ(p.GetLetters().GetCount(), letters + 1) << "once per trader";
    EXPECT_NE(p.GetFlags() & CHaendler::FLAG_TOWN_FULL_LETTER_SENT, 0u);
}

}  // namespace

namespace {

TEST_F(TraderTownTest, SailorsHiredAndDismissedAreBookedWithThePlayer)
{
    CHaendler& p = Player();
    CStadt& town = *g_Welt.GetTownHandle(1).Resolve();  // nation 1
    town.HireSailors(town.GetSailors());
    town.DismissSailors(400);
    p.GetInfo()->SetTownCounter(town.GetHandle(), 300);
    p.SetReputationRaw(1, 60 << 16);  // level 2: three quarters of the offer
    // The counter of 300 and three quarters of the 400 sailors give the same limit here. No trader
    // at all sees the full 400.
    EXPECT_EQ(town.GetSailorsForTrader(p.GetHandle()), 300);
    EXPECT_EQ(town.GetSailorsForTrader(CHaendlerHandle()), 400);
    town.HireSailors(p.GetHandle(), 100);
    EXPECT_EQ(town.GetSailors(), 300);
    // Hiring through the town lowers both numbers by 100, and dismissing raises both by 50: the
    // town and the player's counter have to move together or later offers go wrong.
    EXPECT_EQ(p.GetInfo()->GetTownCounter(town.GetHandle()), 200);
    town.DismissSailors(p.GetHandle(), 50);
    EXPECT_EQ(town.GetSailors(), 350);
    EXPECT_EQ(p.GetInfo()->GetTownCounter(town.GetHandle()), 250);
    // A computer trader may hire all the town has.
    const CHaendlerHandle local = g_Traders.Alloc();
    g_Traders.Get(local)->SetKind(CHaendler::KIND_LOCAL_TRADER);
    EXPECT_EQ(town.GetSailorsForTrader(local), 350);
}

}  // namespace

namespace {

TEST_F(TraderTownTest, ARaidDestroysSharesOfThePlayersOfficeGoods)
{
    CHaendler& p = Player();
    CKontor* office = g_Kontors.Get(p.GetFirstKontor());
    ASSERT_NE(office, nullptr);
    CStadt& town = *office->GetTown().Resolve();
    for (std::uint8_t g = 0; g < 20; ++g)
        office->GetGoods().SetBarrels(g, 100);
    town.DestroyOfficeGoods();
    int untouched = 0;
    for (std::uint8_t g = 0; g < 19; ++g) {
        const int barrels = office->GetGoods().GetBarrels(g);
        // A good loses nothing, 30, 60 or all of its 100 barrels; starting from 100 makes the
        // remaining number the percentage left.
        EXPECT_TRUE(barrels == 100 || barrels == 70 || barrels == 40 || barrels == 0) << int(g) << ": " << barrels;
        untouched += barrels == 100 ? 1 : 0;
    }
    EXPECT_LT(untouched, 19);
    EXPECT_EQ(office->GetGoods().GetBarrels(19), 100) << "settlers are no goods of the raid";
    // A town without the player's office: nothing happens, not even a draw.
    DestroyKontor(office->GetHandle());
    // The generator is copied after the office is gone and before the raid. If the raid drew even
    // one number, the world's generator would be a step ahead and the two next values would
    // differ. The office pointer must not be used from here on.
    CRandom copy = g_Welt.GetRandom();
    town.DestroyOfficeGoods();
    EXPECT_EQ(g_Welt.GetRandom().Next(), copy.Next());
}

}  // namespace

namespace {

class TraderGiftTest : public TraderDayTest {
protected:
    // The base set-up runs first because it builds the world whose event source the listener is
    // added to. The list of ranks is static and keeps its content between tests, so it is emptied
    // here.
    void SetUp() override
    {
        TraderDayTest::SetUp();
        levelUps.clear();
        CEventSource::SetDelivery([](const CEventSource::SFilter&, const CMissionEvent& e) {
            // The bit identifies the event's type and must be checked before the cast to the
            // level-up event.
            if (e.GetBit() == CEventPlayerLevelUp::BIT)
                levelUps.push_back(static_cast<const CEventPlayerLevelUp&>(e).GetRank());
        });
        g_Welt.GetEventSource().Add(CEventPlayerLevelUp::BIT, CMissionHandle(0x00050001u),
                                    CEventPlayerLevelUp::CALLBACK);
    }
    void TearDown() override
    {
        // The delivery is taken away before the world is reset, so that neither the reset nor a
        // later test reports into this fixture's list.
        CEventSource::SetDelivery(nullptr);
        TraderDayTest::TearDown();
    }
    static int Markers(std::uint8_t kind)
    {
        int n = 0;
        for (CSeaMarker* m = g_SeaMarkers.GetFirst(); m != nullptr; m = g_SeaMarkers.GetNext(m->GetHandle()))
            n += m->GetKind() == kind ? 1 : 0;
        return n;
    }
    static inline std::vector<std::uint32_t> levelUps;
};

TEST_F(TraderGiftTest, SetReputationTakesWholePointsAndMarksTheLevelZero)
{
    CHaendler& p = Player();
    CStadt& town = *g_Welt.GetTownHandle(1).Resolve();  // nation 1
    const std::size_t messages = GetMessageSystem().GetMessages().size();
    struct SCase {
        int32_t value;
        int32_t reputation;
        bool hostile;
    };
    // The rows run in order on one player: the 25 after the values below it shows that the warning
    // is cleared again, -5 and 140 show the clamping to 0 and 100.
    for (const SCase c : {SCase{25, 25, false}, SCase{24, 24, true}, SCase{0, 0, true}, SCase{-5, 0, true},
                          SCase{25, 25, false}, SCase{140, 100, false}}) {
        p.SetReputation(1, c.value);
        EXPECT_EQ(p.GetReputation(1), c.reputation << 16) << c.value;
        EXPECT_EQ((town.GetWarnings() & WARN_REPUTATION_0) != 0, c.hostile) << c.value;
    }
    EXPECT_EQ(GetMessageSystem().GetMessages().size(), messages) << "the dialogs' word posts no messages";
    // Nation 4 is out of range: setting it is ignored and reading it gives 0.
    p.SetReputation(4, 10);
    EXPECT_EQ(p.GetReputation(4), 0);
}

TEST_F(TraderGiftTest, DonationsRaiseReputationAndPayTheTown)
{
    CHaendler& p = Player();
    CStadt& town = *g_Welt.GetTownHandle(1).Resolve();  // nation 1
    p.SetReputationRaw(1, 40 << 16);
    p.SetRankPoints(100000);  // rank 1: donation limit 10000
    p.GetAccount().Init(100000, 1);
    // The counter does not go below 0, so taking off the maximum brings it to 0 from any start.
    town.AddTradeCounter(-GetTradeCounterMax());

    // Not covered by the balance, or nothing given: nothing happens.
    p.DonateToTown(town.GetHandle(), 100001, 0);
    p.DonateToTown(town.GetHandle(), 0, 0);
    p.DonateToTown(CStadtHandle(), 100, 0);
    EXPECT_EQ(p.GetReputation(1), 40 << 16);

    // Kind 0: the harbour towers' money, 1 point for 30000.
    p.DonateToTown(town.GetHandle(), 30000, 0);
    EXPECT_EQ(p.GetReputation(1), 41 << 16);
    EXPECT_EQ(town.GetPlayerTradeCounter(), 1 << 16);
    EXPECT_EQ(town.GetFunds().towerFunds, 30000u);

    // Kind 2: donations up to the limit, 1 point for 10000, the counter by twice the limit.
    p.DonateToTown(town.GetHandle(), 10000, 2);
    EXPECT_EQ(p.GetReputation(1), 42 << 16);
    EXPECT_EQ(town.GetFunds().donations, 10000u);
    // 10000 is half of twice the limit (20000), so the counter rises by half its maximum on top of
    // the point from the first gift.
    EXPECT_EQ(town.GetPlayerTradeCounter(), (1 << 16) + GetTradeCounterMax() / 2);

    // Kind 1: the fund takes only what it lacks, and only that is paid.
    town.SetPopulation(300);
    town.SetUnemployed(0);
    town.GetFunds().fund = 70000;
    // The first two gifts left 60000, which would not cover the 90000 offered next and would have
    // the gift refused before the fund is looked at.
    p.GetAccount().Init(100000, 1);
    // With this population the fund holds 100000 and lacks 30000, so 30000 of the 90000 is taken
    // and paid.
    p.DonateToTown(town.GetHandle(), 90000, 1);
    EXPECT_EQ(town.GetFunds().fund, 100000u);
    EXPECT_EQ(p.GetReputation(1), 43 << 16) << "30000 taken: one point";
    EXPECT_EQ(p.GetAccount().GetBalance(), 70000);
    // A full fund takes nothing: nothing is paid or gained.
    p.DonateToTown(town.GetHandle(), 5000, 1);
    EXPECT_EQ(p.GetReputation(1), 43 << 16);

    // A computer trader gives nothing.
    const CHaendlerHandle local = town.GetLocalTrader();
    g_Traders.Get(local)->DonateToTown(town.GetHandle(), 1000, 0);
    EXPECT_EQ(town.GetFunds().towerFunds, 30000u);
}

// A donation is paid only while the balance covers it: the whole balance can be given, one
// more is refused and changes nothing.
TEST_F(TraderGiftTest, ADonationCanTakeTheWholeBalanceAndNoMore)
{
    CHaendler& p = Player();
    CStadt& town = *g_Welt.GetTownHandle(1).Resolve();
    p.SetRankPoints(100000);
    struct SCase {
        std::int32_t amount;
        bool paid;
    };
    // Balance, reputation and fund are put back for each row, so the order does not matter; giving
    // 30000 leaves exactly 0, giving 29999 leaves 1.
    for (const SCase c : {SCase{30001, false}, SCase{30000, true}, SCase{29999, true}}) {
        p.GetAccount().Init(30000, 1);
        p.SetReputationRaw(1, 40 << 16);
        town.GetFunds().towerFunds = 0;
        p.DonateToTown(town.GetHandle(), c.amount, 0);
        EXPECT_EQ(p.GetAccount().GetBalance(), c.paid ? 30000 - c.amount : 30000) << c.amount;
        EXPECT_EQ(town.GetFunds().towerFunds, c.paid ? std::uint32_t(c.amount) : 0u) << c.amount;
    }
}

TEST_F(TraderGiftTest, DonationsAtRankZeroLeaveTheCounter)
{
    CHaendler& p = Player();
    CStadt& town = *g_Welt.GetTownHandle(1).Resolve();
    p.SetRankPoints(0);
    town.AddTradeCounter(-GetTradeCounterMax());
    // The counter's share is the gift divided by twice the donation limit, and rank 0 has a limit
    // of 0, so this gift must end before that division.
    p.DonateToTown(town.GetHandle(), 10000, 2);
    EXPECT_EQ(town.GetPlayerTradeCounter(), 0) << "a donation limit of 0 divides nothing";
    EXPECT_EQ(town.GetFunds().donations, 0u);
}

TEST_F(TraderGiftTest, RisingToRankFourBringsTheArtifactMarkerAndTellsTheMissions)
{
    CHaendler& p = PlayerWithoutOffices();
    // As a new game leaves it: the special position's slot is taken.
    g_TreasureState.artifactPosMask = 1u << g_TreasureState.currentSpecialPos;
    p.SetRank(3);
    EXPECT_EQ(Markers(CSeaMarker::KIND_ARTIFACT), 0);
    EXPECT_EQ(levelUps, std::vector<std::uint32_t>{3});
    p.SetRank(5);
    // The rise from 3 to 5 skips over rank 4, and passing it is enough for the marker.
    EXPECT_EQ(Markers(CSeaMarker::KIND_ARTIFACT), 1);
    p.SetRank(6);
    EXPECT_EQ(Markers(CSeaMarker::KIND_ARTIFACT), 1) << "only on passing rank 4";
    p.SetRank(2);
    // One call gives one event with the rank finally reached: 4 is missing from the list although
    // it was passed.
    EXPECT_EQ(levelUps, (std::vector<std::uint32_t>{3, 5, 6})) << "a lower rank tells nobody";
    // Positions that do not match the artifacts cost the marker, not the level-up.
    g_TreasureState.artifactPosMask = 0;
    p.SetRank(2);
    p.SetRank(4);
    EXPECT_EQ(p.GetRank(), 4);
    EXPECT_EQ(levelUps.back(), 4u);
}

// Each step of the level-up is taken where its rank is reached exactly: the player pirates and
// the reputation letter on reaching rank 2, the artifact marker on reaching rank 4, and nothing
// at all for the same or a lower rank.
TEST_F(TraderGiftTest, TheLevelUpsStepsComeAtTheirRanksExactly)
{
    CHaendler& p = PlayerWithoutOffices();
    const auto repLetters = [] {
        int n = 0;
        for (CLetterBase* l = GetLetterHandler().GetFirst(); l != nullptr; l = GetLetterHandler().GetNext(l))
            n += l->GetTypeId() == LETTER_REP ? 1 : 0;
        return n;
    };
    struct SCase {
        std::uint32_t from, to;
        bool told, letter, marker;
    };
    const SCase cases[] = {
        {0, 1, true, false, false},  {1, 2, true, true, false},   {2, 2, false, false, false},
        {2, 3, true, false, false},  {0, 3, true, true, false},   {3, 4, true, false, true},
        {4, 4, false, false, false}, {4, 5, true, false, false},  {3, 5, true, false, true},
        {3, 2, false, false, false}, {5, 3, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << c.from << " to " << c.to);
        p.SetRankPoints(0);
        // Climbing to the starting rank triggers level-up steps of its own. The position mask, the
        // event list and both counts are therefore set or taken after it, so that the second call
        // is measured alone.
        p.SetRank(c.from);
        ASSERT_EQ(p.GetRank(), c.from);
        // As a new game leaves it: the special position's slot is taken.
        g_TreasureState.artifactPosMask = 1u << g_TreasureState.currentSpecialPos;
        levelUps.clear();
        const int letters = repLetters();
        const int markers = Markers(CSeaMarker::KIND_ARTIFACT);
        p.SetRank(c.to);
        EXPECT_EQ(levelUps, c.told ? std::vector<std::uint32_t>{c.to} : std::vector<std::uint32_t>{});
        EXPECT_EQ(repLetters() - letters, c.letter ? 1 : 0);
        EXPECT_EQ(Markers(CSeaMarker::KIND_ARTIFACT) - markers, c.marker ? 1 : 0);
    }
}

// A trader of the player's kind that rises while no player is in use (a loaded world without
// one) is announced and tells the missions, but files no level-up chronicle: that tells of the
// player in use.
TEST_F(TraderGiftTest, ALevelUpWithoutThePlayerInUseFilesNoChronicle)
{
    CHaendler& p = PlayerWithoutOffices();
    const auto chronicles = [] {
        int n = 0;
        for (CLetterBase* l = GetLetterHandler().GetFirst(); l != nullptr; l = GetLetterHandler().GetNext(l))
            n += l->GetTypeId() == CChroniclePlayerLevelup::CreateData{}.type ? 1 : 0;
        // A default-made CreateData already carries the chronicle's letter type, which saves
        // repeating the number here.
        return n;
    };
    p.SetRankPoints(0);
    p.SetRank(2);
    g_TreasureState.artifactPosMask = 1u << g_TreasureState.currentSpecialPos;
    const CHaendlerHandle player = GetPlayerHandle();
    // Counted after the rise to rank 2, which happened with the player in use and may have filed a
    // chronicle itself.
    const int before = chronicles();
    levelUps.clear();
    SetPlayerHandle(CHaendlerHandle());
    // The macro catches an exception, so the player handle is put back in either case. The
    // reference p stays usable meanwhile because it refers to the trader and not to the handle.
    EXPECT_NO_THROW(p.SetRank(3));
    SetPlayerHandle(player);
    EXPECT_EQ(p.GetRank(), 3);
    EXPECT_EQ(levelUps, std::vector<std::uint32_t>{3});
    EXPECT_EQ(chronicles(), before);
    p.SetRank(5);
    EXPECT_EQ(chronicles(), before + 1) << "with the player in use the chronicle is filed";
}

// Every level-up is announced with its rank; below rank 11 the rank's description follows it.
TEST_F(TraderGiftTest, TheLevelUpsDescriptionComesBelowRankEleven)
{
    CHaendler& p = PlayerWithoutOffices();
    struct SCase {
        std::uint32_t from, to;
        bool described;
    };
    for (const SCase c :
         {SCase{9, 10, true}, SCase{10, 11, false}, SCase{11, 12, false}, SCase{0, 10, true}, SCase{0, 11, false}}) {
        SCOPED_TRACE(testing::Message() << "rank " << c.from << " to " << c.to);
        p.SetRankPoints(0);
        p.SetRank(c.from);
        // Drops the messages of the climb to the starting rank, which is itself a level-up.
        GetMessageSystem().Reset();
        g_TreasureState.artifactPosMask = 1u << g_TreasureState.currentSpecialPos;
        p.SetRank(c.to);
        // The new rank is each message's value.
        std::vector<std::pair<std::int32_t, std::int32_t>> told;
        // Types 8 and 48 are the announcement and the description; other messages are left out.
        // The vectors are compared in order, so the description must come second.
        for (const CMessage& m : GetMessageSystem().GetMessages())
            if (m.GetType() == 8 || m.GetType() == 48)
                told.emplace_back(m.GetType(), m.GetValue());
        using T = std::vector<std::pair<std::int32_t, std::int32_t>>;
        const auto rank = static_cast<std::int32_t>(c.to);
        const T announced = c.described ? T{{8, rank}, {48, rank}} : T{{8, rank}};
        EXPECT_EQ(told, announced);
    }
}

TEST_F(TraderGiftTest, CelebrationsRaiseReputationByTheirKind)
{
    CHaendler& p = Player();
    CStadt& town = *g_Welt.GetTownHandle(0).Resolve();  // nation 0
    p.SetReputationRaw(0, 40 << 16);
    town.AddTradeCounter(-GetTradeCounterMax());
    // The gains are 0.5, 1.0 and 1.5 points, 3.0 in total and so within the week's limit of ten.
    for (const auto& [kind, gain] : {std::pair{0, 32768}, std::pair{1, 65536}, std::pair{2, 98304}}) {
        const int32_t before = p.GetReputation(0);
        p.ReputationForTown(town.GetHandle(), kind);
        EXPECT_EQ(p.GetReputation(0) - before, gain) << kind;
    }
    // Three points in total bring the counter to three tenths of its maximum; the tolerance of 3
    // allows for rounding in the three additions.
    EXPECT_NEAR(town.GetPlayerTradeCounter(), GetTradeCounterMax() * 3 / 10, 3);
}

}  // namespace

// The check the dialogs ask before a gift is the one the gift keeps: at least 1, no more than
// the balance, a town, a kind of gift, and the human player.
TEST_F(TraderGiftTest, TheDonationCheckAllowsWhatTheGiftGives)
{
    CHaendler& p = Player();
    const CStadtHandle town = g_Welt.GetTownHandle(1);
    p.GetAccount().Init(30000, 1);
    struct SCase {
        const char* label;
        CStadtHandle town;
        std::int32_t amount;
        std::uint8_t kind;
        bool allowed;
    };
    // The bounds are inclusive at both ends, 1 and the full balance of 30000. The rows can share
    // one set-up because the check only asks and pays nothing.
    for (const SCase& c :
         {SCase{"nothing", town, 0, 0, false}, SCase{"one gold", town, 1, 0, true},
          SCase{"one below the balance", town, 29999, 2, true}, SCase{"the whole balance", town, 30000, 2, true},
          SCase{"one above the balance", town, 30001, 2, false}, SCase{"no kind 3", town, 100, 3, false},
          SCase{"no town", CStadtHandle(), 100, 0, false}})
        EXPECT_EQ(p.CanDonateToTown(c.town, c.amount, c.kind), c.allowed) << c.label;
    const CHaendler* local = g_Traders.Get(town.Resolve()->GetLocalTrader());
    ASSERT_NE(local, nullptr);
    EXPECT_FALSE(local->CanDonateToTown(town, 1, 0)) << "a computer trader gives nothing";
}
