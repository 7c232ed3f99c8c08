// The in-game menu of a running game: the menu controller on its in-game page with the clock
// stopped; when the menu asks to close, it is closed and deleted and the clock runs again if it
// ran before. The town menu opens and closes it (its Escape key, its bars, windows and the view's
// input); installed in a client of its own (Install), Escape there opens it directly.
#pragma once

#include "screens/ingame/IInGameMenu.h"

#include "Src/CObject.h"

#include <memory>

class CMainMenu;

namespace NVelLib {
class CEvent;
class CVantorraClient;
}  // namespace NVelLib

class CInGameMenu : public NVelLib::CObject, public IInGameMenu {
public:
    static constexpr unsigned KEY_ESCAPE = 27;

    CInGameMenu();
    ~CInGameMenu() override;

    // Escape in this client opens the menu (the filter stays until Reset).
    void Install(NVelLib::CVantorraClient* client);
    void OpenInGameMenu() override;
    // The menu's frame; closes it when it asked to.
    void Update() override;
    void CloseInGameMenu() override;
    // Closes an open menu and leaves the client.
    void Reset() override;

    CMainMenu* Menu() const { return m_menu.get(); }
    bool IsOpen() const override { return m_menu != nullptr; }
    bool IsCloseRequested() const override;

    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

private:
    std::unique_ptr<CMainMenu> m_menu;
    NVelLib::CVantorraClient* m_client = nullptr;
    bool m_clockRan = false;
};

// The in-game menu of the running main game: made by the main game's Enter for its client (an
// object of the library belongs to the client it was made under), ended by its Leave and Exit.
void CreateInGameMenu(NVelLib::CVantorraClient* client);
void DestroyInGameMenu();
// Null while no main game runs. While it stands it is the town menu's in-game menu.
CInGameMenu* GetInGameMenu();
