/*
 * Ties each mission object to two Lua tables, its own instance table and the table of its script
 * type, through registry references, and reads state, owner, town and script name from the
 * instance table on demand. LoadScriptPath must have filled the script table before missions are
 * made or read back; then _CreateVTbl builds the tables, Init asks the script and starts the
 * mission, Call delivers events and Destroy ends it. A file-wide stack of handles names the
 * mission on call, so script functions know for whom they act. The type's I_COUNT follows the
 * started missions and limits what CreateOnEnterTown offers.
 */
#include "Missions/CMission.h"

#include "Missions/CEventCreate.h"
#include "Missions/CEventDestroy.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/CLuaState.h"
#include "Missions/Script/CLuaText.h"
#include "Missions/Script/CScriptContext.h"
#include "Missions/Script/ScriptLibrary.h"
#include "Simulation/CArchiveFile.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The missions under delivery, the innermost at the back. Handles are kept instead of pointers, so
// an entry whose mission is gone resolves to null and does not dangle.
std::deque<CMissionHandle> g_callStack;
std::string g_scriptPath = CMission::DEFAULT_SCRIPT_PATH;

constexpr const char* SCRIPT_TABLE = "SCRIPT_TABLE";
constexpr const char* MISSION_TABLE = "MISSION_TABLE";

// Empty both when no mission is on call and when the handle on top no longer resolves, so a caller
// cannot tell the two apart.
std::string CalledName()
{
    if (g_callStack.empty())
        return std::string();
    const CMission* m = g_callStack.back().Resolve();
    return m != nullptr ? m->GetScriptName() : std::string();
}

// Initialised for its side effect: the comma expression registers CalledName during static
// initialisation and then yields true.
const bool g_nameSource = (SetCalledScriptNameSource(&CalledName), true);

lua_State* State()
{
    return MissionScriptContext().State();
}

// Pushes the global table of the name, made when it is not a table yet.
int PushGlobalTable(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setglobal pops its value, so a second copy is pushed to leave the new table on the
        // stack for the caller.
        lua_pushvalue(L, -1);
        lua_setglobal(L, name);
    }
    return lua_gettop(L);
}

// Pushes the type table of the script name and MISSION_TABLE (their positions in type and
// missions); false when the type is no table or the mission's slot in MISSION_TABLE is taken.
bool PushTypeAndFreeSlot(lua_State* L, int scripts, const char* name, CMissionHandle handle, int& type, int& missions)
{
    // What is pushed here stays on the stack whichever answer is given. When the type is no table,
    // missions is not set.
    lua_getfield(L, scripts, name);
    type = lua_gettop(L);
    if (!lua_istable(L, type))
        return false;
    missions = PushGlobalTable(L, MISSION_TABLE);
    // The handle's value is used as a signed 32-bit key. _CreateVTbl and MemoryRead store under
    // the same cast; a different one here would look in another slot for values of 0x80000000 and
    // above.
    lua_rawgeti(L, missions, std::int32_t(handle.GetValue()));
    const bool taken = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return !taken;
}

// A number field of a table, or the fallback when it is not a number.
std::int32_t NumberField(lua_State* L, int table, const char* key, std::int32_t fallback)
{
    // Nil is accepted as the table, which lets the getters pass on the nil that PushInstanceTable
    // pushes for a mission without a table.
    if (!lua_istable(L, table))
        return fallback;
    lua_getfield(L, table, key);
    // An integer, the field's usual value, is taken without the tests for a text.
    const std::int32_t v = lua_isinteger(L, -1) || LuaIsNumber(L, -1) ? LuaToNumber(L, -1) : fallback;
    lua_pop(L, 1);
    return v;
}

void AddToField(lua_State* L, int table, const char* key, std::int32_t delta)
{
    GetTableVar(L, table, key, ELuaType::NUMBER);
    const std::int32_t v = LuaToNumber(L, -1);
    lua_pop(L, 1);
    // The sum is made in unsigned arithmetic, where overflow wraps and is defined. A delta of -1
    // becomes 0xFFFFFFFF, so 3 gives 2, and 2147483647 plus 1 gives -2147483648.
    lua_pushinteger(L, std::int32_t(std::uint32_t(v) + std::uint32_t(delta)));
    lua_setfield(L, table, key);
}

