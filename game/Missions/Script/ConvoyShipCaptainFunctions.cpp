// The convoy, ship and captain script functions: what a convoy is, where it lies and goes, its
// ships, crew, morale, cargo and arms (fitted to its battle ships), its flags, name, the packets
// it carries for missions and its mission tasks; a ship's type, owner, convoy and battle role; a
// captain's skills and name. The convoy (ship, captain) handle is the first argument.
#include "Missions/CMission.h"
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"

#include <algorithm>

namespace {

// Position is a Lua stack index; a negative one counts from the top, so -1 is the last argument
// passed. A function with n arguments thus finds its convoy at -n. The callers use the result at
// once with no null test, so they count on HandleObject not coming back with null.
CKonvoi* Convoy(CLuaState& state, int position, bool isUnsigned)
{
    return HandleObject<CConvoyHandle>(state, position, isUnsigned);
}

// Reads the top of the stack, so it fits only functions whose ship is the last argument.
// Ship_SetBattleShip has a value above the ship and calls HandleObject itself.
CSchiff* Ship(CLuaState& state)
{
    return HandleObject<CSchiffHandle>(state, -1, true);
}

// The int returned here and by its neighbours goes through the dispatcher to Lua as the number of
// results on the stack, not as the value asked for. The owner's handle value is given without a
// test that the owner lives, unlike in Ship_GetOwner.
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
    // The answer is a number, and in Lua 0 counts as true, so scripts have to compare it with 0 or
    // 1 instead of testing it directly.
    return PushNumber(state, Convoy(state, -1, false)->IsVisible() != 0 ? 1 : 0);
}

int Convoy_GetPos(CLuaState& state)
{
    const MapPos at = Convoy(state, -1, true)->GetPosition();
    // Both coordinates go out as one Lua value, hence the single result; Convoy_MoveToXY likewise
    // takes a position from one stack slot.
    PushPosition(state, at.x, at.y);
    return 1;
}

int Convoy_GetTown(CLuaState& state)
{
    const CKonvoi* convoy = Convoy(state, -1, false);
    // An empty town handle gives -1. The cast makes both branches signed 64-bit, so -1 cannot turn
    // into a large unsigned number on its way to the script.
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
    // Bounded by the count and by the size of the array, so a count that is too high cannot read
    // past Ships. A convoy without ships gives an empty list.
    for (std::uint8_t i = 0; i < convoy->ShipCount && i < CConvoy::MAX_SHIPS; ++i)
        ships.push_back(convoy->Ships[i].GetValue());
    PushHandleList(state, ships);
    return 1;
}

// The arms kinds of the convoy store.
enum : std::uint8_t { CUTLASSES = 0, SOLID_SHOT = 2, GRAPE_SHOT = 3, CHAIN_SHOT = 4, CANNONS = 5, ARMS_KINDS = 6 };

