#include "Simulation/Convoys/CKonvoi.h"

#include "Missions/CEventConvoyEnterTown.h"
#include "Missions/CEventConvoyLeaveTown.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "SeaBattle/CBattleConst.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CBattleStarter.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CConvoyEnlisted.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Convoys/CTradeDest.h"
#include "Simulation/Convoys/FleetChoices.h"
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Events/Letters/CChronicleBuccaneerAttackTown.h"
#include "Simulation/Events/Letters/CChronicleTreasureFleetTown.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/CWelt.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/TownLocator.h"
#include "Synchronisation/CGameFlow.h"
#include "app/CQuestionStore.h"

#include <algorithm>
#include <string>

SimuArrayFixed<CKonvoi, CConvoyHandle> g_Convoys;
sigc::signal<void(std::uint32_t, std::uint32_t)> g_TownConvoySignal;
sigc::signal<void(std::uint32_t)> g_ConvoySightedSignal;

namespace {

const bool g_registered = (RegisterHandleResolver(CConvoyHandle::TYPE_ID, [](std::uint32_t v) -> void* { return g_Convoys.Get(CConvoyHandle(v)); }),
                           true);

constexpr std::int32_t BAD_PACKET_COUNT = 239;

// The player sees from his convoys on the map.
const bool g_sight = (CMapObjectList::SetPlayerConvoys([](CMapObjectList::PlayerConvoyVisitor visit, void* context) {
                          const CHaendler* player = GetPlayerHandle().Resolve();
                          if (player == nullptr || !player->IsInUse())
                              return;
                          std::vector<CKonvoi*> convoys;
                          for (const CObjectHandle h : const_cast<CHaendler*>(player)->GetConvoys())
                              if (CKonvoi* k = CConvoyHandle(h).Resolve(); k != nullptr && k->IsOnMap())
                                  convoys.push_back(k);
                          for (CKonvoi* k : convoys)
                              visit(context, *k);
                      }),
                      true);

// A military convoy whose fleet is incomplete patrols to the nearest seat town for renewal.
constexpr std::uint32_t FLAG_MILITARY_PATROL = 0x2000000;

bool InList(const CHandleList& list, CObjectHandle handle)
{
    for (const CObjectHandle h : list)
        if (h == handle)
            return true;
    return false;
}

constexpr std::uint8_t ARMS_CANNONS = 5;

CHaendler* TraderInUse(CHaendlerHandle h)
{
    CHaendler* t = h.Resolve();
    return t != nullptr && t->IsInUse() ? t : nullptr;
}

template <class H>
void ReadTyped(CMemStream& stream, H& handle)
{
    handle = H();
    stream.ReadHandle(handle);
}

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
    if (WasVisible() == 0)
        g_ConvoySightedSignal.emit(m_handle.GetValue());
}

std::int32_t CKonvoi::GetSpeed() const
{
    std::uint32_t slowest = 0;
    bool any = false;
    for (const CSchiffHandle& h : Ships) {
        const CSchiff* ship = h.Resolve();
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
    if (m_tradeDest)
        m_tradeDest->Reset();
    if (m_route)
        m_route->Restart(0, 0);
}

void CKonvoi::InitTradePhase()
{
    if (Type == CONVOY_AI_TRADER)
        TradePhase = Town.Resolve() == nullptr ? 3 : 0;
    else if (Type == CONVOY_PIRATE || Type == CONVOY_TREASURE || Type == CONVOY_PIRATE_SPARING)
        TradePhase = 3;
    else
        TradePhase = 0;
}

std::uint32_t CKonvoi::GetSpeedFactor() const
{
    if (!IsLinked() || (GetStepX() == 0 && GetStepY() == 0))
        return 0;
    return (Speed + 128) / 256;
}

MapPos FindHarbourExit(MapPos centre)
{
    static constexpr std::int32_t v[8] = {128, 125, 118, 106, 90, 71, 49, 25};
    CRandom& random = g_Welt.GetRandom();
    const CNavData* nav = CNavData::Get();
    const std::uint32_t r = random.Next() % 32;
    for (std::uint32_t i = r + 1; i <= r + 33; ++i) {
        const std::int32_t d = v[i % 8];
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

bool CKonvoi::AddShip(CSchiffHandle ship)
{
    CSchiff* s = ship.Resolve();
    if (s == nullptr)
        return false;
    if (!HoldsShip(ship)) {
        auto free = std::find_if(std::begin(Ships), std::end(Ships), [](const CSchiffHandle& h) { return h.IsEmpty(); });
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
    auto end = std::remove(std::begin(Ships), std::end(Ships), ship);
    std::fill(end, std::end(Ships), CSchiffHandle());
    UpdateDerived();
}

void CKonvoi::UpdateDerived()
{
    std::uint32_t count = 0, capacity = 0, gunPlaces = 0, maxCrew = 0, value = 0, battleCrew = 0, battleGuns = 0, battleGunPlaces = 0;
    std::int64_t hull = 0, maxHull = 0;
    std::uint32_t bestRank = 0;
    bool any = false;
    const std::uint8_t shipsBefore = ShipCount;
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
    Condition = std::uint8_t(maxHull / 100 > 0 && maxHull > 100 ? std::min<std::int64_t>(hull / (maxHull / 100), 255) : 0);
    GetSpeed();
    std::int32_t load = 3 * std::int32_t(Arms[5]);
    for (std::int16_t g : Goods)
        load += g;
    Load = std::uint16_t(std::clamp(load, 0, 0xffff));
    if (Type == CONVOY_AI_TRADER || Type == CONVOY_TRANSPORT || Type == CONVOY_TREASURE)
        HostileMask = 0;
    // The owning island's ship counter sums its convoys' ships: a wreck or a new ship moves it.
    if (ShipCount != shipsBefore)
        RecountOwnerIsland();
}

void CKonvoi::RecountOwnerIsland() const
{
    if (Type != CONVOY_PIRATE && Type != CONVOY_PIRATE_SPARING)
        return;
    if (CPiratesIsland* island = GetOwnerIsland().Resolve())
        island->CountShips();
}

void CKonvoi::RecountCrewFromShips()
{
    std::uint32_t crew = 0;
    for (const CSchiffHandle& h : Ships)
        if (const CSchiff* s = h.Resolve())
            crew += s->GetSailors();
    Crew = std::uint16_t(crew);
}

void CKonvoi::RemoveArms(int kind, std::int32_t n)
{
    if (kind < 0 || kind >= ARMS || n <= 0)
        return;
    Arms[kind] = std::int16_t(std::max<std::int32_t>(Arms[kind] - n, 0));
    UpdateDerived();
}

// ---- links ---------------------------------------------------------------------------------

CHaendlerHandle CKonvoi::GetOwnerTrader() const
{
    return CHaendlerHandle(CHaendlerHandle::Convert(Owner));
}

CIslandHandle CKonvoi::GetOwnerIsland() const
{
    return CIslandHandle(CIslandHandle::Convert(Owner));
}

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
            island->CountShips();
        }
        break;
    default:
        break;
    }
    for (const CSchiffHandle& h : Ships)
        if (CSchiff* s = h.Resolve())
            s->DetachFromOwner();
    Type = CONVOY_NONE;
    Nation = NO_NATION;
    Owner = NO_OWNER;
    Trader = CHaendlerHandle();
}

void CKonvoi::SetOwnerTrader(CHaendlerHandle trader)
{
    LeaveOwner();
    CHaendler* t = TraderInUse(trader);
    if (t == nullptr)
        return;
    Owner = trader.GetValue();
    t->GetConvoys().Add(m_handle);
    Type = t->IsPlayer() ? CONVOY_PLAYER : CONVOY_AI_TRADER;
    Nation = t->IsPlayer() ? 5 : t->GetNation();
    for (const CSchiffHandle& h : Ships)
        if (CSchiff* s = h.Resolve())
            s->SetOwner(trader);
}

void CKonvoi::AddToNationList(std::uint32_t kind, std::uint8_t nation)
{
    LeaveOwner();
    Type = kind;
    Owner = NO_OWNER;
    CNation* n = nation <= 3 ? g_Welt.GetNation(nation) : nullptr;
    Nation = n != nullptr ? nation : 4;
    if (n == nullptr)
        return;
    if (kind == CONVOY_MILITARY || kind == CONVOY_BUCCANEER)
        n->GetMilitaryConvoys().Add(m_handle);
    else if (kind == CONVOY_TRANSPORT)
        n->GetTransports().Add(m_handle);
    else if (kind == CONVOY_TREASURE)
        n->GetTreasureFleets().Add(m_handle);
}

void CKonvoi::SetMissionLink(CHaendlerHandle trader)
{
    LeaveOwner();
    Type = CONVOY_PIRATE_SPARING;
    Owner = NO_OWNER;
    Nation = 4;
    Trader = trader;
}

void CKonvoi::AddToIslandList(CIslandHandle island)
{
    CPiratesIsland* i = island.Resolve();
    if (i == nullptr)
        return;
    LeaveOwner();
    Type = (i->GetFlags() & CPiratesIsland::FLAG_PLAYER) != 0 ? CONVOY_PIRATE_SPARING : CONVOY_PIRATE;
    Nation = 4;
    Owner = island.GetValue();
    if (!InList(i->Convoys, m_handle))
        i->Convoys.Add(m_handle);
    i->CountShips();
}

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
    LeavePlace();
    Island = island;
    if (!InList(i->LyingConvoys, m_handle))
        i->LyingConvoys.Add(m_handle);
    SetState(SHIPSTATE_ISLAND);
}

void CKonvoi::SetState(std::uint32_t state)
{
    State = state;
    for (const CSchiffHandle& h : Ships)
        if (CSchiff* s = h.Resolve())
            s->SyncState();
}

void CKonvoi::LeavePlace()
{
    if (Town.Resolve() != nullptr) {
        if (CPlaceLists* places = TownListsOf(Town).places) {
            places->Convoys.Remove(m_handle);
            if (places->Guard == m_handle)
                places->Guard = CConvoyHandle();  // the town's guard choice runs with the town day
        }
        g_TownConvoySignal.emit(Town.GetValue(), m_handle.GetValue());
    }
    if (CPiratesIsland* island = Island.Resolve())
        island->LyingConvoys.Remove(m_handle);
    Town = CStadtHandle();
    Island = CIslandHandle();
    Battle = CBattleHandle();
}

void CKonvoi::LeavePlaceAndSink()
{
    const CBattleHandle battle = Battle;
    LeavePlace();
    Battle = battle;
    if (Type == CONVOY_PLAYER) {
        SetState(SHIPSTATE_SUNKEN);
        return;
    }
    DestroyKonvoi(m_handle);
}

void CKonvoi::SetTownHandle(CStadtHandle town)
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
        if (const CHaendler* owner = TraderInUse(GetOwnerTrader()); owner != nullptr && owner->HasMinReputation(t->GetNation())) {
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
}

void CKonvoi::SetBattle(CBattleHandle battle)
{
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
    if (m_tradeDest && m_tradeDest->NamesTown())
        throw NOrvane::CException(0, "CKonvoi::ClearTradeDestTown");
    TradeDestTown = CStadtHandle();
}

void CKonvoi::StartRepair(std::uint32_t ticks)
{
    if (State != SHIPSTATE_TOWN && State != SHIPSTATE_GUARD)
        return;
    WaitTicks = ticks;
    SetState(SHIPSTATE_TOWNREP);
}

std::uint32_t CKonvoi::GetRepairTicksLeft() const
{
    return State == SHIPSTATE_TOWNREP || State == SHIPSTATE_ISLANDREP ? WaitTicks : 0;
}

void CKonvoi::ClearEncounterTime()
{
    if (Type == CONVOY_PLAYER)
        NextEncounterTick = 0;
}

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
    for (int bit = 0; bit < 5; ++bit)
        n += (TradeHistory >> bit) & 1;
    return n;
}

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
    const std::uint64_t length = GetWay() != nullptr ? std::uint64_t(std::max(GetWay()->GetLength(), 0)) : 0;
    const std::uint64_t speed = std::uint64_t(std::max(GetSpeed(), 0)) * 39;
    const std::uint64_t ticks = speed != 0 ? length * 65536 / speed : length * 65536;
    ArrivalTick = g_Welt.GetTime() + std::uint32_t(std::min<std::uint64_t>(ticks, 0xffffffffu));
}

void CKonvoi::DismissSailors(std::uint32_t n)
{
    const std::uint32_t gone = std::min<std::uint32_t>(n, Crew);
    if (gone == 0)
        return;
    Morale.ReduceByDismissal(std::int32_t(gone), std::int32_t(Crew) + 10);
    Crew = std::uint16_t(Crew - gone);
    if (CStadt* town = Town.Resolve())
        town->DismissSailors(GetOwnerTrader(), std::uint16_t(gone));
}

void CKonvoi::HireSailors(std::uint32_t n)
{
    CStadt* town = Town.Resolve();
    if (town == nullptr || Crew >= MaxCrew)
        return;
    const CHaendlerHandle owner = GetOwnerTrader();
    const std::uint32_t taken = std::min<std::uint32_t>({n, town->GetSailorsForTrader(owner), std::uint32_t(MaxCrew - Crew)});
    town->HireSailors(owner, std::uint16_t(taken));
    Crew = std::uint16_t(Crew + taken);
}

std::uint8_t CKonvoi::GetFlagNation() const
{
    if (Nation <= 4) {
        if (Type == CONVOY_MILITARY) {
            const CKonvoi* target = Target.Resolve();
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
    if (places != nullptr && places->Guard == m_handle)
        places->Guard = CConvoyHandle();
}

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
    if (const CKonvoi* other = convoy.Resolve(); other != nullptr && IsOnMap() && other->IsOnMap() && GetPosition().SquaredDistance(other->GetPosition()) <= 10201)
        Target = convoy;
    TaskUntil = 0xffffffffu;
}

void CKonvoi::SetTaskCircle(MapPos pos, std::uint16_t radius, CConvoyHandle target, std::uint8_t nation, std::uint32_t until)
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
    TaskRadius = radius < 1 ? 75 : radius;
    TaskUntil = until;
}

void CKonvoi::SetTaskStay(MapPos pos, CConvoyHandle target, std::uint8_t nation, std::uint32_t until)
{
    StopMoving();
    SetCourseTo(pos);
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
    return GetPosition().SquaredDistance(TaskPos) <= std::int32_t(TaskRadius) * TaskRadius;
}

// ---- packets -------------------------------------------------------------------------------

bool CKonvoi::AddPacket(CMissionHandle key, std::uint8_t a, std::uint8_t b)
{
    if (m_packets.size() >= MAX_PACKETS)
        return false;
    for (const SPacket& p : m_packets)
        if (p.key == key && p.b == b)
            return false;
    m_packets.insert(m_packets.begin(), {key, a, b});
    return true;
}

bool CKonvoi::RemovePacket(CMissionHandle key, std::uint8_t b)
{
    const auto it = std::find_if(m_packets.begin(), m_packets.end(), [&](const SPacket& p) { return p.key == key && p.b == b; });
    if (it == m_packets.end())
        return false;
    m_packets.erase(it);
    return true;
}

bool CKonvoi::HasPacket(CMissionHandle key, std::uint8_t a, std::uint8_t b) const
{
    return std::any_of(m_packets.begin(), m_packets.end(), [&](const SPacket& p) { return p.key == key && p.a == a && p.b == b; });
}

// ---- voyages ------------------------------------------------------------------------------

namespace {

// Where a pirate island lets its visitors anchor. The pirate islands are not part of the world
// yet, so no island handle names one.
bool IslandAnchor(CIslandHandle island, MapPos& anchor)
{
    const CPiratesIsland* i = island.Resolve();
    if (i == nullptr)
        return false;
    anchor = i->GetPosition();
    return true;
}

// A ship whose hull is below 26/256 of its maximum must not sail.
bool HullTooWeak(const CSchiff& ship)
{
    return ship.GetHull() < 26 * (ship.GetMaxHull() / 256);
}

bool CrewOrGunsAboveTypePlaces(const CSchiff& ship)
{
    const CBattleConst::SShipType& t = CBattleConst::Type(ship.GetShipType());
    return ship.GetSailors() > t.crew || ship.GetGuns() > t.guns;
}

// The goods in transit of the town are counted again from the convoys bound for it.
void RecountTransit(CStadtHandle town)
{
    if (CStadt* t = town.Resolve())
        t->UpdateTransAmounts();
}

}  // namespace

