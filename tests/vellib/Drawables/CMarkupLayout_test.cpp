// Markup laid out into runs with the monospace test font (8 px a character, runs 16 high,
// lines 18): a dump of every run's text, rectangle and line and the laid-out height, for a
// table of markup strings in word and in character (Asian) layout.
#include "Drawables/CMarkupLayout.h"
#include "Src/CDrawableFactory.h"
#include "Src/CVelFile.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Support/CFont.h"

#include "support/MonoFont.h"
#include "support/VelHarness.h"
#include "support/WidgetChunks.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// Runs the markup layout on short strings and compares the runs it produces with expected
// positions worked out from fixed glyph sizes. The fixture writes picture files into a font
// archive, mounts it and fills one text box; the tests then change that box and lay text out in
// it. The table tests go through Dump, which turns the runs and the height into one string, while
// the TrueType and colour tests read the runs directly. Files have to be in the archive before it
// is mounted, and the box has to be set before the layout call.
class MarkupLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Picture templates: plain drawables of 20 x 10 and 20 x 30.
        for (const auto& [name, h] : {std::pair{"pic.vel", 10}, {"tall.vel", 30}}) {
            // The template's size is the room a picture takes in the text: pic.vel turns up in the
            // expected strings as a run 20 wide and 10 high, tall.vel as one 20 wide and 30 high.
            CDrawable d("tmpl", nullptr, 0);
            d.SetSize(20, h);
            CVelFile out;
            ASSERT_TRUE(out.Open(fonts.Archive().Path(name).c_str(), CVersionedFile::FileModeWrite));
            ASSERT_TRUE(g_pDrawableFab->SaveType("CDrawable", &d, out));
            out.Close();
        }
        // A picture file whose drawable the factory cannot build: its header is refused.
        CVelFile broken;
        ASSERT_TRUE(broken.Open(fonts.Archive().Path("broken.vel").c_str(), CVersionedFile::FileModeWrite));
        WriteChunk(broken, "CDrawable", "broken", WriteMisSizedDrawableHeader);
        broken.Close();
        // Mounting comes after the three files are written, because the archive lists its contents
        // at that moment. The font below is loaded by its bare name once this is done.
        ASSERT_TRUE(fonts.Mount());
        box.name = "T";
        // Expected positions follow from this size. Centred "ab" is 16 wide and starts at (100 -
        // 16) / 2 = 42; centred vertically it starts at (60 - 16) / 2 = 22. Tests that set no
        // width or alignment of their own run with the values given here.
        box.width = 100;
        box.height = 60;
        box.horAlign = CTextBox::HA_LEFT;
        box.vertAlign = CTextBox::VA_TOP;
        box.font = CFontPtr("mono.fnt", nullptr);
        ASSERT_TRUE(box.font);
        // The expected strings are written for this character height, so with another font height
        // the setup stops here rather than failing row by row.
        ASSERT_EQ(box.font->CharHeight(), 16);
    }
    void TearDown() override
    {
        // The box is a member and outlives TearDown, so its font is let go by hand while the
        // archive is still mounted.
        box.font.Release();
        fonts.Unmount();
    }

    // Lays the text out with the box as it stands at the call and writes the runs in the order the
    // layout stored them. A picture run shows its file name as text. Text without runs gives just
    // "h=0".
    std::string Dump(const std::u16string& text, bool asian)
    {
        std::vector<CMarkupRun> runs;
        CMarkupLayout layout(box, runs);
        const int height = asian ? layout.LayOutChars(text) : layout.LayOutWords(text);
        std::string out;
        for (const CMarkupRun& r : runs) {
            std::string t;
            // Anything outside ASCII becomes '#', so the dump shows how many such characters a run
            // holds but not which: an ideograph and an ideographic full stop look the same.
            for (char16_t c : r.text)
                t.push_back(c < 0x80 ? static_cast<char>(c) : '#');
            out += "[" + t + " " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
                   std::to_string(r.right) + "," + std::to_string(r.bottom) + " L" + std::to_string(r.line) + "] ";
        }
        // The height counts from the top of the box and includes the vertical offset: one line of
        // 16 aligned to the bottom starts at 45 and gives h=61.
        return out + "h=" + std::to_string(height);
    }

    // Members are built in this order and destroyed in reverse, so the harness is there before the
    // archive and the box and outlives both.
    CVelHarness h;
    CMonoFontArchive fonts{"markup"};
    SMarkupBox box;
};

struct SCase {
    const char* label;
    std::u16string text;
    // As the rows show, horizontally 0 is left, 1 right, 2 centred and 3 justified; vertically 0
    // is centred, 1 top and 2 bottom.
    int horAlign, vertAlign;
    const char* expected;
    // Stands last with a default so that a row names a width only when it tests the edge itself.
    int width = 100;
};

}  // namespace

