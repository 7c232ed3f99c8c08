/*
 * Collects walk cells from a town's buildings and fixed sites, and builds and steps walkers'
 * routes between them. The constructor fills the lists once. NewRoute then picks a start and a
 * target kind, lets FindPosition turn each into a walkable cell and has FillRoute search the path.
 * StepWalker uses up one step per call and moves the grid's occupied mark along, while NewTarget
 * refills an existing route from where the walker stands. m_routes owns the routes, so a pointer
 * from NewRoute is valid until RemoveRoute or the end of this object.
 */
#include "Simulation/Towns/CWalkerTargets.h"

#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CWalkGrid.h"

#include <algorithm>
#include <cstdlib>

using namespace NBuildings;

namespace {

// ex and ey are how far FindPosition reaches back from a list cell for its far candidates; enters
// is copied into the route whose target has this kind.
struct STargetKind {
    std::uint8_t enters, ex, ey;
};
// Indexed by list number, the same numbers that KindsOf names and ListOfType returns.
const STargetKind kTargetKinds[16] = {{0, 0, 0}, {0, 4, 4}, {1, 9, 10}, {0, 3, 3}, {0, 3, 3}, {1, 9, 10},
                                      {0, 4, 4}, {1, 8, 8}, {1, 8, 8},  {1, 6, 6}, {1, 6, 6}, {1, 6, 6},
                                      {1, 6, 6}, {1, 6, 6}, {1, 6, 6},  {0, 0, 0}};

struct SWalkerKinds {
    std::vector<std::uint8_t> starts, targets;
};
// The numbers in a row are list numbers, and a repeated number would be drawn more often. Walker
// kinds 0, 1 and those from 14 up get empty rows, which NewRoute and NewTarget answer with a
// failure.
const SWalkerKinds& KindsOf(std::uint8_t walker)
{
    static const SWalkerKinds kNone{};
    static const SWalkerKinds kTable[14] = {
        {},
        {},
        {{12, 14, 9, 5, 8, 6}, {12, 14, 9, 5, 8, 6}},
        {{12, 14, 9, 5, 8, 6}, {12, 14, 9, 5, 8, 6}},
        {{8}, {9}},
        {{9}, {8}},
        {{12, 8, 7, 14, 13}, {12, 8, 7, 14, 13}},
        {{8, 7, 14, 13}, {8, 7, 14, 13}},
        {{12, 8, 9, 5, 10}, {12, 8, 9, 5, 10, 3}},
        {{12, 8, 2, 5, 10}, {12, 8, 2, 5, 10, 3}},
        {{12}, {8}},
        {{12, 8, 2, 11}, {12, 8, 2, 11}},
        {{4}, {4, 15}},
        {{15}, {15}},
    };
    return walker < 14 ? kTable[walker] : kNone;
}

// The list of a building type; 0 for none.
unsigned ListOfType(std::uint8_t type)
{
    // Types below 16 are settled here, before IsHouse is asked.
    if (type < 16)
        return 14;
    if (IsHouse(type))
        return 12;
    switch (type) {
    case TYPE_WAREHOUSE:
        return 13;
    case TYPE_SCHOOL:
        return 11;
    case TYPE_HOSPITAL:
        return 10;
    case TYPE_MARKET:
        return 3;
    default:
        return 0;
    }
}

// Directions count from 0 at (0, -1) through 2 at (1, 0) to 7 at (-1, -1). A zero step, or one
// longer than a cell, gives -1.
int DirectionOf(int dx, int dy)
{
    static const int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static const int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    for (int d = 0; d < 8; ++d)
        if (kDx[d] == dx && kDy[d] == dy)
            return d;
    return -1;
}

}  // namespace

bool CWalkerRoute::PopStep(SGridPos& step)
{
    if (m_steps.empty())
        return false;
    step = m_steps.back();
    m_steps.pop_back();
    return true;
}

