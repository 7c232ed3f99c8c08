// The spinner's range, wrap and held buttons, its edit box and its records by file version.
#include "Drawables/CSpinner.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CStatic.h"
#include "support/MonoFontTest.h"
#include "support/VelHarness.h"
#include "support/WidgetChunks.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace NVelLib;
using namespace NTestSupport;

// Drives a spinner through the harness and compares three views of its number: what CurVal
// answers, what the edit box shows and what the signals carry. Input arrives as direct calls, as
// mouse messages on the two buttons with frames passing the time, or as keys typed into the edit
// box. Several tests delete the spinner from inside a handler, and from then on they look only at
// state kept outside it, such as alive tokens and recorded values. The last test loads spinners
// from records of several file versions.
TEST(Spinner, WrapsOrClampsAtTheEndsOfTheRange)
{
    CVelHarness h;
    CSpinner s("S", nullptr, CDrawable::ID_NONE);
    s.DefaultProperties();
    std::vector<int> inc, dec;
    s.sig_inc.connect([&](int v) { inc.push_back(v); });
    s.sig_dec.connect([&](int v) { dec.push_back(v); });
    s.Wrap(true);
    s.CurVal(10);
    s.Increment();
    EXPECT_EQ(s.CurVal(), 0);
    s.Decrement();
    EXPECT_EQ(s.CurVal(), 10);
    s.Decrement();
    EXPECT_EQ(s.CurVal(), 9);
    // The signals carry the value after the step, and setting CurVal(10) directly lands in neither
    // list. The increment from 10 reports 0, the two decrements report 10 and 9.
    EXPECT_EQ(inc, (std::vector<int>{0}));
    EXPECT_EQ(dec, (std::vector<int>{10, 9}));
    EXPECT_TRUE(s.ChangedByButton());
    s.Wrap(false);
    s.CurVal(15);
    EXPECT_EQ(s.CurVal(), 10);
    s.CurVal(-1);
    EXPECT_EQ(s.CurVal(), 0);
    s.Range(5, 4);  // a max below the min is not taken
    EXPECT_EQ(s.Max(), 10);
}

TEST(Spinner, AHeldButtonStepsAfter600MsThenEvery200MsAndOnceMoreOnRelease)
{
    CVelHarness h;
    auto* s = static_cast<CSpinner*>(CSpinner::CreateDrawableRaw("S", nullptr));
    // Declared after the harness, so the spinner is destroyed before the harness it runs in.
    std::unique_ptr<CDrawable> owner(s);
    s->DefaultProperties();
    s->Range(0, 100);
    s->SetSize(100, 20);
    // The button keeps its default position, so the press at 5, 5 falls inside its 20 x 20 area.
    s->IncButton()->SetSize(20, 20);
    s->Create();
    h.Frame();
    h.Move(5, 5);
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // Time adds up over the frames: 599 ms is one short of the first step, and 1 ms more completes
    // the 600. Two frames of 200 ms then give one step each, from 1 to 3, and the release adds the
    // step to 4.
    h.Frame(599);
    EXPECT_EQ(s->CurVal(), 0);
    h.Frame(1);
    EXPECT_EQ(s->CurVal(), 1);
    h.Frame(200);
    h.Frame(200);
    EXPECT_EQ(s->CurVal(), 3);
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(s->CurVal(), 4);
}

namespace {

// A raw spinner whose edit box has the monospace font and the focus.
class SpinnerEdit : public CMonoFontTest {
protected:
    void SetUp() override
    {
        s = static_cast<CSpinner*>(CSpinner::CreateDrawableRaw("S", nullptr));
        owner.reset(s);
        s->DefaultProperties();
        s->SetSize(100, 20);
        s->EditBox()->SetSize(60, 20);
        s->EditBox()->SetPos(20, 0);
        s->EditBox()->Font(font);
        s->Create();
        // Connected before any slot of a test, so a number is recorded before a later slot can
        // delete the spinner.
        s->sig_value.connect([this](const int& v) { values.push_back(v); });
        s->EditBox()->SetFocus();
        h.Frame(0);
    }
    // The frame is given 0 ms, so typing does not move the time on.
    void Press(UINT vk)
    {
        h.Key(vk);
        h.Frame(0);
    }

