// The mission runtime over a small mission data folder: loading the types for a script path,
// creating, calling and ending missions, the event filters and their delivery, the script
// functions for timers and popups, and the mission block of the savegame.
#include "Missions/CEventConvoyEnterTown.h"
#include "Missions/CEventGameMenu.h"
#include "Missions/CEventPopupClose.h"
#include "Missions/CEventPopupText.h"
#include "Missions/CEventTraderEnterTown.h"
#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/CLuaText.h"
#include "Missions/Script/CScriptContext.h"
#include "Missions/Script/MissionFunctions.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventScriptTimer.h"
#include "Simulation/Events/CEventSource.h"
#include "Simulation/Events/CEventSystem.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CQuestionStore.h"
#include "support/TestArchive.h"

#include "OrvaneException.h"

#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The one Lua state that the mission code and the tests share. Helpers that push on its stack must
// pop as much again, since later calls go on using the same stack.
lua_State* L()
{
    return MissionScriptContext().State();
}

// The small mission data the tests load. A is the full mission, which notes each callback in Log;
// B declines in OnInit, D ends itself in OnCreate, and G has no OnInit. B and C use each other, E
// and F are there to be left out, and void is a name the include list never keeps. Note counts
// with getn, whose loop names the table without pairs, so the script context has to accept that
// older form.
const char* const MISSIONS = R"(
Log = {}
function Note(text) Log[getn(Log) + 1] = text end
function getn(t) local n = 0 for k, v in t do n = n + 1 end return n end

A = Script_Register("A", "main", MTYPE_GLOBAL)
A.USES = {"B"}
function A.OnInit(self) Note("init " .. self.ID) return 1 end
function A.OnCreate(self) Note("create") end
function A.OnDestroy(self) Note("destroy " .. A.I_COUNT) end
function A.OnTraderEnterTown(self, trader, town)
    Note("enter " .. trader .. " " .. town)
    if GLOBALS.uninstall then Global_UnInstallEventFilter(MEVENT_TRADER_ENTER_TOWN) end
end
function A.OnConvoyEnterTown(self, convoy, town) Note("convoy " .. convoy .. " " .. town) end
function A.OnGameMenu(self, menu, sub, opened, good, amount)
    Note("menu " .. menu .. " " .. good .. " " .. amount)
    if GLOBALS.ending then
        self.STATE = MSTATE_ENDED
        if GLOBALS.nested then GLOBALS.nested = nil Global_Trigger() end
    end
end
function A.OnPopupText(self, zero) return "T", {"B1", "B2"}, {"Y", "N"} end
function A.OnPopupClose(self, q, button) Note("close " .. button) end
function A.OnPauseGame(self, paused) Note("pause " .. paused) end

B = Script_Register("B", "other", MTYPE_GLOBAL)
B.USES = {"C"}
function B.OnInit(self) return 0 end
C = Script_Register("C", "other", MTYPE_GLOBAL)
C.USES = {"B"}
D = Script_Register("D", "main", MTYPE_GLOBAL)
function D.OnInit(self) return 1 end
function D.OnCreate(self) self.STATE = MSTATE_ENDED end
E = Script_Register("E", "main", MTYPE_GLOBAL)
F = Script_Register("F", "skipped", MTYPE_GLOBAL)
G = Script_Register("G", "main", MTYPE_GLOBAL)
void = Script_Register("void", "main", MTYPE_GLOBAL)
)";

// Held as a std::string so that table rows can refer to it beside the changed texts.
const std::string MISSIONS_TEXT = MISSIONS;
// Mission data that does not load: a statement cut short.
const std::string BROKEN_TEXT = std::string(MISSIONS) + "H = = 1\n";

// Gives each test a fresh data folder and empties the global world, event, question and mission
// state around it. A test normally loads a script path first, then creates missions, triggers
// events or runs Lua chunks, and reads the outcome from Log or the script tables.
class MissionRuntime : public ::testing::Test {
protected:
    void SetUp() override
    {
        archive.Write("lua/data/missions.bin", MISSIONS);
        // The list keeps group main but excludes E and B, so that B can come back through A's USES
        // while E stays out.
        archive.Write("lua/config/default/include.ini", "USE_GROUPS = {\"main\"}\nEXCLUDE = {\"E\", \"B\"}\n");
        archive.Write("lua/config/scenario/none/mstart.ini", "STARTED = 1\n");
        archive.Write("lua/config/scenario/nogroups/include.ini", "EXCLUDE = {}\n");
        ASSERT_TRUE(archive.Mount());
        g_EventSystem.Clear();
        g_Welt.GetEventSource().Clear();
        // The timer tests count from this time: 1000 is already too early for a mission timer,
        // 1001 is the first that is accepted.
        g_Welt.SetTime(1000);
        GetQuestionStore().Clear();
        GetMissionHandler().Reset();
        // Registered after the reset, because the reset gives the state a new globals table and
        // the scripts look the function up there.
        RegisterScriptFunction(L(), "Global_Trigger", &Trigger);
    }
    void TearDown() override
    {
        // The handler, the events and the questions are global objects, so whatever a test leaves
        // in them would reach the next one.
        GetMissionHandler().Reset();
        g_Welt.GetEventSource().Clear();
        g_EventSystem.Clear();
        GetQuestionStore().Clear();
    }
    // The world's game-menu event from inside a script, to nest a delivery.
    static int Trigger(CLuaState&)
    {
        // Good 7 and amount 9 differ from the 5 and 100 of the outer event, so the log shows which
        // delivery wrote a line.
        CEventSource::TriggerEvent(g_Welt.GetEventSource(), CEventGameMenu(23, 0, 1, 7, 9));
        return 0;
    }
    void RunChunk(const std::string& text) { MissionScriptContext().RunText(text, "test"); }
    // Copies the script's Log, reading from index 1 up to the first entry that is no string. The
    // mission data must have been loaded before, since that creates the table. What is pushed is
    // popped again, so it can be called between any two steps.
    std::vector<std::string> Log()
    {
        std::vector<std::string> out;
        lua_getglobal(L(), "Log");
        for (lua_Integer i = 1;; ++i) {
            lua_rawgeti(L(), -1, i);
            if (!lua_isstring(L(), -1)) {
                lua_pop(L(), 1);
                break;
            }
            out.emplace_back(lua_tostring(L(), -1));
            lua_pop(L(), 1);
        }
        lua_pop(L(), 1);
        return out;
    }
    // Tells whether a type survived the include list: a kept type is a table in SCRIPT_TABLE, a
    // dropped one reads as nil. SCRIPT_TABLE itself must exist, so a load has to come first.
    bool Loaded(const char* name)
    {
        lua_getglobal(L(), "SCRIPT_TABLE");
        lua_getfield(L(), -1, name);
        const bool loaded = lua_istable(L(), -1);
        lua_pop(L(), 2);
        return loaded;
    }
    // Reads a counter of a type, such as I_COUNT for its live missions or T_COUNT for its script
    // timers. The type must be loaded; a field that is missing or not a number reads as 0.
    std::int32_t TypeCount(const char* type, const char* field)
    {
        lua_getglobal(L(), "SCRIPT_TABLE");
        lua_getfield(L(), -1, type);
        lua_getfield(L(), -1, field);
        const std::int32_t v = std::int32_t(lua_tointeger(L(), -1));
        lua_pop(L(), 3);
        return v;
    }
    // Sets nothing but the script name, so the mission has neither town nor owner. A mission that
    // declines or ends while it is made comes back as the empty handle.
    CMissionHandle Create(const char* name)
    {
        SMissionCreate record;
        record.script = name;
        return GetMissionHandler().Create(record);
    }
    // Gives the text of the exception f throws, or an empty text if it throws none. Exceptions of
    // other kinds pass through and fail the test.
    std::string Error(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const NOrvane::CException& e) {
            return e.GetText();
        }
        return "";
    }
    NTestSupport::CTestArchive archive{"missions"};
};

