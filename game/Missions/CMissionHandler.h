// The mission runtime's keeper: the object manager of the running missions (type id 0), the
// reset for a new game (a fresh script API, every mission deleted without callbacks), mission
// creation, and the mission block of the savegame: the script path, "GLOBALS = " with the
// shared table as Lua text, and the object manager with one " vtb = " text per mission.
#pragma once

#include "Missions/CMission.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/THandler.h"

#include <cstdint>
#include <string>

class CStadt;
class CHaendler;

class CMissionHandler {
public:
    static constexpr const char* DEFAULT_SCRIPT_PATH = CMission::DEFAULT_SCRIPT_PATH;
    // An empty GLOBALS table as Lua source: the name, " = ", and the table.
    static constexpr const char* EMPTY_GLOBALS = "GLOBALS = {\n\n}";
    // Saves up to this version have no GLOBALS text.
    static constexpr std::uint32_t LAST_VERSION_WITHOUT_GLOBALS = 1019;

    CMissionHandler();

    // As for a new game: the API registered anew (fresh globals), no mission, the default path.
    void Reset();
    // The handle of the new mission, or the empty handle when OnInit declined or OnCreate ended it.
    CMissionHandle Create(const SMissionCreate& record);
    // Deletes the mission's object (no callbacks) and its entry of MISSION_TABLE.
    void Discard(CMissionHandle handle);
    CMission* Get(CMissionHandle handle) const { return m_missions.Get(handle); }
    CMission* GetFirst() const { return m_missions.GetFirst(); }
    CMission* GetNext(const CMission* m) const { return m_missions.GetNext(m); }
    std::uint16_t GetLiveCount() const { return m_missions.GetLiveCount(); }

    void MemoryWrite(CMemStream& stream) const;
    // Resets first; a block that fails leaves the reset state (no mission, empty GLOBALS).
    void MemoryRead(CMemStream& stream, std::uint32_t version);

    const std::string& GetScriptPath() const { return CMission::GetScriptPath(); }
    // The GLOBALS text as the next save writes it.
    std::string GetGlobalsText() const;

    // OnInit on a trial instance table (ID the empty mission handle); its answer.
    static std::int32_t TrialInit(const SMissionCreate& record);
    // The town entry's conditions: the tavern takes a character; the governor may offer one.
    static bool TownTavernFree(const CStadt& town);
    static bool TownGovernorOffers(const CStadt& town, const CHaendler& trader);

    // The block's own fields: the script path and the GLOBALS text (read from 1020 on); the
    // object manager's chained slots follow, written by the manager itself.
    template <class V>
    void Fields(V& v)
    {
        v.Text8(m_pathText);
        v.Since(LAST_VERSION_WITHOUT_GLOBALS + 1).Text8(m_globalsText);
    }

private:
    void ReadBlock(CMemStream& stream, std::uint32_t version);
    void RebuildTimerCounts();

    THandler<CMission, CMissionHandle, std::uint8_t> m_missions;
    // The texts while the block is written or read.
    std::string m_pathText;
    std::string m_globalsText;
};

// The process-wide mission handler.
CMissionHandler& GetMissionHandler();
