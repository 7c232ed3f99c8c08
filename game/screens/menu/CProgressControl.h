// The progress screen of the menus: a queue of weighted steps run while a new game is prepared or a
// savegame is loaded, as many calls a frame as fit the frame's budget (one at a budget of 0), the
// accumulated progress shown in the hourglass "PC_Sanduhr", and three signals for the owner
// (progressed, failed, completed).
//
// Beyond the plain run: a step's progress counts at most its weight, so the total never passes
// the sum of the weights; a step whose progress stops growing for MAX_STALLED_CALLS calls fails
// the run instead of running forever; completed is emitted once per run. A slot may clear, stop
// or delete the control from inside any signal or step.
#pragma once

#include "screens/menu/CMenuControl.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class CHourglas;

struct CProgressStep {
    int id = 0;
    std::uint32_t weight = 0;
    std::function<int()> step;
    // Best progress returned so far and the calls since it last grew.
    std::int64_t best = -1;
    std::uint32_t stalledCalls = 0;
};

class CProgressControl : public CMenuControl {
public:
    static constexpr const char* SCREEN = "PROGRESS_CONTROL_800x600.screen";
    static constexpr const char* HOURGLASS = "PC_Sanduhr";
    static constexpr std::uint32_t MAX_STALLED_CALLS = 20000;
    // The time a frame's step calls may take before the frame is drawn: one refresh of the
    // display, so that the work takes most of each frame and a frame stays short.
    static constexpr std::uint32_t FRAME_BUDGET_MS = 16;

    CProgressControl();
    ~CProgressControl() override;
    CProgressControl(const CProgressControl&) = delete;
    CProgressControl& operator=(const CProgressControl&) = delete;

    // The glass the run shows (the screen's "PC_Sanduhr"): value 0, maximum 100, smooth, linear.
    void AttachHourglass(CHourglas* hourglass);
    CHourglas* Hourglass() const { return m_hourglass; }

    // Appends a step; an id already queued keeps the first step. False when dropped.
    bool AddStep(int id, std::function<int()> step, std::uint32_t weight);
    CProgressStep* FindStep(int id);
    // Starts the run; with no steps or a sum of weights of 0 nothing runs.
    void Start();
    // One frame's slices: only while shown and running.
    void Update() override;
    void SetFrameBudget(std::uint32_t ms) { m_frameBudgetMs = ms; }
    void Stop();
    void ClearSteps();
    void Reset() override;
    // Loads the screen and binds the hourglass; throws the screen base's exceptions.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;

    // Shown: the root's visibility; a control without a screen (tests) keeps a flag of its own.
    void Show(bool shown) override;
    bool Shown() const;

    bool IsRunning() const { return m_running; }
    std::uint32_t Total() const { return m_total; }
    std::uint32_t Sum() const { return m_sum; }
    std::size_t QueuedSteps() const { return m_steps.size(); }
    bool IsDone() const { return m_done; }

    sigc::signal<void()> completed;
    sigc::signal<void()> failed;
    sigc::signal<void(std::uint32_t)> progressed;

private:
    bool Catching() const;

    std::deque<std::unique_ptr<CProgressStep>> m_steps;
    CHourglas* m_hourglass = nullptr;
    std::uint32_t m_total = 0;
    std::uint32_t m_sum = 0;
    bool m_running = false;
    bool m_shown = true;
    // Every step done; completed was emitted when m_completedSent.
    bool m_done = false;
    bool m_completedSent = false;
    // Raised by ClearSteps, so a step or slot that cleared the queue is noticed.
    std::uint32_t m_generation = 0;
    std::uint32_t m_frameBudgetMs = FRAME_BUDGET_MS;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
