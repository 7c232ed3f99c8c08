// The simple tool tip: sizing around its text with the style word's borders and spacing, the
// drawing order, the record read and written back, and the loads that fail.
#include "Drawables/CTTipSimple.h"

#include "support/MonoFontTest.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// Lays out, draws, saves and loads a tool tip with a monospace font, whose fixed glyph size lets
// each expected size and position be worked out by hand. One style word holds the border widths
// and the shadow settings, so the layout, drawing and record tests all depend on it. WriteTip
// builds the record for the loading test, which varies the font and animation names to separate
// loads that succeed from loads that fail.
class TTipSimple : public CMonoFontTest {};

// Writes the three parts in the order the loader reads them: the drawable header, the TTIPDWB
// chunk and the TTIPSIM record. The caller picks the names and the style; the colours are fixed,
// and the one at 16 comes back as BackColour.
void WriteTip(CVelFile& f, const char* fontName, const char* anim, std::uint32_t style)
{
    WriteDrawableHeader(f, 0, 0, 10, 10);
    std::uint8_t chunk[CTTipDrawable::ChunkSize] = {};
    std::memcpy(chunk, "TTIPDWB", 7);
    // The chunk's size goes into a single byte, and the zeros around it come from the initialiser.
    chunk[8] = CTTipDrawable::ChunkSize;
    f.Write(chunk, sizeof chunk);
    CWidgetRecord r(CTTipSimple::kRecord);
    std::memcpy(r.Data() + 4, "TTIPSIM", 7);
    r.U32(12, style);
    r.U32(16, 0xff303030u);
    r.U32(20, 0xffffffffu);
    r.U32(24, 0xff000000u);
    r.U32(28, 0xff0000ffu);
    // The font name has 256 bytes, from 44 up to 300, where the animation name begins.
    r.Text(44, fontName);
    r.Text(300, anim);
    f.Write(r.Data(), r.Size());
}

}  // namespace

TEST_F(TTipSimple, ItSizesItselfAroundTheText)
{
    CTTipSimple tip("Tip", nullptr, 0);
    EXPECT_EQ(tip.Style(), 0x021f1111u);
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(tip.Border(static_cast<CTTipSimple::BORDERS>(side)), 1);
    EXPECT_EQ(tip.ShadowType(), CTextBox::SHADOW_BR);
    EXPECT_EQ(tip.ShadowSize(), 1);
    EXPECT_EQ(tip.ShadowColour(), 0x80ffffffu);
    // An odd size that the layout would not give, so finding it unchanged shows that nothing was
    // recalculated.
    tip.SetSize(7, 7);
    tip.SetFont(font);  // no text yet: the size stays
    int w = 0, ht = 0;
    tip.Size(w, ht);
    EXPECT_EQ(CPoint(w, ht), CPoint(7, 7));
    tip.TTipText(u"ab");
    tip.RecalcSize();
    tip.Size(w, ht);
    // 1 + 1 + 16 + 2 x 1 wide, 1 + 1 + 16 high; the text starts at x 3.
    EXPECT_EQ(CPoint(w, ht), CPoint(20, 18));
    EXPECT_EQ(tip.TextPos(), CPoint(3, 14));

    tip.Border(CTTipSimple::BORDER_LEFT, 16);  // low 4 bits: 0; no resize yet
    EXPECT_EQ(tip.Border(CTTipSimple::BORDER_LEFT), 0);
    tip.Border(CTTipSimple::BORDER_RIGHT, 15);
    EXPECT_EQ(tip.Border(CTTipSimple::BORDER_RIGHT), 15);
    // There is no side 7; the answer is 0 and not some other bits of the style word.
    EXPECT_EQ(tip.Border(static_cast<CTTipSimple::BORDERS>(7)), 0);
    // Both borders have changed, yet the width is still 20, because setting a border alone does
    // not lay the tip out again.
    tip.Size(w, ht);
    EXPECT_EQ(w, 20);
    tip.HorSpacing(4);  // resizes: 0 + 15 + 16 + 8
    tip.Size(w, ht);
    EXPECT_EQ(w, 39);
    // This gives 38 / 2 = 19. The wide right border counts towards the text's position, which is
    // well to the right of the 4 that the left spacing alone would give.
    EXPECT_EQ(tip.TextPos().x, (39 + 15 - 16) / 2);
}

