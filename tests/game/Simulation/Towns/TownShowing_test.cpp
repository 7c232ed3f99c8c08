// A town in the town view: its buildings show themselves only while the view shows that town,
// the map lays out its square tiles and fixed objects (the well, the docks, the palace, the
// landmark and the plague sites), and the palace, the pub and the first market show their work.
#include "Simulation/CHaendler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ITownLayout.h"
#include "Simulation/Towns/ShownTown.h"

#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace NBuildings;

// What a town lays into the view, call by call.
class CRecordedLayout : public ITownLayout {
public:
    struct SCall {
        char what;  // P place, C clear, S street, B progress, s small frame, L large frame
        int column, row, a, b, c;
        bool operator==(const SCall&) const = default;
    };
    bool PlaceObject(int column, int row, int code, int variant, int owner) override
    {
        calls.push_back({'P', column, row, code, variant, owner});
        return true;
    }
    void ClearTileArea(int column, int row, int length, int width, bool removeObjects, int) override
    {
        calls.push_back({'C', column, row, length, width, removeObjects ? 1 : 0});
    }
    void PaintStreet(int column0, int row0, int column1, int row1) override
    {
        calls.push_back({'S', column0, row0, column1, row1, 0});
    }
    void SetBuildProgressAt(int column, int row, int built, int total, int) override
    {
        calls.push_back({'B', column, row, built, total, 0});
    }
    void DrawSmallTileAnim(int column, int row, int frame) override
    {
        calls.push_back({'s', column, row, frame, 0, 0});
    }
    void DrawLargeTileAnim(int column, int row, int frame) override
    {
        calls.push_back({'L', column, row, frame, 0, 0});
    }

    std::vector<SCall> Of(char what) const
    {
        std::vector<SCall> found;
        for (const SCall& c : calls)
            if (c.what == what)
                found.push_back(c);
        return found;
    }
    std::vector<SCall> Placed(int code) const
    {
        std::vector<SCall> found;
        for (const SCall& c : calls)
            if (c.what == 'P' && c.a == code)
                found.push_back(c);
        return found;
    }
    // The position of the first call matching, or -1.
    int First(char what, int code = -1) const
    {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].what == what && (code < 0 || calls[i].a == code))
                return static_cast<int>(i);
        return -1;
    }
    std::vector<SCall> calls;
};

class TownShowing : public NTestSupport::CEconomyTest {
protected:
    void SetUp() override
    {
        CEconomyTest::SetUp();
        Table() = SBuildingGoods{};
    }
    void TearDown() override
    {
        SetShownTown(CStadtHandle(), nullptr);
        Table() = SBuildingGoods{};
        CEconomyTest::TearDown();
    }
    CStadt& LaidOutTown()
    {
        CStadt& town = NewTown(0);
        g_Welt.SetTownAtIndex(town.GetHandle(), 0);
        town.InitLayout(0, false);
        town.SetPopulation(2000);
        for (std::uint8_t g = 0; g < 19; ++g)
            town.GetGoods().SetBarrels(g, 500);
        return town;
    }
    CRecordedLayout view;
};