TEST_F(MissionRuntime, IncludeFileKeepsTheUsedGroupsAndWhatTheyUse)
{
    // An empty path stands for the default folder. The result tells whether the folder has an
    // include file, not whether the types were loaded.
    EXPECT_TRUE(CMission::LoadScriptPath(""));
    EXPECT_EQ(CMission::GetScriptPath(), "lua/config/default/");
    // A is used; B is excluded but A uses it, and C because B uses it (a cycle that ends).
    struct {
        const char* name;
        bool kept;
    } rows[] = {{"A", true}, {"B", true}, {"C", true}, {"D", true}, {"E", false}, {"F", false}, {"void", false}};
    // void is in group main and not excluded, yet the list drops it; without a list, as in the
    // next load, it stays.
    for (const auto& r : rows)
        EXPECT_EQ(Loaded(r.name), r.kept) << r.name;
    // Without an include file every type stays; one without USE_GROUPS keeps none.
    EXPECT_FALSE(CMission::LoadScriptPath("lua\\config\\scenario\\none"));
    // Backslashes are turned into slashes and the closing slash is added, so later file names can
    // simply be appended.
    EXPECT_EQ(CMission::GetScriptPath(), "lua/config/scenario/none/");
    EXPECT_TRUE(Loaded("F") && Loaded("void") && Loaded("E"));
    EXPECT_TRUE(CMission::LoadScriptPath("lua/config/scenario/nogroups/"));
    EXPECT_FALSE(Loaded("A") || Loaded("D") || Loaded("void"));
    // The start script runs in the state; a missing one is no error.
    CMission::LoadScriptPath("lua/config/scenario/none");
    // Runs mstart.ini from the folder of the last path, which sets STARTED in the shared globals.
    CMission::RunStartScript();
    lua_getglobal(L(), "STARTED");
    EXPECT_EQ(lua_tointeger(L(), -1), 1);
    lua_pop(L(), 1);
    // This changes the path without loading types. The default folder has no start script, which
    // makes it the case of the missing one.
    CMission::SetScriptPath("lua/config/default/");
    EXPECT_NO_THROW(CMission::RunStartScript());
}

// Three thousand scripts, each using the next: the whole chain is kept, however long it is.
TEST_F(MissionRuntime, ALongChainOfUsesIsKeptWhole)
{
    // S0 is the one link in a used group. Each later script is reachable through the one before it
    // alone, so finding S2999 proves that the walk came through the whole chain.
    std::string data = MISSIONS;
    const int count = 3000;
    for (int i = 0; i < count; ++i) {
        const std::string n = "S" + std::to_string(i);
        // The USES line names a script that is registered further down, so the uses can be
        // resolved only when all the data has run.
        data += n + " = Script_Register(\"" + n + "\", \"" + (i == 0 ? "main" : "other") + "\", MTYPE_GLOBAL)\n";
        if (i + 1 < count)
            data += n + ".USES = {\"S" + std::to_string(i + 1) + "\"}\n";
    }
    archive.Write("lua/data/missions.bin", data);
    ASSERT_TRUE(archive.Mount());
    EXPECT_TRUE(CMission::LoadScriptPath(""));
    for (const int i : {0, 1, 1499, count - 2, count - 1})
        EXPECT_TRUE(Loaded(("S" + std::to_string(i)).c_str())) << i;
    // F is in an unused group and nobody uses it: the list was still applied to the longer data.
    EXPECT_FALSE(Loaded("F"));
}

// Every load runs the mission data and the folder's list again (their chunks are kept while the
// files stay the same): what it makes is made anew in the globals of the load, and a function an
// earlier load made still lives in the globals of its own load.
TEST_F(MissionRuntime, EachLoadMakesTheTypesAnewInItsOwnGlobals)
{
    ASSERT_TRUE(CMission::LoadScriptPath(""));
    lua_getglobal(L(), "Note");
    // Takes the function off the stack and keeps it in the registry, which the reset leaves alone,
    // so it can still be called when the globals have been replaced.
    const int earlierNote = luaL_ref(L(), LUA_REGISTRYINDEX);
    // Puts a line into the first load's Log, so an empty Log after the second load shows a new
    // table and not an untouched old one.
    RunChunk("Note('earlier')");
    // The reset makes a new globals table; the second load runs the same files in it.
    GetMissionHandler().Reset();
    ASSERT_TRUE(CMission::LoadScriptPath(""));
    for (const char* name : {"A", "B", "C", "D"})
        EXPECT_TRUE(Loaded(name)) << name;
    EXPECT_FALSE(Loaded("E"));
    EXPECT_TRUE(Log().empty()) << "the second load's own log";
    // Calls the kept function with one argument and no results. It resolves Log and getn in the
    // globals it was made in, so the line lands in the first load's table.
    lua_rawgeti(L(), LUA_REGISTRYINDEX, earlierNote);
    lua_pushstring(L(), "late");
    MissionScriptContext().CallFunction(1, 0);
    EXPECT_TRUE(Log().empty()) << "the earlier load's function writes into the earlier globals";
    luaL_unref(L(), LUA_REGISTRYINDEX, earlierNote);
    const CMissionHandle a = Create("A");
    // The new load is complete: its callbacks run and write into its own Log, which holds none of
    // the earlier lines.
    EXPECT_EQ(Log(), (std::vector<std::string>{"init " + std::to_string(std::int32_t(a.GetValue())), "create"}));
}

