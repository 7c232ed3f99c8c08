/*
 * Checks the path from a scenario table in an ini file to the chosen scenario's values in the
 * game. The manager reads the table from a mounted archive, and CScenarioList shows its records as
 * rows with title, description and state. Choosing a scenario reaches the game in two ways tested
 * here: SelectScenario writes the fixed start values to g_GameInfo, and the list's CommitChoice
 * stores the game kind.
 */
#include "screens/menu/CScenarioList.h"

#include "MenuTexts.h"

#include "Missions/CScenarioManager.h"
#include "Simulation/CWelt.h"
#include "Synchronisation/CGameInfo.h"
#include "services/CGameOptions.h"

#include "support/TestArchive.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

namespace {

struct Scenarios : ::testing::Test {
    NTestSupport::CTestArchive archive{"scenarios"};
    NMenuTest::CMenuTexts texts{{{"SZ_T0", "The Spanish Main"},
                                 {"SZ_D0", "Trade from Havana."},
                                 {"SZ_T1", "The Long Winter"},
                                 {"SZ_D1", "Keep the north fed."},
                                 {"SZ_FN", "Isabel"}}};

    // The order counts: the file has to be written before the mount, and Init reads it through the
    // mounted archive.
    void Load(const std::string& ini)
    {
        archive.Write("lua/config/scenario/scenario.ini", ini);
        ASSERT_TRUE(archive.Mount());
        ScenarioManager().Init();
    }
    // The manager and both info objects are shared by the tests, so scenarios and fixed values
    // would carry over to the next one.
    void TearDown() override
    {
        ScenarioManager().Clear();
        g_GameInfo.Reset();
        g_GameOptions.Reset();
    }
};

// The first scenario fixes every setting and names a text, SZ_NONE, that the table above lacks.
// The second sets little more than a date, so its record shows the defaults.
const char* const kTwo = "[A_Main]\ntitle=SZ_T0\ndescription=SZ_D0\nstart_date=\nstart_capital=1\nstart_town=7\n"
                         "difficulty=2\nplayer_skill=3\nplayer_fname=SZ_FN\nplayer_lname=SZ_NONE\nscript_path=main/\n"
                         "[B_Winter]\ntitle=SZ_T1\ndescription=SZ_D1\nstart_date=1.1.1600\n";

}  // namespace

TEST_F(Scenarios, TheTableIsReadInTheIniReadersOrder)
{
    Load(kTwo);
    const CScenarioManager& m = ScenarioManager();
    ASSERT_EQ(m.GetCount(), 2);
    std::u16string t;
    m.GetTitle(1, t);
    EXPECT_EQ(t, u"The Long Winter");
    m.GetTitle(2, t);
    // An index past the end gives a fixed text and no exception.
    EXPECT_EQ(t, u"ERROR");
    // An empty start date is valid and stands for the default start time.
    EXPECT_EQ(m.Record(0)->startTime, static_cast<std::int32_t>(CGameInfo::RESET_START_TIME));
    EXPECT_EQ(m.Record(1)->startTime, static_cast<std::int32_t>(CWelt::DateToTime(1, 1, 1600)) - 23040);
    EXPECT_EQ(m.Record(1)->startTown, -1);
    EXPECT_EQ(m.Record(1)->scriptPath, "lua/config/scenario/");
    // The script path is appended to the scenario folder; without one, as in the second record,
    // the folder itself remains.
    EXPECT_EQ(m.Record(0)->scriptPath, "lua/config/scenario/main/");
}

