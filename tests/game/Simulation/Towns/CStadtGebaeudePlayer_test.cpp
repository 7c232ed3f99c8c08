// The player's building through the town view: placing with its payment and its mission event,
// the cell tests and masks, and buying and selling buildings with their prices.
#include "Missions/CEventGameMenu.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CBuildCost.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ITownLayout.h"
#include "Simulation/Towns/ShownTown.h"

#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using namespace NBuildings;

// Filled by the delivery hook that SetUp installs. That lambda captures nothing, so what it sees
// has to go into globals. Both vectors grow together, one entry per menu event, so index i of each
// describes the same delivery.
std::vector<std::uint32_t> g_menuCodes;
// The missions the menu events went to: the world's filter has its own, the town's another.
std::vector<std::uint32_t> g_menuMissions;
// Both filters below listen for the same event bit, so the mission value is the one thing that
// tells a delivery through the world's source from one through the town's.
constexpr std::uint32_t kWorldMission = 0x00060001u;
constexpr std::uint32_t kTownMission = 0x00050001u;

// Gives each test one town and one player with round starting figures: 100000 gold, 500 barrels of
// each of the first 19 goods, and the same needs for each building type (4 wood, 2 bricks, 1000
// gold). Expected balances and stocks can then be worked out by hand. The office, the licence and
// the own-town flag are left to the tests, because those are the conditions they vary.
class PlayerBuildingTest : public NTestSupport::CEconomyTest {
protected:
    // Two tests also call this directly inside their case loops, after NSimFixtures::Reset and
    // without a TearDown in between. Anything a case leaves in the ledger, the table or the event
    // vectors therefore has to be put back here, or it would leak into the next case.
    void SetUp() override
    {
        CEconomyTest::SetUp();
        CAccountLedger::Get().Clear();
        Table() = SBuildingGoods{};
        for (unsigned t = 0; t < kTypes; ++t) {
            Table().wood[t] = 4;
            Table().bricks[t] = 2;
            Table().cost[t] = 1000;
        }
        for (std::uint8_t g = 0; g < 20; ++g)
            CTradePrice::SetBasePrice(g, 20);
        g_menuCodes.clear();
        g_menuMissions.clear();
        // The hook sees events of any kind. The bit is compared first because the static_cast is
        // valid only for a menu event. The filter is recorded too, since it is the part that names
        // the receiving mission.
        CEventSource::SetDelivery([](const CEventSource::SFilter& f, const CMissionEvent& e) {
            if (e.GetBit() == CEventGameMenu::BIT) {
                g_menuCodes.push_back(static_cast<const CEventGameMenu&>(e).GetCode());
                g_menuMissions.push_back(f.mission.GetValue());
            }
        });
        town = &NewTown(0);
        town->InitLayout(0, false);
        town->SetPopulation(2000);
        town->InitRegion(0, 0, 0xffff);
        town->UpdateThresholds();
        for (std::uint8_t g = 0; g < 19; ++g)
            town->GetGoods().SetBarrels(g, 500);
        town->GetEventSource().Add(CEventGameMenu::BIT, CMissionHandle(kTownMission), CEventGameMenu::CALLBACK);
        g_Welt.GetEventSource().Add(CEventGameMenu::BIT, CMissionHandle(kWorldMission), CEventGameMenu::CALLBACK);
        player = &NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true);
    }
    // The world and its event source outlive a test, so the filter added in SetUp is taken out
    // here; otherwise the next test's SetUp would register it a second time. The shared building
    // table and the player handle are put back as well, before the base fixture takes down the
    // rest.
    void TearDown() override
    {
        CEventSource::SetDelivery(nullptr);
        g_Welt.GetEventSource().Clear();
        Table() = SBuildingGoods{};
        SetPlayerHandle(CHaendlerHandle());
        CAccountLedger::Get().Clear();
        CEconomyTest::TearDown();
    }
    // Goes through CreateKontor on each call, so a test calls it once per SetUp and keeps the
    // reference if it needs the office again.
    CKontor& PlayerOffice() { return *g_Kontors.Get(CreateKontor(player->GetHandle(), town->GetHandle())); }
    // Entries are signed: money paid counts below zero and money received above it. A house
    // costing N leaves -N here, and a sale for 5000 leaves 5000. A charge followed by an equal
    // refund would also sum to 0, so the tests compare the balance as well.
    static std::int32_t Booked(unsigned category)
    {
        std::int32_t sum = 0;
        for (const std::int32_t v : CAccountLedger::Get().bookings[category])
            sum += v;
        return sum;
    }

    // Both pointers are set anew by each SetUp. After a Reset within a test, references taken from
    // the earlier town or player must not be used again.
    CStadt* town = nullptr;
    CHaendler* player = nullptr;
};

