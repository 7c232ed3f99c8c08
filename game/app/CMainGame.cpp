#include "app/CMainGame.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/Drawables/CExTooltip.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Simulation/TextFormat.h"
#include "Src/CDrawableFactory.h"
#include "Src/CTTipDrawable.h"
#include "Src/CTTipManager.h"
#include "Src/CWindowManager.h"
#include "Src/HashName.h"
#include "Src/VelLibGlobals.h"
#include "Support/CIniFile.h"
#include "screens/menu/CMainMenuScreen.h"
#include "screens/menu/CMenuStill.h"

#include "app/CApplication.h"
#include "app/CQuestionDisplay.h"
#include "app/CQuestionPopups.h"
#include "app/CVantorraManager.h"
#include "services/CGameOptions.h"
#include "services/CMusicManager.h"
#include "services/CSfxManager.h"
#include "services/CTM2ExtLoader.h"
#include "services/CWaitClock.h"
#include "services/Helpers.h"

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/Messages/CRTEventSystem.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/menu/CInGameMenu.h"
#include "screens/seamap/CSeekarteStadt.h"
#include "screens/townmenu/CGameMenu.h"
#include "townview/CLightningView.h"

#include "OrvaneCore.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32Compat.h"

#include <cstdio>
#include <ostream>

namespace {

CMainGame* g_mainGame = nullptr;

void InitModule(std::ostream& stream)
{
    stream << "CMainGame init...\n";
    GetVantorraManager().AddClient("MainGame", &GetMainGame());
}

void ExitModule()
{
    DestroyInGameMenu();
    GetVantorraManager().RemoveClient("MainGame");
    delete g_mainGame;
    g_mainGame = nullptr;
}

const bool g_registered =
    NOrvane::RegisterDelayedInitialization(InitModule, ExitModule, "MainGame: VantorraManager, Application");

}  // namespace

CMainGame& GetMainGame()
{
    (void)g_registered;
    if (!g_mainGame)
        g_mainGame = new CMainGame;
    return *g_mainGame;
}

IMainGame& TheMainGame()
{
    return GetMainGame();
}

CMainGame::CMainGame() : m_gameMenu(std::make_unique<CGameMenu>())
{
}

CMainGame::~CMainGame() = default;

ITownMenu& CMainGame::GetGameMenu()
{
    return *m_gameMenu;
}

void CMainGame::Init()
{
    CW32VantorraClient::Init();
    // The main game's drawable type (99) when its class exists.
    if (NVelLib::g_pDrawableFab != nullptr)
        NGameDrawableTypes::RegisterMainGameTypes(*NVelLib::g_pDrawableFab);
    MakeTownView();
    GetQuestionPopups().Install(GetQuestionStore());
    ShowCursor(true);
}

void CMainGame::Exit()
{
    DestroyInGameMenu();
    if (GetQuestionDisplay().HasGameMenu())
        GetQuestionDisplay().SetGameMenu(nullptr);
    if (m_toolTip) {
        if (NVelLib::CWindowManager* wm = WindowManager())
            wm->ToolTipDrawable(nullptr);
        m_toolTip->Destroy();
        m_toolTip = nullptr;
    }
    DestroyTownView();
    NResolutionLayout::UnloadResolutionLayouts();
    CW32VantorraClient::Exit();
}

CLightningView* CMainGame::MakeTownView()
{
    // Hidden until a town is shown; the town mode takes it up.
    if (CLightningView::Get() == nullptr) {
        m_townView = CLightningView::Create("CLightningView", nullptr, 0);
        m_townView->Show(false);
        NOrvane::Log().Write(4, "MainGame: the town view is made, hidden\n");
    }
    return CLightningView::Get();
}

void CMainGame::DestroyTownView()
{
    CLightningView* view = m_townView;
    m_townView = nullptr;
    // Only the view made here, and only while it is still the town view and not on its way out.
    if (view == nullptr || CLightningView::Get() != view || view->IsDestroyed())
        return;
    if (view->IsCreated())
        view->NVelLib::CDrawable::Destroy();
    else
        delete view;
}

void CMainGame::Enter()
{
    NWaitClock::Mark("game entering");
    CW32VantorraClient::Enter();
    if (g_pApplication)
        g_pApplication->SetCursor(155);
    if (!m_toolTipsSetUp)
        SetUpToolTips();
    // The input-method screen of this game (every game gets its own).
    if (!m_imeScreen)
        m_imeScreen = CreateInputMethodScreen("MainGame");
    m_refreshed = false;
    // The questions are shown in the town menu's message boxes from now on.
    GetQuestionDisplay().SetGameMenu(m_gameMenu.get());
    KeepGameFrame();
    StartGameView();
    m_gameActive = true;
    m_lastSfxUpdate = 0;
    // The in-game menu's holder; Escape reaches it through the town menu's shortcut.
    CreateInGameMenu(nullptr);
    BindHotKeys();
    NWaitClock::Mark("game entered");
}

