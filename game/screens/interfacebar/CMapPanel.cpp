/*
 * Switches one display area between the sea map, the town map, the sea battle's map and a film,
 * and turns mouse input on it into signals. Create builds the views under an event drawable whose
 * filter feeds EventFilter, which scales the mouse position to world units and passes it to the
 * handler of the current mode. m_mode decides which map Update refreshes and which one the mouse
 * reaches. The markers are keyed by handle values and brought into line with the simulation on
 * each update. Signal handlers may destroy the panel, so code that goes on after an emission
 * checks the alive token first.
 */
#include "screens/interfacebar/CMapPanel.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CMinimap.h"
#include "Frontend2D/Drawables/SeaMapParts.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CAutoTradeStop.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/TownLocator.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/ISeaBattleDisplay.h"
#include "townview/CLightningView.h"
#include "townview/CTownMap.h"
#include "townview/CViewCamera.h"

#include "Drawables/CVideoMVX.h"
#include "Src/CDrawable.h"
#include "Src/CEvent.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// A marker's kind and flags share one 16-bit word with the flags in the upper byte, and the map's
// setters take that byte alone: 0x0300 becomes 3.
constexpr std::uint8_t HIGH(std::uint16_t flags)
{
    return static_cast<std::uint8_t>(flags >> 8);
}

// The outer max wins when high is negative, as when the view is larger than the world: Clamp(50,
// -20) gives 0, not -20.
int Clamp(int value, int high)
{
    return std::max(0, std::min(value, high));
}

bool IsPlayers(const CKonvoi& k)
{
    return k.Owner == GetPlayerHandle().GetValue();
}

}  // namespace

CMapPanel::CMapPanel() = default;

// The event drawable belongs to the root's tree, so with the root gone the pointer must not be
// used.
CMapPanel::~CMapPanel()
{
    if (m_eventDrawable != nullptr && GetRoot() != nullptr)
        m_eventDrawable->RemoveEventFilter(this);
}

void CMapPanel::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_eventDrawable = CreateControl("MAP_EventFilter_Drwbl", "CDrawable");
    // The size of the display area, which later sets how much of the world the view frame covers.
    m_display = GetDisplayRect();
    m_seaMap = CreateControl<CMinimap>("MAP_Minimap_Karibik", "CMinimap");
    m_seaMap->SetMapSize(SEA_WIDTH, SEA_HEIGHT);
    m_seaMap->SetViewSize(m_display);
    m_seaMap->SetMapImage(std::string(SEA_IMAGE));
    // The town map's class reports the base's name, so a screen file gives the plain drawable in
    // its place: the map takes that place.
    NVelLib::CDrawable* place = CreateControl("MAP_TownMap", "CDrawable");
    m_townMap = dynamic_cast<CTownMap*>(place);
    if (m_townMap == nullptr) {
        // Everything the new map takes over, from position to parent, has to be read before the
        // placeholder is destroyed.
        NVelLib::CPoint at;
        place->Pos(at);
        int w = 0, h = 0;
        place->Size(w, h);
        const std::string name = place->GetName();
        NVelLib::CObject* owner = place->GetParent();
        const bool shown = place->IsVisible();
        place->Destroy();
        m_townMap = static_cast<CTownMap*>(CTownMap::CreateDrawableRaw(name + "_Map", owner));
        m_townMap->SetPos(at.x, at.y);
        m_townMap->SetSize(w, h);
        m_townMap->Create();
        m_townMap->Show(shown);
    }
    // This camera is shared, and the ship markers are placed with its m_sin, so the tilt is set
    // before any ship is added.
    g_ViewCamera.SetTilt(34, 21);
    m_battleMap = CreateControl<CMinimap>("MAP_Minimap_Seabattlemap", "CMinimap");
    m_battleMap->SetMapSize(BATTLE_WIDTH, BATTLE_HEIGHT);
    m_battleMap->SetViewSize(m_display);
    m_battleMap->SetMapImage(std::string(BATTLE_IMAGE));
    GetRoot()->ToFront();
    m_eventDrawable->InstallEventFilter(this);
    m_switch = CreateControl<CIconButton>("MAP_Select", "CIconButton");
    m_switch->sig_clicked.connect([this] { OnSwitchClicked(); });
    const NVelLib::CPoint at(3, 7);
    // The icon is found by name, so its id may change in the icon table. If no icon has that name,
    // the switch is left without one.
    for (int id = 0; id < CIconButton::kIconCount; ++id)
        if (const CIconButton::SIcon* icon = CIconButton::Icon(id);
            icon && std::string(icon->name) == "Tm2_Icon_Doppelpfeil") {
            m_switch->SetIcon(0, id, &at, true, true);
            break;
        }
    m_switch->SetTTip("TTGRP_OPTIONAL", LoadText("IDT_IFB_KARTE_WECHSELN"));
    m_video = CreateControl<NVelLib::CVideoMVX>("MAP_Video", "CVideoMVX");
    m_video->sig_ended.connect([this](int value) { OnVideoFinished(value); });
}

