#include "Frontend2D/DialogStyles.h"

#include <gtest/gtest.h>

using namespace NDialogStyles;

TEST(DialogStyles, HeightsSnapToTheStylesSteps)
{
    struct Case {
        int style;
        std::int32_t requested;
        bool roundUp;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, 500, true, 541},  // 181 + 6 x 60
        {0, 500, false, 481},  // whole steps only
        {0, 241, true, 241},  // exactly one step
        {0, 242, true, 301},  // one above: the next step
        {0, 240, true, 241},  // one below
        {0, 181, true, 181},  // the base itself
        {0, 100, true, 181},  // below the base
        {0, 900, true, 541},  // capped at 500 first
        {0, -5, true, 541},  // a negative request counts as above the cap
        {1, 500, true, 543},  // 147 + 6 x 66
        {2, 333, true, 333},  // steps of 1
        {7, 500, true, 541},  // an unknown style is style 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(SteppedHeight(c.style, c.requested, c.roundUp), c.expected) << c.style << " " << c.requested;
    EXPECT_STREQ(DialogStyle(2).prefix, "AD3");
}
