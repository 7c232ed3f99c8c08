// Paces the frames of the main loop to the display: each frame lasts at least one refresh
// interval, and what is left of it after the frame's work is slept away. A frame that took
// longer than the interval does not make the next ones shorter (no catching up).
#pragma once

#include <chrono>
#include <functional>

class CFramePacer {
public:
    using Clock = std::chrono::steady_clock;
    using NowFn = std::function<Clock::time_point()>;
    using SleepFn = std::function<void(Clock::duration)>;

    // perSecond 0 or less: no pacing. The clock and the sleep are the real ones unless given.
    explicit CFramePacer(int perSecond, NowFn now = {}, SleepFn sleep = {});

    // Ends a frame: sleeps until one interval has passed since the last frame ended.
    void Wait();
    // How long (ms) to wait for the player after a frame that showed nothing new, when the
    // frames before it showed nothing new either (unchanged counts them, this one included):
    // the longer the picture stands still, the longer; what the player does ends the wait.
    // While the player waits for the game (playerWaits) no frame waits: the work runs in the
    // frames, and a picture that stands (a still hourglass) would hold each of them back.
    static int IdleWaitMs(int unchanged, bool playerWaits = false);
    Clock::duration Interval() const { return m_interval; }

private:
    Clock::duration m_interval{};
    NowFn m_now;
    SleepFn m_sleep;
    Clock::time_point m_next{};
    bool m_started = false;
};
