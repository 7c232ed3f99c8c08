// The town menu's keyboard (Escape, the shortcuts and their gate, the right mouse button), the
// in-game menu over the running game and the actions of the amount, quick-save and repair keys.
#include "Simulation/Bookings.h"
#include "screens/ingame/IInGameMenu.h"
#include "screens/townmenu/CGameMenu.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTraderAccount.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"
#include "Src/CW32VantorraClient.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CMessagePanel.h"
#include "screens/menu/CMainMenu.h"
#include "screens/townmenu/GameMenuTradeWindows.h"
#include "screens/trade/CGoodsTransferScreen.h"
#include "screens/trade/CTradeWindow.h"
#include "services/CSfxManager.h"
#include "services/IMainGame.h"

#include "Src/CDrawable.h"
#include "Src/CEvent.h"

#include "OrvaneLogging.h"

#include <exception>
#include <string>

namespace {

// Callers pass the bare text, as the prefix and the line end are added here: "quick save done" is
// written as "GameMenu: quick save done" and a newline.
void Log(const std::string& line)
{
    NOrvane::Log().Write(4, ("GameMenu: " + line + "\n").c_str());
}

// The right mouse button closes the top window while windows are open; its release is followed
// so that a press held from before a window opened closes nothing.
class CRightClickFilter : public NVelLib::CObject {
public:
    explicit CRightClickFilter(CGameMenu& menu) : NVelLib::CObject("", nullptr), m_menu(menu) {}
    // Only presses and releases of the right button reach the menu. A release is reported but
    // never held back, so the result is false. A press returns what OnRightButtonDown returns,
    // which is true only when the menu has used the press.
    bool EventFilter(NVelLib::CObject*, NVelLib::CEvent* event) override
    {
        if (event == nullptr ||
            (event->Type() != NVelLib::CEvent::EV_MOUSEDOWN && event->Type() != NVelLib::CEvent::EV_MOUSEUP))
            return false;
        const auto* mouse = dynamic_cast<const NVelLib::CMouseEvent*>(event);
        // This tests one bit of the mask, not the whole value, so the right button counts while
        // others are down too: with a mask of 5, 5 & 4 is 4 and the event goes on.
        if (mouse == nullptr || (mouse->Buttons() & 4u) == 0)
            return false;
        if (event->Type() == NVelLib::CEvent::EV_MOUSEUP) {
            m_menu.OnRightButtonUp();
            return false;
        }
        return m_menu.OnRightButtonDown();
    }

private:
    // A reference, so the filter must not be used after its menu is gone. The menu owns the filter
    // in m_rightClickFilter and drops it in ForgetKeyboard.
    CGameMenu& m_menu;
};

// The menu whose shortcuts are registered: the table's gate asks it (one gate per table).
CGameMenu* g_registeredMenu = nullptr;

}  // namespace

// The screen handed to RegisterHotkeys comes first. After ForgetKeyboard has cleared it,
// GetGameScreen answers instead, and the result can still be null, so callers test it.
CGameScreen* CGameMenu::Screen() const
{
    return m_screen != nullptr ? m_screen : GetGameScreen();
}

void CGameMenu::CloseAllWindowsForBattle()
{
    // The mark comes before the closing, so that whatever runs while the windows close already
    // finds the card game marked as ended by the battle.
    m_rooms.MarkCardGameClosedByBattle();
    CloseAllWindows(false);
}

// Only addresses are compared and the box itself is never read. A box missing from m_closableBoxes
// counts as one that the keys may not close.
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
    // At most one thing closes per call: message boxes first, then windows, then the route editor.
    // While a modal window is open, whatever is not modal is passed over, so with a plain LOGBOOK
    // and a modal TRANSFER open the key goes to TRANSFER. The result tells whether the key was
    // used, not whether something closed.
    const bool modalOpen = m_modalWindows > 0;
    for (const auto& box : m_boxes) {
        if (modalOpen && !box->IsModal())
            continue;
        // The first box that qualifies takes the key, closed or not.
        if (IsBoxClosable(box.get()))
            CloseMessageBox(box.get());
        return true;
    }
    // "Top" means the place in this list, not the order of opening: with LOGBOOK and MARKET both
    // open and neither modal, LOGBOOK closes first, even if MARKET was opened later. A window that
    // is not listed cannot be closed through this loop.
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
    // In the construction menu a right click may first lead back to the help page. That uses up
    // the press, so the window itself closes only with a later one. Escape calls CloseTopWindow
    // directly and skips this step.
    if (m_rooms.BuildMenuBackToHelp())
        return;
    CloseTopWindow();
}

