/*
 * Keeps one main log and a set of numbered channels, each with its own file, behind a single
 * mutex. The main log opens at its first write and a channel in OpenChannel; a first opening
 * empties the file, a reopening after a close appends. Methods that touch this shared state lock
 * the mutex themselves, and it is not recursive, so they must not call one another while holding
 * it.
 */
#include "OrvaneLogging.h"

#include "Win32Compat.h"

#include <filesystem>

namespace NOrvane {

// The level plays no part here. When the file cannot be opened the text is dropped, and the next
// call tries again.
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
    // The new path counts as not started, so its first write empties a file already there.
    m_started = false;
    m_path = path;
}

namespace {

std::string ChannelFile(const char* file)
{
    const std::string f = file ? file : "";
    if (!f.empty() && f[0] == '/')
        return f;
    return NWin32::StateFolder() + "/" + f;
}

}  // namespace

std::uint32_t CLog::OpenChannel(const char* name, std::uint32_t, const char* file, int)
{
    if (!name || !file || !*file)
        return 0;
    std::lock_guard lock(m_mutex);
    // An open channel of this name wins even when the call names another file.
    for (const auto& [handle, channel] : m_channels)
        if (channel.name == name && channel.file)
            return handle;
    Channel channel;
    channel.name = name;
    channel.path = ChannelFile(file);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(channel.path).parent_path(), ec);
    // Keyed by path, not by channel name: a second name for the same file, or a reopening after
    // CloseChannel, appends.
    bool& started = m_startedPaths[channel.path];
    channel.file = std::fopen(channel.path.c_str(), started ? "a" : "w");
    if (!channel.file)
        return 0;
    started = true;
    const std::uint32_t handle = m_nextChannel++;
    m_channels.emplace(handle, std::move(channel));
    return handle;
}

bool CLog::WriteChannel(std::uint32_t handle, const char* text)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_channels.find(handle);
    if (it == m_channels.end() || !it->second.file || !text)
        return false;
    // Not flushed, unlike Write: the text may stay in the stdio buffer until the channel is
    // flushed, cleared or closed.
    std::fputs(text, it->second.file);
    return true;
}

void CLog::FlushChannel(std::uint32_t handle)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_channels.find(handle);
    if (it != m_channels.end() && it->second.file)
        std::fflush(it->second.file);
}

void CLog::ClearChannel(std::uint32_t handle)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_channels.find(handle);
    if (it == m_channels.end() || !it->second.file)
        return;
    // Reopening with "w" is what empties the file. If that fails the handle stays with a null
    // file, and WriteChannel returns false.
    std::fclose(it->second.file);
    it->second.file = std::fopen(it->second.path.c_str(), "w");
}

void CLog::CloseChannel(std::uint32_t handle)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_channels.find(handle);
    if (it == m_channels.end())
        return;
    if (it->second.file)
        std::fclose(it->second.file);
    m_channels.erase(it);
}

std::string CLog::ChannelPath(const char* file)
{
    return file ? ChannelFile(file) : std::string();
}

CLog& Log()
{
    static CLog log;
    return log;
}

}  // namespace NOrvane
