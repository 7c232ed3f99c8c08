/*
 * Gives mission scripts their access to the town characters: a call unpacks its Lua arguments,
 * turns a 32-bit handle value into a CNPC, checks its kind where a subclass is needed and passes
 * the request on. Handles travel through Lua as signed integers and are cast back to unsigned
 * here, which keeps their bits. Unusable arguments raise a CScriptError in many functions, while a
 * few setters ignore them silently. The table at the end is connected by a static object.
 */
#include "npc/NPCFunctions.h"

#include "Missions/CMission.h"
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"
#include "npc/CMarketNPC.h"
#include "npc/CTavernNPC.h"

#include "OrvaneException.h"

#include <string>

namespace {

// Lookup by the manager: another type, a stale handle or an empty slot raise the function's
// "Bad npc handle" text with the slot index and the serial.
CNPC& LookupNPC(std::uint32_t value, const char* function)
{
    CNPC* npc = GetNPCHandler().Get(CObjectHandle(value));
    if (npc == nullptr) {
        const CObjectHandle h(value);
        throw CScriptError(ScriptFormat("LUA%s - Bad npc handle ( %u || %u )", function, unsigned(h.GetSlotIndex()),
                                        unsigned(h.GetSerial())));
    }
    return *npc;
}

CNPC& ArrowNPC(std::uint32_t value)
{
    return *CNPCHandle(value).operator->();
}

CNPC& FetchNPC(std::uint32_t value)
{
    return *CNPCHandle(value).Fetch();
}

// The type id is tested before the value is used as a town handle, so a handle to another kind of
// object gives null and never reaches g_Towns.
CStadt* TownOf(std::uint32_t value)
{
    return CObjectHandle(value).GetTypeId() == CStadtHandle::TYPE_ID ? g_Towns.Get(CStadtHandle(value)) : nullptr;
}

// A table field read with the integer cast.
std::int32_t IntField(lua_State* L, int table, const char* key)
{
    lua_getfield(L, table, key);
    const std::int32_t v = LuaCastInt(L, -1);
    lua_pop(L, 1);
    return v;
}

// Shared by the market and tavern functions, which pass the town and, on top of it, the leave
// time. Both are checked before anything is created, so a bad argument leaves no character behind.
int CreateMissionCharacter(lua_State* L, std::uint32_t type, const char* function)
{
    const std::uint32_t leaveTime = LuaCastUInt(L, -1);
    // The leave time must lie strictly in the future: at world time 1000, 1000 is refused and 1001
    // accepted.
    if (leaveTime <= g_Welt.GetTime())
        throw CScriptError(std::string("LUA") + function + " - invalid timer value!");
    const std::uint32_t town = std::uint32_t(LuaCastInt(L, -2));
    if (TownOf(town) == nullptr)
        throw CScriptError(std::string("LUA") + function + " - Bad town handle");
    // The type comes first in the data, and CTavernNPC's layout serves the market character as
    // well. The calling mission's handle goes in with it.
    const CTavernNPC::SCreateData data{type, CallingMission().GetHandle().GetValue(), town, leaveTime};
    const CNPCHandle npc = GetNPCHandler().CreateElement(&data);
    lua_pushinteger(L, std::int32_t(npc.GetValue()));
    return 1;
}

// The type test is what makes the downcast valid. The text is the whole error message, as the
// caller already names the script function in it.
CMarketNPC& MarketOf(CNPC& npc, const char* text)
{
    if (npc.GetType() != CMarketNPC::TYPE)
        throw CScriptError(text);
    return static_cast<CMarketNPC&>(npc);
}

}  // namespace

int Global_CreateCaptainNPC(CLuaState& state)
{
    lua_State* L = state;
    const std::uint32_t points = std::uint32_t(LuaCastInt(L, -1));
    const std::uint32_t nation = std::uint32_t(LuaCastInt(L, -2));
    // An absolute index, because the field reads below push values: with four arguments it is 4 -
    // 2 = 2, the same slot as -3.
    const int names = lua_gettop(L) - 2;
    // 0xffff stays when no names are given. Otherwise the first name id fills the high byte and
    // the last name id the low one: FN 3 and LN 7 give 3 * 256 + 7 = 775. FN alone decides whether
    // the table is used.
    std::uint16_t packed = 0xffff;
    if (lua_istable(L, names)) {
        lua_getfield(L, names, "FN");
        const bool given = LuaIsNumber(L, -1);
        lua_pop(L, 1);
        if (given)
            packed = std::uint16_t(IntField(L, names, "FN") * 256 + IntField(L, names, "LN"));
    }
    // The pops above have restored the stack, so -4 is still the town. A nation above 3 becomes 0,
    // and so does a negative one, since the unsigned cast makes it huge.
    const std::uint32_t town = std::uint32_t(LuaCastInt(L, -4));
    const CCaptain* captain =
        TownOf(town) != nullptr ? CreateCaptain(CStadtHandle(town), points, nation > 3 ? 0 : nation, packed) : nullptr;
    // A captain whose character cannot be found counts as a failure too, since that character's
    // handle is the result.
    if (captain == nullptr || GetNPCHandler().Get(captain->GetNPCHandle()) == nullptr)
        throw CScriptError("LUAGlobal_CreateCaptainNPC - Failed to create CaptainNPC!");
    lua_pushinteger(L, std::int32_t(captain->GetNPCHandle().GetValue()));
    return 1;
}

