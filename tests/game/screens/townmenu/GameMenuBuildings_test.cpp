// The town menu's building windows on the demo data's screens: the window a building's click
// opens, the shipyard's and the warehouses' tabs, the enterprise and residence tabs by whose the
// building is, the school's and hospital's page, the interior videos and their queue.
#include "screens/ingame/TraderPortrait.h"
#include "screens/townmenu/CGameMenu.h"

#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CShipInfoOverlay.h"
#include "screens/ingame/CTownMode.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/trade/CShipyardScreen.h"

#include "Drawables/CButton.h"
#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "townview/CLightningView.h"

#include "Src/CDrawable.h"
#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"

#include "support/DataFolder.h"
#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"
#include "support/VelHarness.h"

#include "services/CSfxManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using NTestSupport::CEconomyTest;
using namespace NBuildings;

namespace {

// Drives the town menu with real windows but a faked video player, and checks what a building's
// click leaves behind. A click enters through OnHouseClicked, or a test calls the menu's Open
// method directly; the result is read back through Tabs, ActiveTab and the menu's own queries.
// Raised menu events and played video paths collect in two lists, so a test compares the last
// entry or the whole list. Office and Building work on whatever town currently points to, so a
// test that changes town must do so before calling them. The last test uses none of this and
// starts a whole new game instead.
struct BuildingWindows : CEconomyTest {
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    NVelLib::CW32StringManager strings;
    // Taken while the fixture is constructed, before SetUp replaces the global, so TearDown can
    // put the earlier manager back.
    NVelLib::CStringManager* previousStrings = NVelLib::g_pStringMgr;
    CGameMenu menu;
    CGameScreen screen;
    CHaendler* player = nullptr;
    CHaendler* rival = nullptr;
    CStadt* town = nullptr;
    // Each event is its five numbers joined by commas. In the tests the third is 1 when a window
    // opens and 0 when it closes: the shipyard gives "13,0,1,<town>,-1" and later
    // "13,0,0,<town>,-1".
    std::vector<std::string> events, videos;
    bool videoPlaying = false;
    sigc::connection recording;

    void SetUp() override
    {
        CEconomyTest::SetUp();
        strings.AddScriptDir("scripts", true);
        // The global now points into this fixture, so it has to be restored before the fixture is
        // destroyed.
        NVelLib::g_pStringMgr = &strings;
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        CBattleConst::Load();
        player = &NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true);
        rival = &NTestSupport::NewTrader(2, 100000, true);
        town = &NewTown(1);
        // The slot captures this, so the connection is kept and cut in TearDown; otherwise a later
        // test's events would write into a destroyed list.
        recording = NGameMenuEvents::Raised().connect(
            [this](std::uint32_t m, std::uint32_t s, std::uint32_t o, std::int32_t a, std::int32_t b) {
                events.push_back(std::to_string(m) + "," + std::to_string(s) + "," + std::to_string(o) + "," +
                                 std::to_string(a) + "," + std::to_string(b));
            });
        menu.Videos().enabled = [] { return true; };
        // Logs the path and reports success without opening a file. The box then counts as busy
        // until the menu stops the video or a test clears videoPlaying, which is how a test lets a
        // video end.
        menu.Videos().play = [this](const std::string& path, std::uint16_t) {
            videos.push_back(path);
            videoPlaying = true;
            return true;
        };
        menu.Videos().active = [this] { return videoPlaying; };
        menu.Videos().stop = [this] { videoPlaying = false; };
        // The bar's messages (and their videos) are this test's: an earlier test may have left some.
        GetMessageSystem().Reset();
        menu.CreateInterfaceBar();
        ASSERT_NE(menu.GetInterfaceBar(), nullptr);
        screen.Init(&menu);
        screen.SetTown(town->GetHandle());
        SetGameScreen(&screen);
        h.Frame();
    }
    void TearDown() override
    {
        // Disconnected first, so windows that close during the teardown below no longer record
        // events.
        recording.disconnect();
        menu.Reset();
        screen.Shutdown();
        SetGameScreen(nullptr);
        h.Frame();
        CBattleConst::Reset();
        NVelLib::g_pStringMgr = previousStrings;
        // The player's handle is global; emptied here, it does not leave the next test pointing at
        // this test's trader.
        SetPlayerHandle(CHaendlerHandle());
        CEconomyTest::TearDown();
    }
    CKontor& Office(CHaendler& trader, int warehouses)
    {
        // The warehouse count is written straight into the office's link and no house is built for
        // it. Count and houses are therefore independent: a test may give an office 3 warehouses
        // and place a single warehouse building.
        CKontor& office = *g_Kontors.Get(CreateKontor(trader.GetHandle(), town->GetHandle()));
        office.GetLink().warehouses = std::uint16_t(warehouses);
        return office;
    }
    // Places a building in the current town, owned by the given office or by nobody when office is
    // null. The local h hides the fixture's harness of the same name inside this method.
    CHouse& Building(CKontor* office, std::uint8_t type, bool finished)
    {
        // Static, so the column moves on across calls and tests in one run: 20, 26, 32 and so on,
        // all in row 60. As an 8-bit value it wraps, the 41st building landing at 260 - 256 = 4.
        static std::uint8_t x = 20;
        CHouse& h =
            *town->GetHouseList().AddBuilding(office ? office->GetHandle() : CKontorHandle(), type, x, 60, 0, false);
        x = std::uint8_t(x + 6);
        // Sets or clears only the completion bit and keeps the other state bits AddBuilding gave
        // the house.
        h.SetState(
            std::uint8_t(finished ? h.GetState() | CHouse::STATE_COMPLETE : h.GetState() & ~CHouse::STATE_COMPLETE));
        return h;
    }
    // The keys of the building window's tabs, "-" after a disabled one.
    std::string Tabs() const
    {
        const CTabControl* tabs = menu.BuildingTabWindow();
        if (!tabs)
            return "none";
        std::string out;
        // The result follows this list's order, not the order on screen, and a tab whose key is
        // missing here goes unreported, so a new tab needs its key added. With eff0 enabled and
        // eff1 disabled the string is "eff0 eff1-".
        for (std::int32_t key : {0xeff0, 0xeff1, 0xeff2, 0xaff0, 0xaff1, 0xaff2, 0x5150, 0x5250, 0x5350, 0x5450, 0x555b,
                                 0x9999, 0x9998, 0x9911, 0x9900, 0x9997, 0x9996, 1})
            if (const CTabEntry* t = tabs->FindTab(key)) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "%x", unsigned(key));
                out += std::string(out.empty() ? "" : " ") + hex + (t->enabled ? "" : "-");
            }
        return out;
    }
    // A click on the box's button as the player makes it.
    void Click(CGenericDialog* box, int button)
    {
        // A failed ASSERT returns from Click alone; the calling test carries on after it.
        ASSERT_NE(box, nullptr);
        h.Frame();
        NVelLib::CPoint at;
        box->GetButton(std::uint8_t(button))->AbsPos(at);
        // Aims 10 pixels right of and below the button's top left corner, so the button has to be
        // larger than that for the click to hit it.
        h.Move(at.x + 10, at.y + 10);
        h.LeftClick();
        h.Frame();
    }
    // Gives 0 when no tabbed building window is open, a value none of the expected tab keys has.
    std::int32_t ActiveTab() const { return menu.BuildingTabWindow() ? menu.BuildingTabWindow()->ActiveTabKey() : 0; }
    std::string TownValue() const { return std::to_string(town->GetHandle().GetValue()); }
};

}  // namespace