// Files that change between two loads run as they are then, whatever ran before; a text that does
// not load is refused each time, not answered by the one before it.
TEST_F(MissionRuntime, FilesThatChangeBetweenLoadsRunAsTheyAreNow)
{
    const std::string withH = std::string(MISSIONS) + "H = Script_Register(\"H\", \"main\", MTYPE_GLOBAL)\n";
    const std::string withJ = std::string(MISSIONS) + "J = Script_Register(\"J\", \"main\", MTYPE_GLOBAL)\n";
    const std::string plainList = "USE_GROUPS = {\"main\"}\nEXCLUDE = {\"E\", \"B\"}\n";
    const std::string withoutD = "USE_GROUPS = {\"main\"}\nEXCLUDE = {\"E\", \"B\", \"D\"}\n";
    // Each row gives the two files' texts and which of the types D, H and J must then exist. The
    // order matters: a row is checked against what the row before it left, so that kept chunks of
    // an older text would show.
    const struct {
        const char* label;
        const std::string& data;
        const std::string& list;
        bool d, h, j, fails;
    } rows[] = {
        {"first", MISSIONS_TEXT, plainList, true, false, false, false},
        {"same again", MISSIONS_TEXT, plainList, true, false, false, false},
        {"a type more", withH, plainList, true, true, false, false},
        {"one byte other", withJ, plainList, true, false, true, false},
        {"back", MISSIONS_TEXT, plainList, true, false, false, false},
        {"list changed", MISSIONS_TEXT, withoutD, false, false, false, false},
        {"list back", MISSIONS_TEXT, plainList, true, false, false, false},
        {"data broken", BROKEN_TEXT, plainList, false, false, false, true},
        {"still broken", BROKEN_TEXT, plainList, false, false, false, true},
        {"mended", MISSIONS_TEXT, plainList, true, false, false, false},
    };
    // The two texts differ in a letter but not in length, so a check for changes that compared
    // sizes alone would take one for the other.
    ASSERT_EQ(withH.size(), withJ.size());
    for (const auto& r : rows) {
        archive.Write("lua/data/missions.bin", r.data);
        archive.Write("lua/config/default/include.ini", r.list);
        // Without the reset, types of the row before could still be there and hide a load that did
        // nothing.
        GetMissionHandler().Reset();
        const std::string error = Error([] { CMission::LoadScriptPath(""); });
        // The Lua parser's message marks the text that does not load. In the other rows error is
        // empty, so the search finds nothing.
        EXPECT_EQ(error.find("unexpected symbol") != std::string::npos, r.fails) << r.label << ": " << error;
        // A refused load promises no script table, so there is nothing to look into.
        if (r.fails)
            continue;
        EXPECT_TRUE(Loaded("A")) << r.label;
        EXPECT_EQ(Loaded("D"), r.d) << r.label;
        EXPECT_EQ(Loaded("H"), r.h) << r.label;
        EXPECT_EQ(Loaded("J"), r.j) << r.label;
    }
}

TEST_F(MissionRuntime, MissingMissionDataAndMissingTypesAreRefused)
{
    archive.Write("lua/config/scenario/bad/include.ini", "USE_GROUPS = {\"x\"}\n");
    // X is in the used group x, so its uses are followed, and the name Nope leads to no registered
    // type.
    archive.Write("lua/data/missions.bin",
                  std::string(MISSIONS) + "X = Script_Register(\"X\", \"x\", 1) X.USES = {\"Nope\"}\n");
    ASSERT_TRUE(archive.Mount());
    EXPECT_EQ(Error([] { CMission::LoadScriptPath("lua/config/scenario/bad/"); }),
              "_update_dependencies - Script 'Nope' required by 'X' not found!\nCheck spelling of USES in 'X' and "
              "availability "
              "and contents of the file that should contain 'Nope' in the mission data directory.");
    // Mounting the empty archive takes the place of the fixture's one, so the mission data file
    // can no longer be found.
    NTestSupport::CTestArchive empty{"empty"};
    ASSERT_TRUE(empty.Mount());
    EXPECT_EQ(Error([] { CMission::LoadScriptPath(""); }),
              "CMission::LoadScriptPath - unable to open mission data file 'lua/data/missions.bin'");
}

TEST_F(MissionRuntime, CreationAsksOnInitAndCountsTheInstance)
{
    CMission::LoadScriptPath("");
    const CMissionHandle a = Create("A");
    ASSERT_FALSE(a.IsEmpty());
    // OnInit already sees the ID that the handle will carry, and OnCreate follows once OnInit has
    // returned 1.
    EXPECT_EQ(Log(), (std::vector<std::string>{"init " + std::to_string(std::int32_t(a.GetValue())), "create"}));
    EXPECT_EQ(TypeCount("A", "I_COUNT"), 1);
    EXPECT_EQ(a->GetState(), CMission::MSTATE_OFFERING);
    EXPECT_EQ(a->GetScriptName(), "A");
    EXPECT_TRUE(a->GetTown() == CStadtHandle());
    EXPECT_TRUE(a->GetOwner() == CNPCHandle());
    // Declined by OnInit, or ended by OnCreate: the empty handle, nothing counted, no entry left.
    EXPECT_EQ(Create("B").GetValue(), 0x5ffffu);
    // 0x5ffff is the mission type 5 in the high half with 0xffff for no slot in the low half; slot
    // 0 would be 0x50000.
    EXPECT_EQ(Create("D").GetValue(), 0x5ffffu);
    EXPECT_EQ(TypeCount("D", "I_COUNT"), 0);
    EXPECT_EQ(GetMissionHandler().GetLiveCount(), 1u);
    // An unknown type and a type without OnInit both throw, unlike a mission that declines, which
    // is an ordinary outcome.
    EXPECT_EQ(Error([&] { Create("Missing"); }), "CMission::_CreateVTbl - Execution of function failed!");
    EXPECT_NE(Error([&] { Create("G"); }).find("GetTableVar - variable 'OnInit' does not exist or is of wrong type!"),
              std::string::npos);
    lua_getglobal(L(), "MISSION_TABLE");
    int entries = 0;
    lua_pushnil(L());
    // lua_next needs the last key on the stack to go on, so the body pops the value and leaves the
    // key.
    while (lua_next(L(), -2) != 0) {
        ++entries;
        lua_pop(L(), 1);
    }
    lua_pop(L(), 1);
    // The one entry is A's. The declined, the ended and the failed creations have all taken theirs
    // out of MISSION_TABLE again.
    EXPECT_EQ(entries, 1);
    // A script creates a mission with a town argument that is no town: no town.
    RunChunk("h = Global_CreateMission('A', 2 * 65536 + 3)");
    lua_getglobal(L(), "h");
    const CMissionHandle second(std::uint32_t(lua_tointeger(L(), -1)));
    lua_pop(L(), 1);
    // The argument 2 * 65536 + 3 has type 2 in its high half, while a town has type 1. So the
    // mission gets 131071 = 0x1ffff, the empty town handle.
    EXPECT_EQ(second->GetTown().GetValue(), 131071u);
}

