/*
 * Chooses the next move of pirates, military convoys and buccaneers by writing the convoy's
 * destination, flags and hostility mask and then starting a voyage. A military convoy turned
 * buccaneer keeps its readiness, raid action and target nation packed in TypeData. From its base
 * town it sails to towns still marked in TownSet, loses one mark with each completed raid call,
 * and turns military again when no candidate is left. HostileMask is shared by the hostility
 * updates, the raid checks and the pirates' choice of a target, so it must be brought up to date
 * before it is read. Fleet renewal works only in a seat town of the convoy's own nation.
 */
#include "Simulation/Convoys/CConvoyFleet.h"

#include "Simulation/CNames.h"
#include "Simulation/CNation.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Convoys/FleetChoices.h"
#include "Simulation/Events/CEventTownState.h"
#include "Simulation/Events/Letters/CChronicleBuccaneerAttackTown.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CSchatzPosTable.h"

#include <algorithm>
#include <vector>

using namespace NConvoyRules;

// ---- buccaneers ----------------------------------------------------------------------------

namespace {

constexpr std::uint32_t FLAG_BUCCANEER_RAIDING = 0x20000;
constexpr std::uint32_t FLAG_BUCCANEER_NAMED = 0x10000;
constexpr std::int32_t MESSAGE_BUCCANEER_RAID = 43;
constexpr std::uint16_t COAST_ATTACK = 0x40;
constexpr std::uint32_t STAY_AWAY_TICKS = 7680;
constexpr std::uint32_t STRIKE_DELAY = 3584;

// Pirates and buccaneers attack a town only with more cannons than twenty for each of its harbour
// towers.
bool OutgunsTowers(CStadtHandle town, std::int32_t cannons)
{
    // The comparison is strict: against 3 towers 60 cannons fail and 61 pass, and without towers a
    // single cannon is enough.
    return std::int32_t(CountHarbourTowers(town) * 20) < cannons;
}

std::uint8_t PlayerRank()
{
    // Rank 0 stands for a player without a trader in use; it fails every rank test below, so no
    // convoy turns buccaneer and no raid action is allowed then.
    const CHaendler* player = TraderInUse(GetPlayerHandle());
    return player != nullptr ? player->GetRank() : 0;
}

}  // namespace

void CConvoyFleet::BecomeBuccaneer(std::uint8_t nation, std::uint8_t readiness)
{
    // A refusal is silent and changes nothing.
    if (m_convoy.Type != CONVOY_MILITARY || nation > 3 || nation == m_convoy.Nation || PlayerRank() <= 1 ||
        m_convoy.State == SHIPSTATE_BATTLE)
        return;
    m_convoy.AddToNationList(CONVOY_BUCCANEER, m_convoy.Nation);
    // Readiness takes bits 0 to 7 and the target nation starts at bit 16, so readiness 5 against
    // nation 2 gives 0x20005. Bits 8 to 15 start at 0, meaning that no raid action has been chosen
    // yet.
    m_convoy.TypeData = std::uint32_t(readiness) | (std::uint32_t(nation) << 16);
    // A convoy that has not been a buccaneer before gets the next of the buccaneers' names for its
    // captain; a former buccaneer keeps the one it had.
    if ((m_convoy.Flags & FLAG_BUCCANEER_NAMED) == 0)
        if (CCaptain* captain = m_convoy.GetCaptain())
            captain->LastName = g_Names.NextCounter(3);
    // The base town must belong to the convoy's nation before the route is chosen, because
    // BuccaneerNextTown looks for raid towns only while the convoy lies in its base town.
    EnsureBaseTown();
    if (m_convoy.State == SHIPSTATE_ONSEA) {
        // The old destination has to go first, or BuccaneerNextTown would simply carry on towards
        // it. A convoy that is not at sea gets no new course here.
        m_convoy.Target = CConvoyHandle();
        m_convoy.ClearTradeDestTown();
        BuccaneerNextTown();
    }
}

bool CConvoyFleet::BuccaneerCanRaid(const CKonvoi& convoy)
{
    // A readiness of 0, a lone ship or a peace between the two nations each rule out a raid.
    return (convoy.TypeData & 0xff) != 0 && convoy.ShipCount > 1 &&
           NationsAtWar(convoy.Nation, convoy.GetBuccaneerTarget());
}

void CConvoyFleet::BuccaneerReset()
{
    // The named flag makes a later BecomeBuccaneer keep the captain's present name.
    m_convoy.Flags = (m_convoy.Flags & ~FLAG_BUCCANEER_RAIDING) | FLAG_BUCCANEER_NAMED;
    // Held over the change of list and written back, so the convoy keeps its base town whatever
    // that call does to the field.
    const CStadtHandle base = m_convoy.BaseTown;
    m_convoy.AddToNationList(CONVOY_MILITARY, m_convoy.Nation);
    m_convoy.BaseTown = base;
    // Every town bit is set again, so a later spell as a buccaneer starts with no town crossed
    // off.
    std::fill(std::begin(m_convoy.TownSet), std::end(m_convoy.TownSet), 0xffffffffu);
    m_convoy.LastRaidTown = CStadtHandle();
}