TEST_F(TownShowing, TheMapPlacesItsFixedObjectsWithTheirParameters)
{
    auto map = std::make_unique<CHouseMap>();
    map->centre = {64, 110};
    map->harbourSite = {60, 180, 2, 1};
    map->palaceSite = {64, 96, 3, 4};
    map->landmark = {30, 90};
    // Sites 0 and 3 lie on the grid, site 1's x and site 2's y are one past it.
    map->plagueSites[0] = {127, 225};
    map->plagueSites[1] = {128, 40};
    map->plagueSites[2] = {30, 226};
    map->plagueSites[3] = {90, 150};
    map->PlaceFixedObjects(view, 7, 0x0f, false);
    EXPECT_EQ(view.calls, (std::vector<CRecordedLayout::SCall>{{'P', 64, 110, 62, 0, 0},
                                                               {'P', 60, 180, 36, 0x102, 0},
                                                               {'P', 64, 96, 31, 0x403, 0},
                                                               {'P', 30, 90, 47, 0, 0},
                                                               {'P', 127, 225, 32, 0, 0},
                                                               {'P', 90, 150, 32, 0, 0}}));
    // Only the plague sites of the mask's bits.
    view.calls.clear();
    map->PlaceFixedObjects(view, 7, 0x07, false);
    EXPECT_EQ(view.Placed(32), (std::vector<CRecordedLayout::SCall>{{'P', 127, 225, 32, 0, 0}}));
    view.calls.clear();
    map->PlaceFixedObjects(view, 7, 0, false);
    EXPECT_TRUE(view.Placed(32).empty());
    // A town with expansion zones has the player's palace at its land stage, at most 6.
    for (const auto& [wealth, stage] : {std::pair{0, 0}, {5, 5}, {6, 6}, {7, 6}}) {
        view.calls.clear();
        map->PlaceFixedObjects(view, std::uint8_t(wealth), 0, true);
        EXPECT_TRUE(view.Placed(31).empty()) << wealth;
        EXPECT_EQ(view.Placed(46),
                  (std::vector<CRecordedLayout::SCall>{{'P', 64, 96, 46, stage, CHouse::OWNER_PLAYER}}))
            << wealth;
    }
    // Sites that are none place nothing.
    auto empty = std::make_unique<CHouseMap>();
    view.calls.clear();
    empty->PlaceFixedObjects(view, 3, 0x0f, false);
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(TownShowing, SquareTilesVaryByTheirCellAndStreetCellsAreCleared)
{
    auto map = std::make_unique<CHouseMap>();
    // Variant 4 x (y odd) + (x + y) mod 4.
    const struct {
        int x, y, variant;
    } tiles[] = {{0, 0, 0}, {3, 4, 3}, {4, 5, 5}, {127, 225, 4 + 0}, {10, 13, 4 + 3}};
    for (const auto& t : tiles)
        map->SetSquareTile(t.x, t.y);
    map->AddStreetUse(CHouseMap::Index(20, 30));
    ASSERT_GT(map->GetStreetCount(CHouseMap::Index(20, 30)), 0);
    map->PlaceSquareTiles(view);
    ASSERT_EQ(view.Placed(26).size(), std::size(tiles));
    for (const auto& t : tiles) {
        bool found = false;
        for (const auto& c : view.Placed(26))
            found |= c.column == t.x && c.row == t.y && c.b == t.variant;
        EXPECT_TRUE(found) << t.x << "," << t.y;
    }
    // Each square cell and the street's cell is cleared, without its objects; nothing else.
    const auto cleared = view.Of('C');
    EXPECT_EQ(cleared.size(), std::size(tiles) + 1);
    for (const auto& c : cleared)
        EXPECT_EQ(c.c, 0) << "objects stay";
    EXPECT_NE(std::find(cleared.begin(), cleared.end(), CRecordedLayout::SCall{'C', 20, 30, 1, 1, 0}), cleared.end());
}

TEST_F(TownShowing, BuildingsShowThemselvesOnlyInTheShownTown)
{
    Table().days[2] = 1;
    Table().days[8] = 1;
    CStadt& town = LaidOutTown();
    CStadt& other = NewTown(0);
    CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    ASSERT_NE(g_Kontors.Get(CreateKontor(trader.GetHandle(), town.GetHandle())), nullptr);
    // No view, or a view of another town: nothing is shown.
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 2, false), 0u);
    SetShownTown(other.GetHandle(), &view);
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 3, false), 0u);
    EXPECT_TRUE(view.calls.empty());
    // The view shows the town: a new building stands in it at once with its progress.
    SetShownTown(town.GetHandle(), &view);
    EXPECT_EQ(GetShownTown(), town.GetHandle());
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 8, false), 0u);
    const CHouse* made = town.GetHouseList().FindBuilding(8, 255);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(view.Placed(GetViewCode(8)).size(), 1u);
    EXPECT_EQ(view.Placed(GetViewCode(8))[0].column, made->GetX());
    EXPECT_EQ(view.Of('B'), (std::vector<CRecordedLayout::SCall>{{'B', made->GetX(), made->GetY(), 0, 256, 0}}));
    // Completed while shown: its display goes to 100 of 100; completed in a town not shown: none.
    view.calls.clear();
    g_Welt.SetTime(g_Welt.GetTime() + 256);
    other.UpdateCompletedFlags();
    town.UpdateCompletedFlags();
    const auto done = view.Of('B');
    EXPECT_EQ(done.size(), 2u) << "the town's two workshops that take a day";
    for (const auto& c : done) {
        EXPECT_EQ(c.a, 100);
        EXPECT_EQ(c.b, 100);
    }
    // Once the view lets the town go nothing is shown any more.
    SetShownTown(CStadtHandle(), nullptr);
    EXPECT_EQ(GetShownLayout(), nullptr);
    view.calls.clear();
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 9, false), 0u);
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(TownShowing, TheTownLaysOutSquaresStreetsBuildingsThenItsSites)
{
    CStadt& town = LaidOutTown();
    CHouseMap& map = town.GetHouseMap();
    map.SetSquareTile(map.centre.x, map.centre.y + 4);
    ASSERT_NE(town.CreateBuilding(CHaendlerHandle(), TYPE_TAVERN, false), 0u);
    const CHouse* tavern = town.GetHouseList().FindBuilding(TYPE_TAVERN, 255);
    ASSERT_NE(tavern, nullptr);
    ASSERT_TRUE(town.GetStreets().LayStreetToGate(map, tavern->GetX(), tavern->GetY()));
    town.LayOut(view);
    const int square = view.First('P', 26), street = view.First('S'), pub = view.First('P', GetViewCode(TYPE_TAVERN)),
              well = view.First('P', 62), palace = view.First('P', 31), landmark = view.First('P', 47);
    ASSERT_GE(square, 0);
    ASSERT_GE(street, 0);
    ASSERT_GE(pub, 0);
    ASSERT_GE(well, 0);
    EXPECT_LT(square, street);
    EXPECT_LT(street, pub);
    EXPECT_LT(pub, well);
    EXPECT_LT(well, palace);
    EXPECT_EQ(landmark >= 0, map.landmark.x < CHouseMap::W);
    EXPECT_TRUE(view.Placed(32).empty()) << "no plague";
    // With the plague its sites show, more of them in a larger town.
    town.SetFlags(TOWN_PLAGUE);
    for (const auto& [people, sites] : {std::pair{999, 1u}, {1000, 2u}, {2999, 2u}, {3000, 3u}, {9000, 4u}}) {
        town.SetPopulation(std::uint16_t(people));
        view.calls.clear();
        town.LayOut(view);
        EXPECT_EQ(view.Placed(32).size(), sites) << people;
    }
}

