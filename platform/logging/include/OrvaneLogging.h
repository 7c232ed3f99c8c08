// The maker's logging library: one process-wide log with numbered levels, written to
// Tidemark2.log in the program's state folder.
#pragma once

#include <cstdio>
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

private:
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_started = false;
};

CLog& Log();

}  // namespace NOrvane
