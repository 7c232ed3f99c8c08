// The in-game screen's input: the window's mouse and keys, the hot keys and the clicks the sea
// map reports become view changes, selections and the player's orders. Orders are queued and
// run by the game flow at the start of its next frame, never in the middle of a tick.
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CFencingMode.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CSeaBattleMode.h"
#include "screens/ingame/CTownMode.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/ingame/ITownMenu.h"

#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "services/CSfxManager.h"
#include "services/Helpers.h"
#include "services/IApplication.h"
#include "services/IMainGame.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "Synchronisation/CAction.h"
#include "Synchronisation/CGameFlow.h"
#include "townview/CLightningView.h"

#include "Src/CEvent.h"

#include "OrvaneLogging.h"
#include "Win32Window.h"

#include <algorithm>

using NVelLib::CPoint;

namespace {

constexpr int VK_SHIFT_KEY = 0x10;
constexpr int VK_CONTROL_KEY = 0x11;
constexpr std::uint32_t IN_BATTLE = SHIPSTATE_BATTLE;

// Owner holds the raw handle value, so the comparison is made on GetValue() rather than between
// two handle objects.
bool IsPlayers(const CKonvoi& k)
{
    return k.Owner == GetPlayerHandle().GetValue();
}

// Without navigation data each point counts as land, so a caller that asks first gives no order.
// Negative coordinates are refused before they reach MapPos.
bool IsWater(CPoint p)
{
    const CNavData* nav = CNavData::Get();
    return nav && p.x >= 0 && p.y >= 0 && nav->IsWater(MapPos(p.x, p.y));
}

// A convoy can have a route that is switched off; it then counts as free, just like one without a
// route.
bool AutoRouteRuns(const CKonvoi& k)
{
    const CAutoTradeRoute* route = k.FindAutoTradeRoute();
    return route && route->IsActive();
}

// Builds an order and puts it in the queue. The coordinates are cut to 16 bits: 0xffff arrives
// whole, which CommitWaypoints relies on, while -1 would arrive as the same 65535.
void Queue(std::uint32_t type, std::uint32_t a, std::uint32_t b, int x, int y)
{
    CAction action;
    action.type = type;
    action.handleA = a;
    action.handleB = b;
    action.x = std::uint16_t(x);
    action.y = std::uint16_t(y);
    action.Queue();
}

// The next or previous kept convoy after current with wrapping; the first when current is not
// kept, the empty handle when none is.
CConvoyHandle NextOf(const std::vector<CConvoyHandle>& kept, CConvoyHandle current, bool backwards)
{
    if (kept.empty())
        return CConvoyHandle();
    const auto at = std::find(kept.begin(), kept.end(), current);
    if (at == kept.end())
        return kept.front();
    // With three kept convoys and the current one at index 2, forwards gives (2 + 1) % 3 = 0.
    // Backwards from index 0 gives 2; that case is tested apart because i is unsigned and i - 1
    // would wrap to a huge index.
    const std::size_t i = std::size_t(at - kept.begin());
    if (backwards)
        return kept[i == 0 ? kept.size() - 1 : i - 1];
    return kept[(i + 1) % kept.size()];
}

}  // namespace

bool CGameScreen::Held(int vk) const
{
    // GetAsyncKeyState sets the top bit of its short result while the key is down, which makes it
    // negative. It tells the key's state at the moment of the call, not at the time of the event
    // being handled.
    return keyHeld ? keyHeld(vk) : GetAsyncKeyState(vk) < 0;
}

bool CGameScreen::MenuHasOpenWindow() const
{
    return m_menu && m_menu->OpenWindowCount() > 0;
}

void CGameScreen::InstallInput(NVelLib::CObject* window)
{
    // The old window may have been destroyed since, so its pointer is used only while its token is
    // still alive.
    if (m_inputWindow && !m_inputWindowAlive.expired())
        m_inputWindow->RemoveEventFilter(this);
    m_inputWindow = window;
    // The weak pointer watches the window without keeping it alive. A null window leaves an empty
    // token, which counts as expired, so InputWindow() then gives null as well.
    m_inputWindowAlive = window ? window->AliveToken() : std::weak_ptr<void>();
    if (window)
        window->InstallEventFilter(this);
}

