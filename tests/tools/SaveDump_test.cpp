#include "SaveDump.h"

#include "support/MissionDataArchive.h"

#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"

#include <gtest/gtest.h>

#include "OrvaneLogging.h"

#include <filesystem>
#include <sstream>
#include <vector>

TEST(SaveDump, PrintsHeaderAndBlockSizes)
{
    // A whole game reads only with the mission data file, as the game's loads do.
    NTestSupport::CMissionDataArchive missionData;
    ASSERT_TRUE(missionData.Mount());
    g_GameFlow.Reset();
    g_GameInfo.Reset();
    g_GameInfo.firstName = u"Anne";
    g_GameInfo.gold = 4711;
    std::vector<std::uint8_t> packed;
    ASSERT_TRUE(g_GameFlow.PackGame(packed));

    std::ostringstream out;
    EXPECT_TRUE(DumpSavegame(packed.data(), packed.size(), out));
    const std::string text = out.str();
    for (const char* line : {"version: 1089\n", "player: Anne \n", "gold: 4711,", "block version: 4 bytes\n",
                             "block questions: 9 bytes\n", "block globals: 16 bytes\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    packed.resize(packed.size() / 2);
    std::ostringstream bad;
    EXPECT_FALSE(DumpSavegame(packed.data(), packed.size(), bad));
    EXPECT_NE(bad.str().find("unpack failed"), std::string::npos) << bad.str();
    g_GameFlow.Reset();
    g_GameInfo.Reset();
}

// A size word that claims gigabytes is refused before anything is allocated, and the tool's
// reading leaves the player's log alone.
TEST(SaveDump, RefusesHugeClaimsAndWritesNothingToTheUserFolders)
{
    const std::string savedPath = NOrvane::Log().GetPath();
    std::filesystem::remove(savedPath);
    KeepSaveDumpOutOfTheUserFolders();
    for (const std::vector<std::uint8_t>& file : {std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0x7f},
                                                  std::vector<std::uint8_t>{0x00, 0x00, 0x40, 0x06, 1, 2, 3, 4}}) {
        std::ostringstream out;
        EXPECT_FALSE(DumpSavegame(file.data(), file.size(), out));
        EXPECT_NE(out.str().find("unpack failed"), std::string::npos) << out.str();
    }
    // A whole save read without navigation data logs that; the log goes nowhere.
    NTestSupport::CMissionDataArchive missionData;
    ASSERT_TRUE(missionData.Mount());
    g_GameFlow.Reset();
    std::vector<std::uint8_t> packed;
    ASSERT_TRUE(g_GameFlow.PackGame(packed));
    std::ostringstream out;
    EXPECT_TRUE(DumpSavegame(packed.data(), packed.size(), out));
    EXPECT_FALSE(std::filesystem::exists(savedPath));
    NOrvane::Log().SetPath(savedPath);
    g_GameFlow.Reset();
}
