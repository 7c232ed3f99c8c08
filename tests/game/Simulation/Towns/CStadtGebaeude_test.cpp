// The buildings part of a town: every building type made through the offices on the built-in
// layout, plantation rings that grow and shrink, demolition, the daily step with its house
// levels and markets, harbour towers, the offices' building operations and the town's block.
#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Events/CEventBuildingMaterials.h"
#include "Simulation/Events/CEventConstruction.h"
#include "Simulation/Events/CEventExpropriation.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Letters/CLetterBase.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Letters/LetterTypes.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CExpansionZones.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"

#include "support/EconomyFixture.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"
#include "support/SimulationFixtures.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace NBuildings;

// Starts each test from the same state: an empty ledger, a goods table in which every type costs 2
// wood and 3 bricks, and a base price of 20 for each good. Tests get a town from LaidOutTown, give
// a trader an office there with OfficeOf, and then build, demolish or run days through the town. A
// test that needs building days sets them in the table before it builds, because a building
// without them is finished at once.
class TownBuildingsTest : public NTestSupport::CEconomyTest {
protected:
    void SetUp() override
    {
        CEconomyTest::SetUp();
        CAccountLedger::Get().Clear();
        // The table is shared state that outlives a test, so it is replaced whole here and again
        // in TearDown. Entries a test changed earlier, such as its building days, would otherwise
        // carry over into the next one.
        Table() = SBuildingGoods{};
        for (unsigned t = 0; t < kTypes; ++t) {
            Table().wood[t] = 2;
            Table().bricks[t] = 3;
        }
        // Goods 0 to 19 get a price, one more than the goods 0 to 18 that LaidOutTown puts in the
        // store.
        for (std::uint8_t g = 0; g < 20; ++g)
            CTradePrice::SetBasePrice(g, 20);
    }
    void TearDown() override
    {
        Table() = SBuildingGoods{};
        // A test that makes a player trader leaves the player handle set. It is emptied before the
        // base class tears down, so that no later test takes one of its own offices for the
        // player's.
        SetPlayerHandle(CHaendlerHandle());
        CAccountLedger::Get().Clear();
        CEconomyTest::TearDown();
    }

    // Makes a town with the built-in layout, a population and 500 barrels each of goods 0 to 18,
    // enough for the town to make good what an office lacks. Each call puts its town at world
    // index 0, so after a second call that index leads to the newer town and the older one is
    // reached through its reference.
    CStadt& LaidOutTown(std::uint16_t population = 2000)
    {
        CStadt& town = NewTown(0);
        g_Welt.SetTownAtIndex(town.GetHandle(), 0);
        // The false gives a town without expansion zones: its zone level reads 255. The round trip
        // test passes true for its second town, which then reads level 1 after one release.
        town.InitLayout(0, false);
        town.SetPopulation(population);
        // The thresholds are refreshed after the population is set, so that they belong to the
        // population the test asked for.
        town.UpdateThresholds();
        for (std::uint8_t g = 0; g < 19; ++g)
            town.GetGoods().SetBarrels(g, 500);
        return town;
    }
    // Looks for the trader's office first and creates one only when there is none, so repeated
    // calls for the same trader and town give the same office and leave the trader's chain as it
    // was.
    static CKontor& OfficeOf(CHaendler& trader, CStadt& town)
    {
        CKontor* k = FindKontor(trader.GetHandle(), town.GetHandle());
        if (k == nullptr)
            k = g_Kontors.Get(CreateKontor(trader.GetHandle(), town.GetHandle()));
        return *k;
    }
    // Counts records by their exact type. Plantation fields are records of their main building's
    // type and count too: a plantation of four parts gives 4. A house that has changed its level
    // no longer counts as TYPE_HOUSE.
    static unsigned Count(const CHouseList& list, std::uint8_t type)
    {
        unsigned n = 0;
        list.ForEach([&](const CHouse& h) { n += h.GetType() == type; });
        return n;
    }
};

