/*
 * Populates the shown town with walkers and keeps them walking. SetTown fills the shared walk grid
 * and builds a route set on it, Populate adds the first walkers at once, and SpawnTick adds more
 * while a group's live count is below its target. Both go through SpawnWalker, which pairs a route
 * with a creature. The route set owns the routes while creatures hold plain pointers to them, so
 * the pointers are cleared before a set is deleted. NextRouteStep then feeds a creature one route
 * point after another until its route ends.
 */
#include "townview/CBuergerVerwaltung.h"

#include "OrvaneCore.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CWalkGrid.h"
#include "Simulation/Towns/CWalkerTargets.h"
#include "services/CSfxManager.h"
#include "townview/CCreatureClasses.h"
#include "townview/CLightningView.h"

#include <algorithm>
#include <new>
#include <ostream>

namespace {

void InitModule(std::ostream& /*report*/)
{
}

// The citizens manager of the town view that is left at the program's end lets its routes go.
void ExitModule()
{
    if (CLightningView* view = CLightningView::Get())
        view->Citizens().Exit();
}

// The constant exists for its initialiser, which registers the two functions above as a side
// effect.
const bool g_registered =
    NOrvane::RegisterDelayedInitialization(InitModule, ExitModule, "BuergerVerwaltung:Application");

// A route's point as the map position a walker heads for (16.16).
void RoutePointTarget(const CWalkerRoute& route, std::int32_t& x, std::int32_t& y)
{
    // HeadFor adds 17 pixels to x again, so the 17 taken off here cancel out there, while the 10
    // taken off y stay: cell pixel (100, 50) becomes the target (100, 40). The shift is done
    // unsigned because positions left of or above the map are negative.
    int column = 0, row = 0, px = 0, py = 0;
    RouteToCell(route, column, row);
    CLightningView::TileToScreen(column, row, px, py);
    x = static_cast<std::int32_t>(static_cast<std::uint32_t>(px - 17) << 16);
    y = static_cast<std::int32_t>(static_cast<std::uint32_t>(py - 10) << 16);
}

// The sounding objects around the centre of the shown town, for the sound effects' ambience.
void ProvideSoundSources(CSfxManager& /*sfx*/)
{
    if (CLightningView* view = CLightningView::Get(); view != nullptr && view->IsVisible())
        view->CollectSoundSources(800);
}

// No creature keeps a route of a route set that goes.
void ForgetRoutes()
{
    // Only the pointers are cleared; the creatures themselves stay in the view.
    if (CLightningView* view = CLightningView::Get())
        view->ForEachCreature([](CCreature& c) { c.m_route = nullptr; });
}

}  // namespace

CWalkGrid& GetWalkerGrid()
{
    // Built on the first call and reused for each town; ExportWalkGrid refills it.
    static CWalkGrid grid;
    return grid;
}

// Turns diagonal coordinates into a staggered grid: a step in a or in b moves one row down, and a
// step in both keeps the column. (64, 63) gives column 95 - 31 = 64, row 0; (65, 63) gives 96 - 32
// = 64, row 1; (64, 64) gives 95 - 32 = 63, row 1. The (a & 1) term evens out the integer halving
// for odd a. Nothing is clamped, so a + b below 127 gives a negative row.
void MapToTownGrid(int a, int b, int& column, int& row)
{
    column = (a + 127) / 2 - (b + (a & 1)) / 2;
    row = a + b - 127;
}

void RouteToCell(const CWalkerRoute& route, int& column, int& row)
{
    const SGridPos p = route.GetPosition();
    MapToTownGrid(p.x, p.y, column, row);
}

CBuergerVerwaltung::~CBuergerVerwaltung()
{
    delete m_routes;
    m_routes = nullptr;
}

// The order matters: the sound provider is taken out first, then the creatures drop their
// pointers, and only then are the routes deleted. With the town null, Populate and SpawnTick
// return at once afterwards.
void CBuergerVerwaltung::Exit()
{
    GetSfxManager().SetSourceProvider(nullptr);
    ForgetRoutes();
    delete m_routes;
    m_routes = nullptr;
    m_town = nullptr;
}

void CBuergerVerwaltung::SetTown(CStadtHandle handle)
{
    if (m_routes != nullptr) {
        ForgetRoutes();
        delete m_routes;
        m_routes = nullptr;
    }
    // A handle of another type is swapped for a default one before the lookup.
    if (handle.GetTypeId() != CStadtHandle::TYPE_ID)
        handle = CStadtHandle();
    m_town = g_Towns.Get(handle);
    // The sound effects hear the shown town's objects (nothing while no view shows one).
    GetSfxManager().SetSourceProvider(ProvideSoundSources);
    if (m_town == nullptr)
        return;
    // The grid has to hold this town before the route set is built on it.
    m_town->GetHouseMap().ExportWalkGrid(GetWalkerGrid(), false);
    // A failed allocation leaves m_routes null; the town stays set, but SpawnWalker then adds
    // nobody.
    m_routes = new (std::nothrow) CWalkerTargets(GetWalkerGrid(), handle);
}