TEST_F(PlayerBuildingTest, PlacingChargesCategory5AndRaisesTheMenuEvent)
{
    PlayerOffice();
    int x = 64, y = 113;
    // FindPlot takes the coordinates by reference: they go in as the starting cell and come out as
    // the plot found, so later calls must use x and y and not the literals.
    ASSERT_TRUE(town->GetHouseMap().FindPlot(x, y, false));

    // Without a licence the check reports 2: nothing is built or charged.
    town->PlaceBuildingForPlayer(GetViewCode(TYPE_HOUSE + 2), x, y);
    EXPECT_EQ(town->GetHouseList().houses, 0);
    EXPECT_EQ(player->GetAccount().GetBalance(), 100000);
    EXPECT_TRUE(g_menuCodes.empty());

    town->SetHasLicence(true);
    CBuildCost cost;
    // The cost is worked out before the placing, because the placing itself takes 4 barrels of
    // wood out of the market that the cost is drawn from. The plain TYPE_HOUSE is priced although
    // TYPE_HOUSE + 2 is placed, since what goes up is a level 1 house.
    cost.Check(town->GetHandle(), TYPE_HOUSE);
    ASSERT_EQ(cost.result, 0);
    EXPECT_EQ(cost.fromConvoys, 1) << "an office without warehouses counts the docked convoys";
    EXPECT_EQ(cost.woodToBuy, 4);
    unsigned changed = 0;
    // Connected after the refused attempt, so the count of 1 expected below belongs to the
    // successful placing alone.
    town->buildingsChanged.connect([&changed] { ++changed; });
    town->PlaceBuildingForPlayer(GetViewCode(TYPE_HOUSE + 2), x, y);
    ASSERT_EQ(town->GetHouseList().houses, 1);
    const CHouse* house = town->GetHouseList().FindHouseAt(std::uint8_t(x), std::uint8_t(y));
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->GetType(), TYPE_HOUSE) << "a house placed through the view is always of level 1";
    EXPECT_EQ(house->GetOwnerClass(), CHouse::OWNER_PLAYER);
    EXPECT_EQ(player->GetAccount().GetBalance(), 100000 - cost.GetTotal());
    EXPECT_EQ(Booked(5), -cost.GetTotal());
    // The office has no wood of its own to give, so all 4 barrels come from the market: 500 - 4 =
    // 496.
    EXPECT_EQ(town->GetGoods().GetBarrels(2), 496);
    // Comparing whole vectors also rules out a second event. Both the world and the town have a
    // filter for this bit, so an event raised through both would show up here as two entries.
    EXPECT_EQ(g_menuCodes, std::vector<std::uint32_t>{27});
    EXPECT_EQ(g_menuMissions, std::vector<std::uint32_t>{kWorldMission}) << "the game's menus speak through the world";
    EXPECT_EQ(changed, 1u);
    EXPECT_EQ(town->GetPlacementState(x, y, GetViewCode(TYPE_HOUSE)), 0x100u) << "the cell is taken now";
}

