// The money of the tavern's card game: the player's stake against the town's gambling balance,
// what the tavern has won from the player. A stake is 1 to 5 units of the player's rank; the
// tavern stops playing when it has lost 5 units, and its balance goes back to 0 three days after
// its last change. Every amount is booked under the card game's row of the account.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CTavernStakes {
public:
    static constexpr std::int32_t MAX_UNITS = 5;
    static constexpr std::uint32_t BALANCE_RESET_TICKS = 768;

    enum class EStart : std::uint8_t {
        Allowed,
        TavernClosed,  // the tavern has lost its limit
        NoMoney,  // the trader's balance is not above 0
    };

    // The unit of a stake by the trader's rank: 1000 up to rank 2, 2000 up to 5, 5000 up to 8,
    // 10000 up to 11, then 20000.
    static std::int32_t StakeUnit(CHaendlerHandle trader);
    // Whether the trader may start a game in the town's tavern.
    static EStart CanStartGame(CStadtHandle town, CHaendlerHandle trader);
    // A stake of more than 0 and at most 5 units.
    static bool CanStake(CHaendlerHandle trader, std::int32_t stake);
    // The stake is paid to the tavern; false, with nothing changed, when the check refuses it.
    static bool PlaceStake(CStadtHandle town, CHaendlerHandle trader, std::int32_t stake);
    // A game won: the pot goes from the tavern to the trader.
    static void PayWinnings(CStadtHandle town, CHaendlerHandle trader, std::int32_t pot);
    // A paid game broken off by a battle: the trader has the stake back (the tavern keeps its
    // balance).
    static void ReturnStake(CHaendlerHandle trader, std::int32_t stake);
};

// The town's gambling balance, first set back to 0 when three days have passed since its last
// change; 0 for a handle that is no town.
std::int32_t GetTavernBalance(CStadtHandle town);
