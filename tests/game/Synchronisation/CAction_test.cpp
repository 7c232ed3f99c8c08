/*
 * Drives sea orders from the queue to the convoy and checks what each leaves behind. An order is
 * built as a plain record of a type, two raw handle values and a map point, queued, and carried
 * out by the next frame of the global game flow. The tests then read the convoy's state and way,
 * the trader's list of way points, the question store and the log. Those stores outlive a single
 * order, so several tests build on what an earlier order left or clear it first. The last test
 * also runs the clock, so that a convoy sails its whole way.
 */
#include "Synchronisation/CAction.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Synchronisation/CGameFlow.h"
#include "support/VoyageWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using NVoyageTest::CVoyageWorld;

namespace {

// What handles A and B mean depends on the type: SAIL and WAYPOINT take the convoy in A,
// USE_WAYPOINTS takes the trader in A and the convoy in B.
CAction Order(std::uint32_t type, std::uint32_t a, std::uint32_t b, std::uint16_t x = 0, std::uint16_t y = 0)
{
    CAction order;
    order.type = type;
    order.handleA = a;
    order.handleB = b;
    order.x = x;
    order.y = y;
    return order;
}

// Reads the log file from its start on every call, so a search covers all that was logged before.
// A file that cannot be opened gives an empty string.
std::string LogText()
{
    std::ifstream in(NOrvane::Log().GetPath());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Executes the order directly, past the queue, because the frame keeps a rejected order's
// exception to itself. Exceptions of other types pass through to the test.
std::string ThrownText(const CAction& order)
{
    try {
        order.Execute();
    } catch (const NOrvane::CException& e) {
        return e.GetText();
    }
    return "(nothing thrown)";
}

struct Orders : CVoyageWorld {
    CStadtHandle home, other;
    CKonvoi* convoy = nullptr;
    // The raw handle values of convoy and player, in the form an order carries them.
    std::uint32_t c = 0, p = 0;

    void SetUp() override
    {
        CVoyageWorld::SetUp();
        // The flow is global, so each test begins with it stopped. Frames still run queued orders
        // then.
        g_GameFlow.Stop();
        UseIslandSea();
        home = AddTown(MapPos(20, 200));
        other = AddTown(MapPos(480, 300));
        // Rank 3: room for the four convoys these orders need.
        g_Traders.Get(player)->SetRankPoints(250000);
        convoy = DockedConvoy(home, player);
        ASSERT_NE(convoy, nullptr);
        c = convoy->GetHandle().GetValue();
        p = player.GetValue();
    }
    // One order, one frame: when this returns the order has been carried out or dropped. A
    // rejected order does not throw from here.
    void Run(const CAction& order)
    {
        order.Queue();
        g_GameFlow.Frame();
    }
    // The list belongs to the trader, not to a convoy, so orders for different convoys meet in the
    // same one.
    CPosList& WayPoints() { return g_Traders.Get(player)->GetWayPoints(); }
};

}  // namespace

TEST_F(Orders, ASailOrderLeavesTheTownAndShowsTheConvoy)
{
    std::uint32_t sighted = 0;
    sigc::connection seen = g_ConvoySightedSignal.connect([&](std::uint32_t h) { sighted = h; });
    Run(Order(CAction::SAIL, c, other.GetValue()));
    // The slot writes to a local variable by reference, so it must be disconnected before the test
    // returns.
    seen.disconnect();
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_ONSEA));
    EXPECT_EQ(convoy->GetDestTown(), other);
    EXPECT_EQ(sighted, c);

    // At sea, to a point: handle B names no town.
    Run(Order(CAction::SAIL, c, CConvoyHandle().GetValue(), 480, 20));
    EXPECT_EQ(convoy->GetWayEnd(), MapPos(480, 20));
}

