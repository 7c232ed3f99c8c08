/*
 * Drives the game screen with clicks, keys and signals and checks what comes out: orders in the
 * action queue, the convoy selection, crosses and markers on the sea map, and the scroll position.
 * The fixture builds a small sea with one block of land and replaces the clock, the held keys and
 * the opening of the trade screen with hooks, so that a test decides what the screen sees. Orders
 * are compared as plain values, counted from the last Skip. Selection, map and queue keep their
 * state between the steps of a test, so the order of the steps matters. The last test needs no
 * screen and checks how the game menu closes its windows.
 */
#include "screens/ingame/CGameScreen.h"

#include "game/screens/ingame/SeaMapFixture.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/townmenu/CGameMenu.h"

#include "Frontend2D/Drawables/CColorStatic.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Simulation/Battles/CAutoBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CNavFileWriter.h"
#include "Simulation/Map/CSeaMarker.h"
#include "screens/seamap/CSeekarteKreuz.h"
#include "screens/seamap/CSeekarteSchiff.h"
#include "screens/seamap/CSeekarteStadt.h"
#include "support/NavFixture.h"

#include "Drawables/CButton.h"
#include "Src/CEvent.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using NSeaMapTest::CSeaMapWorld;
using NVelLib::CPoint;

namespace {

// The virtual key code of Ctrl. Tests put it into the held set for the screen's key query and also
// pass it to OnKeyUp as the event.
constexpr int CTRL = 0x11;

// A plain copy of a queued action, so that whole lists of orders can be compared and printed.
struct SOrder {
    // What the two handles mean depends on the type: for SAIL the convoy and its target town, for
    // CHASE the hunter and its prey, for WAYPOINT the convoy and the player.
    std::uint32_t type, a, b;
    int x, y;
    bool operator==(const SOrder&) const = default;
};

// Handles are printed in hex; the stream goes back to decimal before the coordinates, which would
// otherwise be hex too.
std::ostream& operator<<(std::ostream& out, const SOrder& o)
{
    return out << "{" << o.type << ", " << std::hex << o.a << ", " << o.b << std::dec << ", " << o.x << ", " << o.y
               << "}";
}

// The sea of the tests: water everywhere but for the land of map x and y 1200-1399.
constexpr CPoint LAND(1300, 1300);

// Puts a real game screen on the sea map over the base fixture's towns and traders. The hooks
// capture the fixture, so the screen has to go before the fixture does; TearDown sees to that.
struct GameScreenInput : CSeaMapWorld {
    CGameMenu menu;
    std::unique_ptr<CGameScreen> screen;
    // The keys that count as pressed. A change here sends no event; the screen sees it when it
    // next asks.
    std::set<int> held;
    std::vector<CStadtHandle> tradeScreens;

