// Script text through the old-dialect translator: any text translates without fault, and what
// comes out is handed to the Lua loader (compiled, never run), which must refuse or take it
// without fault. The same bytes are read as a saved table text too.
#include "Missions/Script/CLuaText.h"
#include "Missions/Script/CLuaTranslator.h"
#include "Missions/Script/CScriptContext.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 8192)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string source = CLuaTranslator::Translate(text);
    lua_State* L = MissionScriptContext().State();
    const int top = lua_gettop(L);
    if (source.compare(0, 4, LUA_SIGNATURE) != 0)
        luaL_loadbufferx(L, source.data(), source.size(), "fuzz", "t");
    lua_settop(L, top);
    try {
        MissionScriptContext().Protected([&] { ReadLuaAssignment(L, text, "GLOBALS"); });
    } catch (...) {
    }
    lua_settop(L, top);
    return 0;
}