// The whole file through the archives, or false when it cannot be opened.
bool ReadArchiveFile(const std::string& name, std::string& out)
{
    CArchiveFile file;
    if (!file.Open(name.c_str()))
        return false;
    out.assign(file.Length(), '\0');
    const std::uint32_t n = out.empty() ? 0 : file.Read(out.data(), std::uint32_t(out.size()));
    // A short read leaves a shorter text instead of trailing zero bytes. An empty file still
    // answers true, with an empty text.
    out.resize(n);
    return true;
}

// The strings of the global list (entries 1, 2, ... up to the first non-string).
std::set<std::string> StringList(lua_State* L, const char* name)
{
    std::set<std::string> out;
    lua_getglobal(L, name);
    if (lua_istable(L, -1)) {
        for (lua_Integer i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_type(L, -1) != LUA_TSTRING) {
                lua_pop(L, 1);
                break;
            }
            out.insert(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    // The global is cleared once read, so a list set by one include.ini does not carry over to the
    // next load whose file leaves it out.
    lua_pushnil(L);
    lua_setglobal(L, name);
    return out;
}

// The sorted keys of the table at the position, each required to be a string.
std::vector<std::string> ScriptNames(lua_State* L, int table)
{
    std::vector<std::string> names;
    PushSortedKeys(L, table);
    const lua_Integer n = lua_Integer(lua_rawlen(L, -1));
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        // The type is tested first because lua_tostring would turn a number into a text and let a
        // numeric key pass as a name.
        if (lua_type(L, -1) != LUA_TSTRING)
            throw CScriptError("Bad lua cast (const char*)\n");
        names.emplace_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return names;
}

// Marks every script the named one uses, and the ones those use, as kept, depth first. The walk
// keeps its own list of the scripts under way, so a chain of any length takes no more of the C or
// Lua stack than one link does.
void UpdateDependencies(lua_State* L, int scripts, const std::string& name, std::map<std::string, bool>& keep)
{
    // A script whose USES list is being read, and the index of the entry to read next, starting at
    // 1 as Lua lists do.
    struct SUser {
        std::string name;
        lua_Integer next;
    };
    std::vector<SUser> users{{name, 1}};
    while (!users.empty()) {
        // Restores the Lua stack at the end of every round, including those left by continue,
        // which keeps its depth the same however long the chain is.
        CLuaStackGuard guard(L);
        lua_getfield(L, scripts, users.back().name.c_str());
        if (!lua_istable(L, -1)) {
            users.pop_back();
            continue;
        }
        lua_getfield(L, -1, "USES");
        if (!lua_istable(L, -1)) {
            users.pop_back();
            continue;
        }
        lua_rawgeti(L, -1, users.back().next);
        // The first entry that is no string ends the list, and the walk goes back to the script
        // that named this one.
        if (lua_type(L, -1) != LUA_TSTRING) {
            users.pop_back();
            continue;
        }
        // Advanced before the used script is pushed: push_back can move the elements, and this
        // script must go on with its next entry when it is on top again.
        ++users.back().next;
        const std::string used = lua_tostring(L, -1);
        lua_getfield(L, scripts, used.c_str());
        const bool found = lua_istable(L, -1);
        if (!found) {
            const std::string& user = users.back().name;
            throw NOrvane::CException(
                0,
                "_update_dependencies - Script '%s' required by '%s' not found!\nCheck spelling of USES in '%s' "
                "and availability and contents of the file that should contain '%s' in the mission data "
                "directory.",
                used.c_str(), user.c_str(), user.c_str(), used.c_str());
        }
        // Skipping scripts already kept is what ends a cycle: with A using B and B using A, A is
        // marked before the walk begins, so B's entry for A is passed over. An entry of false does
        // not stop the walk; it is turned to true, so an excluded script stays when a kept one
        // needs it.
        const auto it = keep.find(used);
        if (it != keep.end() && it->second)
            continue;
        keep[used] = true;
        users.push_back({used, 1});
    }
}

void RunFile(const std::string& name, const std::string& text)
{
    MissionScriptContext().RunText(text, name);
}

// The mission data and the script folder's list run at every load: their chunks are kept.
void RunKeptFile(const std::string& name, const std::string& text)
{
    MissionScriptContext().RunKeptText(text, name);
}

// Pops the call stack entry and the nesting count of one delivery on every way out.
class CCallFrame {
public:
    // Takes over a push and an increment the caller has already made; the constructor does
    // neither. It must exist before the script runs, so that an exception also undoes both.
    explicit CCallFrame(std::int32_t& nesting) : m_nesting(nesting) {}
    ~CCallFrame()
    {
        if (!g_callStack.empty())
            g_callStack.pop_back();
        --m_nesting;
    }
    // A copy would pop the call stack and lower the count a second time.
    CCallFrame(const CCallFrame&) = delete;
    CCallFrame& operator=(const CCallFrame&) = delete;

private:
    std::int32_t& m_nesting;
};

}  // namespace

namespace {

// The sorted names of the last walk over the script table, each name's place among them, and the
// places in the order that walk met the keys: a table whose keys did not change is walked in the
// same order again, so a key is mostly matched against one name.
struct SKeptNames {
    // The three members belong together: places[names[i]] is i, and walkOrder[k] is the place of
    // the k-th key met. KeptScriptNames rebuilds the first two, while the walk itself fills and
    // corrects walkOrder.
    std::vector<std::string> names;
    std::map<std::string, std::size_t, std::less<>> places;
    std::vector<std::size_t> walkOrder;
};

SKeptNames& Kept()
{
    static SKeptNames kept;
    return kept;
}

// Hands visit(place, value position) each entry of the table (absolute position) in the order of
// the walk while the keys are kept names; whether the table's keys are the kept names. The walk
// stops at the first key that is no kept name; the stack is left as it was.
template <class F>
bool WalkKeptNames(lua_State* L, int table, F&& visit)
{
    SKeptNames& kept = Kept();
    std::size_t count = 0;
    lua_pushnil(L);
    // The key sits on top now, and lua_next puts the value one above it, so the value has the same
    // position in each round.
    const int value = lua_gettop(L) + 1;
    while (lua_next(L, table) != 0) {
        std::size_t n = 0;
        // The type is tested before lua_tolstring because that call converts a number key in
        // place, which would confuse the following lua_next.
        const char* s = lua_type(L, -2) == LUA_TSTRING ? lua_tolstring(L, -2, &n) : nullptr;
        const std::string_view key = s != nullptr ? std::string_view(s, n) : std::string_view();
        // A guess from the last walk, confirmed by the comparison below. Without a remembered
        // place it is names.size(), which counts as no guess and leads to the lookup by name.
        std::size_t place = count < kept.walkOrder.size() ? kept.walkOrder[count] : kept.names.size();
        if (s == nullptr || place >= kept.names.size() || kept.names[place] != key) {
            const auto it = s != nullptr ? kept.places.find(key) : kept.places.end();
            if (it == kept.places.end()) {
                // Drops both the key and the value. Entries met before this one have already been
                // visited, so a caller that gets false must throw away what its visitor gathered.
                lua_pop(L, 2);
                return false;
            }
            place = it->second;
            kept.walkOrder.resize(std::max(kept.walkOrder.size(), count + 1));
            kept.walkOrder[count] = place;
        }
        visit(place, value);
        lua_pop(L, 1);
        ++count;
    }
    // Table keys are distinct and each one matched a kept name, so equal counts mean equal sets.
    // With three kept names and two keys in the table, the count is 2 and the answer is false.
    return count == kept.names.size();
}

}  // namespace

// The kept names are sorted again only when the table's set of keys differs from them (another
// count, or a key that is no kept name); the check walks the keys without building anything.
const std::vector<std::string>& KeptScriptNames(lua_State* L, int table)
{
    // Made absolute because the walk and the sorting push values, after which a negative position
    // would mean another slot.
    table = lua_absindex(L, table);
    SKeptNames& kept = Kept();
    if (WalkKeptNames(L, table, [](std::size_t, int) {}))
        return kept.names;
    kept.names.clear();
    kept.places.clear();
    kept.walkOrder.clear();
    // Built in a local list after the old data is cleared: if a key is no string and ScriptNames
    // throws, the kept names are left empty and consistent, not half filled.
    std::vector<std::string> fresh = ScriptNames(L, table);
    for (std::size_t i = 0; i < fresh.size(); ++i)
        kept.places.emplace(fresh[i], i);
    kept.names = std::move(fresh);
    return kept.names;
}

CMission::~CMission()
{
    ReleaseReferences();
}

void CMission::ReleaseReferences()
{
    lua_State* L = State();
    // luaL_unref ignores LUA_NOREF, so a mission that got no tables passes through here without
    // effect, and resetting the members makes a repeated call harmless.
    luaL_unref(L, LUA_REGISTRYINDEX, m_instanceRef);
    luaL_unref(L, LUA_REGISTRYINDEX, m_typeRef);
    m_instanceRef = LUA_NOREF;
    m_typeRef = LUA_NOREF;
}

// Pushes exactly one value in either case, so the answered position is valid even without a table;
// the caller has to remove it.
int CMission::PushInstanceTable() const
{
    lua_State* L = State();
    if (m_instanceRef == LUA_NOREF)
        lua_pushnil(L);
    else
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_instanceRef);
    return lua_gettop(L);
}

