#include "OrvaneLogging.h"

#include "Win32Compat.h"

#include <filesystem>

namespace NOrvane {

void CLog::Write(int, const char* text)
{
    if (!text)
        return;
    std::lock_guard lock(m_mutex);
    if (!m_file) {
        if (m_path.empty())
            m_path = NWin32::StateFolder() + "/Tidemark2.log";
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ec);
        // A new run starts a new log; writes after Close append to it.
        m_file = std::fopen(m_path.c_str(), m_started ? "a" : "w");
        m_started = true;
        if (!m_file)
            return;
    }
    std::fputs(text, m_file);
    std::fflush(m_file);
}

void CLog::Close()
{
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

std::string CLog::GetPath()
{
    std::lock_guard lock(m_mutex);
    if (m_path.empty())
        m_path = NWin32::StateFolder() + "/Tidemark2.log";
    return m_path;
}

void CLog::SetPath(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_started = false;
    m_path = path;
}

CLog& Log()
{
    static CLog log;
    return log;
}

}  // namespace NOrvane
