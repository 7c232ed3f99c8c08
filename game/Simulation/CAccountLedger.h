// The process-wide balance sheet that active trader accounts write: 13 booking categories over a
// ring of 11 periods (one period a game day), the pending sum, battle statistics, the bounties of
// the pirate islands and the duel counters. Only the player's account is active, so the ledger is
// the player's; it is cleared when an account is made active and when a game ends.
#pragma once

#include "Simulation/Bookings.h"

#include <cstdint>

class CAccountLedger {
public:
    static constexpr unsigned kCategories = NBooking::COUNT;
    static constexpr unsigned kPeriods = 11;
    static constexpr unsigned kIslands = 30;

    // The one ledger of the program.
    static CAccountLedger& Get();

    // Everything back to 0: bookings, pending, period index, counters, bounties, duels.
    void Clear();

    int32_t bookings[kCategories][kPeriods] = {};  // (category, period)
    int32_t pending = 0;
    uint8_t currentPeriod = 0;
    uint16_t pirateConvoysDefeated = 0;
    uint16_t pirateIslandsDestroyed = 0;
    uint16_t shipsCaptured = 0;
    uint16_t shipsPlundered = 0;
    uint16_t shipsSunk = 0;
    uint16_t militaryConvoysDefeated = 0;
    int32_t bounties[kIslands] = {};
    int32_t duelsWon = 0;
    int32_t duelsLost = 0;
};