int CMission::PushTypeTable() const
{
    lua_State* L = State();
    if (m_typeRef == LUA_NOREF)
        lua_pushnil(L);
    else
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_typeRef);
    return lua_gettop(L);
}

// Without an instance table or a numeric STATE the answer is 0, which is none of the MSTATE values
// 1 to 5.
std::int32_t CMission::GetState() const
{
    lua_State* L = State();
    CLuaStackGuard guard(L);
    return NumberField(L, PushInstanceTable(), "STATE", 0);
}

CNPCHandle CMission::GetOwner() const
{
    lua_State* L = State();
    CLuaStackGuard guard(L);
    // The empty handle's value passes through the signed Lua number and back unchanged, so a
    // missing OWNER reads as the empty handle.
    return CNPCHandle(
        std::uint32_t(NumberField(L, PushInstanceTable(), "OWNER", std::int32_t(CNPCHandle().GetValue()))));
}

CStadtHandle CMission::GetTown() const
{
    lua_State* L = State();
    CLuaStackGuard guard(L);
    return CStadtHandle(
        std::uint32_t(NumberField(L, PushInstanceTable(), "TOWN", std::int32_t(CStadtHandle().GetValue()))));
}

std::string CMission::GetScriptName() const
{
    lua_State* L = State();
    CLuaStackGuard guard(L);
    const int t = PushInstanceTable();
    if (!lua_istable(L, t))
        return std::string();
    lua_getfield(L, t, "SCRIPT");
    // The text is copied into the returned string before the guard drops the Lua value that owns
    // the characters.
    return lua_type(L, -1) == LUA_TSTRING ? std::string(lua_tostring(L, -1)) : std::string();
}

