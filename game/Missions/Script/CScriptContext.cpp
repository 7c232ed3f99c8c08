#include "Missions/Script/CScriptContext.h"

#include "Missions/Script/CLuaText.h"
#include "Missions/Script/CLuaTranslator.h"
#include "Missions/Script/ScriptLibrary.h"

#include "OrvaneException.h"
#include "Win32Float.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

CalledScriptNameFn g_calledName = nullptr;
char g_pendingMarker;

CScriptContext* ContextOf(lua_State* L)
{
    CScriptContext* context = nullptr;
    std::memcpy(&context, lua_getextraspace(L), sizeof context);
    return context;
}

// Runs C++ work inside a Lua C function: its result count, or -1 with the error value pushed.
template <class F>
int Guarded(lua_State* L, F&& work)
{
    try {
        return work();
    } catch (const CScriptError& e) {
        lua_pushstring(L, e.what());
    } catch (...) {
        if (CScriptContext* context = ContextOf(L))
            context->SetPending(std::current_exception());
        lua_pushlightuserdata(L, CScriptContext::PendingMarker());
    }
    return -1;
}

int Dispatch(lua_State* L)
{
    const auto function = reinterpret_cast<ScriptFunction>(lua_touserdata(L, lua_upvalueindex(1)));
    return Guarded(L, [&] {
        CLuaState state(L, true);
        return function(state);
    });
}

int RunWork(lua_State* L)
{
    const auto* work = static_cast<const CScriptContext::SWork*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    return Guarded(L, [&] {
        work->run(work->work);
        return 0;
    });
}

int Trampoline(lua_State* L)
{
    const int n = RunWork(L);
    if (n < 0)
        return lua_error(L);
    return n;
}

void AddReport(lua_State* L, const char* text, std::string& out)
{
    out = CScriptContext::BuildReport(L, text);
}

int MessageHandler(lua_State* L)
{
    if (lua_touserdata(L, 1) == CScriptContext::PendingMarker())
        return 1;
    const char* text = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
    bool built = false;
    {
        std::string report;
        try {
            AddReport(L, text, report);
            built = true;
        } catch (...) {
        }
        if (built)
            lua_pushlstring(L, report.data(), report.size());
    }
    if (!built)
        lua_pushstring(L, "Error\n");
    return 1;
}

// A registry reference to the one argument, answered as a number.
int TakeReference(lua_State* L)
{
    lua_settop(L, 1);
    lua_pushinteger(L, luaL_ref(L, LUA_REGISTRYINDEX));
    return 1;
}

std::string Number(long v)
{
    return std::to_string(v);
}

// The number of levels on the Lua stack.
int StackDepth(lua_State* L)
{
    lua_Debug ar;
    if (lua_getstack(L, 0, &ar) == 0)
        return 0;
    int present = 0;  // a level known to exist
    int absent = 1;  // a level known not to exist, once found
    while (lua_getstack(L, absent, &ar) != 0) {
        present = absent;
        if (absent > std::numeric_limits<int>::max() / 2)
            return absent + 1;
        absent *= 2;
    }
    while (absent - present > 1) {
        const int middle = present + (absent - present) / 2;
        if (lua_getstack(L, middle, &ar) != 0)
            present = middle;
        else
            absent = middle;
    }
    return present + 1;
}

}  // namespace

void SetCalledScriptNameSource(CalledScriptNameFn fn)
{
    g_calledName = fn;
}

void* CScriptContext::PendingMarker()
{
    return &g_pendingMarker;
}

void* CScriptContext::Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize)
{
    auto* self = static_cast<CScriptContext*>(ud);
    const std::size_t old = ptr != nullptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        self->m_used -= old;
        return nullptr;
    }
    if (nsize > old && self->m_used - old + nsize > MEMORY_LIMIT)
        return nullptr;
    void* block = std::realloc(ptr, nsize);
    if (block != nullptr)
        self->m_used = self->m_used - old + nsize;
    return block;
}

void CScriptContext::Hook(lua_State* L, lua_Debug* /*ar*/)
{
    CScriptContext* self = ContextOf(L);
    if (self == nullptr)
        return;
    self->m_budget += 10000;
    if (self->m_budget > INSTRUCTION_LIMIT)
        luaL_error(L, "the script ran too long and was stopped");
}