TEST_F(MarkupLayout, WordLayoutDump)
{
    // A character is 8 wide, a word space 8, and the next line starts 16 + 2 = 18 lower. "aaaa
    // bbbb cccc" needs 32 + 8 + 32 + 8 + 32 = 112, so it fits at width 112 and wraps at 111.
    // Justified "aa bb cc" has 100 - 48 = 52 left over, 26 for each of two gaps, which puts the
    // words at 0, 42 and 84. A distance in <N:30> replaces the 16 and still gets the 2, hence 32,
    // whereas <Z:30> gives line tops exactly 30 apart.
    const SCase cases[] = {
        {"two words a space of the font apart", u"one two", 0, 1, "[one 0,0-24,16 L0] [two 32,0-56,16 L0] h=16"},
        {"a tab or a line feed between words is a space too", u"a\tb\nc", 0, 1,
         "[a 0,0-8,16 L0] [b 16,0-24,16 L0] [c 32,0-40,16 L0] h=16"},
        {"a tag inside a word keeps one unit", u"a<O:0xffff0000>b c", 0, 1,
         "[a 0,0-8,16 L0] [b 8,0-16,16 L0] [c 24,0-32,16 L0] h=16"},
        {"the third word wraps", u"aaaaa bbbbb ccccc", 0, 1,
         "[aaaaa 0,0-40,16 L0] [bbbbb 48,0-88,16 L0] [ccccc 0,18-40,34 L1] h=34"},
        {"a second word that ends exactly at the edge fits", u"aaaa bbbb", 0, 1,
         "[aaaa 0,0-32,16 L0] [bbbb 40,0-72,16 L0] h=16", 72},
        {"a second word one pixel past the edge wraps", u"aaaa bbbb", 0, 1,
         "[aaaa 0,0-32,16 L0] [bbbb 0,18-32,34 L1] h=34", 71},
        {"a unit that ends exactly at the edge fits", u"aaaa bbbb cccc", 0, 1,
         "[aaaa 0,0-32,16 L0] [bbbb 40,0-72,16 L0] [cccc 80,0-112,16 L0] h=16", 112},
        {"a unit one pixel past the edge wraps", u"aaaa bbbb cccc", 0, 1,
         "[aaaa 0,0-32,16 L0] [bbbb 40,0-72,16 L0] [cccc 0,18-32,34 L1] h=34", 111},
        {"a word wider than the line stays", u"ab cccccccccccccc", 0, 1,
         "[ab 0,0-16,16 L0] [cccccccccccccc 24,0-136,16 L0] h=16"},
        {"centred", u"ab", 2, 1, "[ab 42,0-58,16 L0] h=16"},
        {"right", u"ab cd", 1, 1, "[ab 60,0-76,16 L0] [cd 84,0-100,16 L0] h=16"},
        {"justified: the last word ends at W", u"aa bb cc", 3, 1,
         "[aa 0,0-16,16 L0] [bb 42,0-58,16 L0] [cc 84,0-100,16 L0] h=16"},
        {"bottom: one pixel below the box", u"ab", 0, 2, "[ab 0,45-16,61 L0] h=61"},
        {"vertically centred", u"ab", 0, 0, "[ab 0,22-16,38 L0] h=38"},
        {"line break", u"ab<N>cd", 0, 1, "[ab 0,0-16,16 L0] [cd 0,18-16,34 L1] h=34"},
        {"line break with a distance", u"ab<N:30>cd", 0, 1, "[ab 0,0-16,16 L0] [cd 0,32-16,48 L1] h=48"},
        {"an unparsable distance counts as 0", u"ab<N:abc>cd", 0, 1, "[ab 0,0-16,16 L0] [cd 0,2-16,18 L1] h=18"},
        {"hyphen break", u"ab<->cd", 0, 1, "[ab 0,0-16,16 L0] [- 16,0-24,16 L0] [cd 0,18-16,34 L1] h=34"},
        {"angle brackets", u"<AL>x<AR>", 0, 1, "[< 0,0-8,16 L0] [x 8,0-16,16 L0] [> 16,0-24,16 L0] h=16"},
        {"an open tag drops its segment", u"x <y z>", 0, 1, "[x 0,0-8,16 L0] [z> 16,0-32,16 L0] h=16"},
        {"two blanks: one stays as text", u"a  b", 0, 1, "[a  0,0-16,16 L0] [b 24,0-32,16 L0] h=16"},
        {"tab to a stop", u"<TS:40>a<T>b", 0, 1, "[a 0,0-8,16 L0] [b 40,0-48,16 L0] h=16"},
        {"a tab is no blank: the pen stands 2 past the word, a stop there is not ahead", u"<TS:34>aaaa<T>b", 0, 1,
         "[aaaa 0,0-32,16 L0] [b 34,16-42,32 L1] h=32"},
        {"a stop one pixel further is ahead", u"<TS:35>aaaa<T>b", 0, 1, "[aaaa 0,0-32,16 L0] [b 35,0-43,16 L0] h=16"},
        {"tab past the largest stop", u"<TS:8>abc<T>d", 0, 1, "[abc 0,0-24,16 L0] [d 8,16-16,32 L1] h=32"},
        {"a stop beyond the box is not added", u"<TS:5000>a<T>b", 0, 1, "[a 0,0-8,16 L0] [b 8,0-16,16 L0] h=16"},
        {"cleared stops", u"<TS:40><TR:-1>a<T>b", 0, 1, "[a 0,0-8,16 L0] [b 8,0-16,16 L0] h=16"},
        {"outline shadow widens the run", u"<WS:2><WT:SHADOW_OUTLINE>ab", 0, 1, "[ab 0,0-20,20 L0] h=20"},
        {"shadow words are case-sensitive", u"<WS:2><WT:shadow_br>ab", 0, 1, "[ab 0,0-16,16 L0] h=16"},
        {"fixed line height", u"<Z:30>aaaaa bbbbb ccccc", 0, 1,
         "[aaaaa 0,0-40,16 L0] [bbbbb 48,0-88,16 L0] [ccccc 0,30-40,46 L1] h=46"},
        {"an empty font tag and an unknown font change nothing", u"<F><F:nofont>ab", 0, 1, "[ab 0,0-16,16 L0] h=16"},
        {"empty text", u"", 0, 1, "h=0"},
        {"picture beside the text pushes its word right", u"<GS:textfluss_mittext><G:pic.vel>ab", 2, 1,
         "[pic.vel 21,0-41,10 L0] [ab 41,0-57,16 L0] h=16"},
        {"a tall picture raises the line height", u"<G:tall.vel>a bbbbbbbbbb", 0, 1,
         "[tall.vel 0,0-20,30 L0] [a 20,0-28,16 L0] [bbbbbbbbbb 0,33-80,49 L1] h=49"},
        {"a missing picture takes no room", u"<G:none.vel>ab", 0, 1, "[ab 0,0-16,16 L0] h=16"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Alignment and width are set anew for every row, since the box is shared and would
        // otherwise keep the previous row's values.
        box.horAlign = c.horAlign;
        box.vertAlign = c.vertAlign;
        box.width = c.width;
        EXPECT_EQ(Dump(c.text, false), c.expected);
    }
}

TEST_F(MarkupLayout, APictureTheFactoryRefusesOrCannotMakeTakesNoRoom)
{
    // Shows first that the factory itself throws on this file. The dump after it then proves that
    // the layout absorbs the exception and places the text as if no picture were there.
    EXPECT_THROW(g_pDrawableFab->CreateType(nullptr, "broken.vel", nullptr, ""), NOrvane::CException);
    EXPECT_EQ(Dump(u"<G:broken.vel>ab", false), "[ab 0,0-16,16 L0] h=16");
    CDrawableFactory* const factory = g_pDrawableFab;
    g_pDrawableFab = nullptr;
    // The result is kept in a string so that the global factory is back in place before anything
    // is compared.
    const std::string withoutFactory = Dump(u"<G:pic.vel>ab", false);
    g_pDrawableFab = factory;
    EXPECT_EQ(withoutFactory, "[ab 0,0-16,16 L0] h=16");
    // With the factory restored the same markup gets its picture again, and the text moves from 0
    // to 20, the picture's width.
    EXPECT_EQ(Dump(u"<G:pic.vel>ab", false), "[pic.vel 0,0-20,10 L0] [ab 20,0-36,16 L0] h=16");
}

// Wrapped text in a TrueType font keeps the word spaces a single line of the same text has:
// each word starts a space's advance after the one before, and a line holds the words exactly
// while the single-line width of their text fits.
TEST_F(MarkupLayout, WordsOfATrueTypeFontAreASpaceApartAsOnOneLine)
{
    const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(system))
        GTEST_SKIP() << "no TrueType font on this machine";
    fonts.Unmount();  // the archive lists its files when it is mounted
    std::filesystem::copy_file(system, fonts.Archive().Path("sans.ttf"));
    // The font file is generated straight into the archive folder, so it too must exist before the
    // mount that follows.
    ASSERT_TRUE(CFont::CreateTruetype("sans.ttf", "sans16", 0, 16, fonts.Archive().Path("sans16.fnt").c_str()));
    ASSERT_TRUE(fonts.Mount());
    box.font = CFontPtr("sans16.fnt", nullptr);
    ASSERT_TRUE(box.font);
    // Measures with whatever font the box holds at the call, the same one the layout uses, so
    // expected positions need no fixed glyph widths.
    auto width = [&](const char16_t* text) {
        CRect rc;
        box.font->GetStrSize(g_pRenderer2D, text, rc);
        return rc.right - rc.left;
    };
    const int space = width(u" ");
    // With a space wider than 2, a bare gap of 2 pixels between words cannot pass for a space.
    ASSERT_GT(space, 2);
    const int line = width(u"The governor of");
    // Makes sure the line's width is the plain sum of its words and spaces. The positions expected
    // below are such sums and would not hold if the font adjusted distances across a space.
    ASSERT_EQ(line, width(u"The") + width(u"governor") + width(u"of") + 2 * space);
    for (const int w : {line + 1, line, line - 1}) {
        SCOPED_TRACE(w);
        box.width = w;
        std::vector<CMarkupRun> runs;
        CMarkupLayout(box, runs).LayOutWords(u"The governor of");
        // Fatal on purpose, because the lines below index three runs.
        ASSERT_EQ(runs.size(), 3u);
        EXPECT_EQ(runs[1].left, width(u"The") + space);
        EXPECT_EQ(runs[1].line, 0);
        if (w >= line) {
            EXPECT_EQ(runs[2].line, 0);
            EXPECT_EQ(runs[2].left, width(u"The governor "));
            EXPECT_EQ(runs[2].right, line);
        } else {
            EXPECT_EQ(runs[2].line, 1);
            EXPECT_EQ(runs[2].left, 0);
        }
    }
}