// Drives the placing into its last step and lets that step fail. The check must first say yes,
// then the building list is filled, so the refusal can come only from adding the building. Gold,
// ledger, goods, counters, tower sites, office and signals must then all look as they did before
// the call.
TEST_F(PlayerBuildingTest, APlacingTheTownCannotTakeCostsNothing)
{
    int x = 64, y = 113;
    ASSERT_TRUE(town->GetHouseMap().FindPlot(x, y, false));
    const CHouseMap& map = town->GetHouseMap();
    struct SCase {
        const char* label;
        std::uint8_t type;
        bool office, own;
        int x, y;
    };
    // The coordinates are copied into the table by value, tower site included. That matters
    // because the loop resets the simulation and map refers to the town from before the reset. The
    // new town is laid out with the same arguments, and the CanPlaceBuildingForPlayer assertion
    // confirms that the cells still fit.
    const SCase cases[] = {
        {"house", TYPE_HOUSE, true, false, x, y},
        {"warehouse that would open the office", TYPE_WAREHOUSE, false, false, x, y},
        {"harbour tower of the own town", TYPE_TOWER, true, true, map.towerSites[2].x, map.towerSites[2].y},
    };
    for (const SCase& c : cases) {
        NSimFixtures::Reset();
        SetUp();
        if (c.own)
            town->SetFlags(TOWN_PLAYER_TOWN);
        town->SetHasLicence(true);
        // The warehouse row goes without an office on purpose: a first warehouse is what opens
        // one, so this row shows whether a failed add leaves that office standing.
        if (c.office)
            PlayerOffice();
        const std::uint8_t code = GetViewCode(c.type);
        ASSERT_TRUE(town->CanPlaceBuildingForPlayer(code, c.x, c.y)) << c.label;
        // The building list is full: the add fails after every check passed.
        CHouseList& list = town->GetHouseList();
        list.SetGrowStep(CSimuArrayBase::MAX_SLOTS);
        // Takes slots until Alloc hands back the null handle, which means the list can give no
        // more. These bare slots are not buildings, so the house, warehouse and tower counters
        // stay at 0 even though the list is full.
        while (list.Alloc().GetValue() != CGebaeudeHandle().GetValue()) {
        }
        unsigned changed = 0;
        town->buildingsChanged.connect([&changed] { ++changed; });
        EXPECT_FALSE(town->PlaceBuildingForPlayer(code, c.x, c.y)) << c.label;
        EXPECT_EQ(player->GetAccount().GetBalance(), 100000) << c.label << ": the gold stays";
        EXPECT_EQ(Booked(5), 0) << c.label;
        EXPECT_EQ(town->GetGoods().GetBarrels(2), 500) << c.label << ": the market keeps its wood";
        EXPECT_EQ(town->GetGoods().GetBarrels(3), 500) << c.label << ": and its bricks";
        EXPECT_EQ(list.houses + list.warehouses + list.towers, 0) << c.label;
        EXPECT_EQ(list.towerSiteMask, 0u) << c.label;
        // The office must be in the state it had before the call: still there for the house and
        // the tower, still absent for the warehouse.
        EXPECT_EQ(FindKontor(player->GetHandle(), town->GetHandle()) != nullptr, c.office)
            << c.label << ": no office is left behind for a warehouse that did not go up";
        EXPECT_TRUE(g_menuCodes.empty()) << c.label;
        EXPECT_EQ(changed, 0u) << c.label;
        // A slot freed again takes the same placing, and then it is paid.
        list.Free(list.GetFirst()->GetHandle());
        // One free slot is enough to turn the refusal into a success, which proves that nothing
        // but the full list stood in the way.
        EXPECT_TRUE(town->PlaceBuildingForPlayer(code, c.x, c.y)) << c.label;
        EXPECT_LT(player->GetAccount().GetBalance(), 100000) << c.label;
        // Two placings were tried but one event is expected, so the failed one has not raised a
        // late event either.
        EXPECT_EQ(g_menuCodes, std::vector<std::uint32_t>{27}) << c.label;
    }
}

