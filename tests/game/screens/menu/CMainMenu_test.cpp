/*
 * Drives the main menu the way a player does and checks page changes, dialogs, the scenario and
 * savegame lists, saving, loading, starting and quitting. A test opens the menu, lets frames pass
 * with RunUntil until a page is shown, then clicks board buttons by id or sends window messages.
 * Page changes run over many frames, so the tests wait for the next page before touching its
 * controls. Results are read from the menu, its board and message box, and from recorded values
 * such as switches, volumes, messages and quits. The running game, the user folders and the
 * scenario manager are shared between tests, so the state and files a test depends on are set up
 * before the menu needs them.
 */
#include "screens/menu/CMainMenu.h"

#include "MenuFixture.h"
#include "MenuTexts.h"

#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/TextFormat.h"
#include "screens/menu/CMainMenuScreen.h"
#include "screens/menu/CMenuBoard.h"
#include "screens/menu/CProgressControl.h"
#include "screens/menu/CSavegameOverview.h"
#include "screens/menu/CScenarioList.h"
#include "townview/CLightningView.h"

#include "Missions/CScenarioManager.h"
#include "Simulation/CWelt.h"
#include "app/CMainGame.h"
#include "services/CGameOptions.h"
#include "services/CUserFiles.h"

#include "Drawables/CEditBox.h"
#include "Drawables/CSlider.h"
#include "Drawables/CTextBox.h"
#include "Src/CDrawable.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using NMenuTest::CMenuFixture;

namespace {

// The fixture is a base class and the menu a member, so the fixture is built before the menu and
// destroyed after it.
struct MainMenu : ::testing::Test, CMenuFixture {
    CMainMenu menu;
    // TearDown also runs after a failed ASSERT has left the test body, so the menu is closed then
    // too. Tests that call Close themselves have it called a second time here.
    void TearDown() override { menu.Close(); }
};

}  // namespace

TEST_F(MainMenu, TheStartPageComesAfterTheWaitAndTheBoardDrop)
{
    // The text of button 99 is compared below, so its entry is in place before the menu builds the
    // page.
    NMenuTest::CMenuTexts texts({{"IDTM_MM_FREEGAME", "New game"}, {"IDTM_OK", "OK"}});
    menu.Open(false, true, true);
    EXPECT_EQ(menu.CurrentPage(), 0);
    // The board leaves (it is hidden already), then 750 + 100 ms pass before page 1 is built.
    RunUntil(menu, [&] { return menu.CurrentPage() == 1; });
    // The count starts when the page number has become 1, not at Open, so it measures the board's
    // drop alone, without the wait before it.
    const int dropped = RunUntil(menu, [&] { return Shown(menu, 1); });
    EXPECT_GT(dropped, 500);
    // Comparing whole vectors checks the order of the buttons as well as which ones are there.
    EXPECT_EQ(menu.Board()->ButtonIds(), (std::vector<int>{99, 77, 27, 36, 88, 63}));
    int w = 0, hLong = 0, hShort = 0;
    menu.Board()->Button(99)->Size(w, hLong);
    // The width is overwritten by this second call; the check needs the two heights.
    menu.Board()->Button(77)->Size(w, hShort);
    EXPECT_GT(hLong, hShort) << "the first sign is long";
    EXPECT_EQ(menu.Board()->Button(99)->hitRect.top, CMenuBoard::HIT_TOP_LONG);
    const NVelLib::CButton* first = menu.Board()->Button(99);
    EXPECT_EQ(first->Text(0), std::u16string(u"New game"));
    EXPECT_TRUE(menu.Board()->Button(27)->IsEnabled());
    EXPECT_FALSE(menu.IsInGame());
}

TEST_F(MainMenu, OptionsRunOutWaitBuildIn)
{
    menu.Open(false, true, true);
    RunUntil(menu, [&] { return Shown(menu, 1); });
    menu.Board()->ClickButton(CMainMenu::BTN_OPTIONS);
    // ClickButton starts the sequence itself: step 1 is running before a frame has passed. The
    // steps seen in this test are 1 while the board leaves, 2 during the wait and 4 once the new
    // page is built.
    EXPECT_EQ(menu.Sequencer().RunningStep(), 1);
    EXPECT_EQ(menu.Board()->State(), CMenuBoard::LEAVING);
    RunUntil(menu, [&] { return menu.Sequencer().RunningStep() == 2; });
    EXPECT_EQ(menu.Board()->State(), CMenuBoard::HIDDEN);
    // The page number changes when the new page is built, not when the button is clicked, so
    // during the wait it still names the page that left.
    EXPECT_EQ(menu.CurrentPage(), 1);
    const int waited = RunUntil(menu, [&] { return menu.CurrentPage() == 7; });
    // The wait is 100 ms. It can end only on a frame, so the upper bound leaves 40 ms of room.
    EXPECT_GE(waited, 100);
    EXPECT_LE(waited, 140);
    EXPECT_EQ(menu.Sequencer().RunningStep(), 4);
    RunUntil(menu, [&] { return Shown(menu, 7); });
    EXPECT_EQ(menu.Board()->ButtonIds(), (std::vector<int>{22, 33, 44, 55, 45}));
    EXPECT_EQ(menu.PreviousPage(), 1);
}