TEST_F(BuildingWindows, AShipyardOfAPlainTownOffersRenameAndRepairOnRepairWithTheSmallShipyardsVideo)
{
    town->SetFlags(TOWN_SHIPYARD_PLACED | TOWN_SHIPYARD_FINISHED);
    // Code 28 is the shipyard. The empty handle is enough because what opens depends on the town's
    // flags, not on a particular house.
    screen.OnHouseClicked(28, CGebaeudeHandle());
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::SHIPYARD));
    EXPECT_EQ(Tabs(), "5350 5450");
    EXPECT_EQ(ActiveTab(), 0x5450);
    EXPECT_EQ(videos, std::vector<std::string>{"videos/innenraeume/kleine_werft.wmv"});
    EXPECT_EQ(menu.Videos().Current(), 1);
    EXPECT_EQ(events.back(), "13,0,1," + TownValue() + ",-1");
    // Both tabs show the shipyard's page, in the mode of the tab.
    const auto* page = dynamic_cast<const CShipyardScreen*>(menu.BuildingPage(0x5450));
    // The cast yields null for any other kind of page, so this also checks the page's type.
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(menu.BuildingPage(0x5350), page);
    EXPECT_EQ(page->GetMode(), CShipyardScreen::MODE_REPAIR);
    EXPECT_EQ(page->GetTown(), town->GetHandle());
    EXPECT_NE(page->OptionalControl("WFT_ActionBtn"), nullptr);
    // Switching the tab changes the mode of the one shared page; the pointer taken above stays in
    // use and simply reports the new mode.
    menu.BuildingTabWindow()->SelectTab(0x5350);
    EXPECT_EQ(page->GetMode(), CShipyardScreen::MODE_RENAME);
    // Closing stops the shipyard's video and tells the missions.
    menu.CloseWindow(CGameMenu::SHIPYARD);
    EXPECT_EQ(menu.BuildingTabWindow(), nullptr);
    EXPECT_EQ(menu.Videos().Current(), -1);
    EXPECT_FALSE(videoPlaying);
    EXPECT_EQ(events.back(), "13,0,0," + TownValue() + ",-1");
    EXPECT_EQ(menu.OpenWindowCount(), 0);
}