CWalkerTargets::CWalkerTargets(CWalkGrid& grid, CStadtHandle town)
    : m_grid(grid), m_town(town.GetTypeId() == CStadtHandle::TYPE_ID ? town : CStadtHandle())
{
    // Without a town the lists stay empty, and FindPosition has just its random search left.
    const CStadt* t = g_Towns.Get(m_town);
    if (t == nullptr)
        return;
    // Positions off the house map (255 marks none) give no target.
    auto add = [this](unsigned list, int x, int y) {
        if (CHouseMap::Index(x, y) >= 0)
            m_lists[list].push_back(CHouseMap::WalkPos(x, y));
    };
    t->GetHouseList().ForEach([&](const CHouse& h) {
        // Lists 0 and 15 are never filled: 0 means no list here, and the sites below use 1 to 9.
        if (const unsigned list = ListOfType(h.GetType()); list != 0)
            add(list, h.GetX(), h.GetY());
    });
    const CHouseMap& map = t->GetHouseMap();
    add(1, map.centre.x, map.centre.y);
    add(5, map.palaceSite.x, map.palaceSite.y);
    add(2, map.churchSite.x, map.churchSite.y);
    add(9, t->GetHouseList().tavernX, t->GetHouseList().tavernY);
    add(7, map.shipyardSite.x, map.shipyardSite.y);
    add(8, map.harbourSite.x, map.harbourSite.y);
    add(6, map.gates[0].x, map.gates[0].y);
    add(6, map.gates[1].x, map.gates[1].y);
    for (const SMapSite& m : map.marketSites)
        add(4, m.x, m.y);
}

CWalkerTargets::~CWalkerTargets() = default;

// Tries the cells around one list entry first, then random cells. out is written only on success.
bool CWalkerTargets::FindPosition(std::uint32_t r, std::uint8_t kind, SGridPos& out, const SGridPos* near)
{
    r &= 0xffff;
    if (kind < 15 && !m_lists[kind].empty()) {
        const SGridPos e = m_lists[kind][r % m_lists[kind].size()];
        const int ex = kTargetKinds[kind].ex, ey = kTargetKinds[kind].ey;
        // Two cells near the far corner come first, then one on each side of the entry. Kind 9
        // with e = (50, 40) tries (44, 35), (45, 34), (44, 40), (50, 34), (51, 40) and (50, 41).
        const SGridPos candidates[6] = {{std::int16_t(e.x - ex), std::int16_t(e.y - (ey - 1))},
                                        {std::int16_t(e.x - (ex - 1)), std::int16_t(e.y - ey)},
                                        {std::int16_t(e.x - ex), e.y},
                                        {e.x, std::int16_t(e.y - ey)},
                                        {std::int16_t(e.x + 1), e.y},
                                        {e.x, std::int16_t(e.y + 1)}};
        for (const SGridPos& c : candidates)
            if (m_grid.IsWalkable(c.x, c.y)) {
                out = c;
                return true;
            }
    }
    // Reached for kind 15, for an empty list and when no candidate is walkable. The limit on tries
    // ends the search on a grid with few walkable cells.
    for (int tries = 0; tries < 260; ++tries) {
        SGridPos p;
        if (near != nullptr) {
            // The remainder 0 to 50 less 25 gives an offset of -25 to 25 on each axis.
            p.x = std::int16_t(near->x + int(m_random.Next() % 51) - 25);
            p.y = std::int16_t(near->y + int(m_random.Next() % 51) - 25);
        } else {
            p.x = std::int16_t(m_random.Next() % 239 + 1);
            p.y = std::int16_t(m_random.Next() % 238 + 1);
        }
        if (m_grid.IsWalkable(p.x, p.y)) {
            out = p;
            return true;
        }
    }
    return false;
}

bool CWalkerTargets::FillRoute(CWalkerRoute& route, SGridPos from, SGridPos to)
{
    // The cost set has to be chosen before the search, whose callback asks the grid for each
    // step's cost.
    m_grid.SetActiveCosts(route.m_ownCosts != 0 ? 0 : 1);
    const CWalkGrid& grid = m_grid;
    // The estimate is the larger of the two axis distances, which is the step count when diagonals
    // are allowed: (10, 10) to (13, 18) gives 8.
    CPathSearch search(
        grid, [&grid](const SPathNode&, SGridPos to) { return grid.StepCost(to.x, to.y); },
        [](SGridPos a, SGridPos b) { return std::uint32_t(std::max(std::abs(a.x - b.x), std::abs(a.y - b.y))); });
    route.m_steps.clear();
    return search.FindPath(from, to, route.m_steps) != 0;
}

