/*
 * Runs the in-game screen as a set of view modes, with one view shown at a time over a shared
 * menu. SetViewMode is the hub: it takes down the old view, records the new mode and brings up the
 * new view with its sounds, music and panels, reading the town and battle that were stored
 * beforehand. Init has to come before Tick does anything, and Shutdown undoes it. In between,
 * signals of the simulation add, change and remove markers on the sea map, while Tick drives the
 * scrolling, waves, whale and sea battle frames. Free functions and hooks reach the running screen
 * through one global pointer, which SetGameScreen sets and clears.
 */
#include "screens/ingame/CGameScreen.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "screens/ingame/CShipInfoOverlay.h"

#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CFencingMode.h"
#include "screens/ingame/CLandBattleView.h"
#include "screens/ingame/CSeaBattleMode.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/ingame/ITownMenu.h"
#include "screens/ingame/TownEventTexts.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/Drawables/CNpcDialog.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "screens/seamap/CSeekarteStadt.h"
#include "screens/seamap/CSheetShipSymbols.h"
#include "services/CGameOptions.h"
#include "services/CMusicManager.h"
#include "services/CSfxManager.h"
#include "services/Helpers.h"
#include "services/IMainGame.h"

#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CAutoBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CDefenceBattle.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CStorm.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "Simulation/Towns/TownLocator.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "townview/CLightningView.h"

#include "Drawables/CButton.h"
#include "Src/CDrawable.h"
#include "Src/CWindowManager.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32Compat.h"
#include "Win32Window.h"

#include <algorithm>
#include <cstdlib>
#include <map>

using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

// Not owned. The hooks installed by SetGameScreen read it when they are called, so they have to
// cope with null.
CGameScreen* g_gameScreen = nullptr;

// The twelve areas of open sea where waves, whales and finds are placed.
const CRect kSeaAreas[12] = {{724, 640, 1404, 1788},   {1404, 852, 1528, 1616},  {1404, 640, 1700, 844},
                             {1024, 384, 1700, 636},   {1720, 1472, 2296, 1788}, {2028, 1792, 2296, 2340},
                             {2304, 1964, 2856, 3152}, {2304, 3156, 2764, 4300}, {2864, 2176, 3152, 2636},
                             {172, 2416, 812, 3744},   {812, 3032, 1392, 3748},  {380, 3756, 1856, 4748}};

// The sea-map position of a new action marker's object (installed while a game view runs).
void MarkerImage(std::uint8_t kind, std::int16_t& x, std::int16_t& y)
{
    // Written before the test, so a caller gets the point 0, 0 when no screen is running.
    x = 0;
    y = 0;
    if (!g_gameScreen)
        return;
    const CPoint p = g_gameScreen->GetRandomMarkerPosition(kind);
    // The narrowing loses nothing: the largest coordinate in the sea areas is 4748, well inside 16
    // signed bits.
    x = std::int16_t(p.x);
    y = std::int16_t(p.y);
}

bool IsPlayers(const CKonvoi& k)
{
    return k.Owner == GetPlayerHandle().GetValue();
}

// What the town's settlers icon on the sea map shows: 2 a town whose nation holds the player in
// no regard, else 1 a town short of settlers, 0 one with settlers to spare, -1 neither.
int TownRelation(const CStadt& town)
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    // The regard test comes first and hides the settlers' state: a town short of settlers whose
    // nation gives the player level 0 yields 2, not 1.
    if (player != nullptr && player->GetRepLevel(town.GetNation()) == 0)
        return 2;
    if ((town.GetWarnings() & WARN_SETTLERS_MISSING) != 0)
        return 1;
    if ((town.GetWarnings() & WARN_SETTLER_SURPLUS) != 0)
        return 0;
    return -1;
}

// The tool tip of a town marker's event icon.
std::u16string TownMarkerEventText(CStadtHandle handle, int event)
{
    const CStadt* town = handle.Resolve();
    return town != nullptr ? NTownEventTexts::BuildTownEventText(*town, event) : std::u16string();
}

}  // namespace

CGameScreen* GetGameScreen()
{
    return g_gameScreen;
}

void SetGameScreen(CGameScreen* screen)
{
    g_gameScreen = screen;
    // Both queries are taken out again for a null screen, so the simulation isn't left asking a
    // screen that has gone.
    CSeaMarker::SetMarkerImageQuery(screen ? &MarkerImage : nullptr);
    SetGameScreenViewModeQuery(screen ? [] { return g_gameScreen ? std::uint32_t(g_gameScreen->GetViewMode()) : 0u; }
                                      : std::function<std::uint32_t()>());
    // The character dialog holds this screen's view input and counts its chart in the town menu.
    CNpcDialog::SHost& dialogHost = CNpcDialog::Host();
    // Emptied first, so that a null screen leaves no hook of the former one behind.
    dialogHost = {};
    if (screen == nullptr)
        return;
    // This hook and the next look the screen up at each call instead of capturing it, so they
    // follow a later change of the global pointer.
    dialogHost.holdViewInput = [](const char* name, bool hold) {
        if (g_gameScreen == nullptr)
            return;
        if (hold)
            g_gameScreen->BlockViewInput(name);
        else
            g_gameScreen->UnblockViewInput(name);
    };
    dialogHost.countModalWindow = [](bool open) {
        if (g_gameScreen == nullptr)
            return;
        if (ITownMenu* menu = g_gameScreen->GetGameMenu()) {
            menu->CountOpenWindow(open);
            menu->CountModalWindow(open);
        }
    };
}

CGameScreen::CGameScreen() : NVelLib::CObject("", nullptr)
{
    Reset();
}

CGameScreen::~CGameScreen()
{
    // Shutdown runs while the global pointer still leads here. The pointer is then cleared only if
    // it is still this screen's, so a successor that is already installed keeps its hooks.
    Shutdown();
    if (g_gameScreen == this)
        SetGameScreen(nullptr);
}