bool CConvoyFleet::BuccaneerChooseAction()
{
    // The old action is cleared first, so each early return leaves action 0, which BuccaneerRaid
    // treats as no raid effect.
    m_convoy.TypeData &= ~0xff00u;
    CStadt* town = m_convoy.TradeDestTown.Resolve();
    // A destination that is gone leaves the buccaneer without a raid (the check that would throw
    // here is a state the play reaches when a town is lost).
    if (town == nullptr || town->GetNation() != m_convoy.GetBuccaneerTarget())
        return false;
    // Called for its side effect: it sets or clears the COAST_ATTACK bit of HostileMask, which
    // action 1 tests below. The result itself is not needed.
    CheckRaidTarget(m_convoy.TradeDestTown, m_convoy.Arms[5], m_convoy.Crew, m_convoy.Nation);
    const std::uint8_t r = PlayerRank();
    const std::uint32_t flags = town->GetFlags();
    const CKontor* office = FindKontor(GetPlayerHandle(), m_convoy.TradeDestTown);
    std::vector<std::uint8_t> possible;
    const auto allow = [&](std::uint8_t action, bool condition) {
        if (condition)
            possible.push_back(action);
    };
    // Higher ranks of the player open more actions. At rank 3, with the coast attack possible and
    // no rats in the town, the list is 1, 3, 5 and 9. Action 5 depends on the rank alone, so the
    // list is empty only at rank 0 or 1.
    allow(1, (m_convoy.HostileMask & COAST_ATTACK) != 0 && r > 1);
    allow(2, office != nullptr && office->GetTotalBarrels() > 50 && r > 5);
    allow(3, r > 2);
    allow(4, r > 3);
    allow(5, r > 1);
    allow(6, town->GetWealth() > 3 && (flags & (TOWN_PLAGUE | TOWN_PLAGUE_PROTECTION)) == 0 && r > 6);
    allow(7, (flags & TOWN_STAY_AWAY) == 0 && r > 3);
    allow(8, (flags & TOWN_STRIKE) == 0 && r > 7);
    allow(9, (flags & TOWN_RATS) == 0 && r > 2);
    allow(10, r > 4);
    allow(11, (flags & TOWN_CROPS_LOST) == 0 && r > 8);
    if (possible.empty())
        return false;
    // Each allowed action stands in the list once; the emptiness test above also keeps the modulo
    // from dividing by zero.
    const std::uint8_t action = possible[g_Welt.GetRandom().Next() % possible.size()];
    m_convoy.TypeData = (m_convoy.TypeData & ~0xff00u) | (std::uint32_t(action) << 8);
    return true;
}

void CConvoyFleet::BuccaneerRaid()
{
    CStadt* town = m_convoy.Town.Resolve();
    const std::uint8_t target = m_convoy.GetBuccaneerTarget();
    // The town may have changed hands or peace may have come during the voyage. In these cases the
    // destination and the town's bit stay as they are, since the return comes before both are
    // cleared.
    if (town == nullptr || !(m_convoy.Town == m_convoy.TradeDestTown) || town->GetNation() != target ||
        !NationsAtWar(m_convoy.Nation, target))
        return;
    const std::uint8_t action = m_convoy.GetBuccaneerAction();
    // Action 0 (none chosen) and action 1 have no effect in this block, but the town is still
    // crossed off below.
    if (action >= 2 && action <= 11) {
        std::uint32_t carriedOff = 0;
        switch (action) {
        case 2:
            town->DestroyOfficeGoods();
            break;
        case 3:
            town->DestroyStock();
            break;
        case 4:
            // A negative result is raised to 0 before the cast, which would otherwise turn it into
            // a huge count in the letter.
            carriedOff = std::uint32_t(std::max(town->RaidSettlers(m_convoy.m_handle), 0));
            break;
        case 5:
            town->RaidGoods(m_convoy.m_handle);
            break;
        case 6:
            town->SetPlague(true);
            break;
        case 7:
            // The traders stay away until the town's state of kind 7 ends.
            town->SetStayAway();
            ScheduleTownEvent(m_convoy.Town, STAY_AWAY_TICKS, 7);
            break;
        case 8:
            town->SetStrike(STRIKE_DELAY);
            break;
        case 9:
            town->SetRats(true);
            break;
        case 10:
            town->FoodPoisoning();
            break;
        // Only action 11 gets here, because the range test above lets through 2 to 11.
        default:
            town->SetCropsLost();
            break;
        }
        const CCaptain* captain = m_convoy.GetCaptain();
        // Without a captain the convoy's own name index stands in for the captain's last name.
        GetMessageSystem().PostMessage(MESSAGE_BUCCANEER_RAID, m_convoy.Town.GetValue(),
                                       captain != nullptr ? captain->LastName : m_convoy.NameIndex, -1);
        CChronicleBuccaneerAttackTown::CreateData data;
        data.town = m_convoy.Town;
        data.convoy = m_convoy.m_handle;
        data.kind = action;
        data.land = 0;
        data.success = 1;
        data.count = carriedOff;
        GetLetterHandler().CreateLetter(&data);
        town->ScheduleEventOnce(action);
        // Only nations 0 to 3 keep a date of their last raid, here recorded against the raided
        // nation.
        if (CNation* own = m_convoy.Nation <= 3 ? g_Welt.GetNation(m_convoy.Nation) : nullptr)
            own->SetLastBuccActionDate(target, g_Welt.GetTime());
        m_convoy.LastRaidTown = m_convoy.Town;
    }
    // With the destination gone, the next BuccaneerNextTown sends the convoy home instead of back
    // here.
    m_convoy.ClearTradeDestTown();
    const std::uint32_t i = m_convoy.Town.GetSlotIndex();
    // Crossing the town off keeps it from being picked again and brings the end of the raids
    // nearer. Slot 70 is bit 6 of word 2.
    if (i < 128)
        m_convoy.TownSet[i / 32] &= ~(1u << (i % 32));
}

