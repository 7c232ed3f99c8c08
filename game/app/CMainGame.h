// The game state "MainGame": current while a game is played. It drives the game flow once per
// logic step and offers the start, stop and end of the game clock.
#pragma once

#include "services/IMainGame.h"

#include "Src/CW32VantorraClient.h"

#include <cstdint>
#include <memory>

class CGameMenu;
class CGameScreen;
class CLightningView;

namespace NVelLib {
class CDrawable;
}

class CMainGame : public NVelLib::CW32VantorraClient, public IMainGame {
public:
    CMainGame();
    ~CMainGame() override;
    void Init() override;
    void Exit() override;
    void Enter() override;
    void Leave() override;
    void Logic() override;
    void Render() override;
    void Setup(PresentationParameters& parameters) override;
    void OnExitResources() override;
    void OnInitResources() override;
    void AppInit() override {}
    void AppExit() override {}

    // Starts the game clock (nothing while a question waits).
    void RunGame() override;
    void StopGame() override;
    bool IsRunning() override;
    virtual void HaltGame() { StopGame(); }
    // The layout screens of the main game's resolution again, then the clock runs.
    virtual void ReloadLayout();
    // The view of the current game: the town of the game information when it names one, else
    // the sea map; then the clock runs.
    virtual void StartGameView();
    // Stops the clock and resets the whole game.
    virtual void EndGame();
    // Sets the game screen up again for the current game: its sea map rebuilt from the world,
    // the view of the game information shown.
    virtual void RestartScreens();
    // After a load from the in-game menu: the view of the previous game (its windows, town view,
    // sea map, markers and selection) goes and the loaded game's is built, in the town or at the
    // sea-map position its savegame keeps, its selected convoy selected again and the top bar
    // refreshed. While the in-game menu stays open the new view waits behind it.
    void RebuildViewAfterLoad();
    // The shortcut the fast-forward key is bound to in the hot-key table.
    static constexpr int FAST_FORWARD_KEY = 0;
    // The hot-key table watches this game's keyboard with the actions of the shortcuts the game
    // has so far (until the town menu binds its own): fast forward while its key is held.
    void BindHotKeys();

    // Whether the interface is refreshed in this frame: more than 500 ms since the last refresh
    // or another world time than then. A refresh remembers both.
    bool InterfaceRefreshDue(std::uint32_t nowMs, std::uint32_t worldTime);
    // The view the current game started with: 1 the sea map, 2 the town view (0 before).
    int GetViewMode() const override { return m_viewMode; }
    // The in-game screen of the running game (null while none runs).
    CGameScreen* GetGameScreen() const { return m_gameScreen.get(); }

    bool IsGameActive() const { return m_gameActive; }
    // The town menu: the message boxes the questions are shown in.
    ITownMenu& GetGameMenu() override;
    // The same with all of its windows, for the program frame and its scenes.
    CGameMenu& GetTownMenu() const { return *m_gameMenu; }
    NVelLib::CW32VantorraClient& Client() override { return *this; }
    // The characters' talks while the game runs (null before the first Enter).
    // The tool-tip drawable "Starling_Tooltip" made by the first Enter (null without its class).
    NVelLib::CDrawable* ToolTip() const { return m_toolTip; }
    // The input-method screen of the current game, or null.
    NVelLib::CDrawable* InputMethodScreen() const { return m_imeScreen; }

    // The town menu's look at the question queue each frame (until the town menu exists): the
    // question at the head is shown unless the in-game menu or a talk with a town character is
    // open; one whose popup cannot be built is logged and dropped.
    static void ShowWaitingQuestion();
    void LogOpeningTown();

    // The game's one town view, made hidden when there is none yet (the new game's preload makes
    // it before the game starts); the main game gives up the one it made when it exits.
    CLightningView* MakeTownView() override;
    // The view made here goes (as at the exit).
    void DestroyTownView();

    static constexpr const char* ToolTipName = "Starling_Tooltip";

private:
    // The layout screens of the resolution index; a set that does not load is logged and the
    // game goes on with the layout's defaults.
    void LoadLayout();
    // The tool tips of the game, once per process.
    void SetUpToolTips();
    // Until the game's own screens exist the game shows the picture it took over: kept as a
    // still behind everything, so that what covers it for a while (the in-game menu with its
    // toned copy) leaves it as it was.
    void KeepGameFrame();

    std::unique_ptr<CGameMenu> m_gameMenu;
    std::unique_ptr<CGameScreen> m_gameScreen;
    // The tavern's characters and their talks (until the town menu has its rooms).
    NVelLib::CDrawable* m_toolTip = nullptr;
    NVelLib::CDrawable* m_imeScreen = nullptr;
    NVelLib::CDrawable* m_gameFrame = nullptr;
    // The town view made by Init (null when another owner made it first).
    CLightningView* m_townView = nullptr;
    bool m_toolTipsSetUp = false;
    bool m_gameActive = false;
    std::uint32_t m_lastSfxUpdate = 0;
    bool m_soundActive = true;
    int m_resolution = 0;
    int m_viewMode = 0;
    std::uint32_t m_lastRefreshMs = 0;
    std::uint32_t m_lastRefreshWorldTime = 0;
    bool m_refreshed = false;
    // The town the sea map opens on with the player's convoy in it, until the place of its
    // convoys' button has been logged (what a test clicks).
    std::uint32_t m_openingTown = 0;
};

CMainGame& GetMainGame();
