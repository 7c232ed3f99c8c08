/*
 * Builds the tables of functions that scripts see beside the mission API, from token lists
 * replayed into a Lua globals table. The static initializers at the end of the function
 * definitions queue the lists while the program starts, and InstallScriptLibraries later replays
 * them in that order, adding the helpers that translated scripts call. The math functions share
 * one path: check for an integer argument, compute in double, truncate back to an integer. The
 * world manager override and the random state are process-wide, so separate Lua states share them.
 */
#include "Missions/Script/ScriptLibrary.h"

#include "Missions/Script/CLuaTranslator.h"
#include "Src/IVantorraServer.h"
#include "Src/VelLibWorlds.h"

#include "OrvaneCore.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The list lives inside the function so that it exists when the first static initializer registers
// a library, whatever the order in which source files are initialized.
std::vector<std::vector<SLibraryToken>>& Libraries()
{
    static std::vector<std::vector<SLibraryToken>> lists;
    return lists;
}

// Null means the engine's own manager is used; see ScriptWorldManager.
NVantorra::IWorldManager* g_worldManager = nullptr;
std::uint32_t g_randomState = 1;

// The platform runtime's generator: a linear congruence, 15 bits a value.
int NextRandom()
{
    // The unsigned product wraps modulo 2^32, which the generator relies on. From state 1 the next
    // state is 2745024, and its bits 16 to 30 give 41.
    g_randomState = g_randomState * 214013u + 2531011u;
    return int((g_randomState >> 16) & 0x7fff);
}

// A double truncated toward zero into the 32-bit number range (not-a-number gives 0).
lua_Integer Truncate(double v)
{
    // Not-a-number fails both comparisons below and would reach the integer conversion, which is
    // undefined for it.
    if (std::isnan(v))
        return 0;
    // Values outside the range stick to its ends, so infinities are handled here too: minus
    // infinity gives -2147483648. Inside it the fraction is dropped, so -2.7 gives -2.
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return lua_Integer(std::trunc(v));
}

// Argument n as a double, or the argument error (a Lua error) with nothing of C++ left alive.
bool Argument(lua_State* L, int n, double& out)
{
    // Text that looks like a number and floats, even 2.0, are refused: false comes back and out
    // keeps its value.
    if (lua_type(L, n) == LUA_TNUMBER && lua_isinteger(L, n)) {
        out = double(lua_tointeger(L, n));
        return true;
    }
    return false;
}

int ArgumentError(lua_State* L, int n)
{
    // Lua calls both kinds of number "number", so a float is named separately; otherwise the
    // message would read "number expected, got number".
    const char* given = lua_type(L, n) == LUA_TNUMBER ? "float" : luaL_typename(L, n);
    lua_pushfstring(L, "argument %d: %s expected, got %s!\n", n, "number", given);
    return lua_error(L);
}

// The function is a template argument, so each instantiation is a plain lua_CFunction that needs
// no upvalue. For example, sqrt of 10 is 3.16 and the script receives 3.
template <double (*F)(double)>
int Unary(lua_State* L)
{
    double x = 0;
    if (!Argument(L, 1, x))
        return ArgumentError(L, 1);
    lua_pushinteger(L, Truncate(F(x)));
    return 1;
}

// Arguments are checked from left to right, so when both are wrong the error names the first.
template <double (*F)(double, double)>
int Binary(lua_State* L)
{
    double a = 0, b = 0;
    if (!Argument(L, 1, a))
        return ArgumentError(L, 1);
    if (!Argument(L, 2, b))
        return ArgumentError(L, 2);
    lua_pushinteger(L, Truncate(F(a, b)));
    return 1;
}

