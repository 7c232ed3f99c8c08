/*
 * Starts and ends a convoy's voyages and decides whom it meets at sea. StartVoyage is the way out
 * of a town or island: it checks the convoy, puts it on the map and lays the course, and
 * StarteFahrtZu adds the bookkeeping of goods in transit for traders and transports. At sea,
 * ScanForEncounters filters nearby convoys by type and hands the rest to CanAttack, which stores a
 * Target; ChaseTarget and ChaseTargetPlayer then follow that target until a battle starts or it is
 * lost. OnArrival runs at the end of a course and either settles the convoy in its goal town or
 * sends it on, often through StarteFahrtZu again. All of this state lives in the convoy itself, so
 * its flags, Target and TradeDestTown carry over from one call to the next.
 */
#include "Simulation/Convoys/CConvoyVoyage.h"

#include "OrvaneException.h"
#include "Simulation/CNation.h"
#include "Simulation/CRandom.h"
#include "Simulation/Convoys/CBattleStarter.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyEnlisted.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CTradeDest.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/IGameClock.h"
#include "Simulation/IPlayerQuestions.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/TownLocator.h"

#include <algorithm>
#include <vector>

using namespace NConvoyRules;

// ---- voyages ------------------------------------------------------------------------------

namespace {

// Where a pirate island lets its visitors anchor. The pirate islands are not part of the world
// yet, so no island handle names one.
bool IslandAnchor(CIslandHandle island, MapPos& anchor)
{
    const CPiratesIsland* i = island.Resolve();
    // On false the caller's anchor is left as it was.
    if (i == nullptr)
        return false;
    anchor = i->GetPosition();
    return true;
}

// A ship whose hull is below 26/256 of its maximum must not sail.
bool HullTooWeak(const CSchiff& ship)
{
    // The division comes first, so in whole numbers the limit is rounded down: a maximum of 1000
    // gives 3 * 26 = 78, and a hull of 77 is too weak while 78 still sails.
    return ship.GetHull() < 26 * (ship.GetMaxHull() / 256);
}

bool CrewOrGunsAboveTypePlaces(const CSchiff& ship)
{
    const CBattleConst::SShipType& t = CBattleConst::Type(ship.GetShipType());
    return ship.GetSailors() > t.crew || ship.GetGuns() > t.guns;
}

}  // namespace

// Gathers every objection as bits and refuses the voyage if there is one. A convoy at sea or
// landing passes unchecked, since it is already under way. The refusal does not depend on the
// question: computer convoys, auto traders and calls within a tick are turned down silently.
bool CConvoyVoyage::CheckBeforeSailing()
{
    if (m_convoy.State == SHIPSTATE_ONSEA || m_convoy.State == SHIPSTATE_LANDUNG)
        return true;
    std::uint32_t warnings = 0;
    if (m_convoy.Morale.Get() <= CConvoyMorale::ONE)
        warnings |= CKonvoi::WARN_MORALE;
    // Sailors and guns are dealt out anew at most once per call, when the first ship with more
    // than its type's places turns up.
    bool dealt = false;
    for (const CSchiffHandle& h : m_convoy.Ships) {
        const CSchiff* ship = h.Resolve();
        // The ship list is read up to its first unresolved handle; ships behind a gap would not be
        // checked.
        if (ship == nullptr)
            break;
        if (!dealt && CrewOrGunsAboveTypePlaces(*ship)) {
            CConvoyCrew crew(m_convoy);
            crew.DealOutSailors();
            crew.DealOutCannons(m_convoy.Arms[5]);
            dealt = true;
        }
        // The first weak hull sets WARN_HULL and the second adds WARN_HULLS, so one weak ship
        // gives one bit and two or more give both.
        if (HullTooWeak(*ship))
            warnings |= (warnings & CKonvoi::WARN_HULL) != 0 ? CKonvoi::WARN_HULLS : CKonvoi::WARN_HULL;
    }
    if (m_convoy.Crew > m_convoy.MaxCrew)
        warnings |= CKonvoi::WARN_CREW;
    if (m_convoy.Arms[5] > std::int32_t(m_convoy.GunPlaces))
        warnings |= CKonvoi::WARN_CANNONS;
    if (m_convoy.Load > m_convoy.Capacity)
        warnings |= CKonvoi::WARN_LOAD;
    if (warnings == 0)
        return true;
    const CHaendlerHandle player = GetPlayerHandle();
    // The question needs a player who can answer: it is asked outside a tick, about the player's
    // own convoy, and not while its auto trade runs. All warnings go out together in one question.
    if (!GameClock().IsInTick() && !player.IsEmpty() && m_convoy.GetOwnerTrader() == player &&
        !m_convoy.HasActiveAutoTrade())
        PlayerQuestions().Ask(CKonvoi::QUESTION_SAIL_WARNINGS, m_convoy.m_handle.GetValue(), warnings, 0xffffffffu);
    return false;
}

