// The town menu's keyboard (Escape, the shortcuts and their gate), the in-game menu over the
// running game, the actions of the amount, quick-save and repair keys, and the character rooms
// of a town (pub, palace, church, market) with the construction menu.
#include "Simulation/Bookings.h"
#include "screens/ingame/IInGameMenu.h"
#include "screens/townmenu/CGameMenu.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CNpcDialog.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTraderAccount.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CNPCDialogData.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "Src/CW32VantorraClient.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CShipInfoOverlay.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CMessagePanel.h"
#include "screens/logbook/CCardGameScreen.h"
#include "screens/menu/CMainMenu.h"
#include "screens/townmenu/GameMenuTradeWindows.h"
#include "screens/trade/CBuildMenu.h"
#include "screens/trade/CGoodsTransferScreen.h"
#include "screens/trade/CTradeWindow.h"
#include "services/CSfxManager.h"
#include "services/IMainGame.h"

#include "Src/CDrawable.h"
#include "Src/CEvent.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <exception>
#include <string>

namespace {

constexpr std::uint8_t HOUSE_KIND_PUB = 27;
// Where a room's pages stand in its window: right of the column of tab buttons.
const NVelLib::CPoint kPagePos(48, 12);

void Log(const std::string& line)
{
    NOrvane::Log().Write(4, ("GameMenu: " + line + "\n").c_str());
}

// The character of a tab's value: a handle of another type names none.
CNPC* CharacterOf(std::uint32_t value)
{
    const CObjectHandle handle(value);
    if (handle.GetTypeId() != CNPCHandle::TYPE_ID)
        return nullptr;
    CNPC* npc = GetNPCHandler().Get(handle);
    // The handle found is compared with the whole asked value, so a table entry that now carries
    // another handle counts as no character.
    return npc != nullptr && npc->GetHandle().GetValue() == value ? npc : nullptr;
}

// The right mouse button closes the top window while windows are open; its release is followed
// so that a press held from before a window opened closes nothing.
class CRightClickFilter : public NVelLib::CObject {
public:
    explicit CRightClickFilter(CGameMenu& menu) : NVelLib::CObject("", nullptr), m_menu(menu) {}
    // Returning true consumes the event. That happens just for a press the menu has used; a
    // release is noted by the menu and then passed on, so other listeners still see it.
    bool EventFilter(NVelLib::CObject*, NVelLib::CEvent* event) override
    {
        if (event == nullptr ||
            (event->Type() != NVelLib::CEvent::EV_MOUSEDOWN && event->Type() != NVelLib::CEvent::EV_MOUSEUP))
            return false;
        const auto* mouse = dynamic_cast<const NVelLib::CMouseEvent*>(event);
        if (mouse == nullptr || (mouse->Buttons() & 4u) == 0)
            return false;
        if (event->Type() == NVelLib::CEvent::EV_MOUSEUP) {
            m_menu.OnRightButtonUp();
            return false;
        }
        return m_menu.OnRightButtonDown();
    }

private:
    CGameMenu& m_menu;
};

// The menu whose shortcuts are registered: the table's gate asks it (one gate per table).
CGameMenu* g_registeredMenu = nullptr;

}  // namespace

// Falls back to the global game screen until RegisterHotkeys has set m_screen, and again after
// ForgetKeyboard has cleared it. The callers here treat null as a possible answer.
CGameScreen* CGameMenu::Screen() const
{
    return m_screen != nullptr ? m_screen : GetGameScreen();
}

bool CGameMenu::CardGameRunning() const
{
    // The page locking its tabs is taken as the sign that a paid game is going on. Without a card
    // game page the answer is false.
    const auto* page = dynamic_cast<const CCardGameScreen*>(m_cardGamePage.get());
    return page != nullptr && page->TabsLocked();
}

void CGameMenu::CloseAllWindowsForBattle()
{
    // The page has to be marked before the windows close, because the pub's close action set in
    // OpenRoom destroys m_cardGamePage.
    if (auto* page = dynamic_cast<CCardGameScreen*>(m_cardGamePage.get()))
        page->MarkClosedByBattle();
    CloseAllWindows(false);
}

bool CGameMenu::IsBoxClosable(const CGenericDialog* box) const
{
    for (const CGenericDialog* b : m_closableBoxes)
        if (b == box)
            return true;
    return false;
}

// Escape and the shortcuts ----------------------------------------------------------------------

bool CGameMenu::CloseTopWindow()
{
    // Boxes are tried first, then the windows, then the route editor, and at most one of them
    // closes per call. While a modal window is open, boxes and windows that are not modal are
    // passed over. The result says whether the press was used, which is also true for a box that
    // may not be closed.
    const bool modalOpen = m_modalWindows > 0;
    for (const auto& box : m_boxes) {
        if (modalOpen && !box->IsModal())
            continue;
        // The first box that qualifies takes the key, closed or not.
        if (IsBoxClosable(box.get()))
            CloseMessageBox(box.get());
        return true;
    }
    // This is a fixed priority and not the order of opening: with the logbook and the market both
    // open, the logbook closes first and the next press closes the market.
    static const EWindow order[] = {BATTLE_END_DIALOG,
                                    PIRATE_HIDEOUT_INFO,
                                    ARTEFACT_DISPLAY,
                                    LOGBOOK,
                                    CHRONICLE,
                                    PUB,
                                    TRADE_SCREEN,
                                    INHABITANTS_INFO,
                                    CONSTRUCTION_MENU,
                                    POLITICAL_MAP,
                                    ENTERPRISE,
                                    RESIDENCE,
                                    SHIPYARD,
                                    TOWN_INFO,
                                    WAREHOUSE,
                                    CONVOY_LIST,
                                    PALACE_WAREHOUSE,
                                    GOVERNOR_PALACE,
                                    MARKET,
                                    CHURCH,
                                    ENEMY_WAREHOUSE,
                                    SPECIAL_BUILDING,
                                    TRANSFER,
                                    ROUTE_DIALOG};
    for (const EWindow w : order) {
        const SWindow& window = m_windows[std::size_t(w)];
        if (!window.open || (modalOpen && !window.modal))
            continue;
        // A paid card game keeps the pub open: the stake would be lost.
        if (w == PUB && CardGameRunning())
            continue;
        // The transfer window closes only when its end check lets it; the key is used either way.
        if (w == TRANSFER)
            OnTransferCloseButton(nullptr);
        else
            CloseWindow(w);
        return true;
    }
    // Last, the route editor of the interface bar's automatic trade page, closed by that page.
    return CloseRouteEditor();
}