// The filter and the town map are taken away while the root still stands. The base class then
// removes the rest, so the pointers are cleared first, and MODE_NONE makes the first SetMode after
// a new Create show its view again.
void CMapPanel::Destroy()
{
    if (m_eventDrawable != nullptr && GetRoot() != nullptr)
        m_eventDrawable->RemoveEventFilter(this);
    if (m_townMap != nullptr && GetRoot() != nullptr)
        m_townMap->Destroy();
    m_townMap = nullptr;
    m_eventDrawable = nullptr;
    m_seaMap = m_battleMap = nullptr;
    m_switch = nullptr;
    m_video = nullptr;
    m_mode = MODE_NONE;
    CBaseControl::Destroy();
}

// The town map and the film need no refresh from here.
void CMapPanel::Update()
{
    if (m_mode == MODE_SEA)
        UpdateSeaMap();
    else if (m_mode == MODE_BATTLE)
        UpdateBattleMap();
}

// Each call empties the battle map, even when it is about to be shown; UpdateBattleMap then adds
// the ships anew.
void CMapPanel::ShowViews(bool sea, bool battle, bool town)
{
    if (m_battleMap)
        m_battleMap->ClearPoints();
    if (m_seaMap)
        m_seaMap->Show(sea);
    if (m_battleMap)
        m_battleMap->Show(battle);
    if (m_townMap) {
        m_townMap->Show(town);
        // The town map is set up when it is first shown with a town in its view, because a town
        // may not be known yet when the panel is created. An existing object layer means that this
        // has been done.
        if (town && m_townMap->ObjectLayer() == nullptr && m_townMap->View() != nullptr &&
            !m_townMap->View()->GetTown().IsEmpty())
            m_townMap->Setup();
    }
    // The event drawable has to lie over whichever map is shown to receive its mouse events.
    if (m_eventDrawable && (sea || battle || town))
        m_eventDrawable->ToFront();
}

// Asking for the current mode only refreshes it, so its ship markers are not thrown away and built
// again.
void CMapPanel::SetMode(int mode)
{
    if (mode != m_mode) {
        switch (mode) {
        case MODE_TOWN:
            ShowViews(false, false, true);
            break;
        case MODE_SEA:
            ShowViews(true, false, false);
            break;
        case MODE_BATTLE:
            ShowViews(false, true, false);
            break;
        case MODE_VIDEO:
            ShowViews(false, false, false);
            break;
        // Any other mode leaves the views as they are and only drops the ship markers.
        default:
            if (m_battleMap)
                m_battleMap->ClearPoints();
            break;
        }
        m_mode = mode;
    }
    Update();
}

// Goes from the town to the sea and back. While a film is active it comes in between: town, sea,
// film, town. From the battle map the switch leads to the film or the town.
void CMapPanel::OnSwitchClicked()
{
    if (m_mode == MODE_TOWN) {
        ShowViews(true, false, false);
        m_mode = MODE_SEA;
    } else if (m_mode != MODE_VIDEO && m_videoActive) {
        SetMode(MODE_VIDEO);
        return;
    } else {
        ShowViews(false, false, true);
        m_mode = MODE_TOWN;
    }
    if (m_eventDrawable)
        m_eventDrawable->ToFront();
    Update();
}

