/*
 * Creates, deletes, saves and restores missions, and keeps the object manager in step with the Lua
 * tables that describe them. A new mission is built from its record by a factory, then asked
 * through Init whether it runs, and discarded when it declines or fails. Loading goes through a
 * reset, the script path, the globals, the missions and last the timer counts, and a failure on
 * the way ends in another reset. All of this works on the one shared script context.
 */
#include "Missions/CMissionHandler.h"

#include "Missions/Script/CLuaText.h"
#include "Missions/Script/CScriptContext.h"
#include "Missions/Script/ScriptRegistration.h"
#include "Simulation/CArchiveFile.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Events/CEventScriptTimer.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneCore.h"
#include "OrvaneException.h"

#include <ostream>

namespace {

// Factory the object manager calls for a new element. The data pointer is the record that Create
// passed to CreateElement, so it must point to an SMissionCreate. The mission belongs to this
// function until it is returned, hence the delete when setting it up throws.
CMission* NewMission(CMissionHandle handle, const void* data)
{
    auto* mission = new CMission(handle);
    try {
        mission->_CreateVTbl(*static_cast<const SMissionCreate*>(data));
    } catch (...) {
        delete mission;
        throw;
    }
    return mission;
}

// Factory for loading: the mission starts with the empty handle and takes its content from the
// stream. As in NewMission, a failed read deletes the half-filled object before the exception goes
// on.
CMission* ReadMission(CMemStream& stream, std::uint32_t version)
{
    auto* mission = new CMission(CMissionHandle());
    try {
        mission->MemoryRead(stream, version);
    } catch (...) {
        delete mission;
        throw;
    }
    return mission;
}

void* ResolveMission(std::uint32_t value)
{
    return GetMissionHandler().Get(CMissionHandle(value));
}

void InitModule(std::ostream&)
{
}

void ExitModule()
{
    GetMissionHandler().Reset();
}

const bool g_module = NOrvane::RegisterDelayedInitialization(InitModule, ExitModule, "MissionHandler:Application");

// Assigning nil is how Lua removes a table entry. The key is the handle's value as a signed 32-bit
// integer. When MISSION_TABLE is not a table there is nothing to remove.
void RemoveMissionEntry(CMissionHandle handle)
{
    MissionScriptContext().Protected([&] {
        lua_State* L = MissionScriptContext().State();
        lua_getglobal(L, "MISSION_TABLE");
        if (!lua_istable(L, -1))
            return;
        lua_pushnil(L);
        lua_rawseti(L, -2, std::int32_t(handle.GetValue()));
    });
}

}  // namespace

CMissionHandler::CMissionHandler()
{
    (void)g_module;
    // The missions hold references into the script state: made first, the state outlives the
    // handler at the program's end, so the handler's last missions can still release them.
    (void)MissionScriptContext();
    RegisterHandleResolver(CMissionHandle::TYPE_ID, &ResolveMission);
    m_missions.RegisterType(0, &NewMission, &ReadMission);
}

void CMissionHandler::Reset()
{
    // The missions go before the script functions are registered anew, because they hold
    // references into the script state.
    m_missions.Clear();
    // Test doubles of missions may have put their own resolver in place meanwhile.
    RegisterHandleResolver(CMissionHandle::TYPE_ID, &ResolveMission);
    RegisterScriptFunctions();
    CMission::SetScriptPath(DEFAULT_SCRIPT_PATH);
}

// The mission is already in the object manager while Init runs, so a refusal or an exception has
// to take it out again. The pointer is tested because the manager may give none for the handle.
CMissionHandle CMissionHandler::Create(const SMissionCreate& record)
{
    const CMissionHandle handle = m_missions.CreateElement(&record);
    CMission* mission = m_missions.Get(handle);
    bool running = false;
    try {
        running = mission != nullptr && mission->Init();
    } catch (...) {
        Discard(handle);
        throw;
    }
    if (!running) {
        Discard(handle);
        return CMissionHandle();
    }
    return handle;
}

void CMissionHandler::Discard(CMissionHandle handle)
{
    RemoveMissionEntry(handle);
    m_missions.Delete(handle);
}

// The scratch mission lives on the stack and never enters the object manager, so no handle leads
// to it. Its instance table is filed under the empty handle, and that entry is removed on success
// and on failure alike, so that it does not remain for the next trial.
std::int32_t CMissionHandler::TrialInit(const SMissionCreate& record)
{
    CMission scratch{CMissionHandle()};
    std::int32_t answer = 0;
    try {
        scratch._CreateVTbl(record);
        MissionScriptContext().Protected([&] {
            const int type = scratch.PushTypeTable();
            const int instance = scratch.PushInstanceTable();
            answer = CMission::AskInit(type, instance);
        });
    } catch (...) {
        RemoveMissionEntry(CMissionHandle());
        throw;
    }
    RemoveMissionEntry(CMissionHandle());
    return answer;
}

bool CMissionHandler::TownTavernFree(const CStadt& town)
{
    return town.IsTavernFree() != 0;
}

