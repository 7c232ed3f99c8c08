// The extended tool tip: sized to its text within the template's size, its content kept inside
// the screen rectangle, its clip widened, and its template taken from the demo data's layout.
#include "Frontend2D/Drawables/CExTooltip.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibGlobals.h"
#include "support/DataFolder.h"
#include "support/MonoFontTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// Holds a tip and a hidden 300 x 120 text box that serves as its template. The inherited mono font
// makes widths predictable: 8 pixels a character and 16 a line.
struct ExTooltip : CMonoFontTest {
    std::unique_ptr<CExTooltip> tip;
    std::unique_ptr<CTextBoxEx> frame;

    void SetUp() override
    {
        CMonoFontTest::SetUp();
        tip.reset(static_cast<CExTooltip*>(CExTooltip::CreateDrawableRaw("Tip", nullptr)));
        tip->Create();
        frame = std::make_unique<CTextBoxEx>("Frame", nullptr, 0);
        frame->SetSize(300, 120);
        frame->Font(font);
        frame->Show(false);
        frame->Create();
    }
    void TearDown() override
    {
        // Both must go before the base class tears down; left to the member destructors they would
        // outlive that step.
        tip.reset();
        frame.reset();
        CMonoFontTest::TearDown();
    }
    CPoint Size(const CDrawable& d) const
    {
        int w = 0, h = 0;
        d.Size(w, h);
        return CPoint(w, h);
    }
    CPoint Pos(const CDrawable& d) const
    {
        CPoint p;
        d.Pos(p);
        return p;
    }
    void Show(const std::u16string& text)
    {
        // The text is set first, since the size is worked out from it in the second call.
        tip->TTipText(text);
        tip->RecalcSize();
    }
};

}  // namespace

TEST_F(ExTooltip, PlainTextIsMeasuredAndMarkupOrLongTextWrapsWithinTheTemplate)
{
    // The template gives the tip its text box and its size limits, and is made visible by this.
    tip->SetTemplate(frame.get());
    ASSERT_NE(tip->TextBox(), nullptr);
    EXPECT_EQ(tip->TextBox()->GetName(), CExTooltip::kTextBoxName);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_EQ(tip->MaxWidth(), 300u);
    EXPECT_EQ(tip->MaxHeight(), 120u);

    // One plain line: its measured width + 8, as high as the template.
    Show(u"Harbour");
    // Seven characters of 8 pixels and the margin of 8 give 64.
    EXPECT_EQ(Size(*tip), CPoint(7 * kMonoWidth + 8, 120));
    EXPECT_EQ(Size(*tip->TextBox()), CPoint(7 * kMonoWidth + 8, 120));
    EXPECT_EQ(Pos(*tip->TextBox()), CPoint(0, 0));

    // Markup: the laid-out width and the laid-out height + 4.
    Show(u"one <O:0xffff0000>two");
    // The tag is not shown, which leaves seven characters with the space. The exact width is read
    // back from the box, and the lower bound of six characters shows that the text was measured.
    const int markupWidth = tip->TextBox()->GetWidth();
    EXPECT_GT(markupWidth, 6 * kMonoWidth);
    EXPECT_EQ(Size(*tip), CPoint(markupWidth, kMonoHeight + 4));

    // Too tall for the template: wrapped within the maximum width.
    std::u16string longText;
    // 640 characters would need 5120 pixels in one line. At 300 a line that is at least 18 lines
    // or 288 pixels, so the height passes the template's 120: the width is limited here, the
    // height is not.
    for (int i = 0; i < 80; ++i)
        longText += u"sailing ";
    Show(longText);
    const CPoint tall = Size(*tip);
    EXPECT_LE(tall.x, 300);
    EXPECT_GT(tall.x, 200);
    EXPECT_GT(tall.y, 120 + 4);
}

TEST_F(ExTooltip, ASimpleTextIsUsedWithoutATextBoxAndNothingHappensWithoutEither)
{
    // With neither a template nor a simple text, the size set here stays as it is.
    tip->SetSize(11, 12);
    Show(u"abc");
    EXPECT_EQ(Size(*tip), CPoint(11, 12));

    auto* simple = static_cast<CTextBox*>(CTextBox::CreateDrawableRaw("TipText", tip.get()));
    simple->SetSize(5, 20);
    simple->Font(font);
    tip->SetSimpleText(simple);
    Show(u"abc");
    // A simple text gets a margin of 10 instead of 8, so 3 * 8 + 10 = 34, and keeps its own height
    // of 20. The tip takes over the same size.
    EXPECT_EQ(Size(*simple), CPoint(3 * kMonoWidth + 10, 20));
    EXPECT_EQ(simple->Text(), u"abc");
    EXPECT_EQ(Size(*tip), CPoint(3 * kMonoWidth + 10, 20));
    delete simple;
    EXPECT_EQ(tip->SimpleText(), nullptr);  // a deleted text is forgotten
}

