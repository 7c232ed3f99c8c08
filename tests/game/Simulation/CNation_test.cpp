/*
 * Checks a nation's military rating and need, its daily sums over the towns, its export counters,
 * the taking of new-town slots and its saved block, plus the fixed-point root. The tests put towns
 * into the shared g_Towns, set counters by hand, run a step and compare exact integers. Nations
 * come from g_Welt and keep their state between the calls of a test, so a leftover value must be
 * reset where it would count.
 */
#include "Simulation/CAccountLedger.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"

#include "support/EconomyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class NationTest : public NTestSupport::CEconomyTest {
protected:
    CNation& Nation(unsigned i) { return *g_Welt.GetNation(i); }
};

// Convoys and pending ones are added up and weighed against a target of one per town. With 10
// towns a sum of 7 gives 0, 8 to 11 give 1 and 12 gives 2; 4 + 4 counts like 8.
TEST_F(NationTest, StrengthRatingFollowsMilitaryConvoysAgainstTowns)
{
    CNation& n = Nation(0);
    for (int t = 0; t < 10; ++t)
        NewTown(0);
    struct Case {
        uint32_t convoys, pending;
        uint8_t verdict;
    } cases[] = {
        {0, 0, 0}, {7, 0, 0}, {8, 0, 1}, {11, 0, 1}, {12, 0, 2}, {4, 4, 1}, {0, 12, 2},
    };
    for (const auto& c : cases) {
        n.GetMilitaryConvoys().RemoveAll();
        for (uint32_t i = 0; i < c.convoys; ++i)
            n.GetMilitaryConvoys().Add(CConvoyHandle(CObjectHandle::Make(uint16_t(i), CConvoyHandle::TYPE_ID, 1)));
        n.SetPendingMilitary(c.pending);
        EXPECT_EQ(n.RateStrength(), c.verdict) << c.convoys << " + " << c.pending;
    }
    EXPECT_EQ(n.MilitaryTarget(), 10);
    n.SetRelationValue(2, 0x81);  // war; bit 7 is ignored
    EXPECT_TRUE(n.IsAtWar(2));
    EXPECT_EQ(n.GetRelation(2), 1);
    EXPECT_EQ(n.MilitaryTarget(), 13);
    // Index 4 lies past the four nations; it reads as 255, which counts as war.
    EXPECT_TRUE(n.IsAtWar(4));
    EXPECT_EQ(n.GetRelation(4), 255);
}

