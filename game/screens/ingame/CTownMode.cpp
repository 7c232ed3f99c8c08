#include "screens/ingame/CTownMode.h"

#include "townview/CTownMap.h"

#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CShipInfoOverlay.h"
#include "screens/ingame/ITownMenu.h"
#include "screens/ingame/TownBattleDisplay.h"

#include "Frontend2D/Drawables/CSprechBlase.h"
#include "Frontend2D/Drawables/DrawSupport.h"
#include "Frontend2D/ResolutionLayout.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "services/Helpers.h"
#include "townview/CCreature.h"
#include "townview/CCreatureTemplate.h"
#include "townview/CLightningView.h"
#include "townview/CTownMap.h"

#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CEvent.h"
#include "Src/CWindowManager.h"

#include "OrvaneLogging.h"
#include "Win32Compat.h"
#include "Win32Window.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace {

constexpr int kScrollStep = 50;

// The town view's harbour ships as the ship information panels see them: the player's convoys
// and laid-up ships at their berths, projected to the view's pixels.
class CViewHarbour : public IHarbourShips {
public:
    explicit CViewHarbour(CTownMode& mode) : m_mode(mode) {}

    std::vector<SObject> Objects() const override
    {
        std::vector<SObject> objects;
        if (const CLightningView* view = m_mode.View())
            for (const SHarbourShip& ship : view->HarbourShips())
                objects.push_back({CObjectHandle(ship.handle), 0});
        return objects;
    }
    bool Project(CObjectHandle object, NVelLib::CPoint& screen) const override
    {
        const CLightningView* view = m_mode.View();
        if (view == nullptr || view->m_zoom <= 0)
            return false;
        for (const SHarbourShip& ship : view->HarbourShips())
            if (ship.handle == object.GetValue()) {
                screen = NVelLib::CPoint(int((ship.x - view->m_visLeft) / view->m_zoom),
                                         int((ship.y - view->m_visTop) / view->m_zoom));
                return true;
            }
        return false;
    }
    CObjectHandle Picked() const override
    {
        const CLightningView* view = m_mode.View();
        if (view == nullptr || !view->IsVisible())
            return CObjectHandle();
        const NVelLib::CPoint mouse = view->m_lastMouse;
        const SHarbourShip* ship = mouse.x >= 0 ? view->HarbourShipAt(mouse.x, mouse.y) : nullptr;
        return ship != nullptr ? CObjectHandle(ship->handle) : CObjectHandle();
    }
    float Zoom() const override
    {
        const CLightningView* view = m_mode.View();
        return view != nullptr && view->m_zoom > 0 ? 1.0f / view->m_zoom : 1.0f;
    }

private:
    CTownMode& m_mode;
};

}  // namespace

CTownMode::CTownMode(CGameScreen& screen) : m_screen(screen)
{
}

CTownMode::~CTownMode()
{
    Destroy();
}

ISeaBattleDisplay* CTownMode::BattleDisplay()
{
    if (View() == nullptr)
        return nullptr;
    if (!m_battleDisplay)
        m_battleDisplay = std::make_unique<CTownBattleDisplay>(*this);
    return m_battleDisplay.get();
}

IHarbourShips* CTownMode::Harbour()
{
    if (View() == nullptr)
        return nullptr;
    if (!m_harbour)
        m_harbour = std::make_unique<CViewHarbour>(*this);
    return m_harbour.get();
}

CLightningView* CTownMode::View() const
{
    return GetRoot() != nullptr ? CLightningView::Get() : nullptr;
}

void CTownMode::Create(NVelLib::CObject*)
{
    if (GetRoot() != nullptr)
        return;
    CLightningView* view = CLightningView::Get();
    if (view == nullptr || view->IsDestroyed()) {
        view = CLightningView::Create("CLightningView", nullptr, 0);
        m_madeView = true;
    }
    view->SetHooks(&m_sceneHooks);
    view->Init(m_screen.GetTown(), true);
    SetRoot(view);
    const auto& set = NResolutionLayout::ResolutionSet(NResolutionLayout::GetResolutionLayoutIndex());
    view->SetSize(set.width, set.height);
    view->SetPos(0, 0);
    if (!view->IsCreated())
        view->NVelLib::CDrawable::Create();
    view->Show(false);
    view->Enable(true);
    view->ToBack();
    view->InstallEventFilter(this);
    m_filtering = true;
}