TEST_F(TownBuildingsTest, EveryTypeIsBuiltThroughTheOffices)
{
    CStadt& town = LaidOutTown();
    CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    CKontor& office = OfficeOf(trader, town);
    // The two stocks separate the two ways of paying. 100 wood is more than the office needs,
    // while a single barrel of bricks forces the town's store to step in on the first building.
    office.AddBarrels(2, 100);
    office.AddBarrels(3, 1);
    for (std::uint8_t t = 0; t <= TYPE_WAREHOUSE; ++t)
        EXPECT_NE(town.CreateBuilding(trader.GetHandle(), t, true), 0u) << "type " << int(t);
    // The empty handle stands for a building without a trader. These buildings leave the brick and
    // wood figures checked below untouched.
    for (std::uint8_t t = TYPE_SCHOOL; t <= TYPE_CHURCH; ++t)
        EXPECT_NE(town.CreateBuilding(CHaendlerHandle(), t, true), 0u) << "type " << int(t);
    // A result of 0 means nothing was built. The square and the tree have types of their own, but
    // they are refused here even for a trader with an office in the town.
    EXPECT_EQ(town.CreateBuilding(trader.GetHandle(), TYPE_SQUARE, true), 0u);
    EXPECT_EQ(town.CreateBuilding(trader.GetHandle(), TYPE_TREE, true), 0u);

    const CHouseList& list = town.GetHouseList();
    for (std::uint8_t t = 0; t <= TYPE_CHURCH; ++t)
        EXPECT_EQ(Count(list, t), 1u) << "type " << int(t);
    EXPECT_EQ(list.production, 16);
    EXPECT_EQ(list.houses, 6);
    EXPECT_EQ(list.warehouses, 1);
    EXPECT_EQ(list.markets, 1);
    EXPECT_EQ(list.marketCountdown, 14);
    EXPECT_EQ(list.towers, 1);
    EXPECT_EQ(list.tavernX, town.GetHouseMap().tavernSite.x);
    EXPECT_EQ(office.GetLink().workshops, 16);
    EXPECT_EQ(office.GetLink().houses, 6);
    EXPECT_EQ(office.GetLink().warehouses, 1);
    // 22 paid buildings of 2 wood and 3 bricks: the office's 100 wood covered the wood, its one
    // brick went first and the town paid the rest.
    EXPECT_EQ(office.GetGoods().GetBarrels(2), 100 - 2 * 22);
    EXPECT_EQ(office.GetGoods().GetBarrels(3), 0);
    // 22 buildings of 3 bricks need 66. The office gives its one barrel and the town 65, which
    // leaves 435 of its 500.
    EXPECT_EQ(town.GetGoods().GetBarrels(3), 500 - (3 * 22 - 1));
    EXPECT_NE(town.GetFlags() & TOWN_SCHOOL_PLACED, 0u);
    EXPECT_NE(town.GetFlags() & TOWN_SCHOOL_FINISHED, 0u) << "without building days the school is finished at once";
    // Records built over plots, each with its street ring.
    list.ForEach([&town](const CHouse& h) {
        // Types from the market upward are left out, except the tavern, because they need not
        // stand on plots: a market, for one, takes one of the map's market sites.
        if (h.GetType() < TYPE_MARKET || h.GetType() == TYPE_TAVERN) {
            EXPECT_EQ(town.GetHouseMap().GetKindAt(h.GetX(), h.GetY()), CHouseMap::BUILDING) << int(h.GetType());
        }
    });
    // A second tavern, shipyard or church is never made.
    for (std::uint8_t t : {TYPE_TAVERN, TYPE_SHIPYARD, TYPE_CHURCH})
        EXPECT_EQ(town.CreateBuilding(CHaendlerHandle(), t, true), 0u);
    // Without an office nothing but a warehouse is made.
    CHaendler& other = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    // This refusal has to be tested before the warehouse is made. The warehouse brings the trader
    // an office, and with it the condition for the refusal is gone.
    EXPECT_EQ(town.CreateBuilding(other.GetHandle(), 2, false), 0u);
    EXPECT_NE(town.CreateBuilding(other.GetHandle(), TYPE_WAREHOUSE, false), 0u);
    EXPECT_NE(FindKontor(other.GetHandle(), town.GetHandle()), nullptr);
}

TEST_F(TownBuildingsTest, CompletionSetsThePublicFlagsAndRecountsTheOffice)
{
    // A day is 256 ticks. The school is due at tick 256 and the workshop at tick 512 after the
    // start, so one pass can complete the first and leave the second unfinished.
    Table().days[2] = 2;
    Table().days[TYPE_SCHOOL] = 1;
    CStadt& town = LaidOutTown();
    CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    CKontor& office = OfficeOf(trader, town);
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 2, false), 0u);
    ASSERT_NE(town.CreateBuilding(CHaendlerHandle(), TYPE_SCHOOL, false), 0u);
    EXPECT_EQ(office.GetLink().workshopsUnfinished, 1);
    const CHouse* h = town.GetHouseList().FindBuilding(2, 255);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetDaysLeft(), 2u);

    g_Welt.SetTime(g_Welt.GetTime() + 256);
    town.UpdateCompletedFlags();
    EXPECT_NE(town.GetFlags() & TOWN_SCHOOL_FINISHED, 0u);
    EXPECT_EQ(office.GetLink().workshopsUnfinished, 1);
    // 256 + 255 = 511 ticks have gone by of the workshop's 512. The days left are rounded up, so
    // the single remaining tick still reads as one day.
    g_Welt.SetTime(g_Welt.GetTime() + 255);
    EXPECT_EQ(h->GetDaysLeft(), 1u) << "one tick before completion one day is left";
    g_Welt.SetTime(g_Welt.GetTime() + 1);
    EXPECT_EQ(h->GetDaysLeft(), 0u);
    // The days left reach 0 by the clock alone, but the office's count of unfinished workshops is
    // brought up to date by this call. Code that reads the count has to run after it.
    town.UpdateCompletedFlags();
    EXPECT_TRUE(h->IsComplete());
    EXPECT_EQ(office.GetLink().workshopsUnfinished, 0);
    EXPECT_EQ(office.GetEnterprises().GetFirst() != nullptr, true);
}

// The due records are looked for in slot order before the list is walked: a record in a slot
// freed and taken again, or in the last slot, completes on the tick it is due and not one before.
TEST_F(TownBuildingsTest, DueBuildingsCompleteOnTheirTickWhereverTheySit)
{
    Table().days[TYPE_SCHOOL] = 1;
    Table().days[TYPE_TOWER] = 2;
    // Warehouses serve as filler here. With no building days they are finished when added, so they
    // set no bit in the results checked below.
    Table().days[TYPE_WAREHOUSE] = 0;
    const std::uint32_t start = g_Welt.GetTime();
    CHouseList list;
    // This record exists only to be removed again. Its slot then lies before that of the warehouse
    // added after it, and the school moves into this earlier slot.
    CHouse* gone = list.AddBuilding(CKontorHandle(), TYPE_SCHOOL, 10, 10, 0, false);
    ASSERT_NE(gone, nullptr);
    const CGebaeudeHandle goneHandle = gone->GetHandle();
    ASSERT_NE(list.AddBuilding(CKontorHandle(), TYPE_WAREHOUSE, 20, 20, 0, false), nullptr);
    list.RemoveBuilding(goneHandle);
    CHouse* school = list.AddBuilding(CKontorHandle(), TYPE_SCHOOL, 30, 30, 0, false);
    // Finished warehouses fill the slots up to the last, which the tower takes.
    for (int guard = 0; list.GetFreeHead() + 1u < list.GetCount() && guard < 1000; ++guard)
        ASSERT_NE(list.AddBuilding(CKontorHandle(), TYPE_WAREHOUSE, 20, 20, 0, false), nullptr);
    // The loop above stops once the free head is the last slot, so this call takes that slot. The
    // guard of 1000 rounds ends the loop if the free head should not move on.
    CHouse* tower = list.AddBuilding(CKontorHandle(), TYPE_TOWER, 40, 40, 0, false);
    ASSERT_NE(school, nullptr);
    ASSERT_NE(tower, nullptr);
    ASSERT_EQ(school->GetHandle().GetSlotIndex(), goneHandle.GetSlotIndex()) << "the freed slot is taken again";
    ASSERT_EQ(tower->GetHandle().GetSlotIndex(), list.GetCount() - 1u) << "the tower sits in the last slot";

    struct SStep {
        std::uint32_t at;
        std::uint32_t bits;
        bool school;
        bool tower;
    };
    // Each due tick is tested with the tick before and the tick after it: 255, 256, 257 for the
    // one-day school and 511, 512, 513 for the two-day tower. The bits are set only in the pass
    // that completes a building, while the two flags stay true from then on.
    const SStep steps[] = {
        {255, 0, false, false}, {256, 1u << TYPE_SCHOOL, true, false}, {257, 0, true, false},
        {511, 0, true, false},  {512, 1u << TYPE_TOWER, true, true},   {513, 0, true, true},
    };
    for (const SStep& step : steps) {
        g_Welt.SetTime(start + step.at);
        // The result is a mask with one bit per type completed in this pass. It tells which types
        // finished, not how many buildings of a type did.
        EXPECT_EQ(list.CompleteDueBuildings(false), step.bits) << "at " << step.at;
        EXPECT_EQ(school->IsComplete(), step.school) << "at " << step.at;
        EXPECT_EQ(tower->IsComplete(), step.tower) << "at " << step.at;
    }
    EXPECT_EQ(list.finishedTowers, 1u);
}

