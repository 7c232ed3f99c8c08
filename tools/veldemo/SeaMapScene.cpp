/*
 * Starts a seeded demo world, runs it for a fixed number of ticks and turns its state into a tree
 * of drawables: the map as root, with town markers, ship markers, one route and one storm as
 * children. The scroll, chosen from a leading convoy and read back from the map, is the shared
 * offset that takes world positions to map positions. Ships, storm and mini map finish their setup
 * in signalCreated handlers, which run after the build function's locals are gone and so capture
 * copies. g_ships and g_worldStarted carry what the build started over to EndSeaMapScene.
 */
#include "veldemo/SeaMapScene.h"

#include "Frontend2D/CShipSymbols.h"
#include "Frontend2D/Drawables/CExTooltip.h"
#include "Frontend2D/Drawables/CMinimap.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CStorm.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/TownLocator.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/seamap/CLineStrip.h"
#include "screens/seamap/CSeamapStorm.h"
#include "screens/seamap/CSeekarte.h"
#include "screens/seamap/CSeekarteRoute.h"
#include "screens/seamap/CSeekarteSchiff.h"
#include "screens/seamap/CSeekarteStadt.h"
#include "screens/seamap/CSheetShipSymbols.h"

#include "Drawables/CTextBox.h"
#include "Src/CContextObject.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CStringManager.h"
#include "Src/CTTipDrawable.h"
#include "Src/CTTipManager.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/HashName.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

using NVelLib::CDrawable;
using NVelLib::CPoint;

namespace {

// The map and the bar fill the screen height set in BuildSeaMapScene: 742 + 26 = 768.
constexpr int kViewW = 1024;
constexpr int kViewH = 742;
constexpr int kBar = 26;

// Owns the ship pictures. CSeekarteSchiff::symbols is a bare pointer to the same object, so it has
// to be cleared before this is reset.
std::unique_ptr<CSheetShipSymbols> g_ships;

// Says in the log when the tool tip comes up and what it shows.
class CTipWatch : public CDrawable {
public:
    using CDrawable::CDrawable;
    using CDrawable::Initialized;

protected:
    // Polls on each draw and compares the tip's visibility with that of the draw before, so one
    // line is logged per appearance. A tip that moves while it stays visible logs nothing more.
    void OnDraw(NVelLib::CDrawEvent*) override
    {
        const NVelLib::CContextObject context;
        NVelLib::CVantorraClient* client = context.Context().Get();
        NVelLib::CWindowManager* wm = client ? client->WindowManager() : nullptr;
        auto* tip = wm ? wm->ToolTipDrawable() : nullptr;
        const bool shown = tip && static_cast<CDrawable*>(tip)->IsVisible();
        if (shown && !m_shown) {
            auto* d = static_cast<CDrawable*>(tip);
            CPoint at;
            d->AbsPos(at);
            int w = 0, h = 0;
            d->Size(w, h);
            std::cerr << "veldemo: tool tip shown at " << at.x << " " << at.y << " size " << w << " " << h << "\n";
        }
        // Stored for hidden tips too, otherwise a second appearance would not count as new.
        m_shown = shown;
    }
    void OnHit(NVelLib::CHitEvent* event) override { event->Ignore(); }

private:
    bool m_shown = false;
};
// Tells EndSeaMapScene whether there is a game to reset.
bool g_worldStarted = false;

// Five sizes by population, each upper bound exclusive: 1499 gives 0, 1500 gives 1, 7999 gives 3
// and 8000 gives 4.
int LogoKind(const CStadt& town)
{
    const int people = town.GetPopulation();
    return people < 1500 ? 0 : people < 3000 ? 1 : people < 5000 ? 2 : people < 8000 ? 3 : 4;
}

// Tests a world position against the view at scroll, widened by margin on all four sides; a
// negative margin shrinks it. With scroll (0, 0) and margin -150, x passes from 150 to 873 and y
// from 150 to 591.
bool InView(MapPos p, CPoint scroll, int margin)
{
    return p.x >= scroll.x - margin && p.y >= scroll.y - margin && p.x < scroll.x + kViewW + margin &&
           p.y < scroll.y + kViewH + margin;
}

// Returns with nothing changed when there is no client, window manager or factory. If the
// factory's tip is not a CExTooltip, the window manager is given no new tip drawable, but the
// delay and the enabling still take effect.
void SetUpToolTips()
{
    const NVelLib::CContextObject context;
    NVelLib::CVantorraClient* client = context.Context().Get();
    NVelLib::CWindowManager* wm = client ? client->WindowManager() : nullptr;
    if (!wm || !NVelLib::g_pDrawableFab)
        return;
    CDrawable* tip = NVelLib::g_pDrawableFab->CreateTypeRaw("CExTooltip", "Starling_Tooltip", nullptr);
    if (!tip)
        return;
    tip->Create();
    if (auto* extended = dynamic_cast<CExTooltip*>(tip)) {
        // The plain form of the tip (the demo layout's template has no text of its own): the
        // text in a light face with a dark shadow, at the mouse.
        auto* text = static_cast<NVelLib::CTextBox*>(NVelLib::CTextBox::CreateDrawableRaw("TipText", extended));
        text->SetSize(300, 22);
        text->Font(NVelLib::CFontPtr("fonts/sans16.fnt", nullptr));
        // Slot 0 is the face and slot 1 the shadow, both ARGB with full alpha.
        text->Colour(0, 0xFFFFF4C8u);
        text->Colour(1, 0xFF000000u);
        text->ShadowType(1);
        text->ShadowSize(1);
        text->Create();
        extended->SetSimpleText(text);
        extended->Floating(true);
        wm->ToolTipDrawable(extended);
    }
    wm->SetToolTipDelay(300);
    wm->EnableToolTips();
    if (client->ToolTipManager())
        client->ToolTipManager()->EnableTTGroup(NVelLib::DEFAULT_TTIP_GROUP, true);
}

}  // namespace

