// The spinner's range, wrap and held buttons.
#include "Drawables/CSpinner.h"

#include "Drawables/CButton.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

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
    std::unique_ptr<CDrawable> owner(s);
    s->DefaultProperties();
    s->Range(0, 100);
    s->SetSize(100, 20);
    s->IncButton()->SetSize(20, 20);
    s->Create();
    h.Frame();
    h.Move(5, 5);
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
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
