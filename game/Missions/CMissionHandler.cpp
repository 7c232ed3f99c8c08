#include "Missions/CMissionHandler.h"

void CMissionHandler::Reset()
{
    m_scriptPath = DEFAULT_SCRIPT_PATH;
    m_globals = EMPTY_GLOBALS;
    m_missions.Clear();
}

void CMissionHandler::MemoryWrite(CMemStream& stream) const
{
    stream.WriteText(m_scriptPath);
    stream.WriteText(m_globals);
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
    m_scriptPath = stream.ReadText();
    if (version > LAST_VERSION_WITHOUT_GLOBALS)
        m_globals = stream.ReadText();
    m_missions.MemoryRead(stream, version);
}

CMissionHandler& GetMissionHandler()
{
    static CMissionHandler handler;
    return handler;
}
