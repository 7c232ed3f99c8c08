// Numbered steps run one after the other: each step's function starts one piece of work (a page
// transition's animation, a wait, a build), and whoever sees that piece end calls NextStep. A
// step may call NextStep, Clear or AddStep itself, and may delete the sequencer.
#pragma once

#include <sigc++/sigc++.h>

#include <deque>
#include <functional>
#include <memory>

class CStepSequencer {
public:
    CStepSequencer();
    ~CStepSequencer();
    CStepSequencer(const CStepSequencer&) = delete;
    CStepSequencer& operator=(const CStepSequencer&) = delete;

    // Appends a step; a number already queued keeps the first step and its function.
    void AddStep(int number, std::function<void()> start);
    bool HasStep(int number) const;
    // Starts the front step when none runs.
    void CurrentStep();
    // Ends the running step and starts the next, or emits finished after the last; nothing when
    // no step runs.
    void NextStep();
    // Back to idle without emitting anything; finished loses its slots.
    void Clear();

    bool IsRunning() const { return m_running; }
    std::size_t Steps() const { return m_steps.size(); }
    // The number of the running step, -1 when idle.
    int RunningStep() const { return m_running && !m_steps.empty() ? m_steps.front().number : -1; }

    sigc::signal<void()> finished;

private:
    struct SStep {
        int number;
        std::function<void()> start;
    };
    void StartFront();

    std::deque<SStep> m_steps;
    bool m_running = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