// Script order is convoy, cannon factor, crew factor, cutlass factor, ammunition per cannon. The
// convoy is stripped of crew and arms and then fitted out anew from the figures of its battle
// ships. The factors are divisors in percent: 50 gives double, and 0 leaves that item out.
int Convoy_SetArms(CLuaState& state)
{
    const std::uint32_t ammoPerCannon = LuaCastUInt(state, -1);
    // The three factors are capped at 100, so a script can ask for more than the ships' own
    // figures but not for less, except for none at all with 0.
    const std::uint32_t cutlassFactor = std::min(LuaCastUInt(state, -2), 100u);
    const std::uint32_t crewFactor = std::min(LuaCastUInt(state, -3), 100u);
    const std::uint32_t cannonFactor = std::min(LuaCastUInt(state, -4), 100u);
    CKonvoi* convoy = CConvoyHandle(CConvoyHandle::Convert(LuaCastUInt(state, -5))).Fetch();
    CConvoyCrew crew(*convoy);
    CConvoyGoods goods(*convoy);
    crew.RemoveCrew(convoy->Crew);
    // Emptying every kind first makes the outcome independent of what was carried before. Kind 1
    // is emptied too, but nothing below fills it again.
    for (std::uint8_t kind = 0; kind < ARMS_KINDS; ++kind)
        goods.RemoveEquipment(kind, goods.GetEquipment(kind));
    // The battle ships' own values: a factor of 100 gives exactly them, a smaller one more.
    std::uint32_t crewSum = 0, gunSum = 0;
    // Handles whose ship no longer exists and ships not set as battle ships add nothing. Without a
    // battle ship both sums stay 0, and so do the amounts of cannons and crew asked for below.
    for (std::uint8_t i = 0; i < convoy->ShipCount && i < CConvoy::MAX_SHIPS; ++i)
        if (const CSchiff* ship = g_Ships.Get(convoy->Ships[i]); ship != nullptr && ship->IsBattleShip()) {
            crewSum += CBattleConst::Type(ship->GetShipType()).crew;
            gunSum += CBattleConst::Type(ship->GetShipType()).guns;
        }
    // With 40 guns in all and a factor of 50 this asks for 40 * 100 / 50 = 80 cannons. The test
    // for 0 also guards the division.
    if (cannonFactor != 0)
        goods.AddEquipmentPriced(CANNONS, std::int16_t(gunSum * 100 / cannonFactor), 0);
    // The shot is reckoned from the cannons the store really holds after the call above, not from
    // the number asked for. A negative amount is raised to 0, as it would become huge when made
    // unsigned.
    const std::uint64_t cannons = std::uint64_t(std::max<std::int16_t>(goods.GetEquipment(CANNONS), 0));
    // Each of the three kinds gets the same amount: 80 cannons at 10 each give 800 of every kind.
    // The product is formed in 64 bits because the script's figure is not capped, and 32000 keeps
    // it within the 16-bit amount.
    for (const std::uint8_t shot : {SOLID_SHOT, GRAPE_SHOT, CHAIN_SHOT})
        goods.AddEquipmentPriced(shot, std::int16_t(std::min<std::uint64_t>(cannons * ammoPerCannon, 32000)), 0);
    // The crew has to come before the cutlasses, which are reckoned from the convoy's crew as it
    // stands after this step.
    if (crewFactor != 0)
        crew.AddCrew(std::int32_t(crewSum * 100 / crewFactor));
    // A crew of 120 and a factor of 50 ask for 120 * 100 / 50 = 240 cutlasses.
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
    // An owner handle that no longer resolves to a trader gives -1 instead of a stale value.
    return PushNumber(state, owner.Resolve() != nullptr ? std::int64_t(owner.GetValue()) : -1);
}

int Ship_GetConvoy(CLuaState& state)
{
    const CConvoyHandle convoy = Ship(state)->GetConvoy();
    return PushNumber(state, g_Convoys.Get(convoy) != nullptr ? std::int64_t(convoy.GetValue()) : -1);
}

// A handle value when its object lives, else -1.
template <class H>
int PushLive(CLuaState& state, H handle)
{
    return PushNumber(state, handle.Resolve() != nullptr ? std::int64_t(handle.GetValue()) : -1);
}

int Convoy_GetOwnerIsland(CLuaState& state)
{
    return PushLive(state, Convoy(state, -1, true)->GetOwnerIsland());
}

int Convoy_GetCondition(CLuaState& state)
{
    return PushNumber(state, Convoy(state, -1, true)->Condition);
}

int Convoy_GetRemainingCapacity(CLuaState& state)
{
    CKonvoi* convoy = Convoy(state, -1, true);
    // A negative free space is reported as 0, so scripts never see less than nothing left.
    return PushNumber(state, std::max<std::int16_t>(CConvoyGoods(*convoy).GetFreeSpace(), 0));
}

int Convoy_GetMaxCannons(CLuaState& state)
{
    return PushNumber(state, Convoy(state, -1, false)->GunPlaces);
}

int Convoy_GetMaxSpeed(CLuaState& state)
{
    return PushNumber(state, Convoy(state, -1, true)->Speed);
}

int Convoy_GetDest(CLuaState& state)
{
    const MapPos at = Convoy(state, -1, true)->GetWayEnd();
    PushPosition(state, at.x, at.y);
    return 1;
}

int Convoy_GetDestTown(CLuaState& state)
{
    return PushLive(state, Convoy(state, -1, false)->GetDestTown());
}

int Convoy_GetStartTown(CLuaState& state)
{
    return PushLive(state, Convoy(state, -1, true)->GetStartTown());
}

int Convoy_GetNextTFTown(CLuaState& state)
{
    const CKonvoi* convoy = Convoy(state, -1, true);
    // Only a treasure convoy is asked for its next town; for other types the answer is -1 without
    // a look at the route.
    return convoy->Type == CONVOY_TREASURE ? PushLive(state, convoy->GetNextTFTown()) : PushNumber(state, -1);
}