// Leaves the present place, if there is one, and sets course for position; at sea it just changes
// course. False means the convoy did not start: a check failed, the island has no anchor, or the
// state allows no departure.
bool CConvoyVoyage::StartVoyage(MapPos position)
{
    // Kept from the start because the leave event at the end names it, after the convoy has been
    // put on the map.
    const CStadtHandle fromTown = m_convoy.Town;
    bool left = false;
    MapPos place = m_convoy.GetPosition();
    // The place left is on the map: the convoy is linked in next to it.
    CMapObject* near = nullptr;
    switch (m_convoy.State) {
    case SHIPSTATE_ONSEA:
        break;
    case SHIPSTATE_TOWN:
    case SHIPSTATE_TOWNREP:
    case SHIPSTATE_GUARD:
        // The crew is adjusted before the check, so that the warnings judge the adjusted numbers.
        m_convoy.AdjustCrewToShips();
        if (!CheckBeforeSailing())
            return false;
        [[fallthrough]];
    // A landing convoy joins here, past the check. If the town cannot be located, the convoy's own
    // position remains the starting place.
    case SHIPSTATE_LANDUNG: {
        NTownLocator::STown town;
        if (NTownLocator::Find(fromTown, town))
            place = town.pos;
        near = fromTown.Resolve();
        left = true;
        break;
    }
    case SHIPSTATE_ISLANDREP:
        if (!CheckBeforeSailing())
            return false;
        [[fallthrough]];
    case SHIPSTATE_ISLAND:
        // Without an anchor the voyage ends here, before the convoy is taken from its island.
        if (!IslandAnchor(m_convoy.Island, place))
            return false;
        near = m_convoy.Island.Resolve();
        left = true;
        break;
    default:
        return false;
    }
    // The position must be set before PlaceOnMap links the convoy in beside near. The crew is
    // adjusted here for landings and island stays too, which skipped that step above.
    if (left) {
        m_convoy.ClearBattle();
        m_convoy.SetPos(place.x, place.y);
        m_convoy.PlaceOnMap(nullptr, near);
        m_convoy.AdjustCrewToShips();
    }
    // Any new course ends a chase; a Target left standing would let the chase methods lay their
    // own course over this one.
    m_convoy.Target = CConvoyHandle();
    m_convoy.SetCourseTo(position);
    // Experience is tied to leaving a place, so course changes at sea earn the captain nothing.
    if (left && m_convoy.Type == CONVOY_PLAYER)
        if (CCaptain* captain = m_convoy.GetCaptain())
            captain->AddBarterExperience();
    m_convoy.EstimateArrival();
    if (left)
        MissionRuntime().ConvoyLeaveTown(m_convoy.GetEventSource(), fromTown, m_convoy.m_handle);
    return true;
}

// Sails to a town and keeps the towns' lists of expected convoys in step. A bad handle throws
// before anything changes, and a refused start returns before the lists are touched. False also
// means the convoy was already in that town.
bool CConvoyVoyage::StarteFahrtZu(CStadtHandle town)
{
    NTownLocator::STown destination;
    if (town.Resolve() == nullptr || !NTownLocator::Find(town, destination))
        throw NOrvane::CException(0, "CKonvoi::StarteFahrtZu - Bad city handle");
    // No voyage is needed: the stay starts over from phase 0.
    if (m_convoy.Town == town) {
        m_convoy.TradePhase = 0;
        m_convoy.SetTownHandle(town);
        return false;
    }
    if (!StartVoyage(destination.pos))
        return false;
    if (m_convoy.Type == CONVOY_AI_TRADER) {
        if (m_convoy.m_tradeDest && m_convoy.m_tradeDest->NamesTown() && m_convoy.m_tradeDest->GetTown() == town) {
            // The check before each enlisting keeps a convoy from standing twice in a town's list.
            if (!CConvoyEnlisted::IsEnlisted(m_convoy, town))
                CConvoyEnlisted::AddToTradeConvoys(m_convoy, town);
            RecountTransit(town);
        } else if (!(m_convoy.TradeDestTown == town)) {
            // Sent elsewhere than planned (home when its plan fell through): the town becomes the
            // plan, so that its goods in transit stay true.
            ReplanTradeDest(town);
        }
        // Registers the plan once, guarded by the flag. Example: a trader registered for town A is
        // sent home to H. ReplanTradeDest strikes it from A, recounts A, sets TradeDestTown to H
        // and clears the flag; this block then enlists it at H, recounts H and sets the flag
        // again.
        if ((m_convoy.Flags & CKonvoi::FLAG_TRANSIT_REGISTERED) == 0 && m_convoy.TradeDestTown.Resolve() != nullptr) {
            if (!CConvoyEnlisted::IsEnlisted(m_convoy, m_convoy.TradeDestTown))
                CConvoyEnlisted::AddToTradeConvoys(m_convoy, m_convoy.TradeDestTown);
            RecountTransit(m_convoy.TradeDestTown);
            m_convoy.Flags |= CKonvoi::FLAG_TRANSIT_REGISTERED;
        }
    } else if (m_convoy.Type == CONVOY_TRANSPORT) {
        // A transport with a new goal is struck from the old town first. The old town is recounted
        // after both its list and TradeDestTown have let go of the convoy, so that the cargo is
        // not counted there any longer.
        if (!(m_convoy.TradeDestTown == town) && CConvoyEnlisted::IsEnlisted(m_convoy, m_convoy.TradeDestTown)) {
            const CStadtHandle old = m_convoy.TradeDestTown;
            CConvoyEnlisted::RemoveFromTradeConvoys(m_convoy, old);
            m_convoy.TradeDestTown = town;
            RecountTransit(old);
        }
        m_convoy.TradeDestTown = town;
        if (!CConvoyEnlisted::IsEnlisted(m_convoy, town))
            CConvoyEnlisted::AddToTradeConvoys(m_convoy, town);
        RecountTransit(town);
    }
    return true;
}