TEST_F(MainMenu, ANoticeIsTheMenusDialogOfStyleTwoOneAtATime)
{
    NMenuTest::CMenuTexts texts({{"IDTM_MM_PAGE_UNAVAILABLE", "Not yet."}, {"IDTM_OK", "OK"}});
    menu.Open(false, true, true);
    RunUntil(menu, [&] { return Shown(menu, 1); });
    // A notice goes up at once and starts no page change, which is why the current page is still 1
    // below.
    menu.ShowNotice(LoadText("IDTM_MM_PAGE_UNAVAILABLE"));
    ASSERT_TRUE(menu.HasMessageBox());
    EXPECT_EQ(menu.CurrentPage(), 1);
    // The game's dialog of style 2: its parts are the "AD3_" ones, it is modal, the caption is
    // hidden and the one long button reads OK.
    CGenericDialog* box = menu.MessageBox();
    EXPECT_EQ(box->Style(), CMainMenu::MESSAGE_BOX_STYLE);
    ASSERT_NE(box->Body(), nullptr);
    EXPECT_EQ(box->Body()->GetName(), "AD3_TextBox");
    EXPECT_EQ(NDialogTextParts::Text(box->Body()), u"Not yet.");
    EXPECT_NE(box->ModalBackground(), nullptr);
    EXPECT_EQ(box->Margin(), 15);
    ASSERT_EQ(box->ButtonCount(), 1u);
    EXPECT_EQ(static_cast<const NVelLib::CButton*>(box->GetButton(0))->Text(0), u"OK");
    EXPECT_TRUE(box->GetRoot()->IsVisible());
    // A second box cannot be opened while one is shown.
    EXPECT_EQ(menu.ShowMessage(u"x", nullptr), nullptr);
    // Pressing the one button takes the box away, and with it the bar on opening another.
    PressBoxButton(menu, 0);
    EXPECT_FALSE(menu.HasMessageBox());
}

TEST_F(MainMenu, EscapeActsAsBackAndThePageFourOpeningSkipsTheWait)
{
    // The start page is used once: Open takes the 4 and puts 1 back, so the next opening begins on
    // the start page again.
    TheGameStates().SetStartMenuPage(4);
    menu.Open(false, true, true);
    EXPECT_EQ(TheGameStates().StartMenuPage(), 1);
    const int t = RunUntil(menu, [&] { return menu.CurrentPage() == 4; });
    // The normal opening waits 750 + 100 ms before it builds its page; a time under 750 shows that
    // this wait was left out.
    EXPECT_LT(t, 750);
    RunUntil(menu, [&] { return Shown(menu, 4); });
    EXPECT_EQ(menu.Board()->ButtonIds(), (std::vector<int>{54, 45}));
    menu.OnEscape();  // the back button of page 4
    RunUntil(menu, [&] { return Shown(menu, 1); });
    menu.OnEscape();  // page 1 has no back button
    // A click starts its sequence without needing a frame, so checking straight after the escape
    // is enough to show that nothing began.
    EXPECT_FALSE(menu.Sequencer().IsRunning());
}

TEST_F(MainMenu, TheInGamePageShowsWhatSavingAllows)
{
    // The second argument says whether saving is allowed. With false, button 18 keeps its place in
    // the list but is disabled, while 27 stays usable.
    menu.Open(true, false, true);
    RunUntil(menu, [&] { return Shown(menu, 2); });
    EXPECT_EQ(menu.Board()->ButtonIds(), (std::vector<int>{18, 27, 36, 72, 63, 45}));
    EXPECT_FALSE(menu.Board()->Button(18)->IsEnabled());
    EXPECT_TRUE(menu.Board()->Button(27)->IsEnabled());
    menu.OnEscape();
    // Escape on this page leads to a request to close, which comes only after some frames. The
    // menu does not close itself: the owner has to call Close, here in TearDown.
    RunUntil(menu, [&] { return menu.IsCloseRequested(); });
    EXPECT_TRUE(menu.IsCloseRequested());
}

TEST_F(MainMenu, QuittingAsksAndAutosavesOnYesOnly)
{
    // The %d takes the slot number, so slot 2 gives "menuquit2". A name of the test's own keeps
    // its autosave apart from others in the same folder.
    NMenuTest::CMenuTexts texts({{"IDTM_AUTOSAVE_NAME", "menuquit%d"}, {"IDTM_OK", "OK"}});
    g_GameFlow.Reset();
    g_Welt.SetTime(CGameInfo::RESET_START_TIME);  // a game under way: saving is allowed
    g_GameFlow.Begin();
    menu.Open(true, true, true);
    RunUntil(menu, [&] { return Shown(menu, 2); });
    // Read before the question, so that one value serves both answers: no must leave the slot as
    // it is, yes must move it on.
    const std::uint8_t slot = CGameFlow::AutoSaveSlot();
    menu.Board()->ClickButton(CMainMenu::BTN_QUIT);
    ASSERT_TRUE(menu.HasMessageBox());
    EXPECT_EQ(menu.MessageBox()->ButtonCount(), 2u);
    PressBoxButton(menu, 1);  // no
    EXPECT_FALSE(menu.HasMessageBox());
    EXPECT_EQ(CGameFlow::AutoSaveSlot(), slot) << "no autosave on no";
    EXPECT_TRUE(switches.empty());
    menu.Board()->ClickButton(CMainMenu::BTN_QUIT);
    PressBoxButton(menu, 0);  // yes
    EXPECT_NE(CGameFlow::AutoSaveSlot(), slot);
    // The name is built after the save because it needs the slot just written; the one read
    // earlier would name the previous autosave.
    const std::string file =
        GetUserFiles().FilePath(CUserFiles::SAVE) + g_GameFlow.AutoSaveName(CGameFlow::AutoSaveSlot()) + ".tm2";
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
    EXPECT_EQ(switches, (std::vector<std::string>{"StartMenu"}));
    EXPECT_EQ(musicStops, 1);
}