CWalkerRoute* CWalkerTargets::NewRoute(std::uint8_t walkerKind, std::uint32_t c, bool ownCosts)
{
    const SWalkerKinds& kinds = KindsOf(walkerKind);
    if (kinds.starts.empty() || kinds.targets.empty())
        return nullptr;
    // One value supplies four choices through different divisions. For walker kind 2 and c = 1000,
    // the start kind is entry 1000 % 6 = 4, which is 8, and the target kind is entry 3 % 6 = 3,
    // which is 5; the positions use 500 and 250.
    const std::uint8_t startKind = kinds.starts[c % kinds.starts.size()];
    const std::uint8_t targetKind = kinds.targets[(c / 256) % kinds.targets.size()];
    SGridPos start, target;
    // The start must be found first, because a random target is drawn around it.
    if (!FindPosition(c / 2, startKind, start, nullptr) || !FindPosition(c / 4, targetKind, target, &start))
        return nullptr;
    m_routes.push_back(std::make_unique<CWalkerRoute>(walkerKind));
    CWalkerRoute* route = m_routes.back().get();
    route->m_ownCosts = ownCosts ? 1 : 0;
    if (!FillRoute(*route, start, target)) {
        // The new route is still the last entry, so this removes exactly that one.
        m_routes.pop_back();
        return nullptr;
    }
    route->m_position = start;
    route->m_enters = kTargetKinds[targetKind].enters;
    return route;
}

bool CWalkerTargets::NewTarget(CWalkerRoute& route, std::uint32_t r)
{
    const SWalkerKinds& kinds = KindsOf(route.m_kind);
    if (kinds.targets.empty())
        return false;
    const std::uint8_t kind = kinds.targets[r % kinds.targets.size()];
    SGridPos target;
    // A failure here leaves the old steps in place; FillRoute, in contrast, clears them before it
    // searches.
    if (!FindPosition(r, kind, target, &route.m_position))
        return false;
    route.m_enters = kTargetKinds[kind].enters;
    return FillRoute(route, route.m_position, target);
}

bool CWalkerTargets::StepWalker(CWalkerRoute& route)
{
    const SGridPos old = route.m_position;
    // The old cell is released before anything else, so a walker whose route has run out leaves no
    // mark behind.
    m_grid.SetOccupied(old.x, old.y, false);
    SGridPos next;
    if (!route.PopStep(next))
        return false;
    // The route's own step is the default. It is replaced only when it is blocked and a side cell
    // is free, so with both sides blocked the walker still takes it.
    route.m_position = next;
    if (!m_grid.IsWalkable(next.x, next.y) || m_grid.IsOccupied(next.x, next.y)) {
        const int d = DirectionOf(next.x - old.x, next.y - old.y);
        // After a side-step the next step can lie more than one cell away; d is then -1 and no
        // side cell is tried.
        if (d >= 0)
            for (const int turn : {1, 7}) {
                // Tries the two neighbouring directions, wrapped by & 7: d = 2 gives 3 and 1, d =
                // 7 gives 0 and 6.
                const SGridPos o = m_grid.GetDirectionOffset((d + turn) & 7);
                const SGridPos side{std::int16_t(old.x + o.x), std::int16_t(old.y + o.y)};
                if (m_grid.IsWalkable(side.x, side.y) && !m_grid.IsOccupied(side.x, side.y)) {
                    route.m_position = side;
                    break;
                }
            }
    }
    m_grid.SetOccupied(route.m_position.x, route.m_position.y, true);
    return true;
}

void CWalkerTargets::SkipSteps(CWalkerRoute& route, std::uint32_t n)
{
    // With one step the remainder below would divide by zero, and with none s - 1 would wrap.
    const std::size_t s = route.m_steps.size();
    if (s < 2)
        return;
    // At most s - 2 steps go, so two or more remain: 10 steps and n = 20 drop 20 % 9 = 2. They are
    // cut from the end, which holds the steps due next; m_position is not changed.
    const std::size_t drop = n % (s - 1);
    route.m_steps.resize(s - drop);
}

// A pointer that is not in the list is ignored; a match is destroyed, so the caller must not use
// it afterwards.
void CWalkerTargets::RemoveRoute(CWalkerRoute* route)
{
    const auto it = std::find_if(m_routes.begin(), m_routes.end(), [route](const auto& r) { return r.get() == route; });
    if (it != m_routes.end())
        m_routes.erase(it);
}