bool CKonvoi::CheckBeforeSailing()
{
    if (State == SHIPSTATE_ONSEA || State == SHIPSTATE_LANDUNG)
        return true;
    std::uint32_t warnings = 0;
    if (Morale.Get() <= CConvoyMorale::ONE)
        warnings |= WARN_MORALE;
    bool dealt = false;
    for (const CSchiffHandle& h : Ships) {
        const CSchiff* ship = h.Resolve();
        if (ship == nullptr)
            break;
        if (!dealt && CrewOrGunsAboveTypePlaces(*ship)) {
            CConvoyCrew crew(*this);
            crew.DealOutSailors();
            crew.DealOutCannons(Arms[5]);
            dealt = true;
        }
        if (HullTooWeak(*ship))
            warnings |= (warnings & WARN_HULL) != 0 ? WARN_HULLS : WARN_HULL;
    }
    if (Crew > MaxCrew)
        warnings |= WARN_CREW;
    if (Arms[5] > std::int32_t(GunPlaces))
        warnings |= WARN_CANNONS;
    if (Load > Capacity)
        warnings |= WARN_LOAD;
    if (warnings == 0)
        return true;
    const CHaendlerHandle player = GetPlayerHandle();
    if (!g_GameFlow.IsInTick() && !player.IsEmpty() && GetOwnerTrader() == player && !HasActiveAutoTrade())
        GetQuestionStore().Add(QUESTION_SAIL_WARNINGS, m_handle.GetValue(), warnings, 0xffffffffu);
    return false;
}

bool CKonvoi::StartVoyage(MapPos position)
{
    const CStadtHandle fromTown = Town;
    bool left = false;
    MapPos place = GetPosition();
    switch (State) {
    case SHIPSTATE_ONSEA:
        break;
    case SHIPSTATE_TOWN:
    case SHIPSTATE_TOWNREP:
    case SHIPSTATE_GUARD:
        AdjustCrewToShips();
        if (!CheckBeforeSailing())
            return false;
        [[fallthrough]];
    case SHIPSTATE_LANDUNG: {
        NTownLocator::STown town;
        if (NTownLocator::Find(fromTown, town))
            place = town.pos;
        left = true;
        break;
    }
    case SHIPSTATE_ISLANDREP:
        if (!CheckBeforeSailing())
            return false;
        [[fallthrough]];
    case SHIPSTATE_ISLAND:
        if (!IslandAnchor(Island, place))
            return false;
        left = true;
        break;
    default:
        return false;
    }
    if (left) {
        ClearBattle();
        SetPos(place.x, place.y);
        PlaceOnMap();
        AdjustCrewToShips();
    }
    Target = CConvoyHandle();
    SetCourseTo(position);
    if (left && Type == CONVOY_PLAYER)
        if (CCaptain* captain = GetCaptain())
            captain->AddBarterExperience();
    EstimateArrival();
    if (left)
        CEventSource::TriggerEvent(GetEventSource(), CEventConvoyLeaveTown(fromTown, m_handle));
    return true;
}

bool CKonvoi::StarteFahrtZu(CStadtHandle town)
{
    NTownLocator::STown destination;
    if (town.Resolve() == nullptr || !NTownLocator::Find(town, destination))
        throw NOrvane::CException(0, "CKonvoi::StarteFahrtZu - Bad city handle");
    if (Town == town) {
        TradePhase = 0;
        SetTownHandle(town);
        return false;
    }
    if (!StartVoyage(destination.pos))
        return false;
    if (Type == CONVOY_AI_TRADER) {
        if (m_tradeDest && m_tradeDest->NamesTown() && m_tradeDest->GetTown() == town) {
            if (!CConvoyEnlisted::IsEnlisted(*this, town))
                CConvoyEnlisted::AddToTradeConvoys(*this, town);
            RecountTransit(town);
        } else if (!(TradeDestTown == town)) {
            // Sent elsewhere than planned (home when its plan fell through): the town becomes the
            // plan, so that its goods in transit stay true.
            ReplanTradeDest(town);
        }
        if ((Flags & FLAG_TRANSIT_REGISTERED) == 0 && TradeDestTown.Resolve() != nullptr) {
            if (!CConvoyEnlisted::IsEnlisted(*this, TradeDestTown))
                CConvoyEnlisted::AddToTradeConvoys(*this, TradeDestTown);
            RecountTransit(TradeDestTown);
            Flags |= FLAG_TRANSIT_REGISTERED;
        }
    } else if (Type == CONVOY_TRANSPORT) {
        if (!(TradeDestTown == town) && CConvoyEnlisted::IsEnlisted(*this, TradeDestTown)) {
            const CStadtHandle old = TradeDestTown;
            CConvoyEnlisted::RemoveFromTradeConvoys(*this, old);
            TradeDestTown = town;
            RecountTransit(old);
        }
        TradeDestTown = town;
        if (!CConvoyEnlisted::IsEnlisted(*this, town))
            CConvoyEnlisted::AddToTradeConvoys(*this, town);
        RecountTransit(town);
    }
    return true;
}

bool CKonvoi::SailToIsland(CIslandHandle island)
{
    if (Type == CONVOY_PIRATE || Type == CONVOY_PIRATE_SPARING)
        TradePhase = 0;
    MapPos anchor;
    if (!IslandAnchor(island, anchor))
        return false;
    return StartVoyage(anchor);
}

void CKonvoi::SetWayPoints(const CPosList& points)
{
    if (points.Length() == 0)
        return;
    if (State == SHIPSTATE_TOWN || State == SHIPSTATE_TOWNREP)
        StartVoyage(points[0]);
    if (State != SHIPSTATE_ONSEA)
        return;
    SetCourseVia(points);
    EstimateArrival();
    ResetAutoTradeRoute();
}

void CKonvoi::SetChaseTarget(CConvoyHandle target)
{
    const CKonvoi* other = target.Resolve();
    if (other == nullptr || other->IsVisible() == 0 || other->Owner == Owner)
        return;
    ResetAutoTradeRoute();
    StopMoving();
    Target = target;
}

// ---- save block ----------------------------------------------------------------------------

void CKonvoi::MemoryWrite(CMemStream& s) const
{
    CMoveableMapObject::Write(s);
    s.WriteHandle(BaseTown);
    s.WriteU16(HostileMask);
    s.WriteS16(TownsVisited);

    for (const CSchiffHandle& h : Ships)
        s.WriteHandle(h);
    s.WriteU16(Capacity);
    s.WriteU32(Speed);
    s.WriteU16(GunPlaces);
    s.WriteS16(CrewShare);
    s.WriteU16(Crew);
    s.WriteU16(MaxCrew);
    s.WriteU16(ShipValue);
    s.WriteU32(State);
    s.WriteU8(LeadShipType);
    s.WriteU8(ShipCount);
    s.WriteU8(Condition);
    s.WriteU32(Flags);
    s.WriteU8(BattleGuns);
    s.WriteU8(BattleGunPlaces);
    s.WriteU16(BattleCrew);

    s.WriteU32(Type);
    s.WriteU8(Nation);
    s.WriteU32(Owner);
    s.WriteHandle(Town);
    s.WriteHandle(Island);
    s.WriteHandle(Battle);
    s.WriteHandle(Captain);
    s.WriteHandle(Trader);

    s.WriteU16(Load);
    s.WriteArray<std::int16_t>(Goods);
    s.WriteArray<std::int16_t>(Arms);
    s.WriteArray<std::uint32_t>(GoodsValue);
    s.WriteArray<std::uint32_t>(ArmsValue);
    s.WriteU8(m_route ? 1 : 0);
    if (m_route)
        m_route->MemoryWrite(s);

    Morale.Write(s);
    s.WriteHandle(m_handle);
    s.WriteHandle(Target);
    SparePos.Write(s);
    s.WriteU32(SpareValue);
    s.WriteU32(TypeData);
    s.WriteU32(ArrivalTick);
    s.WriteU32(LastStormTick);
    s.WriteU32(NextEncounterTick);
    s.WriteU16(NameIndex);
    s.WriteU32(WaitTicks);
    s.WriteU8(TradePhase);
    s.WriteU8(GoHome);

    s.WriteU8(std::uint8_t(m_packets.size()));
    for (const SPacket& p : m_packets) {
        s.WriteU8(p.a);
        s.WriteU8(p.b);
        s.WriteHandle(p.key);
    }
    s.WriteU8(m_tradeDest ? 1 : 0);
    if (m_tradeDest)
        m_tradeDest->MemoryWrite(s);

    s.WriteHandle(TradeDestTown);
    s.WriteU8(TradeGood);
    s.WriteU8(TradeHistory);
    s.WriteU32(Task);
    s.WriteU8(TaskNation);
    s.WriteU16(TaskRadius);
    s.WriteU32(TaskUntil);
    s.WriteHandle(TaskTarget);
    TaskPos.Write(s);
    s.WriteHandle(LastRaidTown);
    s.WriteArray<std::uint32_t>(TownSet);
}

void CKonvoi::MemoryRead(CMemStream& s, std::uint32_t v)
{
    CMoveableMapObject::Read(s, v);
    ReadTyped(s, BaseTown);
    HostileMask = s.ReadU16();
    TownsVisited = v <= 1067 ? 0 : s.ReadS16();

    for (CSchiffHandle& h : Ships)
        ReadTyped(s, h);
    Capacity = s.ReadU16();
    Speed = s.ReadU32();
    GunPlaces = s.ReadU16();
    CrewShare = s.ReadS16();
    Crew = s.ReadU16();
    MaxCrew = s.ReadU16();
    ShipValue = s.ReadU16();
    State = s.ReadU32();
    LeadShipType = s.ReadU8();
    ShipCount = s.ReadU8();
    Condition = s.ReadU8();
    Flags = s.ReadU32();
    BattleGuns = v < 1069 ? 100 : s.ReadU8();
    if (v < 1070) {
        BattleGunPlaces = 250;
        BattleCrew = MaxCrew;
    } else {
        BattleGunPlaces = s.ReadU8();
        BattleCrew = s.ReadU16();
    }

    Type = s.ReadU32();
    Nation = s.ReadU8();
    Owner = s.ReadU32();
    ReadTyped(s, Town);
    ReadTyped(s, Island);
    ReadTyped(s, Battle);
    ReadTyped(s, Captain);
    ReadTyped(s, Trader);

    Load = s.ReadU16();
    s.ReadArray<std::int16_t>(Goods);
    s.ReadArray<std::int16_t>(Arms);
    s.ReadArray<std::uint32_t>(GoodsValue);
    s.ReadArray<std::uint32_t>(ArmsValue);
    if (s.ReadU8() != 0) {
        if (!m_route)
            m_route = std::make_unique<CAutoTradeRoute>(m_handle);
        m_route->MemoryRead(s, v);
    } else {
        m_route.reset();
    }

    Morale.Read(s);
    ReadTyped(s, m_handle);
    ReadTyped(s, Target);
    SparePos.Read(s);
    SpareValue = s.ReadU32();
    TypeData = s.ReadU32();
    ArrivalTick = s.ReadU32();
    LastStormTick = s.ReadU32();
    NextEncounterTick = s.ReadU32();
    NameIndex = s.ReadU16();
    WaitTicks = s.ReadU32();
    TradePhase = s.ReadU8();
    GoHome = s.ReadU8();

    std::fill(std::begin(TownSet), std::end(TownSet), 0u);
    m_packets.clear();
    const std::uint8_t packets = s.ReadU8();
    if (packets > MAX_PACKETS)
        throw CLoadExeption(MODULE, BAD_PACKET_COUNT);
    for (std::uint8_t i = 0; i < packets; ++i) {
        SPacket p;
        p.a = s.ReadU8();
        p.b = s.ReadU8();
        ReadTyped(s, p.key);
        m_packets.push_back(p);  // kept in their saved order
    }
    if (s.ReadU8() != 0) {
        if (!m_tradeDest)
            m_tradeDest = std::make_unique<CTradeDest>();
        m_tradeDest->MemoryRead(s);
    } else {
        m_tradeDest.reset();
    }

    ReadTyped(s, TradeDestTown);
    TradeGood = s.ReadU8();
    TradeHistory = s.ReadU8();
    if (v < 1086) {
        const std::uint64_t old = s.ReadU64();
        TownSet[0] = std::uint32_t(old);
        TownSet[1] = std::uint32_t(old >> 32);
    }
    Task = s.ReadU32();
    TaskNation = s.ReadU8();
    TaskRadius = s.ReadU16();
    TaskUntil = s.ReadU32();
    ReadTyped(s, TaskTarget);
    TaskPos.Read(s);
    LastRaidTown = CStadtHandle();
    if (v >= 1070)
        ReadTyped(s, LastRaidTown);
    if (v >= 1086)
        s.ReadArray<std::uint32_t>(TownSet);
}

// ---- the convoy's tick ---------------------------------------------------------------------

namespace {

constexpr std::int32_t MORALE_ONE = 0x10000;
constexpr std::uint32_t FLAG_AT_ENTRY = 0x40000;
constexpr std::uint32_t FLAG_HUNTED = 0x4000000;
constexpr std::uint32_t FLAG_FLED = 0x8000000;
constexpr std::uint32_t FLAG_PLAN_EXCHANGE = 0x400;
constexpr std::uint32_t FLAG_EXCHANGE_TRIP = 0x1;
constexpr std::uint32_t FLAG_NATION_SERVICE = 0x800;
constexpr std::int32_t MESSAGE_REPAIR_DONE = 12;
constexpr std::int32_t MESSAGE_TREASURE_FLEET = 26;
constexpr std::int32_t MESSAGE_LANDED = 49;
constexpr std::uint32_t ENCOUNTER_RANGE_SQ = 10000;
constexpr std::int32_t CHASE_RANGE_SQ = 10201;
constexpr std::int32_t FIGHT_RANGE_SQ = 64;
const MapPos MAP_EXIT(4862, 2);

std::int32_t ConvoyDistSq(const CKonvoi& a, const CKonvoi& b)
{
    if (a.State != SHIPSTATE_ONSEA || b.State != SHIPSTATE_ONSEA)
        return 0x3fffffff;
    return a.GetPosition().SquaredDistance(b.GetPosition());
}

bool NextEncounterPassed(const CKonvoi& convoy)
{
    return convoy.NextEncounterTick <= g_Welt.GetTime();
}

bool InMapObjectList(const CKonvoi& convoy)
{
    return convoy.IsLinked();
}

// Calls visit for every other convoy linked within 100 map units in x of the given one: the left
// side first, then the right, each walked outward from it until the x distance exceeds 100.
// The walk ends early when visit answers true, and then answers true itself. It follows the
// convoy chain, which holds the convoys in the order of the full chain; as that is sorted by x,
// the first convoy out of reach ends a side just as the first object out of reach would.
template <class Visit>
bool ForEachNearConvoy(CKonvoi& self, Visit&& visit)
{
    // |x - own x| <= 100 as a single unsigned comparison.
    const std::int32_t xLow = std::int32_t(self.GetPosition().x) - 100;
    const auto walk = [&](auto step) {
        for (CMapObject* o = step(&self); o != nullptr; o = step(o)) {
            if (std::uint32_t(std::int32_t(o->GetPosition().x) - xLow) > 200u)
                return false;
            if (visit(*static_cast<CKonvoi*>(o)))
                return true;
        }
        return false;
    };
    return walk([](const CMapObject* o) { return o->GetPreviousConvoy(); }) ||
           walk([](const CMapObject* o) { return o->GetNextConvoy(); });
}

// Lets the tick go on when a state that play can reach met a check that would throw: the fault is
// logged and the convoy's step ends there.
std::uint32_t g_stepFaults = 0;

template <class F>
void Guarded(const CKonvoi& convoy, const char* what, F&& step)
{
    try {
        step();
    } catch (const NOrvane::CException& e) {
        ++g_stepFaults;
        const std::string line = std::string(what) + " of convoy " + std::to_string(convoy.GetHandle().GetSlotIndex()) + ": " + e.what() + "\n";
        NOrvane::Log().Write(1, line.c_str());
    }
}

}  // namespace

std::uint32_t CKonvoi::StepFaults()
{
    return g_stepFaults;
}