TEST_F(Scenarios, AScenarioWithABadStartDateIsLeftOutAndTheOthersStay)
{
    // The bad date stands in the first section; the good one after it is kept.
    for (const char* date :
         {"", "1.1", "1/1/1600", "x", "0.1.1600", "32.1.1600", "1.0.1600", "1.13.1600", "1.1.-1", "1.1.1600x"}) {
        // For the empty case the whole start_date line is left out, and that drops the scenario. A
        // line with an empty value, as in kTwo, keeps it.
        const std::string ini = std::string("[A]\ntitle=SZ_T0\n") +
                                (*date ? std::string("start_date=") + date + "\n" : "") +
                                "[B]\ntitle=SZ_T1\nstart_date=1.1.1600\n";
        archive.Write("lua/config/scenario/scenario.ini", ini);
        ASSERT_TRUE(archive.Mount());
        ASSERT_NO_THROW(ScenarioManager().Init()) << "'" << date << "'";
        // The count stays at 1 through the rounds, so each Init replaces the former table and does
        // not add to it.
        ASSERT_EQ(ScenarioManager().GetCount(), 1) << "'" << date << "'";
        std::u16string t;
        ScenarioManager().GetTitle(0, t);
        EXPECT_EQ(t, u"The Long Winter") << "'" << date << "'";
    }
    // The edges of the day and the month that are dates.
    for (const char* date : {"1.1.0", "31.12.1600", "31.1.1600", "1.12.1600"}) {
        archive.Write("lua/config/scenario/scenario.ini", std::string("[A]\nstart_date=") + date + "\n");
        ASSERT_TRUE(archive.Mount());
        ScenarioManager().Init();
        EXPECT_EQ(ScenarioManager().GetCount(), 1) << date;
    }
}

TEST_F(Scenarios, SelectingWritesTheFixedValuesAndClearsTheirFlags)
{
    Load(kTwo);
    // A marker: the refused selection of index 2, one past the end, must not touch it.
    g_GameInfo.gold = 5;
    EXPECT_FALSE(ScenarioManager().SelectScenario(2));
    EXPECT_EQ(g_GameInfo.gold, 5u);
    ASSERT_TRUE(ScenarioManager().SelectScenario(0));
    // The ini values 1, 7, 2 and 3 arrive in different fields: capital in startSettingA, town in
    // startSettingB, then difficulty and skill in level and property.
    EXPECT_EQ(g_GameInfo.startSettingA, 1u);
    EXPECT_EQ(g_GameInfo.startSettingB, 7u);
    EXPECT_EQ(g_GameInfo.level, 2);
    EXPECT_EQ(g_GameInfo.property, 3);
    EXPECT_EQ(g_GameInfo.firstName, u"Isabel");
    // A name whose text is missing becomes empty; the key itself is not shown.
    EXPECT_EQ(g_GameInfo.lastName, u"");
    for (int lock = 0; lock < 5; ++lock)
        EXPECT_EQ(g_GameInfo.settingLocks[lock], 0) << lock;
    EXPECT_EQ(g_GameInfo.startFlag, 1u);
}

TEST_F(Scenarios, RowOneAndTheSettingsButtonStoreGameTypeThree)
{
    Load(kTwo);
    // One bit for each row: bit 1 is set, so row 1 is done and row 0 is not.
    g_GameOptions.block.finishedScenarios = 0b10;
    CScenarioList list;
    list.Fill();
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_STREQ(CScenarioList::StateKey(list.Entries()[0]), "IDTM_MM_SCENARIO_UNDONE");
    EXPECT_STREQ(CScenarioList::StateKey(list.Entries()[1]), "IDTM_MM_SCENARIO_DONE");
    EXPECT_FALSE(list.SettingsEnabled());
    // Filled beforehand, so the empty results show that InfoTexts clears both strings when no row
    // is selected.
    std::u16string caption = u"x", description = u"y";
    list.InfoTexts(caption, description);
    EXPECT_EQ(caption, u"");
    EXPECT_EQ(description, u"");
    // Without a selected row nothing is stored and the kind stays 0.
    list.CommitChoice();
    EXPECT_EQ(g_GameInfo.gameKind, 0);

    list.Select(1);
    EXPECT_TRUE(list.SettingsEnabled());
    list.InfoTexts(caption, description);
    EXPECT_EQ(caption, u"The Long Winter");
    EXPECT_EQ(description, u"Keep the north fed.");
    list.CommitChoice();
    // The kind is the row plus 2, so row 1 gives 3.
    EXPECT_EQ(g_GameInfo.gameKind, 3);
    list.Select(2);
    // A row past the end clears the selection; the earlier row 1 is not kept.
    EXPECT_EQ(list.Selected(), -1);
}

TEST_F(Scenarios, AnEmptyTableGivesAnEmptyList)
{
    Load("");
    CScenarioList list;
    list.Fill();
    EXPECT_TRUE(list.Entries().empty());
    // Row 0 does not exist in an empty list, so selecting it must not enable the settings.
    list.Select(0);
    EXPECT_FALSE(list.SettingsEnabled());
}
