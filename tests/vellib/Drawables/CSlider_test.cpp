// The slider made raw, laid out by hand, driven by window messages through the client.
#include "Drawables/CSlider.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "datagen/ScreenManifest.h"
#include "support/VelHarness.h"
#include "support/WidgetChunks.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// A horizontal slider at (100, 100), 200 x 20 without buttons: the knob runs over 0..200 and
// is 20 wide; range 0 to 100.
struct SliderOnScreen : ::testing::Test {
    CVelHarness h;
    // Made in SetUp and deleted in TearDown. A test that deletes the slider itself must put a new
    // one here, or TearDown would delete it twice.
    CSlider* s = nullptr;
    // The three signals in order of arrival, as a word and the value they carried.
    std::vector<std::string> heard;

    void SetUp() override
    {
        s = static_cast<CSlider*>(CSlider::CreateDrawableRaw("S", nullptr));
        s->SetPos(100, 100);
        s->SetSize(200, 20);
        s->Background()->SetSize(200, 20);
        s->DragButton()->SetSize(20, 20);
        s->IncButton()->SetSize(20, 20);
        s->DecButton()->SetSize(20, 20);
        s->Range(0, 100);
        s->PageStep(10);
        s->Create();
        // The slots are connected after Create(), so the list starts with what the test itself
        // sets off.
        s->sig_value.connect([this](int v) { heard.push_back("value " + std::to_string(v)); });
        s->sig_drag_start.connect([this](int v) { heard.push_back("start " + std::to_string(v)); });
        s->sig_drag_end.connect([this](int v) { heard.push_back("end " + std::to_string(v)); });
        h.Frame();
    }
    void TearDown() override { delete s; }
    // Hands over what was heard since the last call and leaves the list empty, so a test can check
    // one stage at a time.
    std::vector<std::string> Heard()
    {
        std::vector<std::string> out;
        out.swap(heard);
        return out;
    }
    // The knob's left edge, counted from the slider and not from the screen: the slider stands at
    // x 100, yet the knob at the minimum gives 0.
    int KnobX()
    {
        CPoint p;
        s->DragButton()->Pos(p);
        return p.x;
    }
};

}  // namespace

TEST_F(SliderOnScreen, IncrementIsTheTrackPerValueUnitAndTheKnobStandsAtItsPlace)
{
    EXPECT_EQ(s->DragStart(), 0);
    EXPECT_EQ(s->DragEnd(), 200);
    // The track less the knob is shared among the values: (200 - 20) / 100 = 1.8 px per unit. The
    // value 50 therefore puts the knob at 90, and the maximum puts it at 180, where its right edge
    // meets the end of the track.
    EXPECT_FLOAT_EQ(s->Increment(), 1.8f);
    s->CurVal(50, true);
    EXPECT_EQ(KnobX(), 90);
    s->CurVal(101, true);  // clamped
    EXPECT_EQ(s->CurVal(), 100);
    EXPECT_EQ(KnobX(), 180);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"value 50", "value 100"}));
    // A negative min is ignored.
    s->Range(20, 100);
    // The min of -5 is dropped and 20 stays. The new max of 10 would then lie below it and is
    // raised to 20, which leaves an empty range.
    s->Range(-5, 10);
    EXPECT_EQ(s->Min(), 20);
    EXPECT_EQ(s->Max(), 20);
}