TEST_F(TownShowing, ThePalaceThePubAndTheFirstMarketShowTheirWork)
{
    CStadt& town = LaidOutTown();
    const CHouseMap& map = town.GetHouseMap();
    // Not shown: nothing.
    town.ShowWorkAnimations(true, true, true);
    EXPECT_TRUE(view.calls.empty());
    SetShownTown(town.GetHandle(), &view);
    town.ShowWorkAnimations(true, true, true);
    EXPECT_EQ(view.calls, (std::vector<CRecordedLayout::SCall>{{'L', map.palaceSite.x, map.palaceSite.y, 0, 0, 0},
                                                               {'L', map.tavernSite.x, map.tavernSite.y, 1, 0, 0}}))
        << "no market yet";
    // Two markets: the bustle at the first one only.
    for (int i = 0; i < 2; ++i) {
        town.GetHouseList().marketCountdown = 0;
        ASSERT_NE(town.CreateBuilding(CHaendlerHandle(), TYPE_MARKET, false), 0u);
    }
    const CHouse* first = town.GetHouseList().FindBuilding(TYPE_MARKET, 255);
    ASSERT_NE(first, nullptr);
    view.calls.clear();
    town.ShowWorkAnimations(false, false, true);
    EXPECT_EQ(view.calls, (std::vector<CRecordedLayout::SCall>{{'L', first->GetX(), first->GetY(), 2, 0, 0}}));
    view.calls.clear();
    town.ShowWorkAnimations(false, false, false);
    EXPECT_TRUE(view.calls.empty());
    // A pub shows its bustle as a market does; a workshop shows none.
    ASSERT_NE(town.CreateBuilding(CHaendlerHandle(), TYPE_TAVERN, false), 0u);
    view.calls.clear();
    town.GetHouseList().FindBuilding(TYPE_TAVERN, 255)->ShowBusy(view);
    ASSERT_EQ(view.Of('L').size(), 1u);
    EXPECT_EQ(view.Of('L')[0].a, 2);
    CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    ASSERT_NE(g_Kontors.Get(CreateKontor(trader.GetHandle(), town.GetHandle())), nullptr);
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 2, false), 0u);
    view.calls.clear();
    town.GetHouseList().FindBuilding(2, 255)->ShowBusy(view);
    EXPECT_TRUE(view.calls.empty());
}

}  // namespace

