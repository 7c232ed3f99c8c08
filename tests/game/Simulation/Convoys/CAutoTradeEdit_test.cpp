/*
 * Checks the editable plan of a trade route, which is changed apart from the convoy's live route
 * and then handed over. ReadLiveRoute fills the plan from the route, the plan's own calls add,
 * move and mark stops and goods, and ApplyPlan carries the result back. Bad input is refused
 * twice, once by the plan's editing calls and again by the route's CanApplyPlan, so several tests
 * build plans by hand to reach the second check. The tests at the end work on a single order and
 * need no world.
 */
#include "Simulation/Convoys/CAutoTradeEdit.h"

#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "support/ConvoyWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

using NConvoyWorld::CRouteWorld;

namespace {

using Stop = CAutoTradeEditStop;

struct RoutePlans : CRouteWorld {
    CAutoTradeEditRoute plan;
    void SetUp() override
    {
        CRouteWorld::SetUp();
        // The handle is taken after the base SetUp, since the convoy belongs to the world prepared
        // there.
        plan.convoy = convoy->GetHandle();
    }
    // A town handle whose town is gone: the slot of a town under a later serial.
    CStadtHandle GoneTown() const
    {
        return CStadtHandle(
            CObjectHandle::Make(towns[1].GetSlotIndex(), towns[1].GetTypeId(), towns[1].GetSerial() + 1).GetValue());
    }
    // Gives the ids in plan order, so that one comparison covers both which stops are left and how
    // they follow each other.
    std::vector<std::int32_t> Ids() const
    {
        std::vector<std::int32_t> ids;
        for (const auto& s : plan.stops)
            ids.push_back(s->id);
        return ids;
    }
    static std::vector<int> Goods(const CAutoTradeGoodList& list)
    {
        std::vector<int> g;
        for (const auto& e : list)
            g.push_back(e->good);
        return g;
    }
    // Gives the plan's stop a manual sale of the good.
    static void SellByHand(Stop& stop, int good, std::int32_t amount, std::int32_t price)
    {
        // The good must still be in the automatic list, or the move fails. A failed ASSERT leaves
        // only this helper; the calling test runs on.
        ASSERT_TRUE(stop.MoveGood(good, Stop::LIST_AUTOMATIC, Stop::LIST_MANUAL, stop.manual.size()));
        CAutoTradeEditGood* entry = stop.Find(good);
        // The fields are price, amount and priced, in that order, while the helper takes the
        // amount first. A priced of 1 sends the sale to the market instead of the office, and the
        // load side is zeroed so that nothing is bought.
        entry->unload = {price, amount, 1};
        entry->load = {0, 0, 0};
    }
};

}  // namespace

TEST_F(RoutePlans, APlanTakesSixteenStopsAndRefusesTheSeventeenth)
{
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(plan.CanAddTown()) << "stop " << i;
        // The index runs through towns 1 to 5 and starts over, so i = 5 gives towns[1] again: a
        // plan may call at one town more than once.
        ASSERT_NE(plan.AddTown(towns[std::size_t(1 + i % 5)]), nullptr);
    }
    EXPECT_EQ(plan.stops.front()->action, Stop::ACTION_REPAIR) << "the only stop is the repair stop";
    EXPECT_EQ(plan.stops.back()->action, Stop::ACTION_NONE);
    EXPECT_FALSE(plan.CanAddTown()) << "sixteen stops are the most";
    EXPECT_EQ(plan.AddTown(towns[1]), nullptr);
    EXPECT_EQ(plan.stops.size(), 16u);
    plan.rebuild = 1;
    ASSERT_TRUE(Route().CanApplyPlan(plan));
    ASSERT_TRUE(Route().ApplyPlan(plan));
    EXPECT_EQ(Route().GetStopCount(), 16);

    // A seventeenth stop put into the plan past its own rule: the route refuses the whole plan.
    auto extra = std::make_unique<Stop>();
    // The sixteen stops hold the ids 100 to 115, so 116 is free and within the range. That leaves
    // the number of stops as the rule this plan breaks.
    extra->id = 116;
    extra->town = towns[2];
    plan.stops.push_back(std::move(extra));
    EXPECT_FALSE(Route().CanApplyPlan(plan));
    EXPECT_FALSE(Route().ApplyPlan(plan));
    EXPECT_EQ(Route().GetStopCount(), 16) << "a refused plan changes nothing";
}

