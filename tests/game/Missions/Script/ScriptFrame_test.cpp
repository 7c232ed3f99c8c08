// The Lua frame of the missions: the API in a fresh globals table, argument casts from the end
// of the stack, the error report, the nil operations, the old dialect, the library tables and
// the constants.
#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/CLuaState.h"
#include "Missions/Script/CScriptContext.h"
#include "Missions/Script/ScriptConstants.h"
#include "Missions/Script/ScriptLibrary.h"
#include "Missions/Script/ScriptRegistration.h"
#include "Simulation/CGoods.h"

#include "Src/VelLibEngine.h"
#include "Src/VelLibWorlds.h"
#include "support/TestArchive.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

namespace {

lua_State* L()
{
    return MissionScriptContext().State();
}

// The text of the error the chunk raises ("" when it runs).
std::string RunError(const std::string& chunk)
{
    try {
        MissionScriptContext().RunText(chunk, "test.lua");
    } catch (const NOrvane::CException& e) {
        return e.GetText();
    }
    return "";
}

void RunChunk(const std::string& chunk)
{
    MissionScriptContext().RunText(chunk, "test.lua");
}

// A global as the integer the script left there (a float or another kind fails the test).
lua_Integer Global(const char* name)
{
    lua_getglobal(L(), name);
    EXPECT_EQ(lua_type(L(), -1), LUA_TNUMBER) << name;
    EXPECT_TRUE(lua_isinteger(L(), -1)) << name;
    const lua_Integer v = lua_tointeger(L(), -1);
    lua_pop(L(), 1);
    return v;
}

std::string GlobalText(const char* name)
{
    lua_getglobal(L(), name);
    const char* s = lua_tostring(L(), -1);
    std::string v = s ? s : "(nil)";
    lua_pop(L(), 1);
    return v;
}

// A fake world function taking two nations after a first argument, compared as the frame reads
// them: from the end.
int g_first = -1, g_second = -1;
int FakeIsWar(CLuaState& state)
{
    g_first = LuaCastInt(state, -2);
    g_second = LuaCastInt(state, -1);
    state.PushInteger(g_first == g_second ? 0 : 1);
    return 1;
}

int FakeCast(CLuaState& state)
{
    const std::string kind = LuaCastString(state, -2);
    if (kind == "int")
        state.PushInteger(LuaCastInt(state, -1));
    else if (kind == "uint")
        state.PushInteger(std::int32_t(LuaCastUInt(state, -1)));
    else if (kind == "float")
        lua_pushnumber(state, LuaCastFloat(state, -1));
    else
        lua_pushstring(state, LuaCastString(state, -1).c_str());
    return 1;
}

// SetVar(table, key, value, kind): the value stored into the table by the mission's setter, the
// key given as text or, for a number, as an integer; the kind is 'n', 't', 'f' or 's'.
int FakeSetVar(CLuaState& state)
{
    const std::string kind = LuaCastString(state, -1);
    const ELuaType type = kind == "n"   ? ELuaType::NUMBER
                          : kind == "t" ? ELuaType::TABLE
                          : kind == "f" ? ELuaType::FUNCTION
                                        : ELuaType::STRING;
    lua_pop(state, 1);  // the value is on top now
    const int table = lua_gettop(state) - 2;
    if (lua_isinteger(state, -2))
        CMission::_SetTableVar(state, table, static_cast<int>(lua_tointeger(state, -2)), type);
    else
        CMission::_SetTableVar(state, table, LuaCastString(state, -2).c_str(), type);
    return 0;
}

class ScriptFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetMissionHandler().Reset();
        RegisterScriptFunction(L(), "Global_IsWar", &FakeIsWar);
        RegisterScriptFunction(L(), "Cast", &FakeCast);
        RegisterScriptFunction(L(), "SetVar", &FakeSetVar);
    }
    void TearDown() override { GetMissionHandler().Reset(); }
};

