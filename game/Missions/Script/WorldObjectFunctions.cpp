// The script functions that create and delete world objects: sea markers and triggers bound to
// the calling mission's filter, ships and convoys removed, and whether convoys and islands exist.
#include "Missions/CMission.h"
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Map/CNavData.h"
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

// Binds a marker made for the calling mission to it and answers its handle.
int BindMarker(CLuaState& state, CSeaMarker& marker, CMission& mission)
{
    marker.GetEventSource().InstallEventFilter(MARKER_FILTER, mission.GetHandle());
    state.PushInteger(std::int32_t(marker.GetHandle().GetValue()));
    return 1;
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
    const int result = BindMarker(state, *marker, mission);
    marker->SetFx(fx);
    return result;
}

int Global_CreateTrigger(CLuaState& state)
{
    lua_State* L = state;
    const std::uint32_t endTime = LuaCastUInt(L, -1);
    const std::uint8_t mode = std::uint8_t(LuaCastUInt(L, -2));
    const CConvoyHandle convoy(CConvoyHandle::Convert(LuaCastUInt(L, -3)));
    const std::uint16_t radius = std::uint16_t(LuaCastUInt(L, -4));
    std::int32_t x = 0, y = 0;
    ReadPosition(L, -5, x, y);
    CMission& mission = CallingMission();
    CSeaMarker* marker = CSeaMarker::CreateHideout(CSeaMarker::KIND_TRIGGER, std::int16_t(x), std::int16_t(y), endTime);
    if (marker == nullptr)
        throw CScriptError("LUAGlobal_CreateTrigger - failed to create trigger");
    marker->SetRadius(radius);
    marker->SetTriggerFilter(convoy, mode);
    return BindMarker(state, *marker, mission);
}

int Global_CreatePiratePosMarker(CLuaState& state)
{
    lua_State* L = state;
    std::int32_t x = 0, y = 0;
    ReadPosition(L, -1, x, y);
    const std::uint32_t pirate = LuaCastUInt(L, -2);
    CMission& mission = CallingMission();
    const CNavData* nav = CNavData::Get();
    if (nav == nullptr || !nav->IsWater(MapPos(x, y)))
        throw CScriptError(ScriptFormat("LUAGlobal_CreatePiratePosMarker - invalid map position (%i,%i)!", x, y));
    CSeaMarker* marker =
        pirate < 30 ? CSeaMarker::CreateHideout(CSeaMarker::KIND_PIRATE_POS, std::int16_t(x), std::int16_t(y), 0)
                    : nullptr;
    std::uint8_t* data = marker != nullptr ? marker->GetActionData() : nullptr;
    if (data == nullptr)
        throw CScriptError("LUAGlobal_CreatePiratePosMarker - failed to create SM!");
    data[0] = std::uint8_t(pirate);
    return BindMarker(state, *marker, mission);
}

int Global_DeleteShip(CLuaState& state)
{
    const CSchiffHandle ship(CSchiffHandle::Convert(std::uint32_t(LuaCastInt(state, 1))));
    ship.Fetch()->Destroy();
    return 0;
}

int Global_DeleteConvoy(CLuaState& state)
{
    const CConvoyHandle handle(CConvoyHandle::Convert(LuaCastUInt(state, -1)));
    CKonvoi* convoy = handle.Fetch();
    if (convoy->State != SHIPSTATE_BATTLE) {
        DestroyKonvoi(handle);
        return 0;
    }
    // A convoy in battle stays: its ships are left without hull.
    for (std::uint8_t i = 0; i < convoy->ShipCount && i < CConvoy::MAX_SHIPS; ++i)
        if (CSchiff* ship = g_Ships.Get(convoy->Ships[i]))
            ship->SetHull(0);
    return 0;
}

int Global_ConvoyExists(CLuaState& state)
{
    const CConvoyHandle convoy(CConvoyHandle::Convert(LuaCastUInt(state, -1)));
    state.PushInteger(g_Convoys.Get(convoy) != nullptr ? 1 : 0);
    return 1;
}

int Global_IslandExists(CLuaState& state)
{
    const CIslandHandle island(CIslandHandle::Convert(LuaCastUInt(state, -1)));
    state.PushInteger(g_Islands.Get(island) != nullptr ? 1 : 0);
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
    {"Global_CreateTrigger", &Global_CreateTrigger},
    {"Global_CreatePiratePosMarker", &Global_CreatePiratePosMarker},
    {"Global_DeleteShip", &Global_DeleteShip},
    {"Global_DeleteConvoy", &Global_DeleteConvoy},
    {"Global_ConvoyExists", &Global_ConvoyExists},
    {"Global_IslandExists", &Global_IslandExists},
    {"Global_IsIslandActive", &Island_IsActive},
};

}  // namespace

std::span<const SScriptFunctionEntry> WorldObjectFunctions()
{
    return g_functions;
}