// Needs a type table under the script name and a free slot for the handle. Both are checked before
// anything is stored, so on these failures the two references stay LUA_NOREF and the caller gets
// the exception.
void CMission::_CreateVTbl(const SMissionCreate& record)
{
    bool failed = false;
    MissionScriptContext().Protected([&] {
        lua_State* L = State();
        lua_getglobal(L, SCRIPT_TABLE);
        const int scripts = lua_gettop(L);
        if (!lua_istable(L, scripts)) {
            failed = true;
            return;
        }
        int type = 0, missions = 0;
        if (!PushTypeAndFreeSlot(L, scripts, record.script, m_handle, type, missions)) {
            failed = true;
            return;
        }
        lua_newtable(L);
        lua_pushstring(L, record.script);
        lua_setfield(L, -2, "SCRIPT");
        lua_pushinteger(L, std::int32_t(m_handle.GetValue()));
        lua_setfield(L, -2, "ID");
        lua_pushinteger(L, MSTATE_OFFERING);
        lua_setfield(L, -2, "STATE");
        lua_pushinteger(L, std::int32_t(CStadtHandle(record.town).GetValue()));
        lua_setfield(L, -2, "TOWN");
        lua_pushinteger(L, std::int32_t(CNPCHandle().GetValue()));
        lua_setfield(L, -2, "OWNER");
        lua_pushinteger(L, INSTANCE_VERSION);
        lua_setfield(L, -2, "VERSION");
        // Storing in MISSION_TABLE takes one copy and luaL_ref takes the other. Both refer to the
        // same table, so a change a script makes through MISSION_TABLE is seen by GetState and the
        // other getters.
        lua_pushvalue(L, -1);
        lua_rawseti(L, missions, std::int32_t(m_handle.GetValue()));
        m_instanceRef = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pushvalue(L, type);
        m_typeRef = luaL_ref(L, LUA_REGISTRYINDEX);
    });
    if (failed)
        throw NOrvane::CException(0, "CMission::_CreateVTbl - Execution of function failed!");
}