TEST_F(ScriptFrame, RegistrationMakesTheApiInAFreshGlobalsTable)
{
    RunChunk("MINE = 5 GLOBALS.kept = 1 ZEIT_TAG = 1");
    GetMissionHandler().Reset();
    lua_getglobal(L(), "MINE");
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);
    EXPECT_EQ(Global("ZEIT_TAG"), 256);
    RunChunk("n = 0 for k, v in GLOBALS do n = n + 1 end");
    EXPECT_EQ(Global("n"), 0);
    // Every catalogued function is a global of the dispatcher; no library beyond the three.
    for (const SScriptFunctionEntry& e : ScriptFunctionCatalogue()) {
        lua_getglobal(L(), e.name);
        EXPECT_TRUE(lua_iscfunction(L(), -1)) << e.name;
        lua_pop(L(), 1);
    }
    for (const char* absent : {"io", "os", "package", "debug", "load", "dofile", "require", "loadstring", "print",
                               "string", "setmetatable", "rawset", "collectgarbage"}) {
        lua_getglobal(L(), absent);
        EXPECT_TRUE(lua_isnil(L(), -1)) << absent;
        lua_pop(L(), 1);
    }
    for (const char* present : {"math", "VantorraManager", "Vantorra", "GLOBALS", "_ERRORMESSAGE"}) {
        lua_getglobal(L(), present);
        EXPECT_FALSE(lua_isnil(L(), -1)) << present;
        lua_pop(L(), 1);
    }
}

TEST_F(ScriptFrame, ArgumentsAreReadFromTheEnd)
{
    RunChunk("r = Global_IsWar(0, 1, 2)");
    EXPECT_EQ(g_first, 1);
    EXPECT_EQ(g_second, 2);
    EXPECT_EQ(Global("r"), 1);
    // One argument short: the first read fails its cast.
    EXPECT_NE(RunError("Global_IsWar(1)").find("Bad lua cast (int)\n"), std::string::npos);
}

TEST_F(ScriptFrame, CastsTestTheKindBeforeTheyRead)
{
    struct {
        const char* call;
        const char* error;  // nullptr: runs
    } cases[] = {
        {"r = Cast('int', 7)", nullptr},
        {"r = Cast('int', 7.5)", "Bad lua cast (int)\n"},
        {"r = Cast('int', 7.0)", "Bad lua cast (int)\n"},
        {"r = Cast('int', '12')", nullptr},
        {"r = Cast('int', 'x')", "Bad lua cast (int)\n"},
        {"r = Cast('int', {})", "Bad lua cast (int)\n"},
        {"r = Cast('uint', nil)", "Bad lua cast (unsigned int)\n"},
        {"r = Cast('uint', -1)", nullptr},
        {"r = Cast('float', 2.5)", nullptr},
        {"r = Cast('float', 2)", "Bad lua cast (double)\n"},
        {"r = Cast('text', 12)", nullptr},
        {"r = Cast('text', {})", "Bad lua cast (const char*)\n"},
    };
    for (const auto& c : cases) {
        const std::string error = RunError(c.call);
        if (c.error == nullptr)
            EXPECT_EQ(error, "") << c.call;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << c.call << "\n" << error;
    }
    RunChunk("r = Cast('uint', -1)");
    EXPECT_EQ(Global("r"), -1);
    RunChunk("r = Cast('int', 4294967297)");
    EXPECT_EQ(Global("r"), 1);
    RunChunk("r = Cast('text', 12)");
    EXPECT_EQ(GlobalText("r"), "12");
}

TEST_F(ScriptFrame, TheMissionsSetterStoresAValueOfTheKindAndRefusesAnyOther)
{
    RunChunk("t = {} SetVar(t, 'a', 5, 'n') SetVar(t, 3, 'x', 's') r = t.a s = t[3]");
    EXPECT_EQ(Global("r"), 5);
    EXPECT_EQ(GlobalText("s"), "x");
    const struct {
        const char* call;
        const char* error;
    } refused[] = {
        {"SetVar({}, 'a', 'text', 'n')", "CMission::_SetTableVar - variable 'a' is of wrong type!"},
        {"SetVar(5, 'a', 5, 'n')", "CMission::_SetTableVar - variable 'a' is of wrong type!"},
        {"SetVar({}, 7, {}, 'f')", "CMission::_SetTableVar - variable '7' is of wrong type!"},
        {"SetVar('no', 7, 1, 'n')", "CMission::_SetTableVar - variable '7' is of wrong type!"},
    };
    for (const auto& c : refused) {
        const std::string error = RunError(c.call);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.call << "\n" << error;
    }
}

