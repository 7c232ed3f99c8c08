/*
 * Checks the NVelLib string helpers by their exact output: formatting, trimming, case changes,
 * tokenising, replacing, code page conversion, paths and line breaking. Where a helper has many
 * rules, a table of labelled cases feeds it and the label is printed on failure. The cases sit on
 * limits: the last length that fits, the first that does not, empty or null input. Line breaking
 * goes through Break, which owns the line buffers and makes the zero bytes written into the text
 * visible.
 */
#include "Src/StringHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace NVelLib;

TEST(StringHelpers, CheckStrncpyAlwaysTerminates)
{
    char buffer[8];
    // The fill shows which bytes are written: with a size of 5, "abcd" and a zero at index 4 are
    // stored, so index 5 must still hold 'z'.
    std::memset(buffer, 'z', sizeof buffer);
    check_strncpy(buffer, "abcdefg", 5);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(buffer[5], 'z');
    // The buffer still holds "abcd", so a copy that stopped at its own terminator would leave 'd'
    // at index 3. The compare shows that the rest up to the size is zero-filled.
    check_strncpy(buffer, "ab", 5);
    EXPECT_EQ(std::memcmp(buffer, "ab\0\0\0", 5), 0);
}

TEST(StringHelpers, SprintfLimitIs4095Characters)
{
    std::string out = "before";
    EXPECT_EQ(std_sprintf(out, "%s", std::string(4095, 'x')), 4095);
    EXPECT_EQ(out.size(), 4095u);

    out = "before";
    try {
        std_sprintf(out, "%s!", std::string(4095, 'x'));
        FAIL() << "no exception";
    } catch (const CSFPrintfException& e) {
        EXPECT_EQ(e.GetCode(), 0x564C001E);
        EXPECT_EQ(e.GetText(), "String too long for buffer");
        ASSERT_EQ(e.GetInfos().size(), 2u);
        EXPECT_EQ(e.GetInfos()[0], std::make_pair(std::string("version"), std::string("char-version")));
        EXPECT_EQ(e.GetInfos()[1], std::make_pair(std::string("formatstring"), std::string("%s!")));
    }
    EXPECT_EQ(out, "before");

    std::u16string wide = u"before";
    // The limit counts the produced text, not the arguments: the star takes 5000 as field width,
    // so one digit grows past 4095.
    EXPECT_THROW(std_wsprintf(wide, u"%*d", 5000, 1), CSFPrintfException);
    EXPECT_EQ(wide, u"before");
    EXPECT_THROW(std_sprintf(out, "%.9999f", 1.0), CSFPrintfException);
}

