// The mission API in the Lua state: RegisterScriptFunctions builds it in a fresh globals table
// (libraries, GLOBALS, the script functions of the catalogue, the constants, the nil operations
// and the error hook). Every registration gives the same API; nothing of an earlier one stays.
#pragma once

#include "Missions/Script/CScriptContext.h"

#include <span>

struct SScriptFunctionEntry {
    const char* name;
    ScriptFunction function;
};

// The catalogue of the script functions, in registration order.
std::span<const SScriptFunctionEntry> ScriptFunctionCatalogue();

void RegisterScriptFunctions();
// The same in another state (tests, the credits screen's own state).
void RegisterScriptFunctions(lua_State* L);
