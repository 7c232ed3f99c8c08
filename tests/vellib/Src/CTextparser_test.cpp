/*
 * Checks how CTextparser cuts marked-up text into runs and which font values a run carries. Each
 * ParseText replaces the runs of the one before, while the face set by a basefont tag stays in the
 * parser for later calls.
 */
#include "Src/CTextparser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NVelLib::CTextparser;

namespace {

std::vector<std::u16string> Texts(const CTextparser& p)
{
    std::vector<std::u16string> out;
    for (const auto& r : p.Runs())
        out.push_back(r.text);
    return out;
}

TEST(Textparser, RunsOfParagraphsAndTheTextAroundThem)
{
    const struct {
        const char16_t* text;
        std::vector<std::u16string> runs;
    } cases[] = {
        {u"Hello<p>World</p>!", {u"Hello", u"World", u"!"}},
        {u"Plain text", {u"Plain text"}},
        {u"<p>First</p>", {u"First"}},
        {u"<p>A</p> and <p>B</p>", {u"A", u" and ", u"B"}},
        {u"Before<p>never closed", {u"Before"}},
        {u"</p>stray", {}},
        // "<p>" is tried first, so the font mark-up before it is plain text.
        {u"<basefont face=\"x\">y</basefont><p>Z</p>", {u"<basefont face=\"x\">y</basefont>", u"Z"}},
    };
    for (const auto& c : cases) {
        // Narrowing unit by unit is enough for the trace because these texts are plain ASCII.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        CTextparser p;
        EXPECT_TRUE(p.ParseText(c.text));
        EXPECT_EQ(c.runs, Texts(p));
    }
    CTextparser p;
    ASSERT_TRUE(p.ParseText(u"Hello<p>World</p>!"));
    ASSERT_EQ(3u, p.Runs().size());
    // "Hello" has 5 units and "<p>" has 3, so "World" starts at 8; end is one past its last unit,
    // 13.
    EXPECT_EQ(8, p.Runs()[1].start);
    EXPECT_EQ(p.Runs()[1].start + 5, p.Runs()[1].end);
    EXPECT_EQ("std", p.Runs()[1].face);
    EXPECT_EQ(-1, p.Runs()[1].colour);
    // Empty text is refused and still clears the runs of the parse before.
    EXPECT_FALSE(p.ParseText(u""));
    EXPECT_TRUE(p.Runs().empty());
    EXPECT_EQ("CTextparser", p.ClassName());
}

TEST(Textparser, BaseFontChangesTheRunsAfterItAndLasts)
{
    CTextparser p;
    // The text inside the tag pair makes no run. The last unit of the face, 0x0141, loses its high
    // byte and becomes 0x41, the letter A.
    ASSERT_TRUE(p.ParseText(u"<basefont size=\"8x12\" color=\"255\" face=\"Arial\u0141\">hidden</basefont>After"));
    ASSERT_EQ(1u, p.Runs().size());
    const auto& run = p.Runs()[0];
    EXPECT_EQ(u"After", run.text);
    EXPECT_EQ(std::string("Arial\x41", 6), run.face);  // each unit cut to its low 8 bits
    EXPECT_EQ(8, run.width);
    EXPECT_EQ(12, run.height);
    EXPECT_EQ(-1, run.colour);

    ASSERT_TRUE(p.ParseText(u"<basefont size=\"12\">x</basefont>Y"));
    // Without an x the number is the width, and the height becomes 1.
    EXPECT_EQ(12, p.Runs()[0].width);
    EXPECT_EQ(1, p.Runs()[0].height);
    // A second parse starts with no runs but the face of the first.
    ASSERT_TRUE(p.ParseText(u"Again"));
    ASSERT_EQ(1u, p.Runs().size());
    EXPECT_EQ(std::string("Arial\x41", 6), p.Runs()[0].face);
    // Unquoted or missing values change nothing but the size, which reads as 0.
    ASSERT_TRUE(p.ParseText(u"<basefont size=8 face=>x</basefont>Z"));
    EXPECT_EQ(0, p.Runs()[0].width);
    EXPECT_EQ(std::string("Arial\x41", 6), p.Runs()[0].face);
}

}  // namespace