void CTownMode::CreateInhabitantInfo()
{
    // Made when the first inhabitant speaks, as a window of its own over the view (which fills
    // the display from its corner, so that the view's pixels are the display's).
    if (LiveInfo() != nullptr || View() == nullptr)
        return;
    auto* info = static_cast<CSprechBlase*>(CSprechBlase::CreateRaw(INFO_NAME, nullptr));
    if (info == nullptr)
        return;
    info->Font(NVelLib::CFontPtr(INFO_FONT, nullptr));
    info->Colour(0, 0xff000000u);
    info->BackColour(0xe0fff4dcu);
    for (int side = 0; side < 4; ++side)
        info->BorderWidth(side, 1);
    info->SetSize(CSprechBlase::MIN_WIDTH, CSprechBlase::MIN_HEIGHT);
    info->Show(false);
    info->Create();
    m_info = info;
    m_infoAlive = info->AliveToken();
    m_infoTimer = false;
}

CSprechBlase* CTownMode::LiveInfo() const
{
    return m_infoAlive.expired() ? nullptr : m_info;
}

unsigned CTownMode::NowMs() const
{
    return clockMs ? clockMs() : timeGetTime();
}

void CTownMode::ShowInhabitantInfo(bool show)
{
    if (show)
        CreateInhabitantInfo();
    NVelLib::CTextBoxEx* info = LiveInfo();
    m_infoTimer = false;
    if (info == nullptr)
        return;
    info->Show(show);
    if (show) {
        info->ToFront();
        m_infoShownAt = NowMs();
        m_infoTimer = true;
    }
}

void CTownMode::PlaceInhabitantInfo(int x, int y)
{
    NVelLib::CTextBoxEx* info = LiveInfo();
    if (info == nullptr)
        return;
    int w = 0, h = 0;
    info->Size(w, h);
    info->SetPos(x - w / 2, y - h);
}

void CTownMode::SetInhabitantText(const std::u16string& text)
{
    CSprechBlase* info = LiveInfo();
    if (info == nullptr)
        return;
    info->SetText(text);
    NOrvane::Log().Write(4, "TownMode: an inhabitant speaks\n");
}

void CTownMode::StepInhabitantInfo()
{
    if (m_infoTimer && NowMs() - m_infoShownAt >= INFO_HIDE_MS)
        ShowInhabitantInfo(false);
}

void CTownMode::CModeHooks::HideRemarkBubble()
{
    if (NVelLib::CTextBoxEx* info = m_mode.LiveInfo(); info != nullptr && info->IsVisible())
        m_mode.ShowInhabitantInfo(false);
}

void CTownMode::CModeHooks::ShowCitizenRemark(int x, int y)
{
    m_mode.m_screen.ShowCitizenRemark();
    m_mode.PlaceInhabitantInfo(x, y);
}

void CTownMode::Destroy()
{
    CLightningView* view = View();
    if (view != nullptr) {
        if (m_filtering)
            view->RemoveEventFilter(this);
        view->ReleaseTown();
        view->Show(false);
        view->SetHooks(nullptr);
    }
    m_filtering = false;
    if (NVelLib::CTextBoxEx* info = LiveInfo())
        info->Destroy();
    m_info = nullptr;
    m_infoAlive.reset();
    m_infoTimer = false;
    // The view is not the mode's to destroy.
    SetRoot(nullptr);
    CBaseControl::Destroy();
}

void CTownMode::Show(bool visible)
{
    if (CLightningView* view = View()) {
        view->Show(visible);
        if (visible)
            view->ToBack();
        else
            view->MouseLeft();
    }
}

void CTownMode::DestroyView()
{
    CLightningView* view = View();
    const bool made = m_madeView;
    Destroy();
    m_madeView = false;
    if (made && view != nullptr) {
        if (view->IsCreated())
            view->NVelLib::CDrawable::Destroy();
        else
            delete view;
    }
}

bool CTownMode::SetTown(CObjectHandle town)
{
    CLightningView* view = View();
    if (view == nullptr)
        return false;
    try {
        view->SetTown(CStadtHandle(town));
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("TownMode: the town is not shown: ") + e.what() + "\n").c_str());
        return false;
    }
    NOrvane::Log().Write(4, ("TownMode: town " + std::to_string(CStadtHandle(town).GetValue()) + " shown, " +
                             std::to_string(view->Nodes().size()) + " objects placed\n")
                                .c_str());
    // The objects' pictures come with the first frames that draw them.
    m_houseLogFrames = 2;
    m_checkedX = m_checkedY = -1;
    m_palaceMarkerLogged.clear();
    return true;
}