// Compares the end of the convoy's way with the position of each island in turn. Both coordinates
// must match exactly, so a way ending beside an island gives -1; the first match wins.
int Convoy_GetDestIsland(CLuaState& state)
{
    const MapPos end = Convoy(state, -1, true)->GetWayEnd();
    for (const CPiratesIsland* island = g_Islands.GetFirst(); island != nullptr;
         island = g_Islands.GetNext(island->GetHandle()))
        if (island->GetPosition().x == end.x && island->GetPosition().y == end.y)
            return PushNumber(state, island->GetHandle().GetValue());
    return PushNumber(state, -1);
}

int Convoy_GetGoodsAmount(CLuaState& state)
{
    const std::uint32_t good = LuaCastUInt(state, -1);
    const CKonvoi* convoy = Convoy(state, -2, false);
    // Goods run from 0 to 19, and the test has to come before the array is indexed. The dispatcher
    // turns the CScriptError into a Lua error with this text.
    if (good > 19)
        throw CScriptError("LUAConvoy_GetGoodsAmount - Invalid goods number");
    return PushNumber(state, convoy->Goods[good]);
}

int Convoy_GetWeapAmmoAmount(CLuaState& state)
{
    const std::uint32_t kind = LuaCastUInt(state, -1);
    CKonvoi* convoy = Convoy(state, -2, false);
    // The valid kinds are 0 to 5, matching ARMS_KINDS. The test works on the full number before it
    // is cut to 8 bits; otherwise 256 would pass as kind 0.
    if (kind > 5)
        throw CScriptError("LUAConvoy_GetWeapAmmoAmount - Invalid ammo number");
    return PushNumber(state, CConvoyGoods(*convoy).GetEquipment(std::uint8_t(kind)));
}

// The calling mission's handle: the key of its packets.
CMissionHandle MissionKey()
{
    // Scripts cannot name a mission themselves, so the three packet functions below always work
    // under the handle of the mission that is calling.
    return CallingMission().GetHandle();
}

int Convoy_TestPacket(CLuaState& state)
{
    // Both packet numbers are cut to 8 bits in the test and in the adding alike, so 256 means the
    // same as 0.
    const std::uint8_t b = std::uint8_t(LuaCastUInt(state, -1));
    const std::uint8_t a = std::uint8_t(LuaCastUInt(state, -2));
    const CKonvoi* convoy = Convoy(state, -3, true);
    return PushNumber(state, convoy->HasPacket(MissionKey(), a, b) ? 1 : 0);
}

int Convoy_AddPacket(CLuaState& state)
{
    const std::uint8_t b = std::uint8_t(LuaCastInt(state, -1));
    const std::uint8_t a = std::uint8_t(LuaCastInt(state, -2));
    Convoy(state, -3, false)->AddPacket(MissionKey(), a, b);
    return 0;
}

// Takes one packet number, not two: it is the one Convoy_AddPacket reads as its last argument. The
// first number plays no part in the removal.
int Convoy_RemovePacket(CLuaState& state)
{
    const std::uint8_t b = std::uint8_t(LuaCastInt(state, -1));
    Convoy(state, -2, false)->RemovePacket(MissionKey(), b);
    return 0;
}

int Convoy_MoveToTown(CLuaState& state)
{
    const CStadtHandle town = ReadHandle<CStadtHandle>(state, -1);
    CKonvoi* convoy = Convoy(state, -2, false);
    // Convoys of these two types are not sent anywhere by a script: the answer is 0 and their
    // voyage is left alone. For the others 1 or 0 tells whether the voyage started.
    if (convoy->Type == CONVOY_AI_TRADER || convoy->Type == CONVOY_TRANSPORT)
        return PushNumber(state, 0);
    return PushNumber(state, convoy->StarteFahrtZu(town) ? 1 : 0);
}

int Convoy_MoveToXY(CLuaState& state)
{
    std::int32_t x = 0, y = 0;
    ReadPosition(state, -1, x, y);
    // Map positions hold 16-bit coordinates, so the values read are narrowed here. The answer is 1
    // when the voyage started, else 0.
    return PushNumber(state, Convoy(state, -2, false)->StartVoyage(MapPos(std::int16_t(x), std::int16_t(y))) ? 1 : 0);
}

int Convoy_AddSailors(CLuaState& state)
{
    const std::int32_t n = LuaCastInt(state, -1);
    CConvoyCrew(*Convoy(state, -2, false)).AddCrew(n);
    return 0;
}

