/*
 * Keeps a convoy consistent: its ships, the figures worked out from them, its owner, the place
 * where it lies and its state. A change of ships runs UpdateDerived, which recomputes the figures
 * other methods rely on and refreshes the harbour model. Ownership changes begin with LeaveOwner
 * and changes of place mostly with LeavePlace; both clear fields, so new values must be set after
 * them. SetState passes a new state on to the ships. Voyages, encounters and arrivals are handed
 * to CConvoyVoyage, and one Fields routine describes the save block for reading and writing alike.
 */
#include "Simulation/Convoys/CKonvoi.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Simulation/CNation.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyEnlisted.h"
#include "Simulation/Convoys/CConvoyFleet.h"
#include "Simulation/Convoys/CConvoyFleetOps.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CConvoyTrade.h"
#include "Simulation/Convoys/CConvoyVoyage.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CTradeDest.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Templates/SaveFields.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace NConvoyRules;

SimuArrayFixed<CKonvoi, CConvoyHandle> g_Convoys;
// Carries the town's and the convoy's handle values. LeavePlace emits it when a convoy leaves a
// town, and SetTownHandle when a trader's convoy is admitted, so a direct move from one town to
// another can emit it twice.
sigc::signal<void(std::uint32_t, std::uint32_t)> g_TownConvoySignal;
sigc::signal<void(std::uint32_t)> g_ConvoySightedSignal;

namespace {

// The comma expression runs the registration during static initialization and then yields true;
// the constant itself carries no information.
const bool g_registered =
    (RegisterHandleResolver(CConvoyHandle::TYPE_ID,
                            [](std::uint32_t v) -> void* { return g_Convoys.Get(CConvoyHandle(v)); }),
     true);

constexpr std::int32_t BAD_PACKET_COUNT = 239;

// The player sees from his convoys on the map.
const bool g_sight = (CMapObjectList::SetPlayerConvoys([](CMapObjectList::PlayerConvoyVisitor visit, void* context) {
                          const CHaendler* player = GetPlayerHandle().Resolve();
                          if (player == nullptr || !player->IsInUse())
                              return;
                          // The convoys are gathered first and visited afterwards, so a visitor
                          // that changes the trader's convoy list does not disturb the loop over
                          // that list.
                          std::vector<CKonvoi*> convoys;
                          for (const CObjectHandle h : const_cast<CHaendler*>(player)->GetConvoys())
                              if (CKonvoi* k = CConvoyHandle(h).Resolve(); k != nullptr && k->IsOnMap())
                                  convoys.push_back(k);
                          for (CKonvoi* k : convoys)
                              visit(context, *k);
                      }),
                      true);

}  // namespace

CKonvoi::CKonvoi(CConvoyHandle handle) : m_handle(handle)
{
    m_isConvoy = 1;
    ResetRuntime();
}

CKonvoi::~CKonvoi() = default;

void CKonvoi::MarkVisible()
{
    CMapObject::MarkVisible();
    // The test and the signal come after the base class has done its marking, so listeners are
    // told about a convoy that is already marked.
    if (WasVisible() == 0)
        g_ConvoySightedSignal.emit(m_handle.GetValue());
}

// The slowest ship sets the pace. Although const, the method also stores its result in Speed,
// which GetSpeedFactor and the save block read, so a call refreshes that cached value.
std::int32_t CKonvoi::GetSpeed() const
{
    std::uint32_t slowest = 0;
    bool any = false;
    for (const CSchiffHandle& h : Ships) {
        const CSchiff* ship = h.Resolve();
        // The ships are packed at the front of the array, so the first handle that does not
        // resolve ends the list. RemoveShip keeps it packed for this reason.
        if (ship == nullptr)
            break;
        const std::uint32_t units = ship->GetSpeedUnits();
        slowest = any ? std::min(slowest, units) : units;
        any = true;
    }
    const std::uint32_t speed = CSchiff::SpeedValue(slowest);
    const_cast<CKonvoi*>(this)->Speed = speed;
    return std::int32_t(speed);
}

// Puts the cargo, task, packets and trade data back to their starting values. Ships, crew, owner,
// type and place are left alone, so a caller that reuses a convoy has to deal with those
// separately.
void CKonvoi::ResetRuntime()
{
    std::fill(std::begin(Goods), std::end(Goods), std::int16_t(0));
    std::fill(std::begin(GoodsValue), std::end(GoodsValue), 0u);
    std::fill(std::begin(Arms), std::end(Arms), std::int16_t(0));
    std::fill(std::begin(ArmsValue), std::end(ArmsValue), 0u);
    Load = 0;
    SpareValue = 0;
    ArrivalTick = 0;
    TypeData = 0;
    Task = TASK_NONE;
    // In these byte-wide fields 255 stands for nothing chosen, as 0xffff does for the name index;
    // zero would be a real phase, good or nation.
    WaitTicks = 255;
    TradePhase = 255;
    TradeGood = 255;
    TaskNation = 255;
    NameIndex = 0xffff;
    TaskRadius = 100;
    TaskUntil = 0;
    m_packets.clear();
    std::fill(std::begin(TownSet), std::end(TownSet), 0xffffffffu);
    Flags = 0;
    Target = CConvoyHandle();
    TradeDestTown = CStadtHandle();
    TaskTarget = CConvoyHandle();
    TradeHistory = 0;
    // The trade destination and the route are reset in place, not freed, so their presence bytes
    // in a later save still read as present.
    if (m_tradeDest)
        m_tradeDest->Reset();
    if (m_route)
        m_route->Restart(0, 0);
}

// Reads Type and, for an AI trader, Town, so both must be set before the call. An AI trader starts
// in phase 0 when it lies in a town and in phase 3 otherwise.
void CKonvoi::InitTradePhase()
{
    if (Type == CONVOY_AI_TRADER)
        TradePhase = Town.Resolve() == nullptr ? 3 : 0;
    else if (Type == CONVOY_PIRATE || Type == CONVOY_TREASURE || Type == CONVOY_PIRATE_SPARING)
        TradePhase = 3;
    else
        TradePhase = 0;
}

