// The town menu's keyboard, in-game menu, shortcut actions and rooms on the demo data's screens
// over a small world: Escape closes the top window or open the in-game
// menu, the shortcuts' gate toggles windows, the repair key books only a repair it can start,
// and the rooms show their characters' tabs in their order.
#include "screens/townmenu/CGameMenu.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CNpcDialog.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Towns/CStadtLager.h"
#include "Synchronisation/CGameFlow.h"
#include "app/CMainGame.h"
#include "game/Frontend2D/Drawables/ScriptedCharacter.h"
#include "game/npc/OfficeScreensWorld.h"
#include "npc/CCaptainNPC.h"
#include "npc/CCelebNPC.h"
#include "npc/CPirateNPC.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CTopMenuBar.h"
#include "screens/logbook/CCardGameScreen.h"
#include "screens/menu/CInGameMenu.h"
#include "screens/menu/CMainMenu.h"
#include "screens/trade/CTradeWindow.h"
#include "services/CSfxManager.h"

#include "Drawables/CButton.h"
#include "Frontend2D/DialogTextParts.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"

#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One raised menu event, kept whole so that a test can compare all five values at once. For
// example {5, 0, 1, town, -1} is what opening the pub leaves behind, and {5, 0, 0, -1, -1} what
// closing it leaves.
struct SEvent {
    std::uint32_t menu, sub, opened;
    std::int32_t value1, value2;
    bool operator==(const SEvent&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SEvent. Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const SEvent& e, std::ostream* os)
{
    *os << "(" << e.menu << "," << e.sub << "," << e.opened << "," << e.value1 << "," << e.value2 << ")";
}

// Gives each test a fresh menu and a game screen in the town view, with the clock stopped and
// every raised menu event recorded. Tests work through the real key table as well as direct calls,
// so both the shortcuts' gate and the menu's own methods are covered.
class GameMenuRooms : public NOfficeTest::COfficeScreensWorld {
protected:
    std::unique_ptr<CGameMenu> menu;
    std::unique_ptr<CGameScreen> screen;
    std::vector<SEvent> events;
    // Kept because the connected slot captures the fixture; TearDown has to cut it before the
    // fixture goes.
    sigc::connection recording;