bool CGameMenu::OnRightButtonDown()
{
    // The earlier state is read before it is overwritten, because the test below must tell a fresh
    // press from one reported again while the button is still down.
    const bool again = m_rightHeld;
    m_rightHeld = true;
    // The button is already noted as held at this point, so a press made with no window open is
    // still remembered when a window opens under it.
    if (IsInGameMenuOpen() || m_openWindows <= 0)
        return false;
    // While the button stays down from before the opening, repeated presses are ignored.
    // OnRightButtonUp clears both flags, after which the next press has again == false and closes
    // a window.
    if (again && m_rightHeldAtOpen)
        return false;
    m_rightHeldAtOpen = false;
    OnRightPress();
    return true;
}

// Runs for each right release the filter sees, with or without open windows. If a release were
// missed, the flags would stay set and the next press could be taken for the old one.
void CGameMenu::OnRightButtonUp()
{
    m_rightHeld = false;
    m_rightHeldAtOpen = false;
}

void CGameMenu::OnEscapeKey()
{
    // With a window open, Escape never goes on to the in-game menu, even when CloseTopWindow
    // closes nothing, as with a pub kept open by a running card game.
    if (m_openWindows > 0)
        CloseTopWindow();
    else
        OpenInGameMenu();
}

void CGameMenu::RegisterHotkeys(CGameScreen* screen)
{
    // A new screen of the same game (a load) is followed; the shortcuts stay bound.
    m_screen = screen;
    // The handlers ask Screen() at the moment of the key press, so replacing the pointer is enough
    // for a new screen. Going on here would connect the character signals a second time, and each
    // change would then be handled twice. ForgetKeyboard clears the flag, so the next call binds
    // everything anew.
    if (m_hotkeysRegistered)
        return;
    if (g_pHotKeys != nullptr) {
        // The handlers hold a plain "this" and stay in the table after ForgetKeyboard. Each one
        // therefore tests this weak pointer first and, once it has expired, touches nothing and
        // only returns true.
        const std::weak_ptr<bool> alive = m_alive;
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
            // A null method gives a null slot, so each shortcut fills only the half it needs. Most
            // act on the press, while quick save passes a null press and acts on the release.
            g_pHotKeys->SetKeyHandlers(id, press ? &onPress : nullptr, release ? &onRelease : nullptr);
        };
        bind(SHORTCUT_REPAIR, &CGameMenu::RepairSelectedConvoy, nullptr);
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
        // The help follows its key: the press handler shows it and the release handler takes it
        // away, so the two must be registered together.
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
        g_pHotKeys->SetKeyHandlers(HELP_SHORTCUT, &helpOn, &helpOff);
        bind(SHORTCUT_QUICK_SAVE, nullptr, &CGameMenu::QuickSaveKey);
        // One gate per table: it asks the menu registered now, if any.
        static const char GATE = 0;
        // The function captures nothing and reads g_registeredMenu at each call, so it holds no
        // pointer to a menu that may be gone. With no menu registered it lets every shortcut
        // through.
        g_pHotKeys->AddAnyKeyHandlerOnce(
            &GATE, [](int id) { return g_registeredMenu == nullptr || g_registeredMenu->AllowHotkey(id); });
    }
    g_registeredMenu = this;
    // The connections are kept so that ForgetKeyboard can cut exactly these. Their functions use
    // "this" without testing m_alive, so they must be disconnected before the menu goes.
    m_npcConnections.push_back(
        CNPC::ChangedSignal().connect([this](CNPCHandle npc) { m_rooms.OnNPCDialogChanged(npc); }));
    m_npcConnections.push_back(CNPC::DestroyedSignal().connect([this](CNPCHandle npc) { m_rooms.OnNPCRemoved(npc); }));
    m_rightClickFilter = std::make_unique<CRightClickFilter>(*this);
    TheMainGame().Client().InstallEventFilter(m_rightClickFilter.get());
    m_hotkeysRegistered = true;
}

