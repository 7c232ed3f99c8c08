// The script functions that create and delete world objects: sea markers bound to the calling
// mission's filter.
#include "Missions/CMission.h"
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/Map/CSeaMarker.h"

#include "OrvaneException.h"

namespace {

// A marker made for a mission tells it when it is triggered and when it goes.
constexpr std::uint32_t MARKER_FILTER = 48;

CMission& CallingMission()
{
    CMission* m = CMission::CalledMission();
    if (m == nullptr)
        throw NOrvane::CException(0, "CMission::CalledMission - No mission on call stack!");
    return *m;
}

int Global_CreateSeaMarker(CLuaState& state)
{
    lua_State* L = state;
    const std::uint32_t endTime = std::uint32_t(LuaCastInt(L, -1));
    const int place = lua_gettop(L) - 1;
    const std::uint32_t fx = std::uint32_t(LuaCastInt(L, -3));
    CMission& mission = CallingMission();
    CSeaMarker* marker = nullptr;
    lua_getfield(L, place, "X");
    const bool free = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (free) {
        marker = CSeaMarker::Create(CSeaMarker::KIND_CHEST, 255, endTime);
    } else {
        std::int32_t x = 0, y = 0;
        ReadPosition(L, place, x, y);
        marker = CSeaMarker::CreateHideout(CSeaMarker::KIND_CHEST, std::int16_t(x), std::int16_t(y), endTime);
    }
    if (marker == nullptr)
        throw CScriptError("LUAGlobal_CreateSeaMarker - Failed to create seamarker!");
    marker->GetEventSource().InstallEventFilter(MARKER_FILTER, mission.GetHandle());
    marker->SetFx(fx);
    state.PushInteger(std::int32_t(marker->GetHandle().GetValue()));
    return 1;
}

int Global_DeleteSeaMarker(CLuaState& state)
{
    CSeaMarker* marker = g_SeaMarkers.Get(ReadHandle<CSeaMarkerHandle>(state, -1));
    if (marker == nullptr)
        throw CScriptError("LUAGlobal_DeleteSeaMarker - Error executing function!");
    marker->Destroy();
    return 0;
}

const SScriptFunctionEntry g_functions[] = {
    {"Global_CreateSeaMarker", &Global_CreateSeaMarker},
    {"Global_DeleteSeaMarker", &Global_DeleteSeaMarker},
};

}  // namespace

std::span<const SScriptFunctionEntry> WorldObjectFunctions()
{
    return g_functions;
}
