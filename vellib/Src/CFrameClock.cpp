/*
 * Measures the time between Tick calls and keeps a running average; Reset comes first, since it
 * takes the stamp the first Tick subtracts.
 */
#include "Src/CFrameClock.h"

#include "Win32Compat.h"

namespace NVelLib {

CFrameClock::CFrameClock() = default;

CFrameClock::~CFrameClock() = default;

void CFrameClock::Reset()
{
    m_frameCount = 0;
    m_totalTime = 0;
    m_lastStamp = timeGetTime();
    m_lastFrameTime = 10;
    for (std::uint32_t& entry : m_ring)
        entry = 10;
    m_ringIndex = 0;
    // The sum must match the ring just filled: 256 entries of 10.
    m_ringSum = 2560;
    m_average = 10;
}

void CFrameClock::Tick()
{
    ++m_frameCount;
    const std::uint32_t now = timeGetTime();
    const std::uint32_t raw = now - m_lastStamp;
    m_lastStamp = now;
    m_totalTime += raw;
    m_lastFrameTime = raw > 1000 ? 1000 : raw;
    m_ringSum = m_ringSum - m_ring[m_ringIndex] + m_lastFrameTime;
    m_ring[m_ringIndex] = m_lastFrameTime;
    // The 8-bit index wraps from 255 to 0.
    ++m_ringIndex;
    m_average = m_ringSum >> 8;
    if (m_average == 0)
        m_average = 1;
}

}  // namespace NVelLib
