#include "veldemo/TownScene.h"

#include "Frontend2D/TextFormat.h"
#include "Simulation/CArchiveFile.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Towns/CHouseMap.h"
#include "Simulation/Towns/CStadt.h"
#include "Src/CDrawable.h"
#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/CStringManager.h"
#include "Src/VelLibEngine.h"
#include "Synchronisation/CGameFlow.h"
#include "demowindow/CDemoWindow.h"
#include "services/CTM2ExtLoader.h"
#include "townview/CAnimController.h"
#include "townview/CCreatureClasses.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"
#include "townview/CTownEffects.h"
#include "townview/CTownSceneHooks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

using namespace NVelLib;

namespace {

// The town view, a child of the page (the page owns it).
CLightningView* g_view = nullptr;
// The view's 3D scene (trees, towers, the water, the coast) and its fire and smoke.
CTownSceneHooks g_sceneHooks;

// While the window test asks the picture to hold still, the creatures' and the animations'
// clocks stand.
std::uint32_t g_stillTime = 0;
std::uint32_t StillClock()
{
    return g_stillTime;
}
std::uint32_t g_stillAnimationTime = 0;
std::uint32_t StillAnimationClock()
{
    return g_stillAnimationTime;
}

// The creatures in the visible area: walkers and birds.
void CountCreatures(int& walkers, int& birds)
{
    walkers = birds = 0;
    g_view->ForEachCreature([&](CCreature& c) {
        const auto* w = dynamic_cast<CRouteWalker*>(&c);
        if (w == nullptr || c.PixelX() < g_view->m_visLeft || c.PixelX() > g_view->m_visRight ||
            c.PixelY() < g_view->m_visTop || c.PixelY() > g_view->m_visBottom + 60)
            return;
        ++(w->IsBird() ? birds : walkers);
    });
}

// Over the town view: the frames of the hovered and the clicked building.
class CTownFrames : public CDrawable {
public:
    explicit CTownFrames(CObject* parent) : CDrawable("TownFrames", parent, ID_NONE)
    {
        SetPos(0, 0);
        SetSize(800, 600);
    }
    const SPlacedNode* m_clicked = nullptr;

protected:
    void OnDraw(CDrawEvent* e) override
    {
        CDrawable::OnDraw(e);
        CRenderData* data = e->RenderData();
        if (!data || !data->m_pRenderer2D || !g_view)
            return;
        NVantorra::IRenderer2D* r = data->m_pRenderer2D;
        const std::uint32_t old = r->SetConstantColor(0xFFFFFFFFu);
        Frame(r, g_view->m_hover, 0xFFFFE000u);
        Frame(r, m_clicked, 0xFFFF2020u);
        r->SetConstantColor(old);
    }

private:
    // A frame around the image of the node's object.
    void Frame(NVantorra::IRenderer2D* r, const SPlacedNode* node, std::uint32_t colour)
    {
        if (node == nullptr)
            return;
        CTownObject* o = g_view->At(node->slot);
        if (o == nullptr || o->ImageWidth() == 0)
            return;
        float x = 0, y = 0;
        CLightningView::TileToWorld(node->column, node->row, x, y);
        const int left = static_cast<int>(x - o->FootprintA() * 17 - g_view->m_visLeft);
        const int top = static_cast<int>(y - o->ImageHeight() - g_view->m_visTop);
        const int right = left + o->ImageWidth(), bottom = top + o->ImageHeight();
        const NVantorra::LinePoint box[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
        r->SetConstantColor(colour);
        r->DrawPolyline(box, 5);
        const NVantorra::LinePoint inner[5] = {{left + 1, top + 1},
                                               {right - 1, top + 1},
                                               {right - 1, bottom - 1},
                                               {left + 1, bottom - 1},
                                               {left + 1, top + 1}};
        r->DrawPolyline(inner, 5);
    }
};

// The sea below the town view's water (the water colour of the ground's layers).
constexpr std::uint32_t SEA_COLOUR = 0xFF2E5E8Eu;

class CTownPage : public CDrawable {
public:
    CTownPage() : CDrawable("Town", nullptr, ID_NONE)
    {
        SetPos(0, 0);
        SetSize(800, 600);
        m_connection = HouseClickedSignal.connect([this](std::uint32_t kind, CGebaeudeHandle) {
            m_clickedKind = static_cast<int>(kind);
            if (m_frames)
                m_frames->m_clicked = g_view->m_hover;
        });
    }
    ~CTownPage() override
    {
        SetCreatureClock(nullptr);
        m_connection.disconnect();
        g_view = nullptr;
    }
    void SetFrames(CTownFrames* frames) { m_frames = frames; }
    // Without the town's 3D scene nothing draws below the see-through water: the page then
    // clears the picture to the sea's colour before the view draws, so that what moved over the
    // water (birds, a flamingo) leaves no trail.
    void ClearEachFrame(bool clear) { m_clear = clear; }

protected:
    void OnMouseMove(CMouseEvent* e) override
    {
        // The view picks the house under the mouse as it draws.
        g_view->OnMouse(e->Pos(), 255);
        CDrawable::OnMouseMove(e);
    }
    void OnBeginDraw(CDrawEvent* e) override
    {
        // The view's frame time, as the town mode hands it over in the game.
        const auto now = std::chrono::steady_clock::now();
        if (m_last.time_since_epoch().count() != 0 && g_view)
            g_view->m_frameTime = std::min(0.25f, std::chrono::duration<float>(now - m_last).count());
        m_last = now;
        const bool still = CDemoWindow::StillRequested();
        if (still != m_still) {
            g_stillTime = CreatureClockNow();
            SetCreatureClock(still ? StillClock : nullptr);
            g_stillAnimationTime = AnimationNow();
            SetAnimationClock(still ? StillAnimationClock : nullptr);
            m_still = still;
        }
        if (still && g_view)
            g_view->m_frameTime = 0;
        if (m_clear && NVelLib::g_pEngineDevice != nullptr)
            NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_TARGET | NVantorra::CLEAR_ZBUFFER, SEA_COLOUR, 1.0f, 0);
        if (g_view && now - m_lastReport > std::chrono::seconds(1)) {
            m_lastReport = now;
            int walkers = 0, birds = 0;
            CountCreatures(walkers, birds);
            std::cerr << "veldemo: " << walkers << " walkers and " << birds << " birds in view\n";
        }
        CDrawable::OnBeginDraw(e);
    }
    void OnMouseDown(CMouseEvent* e) override
    {
        m_clickedKind = -1;
        if ((e->Buttons() & 1) != 0)
            g_view->OnMouse(e->Pos(), 0);
        if (m_clickedKind >= 0)
            std::cerr << "veldemo: building clicked, kind " << m_clickedKind << "\n";
        CDrawable::OnMouseDown(e);
    }
    void OnMouseUp(CMouseEvent* e) override
    {
        g_view->OnMouse(e->Pos(), 1);
        CDrawable::OnMouseUp(e);
    }

private:
    CTownFrames* m_frames = nullptr;
    std::chrono::steady_clock::time_point m_last{};
    std::chrono::steady_clock::time_point m_lastReport{};
    bool m_still = false;
    bool m_clear = false;
    int m_clickedKind = -1;
    sigc::connection m_connection;
};

// The harbour: the view looks at the town's docks; a house near the middle burns; the demo says
// where on the screen the flames, a tree and open water are.
void LookAtTheHarbour()
{
    // The view over the shore: of the views across the map, the one whose picture is closest to
    // a third water, and whose land holds the most trees.
    const CHouseMap* map = g_view->m_base.m_houseMap;
    float cx = 2176, cy = 1186;
    double bestScore = 1e9;
    for (int column = 8; map != nullptr && column < CLightningView::COLUMNS - 8; column += 4)
        for (int row = 16; row < CLightningView::ROWS - 16; row += 8) {
            float x = 0, y = 0;
            CLightningView::TileToWorld(column, row, x, y);
            g_view->CentreOn(x, y);
            int water = 0, all = 0, trees = 0;
            for (int sy = 20; sy < 600; sy += 40)
                for (int sx = 20; sx < 800; sx += 40) {
                    int c = 0, r = 0;
                    const bool on = CLightningView::ScreenToTile(static_cast<int>(g_view->m_visLeft) + sx,
                                                                 static_cast<int>(g_view->m_visTop) + sy, c, r);
                    water += !on || map->GetKind(CHouseMap::Index(c, r)) >= CHouseMap::WATER ? 1 : 0;
                    const SPlacedNode* n = on ? g_view->NodeAt(c, r) : nullptr;
                    trees += n != nullptr && n->typeCode == 5 ? 1 : 0;
                    ++all;
                }
            const double score = std::abs(double(water) / all - 0.33) - 0.004 * trees;
            if (score < bestScore) {
                bestScore = score;
                cx = x;
                cy = y;
            }
        }
    g_view->CentreOn(cx, cy);
    auto onScreen = [](int column, int row, int& x, int& y) {
        float wx = 0, wy = 0;
        CLightningView::TileToWorld(column, row, wx, wy);
        x = static_cast<int>(wx - g_view->m_visLeft);
        y = static_cast<int>(wy - g_view->m_visTop);
        return x > 40 && x < 760 && y > 40 && y < 560;
    };
    // The burning house: the house nearest to the middle of the screen.
    const SPlacedNode* burning = nullptr;
    int best = 1 << 30;
    for (const SPlacedNode& o : g_view->Nodes()) {
        int x = 0, y = 0;
        if (o.typeCode == 5 || o.typeCode == 25 || o.typeCode == 26 || o.typeCode == 39 ||
            g_view->NodeAt(o.column, o.row) != &o || !onScreen(o.column, o.row, x, y) || y < 120)
            continue;
        const int d = std::abs(x - 400) + std::abs(y - 300);
        if (d < best) {
            best = d;
            burning = &o;
        }
    }
    if (burning != nullptr) {
        float fx = 0, fy = 0;
        CLightningView::TileToWorld(burning->column, burning->row, fx, fy);
        CTownObject* obj = g_view->At(burning->slot);
        const float roof = obj != nullptr ? static_cast<float>(obj->ImageHeight()) * 0.55f : 40.0f;
        for (int k = 0; k < 3; ++k)
            g_view->Effects().AddFire(burning->column | burning->row << 8 | k << 16, fx - 12.0f + 12.0f * k,
                                      fy - roof + 4.0f * (k % 2), 0.0f, fy);
        std::cerr << "veldemo: fire at " << static_cast<int>(fx - g_view->m_visLeft) << " "
                  << static_cast<int>(fy - roof - 20 - g_view->m_visTop) << "\n";
    }
    // A tree, the one nearest to the middle.
    best = 1 << 30;
    int tx = -1, ty = -1;
    for (const SPlacedNode& o : g_view->Nodes()) {
        int x = 0, y = 0;
        if (o.typeCode != 5 || !onScreen(o.column, o.row, x, y))
            continue;
        const int d = std::abs(x - 400) + std::abs(y - 300);
        if (d < best) {
            best = d;
            tx = x;
            ty = y;
        }
    }
    if (tx >= 0)
        std::cerr << "veldemo: tree at " << tx << " " << ty << "\n";
    // Open water: a point of the picture with water all around it, nearest to the middle.
    best = 1 << 30;
    int wx = -1, wy = -1;
    auto waterAt = [&](int sx, int sy) {
        int c = 0, r = 0;
        const bool on = CLightningView::ScreenToTile(static_cast<int>(g_view->m_visLeft) + sx,
                                                     static_cast<int>(g_view->m_visTop) + sy, c, r);
        return !on || map == nullptr || map->GetKind(CHouseMap::Index(c, r)) >= CHouseMap::WATER;
    };
    for (int sy = 12; sy < 588; sy += 4)
        for (int sx = 22; sx < 778; sx += 4) {
            bool open = true;
            for (int dy = -12; dy <= 12 && open; dy += 4)
                for (int dx = -22; dx <= 22 && open; dx += 4)
                    open = waterAt(sx + dx, sy + dy);
            const int d = std::abs(sx - 400) + std::abs(sy - 300);
            if (open && d < best) {
                best = d;
                wx = sx;
                wy = sy;
            }
        }
    if (wx >= 0)
        std::cerr << "veldemo: water at " << wx << " " << wy << "\n";
}

// The soldiers of the demo's land battle march to and fro along the shore, 180 map units from
// their start; the battle's callback moves them by the view's frame time.
struct SMarch {
    float x, y;  // the start
    float dx, dy;  // the way along the shore
    float t;
    bool forward;
};
std::vector<std::unique_ptr<SMarch>> g_marches;

void MarchSoldier(CSoldierCreature& soldier)
{
    auto* m = static_cast<SMarch*>(soldier.GetUserData());
    if (m == nullptr || g_view == nullptr)
        return;
    const float step = 24 * g_view->m_frameTime;
    m->t += m->forward ? step : -step;
    if (m->t > 180 || m->t < 0)
        m->forward = !m->forward;
    m->t = std::clamp(m->t, 0.0f, 180.0f);
    soldier.SetPosition(static_cast<std::int32_t>((m->x + m->t * m->dx) * 65536),
                        static_cast<std::int32_t>((m->y + m->t * m->dy) * 65536));
    soldier.SetFacing(m->forward ? 64 : 192);
    soldier.SetSoldierAction(0x43);
}

}  // namespace