// ---- pirates, military convoys and buccaneers: their own moves -----------------------------

namespace {

constexpr std::uint32_t FLAG_AT_ISLAND = 0x40000;
// A counter from 0 to 7 in bits 13 to 15 of Flags; MilitaryNextMove advances it by one for each
// decision taken in the base town.
constexpr std::uint32_t PATROL_SHIFT = 13;
constexpr std::uint32_t PATROL_MASK = 7u << PATROL_SHIFT;
constexpr std::uint32_t SEAT_WARNINGS = WARN_GOVERNOR_SEAT | WARN_VICEROY_SEAT;
// Bit n stands for ship type n: 0xF000 covers types 12 to 15 and 0x0780 covers types 7 to 10.
constexpr std::uint32_t CAPITAL_TYPES = 0xF000, ESCORT_TYPES = 0x0780;

bool TypeIn(std::uint32_t mask, std::uint32_t type)
{
    // The bound matters because shifting a 32-bit value by 32 or more is undefined.
    return type < 32 && ((mask >> type) & 1) != 0;
}

// The escorts a nation's fleets are built of: types 7-10, and the nation's own escort types
// (nation 3 sails a galleon, type 11).
std::uint32_t EscortTypes(std::uint8_t nation)
{
    std::uint32_t mask = ESCORT_TYPES;
    for (std::uint32_t rank = 0; rank < 2 && nation <= 3; ++rank)
        mask |= 1u << GetNationShipType(nation, rank);
    // Capital types are taken out again, so a ship type never falls into both groups, whatever the
    // nation's table holds for ranks 0 and 1.
    return mask & ~CAPITAL_TYPES;
}

}  // namespace

void CConvoyFleet::SetHostileFromIsland(CIslandHandle island)
{
    const CPiratesIsland* i = island.Resolve();
    // Without an island every bit is set, so the convoy is hostile to all; otherwise only the
    // island's low six flag bits are taken over.
    m_convoy.HostileMask = i != nullptr ? std::uint16_t(i->GetFlags() & 0x3f) : 0xffff;
}

void CConvoyFleet::UpdateHostility(std::uint8_t nation)
{
    const CNation* n = nation <= 3 ? g_Welt.GetNation(nation) : nullptr;
    // Any nation above 3 ends up here; MilitaryNextMove passes 255 on purpose to give a weak
    // convoy an empty mask.
    if (n == nullptr) {
        m_convoy.HostileMask = 0;
        return;
    }
    // The mask is built anew, so a COAST_ATTACK bit set earlier is lost. Exactly one of 0x10 and
    // 0x20 is set: 0x20 at the player's reputation level 0, or in one of five draws at level 1.
    std::uint16_t mask = 0x10;
    if (const CHaendler* player = TraderInUse(GetPlayerHandle())) {
        const std::int32_t level = player->GetRepLevel(nation);
        if (level == 0 || (level == 1 && g_Welt.GetRandom().Next(5) == 1))
            mask = 0x20;
    }
    for (std::uint8_t i = 0; i < 4; ++i) {
        if (!n->IsAtWar(i))
            continue;
        // Bits 0 to 3 name the nations at war with this one. Bits 7 to 10 repeat them when this
        // nation's towns number less than ten twelfths of CountList1: with 12 there, 9 towns set
        // the bit (108 < 120) and 10 do not.
        mask |= std::uint16_t(1u << i);
        if (std::int64_t(n->CountTowns()) * 12 < std::int64_t(n->CountList1()) * 10)
            mask |= std::uint16_t(1u << (i + 7));
    }
    m_convoy.HostileMask = mask;
}

bool CConvoyFleet::CheckCoastAttack(CStadtHandle town, std::int32_t cannons)
{
    const CStadt* t = town.Resolve();
    bool attack = t != nullptr && t->GetWealth() > 3 && OutgunsTowers(town, cannons) &&
                  g_Welt.GetTime() - g_Islands.lastRaidTime > 5120;
    // A single military convoy in the town, of whichever nation, calls the attack off.
    if (attack)
        for (const CObjectHandle h : t->GetPlaceLists().Convoys)
            if (const CKonvoi* c = CConvoyHandle(h).Resolve(); c != nullptr && c->Type == CONVOY_MILITARY)
                attack = false;
    // Only the COAST_ATTACK bit changes, and it is cleared on failure too, so an earlier yes does
    // not linger.
    m_convoy.HostileMask =
        std::uint16_t(attack ? m_convoy.HostileMask | COAST_ATTACK : m_convoy.HostileMask & ~COAST_ATTACK);
    return attack;
}

