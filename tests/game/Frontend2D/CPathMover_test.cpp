// The path mover's geometry (lines, sine arcs, wobble) and its run on the millisecond clock; the
// keyed drawable list's placing, refusals, removal, hits and reset.
#include "Frontend2D/CKeyedDrawableList.h"
#include "Frontend2D/CPathMover.h"
#include "Frontend2D/CTimedMove.h"

#include "support/VelHarness.h"

#include "Win32Compat.h"

#include <gtest/gtest.h>

#include <vector>

using NVelLib::CPoint;
using Points = std::vector<CPoint>;

namespace {

// Each test starts at 50000 ms and moves the clock by hand. TearDown gives up the override, or
// later tests would run on a frozen clock.
struct PathMover : ::testing::Test {
    void At(DWORD ms) { NWin32::SetTimeOverride(ms); }
    void SetUp() override { At(50000); }
    void TearDown() override { NWin32::SetTimeOverride(std::nullopt); }
};

// Returns the points by value, since the mover ends with this function.
Points Line(CPoint from, CPoint to)
{
    CPathMover m;
    m.AddLine(from, to);
    return m.Points();
}

}  // namespace

// The longer axis advances one pixel a point and the other follows with its fraction dropped. From
// (0, 0) to (5, 2), x = 4 gives y = 4 * 2 / 5 = 1.6, so 1. The way back passes the same points in
// reverse, and equal ends give one point.
TEST_F(PathMover, LinesTakeEveryPointFromEndToEnd)
{
    const struct {
        CPoint from, to;
        Points points;
    } cases[] = {
        {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}}},
        {{5, 2}, {0, 0}, {{5, 2}, {4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {{0, 0}, {2, 5}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}}},
        {{0, 0}, {3, -3}, {{0, 0}, {1, -1}, {2, -2}, {3, -3}}},
        {{4, 7}, {4, 4}, {{4, 7}, {4, 6}, {4, 5}, {4, 4}}},
        {{1, 9}, {3, 9}, {{1, 9}, {2, 9}, {3, 9}}},
        {{6, 6}, {6, 6}, {{6, 6}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Line(c.from, c.to), c.points) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
}

TEST_F(PathMover, SineArcsTakeOnePointPerAngleStep)
{
    CPathMover m;
    m.AddSineArc(CPoint(10, 100), 90, 80, 1, 20);  // the last angle below the first
    EXPECT_TRUE(m.Points().empty());
    m.AddSineArc(CPoint(10, 100), 45, 45, 5, 20);
    // The sine is subtracted because y grows downwards: 100 - 20 * sin 45° is about 85.9, giving
    // 86. Equal first and last angles still make one point.
    EXPECT_EQ(m.Points(), (Points{{10, 86}}));
    m.ClearPath();
    m.AddSineArc(CPoint(0, 0), 180, 270, 45, 20);
    // Angles 180, 225 and 270 have sines 0, -0.71 and -1, so y goes 0, 14, 20 while x stays. The
    // last angle is included.
    EXPECT_EQ(m.Points(), (Points{{0, 0}, {0, 14}, {0, 20}}));
    m.ClearPath();
    m.AddSineArc(CPoint(0, 0), 0, 10, 0, 20);  // a step of 0 would never end
    EXPECT_TRUE(m.Points().empty());
}

// The first argument is the widest offset in pixels. The second is a rate, where 100 minus the
// rate is the number of points for each pixel of sideways movement.
TEST_F(PathMover, WobbleIsATriangleWaveThatShrinksEveryFifthTurn)
{
    CPathMover m;
    m.Wobble(2, 70);  // no points: nothing
    m.AddLine(CPoint(0, 0), CPoint(0, 12));
    m.Wobble(2, 99);  // one pixel a point
    std::vector<int> xs;
    for (const CPoint& p : m.Points())
        xs.push_back(p.x);
    // With a width of 2 a full wave takes 4 * 2 = 8 points, so x is back at 0 and rising at point
    // 8.
    EXPECT_EQ(xs, (std::vector<int>{0, 1, 2, 1, 0, -1, -2, -1, 0, 1, 2, 1, 0}));
    CPathMover slow;
    slow.AddLine(CPoint(0, 0), CPoint(0, 70));
    // 100 - 70 leaves 30 points a pixel. The samples at 29 and 31 lie on either side of a change,
    // and point 61 lies just past the next.
    slow.Wobble(1, 70);  // one pixel every 30 points
    EXPECT_EQ(slow.Points()[0].x, 0);
    EXPECT_EQ(slow.Points()[29].x, 1);
    EXPECT_EQ(slow.Points()[31].x, 0);
    EXPECT_EQ(slow.Points()[61].x, -1);
    CPathMover shrinking;
    shrinking.AddLine(CPoint(0, 0), CPoint(0, 60));
    // A width of 3 at one pixel a point makes a wave of 12 points, which puts the fifth top at 3 +
    // 4 * 12 = 51, inside the line's 61 points.
    shrinking.Wobble(3, 99);
    // Turns at the top at points 3, 15, 27, 39 and 51; after the fifth the wave is narrower.
    int widest = 0;
    for (std::size_t i = 0; i < shrinking.Points().size(); ++i)
        if (i > 51)
            widest = std::max(widest, shrinking.Points()[i].x);
    EXPECT_EQ(shrinking.Points()[51].x, 3);
    EXPECT_EQ(widest, 2);
    CPathMover never;
    never.AddLine(CPoint(0, 0), CPoint(0, 5));
    never.Wobble(2, 100);  // the whole rate would divide by 0
    EXPECT_EQ(never.Points().size(), 6u);
}

// A speed of 1000 is 1000 points a second, so one point a millisecond. An update signals only the
// point it arrives at: 16 ms give the single position (16, 0), not the fifteen points passed on
// the way.
TEST_F(PathMover, RunsAtItsSpeedKeepsShortTimeAndEndsOnTheLastPoint)
{
    CPathMover m;
    m.AddLine(CPoint(0, 0), CPoint(100, 0));
    Points seen;
    int ends = 0, marks = 0;
    m.position.connect([&](CPoint p) { seen.push_back(p); });
    m.end.connect([&] { ++ends; });
    m.mark.connect([&] { ++marks; });
    m.markIndex = 30;
    m.SetSpeed(1000);
    m.Update();  // fixes the time
    EXPECT_TRUE(seen.empty());
    At(50016);
    m.Update();
    EXPECT_EQ(m.Index(), 16u);
    EXPECT_EQ(seen, (Points{{16, 0}}));
    // Below half a point nothing moves, and the time adds up.
    CPathMover slow;
    slow.AddLine(CPoint(0, 0), CPoint(10, 0));
    slow.SetSpeed(1000);
    At(60000);
    slow.Update();
    At(60000);
    slow.Update();
    EXPECT_EQ(slow.Index(), 0u);
    At(60001);
    slow.Update();
    EXPECT_EQ(slow.Index(), 1u);
    // The mark comes on every update from its index on.
    At(50029);
    // The other mover took the clock on to 60001, but m counts from its own last update at 50016.
    // The 13 ms since then bring it from index 16 to 29, one short of the mark.
    m.Update();
    EXPECT_EQ(marks, 0);
    At(50030);
    m.Update();
    At(50031);
    m.Update();
    EXPECT_EQ(marks, 2);
    At(51000);
    // The time since the last update would lead far past the path, so the mover stops at its last
    // point and signals the end once.
    m.Update();
    EXPECT_EQ(seen.back(), CPoint(100, 0));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(m.IsRunning());
    At(52000);
    m.Update();
    EXPECT_EQ(ends, 1);

    // Without points there is nothing to wait for, so the first update already signals the end and
    // stops the run.
    CPathMover empty;
    int emptyEnds = 0;
    empty.end.connect([&] { ++emptyEnds; });
    empty.SetSpeed(1000);
    empty.Update();
    EXPECT_EQ(emptyEnds, 1);
    EXPECT_FALSE(empty.IsRunning());

    CPathMover one;
    one.AddLine(CPoint(4, 4), CPoint(4, 4));
    Points oneSeen;
    int oneEnds = 0;
    one.position.connect([&](CPoint p) { oneSeen.push_back(p); });
    // Checks inside the end handler that the only point was signalled before the end.
    one.end.connect([&] {
        ++oneEnds;
        EXPECT_EQ(oneSeen.size(), 1u);
    });
    one.SetSpeed(1000);
    At(70000);
    one.Update();
    At(70001);
    one.Update();
    EXPECT_EQ(oneSeen, (Points{{4, 4}}));
    EXPECT_EQ(oneEnds, 1);
}

// The 10 ms take the mover to its last point, where the end would follow the position. Update
// therefore has to notice that the position handler deleted the mover before it goes on.
TEST_F(PathMover, AHandlerMayDeleteTheMover)
{
    auto* m = new CPathMover;
    m->AddLine(CPoint(0, 0), CPoint(10, 0));
    m->position.connect([&](CPoint) {
        delete m;
        m = nullptr;
    });
    m->SetSpeed(1000);
    m->Update();
    At(50010);
    m->Update();
    EXPECT_EQ(m, nullptr);
}

// An entry stands at origin + place - view - hot spot, the hot spot being the last argument of
// Add. The probes are created with new and end through Destroy, most of them as children of root.
TEST(KeyedDrawableList, PlacesRefusesRemovesHitsAndResets)
{
    NTestSupport::CVelHarness h;
    auto* root = new NTestSupport::CProbe("KDL_root", nullptr, nullptr, 0, 0, 800, 600);
    root->Create();
    auto make = [&](const char* name) {
        auto* d = new NTestSupport::CProbe(name, root, nullptr, 0, 0, 20, 10);
        d->Create();
        return d;
    };
    CKeyedDrawableList list;
    list.origin = CPoint(100, 50);
    list.viewLeft = 30;
    list.viewTop = 5;
    auto* a = make("KDL_a");
    auto* b = make("KDL_b");
    ASSERT_TRUE(list.Add(7, a, CPoint(40, 20), CPoint(10, 5)));
    CPoint p;
    a->Pos(p);
    EXPECT_EQ(p, CPoint(100 + 40 - 30 - 10, 50 + 20 - 5 - 5));
    EXPECT_FALSE(list.Add(7, b, CPoint(0, 0), CPoint(0, 0))) << "a key already listed";
    EXPECT_FALSE(list.Add(0, nullptr, CPoint(0, 0), CPoint(0, 0)));
    auto* d = make("KDL_d");
    EXPECT_TRUE(list.Add(0, b, CPoint(0, 0), CPoint(0, 0)));
    EXPECT_TRUE(list.Add(0, d, CPoint(0, 0), CPoint(0, 0))) << "key 0 may repeat";
    // Remove hands back the drawable it took out, or null for a key that is not listed. The
    // entries of key 7 and of d remain.
    EXPECT_EQ(list.Remove(0), b) << "the first entry of key 0";
    EXPECT_EQ(list.Remove(3), nullptr);
    ASSERT_EQ(list.Entries().size(), 2u);

    // Hits: enabled entries whose drawable holds the point, edges included.
    std::vector<CKeyedDrawableList::SEntry*> hits;
    list.CollectHits(CPoint(100 + 20, 60 + 10), hits);  // a stands at (100, 60), d at (70, 45)
    ASSERT_EQ(hits.size(), 1u) << "edges included";
    EXPECT_EQ(hits[0]->key, 7u);
    hits.clear();
    list.CollectHits(CPoint(100 + 21, 60), hits);
    EXPECT_TRUE(hits.empty()) << "one past the right edge";
    list.CollectHits(CPoint(80, 50), hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->drawable, d);
    hits.clear();
    // The point (105, 65) lies inside a, so only the cleared flag keeps it out of the hits.
    list.Find(7)->enabled = false;
    list.CollectHits(CPoint(105, 65), hits);
    EXPECT_TRUE(hits.empty());

    // A drawable deleted elsewhere is forgotten; Reset destroys the rest and keeps the origin.
    d->Destroy();
    h.Frame();
    // Connected only so that the empty signal after Reset shows that the slots were dropped too.
    list.hit.connect([](std::uint32_t, NVelLib::CDrawable*) {});
    list.Reset();
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_TRUE(list.hit.empty());
    EXPECT_EQ(list.viewLeft, 0);
    EXPECT_TRUE(list.hideOutsideView);
    EXPECT_FALSE(list.depthSort || list.toBackInView || list.toFrontInView);
    auto* c = make("KDL_c");
    ASSERT_TRUE(list.Add(1, c, CPoint(10, 10), CPoint(5, 5)));
    c->Pos(p);
    // The view offset is back at 0 and the origin is kept: 100 + 10 - 5 = 105 and 50 + 10 - 5 =
    // 55.
    EXPECT_EQ(p, CPoint(105, 55));
    list.Remove(1);
    root->Destroy();
    h.Frame();
}

// ShowEntryScreen does nothing while an entry has no screen. Afterwards it runs from the fade's
// end signal, and with false the copy is not visible once Finish returns. The test destroys the
// copy itself.
TEST(TimedMove, ShowsItsScreenCopyAtTheFadesEnd)
{
    NTestSupport::CVelHarness h;
    CTimedMove entry;
    EXPECT_EQ(entry.shipIndex, -1);
    CTimedMove::ShowEntryScreen(&entry, true);  // no copy: nothing
    auto* copy = new NTestSupport::CProbe("TM_copy", nullptr, nullptr, 0, 0, 10, 10);
    copy->Create();
    entry.screen = copy;
    entry.fade.Start(0, 255, 100, false, 0);
    entry.fade.signalEnd.connect([&] { CTimedMove::ShowEntryScreen(&entry, false); });
    entry.fade.Step();
    entry.fade.Finish();
    EXPECT_FALSE(copy->IsVisible());
    copy->Destroy();
    h.Frame();
}
