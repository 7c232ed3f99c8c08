// The player-town events (event class 9, a singleton): four timers, each running one event on a
// chosen town once the player's rank is high enough: a town state with message, the plague, the
// event on the player's office, and settlers leaving a town.
#pragma once

#include "Simulation/Events/CEventBase.h"

#include <vector>

class CEventPlayerTowns : public TSingletonEvent<CEventPlayerTowns, EVENT_PLAYER_TOWNS> {
public:
    // Saves up to this version held five timers and five towns.
    static constexpr std::uint32_t VERSION_FIVE_TIMERS = 1005;
    static constexpr int STEPS = 4;
    static constexpr std::uint8_t SETTLER_TOWNS[35] = {29, 30, 31, 33, 34, 35, 47, 48, 49, 50, 51, 52,
                                                       53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64,
                                                       65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75};

    // Four timers, four towns: 32 bytes. The older saves' third timer and third town are passed
    // over.
    template <class V>
    void Fields(V& v)
    {
        v.U32(timers[0]);
        v.U32(timers[1]);
        v.Until(VERSION_FIVE_TIMERS).Skip(4);
        v.U32(timers[2]);
        v.U32(timers[3]);
        v.Handle(towns[0]);
        v.Handle(towns[1]);
        v.Until(VERSION_FIVE_TIMERS).Skip(4);
        v.Handle(towns[2]);
        v.Handle(towns[3]);
    }
    std::uint32_t Work() override;

    // The office scores of step 2 for the player's rank: (town, score), highest first.
    static std::vector<std::pair<CStadtHandle, std::int64_t>> ScoreOffices(CStadtHandle skip, std::uint32_t rank);

    std::uint32_t timers[STEPS] = {};
    CStadtHandle towns[STEPS];

private:
    void RunStep(int step, std::uint32_t rank);
};

// The new game's singleton, unless it exists: timers 50 to 149 days ahead, started next tick.
void CreatePlayerTownsEvent();
