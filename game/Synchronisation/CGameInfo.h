// The settings of the game being played and the summary captured at each save: the savegame's
// first block, which the save and load lists read alone to describe a file.
#pragma once

#include "Simulation/CGameGlobals.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CMemStream;

class CGameInfo {
public:
    static constexpr const char* SOURCE = ".\\Simulation\\gameinfo";
    static constexpr std::uint32_t MAX_PICTURE = 0x100000;
    static constexpr std::uint32_t SECOND_PICTURE_MARKER = 2001;
    static constexpr std::uint32_t RESET_START_TIME = 149504000;
    static constexpr const char* DEFAULT_SCRIPT_PATH = "lua/config/default/";
    // The player's logo in the run folder.
    static constexpr const char* LOGO_FILE = "0.bmp";
    // A logo that replaces it after a load.
    static constexpr const char* NEW_LOGO_FILE = "1.bmp";
    // Index of the setting lock that allows a change of difficulty (the one that is saved).
    static constexpr int DIFFICULTY_LOCK = 4;

    // What the in-game screen shows, as a save keeps it.
    struct SScreenView {
        bool townViewOpen = false;
        CStadtHandle town;  // the town shown while the town view is open
        bool seaMapExists = false;
        std::uint16_t scrollX = 0, scrollY = 0;  // the sea map's scroll position
        CConvoyHandle convoy;  // the selected convoy
    };
    using ScreenViewFn = std::function<SScreenView()>;
    // Installed by the in-game screen; without it no screen is open (no sea map, no convoy).
    static void SetScreenView(ScreenViewFn view);
    // What the screen shows now (all empty without an in-game screen).
    static SScreenView CurrentScreenView();

    CGameInfo() { Reset(); }

    void Reset();
    // At the start of a new game: what the game before it wrote (the summary of its last save,
    // the screen it showed, its convoy and town, the duel help count, the logo, the text) goes;
    // the settings the new game is made with stay (names, level, property, game kind, start
    // settings, start time, script path, start flag and setting locks).
    void ResetForNewGame();
    // Before every save: the player's gold and rank (when there is a player), the date, the
    // play time, what the screen shows (the town of an open town view, else the sea map's
    // position, and the selected convoy), and the logo read once from the run folder (so that
    // both write passes write the same bytes). A logo above 1 MiB is not carried.
    void Capture();
    void Write(CMemStream& stream) const;
    // Reads the block; nothing is written to disc here (the load writes the logo once the whole
    // game has been read).
    void Read(CMemStream& stream, std::uint32_t version);

    template <class V>
    void Fields(V& v);

    CConvoyHandle GetCurrentConvoy() const { return convoy; }

    std::uint8_t day = 0, month = 0;
    std::uint16_t year = 0;
    std::u16string firstName, lastName;
    std::uint32_t gold = 0;
    std::uint8_t level = 0, rank = 0, gameKind = 0, property = 0;
    std::string text;
    std::uint32_t startSettingA = 0;
    std::uint32_t startSettingB = 0xffffffff;
    std::uint32_t startTime = RESET_START_TIME;
    std::string scriptPath = DEFAULT_SCRIPT_PATH;
    std::uint32_t startFlag = 0;
    std::uint16_t duelHelpCounter = 0;
    std::vector<std::uint8_t> logo;
    std::uint32_t playSeconds = 0;
    std::uint16_t mapViewX = 0, mapViewY = 0;
    CConvoyHandle convoy;
    std::uint32_t townView = 0xffffffff;
    std::uint8_t settingLocks[6] = {1, 1, 1, 1, 1, 1};
    // Whether the block last read carried a logo (an empty one keeps the old logo).
    bool logoInLastRead = false;
};

// The game being played: set by the new game and a load, read by the menus, the saves and the
// scripts.
extern CGameInfo g_GameInfo;
