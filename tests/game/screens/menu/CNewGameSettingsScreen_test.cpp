/*
 * Checks how the new game page turns saved options, town data and setting flags into the start
 * values of a game. The static helpers for start capital, town rows and logo are called directly,
 * while the page object goes through Prepare, its setters and then ApplySettings. Both ways work
 * on the shared objects g_GameInfo, g_GameOptions and the settings behind GetNewGameSettings, so a
 * test fills them before Prepare and reads the results from them afterwards.
 */
#include "screens/menu/CNewGameSettingsScreen.h"

#include "Simulation/Towns/CTownData.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/CNewGameSettings.h"
#include "services/CGameOptions.h"
#include "services/CUserFiles.h"

#include "support/DataFolder.h"
#include "support/TestArchive.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

struct NewGamePage : ::testing::Test {
    // Without these resets the names and choices of one test would be picked up by the next test's
    // Prepare.
    void TearDown() override
    {
        g_GameInfo.Reset();
        g_GameOptions.Reset();
        GetNewGameSettings() = CNewGameSettings();
    }
    // Reads the copied logo as raw bytes. A missing file gives an empty string, so the comparison
    // fails instead of the read.
    static std::string RunLogo()
    {
        std::ifstream in(GetUserFiles().FilePath(CUserFiles::RUN) + "0.bmp", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

TEST(NewGameSettings, StartCapitalTable)
{
    struct Case {
        int difficulty, choice;
        std::int32_t gold;
    };
    // At difficulty 0, choice 0 gives 30000 and choice 2 gives 50000; at difficulty 2 the same
    // choices give 5000 and 25000. The last three rows leave the range in one value each and must
    // give 0.
    for (const Case c : {Case{0, 0, 30000}, Case{0, 2, 50000}, Case{1, 1, 30000}, Case{2, 0, 5000}, Case{2, 2, 25000},
                         Case{3, 0, 0}, Case{0, 3, 0}, Case{-1, 0, 0}})
        EXPECT_EQ(CNewGameSettingsScreen::StartCapitalGold(c.difficulty, c.choice), c.gold)
            << c.difficulty << "/" << c.choice;
    // The code runs against the choice: choice 0 is stored as 2 and choice 2 as 0.
    EXPECT_EQ(CNewGameSettingsScreen::StartCapitalCode(0), 2);
    EXPECT_EQ(CNewGameSettingsScreen::StartCapitalCode(2), 0);
}

TEST_F(NewGamePage, TheDemoTownsOfferTheGovernorsTownsAndTheLastIsChosenFirst)
{
    NTestSupport::CDataFolder data;
    CTownDataList towns;
    towns.LoadStaedteIni();
    const auto positions = CNewGameSettingsScreen::ReadTownPositions();
    // A start town of -1 means that none is fixed.
    const auto entries = CNewGameSettingsScreen::TownEntries(towns, positions, -1, true);
    ASSERT_FALSE(entries.empty());
    for (const auto& e : entries) {
        EXPECT_TRUE(towns.IsGovernorSeat(e.index)) << int(e.index);
        EXPECT_FALSE(e.position.x == 0 && e.position.y == 0) << int(e.index);
    }
    // ChosenEntry returns a row of the list, not a town index. With nothing to look for it is the
    // last row, otherwise the row that holds the town.
    EXPECT_EQ(CNewGameSettingsScreen::ChosenEntry(entries, -1), static_cast<int>(entries.size()) - 1);
    EXPECT_EQ(CNewGameSettingsScreen::ChosenEntry(entries, entries[0].index), 0);
    // A fixed start town without a governor is listed all the same.
    unsigned plain = 0;
    // Finds the lowest index that is no governor's seat. If 0 and 1 were seats, this would stop at
    // 2, and fixing that town must lengthen the list by exactly one.
    while (towns.IsGovernorSeat(plain))
        ++plain;
    const auto fixed = CNewGameSettingsScreen::TownEntries(towns, positions, static_cast<std::int32_t>(plain), false);
    EXPECT_EQ(fixed.size(), entries.size() + 1);
    EXPECT_EQ(fixed[static_cast<std::size_t>(CNewGameSettingsScreen::ChosenEntry(fixed, plain))].index, plain);
}

TEST_F(NewGamePage, ApplyHandsTheChoicesToTheGameAndRemembersThem)
{
    NTestSupport::CDataFolder data;
    g_GameOptions.firstName = u"Anne";
    g_GameOptions.lastName = u"Marlowe";
    g_GameOptions.property = 2;
    g_GameOptions.startSettingA = 1;
    g_GameInfo.level = 1;
    // The entry is a flag for a free choice. At 0 the difficulty is fixed, so the level of 1 set
    // above comes back as s.difficulty.
    g_GameInfo.settingLocks[CNewGameSettingsScreen::DIFFICULTY_FREE] = 0;
    CNewGameSettingsScreen page;
    // Prepare takes names, property and capital over from the options, so they have to be set
    // before it.
    page.Prepare();
    EXPECT_EQ(page.FirstName(), u"Anne");
    EXPECT_EQ(page.Property(), 2);
    EXPECT_EQ(page.Capital(), 1);
    EXPECT_TRUE(page.StartEnabled());
    EXPECT_TRUE(page.SetFirstName(u"Jo"));
    // Takes a row of Towns(); what the game receives is the index of the town in that row.
    page.SetTownIndex(0);
    page.ApplySettings();
    const CNewGameSettings& s = GetNewGameSettings();
    EXPECT_EQ(s.startTown, page.Towns()[0].index);
    EXPECT_EQ(s.difficulty, 1);
    EXPECT_EQ(s.capital, 1);
    EXPECT_EQ(s.talent, 2);
    EXPECT_EQ(s.firstName, u"Jo");
    EXPECT_EQ(g_GameOptions.firstName, u"Jo");
    EXPECT_EQ(g_GameInfo.firstName, u"Jo");
    EXPECT_EQ(g_GameOptions.startSettingB, page.Towns()[0].index);
    // Without a logo choice the archives' default logo is the run folder's logo.
    EXPECT_EQ(RunLogo().substr(0, 2), "BM");
}

TEST_F(NewGamePage, NamesThatPassTheLimitAreRefused)
{
    CNewGameSettingsScreen page;
    page.Prepare();  // no data: the limit stays 30
    ASSERT_TRUE(page.SetFirstName(u"A"));
    // Both names share one limit: 1 + 28 = 29 characters still fit.
    ASSERT_TRUE(page.SetLastName(std::u16string(28, u'b')));
    EXPECT_TRUE(page.SetFirstName(u"AB"));  // 2 + 28 = 30 fits
    EXPECT_FALSE(page.SetFirstName(u"ABC"));  // 31 does not
    EXPECT_EQ(page.FirstName(), u"AB");
    EXPECT_TRUE(page.SetFirstName(u""));  // shorter is always taken
    // An empty first name is accepted as input but blocks the start.
    EXPECT_FALSE(page.StartEnabled());
}

TEST_F(NewGamePage, AMissingDefaultLogoThrowsTheNamedError)
{
    NTestSupport::CTestArchive empty{"nologo"};
    ASSERT_TRUE(empty.Mount());
    g_GameOptions.logoChoice = "../../etc/passwd";
    try {
        CNewGameSettingsScreen::CopyLogo();
        FAIL() << "no logo anywhere";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "defaultlogo not found!");
    }
    // A default logo of the archives by name is taken; a path outside them is not.
    empty.Write("DefaultLogos/logo_3.bmp", "BM-three");
    ASSERT_TRUE(empty.Mount());
    g_GameOptions.logoChoice = "DefaultLogos/logo_3.bmp";
    CNewGameSettingsScreen::CopyLogo();
    // The bytes are no real bitmap, which shows that the logo is copied as it is, without
    // decoding.
    EXPECT_EQ(RunLogo(), "BM-three");
}
