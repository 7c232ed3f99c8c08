/*
 * Runs the start menu and the in-game menu as pages changed by sequences of steps. A change slides
 * the old signs out, waits, builds the new page and slides its signs in; each step ends with a
 * signal, a time reached in Update or a direct call, and that starts the next. BuildPage replaces
 * the page and gives the board buttons whose actions change the page, start, load or save a game,
 * or leave. New games and loads from the start menu run in the progress control. Open must come
 * first, since the page changes use the sequencer, screen and board it makes.
 */
#include "screens/menu/CMainMenu.h"

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CWelt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "screens/menu/CCreditsScreen.h"
#include "screens/menu/CGameplayOptionsPage.h"
#include "screens/menu/CGraphicsOptionsPage.h"
#include "screens/menu/CKeyOptionsPage.h"
#include "screens/menu/CMainMenuScreen.h"
#include "screens/menu/CMenuBoard.h"
#include "screens/menu/CMenuSignFace.h"
#include "screens/menu/CNewGameSettingsScreen.h"
#include "screens/menu/CProgressControl.h"
#include "screens/menu/CSavegameInfo.h"
#include "screens/menu/CSavegameOverview.h"
#include "screens/menu/CScenarioInfo.h"
#include "screens/menu/CScenarioList.h"
#include "screens/menu/CSoundOptionsPage.h"
#include "services/CGameOptions.h"
#include "services/CTM2ExtLoader.h"
#include "services/CTM2Extension.h"
#include "services/CWaitClock.h"
#include "services/IMainGame.h"
#include "townview/CLightningView.h"

#include "Drawables/CButton.h"
#include "Src/CDrawable.h"
#include "Src/StringHelpers.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32Compat.h"

namespace {

// The menu music's channel 0 while no music manager is hooked in.
std::uint8_t g_musicChannel0 = 255;

// The town view's preload jobs, 15 at the start of the process.
int g_preloadJob = 15;

void LogLine(const std::string& text)
{
    NOrvane::Log().Write(1, (text + "\n").c_str());
}

}  // namespace