// The repair tab starts on the convoy the player has selected, not on the first of its list.
TEST_F(BuildingWindows, TheRepairTabStartsOnThePlayersSelectedConvoy)
{
    town->SetFlags(TOWN_SHIPYARD_PLACED | TOWN_SHIPYARD_FINISHED);
    std::vector<CKonvoi*> convoys;
    // Three convoys, each with one ship lying in the town, so that a selected convoy can differ
    // from the one the page would pick by itself.
    for (int i = 0; i < 3; ++i) {
        CKonvoi* k = g_Convoys.Get(g_Convoys.Alloc());
        ASSERT_NE(k, nullptr);
        k->Owner = player->GetHandle().GetValue();
        k->Type = CONVOY_PLAYER;
        k->AddShip(CreateSchiff(town->GetHandle(), player->GetHandle(), 2));
        k->State = SHIPSTATE_TOWN;
        k->SetTown(town->GetHandle());
        player->GetConvoys().Add(k->GetHandle());
        ASSERT_NE(k->Ships[0].Resolve(), nullptr);
        CSchiff& ship = *k->Ships[0].Resolve();
        // Half the hull is gone, which gives the repair page a reason to offer the convoy.
        ship.SetHull(ship.GetMaxHull() / 2);
        k->UpdateDerived();
        convoys.push_back(k);
    }
    // Returns the convoy the repair page has picked, or an empty handle when there is no such
    // page, it shows another part, or its selection lies outside the list. EXPECT is used because
    // ASSERT needs a function returning void.
    const auto shown = [this] {
        const auto* page = dynamic_cast<const CShipyardScreen*>(menu.BuildingPage(0x5450));
        EXPECT_NE(page, nullptr);
        if (page == nullptr || page->GetRepairPart() != 0 || page->GetSelected() < 0 ||
            std::size_t(page->GetSelected()) >= page->ConvoyList().size())
            return CConvoyHandle();
        return page->ConvoyList()[std::size_t(page->GetSelected())];
    };
    // Opened before this test selects anything, to learn which convoy the page picks by default.
    menu.OpenShipyard();
    const CConvoyHandle first = shown();
    ASSERT_FALSE(first.IsEmpty()) << "the page offers the damaged convoys";
    menu.CloseWindow(CGameMenu::SHIPYARD);
    for (const CKonvoi* k : convoys) {
        // The default convoy is skipped: it would come up even if the page ignored the selection,
        // so it proves nothing.
        if (k->GetHandle() == first)
            continue;
        screen.GetSelection()->SelectConvoy(k->GetHandle());
        menu.OpenShipyard();
        EXPECT_EQ(shown(), k->GetHandle());
        menu.CloseWindow(CGameMenu::SHIPYARD);
    }
}

TEST_F(BuildingWindows, AGovernorsOrViceroysSeatAddsBuyAndSellAndTheGreatShipyard)
{
    // The finished flag alone is set here, without the placed flag, and the shipyard still opens.
    town->SetFlags(TOWN_SHIPYARD_FINISHED);
    for (std::uint32_t seat : {std::uint32_t(WARN_GOVERNOR_SEAT), std::uint32_t(WARN_VICEROY_SEAT)}) {
        town->SetWarningFlags(seat);
        // The list is compared as a whole in each pass, so the video of the previous seat must not
        // remain in it.
        videos.clear();
        videoPlaying = false;
        menu.OpenShipyard();
        EXPECT_EQ(Tabs(), "5150 5250 5350 5450") << seat;
        EXPECT_EQ(ActiveTab(), 0x5150) << seat;
        EXPECT_EQ(videos, std::vector<std::string>{"videos/innenraeume/grosse_werft.wmv"}) << seat;
        menu.CloseWindow(CGameMenu::SHIPYARD);
        // Cleared so the viceroy's pass does not succeed on the governor's flag.
        town->ClearWarningFlags(seat);
    }
    // A town without a finished shipyard opens nothing.
    town->ClearFlags(TOWN_SHIPYARD_FINISHED);
    screen.OnHouseClicked(28, CGebaeudeHandle());
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::SHIPYARD));
    EXPECT_EQ(menu.OpenWindowCount(), 0);
}

TEST_F(BuildingWindows, TheWarehouseNeedsAnOfficeAndAnotherTradersShowsTheOthersWarehouses)
{
    // Three warehouses standing and two unfinished: the rival's page further down counts both
    // kinds.
    CKontor& rivalOffice = Office(*rival, 3);
    rivalOffice.GetLink().warehousesUnfinished = 2;
    CHouse& theirs = Building(&rivalOffice, TYPE_WAREHOUSE, true);
    // Without an office of the player nothing opens, not even from the shortcut's empty handle.
    menu.OpenWarehouse(CGebaeudeHandle());
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::WAREHOUSE));
    EXPECT_EQ(menu.OpenWindowCount(), 0);
    CKontor& own = Office(*player, 1);
    CHouse& mine = Building(&own, TYPE_WAREHOUSE, true);
    screen.OnHouseClicked(TYPE_WAREHOUSE, mine.GetHandle());
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::WAREHOUSE));
    EXPECT_EQ(Tabs(), "555b 9999 9911 9900");
    EXPECT_EQ(ActiveTab(), 0x555b);
    // The tab carries the handle of the player's office as its data, which ties the page to that
    // office.
    EXPECT_EQ(menu.BuildingTabWindow()->GetTabData(0x9900), own.GetHandle().GetValue());
    EXPECT_EQ(videos.back(), "videos/innenraeume/lagerhaus.wmv");
    EXPECT_EQ(events.back(), "10,0,1," + std::to_string(own.GetHandle().GetValue()) + ",-1");
    // Another trader's warehouse replaces it; its count leaves the player's own out.
    screen.OnHouseClicked(TYPE_WAREHOUSE, theirs.GetHandle());
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::WAREHOUSE));
    // The closing event has -1 where the opening one had the office. That it is still the last
    // entry shows the rival's window raised no event after it.
    EXPECT_EQ(events.back(), "10,0,0,-1,-1");
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::ENEMY_WAREHOUSE));
    EXPECT_EQ(menu.OpenWindowCount(), 1);
    const CBaseControl* page = menu.BuildingPage(1);
    ASSERT_NE(page, nullptr);
    // 3 finished + 2 unfinished = 5. The player's own warehouse would have made it 6.
    EXPECT_EQ(NDialogTextParts::Text(page->OptionalControl("LG_LagerhausTxt")), u"5");
    // It follows the offices at each update.
    rivalOffice.GetLink().warehouses = 1234;
    menu.Update();
    // 1234 finished + 2 still unfinished = 1236, written by the game's own number formatter so the
    // expected text has the same form.
    EXPECT_EQ(NDialogTextParts::Text(page->OptionalControl("LG_LagerhausTxt")), FormatNumber(1236, true));
}

