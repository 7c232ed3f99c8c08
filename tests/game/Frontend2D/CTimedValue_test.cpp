/*
 * Drives a value that moves between two ends over a set time, using a fake clock instead of real
 * waiting. A test calls Start, connects its slots, then sets the clock with At and calls Step,
 * which works out the new value from the time passed and emits the signals. Values are whole
 * numbers, so most checks are about what happens to time that does not fill a unit.
 */
#include "Frontend2D/CTimedValue.h"

#include "Win32Compat.h"
#include "support/DeathCount.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The clock override is set through a free function and not held by the fixture, so TearDown has
// to clear it.
struct TimedValue : ::testing::Test {
    DWORD now = 5000;
    void At(DWORD ms) { NWin32::SetTimeOverride(now = ms); }
    void TearDown() override { NWin32::SetTimeOverride(std::nullopt); }
    void SetUp() override { At(5000); }
};

}  // namespace

TEST_F(TimedValue, FadeReachesHalfAtHalfTimeAndTheEndOnceAtTheEnd)
{
    CTimedValue v;
    EXPECT_EQ(v.Start(0, 255, 500, false, 0), CTimedValue::DIR_RISING);
    int ends = 0;
    std::vector<int> values;
    v.signalEnd.connect([&] { ++ends; });
    v.signalValue.connect([&](int x) { values.push_back(x); });
    v.Step();  // the first step starts the clock
    for (DWORD t = 5010; t <= 5250; t += 10) {
        At(t);
        v.Step();
    }
    // Each 10 ms step is worth 5.1 units, so dropping the fraction 25 times would give 125.
    // Reaching 127 (of 127.5) shows that unused time is carried over.
    EXPECT_EQ(v.Value(), 127);
    for (DWORD t = 5260; t <= 5500; t += 10) {
        At(t);
        v.Step();
    }
    EXPECT_EQ(v.Value(), 255);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(values.back(), 255);
    At(5600);
    v.Step();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(v.Direction(), CTimedValue::DIR_IDLE);
}

TEST_F(TimedValue, ShortStepsMoveNothingButKeepTheirTime)
{
    CTimedValue v;
    v.Start(100, 90, 1000, false, 0);  // 100 ms per unit
    v.Step();
    At(5099);
    v.Step();
    EXPECT_EQ(v.Value(), 100);
    At(5100);
    v.Step();
    EXPECT_EQ(v.Value(), 99);
    At(5299);  // the 99 ms left from the last step are kept
    v.Step();
    EXPECT_EQ(v.Value(), 98);
    // One more millisecond fills up the 99 ms kept. If the step at 5299 had restarted the count,
    // this unit would not fall before 5399.
    At(5300);
    v.Step();
    EXPECT_EQ(v.Value(), 97);
}

TEST_F(TimedValue, EqualEndsGoIdleAndLaterHandlersHearNothing)
{
    CTimedValue v;
    EXPECT_EQ(v.Start(7, 7, 100, true, 0), CTimedValue::DIR_IDLE);
    int calls = 0;
    v.signalEnd.connect([&] { ++calls; });
    v.signalValue.connect([&](int) { ++calls; });
    At(6000);
    v.Step();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(v.Value(), 7);
}

TEST_F(TimedValue, BounceRunsBackAndForthWithoutAnEnd)
{
    CTimedValue v;
    v.Start(0, 10, 100, true, 0);
    v.Step();
    At(5100);
    v.Step();  // reaches 10 and turns (the turn disconnects the signals)
    int ends = 0;
    v.signalEnd.connect([&] { ++ends; });
    EXPECT_EQ(v.Value(), 10);
    EXPECT_EQ(v.Direction(), CTimedValue::DIR_FALLING);
    // The clock still stands at 5100, so the way back is timed from here and 5150 is its halfway
    // point.
    v.Step();
    At(5150);
    v.Step();
    EXPECT_EQ(v.Value(), 5);
    At(5200);
    v.Step();
    EXPECT_EQ(v.Value(), 0);
    EXPECT_EQ(v.Direction(), CTimedValue::DIR_RISING);
    EXPECT_EQ(ends, 0);
}

TEST_F(TimedValue, DelayStartsTheMoveOnTheFirstStepAfterIt)
{
    CTimedValue v;
    v.Start(0, 100, 100, false, 50);
    EXPECT_TRUE(v.IsWaiting());
    At(5049);
    v.Step();
    EXPECT_TRUE(v.IsWaiting());
    At(5080);
    v.Step();  // measured from this step
    EXPECT_FALSE(v.IsWaiting());
    EXPECT_EQ(v.Value(), 0);
    // 50 ms after the step at 5080 gives 50. Counting from the end of the delay at 5050 would give
    // 80.
    At(5130);
    v.Step();
    EXPECT_EQ(v.Value(), 50);
}

TEST_F(TimedValue, WideRangesOverLongTimesDoNotOverflowAndZeroDurationJumps)
{
    CTimedValue v;
    // Halfway, range times elapsed time is 2000000000 x 50000, or 10^14, which does not fit in 32
    // bits.
    v.Start(0, 2000000000, 100000, false, 0);
    v.Step();
    At(5000 + 50000);
    v.Step();
    EXPECT_EQ(v.Value(), 1000000000);

    v.Start(3, 9, 0, false, 0);
    int ends = 0;
    v.signalEnd.connect([&] { ++ends; });
    v.Step();
    EXPECT_EQ(v.Value(), 9);
    EXPECT_EQ(ends, 1);
}

TEST_F(TimedValue, AValueHandlerMayDeleteOrRestartTheValue)
{
    int deaths = 0;
    auto* v = new NTestSupport::CDeathCounted<CTimedValue>(deaths);
    v->Start(0, 10, 100, false, 0);
    v->signalValue.connect([&](int x) {
        if (x == 10)
            delete v;
    });
    // A slot after the deleting one still gets the value, at the end and within the run.
    std::vector<int> later;
    v->signalValue.connect([&](int x) { later.push_back(x); });
    v->Step();
    At(5200);
    v->Step();  // ASan would report the finish after the delete
    EXPECT_EQ(deaths, 1);
    // This one dies in the middle of its run: its clock starts at 5200, so at 5250 the value is 5.
    auto* u = new NTestSupport::CDeathCounted<CTimedValue>(deaths);
    u->Start(0, 10, 100, false, 0);
    u->signalValue.connect([&](int) { delete u; });
    u->signalValue.connect([&](int x) { later.push_back(x); });
    u->Step();
    At(5250);
    u->Step();
    EXPECT_EQ(later, (std::vector<int>{10, 5}));
    EXPECT_EQ(deaths, 2);

    CTimedValue w;
    w.Start(0, 10, 100, false, 0);
    int ends = 0;
    // The restart happens while the finishing step is still emitting its 10. The old run must then
    // neither emit its end nor write 10 over the new start value of 50.
    w.signalValue.connect([&](int) { w.Start(50, 60, 100, false, 0); });
    w.signalEnd.connect([&] { ++ends; });
    w.Step();
    At(5400);
    w.Step();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(w.Value(), 50);
    EXPECT_EQ(w.Direction(), CTimedValue::DIR_RISING);
}