TEST_F(RoutePlans, StopIdsRunFromAHundredToNineHundredAndNinetyNineEachOnce)
{
    struct Case {
        std::int32_t id;
        bool taken;
    };
    for (const Case c : {Case{99, false}, Case{100, true}, Case{101, true}, Case{998, true}, Case{999, true},
                         Case{1000, false}, Case{-1, false}}) {
        // A new plan for each case keeps the ids taken by earlier cases out of the answer, so only
        // the range decides.
        CAutoTradeEditRoute one;
        EXPECT_EQ(one.CanAddPlanStop(c.id), c.taken) << c.id;
        EXPECT_EQ(one.AddPlanStop(c.id, towns[1], true) != nullptr, c.taken) << c.id;
        // The route's check holds to the same range for a plan put together by hand.
        auto stop = std::make_unique<Stop>();
        stop->id = c.id;
        stop->town = towns[1];
        CAutoTradeEditRoute byHand;
        byHand.stops.push_back(std::move(stop));
        EXPECT_EQ(Route().CanApplyPlan(byHand), c.taken) << c.id;
    }
    ASSERT_NE(plan.AddPlanStop(100, towns[1], true), nullptr);
    EXPECT_FALSE(plan.CanAddPlanStop(100)) << "an id in use";
    EXPECT_EQ(plan.AddPlanStop(100, towns[2], true), nullptr);
    // The twin goes straight into the list because AddPlanStop has just refused it; otherwise the
    // route's own check would never see two equal ids.
    plan.stops.push_back(std::make_unique<Stop>());
    plan.stops.back()->id = 100;
    EXPECT_FALSE(Route().CanApplyPlan(plan)) << "two stops of one id";

    // Ids are given from the lowest free one: a freed id is given again.
    CAutoTradeEditRoute ids;
    for (int i = 0; i < 3; ++i)
        ids.AddTown(towns[1]);
    // The three stops have 100, 101 and 102. With 101 removed, the next stop fills that gap
    // instead of getting 103, so an id held across a removal may come to name a different stop.
    ASSERT_TRUE(ids.RemovePlanStop(101));
    EXPECT_EQ(ids.AddTown(towns[2])->id, 101);
}

TEST_F(RoutePlans, AGoodOutsideTheTwentyIsRefused)
{
    // The nearest numbers on either side of the valid goods 0 to 19.
    for (const int good : {-1, 20}) {
        CAutoTradeEditRoute bad;
        Stop* stop = bad.AddPlanStop(100, towns[1], true);
        ASSERT_NE(stop, nullptr);
        // The entry is put into the list directly, so the bad number reaches the route's check
        // without passing through the plan's move calls.
        stop->idle.push_back(std::make_unique<CAutoTradeEditGood>());
        stop->idle.back()->good = good;
        EXPECT_FALSE(Route().CanApplyPlan(bad)) << good;
    }
    CAutoTradeEditRoute good;
    good.AddPlanStop(100, towns[1], true);
    EXPECT_TRUE(Route().CanApplyPlan(good)) << "goods 0 and 19 are taken";
}

TEST_F(RoutePlans, AStopWhoseTownIsGoneIsLeftOutAndEveryOtherStopKeepsItsOwnOrders)
{
    Stop* first = plan.AddTown(towns[1]);
    Stop* gone = plan.AddTown(GoneTown());
    Stop* third = plan.AddTown(towns[3]);
    ASSERT_NE(third, nullptr);
    // The house action is what the live stop reports as skipped. Together with the sale below it
    // marks the stop that will be dropped, so that its settings can be recognised if they turn up
    // elsewhere.
    ASSERT_TRUE(plan.SetPlanStopAction(gone->id, Stop::ACTION_HOUSE));
    SellByHand(*gone, 5, 40, 90);
    // The third stop gets a mark of its own. After the gap closes it stands at live place 1, where
    // the gone stop stood in the plan, so orders matched by place instead of by stop would give it
    // the sale of good 5 and lose the idle good 7.
    ASSERT_TRUE(third->MoveGood(7, Stop::LIST_AUTOMATIC, Stop::LIST_IDLE, 0));
    plan.rebuild = 1;
    EXPECT_TRUE(Route().CanApplyPlan(plan)) << "the plan itself keeps the rules";
    // False has two meanings. A plan that fails CanApplyPlan changes nothing, but here the plan
    // passed and was applied as far as its towns exist, so the route has changed in spite of the
    // result.
    EXPECT_FALSE(Route().ApplyPlan(plan)) << "the route lacks a stop of the plan";
    ASSERT_EQ(Route().GetStopCount(), 2);
    EXPECT_EQ(Route().GetStop(0)->GetTown(), towns[1]);
    EXPECT_TRUE(Route().GetStop(0)->IsRepair());
    const CAutoTradeStop* live = Route().GetStop(1);
    EXPECT_EQ(live->GetTown(), towns[3]);
    EXPECT_FALSE(live->IsSkipped()) << "the gone stop's house mark stays with it";
    EXPECT_EQ(live->GetOrderKind(5), CAutoTradeStop::KIND_AUTO) << "and so does its own sale";
    EXPECT_EQ(live->GetOrderKind(7), CAutoTradeStop::KIND_NONE) << "the third stop's own goods";
    (void)first;

    // Read again, the plan is what runs.
    plan.ReadLiveRoute(Route());
    // Reading numbers the stops from 100 by their place. The stop in towns[3] was 102 in the old
    // plan and is 101 now, so ids must be taken afresh after a read.
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{100, 101}));
    EXPECT_EQ(plan.stops[1]->town, towns[3]);
    EXPECT_EQ(Goods(plan.stops[1]->idle), std::vector<int>{7});
}

