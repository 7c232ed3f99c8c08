// The mission runtime's state in the savegame: the script path, the shared GLOBALS table as Lua
// source text, and the object manager of the running missions. Until the mission scripts run,
// the text is kept as it was read and written back unchanged, and no mission type is registered:
// a savegame with a running mission is refused ("THandler::MemoryRead : Unknown type!").
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/THandler.h"

#include <cstdint>
#include <string>

class CMissionHandler {
public:
    static constexpr const char* DEFAULT_SCRIPT_PATH = "lua/config/default/";
    // An empty GLOBALS table as Lua source: the name, " = ", and the table.
    static constexpr const char* EMPTY_GLOBALS = "GLOBALS = {\n\n}";
    // Saves up to this version have no GLOBALS text.
    static constexpr std::uint32_t LAST_VERSION_WITHOUT_GLOBALS = 1019;

    // As for a new game: the default script path, an empty GLOBALS table, no mission.
    void Reset();
    void MemoryWrite(CMemStream& stream) const;
    // Resets first; a block that fails leaves the reset state.
    void MemoryRead(CMemStream& stream, std::uint32_t version);

    const std::string& GetScriptPath() const { return m_scriptPath; }
    const std::string& GetGlobalsText() const { return m_globals; }

private:
    // A slot of the object manager. No mission type is registered, so none is ever made: the
    // running missions (CMission) join the manager with the mission runtime.
    class CSlot {
    public:
        CMissionHandle GetHandle() const { return m_handle; }
        std::uint8_t GetTypeId() const { return 0; }
        void MemoryWrite(CMemStream& stream) const { stream.WriteHandle(m_handle); }

    private:
        CMissionHandle m_handle;
    };

    void ReadBlock(CMemStream& stream, std::uint32_t version);

    std::string m_scriptPath = DEFAULT_SCRIPT_PATH;
    std::string m_globals = EMPTY_GLOBALS;
    THandler<CSlot, CMissionHandle, std::uint8_t> m_missions;
};

// The process-wide mission handler.
CMissionHandler& GetMissionHandler();