namespace {

// The object of the codes nearest to the middle of the view, perhaps outside it, at (x, y) on the
// display; false when the view has none.
bool Nearest(const CLightningView& view, std::uint32_t lowest, std::uint32_t highest, float& bx, float& by)
{
    float best = 1e30f;
    for (const SPlacedNode& n : view.Nodes()) {
        if (n.typeCode < lowest || n.typeCode > highest)
            continue;
        float x = 0, y = 0;
        CLightningView::TileToWorld(n.column, n.row, x, y);
        x = (x - view.m_visLeft) / view.m_zoom;
        y = (y - view.m_visTop) / view.m_zoom;
        const float d = (x - 512) * (x - 512) + (y - 340) * (y - 340);
        if (d < best) {
            best = d;
            bx = x;
            by = y;
        }
    }
    return best < 1e30f;
}

// A rectangle of the display: left, top, right and bottom.
struct SBox {
    int left, top, right, bottom;
};

// Where the mouse is sent to find a house for the window tests: the middle of the view, clear of
// the map panel on the left, the bars above and the interface bar below. The line of the house
// nearest to the middle names it, so that a test steers the view into it.
constexpr SBox kHouseBox{320, 120, 900, 560};

// Where the mouse is sent to find the market hall: the middle of the view, clear of the map
// panel, the top bar's town information and the interface bar. The line of the hall's cell names
// it, so that a test steers the view until the cell stands in it.
constexpr SBox kMarketHallBox{340, 300, 700, 600};

// "TownMode: nearest <what> at X Y", with " looked for in LEFT TOP RIGHT BOTTOM" where the mouse
// is sent to find it.
void LogNearest(const char* what, float x, float y, const SBox* box = nullptr)
{
    std::string line =
        std::string("TownMode: nearest ") + what + " at " + std::to_string(int(x)) + " " + std::to_string(int(y));
    if (box != nullptr)
        line += " looked for in " + std::to_string(box->left) + " " + std::to_string(box->top) + " " +
                std::to_string(box->right) + " " + std::to_string(box->bottom);
    NOrvane::Log().Write(4, (line + "\n").c_str());
}

// Where the mouse finds an object of the codes in the rectangle of the display (for the window
// tests): the view's own picking asked on a grid of points.
bool LogPicked(CLightningView& view, const char* what, std::uint32_t lowest, std::uint32_t highest, int x0, int y0,
               int x1, int y1, int step)
{
    for (int y = y0; y <= y1; y += step)
        for (int x = x0; x <= x1; x += step) {
            view.PickAt(float(x), float(y), 1);
            const SPlacedNode* hover = view.m_hover;
            const bool found = hover != nullptr && hover->typeCode >= lowest && hover->typeCode <= highest;
            view.MouseLeft();
            if (found) {
                NOrvane::Log().Write(
                    4, (std::string("TownMode: ") + what + " at " + std::to_string(x) + " " + std::to_string(y) + "\n")
                           .c_str());
                return true;
            }
        }
    return false;
}

}  // namespace

void CTownMode::LogInhabitant(CLightningView& view)
{
    // Every 10 frames: where the citizen nearest to the middle of the display stands now
    // ("TownMode: inhabitant at X Y", for the window tests that click him).
    if (++m_inhabitantLogFrames < 10)
        return;
    m_inhabitantLogFrames = 0;
    int w = 0, h = 0;
    view.Size(w, h);
    float bestX = -1, bestY = -1, best = 1e12f;
    view.ForEachCreature([&](CCreature& c) {
        float x = 0, y = 0;
        if (!view.CitizenOnScreen(c, x, y) || x < 40 || y < 60 || x > float(w - 40) || y > float(h - 200))
            return;
        // One who stands still is easiest to find again: he counts as much nearer.
        const float still = c.m_vx == 0 && c.m_vy == 0 ? 0.01f : 1.0f;
        const float d = still * ((x - float(w) / 2) * (x - float(w) / 2) + (y - float(h) / 2) * (y - float(h) / 2));
        if (d < best) {
            best = d;
            bestX = x;
            bestY = y;
        }
    });
    if (bestX >= 0)
        NOrvane::Log().Write(
            4, ("TownMode: inhabitant at " + std::to_string(int(bestX)) + " " + std::to_string(int(bestY)) + "\n")
                   .c_str());
}

