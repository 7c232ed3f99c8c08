/*
 * Drives a scroll area with two child probes through its moves and checks positions, visibility
 * and signals. Setup gives the orientation, the limit, the starting position and the speed in
 * pixels a second; StartMove then sets a direction, and OnDraw turns elapsed time into pixels.
 * Most tests pin the clock through At and call OnDraw by hand, while the last one lets the harness
 * run the draw loop. Children move by the area's position added to their remembered base, so a
 * test has to remember them before it scrolls.
 */
#include "Frontend2D/Drawables/CScrollObject.h"

#include "support/VelHarness.h"

#include <gtest/gtest.h>

using namespace NVelLib;
using NTestSupport::CProbe;
using NTestSupport::CVelHarness;

namespace {

struct ScrollObject : ::testing::Test {
    CVelHarness h;
    DWORD now = 20000;
    CScrollObject* area = nullptr;
    CProbe* a = nullptr;
    CProbe* b = nullptr;

    void SetUp() override
    {
        At(now);
        area = new CScrollObject("Area", nullptr, 0);
        area->SetSize(200, 100);
        a = new CProbe("A", area, nullptr, 10, 0, 50, 40);
        b = new CProbe("B", area, nullptr, 10, 60, 50, 40);
        area->RememberChildPositions(true);
    }
    void TearDown() override { delete area; }
    // Storing the time in now lets callers step relatively: At(now + 16) repeated 200 times passes
    // 3200 ms.
    void At(DWORD ms) { NWin32::SetTimeOverride(now = ms); }
    static CPoint PosOf(CDrawable* d)
    {
        CPoint p;
        d->Pos(p);
        return p;
    }
};

}  // namespace

TEST_F(ScrollObject, MovingUpAtFiftyPixelsASecondStopsAtTheEndWithOneSignal)
{
    area->Setup(CScrollObject::ORIENT_VERTICAL, -100, 0, 50);
    int stopped = 0, scrolled = 0;
    area->ConnectStopped([&] { ++stopped; });
    area->signalScrolled.connect([&] { ++scrolled; });
    area->StartMove(CScrollObject::MOTION_UP);
    // Time counts from StartMove, not from the first draw, so this one draw covers 1000 ms at 50
    // pixels a second.
    At(now + 1000);
    area->OnDraw(nullptr);
    EXPECT_EQ(area->Position(), -50);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(PosOf(b), CPoint(10, 10));
    for (int i = 0; i < 200; ++i) {
        At(now + 16);
        area->OnDraw(nullptr);
    }
    // The limit itself is not reached: with -100 the area rests at -99, and the draws after that
    // must not signal again.
    EXPECT_EQ(area->Position(), -99);
    EXPECT_EQ(PosOf(a), CPoint(10, -99));
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(area->Motion(), CScrollObject::MOTION_REST);
    EXPECT_FALSE(a->IsVisible());  // bottom at -59: above the area
    EXPECT_TRUE(b->IsVisible());
}

TEST_F(ScrollObject, AJumpPastTheEndIsClampedForChildrenAndPosition)
{
    area->Setup(CScrollObject::ORIENT_VERTICAL, -100, -90, 50);
    area->StartMove(CScrollObject::MOTION_UP);
    area->ScrollBy(30);  // -120
    EXPECT_EQ(area->Position(), -99);
    // B's base 60 plus the clamped -99 gives -39; with the unclamped -120 it would stand at -60,
    // out of step with Position.
    EXPECT_EQ(PosOf(b), CPoint(10, -39));
}

TEST_F(ScrollObject, SlowSpeedsAccumulateTimeUntilAPixelIsDue)
{
    area->Setup(CScrollObject::ORIENT_VERTICAL, 100, 0, 10);  // a pixel every 100 ms, rounded half up
    area->StartMove(CScrollObject::MOTION_DOWN);
    // 40 ms are worth 0.4 pixel and round to nothing. The time has to be carried over, since the
    // next 10 ms alone would be worth 0.1.
    At(now + 40);
    area->OnDraw(nullptr);
    EXPECT_EQ(area->Position(), 0);
    At(now + 10);  // 50 ms: half a pixel rounds up
    area->OnDraw(nullptr);
    EXPECT_EQ(area->Position(), 1);
}

TEST_F(ScrollObject, VisibilityAtTheAreaEdgesAndLimitZeroKeepsTheContentInPlace)
{
    // Orientation 1: shown while -height < y < own height.
    struct Case {
        int position;
        bool aShown;
        bool bShown;
    };
    // At 40, B's top is 60 + 40 = 100, level with the area's height, so it is hidden; 39 puts it
    // at 99. At -40, A's bottom touches the top edge, and -39 leaves one row of it inside.
    const Case cases[] = {{0, true, true}, {40, true, false}, {39, true, true}, {-40, false, true}, {-39, true, true}};
    for (const Case& c : cases) {
        // B's base is 60: shown until its top reaches 100.
        area->Setup(CScrollObject::ORIENT_VERTICAL, c.position >= 0 ? 1000 : -1000, c.position, 0);
        area->SetPosition(c.position);
        EXPECT_EQ(a->IsVisible(), c.aShown) << c.position;
        EXPECT_EQ(b->IsVisible(), c.bShown) << c.position;
    }
    area->Setup(CScrollObject::ORIENT_VERTICAL, 0, 0, 50);
    int stopped = 0;
    area->ConnectStopped([&] { ++stopped; });
    area->StartMove(CScrollObject::MOTION_DOWN);
    area->ScrollBy(5);
    EXPECT_EQ(PosOf(a), CPoint(10, 0));
    EXPECT_EQ(area->Position(), 0);
    EXPECT_EQ(stopped, 1);
}

TEST_F(ScrollObject, OnlyRememberedChildrenMoveAndHandlersMayDeleteChildrenOrTheArea)
{
    area->SetChildPositions({a});
    area->Setup(CScrollObject::ORIENT_HORIZONTAL, 300, 0, 0);
    area->SetPosition(25);
    EXPECT_EQ(PosOf(a), CPoint(35, 0));
    EXPECT_EQ(PosOf(b), CPoint(10, 60));

    area->RememberChildPositions(true);
    area->signalScrolled.connect([&] {
        delete b;
        b = nullptr;
    });
    area->SetPosition(30);
    EXPECT_EQ(area->Children().size(), 1u);

    area->signalScrolled.clear();
    area->Setup(CScrollObject::ORIENT_HORIZONTAL, 300, 0, 1000);
    area->ConnectStopped([&] {
        // Clearing the pointer matters because TearDown deletes area too.
        delete area;
        area = nullptr;
    });
    area->StartMove(CScrollObject::MOTION_RIGHT);
    At(now + 1000);
    CScrollObject* self = area;
    self->OnDraw(nullptr);  // reaches the end, and the stopped handler deletes the area
    EXPECT_EQ(area, nullptr);
}

TEST_F(ScrollObject, TheDrawLoopMovesACreatedArea)
{
    area->Create();
    h.Frame();
    area->Setup(CScrollObject::ORIENT_VERTICAL, 100, 0, 100);
    area->StartMove(CScrollObject::MOTION_DOWN);
    // The area has to be created for the frame to draw it. The later 1000 ms would add 100 pixels
    // to these 10, so the limit stops it at 99.
    h.Frame(100);  // 100 ms at 100 px/s
    EXPECT_EQ(area->Position(), 10);
    EXPECT_EQ(PosOf(a), CPoint(10, 10));
    h.Frame(1000);
    EXPECT_EQ(area->Position(), 99);
    EXPECT_EQ(area->Motion(), CScrollObject::MOTION_REST);
}