TEST_F(SliderOnScreen, EmptyRangeOrTooLongAKnobGivesNoIncrementAndADisabledKnob)
{
    struct Case {
        const char* label;
        int min, max, knob;
        bool enabled;
    };
    // The increment needs both room to move and more than one value. A knob of 200 leaves 0 px and
    // one of 230 leaves less than nothing, while 199 leaves 1 px over ten values, or 0.1, which is
    // enough.
    for (const Case& c : {Case{"min = max", 5, 5, 20, false}, Case{"one step", 0, 1, 20, true},
                          Case{"knob fills the track", 0, 10, 200, false}, Case{"knob longer", 0, 10, 230, false},
                          Case{"knob one short", 0, 10, 199, true}}) {
        SCOPED_TRACE(c.label);
        s->DragButton()->SetSize(c.knob, 20);
        s->Range(c.min, c.max);
        EXPECT_EQ(s->Increment() != 0.0f, c.enabled);
        EXPECT_EQ(s->DragButton()->IsEnabled(), c.enabled);
        s->CurVal(c.max, true);
        // With the 230 px knob the free track would be 200 - 230 = -30, and the knob must not be
        // placed there.
        EXPECT_GE(KnobX(), 0);
        // Back to an empty range, so that the increment of this case is not carried into the next.
        s->Range(0, 0);
    }
    // With auto-disable both buttons go off on an empty range.
    s->AutoDisable(true);
    s->ShowButtons(true);
    s->Range(3, 3);
    s->DisableButtons();
    EXPECT_FALSE(s->IncButton()->IsEnabled());
    EXPECT_FALSE(s->DecButton()->IsEnabled());
}

TEST_F(SliderOnScreen, DraggingTheKnobReportsEveryMoveAndClampsAtTheEnds)
{
    h.Move(110, 110);
    // The press is at x 110 on the screen, which is 10 px into the knob at the slider's left end.
    // The drag keeps this offset: at 190 the knob stands at 190 - 100 - 10 = 80.
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 110));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"start 0"}));
    h.Message(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(190, 110));  // grabbed 10 px inside: start at 80
    EXPECT_EQ(KnobX(), 80);
    EXPECT_EQ(s->CurVal(), 44);  // 80 / 1.8 = 44.4
    h.Message(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(190, 110));  // unchanged, reported again
    // The pointer goes far beyond both ends in turn, and the knob stops at 180 and at 0, the
    // limits of its left edge.
    h.Message(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(700, 110));
    EXPECT_EQ(KnobX(), 180);
    EXPECT_EQ(s->CurVal(), 100);
    h.Message(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 110));
    EXPECT_EQ(KnobX(), 0);
    // Snap is switched on just before the release. The list below then shows "end 0" followed by
    // one more "value 0", in that order.
    s->Snap(true);
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(10, 110));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"value 44", "value 44", "value 100", "value 0", "end 0", "value 0"}));
    EXPECT_FALSE(s->TestFlag(CSlider::SF_DRAGGING));
}

TEST_F(SliderOnScreen, HoldingBesideTheKnobStepsAtOnceThenAfterFourRatesThenAtTheRate)
{
    ASSERT_EQ(s->BGRepeatRate(), 50);
    // Far right: ten page steps of 18 px bring the knob's end past x 190.
    h.Move(290, 110);
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(290, 110));
    EXPECT_EQ(s->CurVal(), 10);
    // Four rates of 50 ms make a first wait of 200 ms. At 199 nothing may have moved, and the one
    // millisecond that follows brings the second step. Later steps come 50 ms apart, checked the
    // same way with 49 and 1.
    h.Frame(199);
    EXPECT_EQ(s->CurVal(), 10);
    h.Frame(1);
    EXPECT_EQ(s->CurVal(), 20);
    h.Frame(49);
    EXPECT_EQ(s->CurVal(), 20);
    h.Frame(1);
    EXPECT_EQ(s->CurVal(), 30);
    // Outside the slider the steps pause; back inside they go on.
    h.Message(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(290, 300));
    h.Frame(50);
    h.Frame(50);
    EXPECT_EQ(s->CurVal(), 30);
    h.Message(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(290, 110));
    // Seven steps are still to come, from 30 to 100, so twenty frames leave room to show that the
    // stepping ends by itself. After nine steps the knob's right edge is at 162 + 20 = 182, short
    // of 190; the tenth takes it to 200.
    for (int i = 0; i < 20; ++i)
        h.Frame(50);
    EXPECT_EQ(s->CurVal(), 100);
    EXPECT_EQ(s->HoldPoint(), CSlider::NoHold);  // the knob reached the point
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(290, 110));
    // One value signal per page step, ten in all, so the paused frames and those after the end
    // reported nothing.
    EXPECT_EQ(Heard().size(), 10u);
}