void CGameMenu::OnRightPress()
{
    // While the construction menu shows a sub page, the press goes to that menu and the window
    // stays open. Otherwise the right button closes the same things as Escape does with windows
    // open.
    if (auto* buildMenu = dynamic_cast<CBuildMenu*>(m_buildMenuPage.get());
        buildMenu != nullptr && buildMenu->GetRoot() != nullptr && buildMenu->ShowsSubPage()) {
        buildMenu->UpdateHelpText();
        return;
    }
    CloseTopWindow();
}

bool CGameMenu::OnRightButtonDown()
{
    // The old state has to be read before it is overwritten, since a press while the button
    // already counts as held is a repeat. With m_rightHeldAtOpen set, a repeat closes nothing;
    // OnRightButtonUp clears both flags, and the next press closes a window again.
    const bool again = m_rightHeld;
    m_rightHeld = true;
    // Without an open window, or under the in-game menu, the press is passed on to the game. The
    // button has already been noted as held by then, so a window that opens during the press can
    // be told apart.
    if (IsInGameMenuOpen() || m_openWindows <= 0)
        return false;
    if (again && m_rightHeldAtOpen)
        return false;
    m_rightHeldAtOpen = false;
    OnRightPress();
    return true;
}

void CGameMenu::OnRightButtonUp()
{
    m_rightHeld = false;
    m_rightHeldAtOpen = false;
}

void CGameMenu::OnEscapeKey()
{
    // The result of CloseTopWindow is ignored on purpose of the branch: while windows are counted
    // as open, the in-game menu stays shut even if nothing could be closed, as with a running card
    // game in the pub.
    if (m_openWindows > 0)
        CloseTopWindow();
    else
        OpenInGameMenu();
}

void CGameMenu::RegisterHotkeys(CGameScreen* screen)
{
    // A new screen of the same game (a load) is followed; the shortcuts stay bound.
    m_screen = screen;
    // Later calls end here until ForgetKeyboard clears the flag. Replacing m_screen is enough for
    // them, because the handlers ask Screen() at the moment of the key press.
    if (m_hotkeysRegistered)
        return;
    if (g_pHotKeys != nullptr) {
        // The handlers stay in the key table on their own, so they capture a weak pointer and test
        // it before touching this. It expires together with the menu's m_alive.
        const std::weak_ptr<bool> alive = m_alive;
        // Wraps member functions without arguments into key handlers; a null member function
        // leaves that side of the key without a handler. Most keys act on the press, while quick
        // save acts on the release.
        const auto bind = [this, alive](int id, void (CGameMenu::*press)(), void (CGameMenu::*release)()) {
            const CHotKeyTable::KeySlot onPress = [this, alive, press] {
                if (!alive.expired())
                    (this->*press)();
                return true;
            };
            const CHotKeyTable::KeySlot onRelease = [this, alive, release] {
                if (!alive.expired())
                    (this->*release)();
                return true;
            };
            g_pHotKeys->SetKeyHandlers(id, press ? &onPress : nullptr, release ? &onRelease : nullptr);
        };
        bind(SHORTCUT_REPAIR, &CGameMenu::RepairSelectedConvoy, nullptr);
        // The trade, warehouse, construction and help handlers are written out because their calls
        // need arguments, which bind cannot pass.
        const CHotKeyTable::KeySlot trade = [this, alive] {
            if (!alive.expired())
                if (CGameScreen* s = Screen(); s != nullptr && s->openTradeScreen)
                    s->openTradeScreen(s->GetTown());
            return true;
        };
        g_pHotKeys->SetKeyHandlers(2, &trade, nullptr);
        bind(3, &CGameMenu::OpenShipyard, nullptr);
        bind(4, &CGameMenu::OpenGovernorPalace, nullptr);
        const CHotKeyTable::KeySlot warehouse = [this, alive] {
            if (!alive.expired())
                OpenWarehouse(CObjectHandle());
            return true;
        };
        g_pHotKeys->SetKeyHandlers(5, &warehouse, nullptr);
        bind(6, &CGameMenu::OpenConvoyList, nullptr);
        bind(7, &CGameMenu::OpenMarket, nullptr);
        bind(8, &CGameMenu::OpenPub, nullptr);
        bind(9, &CGameMenu::OpenChronicle, nullptr);
        bind(10, &CGameMenu::OpenLogbook, nullptr);
        const CHotKeyTable::KeySlot construction = [this, alive] {
            if (!alive.expired())
                OpenConstructionMenu(false);
            return true;
        };
        g_pHotKeys->SetKeyHandlers(11, &construction, nullptr);
        bind(12, &CGameMenu::OpenChurch, nullptr);
        bind(SHORTCUT_ESCAPE, &CGameMenu::OnEscapeKey, nullptr);
        bind(SHORTCUT_AMOUNT, &CGameMenu::StepAmountUnits, nullptr);
        const CHotKeyTable::KeySlot helpOn = [this, alive] {
            if (!alive.expired())
                OpenHelp(true);
            return true;
        };
        const CHotKeyTable::KeySlot helpOff = [this, alive] {
            if (!alive.expired())
                OpenHelp(false);
            return true;
        };
        // Help opens on the press and closes on the release, so it stays up as long as the key is
        // held.
        g_pHotKeys->SetKeyHandlers(HELP_SHORTCUT, &helpOn, &helpOff);
        bind(SHORTCUT_QUICK_SAVE, nullptr, &CGameMenu::QuickSaveKey);
        // One gate per table: it asks the menu registered now, if any.
        static const char GATE = 0;
        // The address of GATE identifies the gate in the table, so a second menu that registers
        // adds no second gate. The lambda captures nothing and goes through g_registeredMenu, so
        // it follows whichever menu registered last and lets keys pass when there is none.
        g_pHotKeys->AddAnyKeyHandlerOnce(
            &GATE, [](int id) { return g_registeredMenu == nullptr || g_registeredMenu->AllowHotkey(id); });
    }
    g_registeredMenu = this;
    // These two connections carry no lifetime test, unlike the key handlers. They are kept in
    // m_npcConnections so that ForgetKeyboard can cut them.
    m_npcConnections.push_back(CNPC::ChangedSignal().connect([this](CNPCHandle npc) { OnNPCDialogChanged(npc); }));
    m_npcConnections.push_back(CNPC::DestroyedSignal().connect([this](CNPCHandle npc) { OnNPCRemoved(npc); }));
    m_rightClickFilter = std::make_unique<CRightClickFilter>(*this);
    // The client gets a plain pointer; the menu keeps ownership of the filter until ForgetKeyboard
    // releases it.
    TheMainGame().Client().InstallEventFilter(m_rightClickFilter.get());
    m_hotkeysRegistered = true;
}