// Rounds the cached Speed to the nearest 256th: 383 gives 1 and 384 gives 2. A convoy that is off
// the map or has no step in either direction counts as standing still.
std::uint32_t CKonvoi::GetSpeedFactor() const
{
    if (!IsLinked() || (GetStepX() == 0 && GetStepY() == 0))
        return 0;
    return (Speed + 128) / 256;
}

// Looks for water around the centre, starting at a random one of 32 points and going round from
// there. If none is water, it takes a random point up to 50 away on either axis and snaps it to
// water; without navigation data that point is returned as it is.
MapPos FindHarbourExit(MapPos centre)
{
    static constexpr std::int32_t v[8] = {128, 125, 118, 106, 90, 71, 49, 25};
    CRandom& random = g_Welt.GetRandom();
    const CNavData* nav = CNavData::Get();
    const std::uint32_t r = random.Next() % 32;
    // Starting at r + 1, the loop makes 33 steps over 32 distinct points, so the last step tests
    // the first point again. With r = 5, both i = 6 and i = 38 use v[6] = 49 in the first quarter,
    // the offset (79, -49).
    for (std::uint32_t i = r + 1; i <= r + 33; ++i) {
        const std::int32_t d = v[i % 8];
        // The four rows are quarter turns of one another, and in each the absolute x and y parts
        // add up to 128. For d = 90 the first row gives (38, -90) and the second (90, 38).
        const std::int32_t offsets[4][2] = {{128 - d, -d}, {d, 128 - d}, {d - 128, d}, {-d, d - 128}};
        const auto& o = offsets[(i / 8) % 4];
        const MapPos p(centre.x + o[0], centre.y + o[1]);
        if (nav != nullptr && nav->IsWater(p))
            return p;
    }
    const std::int32_t dx = 50 - std::int32_t(random.Next() % 101);
    const std::int32_t dy = 50 - std::int32_t(random.Next() % 101);
    MapPos p(centre.x + dx, centre.y + dy);
    if (nav != nullptr)
        nav->SnapToWater(p);
    return p;
}

// ---- ships ---------------------------------------------------------------------------------

bool CKonvoi::HoldsShip(CSchiffHandle ship) const
{
    return std::any_of(std::begin(Ships), std::end(Ships), [&](const CSchiffHandle& h) { return h == ship; });
}

// Fails for a ship that does not resolve or when no slot is free. A ship already in the list takes
// no second slot, but is still linked to this convoy again and the figures are recomputed.
bool CKonvoi::AddShip(CSchiffHandle ship)
{
    CSchiff* s = ship.Resolve();
    if (s == nullptr)
        return false;
    // Hull changes still owed belong to the fleet as it stood until now, so they are settled
    // before the list changes; afterwards the newcomer would be counted in.
    CConvoyRepair(*this).SettleOwedHulls();
    if (!HoldsShip(ship)) {
        auto free =
            std::find_if(std::begin(Ships), std::end(Ships), [](const CSchiffHandle& h) { return h.IsEmpty(); });
        if (free == std::end(Ships))
            return false;
        *free = ship;
    }
    s->MoveToConvoy(m_handle);
    UpdateDerived();
    return true;
}

void CKonvoi::RemoveShip(CSchiffHandle ship)
{
    CConvoyRepair(*this).SettleOwedHulls();
    // std::remove closes the gap and keeps the order of the rest, and the tail is emptied. Without
    // this, UpdateDerived and GetSpeed would stop at the hole and miss the ships behind it. The
    // removed ship's own links are not touched here.
    auto end = std::remove(std::begin(Ships), std::end(Ships), ship);
    std::fill(end, std::end(Ships), CSchiffHandle());
    UpdateDerived();
}

// Recomputes from the ships the figures that depend on them, then the load, and informs the island
// and the harbour if something they show has changed. Call it after a change to Ships, Goods or
// Arms. With no ships the sums become 0, but LeadShipType keeps its last value.
void CKonvoi::UpdateDerived()
{
    std::uint32_t count = 0, capacity = 0, gunPlaces = 0, maxCrew = 0, value = 0, battleCrew = 0, battleGuns = 0,
                  battleGunPlaces = 0;
    std::int64_t hull = 0, maxHull = 0;
    std::uint32_t bestRank = 0;
    bool any = false;
    const std::uint8_t shipsBefore = ShipCount;
    // These are saved before the loop overwrites them, for the comparison at the end. The
    // condition is compared in steps of four: 83 to 80 stays in step 20 and is not reported, while
    // 80 to 79 falls to step 19 and is.
    const std::uint8_t leadBefore = LeadShipType, conditionBefore = Condition;
    for (const CSchiffHandle& h : Ships) {
        const CSchiff* s = h.Resolve();
        if (s == nullptr)
            break;
        const CBattleConst::SShipType& t = CBattleConst::Type(s->GetShipType());
        ++count;
        // The hold of the type: the cannons aboard take their room in the load, not here.
        capacity += 2u * t.fass;
        gunPlaces += t.guns;
        maxCrew += t.crew;
        value += t.gspt;
        hull += s->GetHull();
        maxHull += s->GetMaxHull();
        if (s->IsBattleShip()) {
            battleCrew += t.crew;
            battleGuns += s->GetGuns();
            battleGunPlaces += t.guns;
        }
        // The ship of highest rank leads. The comparison is strict, so among equal ranks the one
        // in the earlier slot keeps the lead.
        if (!any || s->GetRank() > bestRank) {
            bestRank = s->GetRank();
            LeadShipType = s->GetShipType();
            any = true;
        }
    }
    ShipCount = std::uint8_t(count);
    Capacity = std::uint16_t(std::min<std::uint32_t>(capacity, 0xffff));
    GunPlaces = std::uint16_t(gunPlaces);
    MaxCrew = std::uint16_t(maxCrew);
    ShipValue = std::uint16_t(value);
    BattleCrew = std::uint16_t(battleCrew);
    BattleGuns = std::uint8_t(std::min<std::uint32_t>(battleGuns, 255));
    BattleGunPlaces = std::uint8_t(std::min<std::uint32_t>(battleGunPlaces, 255));
    // The divisor is a whole hundredth of the maximum, rounded down, so the result can lie above
    // the true percentage: hull 1000 of 1250 gives 1000 / 12 = 83, and a full 1250 gives 104. A
    // total maximum of 100 or less yields 0.
    Condition =
        std::uint8_t(maxHull / 100 > 0 && maxHull > 100 ? std::min<std::int64_t>(hull / (maxHull / 100), 255) : 0);
    // Called for its side effect of storing Speed; the return value is not needed.
    GetSpeed();
    // A cannon takes three units of room and a unit of goods one: 10 cannons and 40 goods make a
    // load of 70.
    std::int32_t load = 3 * std::int32_t(Arms[5]);
    for (std::int16_t g : Goods)
        load += g;
    Load = std::uint16_t(std::clamp(load, 0, 0xffff));
    if (Type == CONVOY_AI_TRADER || Type == CONVOY_TRANSPORT || Type == CONVOY_TREASURE)
        HostileMask = 0;
    // The owning island's ship counter sums its convoys' ships: a wreck or a new ship moves it.
    if (ShipCount != shipsBefore)
        RecountOwnerIsland();
    // The town's harbour shows a new lead ship and a condition changed by a step of four.
    if ((LeadShipType != leadBefore || Condition / 4 != conditionBefore / 4) && Town.Resolve() != nullptr)
        if (CPlaceLists* places = TownListsOf(Town).places)
            places->UpdateConvoyModel(*this);
}

