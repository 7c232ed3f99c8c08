// The main game state's own rules: when the interface is refreshed, and which view (with its
// music) a game starts in.
#include "app/CMainGame.h"

#include "Frontend2D/TextFormat.h"
#include "services/CMusicManager.h"

#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(MainGame, TheInterfaceIsRefreshedAfterMoreThan500MsOrANewWorldTime)
{
    CMainGame game;
    EXPECT_TRUE(game.InterfaceRefreshDue(10000, 7));  // the first frame
    const struct {
        const char* label;
        std::uint32_t now;
        std::uint32_t world;
        bool due;
    } cases[] = {
        {"same frame", 10000, 7, false},
        {"499 ms later", 10499, 7, false},
        {"500 ms later", 10500, 7, false},
        {"501 ms later", 10501, 7, true},
        {"1 ms after that refresh", 10502, 7, false},
        {"the world time moved", 10503, 8, true},
        {"the clock wrapped past the last refresh", 10503u + 0xFFFFFFFFu, 8, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game.InterfaceRefreshDue(c.now, c.world), c.due) << c.label;
}

TEST(MainGame, AGameStartsInItsTownOrOnTheSeaMapWithThatViewsMusic)
{
    g_GameFlow.Reset();
    g_GameInfo.townView = 0xFFFFFFFFu;
    CMainGame game;
    // No town in the game information: the sea map.
    game.StartGameView();
    EXPECT_EQ(game.GetViewMode(), 1);
    EXPECT_EQ(GetMusicManager()->GetMode(), CMusicManager::SEA_MAP);
    // A town that exists: its town view.
    const CStadtHandle town = g_Towns.Alloc();
    g_GameInfo.townView = town.GetValue();
    game.StartGameView();
    EXPECT_EQ(game.GetViewMode(), 2);
    EXPECT_EQ(GetMusicManager()->GetMode(), CMusicManager::TOWN_VIEW);
    // A town handle whose town is gone counts as none.
    g_Towns.Free(town);
    game.StartGameView();
    EXPECT_EQ(game.GetViewMode(), 1);
    EXPECT_EQ(GetMusicManager()->GetMode(), CMusicManager::SEA_MAP);
    g_GameInfo.townView = 0xFFFFFFFFu;
    g_GameFlow.Reset();
    DestroyMusicManager();
    // The game never left: the format texts it held go as its Leave would let them go.
    ForgetFormatTexts();
}

}  // namespace