TEST_F(TownShowing, PulledDownBuildingsLeaveTheViewAndPlantationsShowTheirFieldsAgain)
{
    CStadt& town = LaidOutTown();
    CStadt& other = NewTown(0);
    CHaendler& trader = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    ASSERT_NE(g_Kontors.Get(CreateKontor(trader.GetHandle(), town.GetHandle())), nullptr);
    CHouseList& list = town.GetHouseList();
    SetShownTown(town.GetHandle(), &view);
    // A plantation: its main stands with its construction; a second part joins it as a field,
    // the new record then shows its field tiles and the main again.
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 0, false), 0u);
    const CHouse* main = list.FindBuilding(0, 255);
    ASSERT_NE(main, nullptr);
    const CGebaeudeHandle mainHandle = main->GetHandle();
    view.calls.clear();
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 0, false), 0u);
    ASSERT_EQ(list.Get(mainHandle)->GetStage(), 2);
    const CHouse* field = nullptr;
    list.ForEach([&](const CHouse& h) {
        if (h.GetType() == 0 && h.IsField())
            field = &h;
    });
    ASSERT_NE(field, nullptr);
    const auto tiles = view.Placed(GetFieldCode(0));
    ASSERT_EQ(tiles.size(), 36u) << "six by six field tiles";
    const int fieldTiles = view.First('P', GetFieldCode(0));
    const auto mains = view.Placed(GetViewCode(0));
    ASSERT_FALSE(mains.empty());
    EXPECT_EQ(mains.back().column, list.Get(mainHandle)->GetX());
    EXPECT_EQ(mains.back().row, list.Get(mainHandle)->GetY());
    int mainAgain = -1;
    for (std::size_t i = 0; i < view.calls.size(); ++i)
        if (view.calls[i].what == 'P' && view.calls[i].a == GetViewCode(0))
            mainAgain = static_cast<int>(i);
    EXPECT_GT(mainAgain, fieldTiles) << "the main shows again after its new field";

    // Pulled down, another trader's plantation loses a part: its footprint is cleared with its
    // objects, and the main shows again.
    view.calls.clear();
    town.RemoveBuilding(mainHandle);
    ASSERT_EQ(list.Get(mainHandle)->GetStage(), 1);
    const auto cleared = view.Of('C');
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].a, 6);
    EXPECT_EQ(cleared[0].b, 6);
    EXPECT_EQ(cleared[0].c, 1) << "its objects go";
    EXPECT_EQ(view.Placed(GetViewCode(0)).size(), 1u);

    // A workshop's and a house's ground is cleared and their objects go with them.
    for (const std::uint8_t type : {std::uint8_t(8), std::uint8_t(TYPE_HOUSE)}) {
        ASSERT_NE(town.CreateBuilding(trader.GetHandle(), type, false), 0u) << int(type);
        const CHouse* h = list.FindBuilding(type, 255);
        ASSERT_NE(h, nullptr);
        const int x = h->GetX(), y = h->GetY();
        view.calls.clear();
        town.RemoveBuilding(h->GetHandle());
        EXPECT_EQ(view.Of('C'), (std::vector<CRecordedLayout::SCall>{{'C', x, y, 6, 6, 1}})) << int(type);
    }
    // Pulled down while another town is shown: that view is left alone.
    ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 8, false), 0u);
    SetShownTown(other.GetHandle(), &view);
    view.calls.clear();
    town.RemoveBuilding(list.FindBuilding(8, 255)->GetHandle());
    EXPECT_TRUE(view.calls.empty());
}