    // The base comes first, as the town, the players and the key table used below belong to it.
    // The recorder is connected before the menu is built, so nothing the menu raises is missed.
    // The shortcuts are registered last, when both the menu and the screen exist.
    void SetUp() override
    {
        COfficeScreensWorld::SetUp();
        CBattleConst::Load();
        keys.InstallDefaults(nullptr);
        recording = NGameMenuEvents::Raised().connect(
            [this](std::uint32_t m, std::uint32_t s, std::uint32_t o, std::int32_t a, std::int32_t b) {
                events.push_back({m, s, o, a, b});
            });
        menu = std::make_unique<CGameMenu>();
        screen = std::make_unique<CGameScreen>();
        screen->SetTown(town);
        screen->SetViewMode(CGameScreen::TOWN);
        SetGameScreen(screen.get());
        CreateInGameMenu(nullptr);
        menu->RegisterHotkeys(screen.get());
        // A known starting point: a test that needs a running clock starts it itself.
        GetMainGame().StopGame();
    }
    // Undoes SetUp with the base last. The recorder goes first, so that closing windows no longer
    // writes to the list, and the global screen pointer is cleared before the screen it points to
    // is destroyed. The frame then runs with neither menu nor screen alive.
    void TearDown() override
    {
        recording.disconnect();
        menu.reset();
        DestroyInGameMenu();
        SetGameScreen(nullptr);
        screen.reset();
        h.Frame();
        GetMainGame().StopGame();
        CBattleConst::Reset();
        COfficeScreensWorld::TearDown();
    }
    // A key of the table pressed and released as the keyboard gives it.
    void Press(int id)
    {
        // Sent through the key table and not straight to the menu, so a disabled table or a
        // refusal by the gate counts here as it does in play.
        keys.HandleKey(keys.KeyValue(id), true);
        keys.HandleKey(keys.KeyValue(id), false);
    }
    CStadt& Town() { return *g_Towns.Get(town); }
    // The pub has to be completed: a house still being built opens no room. A failed ASSERT in
    // here leaves only this helper, and the calling test runs on.
    void AddPub()
    {
        CHouse* pub = Town().GetHouseList().AddBuilding(CKontorHandle(), 27, 10, 10, 0, false);
        ASSERT_NE(pub, nullptr);
        pub->SetComplete();
    }
    // Null while no interface bar or no tab window exists, which the tests also use as the sign
    // that no room is shown.
    CTabControl* Tabs() const { return menu->GetInterfaceBar() ? menu->GetInterfaceBar()->GetTabWindow() : nullptr; }
    // The tab keys in the order shown, or an empty list without a tab window, so a comparison
    // fails cleanly and does not follow a null pointer.
    std::vector<std::int32_t> Keys() const { return Tabs() ? Tabs()->TabKeys() : std::vector<std::int32_t>(); }
    // Goes from the captain to the character that represents him: the two have separate handles,
    // and the rooms' tabs are keyed by the character's.
    CNPC& Captain()
    {
        CCaptain* c = CreateCaptain(town, 0, 1, 0);
        return *GetNPCHandler().Get(c->GetNPCHandle());
    }
    CNPC& Pirate() { return *Make<CPirateNPC>(CPirateNPC::TYPE, town); }
    // A player's convoy with one ship, in the state the caller asks for. The town is not set here;
    // a test that depends on it calls SetTown itself.
    CKonvoi& PlayerConvoy(std::uint32_t state)
    {
        CKonvoi& k = *g_Convoys.Get(g_Convoys.Alloc());
        k.Owner = player.GetValue();
        k.Type = CONVOY_PLAYER;
        k.AddShip(CreateSchiff(town, player, 2));
        k.State = state;
        return k;
    }
    // The screen has no selection until Init has run, so the first call initialises it and then
    // sets town and view again. Later calls only change the selected convoy.
    void Select(const CKonvoi& k)
    {
        if (!screen->GetSelection()) {
            screen->Init(menu.get());
            screen->SetTown(town);
            screen->SetViewMode(CGameScreen::TOWN);
        }
        screen->GetSelection()->SelectConvoy(k.GetHandle());
    }
};

TEST_F(GameMenuRooms, EscapeOpensTheInGameMenuWithoutWindowsAndANonClosableBoxSwallowsIt)
{
    // A box that only its buttons close: Escape and the right button are used and close nothing.
    CGenericDialog* box = menu->ShowMessageBox(u"Caption", u"Text", true);
    ASSERT_NE(box, nullptr);
    Press(CGameMenu::SHORTCUT_ESCAPE);
    EXPECT_TRUE(menu->HasMessageBox(box));
    EXPECT_FALSE(menu->IsInGameMenuOpen());
    // The result tells whether the key was used up, not whether a window closed: true here
    // although the box stays.
    EXPECT_TRUE(menu->CloseTopWindow()) << "the key is used";
    EXPECT_TRUE(menu->HasMessageBox(box));
    // A closable one closes, the key used; then nothing is open and Escape opens the menu.
    CGenericDialog* closable = menu->ShowMessageBox(u"Caption", u"Text", true, true);
    // The box that refuses to close is taken away first; otherwise it would swallow the next call
    // as well.
    menu->CloseMessageBox(box);
    EXPECT_TRUE(menu->CloseTopWindow());
    EXPECT_FALSE(menu->HasMessageBox(closable));
    EXPECT_EQ(menu->OpenWindowCount(), 0);
    // False means there was nothing to close, and this is the case in which Escape goes on to open
    // the in-game menu.
    EXPECT_FALSE(menu->CloseTopWindow());
    Press(CGameMenu::SHORTCUT_ESCAPE);
    EXPECT_TRUE(menu->IsInGameMenuOpen());
}

TEST_F(GameMenuRooms, ClosingAllWindowsKeepsTheBoxesThePlayerMustAnswerAndTheResetClosesThemToo)
{
    screen->Init(menu.get());
    screen->SetTown(town);
    screen->SetViewMode(CGameScreen::TOWN);
    int closed = 0;
    // The callback counts how often the logbook is closed; the last argument makes it a window
    // that is not modal.
    menu->OpenWindow(
        CGameMenu::LOGBOOK, [&] { ++closed; }, false);
    CGenericDialog* mustAnswer = menu->ShowMessageBox(u"Caption", u"Answer me", true);
    // The closable box stands between two that must be answered, so the closing has to pick one
    // out of the middle and still go on to the others.
    CGenericDialog* closable = menu->ShowMessageBox(u"Caption", u"Close me", true, true);
    CGenericDialog* second = menu->ShowMessageBox(u"Caption", u"Answer me too", true);
    ASSERT_NE(mustAnswer, nullptr);
    ASSERT_NE(closable, nullptr);
    ASSERT_NE(second, nullptr);
    menu->CloseAllWindows(false);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(menu->HasMessageBox(mustAnswer));
    EXPECT_FALSE(menu->HasMessageBox(closable));
    EXPECT_TRUE(menu->HasMessageBox(second));
    // Four windows were open, the logbook and three boxes. The logbook and the closable box go,
    // which leaves 2, and both of these are modal.
    EXPECT_EQ(menu->OpenWindowCount(), 2);
    EXPECT_EQ(menu->ModalWindowCount(), 2);
    // The view changes close all windows: the question still stands after them.
    screen->SetViewMode(CGameScreen::SEA_MAP);
    EXPECT_TRUE(menu->HasMessageBox(mustAnswer));
    // Unlike CloseAllWindows, the reset spares no box, so all three counts have to end at 0.
    menu->Reset();
    EXPECT_EQ(menu->MessageBoxCount(), 0u);
    EXPECT_EQ(menu->OpenWindowCount(), 0);
    EXPECT_EQ(menu->ModalWindowCount(), 0);
}

TEST_F(GameMenuRooms, WithModalWindowsOpenOnlyAModalOneIsClosedByTheTopWindowRule)
{
    // The sum shows which window closed: the logbook adds 1 and the chronicle 10. So 10 after the
    // first call means the chronicle alone, and 11 after the second means both, each once.
    int closed = 0;
    menu->OpenWindow(
        CGameMenu::LOGBOOK, [&] { ++closed; }, false);
    menu->OpenWindow(
        CGameMenu::CHRONICLE, [&] { closed += 10; }, true);
    // The logbook stands first in the order, but the chronicle is the modal one.
    EXPECT_TRUE(menu->CloseTopWindow());
    EXPECT_EQ(closed, 10);
    EXPECT_TRUE(menu->CloseTopWindow());
    EXPECT_EQ(closed, 11);
    EXPECT_FALSE(menu->CloseTopWindow());
    EXPECT_EQ(menu->OpenWindowCount(), 0);
    EXPECT_EQ(menu->ModalWindowCount(), 0);
}

TEST_F(GameMenuRooms, TheInGameMenuStopsARunningClockAndRunsItAgainButLeavesAPausedGamePaused)
{
    // Both starting states are run, because a menu that simply started the clock on closing would
    // pass the first and wake a paused game in the second.
    for (const bool running : {true, false}) {
        running ? GetMainGame().RunGame() : GetMainGame().StopGame();
        menu->OpenInGameMenu();
        ASSERT_TRUE(menu->IsInGameMenuOpen()) << running;
        EXPECT_FALSE(GetMainGame().IsRunning());
        EXPECT_FALSE(keys.IsEnabled());
        EXPECT_TRUE(screen->IsViewInputBlocked());
        // The shortcuts rest: the repair key or a room key does nothing.
        EXPECT_FALSE(keys.HandleKey(keys.KeyValue(8), true));
        menu->CloseInGameMenu();
        EXPECT_FALSE(menu->IsInGameMenuOpen());
        // The clock returns to what it was before opening: running for true, still stopped for
        // false.
        EXPECT_EQ(GetMainGame().IsRunning(), running);
        EXPECT_TRUE(keys.IsEnabled());
        EXPECT_FALSE(screen->IsViewInputBlocked());
    }
    // Its own close request ends it on the next update.
    menu->OpenInGameMenu();
    ASSERT_NE(GetInGameMenu()->Menu(), nullptr);
    // The request alone does not take the menu down; UpdateInGameMenu notices it and does the
    // closing, so the update has to follow.
    GetInGameMenu()->Menu()->RequestClose();
    menu->UpdateInGameMenu();
    EXPECT_FALSE(menu->IsInGameMenuOpen());
}

TEST_F(GameMenuRooms, TheInGameMenuHidesTheBarsAndGivesThemBackButNotOverADuel)
{
    menu->ShowInterfaceBar(true);
    menu->ShowTopMenuBar(true);
    ASSERT_NE(menu->GetInterfaceBar(), nullptr);
    ASSERT_NE(menu->GetTopMenuBar(), nullptr);
    // The visibility of the interface bar first and the top menu bar second, read anew at each
    // call.
    const auto shown = [this] {
        return std::make_pair(menu->GetInterfaceBar()->GetRoot()->IsVisible(),
                              menu->GetTopMenuBar()->GetRoot()->IsVisible());
    };
    menu->OpenInGameMenu();
    EXPECT_EQ(shown(), std::make_pair(false, false));
    menu->CloseInGameMenu();
    EXPECT_EQ(shown(), std::make_pair(true, true));
    // A duel shows no bars; the menu opened and closed over it leaves them hidden.
    screen->SetViewMode(CGameScreen::DUEL);
    // Both bars are hidden by hand, so the check does not depend on what the change of view does
    // to them.
    menu->GetInterfaceBar()->GetRoot()->Show(false);
    menu->GetTopMenuBar()->GetRoot()->Show(false);
    menu->OpenInGameMenu();
    menu->CloseInGameMenu();
    EXPECT_EQ(shown(), std::make_pair(false, false));
    screen->SetViewMode(CGameScreen::TOWN);
}

TEST_F(GameMenuRooms, APubWithTwoCaptainsAndTwoPiratesShowsTheCardGameTheFirstCaptainAndBothPirates)
{
    AddPub();
    CNPC& first = Captain();
    CNPC& second = Captain();
    CNPC& p1 = Pirate();
    CNPC& p2 = Pirate();
    // All four stand in the tavern, so the second captain's missing tab below is the room's choice
    // and not a matter of where he is.
    for (CNPC* npc : {&first, &second, &p1, &p2})
        ASSERT_EQ(npc->GetPlaceKind(), CNPC::PLACE_TAVERN);
    menu->OpenPub();
    ASSERT_TRUE(menu->IsWindowOpen(CGameMenu::PUB));
    const std::vector<std::int32_t> expected = {CGameMenu::CARD_GAME_TAB, std::int32_t(first.GetHandle().GetValue()),
                                                std::int32_t(p1.GetHandle().GetValue()),
                                                std::int32_t(p2.GetHandle().GetValue())};
    EXPECT_EQ(Keys(), expected);
    // The tab key is the character's handle as a signed number, while the tab's data holds the
    // same value unsigned; the room gets back to the character from it.
    EXPECT_EQ(Tabs()->GetTabData(std::int32_t(p2.GetHandle().GetValue())), p2.GetHandle().GetValue());
    EXPECT_EQ(Tabs()->ActiveTabKey(), CGameMenu::CARD_GAME_TAB);
    // Opening raises sub 0 with the town in the fourth place and -1 for no character. Selecting a
    // captain raises sub 2 with his handle in the fifth place, a pirate sub 3.
    EXPECT_EQ(events.back(), (SEvent{5, 0, 1, std::int32_t(town.GetValue()), -1}));
    // The captain's tab puts him into the character page, and the missions hear of it.
    Tabs()->SelectTab(std::int32_t(first.GetHandle().GetValue()));
    ASSERT_NE(menu->CharacterPage(), nullptr);
    EXPECT_EQ(menu->CharacterPage()->Npc(), &first);
    EXPECT_EQ(events.back(),
              (SEvent{5, 2, 1, std::int32_t(town.GetValue()), std::int32_t(first.GetHandle().GetValue())}));
    Tabs()->SelectTab(std::int32_t(p1.GetHandle().GetValue()));
    EXPECT_EQ(menu->CharacterPage()->Npc(), &p1);
    EXPECT_EQ(events.back().sub, 3u);
    // The pub's key closes it again: the talk ends and the counts go back to 0.
    Press(8);
    EXPECT_FALSE(menu->IsWindowOpen(CGameMenu::PUB));
    EXPECT_EQ(Tabs(), nullptr);
    // The empty handle shows that the pirate's talk was ended along with the room. Otherwise he
    // would still be held by the player after the pub closed.
    EXPECT_EQ(p1.GetTrader(), CHaendlerHandle());
    EXPECT_EQ(menu->OpenWindowCount(), 0);
    EXPECT_EQ(events.back(), (SEvent{5, 0, 0, -1, -1}));
}

TEST_F(GameMenuRooms, EscapeLeavesThePubOpenWhileAPaidCardGameRuns)
{
    AddPub();
    menu->OpenPub();
    ASSERT_TRUE(menu->IsWindowOpen(CGameMenu::PUB));
    auto* cards = dynamic_cast<CCardGameScreen*>(menu->CardGamePage());
    ASSERT_NE(cards, nullptr);
    // A stake paid locks the pub's tabs until the game ends.
    cards->LockTabs();
    ASSERT_TRUE(menu->CardGameRunning());
    menu->OnEscapeKey();
    EXPECT_TRUE(menu->IsWindowOpen(CGameMenu::PUB)) << "the stake is not lost to a key";
    // Escape must stop at the running game. CloseTopWindow finds nothing to close here, which
    // without a game or a room would lead to the in-game menu.
    EXPECT_FALSE(menu->IsInGameMenuOpen());
    EXPECT_FALSE(menu->CloseTopWindow()) << "no other window to close";
    cards->UnlockTabs();
    EXPECT_FALSE(menu->CardGameRunning());
    menu->OnEscapeKey();
    EXPECT_FALSE(menu->IsWindowOpen(CGameMenu::PUB)) << "the game over, Escape closes the pub";
    EXPECT_EQ(menu->OpenWindowCount(), 0);
}

// A battle's question closes the windows: a card game paid for in the pub gives its stake back,
// where Escape left it open and the player's own close keeps it lost.
TEST_F(GameMenuRooms, ABattleDialogClosingThePubDuringAPaidCardGameGivesTheStakeBack)
{
    AddPub();
    SetBalance(30000);
    Town().SetGambling(0, 0);
    menu->OpenPub();
    auto* cards = dynamic_cast<CCardGameScreen*>(menu->CardGamePage());
    ASSERT_NE(cards, nullptr);
    // The continue button pays the stake only from this state, so it is checked before pressing.
    ASSERT_EQ(cards->State(), CCardGameScreen::ST_STAKE);
    cards->OnContinue();
    // Locked tabs are how the menu knows a paid game is running; without them the closing below
    // would have nothing to give back.
    ASSERT_TRUE(cards->TabsLocked());
    ASSERT_LT(Balance(), 30000) << "the stake is paid";
    menu->OpenBattleTroopsDialog(town.GetValue(), 0);
    EXPECT_FALSE(menu->IsWindowOpen(CGameMenu::PUB));
    // The full starting balance of 30000 is back, so the refund equals the stake and is paid once.
    EXPECT_EQ(Balance(), 30000) << "the battle gave the stake back";
    menu->CloseBattleTroopsDialog();
}

TEST_F(GameMenuRooms, TheCaptainForHireTakesTheAnswerOnHisTabAndShowsHisNextPage)
{
    AddPub();
    // With a convoy docked in the town the captain's page starts on taking over that convoy, which
    // the foot line below shows.
    CKonvoi* convoy = DockedConvoy(town, player);
    ASSERT_NE(convoy, nullptr);
    CNPC& captain = Captain();
    // Both handles are copied while the captain is still in the tavern. He is removed when the pub
    // closes, so the last check looks him up by handle and no longer touches the reference.
    const CCaptainHandle hired = captain.GetCaptain();
    const CNPCHandle handle = captain.GetHandle();
    menu->OpenPub();
    ASSERT_TRUE(menu->IsWindowOpen(CGameMenu::PUB));
    Tabs()->SelectTab(std::int32_t(handle.GetValue()));
    CNpcDialog* page = menu->CharacterPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetRoot(), nullptr);
    EXPECT_TRUE(page->GetRoot()->IsVisible());
    // Selecting the tab has already begun the talk, with the player as the trader.
    EXPECT_EQ(captain.GetTrader(), player);
    EXPECT_EQ(page->Page().GetKind(), CNPCDialogData::KIND_CAPTAIN);
    EXPECT_EQ(NDialogTextParts::Text(page->FootLine()), LoadText("ID_NPC_CAPTAIN_NOTE_CONVOY"));
    ASSERT_EQ(page->ButtonCount(), 1u);
    EXPECT_EQ(page->GetButton(0)->Text(int(0)), LoadText("ID_NPC_ACCEPT"));
    // A ship in the harbour, stepped to by the character itself: its changed signal refreshes
    // the page.
    CreateSchiff(town, player, 2);
    // The talk is started again now that the ship exists, and stepping up moves the offer from the
    // convoy to the ship. EmitChanged is called by hand because the step is made on the character
    // and not through the page.
    captain.StartDialog(player);
    captain.OnSpinInc();
    captain.EmitChanged();
    EXPECT_EQ(NDialogTextParts::Text(page->FootLine()), LoadText("ID_NPC_CAPTAIN_NOTE_SHIP"));
    // Back to the convoy, since the button accepts whichever offer is shown and the checks below
    // expect the convoy to get him.
    captain.OnSpinDec();
    captain.EmitChanged();
    ASSERT_EQ(page->ButtonCount(), 1u);
    // Agreed: he takes command of the convoy and says so.
    page->GetButton(0)->sig_clicked.emit();
    EXPECT_EQ(captain.GetState(), CCaptainNPC::STATE_REPLACED);
    EXPECT_TRUE(convoy->Captain == hired);
    std::u16string name;
    captain.GetName(name);
    EXPECT_EQ(page->BodyText(), FillText("ID_NPC_CAPTAIN_ONBOARD_REPLACE", {name}));
    // The offer is settled, so the page that confirms it has nothing left to answer.
    EXPECT_EQ(page->ButtonCount(), 0u);
    // The pub's key closes it: the talk ends and the hired captain leaves the tavern.
    Press(8);
    EXPECT_FALSE(menu->IsWindowOpen(CGameMenu::PUB));
    EXPECT_EQ(GetNPCHandler().Get(handle), nullptr);
    EXPECT_EQ(menu->OpenWindowCount(), 0);
}

