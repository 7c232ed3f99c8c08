/*
 * Checks the decisions behind military and buccaneer convoys: how big a fleet is, which town it is
 * sent to, when a patrol turns to attack and whom it treats as hostile. The tests set the inputs
 * directly (rank, nation, relation, reputation, pending convoys), call one decision method and
 * read the result from the convoy's TradeDestTown, Flags, HostileMask or Type. Where a choice may
 * vary between calls, it is repeated and each result has to fit. Demo towns alternate between
 * nations 0 and 1 by slot, and several expected values rest on that.
 */
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/FleetChoices.h"
#include "Simulation/Events/CEventNationWar.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameInfo.h"
#include "support/ConvoyWorld.h"

#include <gtest/gtest.h>

#include <set>

using NConvoyWorld::CConvoyWorld;

namespace {

// Pirate islands, treasure positions and the game globals live outside the convoy world, so they
// are reset here as well; what one test leaves in them could otherwise change the choices in the
// next.
struct Fleets : CConvoyWorld {
    void SetUp() override
    {
        CConvoyWorld::SetUp();
        ResetPirateIslands();
        CSchatzPosTable::ResetAll();
        GetGameGlobals().Reset();
    }
    void TearDown() override
    {
        ResetPirateIslands();
        CSchatzPosTable::ResetAll();
        CConvoyWorld::TearDown();
    }
    CKonvoi& Military(CStadtHandle town)
    {
        CKonvoi* k = CConvoyCreate::NewKonvoiMilitary(town);
        EXPECT_NE(k, nullptr);
        return *k;
    }
    // The visit counter sits in bits 13 to 15 of Flags, so it can hold 0 to 7. Flags of 0x8000
    // read as 4.
    static std::uint32_t PatrolCounter(const CKonvoi& k) { return (k.Flags >> 13) & 7; }
};

}  // namespace

// The starting position decides which stretch of the edge is used. Together the cases cover the
// top edge from x 2600 and the right edge down to y 2999.
TEST(MapEdge, PointsLieOnTheExitsAndTheExitTestHoldsAtItsEdges)
{
    g_Welt.Init();
    struct SCase {
        const char* label;
        MapPos from;
        std::int32_t xMin, xMax, yMin, yMax;
    } cases[] = {
        {"upper left: top edge from 2600", {1000, 1000}, 2600, 3731, 0, 0},
        {"lower right: right edge, lower half", {4000, 3000}, 4863, 4863, 1500, 2999},
        {"upper middle: top edge to the corner", {2300, 100}, 3732, 4863, 0, 0},
        {"between: right edge, top part", {2300, 2500}, 4863, 4863, 0, 1299},
    };
    // Forty draws per start, each checked against the range alone, as the exact point may differ
    // from call to call.
    for (const SCase& c : cases)
        for (int i = 0; i < 40; ++i) {
            const MapPos p = PickMapEdgePos(c.from);
            EXPECT_TRUE(p.x >= c.xMin && p.x <= c.xMax && p.y >= c.yMin && p.y <= c.yMax)
                << c.label << ": " << p.x << "," << p.y;
        }
    CKonvoi k{CConvoyHandle(0x00020001u)};
    const struct {
        MapPos at;
        bool exit;
    } exits[] = {{{2600, 0}, true},     {{4862, 3000}, true}, {{2599, 0}, false},
                 {{4862, 3001}, false}, {{2600, 2}, false},   {{4861, 100}, false}};
    // The exits pair points just inside with points just outside: x 2600 against 2599 on the top
    // edge, x 4862 against 4861 on the right, and y 3000 against 3001 at its lower end.
    for (const auto& e : exits) {
        k.SetPos(e.at.x, e.at.y);
        EXPECT_EQ(k.IsAtMapExit(), e.exit) << e.at.x << "," << e.at.y;
    }
}

TEST_F(Fleets, FleetSizeFollowsThePlayersRank)
{
    const struct {
        std::uint32_t rank;
        std::uint8_t nation;
        std::uint32_t capital, total;
    } cases[] = {{0, 1, 1, 2}, {2, 1, 1, 2}, {3, 1, 2, 3}, {4, 2, 2, 4},
                 {5, 1, 3, 5}, {5, 0, 2, 5}, {5, 3, 2, 5}, {9, 2, 3, 5}};
    // Rank sets the total, from two ships up to five at rank 5. The nation matters too: at rank 5,
    // nation 1 gets three capital ships where nations 0 and 3 get two.
    for (const auto& c : cases) {
        g_Traders.Get(player)->SetRank(c.rank);
        const SMilitaryFleetSize s = GetMilitaryFleetSize(c.nation);
        EXPECT_EQ(s.capital, c.capital) << "rank " << c.rank << " nation " << int(c.nation);
        EXPECT_EQ(s.total, c.total) << "rank " << c.rank << " nation " << int(c.nation);
    }
    // A military fleet for a player of rank 5 and nation 3: five ships, two capital ships.
    AddDemoTowns(4);
    g_Towns.Get(towns[3])->AddToNation(3);
    g_Traders.Get(player)->SetRank(5);
    CKonvoi& k = Military(towns[3]);
    EXPECT_EQ(k.ShipCount, 5);
    int capital = 0;
    // A ship slot may hold a handle that does not resolve, so each is checked before use. Type 14
    // is what counts as a capital ship here.
    for (const CSchiffHandle& h : k.Ships)
        if (const CSchiff* s = h.Resolve())
            capital += s->GetShipType() == 14 ? 1 : 0;
    EXPECT_EQ(capital, 2);
    SetPlayerHandle(CHaendlerHandle());
    EXPECT_EQ(GetMilitaryFleetSize(1).total, 2u) << "no player: two ships";
    SetPlayerHandle(player);
}

