/*
 * Checks when timers fire, what remains of their time and what handlers may do to them while a
 * tick is running. The harness's frames advance the clock by a given number of milliseconds, and
 * the probe, as the target, writes a line into the harness's log for each timer event. Several
 * handlers remove, change or add timers from inside an event, which fixes what one tick may still
 * deliver. One test at the end drives the frame clock alone, over a time set by hand.
 */
#include "support/VelHarness.h"

#include "Src/CFrameClock.h"
#include "Src/CTimerManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

struct Timers : ::testing::Test {
    CVelHarness h;
    // Bound to the manager inside the harness, so the harness has to stay declared above it; the
    // probe likewise takes the address of the harness's log.
    CTimerManager& timers = *h.client.TimerManager();
    std::unique_ptr<CProbe> probe = std::make_unique<CProbe>("T", nullptr, &h.log);
    void SetUp() override { h.Frame(); }
    // Taking the log empties it, so a call counts the events since the last one.
    std::size_t Events()
    {
        std::size_t n = 0;
        for (const std::string& line : h.Take())
            n += line == "T:timer";
        return n;
    }
};

}  // namespace

TEST_F(Timers, RepeatingTimerFiresOncePerPeriodAndKeepsTheRemainder)
{
    void* t = timers.SetTimer(probe.get(), 100, true, false, 0);
    h.Frame(350);
    EXPECT_EQ(Events(), 3u);
    ASSERT_NE(timers.FindTimer(t), nullptr);
    // 350 ms hold three periods of 100; the 50 left over are kept, so another 50 complete the
    // fourth.
    EXPECT_EQ(timers.FindTimer(t)->elapsed, 50u);
    EXPECT_EQ(timers.TimeLeft(t), 50u);
    h.Frame(50);
    EXPECT_EQ(Events(), 1u);
}

TEST_F(Timers, OneShotFiresOnceAndIsFreedAtTheEndOfTheTick)
{
    void* t = timers.SetTimer(probe.get(), 100, false, false, 0);
    h.Frame(350);
    EXPECT_EQ(Events(), 1u);
    EXPECT_EQ(timers.FindTimer(t), nullptr);
    EXPECT_EQ(timers.ActiveCount(), 0u);
    EXPECT_FALSE(timers.RemoveTimer(t));
}

TEST_F(Timers, PeriodBoundaryFiresAtExactlyOnePeriod)
{
    timers.SetTimer(probe.get(), 100, true, false, 0);
    h.Frame(99);
    EXPECT_EQ(Events(), 0u);
    h.Frame(1);
    EXPECT_EQ(Events(), 1u);
    // The timer stands at 0 here, so 101 ms give one event and leave 1.
    h.Frame(101);
    EXPECT_EQ(Events(), 1u);
}

TEST_F(Timers, HandlerRemovingItsTimerStopsTheRemainingEvents)
{
    void* t = timers.SetTimer(probe.get(), 100, true, false, 0);
    bool again = false;
    probe->actions[CEvent::EV_TIMER] = [&](CProbe*) {
        // Three events are due in the 350 ms. The removal in the first one has to stop the other
        // two.
        timers.RemoveTimer(t);
        again = timers.RemoveTimer(t);  // removed earlier, not yet freed: found again
    };
    h.Frame(350);
    EXPECT_EQ(Events(), 1u);
    EXPECT_TRUE(again);
    EXPECT_FALSE(timers.RemoveTimer(t));  // freed at the end of the tick
}

TEST_F(Timers, HandlerRestartingItsTimerLeavesNoRemainder)
{
    void* t = timers.SetTimer(probe.get(), 100, true, false, 0);
    // The restart happens inside each event, yet the periods already due still fire. Just the
    // remainder of 50 is lost.
    probe->actions[CEvent::EV_TIMER] = [&](CProbe*) { timers.ChangeTimer(t, 100, true, false, 0); };
    h.Frame(350);
    EXPECT_EQ(Events(), 3u);
    ASSERT_NE(timers.FindTimer(t), nullptr);
    EXPECT_EQ(timers.FindTimer(t)->elapsed, 0u);
}

