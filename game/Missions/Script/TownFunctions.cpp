// The town script functions: nation, people, wealth, region, position, the goods store and the
// sailors for hire. The town handle is the first argument.
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

namespace {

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
    const std::int32_t good = QueriedGood(state);
    const CStadt* town = Town(state, -2, false);
    state.PushInteger(good < 0 ? 0 : town->GetGoods().GetBarrels(std::uint8_t(good)));
    return 1;
}

int Town_GetGoodsAmountKg(CLuaState& state)
{
    const std::int32_t good = QueriedGood(state);
    const CStadt* town = Town(state, -2, false);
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
    const std::int16_t barrels = std::int16_t(LuaCastInt(state, -1));
    const std::uint8_t good = ChangedGood(state);
    Town(state, -3, true)->AlterGoodsAmount(good, barrels);
    return 0;
}

int Town_AlterGoodsAmountKg(CLuaState& state)
{
    const std::int16_t kilograms = std::int16_t(LuaCastInt(state, -1));
    const std::uint8_t good = ChangedGood(state);
    Town(state, -3, true)->GetGoods().AlterUnits(good, kilograms);
    return 0;
}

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
};

}  // namespace

std::span<const SScriptFunctionEntry> TownFunctions()
{
    return g_functions;
}