void CTownMode::LogPalaceMarker(const CLightningView& view)
{
    int left = 0, top = 0, width = 0, height = 0;
    const std::string line = view.PalaceMarkerRect(left, top, width, height)
                                 ? "at " + std::to_string(left) + " " + std::to_string(top) + " " +
                                       std::to_string(width) + " " + std::to_string(height)
                                 : "none";
    if (line == m_palaceMarkerLogged)
        return;
    m_palaceMarkerLogged = line;
    NOrvane::Log().Write(4, ("TownMode: palace offer marker " + line + "\n").c_str());
}

void CTownMode::LogHouses(CLightningView& view)
{
    if (m_houseLogFrames > 0 && --m_houseLogFrames > 0)
        return;
    if (m_houseLogFrames == 0) {
        // Once a town: the house nearest to the middle of the view.
        m_houseLogFrames = -1;
        float x = 0, y = 0;
        if (Nearest(view, 63, 68, x, y))
            LogNearest("house", x, y, &kHouseBox);
    }
    // Whenever the view has moved: where the mouse finds a house and the market hall now, and
    // where the market hall is when it finds none.
    if (view.m_centreX == m_checkedX && view.m_centreY == m_checkedY)
        return;
    m_checkedX = view.m_centreX;
    m_checkedY = view.m_centreY;
    LogHouseInView(view);
    LogMarketHallInView(view);
    // The landmark, the squares and the harbour's first ship, wherever they stand now.
    float x = 0, y = 0;
    if (Nearest(view, 47, 47, x, y))
        LogNearest("landmark", x, y);
    if (Nearest(view, 26, 26, x, y))
        LogNearest("square tile", x, y);
    // The longest laid street, end to end (the town square may pave over short ones).
    if (CStadt* town = view.m_base.Town()) {
        const CStreetSystem& streets = town->GetStreets();
        float best = -1, ax = 0, ay = 0, bx = 0, by = 0;
        for (unsigned i = 0; i < streets.GetCount(); ++i) {
            const CStreetSegment& seg = streets.GetSegment(i);
            if (!seg.IsValid() || seg.Start() == seg.End())
                continue;
            float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            CLightningView::TileToWorld(seg.x0, seg.y0, x0, y0);
            CLightningView::TileToWorld(seg.x1, seg.y1, x1, y1);
            x0 = (x0 - view.m_visLeft) / view.m_zoom;
            y0 = (y0 - view.m_visTop) / view.m_zoom;
            x1 = (x1 - view.m_visLeft) / view.m_zoom;
            y1 = (y1 - view.m_visTop) / view.m_zoom;
            const float dx = x1 - x0, dy = y1 - y0;
            if (dx * dx + dy * dy > best) {
                best = dx * dx + dy * dy;
                ax = x0, ay = y0, bx = x1, by = y1;
            }
        }
        if (best >= 0)
            NOrvane::Log().Write(4,
                                 ("TownMode: street from " + std::to_string(int(ax)) + " " + std::to_string(int(ay)) +
                                  " to " + std::to_string(int(bx)) + " " + std::to_string(int(by)) + "\n")
                                     .c_str());
    }
    if (!view.HarbourShips().empty()) {
        const SHarbourShip& ship = view.HarbourShips().front();
        int left = 0, top = 0, w = 0, h = 0;
        if (view.HarbourShipRect(ship, left, top, w, h))
            NOrvane::Log().Write(4,
                                 ("TownMode: harbour ship at " + std::to_string(left) + " " + std::to_string(top) +
                                  " " + std::to_string(w) + " " + std::to_string(h) + " flag " +
                                  std::to_string(ship.flagKind) + " condition " + std::to_string(ship.condition) + "\n")
                                     .c_str());
    }
}

bool CTownMode::LogHouseInView(CLightningView& view)
{
    return LogPicked(view, "house", 63, 70, kHouseBox.left, kHouseBox.top, kHouseBox.right, kHouseBox.bottom, 12);
}

