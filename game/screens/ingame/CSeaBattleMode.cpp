/*
 * Runs the screen of a sea battle: it passes keys and mouse to the view and the battle and moves
 * the camera. Create makes the view, the root of this control, and SetBattle ties it to a battle;
 * the methods then fetch both through View and SeaBattle and have to cope with null. FrameUpdate
 * steps the zoom and the ship panels, then either scrolls or follows the player's ship. m_follow
 * decides about following: scrolling clears it, SetBattle, the F key and taking a ship in hand set
 * it. Destroy takes back what SetBattle gave to the battle.
 */
#include "screens/ingame/CSeaBattleMode.h"

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipGeometry.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Convoys/CSchiff.h"
#include "screens/ingame/BattleModeView.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/ITownMenu.h"
#include "services/CGameOptions.h"
#include "townview/CSeaBattleView.h"

#include "Drawables/CButton.h"
#include "OrvaneLogging.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/VelLibGlobals.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int VK_LEFT_KEY = 0x25, VK_UP_KEY = 0x26, VK_RIGHT_KEY = 0x27, VK_DOWN_KEY = 0x28;
// Virtual key codes of the letters, which equal the ASCII codes of the capitals.
constexpr unsigned KEY_Q = 0x51, KEY_E = 0x45, KEY_A = 0x41, KEY_Z = 0x5A, KEY_F = 0x46;

}  // namespace

CSeaBattleMode::~CSeaBattleMode()
{
    // The selection's handlers hold this object as a plain pointer without a token, so they have
    // to be cut before it dies.
    DisconnectSelection();
    Destroy();
}

CSeaBattleView* CSeaBattleMode::View() const
{
    // Null when there is no root or the root is of another type, so every caller tests the result.
    return dynamic_cast<CSeaBattleView*>(GetRoot());
}

void CSeaBattleMode::Create(NVelLib::CObject*)
{
    auto* view = MakeBattleModeView<CSeaBattleView>(*this, "CSeaBattleView", "SeaBattleView",
                                                    "SeaBattleMode: no sea-battle view\n");
    if (view == nullptr)
        return;
    // Tells Destroy to take this object off the view as event filter.
    m_filtering = true;
    const auto& set = NResolutionLayout::ResolutionSet(NResolutionLayout::GetResolutionLayoutIndex());
    view->SetScreen(set.width, set.height, 0, 0);
}

void CSeaBattleMode::Destroy()
{
    // Another display that has taken the place meanwhile keeps it.
    if (GetSeaBattleDisplay() == this)
        SetSeaBattleDisplay(nullptr);
    // The panels were set up with this mode and its view, so they go while both still stand.
    m_shipInfo.reset();
    if (CSeaBattleView* view = View()) {
        // The battle is fetched before Close, through the view that still has it. The helmsman is
        // switched back on and the follow callback emptied, so a battle that goes on no longer
        // calls into this view.
        if (CSeaBattle* battle = view->ResolveBattle()) {
            battle->SetHelmsman(true);
            battle->SetFollowShip(nullptr);
        }
        view->Close();
        if (m_filtering)
            view->RemoveEventFilter(this);
        // A view that goes between the press and the release of a button would otherwise keep the
        // mouse.
        if (m_captured)
            view->ReleaseCapture();
    }
    m_filtering = false;
    m_captured = false;
    m_battle = CBattleHandle();
    CBaseControl::Destroy();
}

void CSeaBattleMode::Show(bool visible)
{
    CSeaBattleView* view = View();
    if (view == nullptr)
        return;
    view->Show(visible);
    // At the back the view does not cover the controls that share its parent.
    if (visible)
        view->ToBack();
}