bool CConvoyFleet::CheckRaidTarget(CStadtHandle town, std::int32_t cannons, std::int32_t crew, std::uint8_t nation)
{
    const CStadt* t = town.Resolve();
    // Unlike CheckCoastAttack this needs a war, but it has no waiting time and ignores convoys in
    // the town. Either strength will do: with 80 unemployed a crew of 81 is enough, however few
    // the cannons.
    const bool raid = t != nullptr && NationsAtWar(nation, t->GetNation()) && t->GetWealth() > 3 &&
                      (OutgunsTowers(town, cannons) || std::int32_t(t->GetUnemployed()) < crew);
    m_convoy.HostileMask =
        std::uint16_t(raid ? m_convoy.HostileMask | COAST_ATTACK : m_convoy.HostileMask & ~COAST_ATTACK);
    return raid;
}

CStadtHandle CConvoyFleet::PickPirateTargetTown(const CKonvoi& convoy)
{
    std::int64_t best = -1;
    const CNation* chosen = nullptr;
    for (std::uint8_t i = 0; i < 4; ++i) {
        const CNation* n = g_Welt.GetNation(i);
        if (n == nullptr || (convoy.HostileMask & (1u << i)) == 0 || n->CountTowns() == 0)
            continue;
        // Scaled by 65536 so that the whole-number division keeps the fraction: 12 over 10 towns
        // gives 78643, 12 over 8 gives 98304, and the lower one wins. Nations without towns were
        // skipped above, which avoids a division by zero. A tie keeps the lower nation number.
        const std::int64_t ratio = std::int64_t(n->CountList1()) * 65536 / n->CountTowns();
        if (best < 0 || ratio < best) {
            best = ratio;
            chosen = n;
        }
    }
    CRandom& random = g_Welt.GetRandom();
    // With no hostile nation to choose, any slot of the town table may be drawn, so callers must
    // resolve the handle before using it, as PirateDecide does.
    if (chosen == nullptr)
        return g_Welt.GetTownHandle(random.Next(CWelt::TOWN_TABLE_SIZE));
    const CHandleList& towns = chosen->GetTowns();
    std::uint32_t k = random.Next(std::uint32_t(towns.GetCount()));
    // The list is walked to the drawn position, with k counting down to 0.
    for (const CObjectHandle h : towns)
        if (k-- == 0)
            return CStadtHandle(h);
    return CStadtHandle();
}

// Picks a water position on a route between a random town and one of its neighbours. The town
// parameter goes both ways: on entry only its nation counts, and on return it holds the random
// start town, or nothing if none was found.
MapPos CConvoyFleet::ChoosePirateAmbush(const CKonvoi& convoy, CStadtHandle& town)
{
    CRandom& random = g_Welt.GetRandom();
    const CNavData* nav = CNavData::Get();
    const auto fallback = [&] {
        // Any node of the navigation data will do; without that data the convoy's own position is
        // the answer.
        MapPos p = nav != nullptr ? nav->GetNodeByIndex(random.Next()) : convoy.GetPosition();
        return p;
    };
    const auto onWater = [&](MapPos p) {
        if (nav != nullptr)
            nav->SnapToWater(p);
        return p;
    };
    // 255 means no nation chosen; it stays so when no nation has more than 4 towns and a strength
    // below 4.
    std::uint8_t j = 255;
    if (const CStadt* t = town.Resolve()) {
        j = t->GetNation();
    } else {
        std::vector<std::uint8_t> entries;
        for (std::uint8_t n = 0; n < 4; ++n)
            if (const CNation* nation = g_Welt.GetNation(n); nation != nullptr && nation->CountTowns() > 4)
                for (int k = 0; k < 4 - (nation->RateStrength() & 0xff); ++k)
                    entries.push_back(n);
        if (!entries.empty())
            j = entries[random.Next(std::uint32_t(entries.size()))];
    }
    std::vector<CStadtHandle> towns;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr && towns.size() < 60; t = g_Towns.GetNext(t->GetHandle()))
        if (t->GetNation() == j)
            towns.push_back(t->GetHandle());
    if (towns.empty()) {
        town = CStadtHandle();
        return onWater(fallback());
    }
    town = towns[random.Next(std::uint32_t(towns.size()))];
    const std::uint16_t from = town.GetSlotIndex();
    std::vector<CStadtHandle> near;
    // The ring widens only while it is empty, so a town 700 away is considered only if none lies
    // between 201 and 599. Stopping at the first hit also keeps towns from being entered twice.
    for (const std::int32_t limit : {600, 800, 1000}) {
        for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
            const std::int32_t d = g_DistanceMap.GetDistance(from, t->GetHandle().GetSlotIndex());
            if (d > 200 && d < limit)
                near.push_back(t->GetHandle());
        }
        if (!near.empty())
            break;
    }
    if (near.empty() || nav == nullptr)
        return onWater(fallback());
    const CStadtHandle u = near[random.Next(std::uint32_t(near.size()))];
    CNavData* navData = CNavData::Get();
    const CPosList* route = navData->GetOrCreateTownRoute(from, u.GetSlotIndex());
    if (route == nullptr || route->Length() == 0)
        return onWater(fallback());
    // Both ends of the route are left out, so the ambush lies under way and not at a town: with 6
    // points the index runs from 1 to 4.
    if (route->Length() > 2)
        return onWater((*route)[1 + random.Next(route->Length() - 2)]);
    const MapPos a = (*route)[0];
    const MapPos b = route->Length() > 1 ? (*route)[1] : a;
    return onWater(MapPos(a.x + b.x / 2, a.y + b.y / 2));
}

