// What the new-game screens hand the game flow: the player's start town, the difficulty, the
// start capital, the trading talent and the player's names. Kept while a new
// game is set up and read when the world and the player are created.
#pragma once

#include <cstdint>
#include <string>

struct CNewGameSettings {
    std::uint8_t startTown = 0;  // index into the world's town table
    std::uint8_t difficulty = 2;  // 0-2
    std::uint8_t capital = 0;  // 0-2
    std::uint8_t talent = 0;  // taken modulo 3
    std::u16string firstName = u"Anne";
    std::u16string lastName = u"Marlowe";
};

// The settings of the new game being set up.
CNewGameSettings& GetNewGameSettings();
