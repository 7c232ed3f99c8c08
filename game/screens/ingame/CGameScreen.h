// The running game's screen: which full-screen view the player sees (1 the sea map, 2 the town,
// 3 the sea battle, 4 a battle in the town view, 5 a land battle, 6 a duel), the sea map with
// its markers kept in step with the simulation's signals, the player's selection, the gates by
// which other screens block the views' input, and the per-frame work of the views. The main game
// owns the one instance beside the town menu.
#pragma once

#include "screens/ingame/CTownMode.h"
#include "screens/seamap/CSeekarteScreen.h"

#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CObject.h"
#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CConvoyShipSelection;
class ITownBattleView;
class CFencingMode;
class ITownMenu;
class CKonvoi;
class CLandBattleView;
class CSeaBattleMode;
class CSheetShipSymbols;

class CGameScreen : public NVelLib::CObject {
public:
    enum : int { NONE = 0, SEA_MAP = 1, TOWN = 2, SEA_BATTLE = 3, TOWN_BATTLE = 4, LAND_BATTLE = 5, DUEL = 6 };
    static constexpr int MAX_WAVES = 30;
    // The hot keys the screen answers (the start and fast-forward key 0 is bound by the main
    // game and comes here while a game view runs).
    enum : int {
        HOTKEY_START_OR_FAST_FORWARD = 0,
        HOTKEY_LEAVE_TOWN = 13,
        HOTKEY_FIRE = 14,
        HOTKEY_NEXT_CONVOY = 16,
        HOTKEY_SPEED_UP = 18,
        HOTKEY_SLOW_DOWN = 19,
        HOTKEY_ZOOM_OUT = 20,
        HOTKEY_ZOOM_IN = 21,
        HOTKEY_CENTER_SELECTION = 22
    };

    CGameScreen();
    ~CGameScreen() override;

    // Keeps the town menu, makes the selection, connects the simulation's signals and the
    // hot keys, and creates the sea map (hidden). The caller then sets the view mode.
    void Init(ITownMenu* menu);
    void Shutdown();
    void Reset();
    bool IsInitialised() const { return m_initialised; }
    bool IsActive() const { return m_active; }

    void SetViewMode(int mode);
    // A loaded game's view as its savegame keeps it: the sea map at the saved position (when the
    // town view is not shown) with the map objects' visibility, and the saved convoy selected.
    void ApplySavedView();
    int GetViewMode() const { return m_viewMode; }
    int GetPreviousViewMode() const { return m_previousViewMode; }
    void ShowSeaMap(bool show);
    void ShowCurrentView(bool show);
    // The frame's work: in the sea map its scrolling, markers, waves and whale.
    void Tick();

    CStadtHandle GetTown() const { return m_town; }
    // The town the town view shows; the view switch to 2 follows.
    void SetTown(CObjectHandle town) { m_town = CStadtHandle(town); }
    CConvoyShipSelection* GetSelection() const { return m_selection.get(); }
    CSeekarteScreen* GetSeaMap() const { return m_seaMap.get(); }
    ITownMenu* GetGameMenu() const { return m_menu; }
    // What the land battle shows in the town view (made by Init, null before).
    CLandBattleView* GetLandBattleView() const { return m_landBattleView.get(); }

    // Input gates of other screens.
    void BlockViewInput(const std::string& name);
    void UnblockViewInput(const std::string& name);
    bool IsViewInputBlocked() const { return !m_blockers.empty(); }
    void LockViewKeys() { m_keysLocked = true; }
    void UnlockViewKeys() { m_keysLocked = false; }
    bool AreViewKeysLocked() const { return m_keysLocked; }
    // The any-key filter of the hot-key table: the view's own shortcuts only in their views.
    bool IsHotkeyAllowed(int id) const;