TEST_F(MissionRuntime, FiltersDeliverInListOrderAndSurviveTheirOwnRemoval)
{
    CMission::LoadScriptPath("");
    const CMissionHandle a = Create("A");
    const CMissionHandle b = Create("A");
    CEventSource& world = g_Welt.GetEventSource();
    // A second mask for the same mission is merged into its entry, 0x4 | 0x2000 = 0x2004, so the
    // count stays at 1.
    world.InstallEventFilter(0x4, a);
    world.InstallEventFilter(0x2000, a);
    ASSERT_EQ(world.GetCount(), 1u);
    EXPECT_EQ(world.GetFilters()[0].eventMask, 0x2004u);
    world.InstallEventFilter(0x4, b);
    RunChunk("Log = {}");
    // In decimal, as the script writes them: the trader 0x90001 is 589825 and the town 0x10002 is
    // 65538.
    CEventSource::TriggerEvent(world, CEventTraderEnterTown(CStadtHandle(0x10002u), CHaendlerHandle(0x90001u)));
    // B was installed last, so it hears first.
    EXPECT_EQ(Log(), (std::vector<std::string>{"enter 589825 65538", "enter 589825 65538"}));
    // A filter that removes itself in its callback leaves the walk sound.
    RunChunk("Log = {} GLOBALS.uninstall = 1");
    CEventSource::TriggerEvent(world, CEventTraderEnterTown(CStadtHandle(0x10002u), CHaendlerHandle(0x90001u)));
    // Both missions are still told, although each takes its filter away during its own call.
    EXPECT_EQ(Log().size(), 2u);
    // The entry of b held nothing but 0x4 and went with it; the entry of a lives on with the
    // 0x2000 that is left.
    EXPECT_EQ(world.GetCount(), 1u);
    EXPECT_EQ(world.GetFilters()[0].eventMask, 0x2000u);
    world.UnInstallEventFilter(0x4, b);  // no entry for b: nothing happens
    world.UnInstallEventFilter(0x2000, a);
    EXPECT_EQ(world.GetCount(), 0u);
    // The value has the form of a mission handle, but no mission is in that slot; an entry for it
    // could never be delivered.
    EXPECT_EQ(Error([&] { world.InstallEventFilter(1, CMissionHandle(0x50077u)); }),
              "CEventSource::InstallEventFilter - Bad mission handle");
    EXPECT_EQ(Error([&] { world.UnInstallEventFilter(1, CMissionHandle()); }),
              "CEventSource::UnInstallEventFilter - Bad mission handle");
}

// Pausing and going on reach the missions waiting for it; a start held back by an open question
// tells them nothing.
TEST_F(MissionRuntime, StoppingAndStartingTheClockTellTheWaitingMissions)
{
    CMission::LoadScriptPath("");
    const CMissionHandle a = Create("A");
    // The highest bit is the filter for pausing, hence the unsigned literal. The script hears 1
    // when the clock stops and 0 when it goes on.
    g_Welt.GetEventSource().InstallEventFilter(0x80000000u, a);
    RunChunk("Log = {}");
    g_GameFlow.Stop();
    EXPECT_FALSE(g_GameFlow.IsRunning());
    g_GameFlow.Start();
    EXPECT_TRUE(g_GameFlow.IsRunning());
    EXPECT_EQ(Log(), (std::vector<std::string>{"pause 1", "pause 0"}));
    g_GameFlow.Stop();
    // One open question is enough to hold the clock. Start then returns without running it and
    // without an event, so Log stays empty.
    GetQuestionStore().Add(1, 0, 0, 0);
    RunChunk("Log = {}");
    g_GameFlow.Start();
    EXPECT_FALSE(g_GameFlow.IsRunning());
    EXPECT_TRUE(Log().empty());
    GetQuestionStore().Clear();
    // Without a filter nobody hears it.
    g_Welt.GetEventSource().UnInstallEventFilter(0x80000000u, a);
    RunChunk("Log = {}");
    g_GameFlow.Stop();
    EXPECT_TRUE(Log().empty());
}

TEST_F(MissionRuntime, AnEndedMissionIsDestroyedOnceAfterTheOutermostDelivery)
{
    CMission::LoadScriptPath("");
    const CMissionHandle a = Create("A");
    g_Welt.GetEventSource().InstallEventFilter(CEventGameMenu::BIT, a);
    // ending makes the callback end its mission, and nested makes it trigger one more event from
    // inside. The script clears nested before it triggers, so the nesting stops after one level.
    RunChunk("Log = {} GLOBALS.ending = 1 GLOBALS.nested = 1");
    CEventSource::TriggerEvent(g_Welt.GetEventSource(), CEventGameMenu(23, 0, 1, 5, 100));
    // The first call sets the ended state, yet the inner event still reaches the mission, as
    // destroying waits for the outer delivery. The 0 shows that I_COUNT is lowered before
    // OnDestroy runs.
    EXPECT_EQ(Log(), (std::vector<std::string>{"menu 23 5 100", "menu 23 7 9", "destroy 0"}));
    EXPECT_EQ(a.Resolve(), nullptr);
    EXPECT_EQ(TypeCount("A", "I_COUNT"), 0);
    // Its filter is stale now: the next event reports it and drops it, and nothing else fails.
    RunChunk("Log = {}");
    // The filter outlives its mission, so the delivery must check that the handle still resolves
    // before it calls anything.
    EXPECT_NO_THROW(CEventSource::TriggerEvent(g_Welt.GetEventSource(), CEventGameMenu(23, 0, 1, 5, 100)));
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(g_Welt.GetEventSource().GetCount(), 0u);
}