    void SetUp() override
    {
        CSeaMapWorld::SetUp();
        // One navigation cell covers four map units: the blocked cells 300 to 349 give the land
        // from 300 * 4 = 1200 to 349 * 4 + 3 = 1399.
        CNavFileWriter w(1280, 1024);
        w.BlockRect(300, 300, 349, 349);
        w.AddNode(MapPos(50, 50));
        w.AddNode(MapPos(500, 50));
        w.ComputeTable();
        const NNavTest::SFileSet files(w);
        auto nav = std::make_unique<CNavData>();
        // If loading fails, SetUp ends here and the screen is never made.
        ASSERT_TRUE(nav->LoadFromBytes(files.Files())) << CNavData::LastError();
        CNavData::Install(std::move(nav));
        screen = std::make_unique<CGameScreen>();
        // The hooks are in place before Init, so the screen finds them from its first step on.
        screen->clock = [] { return 10000u; };
        screen->edgeScrollOption = [] { return true; };
        screen->windowActive = [] { return true; };
        screen->keyHeld = [this](int vk) { return held.count(vk) != 0; };
        screen->openTradeScreen = [this](CStadtHandle t) { tradeScreens.push_back(t); };
        screen->Init(&menu);
        SetGameScreen(screen.get());
        screen->SetViewMode(CGameScreen::SEA_MAP);
        // Anything queued during set-up is left out of the first test's orders.
        Skip();
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that stopped early, when there is no screen yet.
        if (screen)
            screen->Shutdown();
        // The global pointer is cleared before the object dies, so nothing can reach a deleted
        // screen through it.
        SetGameScreen(nullptr);
        screen.reset();
        h.Frame();
        // The navigation data was installed globally and is taken out again, so the next test
        // starts with its own.
        CNavData::Install(nullptr);
        NResolutionLayout::ResetResolutionLayout();
        CSeaMapWorld::TearDown();
    }
    CConvoyShipSelection& Selection() { return *screen->GetSelection(); }
    CSeekarteScreen& Map() { return *screen->GetSeaMap(); }
    // The orders queued since the last Skip.
    std::vector<SOrder> Orders() const
    {
        std::vector<SOrder> out;
        g_GameFlow.GetActionQueue().ForEach([&out](const CAction& a) {
            out.push_back({a.type, a.handleA, a.handleB, a.x, a.y});
        });
        // The queue itself is not emptied, so the orders before the mark are cut off the copy. The
        // min keeps the cut inside the vector should the queue be shorter than the mark.
        out.erase(out.begin(), out.begin() + std::ptrdiff_t(std::min(skipped, out.size())));
        return out;
    }
    // Marks the present end of the queue; Orders then reports what comes after it.
    void Skip() { skipped = g_GameFlow.GetActionQueue().Size(); }
    std::size_t skipped = 0;
    // The crosses' texts in the order of the layer's entries, which lets a test check numbering
    // and count together.
    std::vector<std::u16string> Crosses()
    {
        std::vector<std::u16string> texts;
        for (const auto& e : Map().LayerList(CSeekarteScreen::CROSSES).Entries())
            if (auto* cross = dynamic_cast<CSeekarteKreuz*>(e->drawable))
                texts.push_back(cross->Text());
        return texts;
    }
    CConvoyHandle Sea(CHaendlerHandle owner, int x, int y) { return AtSea(owner, MapPos(x, y))->GetHandle(); }
    std::uint32_t Player() const { return player.GetValue(); }
};

TEST_F(GameScreenInput, ARightClickOnTheSeaSendsTheSelectedConvoysOfThePlayerThatAreNotFighting)
{
    const CConvoyHandle a = Sea(player, 700, 700), foreign = Sea(trader, 720, 700), b = Sea(player, 740, 700);
    const CConvoyHandle fighting = Sea(player, 760, 700);
    fighting->State = SHIPSTATE_BATTLE;
    // Three convoys are selected, one of them a foreign trader's; the one in battle gets its own
    // check below.
    for (CConvoyHandle c : {a, foreign, b})
        Selection().AddConvoy(c);
    screen->OnSeaMapClick(CPoint(900, 800), CSeekarteScreen::CLICK_RIGHT, false);
    // The value 0xffff in the town's place stands for no town: the convoys sail to the point. The
    // foreign convoy between the two gets no order.
    EXPECT_EQ(Orders(), (std::vector<SOrder>{{CAction::SAIL, a.GetValue(), 0xffff, 900, 800},
                                             {CAction::SAIL, b.GetValue(), 0xffff, 900, 800}}));

    // Land, a convoy in battle, or nothing selected: no order.
    Skip();
    screen->OnSeaMapClick(LAND, CSeekarteScreen::CLICK_RIGHT, false);
    Selection().SelectConvoy(fighting);
    screen->OnSeaMapClick(CPoint(900, 800), CSeekarteScreen::CLICK_RIGHT, false);
    Selection().ClearConvoys(true);
    screen->OnSeaMapClick(CPoint(900, 800), CSeekarteScreen::CLICK_RIGHT, false);
    EXPECT_TRUE(Orders().empty());

    // A left click on the sea deselects; from the map panel it keeps the selection.
    Selection().SelectConvoy(a);
    // The last argument tells that the click came from the map panel.
    screen->OnSeaMapClick(CPoint(900, 800), CSeekarteScreen::CLICK_LEFT, true);
    EXPECT_EQ(Selection().Convoys().size(), 1u);
    screen->OnSeaMapClick(CPoint(900, 800), CSeekarteScreen::CLICK_LEFT, false);
    EXPECT_TRUE(Selection().Convoys().empty());
}

TEST_F(GameScreenInput, TheMapsRightPressReachesTheOrdersThroughTheSeaMapsSignal)
{
    const CConvoyHandle a = Sea(player, 700, 700);
    Selection().SelectConvoy(a);
    Map().ScrollTo(100, 50);
    // Button 4 is the right one. The pointer is at 300, 226 and the map is scrolled by 100, 50: x
    // is 300 + 100 = 400, and y is 226 - 26 + 50 = 250, as the map starts 26 pixels down the
    // window.
    NVelLib::CMouseEvent press(NVelLib::CEvent::EV_MOUSEDOWN, 4, CPoint(300, 226), {}, {}, {}, 0, false);
    // The event goes straight into the filter, so the pointer is moved to the same spot for
    // anything that asks for its position.
    h.Move(300, 226);
    Map().EventFilter(nullptr, &press);
    EXPECT_EQ(Orders(), (std::vector<SOrder>{{CAction::SAIL, a.GetValue(), 0xffff, 400, 250}}));
}

TEST_F(GameScreenInput, CtrlRightClicksLayOutNumberedWayPointsThatTheCtrlReleaseSendsTheSelectionAlong)
{
    const CConvoyHandle first = Sea(player, 700, 700), last = Sea(player, 740, 700);
    Selection().AddConvoy(first);
    Selection().AddConvoy(last);
    held.insert(CTRL);
    // The third point is on land and is skipped without using up a number: five clicks leave the
    // crosses 1 to 4.
    const std::vector<CPoint> points = {{800, 700}, {900, 760}, LAND, {1000, 900}, {1100, 1000}};
    for (CPoint p : points)
        screen->OnSeaMapClick(p, CSeekarteScreen::CLICK_RIGHT, false);
    EXPECT_EQ(Crosses(), (std::vector<std::u16string>{u"1", u"2", u"3", u"4"}));
    EXPECT_EQ(screen->RoutePointCount(), 4);
    // The key is let go in the query first and the release is reported afterwards, as both are
    // seen when a real key comes up.
    held.clear();
    EXPECT_TRUE(screen->OnKeyUp(CTRL));
    const std::uint32_t L = last.GetValue();
    // The way points are queued under the last selected convoy. On release the other convoy is
    // told to use them, and a point of 0xffff, 0xffff under the last convoy closes the list.
    EXPECT_EQ(Orders(), (std::vector<SOrder>{{CAction::WAYPOINT, L, Player(), 800, 700},
                                             {CAction::WAYPOINT, L, Player(), 900, 760},
                                             {CAction::WAYPOINT, L, Player(), 1000, 900},
                                             {CAction::WAYPOINT, L, Player(), 1100, 1000},
                                             {CAction::USE_WAYPOINTS, Player(), first.GetValue(), 0, 0},
                                             {CAction::WAYPOINT, L, Player(), 0xffff, 0xffff}}));
    EXPECT_TRUE(Crosses().empty());
    EXPECT_FALSE(screen->IsCollectingRoute());
    EXPECT_FALSE(screen->OnKeyUp(CTRL));  // nothing collected: the key goes on
}

TEST_F(GameScreenInput, ARouteTakesTenPointsAndTheNextRouteCountsFromOneAgain)
{
    Selection().SelectConvoy(Sea(player, 700, 700));
    held.insert(CTRL);
    // The clicks run from x = 100 to 300 in steps of 20; the eleventh finds the route full and
    // leaves neither a cross nor an order.
    for (int i = 0; i < 11; ++i)
        screen->OnSeaMapClick(CPoint(100 + 20 * i, 600), CSeekarteScreen::CLICK_RIGHT, false);
    EXPECT_EQ(screen->RoutePointCount(), CGameScreen::MAX_ROUTE_POINTS);
    EXPECT_EQ(Crosses().size(), 10u);
    // The ten orders are there although Ctrl was never released: each accepted click queues its
    // way point at once.
    EXPECT_EQ(Orders().size(), 10u);
    // A convoy click ends the route first.
    screen->OnSeaMapConvoyClicked(Selection().GetFirstConvoyHandle(), CSeekarteScreen::CLICK_LEFT);
    EXPECT_FALSE(screen->IsCollectingRoute());
    // Ctrl is still held, so this click opens a new route. The old crosses must be gone, or the
    // list would not be a single 1.
    screen->OnSeaMapClick(CPoint(500, 600), CSeekarteScreen::CLICK_RIGHT, false);
    EXPECT_EQ(Crosses(), (std::vector<std::u16string>{u"1"}));
}

TEST_F(GameScreenInput, KeysOneToNineStoreWithCtrlAndSelectTheirGroup)
{
    const CConvoyHandle own = Sea(player, 2000, 1500), foreign = Sea(trader, 900, 900), other = Sea(player, 800, 800);
    // Groups are stored per class, not per selection object. Index 4 belongs to key 5.
    CConvoyShipSelection::StoreGroup(4, foreign);
    Selection().SelectConvoy(own);
    held.insert(CTRL);
    // The digit keys start at 0x31, so key 3 is 0x33 and its index is 0x33 - 0x31 = 2. The result
    // false lets the key go on to other handlers.
    EXPECT_FALSE(screen->OnKeyDown(0x33));  // Ctrl+3 keeps the convoy as group index 2
    held.clear();
    EXPECT_EQ(CConvoyShipSelection::GetConvoyGroup(2), own);

    struct SCase {
        unsigned key;
        CConvoyHandle selectedBefore;
        CConvoyHandle selectedAfter;
    };
    const SCase cases[] = {
        {0x63, other, own},  // keypad 3: the group's convoy is selected
        {0x35, own, own},  // group 5 holds a foreign convoy: nothing
        {0x30, other, other},  // 0 is no group key
        {0x3a, other, other},  // nor is the key after 9
    };
    for (const SCase& c : cases) {
        // Each case sets the selection first, so a key that does nothing shows as an unchanged
        // first convoy.
        Selection().SelectConvoy(c.selectedBefore);
        EXPECT_FALSE(screen->OnKeyDown(c.key));
        EXPECT_EQ(Selection().GetFirstConvoyHandle(), c.selectedAfter) << std::hex << c.key;
    }

    // The group's convoy already first: the map centres on it.
    Selection().SelectConvoy(own);
    // The map is scrolled far to the left, while the convoy lies at x = 2000. Centring on it must
    // bring the scroll beyond 1000.
    Map().ScrollTo(5, 0);
    screen->OnKeyDown(0x33);
    EXPECT_GT(Map().Scroll().x, 1000);

    // An empty group deselects and leaves its empty handle as the selection.
    screen->OnKeyDown(0x39);
    // The list then has one entry that names no convoy, so code that walks the selection has to
    // expect an empty handle.
    ASSERT_EQ(Selection().Convoys().size(), 1u);
    EXPECT_TRUE(Selection().Convoys().front().IsEmpty());

    // No group key while a blocker is registered.
    screen->BlockViewInput("test");
    Selection().SelectConvoy(other);
    screen->OnKeyDown(0x33);
    EXPECT_EQ(Selection().GetFirstConvoyHandle(), other);
}

TEST_F(GameScreenInput, ARightClickOnATownSendsTheFirstConvoyOrOpensTheTradeScreen)
{
    std::vector<std::string> events;
    sigc::connection c = NGameMenuEvents::Raised().connect(
        [&events](std::uint32_t m, std::uint32_t, std::uint32_t o, std::int32_t v1, std::int32_t) {
            // Each event is kept as text from its message, option and first value, so a whole list
            // can be compared.
            events.push_back(std::to_string(m) + "," + std::to_string(o) + "," + std::to_string(v1));
        });
    const CConvoyHandle a = Sea(player, 700, 700);
    a->Crew = 20;
    Selection().SelectConvoy(a);
    // The selection above may have raised events of its own; the list starts clean for the click.
    events.clear();
    screen->OnSeaMapTownClicked(towns[1], CSeekarteScreen::CLICK_RIGHT);
    // This order names the town as well as its place, unlike the click on open water.
    EXPECT_EQ(Orders(), (std::vector<SOrder>{{CAction::SAIL, a.GetValue(), towns[1].GetValue(), 4000, 0}}));
    EXPECT_EQ(events, (std::vector<std::string>{"19,1," + std::to_string(std::int32_t(towns[1].GetValue()))}));
    EXPECT_TRUE(tradeScreens.empty());

    // The convoy lies in that town, or a foreign convoy is first: the trade screen.
    Skip();
    const CConvoyHandle docked = Sea(player, 800, 700);
    // The convoy now counts as lying in the town that is clicked, so there is nowhere to send it.
    docked->SetTownHandle(towns[2]);
    Selection().SelectConvoy(docked);
    screen->OnTownClicked(towns[2]);
    Selection().SelectConvoy(Sea(trader, 800, 800));
    screen->OnTownClicked(towns[0]);
    EXPECT_TRUE(Orders().empty());
    EXPECT_EQ(tradeScreens, (std::vector<CStadtHandle>{towns[2], towns[0]}));
    // The handler refers to the local list, while the signal outlives the test, so it must be
    // disconnected before the list goes.
    c.disconnect();
}

TEST_F(GameScreenInput, ConvoyClicksSelectAddAndSetTheFirstConvoyChasingAForeignOne)
{
    Map().Show(true);
    const CConvoyHandle own = Sea(player, 700, 700), foreign = Sea(trader, 760, 700), second = Sea(player, 800, 700);
    // Markers are made for the convoys that exist at this point, so the convoys come first; the
    // blink check below needs the foreign one's marker.
    Map().AddAllConvoyMarkers();
    screen->OnSeaMapConvoyClicked(own, CSeekarteScreen::CLICK_LEFT);
    screen->OnSeaMapConvoyClicked(second, CSeekarteScreen::CLICK_LEFT | CSeekarteScreen::CLICK_CTRL);
    EXPECT_EQ(Selection().Convoys(), (std::vector<CConvoyHandle>{own, second}));
    screen->OnSeaMapConvoyClicked(foreign, CSeekarteScreen::CLICK_RIGHT);
    // Two convoys are selected, but just the first one takes up the chase.
    EXPECT_EQ(Orders(), (std::vector<SOrder>{{CAction::CHASE, own.GetValue(), foreign.GetValue(), 0, 0}}));
    // The hunted convoy's marker blinks to acknowledge the order.
    EXPECT_EQ(Map().ConvoyMarker(foreign)->BlinkTime(), 1000);
    // An own convoy is no target.
    Skip();
    screen->OnSeaMapConvoyClicked(second, CSeekarteScreen::CLICK_RIGHT);
    EXPECT_TRUE(Orders().empty());
    // A plain left click on another convoy makes it the only one.
    screen->OnSeaMapConvoyClicked(foreign, CSeekarteScreen::CLICK_LEFT);
    EXPECT_EQ(Selection().Convoys(), (std::vector<CConvoyHandle>{foreign}));
}

TEST_F(GameScreenInput, TheNextConvoyWrapsBothWaysAndKeepsIdleAndBusyApart)
{
    const CConvoyHandle a = Sea(player, 700, 700), b = Sea(player, 720, 700), c = Sea(player, 740, 700);
    const CConvoyHandle fighting = Sea(player, 760, 700);
    fighting->State = SHIPSTATE_BATTLE;
    // The second argument asks for busy convoys instead of idle ones, the third for the search
    // backwards. The idle ones are a, b and c in that order, so c leads on to a, and a leads back
    // to c.
    EXPECT_EQ(CGameScreen::FindNextPlayerConvoy(a, false, false), b);
    EXPECT_EQ(CGameScreen::FindNextPlayerConvoy(c, false, false), a);
    EXPECT_EQ(CGameScreen::FindNextPlayerConvoy(a, false, true), c);
    EXPECT_EQ(CGameScreen::FindNextPlayerConvoy(fighting, false, false), a);  // not kept: the first
    EXPECT_EQ(CGameScreen::FindNextPlayerConvoy(a, true, false), fighting);
    // No convoy lies in that town, so the search returns an empty handle.
    EXPECT_EQ(CGameScreen::FindNextConvoyInTown(towns[0], CConvoyHandle(), true, false), CConvoyHandle());

    // Tab on the sea map selects the next; Shift+Tab the one before.
    Selection().SelectConvoy(b);
    screen->HotkeyNextConvoy();
    EXPECT_EQ(Selection().GetFirstConvoyHandle(), c);
    // Key code 0x10 is Shift. Two presses from c go back over b to a.
    held.insert(0x10);
    screen->HotkeyNextConvoy();
    screen->HotkeyNextConvoy();
    EXPECT_EQ(Selection().GetFirstConvoyHandle(), a);
}

TEST_F(GameScreenInput, TheMiddleButtonDragsTheMapAgainstTheMouse)
{
    Map().ScrollTo(500, 400);
    // The filter must return false each time: dragging watches the mouse but leaves its events to
    // the others.
    auto mouse = [this](NVelLib::CEvent::EventType type, unsigned buttons, CPoint at) {
        NVelLib::CMouseEvent e(type, buttons, at, {}, {}, {}, 0, false);
        EXPECT_FALSE(screen->EventFilter(nullptr, &e));
    };
    mouse(NVelLib::CEvent::EV_MOUSEDOWN, 2, CPoint(300, 300));
    EXPECT_TRUE(screen->IsDragging());
    mouse(NVelLib::CEvent::EV_MOUSEMOVE, 2, CPoint(290, 305));
    // The map moves against the mouse: 300 - 290 = 10 and 300 - 305 = -5, so the scroll goes from
    // 500, 400 to 530, 385.
    EXPECT_EQ(Map().Scroll(), CPoint(530, 385));  // (10, -5) three times over
    // The distance is taken from the previous mouse position, not from the press; otherwise this
    // event would scroll again.
    mouse(NVelLib::CEvent::EV_MOUSEMOVE, 2, CPoint(290, 305));  // no motion, no scroll
    EXPECT_EQ(Map().Scroll(), CPoint(530, 385));
    mouse(NVelLib::CEvent::EV_MOUSEUP, 2, CPoint(290, 305));
    EXPECT_FALSE(screen->IsDragging());
    mouse(NVelLib::CEvent::EV_MOUSEMOVE, 2, CPoint(200, 200));
    EXPECT_EQ(Map().Scroll(), CPoint(530, 385));

    // No drag while the town menu has a window open.
    menu.CountOpenWindow(true);
    mouse(NVelLib::CEvent::EV_MOUSEDOWN, 2, CPoint(300, 300));
    EXPECT_FALSE(screen->IsDragging());
    menu.CountOpenWindow(false);
    menu.CountOpenWindow(false);  // never below 0
    EXPECT_EQ(menu.OpenWindowCount(), 0);
}

TEST_F(GameScreenInput, ADragEndsWithTheViewItScrollsAndWhenTheViewIsHidden)
{
    Map().ScrollTo(500, 400);
    auto mouse = [this](NVelLib::CEvent::EventType type, CPoint at) {
        NVelLib::CMouseEvent e(type, 2, at, {}, {}, {}, 0, false);
        screen->EventFilter(nullptr, &e);
    };
    mouse(NVelLib::CEvent::EV_MOUSEDOWN, CPoint(300, 300));
    ASSERT_TRUE(screen->IsDragging());
    // The in-game menu hides the view: the drag goes, and the map stays where it was.
    screen->ShowCurrentView(false);
    EXPECT_FALSE(screen->IsDragging());
    screen->ShowCurrentView(true);
    // The button still counts as down in this event. A drag left over would move the map by 3 * 50
    // in both directions.
    mouse(NVelLib::CEvent::EV_MOUSEMOVE, CPoint(250, 250));
    EXPECT_EQ(Map().Scroll(), CPoint(500, 400));

    // A switch to the town view mid-drag: the sea map no longer follows the mouse.
    mouse(NVelLib::CEvent::EV_MOUSEDOWN, CPoint(300, 300));
    ASSERT_TRUE(screen->IsDragging());
    // The town is chosen before the switch, so the town view has something to show.
    screen->SetTown(towns[0]);
    screen->SetViewMode(CGameScreen::TOWN);
    EXPECT_FALSE(screen->IsDragging());
    mouse(NVelLib::CEvent::EV_MOUSEMOVE, CPoint(200, 200));
    screen->SetViewMode(CGameScreen::SEA_MAP);
    EXPECT_EQ(Map().Scroll(), CPoint(500, 400));
}

TEST_F(GameScreenInput, AClickOnAFindSendsTheSelectedConvoysOfThePlayerThere)
{
    const CConvoyHandle a = Sea(player, 700, 700), foreign = Sea(trader, 720, 700);
    CSeaMarker* bottle = CSeaMarker::CreateHideout(CSeaMarker::KIND_BONUS_SHIP, 1000, 800, g_Welt.GetTime() + 5000);
    ASSERT_NE(bottle, nullptr);
    // A find is looked up on the map by the value of its marker's handle.
    auto* find = dynamic_cast<NVelLib::CButton*>(Map().FindSeaObject(bottle->GetHandle().GetValue()));
    ASSERT_NE(find, nullptr) << "the find stands on the map as it is made";
    // Nothing selected: no order.
    find->sig_clicked.emit();
    EXPECT_TRUE(Orders().empty());
    Selection().AddConvoy(a);
    Selection().AddConvoy(foreign);
    find->sig_clicked.emit();
    // The town's place holds 0 for a find, not the 0xffff of a click on the water. The foreign
    // convoy is left out again.
    EXPECT_EQ(Orders(), (std::vector<SOrder>{{CAction::SAIL, a.GetValue(), 0, 1000, 800}}));
    // With Ctrl held the find becomes the first point of a route.
    Skip();
    held.insert(CTRL);
    find->sig_clicked.emit();
    // With Ctrl the same click queues a way point and sets a cross, just as a click on the water
    // would.
    EXPECT_EQ(Orders(), (std::vector<SOrder>{{CAction::WAYPOINT, a.GetValue(), Player(), 1000, 800}}));
    EXPECT_EQ(Crosses(), std::vector<std::u16string>{u"1"});
}

TEST_F(GameScreenInput, ATownFoundedInPlayStandsOnTheMapAtOnce)
{
    const CStadtHandle town = g_Towns.Alloc();
    g_Towns.Get(town)->AddToNation(1);
    g_Towns.Get(town)->PlaceAt(1500, 900);
    auto& layer = Map().LayerList(CSeekarteScreen::TOWNS);
    // Creating and placing the town does not put it on the map; the signal below does.
    ASSERT_EQ(layer.Find(town.GetValue()), nullptr);
    TownAddedSignal.emit(town);
    ASSERT_NE(layer.Find(town.GetValue()), nullptr);
    EXPECT_EQ(layer.Find(town.GetValue())->position, CPoint(1500, 900));
    // Told twice, it stands once.
    const std::size_t count = layer.Count();
    TownAddedSignal.emit(town);
    EXPECT_EQ(layer.Count(), count);
    // A screen that has gone hears nothing.
    screen->Shutdown();
    TownAddedSignal.emit(town);
}

TEST_F(GameScreenInput, ClicksOnTheTownViewsWaterAndGroundLetTheSelectionGoOnlyInTheTown)
{
    const CConvoyHandle docked = InTown(player, towns[0])->GetHandle();
    const CConvoyHandle atSea = Sea(player, 700, 700);
    // On the sea map the town view's clicks change nothing.
    Selection().SelectConvoy(atSea);
    // Button 1 is left and 2 is right in the town view's clicks.
    screen->OnTownViewObjectClicked(10, 10, 1);
    screen->OnTownViewBackgroundClicked(1);
    EXPECT_EQ(Selection().Convoys().size(), 1u);

    screen->SetTown(towns[0]);
    screen->SetViewMode(CGameScreen::TOWN);
    const struct {
        bool water;
        int button;
        bool keeps;
    } cases[] = {{true, 1, false}, {false, 1, false}, {false, 2, true}};
    for (const auto& c : cases) {
        // The convoy is selected anew for each case, because the case before may have emptied the
        // selection.
        Selection().SelectConvoy(atSea);
        if (c.water)
            screen->OnTownViewObjectClicked(10, 10, c.button);
        else
            screen->OnTownViewBackgroundClicked(c.button);
        EXPECT_EQ(Selection().Convoys().empty(), !c.keeps) << c.water << " " << c.button;
    }
    // A right click on the water with a convoy of the town selected keeps it (the harbour's
    // ship transfer opens); with one at sea it lets the selection go.
    Selection().SelectConvoy(docked);
    // A right click on the water depends on where the first convoy lies: docked in the shown town
    // it stays selected, at sea it is let go.
    screen->OnTownViewObjectClicked(10, 10, 2);
    EXPECT_EQ(Selection().GetFirstConvoyHandle(), docked);
    Selection().SelectConvoy(atSea);
    screen->OnTownViewObjectClicked(10, 10, 2);
    EXPECT_TRUE(Selection().Convoys().empty());
}

TEST_F(GameScreenInput, TheEdgeZonesScrollFromTheSecondFrameInAZoneAfterTheMouseHasMoved)
{
    // The probes bear the names of the layout's scroll templates. The strip covers x 0 to 8 from y
    // = 30, the corner y 26 to 50, so a point such as 3, 40 lies in both.
    auto left = std::make_unique<NTestSupport::CProbe>("TMPL_ScrollArea_left_1024", nullptr, nullptr, 0, 30, 8, 700);
    auto corner = std::make_unique<NTestSupport::CProbe>("TMPL_TL_1_1024", nullptr, nullptr, 0, 26, 24, 24);
    left->Create();
    corner->Create();
    // Reads the zones from the drawables that exist now, so both probes have to be created before.
    NResolutionLayout::FillEdgeScrollRects();
    screen->ResetScrollState();
    struct SStep {
        CPoint at;
        int direction;
    };
    // The steps build on one another: the screen remembers the last mouse position and the last
    // zone, so reordering them changes the expected directions.
    const SStep steps[] = {
        {{0, 0}, 0},  // the mouse has not moved since the reset
        {{4, 300}, 0},  // moved, into the left zone: its first frame
        {{4, 301}, 1},  // the second frame scrolls
        {{8, 301}, 1},  // the zone's right edge is inside
        {{9, 301}, 0},  // one past it: no zone
        {{3, 40}, 0},  // the corner comes first: a new direction waits a frame
        {{3, 41}, 5},
    };
    for (const SStep& s : steps)
        EXPECT_EQ(screen->GetEdgeScrollDirection(s.at), s.direction) << s.at.x << "," << s.at.y;
}

}  // namespace