int Convoy_SetMorale(CLuaState& state)
{
    const std::int16_t m = std::int16_t(LuaCastInt(state, -1));
    // Morale is kept as a fixed-point number with 16 fraction bits, so 50 is stored as 3276800.
    // Cutting the argument to 16 bits first keeps the product within 32 bits.
    Convoy(state, -2, false)->Morale.Set(std::int32_t(m) * 65536);
    return 0;
}

int Convoy_SetFlag(CLuaState& state)
{
    // The argument is a mask, not a bit number: 3 sets the two lowest bits. Bits not named keep
    // their state, here and in Convoy_ClearFlag.
    const std::uint32_t bits = LuaCastUInt(state, -1);
    Convoy(state, -2, false)->Flags |= bits;
    return 0;
}

int Convoy_ClearFlag(CLuaState& state)
{
    const std::uint32_t bits = LuaCastUInt(state, -1);
    Convoy(state, -2, false)->Flags &= ~bits;
    return 0;
}

int Convoy_SetName(CLuaState& state)
{
    const std::string key = LuaCastString(state, -1);
    CKonvoi* convoy = Convoy(state, -2, false);
    // The argument is a key into the mission's texts; the name added is the text found for it. The
    // convoy itself keeps only the index that AddName returns.
    convoy->NameIndex = g_Names.AddName(2, MissionText(key));
    return 0;
}

int Convoy_AlterGoodsAmount(CLuaState& state)
{
    const std::int32_t amount = LuaCastInt(state, -1);
    const std::uint32_t good = LuaCastUInt(state, -2);
    CKonvoi* convoy = Convoy(state, -3, false);
    if (good > 19)
        throw CScriptError("LUAConvoy_AlterGoods - Invalid goods number");
    CConvoyGoods goods(*convoy);
    // The sign chooses between adding and removing, and both amounts are capped at 32767 to fit 16
    // bits: 40000 adds 32767, -40000 removes 32767. The negation is done in 64 bits because the
    // lowest 32-bit number has no positive counterpart.
    if (amount >= 1)
        goods.AddGoods(std::uint8_t(good), std::int16_t(std::min(amount, 32767)));
    else
        goods.RemoveGoods(std::uint8_t(good), std::int16_t(std::min<std::int64_t>(-std::int64_t(amount), 32767)));
    return 0;
}

int Convoy_AlterWeapAmmoAmount(CLuaState& state)
{
    const std::int32_t amount = LuaCastInt(state, -1);
    const std::uint32_t kind = LuaCastUInt(state, -2);
    CKonvoi* convoy = Convoy(state, -3, true);
    if (kind > 5)
        throw CScriptError("LUAConvoy_AlterWeapAmmoAmount - Invalid ammo number");
    CConvoyGoods goods(*convoy);
    const std::int16_t n = std::int16_t(amount);
    if (n >= 1)
        goods.AddEquipment(std::uint8_t(kind), n);
    else
        goods.RemoveEquipment(std::uint8_t(kind), std::int16_t(-n));
    return 0;
}

// Takes a list of ship types and builds one ship for each, at the convoy's town and for its owner.
// It ends quietly at a full convoy, at the first entry that is not a number (such as the nil after
// the last one) or at a ship that cannot be made or added. An argument that is not a table changes
// nothing.
int Convoy_AddShips(CLuaState& state)
{
    CKonvoi* convoy = Convoy(state, -2, true);
    if (!lua_istable(state, -1))
        return 0;
    // The index is made absolute because each entry read is pushed above the table, after which -1
    // would no longer mean the list.
    const int list = lua_absindex(state, -1);
    for (lua_Integer i = 1; convoy->ShipCount < CConvoy::MAX_SHIPS; ++i) {
        // Nothing in the loop pops the entry it reads; the guard does that at the end of each
        // round, also when the loop is left by a break.
        CLuaStackGuard guard(state);
        lua_rawgeti(state, list, i);
        if (!LuaIsNumber(state, -1))
            break;
        const std::uint8_t type = std::uint8_t(LuaCastUInt(state, -1));
        const CSchiffHandle ship = CreateSchiff(convoy->Town, convoy->GetOwnerTrader(), type);
        if (ship.Resolve() == nullptr || !convoy->AddShip(ship))
            break;
    }
    return 0;
}

