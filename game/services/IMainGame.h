// The running game as the parts below the program frame see it: the game clock's start, stop and
// state, the view the game started with, the town menu, the game's one town view and the game
// state's client (its event filters and tool tips). The game state "MainGame" is its one
// implementation.
#pragma once

class ITownMenu;
class CLightningView;

namespace NVelLib {
class CW32VantorraClient;
}

class IMainGame {
public:
    // Starts the game clock (nothing while a question waits).
    virtual void RunGame() = 0;
    virtual void StopGame() = 0;
    virtual bool IsRunning() = 0;
    // The view the current game started with: 1 the sea map, 2 the town view (0 before).
    virtual int GetViewMode() const = 0;
    // The town menu: the message boxes the questions are shown in.
    virtual ITownMenu& GetGameMenu() = 0;
    // The game's one town view, made hidden when there is none yet.
    virtual CLightningView* MakeTownView() = 0;
    // The game state's client: its event filters and its tool-tip manager.
    virtual NVelLib::CW32VantorraClient& Client() = 0;

    // The tool-tip group of the tips the player may switch off.
    static constexpr const char* OptionalToolTips = "TTGRP_OPTIONAL";

protected:
    ~IMainGame() = default;
};

// The game state "MainGame" (made on first use, as the program frame makes it).
IMainGame& TheMainGame();