void CMapPanel::EnableSwitch(bool on)
{
    if (m_switch)
        m_switch->Enable(on);
}

// If the film cannot be set, the panel stays as it was.
void CMapPanel::PlayVideo(const std::string& name, bool loop)
{
    if (m_video == nullptr || !m_video->SetVideo(name))
        return;
    // The film's box stands hidden over the maps while no film plays: shown, it would keep its
    // last frame over the chart.
    m_video->Show(true);
    m_video->Play(loop);
    m_videoLoops = loop;
    m_videoActive = true;
    // Noted before the mode is overwritten: a film started from the sea map goes back to MODE_SEA
    // in StopVideo.
    m_modeBeforeVideo = m_mode;
    if (m_mode != MODE_VIDEO) {
        ShowViews(false, false, false);
        m_mode = MODE_VIDEO;
    }
    Update();
}

void CMapPanel::StopVideo()
{
    if (m_video == nullptr)
        return;
    m_video->Stop();
    m_video->Show(false);
    m_videoLoops = false;
    m_videoActive = false;
    // If the player has switched to a map while the film ran, that map stays.
    if (m_mode == MODE_VIDEO)
        SetMode(m_modeBeforeVideo);
}

// A film that does not loop is stopped before the signal goes out, so a listener may start the
// next one. The signal is emitted from a copy, which survives if a listener destroys the panel.
void CMapPanel::OnVideoFinished(int value)
{
    const std::weak_ptr<void> alive = AliveToken();
    if (m_videoActive && !m_videoLoops)
        StopVideo();
    if (alive.expired())
        return;
    auto signal = VideoFinished;
    signal.emit(value);
}

void CMapPanel::SetViewFrameEnabled(int mode, bool on)
{
    if (mode == MODE_SEA && m_seaMap) {
        m_seaFrame = on;
        m_seaMap->ShowView(on);
    } else if (mode == MODE_BATTLE && m_battleMap) {
        m_battleFrame = on;
        m_battleMap->ShowView(on);
    }
}

bool CMapPanel::IsViewFrameEnabled(int mode) const
{
    return mode == MODE_SEA ? m_seaFrame : mode == MODE_BATTLE ? m_battleFrame : false;
}

// The sea map takes the point as the frame's top left corner, the battle map as its centre. With a
// display 200 wide and a zoom of 1.5, x = 1000 puts the left edge at 1000 - 150 = 850.
void CMapPanel::SetViewPosition(int x, int y)
{
    if (m_mode == MODE_SEA && m_seaMap) {
        m_seaMap->SetViewRect(x, y);
    } else if (m_mode == MODE_BATTLE && m_battleMap) {
        const float zoom = m_battleZoom;
        const int left = x - static_cast<int>(float(m_display.Width()) * zoom / 2);
        const int top = y - static_cast<int>(float(m_display.Height()) * zoom / 2);
        m_battleMap->SetViewRect(left, top);
        // Said in the log when the frame has gone a good way since it was said last.
        if (std::abs(left - m_loggedFrame.x) + std::abs(top - m_loggedFrame.y) >= 200) {
            // Both shifts are added: 120 across and 90 down make 210 and are logged, 100 and 90
            // are not.
            m_loggedFrame = NVelLib::CPoint(left, top);
            NOrvane::Log().Write(4, ("MapPanel: the battle map's frame goes to " + std::to_string(left) + " " +
                                     std::to_string(top) + "\n")
                                        .c_str());
        }
    }
}

void CMapPanel::SetBattleZoom(float zoom)
{
    m_battleZoom = zoom;
    if (m_battleMap)
        m_battleMap->SetScale(zoom);
}

// An open battle display knows the present zoom; the stored value serves only when there is none.
float CMapPanel::BattleViewZoom() const
{
    if (const ISeaBattleDisplay* display = GetSeaBattleDisplay())
        return display->Zoom();
    return m_battleZoom;
}