TEST_F(BuildingWindows, ThePalaceWarehouseHasTheSamePagesWithoutVideoOrEvent)
{
    Office(*player, 1);
    // Taken after the office is made, so only events caused by the click itself would change the
    // count.
    const std::size_t before = events.size();
    screen.OnHouseClicked(35, CGebaeudeHandle());
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::PALACE_WAREHOUSE));
    EXPECT_EQ(Tabs(), "9999 9998 9997 9996");
    EXPECT_EQ(ActiveTab(), 0x9999);
    EXPECT_TRUE(videos.empty());
    EXPECT_EQ(events.size(), before);
}

TEST_F(BuildingWindows, EnterpriseTabsFollowWhetherTheBuildingIsFinishedAndWhoseItIs)
{
    // The tabs column is what Tabs() must return and mode0 the mode of the first panel: 0 for the
    // player's own building, 1 for another trader's. On another's unfinished building eff1 is
    // there in any case but enabled only once the player's office has a warehouse, so 0 warehouses
    // gives "eff1-" just as no office does. In the player's own town eff1 goes and eff2 stays.
    struct SCase {
        const char* label;
        bool finished, players, playerTown;
        int office;  // the player's office: -1 none, else its warehouses
        const char* tabs;
        int mode0;
    } cases[] = {
        {"another's unfinished, no office", false, false, false, -1, "eff0 eff1-", 1},
        {"another's unfinished, office without warehouse", false, false, false, 0, "eff0 eff1-", 1},
        {"another's unfinished, office with one warehouse", false, false, false, 1, "eff0 eff1", 1},
        {"own finished", true, true, false, 1, "eff0 eff1 eff2", 0},
        {"another's finished: neither sale nor demolition", true, false, false, 1, "eff0", 1},
        {"own finished in the player's town", true, true, true, 1, "eff0 eff2", 0},
    };
    for (const SCase& c : cases) {
        // A fresh town for each case keeps offices and flags of the earlier ones out. It is
        // assigned to the fixture's member because Office and Building read it, and the screen has
        // to be told as well.
        town = &NewTown(1);
        screen.SetTown(town->GetHandle());
        if (c.playerTown)
            town->SetFlags(TOWN_PLAYER_TOWN);
        // Zero and -1 differ: 0 makes an office without warehouses, -1 makes no office at all.
        CKontor* own = c.office >= 0 ? &Office(*player, c.office) : nullptr;
        CKontor& theirs = Office(*rival, 1);
        CHouse& house = Building(c.players ? own : &theirs, 3, c.finished);
        screen.OnHouseClicked(3, house.GetHandle());
        ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::ENTERPRISE)) << c.label;
        EXPECT_EQ(Tabs(), c.tabs) << c.label;
        EXPECT_EQ(ActiveTab(), 0xeff0) << c.label;
        ASSERT_NE(menu.BuildingPanel(0), nullptr);
        EXPECT_EQ(menu.BuildingPanel(0)->mode, c.mode0) << c.label;
        EXPECT_EQ(menu.BuildingPanel(0)->building, house.GetHandle()) << c.label;
        EXPECT_TRUE(menu.IsMenuOpen(11, -1, std::int32_t(town->GetHandle().GetValue()),
                                    std::int32_t(house.GetHandle().GetValue())))
            << c.label;
        // Each case must begin with no window open, or IsWindowOpen could report the previous
        // one's.
        menu.CloseAllWindows(false);
        EXPECT_EQ(menu.OpenWindowCount(), 0) << c.label;
    }
}

TEST_F(BuildingWindows, AResidencesPurchaseNeedsNoWarehouseAndARebuildWaitsForTheUpdate)
{
    CKontor& theirs = Office(*rival, 1);
    CHouse& house = Building(&theirs, TYPE_HOUSE, false);
    screen.OnHouseClicked(TYPE_HOUSE, house.GetHandle());
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::RESIDENCE));
    // The player has no office here at all, yet aff1 carries no "-"; an enterprise in the same
    // situation would show its second tab disabled.
    EXPECT_EQ(Tabs(), "aff0 aff1");
    EXPECT_EQ(events.back(), "12,0,1," + TownValue() + "," + std::to_string(house.GetHandle().GetValue()));
    // The purchase done: the window is rebuilt at the next update, not inside the panel's signal.
    Office(*player, 0);
    // Owner and state are set by hand to stand for a finished purchase. Once the house is both the
    // player's and complete, the rebuilt window gains the third tab, aff2.
    house.SetOwnerOffice(FindKontor(player->GetHandle(), town->GetHandle())->GetHandle());
    house.SetComplete();
    menu.RebuildBuildingWindowLater();
    EXPECT_EQ(Tabs(), "aff0 aff1");
    menu.Update();
    EXPECT_EQ(Tabs(), "aff0 aff1 aff2");
    EXPECT_EQ(menu.OpenWindowCount(), 1);
}