namespace {

// Gives the point to aim mouse messages at, in absolute coordinates, since a control's own
// position may be relative to its parent. A control at (100, 40) of size 60 by 20 gives (130, 50).
NVelLib::CPoint MiddleOf(NVelLib::CDrawable* d)
{
    NVelLib::CPoint p;
    d->AbsPos(p);
    int w = 0, h = 0;
    d->Size(w, h);
    return NVelLib::CPoint(p.x + w / 2, p.y + h / 2);
}

// The main menu opened on the scenario list of the demo data's two scenarios; the list and the
// game's settings are cleared after the test, however it ends.
struct ScenarioListMenu : MainMenu {
    // Borrowed from the menu, which owns the list; it is good only while the menu keeps its list
    // page.
    CScenarioList* list = nullptr;

    void SetUp() override
    {
        // The scenarios are read before the menu opens, because the list page is filled from them.
        ScenarioManager().Init();
        TheGameStates().SetStartMenuPage(4);
        menu.Open(false, true, true);
        RunUntil(menu, [&] { return Shown(menu, 4); });
        list = menu.ScenarioListPage();
        ASSERT_NE(list, nullptr);
        // The tests below rely on this count: ids 0 and 1 are rows and 2 is the first id past the
        // end. A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_EQ(list->Entries().size(), 2u);
    }
    void TearDown() override
    {
        // The menu is closed first, while the scenarios its list shows still exist; after that
        // they can be cleared.
        MainMenu::TearDown();
        ScenarioManager().Clear();
        g_GameInfo.Reset();
    }
    // The colour of a row's name.
    std::uint32_t Ink(int id) const
    {
        // The cast is unchecked and the result is used at once, so the id must be that of an
        // existing row.
        return static_cast<NVelLib::CTextBox*>(list->RowControl(id, "SZE_TxtName"))->Colour(0);
    }
};

}  // namespace

TEST_F(ScenarioListMenu, ScenarioRowsTakeAClickTheArrowKeysAndADoubleClick)
{
    // The rows stand in the screen's scroll area, with the screen's scroll bar.
    ASSERT_NE(list->ScrollArea(), nullptr);
    EXPECT_EQ(list->ScrollArea()->GetName(), "SZA_Liste");
    ASSERT_NE(list->Scrollbar(), nullptr);
    EXPECT_EQ(list->Scrollbar()->GetName(), "SZA_ScrollBar");
    // The list opens without a selection, and the settings button is off until there is one.
    EXPECT_FALSE(menu.Board()->Button(CScenarioList::BUTTON_SETTINGS)->IsEnabled());

    // The point is worked out once and used again for the double click below, so it relies on the
    // rows staying where they are.
    const NVelLib::CPoint second = MiddleOf(list->EntryById(1)->drawable);
    h.Move(second.x, second.y);
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.x, second.y));
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(second.x, second.y));
    EXPECT_EQ(list->Selected(), 1);
    EXPECT_TRUE(menu.Board()->Button(CScenarioList::BUTTON_SETTINGS)->IsEnabled());
    EXPECT_EQ(Ink(1), CMenuList::SELECTED_INK);
    EXPECT_NE(Ink(0), CMenuList::SELECTED_INK);

    // Moving up to row 0 also prepares the double click: it lands on row 1, so it has to select
    // the row itself before it can go on.
    h.Key(VK_UP);
    EXPECT_EQ(list->Selected(), 0);
    EXPECT_EQ(Ink(0), CMenuList::SELECTED_INK);
    EXPECT_NE(Ink(1), CMenuList::SELECTED_INK);

    // A double click on a row goes on to the new-game page with that scenario.
    h.Message(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(second.x, second.y));
    EXPECT_EQ(list->Selected(), 1);
    RunUntil(menu, [&] { return Shown(menu, 6); });
    EXPECT_EQ(menu.CurrentPage(), 6);
}

// A row outside the list (one past the last, or an id no row has) clears the selection: no row
// keeps the selected ink and the settings button goes off again.
TEST_F(ScenarioListMenu, SelectingARowOutsideTheListClearsTheSelection)
{
    // Each value outside the list follows a valid one, so there is a selection to clear: 2 comes
    // after 1, 7 after 0 and the last -1 after 1.
    const struct {
        int row, selected;
    } cases[] = {{1, 1}, {2, -1}, {0, 0}, {7, -1}, {1, 1}, {-1, -1}};
    for (const auto& c : cases) {
        list->Select(c.row);
        EXPECT_EQ(list->Selected(), c.selected) << c.row;
        const CScrollListEntry* entry = list->SelectedEntry();
        // No entry counts as -1, so one comparison covers both a selected row and none.
        EXPECT_EQ(entry != nullptr ? entry->id : -1, c.selected) << c.row;
        // Both sides are truth values, so this also catches ink that should have gone. For row 2
        // the expected selection is -1, and neither row may have the selected ink.
        EXPECT_EQ(Ink(0) == CMenuList::SELECTED_INK, c.selected == 0) << c.row;
        EXPECT_EQ(Ink(1) == CMenuList::SELECTED_INK, c.selected == 1) << c.row;
        EXPECT_EQ(menu.Board()->Button(CScenarioList::BUTTON_SETTINGS)->IsEnabled(), c.selected >= 0) << c.row;
    }
    // Shown without the hooks: an id no row has clears it too.
    list->ShowSelected(1);
    ASSERT_NE(list->SelectedEntry(), nullptr);
    // Row 1 is selected just before, so an id that was merely ignored would leave its entry and
    // its ink in place.
    list->ShowSelected(9);
    EXPECT_EQ(list->SelectedEntry(), nullptr);
    EXPECT_NE(Ink(1), CMenuList::SELECTED_INK);
}