TEST_F(ScriptFrame, ANilOperationGivesTheWholeReport)
{
    const std::string report = RunError("local a = 3\nlocal b = 'x'\nx = nil + 1\n");
    EXPECT_EQ(report.rfind("Error\n--------------------------------\n", 0), 0u) << report;
    EXPECT_NE(
        report.find("LuaTmNilOp - Attempted operation add on a nil value. Check spelling of user defined variables\n\n"
                    "LUA call stack\n-------------------------------------\n"),
        std::string::npos);
    EXPECT_EQ(report.find("Executed script"), std::string::npos) << "no mission is on call";
    EXPECT_NE(report.find("\nLUA callstack\n--------------------------------\n"), std::string::npos);
    EXPECT_NE(report.find("Called from (main) function '?^ in test.lua defined in line ???\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("\nSource\n--------------------------------\ntest.lua in line "
                          "3\n\nLocals\n--------------------------------\n"
                          "a = 3\nb = \"x\"\n"),
              std::string::npos)
        << report;
    EXPECT_NE(RunError("x = 1 < nil").find("operation lt on"), std::string::npos);
    EXPECT_NE(RunError("x = nil <= 1").find("operation lt on"), std::string::npos);
    for (const char* op : {"sub", "mul", "div"}) {
        const std::string symbol = std::string(op) == "sub" ? "-" : std::string(op) == "mul" ? "*" : "/";
        EXPECT_NE(RunError("x = 2 " + symbol + " nil").find(std::string("operation ") + op + " on"), std::string::npos)
            << op;
    }
    // A named function level shows its name and the line it was defined in.
    const std::string nested = RunError("function F(t)\n  return t.x + 1\nend\nF({})\n");
    EXPECT_NE(nested.find("function  'F' in test.lua defined in line 1\n"), std::string::npos) << nested;
    EXPECT_NE(nested.find("t = {\n\n}\n"), std::string::npos) << nested;
}

// A deep recursion ends in the script's own error within a second: the report lists the
// innermost levels and tells how many outer ones it left out; at the bound all are listed.
TEST_F(ScriptFrame, ADeepRecursionEndsInItsOwnErrorAtOnce)
{
    const auto deep = [](int depth) {
        return "function Down(n)\n  if n == 0 then return {} + n end\n  return 1 + Down(n - 1)\nend\n"
               "Down(" +
               std::to_string(depth) + ")\n";
    };
    const auto start = std::chrono::steady_clock::now();
    const std::string report = RunError(deep(100000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_NE(report.find("test.lua:2: attempt to perform arithmetic on a table value"), std::string::npos)
        << report.substr(0, 400);
    EXPECT_NE(report.find(" outer levels not listed)\n"), std::string::npos);
    EXPECT_NE(report.find("\nSource\n--------------------------------\ntest.lua in line 2\n"), std::string::npos);
    EXPECT_LT(report.size(), std::size_t(64) << 10);
    // The bound: the levels of Down and the chunk's main part below the handler's own.
    const auto listed = [](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = text.find("Called from ("); at != std::string::npos;
             at = text.find("Called from (", at + 1))
            ++n;
        return n;
    };
    const int bound = CScriptContext::REPORT_LEVELS;
    // Down(depth) stands depth + 1 times, main once: depth + 2 levels are listed in full up to
    // the bound, and one more is the first one left out.
    EXPECT_EQ(RunError(deep(bound - 2)).find("outer levels not listed"), std::string::npos);
    EXPECT_EQ(listed(RunError(deep(bound - 2))), std::size_t(bound));
    const std::string over = RunError(deep(bound - 1));
    EXPECT_NE(over.find("(1 outer levels not listed)"), std::string::npos) << over.substr(0, 400);
    EXPECT_EQ(listed(over), std::size_t(bound));
    // A recursion without end stops at the stack's limit.
    const auto endless = std::chrono::steady_clock::now();
    EXPECT_NE(RunError("function Forever(n)\n  return 1 + Forever(n + 1)\nend\nForever(0)\n").find("stack overflow"),
              std::string::npos);
    EXPECT_LT(std::chrono::steady_clock::now() - endless, std::chrono::seconds(2));
}

TEST_F(ScriptFrame, TheOldDialectRuns)
{
    RunChunk("q = 7 / 2\n"
             "n = -7 / 2\n"
             "f = 7.0 / 2\n"
             "g = 10 / 3 * 3\n"
             "h = (1 + 2) * 9 / 4 / 2\n"
             "local x = 10\n"
             "local get = function() return %x + 1 end\n"
             "u = get()\n"
             "t = {}\n"
             "t[3] = 'c' t[1] = 'a' t.b = 'b' t[2] = 'x'\n"
             "s = ''\n"
             "for k, v in t do s = s .. v end\n"
             "--[[ a line comment in the old dialect\n"
             "w = 1\n");
    EXPECT_EQ(Global("q"), 3);
    EXPECT_EQ(Global("n"), -3);
    EXPECT_EQ(Global("g"), 9);
    EXPECT_EQ(Global("h"), 3);
    EXPECT_EQ(Global("u"), 11);
    EXPECT_EQ(Global("w"), 1);
    EXPECT_EQ(GlobalText("s"), "axcb");
    lua_getglobal(L(), "f");
    EXPECT_DOUBLE_EQ(lua_tonumber(L(), -1), 3.5);
    lua_pop(L(), 1);
    EXPECT_NE(RunError("x = 1 / 0").find("division by zero"), std::string::npos);
    EXPECT_NE(RunError("x = nil / 2").find("operation div on"), std::string::npos);
}

TEST_F(ScriptFrame, PrecompiledChunksAreRefused)
{
    const std::string error = RunError(std::string("\033Lua\x54", 5) + "rest");
    EXPECT_EQ(error, "CScriptContext::RunText - 'test.lua' is precompiled Lua; only script text can be run");
}

// The chunks kept for the texts that come again are bounded: up to KEPT_CHUNKS names all stay,
// one more lets the others go, and a chunk let go loads again from its text. A precompiled text is
// refused as RunText refuses it.
TEST_F(ScriptFrame, KeptChunksStayWithinTheirBound)
{
    CScriptContext& context = MissionScriptContext();
    context.ForgetKeptChunks();
    const std::size_t most = CScriptContext::KEPT_CHUNKS;
    for (std::size_t i = 0; i < most; ++i) {
        context.RunKeptText("N = " + std::to_string(i), "kept" + std::to_string(i));
        EXPECT_EQ(context.KeptChunkCount(), i + 1);
    }
    context.RunKeptText("N = 0", "kept0");
    EXPECT_EQ(context.KeptChunkCount(), most) << "a kept text again takes no more room";
    EXPECT_EQ(Global("N"), 0);
    context.RunKeptText("N = 99", "one more");
    EXPECT_EQ(context.KeptChunkCount(), 1u);
    EXPECT_EQ(Global("N"), 99);
    context.RunKeptText("N = 3", "kept3");
    EXPECT_EQ(Global("N"), 3);
    EXPECT_EQ(context.KeptChunkCount(), 2u);
    try {
        context.RunKeptText(std::string("\033Lua\x54", 5) + "rest", "test.lua");
        ADD_FAILURE() << "a precompiled text ran";
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "CScriptContext::RunText - 'test.lua' is precompiled Lua; only script text can be run");
    }
    EXPECT_EQ(context.KeptChunkCount(), 2u);
    context.ForgetKeptChunks();
    EXPECT_EQ(context.KeptChunkCount(), 0u);
}