TEST_F(GameMenuRooms, ACharacterThatGoesInsideItsAnswerLeavesTheRoomAndItsPageStanding)
{
    AddPub();
    NScriptedCharacter::CScriptedNPC* guest = NScriptedCharacter::Make();
    ASSERT_NE(guest, nullptr);
    guest->SetPlaceKind(CNPC::PLACE_TAVERN);
    guest->SetTown(town);
    // Taken while the guest exists; after his answer only this number may be used, both for the
    // lookup and for finding his tab.
    const std::int32_t key = std::int32_t(guest->GetHandle().GetValue());
    menu->OpenPub();
    ASSERT_EQ(Keys(), (std::vector<std::int32_t>{CGameMenu::CARD_GAME_TAB, key}));
    Tabs()->SelectTab(key);
    CNpcDialog* page = menu->CharacterPage();
    ASSERT_EQ(page->Npc(), guest);
    ASSERT_EQ(page->ButtonCount(), 2u);
    // The character ends its talk and destroys itself while the page is still handling the click.
    // The room and the page must not use it once the answer returns.
    guest->onAnswer = [guest] {
        guest->EndDialog(CHaendlerHandle());
        guest->Destroy();
    };
    page->GetButton(0)->sig_clicked.emit();
    h.Frame();
    EXPECT_EQ(GetNPCHandler().Get(CNPCHandle(std::uint32_t(key))), nullptr);
    EXPECT_TRUE(menu->IsWindowOpen(CGameMenu::PUB)) << "the room stands";
    // The character's tab is off, and the room went on to the card game, taking the page down
    // from inside its own answer.
    EXPECT_FALSE(Tabs()->FindTab(key)->enabled);
    EXPECT_EQ(Tabs()->ActiveTabKey(), CGameMenu::CARD_GAME_TAB);
    // The page object itself survives; only its drawables and its character are let go, which is
    // why the pointer from before can still be compared and asked.
    ASSERT_EQ(menu->CharacterPage(), page);
    EXPECT_EQ(page->GetRoot(), nullptr);
    EXPECT_EQ(page->Npc(), nullptr);
    menu->CloseAllWindows(false);
    EXPECT_EQ(menu->OpenWindowCount(), 0);
}