bool CTownMode::LogMarketHallInView(CLightningView& view)
{
    // Only around the hall's cell, and only in the market hall's box: the picture of a building
    // stands above its cell.
    float x = 0, y = 0;
    if (!Nearest(view, MARKET_HALL, MARKET_HALL, x, y))
        return false;
    LogNearest("market hall", x, y, &kMarketHallBox);
    const SBox& box = kMarketHallBox;
    if (x < box.left - 72 || x > box.right + 72 || y < box.top || y > box.bottom + 120)
        return false;
    return LogPicked(view, "market hall", MARKET_HALL, MARKET_HALL, std::max(box.left, int(x) - 72),
                     std::max(box.top, int(y) - 120), std::min(box.right, int(x) + 72),
                     std::min(box.bottom, int(y) + 24), 6);
}

void CTownMode::ReleaseTown()
{
    if (CLightningView* view = View())
        view->ReleaseTown();
}

bool CTownMode::Held(int vk) const
{
    return keyHeld ? keyHeld(vk) : IsKeyDownInGameWindow(vk);
}

bool CTownMode::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    CLightningView* view = View();
    if (view == nullptr || event == nullptr || !view->IsVisible() || target != view)
        return false;
    auto* mouse = dynamic_cast<NVelLib::CMouseEvent*>(event);
    const auto pass = [view, mouse, this](int left, int right) {
        if (mouse == nullptr)
            return;
        view->SetModifiers(Held(int(VK_CONTROL)), Held(int(VK_SHIFT)));
        if ((mouse->Buttons() & 1u) != 0)
            view->OnMouse(mouse->Pos(), left);
        else if ((mouse->Buttons() & 4u) != 0)
            view->OnMouse(mouse->Pos(), right);
    };
    // A house click may open a window, or take the view away: nothing of it is used after.
    switch (event->Type()) {
    case NVelLib::CEvent::EV_MOUSEMOVE:
        if (mouse != nullptr)
            view->OnMouse(mouse->Pos(), 255);
        break;
    case NVelLib::CEvent::EV_MOUSEDOWN:
        pass(0, 2);
        break;
    case NVelLib::CEvent::EV_MOUSEUP:
        pass(1, 3);
        break;
    case NVelLib::CEvent::EV_MOUSEDBLCLICK:
        pass(4, 5);
        break;
    // The wheel zooms through the game screen's filter, which keeps it from the view while a
    // window or a blocker is open.
    case NVelLib::CEvent::EV_LEAVE:
        view->MouseLeft();
        break;
    case NVelLib::CEvent::EV_BEGINDRAW:
        ++m_framesSeen;
        LogHouses(*view);
        LogPalaceMarker(*view);
        LogInhabitant(*view);
        LogBattleShips();
        FrameUpdate();
        if (ITownMenu* menu = m_screen.GetGameMenu())
            menu->UpdateShipInfo();
        break;
    default:
        break;
    }
    return false;
}

bool CTownMode::BattleShipOnScreen(std::uint8_t slot, float& x, float& y) const
{
    const CLightningView* view = View();
    const CSeaBattle* sea = view != nullptr && view->m_harbourBattle ? view->m_base.BattleScene() : nullptr;
    const CShipLocal* ship = sea != nullptr ? sea->GetLocal(slot) : nullptr;
    if (ship == nullptr || ship->towerColumn != 255 || ship->state == 0 || ship->state == 1 || ship->state == 3)
        return false;
    view->GetObjectViewPos(ship->motion.x, ship->motion.y, x, y);
    return std::isfinite(x) && std::isfinite(y);
}

void CTownMode::PlaceBattleMarkers(bool reset)
{
    if (CLightningView* view = View())
        view->PlaceBattleMarkers(reset);
}

void CTownMode::CenterCamera(bool battle)
{
    CLightningView* view = View();
    if (view == nullptr)
        return;
    if (!battle) {
        view->Scroll(0, 0);
        return;
    }
    const CSeaBattle* sea = view->m_harbourBattle ? view->m_base.BattleScene() : nullptr;
    if (sea == nullptr)
        return;
    const CShipBase* ship = sea->FindControlledShip();
    const CHaendlerHandle player = GetPlayerHandle();
    for (std::uint8_t slot = 0; ship == nullptr && slot < 10; ++slot)
        if (const CShipBase* s = sea->GetShip(slot))
            if (const CSchiff* record = s->GetShipRecord(); record != nullptr && record->GetOwner() == player)
                ship = s;
    if (const auto* local = dynamic_cast<const CShipLocal*>(ship))
        view->ScrollTo(local->motion.x, local->motion.y);
}

