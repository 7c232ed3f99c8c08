// The script functions of pirate islands and sea markers: whether an island is active; a
// marker's position, visibility radius, life span, effect and the pirate of a pirate position.
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Map/CSeaMarker.h"

#include <algorithm>

int Island_IsActive(CLuaState& state)
{
    const CIslandHandle island(CIslandHandle::Convert(LuaCastUInt(state, -1)));
    state.PushInteger(island->IsActive() ? 1 : 0);
    return 1;
}

namespace {

int SeaMarker_GetPos(CLuaState& state)
{
    const CSeaMarkerHandle marker = ReadHandle<CSeaMarkerHandle>(state, -1);
    const MapPos at = marker->GetPosition();
    PushPosition(state, at.x, at.y);
    return 1;
}

int SeaMarker_SetVisibilityRadius(CLuaState& state)
{
    const CSeaMarkerHandle marker = ReadHandle<CSeaMarkerHandle>(state, -2);
    const std::int16_t r = std::int16_t(LuaCastInt(state, -1));
    marker->SetRadius(std::uint16_t(std::clamp<std::int16_t>(r, 0, 100)));
    return 0;
}

int SeaMarker_AutoExtendLifeSpan(CLuaState& state)
{
    const CSeaMarkerHandle marker(CSeaMarkerHandle::Convert(LuaCastUInt(state, -2)));
    const bool on = LuaCastUInt(state, -1) != 0;
    marker->SetAutoExtend(on);
    return 0;
}

int SeaMarker_SetFX(CLuaState& state)
{
    const CSeaMarkerHandle marker(CSeaMarkerHandle::Convert(LuaCastUInt(state, -2)));
    const std::uint32_t fx = LuaCastUInt(state, -1);
    marker->SetFx(fx);
    return 0;
}

int SeaMarker_SetPirateData(CLuaState& state)
{
    const CSeaMarkerHandle marker(CSeaMarkerHandle::Convert(LuaCastUInt(state, -2)));
    const std::uint8_t pirate = std::uint8_t(LuaCastUInt(state, -1));
    std::uint8_t* data = marker->GetActionData();
    if (pirate >= 30 || data == nullptr)
        throw CScriptError("LUASeaMarker_SetPirateData - invalid pirate id");
    data[0] = pirate;
    return 0;
}

const SScriptFunctionEntry g_functions[] = {
    {"Island_IsActive", &Island_IsActive},
    {"SeaMarker_GetPos", &SeaMarker_GetPos},
    {"SeaMarker_SetVisibilityRadius", &SeaMarker_SetVisibilityRadius},
    {"SeaMarker_AutoExtendLifeSpan", &SeaMarker_AutoExtendLifeSpan},
    {"SeaMarker_SetFX", &SeaMarker_SetFX},
    {"SeaMarker_SetPirateData", &SeaMarker_SetPirateData},
};

}  // namespace

std::span<const SScriptFunctionEntry> OfficeIslandMarkerFunctions()
{
    return g_functions;
}