TEST_F(ExTooltip, TheContentStaysInsideTheKeepInsideRectangle)
{
    tip->SetTemplate(frame.get());
    Show(u"Harbour");  // 64 x 120
    const int w = 7 * kMonoWidth + 8;
    // The content is the text box's position relative to the tip, (0, -5) when nothing pushes it.
    // CRect takes top, left, bottom, right, so the limits are 1280 across and 1024 down. At y =
    // 909 the bottom is 909 - 5 + 120 = 1024 and just fits; in the corner case the overlaps are
    // 1250 + 64 - 1280 = 34 and 1000 + 120 - 1024 = 96. Passing the top, as 4 - 5 = -1 does, puts
    // the box 35 below the tip's origin.
    struct Case {
        const char* label;
        CRect keep;
        CPoint at;
        CPoint content;
    } cases[] = {
        {"no limit", CRect(), CPoint(1250, 1000), CPoint(0, -5)},
        {"inside", CRect(0, 0, 1024, 1280), CPoint(500, 500), CPoint(0, -5)},
        {"right edge on the limit", CRect(0, 0, 1024, 1280), CPoint(1280 - w, 500), CPoint(0, -5)},
        {"one past the right edge", CRect(0, 0, 1024, 1280), CPoint(1281 - w, 500), CPoint(-1, -5)},
        {"bottom on the limit", CRect(0, 0, 1024, 1280), CPoint(500, 909), CPoint(0, -5)},
        {"one past the bottom", CRect(0, 0, 1024, 1280), CPoint(500, 910), CPoint(0, -6)},
        {"bottom right corner", CRect(0, 0, 1024, 1280), CPoint(1250, 1000), CPoint(-(1250 + w - 1280), -96)},
        {"top on the limit", CRect(0, 0, 1024, 1280), CPoint(500, 5), CPoint(0, -5)},
        {"above the top", CRect(0, 0, 1024, 1280), CPoint(500, 4), CPoint(0, 35)},
    };
    for (const Case& c : cases) {
        tip->SetKeepInside(c.keep);
        tip->SetPos(c.at);
        EXPECT_EQ(Pos(*tip->TextBox()), c.content) << c.label;
    }
}

TEST_F(ExTooltip, ASimpleTextPushedOffTheTopMovesDownByTheOverlapAndTheClipIsWidened)
{
    auto* simple = static_cast<CTextBox*>(CTextBox::CreateDrawableRaw("TipText", tip.get()));
    std::unique_ptr<CDrawable> owner(simple);
    simple->SetSize(40, 20);
    tip->SetSimpleText(simple);
    tip->SetKeepInside(CRect(0, 0, 1024, 1280));
    tip->SetPos(100, 2);
    // 2 - 5 = -3 is three pixels above the top, so the usual -5 becomes -2 and the text starts at
    // 0.
    EXPECT_EQ(Pos(*simple), CPoint(0, -2));

    tip->SetSize(50, 30);
    CClipEvent clip(CEvent::EV_CLIP, tip->Rect());
    tip->OnClip(&clip);
    EXPECT_TRUE(clip.Accepted());
    // From the 50 x 30 tip the clip grows by 100 at the top and by 200 on the other three sides,
    // which leaves room for content moved outside the tip.
    EXPECT_EQ(clip.ClipRect(), CRect(-100, -200, 230, 250));
    CHitEvent hit(CEvent::EV_HIT, CPoint(10, 10));
    tip->OnHit(&hit);
    // The hit is not taken, so the tip does not catch the mouse.
    EXPECT_FALSE(hit.Accepted());
    owner.reset();
}

TEST_F(ExTooltip, TheDemoLayoutGivesItsTemplateAndTheScreenGoesAgain)
{
    CDataFolder data;
    NGameDrawableTypes::RegisterStartMenuTypes(*g_pDrawableFab);
    NResolutionLayout::LoadTooltipTemplate(*tip);
    EXPECT_EQ(tip->MaxWidth(), 300u);
    EXPECT_EQ(tip->MaxHeight(), 22u);
    EXPECT_EQ(tip->KeepInside(), CRect(0, 0, 1024, 1280));
    ASSERT_NE(tip->TextBox(), nullptr);
    // The template gives the tip's text its font: a plain line measures wider than its margin
    // and takes the template's height.
    ASSERT_TRUE(tip->TextBox()->Font());
    tip->TTipText(u"Warehouse");
    tip->RecalcSize();
    int w = 0, ht = 0;
    tip->TextBox()->Size(w, ht);
    // The demo font's widths are not fixed here, so the test asks for the margin of 8 and at least
    // some 40 pixels of text.
    EXPECT_GT(w, 8 + 40);
    EXPECT_EQ(ht, 22);
    EXPECT_EQ(tip->TextBox()->BackColour() >> 24, 0xF0u) << "the tip has a ground to stand on";
    h.Frame();
    // Loading may leave neither the layout screen nor the template behind once a frame has run.
    EXPECT_EQ(h.Wm().FindDrawable("LAYOUT", 0), nullptr);
    EXPECT_EQ(h.Wm().FindDrawable("TMPL_TooltipEx", 0), nullptr);
}