TEST_F(Fleets, TheLeastServedTownGetsTheNextMilitaryConvoy)
{
    AddDemoTowns(6);  // nation 0: slots 0, 2, 4; nation 1: slots 1, 3, 5
    // Two convoys head for slot 2: slot 4 is the least served town of nation 0.
    for (int i = 0; i < 2; ++i)
        Military(towns[0]).TradeDestTown = towns[2];
    std::set<std::uint32_t> picked;
    // Repeated picks make a wrong candidate show up in the set. Slot 2 already has two convoys
    // heading for it and slot 4 has none, so slot 4 must win each time.
    for (int i = 0; i < 30; ++i)
        picked.insert(PickMilitaryTown(0).GetSlotIndex());
    EXPECT_EQ(picked, (std::set<std::uint32_t>{4})) << "slot 0 counts 0 too, but slot 0 is never a candidate";
}

TEST_F(Fleets, ANationWhoseOnlyTownIsSlotZeroIsSentToAttack)
{
    AddDemoTowns(4);
    // Slots 2 and 3 go to nation 1, which already has slot 1. Nation 0 keeps slot 0 alone, and
    // that slot is not a candidate in the normal choice.
    for (int i = 2; i < 4; ++i)
        g_Towns.Get(towns[i])->AddToNation(1);
    // A relation of 1 is war and 0 is peace. The same lack of candidates leads to an enemy town in
    // war and falls back to the nation's own town in peace.
    g_Welt.SetRelation(0, 1, 1);
    for (int i = 0; i < 20; ++i) {
        const CStadtHandle t = PickMilitaryTown(0);
        ASSERT_NE(t.Resolve(), nullptr);
        EXPECT_EQ(t.Resolve()->GetNation(), 1) << "a town of the enemy";
    }
    g_Welt.SetRelation(0, 1, 0);
    EXPECT_EQ(PickMilitaryTown(0), towns[0]) << "no war: the nation's own town";
}

TEST_F(Fleets, APatrolCountsItsNeighbourVisitsAndLeavesAtFive)
{
    AddDemoTowns(6);
    g_Welt.SetRelation(0, 1, 1);
    CKonvoi& k = Military(towns[0]);
    k.BaseTown = towns[0];
    ASSERT_EQ(k.Town, towns[0]);
    for (std::uint32_t visit = 1; visit <= 4; ++visit) {
        k.SetState(SHIPSTATE_LANDUNG);  // done in town
        // The old destination is cleared so that the checks below can only see a town chosen by
        // this call.
        k.TradeDestTown = CStadtHandle();
        k.MilitaryNextMove();
        EXPECT_EQ(PatrolCounter(k), visit);
        ASSERT_NE(k.TradeDestTown.Resolve(), nullptr);
        EXPECT_EQ(k.TradeDestTown.Resolve()->GetNation(), 0) << "a neighbouring town of its own nation";
        // Back in its base for the next decision.
        k.SetTownHandle(towns[0]);
    }
    // Visit five: the nation does not rate strong enough with one convoy for three towns, so the
    // counter starts again.
    k.TradeDestTown = CStadtHandle();
    // The counter stands at 4, so this move makes it five and brings the decision: attack if the
    // nation is strong enough, else start over. The counter goes back to 0 in both cases.
    k.MilitaryNextMove();
    EXPECT_EQ(PatrolCounter(k), 0u);
    k.SetTownHandle(towns[0]);
    // Strong enough (pending convoys count): at five it sails for a town to attack.
    g_Welt.GetNation(0)->SetPendingMilitary(5);
    // Puts the counter back to 4 without touching the other flags: the mask 7 << 13 clears bits 13
    // to 15, then 4 << 13 is set. The next move is again the fifth.
    k.Flags = (k.Flags & ~(7u << 13)) | (4u << 13);
    k.SetState(SHIPSTATE_LANDUNG);
    k.TradeDestTown = CStadtHandle();
    k.MilitaryNextMove();
    EXPECT_EQ(PatrolCounter(k), 0u);
    ASSERT_NE(k.TradeDestTown.Resolve(), nullptr);
    EXPECT_EQ(k.TradeDestTown.Resolve()->GetNation(), 1);
    EXPECT_EQ(k.State, std::uint32_t(SHIPSTATE_ONSEA));
}

