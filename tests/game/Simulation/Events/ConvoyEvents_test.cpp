// The events that steer convoys, on the small island sea: the supply convoy of a town's day and
// the patrol and follow events of older savegames.
#include "Simulation/CNation.h"
#include "Simulation/Events/CEventConvoyFollow.h"
#include "Simulation/Events/CEventConvoyPatrol.h"
#include "Simulation/Events/CEventTownDaily.h"
#include "support/VoyageWorld.h"

namespace {

using NVoyageTest::CVoyageWorld;

TEST_F(CVoyageWorld, SupplyConvoyHasAtMostFiveTradeShipsAndFiveEscorts)
{
    struct {
        std::uint32_t settlerBase;
        // The second column counts all ships, escorts included: 2 means one trade ship and one
        // escort, 10 means five of each. The huge settler base shows that the size stops growing
        // there.
        std::size_t ships;
    } const cases[] = {{0, 2}, {1000000000u, 10}};
    UseIslandSea();
    const CStadtHandle home = AddTown(MapPos(20, 200));
    for (const auto& c : cases) {
        g_Welt.GetNation(1)->SetSettlerBase(c.settlerBase);
        g_Welt.SetTime(5000);
        CEventTownDaily event;
        event.town = home;
        // A supply time equal to the world time is already due, so this run sends the convoy and
        // then moves the time on by the town's interval.
        event.supplyTime = 5000;
        EXPECT_EQ(event.Work(), 256u);
        CKonvoi* convoy = g_Convoys.GetFirst();
        ASSERT_NE(convoy, nullptr);
        EXPECT_EQ(convoy->Type, CONVOY_TRANSPORT);
        std::size_t ships = 0;
        std::size_t escorts = 0;
        for (const CSchiffHandle& h : convoy->Ships)
            if (const CSchiff* ship = h.Resolve()) {
                ++ships;
                escorts += ship->IsBattleShip() ? 1 : 0;
            }
        EXPECT_EQ(ships, c.ships);
        EXPECT_EQ(escorts, c.ships / 2);
        EXPECT_EQ(event.supplyTime, 5000 + home.Resolve()->GetSupplyInterval());
        // The next case reads GetFirst again and must not find this convoy there.
        DestroyKonvoi(convoy->GetHandle());
    }
}

TEST_F(CVoyageWorld, FollowEventWithEndTimeOneSendsADockedConvoyToTheMapExit)
{
    UseIslandSea();
    const CStadtHandle home = AddTown(MapPos(20, 200));
    CKonvoi* convoy = DockedConvoy(home, trader);
    ASSERT_NE(convoy, nullptr);
    g_Welt.SetTime(1000);
    CEventConvoyFollow follow;
    follow.endTime = 1;
    follow.convoy = convoy->GetHandle();
    follow.owner = trader;
    // Byte and kind are taken from the convoy itself, because the event goes on only while its
    // stored data match the convoy.
    follow.convoyByte = convoy->GetConvoyByte();
    follow.convoyKind = ConvoyFollowKind(*convoy);
    EXPECT_EQ(follow.Work(), 256u);
    EXPECT_NE(convoy->Flags & CONVOY_FLAG_LEAVE_MAP, 0u);
    EXPECT_EQ(convoy->State, SHIPSTATE_ONSEA);
    // At sea, idle and without a linked convoy, it waits without a new course.
    const MapPos end = convoy->GetWayEnd();
    // The same event runs a second time; 256 is the delay to its next run, and an unchanged way
    // end shows that no new course was set.
    EXPECT_EQ(follow.Work(), 256u);
    EXPECT_EQ(convoy->GetWayEnd().x, end.x);
    EXPECT_EQ(convoy->GetWayEnd().y, end.y);
    // Another owner's convoy, or a changed kind, ends the event.
    follow.owner = player;
    // A result of 0 means that no further run is wanted.
    EXPECT_EQ(follow.Work(), 0u);
}

TEST_F(CVoyageWorld, PatrolWithoutTreasurePositionsHandsItsConvoyToAFollowEvent)
{
    UseIslandSea();
    const CStadtHandle home = AddTown(MapPos(20, 200));
    CKonvoi* convoy = DockedConvoy(home, trader);
    g_Welt.SetTime(1000);
    CEventConvoyPatrol patrol;
    patrol.convoy = convoy->GetHandle();
    patrol.endTime = 5000;
    // The patrol ends here although its end time 5000 is still ahead of the world time 1000.
    EXPECT_EQ(patrol.Work(), 0u);
    CEventIterator it;
    // Limiting the iterator to this class id is what makes the static_cast below valid.
    it.Reset(CEventConvoyFollow::CLASS_ID);
    const auto* follow = static_cast<const CEventConvoyFollow*>(it.Next());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->endTime, 1u);
    EXPECT_EQ(follow->convoy, convoy->GetHandle());
    EXPECT_EQ(follow->owner, trader);
    // One tick after the world time of 1000.
    EXPECT_EQ(follow->GetStartTime(), 1001u);
    // A convoy that waits (state 9) keeps its patrol.
    convoy->State = 9;
    // The patrol object is local, so it can be run again after its 0; now it asks for another run
    // in 16 ticks.
    EXPECT_EQ(patrol.Work(), 16u);
}

}  // namespace
