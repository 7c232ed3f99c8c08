/*
 * Opens, counts and closes the town menu's message boxes and windows, and passes battle dialogs,
 * rooms and videos on to the members that run them. Each window kind has one slot in m_windows
 * with its close steps: OpenWindow fills it, and CloseWindow empties it before running them.
 * Message boxes are kept in m_boxes but share the same open and modal counts. Close steps and
 * signals may end the menu, so several methods watch m_alive through a weak pointer. Update
 * refreshes what is open, and Reset, which the destructor runs too, takes the menu down.
 */
#include "screens/townmenu/CGameMenu.h"
#include "screens/ingame/CFencingHud.h"
#include "screens/ingame/CShipInfoOverlay.h"
#include "screens/interfacebar/CControlInterface.h"

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CNpcDialog.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Src/CDrawable.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CTopMenuBar.h"
#include "screens/logbook/CBattleEncounterDialog.h"
#include "screens/townmenu/GameMenuTradeWindows.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <exception>
#include <utility>

// The stored value is not read; what counts is whether the pointer still exists, which the weak
// copies in callbacks test.
CGameMenu::CGameMenu() : m_alive(std::make_shared<bool>(true))
{
}

CGameMenu::~CGameMenu()
{
    // The windows close while the menu still stands; a close request that comes later reaches
    // nothing.
    Reset();
    m_alive.reset();
}

CGenericDialog* CGameMenu::ShowMessageBox(const std::u16string& caption, const std::u16string& text, bool modal,
                                          bool closable)
{
    auto box = std::make_unique<CGenericDialog>();
    try {
        box->CreateFromTemplate(CGenericDialog::NewMessageBoxName(), nullptr);
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no message box: ") + e.what() + "\n").c_str());
        box->Destroy();
        return nullptr;
    }
    if (!box->GetRoot())
        return nullptr;
    // The box stays at the same address when its owner moves into the list, so this pointer keeps
    // identifying it for the close request and the closable list.
    CGenericDialog* shown = box.get();
    m_boxes.push_back(std::move(box));
    if (closable)
        m_closableBoxes.push_back(shown);
    shown->ShowFootLine(false);
    shown->SetModal(modal);
    CountOpenWindow(true);
    if (modal)
        CountModalWindow(true);
    shown->SetMargin(20);
    const std::weak_ptr<bool> alive = m_alive;
    // The pointer is compared with the listed boxes, so a request for one already taken out finds
    // no match and changes nothing.
    shown->ConnectCloseRequest([this, alive, shown] {
        if (!alive.expired())
            CloseMessageBox(shown);
    });
    shown->SetText(text);
    shown->SetCaption(caption);
    shown->SetAutoHeight(true);
    // A layout rectangle no higher than 1 stands for a missing layout. The text and auto height
    // are set before, so the box is placed with its contents known.
    NResolutionLayout::PlaceDialog(shown, NResolutionLayout::GetLayoutRect("TMPL_Dialoge").Height() <= 1);
    shown->GetRoot()->Show(true);
    shown->GetRoot()->ToFront();
    return shown;
}

void CGameMenu::CloseMessageBox(CGenericDialog* box)
{
    if (m_boxes.empty())
        return;
    // Null picks the newest box, the last in the list; the empty check above is what makes end() -
    // 1 valid.
    auto it = box ? std::find_if(m_boxes.begin(), m_boxes.end(), [box](const auto& b) { return b.get() == box; })
                  : m_boxes.end() - 1;
    if (it == m_boxes.end())
        return;
    // Taken out first: the box's own destroyed signal may lead back here.
    std::unique_ptr<CGenericDialog> closing = std::move(*it);
    m_boxes.erase(it);
    std::erase(m_closableBoxes, closing.get());
    CountOpenWindow(false);
    // The modal state is read before it is cleared below; read afterwards, the modal count would
    // stay one too high.
    if (closing->IsModal())
        CountModalWindow(false);
    closing->SetModal(false);
    closing->Destroy();
}

void CGameMenu::CountOpenWindow(bool up)
{
    m_openWindows = up ? m_openWindows + 1 : std::max(0, m_openWindows - 1);
    // A right button already down at this moment is remembered, so that the held press is not
    // taken as a click on the new window; message boxes pass here too.
    if (up && m_rightHeld)
        m_rightHeldAtOpen = true;
}

void CGameMenu::CountModalWindow(bool up)
{
    m_modalWindows = up ? m_modalWindows + 1 : std::max(0, m_modalWindows - 1);
}