TEST_F(RoutePlans, ApplyingKeepsARunningRouteRunningAndARebuildLeavesItOffWithItsSupplyStop)
{
    for (const unsigned i : {1u, 2u, 3u})
        Route().AddStop(towns[i]);
    Route().Restart(1, 0);
    ASSERT_TRUE(Route().IsActive());
    // The supply stop is ordered before the plan is read and is not touched through the plan, so
    // the checks below show whether applying disturbs it.
    Route().OrderSupply(true);
    plan.ReadLiveRoute(Route());

    plan.SetGoodExcluded(6, true);
    // The read gave the ids 100 to 102, so stops[2] and id 102 are the same stop, and both edits
    // arrive at live stop 2.
    SellByHand(*plan.stops[2], 9, -1, 140);
    ASSERT_TRUE(plan.SetPlanStopAction(102, Stop::ACTION_REPAIR));
    ASSERT_TRUE(Route().ApplyPlan(plan));
    EXPECT_TRUE(Route().IsActive()) << "goods, orders and actions leave a running route running";
    // The shift binds tighter than the &, so this picks bit 6. Excluding a good clears its bit in
    // the route's mask.
    EXPECT_EQ(Route().GetGoodsMask() >> 6 & 1, 0u);
    EXPECT_EQ(Route().GetStop(2)->GetOrderKind(9), CAutoTradeStop::KIND_MANUAL);
    EXPECT_EQ(Route().GetStop(2)->GetOrder(9).sellLimit, 140);
    EXPECT_EQ(Route().GetStop(2)->GetOrder(9).sellAmount, -1);
    EXPECT_TRUE(Route().GetStop(2)->IsRepair());

    // The same plan applied again gives the same route, byte for byte.
    const std::vector<std::uint8_t> before = Route().FileBytes();
    // The rebuild mark is still unset here. Equal bytes show that a repeated apply adds nothing to
    // orders, goods order or header.
    ASSERT_TRUE(Route().ApplyPlan(plan));
    EXPECT_EQ(Route().FileBytes(), before);

    ASSERT_TRUE(plan.RemovePlanStop(101));
    // Removing a stop changes the list itself, so this plan is applied with rebuild set, unlike
    // the earlier one that changed only goods, orders and actions.
    plan.rebuild = 1;
    ASSERT_TRUE(Route().ApplyPlan(plan));
    EXPECT_FALSE(Route().IsActive()) << "a rebuilt running route is left off";
    EXPECT_TRUE(Route().IsMaintenance()) << "the supply stop survives the rebuild";
    ASSERT_EQ(Route().GetStopCount(), 2);
    // With 101 gone, the stop that was third moves up to place 1 and brings its manual order
    // along.
    EXPECT_EQ(Route().GetStop(1)->GetOrderKind(9), CAutoTradeStop::KIND_MANUAL);
    Route().OrderSupply(false);
    EXPECT_FALSE(Route().IsMaintenance());
}