int Global_CreateMarketNPC(CLuaState& state)
{
    return CreateMissionCharacter(state, CMarketNPC::TYPE, "Global_CreateMarketNPC");
}

int Global_CreateTavernNPC(CLuaState& state)
{
    return CreateMissionCharacter(state, CTavernNPC::TYPE, "Global_CreateTavernNPC");
}

int NPC_GetName(CLuaState& state)
{
    const CNPC& npc = LookupNPC(std::uint32_t(LuaCastInt(state, -1)), "NPC_GetName");
    return PushNameTable(state, npc.GetFirstNameId(), npc.GetLastNameId());
}

int NPC_SetName(CLuaState& state)
{
    lua_State* L = state;
    // Kept as an absolute index for the two field reads and for handing the very same table back
    // to the script.
    const int table = lua_gettop(L);
    CNPC& npc = LookupNPC(std::uint32_t(LuaCastInt(L, -2)), "NPC_SetName");
    const std::int32_t first = IntField(L, table, "FN");
    const std::int32_t last = IntField(L, table, "LN");
    npc.SetName(std::uint8_t(first), std::uint8_t(last));
    lua_pushvalue(L, table);
    return 1;
}

int NPC_GetNation(CLuaState& state)
{
    const CNPC& npc = LookupNPC(std::uint32_t(LuaCastInt(state, -1)), "NPC_GetNation");
    lua_pushinteger(state, npc.GetNation());
    return 1;
}

int NPC_SetNation(CLuaState& state)
{
    const std::int32_t nation = LuaCastInt(state, -1);
    // The handle is looked up even when the nation will be ignored, so a bad handle raises an
    // error whatever the nation is.
    CNPC& npc = LookupNPC(std::uint32_t(LuaCastInt(state, -2)), "NPC_SetNation");
    if (nation >= 0 && nation <= 3)
        npc.SetNation(std::uint8_t(nation));
    return 0;
}

int NPC_GetTown(CLuaState& state)
{
    const CNPC& npc = LookupNPC(std::uint32_t(LuaCastInt(state, -1)), "NPC_GetTown");
    lua_pushinteger(state, std::int32_t(npc.GetTown().GetValue()));
    return 1;
}

int NPC_SetTown(CLuaState& state)
{
    const std::uint32_t town = std::uint32_t(LuaCastInt(state, -1));
    CNPC& npc = LookupNPC(std::uint32_t(LuaCastInt(state, -2)), "NPC_SetTown");
    // A value that is no existing town leaves the character where it is, without an error.
    if (TownOf(town) != nullptr)
        npc.SetTown(CStadtHandle(town));
    return 0;
}

int NPC_SetPortrait(CLuaState& state)
{
    const std::uint32_t portrait = LuaCastUInt(state, -1);
    // The portrait keeps its low eight bits, so 300 arrives as 44.
    ArrowNPC(LuaCastUInt(state, -2)).SetPortrait(std::uint8_t(portrait));
    return 0;
}

int NPC_SetFlag(CLuaState& state)
{
    const std::uint32_t bits = std::uint32_t(LuaCastInt(state, -1));
    ArrowNPC(std::uint32_t(LuaCastInt(state, -2))).SetFlag(bits);
    return 0;
}

int NPC_ClearFlag(CLuaState& state)
{
    const std::uint32_t bits = std::uint32_t(LuaCastInt(state, -1));
    ArrowNPC(std::uint32_t(LuaCastInt(state, -2))).ClearFlag(bits);
    return 0;
}

int NPC_ForceToLeave(CLuaState& state)
{
    const std::uint32_t value = std::uint32_t(LuaCastInt(state, -1));
    CNPC* npc = GetNPCHandler().Get(CObjectHandle(value));
    if (npc == nullptr || (npc->GetType() != CMarketNPC::TYPE && npc->GetType() != CTavernNPC::TYPE)) {
        const CObjectHandle h(value);
        throw CScriptError(ScriptFormat("LUANPC_ForceToLeave - Bad npc handle ( %u || %u )", unsigned(h.GetSlotIndex()),
                                        unsigned(h.GetSerial())));
    }
    npc->ForceToLeave();
    return 0;
}