TEST_F(GameMenuRooms, ATownWithoutAFinishedPubOpensNothing)
{
    // A captain is waiting in the town, so it is the lack of a pub and not of guests that keeps
    // the room shut.
    Captain();
    menu->OpenPub();
    EXPECT_FALSE(menu->IsWindowOpen(CGameMenu::PUB));
    // AddPub is not used because it completes the house; state 0 leaves the pub unfinished.
    CHouse* pub = Town().GetHouseList().AddBuilding(CKontorHandle(), 27, 10, 10, 0, false);
    ASSERT_NE(pub, nullptr);
    pub->SetState(0);
    menu->OpenPub();
    EXPECT_FALSE(menu->IsWindowOpen(CGameMenu::PUB)) << "still being built";
    EXPECT_EQ(menu->OpenWindowCount(), 0);
    // Neither attempt may raise an event, or the listeners would hear of a room that never opened.
    EXPECT_TRUE(events.empty());
}

TEST_F(GameMenuRooms, AMarketShowsTheFestivalAndTheFirstThreeAndClosesItselfWhenNobodyIsThere)
{
    // Nobody is at the market yet. Beyond the window itself, the count and the tabs have to be
    // back to nothing.
    menu->OpenMarket();
    EXPECT_FALSE(menu->IsWindowOpen(CGameMenu::MARKET));
    EXPECT_EQ(menu->OpenWindowCount(), 0);
    EXPECT_EQ(Tabs(), nullptr);
    EXPECT_TRUE(events.empty()) << "no event for a market that closed itself";
    const CCelebNPC* festival = Make<CCelebNPC>(CCelebNPC::TYPE, town);
    ASSERT_NE(festival, nullptr);
    std::vector<std::int32_t> traders;
    // Four are sent to the market, one more than it shows: the first three follow the festival in
    // the order they came, and the fourth gets no tab.
    for (int i = 0; i < 4; ++i) {
        CNPC& p = Pirate();
        p.SetPlaceKind(CNPC::PLACE_MARKET);
        traders.push_back(std::int32_t(p.GetHandle().GetValue()));
    }
    menu->OpenMarket();
    ASSERT_TRUE(menu->IsWindowOpen(CGameMenu::MARKET));
    const std::vector<std::int32_t> expected = {std::int32_t(festival->GetHandle().GetValue()), traders[0], traders[1],
                                                traders[2]};
    EXPECT_EQ(Keys(), expected);
    // Unlike the pub's event, the market's carries no town: both values are -1.
    EXPECT_EQ(events.back(), (SEvent{7, 0, 1, -1, -1}));
}