// Follows a plantation from one part to the limit of four and back. The first building of the kind
// is the main record, whose stage counts the parts including itself, and each further one becomes
// a field that refers back to it.
TEST_F(TownBuildingsTest, PlantationRingsGrowAndShrink)
{
    CStadt& town = LaidOutTown();
    CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    CKontor& office = OfficeOf(trader, town);
    CHouseList& list = town.GetHouseList();
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 0, false), 0u);
    CHouse* main = list.FindBuilding(0, 255);
    ASSERT_NE(main, nullptr);
    // The handle is kept and resolved anew after every change, because the list gains and loses
    // records in between and the earlier pointer is not relied on.
    const CGebaeudeHandle mainHandle = main->GetHandle();
    EXPECT_EQ(main->GetStage(), 1);
    for (int part = 2; part <= 4; ++part) {
        ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 0, false), 0u);
        EXPECT_EQ(list.Get(mainHandle)->GetStage(), part) << "the new field joins the ring";
    }
    EXPECT_EQ(Count(list, 0), 4u);
    EXPECT_FALSE(list.Get(mainHandle)->CanExtend(0)) << "four parts are the most";
    unsigned fields = 0;
    list.ForEach([&](const CHouse& h) {
        // Fields are told from the main record by this test alone, since both have type 0. Each
        // must lead back to the same main record and mark its own place on the map as a field.
        if (h.IsField()) {
            ++fields;
            EXPECT_EQ(h.GetGroupMain(list), mainHandle);
            EXPECT_EQ(town.GetHouseMap().GetKindAt(h.GetX(), h.GetY()), CHouseMap::FIELD);
        }
    });
    EXPECT_EQ(fields, 3u);
    // The office counts every part as a workshop: one main building and three fields make 4.
    EXPECT_EQ(office.GetLink().workshops, 4);

    // A computer trader's plantation loses one field per demolition.
    town.RemoveBuilding(mainHandle);
    // The demolition was given the main building's handle, yet the main building stays and a field
    // goes in its place. The handle therefore remains valid, with the stage down from 4 to 3.
    EXPECT_EQ(list.Get(mainHandle)->GetStage(), 3);
    EXPECT_EQ(Count(list, 0), 3u);
    EXPECT_EQ(office.GetLink().workshops, 3);

    // The player's plantation goes whole.
    CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true);
    OfficeOf(player, town);
    ASSERT_NE(town.CreateBuilding(player.GetHandle(), 4, false), 0u);
    ASSERT_NE(town.CreateBuilding(player.GetHandle(), 4, false), 0u);
    ASSERT_NE(town.CreateBuilding(player.GetHandle(), 4, false), 0u);
    ASSERT_EQ(Count(list, 4), 3u);
    const CHouse* playerMain = nullptr;
    list.ForEach([&](const CHouse& h) {
        // All three parts have type 4, so a search by type alone could return a field. Only the
        // main record carries the stage and is the one to demolish.
        if (h.GetType() == 4 && !h.IsField())
            playerMain = &h;
    });
    ASSERT_NE(playerMain, nullptr);
    EXPECT_EQ(playerMain->GetStage(), 3);
    EXPECT_EQ(playerMain->GetOwnerClass(), CHouse::OWNER_PLAYER);
    // The same call that cost the computer trader one part of four removes all three here, so a
    // caller must not expect the main record to survive when the player owns it.
    town.RemoveBuilding(playerMain->GetHandle());
    EXPECT_EQ(Count(list, 4), 0u);
}

