// The whole program's start menu and game on the demo data, headless in the software
// framebuffer, driven as a player drives it: clicks on the signs, rows and arrows through the
// current state's window procedure, a picture of the display saved at each step. A new game from
// a scenario runs, is left with an autosave, is found in the load list and resumes.
#include "support/HeadlessProgram.h"

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "app/CApplication.h"
#include "app/CMainGame.h"
#include "app/CStartMenu.h"
#include "app/CVantorraManager.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/menu/CInGameMenu.h"
#include "screens/menu/CMainMenu.h"
#include "screens/menu/CMainMenuScreen.h"
#include "screens/menu/CMenuBoard.h"
#include "screens/menu/CProgressControl.h"
#include "screens/menu/CSavegameInfo.h"
#include "screens/menu/CSavegameOverview.h"
#include "screens/menu/CScenarioList.h"
#include "screens/seamap/CSeekarteScreen.h"
#include "services/CUserFiles.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Src/CDrawable.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibIntern.h"

#include "OrvaneCore.h"
#include "Win32Compat.h"
#include "Win32Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace {

class CProgram : public NTestSupport::CHeadlessProgram {
public:
    CProgram() : CHeadlessProgram(TM2_GAMEDATA_DIR)
    {
        m_shots = std::string(std::getenv("HOME")) + "/../menu_end_to_end/";
        std::filesystem::create_directories(m_shots);
        // The load list is the one this test makes: earlier tests of the same process may have
        // left savegames behind.
        for (const auto& entry : std::filesystem::directory_iterator(GetUserFiles().FilePath(CUserFiles::SAVE)))
            std::filesystem::remove_all(entry.path());
    }
    int Until(const std::function<bool()>& done, int limitFrames = 3000)
    {
        return CHeadlessProgram::Until(done, limitFrames);
    }
    void Send(UINT message, WPARAM w, int x, int y)
    {
        GetVantorraManager().GetCurrentClient()->WndProc(nullptr, message, w, MAKELPARAM(x, y));
    }
    // A click in the middle of the drawable's clickable part, as the mouse makes it.
    void Click(NVelLib::CDrawable* d, int top = 0)
    {
        ASSERT_NE(d, nullptr);
        NVelLib::CPoint p;
        d->AbsPos(p);
        int w = 0, h = 0;
        d->Size(w, h);
        const int x = p.x + w / 2, y = p.y + top + (h - top) / 2;
        Send(WM_MOUSEMOVE, 0, x, y);
        Frame();
        Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        Frame();
        Send(WM_LBUTTONUP, 0, x, y);
        Frame();
    }
    void Key(UINT vk)
    {
        GetVantorraManager().GetCurrentClient()->WndProc(nullptr, WM_KEYDOWN, vk, 1);
        Frame();
        GetVantorraManager().GetCurrentClient()->WndProc(nullptr, WM_KEYUP, vk, 1);
        Frame();
    }
    void Sign(CMainMenu* menu, int id)
    {
        ASSERT_NE(menu, nullptr);
        CIconButton* sign = menu->Board()->Button(id);
        ASSERT_NE(sign, nullptr) << "no sign " << id;
        Click(sign, sign->hitRect.top);
    }
    std::string Shot(const std::string& name)
    {
        Frame();  // what the last input built is drawn first
        Frame();
        const std::string path = m_shots + name + ".png";
        EXPECT_TRUE(NVelLib::g_pEngineDevice->SaveScreenshot(path.c_str())) << path;
        return path;
    }
    static bool PageShown(CMainMenu* menu, int page)
    {
        return menu && menu->CurrentPage() == page && menu->Board()->State() == CMenuBoard::SHOWN &&
               !menu->Sequencer().IsRunning();
    }

private:
    std::string m_shots;
};

// The framebuffer's pixel at a point (0xAARRGGBB).
std::uint32_t Pixel(int x, int y)
{
    int w = 0, h = 0;
    const std::uint32_t* pixels = NVelLib::g_pEngineSpare->Framebuffer(&w, &h);
    return pixels && x >= 0 && y >= 0 && x < w && y < h ? pixels[y * w + x] : 0;
}

}  // namespace

