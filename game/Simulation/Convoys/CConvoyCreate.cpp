/*
 * Builds convoys in slots of the shared pool g_Convoys and tears them down again. The factories
 * check their input, take a slot, and return null when the pool gives no convoy; an Init function
 * then fills the slot, starting with Begin. What differs between the Init functions is who the
 * convoy belongs to (a trader, a nation list or an island), whether it docks or is placed on the
 * map, and whether it gets a captain there. DestroyKonvoi undoes these links before freeing the
 * slot and announces the removal last.
 */
#include "Simulation/Convoys/CConvoyCreate.h"

#include "OrvaneException.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyEnlisted.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/FleetChoices.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/TownLocator.h"

sigc::signal<void(std::uint32_t)> g_ConvoyRemovedSignal;

namespace {

// Compared with bits 16 to 20 of the battle value passed to NewKonvoiSplit.
constexpr std::uint8_t BATTLE_TYPE = 13;

// Folds two failures into one null: a handle that does not resolve, and a ship that resolves but
// is not in use. Callers need a single test.
CSchiff* ShipInUse(CSchiffHandle h)
{
    CSchiff* s = h.Resolve();
    return s != nullptr && s->IsInUse() ? s : nullptr;
}

CHaendler* TraderInUse(CHaendlerHandle h)
{
    CHaendler* t = h.Resolve();
    return t != nullptr && t->IsInUse() ? t : nullptr;
}

// Takes the ship and docks in the town, off the map (at the town's place when the towns know it).
void DockWith(CKonvoi& convoy, CSchiffHandle ship, CStadtHandle town)
{
    convoy.AddShip(ship);
    NTownLocator::STown t;
    // A town the locator does not find leaves the position untouched; the docking goes on without
    // it.
    if (NTownLocator::Find(town, t))
        convoy.SetPosIfOffMap(t.pos.x, t.pos.y);
    convoy.SetTownHandle(town);
    convoy.RemoveFromMap();
    convoy.HostileMask = 0;
    convoy.InitTradePhase();
}

}  // namespace

// The row is the rank, capped at 2, and the column is the nation. Nation 1 with rank 5 reads row
// 2, column 1 and gives type 13.
std::uint8_t GetNationShipType(std::uint8_t nation, std::uint32_t rank)
{
    static constexpr std::uint8_t table[3][4] = {{8, 7, 8, 8}, {10, 9, 7, 11}, {15, 13, 12, 14}};
    // The table has four columns, so a nation above 3 must leave here before it is used as an
    // index.
    if (nation > 3)
        return 7;
    return table[rank < 2 ? rank : 2][nation];
}

CConvoyHandle CConvoyCreate::AllocKonvoi()
{
    return g_Convoys.Alloc();
}

// The result is always null. The military factories ignore it and throw after the slot is given
// back.
CKonvoi* CConvoyCreate::Discard(CConvoyHandle handle)
{
    g_Convoys.Free(handle);
    return nullptr;
}

// Must come before any other setup of the slot, because it resets the runtime state and would wipe
// fields set earlier. Each Init function calls it first for that reason.
void CConvoyCreate::Begin(CKonvoi& convoy)
{
    convoy.ResetRuntime();
    convoy.TypeData = 0;
    convoy.ArrivalTick = 0;
    convoy.LastStormTick = 0;
    convoy.NextEncounterTick = 0;
}

void CConvoyCreate::InitInTown(CKonvoi& convoy, CSchiffHandle ship, CHaendlerHandle owner, CStadtHandle town)
{
    Begin(convoy);
    convoy.SetOwnerTrader(owner);
    DockWith(convoy, ship, town);
    // No type is passed in, so this reads whatever type the convoy carries once its owner is set
    // and it has docked.
    if (convoy.Type == CONVOY_AI_TRADER)
        convoy.GoHome = 1;
}

// The town is not a parameter: it is taken from the ship, so the ship must still be where the
// convoy is to start when this runs.
void CConvoyCreate::InitInTownWithShips(CKonvoi& convoy, CSchiffHandle ship, std::uint32_t type)
{
    Begin(convoy);
    const CSchiff* s = ShipInUse(ship);
    const CStadtHandle town = s != nullptr ? s->GetTownOrConvoyPos() : CStadtHandle();
    // A sparing pirate is tied to the trader who owns the ship and joins no nation list here.
    if (type == CONVOY_PIRATE_SPARING) {
        convoy.SetMissionLink(s != nullptr ? s->GetOwner() : CHaendlerHandle());
    } else {
        const CStadt* t = town.Resolve();
        // Real nations are 0 to 3; 4 stands for none when the town does not resolve.
        convoy.AddToNationList(type, t != nullptr ? t->GetNation() : 4);
    }
    CreateConvoyCaptain(convoy.GetHandle());
    DockWith(convoy, ship, town);
}