TEST_F(PlayerBuildingTest, CheckResultsByType)
{
    struct SCase {
        const char* label;
        std::uint8_t type;
        bool office, licence;
        std::uint8_t result;
    };
    // The result is a set of bits, and reasons can add up: the tavern row gives 8 for the tavern
    // already placed plus 16 for the foreign town, 24 in all. The first two rows lack both office
    // and licence, yet the house reports 2 and the school 4, so the same shortage is reported
    // differently by type.
    const SCase cases[] = {
        {"house, no office, no licence", TYPE_HOUSE, false, false, 2},
        {"school, no office, no licence", TYPE_SCHOOL, false, false, 4},
        {"warehouse without office", TYPE_WAREHOUSE, false, true, 0},
        {"market", TYPE_MARKET, true, true, 1},
        {"tower outside the own town", TYPE_TOWER, true, true, 16},
        {"tavern present outside the own town", TYPE_TAVERN, true, true, 8 | 16},
        {"workshop of a good the town makes", 2, true, true, 0},
    };
    for (const SCase& c : cases) {
        NSimFixtures::Reset();
        SetUp();
        // Set for each row, not just the tavern's, to show that the flag affects no other type:
        // the remaining rows must come out without the 8.
        town->SetFlags(TOWN_TAVERN_PLACED);
        if (c.office)
            PlayerOffice();
        town->SetHasLicence(c.licence);
        CBuildCost cost;
        cost.Check(town->GetHandle(), c.type);
        EXPECT_EQ(cost.result, c.result) << c.label;
    }
    CBuildCost cost;
    // Runs on the town of the last row, which has both office and licence, so the 1 comes from the
    // type alone. It is the same answer the market gets.
    cost.Check(town->GetHandle(), 32);
    EXPECT_EQ(cost.result, 1);
}

TEST_F(PlayerBuildingTest, ThePlacingCheckIsWhatThePlacingDoes)
{
    int x = 64, y = 113;
    ASSERT_TRUE(town->GetHouseMap().FindPlot(x, y, false));
    const std::uint8_t house = GetViewCode(TYPE_HOUSE + 2);
    // Without an office only a warehouse may go up; without a licence nothing.
    town->SetHasLicence(false);
    EXPECT_FALSE(town->CanPlaceBuildingForPlayer(GetViewCode(TYPE_WAREHOUSE), x, y));
    town->SetHasLicence(true);
    EXPECT_FALSE(town->CanPlaceBuildingForPlayer(house, x, y));
    EXPECT_TRUE(town->CanPlaceBuildingForPlayer(GetViewCode(TYPE_WAREHOUSE), x, y));
    EXPECT_FALSE(town->CanPlaceBuildingForPlayer(0xfe, x, y)) << "a code of no building";
    EXPECT_TRUE(town->IsPlacementFree(house, x, y)) << "the tint shows the cell, not the purse";
    EXPECT_FALSE(town->IsPlacementFree(0xfe, x, y));
    PlayerOffice();

    // The money at the cost's boundary: one below refuses, equal and one above place.
    CBuildCost cost;
    // Checked after the office was opened, because the loop below places with that office. The
    // total is computed once and each pass expects this same price, although every house built
    // takes wood and bricks from the market.
    cost.Check(town->GetHandle(), TYPE_HOUSE);
    ASSERT_EQ(cost.result, 0);
    const std::int32_t total = cost.GetTotal();
    ASSERT_GT(total, 0);
    for (const std::int32_t delta : {-1, 0, 1}) {
        // Adds the difference, which may be negative, to bring the balance to exactly total +
        // delta. With -1 the player holds total - 1 and is refused. With 0 he gains 1, builds and
        // is left with 0. With 1 he gains total + 1, builds and keeps 1. Unlike the soldier order,
        // a cost equal to the balance is accepted here.
        player->GetAccount().AddMoney(total + delta - player->GetAccount().GetBalance(), NBooking::Other);
        const std::int32_t before = player->GetAccount().GetBalance();
        const std::int32_t houses = town->GetHouseList().houses;
        const bool can = town->CanPlaceBuildingForPlayer(house, x, y);
        EXPECT_EQ(can, delta >= 0) << "balance cost" << delta;
        town->PlaceBuildingForPlayer(house, x, y);
        EXPECT_EQ(town->GetHouseList().houses, houses + (can ? 1 : 0)) << "balance cost" << delta;
        EXPECT_EQ(player->GetAccount().GetBalance(), can ? before - total : before) << "balance cost" << delta;
        if (can) {
            // The cell is taken now: the check refuses it, as the tint does.
            EXPECT_FALSE(town->IsPlacementFree(house, x, y));
            EXPECT_FALSE(town->CanPlaceBuildingForPlayer(house, x, y));
            // Moves x and y on to another free plot, since the next pass would otherwise be
            // refused for the taken cell and not tell anything about the money.
            ASSERT_TRUE(town->GetHouseMap().FindPlot(x, y, false));
        }
    }
}