TEST_F(Timers, TimerSetFromAHandlerGainsNothingInThatTick)
{
    CProbe other("U", nullptr, &h.log);
    timers.SetTimer(probe.get(), 100, false, false, 0);
    probe->actions[CEvent::EV_TIMER] = [&](CProbe*) { timers.SetTimer(&other, 10, false, false, 0); };
    // The first timer is due after 100 of the 200 ms. The new 10 ms timer gets none of the rest
    // and begins to count with the next frame.
    h.Frame(200);
    EXPECT_EQ(h.Take(), (EventLog{"T:timer"}));
    h.Frame(10);
    EXPECT_EQ(h.Take(), (EventLog{"U:timer"}));
}

TEST_F(Timers, PausedTimerKeepsItsTimeAndLongFramesCountAsOneSecond)
{
    void* t = timers.SetTimer(probe.get(), 300, true, false, 0);
    h.Frame(200);
    timers.Pause(t, true);
    h.Frame(500);
    EXPECT_EQ(Events(), 0u);
    EXPECT_EQ(timers.FindTimer(t)->elapsed, 200u);
    timers.Pause(t, false);
    h.Frame(5000);  // counts 1000 ms
    // 200 ms kept from before the pause and 1000 counted make 1200, four periods of 300.
    EXPECT_EQ(Events(), 4u);
    // The clock's total takes the 5000 in full, without the limit that timers have; the last 10
    // are the frame run in SetUp.
    EXPECT_EQ(h.client.FrameClock()->TotalTime(), 200u + 500u + 5000u + 10u);
}

TEST_F(Timers, NoEventReachesADeletedObject)
{
    timers.SetTimer(probe.get(), 10, true, false, 0);
    probe.reset();
    EXPECT_NO_FATAL_FAILURE(h.Frame(100));
    EXPECT_EQ(timers.ActiveCount(), 0u);
}

TEST_F(Timers, StaleHandlesNeverReachANewTimer)
{
    void* old = timers.SetTimer(probe.get(), 100, false, false, 0);
    timers.RemoveTimer(old);
    // This frame frees the removed timer, so the next one is set when its storage could be used
    // again. The handle must differ all the same.
    h.Frame();
    void* fresh = timers.SetTimer(probe.get(), 100, false, false, 0);
    EXPECT_NE(old, fresh);
    EXPECT_FALSE(timers.ChangeTimer(old, 5, true, false, 0));
    EXPECT_EQ(timers.TimeLeft(fresh), 100u);
}

TEST_F(Timers, NullTargetAndZeroPeriod)
{
    EXPECT_EQ(timers.SetTimer(nullptr, 100, true, false, 0), CTimerManager::TIMER_INV);
    timers.SetTimer(probe.get(), 0, true, false, 0);  // taken as 1 ms
    h.Frame(3);
    EXPECT_EQ(Events(), 3u);
}

TEST(FrameClock, ResetAverageAndTheFloorOfOne)
{
    NWin32::SetTimeOverride(5000);
    CFrameClock clock;
    clock.Reset();
    EXPECT_EQ(clock.AverageFrameTime(), 10u);
    EXPECT_EQ(clock.LastFrameTime(), 10u);
    // These ticks push the starting value of 10 out of the average, which would then be 0 and is
    // raised to 1.
    for (int i = 0; i < 256; ++i)
        clock.Tick();  // frames of 0 ms
    EXPECT_EQ(clock.AverageFrameTime(), 1u);
    NWin32::SetTimeOverride(5000 + 256 * 4);
    clock.Tick();
    // 1024 ms have passed: the frame time is capped at 1000, the total is not.
    EXPECT_EQ(clock.LastFrameTime(), 1000u);
    EXPECT_EQ(clock.TotalTime(), 1024u);
    // The override outlives the clock object, so it is lifted here for the tests that follow.
    NWin32::SetTimeOverride(std::nullopt);
}

TEST_F(Timers, APeriodChangedInTheHandlerStartsAfresh)
{
    void* t = timers.SetTimer(probe.get(), 1000, true, false, 0);
    probe->actions[CEvent::EV_TIMER] = [&](CProbe*) { timers.Timeout(t, 200); };
    h.Frame(1000);
    EXPECT_EQ(Events(), 1u);
    EXPECT_EQ(timers.FindTimer(t)->elapsed, 0u);  // counted against the 1000 ms it fell due in
    h.Frame(199);
    EXPECT_EQ(Events(), 0u);
    h.Frame(1);
    EXPECT_EQ(Events(), 1u);
}
