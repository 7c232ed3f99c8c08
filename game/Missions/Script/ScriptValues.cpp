#include "Missions/Script/ScriptValues.h"

void PushPosition(lua_State* L, std::int32_t x, std::int32_t y)
{
    lua_createtable(L, 0, 2);
    lua_pushinteger(L, std::int16_t(x));
    lua_setfield(L, -2, "X");
    lua_pushinteger(L, std::int16_t(y));
    lua_setfield(L, -2, "Y");
}

std::int32_t ReadTableField(lua_State* L, int position, const char* key, bool isUnsigned)
{
    const int table = lua_absindex(L, position);
    if (!lua_istable(L, table))
        throw CScriptError(isUnsigned ? "Bad lua cast (unsigned int)\n" : "Bad lua cast (int)\n");
    CLuaStackGuard guard(L);
    lua_getfield(L, table, key);
    return isUnsigned ? std::int32_t(LuaCastUInt(L, -1)) : LuaCastInt(L, -1);
}

void ReadPosition(lua_State* L, int position, std::int32_t& x, std::int32_t& y, bool isUnsigned)
{
    x = ReadTableField(L, position, "X", isUnsigned);
    y = ReadTableField(L, position, "Y", isUnsigned);
}

void PushHandleList(lua_State* L, const std::vector<std::uint32_t>& handles)
{
    lua_createtable(L, int(handles.size()), 1);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        lua_pushinteger(L, std::int32_t(handles[i]));
        lua_rawseti(L, -2, lua_Integer(i));
    }
    lua_pushinteger(L, std::int32_t(handles.size()));
    lua_setfield(L, -2, "size");
}
