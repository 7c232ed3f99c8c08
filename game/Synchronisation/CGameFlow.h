// The one object that runs a game. So far only what the letters and the real-time queue read
// of it: the play time and the new game's pre-run; the clock, save and load join it here.
#pragma once

#include <cstdint>

class CGameFlow {
public:
    std::uint64_t GetPlayTime() const { return m_playTime; }
    void SetPlayTime(std::uint64_t ms) { m_playTime = ms; }
    std::uint64_t GetPlaySeconds() const { return m_playTime / 1000; }

    // True while a new game's pre-run has not reached its length in ticks.
    bool IsPreRunning() const { return m_preRunning; }
    void SetPreRunning(bool preRunning) { m_preRunning = preRunning; }

private:
    std::uint64_t m_playTime = 0;
    bool m_preRunning = false;
};

extern CGameFlow g_GameFlow;