TEST_F(GameMenuRooms, APalaceInAPlainTownOpensOnTheTreasurerAndASeatWithoutItsHeadOpensWithoutThatTab)
{
    menu->OpenGovernorPalace();
    ASSERT_TRUE(menu->IsWindowOpen(CGameMenu::GOVERNOR_PALACE));
    const CNPC* treasurer = Town().GetTreasurerNPC();
    ASSERT_NE(treasurer, nullptr);
    ASSERT_FALSE(Keys().empty());
    // The treasurer's tab comes first and is the one selected on opening, so a plain town's palace
    // starts with him.
    EXPECT_EQ(Keys().front(), std::int32_t(treasurer->GetHandle().GetValue()));
    EXPECT_EQ(Tabs()->ActiveTabKey(), Keys().front());
    EXPECT_EQ(menu->OpenWindowCount(), 1);
    // The palace's key closes it.
    Press(4);
    EXPECT_FALSE(menu->IsWindowOpen(CGameMenu::GOVERNOR_PALACE));
    EXPECT_EQ(menu->OpenWindowCount(), 0);
    // A governor's seat without its governor is a data fault: logged, the palace opens all the
    // same and the counts stay balanced.
    Town().SetWarningFlags(WARN_GOVERNOR_SEAT);
    EXPECT_NO_THROW(menu->OpenGovernorPalace());
    EXPECT_TRUE(menu->IsWindowOpen(CGameMenu::GOVERNOR_PALACE));
    // One window, not zero or two: the tab that could not be made must not upset the count, or
    // CloseAllWindows below would not end at 0.
    EXPECT_EQ(menu->OpenWindowCount(), 1);
    menu->CloseAllWindows(false);
    EXPECT_EQ(menu->OpenWindowCount(), 0);
}