// Works on stack positions instead of a mission's own references, so it also serves a table that
// belongs to no mission object. The function and its argument are consumed by the call, and the
// single result is popped here.
std::int32_t CMission::AskInit(int typeTable, int instanceTable)
{
    lua_State* L = State();
    GetTableVar(L, typeTable, "OnInit", ELuaType::FUNCTION);
    lua_pushvalue(L, instanceTable);
    MissionScriptContext().CallFunction(1, 1);
    const std::int32_t answer = LuaCastInt(L, -1);
    lua_pop(L, 1);
    return answer;
}

bool CMission::Init()
{
    // Refuses a second start and a mission for which _CreateVTbl has not yet made the tables.
    if (m_created || m_instanceRef == LUA_NOREF || m_typeRef == LUA_NOREF)
        return false;
    std::int32_t answer = 0;
    // OnInit runs for this mission: script functions in it act for the new mission.
    g_callStack.push_back(m_handle);
    {
        ++m_nesting;
        CCallFrame frame(m_nesting);
        MissionScriptContext().Protected([&] {
            const int type = PushTypeTable();
            const int instance = PushInstanceTable();
            answer = AskInit(type, instance);
        });
    }
    // An answer of 0 from OnInit is a refusal: OnCreate is not delivered and the type's count
    // stays as it was.
    if (answer == 0)
        return false;
    // A script may end the mission in OnCreate. Call does not destroy it then, because m_created
    // is still false, and the object is left to whoever created it.
    if (Call(CEventCreate()) == MSTATE_ENDED)
        return false;
    // Counted only after both script calls agreed, and paired with m_created: Destroy lowers
    // I_COUNT only for a created mission, so a refused one must not have raised it.
    MissionScriptContext().Protected([&] {
        lua_State* L = State();
        AddToField(L, PushTypeTable(), "I_COUNT", 1);
    });
    m_created = true;
    return true;
}

std::int32_t CMission::Call(const CMissionEvent& event)
{
    g_callStack.push_back(m_handle);
    std::int32_t state = 0;
    {
        ++m_nesting;
        CCallFrame frame(m_nesting);
        bool done = false;
        // Runs with this mission on top of the call stack. A handler may cause further deliveries,
        // each of which adds its own entry and nesting level.
        MissionScriptContext().Protected([&] { done = event.Work(); });
        if (!done) {
            NOrvane::CException error(0, "CMission::Call - Failed to execute event!");
            error.AddInfo("event", "%x", event.GetBit());
            error.AddInfo("script", "%s", GetScriptName().c_str());
            throw error;
        }
        // Read before the block closes. The closing brace runs the frame's destructor, so the
        // nesting test below sees 0 only in the outermost delivery to this mission.
        state = GetState();
    }
    // Only a created mission is destroyed here; one still being created is the creator's.
    if (state == MSTATE_ENDED && m_nesting == 0 && (m_flags & FLAG_DESTROYING) == 0 && m_created) {
        // Set before Destroy because Destroy delivers OnDestroy through Call, where STATE is
        // normally still 5 and the nesting is back at 0; without the flag that inner call would
        // start destroying again.
        m_flags |= FLAG_DESTROYING;
        Destroy();
    }
    // Answers the local copy, since the object may have been deleted by Destroy and no member may
    // be read here.
    return state;
}

void CMission::Destroy()
{
    const CMissionHandle handle = m_handle;
    if (m_created) {
        // Deleting the mission while a delivery to it runs would leave that delivery's frame
        // counting down in freed memory, hence the exception.
        if (m_nesting != 0)
            throw NOrvane::CException(0, "CMission::Destroy - Attempting to delete mission on call stack");
        // Set here too for callers that destroy a mission directly and not through Call.
        m_flags |= FLAG_DESTROYING;
        MissionScriptContext().Protected([&] {
            lua_State* L = State();
            const int type = PushTypeTable();
            // Undoes the increment of Init or MemoryRead, so the type can be offered again once
            // its count falls below M_COUNT.
            if (lua_istable(L, type))
                AddToField(L, type, "I_COUNT", -1);
        });
        // The town view's offer markers of the mission's town are read from its characters again.
        if (const CStadtHandle town = GetTown(); town.Resolve() != nullptr)
            for (const std::uint32_t place : {CNPC::PLACE_PALACE, CNPC::PLACE_MARKET, CNPC::PLACE_TAVERN})
                CNPC::OfferChangedSignal().emit(town, place);
        // A failing OnDestroy is reported; the mission goes all the same.
        try {
            Call(CEventDestroy());
        } catch (const NOrvane::CException& e) {
            NOrvane::Log().Write(1, (e.ReportText() + "\n").c_str());
        }
    }
    // Reached also by a mission that was never started, which skips the count, the signals and
    // OnDestroy. The handle was copied at the top, and no member is used from here on.
    GetMissionHandler().Discard(handle);
}