// True lets the key's own handler run. False means that the key is refused or that the work was
// already done here, by closing the key's window or opening another one. Asking is therefore not
// free of effects and should happen once per key press.
bool CGameMenu::AllowHotkey(int id)
{
    if (m_help && id != HELP_SHORTCUT)
        return false;
    const CGameScreen* screen = Screen();
    // Blocked stops keys from opening windows while the view takes no input or a modal window is
    // open. A missing screen counts as not blocked and as view mode 0.
    const bool blocked = (screen != nullptr && screen->IsViewInputBlocked()) || m_modalWindows > 0;
    const int mode = screen != nullptr ? screen->GetViewMode() : 0;
    const bool menuOpen = IsInGameMenuOpen();
    // A window's key closes it when it is open.
    const auto toggle = [this](EWindow window) {
        if (!IsWindowOpen(window))
            return false;
        CloseWindow(window);
        return true;
    };
    switch (id) {
    case 0:
        return m_promptFree;
    case SHORTCUT_REPAIR:
        return mode == CGameScreen::SEA_MAP || mode == CGameScreen::TOWN;
    case 2: {
        // The toggle comes before the other tests, so the key can close its own window even when
        // opening it would be refused. The same order holds for the rooms and lists below.
        if (toggle(TRADE_SCREEN) || menuOpen || blocked)
            return false;
        if (mode == CGameScreen::TOWN)
            return true;
        // On the sea map the key trades in the town of the first selected convoy, provided that it
        // belongs to the player. The window is opened here and false returned, because the key's
        // handler would take the screen's town instead.
        if (mode == CGameScreen::SEA_MAP && screen != nullptr && screen->GetSelection() != nullptr) {
            const CKonvoi* k = screen->GetSelection()->GetFirstConvoyHandle().Resolve();
            if (k != nullptr && k->Owner == GetPlayerHandle().GetValue() && screen->openTradeScreen)
                screen->openTradeScreen(CStadtHandle(k->Town));
        }
        return false;
    }
    case 3:
    case 7:
    case 8:
    case 11:
    case 12: {
        const EWindow window = id == 3    ? SHIPYARD
                               : id == 7  ? MARKET
                               : id == 8  ? PUB
                               : id == 11 ? CONSTRUCTION_MENU
                                          : CHURCH;
        if (toggle(window))
            return false;
        // These rooms belong to a town, so they open in the town view alone.
        return !menuOpen && !blocked && mode == CGameScreen::TOWN;
    }
    case 6:
    case 9:
    case 10: {
        const EWindow window = id == 6 ? CONVOY_LIST : id == 9 ? CHRONICLE : LOGBOOK;
        if (toggle(window))
            return false;
        // The convoy list, chronicle and logbook need no town and open in every view mode except
        // the sea battle.
        return !menuOpen && !blocked && mode != CGameScreen::SEA_BATTLE;
    }
    case 4:
    case 5: {
        // Both keys also close the palace warehouse, because in the player's own town both of them
        // open it. For example, key 5 opens it there through the branch below, and pressing key 4
        // next closes it again.
        if (toggle(id == 4 ? GOVERNOR_PALACE : WAREHOUSE) || toggle(PALACE_WAREHOUSE))
            return false;
        if (mode != CGameScreen::TOWN || blocked || menuOpen)
            return false;
        const CStadt* town = screen != nullptr ? screen->GetTown().Resolve() : nullptr;
        // In the player's own town the palace warehouse replaces the governor's palace and the
        // warehouse. False keeps the handler of key 4 or 5 from opening its usual window on top.
        if (town != nullptr && (town->GetFlags() & TOWN_PLAYER_TOWN) != 0) {
            OpenPalaceWarehouse();
            return false;
        }
        return true;
    }
    case SHORTCUT_QUICK_SAVE:
        // Quick save asks for no open window at all, not just for no modal one.
        return !menuOpen && m_openWindows == 0 && (mode == CGameScreen::SEA_MAP || mode == CGameScreen::TOWN);
    default:
        // Keys without a case, Escape and the amount key among them, pass even while a modal
        // window is open; just the open help stops them above.
        return true;
    }
}

void CGameMenu::ResetForLoad()
{
    CloseBattleEncounterDialog();
    CloseBattleTroopsDialog();
    CloseAllWindows(false);
    // The ship information panels read the town view's harbour, which goes with the view.
    ClearShipInfo();
    // Each call has to take one box out of m_boxes, as the loop ends when the list is empty.
    while (!m_boxes.empty())
        CloseMessageBox(nullptr);
    // The counters are set after the windows and boxes have been closed, so the loaded game starts
    // from zero whatever the closing left in them.
    m_gameWasStopped = false;
    m_openWindows = 0;
    m_modalWindows = 0;
    m_promptFree = true;
    m_videos.Forget();
}

void CGameMenu::ForgetKeyboard()
{
    // The game ends: an open in-game menu goes without giving the clock or the bars back.
    if (IInGameMenu* inGame = IInGameMenu::Current(); inGame != nullptr && inGame->IsOpen()) {
        inGame->Reset();
        // CloseInGameMenu, which normally enables the shortcuts again, is not called on this path,
        // so it is done here.
        if (g_pHotKeys != nullptr)
            g_pHotKeys->Enable(true);
    }
    m_gameWasStopped = false;
    EndCharacterTalk();
    // With the flag cleared, the next RegisterHotkeys call binds everything anew.
    m_hotkeysRegistered = false;
    m_screen = nullptr;
    // Another menu may have registered since; its pointer has to stay, or the gate would stop
    // asking it.
    if (g_registeredMenu == this)
        g_registeredMenu = nullptr;
    // Only this menu's own connections: the characters' talk listens to the same signals.
    for (sigc::connection& c : m_npcConnections)
        c.disconnect();
    m_npcConnections.clear();
    m_rightClickFilter.reset();
    m_rightHeld = false;
    m_rightHeldAtOpen = false;
    m_videos.Forget();
}

// The in-game menu ------------------------------------------------------------------------------

IInGameMenu*& IInGameMenu::Current()
{
    // The caller gets a reference to the one shared pointer, so it can set the current menu as
    // well as read it. It is null until someone does.
    static IInGameMenu* current = nullptr;
    return current;
}

bool CGameMenu::IsInGameMenuOpen() const
{
    const IInGameMenu* menu = IInGameMenu::Current();
    return menu != nullptr && menu->IsOpen();
}

