// The line geometry of sea-map ways: the three parallel lines, the mitred band, the intersection
// of two lines and the offset corners of a segment.
#include "screens/seamap/CLineStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

CPosList Way(std::initializer_list<std::pair<int, int>> points)
{
    CPosList list;
    for (const auto& [x, y] : points)
        list.AddXY(x, y);
    return list;
}

std::string Text(const std::vector<CPoint>& line)
{
    std::string s;
    for (const CPoint& p : line)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

TEST(LineStrip, ParallelLinesOffsetFlatSegmentsVerticallyAndOthersHorizontally)
{
    struct Case {
        const char* label;
        CPosList way;
        CPoint pos;
        CRect bounds;
        const char* line0;
        const char* line1;
        const char* line2;
    };
    const std::vector<Case> cases = {
        {"flat", Way({{10, 10}, {20, 10}}), {10, 9}, {0, 0, 2, 10}, "(0,2)(10,2)", "(0,1)(10,1)", "(0,0)(10,0)"},
        {"45 degrees", Way({{0, 0}, {5, 5}}), {-1, 0}, {0, 0, 5, 7}, "(2,0)(7,5)", "(1,0)(6,5)", "(0,0)(5,5)"},
        {"vertical", Way({{4, 0}, {4, 3}}), {3, 0}, {0, 0, 3, 2}, "(2,0)(2,3)", "(1,0)(1,3)", "(0,0)(0,3)"},
        // |dx| one above |dy|: flat.
        {"one flatter than steep",
         Way({{0, 10}, {4, 13}}),
         {0, 9},
         {0, 0, 5, 4},
         "(0,2)(4,5)",
         "(0,1)(4,4)",
         "(0,0)(4,3)"},
        {"three positions",
         Way({{0, 10}, {10, 10}, {10, 20}}),
         {0, 9},
         {0, 0, 11, 11},
         "(0,2)(10,2)(11,1)(11,11)",
         "(0,1)(10,1)(10,1)(10,11)",
         "(0,0)(10,0)(9,1)(9,11)"},
    };
    for (const Case& c : cases) {
        CParallelLineStrip strip;
        strip.SetPoints(c.way);
        EXPECT_EQ(strip.Count(), 2 * c.way.Length() - 2) << c.label;
        EXPECT_EQ(strip.GetPos(), c.pos) << c.label;
        EXPECT_EQ(strip.GetBounds(), c.bounds) << c.label;
        EXPECT_EQ(Text(strip.Line(0)), c.line0) << c.label;
        EXPECT_EQ(Text(strip.Line(1)), c.line1) << c.label;
        EXPECT_EQ(Text(strip.Line(2)), c.line2) << c.label;
    }
}

TEST(LineStrip, CopyLinesCopiesAtMostCountAndNothingForANegativeCount)
{
    CParallelLineStrip strip;
    std::vector<CPoint> a(6, CPoint(-7, -7)), b(6, CPoint(-7, -7)), c(6, CPoint(-7, -7));
    strip.CopyLines(a.data(), b.data(), c.data(), 6);  // not built
    EXPECT_EQ(a[0], CPoint(-7, -7));
    strip.SetPoints(Way({{0, 0}, {10, 0}, {20, 0}}));
    strip.CopyLines(a.data(), b.data(), c.data(), -1);
    EXPECT_EQ(b[0], CPoint(-7, -7));
    strip.CopyLines(a.data(), b.data(), c.data(), 6);
    EXPECT_EQ(Text(b), "(0,1)(10,1)(10,1)(20,1)(-7,-7)(-7,-7)");
    EXPECT_EQ(Text(a), "(0,2)(10,2)(10,2)(20,2)(-7,-7)(-7,-7)");
    std::fill(c.begin(), c.end(), CPoint(-7, -7));
    strip.CopyLines(a.data(), b.data(), c.data(), 1);
    EXPECT_EQ(Text(c), "(0,0)(-7,-7)(-7,-7)(-7,-7)(-7,-7)(-7,-7)");
    // One position makes no segment.
    strip.SetPoints(Way({{3, 3}}));
    EXPECT_EQ(strip.Count(), 0);
    EXPECT_TRUE(strip.Line(1).empty());
}

TEST(LineStrip, IntersectLinesMeetsOrThrowsForParallelLinesWithoutSharedEnds)
{
    struct Case {
        const char* label;
        CPoint a1, a2, b1, b2;
        bool meets;
        CPoint at;
    };
    const std::vector<Case> cases = {
        {"crossing", {0, 0}, {10, 0}, {5, -5}, {5, 5}, true, {5, 0}},
        {"beyond the segments", {0, 0}, {10, 0}, {20, -5}, {20, 5}, true, {20, 0}},
        {"parallel", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false, {}},
        {"collinear end to start", {0, 0}, {10, 0}, {10, 0}, {20, 0}, true, {10, 0}},
        {"collinear start to start", {0, 0}, {10, 0}, {0, 0}, {-5, 0}, true, {0, 0}},
        {"collinear end to end", {0, 0}, {10, 0}, {20, 0}, {10, 0}, true, {10, 0}},
        {"collinear apart", {0, 0}, {10, 0}, {20, 0}, {30, 0}, false, {}},
    };
    for (const Case& c : cases) {
        if (c.meets)
            EXPECT_EQ(IntersectLines(c.a1, c.a2, c.b1, c.b2), c.at) << c.label;
        else
            EXPECT_THROW(IntersectLines(c.a1, c.a2, c.b1, c.b2), CExceptionNoIntersection) << c.label;
    }
}

TEST(LineStrip, OffsetSegmentPutsTheCornersOnTheNormal)
{
    CPoint q[4];
    OffsetSegment({0, 0}, {10, 0}, 1, q);
    EXPECT_EQ(q[0], CPoint(0, -1));
    EXPECT_EQ(q[1], CPoint(10, -1));
    EXPECT_EQ(q[2], CPoint(10, 1));
    EXPECT_EQ(q[3], CPoint(0, 1));
    OffsetSegment({0, 0}, {0, 10}, 3, q);
    EXPECT_EQ(q[0], CPoint(3, 0));
    EXPECT_EQ(q[3], CPoint(-3, 0));
}

TEST(LineStrip, MitredJointsMeetAtTheEdgesIntersectionsAndTurnsBackStayUnmitred)
{
    struct Case {
        const char* label;
        CPosList way;
        // Vertices 2 (first segment's q1), 3 (its q2), 4 (second's q0), 5 (its q3), before the
        // shift by the position.
        CPoint v2, v3, v4, v5;
    };
    const std::vector<Case> cases = {
        {"straight", Way({{0, 0}, {10, 0}, {20, 0}}), {10, -1}, {10, 1}, {10, -1}, {10, 1}},
        {"right angle", Way({{0, 0}, {10, 0}, {10, 10}}), {11, -1}, {9, 1}, {11, -1}, {9, 1}},
        {"turn back", Way({{0, 0}, {10, 0}, {0, 0}}), {10, -1}, {10, 1}, {10, 1}, {10, -1}},
    };
    for (const Case& c : cases) {
        CMitredLineStrip strip;
        strip.SetPoints(c.way);
        ASSERT_EQ(strip.VertexCount(), 8) << c.label;
        ASSERT_EQ(strip.IndexCount(), 12) << c.label;
        EXPECT_EQ(strip.HalfWidth(), 1);
        const CPoint pos = strip.GetPos();
        auto at = [&](int i) {
            const NVantorra::Vertex2D& v = strip.Vertices()[std::size_t(i)];
            return CPoint(static_cast<int>(v.x) + pos.x, static_cast<int>(v.y) + pos.y);
        };
        EXPECT_EQ(at(2), c.v2) << c.label;
        EXPECT_EQ(at(3), c.v3) << c.label;
        EXPECT_EQ(at(4), c.v4) << c.label;
        EXPECT_EQ(at(5), c.v5) << c.label;
        EXPECT_EQ(strip.Vertices()[4].v, 1.0f);
        EXPECT_EQ(strip.Vertices()[5].v, 0.0f);
        const std::vector<std::uint16_t> second(strip.Indices().begin() + 6, strip.Indices().end());
        EXPECT_EQ(second, (std::vector<std::uint16_t>{4, 5, 6, 5, 6, 7})) << c.label;
    }
    // Equal neighbours are passed over rather than divided by a zero length.
    CMitredLineStrip strip;
    strip.SetPoints(Way({{0, 0}, {0, 0}, {10, 0}}));
    EXPECT_EQ(strip.VertexCount(), 4);
}

TEST(LineStrip, RoundCornersKeepsTheEndsAndRebuildsFromTheRoundedWay)
{
    CParallelLineStrip strip;
    strip.SetPoints(Way({{0, 0}, {50, 0}}));
    strip.RoundCorners();
    EXPECT_EQ(strip.Points().Length(), 2);
    strip.SetPoints(Way({{0, 0}, {100, 0}, {100, 100}}));
    strip.RoundCorners();
    ASSERT_GT(strip.Points().Length(), 3);
    EXPECT_EQ(strip.Points()[0], MapPos(0, 0));
    EXPECT_EQ(strip.Points().Back(), MapPos(100, 100));
    EXPECT_EQ(strip.Count(), 2 * strip.Points().Length() - 2);
}

}  // namespace
