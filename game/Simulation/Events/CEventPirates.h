// The pirates' answer to a high-ranked player (event class 34, a singleton): every 90 days, from
// rank 16 on, the world's pirate islands are topped up to level 16.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventPirates : public TSingletonEvent<CEventPirates, EVENT_PIRATES> {
public:
    static constexpr std::uint32_t NO_PLAYER_DELAY = 2560;
    static constexpr std::uint32_t PERIOD = 23040;
    static constexpr std::uint8_t RANK = 16;

    std::uint32_t Work() override;
};

// Creates and starts the singleton unless it exists: 2560 ticks from now with soon, else 93440.
void CreatePiratesEvent(std::uint8_t soon);