// Answers true only for a wheel step passed to the town view or a key that OnKeyDown or OnKeyUp
// took. Mouse moves and buttons give false even when they drag the view.
bool CGameScreen::EventFilter(NVelLib::CObject*, NVelLib::CEvent* event)
{
    if (!m_active || !event)
        return false;
    // A cast gives null when the event's class does not fit, so each case tests its pointer before
    // using it.
    auto* mouse = dynamic_cast<NVelLib::CMouseEvent*>(event);
    auto* key = dynamic_cast<NVelLib::CKeyboardEvent*>(event);
    switch (event->Type()) {
    case NVelLib::CEvent::EV_MOUSEMOVE:
        if (!mouse)
            return false;
        // A move with the button held may come without a drag, for instance when a window was open
        // at the press; DragMove then ignores it.
        if ((mouse->Buttons() & 2u) != 0)
            DragMove(mouse->Pos());
        if (m_viewMode == SEA_MAP && m_seaMap)
            m_seaMap->SetMousePos(mouse->Pos());
        return false;
    case NVelLib::CEvent::EV_MOUSEWHEEL: {
        // The town views zoom, unless a window or blocker is open without a building's tab window
        // or the view keys are locked.
        if (!mouse || (m_viewMode != TOWN && m_viewMode != TOWN_BATTLE && m_viewMode != LAND_BATTLE))
            return false;
        const bool tabWindow =
            interfaceBarHasTabWindow ? interfaceBarHasTabWindow() : m_menu && m_menu->BuildingTabWindow() != nullptr;
        // The building's tab window lifts the block by other screens and by open windows, but not
        // the key lock, which stands outside the bracket.
        if (((IsViewInputBlocked() || MenuHasOpenWindow()) && !tabWindow) || m_keysLocked)
            return false;
        CLightningView* view = m_townMode ? m_townMode->View() : nullptr;
        if (!view)
            return false;
        view->OnMouseWheel(mouse->Wheel());
        return true;
    }
    case NVelLib::CEvent::EV_MOUSEDOWN:
        if (mouse && (mouse->Buttons() & 2u) != 0 && !MenuHasOpenWindow())
            StartDrag(mouse->Pos());
        return false;
    case NVelLib::CEvent::EV_MOUSEUP:
        // No open window is asked about here, unlike at the press: a drag begun before a window
        // opened must still end, or the view would keep the drag cursor and go on scrolling.
        if (mouse && (mouse->Buttons() & 2u) != 0)
            EndDrag();
        return false;
    case NVelLib::CEvent::EV_KEYDOWN:
        return key && OnKeyDown(key->Key());
    case NVelLib::CEvent::EV_KEYUP:
        return key && OnKeyUp(key->Key());
    default:
        return false;
    }
}

// Keys pass through in a fixed order. A blocker stops them all, a duel takes the rest for itself,
// and the two ship battles have first choice; only what they leave is read as a digit, for a
// convoy group or for the ammunition.
bool CGameScreen::OnKeyDown(unsigned key)
{
    if (IsViewInputBlocked())
        return false;
    if (m_viewMode == DUEL)
        return m_fencingMode && m_fencingMode->OnKey(key);
    if (m_viewMode == SEA_BATTLE && m_seaBattleMode && m_seaBattleMode->OnKey(key))
        return true;
    if (m_viewMode == TOWN_BATTLE && OnTownBattleKey(key))
        return true;
    // The number pad and the digit row give the same index: 0x63 and 0x33, both the key 3, become
    // 2. The key 0 is in neither range, so the index stays -1 and the key is not taken.
    int index = -1;
    if (key >= 0x61 && key <= 0x69)
        index = int(key - 0x61);
    else if (key >= 0x31 && key <= 0x39)
        index = int(key - 0x31);
    if (index < 0)
        return false;
    if ((m_viewMode == SEA_MAP || m_viewMode == TOWN) && !MenuHasOpenWindow() && m_selection) {
        const CConvoyHandle first = m_selection->GetFirstConvoyHandle();
        if (Held(VK_CONTROL_KEY)) {
            // With nothing usable selected, the group stored earlier under this digit is left as
            // it was.
            if (first.Resolve())
                CConvoyShipSelection::StoreGroup(unsigned(index), first);
            return false;
        }
        const CConvoyHandle c = CConvoyShipSelection::GetConvoyGroup(unsigned(index));
        const CKonvoi* k = c.Resolve();
        // The stored convoy may have changed its owner since; one that is no longer the player's
        // is not selected.
        if (k && !IsPlayers(*k))
            return false;
        // Pressing the digit of the convoy already selected first goes to it instead. The view
        // mode is read again after the switch, so from the town one press both opens the sea map
        // and centres it.
        if (k && c == first) {
            if (m_viewMode == TOWN)
                SetViewMode(SEA_MAP);
            if (m_viewMode == SEA_MAP)
                CenterOnConvoy(c);
            return false;
        }
        m_selection->SelectConvoy(c);
        return false;
    }
    // The digits 1 to 4 choose ammunition 0 to 3 and count as taken even when nothing is
    // connected; 5 to 9 fall through.
    if ((m_viewMode == SEA_BATTLE || m_viewMode == TOWN_BATTLE) && index <= 3) {
        if (controlInterfaceSelectAmmunition)
            controlInterfaceSelectAmmunition(index);
        return true;
    }
    return false;
}