// Takes ownership of a set made with new, other than the one already held, which is deleted first.
// Null leaves the manager without routes.
void CBuergerVerwaltung::AdoptRoutes(CWalkerTargets* routes)
{
    ForgetRoutes();
    delete m_routes;
    m_routes = routes;
}

// Multiplies before dividing so that small populations aren't rounded away early. With 4000 people
// and detail 1 (n = 2), GROUP_8_9 gets 20 cut to 10, GROUP_6_7 gets 4, GROUP_11 gets 2 and
// GROUP_4_5, which ignores detail, gets 1.
int CBuergerVerwaltung::StartCount(int group, std::uint32_t population, int detail)
{
    const std::uint32_t n = static_cast<std::uint32_t>(detail) + 1;
    switch (group) {
    case GROUP_8_9:
        return static_cast<int>(std::min<std::uint32_t>(population * n / 400, START_LIMIT));
    case GROUP_6_7:
        return static_cast<int>(std::min<std::uint32_t>(population * n / 2000, START_LIMIT));
    case GROUP_11:
        return static_cast<int>(std::min<std::uint32_t>(population * n / 3000, START_LIMIT));
    case GROUP_4_5:
        return static_cast<int>(std::min<std::uint32_t>(population / 4000, START_LIMIT));
    default:
        return 0;
    }
}

// The divisors are half those of StartCount, so a town fills up to about twice its start. With
// 4000 people and detail 1 the targets are 40, 8, 5 and 2. GROUP_2_3 follows the non-workers
// instead, without TARGET_LIMIT: 1000 of them give 4.
int CBuergerVerwaltung::TickTarget(int group, std::uint32_t population, std::uint32_t nonWorkers, int detail)
{
    const std::uint32_t n = static_cast<std::uint32_t>(detail) + 1;
    switch (group) {
    case GROUP_8_9:
        return static_cast<int>(std::min<std::uint32_t>(population * n / 200, TARGET_LIMIT));
    case GROUP_6_7:
        return static_cast<int>(std::min<std::uint32_t>(population * n / 1000, TARGET_LIMIT));
    case GROUP_11:
        return static_cast<int>(std::min<std::uint32_t>(population * n / 1500, TARGET_LIMIT));
    case GROUP_4_5:
        return static_cast<int>(std::min<std::uint32_t>(population / 2000, TARGET_LIMIT));
    case GROUP_2_3:
        return static_cast<int>(nonWorkers * n / 500);
    default:
        return 0;
    }
}

std::uint8_t CBuergerVerwaltung::ChooseKind(int group, bool inverse)
{
    // Drawn once per call, even for GROUP_11, which doesn't use it. The inverse argument matters
    // for GROUP_6_7 alone: bit 0 gives 7 from Populate and 6 from SpawnTick.
    const std::uint8_t bit = static_cast<std::uint8_t>(CreatureRandom() & 1);
    const std::uint8_t inverseBit = static_cast<std::uint8_t>(bit ^ 1);
    switch (group) {
    case GROUP_8_9:
        return static_cast<std::uint8_t>(8 + inverseBit);
    case GROUP_6_7:
        return static_cast<std::uint8_t>(6 + (inverse ? inverseBit : bit));
    case GROUP_11:
        return 11;
    case GROUP_4_5:
        return static_cast<std::uint8_t>(4 + inverseBit);
    default:
        return static_cast<std::uint8_t>(2 + bit);
    }
}

// The route comes first because its current point is where the creature is added; each later
// failure gives the route back to the set.
void CBuergerVerwaltung::SpawnWalker(std::uint8_t kind, bool randomStart, bool ground)
{
    CLightningView* view = CLightningView::Get();
    if (m_routes == nullptr || view == nullptr)
        return;
    CWalkerRoute* route = m_routes->NewRoute(kind, CreatureRandom(), ground);
    if (route == nullptr)
        return;
    if (route->IsEmpty()) {
        m_routes->RemoveRoute(route);
        return;
    }
    // Has to happen before the position is read below, so that the first walkers don't all appear
    // at the start of their routes.
    if (randomStart)
        m_routes->SkipSteps(*route, CreatureRandom());
    std::int32_t x = 0, y = 0;
    RoutePointTarget(*route, x, y);
    CCreature* c = view->AddCreature(x, y, 0, kind, 0, 32, 0, nullptr);
    if (c == nullptr) {
        m_routes->RemoveRoute(route);
        return;
    }
    c->m_route = route;
    c->HeadFor(c->GetTemplate(), x, y);
}

