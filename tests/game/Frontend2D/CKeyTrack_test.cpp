// The key track: sorted keys, the segment search with its cursor, the spline and the run on the
// millisecond clock with its position, mark and end signals.
#include "Frontend2D/CKeyTrack.h"

#include "Win32Compat.h"

#include <gtest/gtest.h>

#include <vector>

using NVelLib::CPoint;

namespace {

struct KeyTrack : ::testing::Test {
    void At(DWORD ms) { NWin32::SetTimeOverride(ms); }
    void SetUp() override { At(10000); }
    void TearDown() override { NWin32::SetTimeOverride(std::nullopt); }
};

}  // namespace

TEST_F(KeyTrack, AStraightMoveIsHalfWayAtHalfTimeAndEndsOnTheLastKey)
{
    CKeyTrack t;
    EXPECT_EQ(t.InsertKey(0, CPoint(10, 10)), 0);
    EXPECT_EQ(t.InsertKey(100, CPoint(10, 110)), 1);
    std::vector<CPoint> seen;
    int ends = 0;
    t.position.connect([&](CPoint p) { seen.push_back(p); });
    t.end.connect([&] {
        ++ends;
        EXPECT_EQ(seen.back(), CPoint(10, 110)) << "the position comes before the end";
    });
    t.SetDuration(1.0f);
    t.Update();  // fixes the start
    EXPECT_EQ(seen.back(), CPoint(10, 10));
    At(10050);
    t.Update();
    EXPECT_EQ(seen.back(), CPoint(10, 60));
    At(10099);
    t.Update();
    EXPECT_EQ(ends, 0);
    At(10100);
    t.Update();
    EXPECT_EQ(seen.back(), CPoint(10, 110));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(t.IsRunning());
    At(10200);
    t.Update();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(t.LastPosition(), CPoint(10, 110));
}

TEST_F(KeyTrack, KeysStaySortedAndTheLastTimeAgainIsRefused)
{
    CKeyTrack t;
    EXPECT_EQ(t.InsertKey(50, CPoint(1, 0)), 0);
    EXPECT_EQ(t.InsertKey(10, CPoint(2, 0)), 0);  // before the first
    EXPECT_EQ(t.InsertKey(90, CPoint(3, 0)), 2);  // after the last
    EXPECT_EQ(t.InsertKey(90, CPoint(4, 0)), -1);  // the last key's time
    EXPECT_EQ(t.InsertKey(10, CPoint(5, 0)), 1);  // the first key's time goes after it
    EXPECT_EQ(t.InsertKey(50, CPoint(6, 0)), 3);
    std::vector<int> xs;
    for (const auto& k : t.Keys())
        xs.push_back(k.x);
    EXPECT_EQ(xs, (std::vector<int>{2, 5, 1, 6, 3}));
}

TEST_F(KeyTrack, FindKeyHoldsAtEachBoundaryAndMovesItsCursorBothWays)
{
    CKeyTrack t;
    for (int i = 0; i < 5; ++i)
        t.InsertKey(static_cast<float>(i * 100), CPoint(i * 10, 0));
    const struct {
        float time;
        int segment;
    } cases[] = {{-0.5f, -1}, {0, 0},       {99.5f, 0}, {100, 1}, {100.5f, 1}, {250, 2}, {399, 3},
                 {400, 4},    {400.5f, -1}, {150, 1},   {0, 0},   {350, 3},    {50, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(t.FindKey(c.time), c.segment) << c.time;
    // Growing times go forward from the cursor, a smaller one back from it.
    t.FindKey(250);
    EXPECT_EQ(t.Cursor(), 2);
    t.FindKey(320);
    EXPECT_EQ(t.Cursor(), 3);
    t.FindKey(120);
    EXPECT_EQ(t.Cursor(), 1);
    t.FindKey(1000);  // no segment keeps the cursor
    EXPECT_EQ(t.Cursor(), 1);
}

TEST_F(KeyTrack, TheSplineMeetsEveryKeyAndCurvesThroughItsNeighbours)
{
    CKeyTrack t;
    t.InsertKey(0, CPoint(0, 0));
    t.InsertKey(100, CPoint(100, 0));
    t.InsertKey(200, CPoint(100, 100));
    CPoint p;
    for (const auto& [time, key] :
         {std::pair{0.0f, CPoint(0, 0)}, {100.0f, CPoint(100, 0)}, {200.0f, CPoint(100, 100)}}) {
        ASSERT_TRUE(t.Evaluate(time, p));
        EXPECT_EQ(p, key) << time;
    }
    // Half way along the first segment, P0 reflected to (-100, 0) and P3 the third key: the curve
    // stands at (56.25, -6.25), which + 0.5 and truncated gives (56, -5).
    ASSERT_TRUE(t.Evaluate(50, p));
    EXPECT_EQ(p, CPoint(56, -5));
    EXPECT_FALSE(t.Evaluate(201, p));
    EXPECT_FALSE(t.Interpolate(-1, 0, p));
    EXPECT_FALSE(t.Interpolate(3, 0, p));
    ASSERT_TRUE(t.Interpolate(2, 0.7f, p));
    EXPECT_EQ(p, CPoint(100, 100));
    CKeyTrack one;
    one.InsertKey(0, CPoint(7, 7));
    EXPECT_FALSE(one.Evaluate(0, p)) << "one key makes no segment";
}

TEST_F(KeyTrack, StartsEndsAndMarksAsTheOwnerAsks)
{
    CKeyTrack t;
    int ends = 0;
    t.end.connect([&] { ++ends; });
    t.SetDuration(0.0f);
    EXPECT_EQ(ends, 0);
    t.SetDuration(1.0f);  // no keys: ends at once
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(t.IsRunning());

    // One key: no position, the end on the first update.
    t.InsertKey(0, CPoint(3, 3));
    int positions = 0;
    t.position.connect([&](CPoint) { ++positions; });
    t.SetDuration(1.0f);
    t.Update();
    EXPECT_EQ(positions, 0);
    EXPECT_EQ(ends, 2);

    // The mark fires on every update past it, not at it.
    t.Clear();
    EXPECT_EQ(t.LastPosition(), CPoint(0, 0));
    t.InsertKey(0, CPoint(0, 0));
    t.InsertKey(100, CPoint(100, 0));
    t.markTime = 40;
    int marks = 0;
    t.mark.connect([&] { ++marks; });
    t.SetDuration(1.0f);
    At(20000);
    t.Update();
    At(20040);
    t.Update();
    EXPECT_EQ(marks, 0);
    At(20041);
    t.Update();
    At(20060);
    t.Update();
    EXPECT_EQ(marks, 2);
    EXPECT_EQ(ends, 2) << "Clear took the end's slot";
}

TEST_F(KeyTrack, AHandlerMayClearOrDeleteTheTrack)
{
    auto* t = new CKeyTrack;
    t->InsertKey(0, CPoint(0, 0));
    t->InsertKey(100, CPoint(100, 0));
    t->position.connect([&](CPoint) {
        delete t;
        t = nullptr;
    });
    t->SetDuration(1.0f);
    t->Update();
    EXPECT_EQ(t, nullptr);

    CKeyTrack again;
    again.InsertKey(0, CPoint(0, 0));
    again.InsertKey(100, CPoint(100, 0));
    int ends = 0;
    again.end.connect([&] { ++ends; });
    again.position.connect([&](CPoint) { again.Clear(); });
    again.SetDuration(1.0f);
    At(10200);
    again.Update();
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(again.IsRunning());
}
