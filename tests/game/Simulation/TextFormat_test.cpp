/*
 * Exercises the text formatting functions against a small string table: numbers, amounts with
 * symbols, dates, texts chosen by index, and names looked up by handle. A CFormatTexts object
 * installs the table behind the global string manager and loads the format texts; its destructor
 * puts the old manager back and forgets the texts. The formatting calls reach the table through
 * that shared state, so the object must live as long as the test formats. The last test runs
 * without a table and pins down the fallbacks.
 */
#include "Simulation/TextFormat.h"

#include "datagen/VelDataWriters.h"

#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

// A string table whose texts show their key and their placeholders, with a real separator.
class CFormatTexts {
public:
    // Turns readable pairs into the bytes of a string table, adds them to its own manager and
    // makes that manager the global one. The texts are converted to UTF-16 first, because the
    // table writer takes wide texts.
    explicit CFormatTexts(std::vector<std::pair<std::string, std::string>> texts)
    {
        std::vector<std::pair<std::string, std::u16string>> table;
        for (const auto& [id, text] : texts)
            table.emplace_back(id, NVelData::Utf16(text));
        const std::string bytes = NVelData::StringTableBytes(table);
        m_strings.Add("format", bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        m_previous = NVelLib::g_pStringMgr;
        // The global pointer is switched before the format texts are loaded, since LoadFormatTexts
        // takes no argument and has to find the table through it.
        NVelLib::g_pStringMgr = &m_strings;
        LoadFormatTexts();
    }
    // Undoes both global effects of the constructor. Without this, the global pointer would keep
    // the address of a destroyed member and later tests would see these texts.
    ~CFormatTexts()
    {
        NVelLib::g_pStringMgr = m_previous;
        ForgetFormatTexts();
    }
    // A copy would have a second destructor restoring the pointer and forgetting the texts while
    // the first object was still in use.
    CFormatTexts(const CFormatTexts&) = delete;
    CFormatTexts& operator=(const CFormatTexts&) = delete;

private:
    NVelLib::CW32StringManager m_strings;
    NVelLib::CStringManager* m_previous = nullptr;
};

// The order of the first entries matters: a later test replaces entries 2 and 3, the number format
// and the number with icon format, by position. Only some months, ranks and goods are present, so
// an index without an entry shows what a missing text gives.
std::vector<std::pair<std::string, std::string>> Table()
{
    return {{"IDTM_FORMAT_LOCALE_SEP", "."},     {"IDTM_FORMAT_KOMMA", ","},
            {"IDTM_FORMAT_NUMBER", "#%d"},       {"IDTM_FORMAT_NUMBER_ICON", "%s %s"},
            {"INTEXT_FASS", "<barrel>"},         {"INTEXT_GOLD", "<coin>"},
            {"INTEXT_GOLD_3X", "<coins>"},       {"INTEXT_EINWOHNER", "<people>"},
            {"INTEXT_BONUSSHIP", "<bonus>"},     {"INTEXT_CAPTAIN_RANG_0", "<r0>"},
            {"INTEXT_CAPTAIN_RANG_4", "<r4>"},   {"ID_DATUM_FORMAT", "%1 %2 %3"},
            {"ID_DATUM_ABK_FORMAT", "%1 %2 %3"}, {"IDTM_DATUM_NUM_FORMAT", "%1.%2.%3"},
            {"IDTM_FORMAT_TIME_HHMM", "%1:%2"},  {"ID_MONAT_JANUAR", "January"},
            {"ID_MONAT_DEZEMBER", "December"},   {"ID_MONAT_ABK_JANUAR", "Jan"},
            {"ID_MONAT_ABK_DEZEMBER", "Dec"},    {"IDTM_ANSEHEN_0", "reputation 0"},
            {"IDTM_ANSEHEN_3", "reputation 3"},  {"IDTM_RUF_09", "renown 9"},
            {"IDTM_RANG_16", "rank 16"},         {"IDTM_RANG_M_LEVEL", "%1 (%2)"},
            {"IDTM_WOHLSTAND_01", "wealth 1"},   {"IDTM_WARE_19", "good 19"},
            {"ID_NATION_3", "nation 3"},         {"IDT_IFB_ENTERMESSER", "cutlasses"},
            {"IDT_MATROSEN", "sailors"},         {"IDTM_FORMAT_PERCENT", "%1 %"},
            {"IDTM_FORMAT_RELATION", "%1 / %2"}, {"IDTM_FORMAT_FROMTO", "%1 - %2"},
            {"ID_GELDFORMAT_GS", "%1 gold"}};
}

}  // namespace