bool CGameScreen::OnKeyUp(unsigned key)
{
    // Letting go of Ctrl closes the route that clicks with Ctrl held have built up. Without a
    // route being collected the key is left to others.
    if (key == unsigned(VK_CONTROL_KEY) && m_collectingRoute) {
        CommitWaypoints();
        return true;
    }
    return false;
}

// Dragging --------------------------------------------------------------------------------------

void CGameScreen::StartDrag(CPoint point)
{
    if (m_dragging || MenuHasOpenWindow())
        return;
    m_dragging = true;
    if (g_pApplication)
        g_pApplication->SetCursor(157);
    // The press point is the base for the first DragMove, so the view does not jump by the
    // distance from an older mouse position.
    m_lastMouse = point;
    // The receiver is chosen once, by the view at the press, and the old one has to go first or
    // both views would move. In a sea battle or a duel none is connected, and the drag changes
    // only the cursor.
    m_drag.clear();
    if (m_viewMode == SEA_MAP && m_seaMap) {
        m_seaMap->SetFollowSelection(false);
        m_drag.connect(sigc::mem_fun(*m_seaMap, &CSeekarteScreen::ScrollBy));
    } else if (m_viewMode == TOWN || m_viewMode == TOWN_BATTLE || m_viewMode == LAND_BATTLE) {
        // The town view moves by the delta; the mode is asked at each step, as it may go meanwhile.
        m_drag.connect([this](int dx, int dy) {
            if (CLightningView* view = m_townMode ? m_townMode->View() : nullptr)
                view->Scroll(float(dx), float(dy));
        });
    }
}

void CGameScreen::DragMove(CPoint point)
{
    if (!m_dragging || (point.x == m_lastMouse.x && point.y == m_lastMouse.y))
        return;
    // The delta is old minus new, so the view moves against the mouse: from (100, 50) to (110, 45)
    // it is (-10, 5).
    const CPoint delta(m_lastMouse.x - point.x, m_lastMouse.y - point.y);
    m_lastMouse = point;
    // The copy shares the connected slots and keeps them alive during the call, even if a receiver
    // ends the drag and clears m_drag.
    auto signal = m_drag;
    signal.emit(delta.x, delta.y);
}

void CGameScreen::EndDrag()
{
    if (!m_dragging)
        return;
    // Following is switched on again whenever the sea map exists, whichever view the drag began
    // in, since the view may have changed in between.
    if (m_seaMap)
        m_seaMap->SetFollowSelection(true);
    m_dragging = false;
    if (g_pApplication)
        g_pApplication->SetCursor(155);
    m_drag.clear();
}

// Hot keys --------------------------------------------------------------------------------------

void CGameScreen::HotkeySpeedUp()
{
    // The sea battle and the battle in the town view refuse a change of speed; the land battle and
    // the duel do not. HotkeySlowDown keeps the same rule.
    if (m_viewMode != SEA_BATTLE && m_viewMode != TOWN_BATTLE)
        g_GameFlow.IncreaseSpeed();
}

void CGameScreen::HotkeySlowDown()
{
    if (m_viewMode != SEA_BATTLE && m_viewMode != TOWN_BATTLE)
        g_GameFlow.DecreaseSpeed();
}