TEST_F(MissionRuntime, AMissingTestedCallbackFailsTheDeliveryAndTakesBackTheCallStack)
{
    CMission::LoadScriptPath("");
    // Removing the function after the load leaves the type itself valid, so creation works and the
    // failure comes from the call alone.
    RunChunk("A.OnConvoyEnterTown = nil");
    const CMissionHandle a = Create("A");
    const std::string error =
        Error([&] { a->Call(CEventConvoyEnterTown(CStadtHandle(0x10001u), CConvoyHandle(0x20001u))); });
    EXPECT_EQ(error, "CMission::Call - Failed to execute event!");
    // The failed call has to undo both its entry on the call stack and its nesting count. A
    // mission left on the stack would be taken for the caller by the next script function.
    EXPECT_FALSE(CMission::IsAnyCalled());
    EXPECT_EQ(a->GetNesting(), 0);
    EXPECT_EQ(Error([] { CMission::CalledMission(); }), "CMission::CalledMission - No mission on call stack!");
    EXPECT_EQ(Error([&] { RunChunk("Global_CreatePopup()"); }).find("Error\n"), std::string::npos);
}

TEST_F(MissionRuntime, PopupsAndTimersActForTheCallingMission)
{
    CMission::LoadScriptPath("");
    const CMissionHandle a = Create("A");
    // Script functions act for the mission on top of the call stack. Chunks run by the test have
    // no caller, so it pushes one and pops it when done.
    CMission::PushCalled(a.Resolve());
    // The world stands at 1000 and a timer must lie after it: 1001 is accepted and 1000 is
    // refused.
    RunChunk("t = Global_CreateTimer(1001)");
    EXPECT_NE(Error([&] { RunChunk("Global_CreateTimer(1000)"); }).find("LUAGlobal_CreateTimer - Invalid timer value!"),
              std::string::npos);
    RunChunk("Script_SetTimer(2000) Script_SetTimer(3000)");
    // The count covers the script timers of the type; the mission timer made before is not in it.
    EXPECT_EQ(TypeCount("A", "T_COUNT"), 2);
    EXPECT_NE(Error([&] { RunChunk("Script_SetTimer(10)"); }).find("invalid start time"), std::string::npos);
    EXPECT_EQ(TypeCount("A", "T_COUNT"), 3) << "raised before the queue refuses the time";
    // A script timer is no mission timer: deleting it is refused; the mission's own timer goes.
    CEventIterator it;
    // Reset limits the walk to script timers, and Next steps to the first of them; the handle can
    // be asked for after that.
    it.Reset(CEventScriptTimer::CLASS_ID);
    it.Next();
    const std::string scriptTimer = std::to_string(std::int32_t(it.GetHandle().GetValue()));
    // The handle is that of a real timer in the queue, so the refusal comes from its kind and not
    // from a missing event.
    EXPECT_NE(Error([&] {
                  RunChunk("Global_DeleteTimer(" + scriptTimer + ")");
              }).find("LUAGlobal_DeleteEvent - Error executing function!"),
              std::string::npos);
    RunChunk("Global_DeleteTimer(t)");
    RunChunk("Global_CreatePopup() Global_CreateGoodsPopup({5}, {100, 7})");
    CMission::PopCalled();
    CMission::OnScriptTimer("A");
    // The count was 3 after the refused timer, and each script timer that comes due takes one off.
    EXPECT_EQ(TypeCount("A", "T_COUNT"), 2);
    EXPECT_EQ(Error([] { CMission::OnScriptTimer("Gone"); }), "CMission::OnScriptTimer - Error executing function");
    // The popup's texts come from the mission.
    CEventPopupText texts;
    a->Call(texts);
    // The header the script returns, T, is the name of a text. The lookup does not find it, and
    // the fallback text is shown instead of an error being thrown.
    EXPECT_EQ(texts.header, u"ERROR LOADING STRING!");
    EXPECT_EQ(texts.ButtonCount(), 2u);
    // The two buttons are 0 and 1; an index past them gives a fixed text and does not throw.
    EXPECT_EQ(texts.Button(2), u"IDX OUT OF BOUNDS");
    a->Call(CEventPopupClose(1, 2));
    EXPECT_EQ(Log().back(), "close 2");
}

// A mission deletes a play-time timer of any mission, but a mission timer only of its own.
TEST_F(MissionRuntime, APlayTimeTimerOfAnotherMissionIsDeletedItsMissionTimerIsNot)
{
    CMission::LoadScriptPath("");
    // The data gives G neither callback, so both are added here, before it can be created.
    RunChunk("function G.OnInit(self) return 1 end function G.OnCreate(self) end");
    const CMissionHandle a = Create("A");
    const CMissionHandle g = Create("G");
    ASSERT_FALSE(a.IsEmpty());
    ASSERT_FALSE(g.IsEmpty());
    CMission::PushCalled(g.Resolve());
    // Made while G is the caller, so both timers belong to it. Their handles go into globals,
    // where a chunk run for the other mission can reach them.
    RunChunk("rt = Global_CreateRTTimer(5, 1) mt = Global_CreateTimer(1001)");
    CMission::PopCalled();
    CMission::PushCalled(a.Resolve());
    EXPECT_NE(
        Error([&] { RunChunk("Global_DeleteTimer(mt)"); }).find("LUAGlobal_DeleteEvent - Error executing function!"),
        std::string::npos);
    // The same call for the same foreign mission passes, so it is the kind of timer that decides.
    EXPECT_NO_THROW(RunChunk("Global_DeleteTimer(rt)"));
    EXPECT_NE(Error([&] { RunChunk("Global_DeleteTimer(rt)"); }).find("LUAGlobal_DeleteEvent"), std::string::npos)
        << "gone after the first delete";
    CMission::PopCalled();
}

TEST_F(MissionRuntime, AFailingTimerCallbackIsReportedAndTheOtherTimersRun)
{
    CMission::LoadScriptPath("");
    // With GLOBALS.fail set, A's callback notes its line and then adds to nil, which raises a Lua
    // error. G's callback is there to show that the others still run.
    RunChunk("function A.OnTimer(self, timer) Note('timer') if GLOBALS.fail then x = nil + 1 end end "
             "function G.OnInit(self) return 1 end function G.OnCreate(self) end "
             "function G.OnTimer(self, timer) Note('other') end");
    const CMissionHandle a = Create("A");
    const CMissionHandle g = Create("G");
    ASSERT_FALSE(a.IsEmpty());
    ASSERT_FALSE(g.IsEmpty());
    // Both timers are set for 1001, so a single RunDue has to get past the failing one to finish.
    for (const CMissionHandle m : {a, g}) {
        CMission::PushCalled(m.Resolve());
        RunChunk("Global_CreateTimer(1001)");
        CMission::PopCalled();
    }
    RunChunk("GLOBALS.fail = 1");
    ASSERT_NO_THROW(g_EventSystem.RunDue(1001));
    const std::vector<std::string> log = Log();
    // The lines are counted and not compared in order, so the test does not depend on which of two
    // timers for the same time runs first.
    EXPECT_EQ(std::count(log.begin(), log.end(), "timer"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "other"), 1);
    // An error in a timer callback neither ends the mission nor leaves it on the call stack.
    EXPECT_NE(a.Resolve(), nullptr);
    EXPECT_FALSE(CMission::IsAnyCalled());
}