// The rows take the looks of the list screen's row styles: the first odd, the second even, the
// selected one the selection's, and a row left by the selection its place's look again; the
// texts stay the rows' own.
TEST_F(ScenarioListMenu, TheRowsTakeTheOddEvenAndSelectedLooks)
{
    // The order makes both rows gain and lose the selection: row 0 loses it to row 1, row 1 loses
    // it to none, and then row 1 takes it from none.
    for (const int row : {-1, 0, 1, -1, 1}) {
        // The looks are compared inside a helper, so the trace is what tells which selection a
        // failure belongs to.
        SCOPED_TRACE(row);
        list->Select(row);
        NMenuTest::ExpectRowLooks(*list, {"SZE_TxtName", "SZE_TxtState"},
                                  {"SZE_SelEntry", "SZE_Entry_Odd", "SZE_Entry_Even"});
        auto* name = static_cast<NVelLib::CTextBox*>(list->RowControl(0, "SZE_TxtName"));
        EXPECT_EQ(name->Text(), list->Entries()[0].title);
    }
}

TEST_F(MainMenu, TheSaveNameIsTypedIntoTheNameBoxAndEnterSavesUnderIt)
{
    // The first entry holds the characters a file name must not have; the name box is expected to
    // refuse exactly these. The two formats decide how the row's date and time read further down.
    NMenuTest::CMenuTexts texts({{"ID_SONDERZEICHEN", "\\/:*?\"<>|"},
                                 {"IDTM_MM_GESPEICHERT", "Saved."},
                                 {"IDTM_DATUM_NUM_FORMAT", "%1/%2/%3"},
                                 {"IDTM_FORMAT_TIME_HHMM", "%1h%2"}});
    g_GameFlow.Reset();
    g_Welt.SetTime(CGameInfo::RESET_START_TIME);
    g_GameFlow.Begin();
    // The display and the window the menu's layout is made for.
    NVelLib::CVantorraClient::PresentationParameters display = {};
    // Entries 0 and 1 are the same width and height that OnSizeChange gets. Both are set before
    // Open, so the layout and the later mouse position go by one size.
    display[0] = 1024;
    display[1] = 768;
    display[7] = 1;
    h.client.SetupChange(display);
    h.client.OnSizeChange(1024, 768);
    menu.Open(true, true, true);
    RunUntil(menu, [&] { return Shown(menu, 2); });
    menu.Board()->ClickButton(CMainMenu::BTN_LOAD);
    RunUntil(menu, [&] { return Shown(menu, 3); });
    CSavegameOverview* list = menu.SavegameList();
    ASSERT_NE(list, nullptr);
    // The cast gives null for a control of another class as well as for none, so the check below
    // covers both.
    auto* edit = dynamic_cast<NVelLib::CEditBox*>(h.Wm().FindDrawable(CSavegameOverview::EDIT_BOX, 0));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->IsVisible());
    EXPECT_EQ(edit->MaxLengthCh(), static_cast<int>(NSavegameList::MAX_NAME_BYTES));
    EXPECT_EQ(edit->NAllowedChars(), u"\\/:*?\"<>|");
    // With an empty name there is nothing to save under, so the button is off until the first keys
    // are typed.
    EXPECT_FALSE(menu.Board()->Button(CMainMenu::BTN_SAVE)->IsEnabled());
    EXPECT_TRUE(edit->HasFocus()) << "in game the name box has the focus at once";

    // Typed through the window: a click into the box, then the keys.
    const NVelLib::CPoint at = MiddleOf(edit);
    h.Frame(20);
    h.Move(at.x, at.y);
    h.Frame(20);
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    h.Frame(0);
    EXPECT_TRUE(edit->HasFocus());
    // The process id keeps test runs at the same time from writing and deleting each other's file.
    const std::string name = "typed" + std::to_string(::getpid());
    for (char c : name) {
        // Key messages carry virtual key codes, and those of letters are the capital's character
        // code: 't' is 116 - 97 + 65 = 84, the code of 'T'. Digits are their own code and pass
        // unchanged. No shift is pressed, so the text still comes out in small letters.
        h.Key(c >= 'a' && c <= 'z' ? static_cast<UINT>(c - 'a' + 'A') : static_cast<UINT>(c));
        h.Frame(0);
    }
    EXPECT_EQ(list->EditText(), std::u16string(name.begin(), name.end()));
    EXPECT_TRUE(menu.Board()->Button(CMainMenu::BTN_SAVE)->IsEnabled());

    h.Key(VK_RETURN);
    h.Frame(0);
    const std::string file = GetUserFiles().FilePath(CUserFiles::SAVE) + name + ".tm2";
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
    EXPECT_TRUE(edit->Text().empty());
    EXPECT_EQ(list->HintKey(), "IDTM_MM_GESPEICHERT");
    // The hint goes a second after the save, with the menu's frames.
    EXPECT_TRUE(list->HintShown());
    // The count starts right after the save's own frame, so it covers the hint's whole time: at
    // least HINT_MS and at most 40 ms more. The limit of 3000 ms ends the run if the hint never
    // goes.
    const int hintGone = RunUntil(
        menu, [&] { return !list->HintShown(); }, 3000);
    EXPECT_GE(hintGone, static_cast<int>(CSavegameOverview::HINT_MS));
    EXPECT_LE(hintGone, static_cast<int>(CSavegameOverview::HINT_MS) + 40);
    ASSERT_FALSE(list->Entries().empty());
    // The save just made is expected at the head of the list, and the row checks below rely on
    // that.
    EXPECT_EQ(list->Entries().front()->name, name);
    EXPECT_NE(list->RowControl(list->Entries().front()->id, "SLE_TxtName"), nullptr);
    // The row's date and time in the text table's numeric forms.
    {
        // The expected texts come from the entry's own time, not from the clock, so a minute that
        // passes during the test changes nothing. 5 March 2024, 14:07 gives "05/03/24" and
        // "14h07".
        const auto& t = list->Entries().front()->time;
        char date[32], clock[16];
        std::snprintf(date, sizeof date, "%02d/%02d/%02d", t.day, t.month, t.year % 100);
        std::snprintf(clock, sizeof clock, "%02dh%02d", t.hour, t.minute);
        auto* dateBox = dynamic_cast<NVelLib::CTextBox*>(list->RowControl(list->Entries().front()->id, "SLE_TxtDate"));
        auto* clockBox = dynamic_cast<NVelLib::CTextBox*>(list->RowControl(list->Entries().front()->id, "SLE_Uhrzeit"));
        ASSERT_NE(dateBox, nullptr);
        ASSERT_NE(clockBox, nullptr);
        EXPECT_EQ(dateBox->Text(), std::u16string(date, date + std::strlen(date)));
        EXPECT_EQ(clockBox->Text(), std::u16string(clock, clock + std::strlen(clock)));
    }

    // A question that cannot be shown (a box is open already) leaves the list taking input.
    ASSERT_NE(menu.ShowMessage(u"busy", nullptr), nullptr);
    list->Select(0);
    // Delete wants to ask first, but the open box makes ShowMessage return null, so the question
    // never appears and nobody could answer it.
    list->Delete(true);
    // EnableInput returns the state before the call, so true here means that Delete had not left
    // the input switched off.
    EXPECT_TRUE(list->EnableInput(true)) << "the list's input stayed on";
    menu.CloseMessageBox();
}

