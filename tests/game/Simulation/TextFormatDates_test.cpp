/*
 * Checks that numeric dates and clock times are padded to two digits per part, while order and
 * separators come from the small text table each test installs before it formats.
 */
#include "Simulation/TextFormat.h"

#include "../screens/menu/MenuTexts.h"

#include <gtest/gtest.h>

TEST(TextFormatDates, NumericDatesAndTimesHaveTwoDigitsEach)
{
    NMenuTest::CMenuTexts texts({{"IDTM_DATUM_NUM_FORMAT", "%1.%2.%3"}, {"IDTM_FORMAT_TIME_HHMM", "%1:%2"}});
    struct SDate {
        int day, month, year;
        const char16_t* expected;
    } dates[] = {
        {5, 3, 1650, u"05.03.50"},
        {31, 12, 2026, u"31.12.26"},
        {1, 1, 1600, u"01.01.00"},
        {10, 10, 2009, u"10.10.09"},
    };
    for (const SDate& d : dates) {
        // Old content in the output must be replaced, not appended to. The year keeps its last two
        // digits, so 1600 becomes 00.
        std::u16string out = u"old";
        FormatDateNumeric(out, d.day, d.month, d.year);
        EXPECT_EQ(out, d.expected) << d.day << "." << d.month << "." << d.year;
    }
    EXPECT_EQ(FormatTimeHHMM(9, 5), u"09:05");
    EXPECT_EQ(FormatTimeHHMM(0, 0), u"00:00");
    EXPECT_EQ(FormatTimeHHMM(23, 59), u"23:59");
}

TEST(TextFormatDates, TheWordingAndOrderComeFromTheTextTable)
{
    NMenuTest::CMenuTexts texts({{"IDTM_DATUM_NUM_FORMAT", "%3-%2-%1"}, {"IDTM_FORMAT_TIME_HHMM", "%1h%2"}});
    std::u16string out;
    FormatDateNumeric(out, 7, 8, 1999);
    EXPECT_EQ(out, u"99-08-07");
    EXPECT_EQ(FormatTimeHHMM(7, 30), u"07h30");
}