std::uint32_t CGameScreen::Now() const
{
    // A clock set from outside replaces the system's milliseconds, and with it the timing of
    // waves, whales and battle frames.
    return clock ? clock() : timeGetTime();
}

void CGameScreen::Reset()
{
    // Puts back plain state only; no view is hidden or destroyed here. The menu pointer is dropped
    // as well, so the screen needs Init again before it can reach a menu.
    m_viewMode = m_previousViewMode = NONE;
    m_waves = 0;
    m_nextWave = m_whaleTime = 0;
    m_edgeDirection = 0;
    m_edgeMoved = false;
    m_menu = nullptr;
    m_town = CStadtHandle();
    m_keysLocked = false;
    m_blockers.clear();
    m_lastMouse = CPoint(0, 0);
    m_collectingRoute = false;
    m_routePoints = 0;
    m_dragging = false;
    m_drag.clear();
    m_cyclingTown = CStadtHandle();
}

void CGameScreen::Init(ITownMenu* menu)
{
    m_menu = menu;
    // A dialog whose text scrolls keeps the wheel and keys away from the town view.
    CGenericDialog::ViewKeysLock() = [](bool on) {
        CGameScreen* screen = GetGameScreen();
        if (screen != nullptr && on)
            screen->LockViewKeys();
        else if (screen != nullptr)
            screen->UnlockViewKeys();
    };
    // A handler set before Init is kept; the menu's window is just the default.
    if (!openTownInfo)
        openTownInfo = [this](CStadtHandle town) {
            if (m_menu)
                m_menu->OpenTownInfo(town);
        };
    // The selection has to exist before CreateSeaMap, which hands the map a raw pointer to it and
    // connects the map to its signals.
    if (!m_selection)
        m_selection = std::make_unique<CConvoyShipSelection>();
    if (!m_landBattleView)
        m_landBattleView = std::make_unique<CLandBattleView>(*this);
    Connect();
    CSeekarteStadtGfx::Create();
    CSeekarteStadt::eventText = &TownMarkerEventText;
    if (!m_shipSymbols)
        m_shipSymbols = std::make_unique<CSheetShipSymbols>();
    // A shared pointer into an object this screen owns; Shutdown has to clear it before the
    // symbols go.
    CSeekarteSchiff::symbols = m_shipSymbols.get();
    BindHotKeys();
    CreateSeaMap();
    // A save keeps what the screen shows: the town of an open town view, else the sea map's
    // position, and the selected convoy.
    CGameInfo::SetScreenView([this] {
        CGameInfo::SScreenView view;
        view.townViewOpen = m_viewMode == TOWN && m_town.Resolve() != nullptr;
        view.town = m_town;
        view.seaMapExists = m_seaMap != nullptr;
        if (m_seaMap) {
            // The scroll position is held at 0 or above before it is narrowed: -5 would otherwise
            // be saved as 65531.
            view.scrollX = std::uint16_t(std::max(0, m_seaMap->Scroll().x));
            view.scrollY = std::uint16_t(std::max(0, m_seaMap->Scroll().y));
        }
        if (m_selection)
            view.convoy = m_selection->GetFirstConvoyHandle();
        return view;
    });
    ConnectDuelScreen(true);
    ConnectSeaBattleScreen(true);
    ConnectTownBattleScreen(true);
    m_lastMouse = CPoint(0, 0);
    // Tick needs both flags. ShowCurrentView changes the second one alone, which pauses the screen
    // without taking it down.
    m_initialised = true;
    m_active = true;
    m_keysLocked = false;
}

void CGameScreen::ApplySavedView()
{
    // The saved position matters to the sea map alone, whereas the saved convoy is selected in any
    // view, provided it still exists.
    if (m_viewMode == SEA_MAP) {
        if (m_seaMap)
            m_seaMap->ScrollTo(g_GameInfo.mapViewX, g_GameInfo.mapViewY);
        CMapObjectList::Get().UpdateVisibility();
    }
    const CConvoyHandle convoy = g_GameInfo.GetCurrentConvoy();
    if (m_selection && convoy.Resolve() != nullptr)
        m_selection->SelectConvoy(convoy);
}

void CGameScreen::Connect()
{
    // The old connections are cut first, so a second Init doesn't deliver each signal twice.
    // Clearing the list would not do it, since dropping a sigc::connection leaves its slot
    // connected.
    for (sigc::connection& c : m_connections)
        c.disconnect();
    m_connections.clear();
    auto& list = m_connections;
    list.push_back(TownChangedSignal.connect(sigc::mem_fun(*this, &CGameScreen::OnTownChanged)));
    list.push_back(TownAddedSignal.connect(sigc::mem_fun(*this, &CGameScreen::OnTownAdded)));
    list.push_back(IslandKnownSignal.connect([this](CIslandHandle i) { OnHideoutShown(i); }));
    list.push_back(IslandRemovedSignal.connect([this](CIslandHandle i) { OnHideoutRemoved(i); }));
    list.push_back(g_ConvoySightedSignal.connect(sigc::mem_fun(*this, &CGameScreen::OnConvoySighted)));
    list.push_back(StormCreatedSignal.connect([this](CStormHandle s) { OnStormAdded(s); }));
    list.push_back(StormMovedSignal.connect([this](CStormHandle s) { OnStormMoved(s); }));
    list.push_back(StormRemovedSignal.connect([this](CStormHandle s) { OnStormRemoved(s); }));
    list.push_back(SeaMarkerChangedSignal.connect([this](CSeaMarkerHandle m) { OnSeaMarkerAdded(m); }));
    list.push_back(SeaMarkerRemovedSignal.connect([this](CSeaMarkerHandle m) { OnSeaMarkerRemoved(m); }));
    list.push_back(SignalBattleShown.connect([this](CBattleHandle b) { OnBattleAdded(b); }));
    list.push_back(SignalBattleRemoved.connect([this](CBattleHandle b) { OnBattleRemoved(b); }));
    list.push_back(
        HouseClickedSignal.connect([this](std::uint32_t kind, CGebaeudeHandle h) { OnHouseClicked(kind, h); }));
}

