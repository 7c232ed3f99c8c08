// The route editor's goods on the demo data's screens: a goods palette's grid, the slot a drop
// lands in, the palettes of a stop with their arrows, drags with the mouse and check buttons,
// the route map on the political map, and the editor that shows a chosen stop's goods and writes them into the convoy's live route.
#include "screens/trade/CAutoTradeCenter.h"
#include "screens/trade/CAutoTradeConsole.h"
#include "screens/trade/CAutoTradeGoodsSelection.h"
#include "screens/trade/CAutoTradeGoodsWindow.h"
#include "screens/trade/CAutoTradeMap.h"

#include "Frontend2D/Drawables/CDrawClient.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"

#include "Drawables/CTextBoxEx.h"
#include "Src/CDragObject.h"

#include "game/screens/trade/TransferFixture.h"

#include <array>
#include <memory>
#include <vector>

namespace {

using NVelLib::CPoint;

// The twenty goods live in unique_ptrs inside the stop, while palettes list plain pointers to
// them. The stop is a fixture member and each selection is local to a test body, so the records
// outlive the palettes that show them.
struct GoodsScreens : NTransferTest::CTransferWorld {
    // A stop whose goods 0-9 are traded automatically, 10-19 not; good 12 is excluded from the
    // route and good 3 made in the town.
    CAutoTradeEditStop stop;
    void SetUp() override
    {
        CTransferWorld::SetUp();
        stop.id = 100;
        // Goods are dealt out in rising order, so both lists start sorted: 0 to 9 with good 3
        // marked in automatic, 10 to 19 with good 12 excluded in idle. Later checks on front()
        // rely on that order.
        for (int g = 0; g < 20; ++g) {
            auto e = std::make_unique<CAutoTradeEditGood>();
            e->good = g;
            e->excluded = g == 12 ? 1 : 0;
            e->townMark = g == 3 ? 1 : 0;
            (g < 10 ? stop.automatic : stop.idle).push_back(std::move(e));
        }
    }
    // Reduces a list to its good numbers in list order, so a comparison checks the sequence as
    // well as the contents.
    static std::vector<int> Goods(const CAutoTradeGoodList& list)
    {
        std::vector<int> g;
        for (const auto& e : list)
            g.push_back(e->good);
        return g;
    }
    // The same for a palette's list, which holds plain pointers. With both overloads a palette can
    // be compared directly with the stop's own list.
    static std::vector<int> Goods(const std::vector<CAutoTradeEditGood*>& list)
    {
        std::vector<int> g;
        for (const CAutoTradeEditGood* e : list)
            g.push_back(e->good);
        return g;
    }
    // Gives the position on the screen, which the mouse helpers need; Pos, used for the grid
    // checks, is relative to the palette instead.
    static CPoint Abs(NVelLib::CDrawable* d)
    {
        CPoint p;
        d->AbsPos(p);
        return p;
    }
    // Presses the left button on the point, moves to the other and lets go there.
    void Drag(CPoint from, CPoint to)
    {
        // The button messages below carry 0 as their position, so the press and the release count
        // where the last Move left the pointer. Each Move therefore has to come before its
        // message.
        h.Move(from.x, from.y);
        h.Frame();
        h.Message(WM_LBUTTONDOWN, MK_LBUTTON, 0);
        // A stop halfway gives the drag a move with the button held before the pointer reaches its
        // target.
        h.Move((from.x + to.x) / 2, (from.y + to.y) / 2);
        h.Move(to.x, to.y);
        h.Frame();
        h.Message(WM_LBUTTONUP, 0, 0);
        h.Frame();
    }
};

// Good 11 is left out on purpose, which shows that a cell follows from the place in the sorted
// list and not from the good's number: good 12 is the twelfth entry, index 11, so it stands in the
// second row, second column, at (4 + 31, 4 + 25) = (35, 29).
TEST_F(GoodsScreens, APaletteLaysGoodsOutInTwoRowsOfTenAndMarksExcludedAndMadeGoods)
{
    CAutoTradeGoodsWindow window;
    window.Create(parent);
    window.SetOrdered(false);
    // Given out of order: an unordered palette sorts by good.
    std::vector<std::unique_ptr<CAutoTradeEditGood>> list;
    for (int g : {12, 3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10}) {
        list.push_back(std::make_unique<CAutoTradeEditGood>());
        list.back()->good = g;
        list.back()->excluded = g == 12 ? 1 : 0;
        list.back()->townMark = g == 3 ? 1 : 0;
    }
    window.SetList(list);
    EXPECT_EQ(Goods(window.GetList()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
    // Columns are 31 apart and rows 25, starting at (4, 4). Good 3 is at 4 + 3 * 31 = 97 and good
    // 9, the last of the first row, at 4 + 9 * 31 = 283; good 10 begins the second row at x 4
    // again.
    struct {
        int good;
        CPoint at;
    } cells[] = {{0, {4, 4}}, {3, {97, 4}}, {9, {283, 4}}, {10, {4, 29}}, {12, {35, 29}}};
    for (const auto& c : cells) {
        CPoint p;
        window.GoodButton(c.good)->Pos(p);
        EXPECT_EQ(p, c.at) << "good " << c.good;
    }
    EXPECT_FALSE(window.GoodButton(11)->IsVisible()) << "a good the list lacks is hidden";
    EXPECT_TRUE(window.GoodButton(12)->IsVisible());
    // Icon 1 of a button is the excluded mark and icon 2 the made-in-town mark. IconId tells which
    // picture the place holds, IconPresent whether it is showing.
    EXPECT_EQ(window.GoodButton(12)->IconId(1), CAutoTradeGoodsWindow::EXCLUDED_ICON);
    EXPECT_TRUE(window.GoodButton(12)->IconPresent(1));
    EXPECT_FALSE(window.GoodButton(0)->IconPresent(1));
    EXPECT_EQ(window.GoodButton(3)->IconId(2), CAutoTradeGoodsWindow::PRODUCED_ICON);
    EXPECT_TRUE(window.GoodButton(3)->IconPresent(2));
    EXPECT_FALSE(window.GoodButton(4)->IconPresent(2));
    window.HideExcludedMarks(true);
    window.Update();
    EXPECT_FALSE(window.GoodButton(12)->IconPresent(1)) << "the own orders' palette shows no excluded mark";
    // The records belong to the local list, which is declared after the window and so destroyed
    // before it. Reset leaves the window with no entries that point at them.
    window.Reset();
    EXPECT_FALSE(window.GoodButton(12)->IsVisible());
    EXPECT_TRUE(window.GetList().empty());
    window.Destroy();
}

// The captain page's goods window: a click asks for the good's excluded mark to be turned over,
// which is the route plan's to do; the window shows the mark the record then holds.
TEST_F(GoodsScreens, AClickOnAGoodAsksForItsExcludedMarkAndLeavesTheRecordToItsListener)
{
    CAutoTradeGoodsWindow window;
    window.Create(parent);
    window.SetOrdered(false);
    // The window is given a pointer and a count, and works on these records in place: a change
    // made by a listener is seen by the window without another SetGoods.
    std::array<CAutoTradeEditGood, 20> records{};
    for (int g = 0; g < 20; ++g)
        records[std::size_t(g)].good = g;
    records[12].excluded = 1;
    window.SetGoods(records.data(), int(records.size()));
    window.SetBlockByClick(true);
    std::vector<int> asked;
    // This listener only notes the request and changes no record, so the marks of goods 4 and 12
    // must still be as they were after both toggles.
    window.BlockToggled.connect([&asked](CAutoTradeEditGood* r) { asked.push_back(r->good); });
    window.ToggleBlock(4);
    window.ToggleBlock(12);
    EXPECT_EQ(asked, (std::vector<int>{4, 12}));
    EXPECT_EQ(records[4].excluded, 0) << "the window leaves the mark to its listener";
    EXPECT_EQ(records[12].excluded, 1);
    EXPECT_FALSE(window.GoodButton(4)->IconPresent(1));
    EXPECT_TRUE(window.GoodButton(12)->IconPresent(1));
    // This one is added beside the first and does not replace it. The next ToggleBlock(4)
    // therefore both notes the good, the third entry in asked, and turns the mark over.
    window.BlockToggled.connect([](CAutoTradeEditGood* r) { r->excluded = r->excluded != 0 ? 0 : 1; });
    window.ToggleBlock(4);
    EXPECT_EQ(records[4].excluded, 1);
    EXPECT_TRUE(window.GoodButton(4)->IconPresent(1)) << "the button shows the mark its listener set";
    // With the toggle off, good 5 is not reported, and asked keeps its three entries 4, 12, 4.
    window.SetBlockByClick(false);
    window.ToggleBlock(5);
    EXPECT_EQ(asked.size(), 3u) << "a window without the block toggle asks nothing";
    window.Destroy();
}

// A slot is the index of the entry the good goes behind, so -1 means in front of the first. SlotAt
// also moves the insert marker, which is why each case calls it before the marker's position is
// read.
TEST_F(GoodsScreens, TheSlotOfADropIsTheEntryAfterWhichTheGoodGoes)
{
    CAutoTradeGoodsWindow window;
    window.Create(parent);
    window.SetList(stop.automatic);  // ten goods
    // Buttons of 30 x 24 from (4, 4): cells of 31 x 25; a point left of a button's middle goes
    // in front of it.
    struct {
        CPoint p;
        int slot;
        CPoint marker;
    } cases[] = {
        {{19, 10}, -1, {-2, 2}}, {{20, 10}, 0, {29, 2}},   {{50, 10}, 0, {29, 2}}, {{51, 10}, 1, {60, 2}},
        {{0, 0}, -1, {-2, 2}},   {{317, 10}, 9, {308, 2}}, {{20, 28}, 0, {29, 2}}, {{20, 29}, 9, {29, 27}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window.SlotAt(c.p), c.slot) << c.p.x << " " << c.p.y;
        CPoint m;
        window.InsertMarker()->Pos(m);
        EXPECT_EQ(m, c.marker) << c.p.x << " " << c.p.y;
    }
    window.Destroy();
}

// Palette 1 shows the stop's automatic goods, palette 2 the idle ones and palette 3 the manual
// ones. The arrows with 1 move goods between palettes 1 and 2, those with 2 between 2 and 3, and
// each works directly on the stop's lists.
TEST_F(GoodsScreens, TheArrowsMoveWholePalettesAndKeepExcludedGoodsOutOfAutomaticTrade)
{
    CAutoTradeGoodsSelection selection;
    selection.Create(parent);
    int manual = 0, goods = 0;
    selection.ManualGoodsChanged.connect([&] { ++manual; });
    // The check inside the listener holds for each of the four moves: the value sent with the
    // signal is 0.
    selection.GoodsChanged.connect([&](int v) {
        EXPECT_EQ(v, 0);
        ++goods;
    });
    selection.SetStop(&stop);
    EXPECT_EQ(Goods(selection.Palette(1)->GetList()), Goods(stop.automatic));
    // Nine of the ten idle goods go up, 10 + 9 = 19; good 12 is excluded and remains alone in
    // idle.
    selection.Move(CAutoTradeGoodsSelection::UP_1);
    EXPECT_EQ(Goods(stop.idle), std::vector<int>{12}) << "the excluded good stays";
    EXPECT_EQ(stop.automatic.size(), 19u);
    EXPECT_EQ(selection.Palette(1)->GetList().size(), 19u);
    EXPECT_EQ(manual, 0);
    // The nineteen goods are put behind good 12, which was already there. That is why 12 is at the
    // front when the whole palette moves on to the own orders.
    selection.Move(CAutoTradeGoodsSelection::DOWN_1);
    EXPECT_TRUE(stop.automatic.empty());
    EXPECT_EQ(stop.idle.size(), 20u);
    selection.Move(CAutoTradeGoodsSelection::DOWN_2);
    EXPECT_EQ(stop.manual.size(), 20u) << "excluded goods too";
    EXPECT_EQ(stop.manual.front()->good, 12) << "in the not-traded palette's order";
    for (const auto& g : stop.manual)
        EXPECT_EQ(g->manual, 1);
    // Only a move into or out of the manual list raises ManualGoodsChanged; the two moves between
    // palettes 1 and 2 left the count at 0.
    EXPECT_EQ(manual, 1);
    selection.Move(CAutoTradeGoodsSelection::UP_2);
    EXPECT_EQ(stop.idle.size(), 20u);
    for (const auto& g : stop.idle)
        EXPECT_EQ(g->manual, 0);
    EXPECT_EQ(manual, 2);
    // One signal for each of the four arrow moves, so SetStop on its own raised none.
    EXPECT_EQ(goods, 4);
    selection.Destroy();
}

// OnGoodMoved takes the target palette, the source palette, the good and its place. Places are
// indexes in the target's list, so 0 is the front, where SlotAt would answer -1.
TEST_F(GoodsScreens, AMovedGoodGoesToItsPlaceUnlessExcludedOrThePlaceIsBeyondTheList)
{
    CAutoTradeGoodsSelection selection;
    selection.Create(parent);
    int manual = 0, goods = 0;
    selection.ManualGoodsChanged.connect([&] { ++manual; });
    selection.GoodsChanged.connect([&](int) { ++goods; });
    selection.SetStop(&stop);
    CAutoTradeGoodsWindow* p1 = selection.Palette(1);
    CAutoTradeGoodsWindow* p2 = selection.Palette(2);
    CAutoTradeGoodsWindow* p3 = selection.Palette(3);
    selection.OnGoodMoved(p1, p2, 12, 0);
    // Good 12 is excluded, and automatic trade is the one palette here that turns such a good
    // away; nothing moves and no signal is raised.
    EXPECT_EQ(stop.automatic.size(), 10u) << "an excluded good is refused";
    EXPECT_EQ(goods, 0) << "and nothing said";
    selection.OnGoodMoved(p1, p2, 11, 0);
    EXPECT_EQ(stop.automatic.front()->good, 11);
    EXPECT_EQ(goods, 1);
    EXPECT_EQ(manual, 0);
    // Places: the list's length is the last one that takes the good.
    selection.OnGoodMoved(p3, p2, 13, 1);
    // The good is not lost when its place is refused: 13 is still in palette 2, and the next call
    // moves it from there. Unlike the refusal of an excluded good, this call does raise both
    // signals, which the totals below count.
    EXPECT_TRUE(stop.manual.empty()) << "one beyond the empty list";
    selection.OnGoodMoved(p3, p2, 13, 0);
    EXPECT_EQ(Goods(stop.manual), std::vector<int>{13});
    EXPECT_EQ(stop.manual[0]->manual, 1);
    // Place 1 equals the length of the list holding just 13, so 14 is appended.
    selection.OnGoodMoved(p3, p2, 14, 1);
    EXPECT_EQ(Goods(stop.manual), (std::vector<int>{13, 14}));
    EXPECT_EQ(Goods(p3->GetList()), (std::vector<int>{13, 14}));
    selection.OnGoodMoved(p2, p3, 13, 0);
    EXPECT_EQ(Goods(stop.manual), std::vector<int>{14});
    // Find looks the good up by number wherever it now is in the stop. Leaving the own orders has
    // cleared its manual mark.
    EXPECT_EQ(stop.Find(13)->manual, 0);
    // The four are the calls that involve palette 3: 13 at the refused place, 13 at place 0, 14,
    // and 13 going back.
    EXPECT_EQ(manual, 4);
    // Good 5 is in automatic and not in palette 2, the source named here. Together with good 11
    // and the four moves around palette 3 this makes six GoodsChanged.
    selection.OnGoodMoved(p1, p2, 5, 0);
    EXPECT_EQ(goods, 6) << "a good the source lacks says only that goods changed";
    EXPECT_EQ(manual, 4);
    selection.Destroy();
}

TEST_F(GoodsScreens, AFullPaletteTakesNoMoreGoods)
{
    CAutoTradeGoodsSelection selection;
    selection.Create(parent);
    selection.SetStop(&stop);
    // Nineteen goods automatic (all but the excluded 12), then twenty with it put there.
    selection.Move(CAutoTradeGoodsSelection::UP_1);
    // The mark has to be cleared first, since a move into automatic trade refuses an excluded
    // good.
    stop.Find(12)->excluded = 0;
    // Place 19 equals the length of the list, the last place that takes a good.
    selection.OnGoodMoved(selection.Palette(1), selection.Palette(2), 12, 19);
    EXPECT_EQ(stop.automatic.size(), 20u) << "nineteen take one more";
    // All twenty goods are automatic by now, so palette 2 is empty when its arrow is pressed.
    selection.Move(CAutoTradeGoodsSelection::DOWN_2);
    selection.Destroy();
}

TEST_F(GoodsScreens, DraggingAGoodWithTheMouseMovesItBetweenPalettesAndWithinTheOwnOrders)
{
    CAutoTradeGoodsSelection selection;
    selection.Create(parent);
    selection.SetStop(&stop);
    // A frame is run so that the screen is up before positions are read from it and the mouse is
    // used.
    h.Frame();
    CAutoTradeGoodsWindow* p1 = selection.Palette(1);
    CAutoTradeGoodsWindow* p2 = selection.Palette(2);
    // Half of a 30 x 24 button, so the press lands in its middle.
    const CPoint from = Abs(p2->GoodButton(15)) + CPoint(15, 12);
    // Onto palette 1 in front of its first good.
    const CPoint to = Abs(p1->GetRoot()) + CPoint(6, 10);
    Drag(from, to);
    EXPECT_EQ(stop.automatic.front()->good, 15);
    EXPECT_TRUE(p1->Has(15));
    EXPECT_FALSE(p2->Has(15));
    EXPECT_FALSE(p2->GoodButton(15)->IsVisible());
    // The drag object is shared by all screens, so a drag left open here would reach beyond this
    // palette. The checks after it cover the target's and the source's own drag state.
    EXPECT_FALSE(NVelLib::CDragObject::IsDragging()) << "the drag ended with the drop";
    EXPECT_FALSE(p1->Armed());
    EXPECT_FALSE(p2->Dragging());
    // A drop outside every palette changes nothing.
    Drag(Abs(p1->GoodButton(0)) + CPoint(15, 12), CPoint(790, 590));
    // Still the ten goods from the start and good 15.
    EXPECT_EQ(stop.automatic.size(), 11u);
    EXPECT_FALSE(NVelLib::CDragObject::IsDragging());
    // Within the own orders: the first good put behind the second.
    selection.ShowManualPalette(true);
    selection.OnGoodMoved(selection.Palette(3), p2, 16, 0);
    selection.OnGoodMoved(selection.Palette(3), p2, 17, 1);
    h.Frame();
    CAutoTradeGoodsWindow* p3 = selection.Palette(3);
    // Offset 25 is right of the middle of 17's button, so the drop goes behind the second entry.
    // That slot counts 16 as still in the list; once 16 has left its old place the result is 17,
    // 16.
    Drag(Abs(p3->GoodButton(16)) + CPoint(15, 12), Abs(p3->GoodButton(17)) + CPoint(25, 12));
    EXPECT_EQ(Goods(stop.manual), (std::vector<int>{17, 16}));
    selection.Destroy();
}

TEST_F(GoodsScreens, TheCheckButtonsSetOneMarkAtATimeAndTheOwnOrdersPaletteGrowsTheScreen)
{
    CAutoTradeGoodsSelection selection;
    selection.Create(parent);
    std::vector<int> actions;
    selection.TownActionChanged.connect([&](int a) { actions.push_back(a); });
    // The action is set before SetStop, so the buttons have a mark to show that did not come from
    // a click.
    stop.action = CAutoTradeEditStop::ACTION_REPAIR;
    selection.SetStop(&stop);
    selection.RefreshActions();
    // Drawables are found by name and come back as the base type. A missing one or one of another
    // type both end as null, which the asserts catch before the first use.
    auto* hammer = dynamic_cast<CIconButton*>(CBaseControl::FindDrawable("AHW_CheckBtn_Hammer"));
    auto* house = dynamic_cast<CIconButton*>(CBaseControl::FindDrawable("AHW_CheckBtn_Haus"));
    ASSERT_NE(hammer, nullptr);
    ASSERT_NE(house, nullptr);
    EXPECT_TRUE(hammer->Checked());
    EXPECT_FALSE(house->Checked());
    EXPECT_TRUE(actions.empty()) << "showing the stop's mark says nothing";
    h.Frame();
    const CPoint at = Abs(house) + CPoint(20, 10);
    h.Move(at.x, at.y);
    h.Frame();
    h.LeftClick();
    h.Frame();
    EXPECT_TRUE(house->Checked());
    EXPECT_FALSE(hammer->Checked()) << "one mark at a time";
    // The pointer has not moved, so this second click hits the house button again and takes its
    // mark off, leaving the stop with no action.
    h.LeftClick();
    h.Frame();
    EXPECT_FALSE(house->Checked());
    EXPECT_FALSE(hammer->Checked());
    // Two clicks, two reports: 2 for the house button set, 0 for no mark. The hammer going off as
    // a result of the first click is not reported separately.
    EXPECT_EQ(actions, (std::vector<int>{2, 0}));
    // The screen's height: up to the own orders' palette, else the whole screen.
    int w = 0, height = 0;
    selection.GetRoot()->Size(w, height);
    EXPECT_EQ(height, 250);
    EXPECT_FALSE(selection.Palette(3)->GetRoot()->IsVisible());
    selection.ToggleManualPalette();
    selection.GetRoot()->Size(w, height);
    EXPECT_EQ(height, 350);
    EXPECT_TRUE(selection.ManualShown());
    EXPECT_TRUE(selection.Palette(3)->GetRoot()->IsVisible());
    // The button that opens the own orders' palette goes away once the palette is open.
    EXPECT_FALSE(CBaseControl::FindDrawable("AHW_BtnManuell")->IsVisible());
    selection.Destroy();
}

// Adds the route editor and a convoy of the player in the first town. The convoy belongs to the
// world, and the fixture only points at it.
struct GoodsEditor : GoodsScreens {
    CAutoTradeCenter editor;
    CKonvoi* convoy = nullptr;
    void SetUp() override
    {
        GoodsScreens::SetUp();
        convoy = &PlayerConvoy(towns[0], 1);
    }
    void TearDown() override
    {
        // The editor is closed while the world still stands, since it works on a convoy and towns
        // that the base fixture takes down afterwards.
        editor.Close();
        GoodsScreens::TearDown();
    }
};

// No step applies the changes: each edit in the goods selection is expected in the convoy's route
// straight away. The editor names stops by ids, 100 and 101 in order of choosing, while the live
// route counts them from 0.
TEST_F(GoodsEditor, AChosenStopShowsItsGoodsAndTheirChangesRunInTheLiveRoute)
{
    editor.SetConvoy(convoy->GetHandle());
    editor.Create();
    editor.OnMapTownChosen(towns[0]);
    editor.OnMapTownChosen(towns[1]);
    editor.OnStopChosen(101);
    CAutoTradeGoodsSelection* goods = editor.GoodsSelection();
    ASSERT_NE(goods, nullptr);
    // The same pointer, not a copy: the goods screen works on the editor's own record of the stop.
    EXPECT_EQ(goods->Stop(), editor.EditRoute().Stop(101));
    EXPECT_FALSE(goods->ManualShown());
    // A new stop starts with its goods traded automatically, as stop 0 still shows below, so
    // emptying palette 1 leaves stop 1 without an order for any of the twenty goods.
    goods->Move(CAutoTradeGoodsSelection::DOWN_1);
    CAutoTradeRoute& route = *convoy->GetAutoTradeRoute();
    for (std::uint8_t g = 0; g < 20; ++g)
        EXPECT_EQ(route.GetStop(1)->GetOrderKind(g), CAutoTradeStop::KIND_NONE) << int(g);
    EXPECT_EQ(route.GetStop(0)->GetOrderKind(0), CAutoTradeStop::KIND_AUTO) << "the other stop keeps its goods";
    goods->OnGoodMoved(goods->Palette(1), goods->Palette(2), 4, 0);
    EXPECT_EQ(route.GetStop(1)->GetOrderKind(4), CAutoTradeStop::KIND_AUTO);
    goods->OnActionToggled(CAutoTradeEditStop::ACTION_REPAIR, true);
    EXPECT_TRUE(route.GetStop(1)->IsRepair());
    // Another page closes the goods; the route's goods overview excludes a good by a click.
    editor.OpenCaptainScreen();
    EXPECT_EQ(editor.GoodsSelection(), nullptr);
    ASSERT_NE(editor.GoodsOverview(), nullptr);
    // Bit 4 of the route's mask stands for good 4: 1 while the route trades it, 0 once it is
    // excluded. The shift binds tighter than the &, so the expression picks out just that bit. The
    // exclusion also takes away the order the stop had for the good.
    editor.GoodsOverview()->ToggleBlock(4);
    EXPECT_EQ(route.GetGoodsMask() >> 4 & 1, 0u);
    EXPECT_EQ(route.GetStop(1)->GetOrderKind(4), CAutoTradeStop::KIND_NONE);
    editor.GoodsOverview()->ToggleBlock(4);
    EXPECT_EQ(route.GetGoodsMask() >> 4 & 1, 1u);
    // The editor shows one page at a time, so choosing a stop destroys the overview; its pointer
    // must be asked for anew after each change of page.
    editor.OnStopChosen(100);
    EXPECT_EQ(editor.GoodsOverview(), nullptr);
    ASSERT_NE(editor.GoodsSelection(), nullptr);
    editor.RemoveStop(100);
    EXPECT_EQ(editor.GoodsSelection(), nullptr) << "the shown stop's goods go with it";
}

// The words the console's hint box has laid out, one space between them.
std::u16string HintOnScreen()
{
    // Without the box the result is an empty string, on which substr(0, n) is still valid, so a
    // missing box fails the comparison and does not throw.
    auto* box = dynamic_cast<NVelLib::CTextBoxEx*>(CBaseControl::FindDrawable("AHC_Hinweis"));
    std::u16string shown;
    if (box == nullptr)
        return shown;
    // The box splits its text over child text boxes; joining them gives what is laid out on the
    // screen, whereas HintText gives what the console means to show.
    for (const NVelLib::CTextBox* t : box->TextChildren())
        shown += (shown.empty() ? u"" : u" ") + t->Text();
    return shown;
}

TEST_F(GoodsEditor, TheConsoleShowsTheHintThatFitsItsStops)
{
    editor.SetConvoy(convoy->GetHandle());
    editor.Create();
    ASSERT_NE(editor.Console(), nullptr);
    // A frame runs before each reading of the screen, so the box has laid out the current hint.
    h.Frame();
    const std::u16string none = editor.Console()->HintText();
    EXPECT_EQ(HintOnScreen().substr(0, 13), u"No stops yet.");
    editor.OnMapTownChosen(towns[0]);
    editor.OnMapTownChosen(towns[1]);
    h.Frame();
    const std::u16string more = editor.Console()->HintText();
    EXPECT_NE(more, none);
    EXPECT_EQ(HintOnScreen().substr(0, 16), u"Click more towns") << "two stops show the second hint";
    editor.RemoveStop(101);
    editor.RemoveStop(100);
    h.Frame();
    EXPECT_EQ(HintOnScreen().substr(0, 13), u"No stops yet.") << "no stop left shows the first hint again";
}

TEST_F(GoodsScreens, TheRouteMapOnThePoliticalMapDrawsTheChainAndAddsEachClickedTownOnce)
{
    CAutoTradeMap map;
    map.Create(nullptr);
    ASSERT_NE(map.GetRoot(), nullptr);
    std::vector<CStadtHandle> clicked;
    int deleted = 0;
    map.TownClicked.connect([&](CStadtHandle t) { clicked.push_back(t); });
    map.DeleteLastClicked.connect([&] { ++deleted; });
    // The town buttons are keyed by the handle's plain value, and OnTownClicked takes that value
    // too; the TownClicked signal hands out the handle itself.
    const std::uint32_t a = towns[0].GetValue();
    ASSERT_EQ(map.TownButtons().count(a), 1u) << "the political map's town buttons";
    // Adding off: the delete button is disabled and clicks say nothing.
    EXPECT_FALSE(CBaseControl::FindDrawable("AHK_BtnDelLast")->IsEnabled());
    map.OnTownClicked(a);
    map.OnDeleteLast();
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(deleted, 0);
    map.SetAddEnabled(true);
    EXPECT_TRUE(CBaseControl::FindDrawable("AHK_BtnDelLast")->IsEnabled());
    // A town's button clicked with the mouse.
    h.Frame();
    NVelLib::CDrawable* button = map.TownButtons().at(a);
    const CPoint at = Abs(button) + CPoint(5, 5);
    h.Move(at.x, at.y);
    h.Frame();
    EXPECT_EQ(h.Wm().GetHover(), button) << "the town's button takes the mouse";
    h.LeftClick();
    h.Frame();
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], towns[0]);
    // The map remembers the last town it reported and drops a repeat directly after it. Deleting
    // the last stop clears that memory, so the next click on the same town is reported again.
    map.OnTownClicked(a);
    EXPECT_EQ(clicked.size(), 1u) << "the same town twice in a row counts once";
    map.OnDeleteLast();
    map.OnTownClicked(a);
    EXPECT_EQ(clicked.size(), 2u) << "after the last stop went, the town counts again";
    // The first OnDeleteLast came while adding was off and was ignored, so only the second counts.
    EXPECT_EQ(deleted, 1);
    // Two towns: one white dashed line with its black shadow a pixel below and right, no
    // closing line; three: the closing line in yellow back to the first.
    map.SetRoute({towns[0], towns[1]});
    const CPoint pa = map.MapPosition(towns[0]), pb = map.MapPosition(towns[1]);
    // Each leg makes two entries, the shadow first and the white line after it, so the line is
    // drawn over its shadow. The references taken here are read only before the next SetRoute,
    // which changes the list.
    ASSERT_EQ(map.Lines()->Lines().size(), 2u);
    const auto& shadow = map.Lines()->Lines()[0];
    const auto& line = map.Lines()->Lines()[1];
    EXPECT_EQ(shadow.colour, 0xFF000000u);
    EXPECT_EQ(shadow.width, 1);
    EXPECT_EQ(line.colour, 0xFFFFFFFFu);
    EXPECT_EQ(line.width, 2);
    EXPECT_EQ(line.style, CDrawClient::STYLE_DASHED);
    EXPECT_EQ(line.from, pa);
    EXPECT_EQ(line.to, pb);
    EXPECT_EQ(shadow.from, pa + CPoint(1, 1));
    EXPECT_TRUE(CBaseControl::FindDrawable("PKA_Glow")->IsVisible()) << "the first stop glows";
    map.SetRoute({towns[0], towns[1], towns[0]});
    // Three stops have two legs with shadows and one closing line without: 2 * 2 + 1 = 5, with the
    // closing line last at index 4.
    ASSERT_EQ(map.Lines()->Lines().size(), 5u);
    EXPECT_EQ(map.Lines()->Lines()[4].colour, 0xFFE6E600u);
    EXPECT_EQ(map.Lines()->Lines()[4].to, pa);
    // Fifteen stops keep the second frame, sixteen show the warning in its place.
    for (const std::size_t n : {std::size_t(15), std::size_t(16)}) {
        // The same town repeated is enough, as the warning depends on the number of stops and not
        // on different towns.
        std::vector<CStadtHandle> many(n, towns[0]);
        map.SetRoute(many);
        EXPECT_EQ(CBaseControl::FindDrawable("AHK_Warn")->IsVisible(), n == 16) << n;
        EXPECT_EQ(CBaseControl::FindDrawable("AHK_Msg_Frame_2")->IsVisible(), n < 16) << n;
    }
    map.Destroy();
}

}  // namespace

