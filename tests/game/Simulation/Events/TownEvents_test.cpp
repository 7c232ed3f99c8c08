// The events that act on towns: the town's day and its supply convoy, building materials, goods
// adjustments and the end of timed town states.
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/CEventBuildingMaterials.h"
#include "Simulation/Events/CEventTownDaily.h"
#include "Simulation/Events/CEventTownGoods.h"
#include "Simulation/Events/CEventTownState.h"
#include "Simulation/Towns/CHouse.h"
#include "support/EventWorld.h"

namespace {

using NEventWorld::EventWorld;

TEST_F(EventWorld, TownDailyEventRunsAtTheTownsBitReversedTickOfTheDay)
{
    struct {
        std::uint16_t index;
        std::uint32_t tick;
    } const cases[] = {{0, 0}, {1, 128}, {2, 64}, {3, 192}};
    for (int i = 0; i < 4; ++i)
        AddTown(0);
    g_Welt.SetTime(1000);
    for (const auto& c : cases) {
        const CStadtHandle town = g_Welt.GetTownHandle(c.index);
        ASSERT_EQ(town.GetSlotIndex(), c.index);
        CreateTownDailyEvent(town);
        CreateTownDailyEvent(town);  // a town keeps one
        const auto* event = FindQueuedEvent<CEventTownDaily>([&](const CEventTownDaily& e) { return e.town == town; });
        EXPECT_EQ(event->GetStartTime(), 1024 + c.tick) << c.index;
    }
    EXPECT_EQ(Queued(CEventTownDaily::CLASS_ID).size(), 4u);
    // Town 3's event runs at tick 192 of every day.
    RunTo(1024 + 256 + 192);
    for (CEventBase* e : Queued(CEventTownDaily::CLASS_ID))
        EXPECT_GT(e->GetStartTime(), g_Welt.GetTime());
    const auto* third = static_cast<CEventTownDaily*>(
        FindQueuedEvent<CEventTownDaily>([](const CEventTownDaily& e) { return e.town.GetSlotIndex() == 3; }));
    EXPECT_EQ(third->GetStartTime(), 1024 + 512 + 192);
    // A stale town ends its event.
    g_Towns.Free(g_Welt.GetTownHandle(3));
    RunTo(1024 + 512 + 192);
    EXPECT_EQ(Queued(CEventTownDaily::CLASS_ID).size(), 3u);
}

TEST_F(EventWorld, ASupplyConvoyThatCannotSetSailDoesNotStopTheTownsDay)
{
    // Without navigation data the convoy's voyage fails with an exception; the day goes on.
    CStadt& town = AddTown(0);
    town.PlaceAt(1000, 1000);
    g_Welt.SetTime(5000);
    CEventTownDaily event;
    event.town = town.GetHandle();
    event.supplyTime = 5000;
    EXPECT_EQ(event.Work(), 256u);
    EXPECT_NE(g_Convoys.GetFirst(), nullptr);
    EXPECT_EQ(event.supplyTime, 5000 + town.GetSupplyInterval());
}

TEST_F(EventWorld, BuildingMaterialsAreAskedForEveryDayUntilBothGoodsAreThere)
{
    const CGebaeudeHandle HOUSE(CObjectHandle::Make(12, CGebaeudeHandle::TYPE_ID, 1));
    CHouse g_house;
    NEventWorld::TTestOwner<CGebaeudeHandle> houses(HOUSE, &g_house);
    g_house.SetKind(0xd2);
    SetBuildingMaterials(0xd2, {5, 3});
    CStadt& town = AddTown(1);
    town.GetGoods().SetBarrels(2, 5);
    town.GetGoods().SetBarrels(3, 2);  // one brick short
    g_Welt.SetTime(300);
    CreateBuildingMaterialsEvent(town.GetHandle(), HOUSE);
    ASSERT_EQ(Queued(CEventBuildingMaterials::CLASS_ID).size(), 1u);
    for (std::uint32_t day = 0; day < 2; ++day) {
        town.ClearFlags(TOWN_EXTRA_BUILDING_STOCK);
        RunTo(301 + day * 256);
        EXPECT_NE(town.GetFlags() & TOWN_EXTRA_BUILDING_STOCK, 0u) << day;
        EXPECT_TRUE(g_house.IsWaiting());
        ASSERT_EQ(Queued(CEventBuildingMaterials::CLASS_ID).size(), 1u);
        EXPECT_EQ(Queued(CEventBuildingMaterials::CLASS_ID)[0]->GetStartTime(), 301 + (day + 1) * 256);
    }
    town.GetGoods().SetBarrels(3, 3);
    RunTo(301 + 2 * 256);
    EXPECT_TRUE(Queued(CEventBuildingMaterials::CLASS_ID).empty());
    EXPECT_EQ(town.GetGoods().GetBarrels(2), 0);
    EXPECT_EQ(town.GetGoods().GetBarrels(3), 0);
    // A finished building or another kind creates nothing.
    g_house.SetState(CHouse::STATE_FINISHED);
    CreateBuildingMaterialsEvent(town.GetHandle(), HOUSE);
    g_house.SetState(0);
    g_house.SetKind(0xd8);
    CreateBuildingMaterialsEvent(town.GetHandle(), HOUSE);
    EXPECT_TRUE(Queued(CEventBuildingMaterials::CLASS_ID).empty());
}

TEST_F(EventWorld, TownGoodsMoveTowardTheThresholdUntilTheAmountIsUsed)
{
    CStadt& town = AddTown(0);
    g_Welt.SetTime(10);
    town.GetGoods().SetBarrels(5, 0);
    const std::int32_t threshold = town.GetLimitBarrels(5, 3);
    ASSERT_GT(threshold, 3);
    struct {
        std::uint8_t good;
        std::int32_t amount;
        std::uint32_t result;
    } const cases[] = {
        {5, 0, 0},  // nothing to move
        {19, 40, 0},  // no such good: the event ends instead of running for ever
        {5, 3, 0},  // cut to the amount, which is then used up
        {5, 100000, 64}  // the gap is moved, the rest waits
    };
    for (const auto& c : cases) {
        town.GetGoods().SetBarrels(5, 0);
        CEventTownGoods event;
        event.town = town.GetHandle();
        event.good = c.good;
        event.amount = c.amount;
        event.thresholdIndex = 3;
        EXPECT_EQ(event.Work(), c.result) << int(c.good) << " " << c.amount;
        if (c.good == 5 && c.amount > 0) {
            const std::int32_t moved = std::min(c.amount, threshold);
            EXPECT_EQ(town.GetGoods().GetBarrels(5), moved);
            EXPECT_EQ(event.amount, c.amount - moved);
        }
    }
    // A town that is gone ends the adjustment.
    CEventTownGoods orphan;
    orphan.amount = 5;
    EXPECT_EQ(orphan.Work(), 0u);
}

TEST_F(EventWorld, TownStateEndsItsKindAndIsNeverScheduledPastTheLastTick)
{
    CStadt& town = AddTown(2);
    g_Welt.SetTime(100);
    ScheduleTownEvent(town.GetHandle(), 0xFFFFFFFFu, 0);
    ScheduleTownEvent(town.GetHandle(), 5, CEventTownState::KIND_NONE);
    ScheduleTownEvent(CStadtHandle(), 5, 0);
    const auto events = Queued(CEventTownState::CLASS_ID);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->GetStartTime(), 0xFFFFFFFFu);
    int changes = 0;
    auto counter = TownChangedSignal.connect([&](CStadtHandle) { ++changes; });
    town.SetFlags(TOWN_PLAGUE | TOWN_STRIKE);
    CEventTownState plague;
    plague.town = town.GetHandle();
    plague.kind = 0;
    EXPECT_EQ(plague.Work(), 0u);
    CEventTownState strike;
    strike.town = town.GetHandle();
    strike.kind = 5;
    strike.Work();
    EXPECT_EQ(town.GetFlags() & (TOWN_PLAGUE | TOWN_STRIKE), 0u);
    EXPECT_EQ(changes, 1);  // the strike's end is not signalled
    counter.disconnect();
}