TEST_F(TownBuildingsTest, DemolitionRestoresPlotsAndStreets)
{
    CStadt& town = LaidOutTown();
    CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    CKontor& office = OfficeOf(trader, town);
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 2, false), 0u);
    const CHouse* h = town.GetHouseList().FindBuilding(2, 255);
    ASSERT_NE(h, nullptr);
    // The position is copied because the record is gone after the demolition, while the map is
    // still to be checked at the same cells.
    const int x = h->GetX(), y = h->GetY();
    const CHouseMap& map = town.GetHouseMap();
    EXPECT_EQ(map.GetKindAt(x, y), CHouseMap::BUILDING);
    // The street ring runs two cells beyond the anchor in y. The footprint extends the other way,
    // which is why a reopened plot is looked for at y - 3 further down.
    EXPECT_EQ(map.GetKindAt(x, y + 2), CHouseMap::STREET);
    town.RemoveBuilding(h->GetHandle());
    EXPECT_EQ(town.GetHouseList().FindBuilding(2, 255), nullptr);
    EXPECT_EQ(office.GetLink().workshops, 0);
    EXPECT_EQ(map.GetKindAt(x, y), CHouseMap::PLOT) << "the anchor is a plot again";
    EXPECT_EQ(map.GetKindAt(x, y - 3), CHouseMap::PLOT) << "plots reopened over the footprint";
    EXPECT_NE(map.GetKindAt(x, y + 2), CHouseMap::STREET) << "the street ring is gone";
    // Counts the cells still marked as built over in a box of 7 by 17 cells around the old anchor;
    // despite its name, it must end at 0. The box reaches 12 cells up and 4 down, following the
    // footprint.
    int open = 0;
    for (int cx = x - 3; cx <= x + 3; ++cx)
        for (int cy = y - 12; cy <= y + 4; ++cy)
            open += map.GetKindAt(cx, cy) == CHouseMap::BUILDING;
    EXPECT_EQ(open, 0);
    // The street ring of a neighbour is laid again after a demolition next to it.
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 2, false), 0u);
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 3, false), 0u);
    const CHouse* a = town.GetHouseList().FindBuilding(2, 255);
    const CHouse* b = town.GetHouseList().FindBuilding(3, 255);
    // Both workshops stand at once, so their street rings may share cells. The neighbour's
    // position is noted before the first one goes, and its street and anchor are then checked for
    // damage.
    const int bx = b->GetX(), by = b->GetY();
    town.RemoveBuilding(a->GetHandle());
    EXPECT_EQ(map.GetKindAt(bx, by + 2), CHouseMap::STREET);
    EXPECT_EQ(map.GetKindAt(bx, by), CHouseMap::BUILDING);
    town.RemoveBuilding(b->GetHandle());

    // Demolishing houses: the surplus citizens leave.
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), TYPE_HOUSE, false), 0u);
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), TYPE_HOUSE, false), 0u);
    // Two houses of 120 places make 240. Removing one leaves 120, so 80 of the 200 citizens go.
    // Removing the second leaves no places, and the remaining 100 go as well.
    town.SetHousing(240, 0);
    town.SetPopulation(200);
    town.RemoveBuilding(town.GetHouseList().FindBuilding(TYPE_HOUSE, 255)->GetHandle());
    EXPECT_EQ(town.GetHousingCapacity(), 120);
    EXPECT_EQ(town.GetPopulation(), 120);
    town.SetPopulation(100);
    town.RemoveBuilding(town.GetHouseList().FindBuilding(TYPE_HOUSE, 255)->GetHandle());
    EXPECT_EQ(town.GetPopulation(), 0);
    // Public buildings cannot be demolished.
    ASSERT_NE(town.CreateBuilding(CHaendlerHandle(), TYPE_CHURCH, false), 0u);
    // The call returns without an error for a public building, so the church still being in the
    // list is the only sign of the refusal.
    town.RemoveBuilding(town.GetHouseList().FindBuilding(TYPE_CHURCH, 255)->GetHandle());
    EXPECT_NE(town.GetHouseList().FindBuilding(TYPE_CHURCH, 255), nullptr);
}

TEST_F(TownBuildingsTest, HouseLevelQuotas)
{
    // One quota for each of the six house levels. The value 0xffff means no limit and belongs to
    // the highest level that has a weight, so houses left over by rounding still find a place: 0 +
    // 2 + 5 + 2 leaves one of ten for level 4.
    std::uint16_t q[6];
    CHouseList::ComputeHouseLevelTargets(2, 10, q);
    EXPECT_EQ(q[0], 0);
    EXPECT_EQ(q[1], 2);
    EXPECT_EQ(q[2], 5);
    EXPECT_EQ(q[3], 2);
    EXPECT_EQ(q[4], 0xffff) << "level 4, the highest with a weight, is unlimited (its quota was 1)";
    EXPECT_EQ(q[5], 0);
    CHouseList::ComputeHouseLevelTargets(3, 10, q);
    EXPECT_EQ(q[2], 5) << "wealth 2 and 3 share a row";
    // At wealth 255 the lowest level is the one without a limit and level 1 gets nothing, so every
    // house may stay at level 0.
    CHouseList::ComputeHouseLevelTargets(255, 10, q);
    EXPECT_EQ(q[0], 0xffff);
    EXPECT_EQ(q[1], 0);
    CHouseList::ComputeHouseLevelTargets(0, 1, q);
    EXPECT_EQ(q[0], 0) << "one house at wealth 0: the carries give its place to level 2";
    EXPECT_EQ(q[2], 0xffff);
}

TEST_F(TownBuildingsTest, HousesStepTowardTheirLevels)
{
    CStadt& town = LaidOutTown();
    CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    OfficeOf(trader, town);
    for (int i = 0; i < 10; ++i)
        ASSERT_NE(town.CreateBuilding(trader.GetHandle(), TYPE_HOUSE, false), 0u);
    town.GetHouseList().ForEach([](CHouse& h) { h.SetCompletionTime(0); });
    // The shortest delay used with twenty daily passes gives all ten houses time to climb from
    // level 0 to level 4 at most. The wealth 2 passed to the update is the one whose quotas the
    // previous test worked out.
    SetHouseLevelDelay(1);
    for (int day = 0; day < 20; ++day)
        town.GetHouseList().DailyUpdate(2, 0);
    unsigned levels[6] = {};
    // A house's level is part of its type: type minus TYPE_HOUSE gives 0 to 5. The index is in
    // range only because this town holds nothing but houses.
    town.GetHouseList().ForEach([&](const CHouse& h) { ++levels[h.GetType() - TYPE_HOUSE]; });
    // The walk fills the quotas 0, 2, 5, 2 from the lowest level up; the rest go to level 4.
    EXPECT_EQ(levels[0], 0u);
    EXPECT_EQ(levels[1], 2u);
    EXPECT_EQ(levels[2], 5u);
    EXPECT_EQ(levels[3], 2u);
    EXPECT_EQ(levels[4], 1u);
    // Changing a level changes the record's type but must not alter the number of houses in the
    // list.
    EXPECT_EQ(town.GetHouseList().houses, 10);
}