// The governor must exist, the town must have the licence and the trader's reputation level with
// the town's nation must be at least 2. After that, one mission owned by this governor that is
// offering or running is enough to refuse; his missions in other states do not count.
bool CMissionHandler::TownGovernorOffers(const CStadt& town, const CHaendler& trader)
{
    const CNPC* governor = town.GetGovernorNPC();
    if (governor == nullptr)
        return false;
    // The town's and the trader's conditions first: the walk over the missions only reads them.
    if (!town.HasLicence() || trader.GetRepLevel(town.GetNation()) < 2)
        return false;
    for (const CMission* m = GetMissionHandler().GetFirst(); m != nullptr; m = GetMissionHandler().GetNext(m)) {
        if (!(m->GetOwner() == governor->GetHandle()))
            continue;
        const std::int32_t state = m->GetState();
        if (state == CMission::MSTATE_OFFERING || state == CMission::MSTATE_RUNNING)
            return false;
    }
    return true;
}

std::string CMissionHandler::GetGlobalsText() const
{
    std::string text = "GLOBALS = ";
    MissionScriptContext().Protected([&] {
        lua_State* L = MissionScriptContext().State();
        lua_getglobal(L, "GLOBALS");
        // A script may have put something else under the name: the save then holds a fresh
        // empty table, which its reader reads back, as a new game's globals are.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
        }
        text += WriteLuaValue(L);
        lua_pop(L, 1);
    });
    return text;
}

void CMissionHandler::MemoryWrite(CMemStream& stream) const
{
    // WriteFields takes the texts from the members, so they are filled just before the write. The
    // cast is needed because saving is a const operation, and only these two transfer texts
    // change.
    CMissionHandler& self = const_cast<CMissionHandler&>(*this);
    self.m_pathText = GetScriptPath();
    self.m_globalsText = GetGlobalsText();
    WriteFields(stream, *this);
    m_missions.MemoryWrite(stream);
}

void CMissionHandler::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    try {
        ReadBlock(stream, version);
    } catch (...) {
        Reset();
        throw;
    }
}

void CMissionHandler::ReadBlock(CMemStream& stream, std::uint32_t version)
{
    Reset();
    // Saves up to version 1019 carry no globals text, so ReadFields leaves this member alone;
    // clearing it keeps a text from an earlier save or load out.
    m_globalsText.clear();
    ReadFields(stream, version, *this);
    const std::string path = m_pathText;
    // The path names the folder whose "include.ini" runs: only the free game's or a scenario's.
    const std::string folder = CMission::NormalisePath(path);
    // The rfind with position 0 is a prefix test for the scenario folder. A path with the right
    // prefix can still climb out of it through \"..\" or name a drive with ':', so both are
    // refused as well.
    if ((folder != DEFAULT_SCRIPT_PATH && folder.rfind(CMission::SCENARIO_FOLDER, 0) != 0) ||
        folder.find("..") != std::string::npos || folder.find(':') != std::string::npos)
        throw NOrvane::CException(0, "CMissionHandler::MemoryRead - bad script path '%s'", path.c_str());
    // The saved missions' types come from the mission data: a game without it does not load.
    CMission::LoadScriptPath(path);
    // The saved globals are set after the script path has loaded, so they replace whatever its
    // scripts put under GLOBALS. Number texts of older versions are converted before they are
    // parsed.
    if (version > LAST_VERSION_WITHOUT_GLOBALS) {
        std::string text = m_globalsText;
        if (version < CMission::VERSION_NUMBER_TEXT)
            text = ConvertOldNumberText(text);
        MissionScriptContext().Protected([&] {
            lua_State* L = MissionScriptContext().State();
            ReadLuaAssignment(L, text, "GLOBALS");
            lua_setglobal(L, "GLOBALS");
        });
    }
    m_missions.MemoryRead(stream, version);
    RebuildTimerCounts();
}

// T_COUNT of a mission type is not taken from the save but counted again from the script timers in
// the event system. Each timer adds one to the type it names, so two timers of one type raise its
// count by 2. This needs the types loaded and has to run once per load, as a second run would
// count every timer twice.
void CMissionHandler::RebuildTimerCounts()
{
    CEventIterator it;
    it.Reset(CEventScriptTimer::CLASS_ID);
    while (CEventBase* e = it.Next()) {
        const std::string& name = static_cast<CEventScriptTimer*>(e)->typeName;
        MissionScriptContext().Protected([&] {
            lua_State* L = MissionScriptContext().State();
            lua_getglobal(L, "SCRIPT_TABLE");
            GetTableVar(L, lua_gettop(L), name.c_str(), ELuaType::TABLE);
            const int type = lua_gettop(L);
            GetTableVar(L, type, "T_COUNT", ELuaType::NUMBER);
            const std::int32_t v = LuaToNumber(L, -1);
            lua_pushinteger(L, v + 1);
            lua_setfield(L, type, "T_COUNT");
        });
    }
}

// The handler is built on the first call, which also registers the handle resolver and creates the
// script context if it does not exist yet.
CMissionHandler& GetMissionHandler()
{
    static CMissionHandler handler;
    return handler;
}
