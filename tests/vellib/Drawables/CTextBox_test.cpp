// The text box: text origins for every alignment with borders, shadows and offsets, justified
// spacing, the three record forms, and what a frame draws (measured with the monospace test
// font: 8 px a character, ascent 12, descent -4).
#include "Drawables/CTextBox.h"

#include "support/MonoFontTest.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// Checks the text box by drawing it and reading back the recorded calls. Box makes a box that is
// sized and has its text and font but is not yet created; a test then sets properties and passes
// it to DrawnTexts, which creates it, draws one frame and answers the text calls. Layout values
// such as the origin, the words and the space are compared after that frame, because drawing is
// what brings a dirty layout up to date. The record tests instead build files in memory and read
// boxes from them.
class TextBox : public CMonoFontTest {
protected:
    std::unique_ptr<CTextBox> Box(const std::u16string& text, int w = 100, int h = 30)
    {
        auto b = std::make_unique<CTextBox>("T", nullptr, 0);
        b->SetSize(w, h);
        b->Text(text);
        b->Font(font);
        return b;
    }
    // Draws one frame and answers the drawn text calls ("TextOutW ..." lines).
    std::vector<std::string> DrawnTexts(CTextBox& b)
    {
        // What Create and earlier steps recorded is thrown away, so the answer holds the calls of
        // this one frame. A test may call this again on the same box after changing a property.
        b.Create();
        h.TakeCalls();
        h.Frame();
        std::vector<std::string> out;
        for (const std::string& c : h.TakeCalls())
            if (c.rfind("TextOutW", 0) == 0 && c.find(" draw ") != std::string::npos)
                out.push_back(c.substr(0, c.find(" draw ")));
        return out;
    }
};

}  // namespace