void CTownMode::LogBattleShips()
{
    const CLightningView* view = View();
    if (view == nullptr || !view->m_harbourBattle || m_screen.GetViewMode() != CGameScreen::TOWN_BATTLE)
        return;
    const unsigned now = NowMs();
    if (m_shipsLoggedAt != 0 && now - m_shipsLoggedAt < 1000)
        return;
    m_shipsLoggedAt = now;
    const CSeaBattle* sea = view->m_base.BattleScene();
    for (std::uint8_t slot = 0; sea != nullptr && slot < CSeaBattle::SLOTS; ++slot) {
        float x = 0, y = 0;
        if (BattleShipOnScreen(slot, x, y))
            NOrvane::Log().Write(4, ("TownMode: battle ship " + std::to_string(slot) + " type " +
                                     std::to_string(sea->GetLocal(slot)->type) + " state " +
                                     std::to_string(sea->GetLocal(slot)->state) + " at " + std::to_string(int(x)) +
                                     " " + std::to_string(int(y)) + "\n")
                                        .c_str());
    }
    // Where the steered ship is: the battle's coast keeps it on the water.
    if (const CShipBase* steered = sea != nullptr ? sea->FindControlledShip() : nullptr)
        if (const auto* local = dynamic_cast<const CShipLocal*>(steered))
            NOrvane::Log().Write(4, sea->GetCoastHolder().IsOnLand(local->motion.x, local->motion.y)
                                        ? "TownMode: the player's ship is on the land\n"
                                        : "TownMode: the player's ship is on the water\n");
}

bool CTownMode::CapsLockOn() const
{
    if (m_screen.capsLock)
        return m_screen.capsLock();
    BYTE state[256] = {};
    return GetKeyboardState(state) && (state[VK_CAPITAL] & 1) != 0;
}

void CTownMode::FrameUpdate()
{
    StepInhabitantInfo();
    CLightningView* view = View();
    if (view == nullptr || m_screen.IsViewInputBlocked())
        return;
    if (!(focused ? focused() : IsGameWindowActive()))
        return;
    // With Caps Lock on the camera follows the battle's ship the player steers.
    if (m_screen.GetViewMode() == CGameScreen::TOWN_BATTLE && CapsLockOn())
        CenterCamera(true);
    view->m_frameTime = float(frameMs ? frameMs() : NDrawSupport::FrameTime(*view)) * 0.001f;
    if (Held(int(VK_NEXT)))
        view->ZoomIn();
    else if (Held(int(VK_PRIOR)))
        view->ZoomOut();
    view->UpdateZoom();
    // The keys scroll while the interface bar shows the town's small map and the mouse is not
    // moving the view on it.
    const CTownMap* map = CTownMap::Current();
    if (!keyScroll || map == nullptr || map->IsActive())
        return;
    int dx = 0, dy = 0;
    const bool up = Held(int(VK_UP)), down = Held(int(VK_DOWN)), left = Held(int(VK_LEFT)), right = Held(int(VK_RIGHT));
    if (up || down || left || right) {
        dy = up == down ? 0 : up ? -1 : 1;
        dx = left == right ? 0 : left ? -1 : 1;
    } else {
        NVelLib::CPoint mouse;
        if (NVelLib::CWindowManager* wm = CBaseControl::CurrentWindowManager())
            mouse = m_screen.cursor ? m_screen.cursor() : wm->GetMousePos();
        switch (m_screen.GetEdgeScrollDirection(mouse)) {
        case 1:
            dx = -1;
            break;
        case 2:
            dy = -1;
            break;
        case 3:
            dx = 1;
            break;
        case 4:
            dy = 1;
            break;
        case 5:
            dx = -1;
            dy = -1;
            break;
        case 6:
            dx = 1;
            dy = -1;
            break;
        case 7:
            dx = -1;
            dy = 1;
            break;
        case 8:
            dx = 1;
            dy = 1;
            break;
        default:
            m_screen.ResetScrollState();
            break;
        }
    }
    if (dy != 0)
        view->Scroll(0, float(dy * kScrollStep));
    if (dx != 0)
        view->Scroll(float(dx * kScrollStep), 0);
}