TEST_F(PlayerBuildingTest, AWarehouseComesDownOnlyWhileTheOfficeKeepsAnother)
{
    town->SetHasLicence(true);
    CKontor& office = PlayerOffice();
    CHouseList& list = town->GetHouseList();
    // The buildings go straight into the list, and the office's warehouse counts are written by
    // hand further down. This lets the test vary the count, which decides whether a demolition is
    // allowed, apart from the buildings, which decide what comes down.
    CHouse* first = list.AddBuilding(office.GetHandle(), TYPE_WAREHOUSE, 80, 80, 0, false);
    CHouse* second = list.AddBuilding(office.GetHandle(), TYPE_WAREHOUSE, 90, 80, 0, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Handles are kept because the pointers must not be used once a warehouse is gone, while
    // looking up a handle in the list then gives null.
    const CGebaeudeHandle firstHandle = first->GetHandle(), secondHandle = second->GetHandle();
    // Finished and going up count alike: one refuses, two allow.
    struct SCase {
        std::uint16_t finished, unfinished;
        bool can;
    };
    for (const SCase c : {SCase{0, 0, false}, SCase{1, 0, false}, SCase{0, 1, false}, SCase{2, 0, true},
                          SCase{1, 1, true}, SCase{3, 0, true}}) {
        // The rule is finished + unfinished >= 2: 1+1 passes just like 2+0, while 0+1 is refused
        // just like 1+0.
        office.GetLink().warehouses = c.finished;
        office.GetLink().warehousesUnfinished = c.unfinished;
        EXPECT_EQ(town->CanDemolishWarehouse(office.GetHandle()), c.can) << c.finished << "+" << c.unfinished;
    }
    office.GetLink().warehouses = 1;
    office.GetLink().warehousesUnfinished = 0;
    EXPECT_FALSE(town->DemolishWarehouse(office.GetHandle(), secondHandle));
    EXPECT_NE(list.Get(secondHandle), nullptr) << "the last one stays";
    EXPECT_FALSE(town->CanDemolishWarehouse(CKontorHandle()));

    // An office of another town pulls down nothing here.
    CStadt& elsewhere = NewTown(1);
    // This office has two warehouses, enough by the count. Its own town allows the demolition and
    // the first town refuses it, so the refusal rests on the town and not on the number.
    CKontor& away = *g_Kontors.Get(CreateKontor(player->GetHandle(), elsewhere.GetHandle()));
    away.GetLink().warehouses = 2;
    EXPECT_FALSE(town->CanDemolishWarehouse(away.GetHandle()));
    EXPECT_TRUE(elsewhere.CanDemolishWarehouse(away.GetHandle()));

    // The clicked warehouse comes down when it is the office's; another click takes the first.
    office.GetLink().warehouses = 3;
    // The second warehouse is named because a search for any warehouse of the office could return
    // the first one; that the first still stands shows the clicked handle was honoured. The count
    // is written anew before each call, so it never decides the outcome here.
    ASSERT_TRUE(town->DemolishWarehouse(office.GetHandle(), secondHandle));
    EXPECT_EQ(list.Get(secondHandle), nullptr);
    EXPECT_NE(list.Get(firstHandle), nullptr);
    office.GetLink().warehouses = 2;
    // A null handle stands for a click that names no warehouse of the office, and the one still
    // standing is taken instead.
    ASSERT_TRUE(town->DemolishWarehouse(office.GetHandle(), CGebaeudeHandle()));
    EXPECT_EQ(list.Get(firstHandle), nullptr);
    // No warehouse of the office stands: nothing to pull down, whatever the count says.
    office.GetLink().warehouses = 2;
    EXPECT_FALSE(town->DemolishWarehouse(office.GetHandle(), CGebaeudeHandle()));
}

TEST_F(PlayerBuildingTest, SellingAndBuying)
{
    town->SetHasLicence(true);
    CKontor& office = PlayerOffice();
    CHaendler& other = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 50000, false);
    CHouseList& list = town->GetHouseList();
    CHouse* plantation = list.AddBuilding(office.GetHandle(), 0, 40, 80, 0, false);
    ASSERT_NE(plantation, nullptr);
    const CGebaeudeHandle ph = plantation->GetHandle();
    // The fields have the plantation's own type 0 and become part of it through AttachToGroup. A
    // field covers 6 by 6 cells, so columns 37 and 43 put the two side by side without overlap.
    for (const auto& [fx, fy] : {std::pair{37, 74}, std::pair{43, 74}}) {
        CHouse* field = list.AddBuilding(office.GetHandle(), 0, std::uint8_t(fx), std::uint8_t(fy), 0, false);
        ASSERT_TRUE(field->AttachToGroup(list, ph)) << fx << "," << fy;
    }
    // The plantation counts itself and its two fields, 1 + 2 = 3, and this stage is the factor in
    // both the selling and the buying value below.
    ASSERT_EQ(list.Get(ph)->GetStage(), 3);
    EXPECT_EQ(town->GetBuildingSellValue(ph), 3 * town->GetSellValue(0));
    EXPECT_EQ(town->GetBuildingBuyValue(ph), 3 * town->GetBuyValue(0));
    EXPECT_GT(town->GetSellValue(0), 0);

    // The player's office is the only one: nobody buys, nothing changes.
    EXPECT_FALSE(town->SellBuilding(ph, 5000));
    EXPECT_EQ(list.Get(ph)->GetOwner(), office.GetHandle());
    EXPECT_EQ(player->GetAccount().GetBalance(), 100000);

    // An office of another trader in the same town is what makes a sale possible: the same call
    // with the same price failed just before.
    CKontor& buyer = *g_Kontors.Get(CreateKontor(other.GetHandle(), town->GetHandle()));
    ASSERT_TRUE(town->SellBuilding(ph, 5000));
    // The list holds three buildings at this point, the plantation and its fields. All of them
    // must change hands although the sale names only the plantation.
    list.ForEach([&buyer](const CHouse& h) { EXPECT_EQ(h.GetOwner(), buyer.GetHandle()); });
    EXPECT_EQ(list.Get(ph)->GetOwnerClass(), CHouse::OWNER_TRADER);
    EXPECT_EQ(player->GetAccount().GetBalance(), 105000);
    EXPECT_EQ(Booked(5), 5000);

    // The player pays out of the 105000 he has after the sale: 105000 - 7000 = 98000.
    ASSERT_TRUE(town->BuyBuilding(ph, 7000));
    EXPECT_EQ(list.Get(ph)->GetOwner(), office.GetHandle());
    EXPECT_EQ(player->GetAccount().GetBalance(), 98000);
    EXPECT_EQ(other.GetAccount().GetBalance(), 50000) << "an inactive account books nothing";
    // Belongs to the other trader and costs just 10, so neither the owner nor the money can be why
    // the purchase is refused.
    CHouse* warehouse = list.AddBuilding(buyer.GetHandle(), TYPE_WAREHOUSE, 80, 80, 0, false);
    EXPECT_FALSE(town->BuyBuilding(warehouse->GetHandle(), 10)) << "warehouses are not for sale";
    EXPECT_FALSE(town->BuyBuilding(ph, 1000000)) << "more than the player's money";
}