// One key with two jobs. While a ship battle waits with the game stopped, pressing it starts the
// battle and releasing it does nothing; once the game runs, press and release switch fast forward
// on and off.
void CGameScreen::HotkeyStartOrFastForward(bool pressed)
{
    if ((m_viewMode == SEA_BATTLE || m_viewMode == TOWN_BATTLE) && !TheMainGame().IsRunning()) {
        // A battle waits for the player: the key starts it, the panels over all ships fade and
        // the prompt goes.
        if (!pressed)
            return;
        TheMainGame().RunGame();
        CShipInfoOverlay* info = m_seaBattleMode ? m_seaBattleMode->ShipInfo() : nullptr;
        // The sea battle's mode may still exist from an earlier battle, so in the town view its
        // panel is replaced by the menu's, even when that is null.
        if (m_viewMode == TOWN_BATTLE)
            info = m_menu != nullptr ? m_menu->ShipInfo() : nullptr;
        if (info != nullptr) {
            info->SetAlwaysShow(false);
            info->UpdateEntries(-1, false, true);
        }
        if (m_menu != nullptr)
            m_menu->ShowScreenMessage(false, std::u16string());
        return;
    }
    g_GameFlow.SetFastForward(pressed);
    NOrvane::Log().Write(4, pressed ? "MainGame: fast forward on\n" : "MainGame: fast forward off\n");
}

// The battle is looked up by its handle at each press; when the lookup gives null, the key does
// nothing.
void CGameScreen::HotkeyFire()
{
    // The open sea's battle and the one in the town view alike.
    if (m_viewMode == SEA_BATTLE || m_viewMode == TOWN_BATTLE)
        if (CSeaBattle* sea = g_Battles.GetSeaBattle(m_battle)) {
            sea->FirePlayerShip();
            NOrvane::Log().Write(4, "GameScreen: the fire key orders the player's ship to fire\n");
        }
}

void CGameScreen::HotkeyCenterSelection()
{
    // No test for an empty selection is needed: CenterOnConvoy drops a handle that does not
    // resolve and any call outside the sea map.
    if (m_selection)
        CenterOnConvoy(m_selection->GetFirstConvoyHandle());
}

void CGameScreen::HotkeyNextConvoy()
{
    if (!m_selection)
        return;
    const bool backwards = Held(VK_SHIFT_KEY);
    const CConvoyHandle first = m_selection->GetFirstConvoyHandle();
    if (m_viewMode == TOWN) {
        const CConvoyHandle c = FindNextConvoyInTown(m_town, first, false, backwards);
        const CKonvoi* k = c.Resolve();
        // With all set to false the search looks at the trade route of landed convoys only, so one
        // in harbour with a running route is held back here and the selection stays.
        if (k && !AutoRouteRuns(*k))
            m_selection->SelectConvoy(c);
    } else if (m_viewMode == SEA_MAP) {
        // With busy set to false only idle convoys come up, so the key steps through those waiting
        // for an order.
        const CConvoyHandle c = FindNextPlayerConvoy(first, false, backwards);
        if (c.Resolve())
            m_selection->SelectConvoy(c);
    }
}

// Towns -----------------------------------------------------------------------------------------

bool CGameScreen::CanPlayerEnterTown(CObjectHandle handle)
{
    // Any one of three grounds is enough: the town is flagged as the player's, one of his convoys
    // is in its list, or he has a Kontor there. A handle that does not resolve gives false.
    const CStadtHandle town(handle);
    CStadt* t = town.Resolve();
    if (!t)
        return false;
    if ((t->GetFlags() & TOWN_PLAYER_TOWN) != 0)
        return true;
    for (CObjectHandle c : t->GetPlaceLists().Convoys)
        if (const CKonvoi* k = CConvoyHandle(c).Resolve(); k && IsPlayers(*k))
            return true;
    return FindKontor(GetPlayerHandle(), town) != nullptr;
}

void CGameScreen::EnterTown(CObjectHandle handle)
{
    const CStadtHandle town(handle);
    if (!CanPlayerEnterTown(town))
        return;
    // Choosing the town already on view must not raise the trader event again. From the sea map
    // the same town does go through.
    if (m_viewMode == TOWN && m_town == town)
        return;
    // The town is set before the switch because the town view shows m_town. The handle can be used
    // directly on the next line, as CanPlayerEnterTown has just resolved it.
    m_town = town;
    town->OnTraderEvent(GetPlayerHandle());
    SetViewMode(TOWN);
}