TEST_F(ScriptFrame, TheMathLibraryWorksInWholeNumbers)
{
    struct {
        const char* expression;
        lua_Integer value;
    } cases[] = {
        {"math.sin(1)", 0},      {"math.sqrt(10)", 3},     {"math.abs(-7)", 7},     {"math.mod(-7, 3)", -1},
        {"math.deg(1)", 57},     {"math.rad(180)", 3},     {"math.pi", 3},          {"math.floor(5)", 5},
        {"math.atan2(1, 0)", 1}, {"math.ldexp(3, 2)", 12}, {"math.log10(1000)", 3}, {"math.sqrt(-1)", 0},
    };
    for (const auto& c : cases) {
        RunChunk(std::string("r = ") + c.expression);
        EXPECT_EQ(Global("r"), c.value) << c.expression;
    }
    RunChunk("m, e = math.frexp(8)");
    EXPECT_EQ(Global("m"), 0);
    EXPECT_EQ(Global("e"), 4);
    EXPECT_EQ(RunError("math.sin({})").find("Error\n"), 0u);
    EXPECT_NE(RunError("math.sin({})").find("argument 1: number expected, got table!\n"), std::string::npos);
    EXPECT_NE(RunError("math.mod(1, 'x')").find("argument 2: number expected, got string!\n"), std::string::npos);
    // The same seed draws the same fractions, each at least 0 and below 1.
    RunChunk("math.randomseed(42) a = math.random() b = math.random() math.randomseed(42) c = math.random()");
    lua_getglobal(L(), "a");
    lua_getglobal(L(), "b");
    lua_getglobal(L(), "c");
    const double a = lua_tonumber(L(), -3), b = lua_tonumber(L(), -2), c = lua_tonumber(L(), -1);
    lua_pop(L(), 3);
    EXPECT_EQ(a, c);
    EXPECT_NE(a, b);
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 1.0);
    // The switch of game state takes a text only; nothing happens for a table.
    EXPECT_EQ(
        RunError("VantorraManager.SelectClient({}) Vantorra.WorldManager.Load({}) Vantorra.WorldManager.Destroy()"),
        "");
}