// Runs in a fixed order: links and hostility by type, then the fallback type, the ship, the
// position, the map and finally the captain. The position has to be set before PlaceOnMap, which
// takes no coordinates of its own.
void CConvoyCreate::InitAtSea(CKonvoi& convoy, std::int32_t x, std::int32_t y, CSchiffHandle ship, std::uint32_t type,
                              std::uint8_t nation)
{
    Begin(convoy);
    const CSchiff* s = ShipInUse(ship);
    switch (type) {
    case CONVOY_PLAYER:
    case CONVOY_AI_TRADER:
        convoy.SetOwnerTrader(s != nullptr ? s->GetOwner() : CHaendlerHandle());
        convoy.HostileMask = 0;
        break;
    case CONVOY_PIRATE: {
        // The island is looked up from the position as given, before it is snapped to water
        // further down.
        const CIslandHandle island = FindIslandForConvoy(MapPos(x, y));
        convoy.AddToIslandList(island);
        convoy.SetHostileFromIsland(island);
        break;
    }
    case CONVOY_MILITARY:
        convoy.UpdateHostility(nation);
        convoy.AddToNationList(CONVOY_MILITARY, nation);
        break;
    case CONVOY_TRANSPORT:
    case CONVOY_TREASURE:
        convoy.HostileMask = 0;
        convoy.AddToNationList(type, nation);
        convoy.Flags |= CONVOY_FLAG_TREASURE_NEW;
        break;
    case CONVOY_MISSION:
        convoy.AddToNationList(CONVOY_MISSION, nation);
        break;
    default:
        break;
    }
    // Pirates without an island, and the kinds no list takes, still carry their type.
    if (convoy.Type == CONVOY_NONE) {
        convoy.SetType(type);
        // Both pirate types get nation 4 whatever was passed, as does any nation above 3. So a
        // nation of 2 stays 2 for another type, while 7 becomes 4.
        convoy.Nation = type == CONVOY_PIRATE || type == CONVOY_PIRATE_SPARING || nation > 3 ? 4 : nation;
    }
    convoy.AddShip(ship);
    // Snapping works on a local copy. Without navigation data the given coordinates are used
    // unchanged.
    MapPos p(x, y);
    if (const CNavData* nav = CNavData::Get())
        nav->SnapToWater(p);
    convoy.SetPosIfOffMap(p.x, p.y);
    convoy.ClearBattle();
    convoy.PlaceOnMap();
    CreateConvoyCaptain(convoy.GetHandle());
    convoy.InitTradePhase();
}

// Unlike InitAtSea, this uses the coordinates without snapping them to water, does not call
// PlaceOnMap and creates no captain. The convoy starts out flagged as split and set as defeated.
void CConvoyCreate::InitSplit(CKonvoi& convoy, std::int32_t x, std::int32_t y, CSchiffHandle ship, std::uint8_t nation)
{
    Begin(convoy);
    convoy.AddToNationList(CONVOY_SPLIT, nation);
    convoy.SetPosIfOffMap(x, y);
    convoy.AddShip(ship);
    convoy.Flags |= CONVOY_FLAG_SPLIT;
    convoy.SetDefeated();
}

// The ship, its owner, the town and the player's convoy limit are all checked before a slot is
// taken, so a refusal leaves the pool as it was.
CKonvoi* CConvoyCreate::NewKonvoiFromShip(CSchiffHandle ship, CCaptainHandle captain)
{
    const CSchiff* s = ShipInUse(ship);
    if (s == nullptr)
        return nullptr;
    const CHaendlerHandle owner = s->GetOwner();
    const CHaendler* trader = TraderInUse(owner);
    if (trader == nullptr)
        return nullptr;
    const CStadtHandle town = s->GetTownOrConvoyPos();
    if (town.Resolve() == nullptr)
        return nullptr;
    // The player's convoys are bounded by his rank; the computer traders' are not.
    if (trader->IsPlayer() && !trader->CanAddConvoy())
        return nullptr;
    const CConvoyHandle h = AllocKonvoi();
    CKonvoi* convoy = g_Convoys.Get(h);
    if (convoy == nullptr)
        return nullptr;
    InitInTown(*convoy, ship, owner, town);
    // A captain handle that is empty, stale or not in use is no error: the convoy then gets a
    // newly created captain.
    if (CCaptain* given = g_Captains.Get(captain); given != nullptr && given->IsInUse())
        given->SetToConvoy(h);
    else
        CreateConvoyCaptain(h);
    // Fetched again by handle, so the result reflects the slot as it stands after the captain was
    // assigned.
    return g_Convoys.Get(h);
}