void CGameScreen::LeaveTown()
{
    if (m_viewMode != TOWN)
        return;
    // The handle is copied before the switch, so the centring does not depend on what SetViewMode
    // does with m_town.
    const CStadtHandle town = m_town;
    SetViewMode(SEA_MAP);
    if (const CStadt* t = town.Resolve(); t && m_seaMap)
        m_seaMap->CenterOn(t->GetPosition().x, t->GetPosition().y);
}

// Centring --------------------------------------------------------------------------------------

void CGameScreen::CenterOnConvoy(CObjectHandle handle)
{
    if (m_viewMode != SEA_MAP || !m_seaMap)
        return;
    const CKonvoi* k = CConvoyHandle(handle).Resolve();
    if (!k)
        return;
    int x = k->GetPosition().x, y = k->GetPosition().y;
    const NVelLib::CRect map = m_seaMap->GetMapRect();
    const auto& display = NResolutionLayout::ResolutionSet(NResolutionLayout::GetResolutionLayoutIndex());
    // Keeps the centre half a screen away from the right edge, and below from the bottom. With a
    // map edge at 5000 and a width of 1920 the limit is 4040, so a convoy at 4500 is shown with
    // the centre at 4039. The left and top edges are not limited here.
    if (x >= map.right - display.width / 2)
        x = map.right - display.width / 2 - 1;
    if (y >= map.bottom - display.height / 2)
        y = map.bottom - display.height / 2 - 1;
    m_seaMap->CenterOn(x, y);
}

void CGameScreen::ScrollSeaMapTo(int x, int y)
{
    if (m_seaMap)
        m_seaMap->ScrollTo(x, y);
}

void CGameScreen::ScrollSeaBattleTo(int x, int y)
{
    if (m_viewMode != SEA_BATTLE || !m_seaBattleMode)
        return;
    // Following is switched off before the jump so that the view can stay at the chosen point;
    // this method does not switch it on again.
    m_seaBattleMode->SetFollow(false);
    m_seaBattleMode->ScrollTo(float(x), float(y));
}

void CGameScreen::ShowConvoy(CObjectHandle handle)
{
    // A handle of another type is ignored silently, while a convoy that no longer exists is
    // answered with a sound.
    if ((m_viewMode != SEA_MAP && m_viewMode != TOWN) || handle.GetTypeId() != CConvoyHandle::TYPE_ID)
        return;
    const CKonvoi* k = CConvoyHandle(handle).Resolve();
    if (!k) {
        GetSfxManager().Play(79);
        return;
    }
    // A convoy in a town leads to that town, if the player may enter it. One at sea is centred
    // only when the sea map is already shown, as CenterOnConvoy requires it.
    if (!k->Town.IsEmpty())
        EnterTown(k->Town);
    else
        CenterOnConvoy(handle);
}

void CGameScreen::OnMapObjectSelected(CObjectHandle handle)
{
    if ((m_viewMode != SEA_MAP && m_viewMode != TOWN) || !m_selection)
        return;
    NOrvane::Log().Write(4, ("GameScreen: map object " + std::to_string(handle.GetValue()) + " chosen\n").c_str());
    if (handle.GetTypeId() == CConvoyHandle::TYPE_ID)
        m_selection->SelectConvoy(handle);
    else if (handle.GetTypeId() == CStadtHandle::TYPE_ID)
        EnterTown(handle);  // the empty town handle enters nothing
    else
        GetSfxManager().Play(79);
}

// Sea-map clicks --------------------------------------------------------------------------------

void CGameScreen::OnSeaMapClick(CPoint point, std::uint32_t flags, bool fromMapPanel)
{
    if (!m_selection)
        return;
    if (fromMapPanel && (flags & CSeekarteScreen::CLICK_LEFT) != 0 && m_viewMode == TOWN)
        SetViewMode(SEA_MAP);
    if ((flags & CSeekarteScreen::CLICK_RIGHT) != 0 && !m_selection->Convoys().empty()) {
        // Ctrl counts if either the click's flags or the keyboard report it. Further clicks leave
        // the running collection as it is and just add a point.
        if ((flags & CSeekarteScreen::CLICK_CTRL) != 0 || Held(VK_CONTROL_KEY)) {
            StartRouteCollection();
            AddWaypoint(point.x, point.y);
            return;
        }
        if (!IsWater(point))
            return;
        // The loop runs over a copy of the selection, so a change to the selection meanwhile
        // cannot invalidate it. Foreign convoys and those in battle are passed over one by one;
        // the others still sail.
        const std::vector<CConvoyHandle> selected = m_selection->Convoys();
        for (const CConvoyHandle& c : selected) {
            const CKonvoi* k = c.Resolve();
            if (k && IsPlayers(*k) && k->State != IN_BATTLE)
                Queue(CAction::SAIL, c.GetValue(), 0x0000ffffu, point.x, point.y);
        }
        return;
    }
    // A left click on open sea drops the selection, but one on the map panel keeps it, since that
    // is used to move about.
    if ((flags & CSeekarteScreen::CLICK_LEFT) != 0 && !fromMapPanel)
        m_selection->ClearConvoys(true);
}