void CGameMenu::OpenWindow(EWindow window, std::function<void()> close, bool modal)
{
    if (window < 0 || window >= WINDOW_COUNT)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    // Closing the old window of this kind counts it down first, so replacing one leaves the open
    // count where it was. Its close steps may end the menu, hence the weak pointer taken before
    // the call.
    CloseWindow(window);
    if (alive.expired())
        return;
    SWindow& w = m_windows[std::size_t(window)];
    w.close = std::move(close);
    w.modal = modal;
    w.open = true;
    CountOpenWindow(true);
    if (modal)
        CountModalWindow(true);
}

void CGameMenu::CloseWindow(EWindow window)
{
    if (window < 0 || window >= WINDOW_COUNT || !m_windows[std::size_t(window)].open)
        return;
    // Taken out first: the steps may open or close windows, or end the menu.
    SWindow closing = std::move(m_windows[std::size_t(window)]);
    // A moved-from slot still has its open flag set, because moving a bool copies it. The fresh
    // SWindow clears it, so a close step that calls CloseWindow again for this kind finds nothing
    // to do.
    m_windows[std::size_t(window)] = SWindow();
    CountOpenWindow(false);
    if (closing.modal)
        CountModalWindow(false);
    // Comes last because the steps may destroy the menu; no member is used after them.
    if (closing.close)
        closing.close();
}

bool CGameMenu::IsWindowOpen(EWindow window) const
{
    return window >= 0 && window < WINDOW_COUNT && m_windows[std::size_t(window)].open;
}

void CGameMenu::CloseAllWindows(bool keepControlTab)
{
    const std::weak_ptr<bool> alive = m_alive;
    for (int w = 0; w < WINDOW_COUNT; ++w) {
        CloseWindow(EWindow(w));
        if (alive.expired())
            return;
    }
    CloseMessageBoxes(false);
    if (!keepControlTab && !alive.expired())
        CloseRouteEditor();
}

bool CGameMenu::CloseRouteEditor()
{
    const CControlInterface* control = m_interfaceBar ? m_interfaceBar->GetControlInterface() : nullptr;
    auto* page = control != nullptr ? dynamic_cast<IAutoTradePage*>(control->AutoTradePanel()) : nullptr;
    // The cast of a null panel gives null, so a missing bar, control interface or page ends here
    // the same way as a closed editor.
    if (page == nullptr || !page->EditorOpen())
        return false;
    page->CloseEditor();
    return true;
}

void CGameMenu::Reset()
{
    ForgetKeyboard();
    // The encounter and troops dialogs stand outside the window table, so CloseAllWindows would
    // leave them open.
    CloseBattleEncounterDialog();
    CloseBattleTroopsDialog();
    CloseAllWindows(false);
    // CloseAllWindows has left the boxes that wait for an answer; true takes those as well.
    CloseMessageBoxes(true);
    ClearShipInfo();
    m_videos.Forget();
    OpenHelp(false);
    if (m_interfaceBar) {
        // Taken out of the member first, so whatever asks for the bar during its destruction finds
        // none.
        std::unique_ptr<CInterfaceBar> bar = std::move(m_interfaceBar);
        bar->Destroy();
    }
    DestroyBars();
    m_open.erase(14);
}

void CGameMenu::CreateInterfaceBar()
{
    if (m_interfaceBar)
        return;
    auto bar = std::make_unique<CInterfaceBar>();
    bar->owner = this;
    try {
        bar->Create(nullptr);
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no interface bar: ") + e.what() + "\n").c_str());
        bar->Destroy();
        // m_interfaceBar stays null, so the next ShowInterfaceBar(true) tries to build the bar
        // again.
        return;
    }
    if (NVelLib::CDrawable* root = bar->GetRoot())
        root->SetPos(NResolutionLayout::GetLayoutPos("TMPL_InterfaceBar"));
    m_interfaceBar = std::move(bar);
    if (!m_videos.play)
        ConnectVideoPlayer();
    InstallMenuHooks();
}