CStadtHandle CConvoyFleet::FindNearestSeatTown(const CKonvoi& convoy, std::uint8_t nation)
{
    const CStadtHandle seat = NearestSeatOrNone(convoy, nation);
    // Callers that must know whether a seat exists need NearestSeatOrNone, since the fallback may
    // belong to another nation.
    return seat.IsEmpty() ? FirstTown() : seat;
}

CStadtHandle CConvoyFleet::NearestSeatOrNone(const CKonvoi& convoy, std::uint8_t nation)
{
    CStadtHandle best;
    std::int64_t bestDistance = -1;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        if (t->GetNation() != nation || (t->GetWarnings() & SEAT_WARNINGS) == 0)
            continue;
        const std::int64_t d = convoy.GetPosition().SquaredDistance(t->GetPosition());
        // Squared distances order the towns just as well as true ones. -1 means none found yet,
        // and a tie keeps the town met first.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = t->GetHandle();
        }
    }
    return best;
}

void CConvoyFleet::EnsureBaseTown()
{
    const CStadt* base = m_convoy.BaseTown.Resolve();
    // A base town taken by another nation counts as lost, just like one that no longer exists.
    if (base == nullptr || base->GetNation() != m_convoy.Nation)
        m_convoy.BaseTown = PickMilitaryTown(m_convoy.Nation);
}

void CConvoyFleet::SetMilitaryGoal(std::uint32_t goal)
{
    // The goal is a raw handle whose bits 16 to 20 give its type. A town becomes the destination,
    // a convoy becomes the target, and anything else clears both.
    const std::uint8_t type = std::uint8_t((goal >> 16) & 0x1f);
    m_convoy.TradeDestTown =
        type == CStadtHandle::TYPE_ID && CStadtHandle(goal).Resolve() != nullptr ? CStadtHandle(goal) : CStadtHandle();
    m_convoy.Target = type == CConvoyHandle::TYPE_ID ? CConvoyHandle(goal) : CConvoyHandle();
    // This also applies to a convoy goal, which therefore gets a destination town beside its
    // target.
    if (m_convoy.TradeDestTown.IsEmpty())
        m_convoy.TradeDestTown = PickMilitaryTown(m_convoy.Nation);
    EnsureBaseTown();
}

void CConvoyFleet::FillMilitaryFleet(CStadtHandle town, std::uint8_t nation)
{
    // An existing town overrules the nation passed in; the parameter counts only without one.
    if (const CStadt* t = town.Resolve())
        nation = t->GetNation();
    const SMilitaryFleetSize size = GetMilitaryFleetSize(nation);
    const auto add = [&](std::uint32_t type) {
        const CSchiffHandle ship =
            CreateSchiff(town.Resolve() != nullptr ? town : CStadtHandle(), CHaendlerHandle(), std::uint8_t(type));
        CSchiff* s = ship.Resolve();
        if (s == nullptr)
            return false;
        // A ship the convoy cannot take is destroyed at once, or it would be left over without a
        // convoy.
        if (!m_convoy.AddShip(ship)) {
            s->Destroy();
            return false;
        }
        s->SetBattleShip(true);
        return true;
    };
    // The work happens in the condition: add returns false when a ship cannot be created or taken
    // in, which ends the loop before the size is reached.
    while (m_convoy.ShipCount < size.capital && add(GetNationShipType(nation, 2))) {
    }
    // The total includes the capital ships. With capital 1 and total 3, an empty convoy gets one
    // ship of rank 2 and then two drawn from ranks 0 and 1.
    while (m_convoy.ShipCount < size.total && add(GetNationShipType(nation, g_Welt.GetRandom().Next(2)))) {
    }
    m_convoy.UpdateDerived();
    CConvoyGoods(m_convoy).Equip();
}

bool CConvoyFleet::IsMilitaryFleetComplete(const CKonvoi& convoy)
{
    // No fleet is demanded of convoys outside nations 0 to 3.
    if (convoy.Nation > 3)
        return true;
    // More than five ships count as incomplete even if enough are warships, since
    // RenewMilitaryFleet cuts a fleet back to five.
    if (convoy.ShipCount > 5)
        return false;
    std::uint32_t military = 0;
    for (const CSchiffHandle& h : convoy.Ships)
        if (const CSchiff* s = h.Resolve();
            s != nullptr && TypeIn(CAPITAL_TYPES | EscortTypes(convoy.Nation), s->GetShipType()))
            ++military;
    // Capital ships and escorts count alike, so a missing capital ship does not show here; ships
    // of other types add nothing.
    return military >= GetMilitaryFleetSize(convoy.Nation).total;
}