void CGameScreen::OnSeaMapConvoyClicked(CConvoyHandle convoy, std::uint32_t flags)
{
    if (!m_selection)
        return;
    // An open route belongs to the present selection, and CommitWaypoints reads that selection, so
    // it must run before the click changes it.
    CommitWaypoints();
    if ((flags & CSeekarteScreen::CLICK_LEFT) != 0) {
        if ((flags & CSeekarteScreen::CLICK_CTRL) != 0)
            m_selection->AddConvoy(convoy);
        else if (!(m_selection->Convoys().size() == 1 && m_selection->Convoys().front() == convoy))
            m_selection->SelectConvoy(convoy);
        return;
    }
    if ((flags & CSeekarteScreen::CLICK_RIGHT) != 0) {
        const CConvoyHandle s = m_selection->GetFirstConvoyHandle();
        const CKonvoi* own = s.Resolve();
        const CKonvoi* other = convoy.Resolve();
        // Only the first selected convoy gives chase, and only the player's own after one that is
        // not his. The marker flashes just when the order is really given.
        if (own && other && IsPlayers(*own) && !IsPlayers(*other)) {
            if (m_seaMap)
                m_seaMap->FlashConvoyMarker(convoy);
            Queue(CAction::CHASE, s.GetValue(), convoy.GetValue(), 0, 0);
        }
    }
}

void CGameScreen::OnMiniSelection(int value, CConvoyHandle convoy)
{
    // The small list is closed for every value; 0 then acts as a left click on the convoy, 1 as a
    // right click, and any other value does nothing more.
    if (m_seaMap) {
        m_seaMap->ClearMiniSelection();
        m_seaMap->ShowMiniSelection(false);
    }
    if (value == 0)
        OnSeaMapConvoyClicked(convoy, CSeekarteScreen::CLICK_LEFT);
    else if (value == 1)
        OnSeaMapConvoyClicked(convoy, CSeekarteScreen::CLICK_RIGHT);
}

void CGameScreen::OnSeaMapTownClicked(CStadtHandle town, std::uint32_t flags)
{
    if ((flags & CSeekarteScreen::CLICK_LEFT) != 0) {
        if (CanPlayerEnterTown(town))
            EnterTown(town);
    } else if ((flags & CSeekarteScreen::CLICK_RIGHT) != 0) {
        OnTownClicked(town);
    }
}

void CGameScreen::OnTownClicked(CStadtHandle town)
{
    const CConvoyHandle s = m_selection ? m_selection->GetFirstConvoyHandle() : CConvoyHandle();
    CKonvoi* k = s.Resolve();
    const CStadt* t = town.Resolve();
    // The first selected convoy is sent when it is the player's and not already in this town. In
    // the other cases the click opens the trade screen.
    if (k && t && IsPlayers(*k) && CStadtHandle(k->Town) != town) {
        // A convoy that may not sail ends the click here; the trade screen does not open in its
        // place.
        if (!k->CheckBeforeSailing() || k->State == IN_BATTLE)
            return;
        if (Held(VK_CONTROL_KEY)) {
            StartRouteCollection();
            AddWaypoint(t->GetPosition().x, t->GetPosition().y);
            return;
        }
        // The order names its target by the town's handle, not by a map point as the orders to
        // open sea do.
        Queue(CAction::SAIL, s.GetValue(), town.GetValue(), 4000, 0);
        if (m_seaMap)
            m_seaMap->RemoveAllCrosses();
        NGameMenuEvents::Raise(19, 0, 1, std::int32_t(town.GetValue()), -1);
        NOrvane::Log().Write(4, ("GameScreen: convoy " + std::to_string(s.GetValue()) + " sent to town " +
                                 std::to_string(town.GetValue()) + "\n")
                                    .c_str());
        return;
    }
    if (openTradeScreen)
        openTradeScreen(town);
}