TEST_F(MainMenu, StartRunsTheFourWeightedStepsFadesTheMusicAndSwitchesToTheGame)
{
    menu.Open(false, true, true);
    RunUntil(menu, [&] { return Shown(menu, 1); });
    menu.Board()->ClickButton(CMainMenu::BTN_FREEGAME);
    RunUntil(menu, [&] { return Shown(menu, 6); });
    menu.Board()->ClickButton(CMainMenu::BTN_SETTINGS);  // "Set sail"
    // There is no progress control until its page is built, and its sum is 0 until the steps are
    // added, so both are tested, the pointer first.
    RunUntil(menu, [&] { return menu.Progress() && menu.Progress()->Sum() != 0; });
    ASSERT_NE(menu.Progress(), nullptr);
    EXPECT_EQ(menu.Progress()->Sum(), 56u) << "11 + 25 + 5 + 15";
    EXPECT_TRUE(switches.empty());
    // Loading takes far longer than a page change, hence the much higher limit of 120000 ms.
    RunUntil(
        menu, [&] { return !switches.empty(); }, 120000);
    EXPECT_EQ(switches, (std::vector<std::string>{"MainGame"}));
    // Channel 0 fades with the progress, stops at the end and gets its volume back.
    ASSERT_GE(volumes.size(), 3u);
    // With volumes 200, 140, 60, 0, 200 the middle one is 60, the loop compares the first four,
    // the one before the last is 0 and the last is 200 again. That last rise is why the loop stops
    // early, and size() - 2 is why three entries are required first.
    EXPECT_LT(volumes[volumes.size() / 2], 200);
    for (std::size_t i = 1; i + 1 < volumes.size(); ++i)
        EXPECT_LE(volumes[i], volumes[i - 1]);
    EXPECT_EQ(volumes[volumes.size() - 2], 0);
    EXPECT_EQ(volumes.back(), 200);
    EXPECT_EQ(musicStops, 1);
    // The run set the game's town view up and ran its loading jobs; the scene's templates wait
    // for the town mode's scene.
    CLightningView* view = CLightningView::Get();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsInitialised());
    // The loop leaves out the last job, LOAD_JOBS - 1, which is the one still waiting for the
    // scene.
    for (int job = 0; job + 1 < CLightningView::LOAD_JOBS; ++job)
        EXPECT_TRUE(view->LoadJobDone(job)) << job;
    EXPECT_GT(view->StaticCount(), 0u);
    // The view is reached through a static Get and outlives the start, so it is destroyed here;
    // otherwise a later test would find it still standing.
    GetMainGame().DestroyTownView();
    EXPECT_EQ(CLightningView::Get(), nullptr);
}