void CKonvoi::RecountOwnerIsland() const
{
    // Owner holds an island's handle for the pirate types only, so the type is tested before the
    // value is read as one.
    if (Type != CONVOY_PIRATE && Type != CONVOY_PIRATE_SPARING)
        return;
    if (CPiratesIsland* island = GetOwnerIsland().Resolve())
        island->CountShips();
}

// Overwrites Crew with the sailors found on the ships. Unlike the gun recount it does not run
// UpdateDerived, since the crew does not enter the figures computed there.
void CKonvoi::RecountCrewFromShips()
{
    std::uint32_t crew = 0;
    for (const CSchiffHandle& h : Ships)
        if (const CSchiff* s = h.Resolve())
            crew += s->GetSailors();
    Crew = std::uint16_t(crew);
}

void CKonvoi::RecountGunsFromShips()
{
    std::int32_t guns = 0;
    for (const CSchiffHandle& h : Ships)
        if (const CSchiff* s = h.Resolve())
            guns += s->GetGuns();
    // Arms[5] holds the cannons mounted on the ships, capped to what the signed 16-bit field can
    // hold. They count towards the load, hence the UpdateDerived that follows.
    Arms[5] = std::int16_t(std::min<std::int32_t>(guns, 0x7fff));
    UpdateDerived();
}

void CKonvoi::RemoveArms(int kind, std::int32_t n)
{
    if (kind < 0 || kind >= ARMS || n <= 0)
        return;
    // Taking more than is there leaves 0 instead of a negative stock.
    Arms[kind] = std::int16_t(std::max<std::int32_t>(Arms[kind] - n, 0));
    UpdateDerived();
}

// ---- links ---------------------------------------------------------------------------------

CHaendlerHandle CKonvoi::GetOwnerTrader() const
{
    // One raw Owner field serves both traders and islands. SetOwnerTrader stores a trader's handle
    // in it and AddToIslandList an island's, so Type tells which of the two readings applies.
    return CHaendlerHandle(CHaendlerHandle::Convert(Owner));
}

CIslandHandle CKonvoi::GetOwnerIsland() const
{
    return CIslandHandle(CIslandHandle::Convert(Owner));
}

// Takes the convoy out of its owner's list and leaves it without type, nation, owner or linked
// trader. The list is found through the old Type, Nation and Owner, so call this before writing
// any of them. The convoy's place and state stay as they are.
void CKonvoi::LeaveOwner()
{
    CNation* nation = Nation < 4 ? g_Welt.GetNation(Nation) : nullptr;
    switch (Type) {
    case CONVOY_PLAYER:
    case CONVOY_AI_TRADER:
        if (CHaendler* t = GetOwnerTrader().Resolve())
            t->GetConvoys().Remove(m_handle);
        break;
    case CONVOY_MILITARY:
    case CONVOY_BUCCANEER:
        if (nation != nullptr)
            nation->GetMilitaryConvoys().Remove(m_handle);
        break;
    case CONVOY_TRANSPORT:
        if (nation != nullptr)
            nation->GetTransports().Remove(m_handle);
        break;
    case CONVOY_TREASURE:
        if (nation != nullptr)
            nation->GetTreasureFleets().Remove(m_handle);
        break;
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
        if (CPiratesIsland* island = GetOwnerIsland().Resolve()) {
            island->Convoys.Remove(m_handle);
            // The recount follows the removal so that the island's total no longer includes this
            // convoy's ships.
            island->CountShips();
        }
        break;
    default:
        break;
    }
    for (const CSchiffHandle& h : Ships)
        if (CSchiff* s = h.Resolve())
            s->DetachFromOwner();
    SetType(CONVOY_NONE);
    Nation = NO_NATION;
    Owner = NO_OWNER;
    Trader = CHaendlerHandle();
}

// Keeps the trader mark of the map object in step with the type. Writing Type directly would leave
// the mark stale, which is why the load code sets it separately.
void CKonvoi::SetType(std::uint32_t type)
{
    Type = type;
    MarkTrader(type == CONVOY_AI_TRADER);
}

// The old owner is left before the new one is checked, so a trader that is not in use leaves the
// convoy with no owner and type CONVOY_NONE.
void CKonvoi::SetOwnerTrader(CHaendlerHandle trader)
{
    LeaveOwner();
    CHaendler* t = TraderInUse(trader);
    if (t == nullptr)
        return;
    Owner = trader.GetValue();
    t->GetConvoys().Add(m_handle);
    SetType(t->IsPlayer() ? CONVOY_PLAYER : CONVOY_AI_TRADER);
    // 5 marks the player's convoys; GetFlagNation looks through it to the nation of the owning
    // trader.
    Nation = t->IsPlayer() ? 5 : t->GetNation();
    for (const CSchiffHandle& h : Ships)
        if (CSchiff* s = h.Resolve())
            s->SetOwner(trader);
}