// The order of the steps matters: drawable types are registered before drawables are made, the
// world has run before its convoys are read, the scroll is settled before anything is placed by
// it, and the storm's eye is chosen before the ship handlers copy it.
CDrawable* BuildSeaMapScene(bool everything)
{
    if (NVelLib::g_pDrawableFab) {
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        NGameDrawableTypes::RegisterMainGameTypes(*NVelLib::g_pDrawableFab);
    }
    try {
        // Set before the start, so that each run asks for the same world and the logged positions
        // can be compared.
        g_GameFlow.newGameSeed = 7;
        g_GameFlow.StartNewGame();
        // Set before the ticks: if one of them throws, the started world is still reset by
        // EndSeaMapScene.
        g_worldStarted = true;
        g_GameFlow.autoSavePeriod = 0;
        // 512 ticks, two days of 256. The flag is true on ticks 7, 15, 23 and so on, 64 times in
        // all.
        for (int t = 0; t < 2 * 256; ++t)
            g_GameFlow.Tick(t % 8 == 7);
    } catch (const NOrvane::CException& e) {
        // Only this exception type becomes a null page; others pass on to the caller.
        std::cerr << "veldemo: the demo world does not start: " << e.what() << "\n";
        return nullptr;
    }
    if (NVelLib::CStringManager* strings = NVelLib::g_pStringMgr)
        strings->AddScriptDir("scripts", true);
    LoadFormatTexts();
    // The sea map is laid out for 1024 x 768.
    if (NVelLib::g_pEngineDevice) {
        // The current parameters are read first, so that only the width and height in the first
        // two slots change and the other twelve go back as they were.
        std::uint32_t params[14] = {};
        NVelLib::g_pEngineDevice->GetPresentationParameters(params);
        params[0] = 1024;
        params[1] = 768;
        NVelLib::g_pEngineDevice->SetPresentationParameters(params);
        const NVelLib::CContextObject context;
        if (NVelLib::CVantorraClient* client = context.Context().Get())
            client->SetupChange(params);
    }
    CSeekarteStadtGfx::Create();
    g_ships = std::make_unique<CSheetShipSymbols>();
    CSeekarteSchiff::symbols = g_ships.get();

    // The first convoy under way decides the view.
    CKonvoi* leader = nullptr;
    // The leader is the convoy with the most towns well inside a view centred on it. Starting at
    // -1 lets a convoy with no town near it lead, and the strict comparison below keeps the
    // earlier one on a tie.
    int best = -1;
    for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle())) {
        // Skips convoys lying in a town and those whose way has fewer than two points, which would
        // give no route line to draw.
        if (!k->Town.IsEmpty() || !k->GetWay() || k->GetWay()->Length() < 2)
            continue;
        const MapPos p = k->GetPosition();
        // The corner of a view centred on the convoy: for one at (2000, 1500) it is (1488, 1129).
        const CPoint around(p.x - kViewW / 2, p.y - kViewH / 2);
        int near = 0;
        NTownLocator::ForEach([&](const NTownLocator::STown& t) {
            near += InView(t.pos, around, -150) ? 1 : 0;
            return true;
        });
        if (near > best) {
            best = near;
            leader = k;
        }
    }
    // Without a leader the view stays at the left limit and the top.
    CPoint scroll(CSeekarte::MIN_SCROLL_X, 0);
    if (leader) {
        const MapPos p = leader->GetPosition();
        scroll = CPoint(std::max(CSeekarte::MIN_SCROLL_X, p.x - kViewW / 2), std::max(0, p.y - kViewH / 2));
    }

    auto* map = static_cast<CSeekarte*>(CSeekarte::CreateDrawableRaw("Seekarte", nullptr));
    map->SetMapDir("images\\seekarte");
    map->SetSize(kViewW, kViewH);
    map->SetPos(0, kBar);
    map->SetSizeParams(scroll.x, scroll.y);
    // Read back because the map may settle on other values than those asked for; everything below
    // is placed by what it really shows.
    scroll = map->GetSizeParams();
    // Puts the point (dx, dy) of a drawable on a world position. A town at (2000, 1500) with
    // scroll (1488, 1129) and offsets 125 and 85 puts the marker's corner at (387, 286), so its
    // middle is at (512, 371).
    auto place = [&](CDrawable* d, MapPos at, int dx, int dy) {
        d->SetPos(at.x - scroll.x - dx, at.y - scroll.y - dy);
    };

    int towns = 0;
    NTownLocator::ForEach([&](const NTownLocator::STown& t) {
        CStadt* town = t.handle.Resolve();
        // The margin of 130 is more than half the 250 x 170 marker, so a town just outside the
        // view whose marker reaches into it is still shown. A handle that does not resolve is
        // skipped even with everything set.
        if (!town || (!everything && !InView(t.pos, scroll, 130)))
            return true;
        auto* marker = static_cast<CSeekarteStadt*>(
            CSeekarteStadt::CreateDrawableRaw("Town_" + std::to_string(t.handle.GetValue()), map));
        marker->SetSize(250, 170);
        marker->SetTown(t.handle);
        marker->SetLogo(LogoKind(*town));
        marker->SetName(TownNameText(t.handle));
        marker->SetCount(0);
        // What the sea map tells of a town: a good it lacks (the first whose stock is empty).
        marker->SetMissingGood(std::uint8_t(t.handle.GetSlotIndex() % 19));
        // Chosen by slot number, not by the town's state: slots 0, 3, 6 and so on get 0, the
        // others -1.
        marker->SetSettlers(t.handle.GetSlotIndex() % 3 == 0 ? 0 : -1);
        place(marker, t.pos, 125, 85);
        // Where a person would rest the mouse for the goods icon's tool tip.
        CPoint at;
        marker->Pos(at);
        // In screen coordinates: the marker's position is relative to the map, which starts kBar
        // below the top.
        const CPoint icon(at.x + marker->AnchorPos().x + 25 + 6, kBar + at.y + marker->AnchorPos().y - 5 + 6);
        // Every such place is named: a convoy's marker may lie over one of them.
        if (icon.x > 40 && icon.y > 60 && icon.x < kViewW - 200 && icon.y < kViewH - 100)
            std::cerr << "veldemo: goods icon at " << icon.x << " " << icon.y << "\n";
        ++towns;
        return true;
    });

    // A storm of the world in view, or one on the open sea of the view farthest from the towns.
    MapPos eye(std::int16_t(scroll.x + kViewW / 2), std::int16_t(scroll.y + kViewH / 2));
    bool found = false;
    // A storm of the world counts only when it lies at least 100 inside the view. The first one
    // found ends this walk and also skips the grid search below.
    for (CStorm* s = g_Storms.GetFirst(); s && !found; s = g_Storms.GetNext(s->GetHandle()))
        if (InView(s->GetPosition(), scroll, -100)) {
            eye = s->GetPosition();
            found = true;
        }
    // Any open point beats -1. If none is open, or there is no navigation data, the eye stays at
    // the view's centre.
    long long farthest = -1;
    for (int y = 150; !found && y <= kViewH - 150; y += 40)
        for (int x = 150; x <= kViewW - 150; x += 40) {
            const MapPos p(scroll.x + x, scroll.y + y);
            // Open sea all round the storm's middle.
            bool open = CNavData::Get() != nullptr;
            // Tests the point itself and sixteen points round it, 22.5 degrees apart at a distance
            // of 140; the first one on land ends the test.
            for (int k = 0; open && k < 16; ++k) {
                const double a = k * 3.14159265358979 / 8.0;
                open = CNavData::Get()->IsWater(p) &&
                       CNavData::Get()->IsWater(MapPos(p.x + int(140 * std::cos(a)), p.y + int(140 * std::sin(a))));
            }
            if (!open)
                continue;
            // Squared distances order the points as the distances would, without a root: 300
            // across and 400 down give 250000. The start value is larger than any of them, so the
            // first town replaces it.
            long long nearest = 1LL << 40;
            NTownLocator::ForEach([&](const NTownLocator::STown& t) {
                const long long dx = t.pos.x - p.x, dy = t.pos.y - p.y;
                nearest = std::min(nearest, dx * dx + dy * dy);
                return true;
            });
            if (nearest > farthest) {
                farthest = nearest;
                eye = p;
            }
        }
    int ships = 0;
    for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle())) {
        const MapPos p = k->GetPosition();
        if (!k->Town.IsEmpty() || (!everything && !InView(p, scroll, 60)))
            continue;
        auto* ship = static_cast<CSeekarteSchiff*>(
            CSeekarteSchiff::CreateDrawableRaw("Ship_" + std::to_string(k->GetHandle().GetValue()), map));
        // Types past the last one the marker knows share that last one.
        ship->SetShipType(std::min<int>(k->LeadShipType, CSeekarteSchiff::SHIP_TYPES - 1));
        ship->SetHeading(k->GetHeading());
        ship->SetNumber(k->ShipCount);
        const bool players = k->Owner == GetPlayerHandle().GetValue();
        // The order decides: the player's flag comes before the pirate flag, and that before the
        // nation. Nations 0 to 3 pass as they are, 4 and above give -1.
        ship->SetFlag(players                           ? CSeekarteSchiff::FLAG_PLAYER
                      : (k->Flags & CONVOY_FLAG_PIRATE) ? CSeekarteSchiff::FLAG_PIRATE
                                                        : (k->Nation < 4 ? int(k->Nation) : -1));
        ship->hostile = !players && (k->Type == CONVOY_MILITARY || k->Type == CONVOY_BUCCANEER);
        ship->special = !players && (k->Type == CONVOY_TREASURE || k->Type == CONVOY_MISSION);
        // The click handler keeps the number instead of k, so it does not depend on the convoy
        // still existing when the click comes.
        const std::uint32_t handle = k->GetHandle().GetValue();
        ship->ConnectClicked([ship, handle] {
            std::cerr << "veldemo: ship clicked " << handle << "\n";
            ship->SetBlink(1500);
        });
        ships += 1;
        // Placed after the create, when the marker knows its ship point.
        ship->signalCreated.connect([ship, p, scroll, eye] {
            // p was copied when the page was built, so the marker stands where the convoy was
            // then.
            CPoint point;
            ship->GetShipPoint(point);
            ship->SetPos(p.x - scroll.x - point.x, p.y - scroll.y - point.y);
            // One flag shared by all ships for the whole run of the program: only the first
            // suitable box is named, even if the page is built again.
            static bool logged = false;
            const CPoint box(p.x - scroll.x - point.x + ship->InfoPos().x + 8, kBar + p.y - scroll.y - point.y + 10);
            // The box named is one the storm's clouds (250 round its eye) leave clear, so that its
            // blink shows.
            const long long cx = box.x - (eye.x - scroll.x), cy = box.y - kBar - (eye.y - scroll.y);
            // Leaves 50 beyond the clouds' 250. A box 200 across and 240 down from the eye gives
            // 97600, more than 90000, and counts as clear.
            const bool clouded = cx * cx + cy * cy < 300LL * 300LL;
            if (!logged && !clouded && box.x > 20 && box.y > 40 && box.x < kViewW - 20 && box.y < kViewH - 20) {
                std::cerr << "veldemo: ship box at " << box.x << " " << box.y << "\n";
                logged = true;
            }
        });
    }

    if (leader) {
        CParallelLineStrip strip;
        strip.SetPoints(*leader->GetWay());
        // Done before the bounds and the count are read, so that both fit the rounded line.
        strip.RoundCorners();
        auto* route = static_cast<CSeekarteRoute*>(CSeekarteRoute::CreateDrawableRaw("Route_leader", map));
        const NVelLib::CRect bounds = strip.GetBounds();
        route->SetSize(std::max(2, bounds.Width()), std::max(2, bounds.Height()));
        // CopyLines writes through bare pointers, so each of the three lines needs room for
        // strip.Count() points first.
        std::vector<CPoint> lines[3];
        for (auto& l : lines)
            l.resize(std::size_t(std::max(0, strip.Count())));
        strip.CopyLines(lines[0].data(), lines[1].data(), lines[2].data(), strip.Count());
        route->SetLines(lines[0].data(), lines[1].data(), lines[2].data(), strip.Count());
        NTownLocator::STown destination;
        // The buoy marks a way that ends away from any town; only FindAt's result matters, not the
        // town it fills in.
        route->SetEndBuoy(!NTownLocator::FindAt(leader->GetWayEnd(), destination));
        route->SetPos(strip.GetPos().x - scroll.x, strip.GetPos().y - scroll.y);
        route->ToBack();
    }

    auto* storm = static_cast<CSeamapStorm*>(CSeamapStorm::CreateDrawableRaw("Test", map));
    // Set ahead of the create handler, whose GenerateClouds call then works from the same seed on
    // each run.
    storm->fixedSeed = 11;
    storm->signalCreated.connect([storm, eye, scroll] {
        storm->SetRadius(250);
        storm->cloudCount = 30;
        storm->GenerateClouds();
        // Takes the radius off both ways, so that the storm's middle, not its corner, lies on the
        // eye.
        storm->SetPos(eye.x - scroll.x - 250, eye.y - scroll.y - 250);
        storm->ToFront();
    });
    auto* watch = new CTipWatch("TipWatch", map, CDrawable::ID_NONE);
    watch->Initialized(true);
    std::cerr << "veldemo: sea map at " << scroll.x << " " << scroll.y << " with " << towns << " towns and " << ships
              << " convoys\n";
    return map;
}