void CGameMenu::OpenInGameMenu()
{
    IInGameMenu* menu = IInGameMenu::Current();
    // Opening twice would overwrite m_gameWasStopped with the state that the first opening made,
    // and the clock would stay stopped after closing.
    if (menu == nullptr || menu->IsOpen())
        return;
    ShowBars(false);
    CloseAllWindows(false);
    if (g_pHotKeys != nullptr)
        g_pHotKeys->ReleaseHeldKeys();
    // The state of the clock is remembered before it is stopped. If the player had already paused,
    // m_gameWasStopped is true and CloseInGameMenu leaves the game paused; if it was running, it
    // runs again afterwards.
    m_gameWasStopped = !TheMainGame().IsRunning();
    if (!m_gameWasStopped)
        TheMainGame().StopGame();
    menu->OpenInGameMenu();
    if (CGameScreen* screen = Screen()) {
        screen->ShowCurrentView(false);
        // The block is set under the name "lock", and CloseInGameMenu lifts it under the same
        // name. A view that is blocked already gets no second block.
        if (!screen->IsViewInputBlocked())
            screen->BlockViewInput("lock");
    }
    Log(std::string("in-game menu opened, the clock ") + (m_gameWasStopped ? "was stopped" : "stopped"));
}

void CGameMenu::CloseInGameMenu()
{
    IInGameMenu* menu = IInGameMenu::Current();
    if (menu == nullptr || !menu->IsOpen())
        return;
    // Over a duel the bars stay hidden; elsewhere the interface bar's panels are brought up to date.
    ShowBars(true);
    // A missing screen counts as no duel, so the interface bar is shown then too.
    if (const CGameScreen* screen = Screen(); screen == nullptr || screen->GetViewMode() != CGameScreen::DUEL)
        ShowInterfaceBar(true);
    menu->CloseInGameMenu();
    if (CGameScreen* screen = Screen()) {
        if (screen->IsViewInputBlocked())
            screen->UnblockViewInput("lock");
        screen->ShowCurrentView(true);
    }
    if (g_pHotKeys != nullptr)
        g_pHotKeys->Enable(true);
    // The clock is started again if this menu stopped it and nothing else has started it in the
    // meantime.
    if (!m_gameWasStopped && !TheMainGame().IsRunning())
        TheMainGame().RunGame();
    Log(std::string("in-game menu closed, the clock ") + (TheMainGame().IsRunning() ? "runs" : "stands"));
}

void CGameMenu::UpdateInGameMenu()
{
    IInGameMenu* menu = IInGameMenu::Current();
    if (menu == nullptr || !menu->IsOpen())
        return;
    // The in-game menu does not close by itself but leaves a request that is picked up here, so
    // that bars, view, shortcuts and clock are restored along with it. It gets no Update in that
    // pass.
    if (menu->IsCloseRequested()) {
        CloseInGameMenu();
        return;
    }
    menu->Update();
}

// Shortcut actions ------------------------------------------------------------------------------

void CGameMenu::StepAmountUnits()
{
    // This is a reference to the shared amount, so the assignment below changes it for later
    // readers too.
    std::int32_t& units = CTradeWindow::UnitsPerClick();
    // Steps from 1 to 10 to 100 and back to 1. Another value is left as it is, so the key has no
    // effect on it.
    units = units == 1 ? 10 : units == 10 ? 100 : units == 100 ? 1 : units;
    // The open windows show the new amount on their buttons; the transfer window takes the value
    // as the trade window left it, as it has no hundred where it shows two buttons.
    if (!m_tradeWindows)
        return;
    if (CTradeWindow* trade = m_tradeWindows->trade.get(); trade != nullptr && trade->GetRoot() != nullptr)
        trade->SetUnits(CTradeWindow::UnitsPerClick());
    if (CGoodsTransferScreen* transfer = m_tradeWindows->goodsTransfer.get();
        transfer != nullptr && transfer->GetRoot() != nullptr)
        transfer->SetUnits(CTradeWindow::UnitsPerClick());
}

void CGameMenu::InstallMenuHooks()
{
    // The menus' quick save tells it in this bar's message panel, and their exit asks which view
    // the game shows.
    const std::weak_ptr<bool> alive = m_alive;
    // The hooks are shared by the whole program and can outlive this menu, so each callback tests
    // the weak pointer first. Calling this method again replaces the callbacks instead of adding
    // to them.
    CMainMenu::SHooks& hooks = CMainMenu::Hooks();
    hooks.tellMessage = [this, alive](const std::u16string& text) {
        if (!alive.expired())
            TellInMessagePanel(text);
    };
    // The autosave that fails in the running game is told there too; the earlier savegames stay.
    g_GameFlow.hooks.autoSaveFailed = [this, alive] {
        if (alive.expired())
            return;
        TellInMessagePanel(LoadText("IDTM_SOG_SPEICHERN_MISSLUNGEN"));
        Log("autosave failure told");
    };
    // Without a menu or a screen the answer is 0, the same stand-by mode that AllowHotkey uses.
    hooks.viewMode = [this, alive] {
        const CGameScreen* screen = alive.expired() ? nullptr : Screen();
        return screen ? screen->GetViewMode() : 0;
    };
    hooks.logoChanged = [this, alive] {
        if (!alive.expired())
            OnLogoChanged();
    };
    hooks.shortcutsChanged = [this, alive] {
        if (!alive.expired())
            RefreshShortcutTooltips();
    };
}

void CGameMenu::TellInMessagePanel(const std::u16string& text)
{
    // Without a message panel the text is dropped; callers that need a trace write their own log
    // line.
    if (CMessagePanel* panel = m_interfaceBar ? m_interfaceBar->GetMessagePanel() : nullptr)
        panel->AddMessages(-1, text, 0, true, true);
}

void CGameMenu::QuickSaveKey()
{
    // While saving is not allowed the key does nothing and tells the player nothing. A save that
    // was tried and failed is reported below.
    if (!g_Welt.IsSavingAllowed())
        return;
    const bool saved = g_GameFlow.QuickSave();
    TellInMessagePanel(LoadText(saved ? "IDTM_MM_SPIEL_GESPEICHERT" : "IDTM_SOG_SPEICHERN_MISSLUNGEN"));
    Log(saved ? "quick save done" : "quick save failed");
}