void CKonvoi::TimeStep()
{
    if ((Flags & CONVOY_FLAG_DELAYED_DESTRUCTION) != 0 && IsVisible() == 0 && State != SHIPSTATE_BATTLE) {
        DestroyKonvoi(m_handle);
        return;
    }
    switch (State) {
    case SHIPSTATE_ONSEA:
        Morale.DecayTick();
        if (IsOnMap() && Move())
            Guarded(*this, "arrival", [&] { OnArrival(); });
        else
            Guarded(*this, "sea step", [&] { TimeStepSea(); });
        break;
    case SHIPSTATE_TOWN:
        Morale.RecoverTick();
        if (WaitTicks != 0)
            --WaitTicks;
        else
            Guarded(*this, "harbour tasks", [&] { TimeStepHarbourTasks(); });
        break;
    case SHIPSTATE_TOWNREP: {
        Morale.RecoverTick();
        std::uint32_t counter = WaitTicks;
        const bool done = CConvoyRepair(*this).StepRepair(counter);
        WaitTicks = counter;
        if (done) {
            const CHaendler* owner = TraderInUse(GetOwnerTrader());
            if (owner != nullptr && owner->IsPlayer() && !HasActiveAutoTrade())
                GetMessageSystem().PostMessage(MESSAGE_REPAIR_DONE, m_handle.GetValue(), -1, -1);
        }
        break;
    }
    case SHIPSTATE_LANDUNG:
        Guarded(*this, "landed step", [&] { TimeStepReady(); });
        break;
    case SHIPSTATE_GUARD:
        Morale.RecoverTick();
        break;
    case SHIPSTATE_ISLAND:
        if (WaitTicks != 0)
            --WaitTicks;
        else
            UnloadAtIsland();
        break;
    case SHIPSTATE_ISLANDREP: {
        std::uint32_t counter = WaitTicks;
        CConvoyRepair(*this).StepRepair(counter);
        WaitTicks = counter;
        break;
    }
    default:
        break;
    }
}

void CKonvoi::TimeStepSea()
{
    // A ship worn out sinks with its share of the cargo and its sailors, as in a battle.
    CConvoyRepair(*this).ApplySeaWear();
    if (ShipCount == 0) {
        DestroyKonvoi(m_handle);
        return;
    }
    TaskHolds();
    const bool still = GetWay() == nullptr;
    if (Task != TASK_NONE) {
        if (Type == CONVOY_PLAYER)
            if (CCaptain* captain = GetCaptain())
                captain->AddNavigationExperience();
        if (!InTaskArea() && still) {
            TaskStep();
            return;
        }
        if (!InTaskArea() && Target.Resolve() != nullptr) {
            Target = CConvoyHandle();
            TaskStep();
            return;
        }
        if (!ChaseTarget())
            ScanForEncounters();
        return;
    }
    const std::uint32_t now = g_Welt.GetTime();
    switch (Type) {
    case CONVOY_PLAYER:
        ChaseTargetPlayer();
        if (CCaptain* captain = GetCaptain())
            captain->AddNavigationExperience();
        break;
    case CONVOY_AI_TRADER:
        if (still)
            SailHomeOrPlanned();
        break;
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
        if (ChaseTarget())
            break;
        if (still) {
            PirateDecide();
        } else if (((m_handle.GetValue() ^ now) & 7) == 0 && (Type == CONVOY_PIRATE_SPARING || NextEncounterPassed(*this))) {
            Flags &= ~FLAG_FLED;
            ScanForEncounters();
            if ((Flags & FLAG_FLED) != 0)
                Flags |= FLAG_HUNTED;
            else
                Flags &= ~FLAG_HUNTED;
        }
        break;
    case CONVOY_MILITARY:
        if ((m_handle.GetValue() & 0xff) == (now & 0xff)) {
            if (CConvoyCrew(*this).IsStrongMilitary()) {
                UpdateHostility(Nation);
            } else {
                UpdateHostility(255);
                Target = CConvoyHandle();
                StopMoving();
            }
        }
        if (ChaseTarget())
            break;
        if (!still)
            ScanForEncounters();
        else
            MilitaryNextMove();
        break;
    case CONVOY_TRANSPORT:
    case CONVOY_TREASURE:
        if (still)
            StartVoyage(MAP_EXIT);
        break;
    case CONVOY_MISSION:
        if (!ChaseTarget() && still && (Flags & CONVOY_FLAG_LEAVE_MAP) != 0)
            SailToMapEdge();
        break;
    case CONVOY_BUCCANEER:
        if (still)
            BuccaneerNextTown();
        break;
    default:
        break;
    }
}

void CKonvoi::TimeStepReady()
{
    if (ShipCount == 0) {
        DestroyKonvoi(m_handle);
        return;
    }
    switch (Type) {
    case CONVOY_PLAYER:
        if (HasActiveAutoTrade())
            WaitTicks = m_route->Step();
        break;
    case CONVOY_MISSION:
        break;
    case CONVOY_AI_TRADER:
        TradePhase = 3;
        TimeStepHarbourTasks();
        break;
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
        SailToIsland(GetOwnerIsland());
        break;
    case CONVOY_MILITARY:
        MilitaryNextMove();
        break;
    case CONVOY_TRANSPORT:
        if (CConvoyEnlisted::IsEnlisted(*this, TradeDestTown)) {
            CConvoyEnlisted::RemoveFromTradeConvoys(*this, TradeDestTown);
            RecountTransit(TradeDestTown);
        }
        ClearTradeDestTown();
        [[fallthrough]];
    case CONVOY_TREASURE:
        TradePhase = 3;
        SailToMapEdge();
        break;
    case CONVOY_BUCCANEER:
        if (WaitTicks != 0)
            --WaitTicks;
        else
            TimeStepHarbourTasks();
        break;
    default:
        DestroyKonvoi(m_handle);
        break;
    }
}

void CKonvoi::UnloadAtIsland()
{
    CPiratesIsland* island = Island.Resolve();
    if (island != nullptr && (TradePhase == 0 || Condition < 99)) {
        WaitTicks = 3584;
        return;
    }
    TradeDestTown = PickPirateTargetTown();
    if (std::uint32_t(Crew) * 10 < std::uint32_t(MaxCrew) * 9)
        CConvoyCrew(*this).AddCrew(10000);
    if (Load > 0) {
        CConvoyGoods goods(*this);
        std::uint32_t sum = 0;
        for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g)
            if (Goods[g] > 0)
                sum += std::uint32_t(std::max<std::int16_t>(goods.RemoveGoods(g, 30000), 0));
        if (island != nullptr && sum > 0)
            island->AddStrength(sum);
    }
    CStadtHandle copy = TradeDestTown;
    StartVoyage(ChoosePirateAmbush(copy));
    TradePhase = 3;
}

bool CKonvoi::TaskStep()
{
    switch (Task) {
    case TASK_ATTACK:
        if (Target.IsEmpty()) {
            CKonvoi* other = TaskTarget.Resolve();
            if (other != nullptr && CanAttack(*other))
                SetTaskCircle(GetPosition(), 75, TaskTarget, TaskNation, g_Welt.GetTime() + 128);
            else
                Task = TASK_NONE;
        }
        break;
    case TASK_CIRCLE:
        SetTaskCircle(TaskPos, TaskRadius, TaskTarget, TaskNation, TaskUntil);
        break;
    case TASK_STAY:
        if (!(GetPosition() == TaskPos))
            SetTaskStay(TaskPos, TaskTarget, TaskNation, TaskUntil);
        break;
    default:
        break;
    }
    return Task != TASK_NONE;
}

void CKonvoi::OnTouch(std::uint32_t, std::int32_t amount)
{
    if (Type == CONVOY_MISSION)
        return;
    LastStormTick = g_Welt.GetTime();
    if (amount > 0 && CConvoyRepair(*this).ApplyBattleLosses(amount) == 0)
        UpdateDerived();
    if (ShipCount == 0) {
        RemoveFromMap();
        LeavePlaceAndSink();
    }
}

// ---- harbour tasks -------------------------------------------------------------------------

void CKonvoi::TimeStepHarbourTasks()
{
    TaskHolds();
    if (Task != TASK_NONE) {
        if (!InTaskArea() || GetWay() == nullptr)
            TaskStep();
        return;
    }
    CRandom& random = g_Welt.GetRandom();
    switch (Type) {
    case CONVOY_PLAYER:
        if (HasActiveAutoTrade()) {
            WaitTicks = m_route->Step();
            if (m_route->GetState() == CAutoTradeRoute::REPAIR_WAIT && State == SHIPSTATE_TOWN) {
                const std::uint32_t wait = WaitTicks;
                if (!RepairAndCrew())
                    WaitTicks = wait;
            }
        }
        break;
    case CONVOY_AI_TRADER: {
        if (Town.Resolve() == nullptr)
            throw NOrvane::CException(0, "CKonvoi::TimeStepHarbourTasks - Convoy is not in town");
        switch (TradePhase) {
        case 0:
            WaitTicks = 16;
            TradePhase = 1;
            break;
        case 1:
            TradePhase = 2;
            AI_SellAll();
            if (!RepairAndCrew())
                WaitTicks = 128;
            break;
        case 2:
            if (Morale.Get() < MORALE_ONE)
                WaitTicks = 128;
            if (PlanShipExchange()) {
                ArmUp();
                TradePhase = 3;
            } else if (AI_TradeInTown()) {
                TradePhase = 3;
            } else {
                WaitTicks = 128;
            }
            break;
        default: {
            const CStadtHandle goal = m_tradeDest && m_tradeDest->NamesTown() ? m_tradeDest->GetTown() : TradeDestTown;
            if (goal.Resolve() != nullptr && StarteFahrtZu(goal))
                return;
            if ((Flags & FLAG_TRANSIT_REGISTERED) != 0) {
                if (CConvoyEnlisted::IsEnlisted(*this, TradeDestTown))
                    CConvoyEnlisted::RemoveFromTradeConvoys(*this, TradeDestTown);
                RecountTransit(TradeDestTown);
                Flags &= ~FLAG_TRANSIT_REGISTERED;
            }
            if (m_tradeDest) {
                if (CConvoyEnlisted::IsEnlisted(*this, m_tradeDest->GetTown()) && !(m_tradeDest->GetTown() == Town)) {
                    const CStadtHandle stop = m_tradeDest->GetTown();
                    CConvoyEnlisted::RemoveFromTradeConvoys(*this, stop);
                    m_tradeDest->Reset();
                    RecountTransit(stop);
                }
                m_tradeDest->Reset();
            }
            TradeDestTown = Town;
            if (!CConvoyEnlisted::IsEnlisted(*this, Town))
                CConvoyEnlisted::AddToTradeConvoys(*this, Town);
            Flags &= ~FLAG_EXCHANGE_TRIP;
            AI_SellAll();
            WaitTicks = 128;
            TradePhase = 0;
            break;
        }
        }
        break;
    }
    case CONVOY_TRANSPORT:
        switch (TradePhase) {
        case 0:
            TypeData = std::uint32_t(CConvoyGoods(*this).GetLoadRatio());
            WaitTicks = 16;
            TradePhase = 1;
            break;
        case 1:
            TradePhase = 2;
            if (Town == TradeDestTown)
                Transport_SellAll();
            ArmUp();
            if (!RepairAndCrew())
                WaitTicks = 128;
            break;
        case 2:
            TradePhase = 3;
            TransportBuy();
            break;
        default:
            SailToMapEdge();
            break;
        }
        break;
    case CONVOY_TREASURE:
        switch (TradePhase) {
        case 0: {
            WaitTicks = 128;
            TradePhase = 1;
            if ((Flags & CONVOY_FLAG_TREASURE_NEW) != 0) {
                Flags &= ~CONVOY_FLAG_TREASURE_NEW;
                CChronicleTreasureFleetTown::CreateData data;
                data.town = Town;
                GetLetterHandler().CreateLetter(&data);
                GetMessageSystem().PostMessage(MESSAGE_TREASURE_FLEET, Town.GetValue(), -1, -1);
            }
            TradeDestTown = NextTreasureTown(Nation, Town);
            break;
        }
        case 1:
            if (!RepairAndCrew())
                WaitTicks = 128;
            TradePhase = 2;
            break;
        case 2:
            WaitTicks = 256 + (random.Next() & 127);
            TradePhase = 3;
            ArmUp();
            LoadTreasure();
            break;
        default:
            if (TradeDestTown.Resolve() != nullptr) {
                const CStadtHandle old = Town;
                StarteFahrtZu(TradeDestTown);
                CWelt::UpdateTownConvoyFlag(old);
            } else {
                SailToMapEdge();
            }
            break;
        }
        break;
    case CONVOY_MILITARY:
        switch (TradePhase) {
        case 0:
            if (RepairAndCrew())
                return;
            WaitTicks = 0;
            break;
        case 1: {
            CConvoyGoods cargo(*this);
            for (std::uint8_t g = 0; g < GOODS; ++g)
                cargo.RemoveGoods(g, 10000);
            if (Arms[5] < std::int32_t(GunPlaces)) {
                const std::int32_t room = (std::int32_t(Capacity) - std::int32_t(Load)) / 3;
                cargo.AddEquipment(5, std::int16_t(std::clamp<std::int32_t>(std::min<std::int32_t>(GunPlaces - Arms[5], room), 0, 32767)));
            }
            WaitTicks = 512;
            break;
        }
        case 2:
            if (const CStadt* town = Town.Resolve(); town != nullptr && (town->GetWarnings() & (WARN_GOVERNOR_SEAT | WARN_VICEROY_SEAT)) != 0) {
                RenewMilitaryFleet();
                Flags &= ~FLAG_MILITARY_PATROL;
            } else if (!IsMilitaryFleetComplete()) {
                Flags |= FLAG_MILITARY_PATROL;
            }
            WaitTicks = 256;
            break;
        default:
            Morale.FillUp();
            ArmUp();
            MilitaryNextMove();
            return;
        }
        ++TradePhase;
        break;
    case CONVOY_MISSION:
        WaitTicks = 255;
        break;
    case CONVOY_BUCCANEER: {
        const bool atBase = Town == BaseTown;
        switch (TradePhase) {
        case 0:
            if (!atBase) {
                if (TradeDestTown == Town) {
                    WaitTicks = 128;
                    TradePhase = 1;
                } else {
                    TradePhase = 3;
                }
                return;
            }
            if (RepairAndCrew())
                return;
            break;
        case 1:
            if (!atBase) {
                BuccaneerRaid();
                WaitTicks = 10;
                TradePhase = 3;
                return;
            }
            CConvoyGoods(*this).SellAllToTown();
            break;
        case 2:
            ArmUp();
            break;
        default:
            BuccaneerNextTown();
            Morale.FillUp();
            return;
        }
        WaitTicks = 256;
        ++TradePhase;
        break;
    }
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
    default:
        if (Type >= CONVOY_PLAYER && Type <= CONVOY_BUCCANEER)
            StartVoyage(FindHarbourExit(GetPosition()));
        break;
    }
}

bool CKonvoi::RepairAndCrew()
{
    CRandom& random = g_Welt.GetRandom();
    std::int32_t crewTarget = -1;
    std::int64_t share = 217;
    switch (Type) {
    case CONVOY_PLAYER:
    case CONVOY_MISSION:
        break;
    case CONVOY_AI_TRADER:
        crewTarget = MaxCrew / 3 > 0 ? std::int32_t(random.Next() % (MaxCrew / 3)) : 0;
        break;
    case CONVOY_MILITARY:
    case CONVOY_BUCCANEER:
        crewTarget = MaxCrew;
        break;
    case CONVOY_TRANSPORT:
        crewTarget = std::int32_t(std::uint32_t(MaxCrew) * (random.Next() % 35 + 66) / 100);
        share = 230;
        break;
    case CONVOY_TREASURE:
        crewTarget = MaxCrew;
        share = 256;
        break;
    default:
        return false;
    }
    if (crewTarget >= 0 && Crew < crewTarget)
        CConvoyCrew(*this).AddCrew(crewTarget - Crew);
    bool damaged = false;
    for (const CSchiffHandle& h : Ships) {
        const CSchiff* s = h.Resolve();
        if (s == nullptr)
            break;
        if (s->GetHull() < share * (s->GetMaxHull() / 256))
            damaged = true;
    }
    if (!damaged)
        return false;
    std::uint32_t cost = 0, ticks = 0, days = 0;
    if (!CConvoyRepair::CalcRepairCost(*this, cost, ticks, days)) {
        if (cost != 0 && HasActiveAutoTrade())
            m_route->Restart(0, CAutoTradeRoute::REASON_NO_REPAIR);
        return false;
    }
    if (CHaendler* owner = TraderInUse(GetOwnerTrader()))
        owner->GetAccount().AddMoney(-std::int32_t(std::min<std::uint32_t>(cost, 0x7fffffff)), 4);
    if (HasActiveAutoTrade())
        m_route->AddExtraCost(std::int32_t(std::min<std::uint32_t>(cost, 0x7fffffff)));
    WaitTicks = ticks;
    CConvoyRepair(*this).StartRepairWait();
    return true;
}