double Abs(double x)
{
    return std::fabs(x);
}
// The result lies between -1 and 1, so truncation leaves 0 unless it is exactly 1 or -1, as with
// the cosine of 0.
double Sin(double x)
{
    return std::sin(x);
}
double Cos(double x)
{
    return std::cos(x);
}
double Tan(double x)
{
    return std::tan(x);
}
// Outside -1 to 1 the result is not-a-number, which Truncate turns into 0; the same holds for
// Acos.
double Asin(double x)
{
    return std::asin(x);
}
double Acos(double x)
{
    return std::acos(x);
}
double Atan(double x)
{
    return std::atan(x);
}
double Atan2(double y, double x)
{
    return std::atan2(y, x);
}
// Arguments arrive as whole numbers, so Ceil and Floor hand a value in the 32-bit range back
// unchanged.
double Ceil(double x)
{
    return std::ceil(x);
}
double Floor(double x)
{
    return std::floor(x);
}
// The result takes the sign of the dividend: -7 and 3 give -1. A divisor of 0 gives not-a-number
// and so 0.
double Mod(double a, double b)
{
    return std::fmod(a, b);
}
double Sqrt(double x)
{
    return std::sqrt(x);
}
// Zero gives minus infinity, which ends as the lowest 32-bit number; a negative argument ends as
// 0.
double Log(double x)
{
    return std::log(x);
}
double Log10(double x)
{
    return std::log10(x);
}
// From 22 upward the result exceeds the range and stays at 2147483647; 21 still fits.
double Exp(double x)
{
    return std::exp(x);
}
double Deg(double x)
{
    return x * 180.0 / M_PI;
}
double Rad(double x)
{
    return x * M_PI / 180.0;
}
// Computes m times 2 to the power e. The exponent comes as a double because Binary passes doubles:
// 3 and 4 give 48, while 1 and 31 already hit the upper limit.
double Ldexp(double m, double e)
{
    return std::ldexp(m, int(Truncate(e)));
}

// Written out because it returns two results. The mantissa is below 1 in magnitude, so it
// truncates to 0: for 8, split into 0.5 and 4, the script gets 0 and 4.
int Frexp(lua_State* L)
{
    double x = 0;
    if (!Argument(L, 1, x))
        return ArgumentError(L, 1);
    int e = 0;
    const double m = std::frexp(x, &e);
    lua_pushinteger(L, Truncate(m));
    lua_pushinteger(L, e);
    return 2;
}

// The fraction is handed over as a float: truncated it would be 0 for every draw.
int Random(lua_State* L)
{
    // The remainder folds 32767 onto 0, so the largest result is 32766/32767 and 1 is never
    // returned.
    lua_pushnumber(L, double(NextRandom() % 32767) / 32767.0);
    return 1;
}

int RandomSeed(lua_State* L)
{
    double x = 0;
    if (!Argument(L, 1, x))
        return ArgumentError(L, 1);
    // A negative seed wraps to its unsigned pattern, so -1 seeds with 4294967295.
    SeedScriptRandom(std::uint32_t(Truncate(x)));
    return 0;
}

// Runs through the SETUP token with the new table as its single argument, which is why the table
// sits just below the pushed value.
int SetUpMath(lua_State* L)
{
    lua_pushinteger(L, 3);
    lua_setfield(L, -2, "pi");
    return 0;
}

int SelectClient(lua_State* L)
{
    // Other types are ignored without an error. The test also keeps lua_tostring from returning
    // null, which std::string cannot be built from.
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER)
        return 0;
    const std::string name = lua_tostring(L, 1);
    // The switch is carried out at the end of the frame, never in the middle of a delivery.
    if (auto* server = NOrvane::PluginManager().Query<NVelLib::IVantorraServer>(NVelLib::kVantorraServerName))
        server->SwitchTo(name.c_str());
    return 0;
}