void CMainGame::BindHotKeys()
{
    if (!g_pHotKeys)
        return;
    // The table keeps the bindings of the options; the game's keyboard is watched now.
    g_pHotKeys->Watch(this);
    g_pHotKeys->Enable(true);
    // The fast-forward key runs the clock fast while it is held.
    // While a game view runs, its screen decides (a battle waiting for the player starts).
    const CHotKeyTable::KeySlot press = [] {
        if (CGameScreen* screen = ::GetGameScreen()) {
            screen->HotkeyStartOrFastForward(true);
            return true;
        }
        g_GameFlow.SetFastForward(true);
        NOrvane::Log().Write(4, "MainGame: fast forward on\n");
        return true;
    };
    const CHotKeyTable::KeySlot release = [] {
        if (CGameScreen* screen = ::GetGameScreen()) {
            screen->HotkeyStartOrFastForward(false);
            return true;
        }
        g_GameFlow.SetFastForward(false);
        NOrvane::Log().Write(4, "MainGame: fast forward off\n");
        return true;
    };
    g_pHotKeys->SetKeyHandlers(FAST_FORWARD_KEY, &press, &release);
}

void CMainGame::LoadLayout()
{
    try {
        NResolutionLayout::LoadResolutionLayout(m_resolution);
    } catch (const NOrvane::CException& e) {
        NOrvane::Log().Write(1, (std::string("MainGame: layout: ") + e.what() + "\n").c_str());
    }
}

void CMainGame::ReloadLayout()
{
    LoadLayout();
    RunGame();
}

void CMainGame::StartGameView()
{
    LoadLayout();
    // The interface's number formats, symbols and separators of the tables loaded now.
    LoadFormatTexts();
    NWaitClock::Mark("layout loaded");
    RestartScreens();
    NOrvane::Log().Write(
        4, ("MainGame: the game stands at world time " + std::to_string(g_Welt.GetTime()) + "\n").c_str());
    RunGame();
}

void CMainGame::RestartScreens()
{
    if (m_gameScreen)
        m_gameScreen->Shutdown();
    m_gameScreen.reset();
    SetGameScreen(nullptr);
    const CStadtHandle town(g_GameInfo.townView);
    m_viewMode = town.Resolve() != nullptr ? 2 : 1;
    auto screen = std::make_unique<CGameScreen>();
    try {
        screen->Init(m_gameMenu.get());
    } catch (const NOrvane::CException& e) {
        // Without its sea map the game goes on with the picture it had; the sound of the view is
        // still set.
        NOrvane::Log().Write(1, (std::string("MainGame: no sea map: ") + e.what() + "\n").c_str());
        screen->Shutdown();
        GetSfxManager().SetMode(m_viewMode == 2 ? 0 : 5);
        GetMusicManager()->SetMode(m_viewMode == 2 ? CMusicManager::TOWN_VIEW : CMusicManager::SEA_MAP);
        GetMusicManager()->Start();
        return;
    }
    m_gameScreen = std::move(screen);
    SetGameScreen(m_gameScreen.get());
    m_gameScreen->InstallInput(this);
    m_gameMenu->RegisterHotkeys(m_gameScreen.get());
    CGameMenu* menu = m_gameMenu.get();
    m_gameScreen->openTradeScreen = [menu](CStadtHandle t) { menu->OpenTradeScreen(t.GetValue()); };
    // A game that stands in a town (a new game in its start town, a game saved in the town view)
    // opens that town's view; else the sea map.
    NWaitClock::Mark("game screen made");
    m_gameScreen->SetTown(town);
    NWaitClock::Mark("town shown");
    m_gameScreen->SetViewMode(m_viewMode == 2 ? CGameScreen::TOWN : CGameScreen::SEA_MAP);
    m_gameMenu->ShowInterfaceBar(true);
    // A game read from a savegame opens the sea map where it was left (its view is 0, 0 in a new
    // game only) with its convoy chosen; else the map opens around the player's convoy (the first
    // at sea, else the first in a town).
    const bool savedView = g_GameInfo.mapViewX != 0 || g_GameInfo.mapViewY != 0;
    CKonvoi* shown = nullptr;
    for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle()))
        if (k->Owner == GetPlayerHandle().GetValue() && (!shown || (!shown->Town.IsEmpty() && k->Town.IsEmpty())))
            shown = k;
    if (CSeekarteScreen* map = m_gameScreen->GetSeaMap(); map && shown) {
        const CStadt* in = CStadtHandle(shown->Town).Resolve();
        const MapPos p = in ? in->GetPosition() : shown->GetPosition();
        if (savedView)
            map->ScrollTo(g_GameInfo.mapViewX, g_GameInfo.mapViewY);
        else
            map->CenterOn(p.x, p.y);
        NOrvane::Log().Write(4, ("MainGame: sea map at " + std::to_string(map->Scroll().x) + " " +
                                 std::to_string(map->Scroll().y) + " around convoy " +
                                 std::to_string(shown->GetHandle().GetValue()) + "\n")
                                    .c_str());
        m_openingTown = in ? in->GetHandle().GetValue() : 0;
        NOrvane::Log().Write(4, ("MainGame: player's convoy at " + std::to_string(p.x - map->Scroll().x) + " " +
                                 std::to_string(p.y - map->Scroll().y + CSeekarteScreen::TOP) +
                                 (in ? " in town\n" : " at sea\n"))
                                    .c_str());
    }
    if (savedView)
        m_gameScreen->ApplySavedView();
    DestroyDrawable(m_gameFrame);
}

