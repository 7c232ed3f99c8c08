// The script functions of the player, the traders and the nations: gold, rank, convoy lists,
// the nations' strength and towns.
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"

namespace {

// Gold a script hands out or takes is booked as a mission's.
constexpr unsigned MISSION_BOOKING = 9;

const CHaendler& CheckedPlayer()
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr || !player->IsInUse())
        throw CScriptError("LUAPlayer_GetRank - player not found");
    return *player;
}

void PushConvoys(lua_State* L, const CHaendler& trader)
{
    std::vector<std::uint32_t> handles;
    for (const CObjectHandle h : const_cast<CHaendler&>(trader).GetConvoys())
        handles.push_back(h.GetValue());
    PushHandleList(L, handles);
}

const CNation& NationOf(CLuaState& state, const char* error)
{
    const std::uint8_t nation = std::uint8_t(LuaCastUInt(state, -1));
    const CNation* n = nation <= 3 ? g_Welt.GetNation(nation) : nullptr;
    if (n == nullptr)
        throw CScriptError(error);
    return *n;
}

int Player_GetGold(CLuaState& state)
{
    state.PushInteger(CheckedPlayer().GetAccount().GetBalance());
    return 1;
}

int Player_AlterGold(CLuaState& state)
{
    const std::int32_t amount = LuaCastInt(state, -1);
    GetPlayerHandle().Fetch()->GetAccount().AddMoney(amount, MISSION_BOOKING);
    return 0;
}

int Player_GetRank(CLuaState& state)
{
    state.PushInteger(CheckedPlayer().GetRank());
    return 1;
}

int Player_GetConvoyList(CLuaState& state)
{
    PushConvoys(state, *GetPlayerHandle().Fetch());
    return 1;
}

int Trader_GetConvoyList(CLuaState& state)
{
    const CHaendlerHandle trader(CHaendlerHandle::Convert(LuaCastUInt(state, -1)));
    PushConvoys(state, *trader.Fetch());
    return 1;
}

int Nation_GetStrength(CLuaState& state)
{
    state.PushInteger(NationOf(state, "LUANation_GetStrength - bad nation number").RateStrength());
    return 1;
}

int Nation_GetNumTowns(CLuaState& state)
{
    state.PushInteger(NationOf(state, "LUANation_GetNumTowns - bad nation number").CountTowns());
    return 1;
}

const SScriptFunctionEntry g_functions[] = {
    {"Player_GetGold", &Player_GetGold},
    {"Player_AlterGold", &Player_AlterGold},
    {"Player_GetRank", &Player_GetRank},
    {"Player_GetConvoyList", &Player_GetConvoyList},
    {"Trader_GetConvoyList", &Trader_GetConvoyList},
    {"Nation_GetStrength", &Nation_GetStrength},
    {"Nation_GetNumTowns", &Nation_GetNumTowns},
};

}  // namespace

std::span<const SScriptFunctionEntry> PlayerTraderNationFunctions()
{
    return g_functions;
}