// A town of the player adds a quarter of its demand and production to the nations, even to one
// without towns, but nothing to stock or population. Nation 0 thus needs 1000 + 500 + 4000 / 4 =
// 2500 of good 2 and makes 2 x 400 + 400 / 4 = 900.
TEST_F(NationTest, DailySumsCountOwnTownsAndAQuarterOfPlayerTowns)
{
    CStadt& seat = NewTown(0);
    seat.SetWarningFlags(WARN_GOVERNOR_SEAT);
    seat.SetPopulation(1000);
    CStadt& plain = NewTown(0);
    plain.SetPopulation(500);
    CStadt& foreign = NewTown(1);
    foreign.SetPopulation(700);
    CStadt& own = *g_Towns.Get(g_Towns.Alloc());
    own.AddToNation(0, true);  // the player's own town
    own.SetPopulation(4000);
    for (CStadt* t : {&seat, &plain, &foreign, &own}) {
        t->ConsumeDaily();  // an empty store: the need is one unit per inhabitant and day
        t->UpdateThresholds();
        t->GetGoods().SetBarrels(2, 3);
        t->GetGoods().SetDailyProduction(2, 400);
    }
    // Each nation's own walk, then the world's one walk for all four after the stock changed.
    const auto check = [&](int32_t stockBarrels) {
        EXPECT_EQ(Nation(0).GetDemand(2), 1000 + 500 + 4000 / 4);
        EXPECT_EQ(Nation(1).GetDemand(2), 700 + 1000);
        EXPECT_EQ(Nation(3).GetDemand(2), 1000);
        EXPECT_EQ(Nation(0).GetStock(2), 2 * stockBarrels * FASS);
        EXPECT_EQ(Nation(1).GetStock(2), stockBarrels * FASS);
        EXPECT_EQ(Nation(0).GetProduction(2), 800 + 100);
        EXPECT_EQ(Nation(1).GetProduction(2), 400 + 100);
        EXPECT_EQ(Nation(2).GetProduction(2), 100);
        EXPECT_EQ(Nation(3).GetStock(2), 0);
        EXPECT_EQ(Nation(0).GetTotalPopulation(), 1500);
        EXPECT_EQ(Nation(0).GetSeatPopulation(), 1000);
        EXPECT_EQ(Nation(2).GetTotalPopulation(), 0);
    };
    for (unsigned i = 0; i < 4; ++i)
        Nation(i).UpdateDaily(g_Towns, 5, 10);
    check(3);
    for (CStadt* t : {&seat, &plain, &foreign, &own})
        t->GetGoods().SetBarrels(2, 5);
    CNation* const all[4] = {&Nation(0), &Nation(1), &Nation(2), &Nation(3)};
    CNation::UpdateDaily(all, g_Towns, 5, 10);
    check(5);
    // An empty slot is left out and the others are still served.
    for (CStadt* t : {&seat, &plain, &foreign, &own})
        t->GetGoods().SetBarrels(2, 3);
    CNation* const some[4] = {&Nation(0), nullptr, &Nation(2), &Nation(3)};
    CNation::UpdateDaily(some, g_Towns, 5, 10);
    EXPECT_EQ(Nation(0).GetStock(2), 2 * 3 * FASS);
    // Nation 1 keeps the 5 barrels of the walk before although its town now holds 3, which shows
    // that its sums were not touched.
    EXPECT_EQ(Nation(1).GetStock(2), 5 * FASS);
}

// Pending convoys are filled up to the target, here 6 for 6 towns, or to a smaller bound from the
// convoys the player has defeated. The flag picks the divisor, 10 or 5, and when it is set the
// lost towns bound the need as well.
TEST_F(NationTest, MilitaryNeedIsBoundedByLostTownsAndThePlayersVictories)
{
    SetPlayerHandle(CHaendlerHandle());
    CNation& n = Nation(3);
    for (int t = 0; t < 6; ++t)
        NewTown(3);
    n.UpdateMilitaryNeed(false);  // no player: the whole target
    EXPECT_EQ(n.GetPendingMilitary(), 6u);

    CHaendler& player = *g_Traders.Get(g_Traders.Alloc());
    SetPlayerHandle(player.GetHandle());
    player.GetAccount().Init(0, 1);
    for (int i = 0; i < 14; ++i)
        player.GetAccount().CountMilitaryConvoyDefeat();
    n.SetPendingMilitary(0);
    n.UpdateMilitaryNeed(false);  // 14 / 10 + 1
    EXPECT_EQ(n.GetPendingMilitary(), 2u);
    n.SetPendingMilitary(0);
    n.SetLostTowns(3);
    n.UpdateMilitaryNeed(true);  // at most 3 after the third lost town, and 14 / 5 + 1 = 3
    EXPECT_EQ(n.GetPendingMilitary(), 3u);
    n.SetPendingMilitary(0);
    n.SetLostTowns(1);
    n.UpdateMilitaryNeed(true);
    EXPECT_EQ(n.GetPendingMilitary(), 0u);
    // Six pending exceed the bound of 2, yet they stay: the step does not take convoys back.
    n.SetPendingMilitary(6);
    n.UpdateMilitaryNeed(false);  // already enough on the way
    EXPECT_EQ(n.GetPendingMilitary(), 6u);
    SetPlayerHandle(CHaendlerHandle());
}

