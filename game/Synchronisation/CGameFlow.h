// The one object that runs a game: the game clock that turns real time into simulation ticks,
// the player's queued orders, the play time, and the save and load of the whole game.
#pragma once

#include "Synchronisation/CActionQueue.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>

class CGameFlow : public sigc::trackable {
public:
    // Where the clock reads real time (ms, wrapping like timeGetTime). Tests drive it.
    using TimeSource = std::function<std::uint32_t()>;

    static constexpr std::uint16_t SPEED_PERIODS[5] = {8000, 800, 160, 80, 40};
    static constexpr std::uint32_t FAST_FORWARD_PERIOD = 8;
    static constexpr std::uint32_t BASE_BATTLE_STEP_PERIOD = 25;
    static constexpr std::uint32_t MAX_TICKS_PER_FRAME = 8;
    static constexpr std::uint32_t MAX_BATTLE_TICKS_PER_FRAME = 4;

    CGameFlow();

    // The time source; an empty one goes back to timeGetTime.
    void SetTimeSource(TimeSource source);
    std::uint32_t Now() const;

    // Runs the clock, unless questions wait in the question queue.
    void Start();
    void Stop();
    bool IsRunning() const { return m_running; }
    bool IsInTick() const { return m_inTick; }

    // Game speed 0-4; 5 or more is taken as 1. Returns the index used.
    std::uint8_t SetSpeed(std::uint8_t speed);
    void IncreaseSpeed();
    void DecreaseSpeed();
    void SetFastForward(bool on);
    bool IsFastForward() const { return m_fastForward; }
    std::uint32_t GetTickPeriod() const { return m_tickPeriod; }
    // The period stored in a savegame: the one in force before fast-forward, while it is on.
    std::uint32_t GetSavedTickPeriod() const;
    void SetTickPeriod(std::uint32_t period) { m_tickPeriod = period; }

    // Battle timing: set when a battle is added and by the battles, cleared by a tick that no
    // battle blocks. The battles set their own step period (land 50 ms, sea its step time).
    bool battleTiming = false;
    std::uint32_t battleStepPeriod = BASE_BATTLE_STEP_PERIOD;
    std::uint32_t baseBattleStepPeriod = BASE_BATTLE_STEP_PERIOD;

    std::uint64_t GetPlayTime() const { return m_playTime; }
    void SetPlayTime(std::uint64_t ms) { m_playTime = ms; }
    std::uint64_t GetPlaySeconds() const { return m_playTime / 1000; }
    // The play-time sample restarts from now (after a load).
    void RestartPlayTimeSample() { m_lastPlaySample = Now(); }

    // Once per logic step: ticks due by the clock, play time, then the queued orders.
    void Frame();
    void RunTicks();
    void RunBattleTicks();
    // One tick; last is true for the last tick of a frame.
    void Tick(bool last);

    void QueueAction(const CAction& action) { m_actions.Push(action); }
    const CActionQueue& GetActionQueue() const { return m_actions; }

    // Autosave timing (the autosave itself is set up when a new game begins).
    std::uint32_t lastAutoSaveTime = 0;
    std::uint32_t autoSavePeriod = 0;

    // The world's tick and the map objects' visibility pass, which the tick calls.
    struct SHooks {
        std::function<void()> worldTimeStep;
        std::function<void()> updateVisibility;
    };
    SHooks hooks;

    // Back to the state after construction (clock part of the game reset).
    void ResetClock();

    // True while a new game's pre-run has not reached its length in ticks; letters and
    // chronicle entries stay silent then. Set by the new-game steps.
    bool IsPreRunning() const { return preRunning; }
    bool preRunning = false;

private:
    void RunTickBurst(std::uint32_t n);
    // Steps the battles newest first; true when one blocks the tick.
    bool StepBattles();

    TimeSource m_time;
    bool m_running = false;
    bool m_inTick = false;
    bool m_fastForward = false;
    std::uint32_t m_tickPeriod = 800;
    std::uint32_t m_savedPeriod = 0;
    std::uint32_t m_lastTickTime = 0;
    std::uint64_t m_playTime = 0;
    std::uint32_t m_lastPlaySample = 0;
    CActionQueue m_actions;
};

extern CGameFlow g_GameFlow;

// The time read at the start of the frame routine.
extern std::uint32_t g_FrameTime;
// How far real time has advanced into the next tick, 16.16 fixed point (0 to 65535).
extern std::uint32_t g_SubTickFraction;

// (a << 16) / b in 64 bits.
std::uint32_t FixedDiv16(std::uint32_t a, std::uint32_t b);