bool CMission::_SetTableVar(lua_State* L, int tablePosition, const char* key, ELuaType type)
{
    if (key == nullptr || !lua_istable(L, tablePosition) || !HasLuaType(L, -1, type))
        throw CScriptError(ScriptFormat("CMission::_SetTableVar - variable '%s' is of wrong type!", key ? key : ""));
    // lua_settable consumes the key and the copied value, and the pop after it removes the
    // caller's original. On a wrong type the exception comes before this, with the value still on
    // the stack.
    lua_pushstring(L, key);
    lua_pushvalue(L, -2);
    lua_settable(L, tablePosition);
    lua_pop(L, 1);
    return true;
}

bool CMission::_SetTableVar(lua_State* L, int tablePosition, int key, ELuaType type)
{
    if (!lua_istable(L, tablePosition) || !HasLuaType(L, -1, type))
        throw CScriptError(ScriptFormat("CMission::_SetTableVar - variable '%d' is of wrong type!", key));
    lua_pushinteger(L, key);
    lua_pushvalue(L, -2);
    lua_settable(L, tablePosition);
    lua_pop(L, 1);
    return true;
}

CMission* CMission::CalledMission()
{
    if (g_callStack.empty())
        throw NOrvane::CException(0, "CMission::CalledMission - No mission on call stack!");
    // May be null when the mission on top is gone, so callers have to test the pointer as well as
    // expect the exception.
    return g_callStack.back().Resolve();
}

void CMission::PushCalled(const CMission* mission)
{
    g_callStack.push_back(mission->GetHandle());
}

void CMission::PopCalled()
{
    if (!g_callStack.empty())
        g_callStack.pop_back();
}

bool CMission::IsAnyCalled()
{
    return !g_callStack.empty();
}

void CMission::OnScriptTimer(const std::string& typeName)
{
    bool found = false;
    MissionScriptContext().Protected([&] {
        lua_State* L = State();
        lua_getglobal(L, SCRIPT_TABLE);
        if (!lua_istable(L, -1))
            return;
        lua_getfield(L, -1, typeName.c_str());
        if (!lua_istable(L, -1))
            return;
        found = true;
        // T_COUNT adds to I_COUNT when CreateOnEnterTown compares with M_COUNT. With M_COUNT 1,
        // T_COUNT 1 and no running mission the type is held back; after this step the sum is 0 and
        // it can be offered again.
        AddToField(L, lua_gettop(L), "T_COUNT", -1);
    });
    if (!found)
        throw NOrvane::CException(0, "CMission::OnScriptTimer - Error executing function");
}

const std::string& CMission::GetScriptPath()
{
    return g_scriptPath;
}

void CMission::SetScriptPath(const std::string& path)
{
    g_scriptPath = path;
}

// Gives one spelling with forward slashes and a closing slash, so file names can simply be
// appended: a\b becomes a/b/. An empty path means the default folder.
std::string CMission::NormalisePath(const std::string& path)
{
    if (path.empty())
        return DEFAULT_SCRIPT_PATH;
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.back() != '/')
        p += '/';
    return p;
}