// Gives 1 for the player's own convoys, 3 for those of a nation below 4 with which the player's
// reputation level is above 0, and 2 for the rest. Display kind 3 and type 7 give 2 whatever the
// reputation, so they are tested before it.
std::uint8_t CMapPanel::ConvoyKind(const CKonvoi& k)
{
    if (IsPlayers(k))
        return 1;
    if (k.GetDisplayKind() == 3 || k.Type == 7)
        return 2;
    const CHaendler* player = GetPlayerHandle().Resolve();
    return player != nullptr && k.Nation < 4 && player->GetRepLevel(k.Nation) > 0 ? 3 : 2;
}

void CMapPanel::AddConvoyMarker(CObjectHandle handle)
{
    const CConvoyHandle convoy(handle);
    const CKonvoi* k = convoy.Resolve();
    if (m_seaMap == nullptr || k == nullptr)
        return;
    const MapPos p = k->GetPosition();
    m_seaMap->AddConvoyPoint(convoy.GetValue(), p.x, p.y, ConvoyKind(*k));
    // A convoy that is already selected gets its mark at once and need not wait for the next
    // UpdateSeaMap.
    const CGameScreen* screen = GetGameScreen();
    if (screen != nullptr && screen->GetSelection() != nullptr && screen->GetSelection()->HasConvoy(convoy))
        m_seaMap->SetPointFlags(convoy.GetValue(), HIGH(FLAG_MARKED));
}

void CMapPanel::SetConvoyMarkerFlags(CObjectHandle convoy, std::uint16_t flags)
{
    if (m_seaMap)
        m_seaMap->SetPointFlags(CConvoyHandle(convoy).GetValue(), HIGH(flags));
}

void CMapPanel::SetShipMarkerFlags(CObjectHandle ship, std::uint16_t flags)
{
    if (m_battleMap)
        m_battleMap->SetPointFlags(CSchiffHandle(ship).GetValue(), HIGH(flags));
}

void CMapPanel::RemoveShipMarker(CObjectHandle ship)
{
    if (m_battleMap)
        m_battleMap->RemovePoint(CSchiffHandle(ship).GetValue());
}

// Searches all points for the ship's handle value, the key under which AddShipMarker stores it.
bool CMapPanel::HasShipMarker(CObjectHandle ship) const
{
    if (m_battleMap == nullptr)
        return false;
    const std::uint32_t key = CSchiffHandle(ship).GetValue();
    return std::any_of(m_battleMap->Points().begin(), m_battleMap->Points().end(),
                       [key](const auto& p) { return p->key == key; });
}

// The kind follows the ship's convoy; a ship without one gets kind 3.
void CMapPanel::AddShipMarker(CObjectHandle handle, std::int32_t x, std::int32_t y)
{
    const CSchiffHandle ship(handle);
    const CSchiff* s = ship.Resolve();
    const CKonvoi* k = s != nullptr ? s->GetConvoy().Resolve() : nullptr;
    if (m_battleMap)
        m_battleMap->AddShipPoint(ship.GetValue(), x, y, k != nullptr ? ConvoyKind(*k) : 3, g_ViewCamera.m_sin);
}

void CMapPanel::ShowRoute(bool show, std::uint32_t colour)
{
    if (m_seaMap == nullptr)
        return;
    if (!show) {
        m_seaMap->ClearRoute();
        return;
    }
    m_routeColour = colour;
    CKonvoi* k = m_routeConvoy.Resolve();
    const CAutoTradeRoute* route = k != nullptr ? k->GetAutoTradeRoute() : nullptr;
    if (route == nullptr)
        return;
    // The points keep the order of the stops, and a town visited twice appears twice. A stop whose
    // town is not found is left out, so the line runs straight on to the next.
    std::vector<NVelLib::CPoint> points;
    for (std::uint8_t i = 0; i < route->GetStopCount(); ++i)
        if (const CAutoTradeStop* stop = route->GetStop(i)) {
            NTownLocator::STown town;
            if (NTownLocator::Find(stop->GetTown(), town))
                points.emplace_back(town.pos.x, town.pos.y);
        }
    m_seaMap->SetRoute(points, m_routeColour);
}

