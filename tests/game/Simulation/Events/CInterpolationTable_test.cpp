/*
 * Checks a table of (x, y) points that is read as a piecewise linear curve. Points go in by
 * strictly rising x, and Evaluate interpolates between neighbours and holds the first or last y
 * outside their range. The tests also cover the empty table, refused points, storage growth in
 * steps of ten and a NaN argument. Each test builds its own table, so none depends on another.
 */
#include "Simulation/Events/CInterpolationTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(InterpolationTable, EmptyTableYieldsZero)
{
    CInterpolationTable table;
    EXPECT_EQ(table.Evaluate(3.0), 0.0);
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.GetCapacity(), 0u);
}

TEST(InterpolationTable, EvaluatesAtBetweenAndBeyondThePoints)
{
    CInterpolationTable table;
    ASSERT_TRUE(table.AddPoint(0.0, 10.0));
    ASSERT_TRUE(table.AddPoint(10.0, 20.0));
    ASSERT_TRUE(table.AddPoint({20.0, 0.0}));
    // Between two points the value follows the straight line: at x = 15 it is 20 + (0 - 20) * (15
    // - 10) / (20 - 10) = 10.
    const struct {
        const char* label;
        double x;
        double y;
    } cases[] = {
        {"below the first point", -3.0, 10.0}, {"at the first point", 0.0, 10.0},
        {"between the first two", 5.0, 15.0},  {"at an inner point", 10.0, 20.0},
        {"between the last two", 15.0, 10.0},  {"at the last point", 20.0, 0.0},
        {"beyond the last point", 25.0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(table.Evaluate(c.x), c.y) << c.label;
}

TEST(InterpolationTable, TwoPointCurveOfTheExample)
{
    CInterpolationTable table;
    table.AddPoint(0.0, 10.0);
    table.AddPoint(10.0, 20.0);
    EXPECT_DOUBLE_EQ(table.Evaluate(5.0), 15.0);
    EXPECT_DOUBLE_EQ(table.Evaluate(-3.0), 10.0);
    EXPECT_DOUBLE_EQ(table.Evaluate(12.0), 20.0);
}

TEST(InterpolationTable, AnXNotAboveTheLastIsRefusedAndChangesNothing)
{
    CInterpolationTable table;
    ASSERT_TRUE(table.AddPoint(5.0, 1.0));
    // An equal x is refused like a smaller one, so no two points share an x and no interpolation
    // divides by a zero width.
    EXPECT_FALSE(table.AddPoint(5.0, 2.0));
    EXPECT_FALSE(table.AddPoint(4.0, 3.0));
    EXPECT_EQ(table.GetCount(), 1u);
    EXPECT_EQ(table.GetPoint(0).y, 1.0);
    EXPECT_EQ(table.Evaluate(100.0), 1.0);
}

TEST(InterpolationTable, GrowsByTenAndKeepsEveryPoint)
{
    CInterpolationTable table;
    std::uint32_t grown = 0;
    std::uint32_t capacity = table.GetCapacity();
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(table.AddPoint(i, i * 2.0));
        // The capacity changes at i = 0, 10 and 20, to 10, 20 and 30, so 25 points take three
        // growths.
        if (table.GetCapacity() != capacity) {
            ++grown;
            capacity = table.GetCapacity();
            EXPECT_EQ(capacity, grown * 10u);
        }
    }
    EXPECT_EQ(grown, 3u);
    EXPECT_EQ(table.GetCapacity(), 30u);
    ASSERT_EQ(table.GetCount(), 25u);
    for (std::uint32_t i = 0; i < 25; ++i) {
        EXPECT_EQ(table.GetPoint(i).x, double(i));
        EXPECT_EQ(table.GetPoint(i).y, i * 2.0);
    }
    // Lies between (23, 46) and (24, 48), both stored after the last growth.
    EXPECT_DOUBLE_EQ(table.Evaluate(23.5), 47.0);
}

TEST(InterpolationTable, NotANumberStaysInsideTheTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CInterpolationTable one;
    one.AddPoint(1.0, 7.0);
    EXPECT_EQ(one.Evaluate(nan), 7.0);

    CInterpolationTable three;
    three.AddPoint(0.0, 0.0);
    three.AddPoint(1.0, 1.0);
    three.AddPoint(2.0, 2.0);
    // With several points NaN carries through to the result, while a single point gives its y for
    // it.
    EXPECT_TRUE(std::isnan(three.Evaluate(nan)));
}
