/*
 * Runs a world of sixty towns for 730 days and checks that its values stay in range and that it
 * survives saving and loading. The main loop tops up the towns' goods, advances the world by a
 * day's ticks and then triggers or checks events on fixed days: plague and gold, a licence granted
 * and returned, and two annexation attempts. Later checks build on earlier days, so the day
 * numbers belong together. At intervals the range check and a save round trip run, and the loop
 * ends early once a fatal failure is recorded.
 */
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"

#include "support/TownDayWorld.h"

#include <gtest/gtest.h>

namespace {

// A failed ASSERT leaves only this function, not the test; the caller has to ask HasFatalFailure
// afterwards.
void ExpectTownsInRange(int day)
{
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        ASSERT_LE(t->GetPopulation(), t->GetHousingCapacity()) << "day " << day;
        ASSERT_EQ(t->GetPopulation(), t->GetHousingCapacity() - t->GetFreeHousing()) << "day " << day;
        ASSERT_LE(t->GetUnemployed(), t->GetPopulation()) << "day " << day;
        ASSERT_GE(t->GetALQ(), 0) << "day " << day;
        ASSERT_LE(t->GetALQ(), 120 * 256) << "day " << day;
        ASSERT_LE(t->GetWealth(), 7) << "day " << day;
        ASSERT_LE(t->GetStarvationCounter(), 25) << "day " << day;
        for (uint8_t g = 0; g < 19; ++g) {
            // A barrel's price for the player stays positive and below 20 times the base price.
            const int32_t price = CTradePrice::GetBuyPrice(g, t->GetHandle(), 1, GetPlayerHandle(), CConvoyHandle());
            ASSERT_GT(price, 0) << "day " << day << " good " << int(g);
            // A base price of 0 counts as 1, which leaves a bound of 20 instead of one that no
            // positive price could meet.
            ASSERT_LT(price, 20 * std::max<int32_t>(CTradePrice::GetBasePrice(g), 1))
                << "day " << day << " good " << int(g);
        }
        // One index more than in the price loop: good 19 is the settlers, who are stored like a
        // good but not priced here.
        for (uint8_t g = 0; g < 20; ++g) {
            ASSERT_GE(t->GetGoods().GetUnits(g), 0) << "day " << day << " good " << int(g);
            ASSERT_LE(t->GetGoods().GetUnits(g), 32750 * FASS) << "day " << day << " good " << int(g);
        }
    }
}

// Stands in for the computer traders' trade and the nations' settler convoys: every good below
// the town's second threshold is brought up to it, and the settlers to 12 barrels.
void SupplyTowns()
{
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        for (uint8_t g = 0; g < 19; ++g) {
            // Thresholds are in units and FASS units make a barrel; the division rounds down to
            // whole barrels.
            const int32_t want = t->GetThreshold(g, 2) / FASS;
            // Stocks are only raised, never cut. The cap of 32000 keeps the cast to int16_t in
            // range and the stock below the limit of 32750 barrels that the range check sets.
            if (t->GetGoods().GetBarrels(g) < want)
                t->GetGoods().SetBarrels(g, int16_t(std::min(want, 32000)));
        }
        if (t->GetSettlers() < 12)
            t->GetGoods().SetBarrels(19, 12);
    }
}

std::vector<uint8_t> SaveLoadSave()
{
    const auto first = NSimFixtures::SaveWorldAndEvents();
    size_t left = 0;
    const auto second = NSimFixtures::LoadAndSaveAgain(first, &left);
    // Nothing may remain unread. A first difference equal to the size means that no byte differs.
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(first.size(), second.size());
    EXPECT_EQ(NSimFixtures::FirstDifference(first, second), first.size()) << "first difference";
    return second;
}

