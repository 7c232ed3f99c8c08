/*
 * Adds the ticks between Start and the following Stop to a running total; with one start value,
 * measurements cannot nest.
 */
#include "Src/CPerformanceCounter.h"

#include "Win32System.h"

namespace NVelLib {

void CPerformanceCounter::Start()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    m_start = now.QuadPart;
}

void CPerformanceCounter::Stop()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    m_lastTime = now.QuadPart - m_start;
    m_overallTime += m_lastTime;
    ++m_callCount;
}

}  // namespace NVelLib