TEST_F(TownBuildingsTest, MarketsFollowThePopulation)
{
    struct SCase {
        std::uint16_t population;
        unsigned marketsBefore;
        unsigned marketsAfter;
    };
    // The first market comes above 1000 citizens, not at 1000, and the second at 1024, not at
    // 1023. An update moves the count by one at most: 2000 citizens with five markets go to four,
    // not straight down to what they need.
    const SCase cases[] = {{1000, 0, 0}, {1001, 0, 1}, {2048, 1, 2}, {1023, 1, 1}, {1024, 1, 2}, {2000, 5, 4}};
    for (const SCase& c : cases) {
        // Each case starts in a fresh world, so the towns and markets of the case before have no
        // part in the count.
        NSimFixtures::Reset();
        g_Welt.Init();
        CStadt& town = LaidOutTown(c.population);
        for (unsigned i = 0; i < c.marketsBefore; ++i) {
            // Building a market sets this countdown to 14. It is cleared before each market and
            // once more before the update, so that only the population decides the result.
            town.GetHouseList().marketCountdown = 0;
            ASSERT_NE(town.CreateBuilding(CHaendlerHandle(), TYPE_MARKET, false), 0u);
        }
        town.GetHouseList().marketCountdown = 0;
        town.UpdateMarkets();
        EXPECT_EQ(town.GetHouseList().markets, c.marketsAfter) << c.population << " citizens";
    }
    // Eight market sites: the ninth market is never built; a removed one frees its site.
    NSimFixtures::Reset();
    g_Welt.Init();
    CStadt& town = LaidOutTown(60000);
    for (int i = 0; i < 9; ++i) {
        town.GetHouseList().marketCountdown = 0;
        town.CreateBuilding(CHaendlerHandle(), TYPE_MARKET, false);
    }
    EXPECT_EQ(town.GetHouseList().markets, 8);
    // Each market site has one bit in the mask, so eight occupied sites give 0xff.
    EXPECT_EQ(town.GetHouseList().marketSiteMask, 0xff);
    const CHouseMap& map = town.GetHouseMap();
    // Finds the market by its site rather than by the order of building. Index 3 is the fourth
    // site, whatever the variable's name says, and belongs to bit 3 of the mask.
    CHouse* third = town.GetHouseList().FindAt(map.marketSites[3].x, map.marketSites[3].y, TYPE_MARKET);
    ASSERT_NE(third, nullptr);
    town.RemoveBuilding(third->GetHandle());
    // Bit 3 has the value 8, so 0xff becomes 0xf7. The site goes back to being a market place and
    // not a plot, which keeps it for markets.
    EXPECT_EQ(town.GetHouseList().marketSiteMask, 0xf7);
    EXPECT_EQ(map.GetKindAt(map.marketSites[3].x, map.marketSites[3].y), CHouseMap::MARKET_PLACE);
    town.CreateBuilding(CHaendlerHandle(), TYPE_MARKET, false);
    // Site 3 was the only one free, so the full mask proves that the new market took it.
    EXPECT_EQ(town.GetHouseList().marketSiteMask, 0xff);
}

TEST_F(TownBuildingsTest, HarbourTowersOnTheirSites)
{
    CStadt& town = LaidOutTown();
    for (int i = 0; i < 11; ++i)
        town.CreateBuilding(CHaendlerHandle(), TYPE_TOWER, false);
    CHouseList& list = town.GetHouseList();
    EXPECT_EQ(list.towers, 10) << "the eleventh tower is never built";
    // Ten tower sites fill the lowest ten bits, which is 0x3ff.
    EXPECT_EQ(list.towerSiteMask, 0x3ff);
    CHouse* onSite3 = list.FindAt(town.GetHouseMap().towerSites[3].x, town.GetHouseMap().towerSites[3].y, TYPE_TOWER);
    ASSERT_NE(onSite3, nullptr);
    // For a tower the stage holds the index of its site, unlike a plantation, where it counts the
    // parts.
    EXPECT_EQ(onSite3->GetStage(), 3);
    const std::uint8_t finished = list.finishedTowers;
    // Moving the completion 100 ticks ahead turns the tower back into an unfinished one. The
    // number of finished towers was noted just before, and the demolition must leave it as it was.
    onSite3->SetCompletionTime(g_Welt.GetTime() + 100);
    town.RemoveBuilding(onSite3->GetHandle());
    EXPECT_EQ(list.towerSiteMask, 0x3f7);
    EXPECT_EQ(list.finishedTowers, finished - (finished > 0 ? 0 : 0))
        << "an unfinished tower leaves the finished count";
    town.DestroyRandomTower();
    // Ten towers less the one demolished and the one destroyed here make eight.
    EXPECT_EQ(list.towers, 8);
}

