// An integer that moves from a start value to an end value at a constant rate on the system
// millisecond clock, optionally after a delay and optionally back and forth without end. The
// owner calls Step once per frame and reads the value or listens to the value signal.
#pragma once

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>

class CTimedValue {
public:
    static constexpr std::uint8_t DIR_IDLE = 0;
    static constexpr std::uint8_t DIR_RISING = 1;
    static constexpr std::uint8_t DIR_FALLING = 2;

    CTimedValue() = default;
    // A value signal's handler may delete the value or start it anew: Step stops there.
    virtual ~CTimedValue() { *m_alive = false; }
    CTimedValue(const CTimedValue&) = delete;
    CTimedValue& operator=(const CTimedValue&) = delete;

    // Starts anew from start (both signals are disconnected: connect them afterwards). Start equal
    // to end goes idle at once. Answers the direction.
    std::uint8_t Start(std::int32_t start, std::int32_t end, std::uint32_t durationMs, bool bounce,
                       std::uint32_t delayMs);
    void Step();
    void Reset();
    void SetStartDelay(std::uint32_t ms);
    // With bounce the way back begins; otherwise idle and the end signal.
    void Finish();

    std::int32_t Value() const { return m_current; }
    std::uint8_t Direction() const { return m_direction; }
    bool IsWaiting() const { return m_waiting != 0; }

    sigc::signal<void()> signalEnd;
    sigc::signal<void(int)> signalValue;

private:
    std::uint8_t m_direction = DIR_IDLE;
    std::uint32_t m_duration = 0;
    std::uint32_t m_lastStep = 0;  // the run's first step; 0 before it
    std::int32_t m_start = 0;
    std::int32_t m_end = 0;
    std::int32_t m_current = 0;
    std::uint8_t m_bounce = 0;
    std::uint32_t m_startTime = 0xFFFFFFFFu;
    std::uint8_t m_waiting = 0;
    // Marked false by the destructor; the run count grows with every Reset (and so every Start).
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::uint32_t m_runs = 0;
};