// Sixty towns with their local traders and the player run two years of days through the world's
// tick: the towns' days come from their daily events, the traders' days from the world.
TEST(TownDayWorld, SixtyTownsLiveTwoYears)
{
    NSimFixtures::BuildTownDayWorld(60);
    SaveLoadSave();
    // Resolved after the first round trip and last used on day 71, before the next one on day 100.
    // Later days resolve their towns anew, so no reference is carried across a load.
    CStadt& plagueTown = *g_Welt.GetTownHandle(7).Resolve();
    CStadt& goldTown = *g_Welt.GetTownHandle(11).Resolve();
    bool plagueSeen = false;
    bool plagueEnded = false;
    uint32_t peopleDay30 = 0;
    for (int day = 1; day <= 730; ++day) {
        if (day % 2 == 0)
            SupplyTowns();
        // A day is 256 ticks. The events below therefore happen after the day's ticks and take
        // effect from the following day on.
        for (int tick = 0; tick < 256; ++tick)
            ASSERT_NO_THROW(g_Welt.TimeStep()) << "day " << day;
        if (day == 40) {
            plagueTown.SetPlague(true);
            goldTown.SetGoldFound();
        }
        // Both states must show one day after they were set and be gone by day 71.
        if (day == 41)
            plagueSeen = (plagueTown.GetFlags() & TOWN_PLAGUE) != 0 && (goldTown.GetFlags() & TOWN_GOLD) != 0;
        if (day == 71)
            plagueEnded = (plagueTown.GetFlags() & TOWN_PLAGUE) == 0 && (goldTown.GetFlags() & TOWN_GOLD) == 0;
        if (day == 200) {
            CStadt& half = *g_Welt.GetTownHandle(9).Resolve();
            half.AddTradeCounter(GetTradeCounterMax() / 2);
            // The grant raises the counter maximum, and town 9 must still stand at half of the new
            // one.
            g_Welt.GetTownHandle(5).Resolve()->GrantLicence(0, 1);
            EXPECT_EQ(half.GetPlayerTradeCounter(), GetTradeCounterMax() / 2) << "a grant keeps the share";
        }
        if (day == 400) {
            // The player has no office in town 5 (this world's offices count their buildings
            // without laying them out, so an office changing hands would lose them).
            CStadt& home = *g_Welt.GetTownHandle(5).Resolve();
            RevokeLicence(home, GetOfficeValue(home));
            EXPECT_FALSE(home.HasLicence());
            EXPECT_EQ(g_Welt.GetTownHandle(9).Resolve()->GetPlayerTradeCounter(), GetTradeCounterMax() / 2)
                << "a return keeps the share";
        }
        // An annexation commission of England against Spain lapses after 50 days; a second
        // one succeeds with the plain Spanish town 13.
        CNation& england = *g_Welt.GetNation(0);
        if (day == 450) {
            // The timer starts after the ticks of day 450, so day 500 is its fiftieth day and
            // still running; it has lapsed on day 501.
            g_Welt.SetRelation(0, 1, 1);
            england.StartAnnexationTimer(1);
        }
        if (day == 500) {
            EXPECT_EQ(england.GetAnnexOutcome(), 0u) << "running on day 50";
        }
        if (day == 501) {
            EXPECT_EQ(england.GetAnnexOutcome(), CNation::ANNEX_LAPSED);
            EXPECT_EQ(england.GetAnnexationEvent(), nullptr);
            // Restarted only after the lapse was checked. Day 530 is 29 days later and so within
            // the 50 days.
            england.StartAnnexationTimer(1);
        }
        if (day == 530) {
            CStadt& taken = *g_Welt.GetTownHandle(13).Resolve();
            EXPECT_TRUE(england.AnnexTown(taken.GetHandle()));
            EXPECT_EQ(taken.GetNation(), 0);
            // The town's local trader changes nation together with the town.
            EXPECT_EQ(taken.GetLocalTrader().Resolve()->GetNation(), 0);
            EXPECT_EQ(england.GetAnnexOutcome(), CNation::ANNEX_DONE);
            EXPECT_EQ(g_Welt.GetNation(1)->GetLostTowns(), 1);
        }
        if (day == 30)
            for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
                peopleDay30 += t->GetPopulation();
        if (day % 30 == 0)
            ExpectTownsInRange(day);
        // Day 365 saves while the licence of town 5 is held, and day 460 while the annexation
        // timer runs, so both states go through a load.
        if (day == 100 || day == 365 || day == 460 || day == 729)
            SaveLoadSave();
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(plagueSeen);
    EXPECT_TRUE(plagueEnded);
    EXPECT_GT(peopleDay30, 0u);
    const CHaendler* player = GetPlayerHandle().Resolve();
    ASSERT_NE(player, nullptr);
    // Clearing the low 8 bits gives the start of the current day, as a day has 256 ticks.
    EXPECT_EQ(player->GetInfo()->statisticsTime, g_Welt.GetTime() & ~0xffu)
        << "the player's statistics of the last day";
    int changed = 0;
    int workers = 0;
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        // Counts the towns in which at least one inhabitant has work; more than half of the sixty
        // must.
        changed += t->GetPopulation() != t->GetUnemployed() ? 1 : 0;
        // A town's offices form a chain of handles; the walk ends at the handle for which Get
        // returns null.
        for (CKontor* o = g_Kontors.Get(t->GetFirstKontorHandle()); o != nullptr;
             o = g_Kontors.Get(o->GetNextKontorInTown()))
            workers += o->GetEnterprises().GetWorkers();
    }
    EXPECT_GT(changed, 30) << "the workshops hired settlers";
    EXPECT_GT(workers, 0);
    for (unsigned n = 0; n < 4; ++n) {
        EXPECT_GE(player->GetReputation(n), 50 << 16) << "drift never takes a reputation below 50 from above";
        EXPECT_LE(player->GetReputation(n), 100 << 16);
    }
    // There is no fixture here, so the test itself clears the global world and puts FASS back.
    NSimFixtures::Reset();
    SetFASS(BUILTIN_FASS);
}

}  // namespace