TEST_F(NationTest, ExportCountersSaturateAndMoveOnAtMonthAndYear)
{
    CNation& n = Nation(1);
    // A plain 16-bit counter would keep 70000 - 65536 = 4464; this one stops at 65535 and the next
    // export leaves it there.
    n.AddExports({70000, 10, 0, 0, 5});
    n.AddExports({1, 10, 0, 0, 5});
    EXPECT_EQ(n.GetExportsMonth(0), 65535);  // no 16-bit wrap
    EXPECT_EQ(n.GetExportsYear(1), 20);
    // A first argument of 1 turns the month and leaves the year's sums standing; a second argument
    // of 0 turns the year.
    n.UpdateDaily(g_Towns, 1, 40);
    EXPECT_EQ(n.GetExportsLastMonth(4), 10);
    EXPECT_EQ(n.GetExportsMonth(4), 0);
    EXPECT_EQ(n.GetExportsYear(4), 10);
    n.UpdateDaily(g_Towns, 2, 0);
    EXPECT_EQ(n.GetExportsLastYear(1), 20);
    EXPECT_EQ(n.GetExportsYear(1), 0);
}

// Argument and result are 32.32 fixed-point numbers, so the root of a raw v is the floor of sqrt(v
// x 2^32). For 2.0 that is 6074000999.95, cut to 6074000999.
TEST_F(NationTest, Sqrt64IsTheFlooredFixedPointRoot)
{
    EXPECT_EQ(Sqrt64(uint64_t(4) << 32), uint64_t(2) << 32);
    EXPECT_EQ(Sqrt64(0), 0u);
    EXPECT_EQ(Sqrt64(uint64_t(2) << 32), uint64_t(std::floor(std::sqrt(2.0) * 4294967296.0)));
    EXPECT_EQ(Sqrt64(1), 65536u);  // sqrt(2^-32) = 2^-16
    EXPECT_EQ(Sqrt64(~uint64_t(0)), 0xffffffffffffULL);
}

TEST_F(NationTest, TakeNewTownSlotTakesFromTheRichestNation)
{
    for (unsigned k = 0; k < 4; ++k)
        Nation(2).SetNewTownSlot(k, uint8_t(60 + k));
    Nation(1).SetNewTownSlot(0, 70);
    Nation(1).SetNewTownSlot(1, 71);
    Nation(1).TakeNewTownSlot();  // still two slots: nothing
    EXPECT_EQ(Nation(1).GetNewTownSlot(2), 255);
    Nation(3).SetRelationValue(2, 1);
    Nation(3).TakeNewTownSlot();
    EXPECT_EQ(Nation(3).GetNewTownSlot(0), 63);  // the last slot of nation 2
    EXPECT_EQ(Nation(2).GetNewTownSlot(3), 255);
    EXPECT_EQ(Nation(3).GetAnnexationEvent(), nullptr);
}

TEST_F(NationTest, BlockRoundTripsAndOlderVersionsGetDefaultSlots)
{
    NewTown(2);
    CNation& n = Nation(2);
    n.SetNewTownSlot(0, 66);
    n.SetPendingMilitary(3);
    n.SetLostTowns(2);
    n.AddExports({1, 2, 3, 4, 5});
    const auto bytes = WriteTwoPass([&](CMemStream& s) { n.MemoryWrite(s); });
    CNation copy(0);
    CMemStream in(bytes.data(), uint32_t(bytes.size()));
    copy.MemoryRead(in, 1089);
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { copy.MemoryWrite(s); }), bytes);
    // The copy was made as nation 0, which has no town here; counting one shows that the block
    // brought the index 2 with it.
    EXPECT_EQ(copy.CountTowns(), 1);

    CNation old(0);
    CMemStream in1085(bytes.data(), uint32_t(bytes.size()));
    old.MemoryRead(in1085, 1085);
    // The defaults follow from the nation's index: 62, 66, 70 and 74 for nation 2. Slot 0 was
    // written as 66, so reading 62 shows that the stored slot is not used.
    for (unsigned k = 0; k < 4; ++k)
        EXPECT_EQ(old.GetNewTownSlot(k), 60 + 4 * k + 2);
    // Version 1065 has no lost-towns counter: two bytes fewer.
    CNation older(0);
    CMemStream in1065(bytes.data(), uint32_t(bytes.size() - 2));
    older.MemoryRead(in1065, 1065);
    EXPECT_EQ(in1065.GetRemaining(), 0u);
    EXPECT_EQ(older.GetLostTowns(), 0);
    EXPECT_EQ(older.GetPendingMilitary(), 3u);
}

}  // namespace
