/*
 * Hands out fixed 20 ms logic steps: the caller asks IsLogicStepDue until it answers false, then
 * calls EndOfFrameLogic, which renews the frame's allowance of ten steps.
 */
#include "services/CEngineClock.h"

#include "Win32Compat.h"

void CEngineClock::Reset()
{
    m_started = true;
    m_lastStep = timeGetTime();
    m_stepsThisFrame = 0;
}

bool CEngineClock::IsLogicStepDue()
{
    if (!m_started)
        Reset();
    const std::uint32_t now = timeGetTime();
    if (m_paused) {
        m_lastStep = now;
        return false;
    }
    // The unsigned difference stays correct when the millisecond counter wraps.
    if (now - m_lastStep < StepPeriod)
        return false;
    if (m_stepsThisFrame >= MaxStepsPerFrame) {
        m_lastStep = now;
        return false;
    }
    // Advancing by one period, not to now, keeps the remainder: 50 ms late yields two steps and
    // carries 10 ms over.
    m_lastStep += StepPeriod;
    m_engineTime += StepPeriod;
    ++m_stepsThisFrame;
    return true;
}

void CEngineClock::EndOfFrameLogic()
{
    m_stepsThisFrame = 0;
}

void CEngineClock::DropBacklog()
{
    m_lastStep = timeGetTime();
}

void CEngineClock::SetPaused(bool paused)
{
    m_paused = paused;
    if (!paused)
        m_lastStep = timeGetTime();
}

CEngineClock& GetEngineClock()
{
    static CEngineClock clock;
    return clock;
}