namespace {

TEST_F(GameScreenInput, PressingATownsConvoyCountInTheWindowSelectsTheConvoyLyingThere)
{
    const CConvoyHandle docked = Sea(player, 640, 420);
    docked->SetTownHandle(towns[0]);
    // Tells the screen that the town's convoys have changed, so the marker can show its count.
    screen->OnTownChanged(towns[0]);
    Map().CenterOn(600, 400);
    // The tick and the frame bring the marker up to date before its rectangle is read.
    screen->Tick();
    h.Frame();
    auto* entry = Map().LayerList(CSeekarteScreen::TOWNS).Find(towns[0].GetValue());
    ASSERT_NE(entry, nullptr);
    auto* marker = dynamic_cast<CSeekarteStadt*>(entry->drawable);
    ASSERT_NE(marker, nullptr);
    const NVelLib::CRect anchor = marker->AnchorRect();
    ASSERT_GT(anchor.Width(), 0) << "the count shows";
    const CPoint at = Map().LayerList(CSeekarteScreen::TOWNS).ScreenPos(*entry);
    // Aims at the middle of the count. The anchor is relative to the marker and the marker to the
    // map, so the map's top edge is added to reach window coordinates.
    h.Move(at.x + anchor.left + anchor.Width() / 2, at.y + CSeekarteScreen::TOP + anchor.top + anchor.Height() / 2);
    h.LeftClick();
    h.Frame();
    EXPECT_EQ(Selection().GetFirstConvoyHandle(), docked);
    // The screen keeps the town, so that it knows whose convoys are being cycled through.
    EXPECT_EQ(screen->GetCyclingTown(), towns[0]);
}

}  // namespace

