// The engine kernel's clock as the game states see it: whether a logic step is due, the end of a
// frame's logic, the engine time and the pause. Logic steps fall due every StepPeriod
// milliseconds of the time source (timeGetTime, which tests and the headless run drive).
#pragma once

#include <cstdint>

class CEngineClock {
public:
    static constexpr std::uint32_t StepPeriod = 20;
    // A frame that comes later than this many steps drops the rest of its backlog, so that a
    // slow step cannot make every following frame slower.
    static constexpr std::uint32_t MaxStepsPerFrame = 10;

    // Starts counting from now.
    void Reset();
    // True once per due step; the step is then counted as run.
    bool IsLogicStepDue();
    // The frame's logic is done: the steps of this frame are counted afresh.
    void EndOfFrameLogic();
    // The steps due now are dropped: the next falls due a step period from now.
    void DropBacklog();
    // Engine time in ms: the time of the last step run.
    std::uint32_t GetTime() const { return m_engineTime; }
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }

private:
    bool m_started = false;
    bool m_paused = false;
    std::uint32_t m_lastStep = 0;
    std::uint32_t m_engineTime = 0;
    std::uint32_t m_stepsThisFrame = 0;
};

CEngineClock& GetEngineClock();