int Convoy_AddSingleShip(CLuaState& state)
{
    const CSchiffHandle handle = ReadHandle<CSchiffHandle>(state, -1);
    CKonvoi* convoy = Convoy(state, -2, true);
    CSchiff* ship = g_Ships.Get(handle);
    // A ship that does not exist and a convoy that is full end in the same script error, before
    // anything has been changed.
    if (ship == nullptr || convoy->ShipCount >= CConvoy::MAX_SHIPS)
        throw CScriptError("LUAConvoy_AddSingleShip - failed to add ship");
    // A refused ship keeps its owner.
    if (!convoy->AddShip(handle))
        throw CScriptError("LUAConvoy_AddSingleShip - failed to add ship");
    // The ship passes to the convoy's owner only once it has joined, and SetOwner is left out when
    // the owner is already the same.
    if (!(ship->GetOwner() == convoy->GetOwnerTrader()))
        ship->SetOwner(convoy->GetOwnerTrader());
    return 0;
}

int Convoy_SetMTaskAttack(CLuaState& state)
{
    const CConvoyHandle target = ReadHandle<CConvoyHandle>(state, -1);
    Convoy(state, -2, true)->SetTaskAttack(target);
    return 0;
}

// Script order is convoy, position, radius, other convoy, a small number, end time. The arguments
// are read from the last one backwards, so adding one shifts all the indices.
int Convoy_SetMTaskCircle(CLuaState& state)
{
    const std::uint32_t endTime = LuaCastUInt(state, -1);
    const std::uint8_t byte = std::uint8_t(LuaCastUInt(state, -2));
    const CConvoyHandle other(CConvoyHandle::Convert(LuaCastUInt(state, -3)));
    const std::int32_t radius = LuaCastInt(state, -4);
    std::int32_t x = 0, y = 0;
    ReadPosition(state, -5, x, y);
    Convoy(state, -6, true)
        ->SetTaskCircle(MapPos(std::int16_t(x), std::int16_t(y)), std::uint16_t(radius < 1 ? 75 : radius), other, byte,
                        endTime);
    return 0;
}

// Takes the arguments of Convoy_SetMTaskCircle without the radius, so position and convoy each sit
// one place nearer the top of the stack.
int Convoy_SetMTaskStay(CLuaState& state)
{
    const std::uint32_t endTime = LuaCastUInt(state, -1);
    const std::uint8_t byte = std::uint8_t(LuaCastUInt(state, -2));
    const CConvoyHandle other(CConvoyHandle::Convert(LuaCastUInt(state, -3)));
    std::int32_t x = 0, y = 0;
    ReadPosition(state, -4, x, y);
    Convoy(state, -5, true)->SetTaskStay(MapPos(std::int16_t(x), std::int16_t(y)), other, byte, endTime);
    return 0;
}

int Convoy_SetMTaskNone(CLuaState& state)
{
    Convoy(state, -1, true)->ClearTask();
    return 0;
}

int Ship_IsBattleShip(CLuaState& state)
{
    return PushNumber(state, Ship(state)->IsBattleShip() ? 1 : 0);
}

int Ship_SetBattleShip(CLuaState& state)
{
    const bool on = LuaCastUInt(state, -1) != 0;
    // The ship lies below the switch value, hence -2. Any value other than 0 turns the battle role
    // on, which also decides whether Convoy_SetArms counts the ship.
    HandleObject<CSchiffHandle>(state, -2, true)->SetBattleShip(on);
    return 0;
}

// The ship of the first argument.
const CBattleConst::SShipType& FirstShipType(CLuaState& state)
{
    // Position 1 counts from the bottom of the stack, so this finds the ship even when further
    // arguments follow, unlike Ship, which reads the top.
    return CBattleConst::Type(HandleObject<CSchiffHandle>(state, 1, true)->GetShipType());
}

int Ship_GetMaxCrew(CLuaState& state)
{
    // The figure belongs to the ship's type, not to the men now aboard; Convoy_SetArms sums the
    // same one.
    return PushNumber(state, FirstShipType(state).crew);
}

int Ship_GetMaxCannons(CLuaState& state)
{
    return PushNumber(state, FirstShipType(state).guns);
}

CCaptain* Captain(CLuaState& state, int position, bool isUnsigned)
{
    return HandleObject<CCaptainHandle>(state, position, isUnsigned);
}