// Brings the chart into line with the simulation. Sea markers and islands are cleared and set
// anew, while towns and convoys keep their markers and are only changed, so the hover flags on the
// towns survive.
void CMapPanel::UpdateSeaMap()
{
    if (m_seaMap == nullptr)
        return;
    const CGameScreen* screen = GetGameScreen();
    const CStadtHandle current = screen != nullptr ? screen->GetTown() : CStadtHandle();
    // Collected once before the towns are visited, so the convoy list is not walked again for
    // every town.
    std::set<std::uint32_t> playerTowns;
    for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle()))
        if (IsPlayers(*k) && !k->Town.IsEmpty())
            playerTowns.insert(k->Town.GetValue());

    m_seaMap->ClearMarkers();
    for (CSeaMarker* m = g_SeaMarkers.GetFirst(); m; m = g_SeaMarkers.GetNext(m->GetHandle()))
        if (m->IsVisible() != 0) {
            const MapPos p = m->GetPosition();
            m_seaMap->SetMarker(m->GetHandle().GetValue(), p.x, p.y, 1, 0);
        }
    for (CPiratesIsland* i = g_Islands.GetFirst(); i; i = g_Islands.GetNext(i->GetHandle()))
        if (i->IsKnown()) {
            const MapPos p = i->GetHideoutPoint();
            m_seaMap->SetMarker(i->GetHandle().GetValue(), p.x, p.y, 2, 0);
        }
    // ClearMarkers has wiped the hovered island's mark with everything else, so it is set again
    // here; otherwise it would vanish until the mouse moved.
    if (std::uint16_t* flags = m_hoveredIsland != 0 ? m_seaMap->MarkerFlags(m_hoveredIsland) : nullptr)
        *flags |= FLAG_MARKED;

    const CHaendlerHandle player = GetPlayerHandle();
    NTownLocator::ForEach([&](const NTownLocator::STown& t) {
        const CStadt* town = t.handle.Resolve();
        if (town == nullptr)
            return true;
        if ((town->GetFlags() & TOWN_KNOWN) == 0) {
            m_seaMap->RemoveTownMarker(t.handle.GetValue());
            return true;
        }
        const bool convoy = playerTowns.count(t.handle.GetValue()) != 0;
        const bool office = FindKontor(player, t.handle) != nullptr;
        // An office gives 3, a convoy in town 2, both 4 and neither 1. The player's own town gets
        // 5 whatever else is there.
        std::uint8_t kind = office ? (convoy ? 4 : 3) : (convoy ? 2 : 1);
        if ((town->GetFlags() & TOWN_PLAYER_TOWN) != 0)
            kind = 5;
        if (!m_seaMap->HasTownMarker(t.handle.GetValue()))
            m_seaMap->SetTownMarker(t.handle.GetValue(), t.pos.x, t.pos.y, kind);
        else
            m_seaMap->SetTownMarkerKind(t.handle.GetValue(), kind);
        const bool marked =
            t.handle == current || (t.handle == m_hoveredTown && CGameScreen::CanPlayerEnterTown(t.handle));
        const std::uint16_t flags = m_seaMap->GetTownMarkerFlags(t.handle.GetValue());
        // Marking replaces all flags and so drops FLAG_HOVERED; taking the mark away clears only
        // that bit and keeps the others.
        if (marked)
            m_seaMap->SetTownMarkerFlags(t.handle.GetValue(), HIGH(FLAG_MARKED));
        else if ((flags & FLAG_MARKED) != 0)
            m_seaMap->SetTownMarkerFlags(t.handle.GetValue(), HIGH(flags & ~FLAG_MARKED));
        return true;
    });

    const CConvoyShipSelection* selection = screen != nullptr ? screen->GetSelection() : nullptr;
    // Dead keys are gathered first and removed after the loop, since removing a point would change
    // the list being walked.
    std::vector<std::uint32_t> gone;
    for (const auto& p : m_seaMap->Points()) {
        const CConvoyHandle convoy(p->key);
        const CKonvoi* k = convoy.Resolve();
        // The second test drops a key that does not come through the convoy handle unchanged, as
        // it would then name something else.
        if (k == nullptr || convoy.GetValue() != p->key) {
            gone.push_back(p->key);
            continue;
        }
        const MapPos at = k->GetPosition();
        m_seaMap->MovePoint(p->key, at.x, at.y);
        const std::uint16_t flags = p->kindAndFlags;
        const bool selected = selection != nullptr && selection->HasConvoy(convoy);
        m_seaMap->SetPointFlags(p->key, HIGH(selected ? (flags | FLAG_MARKED) : (flags & ~FLAG_MARKED)));
    }
    for (std::uint32_t key : gone)
        m_seaMap->RemovePoint(key);
}