TEST_F(RoutePlans, StopsMoveOnlyWhereTheirPlaceChanges)
{
    for (const unsigned i : {1u, 2u, 3u, 4u})
        plan.AddTown(towns[i]);
    struct Case {
        // The first argument names the stop to stand behind, with -1 for the front, and the second
        // the stop that moves.
        std::int32_t target, moved;
        bool moves;
    };
    // Ids 100-103 in that order: behind the stop in front is the own place, the front is the
    // first stop's own place, an unknown moved stop moves nothing.
    for (const Case c : {Case{100, 101, false}, Case{-1, 100, false}, Case{101, 101, false}, Case{100, 555, false},
                         Case{100, 102, true}, Case{-1, 101, true}, Case{102, 101, true}})
        EXPECT_EQ(plan.CanMovePlanStop(c.target, c.moved), c.moves) << c.target << " " << c.moved;
    ASSERT_TRUE(plan.MovePlanStop(-1, 102));
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{102, 100, 101, 103})) << "the third stop to the front";
    // 100 already stands right behind 102, so the move is refused and the order stays.
    EXPECT_FALSE(plan.MovePlanStop(102, 100));
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{102, 100, 101, 103}));
    ASSERT_TRUE(plan.MovePlanStop(103, 100));
    // 100 is taken out first, leaving 102, 101, 103, and then goes in behind 103.
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{102, 101, 103, 100}));
}

TEST_F(RoutePlans, AnExcludedGoodIsTradedAutomaticallyNowhereAndOwnOrdersStay)
{
    Stop* a = plan.AddTown(towns[1]);
    Stop* b = plan.AddTown(towns[2]);
    // Good 4 becomes an own order at b before it is excluded, so the two stops show both outcomes
    // of one mark: a loses an automatic good, b keeps its order.
    SellByHand(*b, 4, 10, 50);
    // Only the goods 0-19, and only a mark that changes.
    struct SCase {
        int good;
        bool excluded, takes;
    };
    // Nothing is set while the cases run, so good 4 is unmarked throughout: clearing its mark
    // changes nothing and is refused, setting it is accepted.
    for (const SCase c : {SCase{-1, true, false}, SCase{0, true, true}, SCase{19, true, true}, SCase{20, true, false},
                          SCase{4, false, false}, SCase{4, true, true}})
        EXPECT_EQ(plan.CanSetGoodExcluded(c.good, c.excluded), c.takes) << c.good << " " << c.excluded;
    EXPECT_FALSE(plan.SetGoodExcluded(20, true));
    EXPECT_FALSE(plan.SetGoodExcluded(4, false));
    ASSERT_TRUE(plan.SetGoodExcluded(4, true));
    EXPECT_EQ(plan.goods[4].excluded, 1) << "the route's goods record takes the mark";
    EXPECT_EQ(a->idle.back()->good, 4) << "out of the automatic goods, to the end of the idle ones";
    EXPECT_EQ(Goods(b->manual), std::vector<int>{4}) << "an own order stays";
    EXPECT_EQ(b->manual[0]->excluded, 1);
    EXPECT_FALSE(a->Takes(4, Stop::LIST_AUTOMATIC));
    EXPECT_FALSE(a->MoveGood(4, Stop::LIST_IDLE, Stop::LIST_AUTOMATIC, 0));
    EXPECT_FALSE(b->MoveGood(4, Stop::LIST_MANUAL, Stop::LIST_AUTOMATIC, 0)) << "nor from the own orders";
    // The exclusion bars only the automatic list. An excluded good can still be traded by an order
    // of the stop's own.
    EXPECT_TRUE(a->MoveGood(4, Stop::LIST_IDLE, Stop::LIST_MANUAL, 0));
    EXPECT_EQ(a->manual[0]->manual, 1);
    // Both calls are needed: the first brings good 4 back among the idle goods, the second tries
    // to lift everything from there and must leave good 4 behind.
    a->MoveAllGoods(Stop::LIST_MANUAL, Stop::LIST_IDLE);
    a->MoveAllGoods(Stop::LIST_IDLE, Stop::LIST_AUTOMATIC);
    EXPECT_EQ(Goods(a->idle), std::vector<int>{4}) << "all goods up, but the excluded one";
    EXPECT_EQ(a->Find(4)->manual, 0);
    EXPECT_FALSE(plan.SetGoodExcluded(4, true)) << "an excluded good is excluded once";
    EXPECT_EQ(a->idle.back()->good, 4);
    EXPECT_TRUE(plan.SetGoodExcluded(4, false));
    EXPECT_EQ(plan.goods[4].excluded, 0) << "the route's goods record takes the mark";
    EXPECT_EQ(a->automatic.back()->good, 4) << "allowed again, to the end of the automatic goods";
    EXPECT_EQ(Goods(b->manual), std::vector<int>{4});

    // Places: the list's length is the last one that takes a good.
    const std::size_t n = a->idle.size();
    EXPECT_FALSE(a->CanMoveGood(1, Stop::LIST_AUTOMATIC, Stop::LIST_IDLE, n + 1));
    EXPECT_FALSE(a->MoveGood(1, Stop::LIST_AUTOMATIC, Stop::LIST_MANUAL, a->manual.size() + 1));
    EXPECT_EQ(a->Find(1)->manual, 0) << "a refused drop leaves the good as it was";
    // Compares addresses, so the very same entry must still stand at its old place; a copy or a
    // return to the end of the list would fail.
    EXPECT_EQ(a->automatic[1].get(), a->Find(1)) << "in its place";
    EXPECT_TRUE(a->CanMoveGood(1, Stop::LIST_AUTOMATIC, Stop::LIST_IDLE, n));
    EXPECT_FALSE(a->CanMoveGood(1, Stop::LIST_IDLE, Stop::LIST_AUTOMATIC, 0)) << "a good the list lacks";
    EXPECT_FALSE(a->CanMoveGood(1, Stop::LIST_AUTOMATIC, 3, 0)) << "no fourth list";
}

