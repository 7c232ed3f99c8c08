// The header of one savegame beside the save and load list: game type, play time, the player's
// name, rank, date, difficulty, property and gold, and the player's logo.
#pragma once

#include <array>
#include <string>

class CGameInfo;

class CSavegameInfo {
public:
    static constexpr const char* SCREEN = "SAVEGAME_INFO_800x600.screen";
    static constexpr int VALUES = 8;

    // The eight value texts of a header, in the order of the panel's "SGI_Value_%02d".
    static std::array<std::u16string, VALUES> ValueTexts(const CGameInfo& header);
};