// The residence window takes its kind from the house's own type, 16 for a house the town does
// not know; its panels carry that kind, and a rebuild keeps it.
TEST_F(BuildingWindows, AResidenceWindowsKindIsItsHousesType)
{
    CKontor& theirs = Office(*rival, 1);
    struct SCase {
        const char* label;
        int type;  // -1: a handle no house of the town has
        std::uint8_t kind;
    } cases[] = {
        {"a house of level 1", TYPE_HOUSE, 16},
        {"a house of level 2", TYPE_HOUSE + 1, 17},
        {"a house of level 6", TYPE_HOUSE + 5, 21},
        {"no such house", -1, 16},
    };
    for (const SCase& c : cases) {
        // Stays empty in the last case, which then has to fall back to kind 16.
        CGebaeudeHandle handle;
        if (c.type >= 0) {
            CHouse& house = Building(&theirs, std::uint8_t(c.type), true);
            // Makes sure the house really got the type asked for. The kind follows it one for one:
            // TYPE_HOUSE gives 16, so TYPE_HOUSE + 5 gives 16 + 5 = 21.
            ASSERT_EQ(house.GetType(), c.type) << c.label;
            handle = house.GetHandle();
        }
        menu.OpenResidenceInfo(handle);
        ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::RESIDENCE)) << c.label;
        ASSERT_NE(menu.BuildingPanel(0), nullptr) << c.label;
        EXPECT_EQ(menu.BuildingPanel(0)->kind, c.kind) << c.label;
        EXPECT_EQ(ActiveTab(), 0xaff0) << c.label;
        menu.RebuildBuildingWindowLater();
        menu.Update();
        // The panel is fetched anew after the rebuild; a pointer kept from before it may no longer
        // belong to the window.
        ASSERT_NE(menu.BuildingPanel(0), nullptr) << c.label;
        EXPECT_EQ(menu.BuildingPanel(0)->kind, c.kind) << c.label;
        menu.CloseAllWindows(false);
    }
}

TEST_F(BuildingWindows, DemolitionIsAskedForAndOnlyTheOwnersFinishedBuildingGoes)
{
    CKontor& own = Office(*player, 1);
    CKontor& theirs = Office(*rival, 1);
    CHouse& foreign = Building(&theirs, 5, true);
    CHouse& unfinished = Building(&own, 5, false);
    // The town itself refuses: another trader's finished building and the player's own unfinished
    // one both stay, even without any dialog involved.
    EXPECT_FALSE(town->DemolishBuilding(foreign.GetHandle()));
    EXPECT_FALSE(town->DemolishBuilding(unfinished.GetHandle()));
    EXPECT_NE(town->GetHouseByHandle(foreign.GetHandle()), nullptr);
    CHouse& mine = Building(&own, 5, true);
    // Copied while the house exists. After the demolition the reference mine must not be used, and
    // the handle is what shows that the house is gone.
    const CGebaeudeHandle handle = mine.GetHandle();
    screen.OnHouseClicked(5, handle);
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::ENTERPRISE));
    // No answers nothing; Yes pulls it down with its sound and the window closes at the next
    // update.
    const std::vector<int>& played = GetSfxManager().GetRequestedRows();
    GetSfxManager().ClearRequestedRows();
    menu.ConfirmDemolition(handle);
    ASSERT_EQ(menu.MessageBoxCount(), 1u);
    // Button 1 is No and button 0 is Yes.
    Click(menu.NewestMessageBox(), 1);
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
    EXPECT_NE(town->GetHouseByHandle(handle), nullptr);
    // Row 86 is the demolition's sound. It must not be requested after No, and exactly once after
    // Yes.
    EXPECT_EQ(std::count(played.begin(), played.end(), 86), 0);
    menu.ConfirmDemolition(handle);
    Click(menu.NewestMessageBox(), 0);
    h.Frame();
    EXPECT_EQ(town->GetHouseByHandle(handle), nullptr);
    EXPECT_EQ(std::count(played.begin(), played.end(), 86), 1);
    // Between the demolition and the next update the window is still open for a house that no
    // longer exists, so code running in that gap has to look the house up by handle and expect
    // null.
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::ENTERPRISE));
    menu.Update();
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::ENTERPRISE));
    EXPECT_EQ(menu.OpenWindowCount(), 0);
}