namespace {

TEST_F(GameScreenInput, AShownAutomaticBattleStandsOnTheSeaOnceAndGoesWhenItEnds)
{
    const CBattleHandle hidden = g_Battles.Add(CBaseElement::Factories()[CBattle::AUTO]());
    const CBattleHandle shown = g_Battles.Add(CBaseElement::Factories()[CBattle::AUTO]());
    auto* fight = dynamic_cast<CAutoBattle*>(g_Battles.GetAutoBattle(shown));
    ASSERT_NE(fight, nullptr);
    // This is the one difference between the two battles: without the mark a battle gets no sign
    // on the sea.
    fight->MarkVisible();
    auto& objects = Map().LayerList(CSeekarteScreen::SEA_OBJECTS);
    // The layer may hold battle signs already, so the test counts from this number instead of from
    // zero.
    const std::size_t before = objects.CountKind(CSeekarteScreen::KIND_BATTLE);
    screen->OnBattleAdded(hidden);
    screen->OnBattleAdded(shown);
    screen->OnBattleAdded(shown);  // once only
    EXPECT_EQ(objects.CountKind(CSeekarteScreen::KIND_BATTLE), before + 1);
    auto* mark = dynamic_cast<CColorStatic*>(Map().FindSeaObject(shown.GetValue()));
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->hitTest) << "clicks go through to the sea";
    EXPECT_EQ(objects.Find(shown.GetValue())->offset, CPoint(13, 10));
    // The hidden battle never had a sign; its removal must pass without touching the other one's.
    screen->OnBattleRemoved(hidden);
    screen->OnBattleRemoved(shown);
    EXPECT_EQ(objects.CountKind(CSeekarteScreen::KIND_BATTLE), before);
}

