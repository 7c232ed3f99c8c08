// The integer constants every registration sets as globals: event masks, menu and view codes,
// states, kinds, flags, goods, weapons, buildings, nations, ranks and ship types. BARREL_KG is
// the barrel size in force at the moment of registration.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <span>

struct SScriptConstant {
    const char* name;
    std::int32_t value;
    bool barrel;  // BARREL_KG: the barrel size, not the value
};

std::span<const SScriptConstant> ScriptConstants();
void SetScriptConstants(lua_State* L);