// Gives the convoy a type and enters it in the nation's matching list. A nation above 3, or one
// that is not found, becomes 4 and no list is joined; a kind without a list of its own still sets
// the type.
void CKonvoi::AddToNationList(std::uint32_t kind, std::uint8_t nation)
{
    LeaveOwner();
    SetType(kind);
    Owner = NO_OWNER;
    CNation* n = nation <= 3 ? g_Welt.GetNation(nation) : nullptr;
    Nation = n != nullptr ? nation : 4;
    if (n != nullptr) {
        if (kind == CONVOY_MILITARY || kind == CONVOY_BUCCANEER)
            n->GetMilitaryConvoys().Add(m_handle);
        else if (kind == CONVOY_TRANSPORT)
            n->GetTransports().Add(m_handle);
        else if (kind == CONVOY_TREASURE)
            n->GetTreasureFleets().Add(m_handle);
    }
    // The town's harbour shows the convoy's new flag.
    if (Town.Resolve() != nullptr)
        if (CPlaceLists* places = TownListsOf(Town).places)
            places->UpdateConvoyModel(*this);
}

void CKonvoi::SetMissionLink(CHaendlerHandle trader)
{
    LeaveOwner();
    SetType(CONVOY_PIRATE_SPARING);
    Owner = NO_OWNER;
    Nation = 4;
    // LeaveOwner clears Trader, so the link has to be written after it.
    Trader = trader;
}

// Makes the island the owner, which is separate from lying there (SetIsland). The island is
// checked before LeaveOwner, so an unknown one leaves the present owner in place.
void CKonvoi::AddToIslandList(CIslandHandle island)
{
    CPiratesIsland* i = island.Resolve();
    if (i == nullptr)
        return;
    LeaveOwner();
    SetType((i->GetFlags() & CPiratesIsland::FLAG_PLAYER) != 0 ? CONVOY_PIRATE_SPARING : CONVOY_PIRATE);
    Nation = 4;
    Owner = island.GetValue();
    if (!InList(i->Convoys, m_handle))
        i->Convoys.Add(m_handle);
    i->CountShips();
}

// Gives an ordinary pirate convoy whose island no longer resolves a new one chosen by position.
// Other types, and pirates that still have an island, are left alone.
void CKonvoi::EnsureIsland(MapPos position)
{
    if (Type != CONVOY_PIRATE || GetOwnerIsland().Resolve() != nullptr)
        return;
    AddToIslandList(FindIslandForConvoy(position));
}

void CKonvoi::SetIsland(CIslandHandle island)
{
    CPiratesIsland* i = island.Resolve();
    if (i == nullptr)
        return;
    // LeavePlace clears Town, Island and Battle, so the new island can only be stored after it.
    LeavePlace();
    Island = island;
    if (!InList(i->LyingConvoys, m_handle))
        i->LyingConvoys.Add(m_handle);
    SetState(SHIPSTATE_ISLAND);
    // The island's harbour shows the convoys lying there as a town's does.
    i->GetPlaces().AddConvoyModel(*this);
}

void CKonvoi::SetState(std::uint32_t state)
{
    // The convoy's state is stored first because the ships are then told to bring theirs into line
    // with it.
    State = state;
    for (const CSchiffHandle& h : Ships)
        if (CSchiff* s = h.Resolve())
            s->SyncState();
}

// Removes the convoy from the lists and the harbour picture of the town or island where it lies,
// then clears Town, Island and Battle. State is not changed; the caller has to set the one that
// fits next.
void CKonvoi::LeavePlace()
{
    if (Town.Resolve() != nullptr) {
        if (CPlaceLists* places = TownListsOf(Town).places) {
            places->Convoys.Remove(m_handle);
            places->RemoveConvoyModel(m_handle);
            if (places->Guard == m_handle)
                places->Guard = CConvoyHandle();  // the town's guard choice runs with the town day
        }
        // Sent while Town still holds the handle, but after the town's lists have dropped the
        // convoy.
        g_TownConvoySignal.emit(Town.GetValue(), m_handle.GetValue());
    }
    if (CPiratesIsland* island = Island.Resolve()) {
        island->LyingConvoys.Remove(m_handle);
        island->GetPlaces().RemoveConvoyModel(m_handle);
    }
    Town = CStadtHandle();
    Island = CIslandHandle();
    Battle = CBattleHandle();
}

// The player's convoy stays in existence as sunken; others are destroyed.
void CKonvoi::LeavePlaceAndSink()
{
    // LeavePlace clears Battle, so the handle is kept aside and put back for a convoy that sinks
    // during a battle.
    const CBattleHandle battle = Battle;
    LeavePlace();
    Battle = battle;
    if (Type == CONVOY_PLAYER) {
        SetState(SHIPSTATE_SUNKEN);
        return;
    }
    // This ends the convoy itself, so no member may be used after the call.
    DestroyKonvoi(m_handle);
}

