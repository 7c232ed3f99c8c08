// The demo data's name pools, read through the game's string manager: every first and last name
// has its text, each nation's range holds distinct names of its own, and a trader drawn for a
// nation gets a whole name from that nation's range.
#include "Simulation/CNames.h"

#include "Synchronisation/CGameFlow.h"
#include "support/DemoTexts.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(DemoNamePools, EveryNameHasItsTextAndEachNationItsOwnRange)
{
    NTestSupport::CDemoTexts texts;
    ASSERT_TRUE(texts.Loaded());
    g_GameFlow.Reset();

    std::u16string text;
    for (std::uint16_t i = 0; i < CNames::FIRST_NAMES; ++i) {
        g_Names.FormatName(CNames::KIND_FIRST_NAME, i, text);
        EXPECT_FALSE(text.empty()) << "first name " << i;
    }
    std::set<std::u16string> firstNames;
    std::set<std::u16string> lastNames;
    for (std::uint16_t i = 0; i < CNames::LAST_NAMES; ++i) {
        g_Names.FormatName(CNames::KIND_LAST_NAME, i, text);
        EXPECT_FALSE(text.empty()) << "last name " << i;
        EXPECT_TRUE(lastNames.insert(text).second) << "last name " << i;
        g_Names.FormatName(CNames::KIND_FIRST_NAME, i, text);
        EXPECT_TRUE(firstNames.insert(text).second) << "first name " << i;
    }
    g_Names.FormatName(CNames::KIND_FIRST_NAME, 130, text);
    EXPECT_TRUE(text.empty());
    g_Names.FormatName(CNames::KIND_LAST_NAME, 100, text);
    EXPECT_TRUE(text.empty());

    // One nation's range: Spanish names from 25 on (a few that only Spain uses here).
    const auto nameOf = [&](std::uint8_t kind, std::uint16_t index) {
        std::u16string t;
        g_Names.FormatName(kind, index, t);
        return t;
    };
    EXPECT_EQ(nameOf(CNames::KIND_LAST_NAME, 25), u"de Soto");
    EXPECT_EQ(nameOf(CNames::KIND_FIRST_NAME, 25), u"Diego");
    EXPECT_EQ(nameOf(CNames::KIND_LAST_NAME, 75), u"van Dijk");

    // 24 Spanish traders get 24 different Spanish last names, each with a first name.
    std::set<std::uint8_t> drawn;
    for (int i = 0; i < 24; ++i) {
        std::uint8_t first = 0;
        std::uint8_t last = 0;
        g_Names.CreateRandomName(first, last, std::uint8_t(i * 91 + 7), 1);
        EXPECT_TRUE(drawn.insert(last).second);
        EXPECT_GE(last, 25);
        EXPECT_LT(last, 49);
        EXPECT_FALSE(nameOf(CNames::KIND_FIRST_NAME, first).empty());
    }

    // The compass directions and the town names the map places name.
    EXPECT_EQ(g_Names.GetMapDirName(0), u"north");
    EXPECT_EQ(g_Names.GetMapDirName(11), u"north-northwest");
    EXPECT_TRUE(g_Names.GetMapDirName(12).empty());
    g_Names.GetMapPosName(10, text);
    EXPECT_NE(text.find(u"Tampa"), std::u16string::npos);

    g_GameFlow.Reset();
}

}  // namespace