TEST(StringHelpers, FormatsFollowMicrosoftRules)
{
    struct Case {
        const char* label;
        std::string got;
        std::string expected;
    };
    auto f = [](const char* format, auto... args) {
        std::string out;
        std_sprintf(out, format, args...);
        return out;
    };
    // This is 2^32 + 1: its low 32 bits are 1, the whole is 4294967297, so the result tells which
    // size was read. In the same way %hd leaves 70000 - 65536 = 4464.
    const std::int64_t big = 0x100000001LL;
    const Case cases[] = {
        {"%s narrow, %S wide", f("%s-%S", "a", u"b"), "a-b"},
        {"%ld is 32-bit", f("%ld", big), "1"},
        {"%I64d is 64-bit", f("%I64d", big), "4294967297"},
        {"%hd cuts to 16 bits", f("%hd", 70000), "4464"},
        {"width and justification", f("[%-5s|%5s]", "ab", "cd"), "[ab   |   cd]"},
        {"precision cuts text", f("%.2s", "abc"), "ab"},
        {"zero padding and hex", f("%05d %x %X %o", 42, 255, 255, 8), "00042 ff FF 10"},
        {"floating point", f("%.3f %e", 1.5, 100.0), "1.500 1.000000e+02"},
        {"characters", f("%c%C", 'A', u'B'), "AB"},
        {"percent sign", f("100%%"), "100%"},
        {"missing arguments format as nothing or 0", f("[%s|%d]"), "[|0]"},
        {"wrong kinds are converted", f("[%s|%d]", 5, "text"), "[|0]"},
        {"%n writes nothing", f("a%nb", 0), "ab"},
        {"unknown conversion stays", f("%q%"), "%q%"},
        {"null text", f("%s", static_cast<const char*>(nullptr)), "(null)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.label;

    std::u16string wide;
    std_wsprintf(wide, u"%s|%S|%d|%c", u"\u00e4\u20ac", "b", -3, u'\u20ac');
    EXPECT_EQ(wide, u"\u00e4\u20ac|b|-3|\u20ac");
}

TEST(StringHelpers, TrimsDifferInWhatTheyRemoveAndKeep)
{
    struct Case {
        const char* label;
        void (*trim)(std::string&);
        std::string in;
        std::string out;
    };
    const Case narrow[] = {
        {"std_trimright keeps all-space", std_trimright, "   ", "   "},
        {"std_trimleft empties all-space", std_trimleft, "   ", ""},
        {"std_trim empties all-space", std_trim, " \t\n", ""},
        {"std_trim", std_trim, "\t a b \n", "a b"},
        {"TrimRight empties all-space", TrimRight, "   ", ""},
        {"TrimRight keeps line feed", TrimRight, "a\n ", "a\n"},
        {"TrimLeft keeps carriage return", TrimLeft, " \ra", "\ra"},
    };
    for (const Case& c : narrow) {
        std::string s = c.in;
        c.trim(s);
        EXPECT_EQ(s, c.out) << c.label;
    }
    std::u16string w = u"   ";
    // Wide all-space text is left alone by both TrimRight and TrimLeft, although the narrow
    // TrimRight empties it; std_trimleft does clear it.
    TrimRight(w);
    EXPECT_EQ(w, u"   ");
    TrimLeft(w);
    EXPECT_EQ(w, u"   ");
    std_trimleft(w);
    EXPECT_EQ(w, u"");
    w = u" a ";
    TrimLeft(w);
    TrimRight(w);
    EXPECT_EQ(w, u"a");
}

TEST(StringHelpers, CaseChanges)
{
    char text[] = "ABC";
    EXPECT_EQ(ToLower(text), text + 3);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(ToLower(static_cast<char*>(nullptr)), nullptr);

    std::string s = "Ab\xC4";
    ToLower(s);
    EXPECT_EQ(s, "ab\xC4");  // the default locale changes A-Z only
    ToUpper(s);
    EXPECT_EQ(s, "AB\xC4");
    // The literal is split because a hex escape takes every hex digit that follows, and "e" is
    // one. MakeUpper also maps bytes above 0x7F, such as E4 to C4, while DF stays, so the length
    // is kept.
    EXPECT_EQ(MakeUpper("stra\xDF"
                        "e \xE4\xF6\xFC"),
              "STRA\xDF"
              "E \xC4\xD6\xDC");
    EXPECT_EQ(MakeUpper(std::u16string(u"gr\u00fc\u00dfe")), u"GR\u00dc\u00dfE");
}

TEST(StringHelpers, StrtokSkipsDelimitersAndHonoursQuotes)
{
    char a[] = "a,,b";
    EXPECT_STREQ(strtokA(a, ",", false), "a");
    // A null first argument goes on in the text of the call before, so the order of these calls
    // matters. The doubled comma gives no empty token.
    EXPECT_STREQ(strtokA(nullptr, ",", false), "b");
    EXPECT_EQ(strtokA(nullptr, ",", false), nullptr);

    char b[] = "a,";
    EXPECT_STREQ(strtokA(b, ",", false), "a");
    EXPECT_STREQ(strtokA(nullptr, ",", false), "");
    EXPECT_EQ(strtokA(nullptr, ",", false), nullptr);

    char c[] = "\"x y\" z";
    EXPECT_STREQ(strtokA(c, " ", true), "x y");
    EXPECT_STREQ(strtokA(nullptr, " ", true), "z");
    EXPECT_EQ(strtokA(nullptr, " ", true), nullptr);
}

TEST(StringHelpers, ReplaceEndsForEveryInput)
{
    struct Case {
        const char* label;
        std::string s;
        std::string what;
        std::string with;
        std::string out;
    };
    // Text that moves up into the place of a removed match is not matched again, so "XXXXab" loses
    // one pair and keeps the other. Inserted text is not searched either, which lets "a" to "aa"
    // end.
    const Case cases[] = {
        {"resumes behind the replaced text", "XXXXab", "XX", "", "XXab"},
        {"plain", "a-b-c", "-", "+", "a+b+c"},
        {"empty search text: unchanged", "abc", "", "x", "abc"},
        {"replacement holding the search text", "aXa", "a", "aa", "aaXaa"},
        {"partial agreement", "aab", "ab", "c", "ac"},
    };
    for (const Case& c : cases) {
        std::string s = c.s;
        // The result is the length of the new text, not the number of replacements: "aXa" becomes
        // "aaXaa" and gives 5.
        EXPECT_EQ(std_replace(s, c.what, c.with), c.out.size()) << c.label;
        EXPECT_EQ(s, c.out) << c.label;
    }
}

TEST(StringHelpers, ConversionsThroughCodePages)
{
    EXPECT_EQ(StringToWString("\x80\xE4"
                              "a",
                              1252),
              u"\u20ac\u00e4a");
    EXPECT_EQ(WStringToString(u"\u20ac\u00e4a", 1252), "\x80\xE4"
                                                       "a");
    EXPECT_EQ(WStringToString(u"\u4e2d", 1252), "?");
    EXPECT_EQ(StringToWString("\xC3\xA4", 65001), u"\u00e4");
    EXPECT_EQ(StringToWString(std::string("a\0b", 3), 1252), u"a");
    EXPECT_EQ(StringToWString("", 1252), u"");

    std::u16string w;
    // These two take no code page: a byte becomes the unit of the same value, and a unit keeps its
    // low byte, so U+20AC gives AC.
    std_StringToWString("\x80", w);
    EXPECT_EQ(w, u"\u0080");
    std::string n;
    std_WStringToString(u"\u20ac", n);
    EXPECT_EQ(n, "\xAC");

    char16_t units[4] = {u'x', u'x', u'x', u'x'};
    // The result points behind the terminator: two units and a zero make 3.
    EXPECT_EQ(CharToUnicode("ab", units), units + 3);
    EXPECT_EQ(std::u16string(units), u"ab");
}

TEST(StringHelpers, WellFormedPathResolvesDotsAndFitsTheBuffer)
{
    char buffer[4096];
    ASSERT_NE(MakeWellFormedPath("/a/./b/../c", buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "/a/c");
    // The path has 4 characters and needs a fifth place for the terminator, so a size of 4 is
    // refused.
    EXPECT_EQ(MakeWellFormedPath("/a/c", buffer, 4), nullptr);
    EXPECT_EQ(MakeWellFormedPath("/a/c", nullptr, 10), nullptr);
    char16_t wide[64];
    ASSERT_NE(MakeWellFormedPath(u"/x/../y", wide, 64), nullptr);
    EXPECT_EQ(std::u16string(wide), u"/y");
}

namespace {

// A font of fixed advance: every character 7 pixels wide.
int FixedWidth(const char*, std::size_t length)
{
    return static_cast<int>(length) * 7;
}

struct BrokenText {
    int count;
    std::vector<std::string> lines;
    std::string text;  // the text afterwards, zero bytes shown as '|'
};

// Takes the text by value because BreakText writes zero bytes into it. A count of -1 leaves the
// lines empty, as the copying loop then does not run.
BrokenText Break(std::string text, int maxWidth, int maxLines, int maxChars)
{
    // The buffers start without a zero, so a line reads back correctly just when BreakText has
    // terminated it. The max keeps a negative line count from turning into a huge size.
    std::vector<std::vector<char>> buffers(static_cast<std::size_t>(std::max(maxLines, 0)),
                                           std::vector<char>(static_cast<std::size_t>(maxChars) + 1, 'x'));
    std::vector<char*> lines;
    for (auto& b : buffers)
        lines.push_back(b.data());
    BrokenText out;
    out.count = NVelLib::BreakText(text.data(), FixedWidth, maxWidth, lines.data(), maxLines, maxChars);
    for (int i = 0; i < out.count; ++i)
        out.lines.emplace_back(lines[static_cast<std::size_t>(i)]);
    for (char c : text)
        out.text += c ? c : '|';
    return out;
}

}  // namespace

TEST(BreakText, BreaksAtTheLastSpaceThatFitsAndMarksIt)
{
    // 13 characters take 91 of the 1000 pixels, so the limit of 10 characters decides. The last
    // space within it, at index 7, becomes the zero that ends "one two".
    const BrokenText r = Break("one two three", 1000, 5, 10);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(r.text, "one two|three");
}

TEST(BreakText, WidthLimitsLinesAndLongWordsAreCut)
{
    // 5 characters of 7 pixels fit into 35.
    EXPECT_EQ(Break("ab cdefghij", 35, 5, 20).lines, (std::vector<std::string>{"ab", "cdefg", "hij"}));
    // A tab at a line's start is no break candidate; the word is cut.
    EXPECT_EQ(Break("\tabcdefg", 35, 5, 20).lines, (std::vector<std::string>{"\tabcd", "efg"}));
    // The number of lines is bounded.
    EXPECT_EQ(Break("aa bb cc dd", 14, 2, 20).lines, (std::vector<std::string>{"aa", "bb"}));
    // A character wider than the line still makes progress.
    EXPECT_EQ(Break("abc", 3, 5, 20).lines, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(BreakText, UnusableArgumentsGiveMinusOne)
{
    char text[] = "text";
    char buffer[8];
    char* lines[] = {buffer};
    // Each call spoils one argument: the line count, the room per line, the line table, the text
    // or the width function. Empty text also gives -1, not a count of 0.
    EXPECT_EQ(NVelLib::BreakText(text, FixedWidth, 100, lines, 0, 5), -1);
    EXPECT_EQ(NVelLib::BreakText(text, FixedWidth, 100, lines, 1, 1), -1);
    EXPECT_EQ(NVelLib::BreakText(text, FixedWidth, 100, nullptr, 1, 5), -1);
    EXPECT_EQ(NVelLib::BreakText(nullptr, FixedWidth, 100, lines, 1, 5), -1);
    char empty[] = "";
    EXPECT_EQ(NVelLib::BreakText(empty, FixedWidth, 100, lines, 1, 5), -1);
    EXPECT_EQ(NVelLib::BreakText(text, NVelLib::TextWidthFunction(), 100, lines, 1, 5), -1);
}