// Puts the convoy in a town and decides whether it is admitted (SHIPSTATE_TOWN with the welcome
// flag) or stays outside in SHIPSTATE_LANDUNG. A trader needs the minimum reputation with the
// town's nation, a nation's convoy must share that nation, mission convoys are admitted and
// pirates are not. An unknown town changes nothing.
void CKonvoi::SetTownHandle(CStadtHandle town, bool fromSea)
{
    const CStadt* t = town.Resolve();
    if (t == nullptr)
        return;
    LeavePlace();
    Town = town;
    if (CPlaceLists* places = TownListsOf(town).places)
        places->Convoys.Add(m_handle);
    const auto admit = [&] {
        Flags |= CONVOY_FLAG_WELCOME;
        SetState(SHIPSTATE_TOWN);
    };
    switch (Type) {
    case CONVOY_PLAYER:
    case CONVOY_AI_TRADER:
        if (const CHaendler* owner = TraderInUse(GetOwnerTrader());
            owner != nullptr && owner->HasMinReputation(t->GetNation())) {
            admit();
            g_TownConvoySignal.emit(town.GetValue(), m_handle.GetValue());
        } else {
            SetState(SHIPSTATE_LANDUNG);
        }
        break;
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
        SetState(SHIPSTATE_LANDUNG);
        break;
    case CONVOY_MISSION:
        admit();
        break;
    case CONVOY_MILITARY:
    case CONVOY_TRANSPORT:
    case CONVOY_TREASURE:
    case CONVOY_BUCCANEER:
        if (t->GetNation() == Nation)
            admit();
        else
            SetState(SHIPSTATE_LANDUNG);
        break;
    default:
        break;
    }
    // The harbour model comes last, when the state and flags it may show are settled; fromSea is
    // passed on to it.
    if (CPlaceLists* places = TownListsOf(town).places)
        places->AddConvoyModel(*this, fromSea);
}

void CKonvoi::SetBattle(CBattleHandle battle)
{
    // The order matters: LeavePlace would wipe a battle handle stored before it.
    LeavePlace();
    Battle = battle;
    SetState(SHIPSTATE_BATTLE);
}

void CKonvoi::ClearBattle()
{
    SetState(SHIPSTATE_ONSEA);
    LeavePlace();
}

void CKonvoi::SetDefeated()
{
    LeavePlace();
    SetState(SHIPSTATE_BESIEGT);
}

// Does nothing when the convoy is already in a battle. The figures are refreshed first, so that
// the battle starts from current ones, and a convoy still on the map is taken off it.
void CKonvoi::JoinBattle(CBattleHandle battle)
{
    if (!Battle.IsEmpty())
        return;
    UpdateDerived();
    if (IsLinked())
        TakeOffMap();
    if (State == SHIPSTATE_BESIEGT) {
        Battle = battle;  // a beaten convoy stays defeated in its battle
        return;
    }
    SetBattle(battle);
}

// Returns the convoy to the map at sea. Crew and guns are cut to what the remaining ships can
// hold, and types other than CONVOY_PIRATE_SPARING get 512 ticks before the next encounter.
void CKonvoi::LeaveBattle()
{
    AdjustCrewToShips();
    Target = CConvoyHandle();
    // The pirate protection after a battle that named another convoy needs the battles.
    if (Type != CONVOY_PIRATE_SPARING)
        NextEncounterTick = g_Welt.GetTime() + 512;
    AddToMap();
    Battle = CBattleHandle();
    SetState(SHIPSTATE_ONSEA);
}

// The full arrival in a town: unlike SetTownHandle alone, it also trims the crew and guns, drops
// the chase target, holds off encounters for 512 ticks and starts an AI trader's phase again at 0.
void CKonvoi::SetTown(CStadtHandle town)
{
    AdjustCrewToShips();
    Target = CConvoyHandle();
    NextEncounterTick = g_Welt.GetTime() + 512;
    SetTownHandle(town);
    if (Type == CONVOY_AI_TRADER)
        TradePhase = 0;
}

std::uint8_t CKonvoi::GetTransitPhase() const
{
    return Type == CONVOY_TRANSPORT || Type == CONVOY_TREASURE ? TradePhase : 255;
}

void CKonvoi::ClearTradeDestTown()
{
    // The trade destination must let go of its town first; clearing the handle while it still
    // names one would leave the two in disagreement, so that is refused with an exception.
    if (m_tradeDest && m_tradeDest->NamesTown())
        throw NOrvane::CException(0, "CKonvoi::ClearTradeDestTown");
    TradeDestTown = CStadtHandle();
}

void CKonvoi::StartRepair(std::uint32_t ticks)
{
    // A repair can begin only from SHIPSTATE_TOWN or SHIPSTATE_GUARD; in other states the request
    // is dropped and WaitTicks keeps its value.
    if (State != SHIPSTATE_TOWN && State != SHIPSTATE_GUARD)
        return;
    WaitTicks = ticks;
    SetState(SHIPSTATE_TOWNREP);
}

std::uint32_t CKonvoi::GetRepairTicksLeft() const
{
    // WaitTicks means repair time only in the two repair states, so in others the answer is 0
    // whatever the field holds.
    return State == SHIPSTATE_TOWNREP || State == SHIPSTATE_ISLANDREP ? WaitTicks : 0;
}

void CKonvoi::ClearEncounterTime()
{
    if (Type == CONVOY_PLAYER)
        NextEncounterTick = 0;
}

// Tells whether a ship has fallen below the hull share at which its type of convoy counts as
// damaged. The share is in 256ths: with a maximum hull of 1024, 217 sets the limit at 868, 26 at
// 104 and 256 at the full 1024. The player's convoys use the low limit while automatic trade is
// active.
bool CKonvoi::HasDamagedShip() const
{
    std::int64_t share;
    switch (Type) {
    case CONVOY_PLAYER:
        share = HasActiveAutoTrade() ? 26 : 217;
        break;
    case CONVOY_AI_TRADER:
        share = 26;
        break;
    case CONVOY_MILITARY:
    case CONVOY_MISSION:
    case CONVOY_BUCCANEER:
        share = 217;
        break;
    case CONVOY_TRANSPORT:
        share = 230;
        break;
    case CONVOY_TREASURE:
        share = 256;
        break;
    default:
        return false;
    }
    for (const CSchiffHandle& h : Ships)
        if (const CSchiff* s = h.Resolve(); s != nullptr && s->GetHull() < share * (s->GetMaxHull() / 256))
            return true;
    return false;
}

int CKonvoi::CountTradeHistory() const
{
    if (Type != CONVOY_AI_TRADER)
        return 0;
    int n = 0;
    // Only the low five bits count: a history of binary 10110 gives 3.
    for (int bit = 0; bit < 5; ++bit)
        n += (TradeHistory >> bit) & 1;
    return n;
}