TEST_F(GameScreenInput, TheScenerysStaticsTakeNoMouseHits)
{
    int statics = 0;
    for (const auto& e : Map().LayerList(CSeekarteScreen::FRONT).Entries())
        if (auto* ex = dynamic_cast<CStaticEx*>(e->drawable)) {
            ++statics;
            EXPECT_FALSE(ex->clickable) << ex->GetName();
        }
    // Without this the test would pass on a map that has no statics at all.
    EXPECT_GT(statics, 0);
}

}  // namespace

namespace {

TEST_F(GameScreenInput, ATownsNameAsksForItsInformationAndACrossMayGoByItself)
{
    std::vector<CStadtHandle> asked;
    // The hook is set after Init, so the screen has to look it up at the moment of the click.
    screen->openTownInfo = [&asked](CStadtHandle t) { asked.push_back(t); };
    auto* marker =
        dynamic_cast<CSeekarteStadt*>(Map().LayerList(CSeekarteScreen::TOWNS).Find(towns[1].GetValue())->drawable);
    ASSERT_NE(marker, nullptr);
    marker->NameClicked.emit();
    EXPECT_EQ(asked, (std::vector<CStadtHandle>{towns[1]}));

    // A cross that goes when its animation has run out; the other stays.
    Map().SetCross({7, 300, 300, u"a", true});
    Map().SetCross({8, 320, 300, u"b", false});
    Map().SetCross({8, 340, 300, u"c", false});  // the key is taken: nothing
    auto& crosses = Map().LayerList(CSeekarteScreen::CROSSES);
    ASSERT_EQ(crosses.Count(), 2u);
    EXPECT_EQ(crosses.Find(7)->offset, CPoint(10, 22));
    // Raises the end of the animation by hand. The cross is taken off the layer while its own
    // signal is still running.
    dynamic_cast<CSeekarteKreuz*>(crosses.Find(7)->drawable)->finished.emit();
    EXPECT_EQ(Crosses(), (std::vector<std::u16string>{u"b"}));
    // Runs one more frame after the removal, so a leftover reference to the cross would show up.
    h.Frame();
}

}  // namespace