void CGameMenu::RepairSelectedConvoy()
{
    const CGameScreen* screen = Screen();
    const CConvoyShipSelection* selection = screen != nullptr ? screen->GetSelection() : nullptr;
    CKonvoi* convoy = selection != nullptr ? selection->GetFirstConvoyHandle().Resolve() : nullptr;
    // Without a selected convoy the key stays silent; the refusal sound is kept for a convoy that
    // cannot be repaired.
    if (convoy == nullptr)
        return;
    const auto refuse = [](const char* why) {
        GetSfxManager().Play(79);
        Log(std::string("no repair: ") + why);
    };
    // The world's one rule decides: the player's own convoy, a yard in its town, something to
    // repair and the money for it.
    std::uint32_t cost = 0, days = 0;
    // The call decides and starts the repair in one step and reports the price through cost. After
    // a false there is nothing to undo here.
    if (!CConvoyRepair::RepairInTown(*convoy, GetPlayerHandle(), cost, days))
        return refuse("refused");
    Log("convoy " + std::to_string(convoy->GetHandle().GetValue()) + " repairs for " + std::to_string(cost));
}

void CGameMenu::OnNPCDialogChanged(CNPCHandle npc)
{
    // The signal comes for changes to any character, so the page is refreshed only while it stands
    // and shows the very one that changed.
    if (!m_characterPage || m_characterPage->GetRoot() == nullptr || m_characterPage->Npc() == nullptr ||
        m_characterPage->Npc()->GetHandle() != npc)
        return;
    m_characterPage->Refresh();
}

void CGameMenu::OnNPCRemoved(CNPCHandle npc)
{
    CTabControl* tabs = m_interfaceBar ? m_interfaceBar->GetTabWindow() : nullptr;
    if (tabs == nullptr)
        return;
    // The search goes by the tab's data and not by its key: a character's tab has its handle in
    // both, but the building master's tab has the fixed key MASTER_TAB and carries the handle in
    // the data alone.
    for (const std::int32_t key : tabs->TabKeys())
        if (tabs->GetTabData(key) == npc.GetValue()) {
            // The tab is switched off and not removed, so the other tabs keep their places and
            // keys.
            tabs->EnableTab(key, false);
            return;
        }
}

// The rooms -------------------------------------------------------------------------------------

void CGameMenu::EndCharacterTalk()
{
    if (m_characterPage)
        m_characterPage->EndTalk();
}

void CGameMenu::LogCharacterPage() const
{
    if (m_characterPage && m_characterPage->GetRoot() != nullptr)
        Log("character " + m_characterPage->Describe());
}

// Common start of the five rooms: closes the other windows, enters the window with its close
// action, opens the bar's tab window and reports the menu as open. The caller then adds its tabs
// and ends with FinishRoom. Null means that no tab window could be made and that nothing is left
// open.
CTabControl* CGameMenu::OpenRoom(EWindow window, const char* layout, int menu)
{
    // The rooms share one tab window and one character page, so the room before has to be closed
    // before its pages are replaced.
    CloseAllWindows(false);
    CreateInterfaceBar();
    if (!m_interfaceBar) {
        Log("no room without the interface bar");
        return nullptr;
    }
    const std::weak_ptr<bool> alive = m_alive;
    // The close action is handed over before the tab window exists, so the failure further down
    // can use CloseWindow and get the same clean-up as a normal closing.
    OpenWindow(
        window,
        [this, alive, menu] {
            if (alive.expired())
                return;
            // The order matters: the talk ends and the tab window closes while the pages still
            // exist, because the tabs hold plain pointers to them. The pages are destroyed after
            // that.
            EndCharacterTalk();
            if (m_interfaceBar)
                m_interfaceBar->CloseTabWindow();
            m_characterPage.reset();
            m_cardGamePage.reset();
            m_buildMenuPage.reset();
            SetMenuClosed(menu);
            NGameMenuEvents::Raise(std::uint32_t(menu), 0, 0, -1, -1);
            Log("room " + std::to_string(menu) + " closed");
        },
        false);
    EndCharacterTalk();
    m_characterPage = std::make_unique<CNpcDialog>();
    const NVelLib::CPoint pos = NResolutionLayout::GetLayoutPos(layout);
    const NVelLib::CRect rect = NResolutionLayout::GetLayoutRect(layout);
    try {
        // A layout of height 0 or 1 gives just a position and its rectangle is not passed on; from
        // height 2 the rectangle sets the window's size too.
        m_interfaceBar->OpenTabWindow(CInterfaceBar::TAB_FRAMED, &pos, rect.Height() > 1 ? &rect : nullptr);
    } catch (const std::exception& e) {
        Log(std::string("no tab window: ") + e.what());
    }
    CTabControl* tabs = m_interfaceBar->GetTabWindow();
    // Both an exception and a window without a root end up here, so the room is closed again in
    // either case.
    if (tabs == nullptr || tabs->GetRoot() == nullptr) {
        CloseWindow(window);
        return nullptr;
    }
    // Stopping the video hangs on the destruction of the tab window, so it also happens when
    // something other than the room's close action takes the window down.
    tabs->ConnectDestroyed([this, alive] {
        if (!alive.expired())
            m_videos.Stop();
    });
    // The close button goes through CloseWindow, so that the room's close action runs and the
    // menu's state and events stay in step.
    tabs->SetCloseHandler([this, alive, window] {
        if (!alive.expired())
            CloseWindow(window);
    });
    SMenuState state;
    // Without a screen the value 0xffffffff becomes -1 in the signed field, which stands for no
    // town.
    state.value1 = std::int32_t(Screen() != nullptr ? Screen()->GetTown().GetValue() : 0xffffffffu);
    SetMenuOpen(menu, state);
    return tabs;
}

void CGameMenu::FinishRoom(CTabControl* tabs, std::int32_t first)
{
    // A missing close button is tolerated, since Escape and the right button can still close the
    // room.
    try {
        tabs->CreateCloseButton(15);
    } catch (const std::exception& e) {
        Log(std::string("a room without its close button: ") + e.what());
    }
    // The value -1 means that the room has no tab to start with, so none is selected.
    if (first != -1)
        tabs->SelectTab(first);
    // Where the tabs stand, for the window tests that click them.
    std::string line = "room tabs";
    for (const std::int32_t key : tabs->TabKeys())
        if (const CTabEntry* tab = tabs->FindTab(key))
            line += ", " + std::to_string(key) + " at " + ScreenRectText(tab->button);
    Log(line);
    Log("room window at " + ScreenRectText(tabs->GetRoot()));
}

void CGameMenu::AddCharacterTab(CTabControl* tabs, const CNPC& npc, const std::u16string& tip, int icon)
{
    // The character's handle serves both as key and as data. The character tabs share the one
    // m_characterPage, which is filled anew for the chosen character when the tab changes.
    const std::int32_t key = std::int32_t(npc.GetHandle().GetValue());
    if (tabs->AddTab(key, m_characterPage.get(), kPagePos, tip, icon, nullptr, true, false) != nullptr)
        tabs->SetTabData(key, npc.GetHandle().GetValue());
}

