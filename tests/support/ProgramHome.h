// User folders of the program's own for one test or benchmark process: HOME and the XDG data,
// config, state and runtime folders below root/<pid>, set in the environment before anything
// asks for them and removed again at the end, so that no run reads or writes the real home
// folder and runs side by side never share one.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include <unistd.h>

namespace NTestSupport {

class CProgramHome {
public:
    explicit CProgramHome(const std::string& root) : m_home(root + "/" + std::to_string(getpid()))
    {
        const std::pair<const char*, std::string> folders[] = {
            {"HOME", m_home},
            {"XDG_DATA_HOME", m_home + "/data"},
            {"XDG_CONFIG_HOME", m_home + "/config"},
            {"XDG_STATE_HOME", m_home + "/state"},
            {"XDG_RUNTIME_DIR", m_home + "/run"},
        };
        for (const auto& [name, path] : folders) {
            std::filesystem::create_directories(path);
            setenv(name, path.c_str(), 1);
        }
    }
    ~CProgramHome()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
    CProgramHome(const CProgramHome&) = delete;
    CProgramHome& operator=(const CProgramHome&) = delete;

    const std::string& Path() const { return m_home; }

private:
    std::string m_home;
};

}  // namespace NTestSupport
