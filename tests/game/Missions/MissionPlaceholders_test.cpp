// Mission texts over the demo game: every placeholder code expands its variable of the mission's
// instance table the way its kind of value is named, placeholders in a row, an unknown code, a
// missing variable and a table field of the wrong kind.
#include "Frontend2D/TextFormat.h"
#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/CScriptContext.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CNewGameSettings.h"
#include "datagen/VelDataWriters.h"
#include "support/DemoGameFlow.h"
#include "support/DemoTexts.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Wraps the out-parameter call of g_Names so that a name can stand inside an expected value; the
// kind selects the list of names and the index the entry in it.
std::u16string Named(std::uint8_t kind, std::uint16_t index)
{
    std::u16string out;
    g_Names.FormatName(kind, index, out);
    return out;
}

// Starts a new demo game for each test and takes its first mission. The mission belongs to the
// handler, so the fixture only borrows the pointer and never frees it.
class MissionPlaceholders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so no test runs with the texts unloaded or
        // with a null mission. TearDown still runs in that case.
        ASSERT_TRUE(texts.Loaded());
        NTestSupport::PrepareDemoGameFlow();
        g_GameFlow.StartNewGame();
        mission = GetMissionHandler().GetFirst();
        ASSERT_NE(mission, nullptr);
    }
    void TearDown() override { NTestSupport::EndDemoGameFlow(); }
    // The text "t" holding `text`, expanded for the mission after `variables` ran as a chunk
    // with `self` the mission's instance table.
    std::u16string Expand(const std::string& text, const std::string& variables)
    {
        const std::string bytes = NVelData::StringTableBytes(
            std::vector<std::pair<std::string, std::u16string>>{{"T_PLACEHOLDER", NVelData::Utf16(text)}});
        // The table is taken out and added again under the same name, so each call replaces the
        // text of the call before; T_PLACEHOLDER then has just one meaning.
        texts.Strings().Remove("placeholders");
        texts.Strings().Add("placeholders", bytes.data(), std::uint32_t(bytes.size()));
        lua_State* L = MissionScriptContext().State();
        // The instance table is pushed and lua_setglobal pops it again, which leaves the stack
        // level. This must come before RunText, since the chunk writes its fields through `self`.
        // Those fields stay for later calls within the same test.
        mission->PushInstanceTable();
        lua_setglobal(L, "self");
        MissionScriptContext().RunText(variables, "variables");
        return mission->FormatText("T_PLACEHOLDER");
    }
    // Gives the error text, or "expanded" when nothing was thrown, so that a missing refusal fails
    // the search and shows up in the failure message. Exceptions of other types pass through and
    // fail the test.
    std::string Refusal(const std::string& text, const std::string& variables)
    {
        try {
            Expand(text, variables);
        } catch (const NOrvane::CException& e) {
            return e.GetText();
        }
        return "expanded";
    }
    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the game
    // run that reads the texts.
    NTestSupport::CDemoTexts texts;
    CMission* mission = nullptr;
};