// The town must resolve here, since InitInTownWithShips would otherwise go on with nation 4 and an
// empty or stale town.
CKonvoi* CConvoyCreate::NewKonvoiInTown(CSchiffHandle ship, std::uint32_t type)
{
    const CSchiff* s = ShipInUse(ship);
    if (s == nullptr || s->GetTownOrConvoyPos().Resolve() == nullptr)
        return nullptr;
    CKonvoi* convoy = g_Convoys.Get(AllocKonvoi());
    if (convoy != nullptr)
        InitInTownWithShips(*convoy, ship, type);
    return convoy;
}

CKonvoi* CConvoyCreate::NewKonvoiAtSea(std::int32_t x, std::int32_t y, CSchiffHandle ship, std::uint32_t type,
                                       std::uint8_t nation)
{
    if (ShipInUse(ship) == nullptr)
        return nullptr;
    CKonvoi* convoy = g_Convoys.Get(AllocKonvoi());
    if (convoy != nullptr)
        InitAtSea(*convoy, x, y, ship, type, nation);
    return convoy;
}

CKonvoi* CConvoyCreate::NewKonvoiSplit(std::int32_t x, std::int32_t y, CSchiffHandle ship, std::uint32_t battle,
                                       std::uint8_t nation)
{
    if (ShipInUse(ship) == nullptr)
        return nullptr;
    CKonvoi* convoy = g_Convoys.Get(AllocKonvoi());
    if (convoy == nullptr)
        return nullptr;
    InitSplit(*convoy, x, y, ship, nation);
    // Only the five bits above the low 16 are compared: 0x000D0005 gives 13 and joins the battle,
    // 0x00050001 gives 5 and does not. Bits from 21 up are masked away. A convoy that does not
    // join is still returned.
    if (((battle >> 16) & 0x1f) == BATTLE_TYPE)
        convoy->JoinBattle(CBattleHandle(battle));
    return convoy;
}

CKonvoi* CConvoyCreate::NewKonvoiMilitary(std::uint8_t nation, std::uint32_t goal, MapPos position)
{
    // Also keeps the nation within the four columns of GetNationShipType.
    if (nation > 3 || g_Welt.GetNation(nation) == nullptr)
        return nullptr;
    const CConvoyHandle h = AllocKonvoi();
    CKonvoi* convoy = g_Convoys.Get(h);
    if (convoy == nullptr)
        return nullptr;
    // The slot is taken before the ship is created, so a full pool leaves no ship behind without a
    // convoy. The price is that the slot must be given back when the ship fails. The ship starts
    // with no town and no owner.
    const CSchiffHandle leader = CreateSchiff(CStadtHandle(), CHaendlerHandle(), GetNationShipType(nation, 2));
    if (leader.IsEmpty()) {
        Discard(h);  // no empty convoy is left in the slot
        throw NOrvane::CException(0, "CConvoyCreate::NewKonvoiMilitary - failed to create leader ship");
    }
    InitAtSea(*convoy, position.x, position.y, leader, CONVOY_MILITARY, nation);
    convoy->SetMilitaryGoal(goal);
    if (CSchiff* s = leader.Resolve())
        s->SetBattleShip(true);
    convoy->FillMilitaryFleet(CStadtHandle(), nation);
    return convoy;
}

// A bad town throws here, whereas the overload for a sea position returns null for a bad nation. A
// full pool returns null in both, so callers must handle null as well as the exception.
CKonvoi* CConvoyCreate::NewKonvoiMilitary(CStadtHandle town)
{
    const CStadt* t = town.Resolve();
    if (t == nullptr)
        throw NOrvane::CException(0, "CConvoyCreate::NewKonvoiMilitary - bad city handle");
    const CConvoyHandle h = AllocKonvoi();
    CKonvoi* convoy = g_Convoys.Get(h);
    if (convoy == nullptr)
        return nullptr;
    const CSchiffHandle leader = CreateSchiff(town, CHaendlerHandle(), GetNationShipType(t->GetNation(), 2));
    if (leader.IsEmpty()) {
        Discard(h);
        throw NOrvane::CException(0, "CConvoyCreate::NewKonvoiMilitary - failed to create leader ship");
    }
    // The leader was created in this town, and InitInTownWithShips reads the town and nation back
    // from the ship.
    InitInTownWithShips(*convoy, leader, CONVOY_MILITARY);
    convoy->SetMilitaryGoal(0);
    if (CSchiff* s = leader.Resolve())
        s->SetBattleShip(true);
    convoy->FillMilitaryFleet(town, t->GetNation());
    return convoy;
}

