#include "screens/menu/CMainMenu.h"

#include "MenuFixture.h"
#include "MenuTexts.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "screens/menu/CMainMenuScreen.h"
#include "screens/menu/CMenuBoard.h"
#include "screens/menu/CMenuMessageBox.h"
#include "screens/menu/CProgressControl.h"

#include "Simulation/CWelt.h"
#include "app/CUserFiles.h"

#include "Src/CDrawable.h"

#include <filesystem>

#include <gtest/gtest.h>

using NMenuTest::CMenuFixture;

namespace {

struct MainMenu : ::testing::Test, CMenuFixture {
    CMainMenu menu;
    void TearDown() override { menu.Close(); }
};

}  // namespace

TEST_F(MainMenu, TheStartPageComesAfterTheWaitAndTheBoardDrop)
{
    NMenuTest::CMenuTexts texts({{"IDTM_MM_FREEGAME", "New game"}, {"IDTM_OK", "OK"}});
    menu.Open(false, true, true);
    EXPECT_EQ(menu.CurrentPage(), 0);
    // The board leaves (it is hidden already), then 750 + 100 ms pass before page 1 is built.
    RunUntil(menu, [&] { return menu.CurrentPage() == 1; });
    const int dropped = RunUntil(menu, [&] { return Shown(menu, 1); });
    EXPECT_GT(dropped, 500);
    EXPECT_EQ(menu.Board()->ButtonIds(), (std::vector<int>{99, 77, 27, 36, 88, 63}));
    int w = 0, hLong = 0, hShort = 0;
    menu.Board()->Button(99)->Size(w, hLong);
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
    EXPECT_EQ(menu.Sequencer().RunningStep(), 1);
    EXPECT_EQ(menu.Board()->State(), CMenuBoard::LEAVING);
    RunUntil(menu, [&] { return menu.Sequencer().RunningStep() == 2; });
    EXPECT_EQ(menu.Board()->State(), CMenuBoard::HIDDEN);
    EXPECT_EQ(menu.CurrentPage(), 1);
    const int waited = RunUntil(menu, [&] { return menu.CurrentPage() == 7; });
    EXPECT_GE(waited, 100);
    EXPECT_LE(waited, 140);
    EXPECT_EQ(menu.Sequencer().RunningStep(), 4);
    RunUntil(menu, [&] { return Shown(menu, 7); });
    EXPECT_EQ(menu.Board()->ButtonIds(), (std::vector<int>{22, 33, 44, 55, 45}));
    EXPECT_EQ(menu.PreviousPage(), 1);
}

TEST_F(MainMenu, UnavailablePagesAnswerWithANotice)
{
    menu.Open(false, true, true);
    RunUntil(menu, [&] { return Shown(menu, 1); });
    menu.Board()->ClickButton(CMainMenu::BTN_CREDITS);
    ASSERT_TRUE(menu.HasMessageBox());
    EXPECT_EQ(menu.CurrentPage(), 1);
    // A second box cannot be opened while one is shown.
    EXPECT_EQ(menu.ShowMessage(u"x", nullptr), nullptr);
    menu.MessageBox()->Press(0);
    EXPECT_FALSE(menu.HasMessageBox());
}

TEST_F(MainMenu, EscapeActsAsBackAndThePageFourOpeningSkipsTheWait)
{
    g_StartMenuPage = 4;
    menu.Open(false, true, true);
    EXPECT_EQ(g_StartMenuPage, 1);
    const int t = RunUntil(menu, [&] { return menu.CurrentPage() == 4; });
    EXPECT_LT(t, 750);
    RunUntil(menu, [&] { return Shown(menu, 4); });
    EXPECT_EQ(menu.Board()->ButtonIds(), (std::vector<int>{54, 45}));
    menu.OnEscape();  // the back button of page 4
    RunUntil(menu, [&] { return Shown(menu, 1); });
    menu.OnEscape();  // page 1 has no back button
    EXPECT_FALSE(menu.Sequencer().IsRunning());
}

TEST_F(MainMenu, TheInGamePageShowsWhatSavingAllows)
{
    menu.Open(true, false, true);
    RunUntil(menu, [&] { return Shown(menu, 2); });
    EXPECT_EQ(menu.Board()->ButtonIds(), (std::vector<int>{18, 27, 36, 72, 63, 45}));
    EXPECT_FALSE(menu.Board()->Button(18)->IsEnabled());
    EXPECT_TRUE(menu.Board()->Button(27)->IsEnabled());
    menu.OnEscape();
    RunUntil(menu, [&] { return menu.IsCloseRequested(); });
    EXPECT_TRUE(menu.IsCloseRequested());
}

TEST_F(MainMenu, QuittingAsksAndAutosavesOnYesOnly)
{
    NMenuTest::CMenuTexts texts({{"IDTM_AUTOSAVE_NAME", "menuquit%d"}, {"IDTM_OK", "OK"}});
    g_GameFlow.Reset();
    g_Welt.SetTime(CGameInfo::RESET_START_TIME);  // a game under way: saving is allowed
    g_GameFlow.Begin();
    menu.Open(true, true, true);
    RunUntil(menu, [&] { return Shown(menu, 2); });
    const std::uint8_t slot = CGameFlow::AutoSaveSlot();
    menu.Board()->ClickButton(CMainMenu::BTN_QUIT);
    ASSERT_TRUE(menu.HasMessageBox());
    EXPECT_EQ(menu.MessageBox()->ButtonCount(), 2u);
    menu.MessageBox()->Press(1);  // no
    EXPECT_FALSE(menu.HasMessageBox());
    EXPECT_EQ(CGameFlow::AutoSaveSlot(), slot) << "no autosave on no";
    EXPECT_TRUE(switches.empty());
    menu.Board()->ClickButton(CMainMenu::BTN_QUIT);
    menu.MessageBox()->Press(0);  // yes
    EXPECT_NE(CGameFlow::AutoSaveSlot(), slot);
    const std::string file = GetUserFiles().FilePath(CUserFiles::SAVE) + g_GameFlow.AutoSaveName(CGameFlow::AutoSaveSlot()) + ".tm2";
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
    EXPECT_EQ(switches, (std::vector<std::string>{"StartMenu"}));
    EXPECT_EQ(musicStops, 1);
}