bool CGameScreen::SailTo(CKonvoi& k, CPoint point, bool ctrl, bool needsCheck)
{
    // The sailing check comes last, so it is not run for a foreign convoy or one in battle.
    // Callers leave it out through needsCheck.
    if (!IsPlayers(k) || k.State == IN_BATTLE || (needsCheck && !k.CheckBeforeSailing()))
        return false;
    if (ctrl) {
        StartRouteCollection();
        AddWaypoint(point.x, point.y);
        return true;
    }
    Queue(CAction::SAIL, k.GetHandle().GetValue(), 0, point.x, point.y);
    if (m_seaMap)
        m_seaMap->RemoveAllCrosses();
    return true;
}

void CGameScreen::OnSeaMapObjectClicked(CObjectHandle handle)
{
    if (!m_selection || m_selection->Convoys().empty() || handle.GetSlotIndex() == 0xffff)
        return;
    // Ctrl is read once before the loop, so all selected convoys are treated alike even if the key
    // is released meanwhile.
    const bool ctrl = Held(VK_CONTROL_KEY);
    const std::vector<CConvoyHandle> selected = m_selection->Convoys();
    for (const CConvoyHandle& c : selected) {
        CKonvoi* k = c.Resolve();
        const CSeaMarker* m = g_SeaMarkers.Get(CSeaMarkerHandle(handle));
        if (k && m && SailTo(*k, CPoint(m->GetPosition().x, m->GetPosition().y), ctrl, true))
            NOrvane::Log().Write(4, ("GameScreen: convoy " + std::to_string(c.GetValue()) + " sent to find " +
                                     std::to_string(CSeaMarkerHandle(handle).GetValue()) + "\n")
                                        .c_str());
    }
}

void CGameScreen::SendSelectionToIsland(CObjectHandle handle)
{
    const CPiratesIsland* island = CIslandHandle(handle).Resolve();
    if (!island || !m_selection || m_selection->Convoys().empty())
        return;
    const MapPos p = island->GetHideoutPoint();
    const bool ctrl = Held(VK_CONTROL_KEY);
    const std::vector<CConvoyHandle> selected = m_selection->Convoys();
    // A convoy already at sea is sent without the sailing check; one in any other state must pass
    // it first.
    for (const CConvoyHandle& c : selected)
        if (CKonvoi* k = c.Resolve())
            SailTo(*k, CPoint(p.x, p.y), ctrl, k->State != SHIPSTATE_ONSEA);
}

void CGameScreen::SelectNextConvoyInTown(CStadtHandle town)
{
    // The town is remembered even when there is no selection to change, so GetCyclingTown() still
    // answers the last one pressed.
    m_cyclingTown = town;
    if (!m_selection)
        return;
    // With all set to true the guards and the convoys on automatic routes take their turn too,
    // unlike with the next-convoy key.
    const CConvoyHandle next = FindNextConvoyInTown(town, m_selection->GetFirstConvoyHandle(), true, false);
    NOrvane::Log().Write(4, ("GameScreen: convoys of town " + std::to_string(town.GetValue()) + " pressed, convoy " +
                             std::to_string(next.GetValue()) + " selected\n")
                                .c_str());
    m_selection->SelectConvoy(next);
}

// Routes ----------------------------------------------------------------------------------------

void CGameScreen::StartRouteCollection()
{
    // A second call during a collection must not reset the count, or the numbering of the crosses
    // would begin again and the limit would not hold.
    if (m_collectingRoute)
        return;
    m_collectingRoute = true;
    m_routePoints = 0;
}

void CGameScreen::AddWaypoint(int x, int y)
{
    if (m_routePoints >= MAX_ROUTE_POINTS || !IsWater(CPoint(x, y)) || !m_selection)
        return;
    CConvoyHandle last;
    // The way points go to one convoy, the last of the player's in the selection, found by
    // searching from the end. The others take the route over in CommitWaypoints.
    const auto& selected = m_selection->Convoys();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (const CKonvoi* k = it->Resolve(); k && IsPlayers(*k)) {
            last = *it;
            break;
        }
    if (last.IsEmpty())
        return;
    Queue(CAction::WAYPOINT, last.GetValue(), GetPlayerHandle().GetValue(), x, y);
    if (m_seaMap) {
        CSeekarteScreen::SCross cross;
        // Keys count from 0 and the shown numbers from 1: the third point has key 2 and the text
        // 3. After ten points the count is 10 and the next is refused.
        cross.key = std::uint32_t(m_routePoints);
        cross.x = x;
        cross.y = y;
        cross.text = FormatNumber(m_routePoints + 1, false);
        m_seaMap->SetCross(cross);
    }
    ++m_routePoints;
}