bool CMission::LoadScriptPath(const std::string& path)
{
    (void)g_nameSource;
    CScriptContext& context = MissionScriptContext();
    context.Protected([&] {
        // A fresh table drops the types of the previous load before the mission data file runs.
        lua_newtable(State());
        lua_setglobal(State(), SCRIPT_TABLE);
    });
    std::string data;
    if (!ReadArchiveFile(MISSION_DATA, data))
        throw NOrvane::CException(0, "CMission::LoadScriptPath - unable to open mission data file '%s'", MISSION_DATA);
    RunKeptFile(MISSION_DATA, data);
    g_scriptPath = NormalisePath(path);
    std::string include;
    const std::string includeName = g_scriptPath + "include.ini";
    // Without include.ini nothing is filtered: the script table stays as the mission data left it,
    // and the new path is already set although the answer is false.
    if (!ReadArchiveFile(includeName, include))
        return false;
    RunKeptFile(includeName, include);
    context.Protected([&] {
        lua_State* L = State();
        // Both lists can be read only now, after include.ini has run and set them.
        const std::set<std::string> excluded = StringList(L, "EXCLUDE");
        const std::set<std::string> groups = StringList(L, "USE_GROUPS");
        const int scripts = PushGlobalTable(L, SCRIPT_TABLE);
        // Holds the decision for each name. The entry void starts as false, so the loop passes
        // over it and it survives only if a kept script uses it.
        std::map<std::string, bool> keep{{"void", false}};
        for (const std::string& name : ScriptNames(L, scripts)) {
            // Already decided, for instance as a dependency of an earlier name. If a is in a used
            // group and uses b, b is kept here without a look at its own group.
            if (keep.count(name) != 0)
                continue;
            if (excluded.count(name) != 0) {
                keep[name] = false;
                continue;
            }
            lua_getfield(L, scripts, name.c_str());
            GetTableVar(L, lua_gettop(L), "GROUP", ELuaType::STRING);
            const bool used = groups.count(lua_tostring(L, -1)) != 0;
            lua_pop(L, 2);
            // Marked before the dependencies are followed, so a chain that leads back to this
            // script stops at it.
            keep[name] = used;
            if (used)
                UpdateDependencies(L, scripts, name, keep);
        }
        // Removal waits until every name is decided, because a later script can still turn an
        // earlier false into true through USES.
        for (const auto& [name, kept] : keep) {
            if (kept)
                continue;
            lua_pushnil(L);
            lua_setfield(L, scripts, name.c_str());
        }
    });
    return true;
}

void CMission::RunStartScript()
{
    std::string text;
    const std::string name = g_scriptPath + "mstart.ini";
    // The start script is optional: without the file nothing runs and no error is raised.
    if (ReadArchiveFile(name, text))
        RunFile(name, text);
}

void CMission::CreateOnEnterTown(CStadtHandle townHandle, CHaendlerHandle traderHandle)
{
    CStadt* town = townHandle.Resolve();
    CHaendler* trader = traderHandle.Resolve();
    if (town == nullptr || trader == nullptr || !trader->IsInUse())
        return;
    std::vector<std::string> tavern, governor;
    bool haveScripts = false;
    // Asked once before the walk, as these answers depend on the town and the trader and not on
    // the script type.
    const bool tavernFree = CMissionHandler::TownTavernFree(*town);
    const bool governorFree = CMissionHandler::TownGovernorOffers(*town, *trader);
    MissionScriptContext().Protected([&] {
        lua_State* L = State();
        lua_getglobal(L, SCRIPT_TABLE);
        const int scripts = lua_gettop(L);
        if (!lua_istable(L, scripts))
            return;
        haveScripts = true;
        PushGlobalTable(L, MISSION_TABLE);
        struct SOffer {
            std::size_t place;
            std::int32_t kind;
        };
        std::vector<SOffer> offers;
        // Each field read leaves the stack as it found it.
        const auto consider = [&](std::size_t place, int type) {
            const std::int32_t kind = NumberField(L, type, "TYPE", 0);
            // TYPE 2 goes to the tavern list and 3 to the governor list. An entry that is no table
            // reads as 0 and is passed over.
            if (!((kind == 2 && tavernFree) || (kind == 3 && governorFree)))
                return;
            // A missing M_COUNT means 1, so one running mission or one pending T_COUNT is enough
            // to hold such a type back.
            if (NumberField(L, type, "T_COUNT", 0) + NumberField(L, type, "I_COUNT", 0) >=
                NumberField(L, type, "M_COUNT", 1))
                return;
            offers.push_back({place, kind});
        };
        // The fields are read as the walk over the keys meets the type tables; only when the keys
        // are no longer the kept names are they read again by name, in the order of the names.
        if (!WalkKeptNames(L, scripts, consider)) {
            // The broken-off walk may have gathered some offers already, with places in the old
            // name list; they must go before the names are read anew.
            offers.clear();
            const std::vector<std::string>& names = KeptScriptNames(L, scripts);
            for (std::size_t place = 0; place < names.size(); ++place) {
                lua_getfield(L, scripts, names[place].c_str());
                consider(place, lua_gettop(L));
                lua_pop(L, 1);
            }
        }
        // Lua gives no fixed order for walking a table. Sorting by place puts the candidates in
        // name order, so the random draw below gives the same result for the same generator state.
        std::sort(offers.begin(), offers.end(), [](const SOffer& a, const SOffer& b) { return a.place < b.place; });
        for (const SOffer& offer : offers)
            (offer.kind == 2 ? tavern : governor).push_back(Kept().names[offer.place]);
    });
    // Leaves before the world's generator is touched.
    if (!haveScripts)
        return;
    for (std::vector<std::string>* list : {&tavern, &governor}) {
        // The candidates in an order drawn from the world's generator (drawn over their places
        // in the list, the names stay where they are).
        std::vector<std::size_t> order;
        std::vector<std::size_t> rest(list->size());
        for (std::size_t i = 0; i < rest.size(); ++i)
            rest[i] = i;
        // Each draw moves the last place into the gap: from 0, 1, 2 with r = 1, place 1 is taken
        // and 0, 2 remain. It uses one random number per candidate, also for the last one,
        // whatever the trials later answer.
        for (std::size_t n = rest.size(); n > 0; --n) {
            const std::size_t r = g_Welt.GetRandom().Next() % n;
            order.push_back(rest[r]);
            rest[r] = rest[n - 1];
            rest.pop_back();
        }
        for (const std::size_t place : order) {
            SMissionCreate record;
            record.town = townHandle;
            record.trader = traderHandle;
            // Points into the local list, which is not changed while the record is in use.
            record.script = (*list)[place].c_str();
            // A type that refuses is passed over. The first one to accept is created and ends the
            // loop, so one visit brings at most one mission per list.
            if (CMissionHandler::TrialInit(record) == 0)
                continue;
            GetMissionHandler().Create(record);
            break;
        }
    }
}