TEST_F(MainMenu, AFailedLoadShowsTheNoticeAndBuildsTheLoadPageAgain)
{
    NMenuTest::CMenuTexts texts({{"IDTM_SOG_LOAD_FAILED", "The savegame could not be loaded."}, {"IDTM_OK", "OK"}});
    const std::string name = "broken" + std::to_string(::getpid());
    const std::string file = GetUserFiles().FilePath(CUserFiles::SAVE) + name + ".tm2";
    {
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the menu tries to read it.
        std::ofstream(file, std::ios::binary) << "not a savegame";
    }
    menu.Open(false, true, true);
    RunUntil(menu, [&] { return Shown(menu, 1); });
    menu.Board()->ClickButton(CMainMenu::BTN_LOAD);
    RunUntil(menu, [&] { return Shown(menu, 3); });
    // The version line belongs to the screen and not to the page, so the same pointer is used
    // again after the load page has been rebuilt.
    NVelLib::CDrawable* version = h.Wm().FindDrawable("MM_Version", 0);
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->IsVisible()) << "the version stands on the load page reached from the start";
    menu.Load(name);
    RunUntil(menu, [&] { return menu.HasMessageBox(); });
    // The file goes before the ASSERT, which would leave the test at once and the file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(menu.HasMessageBox());
    EXPECT_EQ(NDialogTextParts::Text(menu.MessageBox()->Body()), u"The savegame could not be loaded.");
    EXPECT_EQ(volume, 200) << "the music's volume is back";
    EXPECT_TRUE(switches.empty());
    // The page is built again only once the notice has been answered.
    PressBoxButton(menu, 0);
    RunUntil(menu, [&] { return Shown(menu, 3); });
    EXPECT_EQ(menu.CurrentPage(), 3);
    EXPECT_NE(menu.SavegameList(), nullptr);
    EXPECT_TRUE(version->IsVisible()) << "the version is back with the load page";
}

TEST_F(MainMenu, AFailedLoadInGameLeavesTheRunningGameAsItWas)
{
    NMenuTest::CMenuTexts texts({{"IDTM_SOG_LOAD_FAILED", "The savegame could not be loaded."}, {"IDTM_OK", "OK"}});
    g_GameFlow.Reset();
    // The odd offset marks the running game: if the failed load had reset or replaced it, the time
    // would no longer be the same.
    g_Welt.SetTime(CGameInfo::RESET_START_TIME + 777);
    g_GameFlow.Begin();
    const std::string name = "broken" + std::to_string(::getpid());
    const std::string file = GetUserFiles().FilePath(CUserFiles::SAVE) + name + ".tm2";
    {
        std::ofstream(file, std::ios::binary) << "not a savegame";
    }
    int rebuilds = 0;
    // The hook refers to a local of this test, so it may be called only while the test body is
    // running.
    CMainMenu::Hooks().rebuildGameView = [&] { ++rebuilds; };
    menu.Open(true, true, true);
    RunUntil(menu, [&] { return Shown(menu, 2); });
    menu.Load(name);
    RunUntil(menu, [&] { return menu.HasMessageBox(); });
    std::filesystem::remove(file);
    ASSERT_TRUE(menu.HasMessageBox());
    EXPECT_EQ(g_Welt.GetTime(), CGameInfo::RESET_START_TIME + 777) << "the running game is untouched";
    EXPECT_EQ(rebuilds, 0) << "and so is its view";
    PressBoxButton(menu, 0);
    // The menu goes back to the page the load was called from: the in-game page here, the load
    // page in the test before.
    RunUntil(menu, [&] { return Shown(menu, 2); });
    EXPECT_EQ(menu.CurrentPage(), 2);
    EXPECT_TRUE(switches.empty());
}

// A load in game that succeeds has the previous game's view torn down and the loaded game's built,
// once, after the game is read (a refused one touches no view: the test before).
TEST_F(MainMenu, ALoadInGameBuildsTheViewAnewOnlyWhenTheGameWasRead)
{
    int rebuilds = 0;
    std::uint32_t timeAtRebuild = 0;
    CMainMenu::Hooks().rebuildGameView = [&] {
        ++rebuilds;
        // The time is taken inside the hook to prove the order. A view built before the game was
        // read would see 777, one built after it sees 555.
        timeAtRebuild = g_Welt.GetTime();
    };
    g_GameFlow.Reset();
    g_Welt.SetTime(CGameInfo::RESET_START_TIME + 555);
    const std::string name = "inGame" + std::to_string(::getpid());
    // The save holds +555 and the clock is then moved to +777, so the saved and the running game
    // can be told apart.
    ASSERT_TRUE(g_GameFlow.SaveGame(name));
    g_Welt.SetTime(CGameInfo::RESET_START_TIME + 777);
    g_GameFlow.Begin();
    menu.Open(true, true, true);
    RunUntil(menu, [&] { return Shown(menu, 2); });
    menu.Load(name);
    RunUntil(menu, [&] { return rebuilds > 0; });
    std::filesystem::remove(GetUserFiles().FilePath(CUserFiles::SAVE) + name + ".tm2");
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(timeAtRebuild, CGameInfo::RESET_START_TIME + 555) << "the view is built for the loaded game";
    g_GameFlow.Reset();
}