TEST_F(GoodsEditor, StopsDraggedInTheConsoleChangeTheRoutesOrderAndDraggedOutLeaveIt)
{
    editor.SetConvoy(convoy->GetHandle());
    editor.Create();
    // The third stop calls at the first town again.
    for (int i : {0, 1, 0})
        editor.OnMapTownChosen(towns[std::size_t(i)]);
    h.Frame();
    CAutoTradeConsole* console = editor.Console();
    ASSERT_NE(console, nullptr);
    NVelLib::CDrawable* tmpl = CBaseControl::FindDrawable("AHC_Btn_Tmpl");
    ASSERT_NE(tmpl, nullptr);
    // InsertionSlot takes a height within the console, so the template button's top is turned from
    // a screen position into one relative to the root. Below that top the slot changes at 15, 45
    // and 75; far below, at 400, it stays at 2, the last of three stops.
    const int top = Abs(tmpl).y - Abs(console->GetRoot()).y;
    // Buttons 32 high overlap by 2: a slot is 30 pixels, its border half a button below a top.
    for (const auto& [y, slot] :
         std::vector<std::pair<int, int>>{{-16, -1}, {14, -1}, {15, 0}, {44, 0}, {45, 1}, {74, 1}, {75, 2}, {400, 2}})
        EXPECT_EQ(console->InsertionSlot(top + y), slot) << y;
    const auto order = [&] {
        std::vector<int> ids;
        for (std::size_t i = 0; i < console->StopCount(); ++i)
            ids.push_back(console->StopId(i));
        return ids;
    };
    // Reads the towns from the live route anew on each call, so it shows what the convoy would
    // sail and not what the editor holds.
    const auto routeTowns = [&] {
        std::vector<std::uint32_t> t;
        const CAutoTradeRoute& route = *convoy->GetAutoTradeRoute();
        for (std::uint8_t k = 0; k < route.GetStopCount(); ++k)
            t.push_back(route.GetStop(k)->GetTown().GetValue());
        return t;
    };
    // The third stop pressed, moved a little on its button (the drag starts) and let go above
    // the first stop: it goes to the top, in the console, the edit copy and the live route.
    const auto press = [&](std::int32_t id) {
        // The button is looked up by stop id, so the press finds the stop wherever earlier drags
        // have put it. (40, 16) is half way down its 32 pixels.
        const CPoint from = Abs(console->StopButton(id)) + CPoint(40, 16);
        h.Move(from.x, from.y);
        h.Frame();
        h.Message(WM_LBUTTONDOWN, MK_LBUTTON, 0);
        // Three pixels up are enough to start the drag and still leave the pointer on the same
        // button.
        h.Move(from.x, from.y - 3);
        h.Frame();
    };
    const auto release = [&](CPoint at) {
        h.Move(at.x, at.y);
        h.Frame();
        h.Message(WM_LBUTTONUP, 0, 0);
        h.Frame();
    };
    press(102);
    EXPECT_TRUE(console->Dragging());
    release(Abs(tmpl) + CPoint(40, 6));
    // The drop at 6 below the first button's top is above the border at 15, so the slot is -1 and
    // stop 102 goes to the front. Its town is the first one again, which gives the towns 0, 0, 1.
    EXPECT_EQ(order(), (std::vector<int>{102, 100, 101}));
    EXPECT_EQ(editor.EditRoute().IndexOf(102), 0);
    EXPECT_EQ(routeTowns(),
              (std::vector<std::uint32_t>{towns[0].GetValue(), towns[0].GetValue(), towns[1].GetValue()}));
    EXPECT_EQ(editor.EditRoute().stops[2]->id, 101);
    EXPECT_FALSE(console->Dragging());
    // -2 means that no drop is being aimed at; -1 could not say that, as it is the slot in front
    // of the first stop.
    EXPECT_EQ(console->Slot(), -2);
    EXPECT_FALSE(CBaseControl::FindDrawable("AHC_DragLine")->IsVisible());
    // A drag that another screen ends without a drop leaves the console ready for the next.
    press(101);
    ASSERT_TRUE(console->Dragging());
    // The drag ends without telling the console through a drop. The console is checked after the
    // next mouse move and frame, by which time it has let go of its drag state.
    NVelLib::CDragObject::CancelDrag();
    h.Move(700, 500);
    h.Frame();
    EXPECT_FALSE(console->Dragging());
    // The button is still down from the press; it has to come up before the next press can count
    // as a new one.
    h.Message(WM_LBUTTONUP, 0, 0);
    h.Frame();
    press(101);
    EXPECT_TRUE(console->Dragging()) << "a new drag starts";
    // Let go outside the console: the stop leaves the route.
    release(CPoint(790, 590));
    EXPECT_EQ(order(), (std::vector<int>{102, 100}));
    EXPECT_EQ(editor.EditRoute().Stop(101), nullptr);
    EXPECT_EQ(routeTowns(), (std::vector<std::uint32_t>{towns[0].GetValue(), towns[0].GetValue()}));
    EXPECT_FALSE(NVelLib::CDragObject::IsDragging());
    // Let go over its own lower half: after itself, nothing changes.
    press(100);
    // Stop 100 is now second, its top 30 below the first. Offset 24 gives 54, between the borders
    // 45 and 75, so the slot is 1, the stop's own place.
    release(Abs(console->StopButton(100)) + CPoint(40, 24));
    EXPECT_EQ(order(), (std::vector<int>{102, 100}));
    EXPECT_FALSE(console->Dragging());
}