CDrawable* BuildTownBattleScene(std::string& error)
{
    CDrawable* page = BuildTownScene(error);
    if (page == nullptr)
        return nullptr;
    // The battle's page shows the town with its 3D scene: the harbour's ships are its models.
    static_cast<CTownPage*>(page)->ClearEachFrame(true);
    // The battle is fought in the first town whose harbour has ships at their berths.
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr && g_view->HarbourShips().empty();
         town = g_Towns.GetNext(town->GetHandle()))
        g_view->SetTown(town->GetHandle());
    if (g_view->HarbourShips().empty()) {
        const CStadt* home = g_view->m_base.Town();
        error = "no ship lies in a town's harbour (" + std::to_string(g_view->HarbourShipModels().Berths().size()) +
                " berths, " + std::to_string(home != nullptr ? home->GetPlaceLists().Convoys.GetCount() : 0) +
                " convoys)";
        delete page;
        return nullptr;
    }
    // The land battle: no walkers, the soldiers of both sides on the quay before the docks.
    g_view->EnterLandBattle();
    const SHarbourShip& ship = g_view->HarbourShips().front();
    const CHouseMap* map = g_view->m_base.m_houseMap;
    float dockX = ship.x, dockY = ship.y;
    if (map != nullptr && map->harbourSite.x < CHouseMap::W)
        CLightningView::TileToWorld(map->harbourSite.x, map->harbourSite.y, dockX, dockY);
    // The way to the sea (direction 0 north, in eighths clockwise) and the shore across it.
    const std::uint8_t side = map != nullptr && map->seaSide < 8 ? map->seaSide : 4;
    const float angle = static_cast<float>(side) * 3.14159265f / 4;
    const float sx = std::sin(angle), sy = -std::cos(angle);
    g_marches.clear();
    for (int i = 0; i < 8; ++i) {
        const bool own = i < 4;
        // Each side in a file inland from the docks, the player's on the left of the enemy's.
        const float inland = 170 + static_cast<float>(i % 4) * 24;
        const float along = (own ? -330.0f : 30.0f) + static_cast<float>(i % 4) * 30;
        auto m = std::make_unique<SMarch>(
            SMarch{dockX - inland * sx - along * sy, dockY - inland * sy + along * sx, -sy, sx, 0, own});
        CCreature* c =
            g_view->AddCreature(static_cast<std::int32_t>(m->x * 65536), static_cast<std::int32_t>(m->y * 65536), 0,
                                own ? 37 : 38, 0, 32, 0, nullptr);
        g_marches.push_back(std::move(m));
        if (auto* soldier = dynamic_cast<CSoldierCreature*>(c)) {
            soldier->SetHealth(100);
            soldier->SetUserData(g_marches.back().get());
            soldier->SetUpdateCallback(MarchSoldier);
        }
    }
    // The first of each side is selected.
    g_view->ForEachCreature([](CCreature& c) {
        if (auto* soldier = dynamic_cast<CSoldierCreature*>(&c); soldier != nullptr && soldier->m_userData != nullptr)
            soldier->m_selected = static_cast<SMarch*>(soldier->m_userData) == g_marches[0].get() ||
                                  static_cast<SMarch*>(soldier->m_userData) == g_marches[4].get();
    });
    // Between the first ship and the soldiers.
    g_view->CentreOn((ship.x + dockX - 200 * sx) / 2, (ship.y - 60 + dockY - 200 * sy) / 2);
    std::cerr << "veldemo: land battle with " << g_marches.size() << " soldiers and " << g_view->HarbourShips().size()
              << " ships in the harbour\n";
    int left = 0, top = 0, width = 0, height = 0;
    if (g_view->HarbourShipRect(ship, left, top, width, height))
        std::cerr << "veldemo: ship at " << left << " " << top << " " << width << " " << height << "\n";
    return page;
}