void CGameScreen::BindHotKeys()
{
    if (!g_pHotKeys)
        return;
    // The help is shown while its key is held.
    const CHotKeyTable::KeySlot helpOn = [this] {
        if (m_menu)
            m_menu->OpenHelp(true);
        return true;
    };
    const CHotKeyTable::KeySlot helpOff = [this] {
        if (m_menu)
            m_menu->OpenHelp(false);
        return true;
    };
    g_pHotKeys->SetKeyHandlers(ITownMenu::HELP_SHORTCUT, &helpOn, &helpOff);
    // The press handler keeps the member function but no screen. It looks for the running screen
    // when the key is pressed, so the binding can outlive this one, and without a screen the press
    // does nothing.
    auto bind = [](int id, void (CGameScreen::*handler)()) {
        const CHotKeyTable::KeySlot press = [handler] {
            if (CGameScreen* screen = GetGameScreen())
                (screen->*handler)();
            return true;
        };
        g_pHotKeys->SetKeyHandlers(id, &press, nullptr);
    };
    bind(HOTKEY_LEAVE_TOWN, &CGameScreen::LeaveTown);
    bind(HOTKEY_FIRE, &CGameScreen::HotkeyFire);
    bind(HOTKEY_NEXT_CONVOY, &CGameScreen::HotkeyNextConvoy);
    bind(HOTKEY_SPEED_UP, &CGameScreen::HotkeySpeedUp);
    bind(HOTKEY_SLOW_DOWN, &CGameScreen::HotkeySlowDown);
    bind(HOTKEY_CENTER_SELECTION, &CGameScreen::HotkeyCenterSelection);
    bind(HOTKEY_ZOOM_OUT, &CGameScreen::HotkeyZoomOut);
    bind(HOTKEY_ZOOM_IN, &CGameScreen::HotkeyZoomIn);
    // One filter per table for every game: it asks the screen of the running game, if any.
    static const char FILTER = 0;
    // The address of the static serves as the key. It is the same at each call, so binding the
    // keys for another game presents the same key again.
    g_pHotKeys->AddAnyKeyHandlerOnce(&FILTER, [](int id) {
        const CGameScreen* screen = GetGameScreen();
        return screen == nullptr || screen->IsHotkeyAllowed(id);
    });
}

void CGameScreen::Shutdown()
{
    // A town mode may stand without the rest (a view mode set before Init): its view goes too.
    if (!m_initialised && !m_seaMap && !m_selection && !m_townMode)
        return;
    InstallInput(nullptr);
    CGameInfo::SetScreenView(nullptr);
    ConnectDuelScreen(false);
    ConnectSeaBattleScreen(false);
    ConnectTownBattleScreen(false);
    // The mode and the menu are forgotten before the views go. The simulation's signals are still
    // connected at this point, and the sea map handlers cope by testing the map and menu pointers.
    Reset();
    m_fencingMode.reset();
    m_seaBattleMode.reset();
    m_landBattleView.reset();
    DestroyTownMode();
    DestroySeaMap();
    for (sigc::connection& c : m_connections)
        c.disconnect();
    m_connections.clear();
    // Released after the sea map, which was given a raw pointer to the selection.
    m_selection.reset();
    CSeekarteStadtGfx::Destroy();
    // Cleared only if it still points to this screen's symbols, so those of another screen stay in
    // use.
    if (CSeekarteSchiff::symbols == m_shipSymbols.get())
        CSeekarteSchiff::symbols = nullptr;
    m_shipSymbols.reset();
    m_initialised = false;
    m_active = false;
}

bool CGameScreen::IsHotkeyAllowed(int id) const
{
    // Ids without a case are allowed in all views. For example, id 16 passes on the sea map and in
    // the town but is refused in a duel, while id 14 passes in the two battle views that have
    // ships.
    switch (id) {
    case 0:
        return m_viewMode != DUEL;
    case 13:
        return m_viewMode == TOWN;
    case 14:
        return m_viewMode == SEA_BATTLE || m_viewMode == TOWN_BATTLE;
    case 16:
    case 18:
    case 19:
        return m_viewMode == SEA_MAP || m_viewMode == TOWN;
    default:
        return true;
    }
}