bool CConvoyVoyage::SailToIsland(CIslandHandle island)
{
    // A pirate's phase starts over whether or not the voyage comes about.
    if (m_convoy.Type == CONVOY_PIRATE || m_convoy.Type == CONVOY_PIRATE_SPARING)
        m_convoy.TradePhase = 0;
    MapPos anchor;
    if (!IslandAnchor(island, anchor))
        return false;
    return StartVoyage(anchor);
}

// Follows a list of points; an empty list changes nothing. From a town, the voyage to the first
// point gets the convoy to sea, and then the whole list replaces that course.
void CConvoyVoyage::SetWayPoints(const CPosList& points)
{
    if (points.Length() == 0)
        return;
    if (m_convoy.State == SHIPSTATE_TOWN || m_convoy.State == SHIPSTATE_TOWNREP)
        StartVoyage(points[0]);
    // This also catches a start that was refused above: the convoy is then still in town and keeps
    // its auto trade route.
    if (m_convoy.State != SHIPSTATE_ONSEA)
        return;
    m_convoy.SetCourseVia(points);
    m_convoy.EstimateArrival();
    m_convoy.ResetAutoTradeRoute();
}

// Refuses a target that is gone, unseen or of the same owner, leaving the present course as it is.
// Otherwise the route and course are dropped before Target is set, and the chase methods lay the
// new course.
void CConvoyVoyage::SetChaseTarget(CConvoyHandle target)
{
    const CKonvoi* other = target.Resolve();
    if (other == nullptr || other->IsVisible() == 0 || other->Owner == m_convoy.Owner)
        return;
    m_convoy.ResetAutoTradeRoute();
    m_convoy.StopMoving();
    m_convoy.Target = target;
}

// ---- encounters and arrivals ---------------------------------------------------------------

void CConvoyVoyage::ReplanTradeDest(CStadtHandle town)
{
    // Only a registered plan has a town to be struck from. TradeDestTown changes before the old
    // town is recounted, as in StarteFahrtZu.
    if ((m_convoy.Flags & CKonvoi::FLAG_TRANSIT_REGISTERED) != 0 && m_convoy.TradeDestTown.Resolve() != nullptr) {
        const CStadtHandle old = m_convoy.TradeDestTown;
        if (CConvoyEnlisted::IsEnlisted(m_convoy, old))
            CConvoyEnlisted::RemoveFromTradeConvoys(m_convoy, old);
        m_convoy.TradeDestTown = town;
        RecountTransit(old);
    }
    // Clearing the flag is what makes StarteFahrtZu enlist the convoy at the new town; this method
    // does not do it itself.
    m_convoy.Flags &= ~CKonvoi::FLAG_TRANSIT_REGISTERED;
    m_convoy.TradeDestTown = town;
}

// Picks the goal in a fixed order: the trade destination's town, then TradeDestTown, then the
// owner's home. A town named by the trade destination is final, even if its handle no longer
// resolves.
void CConvoyVoyage::SailHomeOrPlanned()
{
    CStadtHandle goal;
    if (m_convoy.m_tradeDest && m_convoy.m_tradeDest->NamesTown())
        goal = m_convoy.m_tradeDest->GetTown();
    else if (m_convoy.TradeDestTown.Resolve() != nullptr)
        goal = m_convoy.TradeDestTown;
    else if (const CHaendler* owner = TraderInUse(m_convoy.GetOwnerTrader()))
        goal = owner->GetHomeTown();
    // StarteFahrtZu throws on a handle that does not resolve, so such a goal is dropped here and
    // the convoy stays where it is.
    if (goal.Resolve() != nullptr)
        StarteFahrtZu(goal);
}

void CConvoyVoyage::SailToMapEdge()
{
    StartVoyage(PickMapEdgePos(m_convoy.GetPosition()));
}

// Chooses a random exit on the edge y = 0 or x = 4863, depending on where p lies. Each result must
// satisfy IsAtMapExit, or an arriving convoy would be sent to the edge again and again. Each call
// draws one number from the world's random generator.
MapPos PickMapEdgePos(MapPos p)
{
    CRandom& random = g_Welt.GetRandom();
    const std::int32_t x = std::int16_t(p.x), y = std::int16_t(p.y);
    if (x < 2200 && y < 2480)
        return MapPos(2600 + std::int32_t(random.Next() % 1132), 0);
    // Two lines fall from (0, 3840), one to y = 1920 and one to y = 0 at x = 4864. At x = 2432
    // they stand at 2880 and 1920: a y above 2880 leads to x = 4863 with y from 1500 to 2999, a y
    // below 1920 to the edge y = 0, and anything between to x = 4863 with y up to 1299.
    const std::int32_t d = x * 3840;
    if (y > 3840 - d / 9728)
        return MapPos(4863, std::int32_t((random.Next() % 3000 + 3000) / 2));
    if (y < 3840 - d / 4864)
        return MapPos(4863 - std::int32_t(random.Next() % 1132), 0);
    return MapPos(4863, std::int32_t(random.Next() % 1300));
}

