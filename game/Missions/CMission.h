// A running mission: a Lua table of its own (the instance table, in MISSION_TABLE under the
// mission's handle) bound to its type's table (in SCRIPT_TABLE under the script name). Events
// reach it through Call, one at a time on the mission call stack; a mission whose script sets
// STATE to 5 (ended) is destroyed when the outermost delivery to it returns. Missions are
// object type 5 of the handle scheme, kept by the mission handler (type id 0).
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SaveFields.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
enum class ELuaType;

// The names of the script table at the position in byte order, each key required to be a text
// (a script error otherwise). The list is kept for the next call and stays valid until then.
const std::vector<std::string>& KeptScriptNames(lua_State* L, int table);

// What a new mission is made from: the town (or none), the trader and the script name.
struct SMissionCreate {
    std::uint8_t typeId = 0;
    CStadtHandle town;
    CHaendlerHandle trader;
    const char* script = "";
};

class CMission {
public:
    static constexpr std::int32_t MSTATE_OFFERING = 1;
    static constexpr std::int32_t MSTATE_RUNNING = 2;
    static constexpr std::int32_t MSTATE_ACHIEVED = 3;
    static constexpr std::int32_t MSTATE_FAILED = 4;
    static constexpr std::int32_t MSTATE_ENDED = 5;
    static constexpr std::int32_t INSTANCE_VERSION = 1089;
    static constexpr std::uint32_t FLAG_DESTROYING = 1;
    // Saves before this version hold their numbers in the old text form.
    static constexpr std::uint32_t VERSION_NUMBER_TEXT = 1049;
    static constexpr const char* MISSION_DATA = "lua/data/missions.bin";
    static constexpr const char* DEFAULT_SCRIPT_PATH = "lua/config/default/";
    static constexpr const char* SCENARIO_FOLDER = "lua/config/scenario/";

    explicit CMission(CMissionHandle handle) : m_handle(handle) {}
    virtual ~CMission();
    CMission(const CMission&) = delete;
    CMission& operator=(const CMission&) = delete;

    virtual void MemoryWrite(CMemStream& stream) const;
    virtual void MemoryRead(CMemStream& stream, std::uint32_t version);
    virtual std::int32_t GetState() const;
    virtual CNPCHandle GetOwner() const;
    virtual CStadtHandle GetTown() const;
    virtual std::string GetScriptName() const;
    // Delivers the event; answers the mission's STATE after it. The mission may be gone when
    // this returns (it ended).
    virtual std::int32_t Call(const CMissionEvent& event);

    CMissionHandle GetHandle() const { return m_handle; }
    std::uint8_t GetTypeId() const { return 0; }
    bool IsCreated() const { return m_created; }
    std::int32_t GetNesting() const { return m_nesting; }

    // Push the referenced table (nil when there is none) and answer its stack position.
    int PushInstanceTable() const;
    int PushTypeTable() const;

    // Asks OnInit and delivers OnCreate; true when the mission now runs.
    bool Init();
    // Ends the mission (OnDestroy when it was created) and deletes it.
    void Destroy();
    // Makes the instance table; throws "CMission::_CreateVTbl - Execution of function failed!".
    void _CreateVTbl(const SMissionCreate& record);
    // The text id's text with the placeholders filled from the instance table.
    std::u16string FormatText(const std::string& textId) const;

    // The mission on call (null when its handle no longer resolves); throws "CMission::
    // CalledMission - No mission on call stack!" when no mission is on call.
    static CMission* CalledMission();
    // table[key] = the value on top of the stack, which is popped, when tablePosition (absolute)
    // holds a table and the value has the kind; else the script error "CMission::_SetTableVar -
    // variable '<key>' is of wrong type!".
    static bool _SetTableVar(lua_State* L, int tablePosition, const char* key, ELuaType type);
    static bool _SetTableVar(lua_State* L, int tablePosition, int key, ELuaType type);
    static bool IsAnyCalled();
    // Puts a mission on call (and takes it off) outside a delivery: tools and tests.
    static void PushCalled(const CMission* mission);
    static void PopCalled();
    static void OnScriptTimer(const std::string& typeName);
    static bool LoadScriptPath(const std::string& path);
    static void RunStartScript();
    static void CreateOnEnterTown(CStadtHandle town, CHaendlerHandle trader);
    static const std::string& GetScriptPath();
    static void SetScriptPath(const std::string& path);
    // The folder a script path names, as LoadScriptPath keeps it.
    static std::string NormalisePath(const std::string& path);

    // The mission record: the handle (a value of another type reads as the empty mission
    // handle) and " vtb = " with the instance table as Lua text.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_handle);
        v.Text8(m_text);
    }

private:
    friend class CMissionHandler;
    // Answers OnInit(self) of the type for the instance table at the position.
    static std::int32_t AskInit(int typeTable, int instanceTable);
    void ReleaseReferences();

    CMissionHandle m_handle;
    std::int32_t m_nesting = 0;
    int m_instanceRef = LUA_NOREF;
    int m_typeRef = LUA_NOREF;
    bool m_created = false;
    std::uint32_t m_flags = 0;
    // The instance text while the record is written or read.
    std::string m_text;
};