TEST_F(PlayerBuildingTest, TowerMaskOpensOnlyFreeSites)
{
    town->SetFlags(TOWN_PLAYER_TOWN);
    town->SetHasLicence(true);
    PlayerOffice();
    const CHouseMap& map = town->GetHouseMap();
    town->PlaceBuildingForPlayer(GetViewCode(TYPE_TOWER), map.towerSites[2].x, map.towerSites[2].y);
    ASSERT_EQ(town->GetHouseList().towers, 1);
    const CHouse* tower = town->GetHouseList().FindBuilding(TYPE_TOWER, 255);
    EXPECT_EQ(tower->GetStage(), 2) << "the stage is the site number";
    // Site 2 sets bit 2, so the mask is 4. Stage and mask must name the same site.
    EXPECT_EQ(town->GetHouseList().towerSiteMask, 1u << 2);
    // Prefilled with 7, a value the checks below never expect, so a 0 or 1 read afterwards was
    // really written by MakePlacementMask. 0 marks a cell that can be built on and 1 a blocked
    // one.
    std::vector<std::uint8_t> mask(CHouseMap::CELLS, 7);
    town->MakePlacementMask(mask.data(), GetViewCode(TYPE_TOWER), true);
    const int free = CHouseMap::Index(map.towerSites[3].x, map.towerSites[3].y);
    const int taken = CHouseMap::Index(map.towerSites[2].x, map.towerSites[2].y);
    EXPECT_EQ(mask[std::size_t(free)], 0);
    EXPECT_EQ(mask[std::size_t(taken)], 1);
    // An ordinary cell that is no tower site stays blocked for a tower.
    EXPECT_EQ(mask[std::size_t(CHouseMap::Index(64, 113))], 1);
    // The single-cell test has to agree with the mask for the same two sites.
    EXPECT_TRUE(town->CanPlaceAt(TYPE_TOWER, map.towerSites[3].x, map.towerSites[3].y));
    EXPECT_FALSE(town->CanPlaceAt(TYPE_TOWER, map.towerSites[2].x, map.towerSites[2].y));
}

