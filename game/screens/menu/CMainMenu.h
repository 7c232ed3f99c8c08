// The controller behind both menus, the start menu and the in-game menu. It owns the stage, the
// board of signs, the progress screen and one object per page; a page change is an animated
// sequence run by a step sequencer (board and content leave, a pause, the new page is built,
// board and content come in). It also starts, loads, saves and leaves games.
//
// Pages: 1 start, 2 in-game menu, 3 save and load, 4 scenario choice, 6 new game, 7 options,
// 8-11 option pages (sound, graphics, gameplay, keys), 12 progress, 13 credits.
#pragma once

#include "Frontend2D/CStepSequencer.h"
#include "screens/menu/CMenuHost.h"
#include "services/IGameStates.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CMainMenuScreen;
class CMenuBoard;
class CMenuControl;
class CGenericDialog;
class CProgressControl;
class CSavegameOverview;
class CSavegameInfo;
class CNewGameSettingsScreen;
class CScenarioList;
class CScenarioInfo;
class C3DHarbourScene;
class CSoundOptionsPage;
class CGraphicsOptionsPage;
class CGameplayOptionsPage;
class CKeyOptionsPage;
class CCreditsScreen;

class CMainMenu : public CMenuHost {
public:
    // Board button ids.
    enum : int {
        BTN_STANDARD = 11,
        BTN_QUICKSAVE = 18,
        BTN_GRAFIK = 22,
        BTN_LOAD = 27,
        BTN_SOUND = 33,
        BTN_OPTIONS = 36,
        BTN_GAMEPLAY = 44,
        BTN_BACK = 45,
        BTN_SETTINGS = 54,
        BTN_TASTATUR = 55,
        BTN_EXIT = 63,
        BTN_DELETE = 66,
        BTN_QUIT = 72,
        BTN_SZENARIO = 77,
        BTN_SAVE = 81,
        BTN_CREDITS = 88,
        BTN_LOADGAME = 90,
        BTN_FREEGAME = 99
    };
    static constexpr const char* LOADING_SCREEN = "LOADING_800x600.screen";
    static constexpr int LOAD_STEP = 3, LOAD_WEIGHT = 40;
    // The message box's dialog style and the kind of its buttons (long).
    static constexpr int MESSAGE_BOX_STYLE = 2, MESSAGE_BUTTON_MEDIUM = 1, MESSAGE_BUTTON_LONG = 2;

    CMainMenu();
    virtual ~CMainMenu();
    CMainMenu(const CMainMenu&) = delete;
    CMainMenu& operator=(const CMainMenu&) = delete;

    // Builds the stage and the board and shows the first page; nothing when already open.
    void Open(bool inGame, bool saveAllowed, bool loadAllowed);
    void Update();
    void Close();
    bool IsOpen() const { return m_screen != nullptr; }

    // Page changes.
    void SwitchPage(int page);
    void GoToStartPage(bool withDelay);
    void GoToNewGamePage() override;
    void GoToSaveLoad();
    void GoToOptions() { SwitchPage(7); }
    void GoToInGamePage() { SwitchPage(2); }
    void GoToCredits();
    void GoToScenarios() { SwitchPage(4); }
    void GoToGraphicsOptions();
    void GoToSoundOptions();
    void GoToKeyOptions();
    void GoToGameplayOptions();
    void BackToGame();
    void OnEscape() override;

    // Steps.
    void BuildPage(int page);
    void WaitStep(int ms);
    void RequestClose() { m_closeRequested = true; }
    void ClosePage();

    // The message box, the game's dialog of style 2 (parts "AD3_"), modal, its height following
    // its text: null when one is open already.
    CGenericDialog* ShowMessageBox(const std::u16string& caption, const std::u16string& text,
                                   std::function<void()> destroyedSlot);
    CGenericDialog* ShowMessage(const std::u16string& text, std::function<void()> destroyedSlot) override;
    void AddBoxButton(CGenericDialog* box, const std::u16string& text, std::function<void()> action) override;
    // A button of the box of a kind of its own (MESSAGE_BUTTON_MEDIUM, MESSAGE_BUTTON_LONG).
    void AddBoxButton(CGenericDialog* box, const std::u16string& text, std::function<void()> action, int kind);
    void CloseMessageBox() override;
    bool HasMessageBox() const override { return m_messageBox != nullptr; }
    CGenericDialog* MessageBox() const { return m_messageBox.get(); }
    void ShowNotice(const std::u16string& text);

    // Actions.
    void StartGame();
    void StartNewGame();
    int FinishNewGameStep();
    int PreloadTownView();
    void OnProgress(std::uint32_t progress);
    void OnNewGameReady();
    // A new game that cannot be made (its data refused): the reason in a box, then the end.
    void OnNewGameFailed();
    const std::u16string& NewGameError() const { return m_newGameError; }
    void HideSceneStep();
    void Load(const std::string& name) override;
    void LoadGame(const std::string& name);
    void LoadGameInGame(const std::string& name);
    void ShowLoadingScreen();
    void OnLoadFailed();
    void QuickSave();
    void QuitToStartMenu(bool ask);
    void ExitGame(bool ask);

