#include "Frontend2D/Drawables/CDrawText.h"

#include "support/MonoFont.h"
#include "support/VelHarness.h"

#include "datagen/VelDataWriters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Laid out in the monospace font: 8 pixels a character, 16 a line.
struct TextLayout : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CMonoFontArchive fonts;
    CTextLayout layout;
    void SetUp() override
    {
        ASSERT_TRUE(fonts.Mount());
        layout.startFont = CTextLayout::Font("mono.fnt", nullptr);
        ASSERT_TRUE(layout.startFont);
    }
    std::vector<std::u16string> Lines(const std::u16string& text, int width)
    {
        layout.Build(text, width, 0);
        std::vector<std::u16string> out;
        for (const CTextLayout::SLine& l : layout.Lines()) {
            std::u16string line;
            for (const CTextLayout::SRun& r : l.runs)
                line += r.text;
            out.push_back(line);
        }
        return out;
    }
};

}  // namespace

TEST_F(TextLayout, NewlinesMakeLinesAndASpaceAfterOneIsSkipped)
{
    EXPECT_EQ(Lines(u"a\nb", 200), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(Lines(u"a\n b", 200), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(Lines(u"a\n  b", 200), (std::vector<std::u16string>{u"a", u" b"}));
    EXPECT_EQ(layout.LineCount(), 2);
    EXPECT_EQ(layout.TotalHeight(), 2 * NTestSupport::kMonoHeight);
    EXPECT_TRUE(Lines(u"", 200).empty());
    EXPECT_EQ(layout.TotalHeight(), 0);
}

TEST_F(TextLayout, ALongWordBreaksAtItsUnderscoreShownAsAHyphen)
{
    // 64 pixels hold 7 characters (the eighth reaches the width).
    EXPECT_EQ(Lines(u"ab cdef_ghij", 64), (std::vector<std::u16string>{u"ab cdef-", u"ghij"}));
    EXPECT_EQ(Lines(u"ab cd-efghij", 64), (std::vector<std::u16string>{u"ab cd-", u"efghij"}));
    // An underscore that does not break is taken out of the text.
    EXPECT_EQ(Lines(u"ab_cd ef", 200), (std::vector<std::u16string>{u"abcd ef"}));
    // Without a break point the word breaks at the character that overflows.
    EXPECT_EQ(Lines(u"abcdefghijk", 64), (std::vector<std::u16string>{u"abcdefg", u"hijk"}));
    // Words move to the next line whole; the space between is dropped.
    EXPECT_EQ(Lines(u"abc defgh ij", 64), (std::vector<std::u16string>{u"abc", u"defgh", u"ij"}));
    // A line narrower than one character still ends: one character a line.
    EXPECT_EQ(Lines(u"abc", 4), (std::vector<std::u16string>{u"a", u"b", u"c"}));
}

TEST_F(TextLayout, AlignmentCodesHoldUntilTheNextOne)
{
    layout.Build(u"\\cone\ntwo\n\\lthree\\r\nfour", 200, 0);
    ASSERT_EQ(layout.LineCount(), 4);
    EXPECT_EQ(layout.Lines()[0].align, CTextLayout::ALIGN_CENTRE);
    EXPECT_EQ(layout.Lines()[1].align, CTextLayout::ALIGN_CENTRE);
    EXPECT_EQ(layout.Lines()[2].align, CTextLayout::ALIGN_LEFT);
    EXPECT_EQ(layout.Lines()[3].align, CTextLayout::ALIGN_RIGHT);
    EXPECT_EQ(layout.Lines()[0].width, 3 * NTestSupport::kMonoWidth);
    // Codes without a page or a name that the data lacks add nothing, and the text stays whole.
    EXPECT_EQ(Lines(u"x\\By\\fnofont?z\\tnopage?w", 200), (std::vector<std::u16string>{u"xyzw"}));
    EXPECT_EQ(Lines(u"x\\fnever", 200), (std::vector<std::u16string>{u"x"}));
}

TEST_F(TextLayout, DrawnLinesStepByTheirHeightAndARightLineStandsLeftOfTheOrigin)
{
    auto* text = static_cast<CDrawText*>(CDrawText::CreateDrawableRaw("Text", nullptr));
    EXPECT_EQ(text->ClassName(), "CDrawable");
    text->Layout().startFont = layout.startFont;
    text->SetPos(100, 100);
    text->SetSize(80, 100);
    text->Create();
    text->SetText(u"\\rab\ncd");
    h.Frame();
    EXPECT_FALSE(text->NeedsLayout());
    ASSERT_EQ(text->Layout().LineCount(), 2);
    std::vector<std::string> texts;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("SetTextPos", 0) == 0 && c != "SetTextPos 0 0")  // not the measurements
            texts.push_back(c);
    ASSERT_EQ(texts.size(), 2u);
    // The second line one line height lower (text positions are base lines below the top).
    EXPECT_EQ(texts[0], "SetTextPos 84 116");
    EXPECT_EQ(texts[1], "SetTextPos 84 132");
    // A size change lays the text out once, at the next draw.
    text->SetSize(8, 100);
    h.Frame();
    EXPECT_EQ(text->Layout().LineCount(), 4);
    text->Destroy();
    h.Frame();
}

// Every text of 'a', '_' and '-' up to six characters, in boxes of zero to three characters: the
// layout ends, and its lines hold the text's letters in order, each once, with no '_' shown.
TEST_F(TextLayout, BreakPointsInBoxesNarrowerThanTheirWordsKeepEveryLetterOnce)
{
    std::vector<std::u16string> texts{u""};
    for (std::size_t from = 0, length = 1; length <= 6; ++length) {
        const std::size_t to = texts.size();
        for (std::size_t k = from; k < to; ++k)
            for (const char16_t c : {u'a', u'_', u'-'})
                texts.push_back(texts[k] + c);
        from = to;
    }
    auto letters = [](const std::u16string& s) {
        std::u16string out;
        for (const char16_t c : s)
            if (c == u'a')
                out += c;
        return out;
    };
    for (const std::u16string& text : texts)
        for (const int width : {0, 8, 16, 24}) {
            std::u16string shown;
            for (const std::u16string& line : Lines(text, width))
                shown += line;
            const std::string label(text.begin(), text.end());
            EXPECT_EQ(shown.find(u'_'), std::u16string::npos) << label << " in " << width;
            EXPECT_EQ(letters(shown), letters(text)) << label << " in " << width;
        }
}

TEST_F(TextLayout, NarrowLinesHoldOneCharacterEach)
{
    EXPECT_EQ(Lines(u"ab\ncd", 8), (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
    EXPECT_EQ(Lines(u"\\rab\ncd", 8), (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
}

// A '_' that ends the text or a piece is a break never taken: nothing of it is shown, also when
// the text before it just fills the line, and the line's width is that of its letters.
TEST_F(TextLayout, AnUnderscoreAtTheEndOfATextOrPieceShowsNothing)
{
    const struct {
        const char16_t* text;
        int width;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"abc_", 200, {u"abc"}},
        {u"ab cd_", 200, {u"ab cd"}},
        // Seven characters fill 64 pixels less one; the '_' would reach the width.
        {u"abcdefg_", 64, {u"abcdefg"}},
        {u"abcdef_", 56, {u"abcdef"}},
        {u"ab cdef_ghij_", 64, {u"ab cdef-", u"ghij"}},
        {u"ab_\\rcd", 200, {u"abcd"}},
        {u"ab_\ncd_", 200, {u"ab", u"cd"}},
    };
    for (const auto& c : cases) {
        const std::u16string text(c.text);
        EXPECT_EQ(Lines(text, c.width), c.lines) << std::string(text.begin(), text.end());
        ASSERT_EQ(layout.LineCount(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(layout.Lines().back().width, static_cast<int>(c.lines.back().size()) * NTestSupport::kMonoWidth)
            << std::string(text.begin(), text.end());
    }
}
