/*
 * Drives the private profile calls against an ini file under HOME, checking both the values read
 * back and the exact bytes written. The fixture removes the file before and after each test, so
 * every test starts without one.
 */
#include "Win32Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Win32ProfileTest : ::testing::Test {
    std::string file;
    void SetUp() override
    {
        file = std::string(std::getenv("HOME")) + "/profile_test.ini";
        std::filesystem::remove(file);
    }
    void TearDown() override { std::filesystem::remove(file); }

    std::string Read(const char* section, const char* key, DWORD size = 32)
    {
        char buffer[64];
        const DWORD n = GetPrivateProfileStringA(section, key, "<none>", buffer, size, file.c_str());
        // The returned length leaves out the terminator, also when the value was cut short.
        EXPECT_EQ(std::string(buffer).size(), n);
        return buffer;
    }
    std::string Text()
    {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(Win32ProfileTest, WritesAddReplaceAndRemove)
{
    EXPECT_EQ("<none>", Read("Video", "Width"));
    ASSERT_EQ(1, WritePrivateProfileStringA("Video", "Width", "800", file.c_str()));
    ASSERT_EQ(1, WritePrivateProfileStringA("Video", "Height", "600", file.c_str()));
    ASSERT_EQ(1, WritePrivateProfileStringA("Sound", "Volume", "7", file.c_str()));
    // Names match without regard to case. The line is replaced where it stands and takes the new
    // key spelling, while the section header keeps its old one.
    ASSERT_EQ(1, WritePrivateProfileStringA("video", "WIDTH", "1024", file.c_str()));
    EXPECT_EQ("[Video]\r\nWIDTH=1024\r\nHeight=600\r\n[Sound]\r\nVolume=7\r\n", Text());
    EXPECT_EQ("1024", Read("VIDEO", "width"));
    // Three bytes hold two characters and the terminator, so 1024 reads as 10.
    EXPECT_EQ("10", Read("Video", "Width", 3));
    ASSERT_EQ(1, WritePrivateProfileStringA("Video", "Height", nullptr, file.c_str()));
    EXPECT_EQ("<none>", Read("Video", "Height"));
    // A null key removes the whole section, header included.
    ASSERT_EQ(1, WritePrivateProfileStringA("Video", nullptr, nullptr, file.c_str()));
    EXPECT_EQ("[Sound]\r\nVolume=7\r\n", Text());
    EXPECT_EQ(0, WritePrivateProfileStringA("a", "b", "c", (file + ".missing/x.ini").c_str()));
}

TEST_F(Win32ProfileTest, ValuesLoseTheirSurroundingSpacesAndLfLinesRead)
{
    std::ofstream(file, std::ios::binary) << "; note\n[ Game ]\n  Speed =  3  \nName=a=b\n";
    EXPECT_EQ("3", Read("game", "speed"));
    // Only the first equals sign separates key from value.
    EXPECT_EQ("a=b", Read("Game", "Name"));
    EXPECT_EQ("<none>", Read("Game", "note"));
}

}  // namespace