void CConvoyFleet::RenewMilitaryFleet()
{
    const CStadt* town = m_convoy.Town.Resolve();
    if (m_convoy.Type != CONVOY_MILITARY || town == nullptr || town->GetNation() != m_convoy.Nation ||
        (town->GetWarnings() & SEAT_WARNINGS) == 0)
        return;
    // Fleets of up to five ships are renewed only when the patrol flag is set; larger ones are
    // renewed in any case.
    if (m_convoy.ShipCount <= 5 && (m_convoy.Flags & FLAG_MILITARY_PATROL) == 0)
        return;
    const SMilitaryFleetSize size = GetMilitaryFleetSize(m_convoy.Nation);
    CConvoyGoods goods(m_convoy);
    // The cannons come off before any ship is destroyed and go back on at the end, so that they
    // are not lost with the discarded ships.
    const std::int16_t cannons = goods.RemoveEquipment(5, m_convoy.Arms[5]);
    std::vector<CSchiffHandle> capital, escorts;
    const std::uint32_t before = m_convoy.ShipCount;
    // The loop runs over a copy, because destroying a ship may change the convoy's own Ships while
    // it is being walked.
    const std::vector<CSchiffHandle> ships(std::begin(m_convoy.Ships), std::end(m_convoy.Ships));
    for (const CSchiffHandle h : ships) {
        CSchiff* s = h.Resolve();
        if (s == nullptr)
            continue;
        if (TypeIn(CAPITAL_TYPES, s->GetShipType()))
            capital.push_back(h);
        else if (TypeIn(EscortTypes(m_convoy.Nation), s->GetShipType()))
            escorts.push_back(h);
        else
            s->Destroy();
    }
    // Capital ships already present raise the goal, up to five, so none is given up below that
    // limit. The total likewise starts from the old ship count, which includes the ships just
    // destroyed: with 7 ships and a size of 3 the goal is 5.
    std::size_t wantCapital = std::min<std::size_t>(std::max<std::size_t>(size.capital, capital.size()), 5);
    std::size_t wantTotal = std::min<std::size_t>(std::max<std::size_t>(size.total, before), 5);
    const auto create = [&](std::uint8_t type) {
        const CSchiffHandle ship = CreateSchiff(m_convoy.Town, CHaendlerHandle(), type);
        CSchiff* s = ship.Resolve();
        if (s == nullptr)
            return CSchiffHandle();
        if (!m_convoy.AddShip(ship)) {
            s->Destroy();
            return CSchiffHandle();
        }
        return ship;
    };
    while (capital.size() < wantCapital) {
        const CSchiffHandle h = create(GetNationShipType(m_convoy.Nation, 2));
        if (h.IsEmpty()) {
            // A failed creation lowers the goal to what is there and leaves the loop, which
            // accepts a smaller fleet instead of trying forever.
            wantCapital = capital.size();
            break;
        }
        capital.push_back(h);
    }
    while (capital.size() + escorts.size() < wantTotal) {
        const CSchiffHandle h = create(GetNationShipType(m_convoy.Nation, g_Welt.GetRandom().Next(2)));
        if (h.IsEmpty()) {
            wantTotal = capital.size() + escorts.size();
            break;
        }
        escorts.push_back(h);
    }
    while (capital.size() > wantCapital) {
        if (CSchiff* s = capital.back().Resolve())
            s->Destroy();
        capital.pop_back();
    }
    // Only escorts are given up here, from the end of the list: 2 capital ships and 5 escorts
    // against a total of 5 lose two escorts.
    while (capital.size() + escorts.size() > wantTotal && !escorts.empty()) {
        if (CSchiff* s = escorts.back().Resolve())
            s->Destroy();
        escorts.pop_back();
    }
    // Must come before the crew check, which compares against the MaxCrew of the ships that
    // remain.
    m_convoy.UpdateDerived();
    goods.AddEquipment(5, cannons);
    if (m_convoy.Crew > m_convoy.MaxCrew)
        CConvoyCrew(m_convoy).RemoveCrew(m_convoy.Crew - m_convoy.MaxCrew);
    for (const CSchiffHandle& h : m_convoy.Ships)
        if (CSchiff* s = h.Resolve())
            s->SetBattleShip(true);
    // Needed a second time, as cannons, crew and battle flags have changed since the first call.
    m_convoy.UpdateDerived();
}