void CGameMenu::AddRoomTab(CTabControl* tabs, const CNPC* npc, const char* text, int icon, std::int32_t& first)
{
    // A missing character adds no tab, so callers can pass the result of a town's getter straight
    // on.
    if (npc == nullptr)
        return;
    AddCharacterTab(tabs, *npc, LoadText(text), icon);
    // The first tab that was added is kept as the starting tab, so the order of the calls decides
    // what the room opens with.
    if (first == -1)
        first = std::int32_t(npc->GetHandle().GetValue());
}

void CGameMenu::ConnectCharacterTabs(CTabControl* tabs)
{
    tabs->closeMode = 1;
    const std::weak_ptr<bool> alive = m_alive;
    // The page is filled on the changing signal, before the tab window places it. The changed
    // signal below comes after that and serves the log.
    tabs->signalTabChanging.connect([this, alive](int key, int old) {
        if (!alive.expired())
            OnCharacterTabChanged(key, old);
    });
    // Where the page and its answers stand once the tab window has placed it.
    tabs->signalTabChanged.connect([this, alive](int, int) {
        if (!alive.expired())
            LogCharacterPage();
    });
}

void CGameMenu::OpenPub()
{
    const CStadt* town = Screen() != nullptr ? Screen()->GetTown().Resolve() : nullptr;
    if (IsWindowOpen(PUB) || town == nullptr)
        return;
    bool hasPub = false;
    // The search stops at the first completed pub; one still being built does not open the room.
    for (CHouse* h = town->GetHouseList().GetFirst(); h != nullptr && !hasPub;
         h = town->GetHouseList().GetNext(h->GetHandle()))
        hasPub = h->GetType() == HOUSE_KIND_PUB && h->IsComplete();
    if (!hasPub) {
        Log("town " + std::to_string(town->GetHandle().GetValue()) + " has no pub");
        return;
    }
    CTabControl* tabs = OpenRoom(PUB, "TMPL_Pub", 5);
    if (tabs == nullptr)
        return;
    ConnectCharacterTabs(tabs);
    auto cardGame = std::make_unique<CCardGameScreen>();
    cardGame->SetTown(town->GetHandle());
    cardGame->SetTabWindow(tabs);
    // The page asks for the view keys to be locked and unlocked through this callback. It looks
    // the screen up anew each time, since a load can replace it.
    cardGame->lockViewKeys = [this, alive = std::weak_ptr<bool>(m_alive)](bool on) {
        if (alive.expired() || Screen() == nullptr)
            return;
        if (on)
            Screen()->LockViewKeys();
        else
            Screen()->UnlockViewKeys();
    };
    // The page has to be in the member before its tab is added: the tab gets a plain pointer, and
    // the close action frees the page through the member.
    m_cardGamePage = std::move(cardGame);
    tabs->AddTab(CARD_GAME_TAB, m_cardGamePage.get(), kPagePos, LoadText("IDT_PUB_GLUECKSSPIEL"), 71, nullptr, true,
                 false);
    const std::weak_ptr<bool> alive = m_alive;
    tabs->ConnectTabSignal(CARD_GAME_TAB, [this, alive] {
        if (!alive.expired())
            PlayVideo(7, 1);
    });
    // The card game's tab counts as the first, so counting starts at 1 and stops at 4. At most
    // three characters get a tab, and further guests in the town's list are left out.
    int counter = 1;
    bool captain = false;
    int guest = 0;
    for (const CObjectHandle h : town->GetNPCs()) {
        if (counter >= 4)
            break;
        const CNPC* npc = GetNPCHandler().Get(h);
        if (npc == nullptr || npc->GetPlaceKind() != CNPC::PLACE_TAVERN)
            continue;
        switch (npc->GetType()) {
        case 12:
            // One captain is shown at a time. The continue belongs to the loop, so a second
            // captain is skipped without using up one of the three places.
            if (captain)
                continue;
            captain = true;
            AddCharacterTab(tabs, *npc, LoadText("IDT_PUB_CAPTAIN"), 72);
            break;
        case 13:
            AddCharacterTab(tabs, *npc, LoadText("IDT_PUB_PIRAT"), 73);
            break;
        case 11: {
            std::u16string name;
            npc->GetName(name);
            // The named guests get the icons 50, 51 and 52 in the order of the town's list;
            // captains and pirates in between do not shift them.
            AddCharacterTab(tabs, *npc, name, 50 + guest++);
            break;
        }
        default:
            AddCharacterTab(tabs, *npc, std::u16string(), -1);
            break;
        }
        ++counter;
    }
    FinishRoom(tabs, CARD_GAME_TAB);
    if (m_cardGamePage && m_cardGamePage->GetRoot() != nullptr)
        Log("card game page at " + ScreenRectText(m_cardGamePage->GetRoot()));
    // The event goes out once the tabs are in place, with 1 as its third value; the close action
    // in OpenRoom raises the same menu number with 0.
    NGameMenuEvents::Raise(5, 0, 1, std::int32_t(town->GetHandle().GetValue()), -1);
    Log("pub of town " + std::to_string(town->GetHandle().GetValue()) + " opened with " +
        std::to_string(tabs->TabKeys().size()) + " tabs");
}