TEST_F(TownBuildingsTest, TheScheduledEventsActOnTheBuildings)
{
    Table().days[TYPE_TOWER] = 4;
    CStadt& town = LaidOutTown();
    // A fixed clock makes the due times below plain numbers: the materials event has run by tick
    // 1001 and the razing event by 1013.
    g_Welt.SetTime(1000);
    // From the second tower on, the town pays the tower's goods through the materials event.
    ASSERT_NE(town.CreateBuilding(CHaendlerHandle(), TYPE_TOWER, false), 0u);
    // Walks the waiting events of one class and counts them. An event that has run must not be
    // expected here, so the count is taken before the queue is run.
    auto queued = [] {
        unsigned n = 0;
        CEventIterator it;
        it.Reset(CEventBuildingMaterials::CLASS_ID);
        while (it.Next() != nullptr)
            ++n;
        return n;
    };
    EXPECT_EQ(queued(), 0u);
    ASSERT_NE(town.CreateBuilding(CHaendlerHandle(), TYPE_TOWER, false), 0u);
    EXPECT_EQ(queued(), 1u);
    // The wood is noted after the second tower was ordered. The drop of 2 therefore comes from the
    // event and not from the building call.
    const std::int32_t wood = town.GetGoods().GetBarrels(2);
    g_Welt.SetTime(1001);
    g_EventSystem.RunDue(1001);
    EXPECT_EQ(town.GetGoods().GetBarrels(2), wood - 2) << "the store gives the tower's wood";

    // The razing event takes down the office's workshop of the kind.
    CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    CKontor& office = OfficeOf(trader, town);
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 3, false), 0u);
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 3, false), 0u);
    ASSERT_EQ(office.GetLink().workshops, 2);
    // Nothing is razed at this point. The event waits in the queue and takes down one of the two
    // workshops when the queue is run 12 ticks later.
    CreateConstructionEvent(office.GetHandle(), 3, 0);
    g_Welt.SetTime(1001 + 12);
    g_EventSystem.RunDue(1001 + 12);
    EXPECT_EQ(office.GetLink().workshops, 1);
    EXPECT_EQ(Count(town.GetHouseList(), 3), 1u);
}

// The construction event tests the town's plots from the razed workshop's cell: in a town left
// without a free plot the razing opens one again, and the chronicle entry says so.
TEST_F(TownBuildingsTest, RazingInATownWithoutPlotsTellsOfTheFreedPlot)
{
    CStadt& town = LaidOutTown();
    EXPECT_TRUE(town.HasBuildingArea());
    // The second town is made without InitLayout, so the answer depends on the layout and not on
    // the number of buildings.
    EXPECT_FALSE(NewTown(1).HasBuildingArea()) << "a town without a layout has no area list";
    CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    CKontor& office = OfficeOf(trader, town);
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 3, false), 0u);
    const CHouse* workshop = nullptr;
    town.GetHouseList().ForEach([&](const CHouse& h) {
        if (h.GetType() == 3)
            workshop = &h;
    });
    ASSERT_NE(workshop, nullptr);
    CHouseMap& map = town.GetHouseMap();
    EXPECT_TRUE(workshop->TestPlot(map, 2));
    // No plot anywhere: every plot cell becomes open ground.
    for (int i = 0; i < CHouseMap::CELLS; ++i)
        if (map.GetKind(i) == 2 || map.GetKind(i) == 3)
            map.SetCell(i, std::uint8_t(map.GetCell(i) & ~2));
    // Kinds 2 and 3 are the ones tested as plots. Clearing the bit of value 2 in each such cell
    // takes it out of both kinds and leaves the cell's other bits alone, so neither test finds a
    // plot any more.
    EXPECT_FALSE(workshop->TestPlot(map, 2));
    EXPECT_FALSE(workshop->TestPlot(map, 3));

    // Old letters are removed first, so that an entry found afterwards can only come from this
    // razing.
    GetLetterHandler().Clear();
    CreateConstructionEvent(office.GetHandle(), 3, 1);
    g_Welt.SetTime(g_Welt.GetTime() + 12);
    g_EventSystem.RunDue(g_Welt.GetTime());
    EXPECT_EQ(Count(town.GetHouseList(), 3), 0u);
    // The walk keeps the last entry of the type. The razing reports under CHRONICLE_LOW_PRICE, so
    // that is the type to look for.
    const CLetterBase* entry = nullptr;
    for (const CLetterBase* l = GetLetterHandler().GetFirst(); l != nullptr; l = GetLetterHandler().GetNext(l))
        if (l->GetTypeId() == CHRONICLE_LOW_PRICE)
            entry = l;
    ASSERT_NE(entry, nullptr);
    // The entry's last byte is its flag: the second test found the plot the razing opened.
    const auto bytes = WriteTwoPass([&](CMemStream& st) { entry->MemoryWrite(st); });
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), 1);
    GetLetterHandler().Clear();
}

// The player's office shows each production building's working level while some kind works
// below 100: a kind short of workers shows its share, a full one nothing.
TEST_F(TownBuildingsTest, PlayerWorkshopsShowTheirWorkingLevels)
{
    CStadt& town = LaidOutTown();
    CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true);
    CKontor& office = OfficeOf(player, town);
    for (std::uint8_t type : {3, 3, 9})
        ASSERT_NE(town.CreateBuilding(player.GetHandle(), type, false), 0u);
    town.GetHouseList().FinishAll();
    // The office's enterprises are brought up to date after the buildings are finished. The search
    // below needs one enterprise for the two workshops of kind 3 and one for kind 9.
    office.Recount();
    std::vector<std::pair<std::uint8_t, std::uint8_t>> shown;  // type, frame
    // The receiver is shared by all houses and writes to a local vector by reference. It has to be
    // emptied at the end of the test, or later updates would write to a vector that no longer
    // exists.
    CHouse::SetProductionFrameReceiver(
        [&](const CHouse& h, std::uint8_t frame) { shown.emplace_back(h.GetType(), frame); });
    CGewerbe* bricks = nullptr;
    CGewerbe* cloth = nullptr;
    // Kind 3 goes to the first pointer and anything else to the second. This is enough only
    // because the office has just these two kinds.
    for (CGewerbe* n = office.GetEnterprises().GetFirst(); n != nullptr; n = n->GetNext())
        (n->GetKind() == 3 ? bricks : cloth) = n;
    ASSERT_NE(bricks, nullptr);
    ASSERT_NE(cloth, nullptr);
    bricks->SetShortage(0);
    cloth->SetShortage(0);
    // Hiring as many workers as there are jobs, with no shortage, brings both kinds to the full
    // level at which nothing is shown.
    bricks->Hire(bricks->GetJobs());
    cloth->Hire(cloth->GetJobs());

    // All full: nothing shown.
    office.UpdateBuildingStates();
    EXPECT_TRUE(shown.empty());
    // One worker short of full: below 100, shown on the kind's building only.
    cloth->Dismiss(1);
    office.UpdateBuildingStates();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, 9);
    // Whole-number division: with 20 jobs, 19 workers would give 1900 / 20 = 95. The two kind 3
    // workshops are still full and stay out of the list.
    EXPECT_EQ(shown[0].second, (cloth->GetJobs() - 1) * 100 / cloth->GetJobs());
    // Short of raw material: level 0 on both workshops of the kind.
    shown.clear();
    // The missing worker is hired back, so the cloth building drops out and only the kind 3
    // workshops are shown. Their workers are all present; the shortage alone brings the level to
    // 0.
    cloth->Hire(1);
    bricks->SetShortage(1);
    office.UpdateBuildingStates();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::make_pair(std::uint8_t(3), std::uint8_t(0)));
    EXPECT_EQ(shown[1], std::make_pair(std::uint8_t(3), std::uint8_t(0)));
    // Another trader's office shows nothing.
    shown.clear();
    SetPlayerHandle(CHaendlerHandle());
    // The shortage is still set, so the empty result comes from the office no longer belonging to
    // the player.
    office.UpdateBuildingStates();
    EXPECT_TRUE(shown.empty());
    CHouse::SetProductionFrameReceiver({});
}