// True means the creature has a new target. At the end of a route whose Enters() is 0, and outside
// a land battle, it tries a new destination before giving up.
bool CBuergerVerwaltung::NextRouteStep(CCreature& creature, bool releaseAtEnd)
{
    CWalkerRoute* route = creature.m_route;
    if (route == nullptr || m_routes == nullptr)
        return false;
    if (m_routes->StepWalker(*route)) {
        std::int32_t x = 0, y = 0;
        RoutePointTarget(*route, x, y);
        creature.HeadFor(creature.GetTemplate(), x, y);
        return true;
    }
    const CLightningView* view = CLightningView::Get();
    if (route->Enters() == 0 && (view == nullptr || !view->m_landBattle) && ReRoute(creature))
        return true;
    // ReRoute calls back with releaseAtEnd false, so the route is still there for this outer call
    // to remove exactly once.
    if (releaseAtEnd) {
        m_routes->RemoveRoute(route);
        creature.m_route = nullptr;
    }
    return false;
}

bool CBuergerVerwaltung::ReRoute(CCreature& creature)
{
    if (creature.m_route == nullptr || m_routes == nullptr)
        return false;
    return m_routes->NewTarget(*creature.m_route, CreatureRandom()) && NextRouteStep(creature, false);
}

// Without a route set there is nothing to give the route back to, so just the pointer is cleared.
void CBuergerVerwaltung::ReleaseRoute(CCreature& creature)
{
    if (creature.m_route != nullptr && m_routes != nullptr)
        m_routes->RemoveRoute(creature.m_route);
    creature.m_route = nullptr;
}

void CBuergerVerwaltung::SpawnBirds()
{
    // i = 0, 3, 6 and 9 give four of kind 12; the other eight are kind 13.
    for (int i = 0; i < 12; ++i)
        SpawnWalker(i % 3 == 0 ? 12 : 13, false, false);
}

void CBuergerVerwaltung::ResetCounts()
{
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
}

void CBuergerVerwaltung::Populate(int detail)
{
    if (m_town == nullptr)
        return;
    if (CLightningView* view = CLightningView::Get())
        view->m_spawnTimer = 0;
    ResetCounts();
    const std::uint32_t population = m_town->GetPopulation();
    for (const int group : {GROUP_8_9, GROUP_6_7, GROUP_11, GROUP_4_5}) {
        const int count = StartCount(group, population, detail);
        for (int i = 0; i < count; ++i)
            SpawnWalker(ChooseKind(group, true), true, true);
    }
    // SpawnTick wants a strictly later time, so topping up can begin one millisecond on.
    m_nextSpawn = CreatureClockNow();
}

void CBuergerVerwaltung::SpawnTick(int detail)
{
    if (m_town == nullptr)
        return;
    const std::uint32_t now = CreatureClockNow();
    if (now <= m_nextSpawn)
        return;
    CHouseMap& map = m_town->GetHouseMap();
    if ((map.GetDirty() & CHouseMap::DIRTY_WALK_GRID) != 0)
        map.ExportWalkGrid(GetWalkerGrid(), false);
    // Set before the battle check, so during a land battle the grid is still looked at once per
    // period although nobody is added.
    m_nextSpawn = now + SPAWN_PERIOD;
    const CLightningView* view = CLightningView::Get();
    if (view != nullptr && view->m_landBattle)
        return;
    const std::uint32_t population = m_town->GetPopulation(), nonWorkers = m_town->GetUnemployed();
    for (const int group : {GROUP_8_9, GROUP_6_7, GROUP_11, GROUP_4_5, GROUP_2_3}) {
        // Negative when a group is over its target, in which case the loop doesn't run. A group 10
        // short gets 3 now and the rest in later ticks.
        const int missing = TickTarget(group, population, nonWorkers, detail) - m_counts[group];
        for (int i = 0; i < std::min(missing, PER_TICK); ++i)
            SpawnWalker(ChooseKind(group, false), false, true);
    }
}

// ---- the town view's neighbour ---------------------------------------------------------------

void ITownViewHooks::CitizensSetTown(CBuergerVerwaltung& citizens, CStadtHandle town)
{
    citizens.SetTown(town);
}

void ITownViewHooks::CitizensPopulate(CBuergerVerwaltung& citizens, int detail)
{
    citizens.Populate(detail);
}

void ITownViewHooks::CitizensSpawnTick(CBuergerVerwaltung& citizens, int detail)
{
    citizens.SpawnTick(detail);
}

void ITownViewHooks::CitizensSpawnBirds(CBuergerVerwaltung& citizens)
{
    citizens.SpawnBirds();
}

void ITownViewHooks::CitizensResetCounts(CBuergerVerwaltung& citizens)
{
    // Zeroes the numbers alone; walkers on the map stay, and the next tick counts its shortfall
    // from zero.
    citizens.ResetCounts();
}