TEST_F(SliderOnScreen, ButtonsKeysAndWheelStepByTheButtonSteps)
{
    s->ShowButtons(true);
    s->ButtonIncStep(3);
    s->ButtonDecStep(2);
    s->IncButton()->sig_clicked.emit();
    EXPECT_EQ(s->CurVal(), 0);  // the buttons connect when the slider is created
    // The new slider differs in the order of calls: ShowButtons() now comes before Create(), and
    // the clicks take effect. It also takes over the pointer that TearDown deletes.
    delete s;
    s = static_cast<CSlider*>(CSlider::CreateDrawableRaw("S", nullptr));
    s->SetSize(200, 20);
    s->ShowButtons(true);
    s->Range(0, 100);
    s->ButtonIncStep(3);
    s->ButtonDecStep(2);
    s->Create();
    s->IncButton()->sig_clicked.emit();
    s->IncButton()->sig_clicked.emit();
    s->DecButton()->sig_clicked.emit();
    // Two clicks up and one down: 3 + 3 - 2 = 4. The right arrow then adds 3, and so does a wheel
    // turn of -120, which gives 10.
    EXPECT_EQ(s->CurVal(), 4);
    // The event is the release of the key, and this is what steps the slider here.
    CKeyboardEvent right(CEvent::EV_KEYUP, VK_RIGHT, 1, 0);
    CObject::Post(s, &right);
    CMouseEvent wheel(CEvent::EV_MOUSEWHEEL, 0, CPoint(), CPoint(), CPoint(), CPoint(), -120, false);
    CObject::Post(s, &wheel);
    EXPECT_EQ(s->CurVal(), 10);
}

// Deletes the slider from a slot of its own signal, once for each way a signal can arise. The code
// that emits must not touch the slider after its slots have run, and the client must cope with
// later messages and frames.
TEST(Slider, ASlotMayDeleteItsSliderInsideEverySignal)
{
    // The order matters: the comparison with DRAGEND below picks out the three kinds that need a
    // drag, and the loop runs up to the last name.
    enum Which { DRAGSTART, DRAGVALUE, DRAGEND, HOLDVALUE, TIMERVALUE, BUTTONVALUE };
    for (int which = DRAGSTART; which <= BUTTONVALUE; ++which) {
        SCOPED_TRACE(which);
        CVelHarness h;
        auto* s = static_cast<CSlider*>(CSlider::CreateDrawableRaw("S", nullptr));
        s->SetSize(200, 20);
        s->Background()->SetSize(200, 20);
        s->DragButton()->SetSize(20, 20);
        s->IncButton()->SetSize(20, 20);
        s->Range(0, 100);
        s->ButtonIncStep(1);
        if (which == BUTTONVALUE) {
            s->ShowButtons(true);
            // The button is moved to x 180 to 200, where the click at 190 finds it.
            s->IncButton()->SetPos(180, 0);
        }
        s->Create();
        h.Frame();
        bool deleted = false;
        // Holding beside the knob gives one value at the press and the next from the timer.
        // Skipping the first lets the slot delete the slider inside the timed step.
        int valuesToSkip = which == TIMERVALUE ? 1 : 0;
        auto kill = [&](int) {
            if (deleted || valuesToSkip-- > 0)
                return;
            deleted = true;
            delete s;
        };
        // A slot connected after the deleting one still runs, with a value of its own.
        int heard = -1;
        // Four of the kinds share the value signal; they differ in the input that sets it off
        // further down.
        auto& signal = which == DRAGSTART ? s->sig_drag_start : which == DRAGEND ? s->sig_drag_end : s->sig_value;
        signal.connect(kill);
        signal.connect([&](int v) {
            if (deleted && heard < 0)
                heard = v;
        });
        if (which <= DRAGEND) {
            h.Move(10, 10);
            h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
            h.Message(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 10));
            h.Message(WM_LBUTTONUP, 0, MAKELPARAM(60, 10));
        } else if (which == BUTTONVALUE) {
            h.Move(190, 10);
            h.LeftClick();
        } else {
            h.Move(150, 10);
            h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 10));
            // One frame of 1000 ms goes well past the first wait, so the timed step falls due
            // while the button is held.
            h.Frame(1000);
            h.Message(WM_LBUTTONUP, 0, MAKELPARAM(150, 10));
        }
        h.Frame(100);
        EXPECT_TRUE(deleted);
        // The later slot must get a value that lies within the range, even though the slider that
        // sent it is gone by then.
        EXPECT_GE(heard, 0);
        EXPECT_LE(heard, 100);
        // This is reached with a live slider when the slot did not fire, and then the slider still
        // has to be freed.
        if (!deleted)
            delete s;
    }
}