// The caller stores the town and the battle before calling, because the entering half reads both.
// There is no shortcut for the mode already in force: the view is left and entered again, and the
// previous mode then equals the current one.
void CGameScreen::SetViewMode(int mode)
{
    const int old = m_viewMode;
    // Fast forward ends with each change of view, except for the first one out of NONE or when no
    // game is running.
    if (old != NONE && TheMainGame().IsRunning())
        g_GameFlow.SetFastForward(false);
    // A drag scrolls the view it began in: it ends with that view.
    EndDrag();
    switch (old) {
    case SEA_MAP:
        StopAtmosphere(SEA_MAP_ATMOSPHERE);
        // The windows of the menu belong to the view being left, so they are closed before the new
        // one sets up its own.
        if (m_menu)
            m_menu->CloseAllWindows(false);
        ShowSeaMap(false);
        if (m_seaMap)
            m_seaMap->SetKeyboardScroll(false);
        break;
    case TOWN:
    case TOWN_BATTLE:
    case LAND_BATTLE:
        // The step into a duel leaves the music alone. StartBattleMusic then finds the battle mode
        // already set and the piece plays on without a break.
        if (old == TOWN_BATTLE && mode != DUEL)
            StopMusic();
        if (old != TOWN_BATTLE)
            StopAtmosphere(TOWN_ATMOSPHERE);
        // The storm's atmosphere of the town goes with the town as well.
        if (old == TOWN)
            StopAtmosphere(STORM_ATMOSPHERE);
        if (m_menu) {
            m_menu->CloseAllWindows(false);
            m_menu->ClearShipInfo();
        }
        ShowTownMode(false);
        // An empty handle detaches the battle, so a later plain town view doesn't start with it.
        if (m_townMode)
            m_townMode->SetBattle(CBattleHandle());
        // Without the view the battle steers the player's ship itself again.
        if (CSeaBattle* sea = old == TOWN_BATTLE ? g_Battles.GetSeaBattle(m_battle) : nullptr)
            sea->SetHelmsman(true);
        // The town survives changes among the town's own views and into a duel, so that the battle
        // can return to the same place. Going from TOWN to SEA_MAP clears it; going from
        // TOWN_BATTLE to DUEL keeps it.
        if (mode != TOWN && mode != TOWN_BATTLE && mode != LAND_BATTLE && mode != DUEL)
            m_town = CStadtHandle();
        break;
    case SEA_BATTLE:
        if (mode != DUEL)
            StopMusic();
        if (m_menu)
            m_menu->CloseAllWindows(false);
        ShowSeaBattleMode(false);
        break;
    case DUEL:
        if (m_menu) {
            m_menu->CloseAllWindows(false);
            m_menu->HideFencerInfo();
        }
        ShowFencingMode(false);
        break;
    default:
        break;
    }
    // The owners' colours of the town view are off again after every change of view.
    if (CLightningView* view = CLightningView::Get())
        view->m_transparency = false;
    // Recorded between the two halves: code that asks for the mode while the old view is taken
    // down still gets the old one, and code run while the new view comes up gets the new one.
    m_previousViewMode = old;
    m_viewMode = mode;
    NOrvane::Log().Write(
        4, ("GameScreen: view mode " + std::to_string(mode) + " after " + std::to_string(old) + "\n").c_str());
    if (m_menu)
        m_menu->SetBarsForViewMode(old, mode);
    switch (mode) {
    case SEA_MAP:
        GetSfxManager().SetMode(5);
        if (CMusicManager* music = GetMusicManager()) {
            music->SetMode(CMusicManager::SEA_MAP);
            music->Start();
        }
        ShowSeaMap(true);
        // Keyboard scrolling comes back only if no blocker is registered. A dialog that holds the
        // input across the change of view keeps it.
        if (m_seaMap)
            m_seaMap->SetKeyboardScroll(!IsViewInputBlocked());
        break;
    case TOWN:
        ShowTownMode(true);
        if (m_townMode)
            m_townMode->SetTown(m_town);
        // The harbour's panels over the player's ships, for no battle.
        if (CShipInfoOverlay* info = m_menu ? m_menu->GetShipInfo(CObjectHandle(0xdffff)) : nullptr)
            info->SetInputActive(true, InputWindow());
        GetSfxManager().SetMode(0);
        if (CMusicManager* music = GetMusicManager()) {
            music->SetMode(CMusicManager::TOWN_VIEW);
            music->Start();
        }
        break;
    case SEA_BATTLE:
        GetSfxManager().SetMode(3);
        StartBattleMusic();
        ShowSeaBattleMode(true);
        if (m_menu)
            m_menu->SetupBattleInterface(false);
        break;
    case TOWN_BATTLE:
        StartBattleMusic();
        // The town view of the battle's place, its sea battle shown before the town; the player
        // takes the helm of his ship.
        ShowTownMode(true);
        if (m_townMode) {
            m_townMode->SetBattle(m_battle);
            m_townMode->SetTown(m_town);
        }
        if (CSeaBattle* sea = g_Battles.GetSeaBattle(m_battle))
            sea->SetHelmsman(false);
        GetSfxManager().SetMode(3);
        if (m_menu)
            m_menu->SetupBattleInterface(true);
        break;
    case LAND_BATTLE:
        // The town view of the battle's town, switched into the land battle.
        ShowTownMode(true);
        // The land battle is entered only when the view accepted the town; otherwise the plain
        // town view stays.
        if (m_townMode && m_townMode->SetTown(m_town))
            if (CLightningView* view = m_townMode->View())
                view->EnterLandBattle();
        GetSfxManager().SetMode(1);
        if (CMusicManager* music = GetMusicManager()) {
            music->SetMode(CMusicManager::TOWN_VIEW);
            music->Start();
        }
        break;
    case DUEL:
        GetSfxManager().SetMode(4);
        StartBattleMusic();
        ShowFencingMode(true);
        if (m_menu)
            m_menu->ShowFencerInfo(m_battle);
        break;
    default:
        break;
    }
    if (m_menu != nullptr) {
        m_menu->ShowMapPanelForView(mode);
        // Done last, with the state both halves have left behind: after a change from TOWN to
        // SEA_MAP the town passed here is already empty.
        m_menu->SetControlInterfaceForView(old, mode,
                                           m_selection ? m_selection->GetFirstConvoyHandle() : CConvoyHandle(), m_town);
    }
}

void CGameScreen::StartBattleMusic()
{
    // A battle that follows a battle keeps its music playing.
    CMusicManager* music = GetMusicManager();
    if (music == nullptr || music->GetMode() == CMusicManager::BATTLE)
        return;
    // Stopped before the mode changes, so the old view's piece doesn't run on into the battle.
    music->Stop(true);
    music->SetMode(CMusicManager::BATTLE);
    music->Start();
}