void CMapPanel::UpdateBattleMap()
{
    const ISeaBattleDisplay* display = GetSeaBattleDisplay();
    const CSeaBattle* battle = display != nullptr ? display->SeaBattle() : nullptr;
    if (battle == nullptr || m_battleMap == nullptr)
        return;
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot) {
        const CShipBase* ship = battle->GetShip(slot);
        ISeaBattleDisplay::SShip view;
        // An empty slot, or a ship the display does not give, is passed over and any marker it has
        // stays; only a ship off the field loses it.
        if (ship == nullptr || !display->Ship(slot, view))
            continue;
        const CSchiffHandle handle = ship->GetShipHandle();
        if (CShipBase::IsOffTheField(view.state)) {
            RemoveShipMarker(handle);
            continue;
        }
        const auto x = static_cast<std::int32_t>(view.x);
        // The display's z runs against the map's y: z = 1500 becomes y = 6500.
        const auto y = static_cast<std::int32_t>(8000.0f - view.z);
        if (HasShipMarker(handle))
            m_battleMap->MovePointTilted(handle.GetValue(), x, y, g_ViewCamera.m_sin);
        else
            AddShipMarker(handle, x, y);
        // Set after the ship was moved or added, because AddShipMarker gives a new point the kind
        // of its convoy.
        if (view.state == 6)
            m_battleMap->SetPointKind(handle.GetValue(), 4);
    }
}

// Watches the mouse without consuming it: every path returns false. While a film is active the
// maps take no input, even if one of them is shown.
bool CMapPanel::EventFilter(NVelLib::CObject* /*source*/, NVelLib::CEvent* event)
{
    auto* mouse = dynamic_cast<NVelLib::CMouseEvent*>(event);
    if (mouse == nullptr || GetRoot() == nullptr || !GetRoot()->IsVisible() || m_videoActive)
        return false;
    const int type = event->Type();
    if (type != NVelLib::CEvent::EV_MOUSEMOVE && type != NVelLib::CEvent::EV_MOUSEDOWN &&
        type != NVelLib::CEvent::EV_MOUSEUP && type != NVelLib::CEvent::EV_MOUSEDBLCLICK)
        return false;
    const std::uint32_t buttons = mouse->Buttons();
    // Taken before any signal can go out, so the end of the function can tell whether a handler
    // has destroyed the panel.
    const std::weak_ptr<void> alive = AliveToken();
    CGameScreen* screen = GetGameScreen();
    CSeekarteScreen* seaMap = screen != nullptr ? screen->GetSeaMap() : nullptr;
    // The sea map stops following the selection while a button is down, so the two do not pull the
    // view apart during a drag.
    if (seaMap != nullptr && type == NVelLib::CEvent::EV_MOUSEDOWN)
        seaMap->SetFollowSelection(false);
    else if (seaMap != nullptr && type == NVelLib::CEvent::EV_MOUSEUP)
        seaMap->SetFollowSelection(true);
    // The press is remembered because a later move or release must know whether it began on this
    // panel. With both buttons down, left wins.
    if (type == NVelLib::CEvent::EV_MOUSEDOWN) {
        if ((buttons & 1u) != 0)
            m_leftPressed = true;
        else if ((buttons & 4u) != 0)
            m_rightPressed = true;
    }
    CMinimap* map = m_mode == MODE_SEA ? m_seaMap : m_mode == MODE_BATTLE ? m_battleMap : nullptr;
    if (m_mode == MODE_TOWN && m_townMap != nullptr) {
        // Codes for the town map: 0 and 1 are left press and release, 2 and 3 those of another
        // button, 5 a double click with button bit 4, and 255 a move. Other double clicks give -1
        // and are not passed on.
        int code = 255;
        if (type == NVelLib::CEvent::EV_MOUSEDOWN)
            code = (buttons & 1u) != 0 ? 0 : 2;
        else if (type == NVelLib::CEvent::EV_MOUSEUP)
            code = (buttons & 1u) != 0 ? 1 : 3;
        else if (type == NVelLib::CEvent::EV_MOUSEDBLCLICK)
            code = (buttons & 4u) != 0 ? 5 : -1;
        if (code >= 0)
            m_townMap->OnMapMouse(mouse->Pos(), code);
    } else if (map != nullptr) {
        const NVelLib::CPoint local = map->AbsToRel(mouse->Pos());
        int w = 0, h = 0;
        map->Size(w, h);
        w = std::abs(w);
        h = std::abs(h);
        // The scaling below multiplies before it divides: 50 pixels on a map 200 wide in a world
        // of 4000 give 50 * 4000 / 200 = 1000. Integer division first would give 0 for every point
        // inside the map.
        const int worldW = m_mode == MODE_SEA ? SEA_WIDTH : BATTLE_WIDTH;
        const int worldH = m_mode == MODE_SEA ? SEA_HEIGHT : BATTLE_HEIGHT;
        // A map without size turns every point into the world's corner.
        const NVelLib::CPoint world(w != 0 ? local.x * worldW / w : 0, h != 0 ? local.y * worldH / h : 0);
        if (m_mode == MODE_SEA)
            OnSeaMouse(type, int(buttons), mouse->Flag(), world);
        else
            OnBattleMouse(type, int(buttons), world);
    }
    // Cleared only after the handlers have run, as they read these flags to see which button was
    // released.
    if (!alive.expired() && type == NVelLib::CEvent::EV_MOUSEUP)
        m_leftPressed = m_rightPressed = false;
    return false;
}