// Cuts crew and cannons to the stored MaxCrew and GunPlaces, so these must already reflect the
// present ships. The closing UpdateDerived brings the load in line with the cannons that are left.
void CKonvoi::AdjustCrewToShips()
{
    if (Crew > MaxCrew)
        Crew = MaxCrew;
    if (Arms[5] > std::int32_t(GunPlaces))
        Arms[5] = std::int16_t(GunPlaces);
    UpdateDerived();
    // A load above the capacity is brought down by the cargo part.
}

void CKonvoi::EstimateArrival()
{
    // Without a way the length is 0 and the arrival is set to the present tick. The 64-bit type
    // keeps the multiplication by 65536 from overflowing.
    const std::uint64_t length = GetWay() != nullptr ? std::uint64_t(std::max(GetWay()->GetLength(), 0)) : 0;
    const std::uint64_t speed = std::uint64_t(std::max(GetSpeed(), 0)) * 39;
    // A length of 390 at speed 1000 gives 390 * 65536 / 39000 = 655 ticks. At speed 0 the division
    // is left out, which gives a very long time for any real length.
    const std::uint64_t ticks = speed != 0 ? length * 65536 / speed : length * 65536;
    ArrivalTick = g_Welt.GetTime() + std::uint32_t(std::min<std::uint64_t>(ticks, 0xffffffffu));
}

void CKonvoi::DismissSailors(std::uint32_t n)
{
    const std::uint32_t gone = std::min<std::uint32_t>(n, Crew);
    if (gone == 0)
        return;
    // Morale is reduced before Crew changes because it is weighed against the crew before the
    // dismissal: 5 of 20 sailors are passed as 5 and 30.
    Morale.ReduceByDismissal(std::int32_t(gone), std::int32_t(Crew) + 10);
    Crew = std::uint16_t(Crew - gone);
    // In a town the sailors go back to it under the owner's name; elsewhere they are simply gone
    // from the crew.
    if (CStadt* town = Town.Resolve())
        town->DismissSailors(GetOwnerTrader(), std::uint16_t(gone));
}

void CKonvoi::HireSailors(std::uint32_t n)
{
    CStadt* town = Town.Resolve();
    if (town == nullptr || Crew >= MaxCrew)
        return;
    const CHaendlerHandle owner = GetOwnerTrader();
    // The smallest of three limits decides: asked for 50, with 30 in the town for this trader and
    // a crew of 40 out of 60, the convoy takes 20.
    const std::uint32_t taken =
        std::min<std::uint32_t>({n, town->GetSailorsForTrader(owner), std::uint32_t(MaxCrew - Crew)});
    town->HireSailors(owner, std::uint16_t(taken));
    Crew = std::uint16_t(Crew + taken);
}

std::uint8_t CKonvoi::GetFlagNation() const
{
    if (Nation <= 4) {
        if (Type == CONVOY_MILITARY) {
            const CKonvoi* target = Target.Resolve();
            // A military convoy that is after one of the player's convoys shows flag 4 instead of
            // its nation's.
            if (target != nullptr && target->Type == CONVOY_PLAYER)
                return 4;
        }
        return Nation;
    }
    const CHaendler* owner = TraderInUse(GetOwnerTrader());
    return owner != nullptr ? owner->GetNation() : 4;
}

void CKonvoi::SetDoneInTown()
{
    if (Type == CONVOY_PLAYER && State == SHIPSTATE_TOWN)
        SetState(SHIPSTATE_LANDUNG);
}

// Moves a military convoy from SHIPSTATE_LANDUNG to SHIPSTATE_TOWN and returns the new state. In
// other cases it returns SHIPSTATE_LANDUNG without changing anything, so the result need not match
// State.
std::uint32_t CKonvoi::FinishMilitaryStay()
{
    if (Type == CONVOY_MILITARY && State == SHIPSTATE_LANDUNG) {
        SetState(SHIPSTATE_TOWN);
        return SHIPSTATE_TOWN;
    }
    return SHIPSTATE_LANDUNG;
}

bool CKonvoi::HasBattleShip() const
{
    return std::any_of(std::begin(Ships), std::end(Ships), [](const CSchiffHandle& h) {
        const CSchiff* s = h.Resolve();
        return s != nullptr && s->IsBattleShip();
    });
}

namespace {

// The owner, when a trader, still stands at reputation level 1 with the town's nation.
bool OwnerMayGuard(const CKonvoi& convoy, const CStadt& town)
{
    const CHaendler* owner = TraderInUse(convoy.GetOwnerTrader());
    return owner == nullptr || owner->HasMinReputation(town.GetNation());
}

}  // namespace

// A town takes one guard at a time, so an occupied Guard entry rules this convoy out. It must also
// be admitted to the town, have a battle ship and keep its owner's standing there.
bool CKonvoi::CanGuard() const
{
    const CStadt* town = Town.Resolve();
    const CPlaceLists* places = TownListsOf(Town).places;
    if (town == nullptr || (places != nullptr && !places->Guard.IsEmpty()))
        return false;
    return State == SHIPSTATE_TOWN && HasBattleShip() && OwnerMayGuard(*this, *town);
}

void CKonvoi::SetGuard(bool on)
{
    CPlaceLists* places = TownListsOf(Town).places;
    if (on) {
        if (!CanGuard())
            return;
        SetState(SHIPSTATE_GUARD);
        if (places != nullptr)
            places->Guard = m_handle;  // the town's own choice among its guards joins with the town day
        return;
    }
    if (State != SHIPSTATE_GUARD)
        return;
    SetState(SHIPSTATE_TOWN);
    // The town's entry is cleared only if it names this convoy, so another guard is not removed by
    // mistake.
    if (places != nullptr && places->Guard == m_handle)
        places->Guard = CConvoyHandle();
}

// Ends guard duty once a condition for it fails: the town is gone, no battle ship is left, the
// town names another guard or the owner has lost standing. CanGuard cannot be used here, since it
// demands a free Guard entry and SHIPSTATE_TOWN.
void CKonvoi::CheckGuard()
{
    if (State != SHIPSTATE_GUARD)
        return;
    const CStadt* town = Town.Resolve();
    const CPlaceLists* places = TownListsOf(Town).places;
    const bool isGuard = places == nullptr || places->Guard == m_handle;
    if (town == nullptr || !HasBattleShip() || !isGuard || !OwnerMayGuard(*this, *town))
        SetGuard(false);
}