bool CGameScreen::CommitWaypoints()
{
    // Answers false when no route is open, so callers such as the convoy click can call it without
    // asking first.
    if (!m_collectingRoute)
        return false;
    if (m_selection && !m_selection->Convoys().empty()) {
        const std::vector<CConvoyHandle> selected = m_selection->Convoys();
        // The last convoy is left out: of three selected, 0 and 1 get USE_WAYPOINTS and 2 gets the
        // closing action below. USE_WAYPOINTS carries the player first and the convoy second, the
        // reverse of WAYPOINT.
        for (std::size_t i = 0; i + 1 < selected.size(); ++i) {
            CKonvoi* k = selected[i].Resolve();
            if (k && k->CheckBeforeSailing() && k->State != IN_BATTLE)
                Queue(CAction::USE_WAYPOINTS, GetPlayerHandle().GetValue(), selected[i].GetValue(), 0, 0);
        }
        Queue(CAction::WAYPOINT, selected.back().GetValue(), GetPlayerHandle().GetValue(), 0xffff, 0xffff);
    }
    // Cleared even when the selection has become empty, so the next click with Ctrl begins a new
    // route.
    m_collectingRoute = false;
    if (m_seaMap)
        m_seaMap->RemoveAllCrosses();
    return true;
}

// Convoy cycling --------------------------------------------------------------------------------

bool CGameScreen::IsIdleConvoy(CKonvoi& k)
{
    // The speed matters only at sea; in town or landed a convoy counts as still without it. Any
    // other state, such as guard or battle, is not idle.
    const bool moving = k.GetSpeedFactor() != 0;
    const bool still =
        (k.State == SHIPSTATE_ONSEA && !moving) || k.State == SHIPSTATE_TOWN || k.State == SHIPSTATE_LANDUNG;
    return still && !AutoRouteRuns(k);
}

CConvoyHandle CGameScreen::FindNextPlayerConvoy(CObjectHandle current, bool busy, bool backwards)
{
    std::vector<CConvoyHandle> kept;
    CHaendler* player = GetPlayerHandle().Resolve();
    if (!player)
        return CConvoyHandle();
    for (CObjectHandle h : player->GetConvoys()) {
        CKonvoi* k = CConvoyHandle(h).Resolve();
        if (!k)
            continue;
        // The inequality serves both searches: with busy false it keeps the idle convoys, with
        // busy true the rest.
        if (IsIdleConvoy(*k) != busy)
            kept.push_back(k->GetHandle());
    }
    return NextOf(kept, CConvoyHandle(current), backwards);
}

CConvoyHandle CGameScreen::FindNextConvoyInTown(CObjectHandle town, CObjectHandle current, bool all, bool backwards)
{
    CStadt* t = CStadtHandle(town).Resolve();
    if (!t)
        return CConvoyHandle();
    std::vector<CConvoyHandle> front, guards;
    for (CObjectHandle h : t->GetPlaceLists().Convoys) {
        const CKonvoi* k = CConvoyHandle(h).Resolve();
        if (!k || !IsPlayers(*k))
            continue;
        // Without all, convoys in harbour stay whatever their route, and landed ones only without
        // a running route. Guards drop out here, so they appear only when all is true.
        if (!all && k->State != SHIPSTATE_TOWN && !(k->State == SHIPSTATE_LANDUNG && !AutoRouteRuns(*k)))
            continue;
        // Inserting at the front turns the town's order round, while guards keep theirs and follow
        // at the end. A list A, B, G, C with G on guard becomes C, B, A, G.
        if (k->State == SHIPSTATE_GUARD)
            guards.push_back(k->GetHandle());
        else
            front.insert(front.begin(), k->GetHandle());
    }
    front.insert(front.end(), guards.begin(), guards.end());
    return NextOf(front, CConvoyHandle(current), backwards);
}