void CGameMenu::ShowInterfaceBar(bool show)
{
    if (show && !m_interfaceBar)
        CreateInterfaceBar();
    if (!m_interfaceBar || m_interfaceBar->GetRoot() == nullptr)
        return;
    CInterfaceBar& bar = *m_interfaceBar;
    // A new game or a load brings a new selection.
    bar.ConnectViewSignals();
    bar.GetRoot()->Show(show);
    if (show) {
        try {
            bar.ShowControlInterface(true);
            bar.ShowMessagePanel(true);
            if (const CGameScreen* screen = GetGameScreen())
                ShowMapPanelForView(screen->GetViewMode());
        } catch (const std::exception& e) {
            NOrvane::Log().Write(1, (std::string("GameMenu: interface bar incomplete: ") + e.what() + "\n").c_str());
        }
        bar.GetRoot()->ToFront();
    }
    bar.ShowXpBar(show);
    if (!show)
        bar.ShowMapPanel(0);
    NOrvane::Log().Write(4, show ? "GameMenu: interface bar shown\n" : "GameMenu: interface bar hidden\n");
}

void CGameMenu::Update()
{
    // While the in-game menu is open the whole refresh rests, deferred building work and the video
    // queue included.
    if (IsInGameMenuOpen())
        return;
    m_rooms.EnableConstructionTabs();
    // The bar's update may lead to the menu's end; the token is held outside the menu so that the
    // checks below can tell.
    const std::weak_ptr<bool> alive = m_alive;
    if (m_interfaceBar)
        m_interfaceBar->Update();
    // The pages of the bar's tab window (shipyard, enterprise, warehouses, construction), each at
    // most once per its tab window's period.
    if (CTabControl* tabs = m_interfaceBar && !alive.expired() ? m_interfaceBar->GetTabWindow() : nullptr)
        tabs->UpdatePages(false);
    if (alive.expired())
        return;
    UpdateBars();
    for (auto& panel : m_fencers)
        if (panel)
            panel->Update();
    RunDeferredBuildingWork();
    if (IsWindowOpen(ENEMY_WAREHOUSE))
        ShowWarehouseCapacity();
    m_videos.UpdateQueue();
    UpdateTradeWindows();
}

void CGameMenu::OpenHelp(bool show)
{
    m_help.Show(show);
}

void CGameMenu::SetMenuOpen(int menu, const SMenuState& state)
{
    m_open[menu] = state;
}

void CGameMenu::SetMenuClosed(int menu)
{
    m_open.erase(menu);
}

bool CGameMenu::IsMenuOpen(std::int32_t menu, std::int32_t sub, std::int32_t value1, std::int32_t value2) const
{
    const auto any = [](std::int32_t asked, std::int32_t has) { return asked == -1 || asked == has; };
    if (menu == 16) {
        // The selected ship, else the ship the control interface shows.
        const CGameScreen* screen = GetGameScreen();
        const CConvoyShipSelection* selection = screen ? screen->GetSelection() : nullptr;
        CSchiffHandle ship;
        if (selection && !selection->Ships().empty() && selection->Ships().front().Resolve())
            ship = selection->Ships().front();
        else if (const CControlInterface* control = m_interfaceBar ? m_interfaceBar->GetControlInterface() : nullptr)
            ship = control->Ship();
        if (!ship.Resolve())
            return false;
        return any(value1, std::int32_t(ship.GetValue()));
    }
    if (menu < 1 || menu > 18 || menu == 15)
        return false;
    const auto it = m_open.find(menu);
    if (it == m_open.end())
        return false;
    const SMenuState& m = it->second;
    switch (menu) {
    case 1:
        // Sub 4 asks for the tab 0x222; with another sub the record alone is enough.
        return sub != 4 || m.tab == 0x222;
    case 3:
    case 4:
    case 10:
        return any(value1, m.value1);
    case 5: {
        const CGameScreen* screen = GetGameScreen();
        // The town comes from the game screen, not from the record. Without a screen it is -1, so
        // a question about a particular town fails and -1 still passes.
        const std::int32_t town = screen ? std::int32_t(screen->GetTown().GetValue()) : -1;
        return any(value1, town) && any(value2, m.tab);
    }
    case 9: {
        if (sub < 7 || sub > 12)
            return true;
        static const struct {
            bool cargo;
            std::int32_t tab;
        } kinds[6] = {{false, 0x33}, {false, 0x22}, {true, 0x33}, {true, 0x22}, {false, 0x11}, {true, 0x11}};
        // Subs 7 to 12 map to entries 0 to 5: sub 9 takes entry 2, which asks for cargo and tab
        // 0x33.
        const auto& k = kinds[sub - 7];
        return m.cargo == k.cargo && m.tab == k.tab && any(value1, m.value1) && any(value2, m.value2);
    }
    case 11:
    case 12:
        return m.panel && any(value1, m.value1) && any(value2, m.value2);
    case 14: {
        // A record whose convoy no longer exists counts as closed, whatever was asked.
        if (!CConvoyHandle(CObjectHandle(std::uint32_t(m.value1))).Resolve())
            return false;
        return any(value1, m.value1) && (sub != 1 || m.tab == 0x16);
    }
    case 18:
        // value2 is compared by its low byte, so 0x105 matches kind 5, and -1 is tested first
        // because its low byte would be 0xff. Subs 13 to 16 stand for categories 0 to 3: sub 15
        // needs category 2.
        return any(value1, m.value1) && (value2 == -1 || (value2 & 0xff) == (m.kind & 0xff)) &&
               (sub < 13 || sub > 16 || m.category == sub - 13);
    default:
        return true;
    }
}