// ---- trading -------------------------------------------------------------------------------

namespace {

constexpr int RATINGS = 19;
constexpr std::uint8_t TRADEGOOD_HOME = 253;
constexpr std::uint8_t TRADEGOOD_NO_PROFIT = 254;
constexpr std::uint8_t TRADEGOOD_NONE = 255;

// A town that computer traders call at: not a player's town, or one of more than 999 people.
bool TraderCallsAt(const CStadt& town)
{
    return (town.GetFlags() & TOWN_PLAYER_TOWN) == 0 || town.GetPopulation() > 999;
}

std::int32_t WholeDays(CStadtHandle a, CStadtHandle b, CConvoyHandle convoy)
{
    return CWelt::GetTownTravelTime(a, b, convoy) >> 16;
}

std::int32_t BarrelsIn(const CStadt& town, std::uint8_t good)
{
    return town.GetGoods().GetBarrels(good);
}

std::int16_t Sat16(std::int64_t v)
{
    return std::int16_t(std::clamp<std::int64_t>(v, -32768, 32767));
}

// The capacity of a ship: twice its type's barrel value.
std::int32_t ShipCapacity(const CSchiff& ship)
{
    return 2 * std::int32_t(CBattleConst::Type(ship.GetShipType()).fass);
}

template <class T>
T PickRandom(std::vector<T>& from)
{
    const std::size_t i = g_Welt.GetRandom().Next() % from.size();
    T v = from[i];
    from.erase(from.begin() + std::ptrdiff_t(i));
    return v;
}

}  // namespace

void CKonvoi::SortRatings(SRating* items, int count)
{
    std::stable_sort(items, items + count, [](const SRating& a, const SRating& b) {
        if (a.good == 255 || b.good == 255)
            return a.good != 255 && b.good == 255;
        if (!(a.gain == b.gain))
            return b.gain < a.gain;
        return a.good < b.good;
    });
}

std::uint8_t CKonvoi::AI_CalcSingleExVec(CConvoyHandle handle, CStadtHandle from, CStadtHandle to, SRating* items, std::int16_t minAmount,
                                         bool useCapacity)
{
    CKonvoi* convoy = handle.Resolve();
    if (convoy == nullptr)
        throw NOrvane::CException(0, "CKonvoi::AI_CalcSingleExVec - bad convoy handle");
    CTownMarkets start(from, convoy->GetOwnerTrader(), handle);
    CTownMarkets goal(to, convoy->GetOwnerTrader(), handle);
    return convoy->RateTrip(start, goal, items, minAmount, useCapacity);
}

std::uint8_t CKonvoi::RateTrip(CTownMarkets& fromMarkets, CTownMarkets& toMarkets, SRating* items, std::int16_t minAmount, bool useCapacity)
{
    // A trip not rated leaves every item empty; a rated one sets every item below.
    const auto none = [items] {
        for (int i = 0; i < RATINGS; ++i)
            items[i] = SRating();
        return NO_GOOD;
    };
    const CStadtHandle from = fromMarkets.GetTown();
    const CStadtHandle to = toMarkets.GetTown();
    const std::int32_t amount = useCapacity ? std::int32_t(Capacity) : CConvoyGoods(*this).GetFreeSpace();
    const CStadt* dest = to.Resolve();
    if (amount < 1 || from == to || dest == nullptr || from.Resolve() == nullptr)
        return none();
    const std::int32_t t = std::max(1, WholeDays(from, to, m_handle));
    CFixed64 factor = (dest->GetFlags() & TOWN_PLAGUE) != 0 ? CFixed64::FromRaw(0x4CCCCCCCLL) : CFixed64::FromInt(1);
    const CFixed64 tenth = CFixed64::FromRaw(0x19999999LL);
    if (t >= 6)
        factor = factor - tenth.MulInt(t - 5);
    const std::uint8_t destNation = dest->GetNation();
    if (destNation <= 3 && Nation <= 3) {
        const CNation* own = g_Welt.GetNation(Nation);
        if (own != nullptr && own->IsAtWar(destNation))
            factor = factor - CFixed64::FromRaw(0x80000000LL);
    }
    if (factor < CFixed64::FromRaw(0x4CCCCCCCLL))
        factor = CFixed64::FromRaw(0x4CCCCCCCLL);
    if ((dest->GetFlags() & TOWN_STAY_AWAY) != 0)
        return none();
    CFixed64 gains[GOOD_SETTLERS];
    std::int16_t amounts[GOOD_SETTLERS];
    CTradePrice::RateTrip(fromMarkets, toMarkets, std::int16_t(std::min(t, 32767)), Sat16(amount), gains, amounts);
    int best = -1;
    for (std::uint8_t n = 0; n < RATINGS; ++n) {
        const std::int16_t w = amounts[n];
        items[n].good = n;
        items[n].gain = w == 0 ? CFixed64() : gains[n].MulInt(w) * factor;  // most goods are not bought
        items[n].amount = w;
        if (best < 0 || items[best].gain < items[n].gain)
            best = n;
    }
    if (best < 0 || items[best].amount < minAmount)
        return NO_GOOD;
    return std::uint8_t(best);
}

void CKonvoi::BuyByItems(const SRating* items, int count, bool registerAmounts)
{
    CConvoyGoods cargo(*this);
    std::int32_t free = cargo.GetFreeSpace();
    for (int i = 0; i < count && i < RATINGS && free > 0; ++i) {
        const std::uint8_t good = items[i].good;
        if (good > 19)
            break;
        if (good != TradeGood && items[i].amount < 1)
            continue;
        const std::int16_t bought = cargo.BuyFromTown(good, items[i].amount);
        free -= bought;
        if (registerAmounts && bought > 0)
            GetTradeDest().SetAmount(good, Sat16(GetTradeDest().GetAmount(good) + std::int32_t(bought)));
    }
}

void CKonvoi::BuySettlers(CStadtHandle fromHandle, CStadtHandle toHandle, bool registerAmounts)
{
    CConvoyGoods cargo(*this);
    const CStadt* from = fromHandle.Resolve();
    const CStadt* to = toHandle.Resolve();
    if (from == nullptr || to == nullptr || cargo.GetFreeSpace() < 1)
        return;
    std::int32_t amount = 0;
    if (!to->IsGovernorSeat() || from->IsGovernorSeat()) {
        const std::int32_t need = to->GetMissingWorkers();
        const std::int32_t available = from->GetSettlersAvailable();
        if (need <= 0 || available <= 0)
            return;
        amount = std::int32_t(g_Welt.GetRandom().Next() % std::uint32_t((need + 1) / 2 > 0 ? (need + 1) / 2 : 1)) + 1;
        amount = std::min(amount, available);
    } else {
        const std::int32_t surplus = std::int32_t(BarrelsIn(*from, 19)) - from->GetMissingWorkers();
        if (surplus <= 0)
            return;
        if (std::int32_t(to->GetSettlersAvailable()) * 100 >= std::int32_t(to->GetPopulation()))
            return;
        amount = surplus / 10 + 15;
    }
    if (amount < 1)
        return;
    const std::int16_t bought = cargo.BuyFromTown(19, Sat16(amount));
    if (registerAmounts && bought > 0)
        GetTradeDest().SetAmount(19, Sat16(GetTradeDest().GetAmount(19) + std::int32_t(bought)));
}

void CKonvoi::AI_SellAll()
{
    CConvoyGoods cargo(*this);
    if (m_tradeDest && m_tradeDest->GetTown() == Town && !Town.IsEmpty()) {
        for (std::uint8_t g = 0; g < 19; ++g)
            if (const std::int16_t n = std::min<std::int16_t>(m_tradeDest->GetAmount(g), Goods[g]); n > 0)
                cargo.SellToTown(g, n);
        if (CConvoyEnlisted::IsEnlisted(*this, Town))
            CConvoyEnlisted::RemoveFromTradeConvoys(*this, Town);
        RecountTransit(Town);
        m_tradeDest->Reset();
        m_tradeDest->SetTown(Town);
        return;
    }
    if (TradeDestTown == Town && !Town.IsEmpty()) {
        cargo.SellAllToTown();
        if (CConvoyEnlisted::IsEnlisted(*this, Town))
            CConvoyEnlisted::RemoveFromTradeConvoys(*this, Town);
        Flags &= ~FLAG_TRANSIT_REGISTERED;
        RecountTransit(Town);
        if ((Flags & FLAG_EXCHANGE_TRIP) == 0)
            ClearTradeDestTown();
        return;
    }
    // A trader whose plan names another town sells nothing here; it goes on with that plan.
}

void CKonvoi::Transport_SellAll()
{
    CStadt* town = Town.Resolve();
    if (town == nullptr || !(Town == TradeDestTown))
        throw NOrvane::CException(0, "CKonvoi::Transport_SellAll - Transport is not in DestTradeTown");
    CConvoyGoods cargo(*this);
    for (std::uint8_t g = 0; g < 19; ++g) {
        const std::int32_t shortfall = std::max<std::int32_t>(town->GetLimitBarrels(g, 3) - BarrelsIn(*town, g), 0);
        if (const std::int32_t n = std::min<std::int32_t>(shortfall, Goods[g]); n > 0)
            cargo.SellToTown(g, Sat16(n));
    }
    if (BarrelsIn(*town, 19) < Goods[19])
        cargo.SellToTown(19, Goods[19]);
    if (CConvoyEnlisted::IsEnlisted(*this, Town))
        CConvoyEnlisted::RemoveFromTradeConvoys(*this, Town);
    RecountTransit(Town);
    ClearTradeDestTown();
}

bool CKonvoi::AI_ChooseDestination()
{
    if (m_tradeDest && m_tradeDest->NamesTown())
        return StarteFahrtZu(m_tradeDest->GetTown()) || true;
    if (TradeDestTown.Resolve() != nullptr && !(TradeDestTown == Town))
        return StarteFahrtZu(TradeDestTown) || true;
    if (Town.Resolve() == nullptr)
        return false;
    TradeGood = TRADEGOOD_NONE;
    SRating bank[2][RATINGS];
    int bestBank = -1;
    CStadtHandle best;
    CFixed64 bestGain = CFixed64::FromInt(1);
    const CHaendler* owner = TraderInUse(GetOwnerTrader());
    const CStadtHandle home = owner != nullptr ? owner->GetHomeTown() : CStadtHandle();
    if (GoHome != 0 && home.Resolve() != nullptr && !(home == Town)) {
        AI_CalcSingleExVec(m_handle, Town, home, bank[0], 5, false);
        best = home;
        bestBank = 0;
        TradeGood = TRADEGOOD_HOME;
    } else {
        int scratch = 0;
        // Nothing trades while the towns are rated: the markets of this town serve every trip.
        CTownMarkets here(Town, GetOwnerTrader(), m_handle);
        for (int pass = 0; pass < 2 && best.IsEmpty(); ++pass) {
            for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
                if (t->GetHandle() == Town || !TraderCallsAt(*t))
                    continue;
                CTownMarkets there(t->GetHandle(), GetOwnerTrader(), m_handle);
                const std::uint8_t r = pass == 0 ? RateTrip(here, there, bank[scratch], 5, false)
                                                 : RateTrip(there, here, bank[scratch], 5, false);
                if (r < NO_GOOD && bestGain < bank[scratch][r].gain) {
                    bestGain = bank[scratch][r].gain;
                    best = t->GetHandle();
                    bestBank = scratch;
                    scratch = 1 - scratch;
                }
            }
            if (pass == 1 && !best.IsEmpty())
                TradeGood = TRADEGOOD_NO_PROFIT;
        }
        if (best.IsEmpty()) {
            TradeGood = TRADEGOOD_NONE;
            return false;
        }
    }
    TradeDestTown = best;
    if (TradeGood != TRADEGOOD_NO_PROFIT) {
        SRating* items = bank[bestBank];
        SortRatings(items, RATINGS);
        if (TradeGood != TRADEGOOD_HOME)
            TradeGood = items[0].good;
        BuyByItems(items, RATINGS, false);
        BuySettlers(Town, TradeDestTown, false);
    }
    return true;
}

bool CKonvoi::AI_PlanDetour()
{
    CConvoyGoods cargo(*this);
    if (cargo.GetFreeSpace() * 10 < std::int32_t(Capacity) || Town.Resolve() == nullptr || TradeDestTown.Resolve() == nullptr)
        return false;
    const std::int32_t direct = CWelt::GetTownTravelTime(Town, TradeDestTown, m_handle);
    const std::int32_t limit = std::max(direct / 10, 0x10000);
    // Both ends and every town walked are in use: the times are those of GetTownTravelTime.
    const std::int64_t speed = CWelt::GetTravelSpeed(m_handle);
    const std::uint16_t fromSlot = Town.GetSlotIndex(), goalSlot = TradeDestTown.GetSlotIndex();
    std::vector<CStadtHandle> candidates;
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        const CStadtHandle h = t->GetHandle();
        if (h == Town || h == TradeDestTown || !TraderCallsAt(*t))
            continue;
        const std::uint16_t via = h.GetSlotIndex();
        const std::int64_t detour =
            std::int64_t(CWelt::GetSlotTravelTime(fromSlot, via, speed)) + CWelt::GetSlotTravelTime(via, goalSlot, speed) - direct;
        if (detour < limit)
            candidates.push_back(h);
    }
    SRating items[RATINGS];
    CTownMarkets here(Town, GetOwnerTrader(), m_handle);
    while (!candidates.empty()) {
        const CStadtHandle c = PickRandom(candidates);
        CTownMarkets there(c, GetOwnerTrader(), m_handle);
        if (RateTrip(here, there, items, 5, false) < NO_GOOD) {
            GetTradeDest().Reset();
            GetTradeDest().SetTown(c);
            SortRatings(items, RATINGS);
            BuyByItems(items, RATINGS, true);
            BuySettlers(Town, c, true);
            return true;
        }
    }
    return false;
}

bool CKonvoi::AI_BuyAtStop()
{
    if (!m_tradeDest || Town.Resolve() == nullptr || !(m_tradeDest->GetTown() == Town))
        return false;
    SRating items[RATINGS + 2];
    AI_CalcSingleExVec(m_handle, Town, TradeDestTown, items, 1, false);
    SortRatings(items, RATINGS);
    BuyByItems(items, RATINGS, false);
    BuySettlers(Town, TradeDestTown, false);
    m_tradeDest->Reset();
    RecountTransit(TradeDestTown);
    return true;
}

bool CKonvoi::AI_TradeInTown()
{
    if (TraderInUse(GetOwnerTrader()) == nullptr)
        return false;
    GetTradeDest();
    ExchangeShips();
    ArmUp();
    if (!AI_BuyAtStop()) {
        if (!AI_ChooseDestination())
            return false;
        if (!m_tradeDest->NamesTown() && TradeGood != TRADEGOOD_NO_PROFIT)
            AI_PlanDetour();
    }
    TypeData = std::uint32_t(CConvoyGoods(*this).GetLoadRatio());
    CheckFleetNeeds();
    return true;
}