// The end of a state is told to the interface only when the state was set: kinds 0-4 by their
// town flag, kind 8 by the alert byte; the other kinds never.
TEST_F(EventWorld, TownStateEndTellsTheInterfaceOnlyOfAStateThatWasSet)
{
    const std::uint32_t flags[9] = {TOWN_PLAGUE,          TOWN_GOLD,      TOWN_LQ_MINUS_40,
                                    TOWN_DOUBLE_NEED_2_3, TOWN_RATS,      TOWN_STRIKE,
                                    TOWN_CROPS_LOST,      TOWN_STAY_AWAY, 0};
    for (std::uint32_t kind = 0; kind <= 8; ++kind) {
        for (const bool set : {false, true}) {
            CStadt& town = AddTown(2);
            if (set && kind < 8)
                town.SetFlags(flags[kind]);
            if (set && kind == 8)
                town.ScheduleEventOnce(3);
            int changes = 0;
            auto counter = TownChangedSignal.connect([&](CStadtHandle) { ++changes; });
            CEventTownState end;
            end.town = town.GetHandle();
            end.kind = kind;
            end.Work();
            counter.disconnect();
            EXPECT_EQ(changes, set && (kind <= 4 || kind == 8) ? 1 : 0) << kind << " set " << set;
            if (kind < 8) {
                EXPECT_EQ(town.GetFlags() & flags[kind], 0u) << kind;
            }
        }
    }
}

}  // namespace
