#include "app/CFramePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = CFramePacer::Clock;

// A pacer on a clock the test moves; every sleep moves it as well and is kept.
struct PacedFrames {
    Clock::time_point now{};
    std::vector<Clock::duration> sleeps;
    CFramePacer Make(int perSecond)
    {
        return CFramePacer(
            perSecond, [this] { return now; },
            [this](Clock::duration d) {
                sleeps.push_back(d);
                now += d;
            });
    }
};

TEST(FramePacer, AFrameWithLittleToDoSleepsTheRestOfItsRefresh)
{
    PacedFrames f;
    CFramePacer pacer = f.Make(50);  // 20 ms a frame
    ASSERT_EQ(pacer.Interval(), Clock::duration(20ms));
    pacer.Wait();  // the first frame starts the count
    EXPECT_TRUE(f.sleeps.empty());
    // Frames of 2, 19, 20 and 21 ms of work: the first two sleep the rest, the one that takes
    // exactly its interval and the one that runs over do not sleep, and no frame catches up.
    const struct {
        Clock::duration work, slept;
    } frames[] = {{2ms, 18ms}, {19ms, 1ms}, {20ms, 0ms}, {21ms, 0ms}, {5ms, 15ms}};
    for (const auto& frame : frames) {
        f.sleeps.clear();
        const Clock::time_point start = f.now;
        f.now += frame.work;
        pacer.Wait();
        const Clock::duration slept = f.sleeps.empty() ? Clock::duration::zero() : f.sleeps.front();
        EXPECT_EQ(slept, frame.slept) << std::chrono::duration_cast<std::chrono::milliseconds>(frame.work).count();
        EXPECT_GE(f.now - start, std::min<Clock::duration>(frame.work, 20ms));
    }
}

TEST(FramePacer, ARateOfZeroPacesNothing)
{
    for (int rate : {0, -1}) {
        PacedFrames f;
        CFramePacer pacer = f.Make(rate);
        for (int i = 0; i < 3; ++i)
            pacer.Wait();
        EXPECT_TRUE(f.sleeps.empty()) << rate;
    }
}

TEST(FramePacer, SixtyFramesTakeASecond)
{
    PacedFrames f;
    CFramePacer pacer = f.Make(60);
    pacer.Wait();
    const Clock::time_point start = f.now;
    for (int i = 0; i < 60; ++i)
        pacer.Wait();  // frames with nothing to do
    EXPECT_NEAR(std::chrono::duration<double>(f.now - start).count(), 1.0, 1e-6);
}

TEST(FramePacer, AStillPictureWaitsLongerTheLongerItStands)
{
    // Frames that showed nothing new in a row, and the wait after the last of them: none while
    // the picture changes, then each step at its edge (the last frame of a step and the first
    // of the next).
    const struct {
        int unchanged, waitMs;
    } cases[] = {{-1, 0}, {0, 0}, {1, 50}, {10, 50}, {11, 200}, {30, 200}, {31, 1000}, {100000, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(CFramePacer::IdleWaitMs(c.unchanged), c.waitMs) << c.unchanged;
}

TEST(FramePacer, NoFrameWaitsWhileThePlayerWaitsForTheGame)
{
    // A still hourglass of the progress screen would otherwise hold each frame of the work back.
    for (const int unchanged : {0, 1, 10, 11, 31, 100000}) {
        EXPECT_EQ(CFramePacer::IdleWaitMs(unchanged, true), 0) << unchanged;
        EXPECT_EQ(CFramePacer::IdleWaitMs(unchanged, false), CFramePacer::IdleWaitMs(unchanged)) << unchanged;
    }
}

}  // namespace