void CKonvoi::TransportBuy()
{
    CStadt* town = Town.Resolve();
    if (town == nullptr)
        return;
    CConvoyGoods cargo(*this);
    const CNation* nation = Nation <= 3 ? g_Welt.GetNation(Nation) : nullptr;
    const CNation* townNation = town->GetNation() <= 3 ? g_Welt.GetNation(town->GetNation()) : nullptr;
    std::int64_t want[4] = {};
    std::int64_t sum = 0;
    const std::int32_t fass = std::max(FASS, 1);
    for (std::uint8_t g = 12; g <= 15; ++g) {
        const std::int32_t above = BarrelsIn(*town, g) - town->GetLimitBarrels(g, 0);
        if (above <= 0 || nation == nullptr)
            continue;
        std::int64_t w = nation->GetDemand(g);
        if (town->GetPopulation() > 0 && townNation != nullptr && townNation->GetSeatPopulation() > 0)
            w = w * town->GetPopulation() / townNation->GetSeatPopulation();
        w = w * town->GetCapitalFactor() * 11 / 2560 / fass;
        want[g - 12] = std::clamp<std::int64_t>(w, 0, above);
        sum += want[g - 12];
    }
    const std::int64_t free = cargo.GetFreeSpace();
    if (sum > free)
        for (auto& w : want)
            w = sum > 0 ? w * free / sum : 0;
    for (std::uint8_t g = 12; g <= 15; ++g)
        if (want[g - 12] > 0)
            cargo.BuyFromTown(g, Sat16(want[g - 12]));
    for (int g = 11; g >= 0 && cargo.GetFreeSpace() > 0; --g) {
        const std::int32_t above = BarrelsIn(*town, std::uint8_t(g)) - town->GetLimitBarrels(std::uint8_t(g), 0);
        if (above <= 0 || (town->GetProductionMask() & (1u << g)) != 0)
            continue;
        // The nation takes a good home when it does not hold fifteen days of its demand.
        if (townNation != nullptr && std::int64_t(townNation->GetDemand(unsigned(g))) * 15 > townNation->GetStock(unsigned(g)))
            continue;
        cargo.BuyFromTown(std::uint8_t(g), Sat16(std::min<std::int32_t>(above, cargo.GetFreeSpace())));
    }
    if (Goods[19] > 0 && BarrelsIn(*town, 19) >= 3 * std::int32_t(Goods[19])) {
        const std::int16_t n = Goods[19];
        town->AlterGoodsAmount(19, std::int16_t(-n));
        town->CheckSettlerBalance();
        cargo.AddGoods(19, n);
    }
}

void CKonvoi::LoadTreasure()
{
    if (Type != CONVOY_TREASURE)
        return;
    const CHaendler* player = TraderInUse(GetPlayerHandle());
    const std::uint32_t b = 5 + (player != nullptr ? player->GetRank() : 0);
    const std::uint32_t value = (b + g_Welt.GetRandom().Next() % 6) * 2500;
    if ((Flags & CONVOY_FLAG_TREASURE_NEW) != 0)
        TypeData = value;
    else
        TypeData += value;
}

void CKonvoi::ArmUp()
{
    CConvoyGoods cargo(*this);
    if (Type == CONVOY_AI_TRADER || Type == CONVOY_TRANSPORT) {
        Crew = 0;
        for (std::uint8_t k = 0; k < ARMS; ++k)
            cargo.RemoveEquipment(k, CConvoyGoods::MAX_ARMS);
        std::int32_t crew = 0, guns = 0;
        for (const CSchiffHandle& h : Ships) {
            const CSchiff* s = h.Resolve();
            if (s == nullptr)
                break;
            if (!s->IsBattleShip())
                continue;
            crew += CBattleConst::Type(s->GetShipType()).crew;
            guns += CBattleConst::Type(s->GetShipType()).guns;
        }
        Crew = std::uint16_t(std::min(crew, std::int32_t(MaxCrew)));
        cargo.AddEquipment(5, Sat16(guns));
        cargo.AddEquipment(0, Sat16(crew));
        const std::int32_t shot = (Type == CONVOY_TRANSPORT ? 20 : 10) * guns;
        for (std::uint8_t k = 2; k <= 4; ++k)
            cargo.AddEquipment(k, Sat16(shot));
    } else if (Type == CONVOY_MILITARY || Type == CONVOY_TREASURE || Type == CONVOY_BUCCANEER) {
        CConvoyCrew(*this).DealOutCannons(Arms[5]);
    }
    UpdateDerived();
}

void CKonvoi::CheckFleetNeeds()
{
    if ((Flags & (FLAG_PLAN_EXCHANGE | FLAG_EXCHANGE_TRIP)) != 0)
        return;
    TradeHistory = std::uint8_t((TradeHistory & 0xe0) | ((TradeHistory << 1) & 0x1e));
    if (CConvoyGoods(*this).GetFreeSpace() == 0)
        TradeHistory |= 1;
    if (CountTradeHistory() < 2)
        return;
    bool small = false;
    for (const CSchiffHandle& h : Ships)
        if (const CSchiff* s = h.Resolve(); s != nullptr && ShipCapacity(*s) < 100)
            small = true;
    if (ShipCount < 10 || small)
        Flags |= FLAG_PLAN_EXCHANGE;
}

bool CKonvoi::PlanShipExchange()
{
    if (Type != CONVOY_AI_TRADER || TradePhase != 2 || (Flags & FLAG_PLAN_EXCHANGE) == 0 || (Flags & FLAG_EXCHANGE_TRIP) != 0 ||
        TradeDestTown.Resolve() != nullptr)
        return false;
    Flags &= ~FLAG_PLAN_EXCHANGE;
    bool small = false;
    for (const CSchiffHandle& h : Ships)
        if (const CSchiff* s = h.Resolve(); s != nullptr && ShipCapacity(*s) < 100)
            small = true;
    if (ShipCount >= 10 && !small)
        return false;
    CStadtHandle large, little;
    std::int32_t largeDays = 0, littleDays = 0;
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        if (!t->IsGovernorSeat())
            continue;
        bool offersLarge = false, offersLittle = false;
        for (const CObjectHandle h : t->GetPlaceLists().ShipsForSale)
            if (const CSchiff* s = CSchiffHandle(h).Resolve()) {
                if (ShipCapacity(*s) > 100)
                    offersLarge = true;
                else
                    offersLittle = true;
            }
        const std::int32_t days = WholeDays(Town, t->GetHandle(), m_handle);
        if (offersLarge && (large.IsEmpty() || days < largeDays)) {
            large = t->GetHandle();
            largeDays = days;
        }
        if (offersLittle && (little.IsEmpty() || days < littleDays)) {
            little = t->GetHandle();
            littleDays = days;
        }
    }
    Flags |= FLAG_EXCHANGE_TRIP;
    if (small || little.IsEmpty())
        TradeDestTown = large.IsEmpty() ? Town : large;
    else
        TradeDestTown = little;
    if (!(TradeDestTown == Town))
        return true;
    ExchangeShips();
    return false;
}

void CKonvoi::ExchangeShips()
{
    if ((Flags & FLAG_EXCHANGE_TRIP) == 0 || Type != CONVOY_AI_TRADER || TradePhase != 2)
        return;
    CStadt* town = Town.Resolve();
    if (m_tradeDest && m_tradeDest->NamesTown())
        m_tradeDest->Reset();
    ClearTradeDestTown();
    Flags &= ~FLAG_EXCHANGE_TRIP;
    if (town == nullptr)
        return;
    CSchiff* smallest = nullptr;
    for (const CSchiffHandle& h : Ships) {
        CSchiff* s = h.Resolve();
        if (s == nullptr)
            break;
        if (smallest == nullptr || ShipCapacity(*s) < ShipCapacity(*smallest))
            smallest = s;
    }
    if (smallest == nullptr || (ShipCount >= 10 && ShipCapacity(*smallest) >= 100))
        return;
    std::vector<CSchiffHandle> listA, listB;
    for (const CObjectHandle h : town->GetPlaceLists().ShipsForSale)
        if (const CSchiff* s = CSchiffHandle(h).Resolve()) {
            if (ShipCapacity(*s) >= 100) {
                if (ShipCount != 1 || ShipCapacity(*s) > 3 * std::int32_t(CBattleConst::Type(s->GetShipType()).guns))
                    listA.push_back(s->GetHandle());
            } else {
                listB.push_back(s->GetHandle());
            }
        }
    const CHaendlerHandle owner = GetOwnerTrader();
    CSchiffHandle fresh;
    if (ShipCapacity(*smallest) < 100) {
        if (ShipCount > 1 && town->GetPlaceLists().FindSoundShip(smallest->GetShipType()).IsEmpty()) {
            const CSchiffHandle old = smallest->GetHandle();
            RemoveShip(old);
            old.Resolve()->SetTown(Town);
        }
        fresh = !listA.empty() ? PickRandom(listA) : CreateSchiff(Town, owner, PickRandomShipType(Nation, false));
    } else {
        fresh = !listB.empty() ? PickRandom(listB) : !listA.empty() ? PickRandom(listA) : CreateSchiff(Town, owner, PickRandomShipType(Nation, true));
    }
    if (CSchiff* s = fresh.Resolve()) {
        s->SetOwner(owner);
        AddShip(fresh);
    }
    TradeHistory = 0;
}

void CKonvoi::GetTransAmounts()
{
    if (!m_tradeDest)
        return;
    for (std::uint8_t g = 0; g < GOODS; ++g)
        if (m_tradeDest->GetAmount(g) > Goods[g])
            m_tradeDest->SetAmount(g, std::max<std::int16_t>(Goods[g], 0));
}

bool CKonvoi::GetTransitUnitsFor(CStadtHandle town, std::uint32_t (&units)[GOODS])
{
    const std::int64_t fass = std::max(FASS, 1);
    if (Type == CONVOY_AI_TRADER)
        GetTransAmounts();
    const bool stop = m_tradeDest && m_tradeDest->NamesTown();
    for (std::uint8_t g = 0; g < GOODS; ++g) {
        const std::int64_t carried = std::max<std::int16_t>(Goods[g], 0);
        std::int64_t barrels;
        if (stop && m_tradeDest->GetTown() == town)
            barrels = std::min<std::int64_t>(carried, std::max<std::int16_t>(m_tradeDest->GetAmount(g), 0));
        else if (TradeDestTown == town || GetDestTown() == town)
            barrels = carried - (stop ? std::min<std::int64_t>(carried, std::max<std::int16_t>(m_tradeDest->GetAmount(g), 0)) : 0);
        else
            return false;
        units[g] = std::uint32_t(std::min<std::int64_t>(barrels * fass, 0xffffffffLL));
    }
    return true;
}

// ---- encounters and arrivals ---------------------------------------------------------------

void CKonvoi::ReplanTradeDest(CStadtHandle town)
{
    if ((Flags & FLAG_TRANSIT_REGISTERED) != 0 && TradeDestTown.Resolve() != nullptr) {
        const CStadtHandle old = TradeDestTown;
        if (CConvoyEnlisted::IsEnlisted(*this, old))
            CConvoyEnlisted::RemoveFromTradeConvoys(*this, old);
        TradeDestTown = town;
        RecountTransit(old);
    }
    Flags &= ~FLAG_TRANSIT_REGISTERED;
    TradeDestTown = town;
}

void CKonvoi::SailHomeOrPlanned()
{
    CStadtHandle goal;
    if (m_tradeDest && m_tradeDest->NamesTown())
        goal = m_tradeDest->GetTown();
    else if (TradeDestTown.Resolve() != nullptr)
        goal = TradeDestTown;
    else if (const CHaendler* owner = TraderInUse(GetOwnerTrader()))
        goal = owner->GetHomeTown();
    if (goal.Resolve() != nullptr)
        StarteFahrtZu(goal);
}

void CKonvoi::SailToMapEdge()
{
    StartVoyage(PickMapEdgePos(GetPosition()));
}

MapPos PickMapEdgePos(MapPos p)
{
    CRandom& random = g_Welt.GetRandom();
    const std::int32_t x = std::int16_t(p.x), y = std::int16_t(p.y);
    if (x < 2200 && y < 2480)
        return MapPos(2600 + std::int32_t(random.Next() % 1132), 0);
    const std::int32_t d = x * 3840;
    if (y > 3840 - d / 9728)
        return MapPos(4863, std::int32_t((random.Next() % 3000 + 3000) / 2));
    if (y < 3840 - d / 4864)
        return MapPos(4863 - std::int32_t(random.Next() % 1132), 0);
    return MapPos(4863, std::int32_t(random.Next() % 1300));
}

bool CKonvoi::IsAtMapExit() const
{
    const MapPos p = GetPosition();
    return (p.x >= 2600 && p.y < 2) || (p.x > 4861 && p.y <= 3000);
}

bool CKonvoi::IsApproaching(const CMoveableMapObject& other) const
{
    if (other.GetWay() == nullptr)
        return true;
    const MapPos now = other.GetPosition();
    const MapPos ahead((other.GetX() + other.GetStepX() * 16) >> 16, (other.GetY() + other.GetStepY() * 16) >> 16);
    return GetPosition().SquaredDistance(ahead) < GetPosition().SquaredDistance(now);
}