TEST_F(PlayerBuildingTest, ClicksFindTheirBuilding)
{
    CKontor& office = PlayerOffice();
    CHouse* h = town->GetHouseList().AddBuilding(office.GetHandle(), 9, 40, 80, 0, false);
    std::vector<std::pair<std::uint32_t, CGebaeudeHandle>> clicks;
    auto conn =
        HouseClickedSignal.connect([&clicks](std::uint32_t kind, CGebaeudeHandle b) { clicks.emplace_back(kind, b); });
    // A click counts when the code matches a building standing on that very cell; one column
    // further, at 41, the same code finds nothing. Code 62 is accepted at 1,1 with no building
    // placed there and is reported as kind 36.
    EXPECT_TRUE(town->OnViewClick(40, 80, GetViewCode(9)));
    EXPECT_TRUE(town->OnViewClick(1, 1, 62));
    EXPECT_FALSE(town->OnViewClick(41, 80, GetViewCode(9)));
    EXPECT_FALSE(town->OnViewClick(1, 1, 200));
    // The signal is global and the lambda refers to the local vector, so the connection has to end
    // before the test returns.
    conn.disconnect();
    // Four clicks, two signals: the two that returned false must not have sent anything.
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].first, 9u);
    EXPECT_EQ(clicks[0].second, h->GetHandle());
    EXPECT_EQ(clicks[1].first, 36u);
}