int NPC_SetTimer(CLuaState& state)
{
    // The time is checked before the character is fetched, so a past time raises an error for any
    // kind of character. A valid time has no effect on one that is not a tavern character.
    const std::uint32_t time = LuaCastUInt(state, -1);
    if (time <= g_Welt.GetTime())
        throw CScriptError("LUANPC_SetTimer - invalid timer value!");
    CNPC& npc = FetchNPC(LuaCastUInt(state, -2));
    if (npc.GetType() == CTavernNPC::TYPE)
        static_cast<CTavernNPC&>(npc).SetTimer(time);
    return 0;
}

int NPC_SetGoldStep(CLuaState&)
{
    return 0;
}

int NPC_SetTransferDir(CLuaState& state)
{
    CMarketNPC& market = MarketOf(FetchNPC(std::uint32_t(LuaCastInt(state, -2))),
                                  "LUANPC_SetTransferDir - NPC is not of type TYPE_MARKET");
    market.GetTransferRequest().SetDirection(std::uint32_t(LuaCastInt(state, -1)));
    return 0;
}

int NPC_AddGoods(CLuaState& state)
{
    CMarketNPC& market =
        MarketOf(FetchNPC(std::uint32_t(LuaCastInt(state, -3))), "LUANPC_AddGoods - NPC not of type TYPE_MARKET");
    const std::int32_t good = LuaCastInt(state, -2);
    market.GetTransferRequest().AddGoods(good, LuaCastInt(state, -1));
    return 0;
}

int NPC_SetUnlimitedTransfer(CLuaState& state)
{
    CMarketNPC& market =
        MarketOf(ArrowNPC(LuaCastUInt(state, -3)), "LUANPC_SetUnlimitedTransfer - not of type TYPE_MARKET");
    const std::int32_t good = LuaCastInt(state, -2);
    market.GetTransferRequest().SetUnlimited(good, LuaCastInt(state, -1));
    return 0;
}

int Town_GetGovernor(CLuaState& state)
{
    const CStadt* town = HandleObject<CStadtHandle>(state, -1, false);
    const CNPC* governor = town->GetGovernorNPC();
    state.PushInteger(governor != nullptr ? std::int32_t(governor->GetHandle().GetValue()) : -1);
    return 1;
}

namespace {

// Resolved afresh on each call through the player's handle, so no pointer to the wife is held
// between script calls.
CNPC* Wife()
{
    return GetPlayerHandle()->GetWife().Fetch();
}

}  // namespace

int Global_KidnapWife(CLuaState&)
{
    Wife()->SetKidnapped(1);
    return 0;
}

int Global_ReleaseWife(CLuaState&)
{
    Wife()->SetKidnapped(0);
    return 0;
}

namespace {

const SScriptFunctionEntry g_characterFunctions[] = {
    {"Global_CreateCaptainNPC", &Global_CreateCaptainNPC},
    {"Global_CreateMarketNPC", &Global_CreateMarketNPC},
    {"Global_CreateTavernNPC", &Global_CreateTavernNPC},
    {"NPC_GetName", &NPC_GetName},
    {"NPC_SetName", &NPC_SetName},
    {"NPC_GetNation", &NPC_GetNation},
    {"NPC_SetNation", &NPC_SetNation},
    {"NPC_GetTown", &NPC_GetTown},
    {"NPC_SetTown", &NPC_SetTown},
    {"NPC_SetPortrait", &NPC_SetPortrait},
    {"NPC_SetFlag", &NPC_SetFlag},
    {"NPC_ClearFlag", &NPC_ClearFlag},
    {"NPC_ForceToLeave", &NPC_ForceToLeave},
    {"NPC_SetTimer", &NPC_SetTimer},
    {"NPC_SetGoldStep", &NPC_SetGoldStep},
    {"NPC_SetTransferDir", &NPC_SetTransferDir},
    {"NPC_AddGoods", &NPC_AddGoods},
    {"NPC_SetUnlimitedTransfer", &NPC_SetUnlimitedTransfer},
    {"Town_GetGovernor", &Town_GetGovernor},
    {"Global_KidnapWife", &Global_KidnapWife},
    {"Global_ReleaseWife", &Global_ReleaseWife},
};

// The constructor runs during static initialisation, so nothing has to call it. The table has
// static storage, so its entries stay valid however long the registration refers to them.
struct SConnectAtStart {
    SConnectAtStart() { ConnectCharacterFunctions(g_characterFunctions); }
} g_connectAtStart;

}  // namespace