TEST(MenuEndToEnd, NewScenarioGameRunsIsAutosavedOnQuitListedAndResumes)
{
    CProgram program;
    CMainMenu* start = GetStartMenu().Menu();
    ASSERT_NE(start, nullptr);
    program.Until([&] { return CProgram::PageShown(start, 1); });
    ASSERT_TRUE(CProgram::PageShown(start, 1));
    program.Shot("01_start_page");
    // The first sign stands at the board's anchor, below the top edge, and is drawn.
    NVelLib::CPoint sign;
    start->Board()->Button(CMainMenu::BTN_FREEGAME)->AbsPos(sign);
    EXPECT_EQ(sign.x, 770);
    EXPECT_NE(Pixel(sign.x + 110, sign.y + 80), Pixel(5, 5)) << "the sign is painted over the backdrop";

    // Scenarios: the second row, then the settings.
    program.Sign(start, CMainMenu::BTN_SZENARIO);
    program.Until([&] { return CProgram::PageShown(start, 4); });
    ASSERT_TRUE(CProgram::PageShown(start, 4));
    program.Shot("02_scenarios");
    ASSERT_EQ(start->ScenarioListPage()->Entries().size(), 2u);
    program.Click(CBaseControl::FindDrawable("Entry_1_"));
    EXPECT_EQ(start->ScenarioListPage()->Selected(), 1);
    EXPECT_TRUE(start->Board()->Button(CMainMenu::BTN_SETTINGS)->IsEnabled());
    program.Until([&] { return !start->Screen()->IsSliding(); });
    program.Shot("03_scenario_chosen");
    program.Sign(start, CMainMenu::BTN_SETTINGS);
    program.Until([&] { return CProgram::PageShown(start, 6); });
    ASSERT_TRUE(CProgram::PageShown(start, 6));
    EXPECT_EQ(g_GameInfo.gameKind, 3);
    program.Shot("04_settings");
    // The property arrow is free in this scenario? It fixes the skill: the arrow is disabled.
    EXPECT_FALSE(CBaseControl::FindDrawable("SE_BtnInc_Eigenschaft")->IsEnabled());
    program.Click(CBaseControl::FindDrawable("SE_BtnInc_Stadt"));

    // Start: the progress page runs the four steps, then the main game runs the new world.
    ASSERT_TRUE(start->Board()->Button(CMainMenu::BTN_SETTINGS)->IsEnabled());
    program.Sign(start, CMainMenu::BTN_SETTINGS);
    program.Until([&] { return start->CurrentPage() == 12; });
    program.Until([&] { return start->Progress() && start->Progress()->Total() > 0; });
    program.Shot("05_progress");
    // The progress panel's paper and the hourglass's text line, as the progress page shows them.
    const std::uint32_t panel = Pixel(400, 250), hourglassLine = Pixel(512, 480);
    const int progressFrames = program.Until([&] { return GetVantorraManager().CurrentName() == "MainGame"; }, 5000);
    std::printf("new game: %d frames of progress\n", progressFrames);
    ASSERT_EQ(GetVantorraManager().CurrentName(), "MainGame");
    ASSERT_FALSE(GetPlayerHandle().IsEmpty());
    // The new game stands in its start town, where the player's convoy lies: the town's view opens.
    CGameScreen* screen = GetGameScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetViewMode(), CGameScreen::TOWN);
    EXPECT_EQ(screen->GetTown().GetValue(), g_GameInfo.townView);
    EXPECT_NE(CStadtHandle(g_GameInfo.townView).Resolve(), nullptr);
    // The days pass on the sea map, which the software framebuffer draws much faster.
    screen->LeaveTown();
    EXPECT_EQ(screen->GetViewMode(), CGameScreen::SEA_MAP);
    g_GameFlow.SetSpeed(4);
    const std::uint32_t begun = g_Welt.GetTime();
    const int dayFrames = program.Until([&] { return g_Welt.GetTime() >= begun + 3 * 256; }, 5000);
    std::printf("three days: %d frames\n", dayFrames);
    EXPECT_GE(g_Welt.GetTime(), begun + 3 * 256) << "days pass";
    program.Shot("06_main_game");
    // The progress page went with the menu: the game's own picture (its sea map) stands where
    // the panel and its hourglass were.
    EXPECT_NE(Pixel(400, 250), panel) << "the progress panel is left on the screen";
    EXPECT_NE(Pixel(512, 480), hourglassLine) << "the hourglass is left on the screen";

    // The chart scrolled away from the convoy: the loaded game opens it there again.
    CSeekarteScreen* chart = screen->GetSeaMap();
    ASSERT_NE(chart, nullptr);
    chart->ScrollTo(chart->Scroll().x + 200, chart->Scroll().y + 120);
    const NVelLib::CPoint savedScroll = chart->Scroll();

    // Escape opens the in-game menu; quit, yes: the autosave is written.
    program.Key(VK_ESCAPE);
    ASSERT_NE(GetInGameMenu(), nullptr);
    CMainMenu* inGame = GetInGameMenu()->Menu();
    ASSERT_NE(inGame, nullptr);
    program.Until([&] { return CProgram::PageShown(inGame, 2); });
    program.Shot("07_in_game_menu");
    EXPECT_FALSE(g_GameFlow.IsRunning());
    const std::uint32_t savedTime = g_Welt.GetTime();
    program.Sign(inGame, CMainMenu::BTN_QUIT);
    ASSERT_TRUE(inGame->HasMessageBox());
    program.Shot("08_quit_question");
    program.Click(inGame->MessageBox()->GetButton(0));
    program.Until([&] { return GetVantorraManager().CurrentName() == "StartMenu"; });
    ASSERT_EQ(GetVantorraManager().CurrentName(), "StartMenu");

    // The load list shows the autosave with its date, gold and rank.
    program.Until([&] { return CProgram::PageShown(start, 1); });
    program.Sign(start, CMainMenu::BTN_LOAD);
    program.Until([&] { return CProgram::PageShown(start, 3); });
    CSavegameOverview* list = start->SavegameList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Entries().size(), 1u);
    EXPECT_EQ(list->Entries()[0]->name, g_GameFlow.AutoSaveName(CGameFlow::AutoSaveSlot()));
    program.Click(CBaseControl::FindDrawable("Entry_" + std::to_string(list->Entries()[0]->id) + "_"));
    ASSERT_EQ(list->Selected(), 0);
    const CGameInfo* header = list->Entries()[0]->header.get();
    ASSERT_NE(header, nullptr);
    const auto& values = start->SavegameInfoPanel()->Values();
    EXPECT_FALSE(values[4].empty()) << "date";
    EXPECT_FALSE(values[7].empty()) << "gold";
    EXPECT_FALSE(values[3].empty()) << "rank";
    EXPECT_GT(header->gold, 0u);
    EXPECT_EQ(header->gameKind, 3);
    program.Until([&] { return !start->Screen()->IsSliding(); });
    program.Shot("09_load_list");

    // Loading resumes the game where it was saved.
    program.Sign(start, CMainMenu::BTN_LOADGAME);
    program.Until([&] { return GetVantorraManager().CurrentName() == "MainGame"; }, 20000);
    ASSERT_EQ(GetVantorraManager().CurrentName(), "MainGame");
    EXPECT_EQ(g_Welt.GetTime(), savedTime);
    ASSERT_NE(GetGameScreen(), nullptr);
    ASSERT_NE(GetGameScreen()->GetSeaMap(), nullptr);
    EXPECT_EQ(GetGameScreen()->GetViewMode(), CGameScreen::SEA_MAP);
    EXPECT_EQ(GetGameScreen()->GetSeaMap()->Scroll(), savedScroll) << "the chart opens where it was left";
    program.Until([&] { return g_Welt.GetTime() > savedTime; }, 20000);
    EXPECT_GT(g_Welt.GetTime(), savedTime) << "the loaded game runs on";
    program.Shot("10_resumed");
}
