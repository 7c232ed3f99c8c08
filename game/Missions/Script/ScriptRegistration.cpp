#include "Missions/Script/ScriptRegistration.h"

#include "Missions/Script/MissionFunctions.h"
#include "Missions/Script/ScriptConstants.h"
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptLibrary.h"

#include <iterator>
#include <span>
#include <vector>

namespace {

const SScriptFunctionEntry g_missionFunctions[] = {
    {"Script_Register", &Script_Register},
    {"Script_SetTimer", &Script_SetTimer},
    {"Mission_Accept", &Mission_Accept},
    {"Mission_Complete", &Mission_Complete},
    {"Global_CreateTimer", &Global_CreateTimer},
    {"Global_CreateRTTimer", &Global_CreateRTTimer},
    {"Global_DeleteTimer", &Global_DeleteTimer},
    {"Global_CreateCountdown", &Global_CreateCountdown},
    {"Global_CreateMission", &Global_CreateMission},
    {"Global_CreatePopup", &Global_CreatePopup},
    {"Global_CreateGoodsPopup", &Global_CreateGoodsPopup},
    {"Global_ThrowException", &Global_ThrowException},
    {"Global_InstallEventFilter", &Global_InstallEventFilter},
    {"Global_UnInstallEventFilter", &Global_UnInstallEventFilter},
    {"Town_InstallEventFilter", &Town_InstallEventFilter},
    {"Town_UnInstallEventFilter", &Town_UnInstallEventFilter},
    {"Convoy_InstallEventFilter", &Convoy_InstallEventFilter},
    {"Convoy_UnInstallEventFilter", &Convoy_UnInstallEventFilter},
    {"SeaMarker_InstallEventFilter", &SeaMarker_InstallEventFilter},
};

// The town characters' group, which their own layer connects while the program starts (empty
// until then): one span, set before the catalogue is first built and read only by it.
constinit std::span<const SScriptFunctionEntry> g_characterFunctions;

// The nil operations: each closure knows its event's name.
int NilOperation(lua_State* L)
{
    return RaiseNilOperation(L, lua_tostring(L, lua_upvalueindex(1)));
}

// The error hook: an error raised through it ends in the report like any other.
int ErrorMessage(lua_State* L)
{
    lua_settop(L, 1);
    return lua_error(L);
}

}  // namespace

std::span<const SScriptFunctionEntry> ScriptFunctionCatalogue()
{
    static const std::vector<SScriptFunctionEntry> catalogue = [] {
        std::vector<SScriptFunctionEntry> all(std::begin(g_missionFunctions), std::end(g_missionFunctions));
        all.insert(all.end(), g_characterFunctions.begin(), g_characterFunctions.end());
        for (const auto group : {GlobalWorldFunctions(), GlobalInterfaceFunctions(), GlobalEconomyFunctions(),
                                 WorldObjectFunctions(), TownFunctions(), ConvoyShipCaptainFunctions(),
                                 PlayerTraderNationFunctions(), OfficeIslandMarkerFunctions()})
            all.insert(all.end(), group.begin(), group.end());
        return all;
    }();
    return catalogue;
}

void ConnectCharacterFunctions(std::span<const SScriptFunctionEntry> group)
{
    g_characterFunctions = group;
}

void RegisterScriptFunctions(lua_State* L)
{
    // A fresh globals table with the libraries.
    lua_newtable(L);
    lua_rawseti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    InstallScriptLibraries(L);
    lua_newtable(L);
    lua_setglobal(L, "GLOBALS");
    for (const SScriptFunctionEntry& e : ScriptFunctionCatalogue())
        RegisterScriptFunction(L, e.name, e.function);
    SetScriptConstants(L);
    // Arithmetic and order comparisons with nil report the operation ("le" is the old "lt").
    lua_pushnil(L);
    lua_newtable(L);
    const struct {
        const char* field;
        const char* event;
    } ops[] = {{"__add", "add"}, {"__sub", "sub"}, {"__mul", "mul"}, {"__div", "div"}, {"__lt", "lt"}, {"__le", "lt"}};
    for (const auto& op : ops) {
        lua_pushstring(L, op.event);
        lua_pushcclosure(L, &NilOperation, 1);
        lua_setfield(L, -2, op.field);
    }
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
    lua_pushcfunction(L, &ErrorMessage);
    lua_setglobal(L, "_ERRORMESSAGE");
}

void RegisterScriptFunctions()
{
    CScriptContext& context = MissionScriptContext();
    context.Protected([&] { RegisterScriptFunctions(context.State()); });
}