int Captain_GetSkill(CLuaState& state)
{
    const std::uint32_t skill = LuaCastUInt(state, -1);
    const CCaptain* captain = Captain(state, -2, true);
    switch (skill) {
    case CCaptain::SKILL_BARTER:
        return PushNumber(state, captain->Barter);
    case CCaptain::SKILL_COMBAT:
        return PushNumber(state, captain->Combat);
    case CCaptain::SKILL_NAVIGATION:
        // Only the low seven bits are the skill: a stored 0x85 is reported as 5.
        return PushNumber(state, captain->Navigation & 0x7f);
    default:
        throw CScriptError("LUACaptain_GetSkill - invalid skill id");
    }
}

int Captain_AlterSkill(CLuaState& state)
{
    // The change is taken as a signed 8-bit number, so 255 means -1 and lowers the value handed on
    // by one step.
    const std::int8_t delta = std::int8_t(LuaCastUInt(state, -1));
    const std::uint32_t skill = LuaCastUInt(state, -2);
    CCaptain* captain = Captain(state, -3, true);
    // Skill numbers 0 to 2 pass. The test is made while the number is still unsigned, so one value
    // covers both ends of the range.
    if (skill >= 3)
        throw CScriptError("LUACaptain_AlterSkill - invalid skill id");
    captain->AlterSkill(int(skill), delta);
    return 0;
}

int Captain_GetName(CLuaState& state)
{
    const CCaptain* captain = Captain(state, -1, false);
    // First and last name go back to the script together, in one table.
    return PushNameTable(state, captain->FirstName, captain->LastName);
}

// Pairs each name that scripts call with its function. A new function needs a row here to be
// reachable, and changing a name breaks the scripts that use it.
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
    {"Convoy_GetOwnerIsland", &Convoy_GetOwnerIsland},
    {"Convoy_GetCondition", &Convoy_GetCondition},
    {"Convoy_GetRemainingCapacity", &Convoy_GetRemainingCapacity},
    {"Convoy_GetMaxCannons", &Convoy_GetMaxCannons},
    {"Convoy_GetMaxSpeed", &Convoy_GetMaxSpeed},
    {"Convoy_GetDest", &Convoy_GetDest},
    {"Convoy_GetDestTown", &Convoy_GetDestTown},
    {"Convoy_GetStartTown", &Convoy_GetStartTown},
    {"Convoy_GetNextTFTown", &Convoy_GetNextTFTown},
    {"Convoy_GetDestIsland", &Convoy_GetDestIsland},
    {"Convoy_GetGoodsAmount", &Convoy_GetGoodsAmount},
    {"Convoy_GetWeapAmmoAmount", &Convoy_GetWeapAmmoAmount},
    {"Convoy_TestPacket", &Convoy_TestPacket},
    {"Convoy_AddPacket", &Convoy_AddPacket},
    {"Convoy_RemovePacket", &Convoy_RemovePacket},
    {"Convoy_MoveToTown", &Convoy_MoveToTown},
    {"Convoy_MoveToXY", &Convoy_MoveToXY},
    {"Convoy_AddSailors", &Convoy_AddSailors},
    {"Convoy_SetMorale", &Convoy_SetMorale},
    {"Convoy_SetFlag", &Convoy_SetFlag},
    {"Convoy_ClearFlag", &Convoy_ClearFlag},
    {"Convoy_SetName", &Convoy_SetName},
    {"Convoy_AlterGoodsAmount", &Convoy_AlterGoodsAmount},
    {"Convoy_AlterWeapAmmoAmount", &Convoy_AlterWeapAmmoAmount},
    {"Convoy_AddShips", &Convoy_AddShips},
    {"Convoy_AddSingleShip", &Convoy_AddSingleShip},
    {"Convoy_SetMTaskAttack", &Convoy_SetMTaskAttack},
    {"Convoy_SetMTaskCircle", &Convoy_SetMTaskCircle},
    {"Convoy_SetMTaskStay", &Convoy_SetMTaskStay},
    {"Convoy_SetMTaskNone", &Convoy_SetMTaskNone},
    {"Ship_IsBattleShip", &Ship_IsBattleShip},
    {"Ship_SetBattleShip", &Ship_SetBattleShip},
    {"Ship_GetMaxCrew", &Ship_GetMaxCrew},
    {"Ship_GetMaxCannons", &Ship_GetMaxCannons},
    {"Captain_GetSkill", &Captain_GetSkill},
    {"Captain_AlterSkill", &Captain_AlterSkill},
    {"Captain_GetName", &Captain_GetName},
};

}  // namespace

std::span<const SScriptFunctionEntry> ConvoyShipCaptainFunctions()
{
    // The span only points at the table, which lives as long as the program, so callers may keep
    // it.
    return g_functions;
}
