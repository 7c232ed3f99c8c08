/*
 * Checks which folder is given for each kind number, and that asking for a path also makes the
 * folder on disk. The tests work on the real file system, so XDG_DATA_HOME and XDG_CONFIG_HOME
 * must both be set before they run.
 */
#include "services/CUserFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(CUserFiles, FoldersLieBelowTheXdgFoldersAndAreCreated)
{
    const std::string data = std::getenv("XDG_DATA_HOME");
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    const std::string game = "/Orvane Entertainment/Tidemark 2/";
    const struct {
        int kind;
        std::string expected;
    } rows[] = {
        {0, data + game + "Save/"},        {1, data + game + "Autoroute/"}, {2, data + game + "Logos/"},
        {3, data + game + "Logos/Small/"}, {4, config + game + "Run/"},     {5, data + game + "Screenshots/"},
    };
    for (const auto& row : rows) {
        const std::string path = GetUserFiles().FilePath(row.kind);
        EXPECT_EQ(path, row.expected) << row.kind;
        EXPECT_TRUE(fs::is_directory(path)) << row.kind;
    }
}

TEST(CUserFiles, UnknownKindGivesEmptyPathAndCreatesNothing)
{
    // The path ends in a slash, so the first parent_path drops just that slash and the second
    // drops Save, which leaves the game's own data folder.
    const fs::path base = fs::path(GetUserFiles().FilePath(0)).parent_path().parent_path();
    const auto before = std::distance(fs::directory_iterator(base), fs::directory_iterator());
    EXPECT_EQ(GetUserFiles().FilePath(6), "");
    EXPECT_EQ(GetUserFiles().FilePath(-1), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(base), fs::directory_iterator()), before);
}

TEST(CUserFiles, DeletedSaveFolderIsCreatedAgain)
{
    const std::string save = GetUserFiles().FilePath(0);
    // The folder exists after the call above, so it has to be removed here for the second call to
    // show that the check is made anew.
    fs::remove_all(save);
    ASSERT_FALSE(fs::exists(save));
    EXPECT_EQ(GetUserFiles().FilePath(0), save);
    EXPECT_TRUE(fs::is_directory(save));
}