TEST_F(BuildingWindows, TheSchoolAndTheHospitalNameTheirFounderAndTheirDay)
{
    town->MarkSchool(true);
    // The clock moves on between the two foundings so that their dates differ. With equal dates a
    // page showing the wrong building's day would still pass.
    g_Welt.SetTime(g_Welt.GetTime() + 256 * 40);
    town->MarkHospital(true);
    std::u16string name = FormatTraderName(player->GetHandle());
    for (std::uint8_t kind : {std::uint8_t(TYPE_SCHOOL), std::uint8_t(TYPE_HOSPITAL)}) {
        screen.OnHouseClicked(kind, CGebaeudeHandle());
        ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::SPECIAL_BUILDING));
        // Fetched inside the loop because the second click opens the page again for the other
        // building.
        const CBaseControl* page = menu.BuildingPage(1);
        ASSERT_NE(page, nullptr);
        std::uint8_t d = 0, m = 0;
        std::uint16_t y = 0;
        CWelt::CalcDate(kind == TYPE_SCHOOL ? town->GetSchoolDate() : town->GetHospitalDate(), d, m, y);
        std::u16string date;
        FormatDate(date, d, m, y);
        EXPECT_EQ(NDialogTextParts::Text(page->OptionalControl("SGB_Caption")),
                  LoadText(kind == TYPE_SCHOOL ? "IDTM_GEBAEUDE_SCHULE" : "IDTM_GEBAEUDE_SPITAL"));
        const std::u16string text = NDialogTextParts::Text(page->OptionalControl("SGB_Text"));
        EXPECT_NE(text.find(name), std::u16string::npos);
        EXPECT_NE(text.find(date), std::u16string::npos);
    }
    EXPECT_NE(town->GetSchoolDate(), town->GetHospitalDate());
    // A page without its text box: the filler names it, and the window stays open.
    CBaseControl* page = menu.BuildingPage(1);
    ASSERT_NE(page, nullptr);
    page->OptionalControl("SGB_Text")->Destroy();
    h.Frame();
    // Stays as it is if the filler does not throw, which makes a failed comparison below explain
    // itself.
    std::string error = "nothing thrown";
    try {
        menu.FillSpecialBuildingInfo(TYPE_HOSPITAL);
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "?::CreateControl : Could not load drawable: 'SGB_Text'");
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::SPECIAL_BUILDING));
}

TEST_F(BuildingWindows, TheVideoTableNamesEveryFileAndItsJingle)
{
    // A sample of the table, with valid indices from 0 to 105; 106 and -1 lie outside it and give
    // an empty path and jingle -1. The rows sit mostly where one series ends and the next begins,
    // since a slip in one entry shifts those after it. File numbers are not a plain offset of the
    // index: 92 belongs to 01, but 97 to 07 and 104 to 14.
    const struct {
        int index;
        const char* path;
        int jingle;
    } rows[] = {{0, "videos/innenraeume/Markt.wmv", -1},
                {9, "videos/innenraeume/Festausrichter.wmv", -1},
                {10, "videos/innenraeume/Gouverneur_En.wmv", -1},
                {13, "videos/innenraeume/Gouverneur_Sp.wmv", -1},
                {21, "videos/innenraeume/Gouv_Schatz_Sp.wmv", -1},
                {26, "videos/innenraeume/Haendler04.wmv", -1},
                {27, "videos/innenraeume/Haendler00_M.wmv", -1},
                {39, "videos/innenraeume/Pirat04.wmv", -1},
                {47, "videos/innenraeume/Vizekoenig_General_Sp.wmv", -1},
                {59, "videos/innenraeume/Stadtverw_Schatz_Sp.wmv", -1},
                {60, "videos/innenraeume/Stadtverwaltung_leer.wmv", -1},
                {62, "videos/innenraeume/Gouverneur_leer.wmv", -1},
                {63, "videos/innenraeume/Baumeister_leer.wmv", -1},
                {64, "videos/innenraeume/Tochter_En01.wmv", -1},
                {71, "videos/innenraeume/Tochter_Sp02.wmv", -1},
                {72, "videos/innenraeume/Kneipe_leer.wmv", -1},
                {73, "videos/innenraeume/Gemahlin_En01.wmv", -1},
                {80, "videos/innenraeume/Gemahlin_Sp02.wmv", -1},
                {81, "videos/aufstieg/Aufstieg_00.wmv", 1},
                {90, "videos/aufstieg/Aufstieg_09.wmv", 1},
                {91, "videos/00_Mission_erfuellt.wmv", 1},
                {92, "videos/01_Mission_fehlgeschlagen.wmv", 3},
                {97, "videos/07_Piratenversteck_vernichtet.wmv", 2},
                {104, "videos/14_Heirat.wmv", 4},
                {105, "videos/15_Fest.wmv", 1},
                {106, "", -1},
                {-1, "", -1}};
    for (const auto& r : rows) {
        EXPECT_EQ(CInteriorVideos::Path(r.index), r.path) << r.index;
        EXPECT_EQ(CInteriorVideos::Jingle(r.index), r.jingle) << r.index;
    }
}

