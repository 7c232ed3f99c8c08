/*
 * Carries out the script calls that act for the calling mission: its timers and state, popups,
 * event filters and new missions. Most functions read their arguments first and then ask Caller
 * for the mission, which throws outside a mission call. Script_Register builds a Lua table per
 * script whose T_COUNT field is the kind of counter Script_SetTimer raises, while STATE goes into
 * the mission's instance table. Countdowns, filters and most timers are given the mission's
 * handle, not a pointer, because they stay behind after the call returns.
 */
#include "Missions/Script/MissionFunctions.h"

#include "Missions/CEventCountdown.h"
#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/CScriptContext.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/CEventMission.h"
#include "Simulation/Events/CEventRealTimeTimer.h"
#include "Simulation/Events/CEventScriptTimer.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Events/Messages/CRTEventSystem.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CQuestionStore.h"

#include "OrvaneException.h"

#include <memory>

namespace {

// The calling mission; a handle on the stack that no longer resolves counts as none.
CMission& Caller()
{
    CMission* m = CMission::CalledMission();
    if (m == nullptr)
        throw NOrvane::CException(0, "CMission::CalledMission - No mission on call stack!");
    return *m;
}

void SetState(CMission& mission, std::int32_t state)
{
    lua_State* L = MissionScriptContext().State();
    // The guard puts the stack back on every way out, so neither the early return nor the end has
    // to pop the table. Without an instance table the state is not stored and no error is raised.
    CLuaStackGuard guard(L);
    const int t = mission.PushInstanceTable();
    if (!lua_istable(L, t))
        return;
    lua_pushinteger(L, state);
    lua_setfield(L, t, "STATE");
}

// A global that is missing or not a number reads as 0. The value is taken before the pop, and the
// stack is left as it was.
std::int32_t GlobalNumber(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    const std::int32_t v = LuaIsNumber(L, -1) ? LuaToNumber(L, -1) : 0;
    lua_pop(L, 1);
    return v;
}

// A countdown of the real-time queue: the mission hears it when it still exists.
class CMissionCountdown : public CRTEventBase {
public:
    CMissionCountdown(CMissionHandle mission, std::uint32_t value) : m_mission(mission), m_value(value) {}
    void Fire() override
    {
        // The handle is resolved only when the countdown fires, because the mission may have ended
        // in the meantime. In that case nothing happens.
        if (CMission* m = m_mission.Resolve())
            RunReported([&] { m->Call(CEventCountdown(m_value)); });
    }

private:
    CMissionHandle m_mission;
    std::uint32_t m_value;
};

}  // namespace

// Enters a script type in SCRIPT_TABLE under its name, with its group, its type and fresh
// counters, and returns the new table. Registering a name again replaces the old entry, so its
// counters start over.
int Script_Register(CLuaState& state)
{
    lua_State* L = state;
    const int name = lua_gettop(L) - 2;
    // Lua accepts neither nil nor NaN as a table key, so both are refused before the table is
    // touched. Only NaN differs from itself, which is what the second comparison detects.
    if (name < 1 || lua_isnil(L, name) ||
        (lua_type(L, name) == LUA_TNUMBER && lua_tonumber(L, name) != lua_tonumber(L, name)))
        throw CScriptError("Bad lua cast (const char*)\n");
    lua_getglobal(L, "SCRIPT_TABLE");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // Setting the global pops a value, so a copy is pushed first and the new table stays on
        // the stack for the steps below.
        lua_pushvalue(L, -1);
        lua_setglobal(L, "SCRIPT_TABLE");
    }
    const int scripts = lua_gettop(L);
    lua_newtable(L);
    const int type = lua_gettop(L);
    lua_pushvalue(L, name + 2);
    lua_setfield(L, type, "TYPE");
    lua_pushvalue(L, name + 1);
    lua_setfield(L, type, "GROUP");
    for (const auto& [field, value] : {std::pair{"T_COUNT", 0}, {"M_COUNT", 1}, {"I_COUNT", 0}}) {
        lua_pushinteger(L, value);
        lua_setfield(L, type, field);
    }
    // Name and table are pushed as copies because lua_settable pops both. That leaves the type
    // table on top as the result.
    lua_pushvalue(L, name);
    lua_pushvalue(L, type);
    lua_settable(L, scripts);
    return 1;
}