// True lets the bound handler run. Several cases do the work themselves and return false, so this
// is more than a query: calling it can close or open windows.
bool CGameMenu::AllowHotkey(int id)
{
    // While the help is shown, its own key is the only one let through.
    if (m_help.Window() != nullptr && id != HELP_SHORTCUT)
        return false;
    const CGameScreen* screen = Screen();
    const bool blocked = (screen != nullptr && screen->IsViewInputBlocked()) || m_modalWindows > 0;
    const int mode = screen != nullptr ? screen->GetViewMode() : 0;
    const bool menuOpen = IsInGameMenuOpen();
    // A window's key closes it when it is open.
    const auto toggle = [this](EWindow window) {
        // Callers refuse the key after a successful toggle, or the handler would open the window
        // again at once. With MARKET open, key 7 closes it here, the gate returns false and
        // OpenMarket does not run. The toggle also comes before the tests for blocked input, so a
        // key can close its window where it could not open it.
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
        if (toggle(TRADE_SCREEN) || menuOpen || blocked)
            return false;
        if (mode == CGameScreen::TOWN)
            return true;
        // On the sea map the town comes from the first selected convoy, which must belong to the
        // player. The trade screen is opened right here with that town, and the gate then returns
        // false, because the bound handler would pass the screen's own town instead.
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
        return !menuOpen && !blocked && mode == CGameScreen::TOWN;
    }
    case 6:
    case 9:
    case 10: {
        const EWindow window = id == 6 ? CONVOY_LIST : id == 9 ? CHRONICLE : LOGBOOK;
        if (toggle(window))
            return false;
        // Unlike the town windows above, these three do not need the town view. Of the view modes
        // only SEA_BATTLE refuses them.
        return !menuOpen && !blocked && mode != CGameScreen::SEA_BATTLE;
    }
    case 4:
    case 5: {
        // Both keys also close PALACE_WAREHOUSE, since in the player's own town both of them open
        // it. The second toggle runs only if the first found nothing to close, so one press closes
        // one window.
        if (toggle(id == 4 ? GOVERNOR_PALACE : WAREHOUSE) || toggle(PALACE_WAREHOUSE))
            return false;
        if (mode != CGameScreen::TOWN || blocked || menuOpen)
            return false;
        const CStadt* town = screen != nullptr ? screen->GetTown().Resolve() : nullptr;
        // In a town with the TOWN_PLAYER_TOWN flag, the palace warehouse stands in for both the
        // governor's palace and the warehouse. It is opened here, and false keeps the bound
        // handler from opening the usual window as well.
        if (town != nullptr && (town->GetFlags() & TOWN_PLAYER_TOWN) != 0) {
            OpenPalaceWarehouse();
            return false;
        }
        return true;
    }
    case SHORTCUT_QUICK_SAVE:
        // Stricter than the other cases: any open window refuses the quick save, not only a modal
        // one.
        return !menuOpen && m_openWindows == 0 && (mode == CGameScreen::SEA_MAP || mode == CGameScreen::TOWN);
    default:
        return true;
    }
}