// Create has to come first: without a view only the handle is kept and nothing is shown.
void CSeaBattleMode::SetBattle(CObjectHandle battle)
{
    m_battle = CBattleHandle(battle);
    CSeaBattleView* view = View();
    if (view == nullptr)
        return;
    view->SetBattle(m_battle);
    CSeaBattle* sea = view->ResolveBattle();
    if (sea != nullptr) {
        sea->SetHelmsman(false);
        // The battle's end scene moves this view's camera round the ship it follows.
        const std::weak_ptr<void> alive = AliveToken();
        // The battle may hold this callback longer than the mode lives. The token is therefore
        // tested before View is called, and for a dead mode the call does nothing.
        sea->SetFollowShip([this, alive](std::uint8_t slot, std::uint32_t mode, std::uint32_t time) {
            if (CSeaBattleView* shown = alive.expired() ? nullptr : View())
                shown->FollowShip(slot, mode, time);
        });
    }
    SetSeaBattleDisplay(this);
    m_shipInfo = std::make_unique<CShipInfoOverlay>();
    // The option is read at every call and not copied, so a change of it during the battle takes
    // effect.
    m_shipInfo->shipInfoOption = [] { return g_GameOptions.block.shipInformation != 0; };
    m_shipInfo->InitSeaBattle(m_battle, this, view);
    m_shipInfo->SetAlwaysShow(true);
    m_follow = true;
    // The camera starts on the player's ship, or in the middle of the field while there is none.
    if (Steered() != nullptr)
        CenterOnControlledShip();
    else
        CenterOnBattle();
    NOrvane::Log().Write(4, ("SeaBattleMode: the battle is shown with " + std::to_string(m_shipInfo->Entries().size()) +
                             " ship panels\n")
                                .c_str());
}

NVelLib::CPoint CSeaBattleMode::GetCameraPos() const
{
    const CSeaBattleView* view = View();
    // The casts cut the fractions off toward zero; without a view the result is a default point.
    return view ? NVelLib::CPoint(int(view->GetCenterX()), int(view->GetCenterY())) : NVelLib::CPoint();
}

float CSeaBattleMode::GetViewParam() const
{
    const CSeaBattleView* view = View();
    return view ? view->GetZoom() : 1.0f;
}

// The ship that the camera and the sail keys go by: the controlled one, otherwise the player's
// ship in the lowest slot whose state is not 0, 1 or 3. The second is only returned, not put in
// hand. Null when the player has neither.
const CShipLocal* CSeaBattleMode::Steered() const
{
    const CSeaBattle* battle = SeaBattle();
    if (battle == nullptr)
        return nullptr;
    if (const auto* steered = dynamic_cast<const CShipLocal*>(battle->FindControlledShip()))
        return steered;
    // Before the player has a ship in hand: the first of the player's ships still on the field.
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
        if (const CShipLocal* s = battle->GetLocal(slot);
            s != nullptr && s->IsPlayers() && s->state != 0 && s->state != 1 && s->state != 3)
            return s;
    return nullptr;
}

void CSeaBattleMode::EmitMoved()
{
    if (const CSeaBattleView* view = View())
        CameraMoved.emit(view->GetCenterX(), view->GetCenterY());
}

// Takes view coordinates, so a world y has to pass through WorldToViewY first. Unlike ScrollBy it
// leaves m_follow alone: while that is set, the next FrameUpdate without scrolling centres on the
// player's ship again.
void CSeaBattleMode::ScrollTo(float x, float y)
{
    if (CSeaBattleView* view = View())
        view->SetViewport(x, y);
    EmitMoved();
}

void CSeaBattleMode::ScrollBy(int dx, int dy)
{
    if (CSeaBattleView* view = View()) {
        m_follow = false;
        // Each unit moves the centre by 5 whatever the zoom is: 3 and -2 move it 15 to the right
        // and 10 up.
        view->SetViewport(view->GetCenterX() + 5.0f * float(dx), view->GetCenterY() + 5.0f * float(dy));
    }
    EmitMoved();
}

void CSeaBattleMode::CenterOnBattle()
{
    CSeaBattleView* view = View();
    const CSeaBattle* battle = SeaBattle();
    if (view == nullptr || battle == nullptr)
        return;
    // A width or height of 0 or less counts as 8000, which puts the centre at 4000 on that axis,
    // in world coordinates.
    const float w = float(battle->GetFieldWidth() > 0 ? battle->GetFieldWidth() : 8000);
    const float h = float(battle->GetFieldHeight() > 0 ? battle->GetFieldHeight() : 8000);
    ScrollTo(w * 0.5f, view->WorldToViewY(h * 0.5f));
}