void CConvoyFleet::PirateDecide()
{
    CPiratesIsland* island = m_convoy.GetOwnerIsland().Resolve();
    // A pirate without a home gets one for its present position and sails there, hostile to nobody
    // on the way.
    if (island == nullptr) {
        m_convoy.EnsureIsland(m_convoy.GetPosition());
        m_convoy.SailToIsland(m_convoy.GetOwnerIsland());
        m_convoy.TradePhase = 0;
        m_convoy.HostileMask = 0;
        return;
    }
    // Phase 3 marks a pirate that has been sent out. Without this test one still lying at the
    // island's position would be taken in again before it got away.
    if (m_convoy.GetPosition() == island->GetPosition() && m_convoy.TradePhase != 3) {
        m_convoy.Flags |= FLAG_AT_ISLAND;
        // Visibility is asked while the convoy is still on the map; a pirate seen going in may
        // give its island away.
        if (m_convoy.IsVisible() != 0)
            island->TryDiscover();
        m_convoy.RemoveFromMap();
        m_convoy.SetIsland(island->GetHandle());
        m_convoy.TradePhase = 0;
        m_convoy.WaitTicks = 0;
        return;
    }
    // The capacity is the room beside the guns the ships carry, so the cargo it is held against
    // is the goods load (the load less the cannons' room).
    const std::uint32_t cargo = std::uint32_t(
        std::max<std::int32_t>(std::int32_t(m_convoy.Load) - CConvoyGoods::CANNON_ROOM * m_convoy.Arms[5], 0));
    // Multiplying out avoids rounding: 40 battle gun places need 36 guns, a battle crew of 50
    // needs 40 men, and a capacity of 1000 allows 950 of cargo. The test for gun places above 0 is
    // needed because 0 guns of 0 places would pass the next line.
    const bool fit = m_convoy.Condition >= 90 && m_convoy.BattleGunPlaces > 0 &&
                     std::uint32_t(m_convoy.BattleGuns) * 10 >= std::uint32_t(m_convoy.BattleGunPlaces) * 9 &&
                     std::uint32_t(m_convoy.Crew) * 10 >= std::uint32_t(m_convoy.BattleCrew) * 8 &&
                     cargo * 100 <= std::uint32_t(m_convoy.Capacity) * 95;
    if (!fit) {
        m_convoy.SailToIsland(island->GetHandle());
        m_convoy.HostileMask = 0;
        return;
    }
    const bool strong = island->GetStrength() > 35;
    // A new target is chosen when the old one is gone, or when the pirate is closer than 60 to it
    // (3600 is 60 squared) and its island is not strong. Pirates of a strong island keep their
    // target and go on to the town itself.
    if (const CStadt* target = m_convoy.TradeDestTown.Resolve();
        target == nullptr || (m_convoy.GetPosition().SquaredDistance(target->GetPosition()) <= 3599 && !strong)) {
        // Must come first, because PickPirateTargetTown reads the nations from HostileMask.
        SetHostileFromIsland(island->GetHandle());
        m_convoy.TradeDestTown = m_convoy.PickPirateTargetTown();
    }
    if (m_convoy.TradeDestTown.Resolve() == nullptr) {
        m_convoy.SailToIsland(island->GetHandle());
        m_convoy.TradePhase = 3;
        return;
    }
    // ChoosePirateAmbush overwrites its town argument; the copy keeps the real destination intact.
    CStadtHandle copy = m_convoy.TradeDestTown;
    const MapPos p = m_convoy.ChoosePirateAmbush(copy);
    // Beyond 20 from the ambush point the pirate sails there first. When it is nearer, a strong
    // island's pirate makes for the town and another one for a hideout.
    if (m_convoy.GetPosition().SquaredDistance(p) > 400) {
        m_convoy.StartVoyage(p);
    } else if (strong) {
        m_convoy.StarteFahrtZu(m_convoy.TradeDestTown);
    } else {
        // The hideouts that no island holds.
        const CSchatzPosTable& hideouts = CSchatzPosTable::Of(CSchatzPosTable::PIRATE_HIDEOUT);
        const std::uint16_t i = hideouts.PickFreeRandom(std::uint16_t(g_Welt.GetRandom().Next() & 31));
        std::int16_t x = 0, y = 0;
        // If no hideout is free, no voyage starts here, yet the phase still becomes 3 below.
        if (i != CSchatzPosTable::NONE && hideouts.GetPos(i, x, y))
            m_convoy.StartVoyage(MapPos(x, y));
    }
    m_convoy.TradePhase = 3;
}

