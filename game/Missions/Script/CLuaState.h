// What a script function receives: the Lua state of the missions and a borrowed flag. Script
// functions read their arguments from the end of the stack (the last argument at -1) through the
// casts below, push their results and answer how many they pushed. A fault is raised by throwing
// CScriptError; the dispatcher turns it into a Lua error once the C++ frames are gone, so no
// destructor is ever skipped. Numbers are 32-bit integers; floats are a separate kind.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

// A fault of a script function or of the frame: the text becomes the error report's text.
class CScriptError : public std::runtime_error {
public:
    explicit CScriptError(const std::string& text) : std::runtime_error(text) {}
};

// Formats with printf rules; the text of a script never reaches the format itself.
std::string ScriptFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

class CLuaState {
public:
    CLuaState(lua_State* state, bool borrowed) : m_state(state), m_borrowed(borrowed) {}
    ~CLuaState()
    {
        if (!m_borrowed && m_state != nullptr)
            lua_close(m_state);
    }
    CLuaState(const CLuaState&) = delete;
    CLuaState& operator=(const CLuaState&) = delete;

    lua_State* Get() const { return m_state; }
    operator lua_State*() const { return m_state; }

    void PushInteger(std::int32_t value) { lua_pushinteger(m_state, value); }
    // Stores the key/value pairs pushed above the table at tablePosition, the last pair first.
    void SetTablePairs(int tablePosition);

private:
    lua_State* m_state;
    bool m_borrowed;
};

// The build's number test: an integer (or a text that reads as one). A float is no number.
bool LuaIsNumber(lua_State* L, int position);
bool LuaIsFloat(lua_State* L, int position);
// The integer at the position cut to its low 32 bits.
std::int32_t LuaToNumber(lua_State* L, int position);

std::int32_t LuaCastInt(lua_State* L, int position);
std::uint32_t LuaCastUInt(lua_State* L, int position);
std::string LuaCastString(lua_State* L, int position);
double LuaCastFloat(lua_State* L, int position);

// Expected kinds of GetTableVar and _SetTableVar.
enum class ELuaType { NUMBER, TABLE, FUNCTION, STRING };

// table[key] pushed on top when it has the kind; else the script error "GetTableVar - variable
// '%s' does not exist or is of wrong type!". tablePosition is absolute.
bool GetTableVar(lua_State* L, int tablePosition, const char* key, ELuaType type);
// Pushes table[key] (key absolute stack position) or raises, like the text form.
bool GetTableVarAt(lua_State* L, int tablePosition, int keyPosition, ELuaType type);
bool HasLuaType(lua_State* L, int position, ELuaType type);

// Keeps the stack top of a scope: restored on every way out.
class CLuaStackGuard {
public:
    explicit CLuaStackGuard(lua_State* L) : m_state(L), m_top(lua_gettop(L)) {}
    ~CLuaStackGuard() { lua_settop(m_state, m_top); }
    CLuaStackGuard(const CLuaStackGuard&) = delete;
    CLuaStackGuard& operator=(const CLuaStackGuard&) = delete;
    int Top() const { return m_top; }

private:
    lua_State* m_state;
    int m_top;
};