TEST_F(TTipSimple, DrawsBackgroundBordersShadowThenText)
{
    auto tip = std::make_unique<CTTipSimple>("Tip", nullptr, 0);
    tip->SetPos(100, 50);
    tip->SetFont(font);
    tip->TTipText(u"ab");
    tip->RecalcSize();
    tip->Create();
    // Drops the calls made so far, so only those of the next frame are compared.
    h.TakeCalls();
    h.Frame();
    std::vector<std::string> drawn;
    for (const std::string& c : h.TakeCalls()) {
        // The 16 characters are the 8 of the colour label with its leading space and the 8 hex
        // digits after it.
        if (c.rfind("FillRect", 0) == 0)
            drawn.push_back(c.substr(0, c.find(" colour=") + 16));
        // Text calls without the draw mark are skipped. From the others the text with its position
        // and the colour are joined, leaving out what lies between.
        if (c.rfind("TextOutW", 0) == 0 && c.find(" draw ") != std::string::npos)
            drawn.push_back(c.substr(0, c.find(" draw ")) + c.substr(c.find(" colour="), 16));
    }
    // The tip is 20 x 18 at 100, 50, so the bottom border lies at 50 + 18 - 1 = 67 and the right
    // one at 100 + 20 - 1 = 119. The text goes to 100 + 3, 50 + 14, and its shadow of size 1 is
    // drawn first, one pixel further right and down.
    EXPECT_EQ(drawn, (std::vector<std::string>{
                         "FillRect 100 50 20 18 colour=FF808080", "FillRect 100 50 20 1 colour=FF000000",
                         "FillRect 100 50 1 18 colour=FF000000", "FillRect 100 67 20 1 colour=FF000000",
                         "FillRect 119 50 1 18 colour=FF000000", "TextOutW \"ab\" at 104 65 colour=80FFFFFF",
                         "TextOutW \"ab\" at 103 64 colour=FF000000"}));
    // Without text only the box is drawn.
    tip->TTipText(u"");
    h.TakeCalls();
    h.Frame();
    for (const std::string& c : h.TakeCalls())
        EXPECT_NE(c.rfind("TextOutW", 0), 0u) << c;
}

TEST_F(TTipSimple, TheRecordLoadsAndSavesBackAndBadRecordsFail)
{
    // Passed to each file below, the saved one included, because a record only names its font and
    // the font has to be found again on loading.
    const std::vector<std::pair<std::string, std::string>> files = MonoFontFiles();
    {
        CWidgetFile file(
            14, [&](CVelFile& f) { WriteTip(f, "mono.fnt", "-none-", 0x03205432u); }, files);
        std::unique_ptr<CDrawable> d(CTTipSimple::CreateDrawable("Tip", nullptr, file.in));
        auto* tip = dynamic_cast<CTTipSimple*>(d.get());
        ASSERT_NE(tip, nullptr);
        // The low 16 bits of the style are 0x5432, four bits a side starting from the lowest: top
        // 2, left 3, bottom 4, right 5. Four different widths would reveal two swapped sides.
        EXPECT_EQ(tip->Border(CTTipSimple::BORDER_TOP), 2);
        EXPECT_EQ(tip->Border(CTTipSimple::BORDER_LEFT), 3);
        EXPECT_EQ(tip->Border(CTTipSimple::BORDER_BOTTOM), 4);
        EXPECT_EQ(tip->Border(CTTipSimple::BORDER_RIGHT), 5);
        EXPECT_EQ(tip->ShadowSize(), 2);
        EXPECT_EQ(tip->ShadowType(), CTextBox::SHADOW_TL);
        EXPECT_EQ(tip->BackColour(), 0xff303030u);
        EXPECT_TRUE(tip->Font());
        // Saved in the form it is read in, and read back.
        CWidgetFile again(
            14, [&](CVelFile& f) { EXPECT_TRUE(tip->SaveProperties(f)); }, files);
        std::unique_ptr<CDrawable> back(CTTipSimple::CreateDrawable("Tip2", nullptr, again.in));
        auto* copy = dynamic_cast<CTTipSimple*>(back.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Style(), 0x03205432u);
        EXPECT_EQ(copy->BackColour(), 0xff303030u);
        EXPECT_TRUE(copy->Font());
    }
    struct Case {
        const char* label;
        const char* font;
        const char* anim;
        bool loads;
    };
    // Each failing case has a single bad name, so the refusal can be put down to it. An empty name
    // counts as no font or no animation, just like -none-.
    for (const Case& c : {Case{"no font", "-none-", "", true}, Case{"an empty font name", "", "-none-", true},
                          Case{"a font that does not exist", "nofont.fnt", "-none-", false},
                          Case{"an animation that does not exist", "-none-", "noanim", false}}) {
        SCOPED_TRACE(c.label);
        CWidgetFile file(
            14, [&](CVelFile& f) { WriteTip(f, c.font, c.anim, CTTipSimple::kDefaultStyle); }, files);
        std::unique_ptr<CDrawable> d(CTTipSimple::CreateDrawable("Tip", nullptr, file.in));
        EXPECT_EQ(d != nullptr, c.loads);
    }
    CWidgetFile cut(
        14,
        [&](CVelFile& f) {
            WriteDrawableHeader(f, 0, 0, 10, 10);
            // The data ends after the 7 letters of the tag, before the size byte at offset 8, so
            // the chunk cannot be read in full.
            f.Write("TTIPDWB", 7);
        },
        files);
    EXPECT_EQ(CTTipSimple::CreateDrawable("Tip", nullptr, cut.in), nullptr);
}
