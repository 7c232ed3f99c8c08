// Markup laid out into runs with the monospace test font (8 px a character, runs 16 high,
// lines 18): a dump of every run's text, rectangle and line and the laid-out height, for a
// table of markup strings in word and in character (Asian) layout.
#include "Drawables/CMarkupLayout.h"
#include "Src/CDrawableFactory.h"
#include "Src/CVelFile.h"
#include "Src/VelLibGlobals.h"

#include "support/MonoFont.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

class MarkupLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Picture templates: plain drawables of 20 x 10 and 20 x 30.
        for (const auto& [name, h] : {std::pair{"pic.vel", 10}, {"tall.vel", 30}}) {
            CDrawable d("tmpl", nullptr, 0);
            d.SetSize(20, h);
            CVelFile out;
            ASSERT_TRUE(out.Open(fonts.Archive().Path(name).c_str(), CVersionedFile::FileModeWrite));
            ASSERT_TRUE(g_pDrawableFab->SaveType("CDrawable", &d, out));
            out.Close();
        }
        ASSERT_TRUE(fonts.Mount());
        box.name = "T";
        box.width = 100;
        box.height = 60;
        box.horAlign = CTextBox::HA_LEFT;
        box.vertAlign = CTextBox::VA_TOP;
        box.font = CFontPtr("mono.fnt", nullptr);
        ASSERT_TRUE(box.font);
        ASSERT_EQ(box.font->CharHeight(), 16);
    }
    void TearDown() override
    {
        box.font.Release();
        fonts.Unmount();
    }

    std::string Dump(const std::u16string& text, bool asian)
    {
        std::vector<CMarkupRun> runs;
        CMarkupLayout layout(box, runs);
        const int height = asian ? layout.LayOutChars(text) : layout.LayOutWords(text);
        std::string out;
        for (const CMarkupRun& r : runs) {
            std::string t;
            for (char16_t c : r.text)
                t.push_back(c < 0x80 ? static_cast<char>(c) : '#');
            out += "[" + t + " " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
                   "," + std::to_string(r.bottom) + " L" + std::to_string(r.line) + "] ";
        }
        return out + "h=" + std::to_string(height);
    }

    CVelHarness h;
    CMonoFontArchive fonts{"markup"};
    SMarkupBox box;
};

struct SCase {
    const char* label;
    std::u16string text;
    int horAlign, vertAlign;
    const char* expected;
};

}  // namespace