// The exits cover all points PickMapEdgePos can return, with a tolerance of a unit or two across
// the edge. Change the two together.
bool CConvoyVoyage::IsAtMapExit(const CKonvoi& convoy)
{
    const MapPos p = convoy.GetPosition();
    return (p.x >= 2600 && p.y < 2) || (p.x > 4861 && p.y <= 3000);
}

// Tells whether other comes nearer, by comparing its distance now with that after 16 more steps. A
// convoy without a course counts as approaching, since it cannot run away.
bool CConvoyVoyage::IsApproaching(const CKonvoi& convoy, const CMoveableMapObject& other)
{
    if (other.GetWay() == nullptr)
        return true;
    const MapPos now = other.GetPosition();
    // Coordinates and steps carry 16 fraction bits: a step of 8192 times 16 is 131072, or 2 map
    // units. Motion too small to change the whole units leaves both distances equal, which counts
    // as not approaching.
    const MapPos ahead((other.GetX() + other.GetStepX() * 16) >> 16, (other.GetY() + other.GetStepY() * 16) >> 16);
    return convoy.GetPosition().SquaredDistance(ahead) < convoy.GetPosition().SquaredDistance(now);
}

// Picks the next stop of a treasure fleet, or an empty handle when the tour is over. Each call
// counts as a visit, even one that finds nothing.
CStadtHandle CConvoyVoyage::NextTreasureTown(std::uint8_t nation, CStadtHandle current)
{
    ++m_convoy.TownsVisited;
    const CNation* n = nation <= 3 ? g_Welt.GetNation(nation) : nullptr;
    if (n == nullptr)
        return CStadtHandle();
    const std::int32_t count = n->CountTowns();
    // The tour's length grows with the nation: with 16 towns it ends when the counter reaches 16 /
    // 4 + 2 = 6.
    if (m_convoy.TownsVisited >= count / 4 + 2)
        return CStadtHandle();
    int j = -1;
    for (int i = 0; i < 60; ++i)
        if (g_Welt.GetTownHandle(std::uint32_t(i)) == current)
            j = i;
    if (j < 0)
        return CStadtHandle();
    // The choice is among the nation's next few towns after the current one: 2 for 16 towns, 8 at
    // most. With fewer than 8 towns m is 0 and the pool stays empty. The search does not wrap
    // round, so the tour moves up through the town numbers and must end.
    const std::int32_t m = count > 71 ? 8 : count / 8;
    std::vector<CStadtHandle> pool;
    for (int i = j + 1; i < 60 && std::int32_t(pool.size()) < m; ++i) {
        const CStadtHandle h = g_Welt.GetTownHandle(std::uint32_t(i));
        if (const CStadt* t = h.Resolve(); t != nullptr && t->GetNation() == nation)
            pool.push_back(h);
    }
    if (pool.empty())
        return CStadtHandle();
    return PickRandom(pool);
}

void CConvoyVoyage::ScanForEncounters()
{
    // The mask is a cheap first filter. It must include each type that CanAttack could accept,
    // because a type missing here never reaches it from this scan.
    const std::uint32_t types = m_convoy.AttackableTypes();
    // Both must be at sea (the distance of a convoy elsewhere counts as out of reach): a lookout
    // that is not finds nobody in reach.
    if (types == 0 || m_convoy.State != SHIPSTATE_ONSEA)
        return;
    const MapPos me = m_convoy.GetPosition();
    const auto visit = [&](CKonvoi& other) {
        // The distance first: it reads only the position, which the walk has just read; the
        // other checks reach further into the convoy.
        if (me.SquaredDistance(other.GetPosition()) >= std::int32_t(ENCOUNTER_RANGE_SQ))
            return false;
        // A shift by 32 or more is undefined, so types from 32 up are let through only by the full
        // mask of a convoy with a task.
        if (other.Type < 32 ? (types >> other.Type & 1) == 0 : types != ~0u)
            return false;
        // At sea, the distance between the two is the one above.
        if (other.State != SHIPSTATE_ONSEA)
            return false;
        return CanAttack(other);
    };
    // A lookout that takes no computer trader's convoy (a warship out of the player's sight)
    // passes over them along the chain of the others: the visit answers false for each.
    if ((types >> CONVOY_AI_TRADER & 1) == 0 && !m_convoy.IsMarkedTrader())
        ForEachNearNonTrader(m_convoy, visit);
    else
        ForEachNearConvoy(m_convoy, visit);
}