TEST(Slider, AFileGivesTheRecordAndTheFourChildrenThroughTheFactory)
{
    CVelHarness h;
    ASSERT_NE(g_pDrawableFab, nullptr);
    // Returns the function that writes the file's body. It captures by copy because it is called
    // after this outer call has returned and its arguments are gone.
    auto write = [](std::uint32_t version, bool withKnob) {
        return [=](CVelFile& f) {
            WriteDrawableHeader(f, 0, 0, 200, 20);
            CWidgetRecord r(CSlider::RecordSize);
            r.I32(4, 3);  // increase button step
            r.I32(8, 0);
            r.I32(12, 50);
            r.I32(16, 2);  // decrease button step (before 8: both page steps)
            r.I32(20, static_cast<std::int32_t>(CSlider::SF_VERTICAL));
            r.I32(536, 5);
            r.I32(540, 6);
            f.Write(r.Data(), r.Size());
            CStatic back("S_back");
            CButton inc("S_bin"), dec("S_bde"), knob("S_bdr");
            // The children follow the record in a fixed order: background, increase button,
            // decrease button, knob. Files before version 6 have no background chunk.
            if (version >= 6)
                g_pDrawableFab->SaveType("CStatic", &back, f);
            g_pDrawableFab->SaveType("CButton", &inc, f);
            g_pDrawableFab->SaveType("CButton", &dec, f);
            if (withKnob)
                g_pDrawableFab->SaveType("CButton", &knob, f);
        };
    };
    {
        CWidgetFile file(14, write(14, true));
        std::unique_ptr<CDrawable> d(CSlider::CreateDrawable("S", nullptr, file.in));
        ASSERT_NE(d, nullptr);
        auto* s = static_cast<CSlider*>(d.get());
        EXPECT_EQ(s->Max(), 50);
        EXPECT_EQ(s->ButtonIncStep(), 3);
        EXPECT_EQ(s->ButtonDecStep(), 2);
        // At version 14 the page steps come from bytes 536 and 540, while byte 16 holds the
        // decrease button's step.
        EXPECT_EQ(s->PageDecStep(), 5);
        EXPECT_EQ(s->PageIncStep(), 6);
        EXPECT_TRUE(s->TestFlag(CSlider::SF_VERTICAL));
        ASSERT_NE(s->Background(), nullptr);
        EXPECT_EQ(s->DragButton()->GetName(), "S_bdr");
    }
    {
        // The three chunks before it are complete, but a slider without its knob must be given up
        // as a whole and come back as null.
        CWidgetFile file(14, write(14, false));  // no knob
        EXPECT_EQ(CSlider::CreateDrawable("S", nullptr, file.in), nullptr);
    }
}