CStadtHandle CKonvoi::NextTreasureTown(std::uint8_t nation, CStadtHandle current)
{
    ++TownsVisited;
    const CNation* n = nation <= 3 ? g_Welt.GetNation(nation) : nullptr;
    if (n == nullptr)
        return CStadtHandle();
    const std::int32_t count = n->CountTowns();
    if (TownsVisited >= count / 4 + 2)
        return CStadtHandle();
    int j = -1;
    for (int i = 0; i < 60; ++i)
        if (g_Welt.GetTownHandle(std::uint32_t(i)) == current)
            j = i;
    if (j < 0)
        return CStadtHandle();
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

void CKonvoi::ScanForEncounters()
{
    const std::uint32_t types = AttackableTypes();
    if (types == 0)
        return;
    const MapPos me = GetPosition();
    ForEachNearConvoy(*this, [&](CKonvoi& other) {
        // The distance first: it reads only the position, which the walk has just read; the
        // other checks reach further into the convoy.
        if (me.SquaredDistance(other.GetPosition()) >= std::int32_t(ENCOUNTER_RANGE_SQ))
            return false;
        if (other.Type < 32 ? (types >> other.Type & 1) == 0 : types != ~0u)
            return false;
        // Both at sea (the distance of a convoy elsewhere counts as out of reach).
        if (ConvoyDistSq(*this, other) >= std::int32_t(ENCOUNTER_RANGE_SQ))
            return false;
        return CanAttack(other);
    });
}

std::uint32_t CKonvoi::AttackableTypes() const
{
    constexpr auto bit = [](std::uint32_t type) { return std::uint32_t(1) << type; };
    if (Task != TASK_NONE)
        return ~0u;
    switch (Type) {
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
        return bit(CONVOY_PLAYER) | bit(CONVOY_AI_TRADER) | bit(CONVOY_MILITARY) | bit(CONVOY_BUCCANEER);
    case CONVOY_MILITARY: {
        // The player's reputation is left to CanAttack: few convoys met are the player's.
        std::uint32_t types = bit(CONVOY_PLAYER);
        if (IsVisible() != 0)
            types |= bit(CONVOY_AI_TRADER);
        if (NextEncounterPassed(*this)) {
            types |= bit(CONVOY_PIRATE) | bit(CONVOY_PIRATE_SPARING);
            if ((Flags & CONVOY_FLAG_WELCOME) != 0)
                types |= bit(CONVOY_MILITARY);
        }
        return types;
    }
    default:
        return 0;
    }
}

bool CKonvoi::CanAttack(CKonvoi& other)
{
    if ((other.Flags & CONVOY_FLAG_PROTECTED) != 0)
        return false;
    const std::uint32_t now = g_Welt.GetTime();
    const auto attack = [&] {
        Target = other.GetHandle();
        return true;
    };
    const bool fasterComing = 10 * std::uint64_t(other.Speed) >= 9 * std::uint64_t(Speed);
    if (Task != TASK_NONE && (NextEncounterPassed(other) || (Flags & CONVOY_FLAG_FORCE_ATTACK) != 0)) {
        bool allowed = true;
        if (!(other.GetHandle() == TaskTarget)) {
            const bool playerFree = other.Type == CONVOY_PLAYER && !other.HasActiveAutoTrade();
            allowed = other.Nation == TaskNation || (TaskNation == 6 && playerFree);
        }
        if (allowed && Task == TASK_STAY && other.GetPosition().SquaredDistance(TaskPos) > std::int32_t(TaskRadius) * TaskRadius)
            allowed = false;
        if (!allowed)
            return false;
        if ((Flags & CONVOY_FLAG_FORCE_ATTACK) != 0)
            return attack();
        if (fasterComing && !IsApproaching(other))
            return false;
        return attack();
    }
    const std::uint8_t otherNationBit = other.Nation < 16 ? other.Nation : 15;
    const bool hostileTo = otherNationBit < 16 && (HostileMask & (1u << otherNationBit)) != 0;
    switch (Type) {
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
        if (other.Type == CONVOY_PLAYER) {
            if (Type == CONVOY_PIRATE_SPARING || (Flags & FLAG_HUNTED) != 0 || other.BattleGuns >= BattleGuns ||
                TraderInUse(other.GetOwnerTrader()) == nullptr)
                return false;
            if (fasterComing && !IsApproaching(other))
                return false;
            return attack();
        }
        if (other.Type == CONVOY_AI_TRADER) {
            if (!hostileTo || (Flags & FLAG_HUNTED) != 0 || !NextEncounterPassed(other) || other.BattleGuns >= BattleGuns)
                return false;
            if (fasterComing && !IsApproaching(other))
                return false;
            return attack();
        }
        if (other.Type == CONVOY_MILITARY || other.Type == CONVOY_BUCCANEER) {
            Target = CConvoyHandle();
            NextEncounterTick = now + 256;
            const MapPos p = GetPosition(), q = other.GetPosition();
            MapPos away(p.x + 4 * (p.x - q.x), p.y + 4 * (p.y - q.y));
            if (const CNavData* nav = CNavData::Get())
                nav->SnapToWater(away);
            StartVoyage(away);
            Flags |= FLAG_FLED;
            return true;
        }
        return false;
    case CONVOY_MILITARY:
        switch (other.Type) {
        case CONVOY_PLAYER: {
            if (!NextEncounterPassed(*this) && !NextEncounterPassed(other))
                return false;
            const CHaendler* player = TraderInUse(GetPlayerHandle());
            if (player == nullptr || Nation > 3 || player->GetReputation(Nation) >= (25 << 16))
                return false;
            if (other.BattleGuns >= BattleGuns || std::min<std::int32_t>(2 * other.BattleGuns, other.Crew) >= std::min<std::int32_t>(2 * BattleGuns, Crew))
                return false;
            if (fasterComing && !IsApproaching(other))
                return false;
            return attack();
        }
        case CONVOY_AI_TRADER:
            if (IsVisible() == 0 || !hostileTo || (!NextEncounterPassed(*this) && !NextEncounterPassed(other)))
                return false;
            return attack();
        case CONVOY_PIRATE:
        case CONVOY_PIRATE_SPARING:
            if (!NextEncounterPassed(*this))
                return false;
            if (fasterComing && !IsApproaching(other))
                return false;
            other.Flags |= FLAG_HUNTED;
            return attack();
        case CONVOY_MILITARY:
            if ((Flags & CONVOY_FLAG_WELCOME) == 0 || !NextEncounterPassed(*this) || other.Nation > 3)
                return false;
            if ((HostileMask & (1u << (other.Nation + 7))) == 0 && !(IsVisible() != 0 && hostileTo))
                return false;
            return attack();
        default:
            return false;
        }
    default:
        return false;
    }
}

bool CKonvoi::ChaseTarget()
{
    // Most convoys at sea chase nobody: the empty handle resolves to nothing.
    if (Target.IsEmpty())
        return false;
    CKonvoi* target = Target.Resolve();
    if (target == nullptr)
        return false;
    const std::int32_t d = ConvoyDistSq(*this, *target);
    if (d > CHASE_RANGE_SQ || !InMapObjectList(*target)) {
        StopMoving();
        Target = CConvoyHandle();
        return false;
    }
    if (d <= FIGHT_RANGE_SQ) {
        Target = CConvoyHandle();
        CBattleStarter::NewChooseBattle(m_handle, target->GetHandle(), CBattleHandle());
        return true;
    }
    const std::uint32_t now = g_Welt.GetTime();
    if ((m_handle.GetValue() & 0xff) == (now & 0xff) || (Flags & FLAG_HUNTED) != 0) {
        Target = CConvoyHandle();
        return false;
    }
    if (GetWay() == nullptr || ((m_handle.GetValue() ^ now) & 7) == 0) {
        Pursue(*target);
        if (GetStepX() == 0 && GetStepY() == 0)
            Move();
    }
    return true;
}

void CKonvoi::ChaseTargetPlayer()
{
    CKonvoi* target = Target.Resolve();
    if (target == nullptr) {
        Target = CConvoyHandle();
        return;
    }
    if (target->IsVisible() == 0 || !InMapObjectList(*target)) {
        StopMoving();
        Target = CConvoyHandle();
        return;
    }
    if (GetPosition().SquaredDistance(target->GetPosition()) <= FIGHT_RANGE_SQ) {
        Target = CConvoyHandle();
        CBattleStarter::NewChooseBattle(m_handle, target->GetHandle(), CBattleHandle());
        return;
    }
    const CNavData* nav = CNavData::Get();
    if (GetWay() != nullptr && !(nav != nullptr && nav->IsWater(GetPosition()) && nav->IsWater(target->GetPosition())))
        return;
    Pursue(*target);
    if (GetStepX() == 0 && GetStepY() == 0)
        Move();
}

void CKonvoi::OnArrival()
{
    const CStadtHandle goal = GetGoalTown();
    const CStadt* town = goal.Resolve();
    if (town != nullptr && town->GetPosition() == GetPosition()) {
        Flags |= FLAG_AT_ENTRY;
        RemoveFromMap();
        if (Type == CONVOY_PLAYER)
            NextEncounterTick = 0;
        SetTownHandle(goal);
        TradePhase = 0;
        CEventSource::TriggerEvent(GetEventSource(), CEventConvoyEnterTown(goal, m_handle));
        CEventSource::TriggerEvent(g_Welt.GetEventSource(), CEventConvoyEnterTown(goal, m_handle));
        const CHaendler* owner = TraderInUse(GetOwnerTrader());
        if (owner != nullptr && (Type == CONVOY_PLAYER || Type == CONVOY_AI_TRADER)) {
            if (!owner->IsPlayer()) {
                WaitTicks = 64;
                // The computer trader enters the town as well: its missions and first visit.
                if (CStadt* entered = g_Towns.Get(goal))
                    entered->OnTraderEvent(owner->GetHandle());
                return;
            }
            if ((HostileMask & 0x40) != 0 && (town->GetFlags() & TOWN_PLAYER_TOWN) == 0) {
                CBattleStarter::NewCoastBattle(m_handle);
                return;
            }
            WaitTicks = 0;
            const CHaendlerHandle player = owner->GetHandle();
            if (State == SHIPSTATE_LANDUNG)
                GetMessageSystem().PostMessage(MESSAGE_LANDED, goal.GetValue(), -1, -1);
            if ((Flags & CONVOY_FLAG_SMUGGLE) != 0)
                CBattleStarter::NewMilitaryEncounter(m_handle);
            // The player enters the town: its missions, tavern and report.
            if (CStadt* entered = g_Towns.Get(goal))
                entered->OnTraderEvent(player);
            return;
        }
        const auto delayed = [&] {
            if ((Flags & CONVOY_FLAG_DELAY_5) != 0) {
                Flags &= ~CONVOY_FLAG_DELAY_5;
                WaitTicks = 1344;
            } else {
                WaitTicks = 64;
            }
        };
        switch (Type) {
        case CONVOY_PLAYER:
        case CONVOY_AI_TRADER:
        case CONVOY_TRANSPORT:
            delayed();
            break;
        case CONVOY_PIRATE:
        case CONVOY_PIRATE_SPARING:
            WaitTicks = 0;
            if (CheckCoastAttack(goal, Arms[5])) {
                CBattleStarter::NewCoastBattle(m_handle);
                HostileMask &= ~0x40;
            }
            break;
        case CONVOY_MILITARY:
            TradeDestTown = CStadtHandle();
            if (State == SHIPSTATE_LANDUNG)
                MilitaryNextMove();
            else
                WaitTicks = 0;
            break;
        case CONVOY_TREASURE:
            if (town->GetNation() == Nation) {
                delayed();
                goal.Resolve()->SetWarningFlags(WARN_CONVOY);
            } else {
                TradeDestTown = NextTreasureTown(Nation, goal);
                if (TradeDestTown.Resolve() != nullptr)
                    StarteFahrtZu(TradeDestTown);
                else
                    SailToMapEdge();
            }
            break;
        case CONVOY_MISSION:
            if ((Flags & CONVOY_FLAG_PIRATE) != 0)
                LeavePlace();
            else
                WaitTicks = 64;
            break;
        case CONVOY_BUCCANEER:
            if (!BuccaneerCanRaid()) {
                BuccaneerReset();
                TradeDestTown = CStadtHandle();
                if (State == SHIPSTATE_LANDUNG)
                    MilitaryNextMove();
                else
                    WaitTicks = 0;
            } else if (!BuccaneerChooseAction() && !(goal == BaseTown)) {
                BuccaneerNextTown();
            } else if (GetBuccaneerAction() == 1) {
                WaitTicks = 0;
                CBattleStarter::NewCoastBattle(m_handle);
                ClearTradeDestTown();
            } else {
                WaitTicks = 64;
            }
            break;
        default:
            break;
        }
        return;
    }
    if (Task != TASK_NONE && TaskHolds())
        TaskStep();
    switch (Type) {
    case CONVOY_PLAYER:
        CBattleStarter::TestIslandMainBattle(m_handle);
        break;
    case CONVOY_AI_TRADER:
        if (TraderInUse(GetOwnerTrader()) == nullptr)
            DestroyKonvoi(m_handle);
        else
            SailHomeOrPlanned();
        break;
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
        PirateDecide();
        break;
    case CONVOY_MILITARY:
        if (IsAtMapExit() && (Flags & CONVOY_FLAG_LEAVE_MAP) != 0)
            DestroyKonvoi(m_handle);
        else
            MilitaryNextMove();
        break;
    case CONVOY_TRANSPORT:
    case CONVOY_TREASURE:
        if (IsAtMapExit()) {
            if (Type == CONVOY_TRANSPORT && Nation <= 3)
                if (CNation* nation = g_Welt.GetNation(Nation)) {
                    std::uint32_t exports[CNation::kExportGoods] = {};
                    static constexpr std::uint8_t goods[CNation::kExportGoods] = {15, 14, 13, 5, 6};
                    for (unsigned i = 0; i < CNation::kExportGoods; ++i)
                        exports[i] = std::uint32_t(std::min<std::int64_t>(std::int64_t(std::max<std::int16_t>(Goods[goods[i]], 0)) * std::max(FASS, 1), 0xffffffffLL));
                    nation->AddExports(exports);
                }
            DestroyKonvoi(m_handle);
        } else {
            TradePhase = 3;
            SailToMapEdge();
        }
        break;
    case CONVOY_MISSION:
        if ((Flags & CONVOY_FLAG_LEAVE_MAP) != 0) {
            if (IsAtMapExit())
                DestroyKonvoi(m_handle);
            else
                SailToMapEdge();
        }
        break;
    default:
        DestroyKonvoi(m_handle);
        break;
    }
}

void CKonvoi::EnterNationService()
{
    const CStadt* town = Town.Resolve();
    if (Type != CONVOY_PLAYER || town == nullptr || town->GetNation() > 3)
        return;
    AddToNationList(CONVOY_MILITARY, town->GetNation());
    CConvoyGoods(*this).SellAllToTown();
    WaitTicks = 3840;
    CConvoyRepair(*this).StartRepairWait();
    Flags |= FLAG_NATION_SERVICE;
}

// ---- buccaneers ----------------------------------------------------------------------------

namespace {

constexpr std::uint32_t FLAG_BUCCANEER_RAIDING = 0x20000;
constexpr std::uint32_t FLAG_BUCCANEER_NAMED = 0x10000;
constexpr std::int32_t MESSAGE_BUCCANEER_RAID = 43;
constexpr std::uint16_t COAST_ATTACK = 0x40;

std::uint8_t PlayerRank()
{
    const CHaendler* player = TraderInUse(GetPlayerHandle());
    return player != nullptr ? player->GetRank() : 0;
}

}  // namespace

void CKonvoi::BecomeBuccaneer(std::uint8_t nation, std::uint8_t readiness)
{
    if (Type != CONVOY_MILITARY || nation > 3 || nation == Nation || PlayerRank() <= 1 || State == SHIPSTATE_BATTLE)
        return;
    AddToNationList(CONVOY_BUCCANEER, Nation);
    TypeData = std::uint32_t(readiness) | (std::uint32_t(nation) << 16);
    // The captain's buccaneer name (unless named before) comes with the captains' names.
    EnsureBaseTown();
    if (State == SHIPSTATE_ONSEA) {
        Target = CConvoyHandle();
        ClearTradeDestTown();
        BuccaneerNextTown();
    }
}

bool CKonvoi::BuccaneerCanRaid() const
{
    return (TypeData & 0xff) != 0 && ShipCount > 1 && NationsAtWar(Nation, GetBuccaneerTarget());
}

void CKonvoi::BuccaneerReset()
{
    Flags = (Flags & ~FLAG_BUCCANEER_RAIDING) | FLAG_BUCCANEER_NAMED;
    const CStadtHandle base = BaseTown;
    AddToNationList(CONVOY_MILITARY, Nation);
    BaseTown = base;
    std::fill(std::begin(TownSet), std::end(TownSet), 0xffffffffu);
    LastRaidTown = CStadtHandle();
}

bool CKonvoi::BuccaneerChooseAction()
{
    TypeData &= ~0xff00u;
    CStadt* town = TradeDestTown.Resolve();
    // A destination that is gone leaves the buccaneer without a raid (the check that would throw
    // here is a state the play reaches when a town is lost).
    if (town == nullptr || town->GetNation() != GetBuccaneerTarget())
        return false;
    const bool raidable = NationsAtWar(Nation, town->GetNation()) && town->GetWealth() > 3 &&
                          (0 < std::int32_t(Arms[5]) || std::int32_t(town->GetUnemployed()) < std::int32_t(Crew));
    HostileMask = std::uint16_t(raidable ? HostileMask | COAST_ATTACK : HostileMask & ~COAST_ATTACK);
    const std::uint8_t r = PlayerRank();
    const std::uint32_t flags = town->GetFlags();
    const CKontor* office = FindKontor(GetPlayerHandle(), TradeDestTown);
    std::vector<std::uint8_t> possible;
    const auto allow = [&](std::uint8_t action, bool condition) {
        if (condition)
            possible.push_back(action);
    };
    allow(1, (HostileMask & COAST_ATTACK) != 0 && r > 1);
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
    const std::uint8_t action = possible[g_Welt.GetRandom().Next() % possible.size()];
    TypeData = (TypeData & ~0xff00u) | (std::uint32_t(action) << 8);
    return true;
}

void CKonvoi::BuccaneerRaid()
{
    CStadt* town = Town.Resolve();
    const std::uint8_t target = GetBuccaneerTarget();
    if (town == nullptr || !(Town == TradeDestTown) || town->GetNation() != target || !NationsAtWar(Nation, target))
        return;
    const std::uint8_t action = GetBuccaneerAction();
    if (action >= 2 && action <= 11) {
        // The town conditions and the raids on offices, settlers and goods come with the town's
        // own work; the raids that exist are carried out.
        switch (action) {
        case 3:
            town->DestroyStock();
            break;
        case 7:
            town->SetStayAway();
            break;
        case 10:
            town->FoodPoisoning();
            break;
        default:
            break;
        }
        const CCaptain* captain = GetCaptain();
        GetMessageSystem().PostMessage(MESSAGE_BUCCANEER_RAID, Town.GetValue(), captain != nullptr ? captain->LastName : NameIndex, -1);
        CChronicleBuccaneerAttackTown::CreateData data;
        data.town = Town;
        data.convoy = m_handle;
        data.kind = action;
        data.land = 0;
        data.success = 1;
        GetLetterHandler().CreateLetter(&data);
        if (CNation* own = Nation <= 3 ? g_Welt.GetNation(Nation) : nullptr)
            own->SetLastBuccActionDate(target, g_Welt.GetTime());
        LastRaidTown = Town;
    }
    ClearTradeDestTown();
    const std::uint32_t i = Town.GetSlotIndex();
    if (i < 128)
        TownSet[i / 32] &= ~(1u << (i % 32));
}

// ---- pirates, military convoys and buccaneers: their own moves -----------------------------

namespace {

constexpr std::uint32_t FLAG_AT_ISLAND = 0x40000;
constexpr std::uint32_t PATROL_SHIFT = 13;
constexpr std::uint32_t PATROL_MASK = 7u << PATROL_SHIFT;
constexpr std::uint32_t SEAT_WARNINGS = WARN_GOVERNOR_SEAT | WARN_VICEROY_SEAT;
constexpr std::uint32_t CAPITAL_TYPES = 0xF000, ESCORT_TYPES = 0x0780;

bool TypeIn(std::uint32_t mask, std::uint32_t type)
{
    return type < 32 && ((mask >> type) & 1) != 0;
}

// The escorts a nation's fleets are built of: types 7-10, and the nation's own escort types
// (nation 3 sails a galleon, type 11).
std::uint32_t EscortTypes(std::uint8_t nation)
{
    std::uint32_t mask = ESCORT_TYPES;
    for (std::uint32_t rank = 0; rank < 2 && nation <= 3; ++rank)
        mask |= 1u << GetNationShipType(nation, rank);
    return mask & ~CAPITAL_TYPES;
}

}  // namespace

void CKonvoi::SetHostileFromIsland(CIslandHandle island)
{
    const CPiratesIsland* i = island.Resolve();
    HostileMask = i != nullptr ? std::uint16_t(i->GetFlags() & 0x3f) : 0xffff;
}

void CKonvoi::UpdateHostility(std::uint8_t nation)
{
    const CNation* n = nation <= 3 ? g_Welt.GetNation(nation) : nullptr;
    if (n == nullptr) {
        HostileMask = 0;
        return;
    }
    std::uint16_t mask = 0x10;
    if (const CHaendler* player = TraderInUse(GetPlayerHandle())) {
        const std::int32_t level = player->GetRepLevel(nation);
        if (level == 0 || (level == 1 && g_Welt.GetRandom().Next(5) == 1))
            mask = 0x20;
    }
    for (std::uint8_t i = 0; i < 4; ++i) {
        if (!n->IsAtWar(i))
            continue;
        mask |= std::uint16_t(1u << i);
        if (std::int64_t(n->CountTowns()) * 12 < std::int64_t(n->CountList1()) * 10)
            mask |= std::uint16_t(1u << (i + 7));
    }
    HostileMask = mask;
}

bool CKonvoi::CheckCoastAttack(CStadtHandle town, std::int32_t cannons)
{
    const CStadt* t = town.Resolve();
    bool attack = t != nullptr && t->GetWealth() > 3 && std::int32_t(CountHarbourTowers(town) * 20) < cannons &&
                  g_Welt.GetTime() - g_LastPirateRaidTime > 5120;
    if (attack)
        for (const CObjectHandle h : t->GetPlaceLists().Convoys)
            if (const CKonvoi* c = CConvoyHandle(h).Resolve(); c != nullptr && c->Type == CONVOY_MILITARY)
                attack = false;
    HostileMask = std::uint16_t(attack ? HostileMask | 0x40 : HostileMask & ~0x40);
    return attack;
}

CStadtHandle CKonvoi::PickPirateTargetTown() const
{
    std::int64_t best = -1;
    const CNation* chosen = nullptr;
    for (std::uint8_t i = 0; i < 4; ++i) {
        const CNation* n = g_Welt.GetNation(i);
        if (n == nullptr || (HostileMask & (1u << i)) == 0 || n->CountTowns() == 0)
            continue;
        const std::int64_t ratio = std::int64_t(n->CountList1()) * 65536 / n->CountTowns();
        if (best < 0 || ratio < best) {
            best = ratio;
            chosen = n;
        }
    }
    CRandom& random = g_Welt.GetRandom();
    if (chosen == nullptr)
        return g_Welt.GetTownHandle(random.Next(CWelt::TOWN_TABLE_SIZE));
    const CHandleList& towns = chosen->GetTowns();
    std::uint32_t k = random.Next(std::uint32_t(towns.GetCount()));
    for (const CObjectHandle h : towns)
        if (k-- == 0)
            return CStadtHandle(h);
    return CStadtHandle();
}

MapPos CKonvoi::ChoosePirateAmbush(CStadtHandle& town) const
{
    CRandom& random = g_Welt.GetRandom();
    const CNavData* nav = CNavData::Get();
    const auto fallback = [&] {
        MapPos p = nav != nullptr ? nav->GetNodeByIndex(random.Next()) : GetPosition();
        return p;
    };
    const auto onWater = [&](MapPos p) {
        if (nav != nullptr)
            nav->SnapToWater(p);
        return p;
    };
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
    if (route->Length() > 2)
        return onWater((*route)[1 + random.Next(route->Length() - 2)]);
    const MapPos a = (*route)[0];
    const MapPos b = route->Length() > 1 ? (*route)[1] : a;
    return onWater(MapPos(a.x + b.x / 2, a.y + b.y / 2));
}

CStadtHandle CKonvoi::FindNearestSeatTown(std::uint8_t nation) const
{
    const CStadtHandle seat = NearestSeatOrNone(nation);
    return seat.IsEmpty() ? FirstTown() : seat;
}

CStadtHandle CKonvoi::NearestSeatOrNone(std::uint8_t nation) const
{
    CStadtHandle best;
    std::int64_t bestDistance = -1;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        if (t->GetNation() != nation || (t->GetWarnings() & SEAT_WARNINGS) == 0)
            continue;
        const std::int64_t d = GetPosition().SquaredDistance(t->GetPosition());
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = t->GetHandle();
        }
    }
    return best;
}