TEST_F(MainMenu, ALogoThatCannotBeWrittenIsNoticedAndTheStartGoesOn)
{
    NMenuTest::CMenuTexts texts({{"IDTM_MM_LOGO_KEPT", "Logo kept."}, {"IDTM_OK", "OK"}});
    // A folder where the run logo goes: the logo cannot be written.
    const std::string logo = GetUserFiles().FilePath(CUserFiles::RUN) + CGameInfo::LOGO_FILE;
    // A logo file from an earlier run would stand in the way of making a folder with the same
    // name, so it is removed first.
    std::filesystem::remove_all(logo);
    std::filesystem::create_directories(logo + "/blocked");
    menu.Open(false, true, true);
    RunUntil(menu, [&] { return Shown(menu, 1); });
    menu.Board()->ClickButton(CMainMenu::BTN_FREEGAME);
    RunUntil(menu, [&] { return Shown(menu, 6); });
    menu.Board()->ClickButton(CMainMenu::BTN_SETTINGS);
    // The box is there as soon as the click returns, so the logo is written before the page
    // sequence is started.
    ASSERT_TRUE(menu.HasMessageBox());
    EXPECT_EQ(NDialogTextParts::Text(menu.MessageBox()->Body()), u"Logo kept.");
    EXPECT_EQ(menu.CurrentPage(), 6) << "nothing moves before the notice is read";
    // The condition is never true, so this simply lets 200 ms pass. Step 0 afterwards means that
    // no sequence has begun.
    RunUntil(
        menu, [] { return false; }, 200);
    EXPECT_EQ(menu.Sequencer().RunningStep(), 0);
    PressBoxButton(menu, 0);
    RunUntil(menu, [&] { return menu.CurrentPage() == 12; });
    EXPECT_EQ(menu.CurrentPage(), 12) << "the new game's progress runs";
    // Closing stops the new game in the middle of its progress; the test needs only to see that it
    // started.
    menu.Close();
    std::filesystem::remove_all(logo);
}