void CMission::MemoryWrite(CMemStream& stream) const
{
    // The field writer shared with reading works on members, so the instance text has to pass
    // through m_text even in this const method; it is emptied again afterwards.
    CMission& self = const_cast<CMission&>(*this);
    self.m_text = " vtb = ";
    MissionScriptContext().Protected([&] {
        lua_State* L = State();
        PushInstanceTable();
        self.m_text += WriteLuaValue(L);
    });
    WriteFields(stream, *this);
    self.m_text.clear();
}

void CMission::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    m_created = false;
    ReadFields(stream, version, *this);
    // Moved out and then cleared explicitly, since a moved-from string has no defined content.
    std::string text = std::move(m_text);
    m_text.clear();
    if (version < VERSION_NUMBER_TEXT)
        text = ConvertOldNumberText(text);
    bool noScripts = false;
    std::string missing;
    MissionScriptContext().Protected([&] {
        lua_State* L = State();
        lua_getglobal(L, SCRIPT_TABLE);
        const int scripts = lua_gettop(L);
        if (!lua_istable(L, scripts)) {
            noScripts = true;
            return;
        }
        ReadLuaAssignment(L, text, "vtb");
        const int instance = lua_gettop(L);
        if (!lua_istable(L, instance))
            throw NOrvane::CException(0, "CMission::MemoryRead - failed to load script '%s'!", "???");
        lua_getfield(L, instance, "SCRIPT");
        const std::string name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "???";
        lua_pop(L, 1);
        int type = 0, missions = 0;
        // The slot is looked up by the handle ReadFields has just restored, so two records with
        // the same handle cannot share one.
        if (!PushTypeAndFreeSlot(L, scripts, name.c_str(), m_handle, type, missions)) {
            missing = name;
            return;
        }
        // The record holds the instance table but not the type's counters, so each mission read
        // back counts itself again; Destroy lowers the count later.
        AddToField(L, type, "I_COUNT", 1);
        lua_pushvalue(L, instance);
        lua_rawseti(L, missions, std::int32_t(m_handle.GetValue()));
        lua_pushvalue(L, instance);
        m_instanceRef = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pushvalue(L, type);
        m_typeRef = luaL_ref(L, LUA_REGISTRYINDEX);
    });
    if (noScripts)
        throw NOrvane::CException(0, "CMission::MemoryRead - scripts must be loaded prior to missions!");
    if (!missing.empty())
        throw NOrvane::CException(0, "CMission::MemoryRead - failed to load script '%s'!", missing.c_str());
    // Set last, so a mission whose reading threw stays uncreated, and Destroy neither calls its
    // OnDestroy nor lowers the count.
    m_created = true;
}