TEST_F(MissionRuntime, GoodsPopupsPackTheirGoodsAndAmounts)
{
    const int goods[3] = {5, -1, -1};
    const int amounts[3] = {100, 7, 0};
    std::uint32_t first = 0, second = 0;
    PackGoodsPopup(goods, amounts, first, second);
    // Each good takes 5 bits from the bottom up and -1 is stored as 31; the first amount starts at
    // bit 15. Here that is 5 + 992 + 31744 + 3276800 = 3309541.
    EXPECT_EQ(first, 5u | 31u << 5 | 31u << 10 | 100u << 15);
    EXPECT_EQ(second, 7u);
    const int full[3] = {1, 2, 19};
    const int big[3] = {65535, 65536, 3};
    PackGoodsPopup(full, big, first, second);
    // 65535 is the largest amount that fits: its 16 bits fill bits 15 to 30 of the first word.
    EXPECT_EQ(first, 1u | 2u << 5 | 19u << 10 | 65535u << 15);
    // The second word holds the other two amounts, 16 bits each. 65536 needs a 17th bit and is cut
    // to 0, and the 3 in the upper half is untouched.
    EXPECT_EQ(second, 0u | 3u << 16);
}

TEST_F(MissionRuntime, ThrowExceptionRaisesTheScriptsText)
{
    CMission::LoadScriptPath("");
    EXPECT_NE(Error([&] { RunChunk("Global_ThrowException('bad')"); }).find("LUA Script Exception - bad"),
              std::string::npos);
    EXPECT_NE(Error([&] { RunChunk("Global_ThrowException(12)"); }).find("LUA Script Exception - 12"),
              std::string::npos);
    // Texts and numbers are written into the message as they are. A table has no text form here,
    // so a fixed placeholder takes its place.
    EXPECT_NE(
        Error([&] { RunChunk("Global_ThrowException({})"); }).find("LUA Script Exception - <missing user string>"),
        std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The mission block.

std::vector<std::uint8_t> Save()
{
    return WriteTwoPass([](CMemStream& s) { GetMissionHandler().MemoryWrite(s); });
}

// Reads a whole mission block and insists that no byte is left over, since a reader that stops
// early would shift whatever follows it in a savegame.
void Load(const std::vector<std::uint8_t>& bytes, std::uint32_t version)
{
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    GetMissionHandler().MemoryRead(in, version);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

using Bytes = std::vector<std::uint8_t>;

// Texts stand in the block without a length; a zero byte ends them.
void Text(Bytes& b, const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

// Low byte first, whatever the byte order of the machine that runs the test.
void U16(Bytes& b, std::uint16_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

// Low half first, so 0x50000 becomes the bytes 00 00 05 00.
void U32(Bytes& b, std::uint32_t v)
{
    U16(b, std::uint16_t(v));
    U16(b, std::uint16_t(v >> 16));
}

// A block of one mission in slot 0 as an older game wrote it.
Bytes OldBlock(const std::string* globals, std::uint32_t handle, const std::string& vtb)
{
    // The order of the parts is fixed: script path, GLOBALS text, counts and slot data, then the
    // mission's handle and its table as text. A null globals leaves that text out altogether, as
    // the oldest layout does; an empty string would still write its closing zero.
    Bytes b;
    Text(b, "lua/config/default/");
    if (globals)
        Text(b, *globals);
    for (std::uint16_t v : {1, 1, 0, 1, 0})
        U16(b, v);
    U16(b, 0xffff);
    b.push_back(1);
    b.push_back(0);
    U32(b, handle);
    Text(b, vtb);
    return b;
}

// A script that puts something other than a table under GLOBALS still leaves a loadable save: it
// holds an empty table, which loads and saves the same again.
TEST_F(MissionRuntime, GlobalsThatAreNoTableSaveAsAnEmptyTable)
{
    CMission::LoadScriptPath("");
    for (const char* value : {"5", "'text'", "nil", "function() end", "true"}) {
        RunChunk(std::string("GLOBALS = ") + value);
        // The saved text is that of an empty table whatever the value was, nil included, for which
        // the global does not exist at all.
        EXPECT_EQ(GetMissionHandler().GetGlobalsText(), "GLOBALS = {\n\n}") << value;
        const Bytes first = Save();
        GetMissionHandler().Reset();
        ASSERT_NO_THROW(Load(first, 1089)) << value;
        // Saving again after the load must give the same bytes, so the replaced value does not
        // change any further.
        EXPECT_EQ(Save(), first) << value;
        // Indexing would raise an error if GLOBALS were still no table, so this shows that the
        // load has put a real one in place.
        RunChunk("GLOBALS.after = 1");
    }
}

TEST_F(MissionRuntime, MissionsSurviveSaveAndLoadByteForByte)
{
    CMission::LoadScriptPath("");
    const CMissionHandle a = Create("A");
    Create("A");
    CMission::PushCalled(a.Resolve());
    // Chosen to cover what the text form must carry: a whole number and a float, quotes and a line
    // break in a string, nested tables and a boolean. The function cannot be saved.
    RunChunk(
        "Script_SetTimer(5000) Script_SetTimer(6000) Script_SetTimer(7000) Global_CreateTimer(4000)\n"
        "GLOBALS.list = {1, 2.5, 'say \"hi\"\\n', {deep = {x = -3}}} GLOBALS.f = function() end GLOBALS.yes = true\n");
    CMission::PopCalled();
    // A field the script added to its own mission table must be saved as well, not just the ones
    // the runtime sets.
    RunChunk("MISSION_TABLE[" + std::to_string(std::int32_t(a.GetValue())) + "].NOTE = 'kept'");
    g_Welt.GetEventSource().InstallEventFilter(0x4, a);
    const Bytes first = Save();
    const std::string globals = GetMissionHandler().GetGlobalsText();
    // The function f is left out without a trace, strings are escaped, list entries get their
    // index as key, and the last entry of a table has no comma.
    EXPECT_EQ(
        globals,
        "GLOBALS = {\n\t[\"list\"] = {\n\t\t[1] = 1,\n\t\t[2] = 2.5,\n\t\t[3] = \"say \\\"hi\\\"\\n\",\n\t\t[4] = {\n"
        "\t\t\t[\"deep\"] = {\n\t\t\t\t[\"x\"] = -3\n\t\t\t}\n\t\t}\n\t},\n\t[\"yes\"] = true\n}");
    // Emptying the handler first makes sure that what is found afterwards came from the bytes.
    GetMissionHandler().Reset();
    Load(first, 1089);
    EXPECT_EQ(Save(), first);
    EXPECT_EQ(GetMissionHandler().GetLiveCount(), 2u);
    EXPECT_EQ(TypeCount("A", "I_COUNT"), 2);
    // Three script timers; the mission timer is again not counted.
    EXPECT_EQ(TypeCount("A", "T_COUNT"), 3);
    RunChunk("f = GLOBALS.list[2] s = GLOBALS.list[3] note = MISSION_TABLE[" +
             std::to_string(std::int32_t(a.GetValue())) + "].NOTE");
    lua_getglobal(L(), "f");
    // 2.5 must come back as a float: a reader that turned each number into an integer would cut it
    // to 2.
    EXPECT_TRUE(lua_type(L(), -1) == LUA_TNUMBER && !lua_isinteger(L(), -1));
    lua_getglobal(L(), "s");
    EXPECT_STREQ(lua_tostring(L(), -1), "say \"hi\"\n");
    lua_getglobal(L(), "note");
    EXPECT_STREQ(lua_tostring(L(), -1), "kept");
    lua_pop(L(), 3);
    // The loaded missions run and end as before.
    EXPECT_NO_THROW(a->Call(CEventPopupClose(1, 0)));
    EXPECT_EQ(Log().back(), "close 0");
}

TEST_F(MissionRuntime, OlderBlocksLoad)
{
    CMission::LoadScriptPath("");
    const std::string vtb =
        " vtb = {\n\t[\"SCRIPT\"] = \"A\",\n\t[\"ID\"] = 327680,\n\t[\"STATE\"] = 2,\n\t[\"GOLD\"] = 2.75,\n"
        "\t[\"WHERE\"] = {\n\t\t[\"X\"] = -3.5\n\t}\n}";
    // 1048: numbers written in the old form are cut to their whole part.
    const std::string globals = "GLOBALS = {\n\t[\"n\"] = 7.9\n}";
    // 0x50000 is 327680, the ID in the text and the key in MISSION_TABLE. No mission of A is
    // created here: the block alone brings it in.
    Load(OldBlock(&globals, 0x50000u, vtb), 1048);
    RunChunk("g = MISSION_TABLE[327680].GOLD x = MISSION_TABLE[327680].WHERE.X n = GLOBALS.n");
    // Cut towards zero and stored as integers: 2.75 becomes 2, -3.5 becomes -3 and not -4, and 7.9
    // becomes 7. The nested table is converted too.
    for (const auto& [name, value] : {std::pair{"g", 2}, {"x", -3}, {"n", 7}}) {
        lua_getglobal(L(), name);
        EXPECT_TRUE(lua_isinteger(L(), -1)) << name;
        EXPECT_EQ(lua_tointeger(L(), -1), value) << name;
        lua_pop(L(), 1);
    }
    EXPECT_EQ(TypeCount("A", "I_COUNT"), 1);
    // 1019: no GLOBALS text; the fresh table stays.
    Load(OldBlock(nullptr, 0x50000u, vtb), 1019);
    EXPECT_EQ(GetMissionHandler().GetGlobalsText(), CMissionHandler::EMPTY_GLOBALS);
    // The handler was not reset between the loads, so a count of 1 shows that a block replaces the
    // missions of the one before it.
    EXPECT_EQ(GetMissionHandler().GetLiveCount(), 1u);
    // 1062 reads as it is; the float stays a float there.
    Load(OldBlock(&globals, 0x50000u, vtb), 1062);
    RunChunk("g = MISSION_TABLE[327680].GOLD");
    lua_getglobal(L(), "g");
    // The same text as before keeps its fraction, so the version number alone decides whether
    // numbers are cut.
    EXPECT_DOUBLE_EQ(lua_tonumber(L(), -1), 2.75);
    lua_pop(L(), 1);
}

TEST_F(MissionRuntime, BadBlocksAreRefusedAndLeaveNoMission)
{
    CMission::LoadScriptPath("");
    const std::string vtb = " vtb = {\n\t[\"SCRIPT\"] = \"A\"\n}";
    const std::string globals = "GLOBALS = {\n\n}";
    // Each row spoils one thing. F is in the data, but the include list drops it. The positions
    // count from 0 in the table's text: 7 is where the value starts, and 23 is the end of the
    // text, after the whole function marker. A table that is a plain number has no script name, so
    // question marks stand for it; their backslashes keep two of them and the quote from forming a
    // trigraph.
    struct {
        const char* label;
        Bytes block;
        const char* error;
    } rows[] = {
        {"type gone", OldBlock(&globals, 0x50000u, " vtb = {\n\t[\"SCRIPT\"] = \"F\"\n}"),
         "CMission::MemoryRead - failed to load script 'F'!"},
        {"code in the text", OldBlock(&globals, 0x50000u, " vtb = os.exit()"),
         "ReadLuaValue - bad saved table text (number) at 7"},
        {"function marker", OldBlock(&globals, 0x50000u, " vtb = ( LUA function )"),
         "ReadLuaValue - bad saved table text (value) at 23"},
        {"a number for the mission's table", OldBlock(&globals, 0x50000u, " vtb = 5"),
         "CMission::MemoryRead - failed to load script '\?\?\?'!"},
        {"foreign path",
         [] {
             // The block ends after its two texts. The error names the path, so the path is
             // refused before the missing rest could matter.
             Bytes b;
             Text(b, "../../home/");
             Text(b, "GLOBALS = {\n\n}");
             return b;
         }(),
         "CMissionHandler::MemoryRead - bad script path '../../home/'"},
    };
    for (auto& r : rows) {
        CMemStream in(r.block.data(), std::uint32_t(r.block.size()));
        EXPECT_EQ(Error([&] { GetMissionHandler().MemoryRead(in, 1089); }), r.error) << r.label;
        EXPECT_EQ(GetMissionHandler().GetLiveCount(), 0u) << r.label;
    }
    // A text cut short ends in the stream's load error.
    Bytes cut = OldBlock(&globals, 0x50000u, vtb);
    // Takes off the closing zero, the brace and the line break before it, so the reader runs out
    // of bytes while looking for the end of the text.
    cut.resize(cut.size() - 3);
    CMemStream in(cut.data(), std::uint32_t(cut.size()));
    EXPECT_EQ(LoadRefusal([&] { GetMissionHandler().MemoryRead(in, 1089); }), ShortStreamRefusal());
    EXPECT_EQ(GetMissionHandler().GetLiveCount(), 0u);
}

// The types of the saved missions come from the mission data file: without it a block, with or
// without missions, is refused by the runtime's own error and nothing of it stays.
TEST_F(MissionRuntime, ABlockReadWithoutTheMissionDataFileIsRefused)
{
    CMission::LoadScriptPath("");
    const std::string globals = "GLOBALS = {\n\t[\"n\"] = 7\n}";
    const Bytes withMission = OldBlock(&globals, 0x50000u, " vtb = {\n\t[\"SCRIPT\"] = \"A\"\n}");
    Bytes none;
    Text(none, "lua/config/default/");
    Text(none, globals);
    for (std::uint16_t v : {0, 0, 0xffff, 0, 0})
        U16(none, v);
    // Proves first that the hand-made empty block is valid, so that the refusal below can come
    // only from the missing file.
    ASSERT_NO_THROW(Load(none, 1089)) << "the empty block reads while the data is there";
    NTestSupport::CTestArchive empty{"nodata"};
    ASSERT_TRUE(empty.Mount());
    // The cast gives both entries the same pointer type, which the braced list needs to deduce its
    // own.
    for (const Bytes* block : {&withMission, static_cast<const Bytes*>(&none)}) {
        CMemStream in(block->data(), std::uint32_t(block->size()));
        EXPECT_EQ(Error([&] { GetMissionHandler().MemoryRead(in, 1089); }),
                  "CMission::LoadScriptPath - unable to open mission data file 'lua/data/missions.bin'");
        EXPECT_EQ(GetMissionHandler().GetLiveCount(), 0u);
        // The block's GLOBALS with n = 7 must not stay behind: after the refusal the table is the
        // fresh one.
        EXPECT_EQ(GetMissionHandler().GetGlobalsText(), CMissionHandler::EMPTY_GLOBALS);
    }
}

TEST_F(MissionRuntime, AMissionReadBeforeTheScriptsIsRefused)
{
    CMission::LoadScriptPath("");
    const CMissionHandle a = Create("A");
    // Writes the mission's own part alone, without the path and GLOBALS that the handler puts
    // before it.
    const Bytes block = WriteTwoPass([&](CMemStream& s) { a.Resolve()->MemoryWrite(s); });
    GetMissionHandler().Reset();
    CMission::LoadScriptPath("");
    const std::string error = "CMission::MemoryRead - scripts must be loaded prior to missions!";
    // The same bytes are read first with the types in place, which must work, and then without
    // them, so the missing table is the one difference.
    for (const bool scripts : {true, false}) {
        lua_getglobal(L(), "SCRIPT_TABLE");
        // The registry holds the table while the global is set to nil, so it can be put back
        // unchanged.
        const int kept = luaL_ref(L(), LUA_REGISTRYINDEX);
        if (!scripts) {
            lua_pushnil(L());
            lua_setglobal(L(), "SCRIPT_TABLE");
        }
        {
            CMission copy(a);
            CMemStream in(block.data(), std::uint32_t(block.size()));
            EXPECT_EQ(Error([&] { copy.MemoryRead(in, 1089); }), scripts ? "" : error);
            // Put back inside the block, so that copy is destroyed with the script table in place.
            lua_rawgeti(L(), LUA_REGISTRYINDEX, kept);
            lua_setglobal(L(), "SCRIPT_TABLE");
        }
        luaL_unref(L(), LUA_REGISTRYINDEX, kept);
    }
}

TEST(MissionText, OldNumberTextsKeepTheirWholePart)
{
    // What is cut is the number after the equals sign. A fraction in the key stays, a comma after
    // the number is kept, and whole numbers pass unchanged. 4294967297.1 becomes 1 because the
    // whole part is reduced to 32 bits: 2^32 + 1 leaves 1.
    struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"[1] = 2.75", "[1] = 2"},  {"[\"a\"] = -3.5,", "[\"a\"] = -3,"}, {"x = 12", "x = 12"},
        {"[2.5] = 1", "[2.5] = 1"}, {"v = 4294967297.1", "v = 1"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ConvertOldNumberText(r.in), r.out) << r.in;
}

TEST(EventSourceBlock, OlderLayoutsAndTheReversedOrder)
{
    // Built by hand in the layout of version 1019: a 16-bit count, then four 32-bit words for each
    // filter, with the mask first and the mission handle third. That makes 2 + 2 * 16 = 34 bytes,
    // and all of them must be read.
    Bytes b;
    U16(b, 2);
    U32(b, 0x4);
    U32(b, 0xdeadbeef);
    U32(b, 0x50001);
    U32(b, 0);
    U32(b, 0x2000);
    U32(b, 0);
    U32(b, 0x20001);  // another type: the empty mission handle
    U32(b, 0);
    CEventSource source;
    CMemStream in(b.data(), std::uint32_t(b.size()));
    source.MemoryRead(in, 1019);
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_EQ(source.GetCount(), 2u);
    // Reading turns the order round: the entry written last, with 0x2000, is now first in the
    // list.
    EXPECT_EQ(source.GetFilters()[0].eventMask, 0x2000u);
    // The saved handle 0x20001 has type 2 and not the mission type 5, so the entry stays but
    // points to no mission.
    EXPECT_EQ(source.GetFilters()[0].mission.GetValue(), 0x5ffffu);
    EXPECT_EQ(source.GetFilters()[1].eventMask, 0x4u);
    EXPECT_EQ(source.GetFilters()[1].name, "???");
    // Written now and read back, the list keeps its order and its bytes.
    const Bytes now = WriteTwoPass([&](CMemStream& s) { source.MemoryWrite(s); });
    CEventSource back;
    CMemStream again(now.data(), std::uint32_t(now.size()));
    back.MemoryRead(again, 1089);
    EXPECT_EQ(back.GetFilters()[0].eventMask, 0x2000u);
    EXPECT_EQ(back.GetFilters()[1].name, "???");
    // Writing has to undo the turning that reading does; otherwise each save and load would
    // reverse the order in which missions hear an event.
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { back.MemoryWrite(s); }), now);
    // A count the bytes cannot hold is refused before anything is read.
    Bytes huge;
    // The block is just these two bytes, a count of 60000 with no entry behind it.
    U16(huge, 60000);
    CMemStream hugeIn(huge.data(), std::uint32_t(huge.size()));
    EXPECT_ANY_THROW(back.MemoryRead(hugeIn, 1089));
    // The two filters read before are still there, so the refused count did not clear the list.
    EXPECT_EQ(back.GetCount(), 1u + 1u);
}

}  // namespace
