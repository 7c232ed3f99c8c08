// The player-pirates event (class 24): once a month the world updates the pirate characters it
// keeps in the town taverns for the player.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventPlayerPirates : public TEvent<CEventPlayerPirates, EVENT_PLAYER_PIRATES> {
public:
    static constexpr std::uint32_t INTERVAL = 7680;  // 30 days

    // Updates the pirates with relocation and runs again 30 days later.
    std::uint32_t Work() override;
};

// Starts a player-pirates event 30 days after the world time.
void CreatePlayerPiratesEvent();
