// Values the world's script functions hand over and take: position tables {X, Y}, list tables
// (the entries under 0 to n-1 and "size" holding n) and handles read as their classes expect.
#pragma once

#include "Missions/Script/CLuaState.h"
#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>
#include <vector>

class CMission;

// The mission on call; "CMission::CalledMission - No mission on call stack!" when none is.
CMission& CallingMission();
// The calling mission's text for the id, expanded (string table, then its placeholders).
std::u16string MissionText(const std::string& textId);

// A new table {X = x, Y = y} with both values as 16-bit signed numbers.
void PushPosition(lua_State* L, std::int32_t x, std::int32_t y);
// The field of the table at the stack position, read with the integer cast (unsigned when
// asked): a missing field, one of another kind or a value that is no table give the cast error.
std::int32_t ReadTableField(lua_State* L, int position, const char* key, bool isUnsigned);
// X and Y of the position table at the stack position, read as ReadTableField reads them.
void ReadPosition(lua_State* L, int position, std::int32_t& x, std::int32_t& y, bool isUnsigned = false);
// A new list table of the handles in their order.
void PushHandleList(lua_State* L, const std::vector<std::uint32_t>& handles);
void PushHandleList(lua_State* L, const CHandleList& handles);
// The number as a 32-bit integer result; answers 1 (one result).
int PushNumber(lua_State* L, std::int64_t value);
// A new table {FN = first, LN = last} of name ids; answers 1.
int PushNameTable(lua_State* L, std::uint8_t first, std::uint8_t last);

// The handle of the class from the integer at the stack position (the integer cast); a value of
// another handle type becomes the class's empty handle.
template <class H>
H ReadHandle(lua_State* L, int position)
{
    return H(H::Convert(std::uint32_t(LuaCastInt(L, position))));
}

// The object of the handle at the stack position, read with the signed or the unsigned cast; a
// handle that names no live object throws the handle class's "operator->()" exception.
template <class H>
typename H::Object* HandleObject(lua_State* L, int position, bool isUnsigned)
{
    const std::uint32_t value = isUnsigned ? LuaCastUInt(L, position) : std::uint32_t(LuaCastInt(L, position));
    return H(H::Convert(value)).operator->();
}