    // Player input ------------------------------------------------------------------------
    // Installs the screen as event filter of the game's window (the main game's client).
    void InstallInput(NVelLib::CObject* window);
    bool EventFilter(NVelLib::CObject* source, NVelLib::CEvent* event) override;
    bool OnKeyDown(unsigned key);
    bool OnKeyUp(unsigned key);
    // Scrolling the view with the middle button held: the view moves against the mouse.
    void StartDrag(NVelLib::CPoint point);
    void DragMove(NVelLib::CPoint point);
    void EndDrag();
    bool IsDragging() const { return m_dragging; }

    void HotkeySpeedUp();
    void HotkeySlowDown();
    void HotkeyStartOrFastForward(bool pressed);
    void HotkeyFire();
    void HotkeyCenterSelection();
    // The sea battle's view steps (Page Up raises the zoom level, Page Down lowers it), only while
    // the battle is shown.
    void HotkeyZoomOut();
    void HotkeyZoomIn();
    void HotkeyNextConvoy();

    static bool CanPlayerEnterTown(CObjectHandle town);
    void EnterTown(CObjectHandle town);
    void LeaveTown();
    void CenterOnConvoy(CObjectHandle convoy);
    void ScrollSeaMapTo(int x, int y);
    // The sea battle's view goes to a point of the battle map.
    void ScrollSeaBattleTo(int x, int y);
    void ShowConvoy(CObjectHandle handle);
    void OnMapObjectSelected(CObjectHandle handle);

    // The sea map's and the map panel's clicks (flags: 1 left, 2 right, 8 Ctrl, 0x10 Shift).
    void OnSeaMapClick(NVelLib::CPoint point, std::uint32_t flags, bool fromMapPanel);
    void OnSeaMapConvoyClicked(CConvoyHandle convoy, std::uint32_t flags);
    void OnMiniSelection(int value, CConvoyHandle convoy);
    void OnSeaMapTownClicked(CStadtHandle town, std::uint32_t flags);
    void OnTownClicked(CStadtHandle town);
    void OnSeaMapObjectClicked(CObjectHandle marker);
    void SendSelectionToIsland(CObjectHandle island);
    void SelectNextConvoyInTown(CStadtHandle town);

    // A route laid out with Ctrl held: up to ten way points of the last selected convoy of the
    // player, each with a numbered cross; releasing Ctrl sends the selection along it.
    static constexpr int MAX_ROUTE_POINTS = 10;
    void StartRouteCollection();
    void AddWaypoint(int x, int y);
    bool CommitWaypoints();
    bool IsCollectingRoute() const { return m_collectingRoute; }
    int RoutePointCount() const { return m_routePoints; }

    // The player's convoys in list order that are idle (or busy), the one after (or before) the
    // current with wrapping; the first when current is not among them; empty when none.
    static CConvoyHandle FindNextPlayerConvoy(CObjectHandle current, bool busy, bool backwards);
    // Idle: in town, business in town done, or at sea without moving, and no automatic route
    // running. The top menu bar counts by the same rule.
    static bool IsIdleConvoy(CKonvoi& convoy);
    // The player's convoys lying in the town (all, or those in harbour and those landed that do
    // not trade automatically), the guards at the end.
    static CConvoyHandle FindNextConvoyInTown(CObjectHandle town, CObjectHandle current, bool all, bool backwards);
    CStadtHandle GetCyclingTown() const { return m_cyclingTown; }

    // Seams to the interface bar and its control interface: whether the bar shows a building's
    // tab window (unset: the town menu's bar is asked), and the ammunition choice by key in a
    // battle view (connected with the battle views).
    std::function<bool()> interfaceBarHasTabWindow;
    std::function<void(int)> controlInterfaceSelectAmmunition;
    // The town menu's trade screen for a town (the trade windows connect it).
    std::function<void(CStadtHandle)> openTradeScreen;
    // The town menu's town information window (its building windows connect it).
    std::function<void(CStadtHandle)> openTownInfo;

    // The edge zone of a window point as a direction (0 none, 1-8); the first frame in a new
    // zone and the frames before the mouse has moved give 0.
    int GetEdgeScrollDirection(NVelLib::CPoint point);
    void ResetScrollState();

