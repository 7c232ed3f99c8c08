// The in-game screen's help key: held it shows the help window, let go it hides it, and both the
// press and the release are reported as handled, so no later handler sees the key.
#include "game/screens/ingame/SeaMapFixture.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/townmenu/CGameMenu.h"

#include "Frontend2D/CHotKeyTable.h"
#include "app/CMainGame.h"

#include <gtest/gtest.h>

#include <memory>

using NSeaMapTest::CSeaMapWorld;

namespace {

struct GameScreenHelpKey : CSeaMapWorld {
    CGameMenu menu;
    CHotKeyTable keys;
    CHotKeyTable* previous = nullptr;
    std::unique_ptr<CGameScreen> screen;

    void SetUp() override
    {
        CSeaMapWorld::SetUp();
        previous = g_pHotKeys;
        g_pHotKeys = &keys;
        keys.AddKey(CGameMenu::HELP_SHORTCUT, KEY, nullptr, nullptr);
        screen = std::make_unique<CGameScreen>();
        screen->clock = [] { return 10000u; };
        screen->edgeScrollOption = [] { return true; };
        screen->windowActive = [] { return true; };
        screen->Init(&menu);
        SetGameScreen(screen.get());
    }
    void TearDown() override
    {
        screen->Shutdown();
        SetGameScreen(nullptr);
        screen.reset();
        keys.Clear();
        g_pHotKeys = previous;
        h.Frame();
        CSeaMapWorld::TearDown();
    }
    static constexpr int KEY = 112;
};

}  // namespace

TEST_F(GameScreenHelpKey, PressShowsReleaseHidesBothHandled)
{
    GetMainGame().RunGame();
    ASSERT_EQ(menu.HelpWindow(), nullptr);
    EXPECT_TRUE(keys.HandleKey(KEY, true)) << "the press is handled";
    EXPECT_NE(menu.HelpWindow(), nullptr);
    EXPECT_FALSE(GetMainGame().IsRunning()) << "the help pauses the game";
    EXPECT_TRUE(keys.HandleKey(KEY, false)) << "the release is handled";
    EXPECT_EQ(menu.HelpWindow(), nullptr);
    EXPECT_TRUE(GetMainGame().IsRunning());
    GetMainGame().StopGame();
}
