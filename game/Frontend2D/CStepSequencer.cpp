/*
 * Runs queued steps one at a time, the running one staying at the front of the queue until
 * NextStep removes it. CurrentStep starts an idle queue, and after that each NextStep call pops
 * the front and starts the following step.
 */
#include "Frontend2D/CStepSequencer.h"

CStepSequencer::CStepSequencer()
{
    Clear();
}

CStepSequencer::~CStepSequencer()
{
    *m_alive = false;
    Clear();
}

void CStepSequencer::AddStep(int number, std::function<void()> start)
{
    if (HasStep(number))
        return;
    m_steps.push_back(SStep{number, std::move(start)});
}

bool CStepSequencer::HasStep(int number) const
{
    for (const SStep& s : m_steps)
        if (s.number == number)
            return true;
    return false;
}

void CStepSequencer::StartFront()
{
    // The step may end itself, clear the queue or delete the sequencer: it runs on a copy.
    const std::function<void()> start = m_steps.front().start;
    if (start)
        start();
}

void CStepSequencer::CurrentStep()
{
    if (m_running || m_steps.empty())
        return;
    // Set before the start function runs, since a step that ends at once calls NextStep, which
    // does nothing while this is false.
    m_running = true;
    StartFront();
}

void CStepSequencer::NextStep()
{
    if (!m_running || m_steps.empty())
        return;
    m_steps.pop_front();
    if (m_steps.empty()) {
        // Idle before the signal, so a slot can queue new steps and start them with CurrentStep.
        m_running = false;
        const std::weak_ptr<bool> alive = m_alive;
        finished.emit();
        (void)alive;
        return;
    }
    StartFront();
}

void CStepSequencer::Clear()
{
    m_running = false;
    m_steps.clear();
    finished.clear();
}