void CGameMenu::OpenGovernorPalace()
{
    CStadt* town = Screen() != nullptr ? Screen()->GetTown().Resolve() : nullptr;
    if (IsWindowOpen(GOVERNOR_PALACE) || town == nullptr)
        return;
    CTabControl* tabs = OpenRoom(GOVERNOR_PALACE, "TMPL_Gouverneur", 6);
    if (tabs == nullptr)
        return;
    ConnectCharacterTabs(tabs);
    std::int32_t first = -1;
    const auto add = [&](const CNPC* npc, const char* text, int icon) { AddRoomTab(tabs, npc, text, icon, first); };
    const auto found = [](auto get) -> CNPC* {
        // Fetching one of these characters can throw. The error becomes a null, which AddRoomTab
        // skips, so the palace opens with the characters that remain.
        try {
            return get();
        } catch (const NOrvane::CException& e) {
            Log(std::string("a palace character could not be made: ") + e.GetText());
            return nullptr;
        }
    };
    // The governor comes before the viceroy, and at most one of them gets a tab; both use icon 81.
    // A town that is neither seat opens without such a tab and without an error line.
    if (const CNPC* governor = town->GetGovernorNPC())
        add(governor, "IDT_GOV_GOUVERNEUR", 81);
    else if (const CNPC* viceroy = town->GetViceroyNPC())
        add(viceroy, "IDT_GOV_VIZEKOENIG", 81);
    else if (town->IsGovernorSeat() || town->IsViceroySeat())
        // A data fault: the palace opens without that tab.
        NOrvane::Log().Write(1, "GameMenu: OpenGovernorPalace - No governor or viceroy present!\n");
    add(found([town] { return town->GetTreasurerNPC(); }), "IDT_GOV_SCHATZMEISTER", 79);
    add(found([town] { return town->GetGeneralNPC(); }), "IDT_GOV_GENERAL", 80);
    if (const CNPC* wife = town->GetWifeNPC(); wife != nullptr && wife->IsAvailable()) {
        const CHaendler* player = GetPlayerHandle().Resolve();
        // The label follows the player's own marriage: if the player's wife handle leads to a
        // character, the tab has the married text, otherwise the daughter's.
        const bool married = player != nullptr && GetNPCHandler().Get(player->GetWife()) != nullptr;
        add(wife, married ? "IDT_GOV_HAUSDRACHE" : "IDT_GOV_TOCHTER", 78);
    }
    // If nobody was found, first is still -1 and the palace opens with no tab selected.
    FinishRoom(tabs, first);
    NGameMenuEvents::Raise(6, 0, 1, -1, -1);
    Log("palace of town " + std::to_string(town->GetHandle().GetValue()) + " opened with " +
        std::to_string(tabs->TabKeys().size()) + " tabs");
}

void CGameMenu::OpenChurch()
{
    CStadt* town = Screen() != nullptr ? Screen()->GetTown().Resolve() : nullptr;
    // A church that is not finished is treated like a missing town, and the call ends without a
    // message.
    if (IsWindowOpen(CHURCH) || town == nullptr || (town->GetFlags() & TOWN_CHURCH_FINISHED) == 0)
        return;
    CTabControl* tabs = OpenRoom(CHURCH, "TMPL_Church", 8);
    if (tabs == nullptr)
        return;
    ConnectCharacterTabs(tabs);
    std::int32_t first = -1;
    const auto add = [&](const CNPC* npc, const char* text, int icon) { AddRoomTab(tabs, npc, text, icon, first); };
    // The order decides the starting tab: praying if that character exists, else the blessing,
    // else the donation.
    add(town->GetChurchPrayNPC(), "IDT_CHU_BETEN", 76);
    add(town->GetChurchBlessNPC(), "IDT_CHU_SEGNEN", 75);
    add(town->GetChurchDonateNPC(), "IDT_CHU_SPENDEN", 77);
    FinishRoom(tabs, first);
    NGameMenuEvents::Raise(8, 0, 1, -1, -1);
}

void CGameMenu::OpenMarket()
{
    const CStadt* town = Screen() != nullptr ? Screen()->GetTown().Resolve() : nullptr;
    if (IsWindowOpen(MARKET) || town == nullptr)
        return;
    CTabControl* tabs = OpenRoom(MARKET, "TMPL_Market", 7);
    if (tabs == nullptr)
        return;
    ConnectCharacterTabs(tabs);
    std::int32_t first = -1;
    // The counter is both the limit and the icon offset. Without a festival up to four guests get
    // the icons 49 to 52; with one, its tab makes the counter 1 and up to three guests follow with
    // 50 to 52.
    int counter = 0;
    if (const CNPC* festival = town->GetCelebNPC()) {
        AddCharacterTab(tabs, *festival, LoadText("IDT_MRK_FEST"), 34);
        first = std::int32_t(festival->GetHandle().GetValue());
        counter = 1;
    }
    for (const CObjectHandle h : town->GetNPCs()) {
        if (counter > 3)
            break;
        const CNPC* npc = GetNPCHandler().Get(h);
        // Characters of type 14 get no tab from this loop, even if they stand in the market.
        if (npc == nullptr || npc->GetPlaceKind() != CNPC::PLACE_MARKET || npc->GetType() == 14)
            continue;
        std::u16string name;
        npc->GetName(name);
        AddCharacterTab(tabs, *npc, name, 49 + counter);
        if (first == -1)
            first = std::int32_t(npc->GetHandle().GetValue());
        ++counter;
    }
    if (first == -1) {
        // Nobody there: the market closes again without a word to the missions.
        SetMenuClosed(7);
        // The close action from OpenRoom would raise a closing event for a market that was never
        // reported as opened. It is replaced by one that just clears up, and SetMenuClosed has
        // already been called above.
        m_windows[std::size_t(MARKET)].close = [this] {
            EndCharacterTalk();
            if (m_interfaceBar)
                m_interfaceBar->CloseTabWindow();
            m_characterPage.reset();
        };
        CloseWindow(MARKET);
        Log("market of town " + std::to_string(town->GetHandle().GetValue()) + " is empty");
        return;
    }
    FinishRoom(tabs, first);
    NGameMenuEvents::Raise(7, 0, 1, -1, -1);
    Log("market of town " + std::to_string(town->GetHandle().GetValue()) + " opened with " + std::to_string(counter));
}

void CGameMenu::OnCharacterTabChanged(int key, int)
{
    CTabControl* tabs = m_interfaceBar ? m_interfaceBar->GetTabWindow() : nullptr;
    if (tabs == nullptr || !m_characterPage)
        return;
    CNPC* npc = CharacterOf(tabs->GetTabData(key));
    // A tab whose data names no living character ends here, before the page, the video or the
    // stored tab are touched.
    if (npc == nullptr)
        return;
    const std::uint32_t sub = npc->GetType() == 12 ? 2 : 3;
    PutCharacterIntoPage(*npc, *tabs);
    m_videos.Stop();
    // The chosen tab is remembered in the entry of menu 5, the number the pub is opened under. If
    // that menu is not open, nothing is stored.
    if (auto it = m_open.find(5); it != m_open.end())
        it->second.tab = key;
    NGameMenuEvents::Raise(5, sub, 1, std::int32_t(npc->GetTown().GetValue()),
                           std::int32_t(npc->GetHandle().GetValue()));
}

void CGameMenu::PutCharacterIntoPage(CNPC& npc, CTabControl& tabs)
{
    // A page still standing (the master's tab keeps its page when another tab is chosen) goes
    // first, and its talk with it.
    if (m_characterPage->GetRoot() != nullptr)
        m_characterPage->Destroy();
    m_characterPage->Reset();
    try {
        m_characterPage->Open(&npc, tabs.GetRoot());
    } catch (const std::exception& e) {
        Log(std::string("the character's dialog could not start: ") + e.what());
    }
    // Opening can fail with an exception or leave the page without a root; both are caught here,
    // and the tab stays empty.
    if (m_characterPage->GetRoot() == nullptr)
        return;
    // The page's own height is switched off first, so that it keeps the full height of the tab
    // window set below and does not shrink to its text.
    m_characterPage->SetAutoHeight(false);
    int w = 0, h = 0;
    tabs.GetRoot()->Size(w, h);
    m_characterPage->SetHeight(h);
}