    // The sea map and its population.
    void CreateSeaMap();
    void DestroySeaMap();
    void PopulateSeaMap();
    void TickSeaMap();
    void OnSeaMapAnimationFinished(std::uint32_t kind, std::uint32_t key);
    NVelLib::CPoint RandomSeaPosition(const NVelLib::CRect& object) const;
    NVelLib::CPoint GetRandomMarkerPosition(int kind) const;
    static std::uint32_t SeaObjectKind(int markerKind);
    int WaveCount() const { return m_waves; }

    // The simulation's signals.
    // The music of a battle or duel view, and the music's end when a battle view is left.
    void StartBattleMusic();
    void StopMusic();
    // The atmospheres of the music's sets that a view plays: the sea map's, a storm's, a town's.
    static constexpr int SEA_MAP_ATMOSPHERE = 13;
    static constexpr int STORM_ATMOSPHERE = 14;
    static constexpr int TOWN_ATMOSPHERE = 15;
    // Fades out the atmosphere of that set that the view left behind.
    static void StopAtmosphere(int key);
    void OnTownChanged(CStadtHandle town);
    void OnTownAdded(CStadtHandle town);
    void OnHideoutShown(CObjectHandle island);
    void OnHideoutRemoved(CObjectHandle island);
    void OnConvoySighted(std::uint32_t convoy);
    void OnStormAdded(CObjectHandle storm);
    void OnStormMoved(CObjectHandle storm);
    void OnStormRemoved(CObjectHandle storm);
    void OnBattleAdded(CObjectHandle battle);
    void OnBattleRemoved(CObjectHandle battle);
    void OnSeaMarkerAdded(CObjectHandle marker);
    void OnSeaMarkerRemoved(CObjectHandle marker);

    // The duel ------------------------------------------------------------------------------
    // The battle the views show (a duel while the duel view runs).
    CBattleHandle GetBattle() const { return m_battle; }
    // Switches to the duel view for the duel: the fencing view starts for it, the fencers'
    // panels come up, and the duel help or the fight begins.
    void StartDuel(CBattleHandle battle);
    // Back to the view the duel interrupted (while the duel view runs).
    void EndDuel();
    CFencingMode* GetFencingMode() const { return m_fencingMode.get(); }

    // The sea battle ----------------------------------------------------------------------
    // Switches to the 3D sea battle: the sea-battle mode shows the battle, its ship panels show
    // every ship, the control interface goes into its battle mode and the player's ship is
    // selected; the clock waits for the player's start key.
    void StartSeaBattle(CBattleHandle battle);
    // Back to the sea map, centred on the battle's convoys, the player's one selected.
    void EndSeaBattle(CBattleHandle battle);
    CSeaBattleMode* GetSeaBattleMode() const { return m_seaBattleMode.get(); }

    // The battle at a coast ----------------------------------------------------------------
    // Switches the town view into the battle at the town (the empty handle for a pirate
    // island): the selection is kept aside, the battle's ships are drawn in 3D before the town,
    // the control interface shows them, the player's ship is selected and the clock waits for
    // the player's start key.
    void StartTownBattle(CObjectHandle town, CObjectHandle battle);
    // Back to the sea map with the selection kept aside before the battle.
    void EndTownBattle();
    // The player's orders by key in the town view's battle (the broadsides and the sails, as in
    // the sea battle's view); true when the key was one.
    bool OnTownBattleKey(unsigned key);
    // The town view of the town taken (a battle's end).
    void ShowTownAfterBattle(CStadtHandle town);