int WorldLoad(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER)
        return 0;
    const std::string name = lua_tostring(L, 1);
    NVantorra::IWorldManager* worlds = ScriptWorldManager();
    if (worlds == nullptr)
        return 0;
    // The name becomes a file of the engine's: only a bare name is loaded.
    if (!IsScriptWorldName(name)) {
        NOrvane::Log().Write(1, ("Vantorra.WorldManager.Load: refused world name '" + name + "'\n").c_str());
        return 0;
    }
    // Activation comes last, so a load that throws skips it. Only the engine's exception pointers
    // are caught here.
    try {
        NVantorra::ITransformationNode* target = worlds->Target();
        worlds->LoadWorld(target, name.c_str());
        worlds->Activate();
    } catch (NVantorra::IBaseException* e) {
        // The engine reports its own failures; the script goes on.
        worlds->Report(e);
    }
    return 0;
}

int WorldDestroy(lua_State* /*L*/)
{
    if (NVantorra::IWorldManager* worlds = ScriptWorldManager()) {
        try {
            worlds->DestroyWorld();
        } catch (NVantorra::IBaseException* e) {
            worlds->Report(e);
        }
    }
    return 0;
}

// Truncating integer division of translated scripts; floats divide as floats.
int Divide(lua_State* L)
{
    if (lua_isnil(L, 1) || lua_isnil(L, 2))
        return RaiseNilOperation(L, "div");
    if (lua_type(L, 1) == LUA_TNUMBER && lua_isinteger(L, 1) && lua_type(L, 2) == LUA_TNUMBER && lua_isinteger(L, 2)) {
        const lua_Integer a = lua_tointeger(L, 1);
        const lua_Integer b = lua_tointeger(L, 2);
        if (b == 0)
            return luaL_error(L, "division by zero");
        // The lowest integer divided by -1 overflows in C++, so negation is done in unsigned
        // arithmetic, where it wraps. Other divisors truncate toward zero: -7 by 2 gives -3.
        if (b == -1)
            lua_pushinteger(L, lua_Integer(0ull - std::uint64_t(a)));
        else
            lua_pushinteger(L, a / b);
        return 1;
    }
    // lua_arith takes the top two stack values, so extra arguments must go first. With 7 and 2.0
    // the result is 3.5.
    lua_settop(L, 2);
    lua_arith(L, LUA_OPDIV);
    return 1;
}

// The iterator behind Pairs. Its upvalues are the table, the sorted keys and the last index used;
// the arguments the loop passes are not read.
int SortedNext(lua_State* L)
{
    const lua_Integer i = lua_tointeger(L, lua_upvalueindex(3)) + 1;
    lua_pushinteger(L, i);
    lua_replace(L, lua_upvalueindex(3));
    lua_rawgeti(L, lua_upvalueindex(2), i);
    // A nil first result ends Lua's generic for loop.
    if (lua_isnil(L, -1))
        return 1;
    lua_pushvalue(L, -1);
    // The value is looked up when its key is reached, so an entry cleared during the loop is still
    // visited, with nil.
    lua_gettable(L, lua_upvalueindex(1));
    return 2;
}

// "for k, v in t do": the table's entries in sorted key order.
int Pairs(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 1);
    // The keys are copied before the loop starts, so the body may add entries; the added ones are
    // not visited.
    PushSortedKeys(L, 1);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &SortedNext, 3);
    return 1;
}

struct SNamedFunction {
    const char* name;
    lua_CFunction function;
};

// The tokens of one table of functions: the table (nested along the path), its set-up when there
// is one, its functions.
std::vector<SLibraryToken> TableTokens(std::initializer_list<const char*> path, lua_CFunction setup,
                                       std::initializer_list<SNamedFunction> functions)
{
    // For the path Vantorra, WorldManager with two functions this yields START, two OPEN, two
    // FUNCTION, two CLOSE and END.
    std::vector<SLibraryToken> tokens{{SLibraryToken::START, nullptr, nullptr}};
    for (const char* name : path)
        tokens.push_back({SLibraryToken::OPEN, name, nullptr});
    if (setup != nullptr)
        tokens.push_back({SLibraryToken::SETUP, "*", setup});
    for (const SNamedFunction& f : functions)
        tokens.push_back({SLibraryToken::FUNCTION, f.name, f.function});
    for (std::size_t i = 0; i < path.size(); ++i)
        tokens.push_back({SLibraryToken::CLOSE, nullptr, nullptr});
    tokens.push_back({SLibraryToken::END, nullptr, nullptr});
    return tokens;
}