CKonvoi* CConvoyCreate::NewKonvoiPirate(CIslandHandle island, CSchiffHandle ship)
{
    const CSchiff* s = ShipInUse(ship);
    // The ship has to be at this very island: its location is compared with the raw value of the
    // island handle.
    if (island.Resolve() == nullptr || s == nullptr || s->GetLocation() != island.GetValue())
        return nullptr;
    CKonvoi* convoy = g_Convoys.Get(AllocKonvoi());
    if (convoy != nullptr)
        InitPirate(*convoy, island, ship);
    return convoy;
}

void CConvoyCreate::InitPirate(CKonvoi& convoy, CIslandHandle island, CSchiffHandle ship)
{
    Begin(convoy);
    // Dereferenced without a test, so the caller must pass an island that resolves, as
    // NewKonvoiPirate has checked.
    const CPiratesIsland* i = island.Resolve();
    MapPos p = i->GetPosition();
    convoy.AddToIslandList(island);
    convoy.AddShip(ship);
    if (const CNavData* nav = CNavData::Get())
        nav->SnapToWater(p);
    convoy.SetPosIfOffMap(p.x, p.y);
    convoy.ClearBattle();
    convoy.PlaceOnMap();
    convoy.SetHostileFromIsland(island);
    CreateConvoyCaptain(convoy.GetHandle());
    // Cleared before the trade phase starts, so that InitTradePhase finds no destination town.
    convoy.TradeDestTown = CStadtHandle();
    convoy.InitTradePhase();
}

void DestroyKonvoi(CConvoyHandle handle)
{
    CKonvoi* convoy = g_Convoys.Get(handle);
    if (convoy == nullptr)
        return;
    // Read now because the convoy may be gone after the mission event, and LeaveOwner cuts the
    // link later on.
    const CHaendlerHandle owner = convoy->GetOwnerTrader();
    const bool hasOwner = TraderInUse(owner) != nullptr;

    MissionRuntime().ConvoyDestroy(convoy->GetEventSource(), handle);

    convoy = g_Convoys.Get(handle);  // a mission may have ended it already
    if (convoy == nullptr)
        return;
    // The trade list is found through TradeDestTown, so the entry is taken out while that field
    // and the slot are still valid.
    if ((convoy->Type == CONVOY_AI_TRADER || convoy->Type == CONVOY_TRANSPORT) &&
        CConvoyEnlisted::IsEnlisted(*convoy, convoy->TradeDestTown))
        CConvoyEnlisted::RemoveFromTradeConvoys(*convoy, convoy->TradeDestTown);
    // The loop walks a copy of the handles, so it does not depend on what destroying a ship does
    // to the convoy's own array.
    CSchiffHandle ships[CConvoy::MAX_SHIPS];
    std::copy(std::begin(convoy->Ships), std::end(convoy->Ships), ships);
    for (const CSchiffHandle& h : ships)
        if (CSchiff* s = h.Resolve())
            s->Destroy();
    if (!convoy->Captain.IsEmpty() && convoy->Captain.Resolve() != nullptr)
        g_Captains.Free(convoy->Captain);
    // The map, place and owner links are dropped while the convoy still exists; the slot is freed
    // after them.
    convoy->RemoveFromMap();
    convoy->LeavePlace();
    convoy->LeaveOwner();
    g_Convoys.Free(handle);
    // The owner's info is rebuilt after the convoy has left him. He is resolved again, as his
    // handle may have gone stale in the meantime.
    if (hasOwner)
        if (CHaendler* t = owner.Resolve())
            t->CreateInfo();
    // Comes last, when the handle no longer leads to a convoy: listeners can use it as an
    // identifier but not to read the convoy. Neither early return above reaches this.
    g_ConvoyRemovedSignal.emit(handle.GetValue());
}

MapPos PickMapEdgePos(std::int16_t x, std::int16_t y)
{
    return PickMapEdgePos(MapPos(x, y));
}

CStadtHandle PickTreasureFleetTown(std::uint8_t nation)
{
    return PickTownOfNation(nation);
}
