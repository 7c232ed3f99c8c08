// The main of every test program: each run gets user folders of its own inside the build tree,
// so no test reads or writes the real home folder and tests running side by side (ctest runs
// every test in a process of its own) never share one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    const std::string home = std::string(TM2_TEST_HOME) + "/" + std::to_string(getpid());
    const std::pair<const char*, std::string> folders[] = {
        {"HOME", home},
        {"XDG_DATA_HOME", home + "/data"},
        {"XDG_CONFIG_HOME", home + "/config"},
        {"XDG_STATE_HOME", home + "/state"},
        {"XDG_RUNTIME_DIR", home + "/run"},
    };
    for (const auto& [name, path] : folders) {
        std::filesystem::create_directories(path);
        setenv(name, path.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return result;
}