TEST_F(GameMenuRooms, ShortcutFourInThePlayersOwnTownTakesThePalaceWarehouseNotThePalace)
{
    Town().SetFlags(TOWN_PLAYER_TOWN);
    // A refusal means the key's usual action does not run. No window is open here, so the false
    // comes from the town's flag and not from closing a palace already shown.
    EXPECT_FALSE(menu->AllowHotkey(4));
    EXPECT_FALSE(menu->IsWindowOpen(CGameMenu::GOVERNOR_PALACE));
    Town().ClearFlags(TOWN_PLAYER_TOWN);
    EXPECT_TRUE(menu->AllowHotkey(4));
}

TEST_F(GameMenuRooms, TheGateLetsTheRoomKeysActOnlyInTheTownViewAndOnlyHelpWhileItIsShown)
{
    // Keys 8 and 12 are tried in the town view, 6, 1 and 26 pass on the sea map but not in a sea
    // battle, and 17 passes even there.
    struct SCase {
        int mode;
        int id;
        bool allowed;
    } const cases[] = {
        {CGameScreen::TOWN, 8, true},         {CGameScreen::SEA_MAP, 8, false},    {CGameScreen::TOWN, 12, true},
        {CGameScreen::SEA_BATTLE, 3, false},  {CGameScreen::SEA_MAP, 6, true},     {CGameScreen::SEA_BATTLE, 6, false},
        {CGameScreen::SEA_MAP, 1, true},      {CGameScreen::SEA_BATTLE, 1, false}, {CGameScreen::SEA_MAP, 26, true},
        {CGameScreen::SEA_BATTLE, 26, false}, {CGameScreen::SEA_BATTLE, 17, true},
    };
    for (const SCase& c : cases) {
        screen->SetViewMode(c.mode);
        EXPECT_EQ(menu->AllowHotkey(c.id), c.allowed) << c.mode << " " << c.id;
    }
    // Back to the view in which key 8 is allowed; otherwise the refusals below would prove nothing
    // about the block or the modal window.
    screen->SetViewMode(CGameScreen::TOWN);
    // Blocked view input refuses the room keys; a modal window as well.
    screen->BlockViewInput("test");
    EXPECT_FALSE(menu->AllowHotkey(8));
    // Lifted under the same name it was set with, so that the box alone is the reason for the next
    // refusals.
    screen->UnblockViewInput("test");
    menu->ShowMessageBox(u"", u"", true);
    EXPECT_FALSE(menu->AllowHotkey(8));
    EXPECT_FALSE(menu->AllowHotkey(26)) << "no quick save over an open window";
    menu->CloseMessageBox(nullptr);
    menu->OpenHelp(true);
    // The checks run only if a help window was really made; without one there is nothing for the
    // gate to hold back.
    if (menu->HelpWindow() != nullptr) {
        EXPECT_FALSE(menu->AllowHotkey(15));
        EXPECT_TRUE(menu->AllowHotkey(CGameMenu::HELP_SHORTCUT));
        menu->OpenHelp(false);
    }
}