TEST_F(MissionPlaceholders, EveryCodeNamesItsKindOfValue)
{
    const CHaendler* player = GetPlayerHandle().Fetch();
    const CStadtHandle town = CWelt::GetTownByIndex(0);
    ASSERT_NE(g_Towns.Get(town), nullptr);
    const CKonvoi* convoy = g_Convoys.GetFirst();
    ASSERT_NE(convoy, nullptr);
    // A position in fine region 13 and coarse direction 5.
    const std::int16_t x = 5 * 608 + 10, y = 1 * 640 + 700;
    // The fine index feeds the codes l, r and M, the coarse one only d.
    std::int32_t fine = 0, coarse = 0;
    CWelt::GetPosDescrIdx(x, y, fine, coarse);

    // The expected texts come from the formatters themselves, not from literals: the test pins
    // which formatter each code reaches, not the wording.
    std::u16string gold, barrels, grouped, traderName, rank, region, regionPlain, townName, convoyName;
    FormatGoldInline(gold, 1500);
    FormatBarrelsInline(barrels, 42);
    FormatNumberGrouped(grouped, 1234567);
    // The world time's day, month and year.
    std::u16string date;
    // The row for D passes the time of this date plus 100, so a time later than the one DateToTime
    // gives must still name 3.4.1601.
    FormatDate(date, 3, 4, 1601);
    FormatTraderFullName(traderName, GetPlayerHandle());
    FormatRank(rank, player->GetRank());
    g_Names.GetMapPosName(std::uint32_t(fine), region, true);
    g_Names.GetMapPosName(std::uint32_t(fine), regionPlain, false);
    g_Names.GetTownName(town, townName);
    g_Names.FormatConvoyName(convoy->GetHandle(), convoyName);
    // Positions reach the script as a table with the fields X and Y, here {X = 3050, Y = 1340},
    // while handles are passed as their plain number.
    const std::string pos = "{X = " + std::to_string(x) + ", Y = " + std::to_string(y) + "}";
    const std::string playerValue = std::to_string(GetPlayerHandle().GetValue());

    const struct {
        char code;
        std::string value;
        std::u16string expected;
    } cases[] = {
        {'g', "1500", gold},
        {'a', "42", barrels},
        {'I', "1234567", grouped},
        {'D', std::to_string(CWelt::DateToTime(3, 4, 1601) + 100), date},
        {'T', std::to_string(town.GetValue()), townName},
        {'C', std::to_string(convoy->GetHandle().GetValue()), convoyName},
        {'A', playerValue, traderName},
        {'s', playerValue, rank + u" " + Named(CNames::KIND_LAST_NAME, player->GetLastNameId())},
        {'F', "3", Named(CNames::KIND_FIRST_NAME, 3)},
        {'L', "4", Named(CNames::KIND_LAST_NAME, 4)},
        {'B', "2", Named(CNames::KIND_BUCCANEER, 2)},
        {'n', "1", Named(CNames::KIND_NATION, 1)},
        {'S', "5", Named(CNames::KIND_SHIP_TYPE, 5)},
        {'R', "6", Named(CNames::KIND_RANK, 6)},
        {'G', "7", Named(CNames::KIND_GOOD, 7)},
        {'P', "8", Named(CNames::KIND_PIRATE, 8)},
        {'N', "{FN = 3, LN = 4}", Named(CNames::KIND_FIRST_NAME, 3) + u" " + Named(CNames::KIND_LAST_NAME, 4)},
        {'l', pos, regionPlain},
        {'r', pos, region},
        {'M', pos, g_Names.GetMapPosText(std::uint32_t(fine))},
        {'d', pos, g_Names.GetMapDirName(std::uint32_t(coarse))},
    };
    // Keeps a row from being dropped unnoticed; a new placeholder code needs a row and a higher
    // count here.
    ASSERT_EQ(std::size(cases), 21u);
    for (const auto& c : cases) {
        // The demo texts give no region a second name.
        ASSERT_TRUE(c.code == 'M' || !c.expected.empty()) << c.code;
        EXPECT_EQ(Expand(std::string("<@") + c.code + "$v$>", "self.v = " + c.value), u"<" + c.expected + u">")
            << c.code;
    }
    // The names of one index differ by kind, so a code naming the wrong kind shows.
    EXPECT_NE(Named(CNames::KIND_FIRST_NAME, 3), Named(CNames::KIND_LAST_NAME, 3));
    // Without this difference the rows for l and r would still pass with the two codes swapped.
    EXPECT_NE(region, regionPlain);
}

TEST_F(MissionPlaceholders, NamesRowsUnknownCodesAndPlainTexts)
{
    // A last name of 255 means none: the first name stands alone, without a trailing space.
    EXPECT_EQ(Expand("@N$n$", "self.n = {FN = 3, LN = 255}"), Named(CNames::KIND_FIRST_NAME, 3));
    // The second placeholder begins right after the closing $ of the first, so the scan must go on
    // exactly there.
    EXPECT_EQ(Expand("@F$a$@L$b$", "self.a = 1 self.b = 2"),
              Named(CNames::KIND_FIRST_NAME, 1) + Named(CNames::KIND_LAST_NAME, 2));
    EXPECT_EQ(Expand("x @q$a$ y", "self.a = 1"), u"x ??? y");
    EXPECT_EQ(Expand("no placeholders, 5 $ and @", ""), u"no placeholders, 5 $ and @");
    EXPECT_EQ(mission->FormatText("T_NOT_A_TEXT_ID"), LoadText("T_NOT_A_TEXT_ID"));
}

TEST_F(MissionPlaceholders, MissingVariablesAndBadFieldsRaiseTheFrameErrors)
{
    // The first three rows fail on the variable itself: absent, a table where a number is needed,
    // a number where a table is needed. The others fail on a field, where a fraction and an absent
    // field are refused alike; name fields are cast as unsigned int, positions as int. Leaving out
    // LN is thus an error, unlike LN = 255.
    const struct {
        const char* text;
        const char* variables;
        const char* error;
    } cases[] = {
        {"@g$gone$", "self.gone = nil", "GetTableVar - variable 'gone' does not exist or is of wrong type!"},
        {"@g$t$", "self.t = {}", "GetTableVar - variable 't' does not exist or is of wrong type!"},
        {"@N$n$", "self.n = 5", "GetTableVar - variable 'n' does not exist or is of wrong type!"},
        {"@N$n$", "self.n = {FN = 1.5, LN = 2}", "Bad lua cast (unsigned int)\n"},
        {"@N$n$", "self.n = {FN = 1}", "Bad lua cast (unsigned int)\n"},
        {"@l$p$", "self.p = {X = 1, Y = 2.5}", "Bad lua cast (int)\n"},
        {"@d$p$", "self.p = {Y = 2}", "Bad lua cast (int)\n"},
    };
    for (const auto& c : cases) {
        const std::string text = Refusal(c.text, c.variables);
        EXPECT_NE(text.find(c.error), std::string::npos) << c.text << " / " << c.variables << ": " << text;
    }
}

}  // namespace
