/*
 * Holds at most one open main menu for a running game and ties it to the game clock and the
 * shortcuts. Opening stops both, Update polls the menu's wish to close, and CloseInGameMenu brings
 * them back. The single instance lives in Held and is also published through IInGameMenu::Current.
 */
#include "screens/menu/CInGameMenu.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Simulation/CWelt.h"
#include "screens/menu/CMainMenu.h"

#include "Src/CEvent.h"
#include "Src/CVantorraClient.h"

CInGameMenu::CInGameMenu() : NVelLib::CObject("", nullptr)
{
}

CInGameMenu::~CInGameMenu()
{
    Reset();
}

void CInGameMenu::Install(NVelLib::CVantorraClient* client)
{
    if (m_client == client)
        return;
    // The filter leaves the old client before it enters the new one, so one client at most calls
    // EventFilter. A null client only uninstalls.
    if (m_client)
        m_client->RemoveEventFilter(this);
    m_client = client;
    if (m_client)
        m_client->InstallEventFilter(this);
}

void CInGameMenu::OpenInGameMenu()
{
    if (m_menu)
        return;
    // Read before StopGameClock, after which it could no longer be told whether the clock ran.
    m_clockRan = CMainMenu::GameClockRunning();
    CMainMenu::StopGameClock();
    // The game's shortcuts rest while the menu is open (its key page may rebind them).
    if (g_pHotKeys)
        g_pHotKeys->Enable(false);
    m_menu = std::make_unique<CMainMenu>();
    m_menu->Open(true, g_Welt.IsSavingAllowed(), true);
}

void CInGameMenu::Update()
{
    if (!m_menu)
        return;
    if (m_menu->IsCloseRequested()) {
        CloseInGameMenu();
        return;
    }
    m_menu->Update();
}

void CInGameMenu::CloseInGameMenu()
{
    if (!m_menu)
        return;
    // m_menu is emptied before Close runs, so a call back into this object meanwhile finds no open
    // menu and cannot close it twice.
    std::unique_ptr<CMainMenu> menu = std::move(m_menu);
    menu->Close();
    menu.reset();
    if (g_pHotKeys)
        g_pHotKeys->Enable(true);
    if (m_clockRan && CMainMenu::GameActive())
        CMainMenu::RunGameClock();
}

void CInGameMenu::Reset()
{
    if (m_menu) {
        std::unique_ptr<CMainMenu> menu = std::move(m_menu);
        menu->Close();
    }
    if (m_client) {
        m_client->RemoveEventFilter(this);
        m_client = nullptr;
    }
}

bool CInGameMenu::IsCloseRequested() const
{
    return m_menu != nullptr && m_menu->IsCloseRequested();
}

bool CInGameMenu::EventFilter(NVelLib::CObject*, NVelLib::CEvent* event)
{
    // While the menu is open its stage takes Escape.
    if (m_menu || !event || event->Type() != NVelLib::CEvent::EV_KEYDOWN)
        return false;
    if (static_cast<NVelLib::CKeyboardEvent*>(event)->Key() != KEY_ESCAPE || !CMainMenu::GameActive())
        return false;
    OpenInGameMenu();
    return true;
}

namespace {

std::unique_ptr<CInGameMenu>& Held()
{
    static std::unique_ptr<CInGameMenu> menu;
    return menu;
}

}  // namespace

void CreateInGameMenu(NVelLib::CVantorraClient* client)
{
    if (!Held())
        Held() = std::make_unique<CInGameMenu>();
    Held()->Install(client);
    IInGameMenu::Current() = Held().get();
}

void DestroyInGameMenu()
{
    // The published pointer goes first, so that it does not point at an object being deleted.
    IInGameMenu::Current() = nullptr;
    Held().reset();
}

CInGameMenu* GetInGameMenu()
{
    return Held().get();
}