    // The town view's mode and the town view's house clicks --------------------------------
    // Shown: made on first use; hidden: the view lets its town go.
    void ShowTownMode(bool show);
    void CreateTownMode();
    void DestroyTownMode();
    CTownMode* GetTownMode() const { return m_townMode.get(); }
    // The game's window whose events the screen filters (null before InstallInput or once it is gone).
    NVelLib::CObject* InputWindow() const { return m_inputWindowAlive.expired() ? nullptr : m_inputWindow; }
    // The window of a clicked building of the town view, by its kind (the town menu opens it).
    void OnHouseClicked(std::uint32_t kind, CObjectHandle house);
    // The town view's clicks on the harbour water (button 1 left, 2 right) and on open ground:
    // a ship lying there gets the town menu's harbour click; else the selection goes and the
    // control interface shows the harbour, and a right click on the water opens the ship
    // transfer of the first selected convoy lying in the town.
    void OnTownViewObjectClicked(int x, int y, int button);
    void OnTownViewBackgroundClicked(int button);
    // The remark of a citizen of the current town to the player (empty without town or player).
    void BuildCitizenRemark(std::u16string& out) const;
    // A citizen clicked in the town view: the town mode's bubble shows his remark.
    void ShowCitizenRemark();

    // Injected for tests: the clock in milliseconds, the cursor, the keys and the window focus.
    std::function<std::uint32_t()> clock;
    std::function<NVelLib::CPoint()> cursor;
    std::function<bool(int)> keyHeld;
    std::function<bool()> capsLock;
    std::function<bool()> windowActive;
    std::function<bool()> edgeScrollOption;

private:
    std::uint32_t Now() const;
    void Connect();
    void BindHotKeys();
    void SetViewInputs(bool on);
    bool Held(int vk) const;
    bool MenuHasOpenWindow() const;
    bool SailTo(CKonvoi& convoy, NVelLib::CPoint point, bool ctrl, bool needsCheck);

    std::unique_ptr<CSheetShipSymbols> m_shipSymbols;
    std::unique_ptr<CSeekarteScreen> m_seaMap;
    std::unique_ptr<CConvoyShipSelection> m_selection;
    std::unique_ptr<CLandBattleView> m_landBattleView;
    ITownMenu* m_menu = nullptr;
    CStadtHandle m_town;
    int m_viewMode = NONE;
    int m_previousViewMode = NONE;
    int m_waves = 0;
    std::uint32_t m_nextWave = 0;
    std::uint32_t m_whaleTime = 0;
    std::uint32_t m_lastFrame = 0;
    bool m_initialised = false;
    bool m_active = false;
    bool m_keysLocked = false;
    std::vector<std::string> m_blockers;
    int m_edgeDirection = 0;
    bool m_edgeMoved = false;
    NVelLib::CPoint m_lastMouse;
    std::vector<sigc::connection> m_connections;
    NVelLib::CObject* m_inputWindow = nullptr;
    std::weak_ptr<void> m_inputWindowAlive;
    bool m_collectingRoute = false;
    int m_routePoints = 0;
    bool m_dragging = false;
    sigc::signal<void(int, int)> m_drag;
    CStadtHandle m_cyclingTown;
    // The town view's mode (its own block).
    std::unique_ptr<CTownMode> m_townMode;
    // The duel's mode and the battle shown.
    std::unique_ptr<CFencingMode> m_fencingMode;
    CBattleHandle m_battle;
    void ConnectDuelScreen(bool on);
    void ConnectSeaBattleScreen(bool on);
    void ConnectTownBattleScreen(bool on);
    // A battle's view gives way to the sea map: the battle prompt goes, the selection is cleared.
    void LeaveBattleView();
    std::unique_ptr<ITownBattleView> m_townBattleSeam;
    void ShowSeaBattleMode(bool show);
    // The sea battle's mode (made on first use).
    std::unique_ptr<CSeaBattleMode> m_seaBattleMode;
    std::uint32_t m_lastBattleFrame = 0;
    void ShowFencingMode(bool show);
    sigc::connection m_houseClicked;
    sigc::connection m_townViewClicks[2];
};

// The main game's in-game screen (null while no game view runs).
CGameScreen* GetGameScreen();
void SetGameScreen(CGameScreen* screen);
