// A folder of its own for one test, below the test program's home, removed at the end.
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace NTestSupport {

class CTempFolder {
public:
    explicit CTempFolder(const std::string& label = "tmp")
    {
        static std::atomic<int> serial{0};
        const char* home = std::getenv("HOME");
        m_path = std::filesystem::path(home ? home : "/tmp") /
                 (label + "_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~CTempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& rel) const { return (m_path / rel).string(); }

    // Writes a file below the folder, creating its folders; '\' separates like '/'.
    std::string Write(std::string rel, const std::string& bytes) const
    {
        for (char& c : rel)
            if (c == '\\')
                c = '/';
        const auto file = m_path / rel;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

private:
    std::filesystem::path m_path;
};

}  // namespace NTestSupport