    // Borrowed from owner. It dangles once a handler has reset owner, so the deletion tests do not
    // use it after that point.
    CSpinner* s = nullptr;
    // As a member of the derived fixture it is destroyed before the harness and the font in the
    // base.
    std::unique_ptr<CDrawable> owner;
    std::vector<int> values;
};

}  // namespace

TEST_F(SpinnerEdit, TheEditBoxShowsTheValueAndTypedDigitsReportTheTypedNumber)
{
    EXPECT_EQ(s->EditBox()->GetName(), "S_eb");
    s->CurVal(15);  // clamped into 0..10, shown, nothing emitted
    EXPECT_EQ(s->EditBox()->Text(), u"10");
    EXPECT_TRUE(values.empty());
    // Emptying the text from code reports nothing: the list checked below holds just the two typed
    // numbers.
    s->EditBox()->Text(u"");
    Press('1');
    Press('2');
    Press(0xBD);  // the minus key, refused: negative values cannot be typed
    Press('A');
    EXPECT_EQ(s->EditBox()->Text(), u"12");
    EXPECT_EQ(values, (std::vector<int>{1, 12}));
    EXPECT_EQ(s->CurVal(), 10);  // typing changes no value
    // 12 was typed against the range 0 to 10, so the typed value is answered clamped while the
    // text still reads 12.
    EXPECT_EQ(s->TypedValue(), 10);
    Press(VK_RETURN);  // the end of the edit stores the clamped number
    // The last entry was 12 before Return, so a 10 here shows that ending the edit emits once
    // more, with the clamped number.
    EXPECT_EQ(values.back(), 10);
    EXPECT_EQ(s->CurVal(), 10);
    EXPECT_EQ(s->EditBox()->Text(), u"10");
    // Wrap is off by default, so a step up from 10 stays at 10. With wrap on, the same step goes
    // to the minimum 0.
    s->Increment();
    EXPECT_EQ(s->EditBox()->Text(), u"10");
    s->Wrap(true);
    s->Increment();
    EXPECT_EQ(s->EditBox()->Text(), u"0");
}

TEST_F(SpinnerEdit, AHandlerMayDeleteTheSpinnerWhenADigitIsTyped)
{
    // While typing: the typed number's sig_value.
    const std::weak_ptr<void> editAlive = s->EditBox()->AliveToken();
    s->sig_value.connect([this](const int&) { owner.reset(); });
    Press('3');
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(editAlive.expired());  // the edit box went with its spinner
    // The focus was on the deleted edit box. If the window manager kept that pointer, the next
    // frame or key would work on freed memory.
    EXPECT_EQ(h.Wm().GetFocus(), nullptr);
    h.Frame(0);
}

TEST_F(SpinnerEdit, AHandlerMayDeleteTheSpinnerWhenTheEditEnds)
{
    s->EditBox()->Text(u"");
    // Typed before the deleting slot is connected, so the spinner survives this key and goes only
    // when Return ends the edit.
    Press('3');
    s->sig_value.connect([this](const int&) { owner.reset(); });
    int heard = -1;
    s->sig_value.connect([&heard](const int& v) { heard = v; });  // runs after the deletion
    const std::weak_ptr<void> editAlive = s->EditBox()->AliveToken();
    Press(VK_RETURN);
    EXPECT_EQ(owner, nullptr);
    // 3 lies within 0 to 10, so clamping leaves it alone. The value must outlive the spinner,
    // because this slot runs when the spinner is already gone.
    EXPECT_EQ(heard, 3);
    EXPECT_TRUE(editAlive.expired());
    EXPECT_EQ(h.Wm().GetFocus(), nullptr);
    h.Frame(0);
}

