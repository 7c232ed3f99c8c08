// The progress bar's fill and the progress control's steps.
#include "Drawables/CButton.h"
#include "Drawables/CProgressBar.h"
#include "Drawables/CProgressControl.h"

#include "support/VelHarness.h"
#include "support/WidgetChunks.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// A bar record at (100, 50), width x 20 (200 unless given), with both animations named.
std::unique_ptr<CProgressBar> LoadBar(int min, int max, int width = 200)
{
    // The drawable header with position and size goes ahead of the bar's own record. In that
    // record min sits at byte 8, max at byte 12 and the two names at bytes 16 and 272, so the
    // first name has 256 bytes before the second begins.
    CWidgetFile file(14, [&](CVelFile& f) {
        WriteDrawableHeader(f, 100, 50, width, 20);
        CWidgetRecord r(tagProgressData::Size);
        r.I32(8, min);
        r.I32(12, max);
        r.Text(16, "bars/back");
        r.Text(272, "bars/fill");
        f.Write(r.Data(), r.Size());
    });
    // The caller owns the bar through the returned pointer. The cast is unchecked and a null
    // passes through it unchanged, so the tests assert on the result before they use it.
    return std::unique_ptr<CProgressBar>(
        static_cast<CProgressBar*>(CProgressBar::CreateDrawable("P", nullptr, file.in)));
}

}  // namespace

// Fill() is value / max x width in pixels, and Value() works back from the fill as fill x max /
// width. With max 100 and width 200, the value 50 fills 100 px and 100 px reads back as 50.
TEST(ProgressBar, FillIsTheValuesShareOfTheWidthFromZero)
{
    CVelHarness h;
    std::unique_ptr<CProgressBar> bar = LoadBar(0, 100);
    ASSERT_NE(bar, nullptr);
    // CRect takes top, left, bottom, right, so a bar 200 wide and 20 high is (0, 0, 20, 200).
    EXPECT_EQ(bar->FillRect(), CRect(0, 0, 20, 200));
    EXPECT_EQ(bar->Fill(), -1);
    // The untouched fill of -1 reads as -1 x 100 / 200 = -0.5, which rounds half up to 0.
    EXPECT_EQ(bar->Value(), 0);
    struct Case {
        const char* label;
        int value, fill, read;
    };
    // The cases share one bar and depend on their order: the two ignored values must leave the 200
    // px that "max" set before them, and "min" must then bring the fill down to 0.
    for (const Case& c :
         {Case{"half", 50, 100, 50}, Case{"max", 100, 200, 100}, Case{"above max ignored", 101, 200, 100},
          Case{"below min ignored", -1, 200, 100}, Case{"min", 0, 0, 0}, Case{"one", 1, 2, 1}}) {
        SCOPED_TRACE(c.label);
        bar->Value(c.value);
        EXPECT_EQ(bar->Fill(), c.fill);
        EXPECT_EQ(bar->Value(), c.read);
    }
    // Min is not subtracted when the fill is worked out: 20 of 100 over 200 px gives 40, where a
    // share counted from min would give 0.
    bar->Range(20, 100);
    bar->Value(20);
    EXPECT_EQ(bar->Fill(), 40);
    // Range() turns down both an empty range and a negative min as a whole, so 20 to 100 stays in
    // place. The smallest range from zero, 0 to 1, is accepted below.
    bar->Range(50, 50);
    bar->Range(-1, 10);
    EXPECT_EQ(bar->Min(), 20);
    EXPECT_EQ(bar->Max(), 100);
    bar->Range(0, 1);
    EXPECT_EQ(bar->Max(), 1);

    // Saved and read back: range and names.
    CWidgetFile again(14, [&](CVelFile& f) { EXPECT_TRUE(bar->SaveProperties(f)); });
    std::unique_ptr<CDrawable> back(CProgressBar::CreateDrawable("Q", nullptr, again.in));
    ASSERT_NE(back, nullptr);
    tagProgressData data;
    static_cast<CProgressBar*>(back.get())->CreateCurrentProp(data);
    // The range travels as a point, with min in x and max in y.
    EXPECT_EQ(data.range, CPoint(0, 1));
    EXPECT_EQ(data.background, "bars/back");
    EXPECT_EQ(data.bar, "bars/fill");
}