void CSeaBattleMode::CenterOnControlledShip()
{
    CSeaBattleView* view = View();
    const CShipLocal* ship = Steered();
    if (view != nullptr && ship != nullptr)
        ScrollTo(ship->motion.x, view->WorldToViewY(ship->motion.y));
}

void CSeaBattleMode::CenterOnObject(const CShipLocal& ship)
{
    if (CSeaBattleView* view = View())
        ScrollTo(ship.motion.x, view->WorldToViewY(ship.motion.y));
}

void CSeaBattleMode::CenterOnFlagObject()
{
    const CSeaBattle* battle = SeaBattle();
    if (battle == nullptr)
        return;
    const CShipLocal* flag = nullptr;
    // A steered ship ends the search at once. Among ships of state 9 to 11 a later slot replaces
    // an earlier one: with such ships in slots 2 and 6 the camera goes to slot 6. With neither it
    // stays where it is.
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot) {
        const CShipLocal* s = battle->GetLocal(slot);
        if (s == nullptr)
            continue;
        if (s->state == CShipBase::STATE_STEERED) {
            flag = s;
            break;
        }
        if (s->state >= 9 && s->state <= 11)
            flag = s;
    }
    if (flag != nullptr)
        CenterOnObject(*flag);
}

void CSeaBattleMode::ConnectSelection(CConvoyShipSelection& selection)
{
    // Without this a second call would leave the old connections in place, and each selection
    // would be handled twice.
    DisconnectSelection();
    m_shipSelected = selection.ShipSelected.connect([this](CSchiffHandle ship) { OnShipSelected(ship); });
    m_shipDeselected = selection.ShipDeselected.connect([this](CSchiffHandle ship) { OnShipDeselected(ship); });
}

void CSeaBattleMode::DisconnectSelection()
{
    m_shipSelected.disconnect();
    m_shipDeselected.disconnect();
}

// First puts a waiting ship of the player's in hand, then shows the selection. The second part
// does not ask whose ship it is, so it also runs for one that cannot be taken.
void CSeaBattleMode::OnShipSelected(CSchiffHandle ship)
{
    CSeaBattle* battle = SeaBattle();
    if (battle == nullptr)
        return;
    // A waiting ship of the player's that is chosen is the one the player steers from now on.
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
        if (const CShipLocal* s = battle->GetLocal(slot);
            s != nullptr && s->ship == ship && s->IsPlayers() && s->state == CShipBase::STATE_WAITING) {
            // Called for its effect, not its result: the state is read again right after, and only
            // a ship that has become the steered one turns following on.
            battle->FindShipByHandle(ship);
            if (s->state == CShipBase::STATE_STEERED) {
                m_follow = true;
                NOrvane::Log().Write(
                    4, ("SeaBattleMode: the player takes the ship of slot " + std::to_string(slot) + " in hand\n")
                           .c_str());
            }
            break;
        }
    // The heading is in radians and is turned into degrees: 1.5708 becomes about 90. It is that of
    // the controlled ship, which need not be the one selected.
    if (m_menu != nullptr)
        if (const CShipLocal* steered = dynamic_cast<const CShipLocal*>(battle->FindControlledShip()))
            m_menu->SetWindroseHeading(steered->motion.heading * 57.295776f);
    for (std::uint8_t slot = 0; slot < 10; ++slot) {
        const CShipLocal* s = battle->GetLocal(slot);
        if (s == nullptr || s->ship != ship)
            continue;
        // With following off the camera stays where the player scrolled it; the ship's panel is
        // updated in both cases.
        if (m_follow)
            CenterOnObject(*s);
        if (m_shipInfo)
            m_shipInfo->UpdateEntries(slot, true, false);
        NOrvane::Log().Write(4, ("SeaBattleMode: the ship of slot " + std::to_string(slot) + " is selected\n").c_str());
        break;
    }
}