void CMapPanel::OnSeaMouse(int type, int buttons, bool overPressed, NVelLib::CPoint world)
{
    const std::weak_ptr<void> alive = AliveToken();
    // The top left corner of a frame centred on the point and held inside the world. With a
    // display 200 wide, x = 50 would give -50 and becomes 0.
    const NVelLib::CPoint view(Clamp(world.x - m_display.Width() / 2, SEA_WIDTH - m_display.Width()),
                               Clamp(world.y - m_display.Height() / 2, SEA_HEIGHT - m_display.Height()));
    // The frame follows the signal, so the panel may be gone by then; the copied signal and the
    // alive token cover that.
    const auto scroll = [&] {
        auto signal = ScrollSeaMap;
        signal.emit(view.x, view.y);
        if (!alive.expired() && m_seaMap)
            m_seaMap->SetViewRect(view.x, view.y);
    };
    const bool left = (buttons & 1) != 0;
    switch (type) {
    case NVelLib::CEvent::EV_MOUSEMOVE: {
        const CStadtHandle town(m_seaMap->TownAt(world.x, world.y));
        // The town the mouse has left loses its hover flag. m_hoveredTown still holds the earlier
        // town here and is replaced only after the comparisons.
        if (town != m_hoveredTown && !m_hoveredTown.IsEmpty())
            m_seaMap->SetTownMarkerFlags(m_hoveredTown.GetValue(),
                                         HIGH(m_seaMap->GetTownMarkerFlags(m_hoveredTown.GetValue()) & ~FLAG_HOVERED));
        if (!town.IsEmpty()) {
            const CGameScreen* screen = GetGameScreen();
            const bool current = screen != nullptr && screen->GetTown() == town;
            // The first move onto a town finds another in m_hoveredTown and only sets the hover
            // flag; the next move over it marks the town if the player may enter. The current town
            // is marked at once.
            if (current || (town == m_hoveredTown && CGameScreen::CanPlayerEnterTown(town)))
                m_seaMap->SetTownMarkerFlags(town.GetValue(), HIGH(FLAG_MARKED));
            else
                m_seaMap->SetTownMarkerFlags(town.GetValue(),
                                             HIGH(m_seaMap->GetTownMarkerFlags(town.GetValue()) | FLAG_HOVERED));
        }
        m_hoveredTown = town;
        const std::uint32_t island = m_seaMap->MarkerAt(2, world.x, world.y);
        if (island != 0) {
            if (std::uint16_t* flags = m_seaMap->MarkerFlags(island))
                *flags |= FLAG_MARKED;
        } else if (m_hoveredIsland != 0) {
            if (std::uint16_t* flags = m_seaMap->MarkerFlags(m_hoveredIsland))
                *flags &= static_cast<std::uint16_t>(~FLAG_MARKED);
        }
        m_hoveredIsland = island;
        // Dragging needs a press that began on this panel, the button still held and the view
        // frame on.
        if (m_leftPressed && left && m_seaFrame)
            scroll();
        break;
    }
    case NVelLib::CEvent::EV_MOUSEDOWN:
        m_pressedTown = CStadtHandle();
        // A press on open sea reports the click and moves the view at once, even with the frame
        // off. On a town it is only remembered, because entering waits for the release.
        if (left && m_hoveredTown.IsEmpty()) {
            auto signal = MapClicked;
            signal.emit(world, BUTTON_LEFT);
            if (!alive.expired())
                scroll();
        } else if (left) {
            m_pressedTown = m_hoveredTown;
        }
        break;
    case NVelLib::CEvent::EV_MOUSEUP:
        if (m_leftPressed) {
            // The town is entered only when press and release fall on the same one, so sliding off
            // it cancels. The member is cleared before the signal, since the panel may not survive
            // the handler.
            if (!m_pressedTown.IsEmpty() && m_pressedTown == m_hoveredTown) {
                const CStadtHandle town = m_pressedTown;
                m_pressedTown = CStadtHandle();
                auto signal = TownEnterRequested;
                signal.emit(town);
            } else if (overPressed && m_seaFrame) {
                scroll();
            }
        } else if (m_rightPressed) {
            // The most specific target wins for the right button: first a town, then an island,
            // and open sea only when neither is under the mouse.
            if (!m_hoveredTown.IsEmpty()) {
                auto signal = TownTargetClicked;
                signal.emit(m_hoveredTown);
            } else if (m_hoveredIsland != 0) {
                if (CGameScreen* screen = GetGameScreen())
                    screen->SendSelectionToIsland(CIslandHandle(m_hoveredIsland));
            } else {
                auto signal = MapClicked;
                signal.emit(world, BUTTON_RIGHT);
            }
        }
        break;
    default:
        break;
    }
}

