/*
 * Delivers one event to the mission on call: finds the callback in the mission's type table, calls
 * it with the instance table and the arguments, and passes on the results.
 */
#include "Missions/CMissionEvent.h"

#include "Missions/CMission.h"
#include "Missions/Script/CScriptContext.h"

bool CMissionEvent::Work() const
{
    CMission* mission = CMission::CalledMission();
    if (mission == nullptr)
        return false;
    CScriptContext& context = MissionScriptContext();
    lua_State* L = context.State();
    CLuaStackGuard guard(L);
    const int type = mission->PushTypeTable();
    if (Required()) {
        GetTableVar(L, type, Callback(), ELuaType::FUNCTION);
    } else {
        lua_pushnil(L);
        if (lua_istable(L, type)) {
            lua_pop(L, 1);
            lua_getfield(L, type, Callback());
        }
        if (!lua_isfunction(L, -1))
            return MissingAnswer();
    }
    mission->PushInstanceTable();
    const int n = PushArguments(L);
    // This is the function's own slot, where its first result lands: function at 2, self at 3, two
    // arguments, top 5, so 5 - 2 - 1 = 2.
    const int first = lua_gettop(L) - n - 1;
    context.CallFunction(n + 1, ResultCount());
    if (ResultCount() > 0)
        TakeResults(L, first, *mission);
    return true;
}
