/*
 * Exercises the Win32 calls for named locks, user folders, directory creation, message boxes and
 * the millisecond clock. The folder tests compare against XDG_DATA_HOME and XDG_CONFIG_HOME, so
 * both have to be set before the run.
 */
#include "Win32Compat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(Win32Compat, ANamedLockIsHeldOnce)
{
    HANDLE first = CreateMutexA(nullptr, 0, "{{5E1B7C42-9A03-4d6e-8F21-3C7D0A94B6E8}}");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateMutexA(nullptr, 0, "{{5E1B7C42-9A03-4d6e-8F21-3C7D0A94B6E8}}");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The name stays taken until both handles are closed; the third creation reports ERROR_SUCCESS
    // because none is left.
    CloseHandle(second);
    CloseHandle(first);
    HANDLE third = CreateMutexA(nullptr, 0, "{{5E1B7C42-9A03-4d6e-8F21-3C7D0A94B6E8}}");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(third);
}

TEST(Win32Compat, UserFoldersFollowTheXdgFolders)
{
    char path[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::string(path), std::getenv("XDG_DATA_HOME"));
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::string(path), std::getenv("XDG_CONFIG_HOME"));
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x77, nullptr, 0, path), E_FAIL);
}

TEST(Win32Compat, MakeSureDirectoryPathExistsCreatesUpToTheLastSeparator)
{
    const std::string base = std::string(std::getenv("XDG_DATA_HOME")) + "/mkpath";
    std::filesystem::remove_all(base);
    // Text behind the last separator counts as a file name: mkpath and Save are created, game.tm2
    // is not. Both slash styles separate.
    ASSERT_TRUE(MakeSureDirectoryPathExists((base + "\\Save\\game.tm2").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(base + "/Save"));
    EXPECT_FALSE(std::filesystem::exists(base + "/Save/game.tm2"));
}

TEST(Win32Compat, MessageBoxGoesToStandardErrorWhenHeadless)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "TM2 is already running!", "Error", MB_OK), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: TM2 is already running!\n");
    ASSERT_TRUE(NWin32::LastMessageBox());
    EXPECT_EQ(NWin32::LastMessageBox()->caption, "Error");
}

TEST(Win32Compat, TheClockCanBeDrivenByTests)
{
    // The value lies above 2147483647, so a reading forced through a signed 32-bit type would
    // show.
    NWin32::SetTimeOverride(4000000000u);
    EXPECT_EQ(timeGetTime(), 4000000000u);
    // An empty override returns to the running clock, expected below 4000000000 ms, about 46 days.
    NWin32::SetTimeOverride(std::nullopt);
    EXPECT_LT(timeGetTime(), 4000000000u);
}