TEST_F(Orders, SailOrdersThatDoNotMoveTheConvoy)
{
    // Under repair the player is asked instead.
    convoy->StartRepair(300);
    ASSERT_EQ(convoy->State, std::uint32_t(SHIPSTATE_TOWNREP));
    // The order names both a town and a point, to show that the question keeps both: the town in
    // p1 and the point packed in p2, x in the upper 16 bits, so 300 and 20 give 19660820.
    Run(Order(CAction::SAIL, c, other.GetValue(), 300, 20));
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_TOWNREP));
    EXPECT_FALSE(convoy->IsOnMap());
    ASSERT_EQ(GetQuestionStore().Count(), 1u);
    const SQuestion q = *GetQuestionStore().Head();
    EXPECT_EQ(q.type, CAction::QUESTION_STOP_REPAIR);
    EXPECT_EQ(q.handle, c);
    EXPECT_EQ(q.p1, other.GetValue());
    EXPECT_EQ(q.p2, 300u * 65536 + 20);
    // Emptied so that the count of 1 at the end can only come from the orders below.
    GetQuestionStore().Clear();

    // In battle, failing the pre-sailing check, or a stale convoy: nothing at all.
    CKonvoi* fighting = DockedConvoy(home, player);
    fighting->JoinBattle(CBattleHandle(CObjectHandle::Make(0, 13, 1)));
    CKonvoi* weary = DockedConvoy(home, player);
    weary->Morale.Set(0);
    CKonvoi* gone = DockedConvoy(home, player);
    // The value is read before the convoy is destroyed, since the pointer must not be used
    // afterwards.
    const std::uint32_t goneHandle = gone->GetHandle().GetValue();
    DestroyKonvoi(gone->GetHandle());
    // The fourth value is the player's own handle, a trader where a convoy is expected.
    for (std::uint32_t h : {fighting->GetHandle().GetValue(), weary->GetHandle().GetValue(), goneHandle, p})
        Run(Order(CAction::SAIL, h, other.GetValue()));
    EXPECT_EQ(fighting->State, std::uint32_t(SHIPSTATE_BATTLE));
    EXPECT_EQ(weary->State, std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_EQ(GetQuestionStore().Count(), 1u) << "only the weary convoy's warning";
}

TEST_F(Orders, WayPointsAreCollectedUntilAPointOutsideTheMap)
{
    Run(Order(CAction::WAYPOINT, c, p, 100, 100));
    Run(Order(CAction::WAYPOINT, c, p, 200, 150));
    ASSERT_EQ(WayPoints().Length(), 2u);
    EXPECT_EQ(WayPoints()[0], MapPos(100, 100));
    EXPECT_EQ(WayPoints()[1], MapPos(200, 150));
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_TOWN)) << "collecting does not move the convoy";

    // x equal to the map's width is the first column outside the map. Such a point is not
    // collected but closes the list and sends the convoy off.
    Run(Order(CAction::WAYPOINT, c, p, CAction::MAP_WIDTH, 0));
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_ONSEA));
    ASSERT_NE(convoy->GetWay(), nullptr);
    // The last point was (200, 150), and the way ends at row 148. The earlier point (100, 100) is
    // still met exactly, as the loop below checks.
    EXPECT_EQ(convoy->GetWayEnd(), MapPos(200, 148)) << "a way through points ends on the grid corner";
    bool passes = false;
    for (std::uint16_t i = 0; i < convoy->GetWay()->Length(); ++i)
        passes = passes || (*convoy->GetWay())[i] == MapPos(100, 100);
    EXPECT_TRUE(passes);
    EXPECT_EQ(WayPoints().Length(), 0u) << "the list is freed";
}