// The engine's world manager, as the engine gave it at its start: a world loads below its target
// and is shown, one that does not load is the engine's to report (the script goes on), a name
// that would name another of the engine's files is refused, and Destroy takes the world away.
TEST_F(ScriptFrame, ScriptsLoadAndDestroyAWorldThroughTheEnginesWorldManager)
{
    NTestSupport::CTestArchive archive{"worlds"};
    archive.Write("worlds/cove.scn", "node bay\n  geometry rock\n");
    archive.Write("worlds/broken.scn", "node a\n      geometry too_deep\n");
    archive.Write("cove.scn", "node other\n");
    ASSERT_TRUE(archive.Mount());
    NVantorra::IWorldManager* worlds = NVelLib::g_pEngineWorldManager;
    ASSERT_NE(worlds, nullptr);
    ASSERT_EQ(ScriptWorldManager(), worlds);
    EXPECT_EQ(RunError("Vantorra.WorldManager.Load('cove')"), "");
    const auto* world = worlds->LoadedWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_STREQ(world->Name(), "cove_world");
    EXPECT_EQ(world->Parent(), worlds->Target());
    EXPECT_TRUE(world->IsVisible()) << "activated";
    EXPECT_NE(NVelLib::g_pEngineObjectFactory->Find("bay", NVantorra::OBJ_TRANSFORMATION, worlds->LoadedWorld()),
              nullptr);
    for (const char* name : {"../cove", "worlds/cove", "cove.scn", "cove:x", "cove world", ""})
        EXPECT_EQ(RunError(std::string("Vantorra.WorldManager.Load('") + name + "')"), "") << name;
    ASSERT_NE(worlds->LoadedWorld(), nullptr) << "a refused name leaves the world loaded";
    EXPECT_STREQ(worlds->LoadedWorld()->Name(), "cove_world");
    EXPECT_EQ(NVelLib::g_pEngineObjectFactory->Find("other", NVantorra::OBJ_TRANSFORMATION, nullptr), nullptr);
    EXPECT_TRUE(IsScriptWorldName(std::string(64, 'a')));
    EXPECT_FALSE(IsScriptWorldName(std::string(65, 'a')));
    EXPECT_TRUE(IsScriptWorldName("Cove_2-b"));
    // A scene that does not load: reported by the engine, no world held, the script goes on.
    EXPECT_EQ(RunError("Vantorra.WorldManager.Load('broken') after = 1"), "");
    EXPECT_EQ(Global("after"), 1);
    EXPECT_EQ(worlds->LoadedWorld(), nullptr);
    EXPECT_NE(std::string(worlds->LastReport()), "");
    EXPECT_EQ(RunError("Vantorra.WorldManager.Load('cove') Vantorra.WorldManager.Destroy()"), "");
    EXPECT_EQ(worlds->LoadedWorld(), nullptr);
    EXPECT_EQ(NVelLib::g_pEngineObjectFactory->Find("cove_world", NVantorra::OBJ_TRANSFORMATION, nullptr), nullptr);
    EXPECT_EQ(RunError("Vantorra.WorldManager.Destroy()"), "") << "nothing to destroy";
}

TEST_F(ScriptFrame, ConstantsHoldTheirCodes)
{
    EXPECT_EQ(ScriptConstants().size(), 243u);
    std::set<std::string> names;
    for (const SScriptConstant& c : ScriptConstants())
        names.insert(c.name);
    EXPECT_EQ(names.size(), 241u);
    EXPECT_EQ(Global("MEVENT_PAUSEGAME"), -2147483648LL);
    RunChunk("bit = 0 if MEVENT_PAUSEGAME == -2147483648 then bit = 1 end");
    EXPECT_EQ(Global("bit"), 1);
    EXPECT_EQ(Global("MENU_FACTORY"), 11);
    EXPECT_EQ(Global("SUBMENU_TRANSFER_GOODS"), 6);
    EXPECT_EQ(Global("CARDWAREN"), 20);
    EXPECT_EQ(Global("SIEDLER"), 19);
    EXPECT_EQ(Global("BAUM"), 31);
    EXPECT_EQ(Global("HERRSCHER_DER_MEERE"), 16);
    EXPECT_EQ(Global("TYP_KANONENSCHIFF"), 17);
    EXPECT_EQ(Global("MEVENT_CONVOY_LEAVE_TOWN"), 67108864);
    EXPECT_EQ(Global("CSHIPLOCAL_KAPER"), 6);
    EXPECT_EQ(Global("BARREL_KG"), FASS);
}

}  // namespace