// Touches the panels only: the ship stays in hand and the camera where it is.
void CSeaBattleMode::OnShipDeselected(CSchiffHandle ship)
{
    const CSeaBattle* battle = SeaBattle();
    if (battle == nullptr || !m_shipInfo)
        return;
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
        if (const CShipLocal* s = battle->GetLocal(slot); s != nullptr && s->ship == ship)
            m_shipInfo->UpdateEntries(slot, false, false);
}

// Works in two passes. A null box puts the question; the yes button calls this again with that
// box, which lets the fleeing ships go and closes it. The no button only closes it.
void CSeaBattleMode::ShowLeavePopup(CGenericDialog* box)
{
    if (m_menu == nullptr)
        return;
    if (box != nullptr) {
        if (CSeaBattle* battle = SeaBattle()) {
            battle->ReleaseFleeingShips();
            NOrvane::Log().Write(4, "SeaBattleMode: the fleeing enemies are let go\n");
        }
        m_menu->CloseMessageBox(box);
        return;
    }
    CGenericDialog* made = m_menu->ShowMessageBox(LoadText("IDTM_POP_SEABATTLE_LEAVE_HDR"),
                                                  LoadText("IDTM_POP_SEABATTLE_LEAVE_TXT"), true, false);
    if (made == nullptr)
        return;
    const std::weak_ptr<void> alive = AliveToken();
    // The box can stand longer than this mode, so the buttons hold the menu by itself: with the
    // token expired, yes closes the box without touching the mode. The menu has to be alive when a
    // button is pressed.
    ITownMenu* menu = m_menu;
    made->AddButton(1, LoadText("IDTM_JA"), true, [this, alive, menu, made] {
        if (alive.expired())
            menu->CloseMessageBox(made);
        else
            ShowLeavePopup(made);
    });
    made->AddButton(1, LoadText("IDTM_NEIN"), true, [menu, made] { menu->CloseMessageBox(made); });
    std::string line = "SeaBattleMode: the leave question is shown";
    if (NVelLib::CButton* yes = made->GetButton(0))
        line += ", button 0 at " + ScreenRectText(yes);
    NOrvane::Log().Write(4, (line + "\n").c_str());
}

void CSeaBattleMode::RaiseZoomLevel()
{
    CSeaBattleView* view = View();
    if (view == nullptr)
        return;
    view->IncZoomLevel();
    // Takes the first step at once instead of waiting for FrameUpdate, which goes on with the
    // rest. The signal therefore carries the zoom reached so far, while the log names the target
    // level.
    view->StepZoom();
    ZoomChanged.emit(view->GetZoom(), view->GetCenterX(), view->GetCenterY());
    NOrvane::Log().Write(
        4, ("SeaBattleMode: the zoom goes to level " + std::to_string(view->GetTargetZoomLevel()) + "\n").c_str());
}

void CSeaBattleMode::LowerZoomLevel()
{
    CSeaBattleView* view = View();
    if (view == nullptr)
        return;
    view->DecZoomLevel();
    view->StepZoom();
    ZoomChanged.emit(view->GetZoom(), view->GetCenterX(), view->GetCenterY());
    NOrvane::Log().Write(
        4, ("SeaBattleMode: the zoom goes to level " + std::to_string(view->GetTargetZoomLevel()) + "\n").c_str());
}