TEST_F(BuildingWindows, AQueuedVideoWaitsForAnIdleBoxInTheSeaMapOrTheTown)
{
    // Index 5 is now the current video and the faked box stays busy, which the queueing below
    // relies on.
    menu.PlayVideo(5, CGameMenu::VIDEO_KEEPS_MUSIC);
    ASSERT_EQ(videos.size(), 1u);
    // The current one again, and one beyond the table, play nothing.
    menu.PlayVideo(5, CGameMenu::VIDEO_KEEPS_MUSIC);
    menu.PlayVideo(106, 0);
    EXPECT_EQ(videos.size(), 1u);
    menu.Videos().Queue(5);
    menu.Videos().Queue(91);
    menu.Videos().Queue(91);
    // Of three requests one is left: 5 is dropped because it is the current video, and the second
    // 91 because 91 is already waiting.
    EXPECT_EQ(menu.Videos().Queued(), std::deque<int>{91});
    // Busy box, then a battle view: it waits.
    screen.SetViewMode(CGameScreen::SEA_MAP);
    menu.Update();
    EXPECT_EQ(videos.size(), 1u);
    // The video has ended. From here the box is idle, so in the battle view only the view mode can
    // hold the queue back.
    videoPlaying = false;
    screen.SetViewMode(CGameScreen::SEA_BATTLE);
    menu.Update();
    EXPECT_EQ(videos.size(), 1u);
    screen.SetViewMode(CGameScreen::SEA_MAP);
    menu.Update();
    // Idle box and sea map together: the update takes 91 out of the queue and plays it.
    ASSERT_EQ(videos.size(), 2u);
    EXPECT_EQ(videos.back(), "videos/00_Mission_erfuellt.wmv");
    EXPECT_TRUE(menu.Videos().Queued().empty());
    EXPECT_EQ(menu.Videos().Current(), 91);
    // Videos switched off in the options: nothing plays.
    menu.Videos().enabled = [] { return false; };
    videoPlaying = false;
    // Index 0 is in the table, is not the current video and finds the box idle, so the
    // switched-off option is the only thing left to stop it.
    menu.PlayVideo(0, CGameMenu::VIDEO_KEEPS_MUSIC);
    EXPECT_EQ(videos.size(), 2u);
}

TEST_F(BuildingWindows, TheWindowsOfTheTownAndTheHousesWithoutAWindowOfTheirOwn)
{
    // The town's information and its seal: each opens modal, one at a time.
    screen.OnHouseClicked(26, CGebaeudeHandle());
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::TOWN_INFO));
    EXPECT_EQ(menu.ModalWindowCount(), 1);
    EXPECT_EQ(events.back(), "3,0,1," + TownValue() + ",-1");
    // Code 36 leads to the same window as code 26.
    screen.OnHouseClicked(36, CGebaeudeHandle());
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::TOWN_INFO));
    menu.OpenInhabitantsInfo();
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TOWN_INFO));
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::INHABITANTS_INFO));
    EXPECT_EQ(menu.OpenWindowCount(), 1);
    // The inhabitants' window replaces the town's information and the modal count stays at 1. A
    // window that closed without giving its modal state back would make it 2.
    EXPECT_EQ(menu.ModalWindowCount(), 1);
    menu.OpenPoliticalMap();
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::POLITICAL_MAP));
    // The political map is not modal, so the count drops to 0 while the window is open.
    EXPECT_EQ(menu.ModalWindowCount(), 0);
    menu.OpenAutoTradeRoutes();
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::ROUTE_DIALOG));
    EXPECT_EQ(menu.ModalWindowCount(), 1);
    menu.CloseAllWindows(false);
    EXPECT_EQ(menu.OpenWindowCount(), 0);
    EXPECT_EQ(menu.ModalWindowCount(), 0);
    // House codes without a window of their own, 255 being the largest an 8-bit type can hold: the
    // click must be ignored and open nothing.
    for (std::uint32_t kind : {30u, 31u, 33u, 38u, 255u}) {
        screen.OnHouseClicked(kind, CGebaeudeHandle());
        EXPECT_EQ(menu.OpenWindowCount(), 0) << kind;
    }
}

TEST_F(BuildingWindows, AConvoysFlagOrPortraitIsOnlyLookedUp)
{
    CKonvoi& k = *g_Convoys.Get(g_Convoys.Alloc());
    // The flag's file number is the nation in two digits, 3 giving nation03. Nation 4 has a
    // picture only with type 7 or 8, and nation 6 has none, which yields an empty path.
    const struct {
        std::uint8_t nation, type;
        const char* path;
    } rows[] = {{0, 1, "images\\interface\\nation00.aim"},
                {3, 1, "images\\interface\\nation03.aim"},
                {4, 7, "images\\interface\\piraten\\spielerpirat.aim"},
                {4, 8, "images\\interface\\piraten\\spielerpirat.aim"},
                {6, 1, ""}};
    for (const auto& r : rows) {
        k.Nation = r.nation;
        k.Type = r.type;
        EXPECT_EQ(GetTraderPortraitPath(k.GetHandle()), r.path) << int(r.nation);
    }
    k.Nation = 4;
    k.Type = 1;
    // The owner is copied before the lookup and compared after it, to show that asking for a
    // portrait does not change the convoy.
    const CObjectHandle owner(k.Owner);
    EXPECT_EQ(GetTraderPortraitPath(k.GetHandle()), "");
    EXPECT_EQ(CObjectHandle(k.Owner), owner);
    EXPECT_EQ(GetTraderPortraitPath(CConvoyHandle()), "");
}