CScriptContext::CScriptContext()
{
    m_state = lua_newstate(&CScriptContext::Allocate, this);
    if (m_state == nullptr)
        throw NOrvane::CException(0, "CScriptContext - the Lua state could not be made");
    CScriptContext* self = this;
    std::memcpy(lua_getextraspace(m_state), &self, sizeof self);
    lua_sethook(m_state, &CScriptContext::Hook, LUA_MASKCOUNT, 10000);
    NewGlobals();
}

CScriptContext::~CScriptContext()
{
    lua_close(m_state);
}

void CScriptContext::NewGlobals()
{
    lua_newtable(m_state);
    lua_rawseti(m_state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    InstallScriptLibraries(m_state);
}

void CScriptContext::Finish(int status)
{
    if (--m_depth == 0)
        m_budget = 0;
    if (status == LUA_OK)
        return;
    if (lua_touserdata(m_state, -1) == PendingMarker() && m_pending) {
        lua_pop(m_state, 1);
        std::exception_ptr e = std::move(m_pending);
        m_pending = nullptr;
        std::rethrow_exception(e);
    }
    std::string report =
        lua_type(m_state, -1) == LUA_TSTRING ? lua_tostring(m_state, -1) : std::string("Error\n") + RULE;
    lua_pop(m_state, 1);
    throw NOrvane::CException(0, "%s", report.c_str());
}

void CScriptContext::CallFunction(int nargs, int nresults)
{
    const int base = lua_gettop(m_state) - nargs;
    lua_pushcfunction(m_state, &MessageHandler);
    lua_insert(m_state, base);
    // The Lua runtime (and the script's own arithmetic) relies on masked floating-point
    // exceptions: a script's 1/0 or a NaN that the math library clamps must not trap. A call
    // made from inside another one runs under that one's masked traps already.
    const bool nested = m_depth > 0;
    ++m_depth;
    const int status = [&] {
        if (nested)
            return lua_pcall(m_state, nargs, nresults, base);
        const NWin32::CMaskedFloatTraps masked;
        return lua_pcall(m_state, nargs, nresults, base);
    }();
    lua_remove(m_state, base);
    Finish(status);
}

void CScriptContext::LoadText(const std::string& text, const std::string& chunkName)
{
    if (text.compare(0, 4, LUA_SIGNATURE) == 0)
        throw NOrvane::CException(0, "CScriptContext::RunText - '%s' is precompiled Lua; only script text can be run",
                                  chunkName.c_str());
    const std::string source = CLuaTranslator::Translate(text);
    const std::string name = "@" + chunkName;
    const int loaded = [&] {
        const NWin32::CMaskedFloatTraps masked;  // number literals beyond the double range
        return luaL_loadbufferx(m_state, source.data(), source.size(), name.c_str(), "t");
    }();
    if (loaded != LUA_OK) {
        std::string report = BuildReport(m_state, lua_tostring(m_state, -1));
        lua_pop(m_state, 1);
        throw NOrvane::CException(0, "%s", report.c_str());
    }
}

void CScriptContext::RunText(const std::string& text, const std::string& chunkName)
{
    CLuaStackGuard guard(m_state);
    LoadText(text, chunkName);
    CallFunction(0, 0);
}

// A loaded chunk's one upvalue is the globals table of its load, which each run of a kept chunk
// gets anew: the globals of now (a reset of the missions makes a new table) in an upvalue of its
// own, which the functions made by an earlier run do not share. So a kept function starts where a
// new load of its text starts, and the functions it makes are new ones as they would be.
void CScriptContext::RunKeptText(const std::string& text, const std::string& chunkName)
{
    CLuaStackGuard guard(m_state);
    const auto kept = m_kept.find(chunkName);
    if (kept != m_kept.end() && kept->second.text == text) {
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, kept->second.ref);
        // An empty chunk's upvalue: the globals of now, new.
        if (luaL_loadbufferx(m_state, "", 0, "=globals", "t") != LUA_OK)
            throw NOrvane::CException(0, "CScriptContext::RunKeptText - '%s' cannot be run again", chunkName.c_str());
        lua_upvaluejoin(m_state, -2, 1, -1, 1);
        lua_pop(m_state, 1);
    } else {
        if (kept != m_kept.end()) {
            luaL_unref(m_state, LUA_REGISTRYINDEX, kept->second.ref);
            m_kept.erase(kept);
        }
        LoadText(text, chunkName);
        if (m_kept.size() >= KEPT_CHUNKS)
            ForgetKeptChunks();
        // The reference is taken protected: the registry may have to grow.
        lua_pushcfunction(m_state, &TakeReference);
        lua_pushvalue(m_state, -2);
        CallFunction(1, 1);
        const int ref = int(lua_tointeger(m_state, -1));
        lua_pop(m_state, 1);
        try {
            m_kept.emplace(chunkName, SKeptChunk{text, ref});
        } catch (...) {
            luaL_unref(m_state, LUA_REGISTRYINDEX, ref);
            throw;
        }
    }
    CallFunction(0, 0);
}

