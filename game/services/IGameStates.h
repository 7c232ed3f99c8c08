// The game states as the parts below the program frame reach them: the switch to a state by its
// name (carried out at the end of the frame), the player's graphics options applied to the 3D
// views again and the page the start menu opens on. The engine manager is its one implementation.
#pragma once

class IGameStates {
public:
    virtual void SwitchTo(const char* name) = 0;
    virtual void ApplyGraphicsOptions() = 0;
    // The page the start menu opens on: 1, or 4 (the scenarios) after a finished scenario until
    // the menu opens there.
    virtual int StartMenuPage() const = 0;
    virtual void SetStartMenuPage(int page) = 0;

protected:
    ~IGameStates() = default;
};

// The engine manager (made on first use, as the program frame makes it).
IGameStates& TheGameStates();