// The construction menu -------------------------------------------------------------------------

void CGameMenu::OpenConstructionMenu(bool licenceRequired)
{
    const CStadt* town = Screen() != nullptr ? Screen()->GetTown().Resolve() : nullptr;
    // A standing build page means that the menu is open, as the room's close action destroys it.
    // The shortcut passes false and opens the menu without a licence too; EnableConstructionTabs
    // then switches the building categories off.
    if (m_buildMenuPage || town == nullptr || (licenceRequired && !town->HasLicence()))
        return;
    CTabControl* tabs = OpenRoom(CONSTRUCTION_MENU, "TMPL_ConstructionMenu", 18);
    if (tabs == nullptr)
        return;
    auto buildMenu = std::make_unique<CBuildMenu>();
    buildMenu->SetTown(town->GetHandle());
    // The view is looked up when the page asks for it, because screen and town mode can change
    // while the page exists.
    buildMenu->view = [this]() -> CLightningView* {
        CTownMode* mode = Screen() != nullptr ? Screen()->GetTownMode() : nullptr;
        return mode != nullptr ? mode->View() : nullptr;
    };
    buildMenu->overlays = [this](bool on) {
        if (m_shipInfo)
            m_shipInfo->SetEnabled(on);
    };
    // The page has to be in the member first, since FillConstructionTabs returns at once without
    // it.
    m_buildMenuPage = std::move(buildMenu);
    FillConstructionTabs(false);
    tabs->SetUpdateInterval(2000);
}

void CGameMenu::FillConstructionTabs(bool withoutMaster)
{
    CTabControl* tabs = m_interfaceBar ? m_interfaceBar->GetTabWindow() : nullptr;
    const CStadt* town = Screen() != nullptr ? Screen()->GetTown().Resolve() : nullptr;
    if (tabs == nullptr || town == nullptr || !m_buildMenuPage)
        return;
    // The tabs are built from scratch, so the method can be called again on an open menu, with or
    // without the building master.
    tabs->Clear();
    const std::weak_ptr<bool> alive = m_alive;
    tabs->signalTabChanged.connect([this, alive](int key, int old) {
        if (!alive.expired())
            OnConstructionTabChanged(key, old);
    });
    static const struct {
        std::int32_t key;
        const char* text;
        int icon;
    } categories[] = {
        {0x1234, "IDT_BAU_GEBAEUDE", 57}, {0x4321, "IDT_BAU_BETRIEBE", 58}, {0x9876, "IDT_BAU_SONDERGEB", 59}};
    // The three categories share one page; OnConstructionTabChanged tells it which category to
    // show.
    for (const auto& c : categories)
        tabs->AddTab(c.key, m_buildMenuPage.get(), kPagePos, LoadText(c.text), c.icon, nullptr, true, false);
    if (!withoutMaster) {
        CNPC* master = nullptr;
        // If the master cannot be made, the menu opens with its three categories and without his
        // tab.
        try {
            master = town->GetBuildingMasterNPC();
        } catch (const NOrvane::CException& e) {
            Log(std::string("no building master: ") + e.GetText());
        }
        if (master != nullptr) {
            if (!m_characterPage)
                m_characterPage = std::make_unique<CNpcDialog>();
            tabs->AddTab(MASTER_TAB, m_characterPage.get(), kPagePos, LoadText("IDT_BAU_BAUMEISTER"), 61, nullptr, true,
                         false);
            // The tab's key is fixed, so the character's handle goes into the data, where
            // OnConstructionTabChanged and OnNPCRemoved look for it.
            tabs->SetTabData(MASTER_TAB, master->GetHandle().GetValue());
        }
    }
    // The first category is selected before the licence is looked at. In a town without one,
    // 0x1234 is thus chosen and then switched off with the other two, while the master's tab stays
    // usable.
    FinishRoom(tabs, 0x1234);
    EnableConstructionTabs();
}

void CGameMenu::EnableConstructionTabs()
{
    CTabControl* tabs = m_interfaceBar ? m_interfaceBar->GetTabWindow() : nullptr;
    const CStadt* town = Screen() != nullptr ? Screen()->GetTown().Resolve() : nullptr;
    if (tabs == nullptr || town == nullptr || !IsWindowOpen(CONSTRUCTION_MENU))
        return;
    // The master's tab is left out, as it does not depend on the licence.
    for (const std::int32_t key : {0x1234, 0x4321, 0x9876})
        tabs->EnableTab(key, town->HasLicence());
}

void CGameMenu::OnConstructionTabChanged(int key, int)
{
    CTabControl* tabs = m_interfaceBar ? m_interfaceBar->GetTabWindow() : nullptr;
    std::uint32_t sub = 0;
    switch (key) {
    case 0x1234:
    case 0x4321:
    case 0x9876:
        // A change to a category stops these two videos; another one that is playing goes on.
        if (m_videos.Current() == 4 || m_videos.Current() == 63)
            m_videos.Stop();
        // Key and numbers go together: 0x1234 gives event value 14 and category 1, 0x4321 gives 15
        // and 2, and 0x9876 gives 16 and 3.
        sub = key == 0x1234 ? 14 : key == 0x4321 ? 15 : 16;
        if (auto* buildMenu = dynamic_cast<CBuildMenu*>(m_buildMenuPage.get()))
            buildMenu->ShowCategory(key == 0x1234 ? 1 : key == 0x4321 ? 2 : 3);
        break;
    case MASTER_TAB:
        if (tabs != nullptr && m_characterPage)
            if (CNPC* master = CharacterOf(tabs->GetTabData(key)))
                PutCharacterIntoPage(*master, *tabs);
        // The build page is told as well: category 0 takes it off the three categories while the
        // master talks.
        if (auto* buildMenu = dynamic_cast<CBuildMenu*>(m_buildMenuPage.get()))
            buildMenu->ShowCategory(0);
        sub = 13;
        break;
    default:
        break;
    }
    const CGameScreen* screen = Screen();
    // The event is raised for an unknown key too, with 0 as its second value. Without a screen the
    // town is passed as -1.
    NGameMenuEvents::Raise(18, sub, 1, std::int32_t(screen != nullptr ? screen->GetTown().GetValue() : 0xffffffffu),
                           -1);
}
