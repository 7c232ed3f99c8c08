// The game screen as the scripts reach it: the town menu of the running game view (else the main
// game's), its message panel, the ship its control interface shows and the player's convoy and
// ship selection. The in-game screen connects its side at start; until then the scripts see no
// menu open, no ship and nothing to clear.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class IScriptScreen {
public:
    // Empties the message panel (the messages the panel shows go).
    virtual void ClearMessages() = 0;
    // The selection's first ship, empty while no game view runs or no ship is selected.
    virtual CSchiffHandle FirstSelectedShip() = 0;
    // The ship the control interface's ship panel shows (empty without one).
    virtual CSchiffHandle ShownShip() = 0;
    // The selection's convoys, then its ships, are cleared (a handler may end the game view).
    virtual void ClearConvoyShipSelection() = 0;
    // (menu, sub menu or first value, value 1, value 2); -1 stands for any value.
    virtual bool IsMenuOpen(std::int32_t menu, std::int32_t sub, std::int32_t value1, std::int32_t value2) = 0;

protected:
    ~IScriptScreen() = default;
};

// The connected screen, or one that answers as if there were none.
IScriptScreen& ScriptScreen();
void ConnectScriptScreen(IScriptScreen* screen);