void CMainGame::RebuildViewAfterLoad()
{
    if (m_gameMenu)
        m_gameMenu->ResetForLoad();
    RestartScreens();
    CGameScreen* screen = m_gameScreen.get();
    if (screen == nullptr)
        return;
    screen->ApplySavedView();
    if (m_gameMenu && m_gameMenu->IsInGameMenuOpen()) {
        m_gameMenu->ShowInterfaceBar(false);
        screen->ShowCurrentView(false);
        if (!screen->IsViewInputBlocked())
            screen->BlockViewInput("lock");
    }
    if (m_gameMenu)
        m_gameMenu->UpdateBars();
    NOrvane::Log().Write(
        4, ("MainGame: the loaded game's view is built anew, view mode " + std::to_string(screen->GetViewMode()) + "\n")
               .c_str());
}

bool CMainGame::InterfaceRefreshDue(std::uint32_t nowMs, std::uint32_t worldTime)
{
    if (m_refreshed && nowMs - m_lastRefreshMs <= 500 && worldTime == m_lastRefreshWorldTime)
        return false;
    m_refreshed = true;
    m_lastRefreshMs = nowMs;
    m_lastRefreshWorldTime = worldTime;
    return true;
}

void CMainGame::Leave()
{
    DestroyInGameMenu();
    if (g_pHotKeys) {
        g_pHotKeys->ClearHandlers();
        g_pHotKeys->Watch(nullptr);
    }
    CW32VantorraClient::Leave();
    EndGame();
    DestroyDrawable(m_imeScreen);
    GetQuestionDisplay().SetGameMenu(nullptr);
    DestroyDrawable(m_gameFrame);
    // The format texts held for the game's tables go with it (the start menu holds its own).
    ForgetFormatTexts();
    m_gameActive = false;
}

void CMainGame::KeepGameFrame()
{
    DestroyDrawable(m_gameFrame);
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    if (!CMainMenuScreen::CaptureFrame(pixels, width, height))
        return;
    auto* still = new CMenuStill("MainGame_Frame", nullptr);
    still->SetPos(0, 0);
    still->SetSize(static_cast<int>(m_parameters[0]), static_cast<int>(m_parameters[1]));
    still->Create();
    if (!still->SetPixels(pixels.data(), width, height)) {
        still->Destroy();
        return;
    }
    still->ToBack();
    m_gameFrame = still;
}

void CMainGame::SetUpToolTips()
{
    m_toolTipsSetUp = true;
    NVelLib::CWindowManager* wm = WindowManager();
    NVelLib::CTTipManager* tips = ToolTipManager();
    if (!wm || !tips)
        return;
    tips->AddTTipGroup(OptionalToolTips);
    m_toolTip = wm->FindDrawable(ToolTipName, NVelLib::HashName(ToolTipName));
    if (!m_toolTip && NVelLib::g_pDrawableFab) {
        m_toolTip = NVelLib::g_pDrawableFab->CreateTypeRaw("CExTooltip", ToolTipName, nullptr);
        if (m_toolTip)
            m_toolTip->Create();
        if (auto* extended = dynamic_cast<CExTooltip*>(m_toolTip)) {
            try {
                NResolutionLayout::LoadTooltipTemplate(*extended);
            } catch (const NOrvane::CException& e) {
                // Without its template the tool tip shows its text plainly.
                NOrvane::Log().Write(1, (std::string("MainGame: tool-tip template: ") + e.what() + "\n").c_str());
            }
        }
    }
    NVelLib::CIniFile game;
    unsigned long delay = 1000;
    if (game.LoadRes("scripts\\game.ini", nullptr))
        delay = static_cast<unsigned long>(game.GetPrivateProfileIntA("Interface", "TooltipDelay", 1000));
    wm->SetToolTipDelay(delay);
    if (auto* tip = dynamic_cast<NVelLib::CTTipDrawable*>(m_toolTip)) {
        wm->ToolTipDrawable(tip);
        wm->EnableToolTips();
    }
    tips->EnableTTGroup(NVelLib::DEFAULT_TTIP_GROUP, true);
    tips->EnableTTGroup(OptionalToolTips, g_GameOptions.block.optionalToolTips != 0);
}