int Script_SetTimer(CLuaState& state)
{
    // Read before anything is pushed, since index -1 would then no longer be the argument.
    const std::uint32_t time = std::uint32_t(LuaCastInt(state, -1));
    CMission& mission = Caller();
    lua_State* L = state;
    const int type = mission.PushTypeTable();
    GetTableVar(L, type, "T_COUNT", ELuaType::NUMBER);
    const std::int32_t count = LuaToNumber(L, -1);
    lua_pop(L, 1);
    // The count rises first: a time the queue refuses leaves it raised (a load counts the timers
    // again).
    lua_pushinteger(L, count + 1);
    lua_setfield(L, type, "T_COUNT");
    lua_pop(L, 1);
    // This timer is tied to the script's name, not to the calling mission's handle as in
    // Global_CreateTimer.
    SetScriptTimer(mission.GetScriptName(), time);
    return 0;
}

// Sets the running state from the C++ constant, whereas Mission_Complete takes its two end states
// from Lua globals.
int Mission_Accept(CLuaState& /*state*/)
{
    CMission& mission = Caller();
    CHaendler* player = GetPlayerHandle().Fetch();
    SetState(mission, CMission::MSTATE_RUNNING);
    player->IncMissionCounter();
    return 0;
}

int Mission_Complete(CLuaState& state)
{
    lua_State* L = state;
    const std::int32_t achieved = LuaCastInt(L, -2);
    const std::uint32_t entry = LuaCastUInt(L, -1);
    CMission& mission = Caller();
    CHaendler* player = GetPlayerHandle().Resolve();
    // Without a player in use neither state, counter, message nor letter changes. The missing
    // calling mission is still reported, as Caller has run by then.
    if (player == nullptr || !player->IsInUse())
        return 0;
    // Only success raises the player's count of missions done. Both outcomes set a state and post
    // a message of their own.
    if (achieved != 0) {
        player->IncMissionsDone();
        SetState(mission, GlobalNumber(L, "MSTATE_ACHIEVED"));
        GetMessageSystem().PostMessage(2, CStadtHandle().GetValue(), -1, -1);
    } else {
        SetState(mission, GlobalNumber(L, "MSTATE_FAILED"));
        GetMessageSystem().PostMessage(3, CStadtHandle().GetValue(), -1, -1);
    }
    CLetterBase* letter = GetLetterHandler().Get(CLetterHandle(CLetterHandle::Convert(entry)));
    // The letter is optional: an entry that finds none, or a letter of another type, leaves the
    // mission completed and changes no text. A letter of type 15 gets the outcome appended and is
    // closed.
    if (letter != nullptr && letter->GetTypeId() == 15) {
        std::u16string text;
        letter->GetText(text);
        text += LoadText(achieved != 0 ? "ID_MISSION_ACHIEVED" : "ID_MISSION_FAILED");
        letter->SetText(text);
        letter->SetClosed(true);
    }
    return 0;
}

int Global_CreateTimer(CLuaState& state)
{
    const std::uint32_t time = LuaCastUInt(state, -1);
    CMission& mission = Caller();
    // The time is absolute and must lie ahead: the current tick is refused as well.
    if (time <= g_Welt.GetTime())
        throw CScriptError("LUAGlobal_CreateTimer - Invalid timer value!");
    CEventHandle timer;
    CreateScriptTimer(timer, mission.GetHandle(), time);
    state.PushInteger(std::int32_t(timer.GetValue()));
    return 1;
}