TEST_F(TextBox, TheOriginFollowsAlignmentBordersShadowAndOffset)
{
    struct Case {
        const char* label;
        const char16_t* text;
        // As the cases show, hor is 0 left, 1 right, 2 centred, 3 justified; vert is 0 centred, 1
        // top, 2 bottom.
        int hor, vert;
        // Top, right, bottom, left: the same order as the side index 0 to 3 of BorderWidth, which
        // the loop below relies on.
        int bt, br, bb, bl;
        int shadowType, shadowSize;
        CPoint offset;
        CPoint origin;
    };
    // The box is 100 x 30 and "ab" is 16 wide. Right gives 100 - 16 = 84, less a shadow of 2 is
    // 82; centred gives 84 / 2 = 42, plus (4 + 6) / 2 for the borders is 47. The baseline is (30 +
    // 12) / 2 = 21 when centred, and 3 + 12 = 15 at the top under a border of 3. Fourteen
    // characters are 112 wide, so (100 - 112) / 2 = -6.
    const Case cases[] = {
        {"left, centred", u"ab", 0, 0, 0, 0, 0, 0, 0, 0, {}, {0, 21}},
        {"left with an outline moves by the shadow", u"ab", 0, 0, 0, 0, 0, 0, 1, 2, {}, {2, 21}},
        {"left with a drop shadow does not", u"ab", 0, 0, 0, 0, 0, 0, 2, 2, {}, {0, 21}},
        {"justified starts like left", u"ab", 3, 0, 0, 0, 0, 5, 0, 0, {}, {5, 21}},
        {"right", u"ab", 1, 0, 0, 0, 0, 0, 0, 0, {}, {84, 21}},
        {"right with any shadow", u"ab", 1, 0, 0, 0, 0, 0, 3, 2, {}, {82, 21}},
        {"centred", u"ab", 2, 0, 0, 0, 0, 0, 0, 0, {}, {42, 21}},
        {"centred: both borders count with a plus sign", u"ab", 2, 0, 0, 4, 0, 6, 0, 0, {}, {47, 21}},
        {"top", u"ab", 0, 1, 3, 0, 0, 0, 0, 0, {}, {0, 15}},
        {"top with an outline", u"ab", 0, 1, 3, 0, 0, 0, 1, 2, {}, {2, 17}},
        {"bottom", u"ab", 0, 2, 0, 0, 0, 0, 0, 0, {}, {0, 27}},
        {"bottom with a border and a shadow", u"ab", 0, 2, 0, 0, 3, 0, 2, 2, {}, {0, 22}},
        {"centred vertically between borders", u"ab", 0, 0, 2, 0, 4, 0, 0, 0, {}, {0, 18}},
        {"the offset is added", u"ab", 2, 0, 2, 4, 4, 6, 0, 0, {5, -3}, {52, 15}},
        {"an unknown alignment gives 0", u"ab", 7, 9, 0, 0, 0, 0, 0, 0, {}, {0, 0}},
        {"text wider than the box centres to the left", u"abcdefghijklmn", 2, 0, 0, 0, 0, 0, 0, 0, {}, {-6, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto b = Box(c.text);
        b->HorAlign(c.hor);
        b->VertAlign(c.vert);
        for (int side = 0; side < 4; ++side)
            b->BorderWidth(side, (&c.bt)[side]);
        b->ShadowType(c.shadowType);
        b->ShadowSize(c.shadowSize);
        b->TextOffset(c.offset);
        // The texts are not needed here; the frame is drawn so that the layout is worked out and
        // the dirty mark cleared.
        DrawnTexts(*b);
        EXPECT_FALSE(b->LayoutDirty());
        EXPECT_EQ(b->TextOrigin(), c.origin);
    }
}

TEST_F(TextBox, ShadowsAreDrawnBeforeTheTextInTheirOrder)
{
    auto b = Box(u"ab");
    b->SetPos(10, 20);
    // A new box is centred, so left has to be set for the origin to start from x 0.
    b->HorAlign(0);
    b->ShadowType(CTextBox::SHADOW_OUTLINE);
    b->ShadowSize(1);
    const std::vector<std::string> drawn = DrawnTexts(*b);
    // Origin (1, 21) at the box's place (10, 20): eight outline copies, then the text.
    EXPECT_EQ(drawn, (std::vector<std::string>{
                         "TextOutW \"ab\" at 10 40", "TextOutW \"ab\" at 11 40", "TextOutW \"ab\" at 12 40",
                         "TextOutW \"ab\" at 10 41", "TextOutW \"ab\" at 12 41", "TextOutW \"ab\" at 10 42",
                         "TextOutW \"ab\" at 11 42", "TextOutW \"ab\" at 12 42", "TextOutW \"ab\" at 11 41"}));
    b->ShadowType(CTextBox::SHADOW_TL);
    b->ShadowSize(-5);  // not stored, but the layout is marked dirty
    // The refused size leaves 1 in place, so the up-left copy below is still one pixel away from
    // the text.
    EXPECT_EQ(b->ShadowSize(), 1);
    EXPECT_TRUE(b->LayoutDirty());
    // Up-left is no outline: the origin goes back to x 0.
    EXPECT_EQ(DrawnTexts(*b), (std::vector<std::string>{"TextOutW \"ab\" at 9 40", "TextOutW \"ab\" at 10 41"}));
}

TEST_F(TextBox, JustifiedTextSpreadsTheWordsOverTheBox)
{
    struct Case {
        const char* label;
        const char16_t* text;
        int width;
        std::vector<std::string> words;
        // The width left over by the words, divided by the number of gaps. A single word has no
        // gap and takes all of it: 100 - 16 = 84, which also becomes its x. With two blanks it is
        // 60 / 2 = 30, and " cd" starts at 16 + 30 + 30 = 76.
        float space;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        // Words 16 + 16 + 16 = 48 of 100, two gaps: (100 - 48) / 2 = 26 each.
        {"three words",
         u"ab cd ef",
         100,
         {"ab", "cd", "ef"},
         26.0f,
         {"TextOutW \"ab\" at 0 21", "TextOutW \"cd\" at 42 21", "TextOutW \"ef\" at 84 21"}},
        // 52 / 3 = 17.33: the fraction adds a pixel once it passes 1.
        {"four words with a fraction",
         u"ab cd ef gh",
         116,
         {"ab", "cd", "ef", "gh"},
         52.0f / 3.0f,
         {"TextOutW \"ab\" at 0 21", "TextOutW \"cd\" at 33 21", "TextOutW \"ef\" at 66 21",
          "TextOutW \"gh\" at 100 21"}},
        {"one word: right-aligned", u"ab", 100, {"ab"}, 84.0f, {"TextOutW \"ab\" at 84 21"}},
        {"words as wide as the box: no space",
         u"abcdefgh ijklmnop",
         128,
         {"abcdefgh", "ijklmnop"},
         0.0f,
         {"TextOutW \"abcdefgh\" at 0 21", "TextOutW \"ijklmnop\" at 64 21"}},
        // The second blank stays at the front of the next word and counts as a further gap.
        {"two blanks",
         u"ab  cd",
         100,
         {"ab", " cd"},
         (100.0f - 16 - 24) / 2,
         {"TextOutW \"ab\" at 0 21", "TextOutW \" cd\" at 76 21"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto b = Box(c.text, c.width);
        b->HorAlign(CTextBox::HA_JUSTIFIED);
        const std::vector<std::string> drawn = DrawnTexts(*b);
        std::vector<std::string> words;
        // The words are plain ASCII, so copying each 16-bit unit into a char keeps them comparable
        // with the expected strings.
        for (const std::u16string& w : b->Words())
            words.emplace_back(w.begin(), w.end());
        EXPECT_EQ(words, c.words);
        // Compared as floats with a tolerance, since a space such as 52 / 3 has no exact value.
        EXPECT_FLOAT_EQ(b->SpaceWidth(), c.space);
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST_F(TextBox, AResizeKeepsTheCachedOriginUntilAPropertyChanges)
{
    auto b = Box(u"ab");
    DrawnTexts(*b);
    EXPECT_EQ(b->TextOrigin(), CPoint(42, 21));
    // The new size resets the space to -1 but leaves the origin alone, so the next frame still
    // draws at 42 although the centre has moved.
    b->SetSize(200, 30);
    EXPECT_FLOAT_EQ(b->SpaceWidth(), -1.0f);
    DrawnTexts(*b);
    EXPECT_EQ(b->TextOrigin(), CPoint(42, 21));
    // The box is centred already; setting the same value again is enough to have the origin worked
    // out anew: (200 - 16) / 2 = 92.
    b->HorAlign(CTextBox::HA_CENTER);
    DrawnTexts(*b);
    EXPECT_EQ(b->TextOrigin(), CPoint(92, 21));
}

TEST_F(TextBox, BackgroundAndBordersAreFilledAndABoxWithoutFontDrawsNoText)
{
    // Built by hand because Box would set a font, and this test needs a box that has text but no
    // font.
    auto b = std::make_unique<CTextBox>("T", nullptr, 0);
    b->SetPos(10, 20);
    b->SetSize(50, 30);
    b->Text(u"ab");
    b->BackColour(0x80102030u);
    // Side 2, the bottom, gets no width and so no fill. The right border of 2 starts at 10 + 50 -
    // 2 = 58.
    b->BorderWidth(0, 1);
    b->BorderWidth(1, 2);
    b->BorderWidth(3, 4);
    b->Create();
    h.TakeCalls();
    h.Frame();
    std::vector<std::string> fills;
    bool text = false;
    for (const std::string& c : h.TakeCalls()) {
        // " colour=" is 8 characters and the colour 8 hex digits, so 16 past the find position
        // keeps the whole colour and cuts the rest.
        if (c.rfind("FillRect", 0) == 0)
            fills.push_back(c.substr(0, c.find(" colour=") + 16));
        // The shorter prefix also catches text calls other than TextOutW.
        text = text || c.rfind("TextOut", 0) == 0;
    }
    EXPECT_EQ(fills,
              (std::vector<std::string>{"FillRect 10 20 50 30 colour=80102030", "FillRect 10 20 50 1 colour=FF002046",
                                        "FillRect 58 20 2 30 colour=FF002046", "FillRect 10 20 4 30 colour=FF002046"}));
    EXPECT_FALSE(text);
}

TEST_F(TextBox, RecordsOfTheThreeFormsLoadAndTheCurrentFormSavesBack)
{
    // Form 3 (600 bytes) with every field set; forms 1 and 2 as the old files have them.
    auto write = [](std::uint32_t version, CVelFile& f) {
        WriteDrawableHeader(f, 5, 6, 120, 40);
        const std::uint32_t size = version == 1 ? 564 : version == 2 ? 344 : 600;
        CWidgetRecord r(size);
        r.Text(4, "mono.fnt");
        // The layout fields start at a different place in each form, but their order from there on
        // is the same. In form 2, for example, the border widths lie at 268 + 52 = 320 to 332.
        const std::size_t base = version == 1 ? 520 : version == 2 ? 268 : 524;
        if (version != 1)
            r.I32(base - 8, -1);  // no string id
        r.I32(base, 3);
        r.I32(base + 4, 4);
        r.U32(base + 8, 0xff112233u);
        r.U32(base + 12, 0xff445566u);
        r.U32(base + 16, 0x80778899u);
        r.I32(base + 20, 2);
        r.I32(base + 24, -7);  // a negative shadow size keeps the old one
        r.I32(base + 28, 1);
        r.I32(base + 32, 2);
        // Form 1 has no border fields. A box read from it must keep the defaults, width 0 and
        // colour 0xff002046, which the checks below expect for version 1.
        if (version != 1)
            for (int i = 0; i < 4; ++i) {
                r.U32(base + 36 + 4 * i, 0xff000001u + static_cast<std::uint32_t>(i));
                r.I32(base + 52 + 4 * i, i + 1);
            }
        f.Write(r.Data(), r.Size());
    };
    // File versions 1 and 2 select the two old forms; 14 takes the 600-byte one.
    for (std::uint32_t version : {1u, 2u, 14u}) {
        SCOPED_TRACE(version);
        CWidgetFile file(
            version, [&](CVelFile& f) { write(version, f); }, MonoFontFiles());
        std::unique_ptr<CDrawable> d(CTextBox::CreateDrawable("T", nullptr, file.in));
        auto* b = dynamic_cast<CTextBox*>(d.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->TextOffset(), CPoint(3, 4));
        EXPECT_EQ(b->Colour(0), 0xff112233u);
        EXPECT_EQ(b->Colour(1), 0xff445566u);
        // The record sets colours 0 and 1 only; the third stays 0.
        EXPECT_EQ(b->Colour(2), 0u);
        EXPECT_EQ(b->BackColour(), 0x80778899u);
        EXPECT_EQ(b->ShadowType(), 2);
        // The record's -7 is refused, so the size of a new box remains.
        EXPECT_EQ(b->ShadowSize(), 0);
        EXPECT_EQ(b->HorAlign(), 1);
        EXPECT_EQ(b->VertAlign(), 2);
        EXPECT_TRUE(b->Font());
        EXPECT_TRUE(b->Text().empty());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(b->BorderWidth(i), version == 1 ? 0 : i + 1);
            EXPECT_EQ(b->BorderColour(i), version == 1 ? 0xff002046u : 0xff000001u + static_cast<std::uint32_t>(i));
        }
        // Saved in the current form and read back: the layout fields and the record's font
        // (loaded again) and text (none).
        CWidgetFile again(14, [&](CVelFile& f) { EXPECT_TRUE(b->SaveProperties(f)); });
        std::unique_ptr<CDrawable> back(CTextBox::CreateDrawable("U", nullptr, again.in));
        auto* c = dynamic_cast<CTextBox*>(back.get());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->TextOffset(), CPoint(3, 4));
        EXPECT_EQ(c->BackColour(), 0x80778899u);
        EXPECT_EQ(c->HorAlign(), 1);
        // A box from form 1 saves its default width, so the current form brings back 0, not the 4
        // of the other versions.
        EXPECT_EQ(c->BorderWidth(3), version == 1 ? 0 : 4);
        EXPECT_TRUE(c->Font());
        EXPECT_EQ(c->FontRecord(), "mono.fnt");
        EXPECT_EQ(c->TextRecord().id, -1);
    }
}

TEST_F(TextBox, ARecordThatBreaksOffKeepsTheBoxAndABrokenHeaderThrows)
{
    // The header is whole, but only 3 bytes of the record follow it.
    CWidgetFile cut(14, [&](CVelFile& f) {
        WriteDrawableHeader(f, 0, 0, 50, 20);
        f.Write("abc", 3);
    });
    std::unique_ptr<CDrawable> d(CTextBox::CreateDrawable("Cut", nullptr, cut.in));
    auto* b = dynamic_cast<CTextBox*>(d.get());
    ASSERT_NE(b, nullptr);  // loading ends quietly: the defaults stay
    EXPECT_EQ(b->HorAlign(), CTextBox::HA_CENTER);
    EXPECT_FALSE(b->Font());
    // A header that breaks off: the file's exception reaches the caller (the factory turns it
    // into its load failure), and nothing is left behind.
    CWidgetFile empty(14, [&](CVelFile& f) { f.Write("x", 1); });
    // The unique_ptr would free the box if the call returned one instead of throwing.
    EXPECT_THROW(std::unique_ptr<CDrawable>(CTextBox::CreateDrawable("None", nullptr, empty.in)), CVFBaseException);
}

TEST_F(TextBox, CopyTakesTextFontAndLayoutAndMarksTheTargetDirty)
{
    auto b = Box(u"ab cd");
    b->HorAlign(CTextBox::HA_JUSTIFIED);
    b->BorderWidth(1, 3);
    b->BorderColour(1, 0xff00ff00u);
    // Drawn before the copy, so that the source has its words and space worked out and the target
    // can be checked for both.
    DrawnTexts(*b);
    CTextBox t("C", nullptr, 0);
    // Cleared first; otherwise the mark checked after Copy could be left from construction.
    t.LayoutDirty(false);
    b->Copy(&t);
    EXPECT_EQ(t.Text(), u"ab cd");
    // The same font object is shared, not a second one loaded.
    EXPECT_EQ(t.Font().Get(), font.Get());
    EXPECT_EQ(t.BorderWidth(1), 3);
    EXPECT_EQ(t.BorderColour(1), 0xff00ff00u);
    EXPECT_EQ(t.Words().size(), 2u);
    EXPECT_FLOAT_EQ(t.SpaceWidth(), b->SpaceWidth());
    EXPECT_TRUE(t.LayoutDirty());
    t.DefaultProperties();
    EXPECT_FALSE(t.Font());
    EXPECT_EQ(t.HorAlign(), CTextBox::HA_CENTER);
    EXPECT_EQ(t.BorderColour(1), 0xff002046u);
}