void CSeaBattleMode::FrameUpdate(std::uint32_t frameMs)
{
    CSeaBattleView* view = View();
    // A hidden view stops everything below, the panels and the report included.
    if (view == nullptr || !view->IsVisible())
        return;
    if (view->StepZoom()) {
        // After a zoom step the centre is brought back to whole numbers.
        view->SetViewport(std::floor(view->GetCenterX()), std::floor(view->GetCenterY()));
        ZoomChanged.emit(view->GetZoom(), view->GetCenterX(), view->GetCenterY());
    }
    if (m_shipInfo)
        m_shipInfo->Update();
    ReportNearestEnemy(frameMs);
    // Blocked input stops following as well as scrolling, while the zoom, the panels and the
    // report above go on. With the step at 0 the next scroll starts from rest.
    if (inputBlocked && inputBlocked()) {
        m_scrollStep = 0;
        return;
    }
    int dx = 0, dy = 0;
    if (keyHeld) {
        dx = (keyHeld(VK_RIGHT_KEY) ? 1 : 0) - (keyHeld(VK_LEFT_KEY) ? 1 : 0);
        dy = (keyHeld(VK_DOWN_KEY) ? 1 : 0) - (keyHeld(VK_UP_KEY) ? 1 : 0);
    }
    // Asked separately from dx and dy: left and right held together cancel to 0, but still count
    // as arrows and keep the edge zones out.
    const bool anyArrow =
        keyHeld && (keyHeld(VK_LEFT_KEY) || keyHeld(VK_RIGHT_KEY) || keyHeld(VK_UP_KEY) || keyHeld(VK_DOWN_KEY));
    // The edge zones need the mouse's place over the view: none before the first move there.
    if (!anyArrow && m_edgeScroll && m_mouseSeen && edgeDirection) {
        // Zones 1 to 4 are left, up, right and down, 5 to 8 the corners: zone 6 gives 1 and -1,
        // right and up. Any other number leaves both directions at 0.
        static constexpr int DX[9] = {0, -1, 0, 1, 0, -1, 1, -1, 1};
        static constexpr int DY[9] = {0, 0, -1, 0, 1, -1, -1, 1, 1};
        const int zone = edgeDirection(m_mouse);
        if (zone > 0 && zone <= 8) {
            dx = DX[zone];
            dy = DY[zone];
        }
    }
    if (dx == 0 && dy == 0) {
        m_scrollStep = 0;
        // The ship sails on, so following has to centre on it again each frame.
        if (m_follow)
            CenterOnControlledShip();
        return;
    }
    m_follow = false;
    // Uses the step set by the frame before. The first frame of a scroll has step 0: it ends the
    // following but does not yet move the centre. A step of 16 at zoom 2 moves it by 32.
    const float step = float(m_scrollStep) * view->GetZoom();
    view->SetViewport(std::floor(view->GetCenterX() + float(dx) * step),
                      std::floor(view->GetCenterY() + float(dy) * step));
    // The two factors cancel, so the next step is the frame's length in milliseconds. The limit
    // keeps one long frame from making the view jump.
    m_scrollStep = std::min(int(std::lround(double(frameMs) * 1000.0 * 0.001)), MAX_SCROLL_STEP);
    EmitMoved();
}

void CSeaBattleMode::ReportNearestEnemy(std::uint32_t frameMs)
{
    // Every two seconds the log says where on the screen the nearest enemy stands (what a test
    // steers to).
    m_reportMs += frameMs;
    if (m_reportMs < 2000)
        return;
    // Goes back to 0 whatever comes of the report, so with no enemy found the next try is again
    // two seconds away.
    m_reportMs = 0;
    const CShipLocal* me = Steered();
    const CSeaBattle* battle = SeaBattle();
    const CSeaBattleView* view = View();
    if (me == nullptr || battle == nullptr || view == nullptr)
        return;
    const CShipLocal* nearest = nullptr;
    float best = 1e30f;
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot) {
        const CShipLocal* s = battle->GetLocal(slot);
        if (s == nullptr || s->GetSideBit() == me->GetSideBit() || !s->IsFighting())
            continue;
        const float dx = s->motion.x - me->motion.x, dz = s->motion.y - me->motion.y;
        // Squared distances order the ships the same way, without a square root; of two equally
        // near the lower slot stays.
        if (dx * dx + dz * dz < best) {
            best = dx * dx + dz * dz;
            nearest = s;
        }
    }
    if (nearest == nullptr)
        return;
    const NVelLib::CPoint p = view->ProjectToScreen(nearest->motion.x, nearest->motion.y);
    const NVelLib::CPoint own = view->ProjectToScreen(me->motion.x, me->motion.y);
    NOrvane::Log().Write(4, ("SeaBattleMode: the nearest enemy stands at " + std::to_string(p.x) + " " +
                             std::to_string(p.y) + ", the player's ship at " + std::to_string(own.x) + " " +
                             std::to_string(own.y) + "\n")
                                .c_str());
}

