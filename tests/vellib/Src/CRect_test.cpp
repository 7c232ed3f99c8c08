/*
 * Pins down the edge rules of CRect: the constructor takes top, left, bottom, right, while
 * FromXYWH and Intersect take x, y, width, height. Edges that would leave the 32-bit range stop at
 * its ends.
 */
#include "Src/CRect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using NVelLib::CPoint;
using NVelLib::CRect;

TEST(CRect, GeometryFollowsTopLeftBottomRight)
{
    CRect r = CRect::FromXYWH(10, 20, 30, 40);
    EXPECT_EQ(r, CRect(20, 10, 60, 40));
    EXPECT_EQ(r.Width(), 30);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_TRUE(r.Contains(CPoint(10, 20)));
    // The right and bottom edges belong to the rectangle: x 40 is inside, 41 is not.
    EXPECT_TRUE(r.Contains(CPoint(40, 60)));
    EXPECT_FALSE(r.Contains(CPoint(41, 60)));
    EXPECT_EQ(r.ExchangeAxes(), CRect(10, 20, 40, 60));
    r.Offset(CPoint(1, 2));
    EXPECT_EQ(r, CRect(22, 11, 62, 41));
}

TEST(CRect, IntersectClampsEdgesAndEmptiesWithoutOverlap)
{
    const CRect r = CRect::FromXYWH(0, 0, 100, 100);
    EXPECT_EQ(r.Intersect(50, 50, 100, 100), CRect(50, 50, 100, 100));
    EXPECT_EQ(r.Intersect(200, 0, 10, 10), CRect());
    EXPECT_EQ(CPoint::INVALID(), CPoint(-1, -1));
}

TEST(CRect, EdgesStayAtTheEndsOfTheRangeInsteadOfWrapping)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    CRect r = CRect::FromXYWH(kMax - 1, kMin + 1, 10, -10);
    // Left is max - 1, so adding 10 stops at max; top is min + 1, so adding -10 stops at min.
    EXPECT_EQ(r, CRect(kMin + 1, kMax - 1, kMin, kMax));
    r.Offset(CPoint(kMax, kMin));
    EXPECT_EQ(r, CRect(kMin, kMax, kMin, kMax));
    // The true distance is about twice max, so the width is held at max.
    EXPECT_EQ(CRect(0, kMin, 0, kMax).Width(), kMax);
    EXPECT_EQ(CRect(kMax, 0, kMin, 0).Height(), kMax);
    // One below the end still adds exactly.
    CRect edge(0, kMax - 2, 0, kMax - 2);
    edge.Offset(CPoint(1, 0));
    EXPECT_EQ(edge.right, kMax - 1);
}