std::uint32_t CConvoyVoyage::AttackableTypes(const CKonvoi& convoy)
{
    constexpr auto bit = [](std::uint32_t type) { return std::uint32_t(1) << type; };
    // With a task the target is chosen by handle, nation or place, so no type can be ruled out
    // beforehand.
    if (convoy.Task != CKonvoi::TASK_NONE)
        return ~0u;
    switch (convoy.Type) {
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
        return bit(CONVOY_PLAYER) | bit(CONVOY_AI_TRADER) | bit(CONVOY_MILITARY) | bit(CONVOY_BUCCANEER);
    case CONVOY_MILITARY: {
        // The player's reputation is left to CanAttack: few convoys met are the player's.
        std::uint32_t types = bit(CONVOY_PLAYER);
        if (convoy.IsVisible() != 0)
            types |= bit(CONVOY_AI_TRADER);
        if (NextEncounterPassed(convoy)) {
            types |= bit(CONVOY_PIRATE) | bit(CONVOY_PIRATE_SPARING);
            if ((convoy.Flags & CONVOY_FLAG_WELCOME) != 0)
                types |= bit(CONVOY_MILITARY);
        }
        return types;
    }
    default:
        return 0;
    }
}

// Decides about one convoy met and acts at once. True means that something was done: usually
// Target was set, but a pirate that meets a warship or buccaneer flees and also returns true. The
// protected flag comes before everything, even a forced attack.
bool CConvoyVoyage::CanAttack(CKonvoi& other)
{
    if ((other.Flags & CONVOY_FLAG_PROTECTED) != 0)
        return false;
    const std::uint32_t now = g_Welt.GetTime();
    const auto attack = [&] {
        m_convoy.Target = other.GetHandle();
        return true;
    };
    // True if other makes at least nine tenths of this convoy's speed: against 100, a speed of 90
    // counts and 89 does not. So fast a convoy is hardly caught from behind, so most cases below
    // take it only if it is coming nearer. The 64-bit products cannot overflow.
    const bool fasterComing = 10 * std::uint64_t(other.Speed) >= 9 * std::uint64_t(m_convoy.Speed);
    // If the other's waiting time still runs and no attack is forced, a convoy with a task falls
    // through to the ordinary rules of its type.
    if (m_convoy.Task != CKonvoi::TASK_NONE &&
        (NextEncounterPassed(other) || (m_convoy.Flags & CONVOY_FLAG_FORCE_ATTACK) != 0)) {
        bool allowed = true;
        // The task's own target needs no matching nation. For others, a TaskNation of 6 also
        // admits player convoys without active auto trade.
        if (!(other.GetHandle() == m_convoy.TaskTarget)) {
            const bool playerFree = other.Type == CONVOY_PLAYER && !other.HasActiveAutoTrade();
            allowed = other.Nation == m_convoy.TaskNation || (m_convoy.TaskNation == 6 && playerFree);
        }
        // The radius binds the task's own target as well. With a radius of 50, a squared distance
        // of 2500 is still inside and 2501 is not.
        if (allowed && m_convoy.Task == CKonvoi::TASK_STAY &&
            other.GetPosition().SquaredDistance(m_convoy.TaskPos) >
                std::int32_t(m_convoy.TaskRadius) * m_convoy.TaskRadius)
            allowed = false;
        if (!allowed)
            return false;
        // A forced attack skips the speed test, but not the tests of nation and radius above.
        if ((m_convoy.Flags & CONVOY_FLAG_FORCE_ATTACK) != 0)
            return attack();
        if (fasterComing && !m_convoy.IsApproaching(other))
            return false;
        return attack();
    }
    // Nations from 15 up share bit 15, which keeps the shift within the mask.
    const std::uint8_t otherNationBit = other.Nation < 16 ? other.Nation : 15;
    const bool hostileTo = otherNationBit < 16 && (m_convoy.HostileMask & (1u << otherNationBit)) != 0;
    switch (m_convoy.Type) {
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
        if (other.Type == CONVOY_PLAYER) {
            // Pirates need strictly more guns than their prey; equal guns mean no attack. A hunted
            // pirate attacks neither players nor traders.
            if (m_convoy.Type == CONVOY_PIRATE_SPARING || (m_convoy.Flags & FLAG_HUNTED) != 0 ||
                other.BattleGuns >= m_convoy.BattleGuns || TraderInUse(other.GetOwnerTrader()) == nullptr)
                return false;
            if (fasterComing && !m_convoy.IsApproaching(other))
                return false;
            return attack();
        }
        if (other.Type == CONVOY_AI_TRADER) {
            if (!hostileTo || (m_convoy.Flags & FLAG_HUNTED) != 0 || !NextEncounterPassed(other) ||
                other.BattleGuns >= m_convoy.BattleGuns)
                return false;
            if (fasterComing && !m_convoy.IsApproaching(other))
                return false;
            return attack();
        }
        if (other.Type == CONVOY_MILITARY || other.Type == CONVOY_BUCCANEER) {
            m_convoy.Target = CConvoyHandle();
            m_convoy.NextEncounterTick = now + 256;
            const MapPos p = m_convoy.GetPosition(), q = other.GetPosition();
            // Flees straight away from the other, four times the gap between them: from (100, 100)
            // with the warship at (103, 98), the goal is (88, 108). That point may lie on land, so
            // it is moved to water before the course is laid.
            MapPos away(p.x + 4 * (p.x - q.x), p.y + 4 * (p.y - q.y));
            if (const CNavData* nav = CNavData::Get())
                nav->SnapToWater(away);
            StartVoyage(away);
            m_convoy.Flags |= FLAG_FLED;
            return true;
        }
        return false;
    case CONVOY_MILITARY:
        switch (other.Type) {
        case CONVOY_PLAYER: {
            // One of the two waiting times having run out is enough; the encounter is off only
            // while both still run.
            if (!NextEncounterPassed(m_convoy) && !NextEncounterPassed(other))
                return false;
            const CHaendler* player = TraderInUse(GetPlayerHandle());
            // Reputation carries 16 fraction bits; at 25 or more the nation's warships leave the
            // player alone.
            if (player == nullptr || m_convoy.Nation > 3 || player->GetReputation(m_convoy.Nation) >= (25 << 16))
                return false;
            // Besides more guns, the warship needs more strength, where the crew counts up to two
            // men per gun. Another with 10 guns and 15 men has 15; a warship with 12 guns and 40
            // men has 24 and attacks.
            if (other.BattleGuns >= m_convoy.BattleGuns ||
                std::min<std::int32_t>(2 * other.BattleGuns, other.Crew) >=
                    std::min<std::int32_t>(2 * m_convoy.BattleGuns, m_convoy.Crew))
                return false;
            if (fasterComing && !m_convoy.IsApproaching(other))
                return false;
            return attack();
        }
        case CONVOY_AI_TRADER:
            if (m_convoy.IsVisible() == 0 || !hostileTo ||
                (!NextEncounterPassed(m_convoy) && !NextEncounterPassed(other)))
                return false;
            return attack();
        case CONVOY_PIRATE:
        case CONVOY_PIRATE_SPARING:
            if (!NextEncounterPassed(m_convoy))
                return false;
            if (fasterComing && !m_convoy.IsApproaching(other))
                return false;
            // The mark makes the pirate give up its own prey: CanAttack refuses it players and
            // traders, and ChaseTarget drops its chase.
            other.Flags |= FLAG_HUNTED;
            return attack();
        case CONVOY_MILITARY:
            if ((m_convoy.Flags & CONVOY_FLAG_WELCOME) == 0 || !NextEncounterPassed(m_convoy) || other.Nation > 3)
                return false;
            // Hostility between warships has bits of its own, 7 above the nation's number: nation
            // 2 is bit 9. The ordinary bit 2 counts only if this convoy is visible.
            if ((m_convoy.HostileMask & (1u << (other.Nation + 7))) == 0 && !(m_convoy.IsVisible() != 0 && hostileTo))
                return false;
            return attack();
        default:
            return false;
        }
    default:
        return false;
    }
}

