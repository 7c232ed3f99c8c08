/*
 * Checks that a counter is created on the first request for its name, shared by later requests and
 * reported until Clear empties the manager. GetValues writes one line per counter, started or not.
 */
#include "Src/CPerformanceCounterManager.h"

#include <gtest/gtest.h>

using NVelLib::CPerformanceCounterManager;

TEST(CPerformanceCounterManager, CountersAreSharedByNameAndReported)
{
    CPerformanceCounterManager manager;
    std::string out = "x";
    manager.GetValues(out);
    // With no counters the string is left as it was, neither cleared nor added to.
    EXPECT_EQ(out, "x");

    auto* draw = manager.GetCounter("DrawLoop_Draw");
    EXPECT_EQ(manager.GetCounter("DrawLoop_Draw"), draw);
    EXPECT_NE(manager.GetCounter("AddDrawable"), draw);

    out.clear();
    manager.GetValues(out);
    // Ascending hash order; a fresh counter reports 0 calls and an average of 0 (not 0 / 0).
    const std::string fresh = "DrawLoop_Draw\tCallcount:\t0\tTimediff last call:\t0.000000 ms\tOverall-Time:\t0.000000 "
                              "ms\tAverage-Time:\t0.000000 ms\n";
    EXPECT_NE(out.find(fresh), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);

    draw->Start();
    draw->Stop();
    EXPECT_EQ(draw->m_callCount, 1);
    manager.Clear();
    out.clear();
    manager.GetValues(out);
    EXPECT_TRUE(out.empty());
}