int Global_CreateRTTimer(CLuaState& state)
{
    const std::uint32_t delay = LuaCastUInt(state, -2);
    const std::uint32_t step = LuaCastUInt(state, -1);
    CMission& mission = Caller();
    CEventHandle timer;
    // The delay is turned into an absolute moment of play time, not world time: at 600 seconds
    // played, a delay of 30 gives 630.
    CreateRTTimer(timer, mission.GetHandle(), std::uint32_t(g_GameFlow.GetPlaySeconds()) + delay, step);
    state.PushInteger(std::int32_t(timer.GetValue()));
    return 1;
}

int Global_DeleteTimer(CLuaState& state)
{
    const CEventHandle timer(CEventHandle::Convert(std::uint32_t(LuaCastInt(state, -1))));
    CMission& mission = Caller();
    CEventBase* event = g_EventSystem.GetEvent(timer);
    bool allowed = false;
    // A mission timer may be deleted only by the mission it belongs to.
    if (event != nullptr && event->GetClassId() == CEventMission::CLASS_ID)
        allowed = static_cast<CEventMission*>(event)->mission == mission.GetHandle();
    // A play-time timer of any mission.
    else if (event != nullptr && event->GetClassId() == CEventRealTimeTimer::CLASS_ID)
        allowed = true;
    // DestroyEvent runs only if deletion is allowed. An unknown handle, another mission's timer
    // and a failed removal all end in the same error.
    if (!allowed || !DestroyEvent(event))
        throw CScriptError("LUAGlobal_DeleteEvent - Error executing function!");
    return 0;
}

int Global_CreateCountdown(CLuaState& state)
{
    const std::int32_t value = LuaCastInt(state, -2);
    const std::int32_t delay = LuaCastInt(state, -1);
    CMission& mission = Caller();
    // The queue takes over ownership of the countdown. The value comes back to the mission in the
    // event it receives, so a script can tell its countdowns apart.
    GetRTEventSystem()->AddCountdown(std::make_unique<CMissionCountdown>(mission.GetHandle(), std::uint32_t(value)),
                                     std::uint32_t(delay));
    return 0;
}

int Global_CreateMission(CLuaState& state)
{
    const std::string name = LuaCastString(state, -2);
    const std::int32_t town = LuaCastInt(state, -1);
    SMissionCreate record;
    record.town = CStadtHandle(CStadtHandle::Convert(std::uint32_t(town)));
    record.trader = GetPlayerHandle();
    // The record points into the local string, which must therefore stay alive until Create has
    // returned.
    record.script = name.c_str();
    const CMissionHandle handle = GetMissionHandler().Create(record);
    state.PushInteger(std::int32_t(handle.GetValue()));
    return 1;
}

int Global_CreatePopup(CLuaState& /*state*/)
{
    CMission& mission = Caller();
    GetQuestionStore().Add(21, mission.GetHandle().GetValue(), 0, 0);
    return 0;
}

// Packs three goods of 5 bits each and three amounts of 16 bits into two words. Goods {1, 2, 3}
// with amounts {10, 20, 30} give first = 1 + 64 + 3072 + 327680 = 330817 and second = 20 + 1966080
// = 1966100. An unset good of -1 becomes 31, and amounts keep only their low 16 bits.
void PackGoodsPopup(const int goods[3], const int amounts[3], std::uint32_t& first, std::uint32_t& second)
{
    first = (std::uint32_t(goods[0]) & 31) | (std::uint32_t(goods[1]) & 31) << 5 |
            (std::uint32_t(goods[2]) & 31) << 10 | (std::uint32_t(amounts[0]) & 0xffff) << 15;
    second = (std::uint32_t(amounts[1]) & 0xffff) | (std::uint32_t(amounts[2]) & 0xffff) << 16;
}