    bool IsInGame() const override { return m_inGame; }
    bool IsScenarioMode() const override { return m_scenarioMode; }
    bool IsSavingAllowed() const override { return m_saveAllowed; }
    bool IsLoadingAllowed() const override { return m_loadAllowed; }
    bool IsCloseRequested() const { return m_closeRequested; }
    int CurrentPage() const { return m_currentPage; }
    // The start page stands as it is until the player does something: nothing slides, moves
    // or waits for its time, no question or progress is up. Its picture then changes only with
    // the harbour behind it (HarbourScene).
    bool IsAtRest() const;
    C3DHarbourScene* HarbourScene() const;
    int PreviousPage() const { return m_previousPage; }
    std::uint32_t WakeTime() const { return m_wakeTime; }
    CMainMenuScreen* Screen() const override { return m_screen.get(); }
    CMenuBoard* Board() const { return m_board.get(); }
    CProgressControl* Progress() const { return m_progress.get(); }
    CSavegameOverview* SavegameList() const { return m_saveList.get(); }
    CSavegameInfo* SavegameInfoPanel() const { return m_saveInfo.get(); }
    CNewGameSettingsScreen* NewGamePage() const { return m_newGame.get(); }
    CScenarioList* ScenarioListPage() const { return m_scenarioList.get(); }
    CScenarioInfo* ScenarioInfoPanel() const { return m_scenarioInfo.get(); }
    CSoundOptionsPage* SoundPage() const { return m_soundPage.get(); }
    CGraphicsOptionsPage* GraphicsPage() const { return m_graphicsPage.get(); }
    CGameplayOptionsPage* GameplayPage() const { return m_gameplayPage.get(); }
    CKeyOptionsPage* KeyPage() const { return m_keyPage.get(); }
    CCreditsScreen* Credits() const { return m_credits.get(); }
    CStepSequencer& Sequencer() { return *m_sequencer; }
    std::uint8_t SavedMusicVolume() const { return m_savedMusicVolume; }

    // The narrow way from the menus to the program's states: the menu music's channel 0, the
    // state switch, the end of the program and the main game's clock. The start menu state puts
    // the program's own in (the music manager, the engine manager, the window, the main game);
    // until then, and where a test leaves a hook empty, the music is a byte of this class, the
    // switch and the end do nothing and the game counts as not active. Tests put recorders in.
    struct SHooks {
        std::function<std::uint8_t()> musicVolume;
        std::function<void(std::uint8_t)> setMusicVolume;
        std::function<void()> stopMusic;
        std::function<void(const char*)> switchTo;
        std::function<void()> quit;
        std::function<void()> runGame;
        std::function<void()> stopGame;
        std::function<bool()> gameRunning;
        std::function<bool()> gameActive;
        std::function<void()> leaveGame;
        // The end of the program after a fault that lets no game go on (exit status 1).
        std::function<void()> quitFailed;
        // After a load in game: the previous game's view goes and the loaded game's is built.
        std::function<void()> rebuildGameView;
        // A notice at the front of the running game's message panel.
        std::function<void(const std::u16string&)> tellMessage;
        // The in-game screen's view mode (1 the sea map, 2 a town; 0 without one).
        std::function<int()> viewMode;
        // In game: the player's logo was written anew (the bars show it again), and the shortcut
        // keys may have changed (the bars' tool tips name them again).
        std::function<void()> logoChanged;
        std::function<void()> shortcutsChanged;
    };
    static SHooks& Hooks();
    // The hooks' calls, each doing nothing (or answering false) for an empty hook.
    static void RunGameClock();
    static void StopGameClock();
    static bool GameClockRunning();
    static bool GameActive();

    sigc::signal<void()> pageBuilt;

private:
    // A page object created on the first build of its page and destroyed by ClosePage.
    template <class T>
    void DestroyPage(std::unique_ptr<T>& page);
    // The logo chosen on the gameplay page, on leaving it; a logo that cannot be written is said.
    void ApplyGameplayLogo();
    void ConnectSequencer();
    void Notice(const std::u16string& text);
    // "The game could not be saved." in a box; its OK runs then (when given).
    void TellSaveFailed(std::function<void()> then);
    // A failed autosave on the way out: said together with the question again, yes leaves
    // without the save, no stays in the game.
    void AskLeaveUnsaved(const char* question, const std::function<void()>& leave);
    // The autosave when one is due; true when it was due and failed.
    static bool AutoSaveFailed();
    void LeaveProgram();

    std::unique_ptr<CMainMenuScreen> m_screen;
    std::unique_ptr<CMenuBoard> m_board;
    std::unique_ptr<CProgressControl> m_progress;
    bool m_inGame = false;
    bool m_scenarioMode = false;
    bool m_loadAllowed = false;
    bool m_saveAllowed = false;
    std::unique_ptr<CSavegameOverview> m_saveList;
    std::unique_ptr<CSavegameInfo> m_saveInfo;
    std::unique_ptr<CNewGameSettingsScreen> m_newGame;
    std::unique_ptr<CScenarioList> m_scenarioList;
    std::unique_ptr<CScenarioInfo> m_scenarioInfo;
    std::unique_ptr<CSoundOptionsPage> m_soundPage;
    std::unique_ptr<CGraphicsOptionsPage> m_graphicsPage;
    std::unique_ptr<CGameplayOptionsPage> m_gameplayPage;
    std::unique_ptr<CKeyOptionsPage> m_keyPage;
    std::unique_ptr<CCreditsScreen> m_credits;
    bool m_logoUnsaved = false;
    int m_currentPage = 0;
    int m_previousPage = 0;
    std::unique_ptr<CStepSequencer> m_sequencer = std::make_unique<CStepSequencer>();
    std::unique_ptr<CGenericDialog> m_messageBox;
    std::uint8_t m_savedMusicVolume = 0;
    std::uint32_t m_wakeTime = 0;
    // The page built last has not yet been logged as standing with its signs at rest.
    bool m_signsPending = false;
    bool m_closeRequested = false;
    bool m_keepSidePanel = false;
    bool m_keepNewGameSettings = false;
    std::unique_ptr<CMenuControl> m_loadingScreen;
    std::u16string m_newGameError;
    bool m_optionsUnsaved = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