// True means that the key is one of the orders, not that the order was carried out: a broadside
// that holds its fire and a sail key without a ship return true as well.
bool CSeaBattleMode::OrderByKey(CSeaBattle& battle, const CShipLocal* ship, unsigned key)
{
    switch (key) {
    case KEY_Q:
    case KEY_E:
        if (battle.FirePlayerSide(key == KEY_Q ? 0 : 1))
            NOrvane::Log().Write(4, key == KEY_Q ? "SeaBattleMode: the left broadside fires\n"
                                                 : "SeaBattleMode: the right broadside fires\n");
        else
            // Not loaded again yet, or nothing to aim at on that side within range.
            NOrvane::Log().Write(4, key == KEY_Q ? "SeaBattleMode: the left broadside holds its fire\n"
                                                 : "SeaBattleMode: the right broadside holds its fire\n");
        return true;
    case KEY_A:
    case KEY_Z:
        if (ship != nullptr) {
            // Each press changes the wanted sail by half: 0.5 becomes 1 with A and 0 with Z, and
            // the clamp below holds it there on a further press.
            const float wanted = ship->motion.wantedSail + (key == KEY_A ? 0.5f : -0.5f);
            battle.SetPlayerSails(std::clamp(wanted, 0.0f, 1.0f));
        }
        return true;
    default:
        return false;
    }
}

bool CSeaBattleMode::OnKey(unsigned key)
{
    CSeaBattleView* view = View();
    CSeaBattle* battle = SeaBattle();
    if (view == nullptr || !view->IsVisible() || battle == nullptr)
        return false;
    if (key == KEY_F) {
        // The camera follows the player's ship again.
        m_follow = true;
        CenterOnControlledShip();
        return true;
    }
    return OrderByKey(*battle, Steered(), key);
}

// Only listens: it returns false in every case and so claims no event, not even one it has acted
// on.
bool CSeaBattleMode::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    CSeaBattleView* view = View();
    if (view == nullptr || event == nullptr || target != view || !view->IsVisible())
        return false;
    auto* mouse = dynamic_cast<NVelLib::CMouseEvent*>(event);
    if (mouse == nullptr)
        return false;
    const bool left = (mouse->Buttons() & 1u) != 0;
    switch (event->Type()) {
    case NVelLib::CEvent::EV_MOUSEMOVE:
        m_mouse = mouse->Pos();
        // Set by a move alone; until then FrameUpdate leaves the edge zones out.
        m_mouseSeen = true;
        view->OnMouse(mouse->Pos(), 255);
        break;
    case NVelLib::CEvent::EV_MOUSEDOWN:
        m_mouse = mouse->Pos();
        if (!left) {
            // The capture keeps the moves and the release coming when the mouse leaves the view
            // during a drag. m_captured lets Destroy give it back if the release does not come
            // first.
            view->SetCapture();
            m_captured = true;
        }
        // The view's codes are 0 and 1 for press and release of the left button, 2 and 3 for those
        // of another button, and 255 for a move.
        view->OnMouse(mouse->Pos(), left ? 0 : 2);
        break;
    case NVelLib::CEvent::EV_MOUSEUP:
        m_mouse = mouse->Pos();
        if (!left && m_captured) {
            view->ReleaseCapture();
            m_captured = false;
        }
        view->OnMouse(mouse->Pos(), left ? 1 : 3);
        break;
    case NVelLib::CEvent::EV_MOUSEWHEEL: {
        int d = mouse->Wheel();
        if (d < 0) {
            const int n = (-d - 1) / 120 + 1;
            for (int i = 0; i < n; ++i)
                RaiseZoomLevel();
            d += 120 * n;
        }
        if (d > 0) {
            // Rounds up to whole notches of 120: 120 gives one zoom level, 121 gives two.
            const int n = (d - 1) / 120 + 1;
            for (int i = 0; i < n; ++i)
                LowerZoomLevel();
        }
        break;
    }
    default:
        break;
    }
    return false;
}