void CGameScreen::StopAtmosphere(int key)
{
    if (CMusicManager* music = GetMusicManager())
        music->StopChannel(CMusicManager::ATMOS, key, true);
}

void CGameScreen::StopMusic()
{
    if (CMusicManager* music = GetMusicManager())
        music->Stop(true);
}

void CGameScreen::ShowSeaMap(bool show)
{
    // The map is made on demand, for a view mode that is set before Init or after the map was
    // destroyed. Hiding never makes one.
    if (show && !m_seaMap)
        CreateSeaMap();
    if (!m_seaMap)
        return;
    m_whaleTime = 0;
    if (show) {
        // The first whale is due 5000 to 24999 milliseconds after the map is shown. The zero set
        // above means that no whale is due, which is how a hidden map stays.
        m_whaleTime = Now() + std::uint32_t(std::rand() % 20000) + 5000;
        if (m_seaMap->IsShown())
            return;
        m_seaMap->Show(true);
        // Convoys sighted while the map was hidden got no marker from OnConvoySighted, so they are
        // all added when it appears.
        m_seaMap->AddAllConvoyMarkers();
        // The event is raised only when the visibility really changes, with 1 for shown here and 0
        // for hidden below.
        NGameMenuEvents::Raise(NGameMenuEvents::MENU_SEA_MAP, 0, 1, -1, -1);
        return;
    }
    if (m_seaMap->IsShown()) {
        m_seaMap->Show(false);
        NGameMenuEvents::Raise(NGameMenuEvents::MENU_SEA_MAP, 0, 0, -1, -1);
    }
}

// Hides or shows the view of the current mode without leaving the mode, so town, battle and music
// stay as they are.
void CGameScreen::ShowCurrentView(bool show)
{
    if (m_viewMode == SEA_MAP && m_seaMap)
        m_seaMap->Show(show);
    if ((m_viewMode == TOWN || m_viewMode == LAND_BATTLE || m_viewMode == TOWN_BATTLE) && m_townMode)
        m_townMode->Show(show);
    if (m_viewMode == SEA_BATTLE && m_seaBattleMode)
        m_seaBattleMode->Show(show);
    // The duel's view is only hidden: hiding the mode itself would end its duel.
    if (m_viewMode == DUEL && m_fencingMode && m_fencingMode->GetRoot() != nullptr)
        m_fencingMode->GetRoot()->Show(show);
    // While this is false Tick returns at once, so waves, whales and sea battle frames stand
    // still.
    m_active = show;
    if (!show)
        EndDrag();
}

void CGameScreen::Tick()
{
    if (!m_initialised || !m_active)
        return;
    if (m_viewMode == SEA_MAP)
        TickSeaMap();
    if (m_viewMode == SEA_BATTLE && m_seaBattleMode) {
        // A battle that went (a load, a reset) leaves the view without a battle: the sea map returns.
        if (g_Battles.GetSeaBattle(m_battle) == nullptr) {
            // The return that follows matters: the battle is gone, so no frame may be run for it.
            EndSeaBattle(m_battle);
            return;
        }
        const std::uint32_t now = Now();
        // The first frame counts as 20 milliseconds, because there is no earlier time to measure
        // from. After that the real gap is used, up to 200: from 1000 to 1016 gives 16, while a
        // pause of five seconds gives 200, so the battle doesn't leap ahead.
        const std::uint32_t frame = m_lastBattleFrame != 0 ? std::min<std::uint32_t>(now - m_lastBattleFrame, 200) : 20;
        m_lastBattleFrame = now;
        m_seaBattleMode->FrameUpdate(frame);
    }
    // A view without a duel to tell ends the duel view itself.
    if (m_viewMode == DUEL && m_fencingMode && m_fencingMode->IsViewDone())
        EndDuel();
}

void CGameScreen::SetViewInputs(bool on)
{
    if (!m_seaMap)
        return;
    m_seaMap->SetEdgeScroll(on);
    m_seaMap->SetKeyboardScroll(on);
}

void CGameScreen::BlockViewInput(const std::string& name)
{
    // Several holders can block the input at once. The first one switches scrolling off, and it
    // comes back when the last name is gone: with A and B held, releasing A changes nothing.
    m_blockers.push_back(name);
    if (m_blockers.size() == 1)
        SetViewInputs(false);
}

void CGameScreen::UnblockViewInput(const std::string& name)
{
    // Removes all entries of the name, so one release undoes repeated holds under the same name.
    // Releasing a name that isn't held is harmless while others remain.
    m_blockers.erase(std::remove(m_blockers.begin(), m_blockers.end(), name), m_blockers.end());
    if (m_blockers.empty())
        SetViewInputs(true);
}

void CGameScreen::ResetScrollState()
{
    // After this the pointer has to move before an edge scrolls again, so a mouse left resting at
    // the border doesn't start it.
    m_edgeDirection = 0;
    m_edgeMoved = false;
}