TEST_F(MarkupLayout, ColoursAndTheirStartValues)
{
    std::vector<CMarkupRun> runs;
    // Set before the layout is built: this is the colour that <O> without a value returns to, and
    // the one the run after an unreadable value has.
    box.textColour = 0xff000000u;
    CMarkupLayout layout(box, runs);
    // No blanks separate the three pieces; the colour tags alone split the text into runs.
    layout.LayOutWords(u"<O:0xff00ff00>green<O>black<O:nonsense>x");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].textColour, 0xff00ff00u);
    EXPECT_EQ(runs[1].textColour, 0xff000000u);
    EXPECT_EQ(runs[2].textColour, 0xff000000u);
    // Run names begin with the box's name, "T", and end in the run's index, counted from 0.
    EXPECT_EQ(runs[0].name, "T_TEXBOXEX_SUB0");
    EXPECT_EQ(runs[2].name, "T_TEXBOXEX_SUB2");
}

TEST_F(MarkupLayout, CharacterLayoutDump)
{
    const std::u16string twenty(20, u'\x4e00');
    std::u16string stop(12, u'\x4e00');
    stop += u"\x3002\x4e00";
    // Here text may break between characters: twenty ideographs split into 12 and 8, as a
    // thirteenth would end at 104. Digits stay together where they can: after "abcdefghij" and a
    // blank, "1234" would end at 120, so it moves down whole.
    const SCase cases[] = {
        {"ideographs break where the next no longer fits", twenty, 0, 1,
         "[############ 0,0-96,16 L0] [######## 0,18-64,34 L1] h=34"},
        {"a full stop that fits stays on its line", stop, 0, 1, "[############# 0,0-104,16 L0] [# 0,18-8,34 L1] h=34"},
        {"<n> breaks the line", u"ab<n>cd", 0, 1, "[ab 0,0-16,16 L0] [cd 0,18-16,34 L1] h=34"},
        {"a number moves whole to the next line", u"abcdefghij 1234", 0, 1,
         "[abcdefghij 0,0-80,16 L0] [1234 0,18-32,34 L1] h=34"},
        {"a number wider than a line is cut and the layout ends", u"12345678901234567890", 0, 1,
         "[123456789012 0,0-96,16 L0] [34567890 0,18-64,34 L1] h=34"},
        {"blanks at the edges of a piece are not kept", u"  ab  ", 0, 1, "[ab 0,0-16,16 L0] h=16"},
        {"text after a tab is cut for the new pen", u"<TS:50>ab<T>cdefghijklm", 0, 1,
         "[ab 0,0-16,16 L0] [cdefg 50,0-90,16 L0] [hijklm 0,18-48,34 L1] h=34"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        box.horAlign = c.horAlign;
        box.vertAlign = c.vertAlign;
        box.width = c.width;
        EXPECT_EQ(Dump(c.text, true), c.expected);
    }
}