// Asked of the view at every call and not stored here, so no caller keeps a battle from an earlier
// frame, and each has to test for null.
CSeaBattle* CSeaBattleMode::SeaBattle() const
{
    const CSeaBattleView* view = View();
    return view ? view->ResolveBattle() : nullptr;
}

// False leaves out untouched. A ship without a record still gives true, with hull and crew at the
// defaults of SShip.
bool CSeaBattleMode::DescribeShip(const CSeaBattle* battle, std::uint8_t slot, SShip& out)
{
    const CShipLocal* ship = battle ? battle->GetLocal(slot) : nullptr;
    if (ship == nullptr)
        return false;
    out = SShip();
    out.state = ship->state;
    out.x = ship->motion.x;
    out.z = ship->motion.y;
    if (const CSchiff* record = ship->GetShipRecord()) {
        out.health = record->GetHull();
        out.maxHealth = record->GetMaxHull();
        out.crew = record->GetSailors();
    }
    for (const CCannon& c : ship->deck.cannons)
        out.cannons += c.intact ? 1 : 0;
    // A speed that is not finite shows as 0, and a negative one as its amount: -0.8 gives 8.
    out.knots = std::isfinite(ship->motion.speed) ? std::fabs(ship->motion.speed) * 10.0f : 0.0f;
    return true;
}

bool CSeaBattleMode::Ship(std::uint8_t slot, SShip& out) const
{
    return DescribeShip(SeaBattle(), slot, out);
}

float CSeaBattleMode::Zoom() const
{
    return GetViewParam();
}

float CSeaBattleMode::Scale() const
{
    const float z = GetViewParam();
    // The inverse of the zoom, so zoom 2 gives 0.5; a zoom of 0 or less gives 1 instead of a
    // division by zero.
    return z > 0.0f ? 1.0f / z : 1.0f;
}

bool CSeaBattleMode::Project(std::uint8_t slot, NVelLib::CPoint& screen) const
{
    const CSeaBattleView* view = View();
    const CSeaBattle* battle = SeaBattle();
    const CShipLocal* ship = battle ? battle->GetLocal(slot) : nullptr;
    // A position that is not finite has no place on the screen, so the caller gets false and
    // screen stays as it was.
    if (view == nullptr || ship == nullptr || !std::isfinite(ship->motion.x) || !std::isfinite(ship->motion.y))
        return false;
    screen = view->ProjectToScreen(ship->motion.x, ship->motion.y);
    return true;
}

// Gives the slot of the ship under the mouse, or -1. Each ship is hit within a circle round its
// projected position; where circles overlap the nearest centre wins, and at equal distance the
// lower slot.
int CSeaBattleMode::PickNearest(const ISeaBattleDisplay& display, const CSeaBattle* battle, NVelLib::CPoint mouse,
                                float zoom)
{
    if (battle == nullptr)
        return -1;
    int best = -1;
    float bestD = 1e30f;
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot) {
        const CShipLocal* ship = battle->GetLocal(slot);
        NVelLib::CPoint p;
        if (ship == nullptr || ship->state <= 1 || ship->state == 3 || !display.Project(slot, p))
            continue;
        // The length is in world units and the mouse distance in pixels, so half the length is
        // divided by the zoom: 200 at zoom 2 gives a radius of 50 pixels. The floor of 0.1 keeps a
        // zoom of 0 from dividing by zero.
        const float r = NShipGeometry::Length(ship->type) * 0.5f / std::max(zoom, 0.1f);
        const float dx = float(mouse.x - p.x), dy = float(mouse.y - p.y), d = dx * dx + dy * dy;
        if (d <= r * r && d < bestD) {
            bestD = d;
            best = slot;
        }
    }
    return best;
}

int CSeaBattleMode::PickSlot(NVelLib::CPoint mouse) const
{
    const CSeaBattleView* view = View();
    return view != nullptr ? PickNearest(*this, SeaBattle(), mouse, view->GetZoom()) : -1;
}