void CMainGame::RunGame()
{
    g_GameFlow.Start();
}

void CMainGame::StopGame()
{
    g_GameFlow.SetFastForward(false);
    g_GameFlow.Stop();
}

bool CMainGame::IsRunning()
{
    return g_GameFlow.IsRunning();
}

void CMainGame::EndGame()
{
    StopGame();
    if (m_gameScreen)
        m_gameScreen->Shutdown();
    m_gameScreen.reset();
    SetGameScreen(nullptr);
    GetMusicManager()->Stop(false);
    m_gameMenu->Reset();
    g_GameFlow.Reset();
    GetQuestionPopups().Recorder().Clear();
    m_viewMode = 0;
    if (CExtFeature* effects = GetExtLoader().CallFeature(12))
        effects->End();
}

void CMainGame::Logic()
{
    if (m_gameActive) {
        g_GameFlow.Frame();
        g_GameFlow.AdvanceEngineClock();
        if (CRTEventSystem* rt = GetRTEventSystem())
            rt->Run();
        GetMusicManager()->Update();
        const std::uint32_t now = timeGetTime();
        GetSfxManager().Update(m_lastSfxUpdate == 0 ? 0 : static_cast<int>(now - m_lastSfxUpdate));
        m_lastSfxUpdate = now == 0 ? 1 : now;
        m_gameMenu->UpdateInGameMenu();
    }
    SetSoundActive(m_soundActive, IsGameWindowActive());
    CW32VantorraClient::Logic();
}

void CMainGame::Render()
{
    // The town menu's refresh (interface bar, windows, the question at the head of the queue):
    // until the town menu exists only the question is shown.
    if (m_gameActive && m_gameScreen) {
        m_gameScreen->Tick();
        LogOpeningTown();
    }
    if (m_gameActive && InterfaceRefreshDue(timeGetTime(), g_Welt.GetTime())) {
        m_gameMenu->Update();
        ShowWaitingQuestion();
    }
    RenderOrRedFrame("MainGame", [this] { CW32VantorraClient::Render(); });
    // The wait for the game ends with its first frame that shows the game's view.
    if (m_gameActive && m_gameScreen)
        NWaitClock::FirstFrame();
}

void CMainGame::LogOpeningTown()
{
    if (m_openingTown == 0)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "Seekarte_Stadt_%08u", m_openingTown);
    const auto* marker = dynamic_cast<const CSeekarteStadt*>(CBaseControl::FindDrawable(name));
    if (marker == nullptr || !marker->IsVisible() || marker->AnchorPos() == NVelLib::CPoint())
        return;
    m_openingTown = 0;
    NVelLib::CPoint at;
    const_cast<CSeekarteStadt*>(marker)->AbsPos(at);
    NOrvane::Log().Write(4, ("MainGame: the town's convoys at " + std::to_string(at.x + marker->AnchorPos().x + 6) +
                             " " + std::to_string(at.y + marker->AnchorPos().y + 6) + "\n")
                                .c_str());
}

void CMainGame::ShowWaitingQuestion()
{
    if (const CInGameMenu* menu = GetInGameMenu(); menu && menu->IsOpen())
        return;
    CQuestionStore& store = GetQuestionStore();
    // A question whose popup cannot be built (its town or island gone) is dropped and logged;
    // the next one is tried, a bounded number of times per frame.
    for (int tries = 0; tries < 64; ++tries) {
        try {
            store.Open();
            return;
        } catch (const NOrvane::CException& e) {
            NOrvane::Log().Write(1, (std::string("MainGame: question dropped: ") + e.what() + "\n").c_str());
        }
        try {
            store.CloseCurrent();
        } catch (const NOrvane::CException&) {
            // The next question's popup failed as well: the next round drops it.
        }
    }
}

void CMainGame::Setup(PresentationParameters& parameters)
{
    if (m_resolution == 0 || m_resolution == 1) {
        parameters[0] = m_resolution == 1 ? 1280 : 1024;
        parameters[1] = m_resolution == 1 ? 1024 : 768;
    }
    parameters[10] |= 1u;
    const std::uint32_t mode = GetApplication().DisplayMode();
    parameters[7] = mode != 0 ? 1 : 0;
    parameters[13] = mode;
}

void CMainGame::OnExitResources()
{
    CW32VantorraClient::OnExitResources();
    GetExtLoader().OnDeviceLost();
}

void CMainGame::OnInitResources()
{
    CW32VantorraClient::OnInitResources();
    GetExtLoader().OnDeviceRestored();
}