TEST_F(Fleets, HostilityFollowsWarsAndThePlayersStanding)
{
    AddDemoTowns(4);
    CKonvoi& k = Military(towns[0]);
    g_Traders.Get(player)->SetReputationRaw(0, 50 << 16);
    k.UpdateHostility(0);
    EXPECT_EQ(k.HostileMask, 0x10) << "at peace, friendly to the player";
    g_Welt.SetRelation(0, 1, 1);
    // War with nation 1 adds bit 1 (0x2); the bit 0x10 for the player stays as it was.
    k.UpdateHostility(0);
    EXPECT_EQ(k.HostileMask, 0x10 | 0x2);
    // More military convoys than 1.2 per town: attacked even when stronger.
    for (int i = 0; i < 3; ++i)
        Military(towns[2]);
    // Nation 0 now has four military convoys for its two towns, above 1.2 x 2 = 2.4. The nation's
    // bit is therefore set a second time, seven places higher: 0x2 << 7 is 0x100.
    k.UpdateHostility(0);
    EXPECT_EQ(k.HostileMask, 0x10 | 0x2 | (0x2 << 7));
    // With 4 as the argument the whole mask is cleared, including the war with nation 1 that still
    // goes on.
    k.UpdateHostility(4);
    EXPECT_EQ(k.HostileMask, 0);
    // Even an empty island handle sets all sixteen bits, so the convoy is hostile to everyone.
    k.SetHostileFromIsland(CIslandHandle());
    EXPECT_EQ(k.HostileMask, 0xffff);
}

TEST_F(Fleets, PendingMilitaryConvoysSailInOneADay)
{
    AddDemoTowns(6);
    CNation& n = *g_Welt.GetNation(1);
    const std::int32_t before = n.CountList1();
    n.UpdateMilitaryNeed(false);
    EXPECT_EQ(n.GetPendingMilitary(), 1u) << "a player without victories over military convoys: one";
    // The pending number is put back to zero so that the next update is measured on its own and
    // does not build on the one from before.
    n.SetPendingMilitary(0);
    SetPlayerHandle(CHaendlerHandle());
    n.UpdateMilitaryNeed(false);
    SetPlayerHandle(player);
    EXPECT_EQ(n.GetPendingMilitary(), 3u) << "no player: three towns, no war";
    EXPECT_NE(FindQueuedEvent<CEventNationWar>([](const CEventNationWar& e) { return e.nation == 1; }), nullptr);
    // Each call moves one convoy from pending to the nation's list, so the two always add up to
    // before + 3: after day 1 there is one more in the list and two are pending.
    for (std::uint32_t day = 1; day <= 3; ++day) {
        n.CreatePendingMilitaryConvoy();
        EXPECT_EQ(n.CountList1(), before + std::int32_t(day));
        EXPECT_EQ(n.GetPendingMilitary(), 3u - day);
    }
    n.CreatePendingMilitaryConvoy();
    EXPECT_EQ(n.CountList1(), before + 3) << "nothing pending, nothing comes";
    // The convoys must come from outside but belong to the nation: both the town they head for and
    // their base have to be nation 1's.
    for (const CObjectHandle h : n.GetMilitaryConvoys()) {
        const CKonvoi* k = CConvoyHandle(h).Resolve();
        ASSERT_NE(k, nullptr);
        EXPECT_TRUE(k->IsOnMap()) << "it comes in at the map edge";
        ASSERT_NE(k->TradeDestTown.Resolve(), nullptr);
        EXPECT_EQ(k->TradeDestTown.Resolve()->GetNation(), 1);
        EXPECT_EQ(k->BaseTown.Resolve()->GetNation(), 1);
    }
}

TEST_F(Fleets, ABuccaneerWithEveryTownRaidedServesAgainAtItsBase)
{
    AddDemoTowns(4);
    g_Welt.SetRelation(0, 1, 1);
    g_Traders.Get(player)->SetRank(3);
    CKonvoi& k = Military(towns[0]);
    k.BaseTown = towns[0];
    k.BecomeBuccaneer(1, 1);
    ASSERT_EQ(k.Type, std::uint32_t(CONVOY_BUCCANEER));
    k.TradeDestTown = CStadtHandle();
    k.BuccaneerNextTown();
    ASSERT_NE(k.TradeDestTown.Resolve(), nullptr);
    EXPECT_EQ(k.TradeDestTown.Resolve()->GetNation(), 1) << "a town of the target nation";
    // The convoy is set back in its base by hand, so the second decision starts from the same
    // place as the first.
    k.SetTownHandle(towns[0]);
    // Clearing every word of the set leaves no town to raid. The next choice then ends the
    // buccaneering instead of picking a target, and the base town given above has to survive the
    // change of type.
    std::fill(std::begin(k.TownSet), std::end(k.TownSet), 0u);
    k.TradeDestTown = CStadtHandle();
    k.BuccaneerNextTown();
    EXPECT_EQ(k.Type, std::uint32_t(CONVOY_MILITARY));
    EXPECT_EQ(k.BaseTown, towns[0]);
}