// One step of a computer convoy's chase. True means that the chase goes on or a battle was
// started; false leaves the convoy without a target to follow.
bool CConvoyVoyage::ChaseTarget()
{
    // Most convoys at sea chase nobody: the empty handle resolves to nothing.
    if (m_convoy.Target.IsEmpty())
        return false;
    CKonvoi* target = m_convoy.Target.Resolve();
    if (target == nullptr)
        return false;
    const std::int32_t d = ConvoyDistSq(m_convoy, *target);
    if (d > CHASE_RANGE_SQ || !InMapObjectList(*target)) {
        m_convoy.StopMoving();
        m_convoy.Target = CConvoyHandle();
        return false;
    }
    if (d <= FIGHT_RANGE_SQ) {
        // Target is cleared before the battle is set up, so the chase does not resume from an old
        // handle afterwards.
        m_convoy.Target = CConvoyHandle();
        CBattleStarter::NewChooseBattle(m_convoy.m_handle, target->GetHandle(), CBattleHandle());
        return true;
    }
    const std::uint32_t now = g_Welt.GetTime();
    // Ends a chase when the low byte of the time equals that of the handle, once in 256 ticks; a
    // handle ending in 0x2a gives up at ticks ending in 0x2a. The handle spreads these moments
    // over the convoys.
    if ((m_convoy.m_handle.GetValue() & 0xff) == (now & 0xff) || (m_convoy.Flags & FLAG_HUNTED) != 0) {
        m_convoy.Target = CConvoyHandle();
        return false;
    }
    // Laying a course each tick would be costly, so a moving convoy renews it every eighth tick,
    // again spread by the handle: low bits 2 match ticks with low bits 2.
    if (m_convoy.GetWay() == nullptr || ((m_convoy.m_handle.GetValue() ^ now) & 7) == 0) {
        m_convoy.Pursue(*target);
        if (m_convoy.GetStepX() == 0 && m_convoy.GetStepY() == 0)
            m_convoy.Move();
    }
    return true;
}

// The player's chase has neither a range limit nor a time limit: it ends in a battle, or when the
// target is gone, unseen or off the map.
void CConvoyVoyage::ChaseTargetPlayer()
{
    CKonvoi* target = m_convoy.Target.Resolve();
    if (target == nullptr) {
        m_convoy.Target = CConvoyHandle();
        return;
    }
    if (target->IsVisible() == 0 || !InMapObjectList(*target)) {
        m_convoy.StopMoving();
        m_convoy.Target = CConvoyHandle();
        return;
    }
    if (m_convoy.GetPosition().SquaredDistance(target->GetPosition()) <= FIGHT_RANGE_SQ) {
        m_convoy.Target = CConvoyHandle();
        CBattleStarter::NewChooseBattle(m_convoy.m_handle, target->GetHandle(), CBattleHandle());
        return;
    }
    const CNavData* nav = CNavData::Get();
    // A running course is renewed only while both convoys lie on water according to the navigation
    // data; otherwise it is followed to its end first. Without a course one is laid in any case.
    if (m_convoy.GetWay() != nullptr &&
        !(nav != nullptr && nav->IsWater(m_convoy.GetPosition()) && nav->IsWater(target->GetPosition())))
        return;
    m_convoy.Pursue(*target);
    if (m_convoy.GetStepX() == 0 && m_convoy.GetStepY() == 0)
        m_convoy.Move();
}