// Returns 1 to 8 for a direction and 0 for none. A direction is reported only when two calls in a
// row agree on it, so the result depends on the state kept from the call before.
int CGameScreen::GetEdgeScrollDirection(CPoint point)
{
    const bool option = edgeScrollOption ? edgeScrollOption() : g_GameOptions.block.edgeScrolling != 0;
    if (!option)
        return 0;
    if (!m_edgeMoved) {
        // Compared with the last position seen. Once a movement is noted the flag stays set until
        // ResetScrollState, so a pointer held still at the edge keeps scrolling.
        m_edgeMoved = point.x != m_lastMouse.x || point.y != m_lastMouse.y;
        if (!m_edgeMoved) {
            m_lastMouse = point;
            return 0;
        }
    }
    m_lastMouse = point;
    const bool active = windowActive ? windowActive() : IsGameWindowActive() && IsCursorInGameWindow();
    if (!active) {
        // Forgotten while the window is inactive, so that on return the direction has to be
        // confirmed by two calls again.
        m_edgeDirection = 0;
        return 0;
    }
    auto in = [&point](int zone) { return NResolutionLayout::EdgeScrollRect(zone).Contains(point); };
    int direction = 0;
    // Zones 4 to 11 are asked in pairs before zones 0 to 3, so they win where the rectangles
    // overlap. A point in both zone 4 and zone 0 gives 5, not 1.
    if (in(4) || in(8))
        direction = 5;
    else if (in(5) || in(9))
        direction = 6;
    else if (in(6) || in(10))
        direction = 7;
    else if (in(7) || in(11))
        direction = 8;
    else if (in(0))
        direction = 1;
    else if (in(2))
        direction = 3;
    else if (in(3))
        direction = 4;
    else if (in(1))
        direction = 2;
    // A new direction is only remembered at first. A pointer that enters zone 2 gets 0 from this
    // call and 3 from the next, while one that leaves the zones gets 0 at once.
    if (direction != m_edgeDirection) {
        m_edgeDirection = direction;
        return 0;
    }
    return direction;
}

// The sea map ----------------------------------------------------------------------------------

void CGameScreen::CreateSeaMap()
{
    if (m_seaMap)
        return;
    // Held locally until Create has succeeded: if it throws, the member stays null and the
    // half-made map is freed.
    auto map = std::make_unique<CSeekarteScreen>();
    map->Create(nullptr);
    m_seaMap = std::move(map);
    CSeekarteScreen& s = *m_seaMap;
    s.SetSelection(m_selection.get());
    s.edgeDirection = [this](CPoint p) { return GetEdgeScrollDirection(p); };
    // The name inside the lambda is the screen's own hook, which takes the place of the real
    // keyboard when it is set.
    s.keyHeld = [this](int vk) { return keyHeld ? keyHeld(vk) : IsKeyDownInGameWindow(vk); };
    s.capsLock = [this] {
        if (capsLock)
            return capsLock();
        BYTE state[256] = {};
        // The low bit of a key's state tells whether the key is toggled on; the high bit would
        // tell whether it is held down.
        return GetKeyboardState(state) && (state[VK_CAPITAL] & 1) != 0;
    };
    s.AnimationFinished.connect(sigc::mem_fun(*this, &CGameScreen::OnSeaMapAnimationFinished));
    s.MapClicked.connect([this](CPoint p, int button) { OnSeaMapClick(p, std::uint32_t(button), false); });
    s.ConvoyClicked.connect(sigc::mem_fun(*this, &CGameScreen::OnSeaMapConvoyClicked));
    s.TownClicked.connect(sigc::mem_fun(*this, &CGameScreen::OnSeaMapTownClicked));
    s.TownConvoysPressed.connect(sigc::mem_fun(*this, &CGameScreen::SelectNextConvoyInTown));
    s.MiniSelection.connect(sigc::mem_fun(*this, &CGameScreen::OnMiniSelection));
    s.TownInfoClicked.connect([this](CStadtHandle town) {
        if (openTownInfo)
            openTownInfo(town);
    });
    if (m_selection) {
        m_selection->ConvoySelected.connect(sigc::mem_fun(s, &CSeekarteScreen::OnConvoySelected));
        m_selection->ConvoyDeselected.connect(sigc::mem_fun(s, &CSeekarteScreen::OnConvoyDeselected));
    }
    s.SendToBack();
    s.Show(false);
    // Filled last, once the handlers and the selection are connected. The map is still hidden
    // here, and ShowSeaMap adds the convoy markers later.
    PopulateSeaMap();
}

void CGameScreen::DestroySeaMap()
{
    if (m_seaMap) {
        m_seaMap->Destroy();
        m_seaMap.reset();
    }
    m_waves = 0;
    m_nextWave = m_whaleTime = 0;
}

void CGameScreen::PopulateSeaMap()
{
    if (!m_seaMap)
        return;
    for (CSeaMarker* m = g_SeaMarkers.GetFirst(); m; m = g_SeaMarkers.GetNext(m->GetHandle()))
        OnSeaMarkerAdded(m->GetHandle());
    // Counts the player's convoys lying in each town. It is done once up front, so the convoys
    // aren't walked again for each town; a town missing from the table reads as 0.
    std::map<std::uint32_t, int> counts;
    for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle()))
        if (!k->Town.IsEmpty() && IsPlayers(*k))
            ++counts[CStadtHandle(k->Town).GetValue()];
    NTownLocator::ForEach([&](const NTownLocator::STown& t) {
        const CStadt* town = t.handle.Resolve();
        if (!town)
            return true;
        CSeekarteScreen::STownRecord record;
        record.name = TownNameText(t.handle);
        record.town = t.handle;
        record.pos = CPoint(t.pos.x, t.pos.y);
        record.sizeClass = 5;
        // A governor's or a viceroy's seat has its name in gold.
        record.flag = town->GetGovernorNPC() != nullptr || town->GetViceroyNPC() != nullptr ? 1 : 0;
        record.flagIndex = town->GetNation();
        m_seaMap->AddTownMarker(record);
        // Adds the size, goods, event and settlers' state. It returns early for a town without
        // TOWN_KNOWN, whose marker is then left with the values of the record above.
        OnTownChanged(t.handle);
        m_seaMap->SetTownConvoyCount(t.handle, counts[t.handle.GetValue()]);
        return true;
    });
    for (CPiratesIsland* i = g_Islands.GetFirst(); i; i = g_Islands.GetNext(i->GetHandle()))
        if (i->IsKnown())
            OnHideoutShown(i->GetHandle());
    for (CStorm* s = g_Storms.GetFirst(); s; s = g_Storms.GetNext(s->GetHandle()))
        OnStormAdded(s->GetHandle());
}

