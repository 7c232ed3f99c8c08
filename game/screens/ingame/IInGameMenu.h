// The in-game menu as the town menu drives it: opened by its Escape key and its bars, stepped each
// frame, closed when it asks to, and reset when the game ends. The menu itself is one of the start
// menu's screens; while it exists it makes itself known here.
#pragma once

class IInGameMenu {
public:
    virtual bool IsOpen() const = 0;
    virtual void OpenInGameMenu() = 0;
    virtual void CloseInGameMenu() = 0;
    // Whether the open menu has asked to be closed.
    virtual bool IsCloseRequested() const = 0;
    // The menu's frame.
    virtual void Update() = 0;
    // Closes an open menu without handing anything back.
    virtual void Reset() = 0;

    // The running game's in-game menu; null while there is none.
    static IInGameMenu*& Current();

protected:
    ~IInGameMenu() = default;
};
