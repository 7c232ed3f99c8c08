// The convoy, ship and captain script functions: what a convoy is, where it lies, its ships and
// crew, and its arms fitted to its battle ships; a ship's type, owner and convoy. The convoy
// (ship) handle is the first argument.
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"

#include <algorithm>

namespace {

CKonvoi* Convoy(CLuaState& state, int position, bool isUnsigned)
{
    return HandleObject<CConvoyHandle>(state, position, isUnsigned);
}

CSchiff* Ship(CLuaState& state)
{
    return HandleObject<CSchiffHandle>(state, -1, true);
}

int PushNumber(CLuaState& state, std::int64_t value)
{
    state.PushInteger(std::int32_t(value));
    return 1;
}

int Convoy_GetOwner(CLuaState& state)
{
    return PushNumber(state, Convoy(state, -1, false)->GetOwnerTrader().GetValue());
}

int Convoy_GetType(CLuaState& state)
{
    return PushNumber(state, Convoy(state, -1, true)->Type);
}

int Convoy_GetNation(CLuaState& state)
{
    return PushNumber(state, Convoy(state, -1, true)->Nation);
}

int Convoy_GetState(CLuaState& state)
{
    return PushNumber(state, Convoy(state, -1, true)->State);
}

int Convoy_GetNumShips(CLuaState& state)
{
    return PushNumber(state, Convoy(state, -1, false)->ShipCount);
}

int Convoy_GetCapacity(CLuaState& state)
{
    return PushNumber(state, Convoy(state, -1, true)->Capacity);
}

int Convoy_GetSailors(CLuaState& state)
{
    return PushNumber(state, Convoy(state, -1, false)->Crew);
}

int Convoy_GetMaxSailors(CLuaState& state)
{
    return PushNumber(state, Convoy(state, -1, false)->MaxCrew);
}

int Convoy_IsVisible(CLuaState& state)
{
    return PushNumber(state, Convoy(state, -1, false)->IsVisible() != 0 ? 1 : 0);
}

int Convoy_GetPos(CLuaState& state)
{
    const MapPos at = Convoy(state, -1, true)->GetPosition();
    PushPosition(state, at.x, at.y);
    return 1;
}

int Convoy_GetTown(CLuaState& state)
{
    const CKonvoi* convoy = Convoy(state, -1, false);
    return PushNumber(state, convoy->Town.IsEmpty() ? -1 : std::int64_t(convoy->Town.GetValue()));
}

int Convoy_GetCaptain(CLuaState& state)
{
    return PushNumber(state, Convoy(state, -1, true)->Captain.GetValue());
}

int Convoy_GetShipList(CLuaState& state)
{
    const CKonvoi* convoy = Convoy(state, -1, false);
    std::vector<std::uint32_t> ships;
    for (std::uint8_t i = 0; i < convoy->ShipCount && i < CConvoy::MAX_SHIPS; ++i)
        ships.push_back(convoy->Ships[i].GetValue());
    PushHandleList(state, ships);
    return 1;
}

// The arms kinds of the convoy store.
enum : std::uint8_t { CUTLASSES = 0, SOLID_SHOT = 2, GRAPE_SHOT = 3, CHAIN_SHOT = 4, CANNONS = 5, ARMS_KINDS = 6 };

int Convoy_SetArms(CLuaState& state)
{
    const std::uint32_t ammoPerCannon = LuaCastUInt(state, -1);
    const std::uint32_t cutlassFactor = std::min(LuaCastUInt(state, -2), 100u);
    const std::uint32_t crewFactor = std::min(LuaCastUInt(state, -3), 100u);
    const std::uint32_t cannonFactor = std::min(LuaCastUInt(state, -4), 100u);
    CKonvoi* convoy = CConvoyHandle(CConvoyHandle::Convert(LuaCastUInt(state, -5))).Fetch();
    CConvoyCrew crew(*convoy);
    CConvoyGoods goods(*convoy);
    crew.RemoveCrew(convoy->Crew);
    for (std::uint8_t kind = 0; kind < ARMS_KINDS; ++kind)
        goods.RemoveEquipment(kind, goods.GetEquipment(kind));
    // The battle ships' own values: a factor of 100 gives exactly them, a smaller one more.
    std::uint32_t crewSum = 0, gunSum = 0;
    for (std::uint8_t i = 0; i < convoy->ShipCount && i < CConvoy::MAX_SHIPS; ++i)
        if (const CSchiff* ship = g_Ships.Get(convoy->Ships[i]); ship != nullptr && ship->IsBattleShip()) {
            crewSum += CBattleConst::Type(ship->GetShipType()).crew;
            gunSum += CBattleConst::Type(ship->GetShipType()).guns;
        }
    if (cannonFactor != 0)
        goods.AddEquipmentPriced(CANNONS, std::int16_t(gunSum * 100 / cannonFactor), 0);
    const std::uint64_t cannons = std::uint64_t(std::max<std::int16_t>(goods.GetEquipment(CANNONS), 0));
    for (const std::uint8_t shot : {SOLID_SHOT, GRAPE_SHOT, CHAIN_SHOT})
        goods.AddEquipmentPriced(shot, std::int16_t(std::min<std::uint64_t>(cannons * ammoPerCannon, 32000)), 0);
    if (crewFactor != 0)
        crew.AddCrew(std::int32_t(crewSum * 100 / crewFactor));
    if (cutlassFactor != 0)
        goods.AddEquipmentPriced(CUTLASSES, std::int16_t(std::uint32_t(convoy->Crew) * 100 / cutlassFactor), 0);
    return 0;
}

int Ship_GetType(CLuaState& state)
{
    return PushNumber(state, Ship(state)->GetShipType());
}

int Ship_GetOwner(CLuaState& state)
{
    const CHaendlerHandle owner = Ship(state)->GetOwner();
    return PushNumber(state, owner.Resolve() != nullptr ? std::int64_t(owner.GetValue()) : -1);
}

int Ship_GetConvoy(CLuaState& state)
{
    const CConvoyHandle convoy = Ship(state)->GetConvoy();
    return PushNumber(state, g_Convoys.Get(convoy) != nullptr ? std::int64_t(convoy.GetValue()) : -1);
}

const SScriptFunctionEntry g_functions[] = {
    {"Convoy_GetOwner", &Convoy_GetOwner},
    {"Convoy_GetType", &Convoy_GetType},
    {"Convoy_GetNation", &Convoy_GetNation},
    {"Convoy_GetState", &Convoy_GetState},
    {"Convoy_GetNumShips", &Convoy_GetNumShips},
    {"Convoy_GetCapacity", &Convoy_GetCapacity},
    {"Convoy_GetSailors", &Convoy_GetSailors},
    {"Convoy_GetMaxSailors", &Convoy_GetMaxSailors},
    {"Convoy_IsVisible", &Convoy_IsVisible},
    {"Convoy_GetPos", &Convoy_GetPos},
    {"Convoy_GetTown", &Convoy_GetTown},
    {"Convoy_GetCaptain", &Convoy_GetCaptain},
    {"Convoy_GetShipList", &Convoy_GetShipList},
    {"Convoy_SetArms", &Convoy_SetArms},
    {"Ship_GetType", &Ship_GetType},
    {"Ship_GetOwner", &Ship_GetOwner},
    {"Ship_GetConvoy", &Ship_GetConvoy},
};

}  // namespace

std::span<const SScriptFunctionEntry> ConvoyShipCaptainFunctions()
{
    return g_functions;
}