TEST_F(TownBuildingsTest, OfficeOperationsOnBuildings)
{
    CStadt& town = LaidOutTown();
    CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true);
    CHaendler& owner = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    CHaendler& rival = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    // The player's office is made first, so the choice of a rival has to pass over it as well as
    // over the owner's own.
    CKontor& playerOffice = OfficeOf(player, town);
    CKontor& office = OfficeOf(owner, town);
    CKontor& rivalOffice = OfficeOf(rival, town);
    (void)playerOffice;
    ASSERT_NE(town.CreateBuilding(owner.GetHandle(), 3, false), 0u);
    ASSERT_NE(town.CreateBuilding(owner.GetHandle(), 3, false), 0u);
    ASSERT_NE(town.CreateBuilding(owner.GetHandle(), 0, false), 0u);
    CGebaeudeHandle raze;
    std::uint8_t single = 0;
    // The last argument tells whether the building found is the office's only one of its kind: 0
    // with two workshops of kind 3, 1 with a single plantation. Without a building of the kind the
    // call returns false, and the handle is not to be used.
    ASSERT_TRUE(office.GetLink().FindBuildingToRaze(3, raze, single));
    EXPECT_EQ(single, 0);
    ASSERT_TRUE(office.GetLink().FindBuildingToRaze(0, raze, single));
    EXPECT_EQ(single, 1);
    EXPECT_FALSE(office.GetLink().FindBuildingToRaze(9, raze, single));

    // Three buildings: (3 + 8) / 10 = 1 goes to the first office that is neither the owner's nor
    // the player's.
    ASSERT_TRUE(office.LoseBuildingsToRival());
    EXPECT_EQ(office.GetLink().workshops, 2);
    EXPECT_EQ(rivalOffice.GetLink().workshops, 1);
    // One building left loses nothing.
    office.GetLink().HandOverBuildings(rivalOffice.GetHandle(), 1, 0, 0);
    // The buildings were handed over through the link directly. Both offices are recounted before
    // their totals are read, the one that gave and the one that received.
    office.Recount();
    rivalOffice.Recount();
    ASSERT_EQ(office.GetLink().workshops, 1);
    // (1 + 8) / 10 is 0 in whole numbers, so an office with a single building has nothing to give.
    // Two buildings are the fewest that lose one.
    EXPECT_FALSE(office.LoseBuildingsToRival());
}

// The expropriation takes buildings from the player's largest office in the nation, not from
// the first of his chain.
TEST_F(TownBuildingsTest, ExpropriationTakesFromTheLargestOfficeOfTheNation)
{
    CStadt& small = LaidOutTown();
    CStadt& large = LaidOutTown();
    CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 1000000, true);
    CHaendler& rival = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    // A new office leads its trader's chain.
    CKontor& second = OfficeOf(player, large);
    CKontor& first = OfficeOf(player, small);
    // The rival has an office in both towns, so either of the player's offices could lose
    // buildings. The choice then depends on their size and not on where a taker happens to be.
    OfficeOf(rival, small);
    OfficeOf(rival, large);
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(small.CreateBuilding(player.GetHandle(), 3, false), 0u);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(large.CreateBuilding(player.GetHandle(), 3, false), 0u);
    ASSERT_EQ(player.GetFirstKontor(), first.GetHandle()) << "the smaller office leads the chain";
    ASSERT_EQ(first.GetLink().workshops, 2);
    ASSERT_EQ(second.GetLink().workshops, 3);
    player.SetReputationRaw(0, 0);
    // The event is filled in by hand and run directly, without the queue, so no other event can
    // change the two offices in between.
    CEventExpropriation event;
    event.counters[0] = 5;
    event.Work();
    EXPECT_EQ(first.GetLink().workshops, 2);
    // (3 + 8) / 10 is 1, so three workshops become two, while the smaller office that leads the
    // chain keeps its own two.
    EXPECT_EQ(second.GetLink().workshops, 2) << "(3 + 8) / 10 buildings go";
}