// Registration is a side effect of initializing this constant. The tokens keep bare name pointers,
// which string literals satisfy for the whole run.
const bool g_math = RegisterScriptLibrary(TableTokens(
    {"math"}, &SetUpMath,
    {
        {"abs", &Unary<Abs>},        {"sin", &Unary<Sin>},     {"cos", &Unary<Cos>},   {"tan", &Unary<Tan>},
        {"asin", &Unary<Asin>},      {"acos", &Unary<Acos>},   {"atan", &Unary<Atan>}, {"atan2", &Binary<Atan2>},
        {"ceil", &Unary<Ceil>},      {"floor", &Unary<Floor>}, {"mod", &Binary<Mod>},  {"frexp", &Frexp},
        {"ldexp", &Binary<Ldexp>},   {"sqrt", &Unary<Sqrt>},   {"log", &Unary<Log>},   {"log10", &Unary<Log10>},
        {"exp", &Unary<Exp>},        {"deg", &Unary<Deg>},     {"rad", &Unary<Rad>},   {"random", &Random},
        {"randomseed", &RandomSeed},
    }));

// The second list is registered only if the first call returns true, which it does
// unconditionally.
const bool g_vantorra =
    RegisterScriptLibrary(TableTokens({"VantorraManager"}, nullptr, {{"SelectClient", &SelectClient}})) &&
    RegisterScriptLibrary(
        TableTokens({"Vantorra", "WorldManager"}, nullptr, {{"Load", &WorldLoad}, {"Destroy", &WorldDestroy}}));

void InitModule(std::ostream& out)
{
    out << "VantorraExtension init...\n";
}

void ExitModule()
{
}

const bool g_module =
    NOrvane::RegisterDelayedInitialization(InitModule, ExitModule, "VantorraExtension: VantorraManager");

// One token list into the globals table: tables nest on the stack above the globals.
void Install(lua_State* L, const std::vector<SLibraryToken>& tokens)
{
    lua_pushglobaltable(L);
    const int base = lua_gettop(L);
    for (const SLibraryToken& t : tokens) {
        switch (t.kind) {
        case SLibraryToken::START:
            break;
        case SLibraryToken::END:
            // Dropping to one below the base removes the globals table as well, so the stack ends
            // as it was found.
            lua_settop(L, base - 1);
            return;
        case SLibraryToken::OPEN:
            // An existing table is reused, so several lists can add to the same one; any other
            // value under the name is replaced.
            lua_getfield(L, -1, t.name);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                lua_newtable(L);
                // Setting the field consumes one reference, and the other stays on the stack as
                // the table now open.
                lua_pushvalue(L, -1);
                lua_setfield(L, -3, t.name);
            }
            break;
        case SLibraryToken::CLOSE:
            // The globals table at the base is never popped here, even with a surplus CLOSE.
            if (lua_gettop(L) > base)
                lua_pop(L, 1);
            break;
        case SLibraryToken::FUNCTION:
            lua_pushcfunction(L, t.function);
            lua_setfield(L, -2, t.name);
            break;
        case SLibraryToken::SETUP:
            lua_pushcfunction(L, t.function);
            // The open table lies below the function just pushed; a copy goes in as the argument
            // and the original stays open.
            lua_pushvalue(L, -2);
            lua_call(L, 1, 0);
            break;
        }
    }
    lua_settop(L, base - 1);
}

// Sorting data for one table key. The slot tells where the original Lua key waits in the scratch
// table, so it need not be rebuilt from these fields.
struct SKey {
    int order;  // 0 numbers, 1 texts, 2 booleans
    double number;
    lua_Integer integer;
    bool isInteger;
    std::string text;
    int slot;
};