CDrawable* BuildTownScene(std::string& error, bool harbour)
{
    try {
        g_GameFlow.StartNewGame();
    } catch (const std::exception& e) {
        error = std::string("no new game: ") + e.what();
        return nullptr;
    }
    CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr || player->GetHomeTown().Resolve() == nullptr) {
        error = "the new game has no home town";
        return nullptr;
    }
    // The game's texts name the houses.
    if (NVelLib::CStringManager* strings = NVelLib::g_pStringMgr)
        strings->AddScriptDir("scripts", true);
    LoadFormatTexts();
    // The page hosts the view as the town mode of the in-game screen will: the view draws the
    // town, its ground and objects, the frames come last.
    auto* page = new CTownPage;
    g_view = CLightningView::Create("CLightningView", page, 0);
    g_view->SetPos(0, 0);
    g_view->SetSize(800, 600);
    // The page takes the mouse here: the view's own input comes with the in-game screen.
    g_view->Enable(false);
    auto* frames = new CTownFrames(page);
    frames->Enable(false);
    page->SetFrames(frames);
    GetExtLoader();
    g_view->SetHooks(&g_sceneHooks);
    try {
        g_view->Init(CStadtHandle(), true);
        g_view->SetTown(player->GetHomeTown());
    } catch (const std::exception& e) {
        error = e.what();
        delete page;
        return nullptr;
    }
    g_view->Show(true);
    // No mouse over the view yet.
    g_view->MouseLeft();
    const std::uint32_t loaded = g_view->StaticCount();
    std::cerr << "veldemo: town laid out, " << loaded << " objects, " << g_view->Nodes().size() << " placed\n";
    if (harbour) {
        LookAtTheHarbour();
        return page;
    }
    // The demo looks at the church, and says where it stands on the screen for the window
    // test's mouse.
    for (const SPlacedNode& n : g_view->Nodes())
        if (n.typeCode == 30 && g_view->NodeAt(n.column, n.row) == &n) {
            float x = 0, y = 0;
            CLightningView::TileToWorld(n.column, n.row, x, y);
            // Of the views that keep the church on the screen, the one with the most buildings,
            // an animated one among them where it can.
            float bestX = x, bestY = y;
            int best = -1;
            auto animated = [](const SPlacedNode& o) {
                auto* b = dynamic_cast<CTownBuilding*>(g_view->At(o.slot));
                return b != nullptr && !b->Animations().empty() && b->Animations().back() != nullptr;
            };
            for (const SPlacedNode& c : g_view->Nodes()) {
                float cx = 0, cy = 0;
                CLightningView::TileToWorld(c.column, c.row, cx, cy);
                if (std::abs(cx - x) > 340 || std::abs(cy - (y - 60)) > 200)
                    continue;
                int count = 0;
                for (const SPlacedNode& o : g_view->Nodes()) {
                    float ox = 0, oy = 0;
                    CLightningView::TileToWorld(o.column, o.row, ox, oy);
                    const bool seen = std::abs(ox - cx) < 340 && std::abs(oy - 40 - cy) < 240;
                    count += seen ? (animated(o) ? 1000 : 1) : 0;
                }
                if (count > best) {
                    best = count;
                    bestX = cx;
                    bestY = cy;
                }
            }
            g_view->CentreOn(bestX, bestY);
            std::cerr << "veldemo: church at " << static_cast<int>(x - g_view->m_visLeft) << " "
                      << static_cast<int>(y - g_view->m_visTop) << "\n";
            // Where the window test looks for a flag that waves.
            for (const SPlacedNode& o : g_view->Nodes()) {
                float ox = 0, oy = 0;
                CLightningView::TileToWorld(o.column, o.row, ox, oy);
                CTownObject* obj = g_view->At(o.slot);
                if (!animated(o) || obj == nullptr || ox - g_view->m_visLeft < 40 || ox - g_view->m_visLeft > 760 ||
                    oy - obj->ImageHeight() - g_view->m_visTop < 10 || oy - g_view->m_visTop > 590)
                    continue;
                const CFrameSet& f = *obj->Graphics()->listA.back().front();
                std::cerr << "veldemo: flag at "
                          << static_cast<int>(ox - obj->FootprintA() * 17 + f.offsetX - g_view->m_visLeft) << " "
                          << static_cast<int>(oy - obj->ImageHeight() + f.offsetY - g_view->m_visTop) << "\n";
                break;
            }
            break;
        }
    return page;
}