int Global_CreateGoodsPopup(CLuaState& state)
{
    lua_State* L = state;
    int goods[3] = {-1, -1, -1};
    int amounts[3] = {0, 0, 0};
    const int top = lua_gettop(L);
    // Reading stops at the first entry that is not a number and the rest keep their defaults, so
    // goods {4, 7} become {4, 7, -1}. An argument that is no table leaves all three defaults.
    auto read = [&](int table, int(&out)[3]) {
        if (table < 1 || !lua_istable(L, table))
            return;
        for (int i = 0; i < 3; ++i) {
            lua_rawgeti(L, table, i + 1);
            const bool number = LuaIsNumber(L, -1);
            if (number)
                out[i] = LuaToNumber(L, -1);
            lua_pop(L, 1);
            if (!number)
                return;
        }
    };
    read(top - 1, goods);
    read(top, amounts);
    CMission& mission = Caller();
    std::uint32_t first = 0, second = 0;
    PackGoodsPopup(goods, amounts, first, second);
    GetQuestionStore().Add(23, mission.GetHandle().GetValue(), first, second);
    return 0;
}

int Global_ThrowException(CLuaState& state)
{
    lua_State* L = state;
    const int t = lua_type(L, -1);
    const std::string text =
        lua_gettop(L) >= 1 && (t == LUA_TSTRING || t == LUA_TNUMBER) ? LuaCastString(L, -1) : "<missing user string>";
    throw CScriptError("LUA Script Exception - " + text);
}

int Global_InstallEventFilter(CLuaState& state)
{
    const std::uint32_t mask = std::uint32_t(LuaCastInt(state, -1));
    // The filter is stored for the pair of mask and calling mission, so a script takes it off
    // again by passing the same mask from the same mission.
    g_Welt.GetEventSource().InstallEventFilter(mask, Caller().GetHandle());
    return 0;
}

int Global_UnInstallEventFilter(CLuaState& state)
{
    const std::uint32_t mask = std::uint32_t(LuaCastInt(state, -1));
    g_Welt.GetEventSource().UnInstallEventFilter(mask, Caller().GetHandle());
    return 0;
}

int Town_InstallEventFilter(CLuaState& state)
{
    const CStadtHandle town(std::uint32_t(LuaCastInt(state, -2)));
    const std::uint32_t mask = std::uint32_t(LuaCastInt(state, -1));
    // The mission is found before the town is touched, so a call from outside a mission throws
    // without installing anything. The convoy and sea-marker versions keep this order.
    const CMissionHandle mission = Caller().GetHandle();
    town->GetEventSource().InstallEventFilter(mask, mission);
    return 0;
}

int Town_UnInstallEventFilter(CLuaState& state)
{
    const CStadtHandle town(std::uint32_t(LuaCastInt(state, -2)));
    const std::uint32_t mask = std::uint32_t(LuaCastInt(state, -1));
    const CMissionHandle mission = Caller().GetHandle();
    town->GetEventSource().UnInstallEventFilter(mask, mission);
    return 0;
}

int Convoy_InstallEventFilter(CLuaState& state)
{
    const CConvoyHandle convoy(std::uint32_t(LuaCastInt(state, -2)));
    const std::uint32_t mask = std::uint32_t(LuaCastInt(state, -1));
    const CMissionHandle mission = Caller().GetHandle();
    convoy->GetEventSource().InstallEventFilter(mask, mission);
    return 0;
}

int Convoy_UnInstallEventFilter(CLuaState& state)
{
    const CConvoyHandle convoy(std::uint32_t(LuaCastInt(state, -2)));
    const std::uint32_t mask = std::uint32_t(LuaCastInt(state, -1));
    const CMissionHandle mission = Caller().GetHandle();
    convoy->GetEventSource().UnInstallEventFilter(mask, mission);
    return 0;
}

// Works like the town and convoy versions, with the marker's own event source: the handle is the
// first argument and the mask the last.
int SeaMarker_InstallEventFilter(CLuaState& state)
{
    const CSeaMarkerHandle marker(std::uint32_t(LuaCastInt(state, -2)));
    const std::uint32_t mask = std::uint32_t(LuaCastInt(state, -1));
    const CMissionHandle mission = Caller().GetHandle();
    marker->GetEventSource().InstallEventFilter(mask, mission);
    return 0;
}
