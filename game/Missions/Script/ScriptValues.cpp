/*
 * Converts between C++ values and the tables and integers that script functions exchange. The Push
 * functions leave one new value on the stack, and the Read functions take a stack position and
 * throw when the cast fails. Handles travel as signed 32-bit integers with their bits unchanged.
 */
#include "Missions/Script/ScriptValues.h"

#include "Missions/CMission.h"

#include "OrvaneException.h"

CMission& CallingMission()
{
    CMission* m = CMission::CalledMission();
    if (m == nullptr)
        throw NOrvane::CException(0, "CMission::CalledMission - No mission on call stack!");
    return *m;
}

std::u16string MissionText(const std::string& textId)
{
    return CallingMission().FormatText(textId);
}

void PushPosition(lua_State* L, std::int32_t x, std::int32_t y)
{
    lua_createtable(L, 0, 2);
    // Coordinates keep their low 16 bits, so 40000 would arrive as -25536.
    lua_pushinteger(L, std::int16_t(x));
    lua_setfield(L, -2, "X");
    lua_pushinteger(L, std::int16_t(y));
    lua_setfield(L, -2, "Y");
}

std::int32_t ReadTableField(lua_State* L, int position, const char* key, bool isUnsigned)
{
    // Made absolute first, since pushing the field shifts positions counted from the top.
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
        // Keys start at 0, so scripts must count with "size": three handles fill 0, 1 and 2. A
        // handle with the top bit set shows as negative.
        lua_pushinteger(L, std::int32_t(handles[i]));
        lua_rawseti(L, -2, lua_Integer(i));
    }
    lua_pushinteger(L, std::int32_t(handles.size()));
    lua_setfield(L, -2, "size");
}

void PushHandleList(lua_State* L, const CHandleList& handles)
{
    std::vector<std::uint32_t> values;
    for (const CObjectHandle h : handles)
        values.push_back(h.GetValue());
    PushHandleList(L, values);
}

int PushNumber(lua_State* L, std::int64_t value)
{
    // Only the low 32 bits are kept.
    lua_pushinteger(L, std::int32_t(value));
    return 1;
}

int PushNameTable(lua_State* L, std::uint8_t first, std::uint8_t last)
{
    lua_createtable(L, 0, 2);
    lua_pushinteger(L, first);
    lua_setfield(L, -2, "FN");
    lua_pushinteger(L, last);
    lua_setfield(L, -2, "LN");
    return 1;
}