// At a higher zoom the frame covers more of the world: a display 200 wide at 1.5 covers 300 units,
// so halfW is 150 and the left edge stops 300 short of the world's right edge.
void CMapPanel::OnBattleMouse(int type, int buttons, NVelLib::CPoint world)
{
    const float zoom = BattleViewZoom();
    const int halfW = static_cast<int>(float(m_display.Width()) * zoom / 2);
    const int halfH = static_cast<int>(float(m_display.Height()) * zoom / 2);
    const NVelLib::CPoint view(
        Clamp(world.x - halfW, BATTLE_WIDTH - static_cast<int>(float(m_display.Width()) * zoom)),
        Clamp(world.y - halfH, BATTLE_HEIGHT - static_cast<int>(float(m_display.Height()) * zoom)));
    // The frame is set by its corner, but the signal carries the centre, as SetViewPosition
    // expects for this map. The emission comes last, so nothing touches the panel after a handler
    // may have destroyed it.
    const auto drag = [&] {
        if (m_battleMap)
            m_battleMap->SetViewRect(view.x, view.y);
        auto signal = ScrollBattleView;
        signal.emit(view.x + halfW, view.y + halfH);
    };
    const bool frame = m_battleFrame;
    if (type == NVelLib::CEvent::EV_MOUSEMOVE) {
        if (m_leftPressed && (buttons & 1) != 0 && frame)
            drag();
    } else if (type == NVelLib::CEvent::EV_MOUSEDOWN) {
        // A press moves the view even with the frame off; moves and the release do so only with it
        // on.
        drag();
    } else if (type == NVelLib::CEvent::EV_MOUSEUP) {
        if (m_leftPressed && frame)
            drag();
    }
}