TEST_F(MarkupLayout, WordLayoutDump)
{
    const SCase cases[] = {
        {"two words 2 px apart", u"one two", 0, 1, "[one 0,0-24,16 L0] [two 26,0-50,16 L0] h=16"},
        {"a tag inside a word keeps one unit", u"a<O:0xffff0000>b c", 0, 1, "[a 0,0-8,16 L0] [b 8,0-16,16 L0] [c 18,0-26,16 L0] h=16"},
        {"the third word wraps", u"aaaaa bbbbb ccccc", 0, 1,
         "[aaaaa 0,0-40,16 L0] [bbbbb 42,0-82,16 L0] [ccccc 0,18-40,34 L1] h=34"},
        {"a unit that ends exactly at the edge fits", u"aaaa bbbb cccc", 0, 1,
         "[aaaa 0,0-32,16 L0] [bbbb 34,0-66,16 L0] [cccc 68,0-100,16 L0] h=16"},
        {"a word wider than the line stays", u"ab cccccccccccccc", 0, 1,
         "[ab 0,0-16,16 L0] [cccccccccccccc 18,0-130,16 L0] h=16"},
        {"centred", u"ab", 2, 1, "[ab 42,0-58,16 L0] h=16"},
        {"right", u"ab cd", 1, 1, "[ab 66,0-82,16 L0] [cd 84,0-100,16 L0] h=16"},
        {"justified: the last word ends at W", u"aa bb cc", 3, 1, "[aa 0,0-16,16 L0] [bb 42,0-58,16 L0] [cc 84,0-100,16 L0] h=16"},
        {"bottom: one pixel below the box", u"ab", 0, 2, "[ab 0,45-16,61 L0] h=61"},
        {"vertically centred", u"ab", 0, 0, "[ab 0,22-16,38 L0] h=38"},
        {"line break", u"ab<N>cd", 0, 1, "[ab 0,0-16,16 L0] [cd 0,18-16,34 L1] h=34"},
        {"line break with a distance", u"ab<N:30>cd", 0, 1, "[ab 0,0-16,16 L0] [cd 0,32-16,48 L1] h=48"},
        {"an unparsable distance counts as 0", u"ab<N:abc>cd", 0, 1, "[ab 0,0-16,16 L0] [cd 0,2-16,18 L1] h=18"},
        {"hyphen break", u"ab<->cd", 0, 1, "[ab 0,0-16,16 L0] [- 16,0-24,16 L0] [cd 0,18-16,34 L1] h=34"},
        {"angle brackets", u"<AL>x<AR>", 0, 1, "[< 0,0-8,16 L0] [x 8,0-16,16 L0] [> 16,0-24,16 L0] h=16"},
        {"an open tag drops its segment", u"x <y z>", 0, 1, "[x 0,0-8,16 L0] [z> 10,0-26,16 L0] h=16"},
        {"two blanks: one stays as text", u"a  b", 0, 1, "[a  0,0-16,16 L0] [b 18,0-26,16 L0] h=16"},
        {"tab to a stop", u"<TS:40>a<T>b", 0, 1, "[a 0,0-8,16 L0] [b 40,0-48,16 L0] h=16"},
        {"tab past the largest stop", u"<TS:8>abc<T>d", 0, 1, "[abc 0,0-24,16 L0] [d 8,16-16,32 L1] h=32"},
        {"a stop beyond the box is not added", u"<TS:5000>a<T>b", 0, 1, "[a 0,0-8,16 L0] [b 8,0-16,16 L0] h=16"},
        {"cleared stops", u"<TS:40><TR:-1>a<T>b", 0, 1, "[a 0,0-8,16 L0] [b 8,0-16,16 L0] h=16"},
        {"outline shadow widens the run", u"<WS:2><WT:SHADOW_OUTLINE>ab", 0, 1, "[ab 0,0-20,20 L0] h=20"},
        {"shadow words are case-sensitive", u"<WS:2><WT:shadow_br>ab", 0, 1, "[ab 0,0-16,16 L0] h=16"},
        {"fixed line height", u"<Z:30>aaaaa bbbbb ccccc", 0, 1,
         "[aaaaa 0,0-40,16 L0] [bbbbb 42,0-82,16 L0] [ccccc 0,30-40,46 L1] h=46"},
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
        box.horAlign = c.horAlign;
        box.vertAlign = c.vertAlign;
        EXPECT_EQ(Dump(c.text, false), c.expected);
    }
}

TEST_F(MarkupLayout, ColoursAndTheirStartValues)
{
    std::vector<CMarkupRun> runs;
    box.textColour = 0xff000000u;
    CMarkupLayout layout(box, runs);
    layout.LayOutWords(u"<O:0xff00ff00>green<O>black<O:nonsense>x");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].textColour, 0xff00ff00u);
    EXPECT_EQ(runs[1].textColour, 0xff000000u);
    EXPECT_EQ(runs[2].textColour, 0xff000000u);
    EXPECT_EQ(runs[0].name, "T_TEXBOXEX_SUB0");
    EXPECT_EQ(runs[2].name, "T_TEXBOXEX_SUB2");
}

TEST_F(MarkupLayout, CharacterLayoutDump)
{
    const std::u16string twenty(20, u'\x4e00');
    std::u16string stop(12, u'\x4e00');
    stop += u"\x3002\x4e00";
    const SCase cases[] = {
        {"ideographs break where the next no longer fits", twenty, 0, 1, "[############ 0,0-96,16 L0] [######## 0,18-64,34 L1] h=34"},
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
        EXPECT_EQ(Dump(c.text, true), c.expected);
    }
}