namespace {

// A folder in the savegame's place: the save cannot replace it, whoever runs the test.
struct CBlockedSave {
    // Also the path to clean up: the constructor blocks it and the destructor frees it, even when
    // a failed ASSERT leaves the test early.
    std::string path;
    explicit CBlockedSave(const std::string& name) : path(GetUserFiles().FilePath(CUserFiles::SAVE) + name + ".tm2")
    {
        std::filesystem::remove_all(path);
        // The inner folder keeps the outer one from being empty, so neither a rename over it nor a
        // plain remove succeeds.
        std::filesystem::create_directories(path + "/blocker");
    }
    ~CBlockedSave() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST_F(MainMenu, AFailedQuickSaveIsSaidAndTheMenuStaysOpen)
{
    // The quick save's name must be the one given to CBlockedSave below, or the save would go to a
    // free path and succeed.
    NMenuTest::CMenuTexts texts({{"IDTM_SCHNELLSPEICHERN_NAME", "menuquick"},
                                 {"IDTM_SOG_SPEICHERN_MISSLUNGEN", "Not saved."},
                                 {"IDTM_MM_SPIEL_GESPEICHERT", "Game saved."},
                                 {"IDTM_OK", "OK"}});
    g_GameFlow.Reset();
    g_Welt.SetTime(CGameInfo::RESET_START_TIME);
    g_GameFlow.Begin();
    menu.Open(true, true, true);
    RunUntil(menu, [&] { return Shown(menu, 2); });
    {
        // The block lasts until the closing brace, so the second quick save finds its path free.
        const CBlockedSave blocked("menuquick");
        menu.Board()->ClickButton(CMainMenu::BTN_QUICKSAVE);
        ASSERT_TRUE(menu.HasMessageBox()) << "the failure is shown";
        EXPECT_EQ(NDialogTextParts::Text(menu.MessageBox()->Body()), u"Not saved.");
        // A successful quick save closes the menu after a while, so 2000 ms are allowed to pass
        // before the menu counts as staying open.
        RunUntil(
            menu, [&] { return menu.IsCloseRequested(); }, 2000);
        EXPECT_FALSE(menu.IsCloseRequested()) << "the menu stays while the player reads it";
        PressBoxButton(menu, 0);
        EXPECT_FALSE(menu.HasMessageBox());
        EXPECT_EQ(menu.CurrentPage(), 2);
    }
    EXPECT_TRUE(messages.empty()) << "a failed save is not told as saved";
    // With the folder writable again the quick save goes through, the message panel says so and
    // the menu closes.
    menu.Board()->ClickButton(CMainMenu::BTN_QUICKSAVE);
    EXPECT_FALSE(menu.HasMessageBox());
    EXPECT_EQ(messages, (std::vector<std::u16string>{u"Game saved."}));
    RunUntil(menu, [&] { return menu.IsCloseRequested(); });
    EXPECT_TRUE(menu.IsCloseRequested());
    std::filesystem::remove(GetUserFiles().FilePath(CUserFiles::SAVE) + "menuquick.tm2");
}

TEST_F(MainMenu, AFailedAutosaveOnQuitIsSaidAndThePlayerMayStay)
{
    NMenuTest::CMenuTexts texts({{"IDTM_AUTOSAVE_NAME", "menublocked%d"},
                                 {"IDTM_SOG_SPEICHERN_MISSLUNGEN", "Not saved."},
                                 {"IDTM_MM_SURE_LEAVE", "Leave?"},
                                 {"IDTM_MM_SURE_QUIT", "Quit?"},
                                 {"IDTM_JA", "Yes"},
                                 {"IDTM_NEIN", "No"},
                                 {"IDTM_OK", "OK"}});
    g_GameFlow.Reset();
    g_Welt.SetTime(CGameInfo::RESET_START_TIME);
    g_GameFlow.Begin();
    menu.Open(true, true, true);
    RunUntil(menu, [&] { return Shown(menu, 2); });
    // Every slot blocked: whichever comes next fails.
    std::vector<std::unique_ptr<CBlockedSave>> blocked;
    // The blocks are held by pointer, so the vector can grow without copying them; a copy's
    // destructor would remove the folder while it is still needed.
    for (std::uint32_t slot = 1; slot <= 4; ++slot)
        blocked.push_back(std::make_unique<CBlockedSave>(g_GameFlow.AutoSaveName(slot)));
    // The failure is said with the question again: no stays in the game, yes leaves unsaved.
    menu.Board()->ClickButton(CMainMenu::BTN_QUIT);
    PressBoxButton(menu, 0);  // yes
    // Yes closes the first question, tries the autosave and opens the second box within the same
    // press, so no frames are needed in between.
    ASSERT_TRUE(menu.HasMessageBox());
    EXPECT_EQ(NDialogTextParts::Text(menu.MessageBox()->Body()), u"Not saved. Leave?");
    EXPECT_TRUE(switches.empty()) << "the start menu waits for the player";
    PressBoxButton(menu, 1);  // no: the player stays
    EXPECT_FALSE(menu.HasMessageBox());
    EXPECT_TRUE(switches.empty()) << "the player stays in his game";
    EXPECT_EQ(menu.CurrentPage(), 2);
    // The second round must fail at the autosave again before yes can leave without it; the switch
    // is recorded once, for this last answer.
    menu.Board()->ClickButton(CMainMenu::BTN_QUIT);
    PressBoxButton(menu, 0);  // yes
    ASSERT_TRUE(menu.HasMessageBox());
    PressBoxButton(menu, 0);  // yes, without the save
    EXPECT_EQ(switches, (std::vector<std::string>{"StartMenu"}));

    // Leaving the program the same way: said first; no stays, yes ends.
    switches.clear();
    // Closing and opening again gives a fresh menu, so the exit is tested without what the quit
    // before it left behind.
    menu.Close();
    menu.Open(true, true, true);
    RunUntil(menu, [&] { return Shown(menu, 2); });
    menu.Board()->ClickButton(CMainMenu::BTN_EXIT);
    PressBoxButton(menu, 0);  // yes
    ASSERT_TRUE(menu.HasMessageBox());
    EXPECT_EQ(NDialogTextParts::Text(menu.MessageBox()->Body()), u"Not saved. Quit?");
    PressBoxButton(menu, 1);
    EXPECT_EQ(quits, 0) << "the player stays";
    EXPECT_FALSE(menu.HasMessageBox());
    menu.Board()->ClickButton(CMainMenu::BTN_EXIT);
    PressBoxButton(menu, 0);  // yes
    ASSERT_TRUE(menu.HasMessageBox());
    // The count is still 0 while the failure is shown, so the 1 that follows comes from the second
    // yes and not from the first.
    EXPECT_EQ(quits, 0);
    PressBoxButton(menu, 0);
    EXPECT_EQ(quits, 1);

    // Outside the sea map and the towns (a battle's or a duel's view) the exit makes no autosave:
    // the end comes at once. The town view autosaves as the sea map does.
    for (const int mode : {3, 6, 2}) {
        SCOPED_TRACE(mode);
        viewMode = mode;
        // Set back for each mode, because the check expects exactly one quit for a mode that ends
        // at once.
        quits = 0;
        menu.Close();
        menu.Open(true, true, true);
        RunUntil(menu, [&] { return Shown(menu, 2); });
        menu.Board()->ClickButton(CMainMenu::BTN_EXIT);
        PressBoxButton(menu, 0);  // yes
        // The autosave slots are still blocked. Modes 3 and 6 try no save and give 1 quit; mode 2
        // tries one, fails and stays at 0 with the question open.
        EXPECT_EQ(quits, mode == 2 ? 0 : 1) << "only a town's or the sea map's game waits for the failure";
        // An EXPECT does not end the test, so the box is looked at only if it is really there.
        if (mode == 2 && menu.HasMessageBox()) {
            EXPECT_EQ(NDialogTextParts::Text(menu.MessageBox()->Body()), u"Not saved. Quit?");
        }
    }
}

TEST_F(MainMenu, OptionsThatCannotBeWrittenAreSaidOnTheNextPage)
{
    NMenuTest::CMenuTexts texts({{"IDTM_MM_OPTIONS_NOT_SAVED", "Options not written."}, {"IDTM_OK", "OK"}});
    const std::string options = CGameOptions::DefaultPath();
    // The options file's fresh copy cannot be made: a folder stands in its place.
    std::filesystem::create_directories(options + ".new/blocker");
    menu.Open(false, true, true);
    RunUntil(menu, [&] { return Shown(menu, 1); });
    menu.Board()->ClickButton(CMainMenu::BTN_OPTIONS);
    RunUntil(menu, [&] { return Shown(menu, 7); });
    // Opening the options page writes nothing; the write comes with leaving it, so the notice can
    // appear only after the back button.
    EXPECT_FALSE(menu.HasMessageBox()) << "nothing was written yet";
    menu.Board()->ClickButton(CMainMenu::BTN_BACK);
    // Waits for the page number and not for the page to be shown, because the notice is expected
    // as soon as page 1 is built.
    RunUntil(menu, [&] { return menu.CurrentPage() == 1; });
    ASSERT_TRUE(menu.HasMessageBox());
    EXPECT_EQ(NDialogTextParts::Text(menu.MessageBox()->Body()), u"Options not written.");
    // The folder goes before the second round, so the same way through the options page can now
    // write its file and must end without a notice.
    std::filesystem::remove_all(options + ".new");
    PressBoxButton(menu, 0);
    // Written again: no word.
    RunUntil(menu, [&] { return Shown(menu, 1); });
    menu.Board()->ClickButton(CMainMenu::BTN_OPTIONS);
    RunUntil(menu, [&] { return Shown(menu, 7); });
    menu.Board()->ClickButton(CMainMenu::BTN_BACK);
    RunUntil(menu, [&] { return Shown(menu, 1); });
    EXPECT_FALSE(menu.HasMessageBox());
}