TEST_F(TownBuildingsTest, TownWithBuildingsRoundTrips)
{
    NSimFixtures::RegisterClasses();
    CStadt& town = LaidOutTown();
    CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    OfficeOf(trader, town);
    // Type 0 twice gives a main building and a field, and with type 2 these are the 3 production
    // buildings expected after loading. Type 16 twice gives the 2 houses.
    for (std::uint8_t t : {0, 0, 2, 16, 16, 22})
        ASSERT_NE(town.CreateBuilding(trader.GetHandle(), t, false), 0u);
    for (std::uint8_t t : {23, 25, 26, 27, 28, 29})
        ASSERT_NE(town.CreateBuilding(CHaendlerHandle(), t, false), 0u);
    town.GetStreets().LayStreetToGate(town.GetHouseMap(), 60, 100);
    town.SetHasLicence(true);
    // A second town with expansion zones and one of them released, so that both forms of the saved
    // block, with and without zones, pass through the same stream.
    CStadt& zoned = NewTown(1);
    zoned.InitLayout(3, true);
    zoned.ReleaseNextZone();
    // The handle is copied because the reset below ends the life of the towns. References taken
    // before it must not be used afterwards.
    const CStadtHandle zonedHandle = zoned.GetHandle();

    const auto first = NSimFixtures::SaveWorldAndEvents();
    NSimFixtures::Reset();
    CMemStream in(first.data(), std::uint32_t(first.size()));
    NSimFixtures::ReadWorldAndEvents(in);
    // No bytes left means that reading took exactly what writing had put there. Saving again and
    // comparing then covers each saved value without naming it.
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(NSimFixtures::SaveWorldAndEvents(), first);

    const CStadt* back = g_Welt.GetTownHandle(0).Resolve();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetHouseList().production, 3);
    EXPECT_EQ(back->GetHouseList().houses, 2);
    EXPECT_TRUE(back->HasLicence());
    EXPECT_NE(back->GetFlags() & TOWN_TAVERN_FINISHED, 0u);
    const CStadt* backZoned = g_Towns.Get(zonedHandle);
    ASSERT_NE(backZoned, nullptr);
    EXPECT_EQ(backZoned->GetZoneLevel(), 1);
    EXPECT_EQ(back->GetZoneLevel(), 255);
}

// Twenty houses fill the built-in layout up to its gates: the cells their footprints cover next
// to a gate must read back as built over, so the town saves the same bytes after a load.
TEST_F(TownBuildingsTest, TownBuiltUpToItsGatesRoundTrips)
{
    NSimFixtures::RegisterClasses();
    CStadt& town = LaidOutTown();
    CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    OfficeOf(trader, town);
    for (int i = 0; i < 20; ++i)
        ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 16, false), 0u) << "house " << i;

    const auto first = NSimFixtures::SaveWorldAndEvents();
    NSimFixtures::Reset();
    CMemStream in(first.data(), std::uint32_t(first.size()));
    NSimFixtures::ReadWorldAndEvents(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    const auto second = NSimFixtures::SaveWorldAndEvents();
    // The sizes must agree before the loop compares the two saves index by index.
    ASSERT_EQ(second.size(), first.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        // The counter is raised only for differing bytes. The first eight are reported one by one
        // and the rest only counted, which keeps the output short when a whole run has shifted.
        if (first[i] != second[i] && ++differing <= 8)
            ADD_FAILURE() << "byte " << i << ": " << int(first[i]) << " read back as " << int(second[i]);
    }
    EXPECT_EQ(differing, 0u);
}

TEST_F(TownBuildingsTest, BlockRefusesABadZonesByte)
{
    CStadt& town = LaidOutTown();
    // The qualified call writes the buildings part of the town alone, so the last byte of the
    // result is the zones byte. It is 0 for a town without zones.
    auto bytes = WriteTwoPass([&town](CMemStream& s) { town.CStadtGebaeude::MemoryWrite(s); });
    ASSERT_EQ(bytes.back(), 0);
    bytes.back() = 2;
    CStadt& other = NewTown(0);
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    try {
        other.CStadtGebaeude::MemoryRead(in, 1089);
        // Reached only if the reading accepts the changed byte. An exception of another type is
        // not caught here and fails the test as well.
        FAIL() << "zones byte 2 accepted";
    } catch (const CLoadExeption& e) {
        // The line number in the exception tells which check refused the data, so a refusal for
        // some other reason does not pass.
        EXPECT_EQ(e.GetLine(), 130);
    }
}

// Expansion zones whose memory cannot be had are refused, and the town reading them has none.
TEST_F(TownBuildingsTest, ZonesThatCannotBeHadAreRefused)
{
    CStadt& zoned = NewTown(1);
    zoned.InitLayout(3, true);
    const auto bytes = WriteTwoPass([&zoned](CMemStream& s) { zoned.CStadtGebaeude::MemoryWrite(s); });
    CStadt& other = NewTown(0);
    ASSERT_EQ(other.GetZoneLevel(), 255);
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    {
        // Only allocations of exactly this size fail, and only while this object lives. The inner
        // block ends it before the town is looked at again.
        const auto fail = CFailAllocations::OfSize(sizeof(CExpansionZones));
        EXPECT_EQ(LoadRefusal([&] { other.CStadtGebaeude::MemoryRead(in, 1089); }),
                  (SLoadRefusal{CStadtGebaeude::MODULE, 120}));
        // Proves that the allocation of the zones was really attempted and failed once, so the
        // refusal comes from there.
        EXPECT_EQ(fail.Fired(), 1u);
    }
    // Still 255 as before the reading: the failed load must not leave the town with half-made
    // zones.
    EXPECT_EQ(other.GetZoneLevel(), 255);
}

TEST_F(TownBuildingsTest, HouseVariantAndPlagueMask)
{
    CStadt& town = LaidOutTown(500);
    EXPECT_EQ(town.GetPlagueMask(), 0);
    town.SetFlags(TOWN_PLAGUE);
    // Without the plague flag the mask is 0. With it, the number of bits set depends on the
    // population: one at 500 citizens and four at 9000. Which bits they are is left open.
    const std::uint8_t one = town.GetPlagueMask();
    EXPECT_EQ(__builtin_popcount(one), 1);
    town.SetPopulation(9000);
    EXPECT_EQ(__builtin_popcount(town.GetPlagueMask()), 4);
    // The positions take in both ends and a middle value in each direction. The variant must stay
    // within 0 to 7 for all of them.
    for (int x : {0, 40, 127})
        for (int y : {0, 17, 225})
            EXPECT_LT(town.GetHouseVariant(x, y), 8);
}

}  // namespace
