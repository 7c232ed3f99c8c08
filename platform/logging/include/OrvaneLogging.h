// The maker's logging library: one process-wide log with numbered levels, written to
// Tidemark2.log in the program's state folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace NOrvane {

class CLog {
public:
    // Writes the text as it stands (callers end their lines themselves).
    void Write(int level, const char* text);
    void Close();

    // The file the log writes to; tests may point it elsewhere before the first write.
    std::string GetPath();
    void SetPath(const std::string& path);

    // Named channels, each writing its own file: a relative file name lives in the state
    // folder. The size and the flag are kept as given. Opening a name again gives the same
    // handle; 0 when the file cannot be opened. A channel's file starts empty with its first
    // opening in a run.
    std::uint32_t OpenChannel(const char* name, std::uint32_t size, const char* file, int flag);
    // Writes the text as it stands; false for an unknown handle.
    bool WriteChannel(std::uint32_t handle, const char* text);
    void FlushChannel(std::uint32_t handle);
    // Empties the channel's file.
    void ClearChannel(std::uint32_t handle);
    void CloseChannel(std::uint32_t handle);
    // The file of a channel opened under this file name (empty when none was).
    std::string ChannelPath(const char* file);

private:
    struct Channel {
        std::string name;
        std::string path;
        std::FILE* file = nullptr;
    };
    std::map<std::uint32_t, Channel> m_channels;
    std::map<std::string, bool> m_startedPaths;
    std::uint32_t m_nextChannel = 1;

    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_started = false;
};

CLog& Log();

}  // namespace NOrvane