TEST(Spinner, AHandlerMayDeleteTheSpinnerInsideEachStepSignal)
{
    // INC and DEC step on the release of a short press, HELD_INC steps inside a frame once 600 ms
    // have passed. VALUE_ON_INC deletes from a second signal emitted within the first, so two
    // emissions are under way when the spinner goes.
    enum Which { INC, DEC, VALUE_ON_INC, HELD_INC };
    for (int which = INC; which <= HELD_INC; ++which) {
        SCOPED_TRACE(which);
        CVelHarness h;
        auto* s = static_cast<CSpinner*>(CSpinner::CreateDrawableRaw("S", nullptr));
        s->DefaultProperties();
        s->Range(0, 100);
        s->CurVal(50);
        s->SetSize(100, 20);
        s->DecButton()->SetSize(20, 20);
        s->IncButton()->SetPos(80, 0);
        s->IncButton()->SetSize(20, 20);
        s->Create();
        h.Frame();
        bool deleted = false;
        auto kill = [&](int) {
            // Keeps a repeated signal from deleting the spinner twice.
            if (!deleted) {
                deleted = true;
                delete s;
            }
        };
        // A slot connected after the deleting one still runs, and gets the stepped value.
        std::vector<int> later;
        auto note = [&](int v) { later.push_back(v); };
        switch (which) {
        case INC:
        case HELD_INC:
            s->sig_inc.connect(kill);
            s->sig_inc.connect(note);
            break;
        case DEC:
            s->sig_dec.connect(kill);
            s->sig_dec.connect(note);
            break;
        case VALUE_ON_INC:
            s->sig_inc.connect([&](int v) { s->sig_value.emit(v); });
            s->sig_value.connect(kill);
            break;
        }
        // The decrease button covers x 0 to 20 and the increase button 80 to 100, so 5 and 85 each
        // hit one of them.
        const int x = which == DEC ? 5 : 85;
        h.Move(x, 5);
        h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
        h.Frame(which == HELD_INC ? 600 : 10);
        if (which != HELD_INC)
            h.Message(WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
        // A further second and another release follow the deletion. A repeat still running for the
        // dead button would step again here and add a second value to later.
        h.Frame(1000);
        h.Message(WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
        h.Frame();
        EXPECT_TRUE(deleted);
        // From 50 one step gives 49 or 51, and exactly one value may arrive. VALUE_ON_INC does not
        // connect note, so its list stays empty.
        EXPECT_EQ(later, which == VALUE_ON_INC ? std::vector<int>{} : std::vector<int>{which == DEC ? 49 : 51});
        // Reached with the spinner alive only if the expectation above failed; it then frees what
        // no handler did.
        if (!deleted)
            delete s;
    }
}

TEST(Spinner, RecordsBeforeVersion7HoldTheEditBoxBetweenTheButtonsAndMakeTheBackground)
{
    CVelHarness h;
    for (std::uint32_t version : {6u, 7u, 10u, 14u}) {
        SCOPED_TRACE(version);
        CWidgetFile file(version, [](CVelFile& f) { WriteSpinnerBody(f, "S", 2, 9, CSpinner::SP_WRAP); });
        std::unique_ptr<CDrawable> d(CSpinner::CreateDrawable("S", nullptr, file.in));
        auto* s = dynamic_cast<CSpinner*>(d.get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Min(), 2);
        EXPECT_EQ(s->Max(), 9);
        EXPECT_TRUE(s->Wrap());
        EXPECT_EQ(s->EditBox()->GetName(), "S_eb");
        EXPECT_EQ(s->IncButton()->GetName(), "S_bin");
        EXPECT_EQ(s->DecButton()->GetName(), "S_bde");
        EXPECT_EQ(s->Background()->GetName(), "S_back");
        int w = 0, hh = 0;
        s->Background()->Size(w, hh);
        EXPECT_EQ(w, version >= 7 ? 80 : 0);  // read from the file, or made without one
        s->CurVal(9);
        s->Increment();  // steps are 1 after a load, and the range wraps
        EXPECT_EQ(s->EditBox()->Text(), u"2");
    }
    // A file whose edit box is missing fails.
    CWidgetFile file(14, [](CVelFile& f) {
        NVelData::WriteDrawableHeader(f, 0, 0, 80, 20);
        CWidgetRecord r(28);
        f.Write(r.Data(), r.Size());
        WriteButtonChunk(f, "S_bde", 0, 0, 20, 20);
        WriteButtonChunk(f, "S_bin", 60, 0, 20, 20);
        WriteStaticChunk(f, "S_back", 0, 0, 80, 20);
        // This chunk bears the edit box's name but is a static, so the load is refused for the
        // kind of the child, not for its name.
        WriteStaticChunk(f, "S_eb", 0, 0, 80, 20);
    });
    EXPECT_EQ(CSpinner::CreateDrawable("S", nullptr, file.in), nullptr);
}
