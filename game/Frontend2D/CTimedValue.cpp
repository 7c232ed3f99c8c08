#include "Frontend2D/CTimedValue.h"

#include "Win32Compat.h"

#include <algorithm>
#include <cstdlib>

std::uint8_t CTimedValue::Start(std::int32_t start, std::int32_t end, std::uint32_t durationMs, bool bounce,
                                std::uint32_t delayMs)
{
    Reset();
    m_start = start;
    m_end = end;
    m_current = start;
    m_duration = durationMs;
    if (delayMs != 0) {
        m_startTime = timeGetTime() + delayMs;
        m_waiting = 1;
    } else {
        m_startTime = 0xFFFFFFFFu;
    }
    if (start == end) {
        Finish();
        m_bounce = bounce ? 1 : 0;
        return m_direction;
    }
    m_direction = start < end ? DIR_RISING : DIR_FALLING;
    m_bounce = bounce ? 1 : 0;
    return m_direction;
}

void CTimedValue::Step()
{
    if (m_direction == DIR_IDLE)
        return;
    if (m_startTime != 0xFFFFFFFFu && timeGetTime() < m_startTime)
        return;
    const std::uint32_t now = timeGetTime();
    m_waiting = 0;
    // The value follows the time since the run's first step, so that no step loses the fraction
    // of a unit it did not move; reaching the end finishes the run. The product is taken in 64
    // bits, and a duration of 0 reaches the end on the first step.
    if (m_lastStep == 0)
        m_lastStep = now;
    const std::uint64_t distance =
        static_cast<std::uint64_t>(std::llabs(static_cast<long long>(m_end) - static_cast<long long>(m_start)));
    const std::uint64_t elapsed = static_cast<std::uint32_t>(now - m_lastStep);
    const std::uint64_t progress =
        m_duration == 0 ? distance : std::min<std::uint64_t>(distance, distance * elapsed / m_duration);
    const long long target = m_direction == DIR_RISING
                                 ? static_cast<long long>(m_start) + static_cast<long long>(progress)
                                 : static_cast<long long>(m_start) - static_cast<long long>(progress);
    if (target == m_current)
        return;
    m_current = static_cast<std::int32_t>(target);
    // Slots get copies of the value: one of them may delete the timed value.
    if (progress < distance) {
        const std::int32_t value = m_current;
        signalValue.emit(value);
        return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    const std::uint32_t run = m_runs;
    const std::int32_t end = m_end;
    signalValue.emit(end);
    if (*alive && run == m_runs)
        Finish();
}

void CTimedValue::Reset()
{
    m_direction = DIR_IDLE;
    m_duration = 0;
    m_lastStep = 0;
    m_start = 0;
    m_end = 0;
    m_current = 0;
    m_bounce = 0;
    m_startTime = 0xFFFFFFFFu;
    m_waiting = 0;
    ++m_runs;
    signalEnd.clear();
    signalValue.clear();
}

void CTimedValue::SetStartDelay(std::uint32_t ms)
{
    m_startTime = timeGetTime() + ms;
}

void CTimedValue::Finish()
{
    if (m_bounce != 0) {
        Start(m_end, m_start, m_duration, true, 0);
        return;
    }
    m_direction = DIR_IDLE;
    signalEnd.emit();
}