// Value() computes from the fill of -1, so the result depends on max and width alone: 301 / 150
// gives -2.007 and reads -2, 100 / 200 gives -0.5 and reads 0, 101 / 200 gives -0.505 and reads
// -1.
TEST(ProgressBar, BeforeItsFirstValueABarReadsBackTheFillOfMinusOne)
{
    // max / width x -1, rounded half up: the half-way case rounds towards zero's side above.
    struct Case {
        const char* label;
        int max, width, read;
    };
    for (const Case& c : {Case{"150 px over 0-300", 300, 150, -2}, Case{"max equal to the width", 200, 200, -1},
                          Case{"max twice the width plus one", 301, 150, -2}, Case{"max three widths", 450, 150, -3},
                          Case{"half a unit per pixel", 100, 200, 0}, Case{"one below half", 99, 200, 0},
                          Case{"one above half", 101, 200, -1}}) {
        SCOPED_TRACE(c.label);
        CVelHarness h;
        std::unique_ptr<CProgressBar> bar = LoadBar(0, c.max, c.width);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->Fill(), -1);
        EXPECT_EQ(bar->Value(), c.read);
    }
}

TEST(ProgressBar, ARangeWithoutAPositiveMaxOrAZeroWidthFillsNothing)
{
    CVelHarness h;
    std::unique_ptr<CProgressBar> bar = LoadBar(0, 0);  // taken from the file as it stands
    ASSERT_NE(bar, nullptr);
    bar->Value(0);
    EXPECT_EQ(bar->Fill(), 0);
    EXPECT_EQ(bar->Value(), 0);
    bar->Range(0, 10);
    // An empty rectangle has width 0. The value 5 lies within 0 to 10, yet there are no pixels to
    // fill and none to read a value back from, so both getters must give 0.
    bar->FillRect(CRect());
    bar->Value(5);
    EXPECT_EQ(bar->Fill(), 0);
    EXPECT_EQ(bar->Value(), 0);
}

TEST(ProgressBar, TheBarIsClippedToTheFilledWidth)
{
    CVelHarness h;
    std::unique_ptr<CProgressBar> bar = LoadBar(0, 100);
    ASSERT_NE(bar, nullptr);
    bar->Value(50);
    bar->Create();
    // What Create() led to is taken and dropped here, so that the clip is looked for among the
    // calls of the frame that follows.
    h.TakeCalls();
    h.Frame();
    const std::vector<std::string> calls = h.TakeCalls();
    // The rectangle reads left, top, right, bottom in screen coordinates: the bar stands at (100,
    // 50) and half of its 200 px is filled, so the right edge is 100 + 100 = 200 and the bottom 50
    // + 20 = 70.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetClipRect 100 50 200 70"), calls.end());
}

TEST(ProgressControl, ButtonsStepTheBarByOneWithinItsRange)
{
    CVelHarness h;
    std::unique_ptr<CDrawable> owner(CProgressControl::CreateDrawableRaw("C", nullptr));
    auto* c = static_cast<CProgressControl*>(owner.get());
    ASSERT_NE(c->Bar(), nullptr);
    // A width of 100 over the range 0 to 10 makes one step 10 px, so the steps convert to whole
    // pixels and read back without rounding.
    c->Bar()->FillRect(CRect(0, 0, 10, 100));
    c->Bar()->Range(0, 10);
    c->Bar()->Value(9);
    c->Create();
    c->IncButton()->sig_clicked.emit();
    EXPECT_EQ(c->Bar()->Value(), 10);
    c->IncButton()->sig_clicked.emit();  // at the maximum: unchanged
    EXPECT_EQ(c->Bar()->Value(), 10);
    c->DecButton()->sig_clicked.emit();
    EXPECT_EQ(c->Bar()->Value(), 9);
    EXPECT_EQ(c->Bar()->GetName(), "C_pb");
}

TEST(ProgressControl, FilesBeforeAndFromVersion11GiveTheDecreaseButtonTheBarAndTheIncreaseButton)
{
    CVelHarness h;
    // The versions lie on both sides of 11, and the same bytes after the file header must give the
    // same three children in the same order.
    for (std::uint32_t version : {8u, 10u, 11u, 14u}) {
        SCOPED_TRACE(version);
        CWidgetFile file(version, [](CVelFile& f) {
            NVelData::WriteDrawableHeader(f, 0, 0, 140, 20);
            CWidgetRecord r(CProgressControl::RecordSize);
            // The control's own record is written with no field set. The children follow it as
            // chunks in the order decrease button, bar, increase button, which is also the order
            // expected from Children().
            f.Write(r.Data(), r.Size());
            WriteButtonChunk(f, "P_bde", 0, 0, 20, 20);
            WriteProgressBarChunk(f, "P_pb", 20, 0, 100, 20, 0, 7);
            WriteButtonChunk(f, "P_bin", 120, 0, 20, 20);
        });
        std::unique_ptr<CDrawable> d(CProgressControl::CreateDrawable("P", nullptr, file.in));
        auto* c = dynamic_cast<CProgressControl*>(d.get());
        ASSERT_NE(c, nullptr);
        std::vector<std::string> names;
        for (CObject* child : c->Children())
            names.push_back(child->GetName());
        EXPECT_EQ(names, (std::vector<std::string>{"P_bde", "P_pb", "P_bin"}));
    }
}
