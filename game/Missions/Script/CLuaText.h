// Lua tables as the savegame keeps them: Lua source text, one entry a line, keys in brackets.
// The writer walks keys in sorted order, so the same table always gives the same text; texts
// are quoted so that they read back as written, floats read back as floats, functions and
// values of other kinds are left out, and a table met again inside itself is left out. The
// reader understands exactly this grammar (and the older one without escapes): it builds the
// tables itself and never runs a saved text as code.
#pragma once

#include <lua.hpp>

#include <string>

// The value on top of the stack as text ("" for a value that is not a table); not popped.
std::string WriteLuaValue(lua_State* L);

// Reads "<name> = <value>" and pushes the value. A text that does not follow the grammar, or
// names another global, throws NOrvane::CException "ReadLuaValue - bad saved table text (%s) at
// %u" and pushes nothing.
void ReadLuaAssignment(lua_State* L, const std::string& text, const char* name);

// Saves before 1049: a run of digits and full stops after a space or a minus sign becomes the
// integer of its digits up to the first full stop.
std::string ConvertOldNumberText(const std::string& text);