namespace {

// Each window is opened with a step that closes it. The steps write their names down, and the list
// then shows which windows closed and in what order.
TEST(GameMenuWindows, CloseAllKeepsTheTableOrderCountsNeverGoBelowZeroAndAStepMayEndTheMenu)
{
    std::vector<std::string> closed;
    auto menu = std::make_unique<CGameMenu>();
    auto step = [&closed](const char* name) { return [&closed, name] { closed.push_back(name); }; };
    // Opened first, yet closed last below: the order comes from the menu's table and not from the
    // time of opening. It is also the one modal window.
    menu->OpenWindow(CGameMenu::TRANSFER, step("transfer"), true);
    menu->OpenWindow(CGameMenu::LOGBOOK, step("logbook"), false);
    menu->OpenWindow(CGameMenu::SHIPYARD, step("shipyard"), false);
    // Opening a window that is already open runs the old step first, so the count stays at three
    // instead of growing to four.
    menu->OpenWindow(CGameMenu::SHIPYARD, step("shipyard 2"), false);  // the first one goes
    EXPECT_EQ(closed, (std::vector<std::string>{"shipyard"}));
    EXPECT_EQ(menu->OpenWindowCount(), 3);
    EXPECT_EQ(menu->ModalWindowCount(), 1);
    closed.clear();
    menu->CloseAllWindows(false);
    EXPECT_EQ(closed, (std::vector<std::string>{"logbook", "shipyard 2", "transfer"}));
    EXPECT_EQ(menu->OpenWindowCount(), 0);
    EXPECT_EQ(menu->ModalWindowCount(), 0);
    menu->CloseWindow(CGameMenu::LOGBOOK);  // not open: nothing
    // Counting down from zero must leave zero; a negative count would swallow the next window that
    // opens.
    menu->CountOpenWindow(false);
    menu->CountModalWindow(false);
    EXPECT_EQ(menu->OpenWindowCount(), 0);
    EXPECT_EQ(menu->ModalWindowCount(), 0);

    // A close step that closes the next window itself, and one that ends the menu: the walk
    // stops there, and the menu's end closes what is left.
    closed.clear();
    // The plain pointer is needed because a step below resets the owning one. It must not be used
    // after the menu has gone.
    CGameMenu* raw = menu.get();
    menu->OpenWindow(
        CGameMenu::PUB,
        [&closed, raw] {
            closed.push_back("pub");
            // The walk still has the trade screen ahead of it. Its step must run once, so the walk
            // has to notice that the window is closed by now.
            raw->CloseWindow(CGameMenu::TRADE_SCREEN);
        },
        false);
    menu->OpenWindow(CGameMenu::TRADE_SCREEN, step("trade"), false);
    menu->OpenWindow(
        CGameMenu::WAREHOUSE,
        [&closed, &menu] {
            closed.push_back("warehouse");
            // Destroys the menu inside its own CloseAllWindows. After this step the walk must not
            // touch a member again.
            menu.reset();
        },
        false);
    menu->OpenWindow(CGameMenu::ROUTE_DIALOG, step("route"), false);
    raw->CloseAllWindows(false);
    EXPECT_EQ(menu, nullptr);
    // Trade appears once, although both the pub's step and the walk would close it. Route comes
    // last, from the menu's destructor.
    EXPECT_EQ(closed, (std::vector<std::string>{"pub", "trade", "warehouse", "route"}));
}

}  // namespace