// Adds one child to the ordinary page and fills it once it is created. A null page fails the cast
// and is handed on as null.
CDrawable* BuildMiniMapScene()
{
    CDrawable* page = BuildSeaMapScene();
    auto* map = dynamic_cast<CSeekarte*>(page);
    if (!map)
        return page;
    constexpr std::uint16_t kWorldW = 4864, kWorldH = 3840;
    auto* mini = static_cast<CMinimap*>(CMinimap::CreateDrawableRaw("MiniMap", map));
    mini->SetSize(300, 240);
    mini->SetPos(kViewW - 300 - 12, 12);
    mini->signalCreated.connect([mini, map] {
        mini->SetMapSize(kWorldW, kWorldH);
        if (!mini->SetMapImage("images\\Minimap_BG.aim"))
            std::cerr << "veldemo: the mini map's picture does not load\n";
        const CHaendler* player = GetPlayerHandle().Resolve();
        const std::uint32_t home = player ? player->GetHomeTown().GetValue() : 0;
        int towns = 0;
        NTownLocator::ForEach([&](const NTownLocator::STown& t) {
            mini->SetTownMarker(t.handle.GetValue(), t.pos.x, t.pos.y, t.handle.GetValue() == home ? 2 : 1);
            ++towns;
            return true;
        });
        int convoys = 0;
        // Takes in convoys at sea anywhere in the world, while the sea map by default has markers
        // only for those near its view.
        for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle())) {
            if (!k->Town.IsEmpty())
                continue;
            const MapPos p = k->GetPosition();
            mini->AddConvoyPoint(k->GetHandle().GetValue(), p.x, p.y, k->Owner == GetPlayerHandle().GetValue() ? 1 : 3);
            ++convoys;
        }
        // Read once, when the mini map is created; nothing here moves the quad if the map scrolls
        // later.
        const CPoint scroll = map->GetSizeParams();
        mini->SetViewSize(NVelLib::CRect(0, 0, kViewH, kViewW));
        mini->SetViewRect(scroll.x, scroll.y);
        mini->ShowView(true);
        mini->ToFront();
        std::cerr << "veldemo: mini map with " << towns << " towns and " << convoys << " convoys\n";
    });
    return page;
}

void StartSeaMapToolTips()
{
    SetUpToolTips();
}

// Clears the bare symbols pointer before freeing the pictures behind it. The flag makes a second
// call leave the game alone. The page itself is not deleted here.
void EndSeaMapScene()
{
    CSeekarteStadtGfx::Destroy();
    CSeekarteSchiff::symbols = nullptr;
    g_ships.reset();
    if (g_worldStarted)
        g_GameFlow.Reset();
    g_worldStarted = false;
}
