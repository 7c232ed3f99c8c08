// What the menus' pages and stage ask of the menu that holds them: its mode, the stage, the
// message box, going on to the new-game page, the back action and loading a game. The menu
// (CMainMenu) answers; the pages see only this, so that they do not depend on the menu that
// owns them.
#pragma once

#include <functional>
#include <string>

class CMainMenuScreen;
class CGenericDialog;

class CMenuHost {
public:
    virtual bool IsInGame() const = 0;
    virtual bool IsScenarioMode() const = 0;
    virtual bool IsSavingAllowed() const = 0;
    virtual bool IsLoadingAllowed() const = 0;
    virtual CMainMenuScreen* Screen() const = 0;

    virtual void GoToNewGamePage() = 0;
    virtual void OnEscape() = 0;
    virtual void Load(const std::string& name) = 0;

    // The message box: null when one is open already.
    virtual CGenericDialog* ShowMessage(const std::u16string& text, std::function<void()> destroyedSlot) = 0;
    // A long button of the box with the menu's face; the action runs on a click.
    virtual void AddBoxButton(CGenericDialog* box, const std::u16string& text, std::function<void()> action) = 0;
    virtual bool HasMessageBox() const = 0;
    virtual void CloseMessageBox() = 0;

protected:
    ~CMenuHost() = default;
};