TEST(RoutePlanOrders, AnOwnOrderUsesTheOfficeOnlyWhereTheTownHasOneAndNeverForTheMarketOnlyGood)
{
    struct Case {
        int good;
        bool office, usesOffice;
    };
    // Good 19 is refused the office even where the town has one, while good 18 depends on the
    // office alone.
    for (const Case c : {Case{18, true, true}, Case{18, false, false}, Case{19, true, false}, Case{19, false, false}}) {
        CAutoTradeEditGood order;
        order.good = c.good;
        // Starting from the market makes a refusal visible: had priced begun at 0, a refused
        // switch to the office would look like an accepted one.
        order.unload.priced = 1;
        EXPECT_EQ(order.CanUseOffice(c.office), c.usesOffice) << c.good << " " << c.office;
        // The first argument is the side, 0 for unload and 1 for load; the second is true for the
        // market and false for the office.
        EXPECT_EQ(order.SetOrderMarket(0, false, c.office), c.usesOffice) << c.good << " " << c.office;
        EXPECT_EQ(order.unload.priced, c.usesOffice ? 0 : 1) << "a refused office leaves the market";
        EXPECT_TRUE(order.SetOrderMarket(1, true, c.office)) << "the market is always open";
        EXPECT_EQ(order.load.priced, 1);
    }
}

TEST(RoutePlanOrders, AnOrderTakenUpGetsItsAmountsAndThePlayersPriceMarks)
{
    CAutoTradeEditGood order;
    order.good = 3;
    // A price of exactly 1 is the lowest that counts as given, so the 40 offered below must not
    // replace it, while the untouched unload price takes the 70.
    order.load = {1, 25, 0};
    order.TakeUpOrder(70, 40, true);
    EXPECT_EQ(order.unload.amount, 0) << "not given yet";
    EXPECT_EQ(order.unload.price, 70) << "a price below 1 is the mark";
    EXPECT_EQ(order.load.price, 1) << "a price of 1 stays";
    EXPECT_EQ(order.load.amount, 25);
    EXPECT_EQ(order.unload.priced, 0) << "with an office the sides stay as they are";
    EXPECT_EQ(order.load.priced, 0);
    // The prices are set by now, so this second call is there for the missing office, which forces
    // both sides to the market.
    order.TakeUpOrder(70, 40, false);
    EXPECT_EQ(order.unload.priced, 1) << "without an office both sides trade in the market";
    EXPECT_EQ(order.load.priced, 1);

    // Amounts and prices are kept within what an order holds.
    struct Case {
        std::int64_t given;
        std::int32_t amount, price;
    };
    for (const Case c :
         {Case{-2, -1, 0}, Case{-1, -1, 0}, Case{0, 0, 0}, Case{32766, 32766, 32766}, Case{32767, 32767, 32767},
          Case{32768, 32767, 32767}, Case{std::int64_t(1) << 40, 32767, 32767}}) {
        // The amount is a 32-bit parameter, so the wide value is clamped first. A plain cast of 2
        // to the power of 40 would keep only its low 32 bits, which are 0, and the upper limit
        // would not be tested. The price takes the 64-bit value as it is.
        order.SetOrderAmount(0, std::int32_t(std::clamp<std::int64_t>(c.given, std::numeric_limits<std::int32_t>::min(),
                                                                      std::numeric_limits<std::int32_t>::max())));
        order.SetOrderPrice(0, c.given);
        // The lower ends differ: an amount may be -1, so -2 is raised to -1, while a price stops
        // at 0. Both share the upper end 32767.
        EXPECT_EQ(order.unload.amount, c.amount) << c.given;
        EXPECT_EQ(order.unload.price, c.price) << c.given;
    }
}