void CConvoyFleet::MilitaryNextMove()
{
    // This comes before every early return below, so the mask is fresh whichever course is taken.
    UpdateHostility(CConvoyCrew(m_convoy).IsStrongMilitary() ? m_convoy.Nation : 255);
    if ((m_convoy.Flags & CONVOY_FLAG_LEAVE_MAP) != 0) {
        m_convoy.StartVoyage(PickMapEdgePos(m_convoy.GetPosition()));
        return;
    }
    // A patrol heads for the nearest seat town, where RenewMilitaryFleet can work on it; this goes
    // before any other destination.
    if ((m_convoy.Flags & FLAG_MILITARY_PATROL) != 0) {
        const CStadtHandle nearest = NearestSeatOrNone(m_convoy, m_convoy.Nation);
        // A nation without a seat town: the patrol ends and the convoy goes about as usual.
        if (!nearest.IsEmpty()) {
            m_convoy.TradeDestTown = nearest;
            m_convoy.StarteFahrtZu(nearest);
            return;
        }
        m_convoy.Flags &= ~FLAG_MILITARY_PATROL;
    }
    if (const CStadt* dest = m_convoy.TradeDestTown.Resolve()) {
        // An arrived convoy drops its destination and falls through to the choice of a new one.
        if (m_convoy.TradeDestTown == m_convoy.Town) {
            m_convoy.TradeDestTown = CStadtHandle();
        } else if (dest->GetNation() == m_convoy.Nation) {
            m_convoy.StarteFahrtZu(m_convoy.TradeDestTown);
            // 2500 is 50 squared: a foreign town counts as reached from less than 50 away, since
            // the way there is shortened. The convoy then drops it and decides afresh.
            return;
        } else if (m_convoy.GetPosition().SquaredDistance(dest->GetPosition()) >= 2500) {
            if (m_convoy.StarteFahrtZu(m_convoy.TradeDestTown))
                m_convoy.ShortenWay(40);
            return;
        } else {
            m_convoy.TradeDestTown = CStadtHandle();
        }
    }
    // New goals are chosen only in the base town, so the convoy returns there between its trips
    // and the counter below stands still meanwhile.
    if (!(m_convoy.Town == m_convoy.BaseTown) || m_convoy.Town.Resolve() == nullptr) {
        EnsureBaseTown();
        if (m_convoy.BaseTown.Resolve() != nullptr && !(m_convoy.Town == m_convoy.BaseTown))
            m_convoy.StarteFahrtZu(m_convoy.BaseTown);
        return;
    }
    // From 0 the counter gives four trips to neighbouring towns (1 to 4), and at 5 an attack town
    // is sought. If none is found, 5 to 7 are spent on neighbours too, and then 0 follows.
    std::uint32_t c = (((m_convoy.Flags & PATROL_MASK) >> PATROL_SHIFT) + 1) % 8;
    if (c >= 5) {
        const CNation* n = m_convoy.Nation <= 3 ? g_Welt.GetNation(m_convoy.Nation) : nullptr;
        if (n != nullptr && n->RateStrength() != 0) {
            m_convoy.TradeDestTown = ChooseAttackTown(m_convoy.Nation);
            if (m_convoy.TradeDestTown.Resolve() != nullptr && !(m_convoy.TradeDestTown == m_convoy.Town)) {
                // Setting out for an attack starts the count again, so neighbour trips follow
                // before the next one.
                m_convoy.Flags &= ~PATROL_MASK;
                if (m_convoy.StarteFahrtZu(m_convoy.TradeDestTown))
                    m_convoy.ShortenWay(40);
                return;
            }
        } else {
            // A nation of strength 0 does not attack and begins its count anew.
            c = 0;
        }
    }
    m_convoy.Flags = (m_convoy.Flags & ~PATROL_MASK) | (c << PATROL_SHIFT);
    m_convoy.TradeDestTown = ChooseMilitaryNeighbourTown(m_convoy.Town);
    if (m_convoy.TradeDestTown.Resolve() != nullptr && !(m_convoy.TradeDestTown == m_convoy.Town))
        m_convoy.StarteFahrtZu(m_convoy.TradeDestTown);
}

void CConvoyFleet::BuccaneerNextTown()
{
    // An open destination goes first, then the choice of a raid town in the base town, and last
    // the way home.
    if (m_convoy.TradeDestTown.Resolve() != nullptr && !(m_convoy.TradeDestTown == m_convoy.Town)) {
        m_convoy.StarteFahrtZu(m_convoy.TradeDestTown);
        return;
    }
    if (m_convoy.Town == m_convoy.BaseTown && m_convoy.Town.Resolve() != nullptr) {
        std::vector<CStadtHandle> candidates;
        for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
            const std::uint32_t i = t->GetHandle().GetSlotIndex();
            // Towns in slots from 128 up have no bit and so are never raided.
            const bool inSet = i < 128 && (m_convoy.TownSet[i / 32] & (1u << (i % 32))) != 0;
            // Besides the target nation, towns of the player nation with more than 1000 people
            // qualify.
            const bool target = t->GetNation() == m_convoy.GetBuccaneerTarget() ||
                                (t->GetNation() == CStadtLager::kPlayerNation && t->GetPopulation() > 1000);
            if (!inSet || !target)
                continue;
            candidates.push_back(t->GetHandle());
            // A second entry doubles the town's chance: among three candidates, one with a licence
            // holds 2 of 4 entries.
            if (t->HasLicence())
                candidates.push_back(t->GetHandle());
        }
        // With no town left to raid, the convoy goes back to being a military one and stays where
        // it is for now.
        if (candidates.empty()) {
            m_convoy.ClearTradeDestTown();
            BuccaneerReset();
            return;
        }
        m_convoy.TradeDestTown = candidates[g_Welt.GetRandom().Next(std::uint32_t(candidates.size()))];
        m_convoy.StarteFahrtZu(m_convoy.TradeDestTown);
        return;
    }
    // The destination is cleared for the way home, so that the next call does not turn the convoy
    // round to it.
    m_convoy.ClearTradeDestTown();
    if (m_convoy.BaseTown.Resolve() == nullptr)
        m_convoy.BaseTown = PickMilitaryTown(m_convoy.Nation);
    if (m_convoy.BaseTown.Resolve() != nullptr && !(m_convoy.BaseTown == m_convoy.Town))
        m_convoy.StarteFahrtZu(m_convoy.BaseTown);
}
