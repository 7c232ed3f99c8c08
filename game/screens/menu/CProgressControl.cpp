/*
 * Runs a queue of weighted steps a slice at a time from Update and shows the combined progress in
 * an hourglass. AddStep fills the queue, Start sums the weights, and each Update calls the front
 * step, which returns its progress so far, until the time budget is spent. Callbacks may clear the
 * queue or delete the control, so Update checks for that after running a step and after reporting
 * progress.
 */
#include "screens/menu/CProgressControl.h"

#include "Frontend2D/Drawables/CHourglas.h"

#include "Src/CDrawable.h"

#include "OrvaneLogging.h"
#include "Win32Compat.h"

#include <algorithm>

CProgressControl::CProgressControl()
{
    ClearSteps();
}

CProgressControl::~CProgressControl()
{
    *m_alive = false;
}

void CProgressControl::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    AttachHourglass(static_cast<CHourglas*>(FindControl(HOURGLASS, "CHourglas")));
}

void CProgressControl::Destroy()
{
    // Drops the hourglass pointer before the base class takes the page down.
    Reset();
    CMenuControl::Destroy();
}

void CProgressControl::Show(bool shown)
{
    m_shown = shown;
    CMenuControl::Show(shown);
}

bool CProgressControl::Shown() const
{
    return GetRoot() ? GetRoot()->IsVisible() : m_shown;
}

void CProgressControl::AttachHourglass(CHourglas* hourglass)
{
    m_hourglass = hourglass;
    if (m_hourglass) {
        m_hourglass->SetValue(0);
        m_hourglass->SetMaximum(100);
        m_hourglass->SetSmooth(true);
        m_hourglass->SetSquaredFill(false);
    }
}

bool CProgressControl::AddStep(int id, std::function<int()> step, std::uint32_t weight)
{
    if (FindStep(id))
        return false;
    auto s = std::make_unique<CProgressStep>();
    s->id = id;
    s->weight = weight;
    s->step = std::move(step);
    m_steps.push_back(std::move(s));
    return true;
}

CProgressStep* CProgressControl::FindStep(int id)
{
    for (auto& s : m_steps)
        if (s->id == id)
            return s.get();
    return nullptr;
}

void CProgressControl::Start()
{
    // Summed in 64 bits so that a total beyond 32 bits is noticed instead of wrapping. Such a
    // total, or zero, leaves the state untouched.
    std::uint64_t sum = 0;
    for (auto& s : m_steps)
        sum += s->weight;
    if (sum == 0 || sum > 0xffffffffu)
        return;
    m_sum = static_cast<std::uint32_t>(sum);
    m_total = 0;
    m_done = false;
    m_completedSent = false;
    if (m_hourglass) {
        m_hourglass->SetValue(0);
        m_hourglass->SetMaximum(m_sum);
        m_hourglass->StartSand();
    }
    m_running = true;
}

bool CProgressControl::Catching() const
{
    return m_hourglass && m_hourglass->IsCatchingUp();
}

void CProgressControl::Update()
{
    if (!Shown() || !m_running)
        return;
    // The glass paces the frames: while it still moves to the last value no step runs. Then the
    // steps run call after call until the frame's budget is spent, so that the window keeps
    // drawing and the music keeps fading while the work goes as fast as it can.
    const std::uint32_t start = timeGetTime();
    for (bool first = true; !m_done && !m_steps.empty(); first = false) {
        // Both tests depend on the pass: the glass is consulted before the first step only, and
        // the budget from the second on, so a frame that starts work runs at least one step.
        if (first && Catching())
            return;
        if (!first && timeGetTime() - start >= m_frameBudgetMs)
            break;
        CProgressStep* step = m_steps.front().get();
        // The step may clear the queue or delete the control: it runs on a copy of its function.
        const std::function<int()> fn = step->step;
        const std::uint32_t generation = m_generation;
        const std::weak_ptr<bool> alive = m_alive;
        // A step without a function counts as failed.
        const int c = fn ? fn() : -1;
        if (alive.expired() || generation != m_generation || !m_running)
            return;
        bool stalled = false;
        if (c >= 0) {
            // Only a new highest value is progress; repeating or falling back adds to the count,
            // which starts again at each advance.
            if (c > step->best) {
                step->best = c;
                step->stalledCalls = 0;
            } else if (++step->stalledCalls >= MAX_STALLED_CALLS) {
                stalled = true;
                NOrvane::Log().Write(1, ("Progress: step " + std::to_string(step->id) + " made no progress in " +
                                         std::to_string(MAX_STALLED_CALLS) + " calls\n")
                                            .c_str());
            }
        }
        if (c < 0 || stalled) {
            m_running = false;
            failed.emit();
            return;
        }
        // Capped at the step's weight: with 50 done and a weight of 30, a result of 45 shows 80,
        // not 95.
        const std::uint32_t part = std::min(static_cast<std::uint32_t>(c), step->weight);
        const std::uint32_t v = m_total + part;
        if (!m_hourglass || v != m_hourglass->Value()) {
            progressed.emit(v);
            // Checked again because a listener may have cleared the queue, leaving step dangling.
            if (alive.expired() || generation != m_generation || !m_running)
                return;
        }
        if (m_hourglass)
            m_hourglass->SetValue(v);
        if (static_cast<std::uint32_t>(c) >= step->weight) {
            m_total += step->weight;
            m_steps.pop_front();
            if (m_steps.empty())
                m_done = true;
        }
    }
    // Completion waits for the glass to reach the end, perhaps some frames after the last step.
    // The flag is set before the signal because a listener may delete the control.
    if (m_done && !m_completedSent && !Catching()) {
        m_completedSent = true;
        completed.emit();
    }
}

void CProgressControl::Stop()
{
    if (m_hourglass)
        m_hourglass->StopSand();
    m_running = false;
}

void CProgressControl::ClearSteps()
{
    m_running = false;
    m_done = false;
    m_completedSent = false;
    // Tells a running Update that its step is gone, even if new ones were added meanwhile.
    ++m_generation;
    m_steps.clear();
    // Listeners are dropped with the steps and must be connected again for the next run.
    completed.clear();
    failed.clear();
    progressed.clear();
}

void CProgressControl::Reset()
{
    m_hourglass = nullptr;
    m_total = 0;
    m_running = false;
    ClearSteps();
}
