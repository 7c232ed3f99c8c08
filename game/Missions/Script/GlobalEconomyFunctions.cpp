// The global script functions of prices and rewards: the standard price of a good and the
// rewards scaled by the player's rank.
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"

#include "OrvaneException.h"

namespace {

int Global_GetSWP(CLuaState& state)
{
    const std::uint8_t good = std::uint8_t(LuaCastUInt(state, -1));
    if (good >= 19)
        throw CScriptError("LUAGlobal_GetSWP - invalid goods id");
    state.PushInteger(CTradePrice::GetBasePrice(good));
    return 1;
}

int Global_CalcStandardReward(CLuaState& state)
{
    const std::uint32_t level = LuaCastUInt(state, -1);
    const CHaendler* player = GetPlayerHandle().Fetch();
    const std::int32_t factor = player->GetRankBonus(0);
    const std::int32_t product = std::int32_t((level + 1) * std::uint32_t(factor + 2) * 5000u);
    state.PushInteger(product / 2);
    return 1;
}

int Global_RewardBase(CLuaState& state)
{
    const std::int32_t column = LuaCastInt(state, -1);
    const CHaendler* player = GetPlayerHandle().Resolve();
    if ((column != 0 && column != 1) || player == nullptr)
        throw NOrvane::CException(0, "LUAGlobal_RewardBase - Failed to execute function!");
    state.PushInteger(player->GetRankBonus(unsigned(column)));
    return 1;
}

const SScriptFunctionEntry g_functions[] = {
    {"Global_GetSWP", &Global_GetSWP},
    {"Global_CalcStandardReward", &Global_CalcStandardReward},
    {"Global_RewardBase", &Global_RewardBase},
};

}  // namespace

std::span<const SScriptFunctionEntry> GlobalEconomyFunctions()
{
    return g_functions;
}
