// The running game's screen: which full-screen view the player sees (1 the sea map, 2 the town,
// 3 the sea battle, 4 a battle in the town view, 5 a land battle, 6 a duel), the sea map with
// its markers kept in step with the simulation's signals, the player's selection, the gates by
// which other screens block the views' input, and the per-frame work of the views. The main game
// owns the one instance beside the town menu.
#pragma once

#include "screens/ingame/CSeekarteScreen.h"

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
class CGameMenu;
class CSheetShipSymbols;

class CGameScreen : public NVelLib::CObject {
public:
    enum : int { NONE = 0, SEA_MAP = 1, TOWN = 2, SEA_BATTLE = 3, TOWN_BATTLE = 4, LAND_BATTLE = 5, DUEL = 6 };
    static constexpr int MAX_WAVES = 30;

    CGameScreen();
    ~CGameScreen() override;

    // Keeps the town menu, makes the selection, connects the simulation's signals and the
    // hot keys, and creates the sea map (hidden). The caller then sets the view mode.
    void Init(CGameMenu* menu);
    void Shutdown();
    void Reset();
    bool IsInitialised() const { return m_initialised; }
    bool IsActive() const { return m_active; }

    void SetViewMode(int mode);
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
    CGameMenu* GetGameMenu() const { return m_menu; }

    // Input gates of other screens.
    void BlockViewInput(const std::string& name);
    void UnblockViewInput(const std::string& name);
    bool IsViewInputBlocked() const { return !m_blockers.empty(); }
    void LockViewKeys() { m_keysLocked = true; }
    void UnlockViewKeys() { m_keysLocked = false; }
    bool AreViewKeysLocked() const { return m_keysLocked; }
    // The any-key filter of the hot-key table: the view's own shortcuts only in their views.
    bool IsHotkeyAllowed(int id) const;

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

    std::unique_ptr<CSheetShipSymbols> m_shipSymbols;
    std::unique_ptr<CSeekarteScreen> m_seaMap;
    std::unique_ptr<CConvoyShipSelection> m_selection;
    CGameMenu* m_menu = nullptr;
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
};

// The main game's in-game screen (null while no game view runs).
CGameScreen* GetGameScreen();
void SetGameScreen(CGameScreen* screen);