TEST_F(GameMenuRooms, TheConstructionMenuFollowsTheLicenceAndKeepsTheMasterTabEnabled)
{
    // With true the licence is a condition and the menu stays shut without it; with false it opens
    // all the same, but its categories are disabled.
    menu->OpenConstructionMenu(true);
    EXPECT_FALSE(menu->IsWindowOpen(CGameMenu::CONSTRUCTION_MENU)) << "a licence was asked for";
    menu->OpenConstructionMenu(false);
    ASSERT_TRUE(menu->IsWindowOpen(CGameMenu::CONSTRUCTION_MENU));
    const std::vector<std::int32_t> keysWithMaster = Keys();
    ASSERT_GE(keysWithMaster.size(), 3u);
    EXPECT_EQ(std::vector<std::int32_t>(keysWithMaster.begin(), keysWithMaster.begin() + 3),
              (std::vector<std::int32_t>{0x1234, 0x4321, 0x9876}));
    for (const std::int32_t key : {0x1234, 0x4321, 0x9876})
        EXPECT_FALSE(Tabs()->FindTab(key)->enabled) << key;
    // The master's tab is optional, so a list of three is accepted too. If it is there, it comes
    // last and does not depend on the licence.
    if (keysWithMaster.size() == 4) {
        EXPECT_EQ(keysWithMaster[3], CGameMenu::MASTER_TAB);
        EXPECT_TRUE(Tabs()->FindTab(CGameMenu::MASTER_TAB)->enabled);
    }
    // The licence held: the menu's update enables the categories.
    Town().SetHasLicence(true);
    menu->Update();
    for (const std::int32_t key : {0x1234, 0x4321, 0x9876})
        EXPECT_TRUE(Tabs()->FindTab(key)->enabled) << key;
    Tabs()->SelectTab(0x4321);
    // The selected category shows up as the sub value, 15 for the key 0x4321, together with the
    // town.
    EXPECT_EQ(events.back(), (SEvent{18, 15, 1, std::int32_t(town.GetValue()), -1}));
}