// The battle dialogs ------------------------------------------------------------------------------

CBattleEncounterDialog* CGameMenu::OpenBattleEncounterDialog(std::uint32_t other, std::uint32_t player,
                                                             std::uint32_t attacks)
{
    return m_battleDialogs.OpenEncounter(CBattleEncounterDialog::SEA, other, player, attacks);
}

CBattleEncounterDialog* CGameMenu::OpenTownAttackDialog(std::uint32_t town, std::uint32_t player)
{
    return m_battleDialogs.OpenEncounter(CBattleEncounterDialog::TOWN, town, player, 1);
}

CBattleEncounterDialog* CGameMenu::OpenIslandAttackDialog(std::uint32_t island, std::uint32_t player)
{
    return m_battleDialogs.OpenEncounter(CBattleEncounterDialog::HIDEOUT, island, player, 1);
}

CBattleEncounterDialog* CGameMenu::OpenEvadeDialog(std::uint32_t other, std::uint32_t player)
{
    // Being caught is no attack by the player, so the last argument is 0.
    return m_battleDialogs.OpenEncounter(CBattleEncounterDialog::CAUGHT, other, player, 0);
}

void CGameMenu::CloseBattleEncounterDialog()
{
    m_battleDialogs.CloseEncounter();
}

CBattleEncounterDialog* CGameMenu::BattleEncounterDialog() const
{
    return m_battleDialogs.Encounter();
}

CTownBattleTroopsDialog* CGameMenu::OpenBattleTroopsDialog(std::uint32_t town, std::uint32_t convoy)
{
    return m_battleDialogs.OpenTroops(town, convoy);
}

void CGameMenu::CloseBattleTroopsDialog()
{
    m_battleDialogs.CloseTroops();
}

CTownBattleTroopsDialog* CGameMenu::BattleTroopsDialog() const
{
    return m_battleDialogs.Troops();
}

CBattleEndDialog* CGameMenu::OpenBattleEndDialog()
{
    return m_battleDialogs.OpenBattleEnd();
}

void CGameMenu::CloseBattleEndDialog()
{
    // This dialog has a slot in the window table, so closing it goes through CloseWindow, which
    // keeps the counts right; nothing happens when it is not open.
    CloseWindow(BATTLE_END_DIALOG);
}

CBattleEndDialog* CGameMenu::BattleEndDialog() const
{
    return m_battleDialogs.BattleEnd();
}

void CGameMenu::OpenPirateHideoutInfo(std::uint32_t island)
{
    m_battleDialogs.OpenHideoutInfo(island);
}

void CGameMenu::ClosePirateHideoutInfo()
{
    CloseWindow(PIRATE_HIDEOUT_INFO);
}

CPirateHideoutInfo* CGameMenu::PirateHideoutInfo() const
{
    return m_battleDialogs.HideoutInfo();
}

CArtifactDisplay* CGameMenu::OpenArtefactDisplay()
{
    return m_battleDialogs.OpenArtefactDisplay();
}

void CGameMenu::CloseArtefactDisplay()
{
    CloseWindow(ARTEFACT_DISPLAY);
}

CArtifactDisplay* CGameMenu::ArtefactDisplay() const
{
    return m_battleDialogs.ArtefactDisplay();
}

void CGameMenu::PlayVideo(int index, std::uint16_t flags)
{
    m_videos.Play(index, flags);
}

void CGameMenu::OpenPub()
{
    m_rooms.OpenPub();
}

void CGameMenu::OpenGovernorPalace()
{
    m_rooms.OpenGovernorPalace();
}

void CGameMenu::OpenChurch()
{
    m_rooms.OpenChurch();
}

void CGameMenu::OpenMarket()
{
    m_rooms.OpenMarket();
}

void CGameMenu::OpenConstructionMenu(bool licenceRequired)
{
    m_rooms.OpenConstructionMenu(licenceRequired);
}