void CGameMenu::ResetForLoad()
{
    // The shortcuts, signals and mouse filter are left alone here. After a load, RegisterHotkeys
    // only has to take over the new screen.
    CloseBattleEncounterDialog();
    CloseBattleTroopsDialog();
    CloseAllWindows(false);
    // The ship information panels read the town view's harbour, which goes with the view.
    ClearShipInfo();
    // The loop ends only because each CloseMessageBox(nullptr) call takes a box out of m_boxes. A
    // change that lets it keep a box would hang the load here.
    while (!m_boxes.empty())
        CloseMessageBox(nullptr);
    // The counters are set outright after the closing, so no leftover count reaches the loaded
    // game. With m_openWindows stuck at 1, Escape would look for a window to close instead of
    // opening the in-game menu, and quick save would be refused.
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
        // Reset is used instead of CloseInGameMenu, which would show the bars and could start the
        // clock again. The shortcut table still has to be enabled by hand, as that function would
        // have done.
        inGame->Reset();
        if (g_pHotKeys != nullptr)
            g_pHotKeys->Enable(true);
    }
    m_gameWasStopped = false;
    m_rooms.EndCharacterTalk();
    m_hotkeysRegistered = false;
    m_screen = nullptr;
    // Another menu may have registered itself in the meantime, and its gate must stay in place.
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
    // The function returns a reference to this one pointer, so the menu's implementation can enter
    // itself by assignment. Until then it is null, which is why each caller here tests it.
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
    if (menu == nullptr || menu->IsOpen())
        return;
    ShowBars(false);
    CloseAllWindows(false);
    if (g_pHotKeys != nullptr)
        g_pHotKeys->ReleaseHeldKeys();
    // This must be read before StopGame, as CloseInGameMenu relies on it to restore the earlier
    // state. If the player had already paused, the flag is true, StopGame is skipped and closing
    // leaves the game paused.
    m_gameWasStopped = !TheMainGame().IsRunning();
    if (!m_gameWasStopped)
        TheMainGame().StopGame();
    menu->OpenInGameMenu();
    if (CGameScreen* screen = Screen()) {
        screen->ShowCurrentView(false);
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
    // The clock restarts only if opening the menu stopped it, and not if something else has set it
    // running since.
    if (!m_gameWasStopped && !TheMainGame().IsRunning())
        TheMainGame().RunGame();
    Log(std::string("in-game menu closed, the clock ") + (TheMainGame().IsRunning() ? "runs" : "stands"));
}

void CGameMenu::UpdateInGameMenu()
{
    IInGameMenu* menu = IInGameMenu::Current();
    if (menu == nullptr || !menu->IsOpen())
        return;
    // The menu only raises a request, and the closing happens here, so that the bars, the view,
    // the shortcuts and the clock are restored along with it. A menu that is closing gets no
    // further Update.
    if (menu->IsCloseRequested()) {
        CloseInGameMenu();
        return;
    }
    menu->Update();
}

// Shortcut actions ------------------------------------------------------------------------------

void CGameMenu::StepAmountUnits()
{
    // A reference to the value shared by the trade windows, so the assignment below changes it for
    // all of them. It runs 1, 10, 100 and back to 1, while a value outside that row, such as 5,
    // stays as it is.
    std::int32_t& units = CTradeWindow::UnitsPerClick();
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
    // These hooks live outside the menu, so each one tests the weak pointer before using "this".
    // They are plain assignments: a later call replaces the earlier functions instead of adding to
    // them.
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
    hooks.viewMode = [this, alive] {
        const CGameScreen* screen = alive.expired() ? nullptr : Screen();
        // Without a menu or a screen the answer is 0, the same fallback that AllowHotkey uses.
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
    // Without an interface bar or its panel the text is dropped silently, so callers need not
    // check for either.
    if (CMessagePanel* panel = m_interfaceBar ? m_interfaceBar->GetMessagePanel() : nullptr)
        panel->AddMessages(-1, text, 0, true, true);
}

void CGameMenu::QuickSaveKey()
{
    // Where the world does not allow saving, the key does nothing and no message appears. Once a
    // save is tried, success and failure are both told in the message panel.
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
    // Only the first convoy of the selection is repaired. With no screen, no selection or a handle
    // that no longer resolves, the key ends quietly, without the refusal sound.
    CKonvoi* convoy = selection != nullptr ? selection->GetFirstConvoyHandle().Resolve() : nullptr;
    if (convoy == nullptr)
        return;
    const auto refuse = [](const char* why) {
        GetSfxManager().Play(79);
        Log(std::string("no repair: ") + why);
    };
    // The world's one rule decides: the player's own convoy, a yard in its town, something to
    // repair and the money for it.
    std::uint32_t cost = 0, days = 0;
    // The cost goes into the log only after a successful call. A refusal leaves through the
    // lambda, which plays the sound and logs the reason.
    if (!CConvoyRepair::RepairInTown(*convoy, GetPlayerHandle(), cost, days))
        return refuse("refused");
    Log("convoy " + std::to_string(convoy->GetHandle().GetValue()) + " repairs for " + std::to_string(cost));
}