void CKonvoi::EnsureBaseTown()
{
    const CStadt* base = BaseTown.Resolve();
    if (base == nullptr || base->GetNation() != Nation)
        BaseTown = PickMilitaryTown(Nation);
}

void CKonvoi::SetMilitaryGoal(std::uint32_t goal)
{
    const std::uint8_t type = std::uint8_t((goal >> 16) & 0x1f);
    TradeDestTown = type == CStadtHandle::TYPE_ID && CStadtHandle(goal).Resolve() != nullptr ? CStadtHandle(goal) : CStadtHandle();
    Target = type == CConvoyHandle::TYPE_ID ? CConvoyHandle(goal) : CConvoyHandle();
    if (TradeDestTown.IsEmpty())
        TradeDestTown = PickMilitaryTown(Nation);
    EnsureBaseTown();
}

void CKonvoi::FillMilitaryFleet(CStadtHandle town, std::uint8_t nation)
{
    if (const CStadt* t = town.Resolve())
        nation = t->GetNation();
    const SMilitaryFleetSize size = GetMilitaryFleetSize(nation);
    const auto add = [&](std::uint32_t type) {
        const CSchiffHandle ship = CreateSchiff(town.Resolve() != nullptr ? town : CStadtHandle(), CHaendlerHandle(), std::uint8_t(type));
        CSchiff* s = ship.Resolve();
        if (s == nullptr)
            return false;
        if (!AddShip(ship)) {
            s->Destroy();
            return false;
        }
        s->SetBattleShip(true);
        return true;
    };
    while (ShipCount < size.capital && add(GetNationShipType(nation, 2))) {
    }
    while (ShipCount < size.total && add(GetNationShipType(nation, g_Welt.GetRandom().Next(2)))) {
    }
    UpdateDerived();
    CConvoyGoods(*this).Equip();
}

bool CKonvoi::IsMilitaryFleetComplete() const
{
    if (Nation > 3)
        return true;
    if (ShipCount > 5)
        return false;
    std::uint32_t military = 0;
    for (const CSchiffHandle& h : Ships)
        if (const CSchiff* s = h.Resolve(); s != nullptr && TypeIn(CAPITAL_TYPES | EscortTypes(Nation), s->GetShipType()))
            ++military;
    return military >= GetMilitaryFleetSize(Nation).total;
}

void CKonvoi::RenewMilitaryFleet()
{
    const CStadt* town = Town.Resolve();
    if (Type != CONVOY_MILITARY || town == nullptr || town->GetNation() != Nation || (town->GetWarnings() & SEAT_WARNINGS) == 0)
        return;
    if (ShipCount <= 5 && (Flags & FLAG_MILITARY_PATROL) == 0)
        return;
    const SMilitaryFleetSize size = GetMilitaryFleetSize(Nation);
    CConvoyGoods goods(*this);
    const std::int16_t cannons = goods.RemoveEquipment(5, Arms[5]);
    std::vector<CSchiffHandle> capital, escorts;
    const std::uint32_t before = ShipCount;
    const std::vector<CSchiffHandle> ships(std::begin(Ships), std::end(Ships));
    for (const CSchiffHandle h : ships) {
        CSchiff* s = h.Resolve();
        if (s == nullptr)
            continue;
        if (TypeIn(CAPITAL_TYPES, s->GetShipType()))
            capital.push_back(h);
        else if (TypeIn(EscortTypes(Nation), s->GetShipType()))
            escorts.push_back(h);
        else
            s->Destroy();
    }
    std::size_t wantCapital = std::min<std::size_t>(std::max<std::size_t>(size.capital, capital.size()), 5);
    std::size_t wantTotal = std::min<std::size_t>(std::max<std::size_t>(size.total, before), 5);
    const auto create = [&](std::uint8_t type) {
        const CSchiffHandle ship = CreateSchiff(Town, CHaendlerHandle(), type);
        CSchiff* s = ship.Resolve();
        if (s == nullptr)
            return CSchiffHandle();
        if (!AddShip(ship)) {
            s->Destroy();
            return CSchiffHandle();
        }
        return ship;
    };
    while (capital.size() < wantCapital) {
        const CSchiffHandle h = create(GetNationShipType(Nation, 2));
        if (h.IsEmpty()) {
            wantCapital = capital.size();
            break;
        }
        capital.push_back(h);
    }
    while (capital.size() + escorts.size() < wantTotal) {
        const CSchiffHandle h = create(GetNationShipType(Nation, g_Welt.GetRandom().Next(2)));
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
    while (capital.size() + escorts.size() > wantTotal && !escorts.empty()) {
        if (CSchiff* s = escorts.back().Resolve())
            s->Destroy();
        escorts.pop_back();
    }
    UpdateDerived();
    goods.AddEquipment(5, cannons);
    if (Crew > MaxCrew)
        CConvoyCrew(*this).RemoveCrew(Crew - MaxCrew);
    for (const CSchiffHandle& h : Ships)
        if (CSchiff* s = h.Resolve())
            s->SetBattleShip(true);
    UpdateDerived();
}

void CKonvoi::PirateDecide()
{
    CPiratesIsland* island = GetOwnerIsland().Resolve();
    if (island == nullptr) {
        EnsureIsland(GetPosition());
        SailToIsland(GetOwnerIsland());
        TradePhase = 0;
        HostileMask = 0;
        return;
    }
    if (GetPosition() == island->GetPosition() && TradePhase != 3) {
        Flags |= FLAG_AT_ISLAND;
        if (IsVisible() != 0)
            island->TryDiscover();
        RemoveFromMap();
        SetIsland(island->GetHandle());
        TradePhase = 0;
        WaitTicks = 0;
        return;
    }
    // The capacity is the room beside the guns the ships carry, so the cargo it is held against
    // is the goods load (the load less the cannons' room).
    const std::uint32_t cargo = std::uint32_t(std::max<std::int32_t>(std::int32_t(Load) - CConvoyGoods::CANNON_ROOM * Arms[5], 0));
    const bool fit = Condition >= 90 && BattleGunPlaces > 0 && std::uint32_t(BattleGuns) * 10 >= std::uint32_t(BattleGunPlaces) * 9 &&
                     std::uint32_t(Crew) * 10 >= std::uint32_t(BattleCrew) * 8 && cargo * 100 <= std::uint32_t(Capacity) * 95;
    if (!fit) {
        SailToIsland(island->GetHandle());
        HostileMask = 0;
        return;
    }
    const bool strong = island->GetStrength() > 35;
    if (const CStadt* target = TradeDestTown.Resolve();
        target == nullptr || (GetPosition().SquaredDistance(target->GetPosition()) <= 3599 && !strong)) {
        SetHostileFromIsland(island->GetHandle());
        TradeDestTown = PickPirateTargetTown();
    }
    if (TradeDestTown.Resolve() == nullptr) {
        SailToIsland(island->GetHandle());
        TradePhase = 3;
        return;
    }
    CStadtHandle copy = TradeDestTown;
    const MapPos p = ChoosePirateAmbush(copy);
    if (GetPosition().SquaredDistance(p) > 400) {
        StartVoyage(p);
    } else if (strong) {
        StarteFahrtZu(TradeDestTown);
    } else {
        // The hideouts that no island holds.
        const CSchatzPosTable& hideouts = CSchatzPosTable::Of(CSchatzPosTable::PIRATE_HIDEOUT);
        const std::uint16_t i = hideouts.PickFreeRandom(std::uint16_t(g_Welt.GetRandom().Next() & 31));
        std::int16_t x = 0, y = 0;
        if (i != CSchatzPosTable::NONE && hideouts.GetPos(i, x, y))
            StartVoyage(MapPos(x, y));
    }
    TradePhase = 3;
}

void CKonvoi::MilitaryNextMove()
{
    UpdateHostility(CConvoyCrew(*this).IsStrongMilitary() ? Nation : 255);
    if ((Flags & CONVOY_FLAG_LEAVE_MAP) != 0) {
        StartVoyage(PickMapEdgePos(GetPosition()));
        return;
    }
    if ((Flags & FLAG_MILITARY_PATROL) != 0) {
        const CStadtHandle nearest = NearestSeatOrNone(Nation);
        // A nation without a seat town: the patrol ends and the convoy goes about as usual.
        if (!nearest.IsEmpty()) {
            TradeDestTown = nearest;
            StarteFahrtZu(nearest);
            return;
        }
        Flags &= ~FLAG_MILITARY_PATROL;
    }
    if (const CStadt* dest = TradeDestTown.Resolve()) {
        if (TradeDestTown == Town) {
            TradeDestTown = CStadtHandle();
        } else if (dest->GetNation() == Nation) {
            StarteFahrtZu(TradeDestTown);
            return;
        } else if (GetPosition().SquaredDistance(dest->GetPosition()) >= 2500) {
            if (StarteFahrtZu(TradeDestTown))
                ShortenWay(40);
            return;
        } else {
            TradeDestTown = CStadtHandle();
        }
    }
    if (!(Town == BaseTown) || Town.Resolve() == nullptr) {
        EnsureBaseTown();
        if (BaseTown.Resolve() != nullptr && !(Town == BaseTown))
            StarteFahrtZu(BaseTown);
        return;
    }
    std::uint32_t c = (((Flags & PATROL_MASK) >> PATROL_SHIFT) + 1) % 8;
    if (c >= 5) {
        const CNation* n = Nation <= 3 ? g_Welt.GetNation(Nation) : nullptr;
        if (n != nullptr && n->RateStrength() != 0) {
            TradeDestTown = ChooseAttackTown(Nation);
            if (TradeDestTown.Resolve() != nullptr && !(TradeDestTown == Town)) {
                Flags &= ~PATROL_MASK;
                if (StarteFahrtZu(TradeDestTown))
                    ShortenWay(40);
                return;
            }
        } else {
            c = 0;
        }
    }
    Flags = (Flags & ~PATROL_MASK) | (c << PATROL_SHIFT);
    TradeDestTown = ChooseMilitaryNeighbourTown(Town);
    if (TradeDestTown.Resolve() != nullptr && !(TradeDestTown == Town))
        StarteFahrtZu(TradeDestTown);
}

void CKonvoi::BuccaneerNextTown()
{
    if (TradeDestTown.Resolve() != nullptr && !(TradeDestTown == Town)) {
        StarteFahrtZu(TradeDestTown);
        return;
    }
    if (Town == BaseTown && Town.Resolve() != nullptr) {
        std::vector<CStadtHandle> candidates;
        for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
            const std::uint32_t i = t->GetHandle().GetSlotIndex();
            const bool inSet = i < 128 && (TownSet[i / 32] & (1u << (i % 32))) != 0;
            const bool target = t->GetNation() == GetBuccaneerTarget() ||
                                (t->GetNation() == CStadtLager::kPlayerNation && t->GetPopulation() > 1000);
            if (!inSet || !target)
                continue;
            candidates.push_back(t->GetHandle());
            if (t->HasLicence())
                candidates.push_back(t->GetHandle());
        }
        if (candidates.empty()) {
            ClearTradeDestTown();
            BuccaneerReset();
            return;
        }
        TradeDestTown = candidates[g_Welt.GetRandom().Next(std::uint32_t(candidates.size()))];
        StarteFahrtZu(TradeDestTown);
        return;
    }
    ClearTradeDestTown();
    if (BaseTown.Resolve() == nullptr)
        BaseTown = PickMilitaryTown(Nation);
    if (BaseTown.Resolve() != nullptr && !(BaseTown == Town))
        StarteFahrtZu(BaseTown);
}