void CKonvoi::SetTaskAttack(CConvoyHandle convoy)
{
    StopMoving();
    Task = TASK_ATTACK;
    ResetAutoTradeRoute();
    // 10201 is 101 squared, so the target is taken up only within 101 map units and with both
    // convoys on the map. If Target is empty, the next TaskHolds ends the task.
    if (const CKonvoi* other = convoy.Resolve(); other != nullptr && IsOnMap() && other->IsOnMap() &&
                                                 GetPosition().SquaredDistance(other->GetPosition()) <= 10201)
        Target = convoy;
    TaskUntil = 0xffffffffu;
}

// Starts a patrol around a point. If no patrol course can be set, the convoy is left stopped and
// without a task.
void CKonvoi::SetTaskCircle(MapPos pos, std::uint16_t radius, CConvoyHandle target, std::uint8_t nation,
                            std::uint32_t until)
{
    StopMoving();
    if (!PatrolAround(pos, radius)) {
        Task = TASK_NONE;
        return;
    }
    Task = TASK_CIRCLE;
    TaskPos = pos;
    TaskTarget = target;
    TaskNation = nation;
    // A radius of 0 is stored as 75, so InTaskArea has a real circle to test against.
    TaskRadius = radius < 1 ? 75 : radius;
    TaskUntil = until;
}

void CKonvoi::SetTaskStay(MapPos pos, CConvoyHandle target, std::uint8_t nation, std::uint32_t until)
{
    StopMoving();
    SetCourseTo(pos);
    // No way after SetCourseTo means the point cannot be sailed to, so the task is not taken on.
    if (GetWay() == nullptr) {
        Task = TASK_NONE;
        return;
    }
    Task = TASK_STAY;
    TaskPos = pos;
    TaskTarget = target;
    TaskNation = nation;
    TaskUntil = until;
}

void CKonvoi::ClearTask()
{
    if (Task != TASK_NONE)
        StopMoving();
    Task = TASK_NONE;
}

// Checks whether the current task still applies, and ends it if not: an attack lasts while there
// is a target, a patrol or stay up to and including the tick TaskUntil. Without a task the answer
// is true.
bool CKonvoi::TaskHolds()
{
    bool holds = true;
    if (Task == TASK_ATTACK)
        holds = !Target.IsEmpty();
    else if (Task == TASK_CIRCLE || Task == TASK_STAY)
        holds = g_Welt.GetTime() <= TaskUntil;
    if (!holds) {
        StopMoving();
        Target = CConvoyHandle();
        Task = TASK_NONE;
    }
    return holds;
}

bool CKonvoi::InTaskArea() const
{
    if (Task != TASK_CIRCLE && Task != TASK_STAY)
        return true;
    // Squared values avoid a root, and the edge counts as inside: with radius 75 the limit is
    // 5625.
    return GetPosition().SquaredDistance(TaskPos) <= std::int32_t(TaskRadius) * TaskRadius;
}

// ---- packets -------------------------------------------------------------------------------

bool CKonvoi::AddPacket(CMissionHandle key, std::uint8_t a, std::uint8_t b)
{
    if (m_packets.size() >= MAX_PACKETS)
        return false;
    // Key and b together identify a packet. One that differs only in a is refused as a duplicate,
    // and RemovePacket likewise ignores a, while HasPacket compares all three values.
    for (const SPacket& p : m_packets)
        if (p.key == key && p.b == b)
            return false;
    // The newest packet goes to the front, so a search meets it first.
    m_packets.insert(m_packets.begin(), {key, a, b});
    return true;
}

bool CKonvoi::RemovePacket(CMissionHandle key, std::uint8_t b)
{
    const auto it =
        std::find_if(m_packets.begin(), m_packets.end(), [&](const SPacket& p) { return p.key == key && p.b == b; });
    if (it == m_packets.end())
        return false;
    m_packets.erase(it);
    return true;
}

bool CKonvoi::HasPacket(CMissionHandle key, std::uint8_t a, std::uint8_t b) const
{
    return std::any_of(m_packets.begin(), m_packets.end(),
                       [&](const SPacket& p) { return p.key == key && p.a == a && p.b == b; });
}

// ---- what the facets decide ---------------------------------------------------------------

// Voyages, encounters and arrivals.
bool CKonvoi::CheckBeforeSailing()
{
    // The methods of this block build a facet around the convoy for a single call, so whatever
    // must last between calls belongs in the convoy's own fields.
    return CConvoyVoyage(*this).CheckBeforeSailing();
}
bool CKonvoi::StartVoyage(MapPos position)
{
    return CConvoyVoyage(*this).StartVoyage(position);
}
bool CKonvoi::StarteFahrtZu(CStadtHandle town)
{
    return CConvoyVoyage(*this).StarteFahrtZu(town);
}
bool CKonvoi::SailToIsland(CIslandHandle island)
{
    return CConvoyVoyage(*this).SailToIsland(island);
}
void CKonvoi::SetWayPoints(const CPosList& points)
{
    CConvoyVoyage(*this).SetWayPoints(points);
}
void CKonvoi::SetChaseTarget(CConvoyHandle target)
{
    CConvoyVoyage(*this).SetChaseTarget(target);
}
void CKonvoi::SailHomeOrPlanned()
{
    CConvoyVoyage(*this).SailHomeOrPlanned();
}
void CKonvoi::SailToMapEdge()
{
    CConvoyVoyage(*this).SailToMapEdge();
}
bool CKonvoi::IsAtMapExit() const
{
    // The const questions use static functions that take the convoy as const, and so need no facet
    // bound to a convoy that can be changed.
    return CConvoyVoyage::IsAtMapExit(*this);
}
bool CKonvoi::IsApproaching(const CMoveableMapObject& other) const
{
    return CConvoyVoyage::IsApproaching(*this, other);
}
CStadtHandle CKonvoi::NextTreasureTown(std::uint8_t nation, CStadtHandle current)
{
    return CConvoyVoyage(*this).NextTreasureTown(nation, current);
}
void CKonvoi::ScanForEncounters()
{
    CConvoyVoyage(*this).ScanForEncounters();
}
std::uint32_t CKonvoi::AttackableTypes() const
{
    return CConvoyVoyage::AttackableTypes(*this);
}
bool CKonvoi::CanAttack(CKonvoi& other)
{
    return CConvoyVoyage(*this).CanAttack(other);
}
bool CKonvoi::ChaseTarget()
{
    return CConvoyVoyage(*this).ChaseTarget();
}
void CKonvoi::ChaseTargetPlayer()
{
    CConvoyVoyage(*this).ChaseTargetPlayer();
}
void CKonvoi::OnArrival()
{
    CConvoyVoyage(*this).OnArrival();
}