bool Less(const SKey& a, const SKey& b)
{
    if (a.order != b.order)
        return a.order < b.order;
    if (a.order == 1)
        return a.text < b.text;
    // Two integers are compared as integers because doubles lose precision above 2^53. Booleans
    // pass here as 0 and 1, so false precedes true.
    if (a.isInteger && b.isInteger)
        return a.integer < b.integer;
    return a.number < b.number;
}

}  // namespace

bool RegisterScriptLibrary(const std::vector<SLibraryToken>& tokens)
{
    (void)g_module;
    Libraries().push_back(tokens);
    return true;
}

void InstallScriptLibraries(lua_State* L)
{
    (void)g_math;
    (void)g_vantorra;
    // Lists run in registration order, so a later one wins where names clash; the two helpers are
    // set last.
    for (const auto& tokens : Libraries())
        Install(L, tokens);
    lua_pushcfunction(L, &Divide);
    lua_setglobal(L, CLuaTranslator::DIV_HELPER);
    lua_pushcfunction(L, &Pairs);
    lua_setglobal(L, CLuaTranslator::PAIRS_HELPER);
}

int RaiseNilOperation(lua_State* L, const char* event)
{
    lua_pushfstring(L,
                    "LuaTmNilOp - Attempted operation %s on a nil value. Check spelling of user defined variables\n\n"
                    "LUA call stack\n-------------------------------------\n",
                    event);
    return lua_error(L);
}

void PushSortedKeys(lua_State* L, int tablePosition)
{
    // The position may be relative to the top, which moves with the pushes below.
    tablePosition = lua_absindex(L, tablePosition);
    lua_newtable(L);
    const int scratch = lua_gettop(L);
    std::vector<SKey> keys;
    lua_pushnil(L);
    while (lua_next(L, tablePosition) != 0) {
        // Only the value is popped, because lua_next needs the key to continue.
        lua_pop(L, 1);
        SKey k{2, 0, 0, false, std::string(), int(keys.size()) + 1};
        switch (lua_type(L, -1)) {
        case LUA_TNUMBER:
            k.order = 0;
            k.isInteger = lua_isinteger(L, -1) != 0;
            k.integer = lua_tointeger(L, -1);
            k.number = lua_tonumber(L, -1);
            break;
        // Text is read only from real strings: lua_tolstring would convert a number key in place
        // and confuse lua_next.
        case LUA_TSTRING: {
            std::size_t n = 0;
            const char* s = lua_tolstring(L, -1, &n);
            k.order = 1;
            k.text.assign(s, n);
            break;
        }
        case LUA_TBOOLEAN:
            k.order = 2;
            k.isInteger = true;
            k.integer = lua_toboolean(L, -1);
            break;
        default:
            continue;
        }
        // lua_rawseti pops what it stores, so a copy is stored and the key stays for the next
        // step.
        lua_pushvalue(L, -1);
        lua_rawseti(L, scratch, k.slot);
        keys.push_back(std::move(k));
    }
    std::stable_sort(keys.begin(), keys.end(), Less);
    lua_createtable(L, int(keys.size()), 0);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        lua_rawgeti(L, scratch, keys[i].slot);
        lua_rawseti(L, -2, lua_Integer(i) + 1);
    }
    // The scratch table lies under the result; removing it leaves one new value on the stack.
    lua_remove(L, scratch);
}

NVantorra::IWorldManager* ScriptWorldManager()
{
    // The result can still be null when neither manager is set, so callers test it.
    return g_worldManager != nullptr ? g_worldManager : NVelLib::g_pEngineWorldManager;
}

bool IsScriptWorldName(const std::string& name)
{
    if (name.empty() || name.size() > 64)
        return false;
    // Dots, slashes and spaces fail, so a name cannot carry a path or an extension. The explicit
    // ranges do not depend on the locale.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

void SetScriptWorldManager(NVantorra::IWorldManager* manager)
{
    g_worldManager = manager;
}

// The same seed repeats the same sequence, for all Lua states together.
void SeedScriptRandom(std::uint32_t seed)
{
    g_randomState = seed;
}
