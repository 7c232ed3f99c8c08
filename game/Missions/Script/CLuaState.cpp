/*
 * Implements the checked access to Lua stack values that script functions use for their arguments
 * and for table fields. The casts test the kind first and throw CScriptError on a mismatch, so a
 * wrong argument does not silently become 0. GetTableVar and GetTableVarAt fetch a field, check it
 * with HasLuaType and leave it on the stack for the caller to read and pop. The helpers that
 * convert a text push a temporary and pop it again, which leaves the stack height unchanged.
 */
#include "Missions/Script/CLuaState.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string ScriptFormat(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::va_list copy;
    // Measuring consumes an argument list, so the first pass works on a copy and the second on the
    // original. An empty result or a formatting error (n <= 0) gives an empty string.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        std::vector<char> buffer(std::size_t(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        out.assign(buffer.data(), std::size_t(n));
    }
    va_end(args);
    return out;
}

void CLuaState::SetTablePairs(int tablePosition)
{
    // Each lua_settable pops a key and its value. With the table at 3 and the top at 7, (7 - 3) /
    // 2 = 2 pairs are stored. The position must be absolute because the top moves, and for a key
    // pushed twice the first pair wins, being stored last.
    for (int n = (lua_gettop(m_state) - tablePosition) / 2; n > 0; --n)
        lua_settable(m_state, tablePosition);
}

bool LuaIsNumber(lua_State* L, int position)
{
    if (lua_type(L, position) == LUA_TNUMBER)
        return lua_isinteger(L, position) != 0;
    // "12" passes and "1.5" does not. lua_stringtonumber pushes its result only on success, so
    // only that path has something to pop.
    if (lua_type(L, position) != LUA_TSTRING)
        return false;
    // A text that reads as an integer passes, as the original runtime converted such texts.
    if (lua_stringtonumber(L, lua_tostring(L, position)) == 0)
        return false;
    const bool integer = lua_isinteger(L, -1) != 0;
    lua_pop(L, 1);
    return integer;
}

bool LuaIsFloat(lua_State* L, int position)
{
    return lua_type(L, position) == LUA_TNUMBER && lua_isinteger(L, position) == 0;
}

std::int32_t LuaToNumber(lua_State* L, int position)
{
    lua_Integer v = 0;
    if (lua_type(L, position) == LUA_TNUMBER) {
        v = lua_tointeger(L, position);
    } else if (lua_type(L, position) == LUA_TSTRING && lua_stringtonumber(L, lua_tostring(L, position)) != 0) {
        v = lua_tointeger(L, -1);
        lua_pop(L, 1);
    }
    // Keeps the low 32 bits: 4294967297 becomes 1 and 2147483648 becomes -2147483648. Values that
    // are neither numbers nor numeric texts arrive here as 0.
    return std::int32_t(std::uint32_t(std::uint64_t(v)));
}

std::int32_t LuaCastInt(lua_State* L, int position)
{
    if (!LuaIsNumber(L, position))
        throw CScriptError("Bad lua cast (int)\n");
    return LuaToNumber(L, position);
}

std::uint32_t LuaCastUInt(lua_State* L, int position)
{
    if (!LuaIsNumber(L, position))
        throw CScriptError("Bad lua cast (unsigned int)\n");
    // Negative integers pass and wrap: -1 becomes 4294967295.
    return std::uint32_t(LuaToNumber(L, position));
}

std::string LuaCastString(lua_State* L, int position)
{
    const int type = lua_type(L, position);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        throw CScriptError("Bad lua cast (const char*)\n");
    if (type == LUA_TNUMBER) {
        // Numbers are given as their text without changing the value on the stack.
        lua_pushvalue(L, position);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    std::size_t n = 0;
    // Taking the length along keeps zero bytes inside the text.
    const char* text = lua_tolstring(L, position, &n);
    return std::string(text, n);
}

double LuaCastFloat(lua_State* L, int position)
{
    // Integers and numeric texts are refused: 3.0 passes, 3 raises.
    if (!LuaIsFloat(L, position))
        throw CScriptError("Bad lua cast (double)\n");
    return lua_tonumber(L, position);
}

bool HasLuaType(lua_State* L, int position, ELuaType type)
{
    switch (type) {
    case ELuaType::NUMBER:
        return LuaIsNumber(L, position);
    case ELuaType::TABLE:
        return lua_istable(L, position);
    case ELuaType::FUNCTION:
        return lua_isfunction(L, position);
    case ELuaType::STRING:
        return lua_type(L, position) == LUA_TSTRING || lua_type(L, position) == LUA_TNUMBER;
    }
    return false;
}

bool GetTableVar(lua_State* L, int tablePosition, const char* key, ELuaType type)
{
    if (key != nullptr && lua_istable(L, tablePosition)) {
        // Pushing the key shifts relative positions, hence the absolute tablePosition.
        lua_pushstring(L, key);
        lua_gettable(L, tablePosition);
        if (HasLuaType(L, -1, type))
            return true;
        lua_pop(L, 1);
    }
    throw CScriptError(ScriptFormat("GetTableVar - variable '%s' does not exist or is of wrong type!", key ? key : ""));
}

bool GetTableVarAt(lua_State* L, int tablePosition, int keyPosition, ELuaType type)
{
    if (lua_istable(L, tablePosition)) {
        lua_pushvalue(L, keyPosition);
        lua_gettable(L, tablePosition);
        if (HasLuaType(L, -1, type))
            return true;
        lua_pop(L, 1);
    }
    // The text is taken from a copy because lua_tostring would turn a numeric key into a string in
    // place. A key that is neither text nor number shows up as an empty name.
    lua_pushvalue(L, keyPosition);
    const char* text = lua_tostring(L, -1);
    std::string key = text ? text : "";
    lua_pop(L, 1);
    throw CScriptError(ScriptFormat("GetTableVar - variable '%s' does not exist or is of wrong type!", key.c_str()));
}
