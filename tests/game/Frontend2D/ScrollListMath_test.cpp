#include "Frontend2D/ScrollListMath.h"

#include <gtest/gtest.h>

using namespace NScrollList;

namespace {

// Ten entries of 30 px in a 120 px area: four to a page, 180 px to scroll.
constexpr int kCount = 10;
constexpr std::int32_t kEntry = 30;
constexpr std::int32_t kArea = 120;
constexpr std::int32_t kExtent = kCount * kEntry - kArea;

std::int32_t Offset(int index, int mode)
{
    return OffsetForEntry(index, mode, EntriesPerPage(kArea, kEntry, 0), kCount, kEntry, 0, kArea, kExtent);
}

}  // namespace

TEST(ScrollListMath, TenEntriesInAFourEntryArea)
{
    EXPECT_EQ(EntriesPerPage(kArea, kEntry, 0), 4u);
    EXPECT_EQ(EntriesPerPage(kArea, kEntry, 1), 3u);
    EXPECT_EQ(EntriesPerPage(kArea, 0, 0), 0u);

    // Down from the fourth entry: the fifth comes to the bottom.
    EXPECT_EQ(ArrowTarget(3, kCount, 0x28), 4);
    EXPECT_EQ(Offset(4, kModeBottom), 30);
    // Up onto an entry partly above the area (top -10): not fully visible, it goes to the top.
    EXPECT_FALSE(FullyVisible(-10, kEntry, kArea));
    EXPECT_TRUE(FullyVisible(90, kEntry, kArea));
    EXPECT_FALSE(FullyVisible(91, kEntry, kArea));
    EXPECT_EQ(Offset(2, kModeTop), 60);
    // Page down with entries 0-3 visible: the last visible one goes to the top.
    EXPECT_EQ(Offset(3, kModeTop), 90);
    EXPECT_EQ(Offset(4, kModeMiddle), 60);
    // Near the end the offset stops at the extent; near the start at 0.
    EXPECT_EQ(Offset(9, kModeTop), kExtent);
    EXPECT_EQ(Offset(0, kModeBottom), 0);

    // The selection stops at both ends and other keys leave it.
    EXPECT_EQ(ArrowTarget(9, kCount, 0x28), -1);
    EXPECT_EQ(ArrowTarget(0, kCount, 0x26), -1);
    EXPECT_EQ(ArrowTarget(5, kCount, 0x26), 4);
    EXPECT_EQ(ArrowTarget(5, kCount, 0x0D), -1);
    EXPECT_EQ(ArrowTarget(-1, kCount, 0x28), -1);
}

TEST(ScrollListMath, TheWheelStepsWithinTheBarsRange)
{
    EXPECT_EQ(WheelValue(0, -120, 30, 30, 0, kExtent), 30);
    EXPECT_EQ(WheelValue(30, 120, 30, 30, 0, kExtent), 0);
    EXPECT_EQ(WheelValue(0, 120, 30, 30, 0, kExtent), 0);  // clamped at the minimum
    EXPECT_EQ(WheelValue(170, -120, 30, 30, 0, kExtent), kExtent);  // and at the maximum
    EXPECT_EQ(WheelValue(5, 0, 30, 7, 0, kExtent), 0);  // a delta of 0 counts as upward
}
