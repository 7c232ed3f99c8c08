// What a building would cost the player in a town: the wood and bricks it needs, what the
// player's office (or his docked convoys) hold, what must be bought from the town's market and
// at what price, the money cost and the construction days, and the result code of the check
// (0: may be built; 1 not buildable, 2 no licence, 4 no office, 8 present or at its limit, 16 not
// allowed here; 32, 64 and 128 added when the market lacks wood, bricks or the player money).
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CBuildCost {
public:
    CBuildCost() = default;

    void Check(CStadtHandle town, std::uint8_t type);
    std::int32_t GetTotal() const { return woodPrice + bricksPrice + baseCost; }

    std::uint16_t woodNeeded = 0;
    std::uint16_t bricksNeeded = 0;
    std::uint16_t woodOwn = 0;
    std::uint16_t bricksOwn = 0;
    std::uint16_t woodToBuy = 0;
    std::uint16_t bricksToBuy = 0;
    std::int32_t woodPrice = 0;
    std::int32_t bricksPrice = 0;
    std::int32_t baseCost = 0;
    std::uint8_t days = 0;
    std::uint8_t type = 255;
    std::uint8_t result = 255;
    std::uint8_t fromConvoys = 0;
};

// The player's reputation level (0-3) with a nation: a quarter of the whole reputation, at most 3.
std::uint8_t GetPlayerRepLevel(unsigned nation);
