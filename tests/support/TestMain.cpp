// The main of every test program: each program gets user folders of its own inside the build
// tree, so no test reads or writes the real home folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    const std::string home = TM2_TEST_HOME;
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
    return RUN_ALL_TESTS();
}
