// The game states as the parts below the program frame reach them: the switch to a state by its
// name (carried out at the end of the frame) and the player's graphics options applied to the 3D
// views again. The engine manager is its one implementation.
#pragma once

class IGameStates {
public:
    virtual void SwitchTo(const char* name) = 0;
    virtual void ApplyGraphicsOptions() = 0;

protected:
    ~IGameStates() = default;
};

// The engine manager (made on first use, as the program frame makes it).
IGameStates& TheGameStates();

// The page the start menu opens on (1; 4 after a finished scenario).
extern int g_StartMenuPage;