// Handles the end of a course in two halves: at the goal town's exact position the convoy enters
// the town, anywhere else its type decides what comes next. DestroyKonvoi may end the convoy's
// life, so nothing after such a call may touch m_convoy.
void CConvoyVoyage::OnArrival()
{
    const CStadtHandle goal = m_convoy.GetGoalTown();
    const CStadt* town = goal.Resolve();
    if (town != nullptr && town->GetPosition() == m_convoy.GetPosition()) {
        m_convoy.Flags |= FLAG_AT_ENTRY;
        m_convoy.RemoveFromMap();
        if (m_convoy.Type == CONVOY_PLAYER)
            m_convoy.NextEncounterTick = 0;
        // In from the sea: the harbour shows it sailing in to its berth.
        m_convoy.SetTownHandle(goal, true);
        m_convoy.TradePhase = 0;
        // The event is raised twice, at the convoy's own source and at the world's, so listeners
        // at either one hear of the arrival.
        MissionRuntime().ConvoyEnterTown(m_convoy.GetEventSource(), goal, m_convoy.m_handle);
        MissionRuntime().ConvoyEnterTown(g_Welt.GetEventSource(), goal, m_convoy.m_handle);
        const CHaendler* owner = TraderInUse(m_convoy.GetOwnerTrader());
        if (owner != nullptr && (m_convoy.Type == CONVOY_PLAYER || m_convoy.Type == CONVOY_AI_TRADER)) {
            if (!owner->IsPlayer()) {
                m_convoy.WaitTicks = 64;
                // The computer trader enters the town as well: its missions and first visit.
                if (CStadt* entered = g_Towns.Get(goal))
                    entered->OnTraderEvent(owner->GetHandle());
                return;
            }
            // A hostile reception replaces the stay: the battle starts and the method returns
            // before the landing message and the player's town event. The player's own towns are
            // exempt.
            if ((m_convoy.HostileMask & 0x40) != 0 && (town->GetFlags() & TOWN_PLAYER_TOWN) == 0) {
                CBattleStarter::NewCoastBattle(m_convoy.m_handle);
                return;
            }
            m_convoy.WaitTicks = 0;
            const CHaendlerHandle player = owner->GetHandle();
            if (m_convoy.State == SHIPSTATE_LANDUNG)
                GetMessageSystem().PostMessage(MESSAGE_LANDED, goal.GetValue(), -1, -1);
            if ((m_convoy.Flags & CONVOY_FLAG_SMUGGLE) != 0)
                CBattleStarter::NewMilitaryEncounter(m_convoy.m_handle);
            // The player enters the town: its missions, tavern and report.
            if (CStadt* entered = g_Towns.Get(goal))
                entered->OnTraderEvent(player);
            return;
        }
        // The long wait applies to one arrival: the flag is cleared as it is used, and the next
        // stay is 64 ticks again.
        const auto delayed = [&] {
            if ((m_convoy.Flags & CONVOY_FLAG_DELAY_5) != 0) {
                m_convoy.Flags &= ~CONVOY_FLAG_DELAY_5;
                m_convoy.WaitTicks = 1344;
            } else {
                m_convoy.WaitTicks = 64;
            }
        };
        // Reached by types without a trader of their own, and by player and trader convoys whose
        // owner is no longer in use.
        switch (m_convoy.Type) {
        case CONVOY_PLAYER:
        case CONVOY_AI_TRADER:
        case CONVOY_TRANSPORT:
            delayed();
            break;
        case CONVOY_PIRATE:
        case CONVOY_PIRATE_SPARING:
            m_convoy.WaitTicks = 0;
            if (m_convoy.CheckCoastAttack(goal, m_convoy.Arms[5])) {
                CBattleStarter::NewCoastBattle(m_convoy.m_handle);
                m_convoy.HostileMask &= ~0x40;
            }
            break;
        case CONVOY_MILITARY:
            m_convoy.TradeDestTown = CStadtHandle();
            if (m_convoy.State == SHIPSTATE_LANDUNG)
                m_convoy.MilitaryNextMove();
            else
                m_convoy.WaitTicks = 0;
            break;
        case CONVOY_TREASURE:
            // In a town of its own nation the fleet stays for a while. Elsewhere it sails on at
            // once, and an empty answer from NextTreasureTown sends it off the map.
            if (town->GetNation() == m_convoy.Nation) {
                delayed();
                goal.Resolve()->SetWarningFlags(WARN_CONVOY);
            } else {
                m_convoy.TradeDestTown = NextTreasureTown(m_convoy.Nation, goal);
                if (m_convoy.TradeDestTown.Resolve() != nullptr)
                    StarteFahrtZu(m_convoy.TradeDestTown);
                else
                    SailToMapEdge();
            }
            break;
        case CONVOY_MISSION:
            if ((m_convoy.Flags & CONVOY_FLAG_PIRATE) != 0)
                m_convoy.LeavePlace();
            else
                m_convoy.WaitTicks = 64;
            break;
        case CONVOY_BUCCANEER:
            // The order of these conditions matters: BuccaneerChooseAction runs only when a raid
            // is possible, and it must run before GetBuccaneerAction is read. With no action
            // chosen, a buccaneer away from its base moves on to the next town.
            if (!m_convoy.BuccaneerCanRaid()) {
                m_convoy.BuccaneerReset();
                m_convoy.TradeDestTown = CStadtHandle();
                if (m_convoy.State == SHIPSTATE_LANDUNG)
                    m_convoy.MilitaryNextMove();
                else
                    m_convoy.WaitTicks = 0;
            } else if (!m_convoy.BuccaneerChooseAction() && !(goal == m_convoy.BaseTown)) {
                m_convoy.BuccaneerNextTown();
            } else if (m_convoy.GetBuccaneerAction() == 1) {
                m_convoy.WaitTicks = 0;
                CBattleStarter::NewCoastBattle(m_convoy.m_handle);
                m_convoy.ClearTradeDestTown();
            } else {
                m_convoy.WaitTicks = 64;
            }
            break;
        default:
            break;
        }
        return;
    }
    // The task goes first, and the type's own rule below still runs after it.
    if (m_convoy.Task != CKonvoi::TASK_NONE && m_convoy.TaskHolds())
        m_convoy.TaskStep();
    switch (m_convoy.Type) {
    case CONVOY_PLAYER:
        CBattleStarter::TestIslandMainBattle(m_convoy.m_handle);
        break;
    case CONVOY_AI_TRADER:
        // A trader's convoy without an owner has no home to sail to, so it is removed.
        if (TraderInUse(m_convoy.GetOwnerTrader()) == nullptr)
            DestroyKonvoi(m_convoy.m_handle);
        else
            SailHomeOrPlanned();
        break;
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
        m_convoy.PirateDecide();
        break;
    case CONVOY_MILITARY:
        if (m_convoy.IsAtMapExit() && (m_convoy.Flags & CONVOY_FLAG_LEAVE_MAP) != 0)
            DestroyKonvoi(m_convoy.m_handle);
        else
            m_convoy.MilitaryNextMove();
        break;
    case CONVOY_TRANSPORT:
    case CONVOY_TREASURE:
        if (m_convoy.IsAtMapExit()) {
            // A transport that leaves the map books its cargo as the nation's exports. This must
            // come before DestroyKonvoi, while the goods can still be read.
            if (m_convoy.Type == CONVOY_TRANSPORT && m_convoy.Nation <= 3)
                if (CNation* nation = g_Welt.GetNation(m_convoy.Nation)) {
                    std::uint32_t exports[CNation::kExportGoods] = {};
                    static constexpr std::uint8_t goods[CNation::kExportGoods] = {15, 14, 13, 5, 6};
                    // Negative stocks count as 0. The product is formed in 64 bits and capped at
                    // the largest 32-bit value, so a large cargo cannot wrap round to a small
                    // export.
                    for (unsigned i = 0; i < CNation::kExportGoods; ++i)
                        exports[i] = std::uint32_t(std::min<std::int64_t>(
                            std::int64_t(std::max<std::int16_t>(m_convoy.Goods[goods[i]], 0)) * std::max(FASS, 1),
                            0xffffffffLL));
                    nation->AddExports(exports);
                }
            DestroyKonvoi(m_convoy.m_handle);
        } else {
            // Not at an exit yet: the convoy heads for the edge, and its next arrival comes
            // through here again.
            m_convoy.TradePhase = 3;
            SailToMapEdge();
        }
        break;
    case CONVOY_MISSION:
        // Without the leave flag a mission's convoy stays where its course ended.
        if ((m_convoy.Flags & CONVOY_FLAG_LEAVE_MAP) != 0) {
            if (m_convoy.IsAtMapExit())
                DestroyKonvoi(m_convoy.m_handle);
            else
                SailToMapEdge();
        }
        break;
    default:
        DestroyKonvoi(m_convoy.m_handle);
        break;
    }
}

// Hands a player's convoy over to the nation of the town it lies in. Type and nation are tested
// first, because the convoy is entered as a warship of that nation right after; for another type,
// outside a town, or for a nation above 3, nothing happens.
void CConvoyVoyage::EnterNationService()
{
    const CStadt* town = m_convoy.Town.Resolve();
    if (m_convoy.Type != CONVOY_PLAYER || town == nullptr || town->GetNation() > 3)
        return;
    m_convoy.AddToNationList(CONVOY_MILITARY, town->GetNation());
    CConvoyGoods(m_convoy).SellAllToTown();
    m_convoy.WaitTicks = 3840;
    CConvoyRepair(m_convoy).StartRepairWait();
    m_convoy.Flags |= FLAG_NATION_SERVICE;
}