// The cases sit on the edges of grouping: 999 gets no separator and 1000 gets one, and the sign is
// not counted as a digit, so -999 stays whole. INT_MIN is included because its magnitude does not
// fit in an int32_t and cannot be reached by negating the value.
TEST(TextFormat, GroupedNumbers)
{
    CFormatTexts texts(Table());
    const std::vector<std::pair<std::int32_t, std::u16string>> cases = {{0, u"0"},
                                                                        {999, u"999"},
                                                                        {1000, u"1.000"},
                                                                        {-5, u"-5"},
                                                                        {-999, u"-999"},
                                                                        {-1000, u"-1.000"},
                                                                        {1234567, u"1.234.567"},
                                                                        {-1234567, u"-1.234.567"},
                                                                        {INT_MAX, u"2.147.483.647"},
                                                                        {INT_MIN, u"-2.147.483.648"},
                                                                        {1000001, u"1.000.001"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(NumberGroupedText(value), text) << value;
        // The output starts non-empty to show that the function replaces it; both forms must give
        // the same text.
        std::u16string out = u"left over";
        FormatNumberGrouped(out, value);
        EXPECT_EQ(out, text) << value;
    }
    // The plain form goes through the table's number format; the grouped one ignores it.
    EXPECT_EQ(FormatNumber(1234, false), u"#1234");
    EXPECT_EQ(FormatNumber(1234, true), u"1.234");
    EXPECT_EQ(FormatRelation(1000, 20), u"1.000 / 20");
    // Both ends of a range are grouped, and equal ends are still written as a range, not merged
    // into one number.
    EXPECT_EQ(FormatFromTo(-1000, 1000000), u"-1.000 - 1.000.000");
    EXPECT_EQ(FormatFromTo(0, 0), u"0 - 0");
    EXPECT_EQ(FormatFromTo(12, 12), u"12 - 12");
    // The percent sign at the end of the table text has no digit behind it, so it is kept as a
    // plain character.
    EXPECT_EQ(FormatPercent(-7), u"-7 %");
    std::u16string gold;
    FormatGold(gold, 25000);
    EXPECT_EQ(gold, u"25.000 gold");
}

// The limit is tested from both sides, for narrow and wide text. A result that is one character
// too long is replaced as a whole by the error text; it is not cut off.
TEST(TextFormat, TheStaticBuffersHoldTextsUpTo2046Characters)
{
    const std::string fits(2046, 'x');
    const std::string tooLong(2047, 'x');
    EXPECT_EQ(std::string(FormatText("%s", fits.c_str())), fits);
    EXPECT_STREQ(FormatText("%s", tooLong.c_str()), "-error-");
    // The limit counts the finished text, not the arguments: 2045 characters plus "7" make 2046
    // and fit, while 2045 plus "77" make 2047 and fail.
    EXPECT_STREQ(FormatText("%s%d", std::string(2045, 'y').c_str(), 7), (std::string(2045, 'y') + "7").c_str());
    EXPECT_STREQ(FormatText("%s%d", std::string(2045, 'y').c_str(), 77), "-error-");
    const std::u16string wideFits(2046, u'w');
    // Wrapped in a string so that characters are compared, not pointers; EXPECT_STREQ has no form
    // for char16_t.
    EXPECT_EQ(std::u16string(FormatWText(u"%s", wideFits.c_str())), wideFits);
    const std::u16string wideTooLong(2047, u'w');
    EXPECT_EQ(std::u16string(FormatWText(u"%s", wideTooLong.c_str())), u"-error-");
    // The width of 5 includes the sign, so -42 becomes -0042, and the left-aligned 7 is followed
    // by three blanks.
    EXPECT_EQ(std::u16string(FormatWText(u"%05d|%-4d|%x|%%", -42, 7, 255)), u"-0042|7   |ff|%");
    // The two numbers are added before they go into the name: 3 + 4 gives 07.
    EXPECT_EQ(FormatIndexedName("IDTM_RANG_%02d", 3, 4), "IDTM_RANG_07");
}

// WideFormatTakes compares the conversions in a format with a list of expected ones, one letter
// per value. Both too many and too few are refused, because a printf-style call with the wrong
// arguments is undefined behaviour.
TEST(TextFormat, FormatsThatDoNotTakeTheirValuesAreReplaced)
{
    EXPECT_TRUE(WideFormatTakes(u"%d", "d"));
    // A width and a doubled percent sign are allowed, as neither takes a value of its own.
    EXPECT_TRUE(WideFormatTakes(u"[%5d]%%", "d"));
    EXPECT_FALSE(WideFormatTakes(u"%d%d", "d"));
    EXPECT_FALSE(WideFormatTakes(u"%s", "d"));
    EXPECT_FALSE(WideFormatTakes(u"%n", "d"));
    EXPECT_FALSE(WideFormatTakes(u"%", "d"));
    EXPECT_TRUE(WideFormatTakes(u"%s%s", "ss"));
    EXPECT_FALSE(WideFormatTakes(u"%s", "ss"));
    auto table = Table();
    // Entry 2 is the plain number format and entry 3 the number with icon format. Each now asks
    // for conversions that do not match the values passed to it.
    table[2].second = "%s%n";
    table[3].second = "%d";
    CFormatTexts texts(table);
    // The number falls back to its bare digits.
    EXPECT_EQ(FormatNumber(12, false), u"12");
    // The fallback joins number and symbol directly, which is why the blank of the table's own
    // format is gone.
    EXPECT_EQ(FormatNumberIconBold(5), u"5<coins>");
}

// The symbols have distinct texts, so the results show which one each function picks: the bold
// amount takes the tripled coin, the gold amount the single one.
TEST(TextFormat, AmountsWithSymbolsAndDecimals)
{
    CFormatTexts texts(Table());
    EXPECT_EQ(FormatNumberIconBold(1500), u"1.500 <coins>");
    EXPECT_EQ(FormatNumberIconBlack(12), u"12 <people>");
    EXPECT_EQ(FormatGoldInText(3, false), u"3 <coin>");
    EXPECT_EQ(FormatBarrels(2000, false), u"2.000 <barrel>");
    // 2.25 and 2.5 are exact in binary, so they are true ties, and both go up: 2,3 and 3. Rounding
    // ties to even would give 2,2 and 2.
    EXPECT_EQ(FormatDecimal(2.25f, 1), u"2,3 <barrel>");
    EXPECT_EQ(FormatDecimal(2.24f, 1), u"2,2 <barrel>");
    EXPECT_EQ(FormatDecimal(2.5f, 0), u"3 <barrel>");
    EXPECT_EQ(FormatDecimal(0.0f, 2), u"0,00 <barrel>");
    EXPECT_EQ(InTextSymbol(25), u"<bonus>");
    EXPECT_EQ(InTextSymbol(26), u"error intext symbol");
    // Only the low byte selects the symbol: 257 & 0xff is 1, the coin.
    EXPECT_EQ(InTextSymbol(256 + 1), u"<coin>");  // the low byte
}

TEST(TextFormat, DatesAndTimes)
{
    CFormatTexts texts(Table());
    std::u16string out;
    FormatDate(out, 5, 1, 1650);
    EXPECT_EQ(out, u"5 January 1650");
    FormatDateShort(out, 31, 12, 1651);
    EXPECT_EQ(out, u"31 Dec 1651");
    FormatDateNumeric(out, 5, 1, 1650);
    EXPECT_EQ(out, u"05.01.50");
    FormatDateNumeric(out, 1, 12, 2005);
    EXPECT_EQ(out, u"01.12.05");
    // A packed date holds the day in bits 0 to 7, the month from bit 8 and the year from bit 16.
    // The shifts bind tighter than the or operators, so no parentheses are needed.
    const std::uint32_t packed = 7u | 12u << 8 | 1649u << 16;
    EXPECT_EQ(DateText(packed), u"7 December 1649");
    EXPECT_EQ(DateTextShort(packed), u"7 Dec 1649");
    EXPECT_EQ(DateTextNumeric(packed), u"07.12.49");
    EXPECT_EQ(FormatTimeHHMM(9, 5), u"09:05");
    EXPECT_EQ(FormatTimeHHMM(23, 59), u"23:59");
    // Months count from 0 here and give the short name, whereas the date functions above count
    // from 1.
    EXPECT_EQ(FormatMonthName(0), u"Jan");
    EXPECT_EQ(FormatMonthName(11), u"Dec");
    EXPECT_EQ(FormatMonthName(12), u"error");
    EXPECT_EQ(FormatMonthName(-1), u"error");
    // Month 13 has no name. Its placeholder becomes empty but the blanks on both sides stay, hence
    // two blanks in the result.
    FormatDate(out, 1, 13, 1650);
    EXPECT_EQ(out, u"1  1650");
}

// Valid indices read their text from the table; the others give a fixed fallback whose wording
// differs from function to function.
TEST(TextFormat, TextsByIndexAndTheirFallbacks)
{
    CFormatTexts texts(Table());
    EXPECT_EQ(FormatReputation(0), u"reputation 0");
    EXPECT_EQ(FormatReputation(3), u"reputation 3");
    EXPECT_EQ(FormatReputation(4), u"Invalid");
    EXPECT_EQ(FormatReputation(-1), u"Invalid");
    EXPECT_EQ(FormatRenown(9), u"renown 9");
    EXPECT_EQ(FormatRenown(10), u"Invalid ruf");
    EXPECT_EQ(FormatRank(16, false), u"rank 16");
    // With the level requested, the rank's text and its number both go through the level format.
    EXPECT_EQ(FormatRank(16, true), u"rank 16 (16)");
    EXPECT_EQ(FormatRank(17, true), u"Invalid rang");
    // The index counts from 0 but the table's keys from 1, so 0 reads the entry ending in 01.
    EXPECT_EQ(FormatWealth(0), u"wealth 1");
    std::u16string nation;
    FormatNationName(nation, 3);
    EXPECT_EQ(nation, u"nation 3");
    FormatNationName(nation, 4);
    EXPECT_EQ(nation, u"Invalid");
    EXPECT_EQ(FormatAmmo(0), u"cutlasses");
    EXPECT_EQ(FormatAmmo(6), u"sailors");
    EXPECT_EQ(FormatAmmo(7), u"good 19");
    // 7 and 19 both lead to good 19, while 8 to 18 between them are errors; the next two lines
    // test both ends of that gap.
    EXPECT_EQ(FormatAmmo(19), u"good 19");
    EXPECT_EQ(FormatAmmo(8), u"error: FormatAmmo()");
    EXPECT_EQ(FormatAmmo(18), u"error: FormatAmmo()");
}

// Default-constructed handles refer to nothing. Depending on the function, the result is an empty
// text, an error text or false, and callers must tell these apart.
TEST(TextFormat, NamesOfThingsThatDoNotResolve)
{
    CFormatTexts texts(Table());
    std::u16string out = u"old";
    FormatTraderFullName(out, CHaendlerHandle());
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(FormatTraderName(CHaendlerHandle()), u"error: FormatTraderName");
    EXPECT_EQ(FormatCaptainName(CCaptainHandle(), true), u"error");
    EXPECT_TRUE(TownNameText(CStadtHandle()).empty());
    EXPECT_FALSE(GetTownName(out, CStadtHandle()));
    EXPECT_TRUE(FormatConvoyName(CConvoyHandle()).empty());
    // The rank symbol of the three skills: 0 -> 11, 15 -> 15, steps at 4, 8, 12 and 15.
    EXPECT_EQ(CaptainRankSymbol(0, 0, 0), 11);
    // The sum of the three skills decides: 1 + 1 + 1 = 3 is still below the first step, 2 + 1 + 1
    // = 4 reaches it, and 5 + 5 + 4 = 14 stays one short of the last.
    EXPECT_EQ(CaptainRankSymbol(1, 1, 1), 11);
    EXPECT_EQ(CaptainRankSymbol(2, 1, 1), 12);
    EXPECT_EQ(CaptainRankSymbol(5, 5, 4), 14);
    EXPECT_EQ(CaptainRankSymbol(5, 5, 5), 15);
}

TEST(TextFormat, WithoutTablesTextsAreEmptyAndFallbacksStay)
{
    LoadFormatTexts();
    // Forgets the loaded state when the test ends, even if a call in between throws.
    struct SForget {
        ~SForget() { ForgetFormatTexts(); }
    } forget;
    // The separator is itself a table text, so without a table the digits run together.
    EXPECT_EQ(NumberGroupedText(1234), u"1234");
    EXPECT_TRUE(LoadText("IDTM_RANG_01").empty());
    EXPECT_EQ(FormatRenown(200), u"Invalid ruf");
    EXPECT_EQ(FormatNumber(5, false), u"5");
}