void CScriptContext::ForgetKeptChunks()
{
    for (const auto& [name, chunk] : m_kept)
        luaL_unref(m_state, LUA_REGISTRYINDEX, chunk.ref);
    m_kept.clear();
}

void CScriptContext::RunProtected(const SWork& work)
{
    CLuaStackGuard guard(m_state);
    lua_pushcfunction(m_state, &Trampoline);
    lua_pushlightuserdata(m_state, const_cast<SWork*>(&work));
    CallFunction(1, 0);
}

std::string CScriptContext::BuildReport(lua_State* L, const char* text)
{
    std::string r = "Error\n";
    r += RULE;
    if (text != nullptr)
        r += text;
    const std::string called = g_calledName != nullptr ? g_calledName() : std::string();
    if (!called.empty())
        r += "\nExecuted script: '" + called + "'\n";
    lua_Debug ar;
    // Each look-up of a level walks the stack from its top, so the levels are counted by doubling
    // and halving, and a deep recursion lists only its innermost levels.
    const int levels = StackDepth(L);
    const int listed = std::min(levels, REPORT_LEVELS + 1);
    r += "\nLUA callstack\n";
    r += RULE;
    if (listed < levels)
        r += "(" + Number(levels - listed) + " outer levels not listed)\n";
    int remembered = -1;
    for (int level = listed - 1; level >= 1; --level) {
        if (lua_getstack(L, level, &ar) == 0 || lua_getinfo(L, "Slun", &ar) == 0)
            continue;
        r += "Called from (";
        r += ar.what ? ar.what : "";
        r += ") function ";
        r += ar.name != nullptr ? std::string(" '") + ar.name + "'" : std::string("'?^");
        r += " in ";
        r += ar.short_src;
        r += " defined in line ";
        r += ar.linedefined < 1 ? std::string("???") : Number(ar.linedefined);
        r += "\n";
        // Script code: a function of a script or a chunk's main part.
        if (ar.what != nullptr && (std::strcmp(ar.what, "Lua") == 0 || std::strcmp(ar.what, "main") == 0))
            remembered = level;
    }
    r += "\nSource\n";
    r += RULE;
    if (remembered >= 0 && lua_getstack(L, remembered, &ar) != 0) {
        if (lua_getinfo(L, "Sl", &ar) != 0) {
            r += ar.short_src;
            r += " in line ";
            r += Number(ar.currentline);
        }
        r += "\n\nLocals\n";
        r += RULE;
        for (int i = 1;; ++i) {
            const char* name = lua_getlocal(L, &ar, i);
            if (name == nullptr)
                break;
            // The 5.4 runtime's own slots are no locals of the script.
            if (name[0] == '(') {
                lua_pop(L, 1);
                continue;
            }
            r += name;
            r += " = ";
            if (lua_type(L, -1) == LUA_TNUMBER && lua_isinteger(L, -1)) {
                r += Number(long(lua_tointeger(L, -1)));
            } else if (lua_type(L, -1) == LUA_TNUMBER) {
                std::ostringstream s;
                s << lua_tonumber(L, -1);
                r += s.str();
            } else if (lua_type(L, -1) == LUA_TSTRING) {
                r += "\"";
                r += lua_tostring(L, -1);
                r += "\"";
            } else if (lua_istable(L, -1)) {
                r += WriteLuaValue(L);
            } else {
                r += "(MISC)";
            }
            r += "\n";
            lua_pop(L, 1);
        }
    }
    return r;
}

CScriptContext& MissionScriptContext()
{
    static CScriptContext context;
    return context;
}

void RegisterScriptFunction(lua_State* L, const char* name, ScriptFunction function)
{
    lua_pushlightuserdata(L, reinterpret_cast<void*>(function));
    lua_pushcclosure(L, &CallScriptFunction, 1);
    lua_setglobal(L, name);
}

int CallScriptFunction(lua_State* L)
{
    const int n = Dispatch(L);
    if (n < 0)
        return lua_error(L);
    return n;
}