void CGameScreen::TickSeaMap()
{
    if (!m_seaMap)
        return;
    const std::uint32_t now = Now();
    const std::uint32_t elapsed = m_lastFrame == 0 ? 0 : now - m_lastFrame;
    // Zero is reserved for "no frame yet", so a clock that reads 0 is stored as 1. The first frame
    // has an elapsed time of 0 and doesn't scroll by a made-up amount.
    m_lastFrame = now == 0 ? 1 : now;
    if (cursor) {
        m_seaMap->SetMousePos(cursor());
    } else if (NVelLib::CWindowManager* wm = CBaseControl::CurrentWindowManager()) {
        m_seaMap->SetMousePos(wm->GetMousePos());
    }
    m_seaMap->FrameScroll(elapsed);
    m_seaMap->Update();
    // Zero lets the first wave come at once. Later ones follow 100 to 2099 milliseconds apart
    // until MAX_WAVES is reached; from then on this branch is entered but adds nothing.
    if (m_nextWave == 0 || m_nextWave < now) {
        if (m_waves >= MAX_WAVES) {
            m_nextWave = 0;
        } else {
            ++m_waves;
            m_nextWave = now + std::uint32_t(std::rand() % 2000) + 100;
            const CPoint p = RandomSeaPosition(m_seaMap->GetTemplateRect(CSeekarteScreen::KIND_WAVE));
            // Waves take the keys from 0 upwards and aren't removed one by one:
            // OnSeaMapAnimationFinished moves a finished wave to a new place and starts it again.
            m_seaMap->AddSeaObject(CSeekarteScreen::KIND_WAVE, std::uint32_t(m_waves - 1), p.x, p.y, 0, 0);
        }
    }
    if (m_whaleTime != 0 && m_whaleTime < now) {
        // Searches upwards from 1000 for a free key: if 1000 is in use, the whale gets 1001.
        std::uint32_t key = 1000;
        while (m_seaMap->FindSeaObject(key))
            ++key;
        const CPoint p = RandomSeaPosition(m_seaMap->GetTemplateRect(CSeekarteScreen::KIND_WHALE));
        m_seaMap->AddSeaObject(CSeekarteScreen::KIND_WHALE, key, p.x, p.y, 0, 0);
        // No further whale is due until this one's animation ends or the sea map is shown again;
        // both set a new time.
        m_whaleTime = 0;
    }
}

void CGameScreen::OnSeaMapAnimationFinished(std::uint32_t kind, std::uint32_t key)
{
    if (!m_seaMap)
        return;
    if (kind == CSeekarteScreen::KIND_WHALE) {
        // The pause is counted from the end of the last whale, not from its start, and has the
        // same range of 5000 to 24999 milliseconds.
        m_whaleTime = Now() + std::uint32_t(std::rand() % 20000) + 5000;
        m_seaMap->RemoveSeaObject(key);
    } else if (kind == CSeekarteScreen::KIND_WAVE) {
        const CRect r = m_seaMap->GetTemplateRect(kind);
        const CPoint p = RandomSeaPosition(r);
        m_seaMap->MoveSeaObject(key, p.x, p.y, r.Width() / 2, r.Height() / 2);
        m_seaMap->StartSeaObjectAnimation(key);
    }
}

CPoint CGameScreen::RandomSeaPosition(const CRect& object) const
{
    if (!m_seaMap)
        return CPoint(0, 0);
    // The areas are equally likely whatever their size, so a small one is as crowded as a large
    // one.
    const CRect& area = kSeaAreas[std::rand() % 12];
    // An object as wide or as high as the area stands at its corner.
    const int spanX = std::abs(area.right - area.left) - std::abs(object.right - object.left);
    // The object's width is taken off the span so that it stays inside the area. An object 40 wide
    // in the first area (724 to 1404) has a span of 640, so x runs from 724 to 1363 and its right
    // edge reaches 1403 at most. The test also keeps the remainder from dividing by zero.
    const int x = area.left + (spanX > 0 ? std::rand() % spanX : 0);
    const int spanY = std::abs(area.bottom - area.top) - std::abs(object.bottom - object.top);
    const int y = area.top + (spanY > 0 ? std::rand() % spanY : 0);
    return CPoint(x, y);
}

std::uint32_t CGameScreen::SeaObjectKind(int markerKind)
{
    // Indexed by the marker's kind: 2 gives KIND_FLOTSAM, for example. Kind 0 and values outside 1
    // to 6 give 0, which GetRandomMarkerPosition takes as no object.
    static const std::uint32_t kinds[7] = {0,
                                           CSeekarteScreen::KIND_PIRATE,
                                           CSeekarteScreen::KIND_FLOTSAM,
                                           CSeekarteScreen::KIND_CASTAWAY,
                                           CSeekarteScreen::KIND_BOTTLE,
                                           CSeekarteScreen::KIND_TREASURE,
                                           CSeekarteScreen::KIND_ARTEFACT};
    return markerKind >= 0 && markerKind < 7 ? kinds[markerKind] : 0;
}

CPoint CGameScreen::GetRandomMarkerPosition(int kind) const
{
    const std::uint32_t code = SeaObjectKind(kind);
    // Without a kind or a map there is no object size to place, so the point 0, 0 is returned.
    if (code == 0 || !m_seaMap)
        return CPoint(0, 0);
    return RandomSeaPosition(m_seaMap->GetTemplateRect(code));
}

// The simulation's signals ---------------------------------------------------------------------

void CGameScreen::OnTownChanged(CStadtHandle handle)
{
    const CStadt* town = handle.Resolve();
    // Changes in a town the player doesn't know yet are not passed to the map.
    if (!m_seaMap || !town || (town->GetFlags() & TOWN_KNOWN) == 0)
        return;
    m_seaMap->UpdateTownMarker(handle, town->GetSizeByte(), town->GetWatchedGood(),
                               NTownEventTexts::GetTownEventStatus(*town), TownRelation(*town), 0, town->GetNation());
}