// ---- save block ----------------------------------------------------------------------------

// The record: the moving map object, the fleet and its figures, the owner and places, the
// cargo, the trade route and the trade destination (each behind a presence byte), the morale,
// the voyage, the packets and the task. Fields that later versions added read as their old
// values from older saves; before version 1086 the town set was one 64-bit value of two words
// further up.
template <class V>
void CKonvoi::Fields(V& v)
{
    // A loaded convoy owes no sea wear and no repair: the save holds the hulls with them.
    if constexpr (V::IS_READER) {
        WearDue = WearCalm = 0;
        RepairFrom = RepairDone = RepairAhead = 0;
    }
    // From here the order of the calls is the layout of the save. A field added later has to be
    // guarded by its version, or older saves would be read out of step.
    CMoveableMapObject::Fields(v);
    v.Handle(BaseTown);
    v.U16(HostileMask);
    v.Since(1068).S16(TownsVisited);

    v.Handle(Ships);
    v.U16(Capacity);
    v.U32(Speed);
    v.U16(GunPlaces);
    v.S16(CrewShare);
    v.U16(Crew);
    v.U16(MaxCrew);
    v.U16(ShipValue);
    v.U32(State);
    v.U8(LeadShipType);
    v.U8(ShipCount);
    v.U8(Condition);
    v.U32(Flags);
    v.Since(1069).U8(BattleGuns, 100);
    auto battleCrew = v.Since(1070);
    battleCrew.U8(BattleGunPlaces, 250);
    // Older saves take MaxCrew as the value here, which works because MaxCrew has been read
    // further up.
    battleCrew.U16(BattleCrew, MaxCrew);

    v.U32(Type);
    // Type was read straight into its field, past SetType, so the trader mark is set here.
    if constexpr (V::IS_READER)
        MarkTrader(Type == CONVOY_AI_TRADER);
    v.U8(Nation);
    v.U32(Owner);
    v.Handle(Town);
    v.Handle(Island);
    v.Handle(Battle);
    v.Handle(Captain);
    v.Handle(Trader);

    v.U16(Load);
    v.S16(Goods);
    v.S16(Arms);
    v.U32(GoodsValue);
    v.U32(ArmsValue);
    if (v.Presence(m_route != nullptr)) {
        if constexpr (V::IS_READER)
            if (!m_route)
                m_route = std::make_unique<CAutoTradeRoute>(m_handle);
        v.Object(*m_route);
    } else if constexpr (V::IS_READER) {
        // A save without a route also removes one the convoy had before loading.
        m_route.reset();
    }

    v.Object(Morale);
    v.Handle(m_handle);
    v.Handle(Target);
    v.Object(SparePos);
    v.U32(SpareValue);
    v.U32(TypeData);
    v.U32(ArrivalTick);
    v.U32(LastStormTick);
    v.U32(NextEncounterTick);
    v.U16(NameIndex);
    v.U32(WaitTicks);
    v.U8(TradePhase);
    v.U8(GoHome);

    if constexpr (V::IS_READER) {
        // Cleared because an older save fills only the first two words; the rest must read as
        // empty, not keep the all-ones value set by ResetRuntime.
        std::fill(std::begin(TownSet), std::end(TownSet), 0u);
        m_packets.clear();
    }
    std::uint8_t packets = std::uint8_t(m_packets.size());
    v.U8(packets);
    // The count is checked against the limit before the loop relies on it.
    v.AtMost(packets, MAX_PACKETS, MODULE, BAD_PACKET_COUNT);
    for (std::uint8_t i = 0; i < packets; ++i) {
        SPacket p = V::IS_READER ? SPacket() : m_packets[i];
        v.U8(p.a);
        v.U8(p.b);
        v.Handle(p.key);
        if constexpr (V::IS_READER)
            m_packets.push_back(p);  // kept in their saved order
    }
    if (v.Presence(m_tradeDest != nullptr)) {
        if constexpr (V::IS_READER)
            if (!m_tradeDest)
                m_tradeDest = std::make_unique<CTradeDest>();
        v.Object(*m_tradeDest);
    } else if constexpr (V::IS_READER) {
        m_tradeDest.reset();
    }

    v.Handle(TradeDestTown);
    v.U8(TradeGood);
    v.U8(TradeHistory);
    if constexpr (V::IS_READER) {
        if (v.GetVersion() < 1086) {
            std::uint64_t old = 0;
            v.U64(old);
            // The low half goes to the first word: an old value of 0x0000000200000001 gives 1 and
            // 2.
            TownSet[0] = std::uint32_t(old);
            TownSet[1] = std::uint32_t(old >> 32);
        }
    }
    v.U32(Task);
    v.U8(TaskNation);
    v.U16(TaskRadius);
    v.U32(TaskUntil);
    v.Handle(TaskTarget);
    v.Object(TaskPos);
    v.Since(1070).Handle(LastRaidTown);
    // This uses the same version limit as the block above, so a save fills the town set in just
    // one of the two places.
    if (v.GetVersion() >= 1086)
        v.U32(TownSet);
}

void CKonvoi::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CKonvoi::MemoryRead(CMemStream& s, std::uint32_t v)
{
    // Reading goes through the same field list as MemoryWrite, with the save's version deciding
    // which fields are expected.
    ReadFields(s, v, *this);
}