// The highlights a click leaves in the view: the cells marked since the last clear.
class CHighlightLayout : public ITownLayout {
public:
    bool PlaceObject(int, int, int, int, int) override { return true; }
    void ClearTileArea(int, int, int, int, bool, int) override {}
    void PaintStreet(int, int, int, int) override {}
    void SetBuildProgressAt(int, int, int, int, int) override {}
    std::uint16_t HighlightObject(int column, int row) override
    {
        // A set ignores order and repeats, so the tests compare which cells are marked and not how
        // the view was told.
        marked.insert({column, row});
        return 0;
    }
    void ClearHighlights() override
    {
        marked.clear();
        // Counted separately because an empty set alone cannot show whether a clear took place or
        // nothing was ever marked.
        ++clears;
    }
    std::set<std::pair<int, int>> marked;
    int clears = 0;
};

// A click on a building marks it in the view: the building's cell, a plantation's whole ring
// (its fields by their 36 cells), the palace's and the church square's cells; the kinds that
// open their window without a mark leave the view as it was.
TEST_F(PlayerBuildingTest, ClicksMarkTheirBuildingInTheView)
{
    CKontor& office = PlayerOffice();
    CHouseList& list = town->GetHouseList();
    list.AddBuilding(office.GetHandle(), 9, 60, 120, 0, false);
    CHouse* plantation = list.AddBuilding(office.GetHandle(), 0, 40, 80, 0, false);
    const CGebaeudeHandle ph = plantation->GetHandle();
    for (const auto& [fx, fy] : {std::pair{37, 74}, std::pair{43, 74}}) {
        CHouse* field = list.AddBuilding(office.GetHandle(), 0, std::uint8_t(fx), std::uint8_t(fy), 0, false);
        ASSERT_TRUE(field->AttachToGroup(list, ph)) << fx << "," << fy;
    }
    CHighlightLayout view;
    // Without a view of the town the click still opens its window.
    EXPECT_TRUE(town->OnViewClick(60, 120, GetViewCode(9)));
    // Registered only after the first click, which had to work without a view.
    SetShownTown(town->GetHandle(), &view);
    const auto fieldCells = [](int x, int y) {
        std::set<std::pair<int, int>> cells;
        ForEachFootprintCell(x, y, 6, 6, [&cells](int c, int r, int) { cells.insert({c, r}); });
        return cells;
    };
    // The expected marks are the plantation's own cell plus 36 cells for each of the two fields.
    std::set<std::pair<int, int>> ring = {{40, 80}};
    for (const auto& [fx, fy] : {std::pair{37, 74}, std::pair{43, 74}})
        for (const auto& cell : fieldCells(fx, fy))
            ring.insert(cell);
    const struct {
        const char* label;
        int x, y;
        std::uint8_t code;
        std::set<std::pair<int, int>> marked;
    } cases[] = {
        {"a workshop", 60, 120, GetViewCode(9), {{60, 120}}},
        {"the plantation", 40, 80, GetViewCode(0), ring},
        {"the palace", 10, 12, 31, {{10, 12}}},
        {"the church square", 11, 13, 62, {{11, 13}}},
    };
    for (const auto& c : cases) {
        // Starts with a mark that belongs to none of the cases. It has to vanish, so the exact
        // comparison fails if new marks are merely added to old ones.
        view.marked = {{0, 0}};
        const int clears = view.clears;
        EXPECT_TRUE(town->OnViewClick(c.x, c.y, c.code)) << c.label;
        EXPECT_EQ(view.clears, clears + 1) << c.label << ": the old marks go first";
        EXPECT_EQ(view.marked, c.marked) << c.label;
    }
    // A window without a mark, and a click on nothing, keep the marks.
    for (const std::uint8_t code : {std::uint8_t(37), std::uint8_t(42), std::uint8_t(45), GetViewCode(9)}) {
        view.marked = {{0, 0}};
        // The workshop stands at 60,120, so its code is clicked one column beside it and hits
        // nothing. The other three codes are clicked at 5,120, away from the buildings placed
        // above.
        town->OnViewClick(code == GetViewCode(9) ? 61 : 5, 120, code);
        EXPECT_EQ(view.marked, (std::set<std::pair<int, int>>{{0, 0}})) << int(code);
    }
    // The view is a local object, so the shown town must let go of it before it goes out of scope.
    SetShownTown(CStadtHandle(), nullptr);
}

}  // namespace