// ---- the route and the trade-destination record --------------------------------------------

CAutoTradeRoute* CKonvoi::GetAutoTradeRoute()
{
    if (!m_route && Type == CONVOY_PLAYER)
        m_route = std::make_unique<CAutoTradeRoute>(m_handle);
    return m_route.get();
}

bool CKonvoi::HasActiveAutoTrade() const
{
    return (m_route && m_route->IsActive()) || CConvoy::HasActiveAutoTrade();
}

void CKonvoi::ResetAutoTradeRoute()
{
    if (m_route)
        m_route->Restart(0, 0);
}

CTradeDest& CKonvoi::GetTradeDest()
{
    if (!m_tradeDest)
        m_tradeDest = std::make_unique<CTradeDest>();
    return *m_tradeDest;
}

// ---------------------------------------------------------------------------------------------
// What the battles ask of a convoy

void CKonvoi::SelectBattleShips()
{
    CConvoyCrew(*this).ChooseBattleShipsForFight();
}

namespace {

// Takes a ship's share of the goods and of the first `arms` kinds of equipment out of a convoy's
// store into `moved` (what the store held, at most the share).
void TakeShipShare(CConvoyGoods& goods, const CSchiff& ship, std::uint8_t arms, std::int16_t* moved)
{
    std::int32_t share[CConvoyGoods::SHARE_COUNTS] = {};
    goods.GetShipShare(ship, share, true);
    for (std::uint8_t g = 0; g < CConvoyGoods::GOODS; ++g)
        moved[g] = goods.RemoveGoods(g, std::int16_t(std::clamp(share[g], 0, 0x7fff)));
    for (std::uint8_t k = 0; k < arms; ++k)
        moved[CConvoyGoods::GOODS + k] = goods.RemoveEquipment(k, std::int16_t(std::clamp(share[CConvoyGoods::GOODS + k], 0, 0x7fff)));
}

// Puts a share taken by TakeShipShare into a convoy's store.
void AddShare(CConvoyGoods& goods, const std::int16_t* moved, std::uint8_t arms)
{
    for (std::uint8_t g = 0; g < CConvoyGoods::GOODS; ++g)
        goods.AddGoods(g, moved[g]);
    for (std::uint8_t k = 0; k < arms; ++k)
        goods.AddEquipment(k, moved[CConvoyGoods::GOODS + k]);
}

}  // namespace

bool CKonvoi::MoveShipWithCargo(CSchiffHandle ship, CKonvoi& other)
{
    CSchiff* s = ship.Resolve();
    if (s == nullptr || !HoldsShip(ship) || &other == this || other.ShipCount >= MAX_SHIPS)
        return false;
    CConvoyGoods goods(*this);
    std::int16_t moved[CConvoyGoods::SHARE_COUNTS] = {};
    TakeShipShare(goods, *s, ARMS, moved);
    const bool battleShip = s->IsBattleShip();
    RemoveShip(ship);
    s->DetachFromConvoy();
    if (!other.AddShip(ship)) {
        AddShip(ship);  // the other convoy refused: the ship and its cargo come back
        AddShare(goods, moved, ARMS);
        return false;
    }
    s->SetBattleShipFlag(battleShip);
    CConvoyGoods to(other);
    AddShare(to, moved, ARMS);
    UpdateDerived();
    other.UpdateDerived();
    return true;
}

CConvoyHandle CKonvoi::SplitIntact()
{
    // The intact ships: afloat and not fled.
    std::vector<CSchiffHandle> intact;
    std::int32_t guns = 0, sailors = 0;
    for (const CSchiffHandle& h : Ships) {
        const CSchiff* s = h.Resolve();
        if (s == nullptr)
            break;
        if (s->GetHull() <= 0 || s->GetState() == SHIPSTATE_FLIEHEN)
            continue;
        intact.push_back(h);
        guns += s->GetGuns();
        sailors += s->GetSailors();
    }
    CConvoyGoods goods(*this);
    const std::int16_t gunsTaken = goods.RemoveEquipment(ARMS_CANNONS, std::int16_t(std::min(guns, 0x7fff)));
    const std::uint32_t capacityBefore = Capacity;
    CKonvoi* split = nullptr;
    for (const CSchiffHandle h : intact) {
        CSchiff* s = h.Resolve();
        if (s == nullptr)
            continue;
        std::int16_t moved[CConvoyGoods::SHARE_COUNTS] = {};
        TakeShipShare(goods, *s, ARMS_CANNONS, moved);
        const bool battleShip = s->IsBattleShip();
        s->DetachFromConvoy();
        if (split == nullptr) {
            // The first intact ship founds the new convoy beside this one, in this battle.
            const MapPos p = GetPosition();
            split = CConvoyCreate::NewKonvoiSplit(p.x, p.y, h, Battle.GetValue(), Nation);
            if (split == nullptr) {
                AddShip(h);
                AddShare(goods, moved, ARMS_CANNONS);
                break;
            }
            split->TypeData = 0;
        } else if (!split->AddShip(h)) {
            AddShip(h);
            AddShare(goods, moved, ARMS_CANNONS);
            continue;
        }
        if (Type == CONVOY_TREASURE) {
            // The ship takes its part of the treasure: its capacity against the whole fleet's.
            const std::uint64_t c = 2u * std::uint32_t(std::max<std::int32_t>(CBattleConst::Type(s->GetShipType()).fass, 0));
            const std::uint64_t part = c * TypeData / (c + capacityBefore + 1);
            split->TypeData += std::uint32_t(part);
            TypeData = TypeData > part ? TypeData - std::uint32_t(part) : 0;
        }
        CConvoyGoods to(*split);
        AddShare(to, moved, ARMS_CANNONS);
        if (CSchiff* joined = h.Resolve())
            joined->SetBattleShipFlag(battleShip);
    }
    if (split == nullptr) {
        goods.AddEquipment(ARMS_CANNONS, gunsTaken);
        UpdateDerived();
        return CConvoyHandle();
    }
    split->UpdateDerived();
    CConvoyCrew(*this).RemoveCrew(sailors);
    CConvoyCrew(*split).AddCrew(sailors);
    CConvoyGoods(*split).AddEquipment(ARMS_CANNONS, gunsTaken);
    const CHaendler* owner = TraderInUse(GetOwnerTrader());
    const std::int32_t goodsLoad = std::int32_t(split->Load) - 3 * split->Arms[ARMS_CANNONS];
    if (owner != nullptr && !owner->IsPlayer() && std::int32_t(split->Capacity) > 5 * goodsLoad) {
        // A computer trader's ships keep some cargo for whoever takes them.
        const std::int32_t barrels = (std::int32_t(split->Capacity) - std::int32_t(split->Load)) / 4;
        if (barrels > 0)
            CConvoyGoods(*split).AddGoods(std::uint8_t(split->GetHandle().GetSlotIndex() % 16), std::int16_t(std::min(barrels, 0x7fff)));
    }
    UpdateDerived();
    return split->GetHandle();
}

void CKonvoi::TakeOverConvoy(CConvoyHandle& other)
{
    CKonvoi* k = other.Resolve();
    other = CConvoyHandle();
    if (k == nullptr || k == this)
        return;
    const std::int32_t crew = k->Crew;
    CConvoyCrew(*k).RemoveCrew(crew);
    CConvoyCrew(*this).AddCrew(crew);
    const std::vector<CSchiffHandle> ships(std::begin(k->Ships), std::end(k->Ships));
    for (const CSchiffHandle h : ships) {
        if (h.Resolve() == nullptr)
            continue;
        if (!k->MoveShipWithCargo(h, *this))
            if (CSchiff* s = h.Resolve())
                s->Destroy();
    }
    CConvoyGoods from(*k), to(*this);
    for (std::uint8_t g = 0; g < GOODS; ++g)
        to.AddGoods(g, from.RemoveGoods(g, 30000));
    for (std::uint8_t a = 2; a < ARMS; ++a)
        to.AddEquipment(a, from.RemoveEquipment(a, 30000));
    k->LeaveBattle();
    DestroyKonvoi(k->GetHandle());
    UpdateDerived();
}

void CKonvoi::Dissolve(CConvoyHandle other)
{
    const CConvoyHandle self = m_handle;
    const CStadtHandle town = Town;
    if (CKonvoi* o = other.Resolve(); o != nullptr && o != this)
        CConvoyGoods(*o).MergeFrom(*this);
    if (town.Resolve() != nullptr) {
        if (FindKontor(GetOwnerTrader(), town) != nullptr) {
            CConvoyGoods goods(*this);
            for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g)
                if (Goods[g] > 0)
                    goods.StoreGoods(g, std::int16_t(std::min<std::int32_t>(Goods[g], 32000)));
        }
        const std::vector<CSchiffHandle> ships(std::begin(Ships), std::end(Ships));
        for (const CSchiffHandle h : ships)
            if (CSchiff* s = h.Resolve()) {
                RemoveShip(h);
                s->AddToTown(town);
            }
    }
    LeavePlace();
    DestroyKonvoi(self);
}

// ---- fleet operations ----------------------------------------------------------------------

namespace {

// The town a ship lies in: its own place, or the town of the convoy that holds it.
CStadtHandle ShipTown(const CSchiff& ship)
{
    if (const CKonvoi* k = ship.GetConvoy().Resolve())
        return k->Town;
    return ship.GetTownOrConvoyPos();
}

// Both convoys lie in the same existing town and neither has only landed there.
bool InSameTownServed(const CKonvoi& a, const CKonvoi& b)
{
    return &a != &b && a.Town == b.Town && a.Town.Resolve() != nullptr && a.State != SHIPSTATE_LANDUNG &&
           b.State != SHIPSTATE_LANDUNG;
}

void EnsureOwnerInfo(const CKonvoi& convoy)
{
    if (CHaendler* owner = TraderInUse(convoy.GetOwnerTrader()))
        owner->CreateInfo();
}

}  // namespace

bool CKonvoi::TakeShip(CSchiffHandle ship)
{
    CSchiff* s = ship.Resolve();
    if (s == nullptr || !s->IsInUse() || ShipCount >= MAX_SHIPS || HoldsShip(ship))
        return false;
    if (Type != CONVOY_SPLIT) {
        const CStadtHandle town = ShipTown(*s);
        if (town.IsEmpty() || !(town == Town) || s->GetState() == SHIPSTATE_TOWNREP || !(s->GetOwner() == GetOwnerTrader()))
            return false;
    }
    s->DetachFromConvoy();
    if (!AddShip(ship))
        return false;
    UpdateDerived();
    EnsureOwnerInfo(*this);
    return true;
}

bool CKonvoi::MoveShip(CKonvoi& other, CSchiffHandle ship)
{
    CSchiff* s = ship.Resolve();
    if (s == nullptr || !HoldsShip(ship) || &other == this || other.ShipCount >= MAX_SHIPS)
        return false;
    const bool battleShip = s->IsBattleShip();
    s->DetachFromConvoy();
    UpdateDerived();
    if (!other.AddShip(ship)) {
        AddShip(ship);  // the other convoy refused: the ship comes back
        s->SetBattleShipFlag(battleShip);
        UpdateDerived();
        CConvoyCrew(*this).DealOutSailors();
        return false;
    }
    s->SetOwner(other.GetOwnerTrader());
    s->SetBattleShipFlag(battleShip);
    // The sailors stay: each convoy deals its crew out over the ships it has now.
    AdjustCrewToShips();
    CConvoyCrew(*this).DealOutSailors();
    other.UpdateDerived();
    CConvoyCrew(other).DealOutSailors();
    return true;
}

void CKonvoi::ReleaseShipToTown(CSchiffHandle ship)
{
    CSchiff* s = ship.Resolve();
    // At sea there is no town to lay the ship up in: it would be lost.
    if (s == nullptr || !HoldsShip(ship) || Town.Resolve() == nullptr)
        return;
    const CHaendlerHandle owner = GetOwnerTrader();
    s->AddToTown(Town);
    if (ShipCount == 0) {
        // The convoy's captain goes with the convoy.
        DestroyKonvoi(m_handle);
    } else {
        RecalcAll();
    }
    if (CHaendler* t = TraderInUse(owner))
        t->CreateInfo();
}

std::int32_t CKonvoi::TransferCrew(CKonvoi& other, std::int32_t n)
{
    if (!InSameTownServed(*this, other))
        return 0;
    n = std::min({n, std::int32_t(Crew), std::max(std::int32_t(other.MaxCrew) - std::int32_t(other.Crew), 0)});
    if (n <= 0)
        return 0;
    CConvoyCrew(*this).RemoveCrew(n);
    other.Morale.MixIn(other.Crew, Morale.Get(), n);
    CConvoyCrew(other).AddCrew(n);
    return n;
}

bool CKonvoi::TransferCaptain(CKonvoi& other)
{
    if (!InSameTownServed(*this, other))
        return false;
    CCaptain* captain = GetCaptain();
    if (captain == nullptr)
        return false;
    captain->SetToConvoy(other.GetHandle());
    for (CKonvoi* k : {this, &other}) {
        const CCaptain* c = k->GetCaptain();
        if (k->HasActiveAutoTrade() && (c == nullptr || !c->IsExperienced()))
            k->ResetAutoTradeRoute();
    }
    return true;
}

void CKonvoi::FindVictim(std::uint8_t minRank)
{
    const std::uint32_t now = g_Welt.GetTime();
    std::int32_t best = 10001;
    ForEachNearConvoy(*this, [&](CKonvoi& near) {
        CKonvoi* other = &near;
        if (other->NextEncounterTick >= now)
            return false;
        if (other->Type == CONVOY_MISSION && (other->Flags & CONVOY_FLAG_PIRATE) == 0)
            return false;
        if (other->Nation > 5 || (HostileMask & (1u << other->Nation)) == 0)
            return false;
        const std::int32_t d = ConvoyDistSq(*this, *other);
        if (d > 10000 || d >= best)
            return false;
        if (std::int32_t(other->Arms[ARMS_CANNONS]) * 4 > std::int32_t(Arms[ARMS_CANNONS]) * 5 || other->SpareValue <= 3000)
            return false;
        if (other->Speed > Speed && !IsApproaching(*other))
            return false;
        if ((g_Welt.GetRandom().Next() & 1) == 0)
            return false;
        const CHaendler* owner = TraderInUse(other->GetOwnerTrader());
        if (owner != nullptr) {
            const std::uint32_t rank = owner->IsPlayer() ? owner->GetRank() : 9;
            if (rank < minRank)
                return false;
            if (other->Nation == 5 && Type == CONVOY_MILITARY) {
                const std::int32_t level = owner->GetRepLevel(Nation);
                if (!(level == 0 || (level == 1 && d <= 5000)))
                    return false;
            }
        }
        best = d;
        Target = other->GetHandle();
        return false;
    });
}

void CKonvoi::EndBuccaneer()
{
    // The buccaneers' own state lives with their autonomous moves; a convoy here only stops
    // being a buccaneer's fencing target.
    if (Type == CONVOY_BUCCANEER)
        Flags &= ~std::uint32_t(0x10000);
}

// What the scheduled events call.

std::uint32_t CKonvoi::GetStrengthValue() const
{
    return ShipValue;
}

void CKonvoi::MilitaryOrder(std::uint8_t nation, std::uint32_t count)
{
    BecomeBuccaneer(nation, std::uint8_t(std::min<std::uint32_t>(count, 255)));
}

void CKonvoi::SetCourseState(std::uint8_t state)
{
    // The steering event's course check: look for a victim on the way.
    if (state != 0)
        FindVictim(state);
}