CMainMenu::SHooks& CMainMenu::Hooks()
{
    // The first five hooks get working stand-bys, because the menu calls them without a test: the
    // volume pair, stopping the music, switching the state and quitting. The others start empty
    // and have to be tested before each call.
    static SHooks hooks{
        [] { return g_musicChannel0; },
        [](std::uint8_t v) { g_musicChannel0 = v; },
        [] {},
        [](const char*) {},
        [] {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
    };
    return hooks;
}

void CMainMenu::RunGameClock()
{
    if (Hooks().runGame)
        Hooks().runGame();
}

void CMainMenu::StopGameClock()
{
    if (Hooks().stopGame)
        Hooks().stopGame();
}

bool CMainMenu::GameClockRunning()
{
    // A missing hook counts as a stopped clock, so a caller that remembers this answer will not
    // start a clock that nobody provides.
    return Hooks().gameRunning && Hooks().gameRunning();
}

bool CMainMenu::GameActive()
{
    return Hooks().gameActive && Hooks().gameActive();
}

CMainMenu::CMainMenu()
{
    // Nothing is open yet, so this only puts the flags, the page numbers and the wake time to
    // their start values.
    Close();
}

CMainMenu::~CMainMenu()
{
    *m_alive = false;
    Close();
}

void CMainMenu::ConnectSequencer()
{
    // The sequencer's own signal connections go with Clear; these two stay for the menu's life.
    CStepSequencer* sequencer = m_sequencer.get();
    // The end of a slide and the end of a page's building both advance the sequence. That is why
    // AnimateOut, AnimateIn and BuildPage can serve as steps without calling NextStep themselves.
    m_screen->motionFinished.connect([sequencer] { sequencer->NextStep(); });
    pageBuilt.connect([sequencer] { sequencer->NextStep(); });
}

void CMainMenu::Open(bool inGame, bool saveAllowed, bool loadAllowed)
{
    // A second Open while the menu stands changes nothing, not even the flags for saving and
    // loading.
    if (m_screen)
        return;
    m_inGame = inGame;
    m_saveAllowed = saveAllowed;
    m_loadAllowed = loadAllowed;
    m_sequencer = std::make_unique<CStepSequencer>();
    m_screen = std::make_unique<CMainMenuScreen>(this);
    m_screen->Create(nullptr);
    if (m_screen->GetRoot())
        m_screen->GetRoot()->ToFront();
    // Made and brought to the front after the screen, so that the signs lie above it. The board
    // stays hidden until the sequence slides it in.
    m_board = std::make_unique<CMenuBoard>();
    m_board->Create(nullptr);
    m_board->Show(false);
    if (m_board->GetRoot())
        m_board->GetRoot()->ToFront();
    // Has to follow the making of the sequencer and the screen, whose pointers it uses, and come
    // before the first sequence below, which would otherwise stop after its first slide.
    ConnectSequencer();
    m_screen->AttachBoard(m_board.get());
    m_screen->SetMode(inGame ? CMainMenuScreen::MODE_IN_GAME : CMainMenuScreen::MODE_START);
    m_screen->Layout();
    if (inGame) {
        SwitchPage(2);
        return;
    }
    IGameStates& states = TheGameStates();
    if (const int page = states.StartMenuPage(); page == 1) {
        GoToStartPage(true);
    } else {
        // A start page other than 1 is asked for once: the request is put back to 1 before that
        // page is built, so the next start menu opens normally.
        states.SetStartMenuPage(1);
        SwitchPage(page);
    }
}

void CMainMenu::Update()
{
    // A step or a button run from here may delete the menu. The weak pointer is on the stack, so
    // it can still be asked after each call, before a member is touched.
    const std::weak_ptr<bool> alive = m_alive;
    if (m_progress)
        m_progress->Update();
    if (alive.expired() || !m_screen)
        return;
    // The unsigned difference stays right when the millisecond counter wraps. With a wake time of
    // 0xFFFFFFF0 and a clock of 0x10 it is 0x20, so the wait is over; at 0xFFFFFFE0 it is
    // 0xFFFFFFF0, so it is not.
    if (m_wakeTime != 0 && static_cast<std::uint32_t>(timeGetTime() - m_wakeTime) < 0x80000000u) {
        // Cleared before NextStep, because the next step may be a wait that sets a new time.
        m_wakeTime = 0;
        m_sequencer->NextStep();
        if (alive.expired() || !m_screen)
            return;
    }
    m_screen->Update();
    if (alive.expired() || !m_board)
        return;
    m_board->Update();
    // Once the page built last and its signs have come to rest, they take clicks where they are
    // drawn; the log says so once per page (the window tests wait for it before they click).
    if (m_signsPending && !alive.expired() && m_board && m_board->IsAtRest() && !m_screen->IsSliding() &&
        !m_sequencer->IsRunning()) {
        m_signsPending = false;
        m_board->LogSigns();
        LogLine("Menu: signs stand");
    }
    // The save and load page hides its "saved" hint when its second is up.
    if (!alive.expired() && m_saveList)
        m_saveList->Update();
}

bool CMainMenu::IsAtRest() const
{
    // The page number is tested first for a reason: it is 1 only once BuildPage has run after
    // Open, so the sequencer used further on exists. In game the answer is always false.
    return m_currentPage == 1 && !m_inGame && m_wakeTime == 0 && !m_closeRequested && !m_messageBox &&
           !m_sequencer->IsRunning() && m_screen && !m_screen->IsSliding() && m_board && m_board->IsAtRest() &&
           (!m_progress || !m_progress->IsRunning()) && !m_saveList && !m_credits;
}

C3DHarbourScene* CMainMenu::HarbourScene() const
{
    return m_screen ? m_screen->ShownScene() : nullptr;
}

void CMainMenu::Close()
{
    // With both flags down ClosePage spares nothing. Left up, they would carry the new game
    // settings or a side panel over into the next Open.
    m_keepSidePanel = m_keepNewGameSettings = false;
    // The pages go before the screen, because DestroyPage has to take the shown page out of it,
    // and before the page number is cleared, because ClosePage saves the options by that number.
    ClosePage();
    if (m_screen) {
        m_screen->Destroy();
        m_screen.reset();
    }
    if (m_board) {
        m_board->Destroy();
        m_board.reset();
    }
    if (m_progress) {
        m_progress->Destroy();
        m_progress.reset();
    }
    if (m_sequencer)
        m_sequencer->Clear();
    m_inGame = m_scenarioMode = m_loadAllowed = m_saveAllowed = false;
    m_wakeTime = 0;
    m_currentPage = m_previousPage = 0;
    m_closeRequested = false;
    // The connection made in ConnectSequencer holds a plain pointer to the sequencer. The next
    // Open replaces that sequencer, and a connection left here would then call a deleted one.
    pageBuilt.clear();
}

// ---------------------------------------------------------------------------------------------
// Page changes

void CMainMenu::SwitchPage(int page)
{
    CStepSequencer& s = *m_sequencer;
    // A sequence still under way is dropped, so a quick second choice replaces the first and the
    // two do not mix.
    s.Clear();
    CMainMenuScreen* screen = m_screen.get();
    s.AddStep(1, [screen] { screen->AnimateOut(false); });
    // The wait of 100 ms ends in Update, so at least one more frame passes between the slide out
    // and the building of the page.
    s.AddStep(2, [this] { WaitStep(100); });
    s.AddStep(3, [this, page] { BuildPage(page); });
    s.AddStep(4, [screen] { screen->AnimateIn(false); });
    s.CurrentStep();
}

void CMainMenu::GoToStartPage(bool withDelay)
{
    CStepSequencer& s = *m_sequencer;
    s.Clear();
    CMainMenuScreen* screen = m_screen.get();
    // The 750 ms come only with the first start page after Open; a way back from another page
    // starts sliding at once.
    if (withDelay)
        s.AddStep(0, [this] { WaitStep(750); });
    s.AddStep(1, [screen] { screen->AnimateOut(false); });
    s.AddStep(2, [this] { WaitStep(100); });
    s.AddStep(3, [this] { BuildPage(1); });
    s.AddStep(4, [screen] { screen->AnimateIn(false); });
    s.CurrentStep();
}

void CMainMenu::GoToNewGamePage()
{
    // The choice is committed while the list still exists: step 3 builds page 6, and its ClosePage
    // destroys the scenario list.
    if (m_scenarioList && m_scenarioMode)
        m_scenarioList->CommitChoice();
    if (m_newGame)
        m_newGame->Update();
    // In scenario mode the information panel stays through the change. This flag makes BuildPage
    // and ClosePage spare it, and the same value tells the screen's two slides to keep it.
    m_keepSidePanel = m_scenarioMode;
    CStepSequencer& s = *m_sequencer;
    s.Clear();
    CMainMenuScreen* screen = m_screen.get();
    const bool keep = m_scenarioMode;
    s.AddStep(1, [screen, keep] { screen->AnimateOut(keep); });
    s.AddStep(2, [this] { WaitStep(100); });
    s.AddStep(3, [this] { BuildPage(6); });
    s.AddStep(4, [screen, keep] { screen->AnimateIn(keep); });
    s.CurrentStep();
}

void CMainMenu::GoToSaveLoad()
{
    SwitchPage(3);
}

void CMainMenu::GoToCredits()
{
    SwitchPage(13);
}

void CMainMenu::GoToGraphicsOptions()
{
    SwitchPage(9);
}

void CMainMenu::GoToSoundOptions()
{
    SwitchPage(8);
}

void CMainMenu::GoToKeyOptions()
{
    SwitchPage(11);
}

void CMainMenu::GoToGameplayOptions()
{
    // Coming from page 6, the settings page survives behind page 10, so what the player chose
    // there is still set on return. Coming from page 7, there is nothing to keep.
    m_keepNewGameSettings = m_currentPage == 6;
    SwitchPage(10);
}

void CMainMenu::BackToGame()
{
    CStepSequencer& s = *m_sequencer;
    s.Clear();
    CMainMenuScreen* screen = m_screen.get();
    // No page is built here: once the signs are out, the menu only asks to be closed, and its
    // owner does so in a later Update.
    s.AddStep(11, [screen] { screen->AnimateOut(false); });
    s.AddStep(10, [this] { RequestClose(); });
    s.CurrentStep();
}

void CMainMenu::OnEscape()
{
    if (m_inGame) {
        // While the signs are already leaving, a further Escape is ignored; it would clear the
        // sequence and begin the slide again.
        if (!m_board || m_board->State() != CMenuBoard::LEAVING)
            BackToGame();
        return;
    }
    if (m_board)
        m_board->ClickButton(BTN_BACK);
}

// ---------------------------------------------------------------------------------------------
// Steps

void CMainMenu::WaitStep(int ms)
{
    // Only notes the time; Update calls NextStep once it has come.
    m_wakeTime = timeGetTime() + static_cast<std::uint32_t>(ms);
    // Zero stands for no wait. If the sum wraps to exactly 0, as 0xFFFFFF9C + 100 does, a wake
    // time of 1 is used, or the sequence would wait for ever.
    if (m_wakeTime == 0)
        m_wakeTime = 1;
}

template <class T>
void CMainMenu::DestroyPage(std::unique_ptr<T>& page)
{
    if (!page)
        return;
    // The screen lets go of the page before it is destroyed, so it does not keep a pointer to a
    // deleted object.
    if (m_screen && m_screen->Page() == page.get())
        m_screen->SetPage(nullptr, 0);
    page->Destroy();
    page.reset();
}

void CMainMenu::ClosePage()
{
    if (!m_keepNewGameSettings)
        DestroyPage(m_newGame);
    // The lists go before the information panels, because each list was given a plain pointer to
    // its panel.
    DestroyPage(m_saveList);
    DestroyPage(m_graphicsPage);
    DestroyPage(m_gameplayPage);
    DestroyPage(m_soundPage);
    DestroyPage(m_keyPage);
    DestroyPage(m_scenarioList);
    DestroyPage(m_credits);
    if (!m_keepSidePanel) {
        DestroyPage(m_scenarioInfo);
        DestroyPage(m_saveInfo);
    }
    CloseMessageBox();
    DestroyPage(m_loadingScreen);
    // m_currentPage still names the page being left, since BuildPage sets the new number only
    // after this call. Leaving the options menu or the gameplay page is thus what writes the
    // options to disk.
    if (m_currentPage == 7 || m_currentPage == 10) {
        g_GameOptions.Capture();
        if (!g_GameOptions.Save()) {
            LogLine("Menu: options.dat could not be written");
            // Only noted here. BuildPage tells the player once the next page stands, because a box
            // opened earlier could be closed again with the old page.
            m_optionsUnsaved = true;
        }
    }
}

void CMainMenu::ApplyGameplayLogo()
{
    if (!m_gameplayPage)
        return;
    try {
        m_gameplayPage->ApplyLogo();
    } catch (const NOrvane::CException& e) {
        // The run folder keeps the logo it had; the player reads so on the next page.
        LogLine(std::string("Menu: ") + e.what() + " The earlier logo is kept.");
        m_logoUnsaved = true;
    }
}

void CMainMenu::BuildPage(int page)
{
    m_previousPage = m_currentPage;
    // Has to come before ClosePage, which destroys the gameplay page that holds the logo.
    if (m_previousPage == 10)
        ApplyGameplayLogo();
    if (m_screen) {
        m_screen->DetachPage();
        if (!m_keepSidePanel)
            m_screen->HideSidePanel(false);
    }
    ClosePage();
    if (m_board)
        m_board->ClearButtons();
    if (m_progress)
        m_progress->Show(false);
    // Set after ClosePage, which needs the old number. From here on m_previousPage tells a page
    // where the player came from.
    m_currentPage = page;
    if (m_screen && page != 1)
        m_screen->ShowLogo(false);
    CMenuBoard& board = *m_board;
    const auto back = [this] {
        if (m_inGame)
            GoToInGamePage();
        else
            GoToStartPage(false);
    };
    try {
        switch (page) {
        case 1:
            // Back on the start page the choices for a new game are dropped. With m_scenarioMode
            // false, the sign for a free game leads to page 6 without a scenario's panel.
            g_GameInfo.Reset();
            m_scenarioMode = false;
            m_inGame = false;
            board.AddButton(BTN_FREEGAME, false, LoadText("IDTM_MM_FREEGAME"), [this] { GoToNewGamePage(); });
            board.AddButton(BTN_SZENARIO, false, LoadText("IDTM_MM_SZENARIO"), [this] { GoToScenarios(); });
            board.AddButton(BTN_LOAD, false, LoadText("IDTM_MM_LOAD"), [this] { GoToSaveLoad(); });
            board.AddButton(BTN_OPTIONS, false, LoadText("IDTM_MM_OPTIONS"), [this] { GoToOptions(); });
            board.AddButton(BTN_CREDITS, false, LoadText("IDTM_MM_CREDITS"), [this] { GoToCredits(); });
            board.AddButton(BTN_EXIT, true, LoadText("IDTM_MM_EXIT"), [this] { ExitGame(false); });
            board.EnableButton(BTN_LOAD, m_loadAllowed || m_saveAllowed);
            m_screen->SetPage(nullptr, 0);
            m_screen->ShowVersion(true);
            m_screen->ShowLogo(true);
            break;
        case 2:
            board.AddButton(BTN_QUICKSAVE, false, LoadText("IDTM_MM_QUICKSAVE"), [this] { QuickSave(); });
            // The sign says load alone only if loading is allowed and saving is not; in the other
            // cases it names both.
            board.AddButton(BTN_LOAD, false,
                            LoadText(m_loadAllowed && !m_saveAllowed ? "IDTM_MM_LOAD" : "IDTM_MM_SAVELOAD"),
                            [this] { GoToSaveLoad(); });
            board.AddButton(BTN_OPTIONS, false, LoadText("IDTM_MM_OPTIONS"), [this] { GoToOptions(); });
            board.AddButton(BTN_QUIT, false, LoadText("IDTM_MM_QUIT"), [this] { QuitToStartMenu(true); });
            board.AddButton(BTN_EXIT, false, LoadText("IDTM_MM_EXIT"), [this] { ExitGame(true); });
            board.AddButton(BTN_BACK, true, LoadText("IDTM_MM_BACK_TO_GAME"), [this] { BackToGame(); });
            board.EnableButton(BTN_LOAD, m_loadAllowed || m_saveAllowed);
            board.EnableButton(BTN_QUICKSAVE, m_saveAllowed);
            m_screen->SetPage(nullptr, 0);
            m_screen->ShowVersion(false);
            break;
        case 3: {
            if (!m_saveInfo) {
                // The panel is made first, since the list takes a pointer to it before its own
                // Create. It may also still stand from before, when m_keepSidePanel spared it.
                m_saveInfo = std::make_unique<CSavegameInfo>();
                m_saveInfo->Create(nullptr);
                m_saveInfo->Show(false);
            }
            if (!m_saveList) {
                m_saveList = std::make_unique<CSavegameOverview>(this);
                m_saveList->SetPreloadHeaders(false);
                m_saveList->SetBoard(m_board.get());
                m_saveList->SetInfoPanel(m_saveInfo.get());
                m_saveList->Create(nullptr);
                m_saveList->ShowEditBox(m_inGame && m_saveAllowed);
            }
            m_screen->SetPage(m_saveList.get(), 0);
            CSavegameOverview* list = m_saveList.get();
            board.AddButton(BTN_LOADGAME, false, LoadText("IDTM_MM_LOAD"), [this, list] {
                list->Load(m_inGame);
                // The sign is switched off at once, so a second click cannot start the same load
                // again.
                if (m_board)
                    m_board->EnableButton(BTN_LOADGAME, false);
            });
            // The start menu has no game to save, so the sign exists in game only.
            if (m_inGame)
                board.AddButton(BTN_SAVE, false, LoadText("IDTM_MM_SAVE"), [this, list] {
                    list->Save(true, std::u16string());
                    if (m_board)
                        m_board->EnableButton(BTN_SAVE, false);
                });
            board.AddButton(BTN_DELETE, false, LoadText("IDTM_MM_DELETE"), [list] { list->Delete(true); });
            board.AddButton(BTN_BACK, true, LoadText("IDTM_MM_BACK"), back);
            // The list was created before its signs were on the board, so their state is set from
            // the list here.
            for (int id : {BTN_LOADGAME, BTN_SAVE, BTN_DELETE})
                list->UpdateButton(id);
            break;
        }
        case 4:
            // Remembered beyond this page: it makes page 6 lead back to the scenarios and keep the
            // information panel on the way there.
            m_scenarioMode = true;
            board.AddButton(BTN_SETTINGS, false, LoadText("IDTM_MM_EINSTELLUNGEN"), [this] { GoToNewGamePage(); });
            board.AddButton(BTN_BACK, true, LoadText("IDTM_MM_BACK"), back);
            if (!m_scenarioInfo) {
                m_scenarioInfo = std::make_unique<CScenarioInfo>();
                m_scenarioInfo->Create(nullptr);
                m_scenarioInfo->Show(false);
            }
            if (!m_scenarioList) {
                m_scenarioList = std::make_unique<CScenarioList>(this);
                m_scenarioList->SetBoard(m_board.get());
                m_scenarioList->SetInfoPanel(m_scenarioInfo.get());
                m_scenarioList->Create(nullptr);
            }
            m_screen->SetPage(m_scenarioList.get(), 1);
            break;
        case 6:
            board.AddButton(BTN_SETTINGS, false, LoadText("IDTM_MM_STARTGAME"), [this] { StartGame(); });
            board.AddButton(BTN_GAMEPLAY, false, LoadText("IDTM_MM_GAMEPLAY"), [this] { GoToGameplayOptions(); });
            board.AddButton(BTN_BACK, true, LoadText("IDTM_MM_BACK"), [this] {
                if (m_scenarioMode)
                    GoToScenarios();
                else
                    GoToStartPage(false);
            });
            // Still present when the player returns from the gameplay options, and then used as it
            // is, with the settings made so far.
            if (!m_newGame) {
                m_newGame = std::make_unique<CNewGameSettingsScreen>(m_board.get(), this);
                m_newGame->Create(nullptr);
            }
            m_screen->SetPage(m_newGame.get(), 0);
            // Both flags hold for one page change. Now that page 6 stands they are dropped, so the
            // next change destroys the panel and the settings unless it asks for them again.
            m_keepSidePanel = false;
            m_keepNewGameSettings = false;
            break;
        case 7:
            board.AddButton(BTN_GRAFIK, false, LoadText("IDTM_MM_GRAFIK"), [this] { GoToGraphicsOptions(); });
            board.AddButton(BTN_SOUND, false, LoadText("IDTM_MM_SOUND"), [this] { GoToSoundOptions(); });
            board.AddButton(BTN_GAMEPLAY, false, LoadText("IDTM_MM_GAMEPLAY"), [this] { GoToGameplayOptions(); });
            board.AddButton(BTN_TASTATUR, false, LoadText("IDTM_MM_TASTATUR"), [this] { GoToKeyOptions(); });
            board.AddButton(BTN_BACK, true, LoadText("IDTM_MM_BACK"), back);
            m_screen->SetPage(nullptr, 0);
            break;
        case 8:
        case 9:
        case 10:
        case 11: {
            // The page object is made on the first build; its standard sign restores its defaults.
            std::function<void()> standard;
            // One generic function serves four page types. It fills standard with a call to
            // SetDefaults on the page just shown, and the sign below takes its own copy, so the
            // local variable may go.
            const auto show = [this, &standard](auto& held, auto make) {
                if (!held) {
                    held = make();
                    held->Create(nullptr);
                }
                auto* p = held.get();
                m_screen->SetPage(p, 0);
                p->Update();
                standard = [p] { p->SetDefaults(); };
            };
            if (page == 8)
                show(m_soundPage, [] { return std::make_unique<CSoundOptionsPage>(); });
            else if (page == 9)
                show(m_graphicsPage, [] { return std::make_unique<CGraphicsOptionsPage>(); });
            else if (page == 10)
                show(m_gameplayPage, [this] { return std::make_unique<CGameplayOptionsPage>(this); });
            else
                show(m_keyPage, [this] { return std::make_unique<CKeyOptionsPage>(this); });
            board.AddButton(BTN_STANDARD, false, LoadText("IDTM_MM_STANDARD"), standard);
            board.AddButton(BTN_BACK, true, LoadText("IDTM_MM_OK"), [this, page] {
                // The gameplay page is reached from the options and from the new game settings;
                // m_previousPage is still the page it was opened from.
                if (page == 10 && m_previousPage == 6)
                    GoToNewGamePage();
                else
                    GoToOptions();
            });
            break;
        }
        case 12:
            if (!m_progress) {
                m_progress = std::make_unique<CProgressControl>();
                m_progress->Create(nullptr);
            }
            m_progress->Show(true);
            // Page 12 adds no signs, so the player cannot leave it while a game is being made or
            // loaded.
            m_screen->SetProgressPage(m_progress.get());
            m_screen->ShowVersion(false);
            break;
        case 13:
            if (!m_credits) {
                m_credits = std::make_unique<CCreditsScreen>(this);
                m_credits->Create(nullptr);
            }
            m_screen->SetPage(m_credits.get(), 3);
            board.AddButton(BTN_BACK, true, LoadText("IDTM_MM_BACK"), [this] { GoToStartPage(false); });
            break;
        default:
            // Pages without a screen in the game (5 and any other number) build an empty page;
            // the sequence goes on.
            break;
        }
    } catch (const NOrvane::CException& e) {
        // A page that cannot be built (a screen file or a control missing) leaves an empty page
        // with a way back, and a notice instead of the crash report.
        LogLine(std::string("Menu: page ") + std::to_string(page) + " could not be built: " + e.what());
        // Clears away whatever the failed case had already made, including a page whose Create
        // threw halfway, so the next visit starts afresh.
        ClosePage();
        if (m_board) {
            m_board->ClearButtons();
            m_board->AddButton(BTN_BACK, true, LoadText("IDTM_MM_BACK"), back);
        }
        if (m_screen)
            m_screen->SetPage(nullptr, 0);
        Notice(LoadText("IDTM_MM_PAGE_UNAVAILABLE"));
    }
    if (m_logoUnsaved) {
        m_logoUnsaved = false;
        Notice(LoadText("IDTM_MM_LOGO_KEPT"));
    }
    // Options that could not be written are said on the page that follows.
    if (m_optionsUnsaved) {
        m_optionsUnsaved = false;
        Notice(LoadText("IDTM_MM_OPTIONS_NOT_SAVED"));
    }
    // Tells Update to log the signs once they have come to rest.
    m_signsPending = true;
    LogLine("Menu: page " + std::to_string(page) + (m_inGame ? " built in game" : " built"));
    // Comes last, because it may run the next step at once. An empty or failed page signals as
    // well; otherwise the sequence would stop here with the signs still out.
    pageBuilt.emit();
}

// ---------------------------------------------------------------------------------------------
// Message box

CGenericDialog* CMainMenu::ShowMessageBox(const std::u16string& caption, const std::u16string& text,
                                          std::function<void()> destroyedSlot)
{
    // There is one box at a time, and a second is refused, not queued. Callers have to expect null
    // here, as well as when the box's screen cannot be made.
    if (m_messageBox)
        return nullptr;
    auto box = std::make_unique<CGenericDialog>();
    box->SetStyle(MESSAGE_BOX_STYLE);
    box->SetRoundUp(false);
    try {
        box->Create(nullptr);
    } catch (const std::exception& e) {
        // Without its screen the box cannot be shown; the caller goes on as without a box.
        LogLine(std::string("Menu: no message box: ") + e.what());
        box->Destroy();
        return nullptr;
    }
    if (!box->GetRoot())
        return nullptr;
    // Handed to the member only once the box has a root, so m_messageBox never holds a box that
    // cannot be shown.
    m_messageBox = std::move(box);
    CMenuSignFace::Attach(m_messageBox->GetRoot(), 0);
    m_messageBox->SetAutoHeight(true);
    m_messageBox->ShowFootLine(false);
    m_messageBox->SetMargin(15);
    m_messageBox->SetModal(true);
    const std::weak_ptr<bool> alive = m_alive;
    m_messageBox->ConnectCloseRequest([this, alive] {
        if (!alive.expired())
            CloseMessageBox();
    });
    if (destroyedSlot)
        m_messageBox->ConnectDestroyed(destroyedSlot);
    m_messageBox->SetText(text);
    if (!caption.empty())
        m_messageBox->SetCaption(caption);
    else
        m_messageBox->ShowCaption(false);
    // At the dialogs' place of the resolution's layout (both menus' states load it).
    NResolutionLayout::PlaceDialog(m_messageBox.get(), false);
    m_messageBox->GetRoot()->Show(true);
    m_messageBox->GetRoot()->ToFront();
    LogLine("Menu: message box shown");
    return m_messageBox.get();
}

CGenericDialog* CMainMenu::ShowMessage(const std::u16string& text, std::function<void()> destroyedSlot)
{
    return ShowMessageBox(std::u16string(), text, std::move(destroyedSlot));
}

void CMainMenu::AddBoxButton(CGenericDialog* box, const std::u16string& text, std::function<void()> action)
{
    AddBoxButton(box, text, std::move(action), MESSAGE_BUTTON_LONG);
}

void CMainMenu::AddBoxButton(CGenericDialog* box, const std::u16string& text, std::function<void()> action, int kind)
{
    // Null is accepted, so a caller may pass on the result of ShowMessageBox without a test.
    if (!box)
        return;
    // The action may close and delete the box: it runs on a copy.
    const std::uint8_t index = box->AddButton(kind, text, true, [action] {
        const std::function<void()> run = action;
        if (run)
            run();
    });
    // A button of the dialog's bar with a picture of its own draws its text itself.
    NVelLib::CButton* button = box->GetButton(index);
    if (button && !button->AnimationLoaded(button->State()))
        CMenuSignFace::Attach(button, 0);
}

void CMainMenu::CloseMessageBox()
{
    // May be called with no box open, as ClosePage does on each page change.
    if (!m_messageBox)
        return;
    // The box's own button may be what closes it: it is freed after its slots have run.
    std::unique_ptr<CGenericDialog> box = std::move(m_messageBox);
    box->SetModal(false);
    // The slots for the destroyed box run here, when m_messageBox is already empty, so one of them
    // may open a new box.
    box->Destroy();
}

void CMainMenu::Notice(const std::u16string& text)
{
    // Nothing waits for this box: unlike ShowNotice it leaves the sequence alone, and without a
    // box the notice is simply left out.
    if (CGenericDialog* box = ShowMessage(text, nullptr))
        AddBoxButton(box, LoadText("IDTM_OK"), [this] { CloseMessageBox(); });
}

void CMainMenu::ShowNotice(const std::u16string& text)
{
    CStepSequencer* sequencer = m_sequencer.get();
    // Works as a step: the sequence goes on when the box is destroyed, or at once if there was
    // none to show.
    CGenericDialog* box = ShowMessage(text, [sequencer] { sequencer->NextStep(); });
    if (box)
        AddBoxButton(box, LoadText("IDTM_OK"), [this] { CloseMessageBox(); });
    else
        sequencer->NextStep();
}

// ---------------------------------------------------------------------------------------------
// Actions

void CMainMenu::StartGame()
{
    NWaitClock::Start("Set sail");
    // Comes before finished is connected below, because Clear drops the sequencer's own
    // connections too.
    m_sequencer->Clear();
    bool logoKept = false;
    // The settings are read now, while the page exists; building page 12 in step 4 destroys it.
    if (m_newGame) {
        try {
            m_newGame->ApplySettings();
        } catch (const NOrvane::CException& e) {
            // The logo could not be written: the game starts with the logo the run folder has,
            // once the player has read the notice.
            LogLine(std::string("Menu: ") + e.what() + " The earlier logo is kept.");
            logoKept = true;
        }
    }
    if (logoKept) {
        const std::u16string text = LoadText("IDTM_MM_LOGO_KEPT");
        m_sequencer->AddStep(0, [this, text] { ShowNotice(text); });
    }
    const std::weak_ptr<bool> alive = m_alive;
    // Fires when the last step, StartNewGame, has been passed, which happens only when the
    // progress control reports that it has completed.
    m_sequencer->finished.connect([this, alive] {
        if (!alive.expired())
            OnNewGameReady();
    });
    CMainMenuScreen* screen = m_screen.get();
    m_sequencer->AddStep(1, [screen] { screen->AnimateOut(false); });
    m_sequencer->AddStep(2, [this] { WaitStep(250); });
    m_sequencer->AddStep(3, [this] { HideSceneStep(); });
    m_sequencer->AddStep(4, [this] { BuildPage(12); });
    m_sequencer->AddStep(5, [this] { StartNewGame(); });
    m_sequencer->CurrentStep();
}

void CMainMenu::HideSceneStep()
{
    NWaitClock::Mark("menu left");
    if (m_screen)
        m_screen->ShowScene(false);
    // Nothing signals the end of this step, so it moves the sequence on itself.
    m_sequencer->NextStep();
}

void CMainMenu::StartNewGame()
{
    // Taken before the first progress report, since OnProgress lowers the volume from this value
    // and puts it back at the end.
    m_savedMusicVolume = Hooks().musicVolume();
    CProgressControl& p = *m_progress;
    p.ClearSteps();
    const std::weak_ptr<bool> alive = m_alive;
    p.progressed.connect([this, alive](std::uint32_t v) {
        if (!alive.expired())
            OnProgress(v);
    });
    p.failed.connect([this, alive] {
        if (!alive.expired())
            OnNewGameFailed();
    });
    // A step that throws (data the world cannot be made from) fails the run with its reason.
    m_newGameError.clear();
    // Wraps a step so that an exception becomes the result -1 and its text is kept for
    // OnNewGameFailed. Without it the exception would leave through the progress control's Update
    // and the menu's.
    const auto guarded = [this](std::function<int()> step) {
        return [this, step] {
            try {
                return step();
            } catch (const NOrvane::CException& e) {
                LogLine(std::string("Menu: the new game could not be made: ") + e.GetText());
                m_newGameError = NVelLib::StringToWString(e.GetText(), 65001);
                return -1;
            }
        };
    };
    // The last number is the step's share of the progress: 11, 25, 5 and 15, which makes 56. The
    // steps count up to it; FinishNewGameStep returns its 5 in one call, and PreloadTownView
    // climbs from 1 to 15.
    p.AddStep(101, guarded([] { return g_GameFlow.NewGameStep(); }), 11);
    p.AddStep(100, guarded([] { return g_GameFlow.PreRunStep(); }), 25);
    p.AddStep(102, guarded([this] { return FinishNewGameStep(); }), 5);
    p.AddStep(103, guarded([this] { return PreloadTownView(); }), 15);
    CStepSequencer* sequencer = m_sequencer.get();
    // The run is the sequence's last step, so completing it leads to finished and on to
    // OnNewGameReady.
    p.completed.connect([sequencer] { sequencer->NextStep(); });
    NWaitClock::Mark("progress started");
    p.Start();
}

int CMainMenu::FinishNewGameStep()
{
    g_GameFlow.FinishNewGame();
    return 5;
}

int CMainMenu::PreloadTownView()
{
    // The game's town view is set up (without its loading) for the new game's town at the first
    // call of a run, then each call runs one of its fifteen loading jobs; the town mode's full
    // load later runs only what is left.
    CLightningView* view = TheMainGame().MakeTownView();
    // A counter at the end means a new run: with 15 jobs it goes from 15 to 0, sets up the view,
    // runs job 0 and returns 1. The fifteenth call runs job 14 and returns 15, which leaves the
    // counter ready for the next new game.
    if (g_preloadJob >= CLightningView::LOAD_JOBS) {
        g_preloadJob = 0;
        view->Init(CStadtHandle(CObjectHandle(g_GameInfo.townView)), false);
    }
    view->RunLoadJob(g_preloadJob);
    ++g_preloadJob;
    return g_preloadJob;
}

void CMainMenu::OnProgress(std::uint32_t progress)
{
    if (m_inGame || !m_progress)
        return;
    const std::uint32_t total = m_progress->Sum();
    // Guards the division below.
    if (total == 0)
        return;
    const std::uint32_t saved = m_savedMusicVolume;
    // Capped at the total, because a larger value would make the unsigned subtraction below wrap
    // round.
    const std::uint32_t done = std::min(progress, total);
    // Fades the music in step with the progress. With a saved volume of 100 and 14 of 56 done it
    // is 100 - 1400 / 56 = 75; at 56 of 56 it is 0.
    const auto volume = static_cast<std::uint8_t>(saved - saved * done / total);
    Hooks().setMusicVolume(volume);
    if (volume == 0) {
        Hooks().stopMusic();
        // With the music stopped, the player's volume is put back, so that whatever plays next is
        // not silent.
        Hooks().setMusicVolume(m_savedMusicVolume);
    }
}

void CMainMenu::OnNewGameReady()
{
    // The run is over: the progress page leaves before the menu's last picture is painted, so
    // that its full hourglass does not stay on the screen the game takes over.
    if (m_progress)
        m_progress->Show(false);
    NWaitClock::Mark("progress done");
    // The game begins before the state is switched, so the main game finds it under way. Loads
    // from the start menu end here too.
    g_GameFlow.Begin();
    Hooks().switchTo("MainGame");
}

void CMainMenu::OnNewGameFailed()
{
    NWaitClock::Cancel();
    Hooks().setMusicVolume(m_savedMusicVolume);
    if (m_progress) {
        m_progress->Stop();
        m_progress->Show(false);
    }
    // Also drops the connection to finished, so the failed run cannot go on to OnNewGameReady.
    m_sequencer->Clear();
    // The half-made world is no game: it is neither saved nor offered; the program ends once the
    // player has read why.
    CGenericDialog* box = ShowMessageBox(LoadText("IDTM_TM2"), m_newGameError, nullptr);
    const auto end = [] {
        if (Hooks().quitFailed)
            Hooks().quitFailed();
        else
            Hooks().quit();
    };
    // With a box, the program ends when the player confirms; without one it ends at once.
    if (box)
        AddBoxButton(box, LoadText("IDTM_OK"), [this, end] {
            CloseMessageBox();
            end();
        });
    else
        end();
}

void CMainMenu::Load(const std::string& name)
{
    // From the start menu; a load in the running game keeps its frames going meanwhile.
    if (!m_inGame)
        NWaitClock::Start("Load game");
    CloseMessageBox();
    // Old connections to finished go as well; each branch below connects its own ending.
    m_sequencer->Clear();
    CMainMenuScreen* screen = m_screen.get();
    const std::weak_ptr<bool> alive = m_alive;
    // From the start menu the load runs in the progress control on page 12 and ends with the
    // switch to the game. In game it is a single call behind a loading picture, after which the
    // menu closes.
    if (!m_inGame) {
        m_sequencer->finished.connect([this, alive] {
            if (!alive.expired())
                OnNewGameReady();
        });
        m_sequencer->AddStep(1, [screen] { screen->AnimateOut(false); });
        m_sequencer->AddStep(3, [this] { WaitStep(250); });
        m_sequencer->AddStep(4, [this] { HideSceneStep(); });
        m_sequencer->AddStep(5, [this] { BuildPage(12); });
        m_sequencer->AddStep(6, [this, name] { LoadGame(name); });
    } else {
        m_sequencer->finished.connect([this, alive] {
            if (!alive.expired())
                BackToGame();
        });
        m_sequencer->AddStep(1, [screen] { screen->AnimateOut(false); });
        m_sequencer->AddStep(2, [this] { ShowLoadingScreen(); });
        // The load in the next step blocks until it is done. The wait lets frames pass first, so
        // that the loading picture is on the screen by then.
        m_sequencer->AddStep(3, [this] { WaitStep(100); });
        // The steps hold their own copy of the name, since they run long after the caller's string
        // may be gone.
        m_sequencer->AddStep(4, [this, name] { LoadGameInGame(name); });
    }
    m_sequencer->CurrentStep();
}

void CMainMenu::LoadGame(const std::string& name)
{
    // Works like StartNewGame, with a single progress step and with OnLoadFailed as the way out.
    m_savedMusicVolume = Hooks().musicVolume();
    CProgressControl& p = *m_progress;
    p.ClearSteps();
    const std::weak_ptr<bool> alive = m_alive;
    p.progressed.connect([this, alive](std::uint32_t v) {
        if (!alive.expired())
            OnProgress(v);
    });
    p.failed.connect([this, alive] {
        if (!alive.expired())
            OnLoadFailed();
    });
    p.AddStep(
        LOAD_STEP, [name] { return g_GameFlow.LoadGameStep(name); }, LOAD_WEIGHT);
    CStepSequencer* sequencer = m_sequencer.get();
    p.completed.connect([sequencer] { sequencer->NextStep(); });
    NWaitClock::Mark("progress started");
    p.Start();
}

void CMainMenu::ShowLoadingScreen()
{
    if (!m_loadingScreen)
        m_loadingScreen = std::make_unique<CMenuControl>();
    else
        m_loadingScreen->Destroy();
    try {
        m_loadingScreen->SetupFromFile(nullptr, LOADING_SCREEN);
        NResolutionLayout::PlaceDialogRoot(m_loadingScreen->GetRoot(), true);
    } catch (const NOrvane::CException& e) {
        // A missing picture does not stop the load: the failure is logged and the sequence goes
        // on.
        LogLine(std::string("Menu: ") + e.what());
    }
    m_sequencer->NextStep();
}

void CMainMenu::LoadGameInGame(const std::string& name)
{
    // The savegame is read and checked before anything of the running game is torn down: a
    // refused file leaves the game as it was (the game flow puts it back), and the player
    // returns to it.
    if (!g_GameFlow.LoadGame(name)) {
        OnLoadFailed();
        return;
    }
    Hooks().stopMusic();
    // The feature may be absent, hence the test.
    if (CExtFeature* effects = GetExtLoader().CallFeature(12))
        effects->End();
    if (Hooks().rebuildGameView)
        Hooks().rebuildGameView();
    m_sequencer->NextStep();
    // The menu had stopped the clock, but the loaded game starts running here, whether or not the
    // earlier game was running when the menu opened.
    RunGameClock();
}

void CMainMenu::OnLoadFailed()
{
    NWaitClock::Cancel();
    if (!m_inGame) {
        // Undoes what the load had changed in the start menu: the volume faded by OnProgress and
        // the scene hidden by HideSceneStep.
        Hooks().setMusicVolume(m_savedMusicVolume);
        if (m_screen)
            m_screen->ShowScene(true);
    }
    if (m_progress)
        m_progress->Stop();
    // The connection to finished goes too. Otherwise the steps added below would end by entering a
    // game that was not loaded.
    m_sequencer->Clear();
    const std::u16string text = LoadText("IDTM_SOG_LOAD_FAILED");
    CMainMenuScreen* screen = m_screen.get();
    // The notice is a step of its own, so the page is rebuilt only after the player has closed it.
    m_sequencer->AddStep(1, [this, text] { ShowNotice(text); });
    m_sequencer->AddStep(3, [screen] { screen->AnimateOut(false); });
    if (!m_inGame) {
        // Back on the load page as the start menu showed it, the version included (the
        // progress page had hidden it).
        m_sequencer->AddStep(4, [this] {
            BuildPage(3);
            if (m_screen)
                m_screen->ShowVersion(true);
        });
        m_sequencer->AddStep(5, [screen] { screen->AnimateIn(false); });
    } else {
        // The running game is intact (the load was refused before anything changed): back to it.
        m_sequencer->AddStep(4, [this] {
            DestroyPage(m_loadingScreen);
            BuildPage(2);
        });
        m_sequencer->AddStep(5, [screen] { screen->AnimateIn(false); });
    }
    m_sequencer->CurrentStep();
}

void CMainMenu::TellSaveFailed(std::function<void()> then)
{
    LogLine("Menu: " + NVelLib::WStringToString(LoadText("IDTM_SOG_SPEICHERN_MISSLUNGEN"), 65001));
    // An open question would make ShowMessage refuse the new box.
    CloseMessageBox();
    CGenericDialog* box = ShowMessage(LoadText("IDTM_SOG_SPEICHERN_MISSLUNGEN"), nullptr);
    if (!box) {
        // Without a box the caller's next action must not be lost, so it runs directly.
        if (then)
            then();
        return;
    }
    AddBoxButton(box, LoadText("IDTM_OK"), [this, then] {
        CloseMessageBox();
        if (then)
            then();
    });
}

void CMainMenu::QuickSave()
{
    // A save that failed is said so, and the menu stays open: the player may try another way.
    if (!g_GameFlow.QuickSave()) {
        // Passes no further action, so the page stays as it is after OK.
        TellSaveFailed(nullptr);
        return;
    }
    const std::u16string notice = LoadText("IDTM_MM_SPIEL_GESPEICHERT");
    LogLine("Menu: " + NVelLib::WStringToString(notice, 65001));
    if (Hooks().tellMessage)
        Hooks().tellMessage(notice);
    BackToGame();
}

void CMainMenu::AskLeaveUnsaved(const char* question, const std::function<void()>& leave)
{
    const std::u16string text = LoadText("IDTM_SOG_SPEICHERN_MISSLUNGEN") + u" " + LoadText(question);
    LogLine("Menu: " + NVelLib::WStringToString(text, 65001));
    // The question whose yes led here may still be open, and a second box would be refused.
    CloseMessageBox();
    // Without a box to ask in, the game goes on: nothing is left unsaved.
    CGenericDialog* box = ShowMessageBox(LoadText("IDTM_TM2"), text, nullptr);
    if (!box)
        return;
    AddBoxButton(box, LoadText("IDTM_JA"), [this, leave] {
        CloseMessageBox();
        // Runs after the box is closed, since it may switch the state and end the menu.
        leave();
    });
    AddBoxButton(box, LoadText("IDTM_NEIN"), [this] { CloseMessageBox(); });
}

bool CMainMenu::AutoSaveFailed()
{
    // Where saving is not allowed no autosave is due, and none failed.
    return g_Welt.IsSavingAllowed() && !g_GameFlow.AutoSave();
}

void CMainMenu::QuitToStartMenu(bool ask)
{
    if (ask) {
        CGenericDialog* box = ShowMessageBox(LoadText("IDTM_TM2"), LoadText("IDTM_MM_SURE_LEAVE"), nullptr);
        // If the question cannot be asked, the player stays in the game.
        if (!box)
            return;
        // The autosave is made when the player answers yes, never on no.
        AddBoxButton(box, LoadText("IDTM_JA"), [this] {
            if (AutoSaveFailed())
                AskLeaveUnsaved("IDTM_MM_SURE_LEAVE", [this] { QuitToStartMenu(false); });
            else
                QuitToStartMenu(false);
        });
        AddBoxButton(box, LoadText("IDTM_NEIN"), [this] { CloseMessageBox(); });
        return;
    }
    Hooks().stopMusic();
    Hooks().switchTo("StartMenu");
}

void CMainMenu::ExitGame(bool ask)
{
    if (ask) {
        CGenericDialog* box = ShowMessageBox(LoadText("IDTM_TM2"), LoadText("IDTM_MM_SURE_QUIT"), nullptr);
        if (!box)
            return;
        // Calls the method again without the question, so the steps below are the same for the
        // start page, which passes false from the beginning.
        AddBoxButton(box, LoadText("IDTM_JA"), [this] { ExitGame(false); });
        AddBoxButton(box, LoadText("IDTM_NEIN"), [this] { CloseMessageBox(); });
        return;
    }
    // A running game on the sea map or in a town is autosaved unless a battle forbids saving. A
    // failed autosave is said before the program ends.
    const int mode = Hooks().viewMode ? Hooks().viewMode() : 0;
    if (m_inGame && g_Welt.FindBlockingBattle() && (mode == 1 || mode == 2) && AutoSaveFailed()) {
        AskLeaveUnsaved("IDTM_MM_SURE_QUIT", [this] { LeaveProgram(); });
        return;
    }
    LeaveProgram();
}

void CMainMenu::LeaveProgram()
{
    // Only a running game is left (never from the start menu).
    if (GameActive() && Hooks().leaveGame)
        Hooks().leaveGame();
    Hooks().quit();
}