TEST_F(BuildingWindows, TheTownModeShowsTheTownScrollsByItsKeysAndLetsTheTownGoOnLeaving)
{
    // The layout comes before the switch to the town view, which must find nodes to show.
    town->InitLayout(0, false);
    town->SetFlags(TOWN_SHIPYARD_FINISHED);
    screen.SetViewMode(CGameScreen::TOWN);
    CTownMode* mode = screen.GetTownMode();
    ASSERT_NE(mode, nullptr);
    CLightningView* view = CLightningView::Get();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(view->GetTown(), town->GetHandle());
    EXPECT_FALSE(view->Nodes().empty());
    // The harbour's ship panels stand ready for the town view, and for it alone.
    ASSERT_NE(menu.ShipInfo(), nullptr);
    EXPECT_TRUE(menu.ShipInfo()->IsEnabled());
    // An empty handle still gets the panel while the town view is up; after leaving, the same call
    // returns null.
    EXPECT_EQ(menu.GetShipInfo(CObjectHandle()), menu.ShipInfo());
    // Its frames pass through the mode.
    h.Frame();
    h.Frame();
    EXPECT_EQ(mode->FramesSeen(), 2);
    std::vector<int> held;
    // Keyboard, focus and frame time are replaced so that scrolling does not depend on the
    // machine. held is captured by reference: assigning a new list to it is how keys are pressed
    // and released below.
    mode->keyHeld = [&held](int vk) { return std::find(held.begin(), held.end(), vk) != held.end(); };
    mode->focused = [] { return true; };
    mode->frameMs = [] { return 20u; };
    view->CentreOn(2000, 1100);
    // The keys are Windows key codes: 0x25 left, 0x26 up, 0x27 right, 0x28 down. A frame of 20 ms
    // moves the view 50 units; y grows downwards, so up is -50. A diagonal moves the full 50 on
    // both axes, and opposite keys add up to 0.
    const struct {
        const char* label;
        std::vector<int> keys;
        float dx, dy;
    } rows[] = {{"right", {0x27}, 50, 0},
                {"up", {0x26}, 0, -50},
                {"down and left", {0x28, 0x25}, -50, 50},
                {"left and right cancel", {0x25, 0x27}, 0, 0},
                {"up and down cancel", {0x26, 0x28}, 0, 0}};
    for (const auto& r : rows) {
        held = r.keys;
        const float x = view->m_centreX, y = view->m_centreY;
        mode->FrameUpdate();
        EXPECT_FLOAT_EQ(view->m_centreX - x, r.dx) << r.label;
        EXPECT_FLOAT_EQ(view->m_centreY - y, r.dy) << r.label;
    }
    // A screen that takes the keys stops the scrolling.
    held = {0x27};
    // The block goes by name, so it has to be lifted with the same name.
    screen.BlockViewInput("DockYard");
    const float x = view->m_centreX;
    mode->FrameUpdate();
    EXPECT_FLOAT_EQ(view->m_centreX, x);
    screen.UnblockViewInput("DockYard");
    // Page Down zooms in, Page Up out, one level at a time.
    held = {0x22};
    // 0x22 is Page Down. One update with the key held sets the target level to 0.
    mode->FrameUpdate();
    EXPECT_EQ(view->m_targetZoomLevel, 0);
    // The town view's building click reaches the screen's window table.
    HouseClickedSignal.emit(28, CGebaeudeHandle());
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::SHIPYARD));
    // Leaving the town undoes what entering it set up: the building window closes, the ship panels
    // go, the view hides, and both the view and the screen forget the town.
    screen.SetViewMode(CGameScreen::SEA_MAP);
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::SHIPYARD));
    EXPECT_EQ(menu.ShipInfo(), nullptr);
    EXPECT_EQ(menu.GetShipInfo(CObjectHandle()), nullptr);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_TRUE(view->GetTown().IsEmpty());
    EXPECT_TRUE(screen.GetTown().IsEmpty());
    // Back in the town the view shows it again.
    screen.SetTown(town->GetHandle());
    // The town has to be set again before the mode is switched, because leaving emptied the
    // screen's town.
    screen.SetViewMode(CGameScreen::TOWN);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(view->GetTown(), town->GetHandle());
}

TEST(TownModeHouses, TheMouseFindsAHouseInTheViewOfANewGamesHomeTown)
{
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    // A real new game is needed for a home town with houses already laid out; the harness and the
    // data folder must exist before it starts.
    g_GameFlow.StartNewGame();
    const CHaendler* player = GetPlayerHandle().Resolve();
    ASSERT_NE(player, nullptr);
    CLightningView* view = CLightningView::Create("CLightningView", nullptr, 0);
    view->SetSize(1024, 768);
    view->Create();
    // The view starts without a town and is given the player's home town only afterwards.
    view->Init(CStadtHandle(), true);
    view->SetTown(player->GetHomeTown());
    view->Show(true);
    h.Frame();
    h.Frame();
    // With a house in the middle of the view the mouse finds it there.
    const SPlacedNode* house = nullptr;
    // Takes the first node with a type code from 63 to 68. The pointer leads into the view's own
    // list, so the column and row are read from it before the next frame runs.
    for (const SPlacedNode& n : view->Nodes())
        if (n.typeCode >= 63 && n.typeCode <= 68 && !house)
            house = &n;
    ASSERT_NE(house, nullptr);
    float x = 0, y = 0;
    CLightningView::TileToWorld(house->column, house->row, x, y);
    // The centre lies 40 units above the house's tile point, since y grows downwards; the middle
    // of the view then falls on the house and not at its foot.
    view->CentreOn(x, y - 40);
    h.Frame();
    EXPECT_TRUE(CTownMode::LogHouseInView(*view));
    // The qualified name calls CDrawable's own Destroy directly, without virtual dispatch. The
    // view goes, and a frame runs, before the game it shows is reset.
    view->NVelLib::CDrawable::Destroy();
    h.Frame();
    // The game flow is global, so the started game is cleared away for the tests that follow.
    g_GameFlow.Reset();
}
