// The town script functions: nation, people, wealth, region, position, the goods store and its
// marks and prices, the arms, the state flags, quality of life, sailors, harbour ships,
// buildings, offices and characters. The town handle is the first argument.
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CHouseList.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include <algorithm>

namespace {

// Positions count from the top of the stack, so the town, as first argument, is at -1 in a call
// with one argument, -2 with two and -3 with three. The result needs no null test, because a
// handle without a live town throws.
CStadt* Town(CLuaState& state, int position, bool isUnsigned)
{
    return HandleObject<CStadtHandle>(state, position, isUnsigned);
}

int Town_GetNation(CLuaState& state)
{
    state.PushInteger(Town(state, -1, false)->GetScriptNation());
    return 1;
}

int Town_GetPopulation(CLuaState& state)
{
    state.PushInteger(Town(state, -1, false)->GetPopulation());
    return 1;
}

int Town_GetWealth(CLuaState& state)
{
    state.PushInteger(Town(state, -1, true)->GetWealth());
    return 1;
}

// Answers the numbers 1 and 0 rather than booleans. Lua treats 0 as true, so scripts have to
// compare the result.
int Town_IsGovernorTown(CLuaState& state)
{
    state.PushInteger(Town(state, -1, false)->IsGovernorSeat() ? 1 : 0);
    return 1;
}

int Town_GetMiniRegion(CLuaState& state)
{
    state.PushInteger(std::int32_t(Town(state, -1, true)->GetMiniRegion()));
    return 1;
}

int Town_GetPos(CLuaState& state)
{
    const MapPos at = Town(state, -1, true)->GetPosition();
    PushPosition(state, at.x, at.y);
    return 1;
}

// The count is the one that applies to the player, not a figure for the town as a whole.
int Town_GetSailors(CLuaState& state)
{
    state.PushInteger(Town(state, -1, true)->GetSailorsForTrader(GetPlayerHandle()));
    return 1;
}

// The good of a store query; 20 or more raises the error (a negative one passes and reads 0).
std::int32_t QueriedGood(CLuaState& state)
{
    const std::int32_t good = LuaCastInt(state, -1);
    if (good >= 20)
        throw CScriptError("LUATown_GetGoodsAmount - invalid goods id");
    return good;
}

int Town_GetGoodsAmount(CLuaState& state)
{
    // The good is checked before the town is looked up, so a bad good is reported first. A
    // negative good still needs a live town, since the lookup runs before the 0 is chosen.
    const std::int32_t good = QueriedGood(state);
    const CStadt* town = Town(state, -2, false);
    state.PushInteger(good < 0 ? 0 : town->GetGoods().GetBarrels(std::uint8_t(good)));
    return 1;
}

int Town_GetGoodsAmountKg(CLuaState& state)
{
    const std::int32_t good = QueriedGood(state);
    const CStadt* town = Town(state, -2, false);
    // Differs from Town_GetGoodsAmount in reading the store's units instead of whole barrels.
    state.PushInteger(good < 0 ? 0 : town->GetGoods().GetUnits(std::uint8_t(good)));
    return 1;
}

// The good of a store change: 20 or more throws before anything changes.
std::uint8_t ChangedGood(CLuaState& state)
{
    const std::uint8_t good = std::uint8_t(LuaCastUInt(state, -2));
    if (good >= 20)
        throw NOrvane::CException(0, "LUATown_AlterGoodsAmount - bas goods id");
    return good;
}

int Town_AlterGoodsAmount(CLuaState& state)
{
    // The change is held in signed 16 bits, so scripts must stay within -32768 to 32767. A
    // negative number takes goods away.
    const std::int16_t barrels = std::int16_t(LuaCastInt(state, -1));
    const std::uint8_t good = ChangedGood(state);
    Town(state, -3, true)->AlterGoodsAmount(good, barrels);
    return 0;
}

int Town_AlterGoodsAmountKg(CLuaState& state)
{
    const std::int16_t kilograms = std::int16_t(LuaCastInt(state, -1));
    const std::uint8_t good = ChangedGood(state);
    // This goes straight to the goods store, whereas the barrel version goes through the town's
    // own AlterGoodsAmount.
    Town(state, -3, true)->GetGoods().AlterUnits(good, kilograms);
    return 0;
}

// Shared by the flag queries below, which differ only in the bit they test; the town must be the
// last argument.
int PushFlag(CLuaState& state, std::uint32_t bit)
{
    return PushNumber(state, (Town(state, -1, true)->GetFlags() & bit) != 0 ? 1 : 0);
}

int Town_IsPlayerTown(CLuaState& state)
{
    return PushFlag(state, TOWN_PLAYER_TOWN);
}

int Town_IsKown(CLuaState& state)
{
    return PushFlag(state, TOWN_KNOWN);
}

int Town_IsPlague(CLuaState& state)
{
    return PushFlag(state, TOWN_PLAGUE);
}

int Town_IsStarvation(CLuaState& state)
{
    return PushFlag(state, TOWN_STARVATION);
}

int Town_IsRecovery(CLuaState& state)
{
    return PushFlag(state, TOWN_RECOVERY);
}

int Town_IsPlagueRecovery(CLuaState& state)
{
    return PushFlag(state, TOWN_PLAGUE_RECOVERY);
}

int Town_IsStrike(CLuaState& state)
{
    return PushFlag(state, TOWN_STRIKE);
}

int Town_IsTavernFree(CLuaState& state)
{
    return PushNumber(state, Town(state, -1, true)->IsTavernFree() != 0 ? 1 : 0);
}

int Town_GetWorkers(CLuaState& state)
{
    const CStadt* town = Town(state, -1, true);
    // People with work are the population less the unemployed, cut to 16 bits: 5000 with 300
    // unemployed gives 4700.
    return PushNumber(state, std::uint16_t(town->GetPopulation() - town->GetUnemployed()));
}

// Registered under two names, Town_GetSettlersNeeded and Town_GetWorkersNeeded, so a change here
// reaches both.
int Town_GetSettlersNeeded(CLuaState& state)
{
    return PushNumber(state, Town(state, -1, true)->GetWorkersNeeded());
}

int Town_GetALQ(CLuaState& state)
{
    // The town keeps the figure in steps of 1/256, so a stored 384 reaches the script as 1.5. It
    // is pushed as a float to keep the fraction.
    lua_pushnumber(state, Town(state, -1, true)->GetALQ() / 256.0);
    return 1;
}

int Town_GetELQ(CLuaState& state)
{
    lua_pushnumber(state, Town(state, -1, true)->GetELQ() / 256.0);
    return 1;
}

int Town_AlterALQ(CLuaState& state)
{
    const double delta = LuaCastFloat(state, -1);
    // The inverse of the scaling in Town_GetALQ: 0.5 becomes 128. The fraction is dropped, so a
    // change smaller than 1/256, such as 0.003, has no effect, and the scaled number has to fit 16
    // signed bits.
    Town(state, -2, true)->AlterALQ(std::int16_t(std::int32_t(delta * 256)));
    return 0;
}

int Town_CanProduce(CLuaState& state)
{
    const std::uint32_t good = LuaCastUInt(state, -1);
    const CStadt* town = Town(state, -2, true);
    // One mask bit stands for one good, so good 5 tests bit 5. The range test comes first because
    // a shift by a large number would be undefined; goods from 16 up answer 0.
    return PushNumber(state, good < 16 && (town->GetProductionMask() >> good & 1) != 0 ? 1 : 0);
}

int Town_GetPosIdx(CLuaState& state)
{
    return PushNumber(state, Town(state, -1, true)->GetLayoutIndex());
}

int Town_GetLocalTrader(CLuaState& state)
{
    return PushNumber(state, Town(state, -1, true)->GetLocalTrader().GetValue());
}

int Town_GetFirstOffice(CLuaState& state)
{
    // The town's offices form a chain, and this handle is its head; Town_GetProductionCount walks
    // the same chain.
    return PushNumber(state, Town(state, -1, false)->GetFirstKontorHandle().GetValue());
}

// Buildings of the type in the town (finished ones only when asked), counted up to the limit.
std::uint32_t CountBuildings(const CStadt& town, std::uint32_t type, bool finishedOnly, std::uint32_t limit)
{
    // The limit caps the result but does not end the walk: ForEach still passes the remaining
    // houses to the callback, which ignores them.
    std::uint32_t count = 0;
    town.GetHouseList().ForEach([&](const CHouse& house) {
        if (count < limit && house.GetType() == type && (!finishedOnly || house.IsFinished()))
            ++count;
    });
    return count;
}

constexpr std::uint8_t CANNON_TOWER = 26;

int Town_GetHarbourCannons(CLuaState& state)
{
    // Unfinished towers do not count, and more than 10 are reported as 10.
    return PushNumber(state, CountBuildings(*Town(state, -1, true), CANNON_TOWER, true, 10));
}

int Town_HasBuilding(CLuaState& state)
{
    const bool finishedOnly = LuaCastInt(state, -1) != 0;
    const std::uint32_t type = LuaCastUInt(state, -2);
    // A limit of 1 turns the count into a yes or no answer. The arguments are the town, the
    // building type and whether unfinished buildings are to be left out.
    return PushNumber(state, CountBuildings(*Town(state, -3, true), type, finishedOnly, 1));
}

// Town_GetHarbourShips and Town_GetShipList return this same list; they differ only in the cast
// that reads the town handle.
int PushHarbourShips(CLuaState& state, const CStadt& town)
{
    PushHandleList(state, town.GetPlaceLists().HarbourShips);
    return 1;
}

int Town_GetHarbourShips(CLuaState& state)
{
    return PushHarbourShips(state, *Town(state, -1, true));
}

int Town_GetShipList(CLuaState& state)
{
    return PushHarbourShips(state, *Town(state, -1, false));
}

// The enterprise node of the good in the office; null without one.
const CGewerbe* Enterprise(const CKontor& office, std::uint32_t good)
{
    // A linear walk along the office's linked nodes; the first match wins.
    for (const CGewerbe* node = office.GetEnterprises().GetFirst(); node != nullptr; node = node->GetNext())
        if (node->GetKind() == good)
            return node;
    return nullptr;
}

int Town_GetAIEfficiency(CLuaState& state)
{
    const std::uint32_t good = LuaCastUInt(state, -1);
    const CStadt* town = Town(state, -2, true);
    // The figure comes from the office that the town's local trader holds in this same town.
    // Without that office, or without an enterprise for the good in it, the answer is 100.
    const CKontor* office = FindKontor(town->GetLocalTrader(), town->GetHandle());
    const CGewerbe* node = office != nullptr ? Enterprise(*office, good) : nullptr;
    return PushNumber(state, node != nullptr ? node->GetProductivity() : 100);
}

// Adds up the workshops per good over the offices in the town. Mode 1 counts offices of computer
// traders, mode 2 counts the remaining ones, and other modes count both groups.
int Town_GetProductionCount(CLuaState& state)
{
    const std::int32_t mode = LuaCastInt(state, -1);
    const CStadt* town = Town(state, -2, false);
    std::int32_t counters[16] = {};
    for (const CKontor* office = g_Kontors.Get(town->GetFirstKontorHandle()); office != nullptr;
         office = g_Kontors.Get(office->GetNextKontorInTown())) {
        const CHaendler* owner = g_Traders.Get(office->GetOwner());
        // An office whose owner cannot be found is not a computer's, so it is left out in mode 1
        // and counted in mode 2.
        const bool computer = owner != nullptr && !owner->IsPlayer();
        if ((mode == 1 && !computer) || (mode == 2 && computer))
            continue;
        // The kind indexes the counters, so kinds of 16 and above must be skipped to stay inside
        // the array.
        for (const CGewerbe* node = office->GetEnterprises().GetFirst(); node != nullptr; node = node->GetNext())
            if (node->GetKind() < 16)
                counters[node->GetKind()] += node->GetWorkshops();
    }
    lua_createtable(state, 16, 0);
    // The goods are the keys 0 to 15, and goods without workshops hold 0. Unlike the handle lists,
    // this table has no "size" field.
    for (int good = 0; good < 16; ++good) {
        lua_pushinteger(state, counters[good]);
        lua_rawseti(state, -2, good);
    }
    return 1;
}

int Town_GetXAmount(CLuaState& state)
{
    // The arguments are read from the last one back: mark, good, town. A dead town handle
    // therefore throws before the limits are tested.
    const std::int32_t mark = LuaCastInt(state, -1);
    const std::int32_t good = LuaCastInt(state, -2);
    const CStadt* town = Town(state, -3, false);
    if (good >= 20)
        throw CScriptError("LUATown_GetXAmount - invalid goods id");
    if (mark >= 4)
        throw CScriptError("LUATown_GetXAmount - invalid xmark");
    return PushNumber(state, town->GetThreshold(std::uint8_t(good), std::uint8_t(mark)));
}

int Town_GetGoodsPrice(CLuaState& state)
{
    const std::uint32_t good = LuaCastUInt(state, -1);
    if (good > 19)
        throw CScriptError("LUATown_GetGoodsPrice - invalid goods number");
    const CStadt* town = Town(state, -2, true);
    // The price is asked for with an empty trader handle and an empty convoy handle, so it is tied
    // to neither.
    const CFixed64 price =
        CTradePrice::GetUnitPrice(town->GetHandle(), std::uint8_t(good), true, CHaendlerHandle(), CConvoyHandle(), -1);
    // The raw price has 32 fractional bits, and dividing by 2^32 gives the script a float: raw
    // 6442450944 becomes 1.5.
    lua_pushnumber(state, double(price.GetRaw()) / 4294967296.0);
    return 1;
}

int Town_AlterWeapAmmoAmount(CLuaState& state)
{
    const std::int32_t amount = LuaCastInt(state, -1);
    const std::uint32_t kind = LuaCastUInt(state, -2);
    CStadt* town = Town(state, -3, true);
    // Kinds 0 to 5 are accepted, and the check runs before the store is touched. The amount is a
    // change, so it may be negative.
    if (kind > 5)
        throw CScriptError("LUATown_AlterWeapAmmo - Invalid ammo id");
    town->GetGoods().AlterWeapAmmo(std::uint8_t(kind), std::int16_t(amount));
    return 0;
}

int Town_SetNation(CLuaState& state)
{
    CStadt* town = Town(state, -2, true);
    // Governor seats and player towns are refused before anything is altered, so after the error
    // the town still has its old nation.
    if (town->IsGovernorSeat() || (town->GetFlags() & TOWN_PLAYER_TOWN) != 0)
        throw CScriptError("LUATown_SetNation - invalid city type");
    town->AddToNation(std::uint8_t(LuaCastUInt(state, -1)), false);
    // The views that show the town learn of its new nation.
    town->NotifyChanged();
    return 0;
}

// Sets just the flag; it stays until something clears it, as Town_EndLuxuryShortage does.
int Town_SetLuxuryShortage(CLuaState& state)
{
    Town(state, -1, false)->SetFlags(TOWN_LUXURY_SHORTAGE);
    return 0;
}

int Town_EndLuxuryShortage(CLuaState& state)
{
    Town(state, -1, false)->ClearFlags(TOWN_LUXURY_SHORTAGE);
    return 0;
}

int Town_SetStayAway(CLuaState& state)
{
    const bool on = LuaCastUInt(state, -1) != 0;
    CStadt* town = Town(state, -2, true);
    // Switching on goes through the town's own SetStayAway, while switching off merely clears the
    // flag, so the two directions are not mirror images.
    if (on)
        town->SetStayAway();
    else
        town->ClearFlags(TOWN_STAY_AWAY);
    return 0;
}

int Town_SetPlague(CLuaState& state)
{
    CStadt* town = Town(state, -1, true);
    // Does nothing, without an error, if the town already has the plague or is protected.
    // Protection must therefore be set before this call to have an effect on it.
    if ((town->GetFlags() & (TOWN_PLAGUE | TOWN_PLAGUE_PROTECTION)) == 0)
        town->SetPlague(true);
    return 0;
}

int Town_SetPlagueProtection(CLuaState& state)
{
    const bool on = LuaCastUInt(state, -1) != 0;
    CStadt* town = Town(state, -2, true);
    // Changes the protection flag alone: a plague flag that is already set stays set.
    if (on)
        town->SetFlags(TOWN_PLAGUE_PROTECTION);
    else
        town->ClearFlags(TOWN_PLAGUE_PROTECTION);
    return 0;
}

int Town_SetStrike(CLuaState& state)
{
    const std::uint32_t duration = LuaCastUInt(state, -1);
    // The duration is handed to the town as given, with no limit applied here.
    Town(state, -2, true)->SetStrike(duration);
    return 0;
}

int Town_EndStrike(CLuaState& state)
{
    Town(state, -1, true)->ClearFlags(TOWN_STRIKE);
    return 0;
}

int Town_RemoveCitizens(CLuaState& state)
{
    // Values above 100 count as 100, so no more than the whole population can be asked for.
    const std::uint32_t percent = std::min(LuaCastUInt(state, -1), 100u);
    CStadt* town = Town(state, -2, true);
    // Multiplying before dividing keeps the precision, and the rest is dropped: 25 percent of 1999
    // people removes 499.
    town->RemoveCitizens(std::int32_t(percent * town->GetPopulation() / 100));
    return 0;
}

int Town_DestroyStock(CLuaState& state)
{
    Town(state, -1, true)->DestroyStock();
    return 0;
}

int Town_FoodPoisoning(CLuaState& state)
{
    Town(state, -1, true)->FoodPoisoning();
    return 0;
}

int Town_AlterSailors(CLuaState& state)
{
    const std::int32_t n = LuaCastInt(state, -1);
    CStadt* town = Town(state, -2, true);
    town->AlterSailors(n);
    // The player's own record for this town follows the same change. Without a player, or without
    // the player's info, the town's sailors still change and this step is skipped.
    if (const CHaendler* player = g_Traders.Get(GetPlayerHandle()); player != nullptr && player->GetInfo() != nullptr) {
        CHaendlerInfo* info = player->GetInfo();
        // The sum is held between 0 and 65535 because the counter is stored in 16 unsigned bits.
        // With a counter of 5 and a change of -8 it becomes 0 instead of wrapping to a large
        // number.
        const std::int32_t counter = std::max<std::int32_t>(info->GetTownCounter(town->GetHandle()) + n, 0);
        info->SetTownCounter(town->GetHandle(), std::uint16_t(std::min<std::int32_t>(counter, 0xffff)));
    }
    return 0;
}

int Town_DeleteTavernCaptains(CLuaState& state)
{
    const CStadt* town = Town(state, -1, true);
    // Collected first: each destruction leaves the town's list.
    std::vector<CNPCHandle> captains;
    // Handles that no longer resolve are passed over, as are characters of other types.
    for (const CObjectHandle h : town->GetNPCs())
        if (const CNPC* npc = GetNPCHandler().Get(h); npc != nullptr && npc->GetType() == CCaptain::NPC_TAVERN_CAPTAIN)
            captains.push_back(npc->GetHandle());
    // Handles are kept rather than pointers and looked up again here, so a character that has
    // disappeared in the meantime is skipped.
    for (const CNPCHandle h : captains)
        if (CNPC* npc = GetNPCHandler().Get(h))
            npc->Destroy();
    return 0;
}

// The names are what scripts call, so their spelling is part of the interface and changing one
// breaks the scripts that use it. A function defined above is unreachable for scripts until it has
// an entry here.
const SScriptFunctionEntry g_functions[] = {
    {"Town_GetNation", &Town_GetNation},
    {"Town_GetPopulation", &Town_GetPopulation},
    {"Town_GetWealth", &Town_GetWealth},
    {"Town_IsGovernorTown", &Town_IsGovernorTown},
    {"Town_GetMiniRegion", &Town_GetMiniRegion},
    {"Town_GetPos", &Town_GetPos},
    {"Town_GetSailors", &Town_GetSailors},
    {"Town_GetGoodsAmount", &Town_GetGoodsAmount},
    {"Town_GetGoodsAmountKg", &Town_GetGoodsAmountKg},
    {"Town_AlterGoodsAmount", &Town_AlterGoodsAmount},
    {"Town_AlterGoodsAmountKg", &Town_AlterGoodsAmountKg},
    {"Town_GetWorkers", &Town_GetWorkers},
    {"Town_GetSettlersNeeded", &Town_GetSettlersNeeded},
    {"Town_GetWorkersNeeded", &Town_GetSettlersNeeded},
    {"Town_GetALQ", &Town_GetALQ},
    {"Town_GetELQ", &Town_GetELQ},
    {"Town_AlterALQ", &Town_AlterALQ},
    {"Town_CanProduce", &Town_CanProduce},
    {"Town_IsPlayerTown", &Town_IsPlayerTown},
    {"Town_IsKown", &Town_IsKown},
    {"Town_IsPlague", &Town_IsPlague},
    {"Town_IsStarvation", &Town_IsStarvation},
    {"Town_IsRecovery", &Town_IsRecovery},
    {"Town_IsPlagueRecovery", &Town_IsPlagueRecovery},
    {"Town_IsStrike", &Town_IsStrike},
    {"Town_IsTavernFree", &Town_IsTavernFree},
    {"Town_GetPosIdx", &Town_GetPosIdx},
    {"Town_GetLocalTrader", &Town_GetLocalTrader},
    {"Town_GetFirstOffice", &Town_GetFirstOffice},
    {"Town_GetHarbourCannons", &Town_GetHarbourCannons},
    {"Town_HasBuilding", &Town_HasBuilding},
    {"Town_GetHarbourShips", &Town_GetHarbourShips},
    {"Town_GetShipList", &Town_GetShipList},
    {"Town_GetAIEfficiency", &Town_GetAIEfficiency},
    {"Town_GetProductionCount", &Town_GetProductionCount},
    {"Town_GetXAmount", &Town_GetXAmount},
    {"Town_GetGoodsPrice", &Town_GetGoodsPrice},
    {"Town_AlterWeapAmmoAmount", &Town_AlterWeapAmmoAmount},
    {"Town_SetNation", &Town_SetNation},
    {"Town_SetLuxuryShortage", &Town_SetLuxuryShortage},
    {"Town_EndLuxuryShortage", &Town_EndLuxuryShortage},
    {"Town_SetStayAway", &Town_SetStayAway},
    {"Town_SetPlague", &Town_SetPlague},
    {"Town_SetPlagueProtection", &Town_SetPlagueProtection},
    {"Town_SetStrike", &Town_SetStrike},
    {"Town_EndStrike", &Town_EndStrike},
    {"Town_RemoveCitizens", &Town_RemoveCitizens},
    {"Town_DestroyStock", &Town_DestroyStock},
    {"Town_FoodPoisoning", &Town_FoodPoisoning},
    {"Town_AlterSailors", &Town_AlterSailors},
    {"Town_DeleteTavernCaptains", &Town_DeleteTavernCaptains},
};

}  // namespace

// The span refers to the constant array above, which lasts for the whole run, so the catalogue can
// copy from it at any time.
std::span<const SScriptFunctionEntry> TownFunctions()
{
    return g_functions;
}