TEST_F(Orders, WayPointListsBelongToOneConvoyAndWaitForARepair)
{
    CKonvoi* second = DockedConvoy(home, player);
    const std::uint32_t s = second->GetHandle().GetValue();
    Run(Order(CAction::WAYPOINT, c, p, 100, 100));
    Run(Order(CAction::WAYPOINT, s, p, 40, 40));
    ASSERT_EQ(WayPoints().Length(), 1u) << "another convoy starts a new list";
    EXPECT_EQ(WayPoints()[0], MapPos(40, 40));
    EXPECT_EQ(g_Traders.Get(player)->GetWayPointConvoy(), second->GetHandle());

    // A convoy of another owner frees the list.
    CKonvoi* foreign = DockedConvoy(home, trader);
    Run(Order(CAction::WAYPOINT, foreign->GetHandle().GetValue(), p, 60, 60));
    EXPECT_EQ(WayPoints().Length(), 0u);

    // The end of the list for a convoy under repair asks question 35 and keeps the list.
    Run(Order(CAction::WAYPOINT, s, p, 40, 40));
    second->StartRepair(300);
    // This time y lies outside the map: either coordinate can mark the end.
    Run(Order(CAction::WAYPOINT, s, p, 0, CAction::MAP_HEIGHT));
    EXPECT_EQ(second->State, std::uint32_t(SHIPSTATE_TOWNREP));
    EXPECT_EQ(WayPoints().Length(), 1u);
    ASSERT_EQ(GetQuestionStore().Count(), 1u);
    EXPECT_EQ(GetQuestionStore().Head()->type, CAction::QUESTION_STOP_REPAIR);
    EXPECT_EQ(GetQuestionStore().Head()->handle, s);
    // For a list p1 holds the trader whose points wait, where a SAIL order's question holds the
    // town.
    EXPECT_EQ(GetQuestionStore().Head()->p1, p);
    EXPECT_EQ(GetQuestionStore().Head()->p2, 0u);
}

TEST_F(Orders, TheCollectedListIsFollowedOnlyByTheTradersOwnConvoy)
{
    Run(Order(CAction::USE_WAYPOINTS, p, c));
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_TOWN)) << "an empty list does nothing";
    EXPECT_FALSE(convoy->IsOnMap());

    // The points are put straight into the list, so no WAYPOINT order has tied it to a convoy.
    WayPoints().Add(MapPos(100, 100));
    WayPoints().Add(MapPos(480, 100));
    CKonvoi* foreign = DockedConvoy(home, trader);
    Run(Order(CAction::USE_WAYPOINTS, p, foreign->GetHandle().GetValue()));
    EXPECT_EQ(foreign->State, std::uint32_t(SHIPSTATE_TOWN));
    Run(Order(CAction::USE_WAYPOINTS, p, c));
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_ONSEA));
    EXPECT_EQ(convoy->GetWayEnd(), MapPos(480, 100));
    // Unlike the end mark of a WAYPOINT order, which frees the list, USE_WAYPOINTS leaves it for
    // further use.
    EXPECT_EQ(WayPoints().Length(), 2u) << "the list stays";
}

TEST_F(Orders, RejectedOrdersThrowTheirTextsAndTheFrameDropsThem)
{
    // Handles made by hand that belong to no trader and no convoy of this world.
    const std::uint32_t noTrader = CHaendlerHandle(CObjectHandle::Make(30, 9, 1)).GetValue();
    const std::uint32_t noConvoy = CConvoyHandle(CObjectHandle::Make(30, 2, 1)).GetValue();
    struct SCase {
        const char* label;
        CAction order;
        const char* text;
    };
    const SCase cases[] = {
        {"way point on land", Order(CAction::WAYPOINT, c, p, 250, 250),
         "CAction::DoConvoyWaypoint : received invalid destination point"},
        {"way point of no trader", Order(CAction::WAYPOINT, c, noTrader, 100, 100),
         "CAction::DoConvoyWaypoint : received invalid trader handle"},
        {"list of no trader", Order(CAction::USE_WAYPOINTS, noTrader, c),
         "CAction::DoConvoyUseWaypointList : received invalid handle(s)"},
        {"list for no convoy", Order(CAction::USE_WAYPOINTS, p, noConvoy),
         "CAction::DoConvoyUseWaypointList : received invalid handle(s)"},
    };
    for (const SCase& k : cases) {
        EXPECT_EQ(ThrownText(k.order), k.text) << k.label;
        // The same order again, now through the queue: the frame must catch the exception and
        // write its text to the log.
        Run(k.order);
        EXPECT_NE(LogText().find(k.text), std::string::npos) << k.label << ": logged";
    }
    EXPECT_EQ(WayPoints().Length(), 0u) << "the point on land was not taken";

    // The orders after a dropped one still run.
    Order(CAction::WAYPOINT, c, p, 250, 250).Queue();
    // Both orders are queued before a single frame, so the second one runs only if the first one's
    // exception does not end the frame's work.
    Order(CAction::SAIL, c, other.GetValue()).Queue();
    g_GameFlow.Frame();
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_ONSEA));
    EXPECT_EQ(g_GameFlow.GetActionQueue().Size(), 0u);
}