void CGameScreen::OnTownAdded(CStadtHandle handle)
{
    const CStadt* town = handle.Resolve();
    if (!m_seaMap || !town)
        return;
    CSeekarteScreen::STownRecord record;
    record.name = TownNameText(handle);
    record.town = handle;
    record.pos = CPoint(town->GetPosition().x, town->GetPosition().y);
    // Starting values. Once the town is known, OnTownChanged passes its real size and nation to
    // the same marker.
    record.sizeClass = 6;
    record.flagIndex = 255;
    m_seaMap->AddTownMarker(record);
}

void CGameScreen::OnHideoutShown(CObjectHandle handle)
{
    const CIslandHandle island(handle);
    const CPiratesIsland* i = island.Resolve();
    if (!m_seaMap || !i)
        return;
    const MapPos p = i->GetHideoutPoint();
    // The first action sends the selected convoys to the island and the second opens its
    // information. Both keep the handle by value, because the pointer resolved above may not be
    // valid by the time of a click.
    m_seaMap->AddHideoutMarker(
        island.GetValue(), CPoint(p.x, p.y), [this, island] { SendSelectionToIsland(island); },
        [this, island] {
            if (m_menu)
                m_menu->OpenPirateHideoutInfo(island.GetValue());
        });
}

void CGameScreen::OnHideoutRemoved(CObjectHandle handle)
{
    if (m_seaMap)
        m_seaMap->RemoveHideoutMarker(CIslandHandle(handle).GetValue());
}

void CGameScreen::OnConvoySighted(std::uint32_t value)
{
    const CConvoyHandle convoy(value);
    const CKonvoi* k = convoy.Resolve();
    if (!k)
        return;
    // A hidden map is skipped, since ShowSeaMap adds all convoy markers when it appears. The last
    // argument is true only for a selected convoy that is the player's own.
    if (m_seaMap && m_seaMap->IsShown())
        m_seaMap->AddConvoyMarker(convoy, m_selection && m_selection->HasConvoy(convoy) && IsPlayers(*k));
    // The map panel's chart shows the convoy whether or not the sea map is shown.
    if (m_menu != nullptr)
        m_menu->AddMapPanelConvoy(convoy);
}

void CGameScreen::OnStormAdded(CObjectHandle storm)
{
    // Also called by PopulateSeaMap for storms that exist before the map does, so old and new
    // storms take the same path.
    if (m_seaMap)
        m_seaMap->AddStorm(CStormHandle(storm));
}

void CGameScreen::OnStormMoved(CObjectHandle storm)
{
    if (m_seaMap)
        m_seaMap->UpdateStorm(CStormHandle(storm));
}

void CGameScreen::OnStormRemoved(CObjectHandle storm)
{
    if (m_seaMap)
        m_seaMap->RemoveStorm(CStormHandle(storm));
}

void CGameScreen::OnBattleAdded(CObjectHandle handle)
{
    const CBattleHandle battle(handle);
    const auto* fight = dynamic_cast<const CAutoBattle*>(g_Battles.GetAutoBattle(battle));
    // The check for an existing object keeps a repeated signal from adding a second icon. Battles
    // that aren't automatic ones, or aren't visible, get none.
    if (!m_seaMap || !fight || fight->IsVisible() == 0 || m_seaMap->FindSeaObject(battle.GetValue()))
        return;
    const MapPos p = fight->GetPosition();
    m_seaMap->AddSeaObject(CSeekarteScreen::KIND_BATTLE, battle.GetValue(), p.x, p.y, 13, 10);
}

void CGameScreen::OnBattleRemoved(CObjectHandle handle)
{
    const CBattleHandle battle(handle);
    // Battles that never had an icon are signalled too, so the object is looked up before it is
    // removed.
    if (m_seaMap && m_seaMap->FindSeaObject(battle.GetValue()))
        m_seaMap->RemoveSeaObject(battle.GetValue());
}

void CGameScreen::OnSeaMarkerAdded(CObjectHandle handle)
{
    const CSeaMarkerHandle marker(handle);
    const CSeaMarker* m = g_SeaMarkers.Get(marker);
    if (!m_seaMap || !m)
        return;
    const std::uint32_t kind = SeaObjectKind(m->GetKind());
    const MapPos p = m->GetPosition();
    // This kind is placed without an offset and gets no click handler, so clicking it doesn't send
    // convoys through OnSeaMapObjectClicked.
    if (m->GetKind() == 1) {
        m_seaMap->AddSeaObject(kind, marker.GetValue(), p.x, p.y, 0, 0);
        return;
    }
    // Half the picture's size is passed as the offset from the marker's position: 20 and 15 for a
    // picture of 40 by 30.
    const CRect r = m_seaMap->GetTemplateRect(kind);
    m_seaMap->AddSeaObject(kind, marker.GetValue(), p.x, p.y, r.Width() / 2, r.Height() / 2);
    // A click on the marker sends the selected convoys there.
    if (auto* object = dynamic_cast<NVelLib::CButton*>(m_seaMap->FindSeaObject(marker.GetValue())))
        object->sig_clicked.connect(
            sigc::bind(sigc::mem_fun(*this, &CGameScreen::OnSeaMapObjectClicked), CObjectHandle(marker)));
}

void CGameScreen::OnSeaMarkerRemoved(CObjectHandle marker)
{
    // The value of the handle is the key under which OnSeaMarkerAdded stored the object, so both
    // have to derive it the same way.
    if (m_seaMap)
        m_seaMap->RemoveSeaObject(CSeaMarkerHandle(marker).GetValue());
}