TEST(Slider, RecordsBeforeVersion8GiveOnePageStepAndBeforeVersion6NoBackground)
{
    CVelHarness h;
    // The versions lie around both changes: 5 and 6 around the background, 7 and 8 around the page
    // steps.
    for (std::uint32_t version : {5u, 6u, 7u, 8u, 10u}) {
        SCOPED_TRACE(version);
        CWidgetFile file(version, [](CVelFile& f) {
            WriteSliderBody(f, "S", 0, 0, 16, 100, 0, 40, [](CWidgetRecord& r) {
                r.I32(4, 5);
                r.I32(16, 3);
                r.I32(536, 7);
                r.I32(540, 9);
            });
        });
        std::unique_ptr<CDrawable> d(CSlider::CreateDrawable("S", nullptr, file.in));
        auto* s = dynamic_cast<CSlider*>(d.get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Max(), 40);
        // The same bytes are read in two ways. Before version 8 the 3 at byte 16 is the page step
        // in both directions and the button steps stay 0. From version 8 on it is the decrease
        // button's step, next to 5 for increase, and the page steps are 7 and 9.
        const bool old = version < 8;
        EXPECT_EQ(s->PageDecStep(), old ? 3 : 7);
        EXPECT_EQ(s->PageIncStep(), old ? 3 : 9);
        EXPECT_EQ(s->ButtonDecStep(), old ? 0 : 3);
        EXPECT_EQ(s->ButtonIncStep(), old ? 0 : 5);
        int w = 0, hh = 0;
        s->Background()->Size(w, hh);
        EXPECT_EQ(hh, version >= 6 ? 100 : 0);  // made without the file before version 6
    }
}

TEST(Slider, SavedRecordAndChildrenLoadBackToTheSameSliderAndBytes)
{
    CVelHarness h;
    ASSERT_NE(g_pDrawableFab, nullptr);
    std::unique_ptr<CDrawable> made(g_pDrawableFab->CreateTypeRaw("CSlider", "S", nullptr));
    auto* s = static_cast<CSlider*>(made.get());
    ASSERT_NE(s, nullptr);
    // The numbers differ from field to field, so two fields swapped on saving or loading would
    // show up in the checks below.
    s->SetPos(7, 9);
    s->SetSize(20, 180);
    s->Range(2, 40);
    s->ButtonIncStep(3);
    s->ButtonDecStep(4);
    s->PageSteps(CPoint(5, 6));
    s->Snap(true);
    s->AutoDisable(true);
    s->Vertical(true);
    s->ShowButtons(true);
    s->DecButton()->SetSize(20, 16);
    s->IncButton()->SetSize(20, 16);
    s->IncButton()->SetPos(0, 160);
    s->DragButton()->SetSize(20, 30);
    s->Background()->SetSize(20, 180);

    const std::string first = NVelData::SavedScreenBytes(s);
    // The widget file's own body stays empty. The saved bytes go in beside it as s.screen, and the
    // factory loads them by that name.
    CWidgetFile file(14, [](CVelFile&) {}, {{"s.screen", first}});
    std::unique_ptr<CDrawable> loaded(g_pDrawableFab->CreateType(nullptr, "s.screen", nullptr, nullptr));
    ASSERT_NE(loaded, nullptr);
    auto* back = dynamic_cast<CSlider*>(loaded.get());
    ASSERT_NE(back, nullptr);
    CPoint at;
    back->Pos(at);
    EXPECT_EQ(at, CPoint(7, 9));
    // Top, left, bottom, right: 180 high and 20 wide.
    EXPECT_EQ(back->Rect(), CRect(0, 0, 180, 20));
    EXPECT_EQ(back->Min(), 2);
    EXPECT_EQ(back->Max(), 40);
    EXPECT_EQ(back->ButtonIncStep(), 3);
    EXPECT_EQ(back->ButtonDecStep(), 4);
    EXPECT_EQ(back->PageDecStep(), 5);
    EXPECT_EQ(back->PageIncStep(), 6);
    // One comparison covers snap, auto-disable, vertical and the shown buttons together.
    EXPECT_EQ(back->Flags(), s->Flags());
    ASSERT_NE(back->Background(), nullptr);
    EXPECT_EQ(back->DragButton()->GetName(), "S_bdr");
    back->IncButton()->Pos(at);
    EXPECT_EQ(at, CPoint(0, 160));
    EXPECT_EQ(back->IncButton()->Rect(), CRect(0, 0, 16, 20));
    EXPECT_EQ(back->DragButton()->Rect(), s->DragButton()->Rect());
    // Saved again, the loaded slider gives the same bytes.
    EXPECT_EQ(NVelData::SavedScreenBytes(back), first);
}