TEST_F(Orders, AChaseOrderNeedsTwoConvoys)
{
    CKonvoi* chaser = CConvoyCreate::NewKonvoiAtSea(40, 40, CreateSchiff(CStadtHandle(), player, 2), CONVOY_PLAYER, 0);
    CKonvoi* prey =
        CConvoyCreate::NewKonvoiAtSea(60, 40, CreateSchiff(CStadtHandle(), CHaendlerHandle(), 2), CONVOY_PIRATE, 4);
    prey->MarkVisible();
    // Gives the chaser a way first, so that the missing way at the end shows that the chase
    // dropped it.
    chaser->SetCourseTo(MapPos(480, 20));
    // Handle B is a trader here, so no target may be set.
    Run(Order(CAction::CHASE, chaser->GetHandle().GetValue(), p));
    EXPECT_TRUE(chaser->Target.IsEmpty());
    Run(Order(CAction::CHASE, chaser->GetHandle().GetValue(), prey->GetHandle().GetValue()));
    EXPECT_EQ(chaser->Target, prey->GetHandle());
    EXPECT_EQ(chaser->GetWay(), nullptr);
}

// The whole way of an order on the demo world: a click queues it, the frame runs it and the
// running clock's ticks carry the convoy from New Orleans to Biloxi.
TEST_F(CVoyageWorld, AnOrderedConvoySailsToAnotherTownOfTheDemoMap)
{
    UseDemoSea();
    const CStadtHandle newOrleans = AddTown(MapPos(1202, 638));
    const CStadtHandle biloxi = AddTown(MapPos(1450, 634));
    CKonvoi* convoy = DockedConvoy(newOrleans, player);
    ASSERT_NE(convoy, nullptr);

    std::uint32_t now = 500000;
    // The lambda holds a reference to now. clockBack is declared later and so destroyed earlier,
    // which takes the time source away while now still exists.
    g_GameFlow.SetTimeSource([&] { return now; });
    // The clock reads this test's time only while the test lasts, also when an assertion ends it.
    struct SClockBack {
        ~SClockBack() { g_GameFlow.SetTimeSource({}); }
    } clockBack;
    g_GameFlow.SetSpeed(4);
    g_GameFlow.Start();
    Order(CAction::SAIL, convoy->GetHandle().GetValue(), biloxi.GetValue()).Queue();
    g_GameFlow.Frame();
    ASSERT_EQ(convoy->State, std::uint32_t(SHIPSTATE_ONSEA));
    ASSERT_EQ(convoy->GetDestTown(), biloxi);
    const std::uint32_t start = g_Welt.GetTime();
    // Taken right after the order has run, while the convoy is under way and its arrival tick is
    // set.
    const std::uint32_t estimate = convoy->ArrivalTick - start;

    // The way vanishes on arrival, which ends the loop. The limit of 2000 frames makes a convoy
    // that never arrives fail the checks below instead of hanging the test.
    for (int frame = 0; frame < 2000 && convoy->GetWay() != nullptr; ++frame) {
        now += 8 * 40;
        g_GameFlow.Frame();
    }
    g_GameFlow.Stop();
    g_GameFlow.SetTimeSource({});

    EXPECT_EQ(convoy->GetWay(), nullptr) << "the way is done";
    EXPECT_EQ(convoy->GetPosition(), MapPos(1450, 634));
    const std::uint32_t took = g_Welt.GetTime() - start;
    EXPECT_GT(took, 8u);
    // A tenth either way is allowed: an estimate of 200 ticks accepts 180 to 220. The check before
    // it rules out a convoy that arrives almost at once.
    EXPECT_NEAR(double(took), double(estimate), double(estimate) * 0.1) << "as estimated";
}