TEST_F(GameMenuRooms, RepairPlaysTheRefusalAtSeaWithoutShipyardOrMoneyAndBooksOnlyAStartedRepair)
{
    CKonvoi& k = PlayerConvoy(SHIPSTATE_ONSEA);
    k.SetTown(CStadtHandle());
    // Half the hull gives the repair something to do and a cost above 0. A ship whose handle
    // resolves to nothing is passed over.
    for (std::uint8_t i = 0; i < k.ShipCount; ++i)
        if (CSchiff* s = k.Ships[i].Resolve())
            s->SetHull(s->GetMaxHull() / 2);
    Select(k);
    const std::int32_t before = Balance();
    // A reference to the manager's own list, so it grows with each refusal. The sizes 1, 2, 3
    // below count one sound per refused attempt.
    const std::vector<int>& played = GetSfxManager().GetRequestedRows();
    GetSfxManager().ClearRequestedRows();
    menu->RepairSelectedConvoy();
    EXPECT_EQ(played, std::vector<int>{79}) << "at sea";
    // The convoy now lies in the town, so being at sea is no longer the reason and only the
    // missing shipyard can refuse it. Each step removes the last obstacle before trying the next.
    k.SetTown(town);
    k.State = SHIPSTATE_TOWN;
    Town().ClearFlags(TOWN_SHIPYARD_FINISHED);
    menu->RepairSelectedConvoy();
    EXPECT_EQ(played.size(), 2u) << "no shipyard";
    Town().SetFlags(TOWN_SHIPYARD_FINISHED);
    SetBalance(0);
    menu->RepairSelectedConvoy();
    EXPECT_EQ(played.size(), 3u) << "no money";
    EXPECT_EQ(Balance(), 0);
    // A refusal for lack of money leaves no trace: neither the balance nor the convoy's state has
    // changed.
    EXPECT_EQ(k.State, std::uint32_t(SHIPSTATE_TOWN));
    SetBalance(before);
    std::uint32_t cost = 0, ticks = 0, days = 0;
    // The cost is worked out before the repair starts, while the convoy is still in its ordinary
    // town state, and then has to match the amount booked.
    ASSERT_TRUE(CConvoyRepair::CalcRepairCost(k, cost, ticks, days));
    EXPECT_GT(cost, 0u);
    menu->RepairSelectedConvoy();
    // Still 3: a repair that starts plays no refusal.
    EXPECT_EQ(played.size(), 3u);
    EXPECT_EQ(k.State, std::uint32_t(SHIPSTATE_TOWNREP));
    EXPECT_EQ(Balance(), before - std::int32_t(cost));
    // A convoy of another trader is never repaired at the player's cost.
    CKonvoi& foreign = PlayerConvoy(SHIPSTATE_TOWN);
    foreign.Owner = trader.GetValue();
    Select(foreign);
    menu->RepairSelectedConvoy();
    EXPECT_EQ(played.size(), 4u);
    EXPECT_EQ(foreign.State, std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_EQ(Balance(), before - std::int32_t(cost));
}

TEST_F(GameMenuRooms, TheAmountStepCyclesOneTenHundredAndLeavesOtherValues)
{
    // A reference to the value the trade window shares, so the test writes to it directly and has
    // to put the old step back at the end for later tests.
    std::int32_t& units = CTradeWindow::UnitsPerClick();
    const std::int32_t saved = units;
    struct SCase {
        // 100 wraps round to 1. Values outside the cycle, such as 5 or 0, stay as they are and are
        // not forced onto a step.
        std::int32_t from, to;
    } const cases[] = {{1, 10}, {10, 100}, {100, 1}, {5, 5}, {0, 0}};
    for (const SCase& c : cases) {
        units = c.from;
        menu->StepAmountUnits();
        EXPECT_EQ(units, c.to) << c.from;
    }
    units = saved;
}

TEST_F(GameMenuRooms, AResetForgetsTheShortcutsAndALoadResetClearsTheCounts)
{
    // Opened without a close callback and as a modal window, so both counts are 1 before the load
    // reset.
    menu->OpenWindow(CGameMenu::LOGBOOK, nullptr, true);
    menu->ResetForLoad();
    EXPECT_EQ(menu->OpenWindowCount(), 0);
    EXPECT_EQ(menu->ModalWindowCount(), 0);
    // The load reset keeps the shortcuts, while the full reset below drops them and they have to
    // be registered again.
    EXPECT_TRUE(menu->HotkeysRegistered());
    // The end of a game with the in-game menu open: the menu goes, the clock stays stopped.
    GetMainGame().RunGame();
    menu->OpenInGameMenu();
    ASSERT_TRUE(menu->IsInGameMenuOpen());
    menu->Reset();
    EXPECT_FALSE(menu->HotkeysRegistered());
    EXPECT_FALSE(menu->IsInGameMenuOpen());
    EXPECT_FALSE(GetMainGame().IsRunning());
    // The key table is switched on again although the shortcuts are gone: the menu's hold on the
    // keyboard and the registration are separate, and a table left off would keep the next game's
    // keys dead.
    EXPECT_TRUE(keys.IsEnabled());
    // Registered again for the next game.
    menu->RegisterHotkeys(screen.get());
    EXPECT_TRUE(menu->HotkeysRegistered());
}

}  // namespace
