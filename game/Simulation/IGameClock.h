// The game flow as the world sees it: the flow's own random generator, whether a world tick is
// running, the seconds played, whether a new game's pre-run is still on and how far the frame is
// into the next tick. The game flow is its
// one implementation.
#pragma once

#include <cstdint>

class CRandom;

class IGameClock {
public:
    // The game flow's own random generator, beside the world's.
    virtual CRandom& GetRandom() = 0;
    virtual bool IsInTick() const = 0;
    virtual std::uint64_t GetPlaySeconds() const = 0;
    // True while a new game's pre-run has not reached its length in ticks.
    virtual bool IsPreRunning() const = 0;
    // How far real time has advanced into the next tick, 16.16 fixed point (0 to 65535).
    virtual std::uint32_t SubTickFraction() const = 0;

protected:
    ~IGameClock() = default;
};

// The game flow (a process-wide object made before the program's entry).
IGameClock& GameClock();
