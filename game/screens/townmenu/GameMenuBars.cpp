// The town menu's permanent frame: the top menu bar beside the interface bar, the screen message
// of the battle prompts and the sea-battle page's countdown.
#include "screens/townmenu/CGameMenu.h"

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Missions/Script/IScriptScreen.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CFencingHud.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CLandBattleView.h"
#include "screens/ingame/CSeaBattleMode.h"
#include "screens/interfacebar/CControlInterface.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CMessagePanel.h"
#include "screens/interfacebar/CTopMenuBar.h"
#include "screens/seamap/CWindrose.h"
#include "services/IMainGame.h"
#include "townview/CSeaBattleView.h"

#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CRect.h"

#include "OrvaneLogging.h"

#include <exception>
#include <string>

// Builds and tears down the top menu bar and keeps it, the interface bar and the battle displays
// in step with the view mode. SetBarsForViewMode first undoes what the old mode had set up, then
// shows the bars and fills them for the new one. UpdateBars passes a reading of the battle to the
// windrose, the countdown prompt and the leave button. That path shares m_battlePage,
// m_screenMessage and m_promptFree, which CloseBattleInterface resets together. An adapter at the
// end lets scripts reach the current menu.
void CGameMenu::CreateTopMenuBar()
{
    if (m_topMenuBar)
        return;
    auto bar = std::make_unique<CTopMenuBar>();
    bar->owner = this;
    try {
        bar->Create(nullptr);
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no top menu bar: ") + e.what() + "\n").c_str());
        // The failed bar is a local and has not reached m_topMenuBar, so the member stays null and
        // the next ShowTopMenuBar(true) tries again.
        bar->Destroy();
        return;
    }
    if (NVelLib::CDrawable* root = bar->GetRoot())
        root->SetPos(NResolutionLayout::GetLayoutPos("TMPL_TopMenuBar"));
    m_topMenuBar = std::move(bar);
}

// Builds the bar the first time it is to be shown; hiding does not build one.
void CGameMenu::ShowTopMenuBar(bool show)
{
    if (show && !m_topMenuBar)
        CreateTopMenuBar();
    // Creation only logs its failure, so the bar has to be checked again before its root is used.
    if (!m_topMenuBar || m_topMenuBar->GetRoot() == nullptr)
        return;
    m_topMenuBar->GetRoot()->Show(show);
    if (show)
        m_topMenuBar->GetRoot()->ToFront();
}

// Shows or hides the bars that already exist. Unlike ShowTopMenuBar it neither creates a bar nor
// brings one to the front.
void CGameMenu::ShowBars(bool show)
{
    // SetBarsForViewMode hides both bars for a duel; returning here keeps a call with show set
    // from bringing them back in the middle of it.
    if (const CGameScreen* screen = GetGameScreen(); screen != nullptr && screen->GetViewMode() == CGameScreen::DUEL)
        return;
    if (m_interfaceBar && m_interfaceBar->GetRoot() != nullptr)
        m_interfaceBar->GetRoot()->Show(show);
    if (m_topMenuBar && m_topMenuBar->GetRoot() != nullptr)
        m_topMenuBar->GetRoot()->Show(show);
}

void CGameMenu::ReleaseImages()
{
    if (m_interfaceBar)
        if (CControlInterface* panel = m_interfaceBar->GetControlInterface())
            panel->ReleaseImages();
    if (m_topMenuBar)
        m_topMenuBar->ReleaseImages();
}

void CGameMenu::RefreshTopMenuBar()
{
    if (m_topMenuBar)
        m_topMenuBar->RefreshLogo();
}

void CGameMenu::OnLogoChanged()
{
    // The old images are let go in both bars before the top bar refreshes its logo.
    ReleaseImages();
    RefreshTopMenuBar();
    std::string where;
    // The flag's place is only an addition to the log line: without a bar, a panel or a flag,
    // where stays empty and the line is written without it.
    if (CControlInterface* panel = m_interfaceBar ? m_interfaceBar->GetControlInterface() : nullptr)
        if (NVelLib::CDrawable* flag = panel->Head().playerFlag) {
            NVelLib::CPoint at;
            flag->AbsPos(at);
            int w = 0, h = 0;
            flag->Size(w, h);
            where = ", the player's flag at " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                    std::to_string(w) + " " + std::to_string(h);
        }
    NOrvane::Log().Write(4, ("GameMenu: the bars show the new logo" + where + "\n").c_str());
}

void CGameMenu::RefreshShortcutTooltips()
{
    if (!m_topMenuBar)
        return;
    // SetTooltips comes first; the loop then sets the texts of the two function buttons whose
    // tooltip names a shortcut. The map button has a plain text and is passed over.
    m_topMenuBar->SetTooltips();
    for (const CTopMenuBar::SFunctionButton& b : m_topMenuBar->FunctionButtons()) {
        if (b.button == nullptr)
            continue;
        // The text ids and shortcut numbers repeat those given to AddFunctionButton in
        // SetBarsForViewMode. Both places must change together, or the tooltip would differ after
        // a refresh.
        if (b.key == FUNCTION_GAME_MENU)
            b.button->SetTTip(CTopMenuBar::TOOLTIP_GROUP, FormatTooltipWithShortcut("IDT_SPIELMENU", 15));
        else if (b.key == FUNCTION_LEAVE_TOWN)
            b.button->SetTTip(CTopMenuBar::TOOLTIP_GROUP, FormatTooltipWithShortcut("IDT_STADT_VERLASSEN", 13));
    }
}

// Showing builds the window on the first call and afterwards only changes its text; hiding
// destroys it, and does nothing when there is none. A failure to build or fill the window is
// thrown on to the caller.
void CGameMenu::ShowScreenMessage(bool show, const std::u16string& text)
{
    if (!show) {
        if (m_screenMessage) {
            // The window leaves the member before it is destroyed, so m_screenMessage is already
            // null while Destroy runs.
            std::unique_ptr<CBaseControl> message = std::move(m_screenMessage);
            message->Destroy();
        }
        return;
    }
    // Remembers whether this call built the window, so that it is raised to the front once and not
    // again with each new text of the countdown.
    const bool made = !m_screenMessage;
    if (made) {
        auto message = std::make_unique<CBaseControl>();
        message->SetupFromFile(nullptr, SCREEN_MESSAGE_SCREEN);
        if (NVelLib::CDrawable* root = message->GetRoot())
            root->SetPos(NResolutionLayout::GetLayoutPos("TMPL_Schlacht_Start"));
        // The member takes the window only after its screen has loaded; if SetupFromFile throws,
        // m_screenMessage is still null.
        m_screenMessage = std::move(message);
    }
    try {
        auto* box = m_screenMessage->CreateControl<NVelLib::CTextBoxEx>("SMSG_Txt", "CTextBoxEx");
        // The countdown asks for the same text on many updates. The comparison rebuilds the box's
        // drawables only when the text really changes.
        if (box->Text() != text) {
            box->Text(text);
            box->FuncCreateSubDrawables();
        }
    } catch (...) {
        // A window without its text is taken down again, not left half built.
        std::unique_ptr<CBaseControl> message = std::move(m_screenMessage);
        message->Destroy();
        throw;
    }
    if (made && m_screenMessage->GetRoot() != nullptr)
        m_screenMessage->GetRoot()->ToFront();
}

// Fills out with one reading of the current battle. It returns false when there is no game screen,
// or when the view is neither a sea nor a town battle with a battle behind it.
bool CGameMenu::ReadBattleDisplay(SBattleDisplay& out) const
{
    // When battleDisplay is set it replaces the whole reading, its return value included.
    if (battleDisplay)
        return battleDisplay(out);
    const CGameScreen* screen = GetGameScreen();
    if (screen == nullptr)
        return false;
    // A sea battle is reached through the screen's battle mode, a town battle through its handle
    // in g_Battles. Other view modes leave this null.
    const CSeaBattle* sea = nullptr;
    if (screen->GetViewMode() == CGameScreen::SEA_BATTLE)
        sea = screen->GetSeaBattleMode() != nullptr ? screen->GetSeaBattleMode()->SeaBattle() : nullptr;
    else if (screen->GetViewMode() == CGameScreen::TOWN_BATTLE)
        sea = g_Battles.GetSeaBattle(screen->GetBattle());
    if (sea == nullptr)
        return false;
    // The reset matters for steered and heading, which are written below only when a ship is being
    // steered.
    out = SBattleDisplay();
    // With 3 seconds left the phase is on. At 0 it stays on while m_promptFree is false, which
    // gives UpdateBattleDisplay one more pass to remove the prompt and set the flag; the next
    // reading then reports the phase as over.
    out.secondsLeft = std::int32_t(sea->GetSelectionSecondsLeft());
    // The countdown on screen stays in the phase until it has been taken down at nought.
    out.selectionPhase = out.secondsLeft > 0 || !m_promptFree;
    // A winner value of 255 means that the battle is still undecided.
    out.ended = sea->GetWinner() != 255;
    // The cast gives null both when no ship is controlled and when it is not a CShipLocal; steered
    // then stays at its default.
    if (const auto* steered = dynamic_cast<const CShipLocal*>(sea->FindControlledShip())) {
        out.steered = true;
        out.heading = steered->motion.heading;
    }
    out.wind = sea->GetWindDirection();
    out.leaveAllowed = sea->IsEnemyFleeing();
    return true;
}

// m_battlePage is a plain pointer to a window that the interface bar opens and closes. It is
// therefore compared with the bar's present window before it is handed out, and code that works on
// the page should get it from here.
CTabControl* CGameMenu::GetBattlePage() const
{
    // The page is the bar's tab window only as long as that window was not closed or replaced.
    if (m_battlePage == nullptr || !m_interfaceBar || m_interfaceBar->GetTabWindow() != m_battlePage)
        return nullptr;
    return m_battlePage;
}

// Opens the battle page in the interface bar and remembers it; while the page is open a further
// call does nothing. With fromScreen set it stops there, and the page gets no leave button.
void CGameMenu::SetupBattleInterface(bool fromScreen)
{
    if (GetBattlePage() != nullptr || !m_interfaceBar)
        return;
    // The page takes the control interface's place only as far as its button column reaches: the
    // control interface's own buttons beside it stay free for the mouse.
    const NVelLib::CRect column(0, 0, BATTLE_PAGE_HEIGHT, BATTLE_PAGE_WIDTH);
    m_interfaceBar->OpenTabWindow(CInterfaceBar::TAB_IN_SLOT, nullptr, &column);
    m_interfaceBar->ShowTabWindow(true);
    if (CControlInterface* control = m_interfaceBar->GetControlInterface())
        control->ShowTabButtons(false);
    m_interfaceBar->ShowXpBar(true);
    // The window is read back from the bar, and this pointer is what GetBattlePage later compares
    // against.
    m_battlePage = m_interfaceBar->GetTabWindow();
    if (m_battlePage == nullptr || fromScreen)
        return;
    CIconButton* leave = m_battlePage->AddTab(TAB_LEAVE_BATTLE, nullptr, NVelLib::CPoint(0, 0), LoadText("IDT_SEA_X"),
                                              15, nullptr, false, false);
    // The page stays open without its button, which is why UpdateBattleDisplay looks for the tab
    // before it switches it.
    if (leave == nullptr) {
        NOrvane::Log().Write(1, "GameMenu: the sea-battle page has no leave button\n");
        return;
    }
    // The tab has no page of its own and acts as a button. Its handler looks up the screen and
    // battle mode at the click, so it keeps no pointer to either and does nothing if they are
    // gone.
    m_battlePage->ConnectTabSignal(TAB_LEAVE_BATTLE, [] {
        CGameScreen* screen = GetGameScreen();
        if (CSeaBattleMode* mode = screen != nullptr ? screen->GetSeaBattleMode() : nullptr)
            mode->ShowLeavePopup(nullptr);
    });
    // The button starts disabled; UpdateBattleDisplay enables it once the reading says that
    // leaving is allowed.
    m_battlePage->EnableTab(TAB_LEAVE_BATTLE, false);
    if (NVelLib::CDrawable* root = m_battlePage->GetRoot())
        root->ToFront();
    NOrvane::Log().Write(
        4, ("GameMenu: the sea-battle page's leave button stands at " + ScreenRectText(leave) + "\n").c_str());
}

// Takes one reading and uses it for the windrose, the prompt, the leave button and the map frame,
// so that they agree within an update. If there is no reading, all of them stay as they are.
void CGameMenu::UpdateBattleDisplay()
{
    const CGameScreen* screen = GetGameScreen();
    if (screen == nullptr)
        return;
    const int mode = screen->GetViewMode();
    if (mode != CGameScreen::SEA_BATTLE && mode != CGameScreen::TOWN_BATTLE)
        return;
    SBattleDisplay shown;
    if (!ReadBattleDisplay(shown))
        return;
    CMessagePanel* panel = m_interfaceBar ? m_interfaceBar->GetMessagePanel() : nullptr;
    CWindrose* rose = panel != nullptr ? panel->Windrose() : nullptr;
    // The rose is turned only while the battle page is open and the message panel is in one of its
    // windrose modes.
    if (GetBattlePage() != nullptr && rose != nullptr &&
        (panel->Mode() == CMessagePanel::MODE_WINDROSE ||
         panel->Mode() == CMessagePanel::MODE_MESSAGES_OVER_WINDROSE)) {
        // The heading is in radians and the needle in degrees: a heading of pi/2 gives 90. With no
        // steered ship the needle keeps its last angle.
        if (shown.steered)
            rose->needleAngle = float(double(shown.heading) * 180.0 * (1.0 / 3.14159265358979323846));
        // The factor is 360/256, so the wind direction counts 256 steps to the circle: 64 gives 90
        // degrees and 128 gives 180.
        rose->SetAngle(float(shown.wind) * 1.40625f, false);
    }
    try {
        if (shown.selectionPhase) {
            if (shown.secondsLeft > 0) {
                ShowScreenMessage(true, FillText("IDTM_SMGS_ANOTHER_SHIP", {NumberGroupedText(shown.secondsLeft)}));
                // Fast forward is switched off on every update of the countdown, so it cannot stay
                // on while the prompt is up.
                g_GameFlow.SetFastForward(false);
                // Marks the prompt as standing. This is what keeps the selection phase alive in
                // ReadBattleDisplay when the seconds reach 0, so that the branch below runs.
                m_promptFree = false;
            } else {
                ShowScreenMessage(false, std::u16string());
                m_promptFree = true;
            }
        } else if (shown.ended) {
            // A battle can end outside the selection phase with a message still up; if there is
            // none, the call has no effect.
            ShowScreenMessage(false, std::u16string());
        }
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no screen message: ") + e.what() + "\n").c_str());
        // Without this a failed prompt could hold the selection phase open at 0 seconds. While
        // seconds remain, the next update tries the message again.
        m_promptFree = true;
    }
    if (CTabControl* page = GetBattlePage(); page != nullptr && page->FindTab(TAB_LEAVE_BATTLE) != nullptr) {
        const CTabEntry* tab = page->FindTab(TAB_LEAVE_BATTLE);
        // Comparing first means that the button is switched, and the log written, only when the
        // permission changes.
        if (tab->enabled != shown.leaveAllowed) {
            page->EnableTab(TAB_LEAVE_BATTLE, shown.leaveAllowed);
            NOrvane::Log().Write(4, shown.leaveAllowed ? "GameMenu: the leave button is enabled\n"
                                                       : "GameMenu: the leave button is disabled\n");
        }
    }
    // The battle map frames the part the view shows, except while the camera moves on its own.
    if (mode == CGameScreen::SEA_BATTLE)
        if (const CSeaBattleMode* sea = screen->GetSeaBattleMode(); sea != nullptr && sea->View() != nullptr)
            EnableMapViewFrame(3, !sea->View()->IsCinematic());
}

// Ends the battle page and its prompt. It can be called with nothing open, as DestroyBars does.
void CGameMenu::CloseBattleInterface()
{
    // The bar's tab window is closed only if it is still the battle page; a window that has since
    // taken its place is left open.
    if (CTabControl* page = GetBattlePage(); page != nullptr && m_interfaceBar) {
        (void)page;
        m_interfaceBar->CloseTabWindow();
    }
    m_battlePage = nullptr;
    ShowScreenMessage(false, std::u16string());
    // Back to the resting state, so that the next battle's reading does not begin with a selection
    // phase left over from this one.
    m_promptFree = true;
}

void CGameMenu::UpdateBars()
{
    if (m_topMenuBar)
        m_topMenuBar->Update();
    UpdateBattleDisplay();
}

// Shows a panel for each side of the duel, both or neither. While one is up a further call returns
// at once, so another duel needs HideFencerInfo first.
void CGameMenu::ShowFencerInfo(CObjectHandle battle)
{
    if (m_fencers[0] || m_fencers[1])
        return;
    const CBattleHandle duel(battle);
    try {
        // The template is loaded once and kept hidden for later duels; HideFencerInfo destroys the
        // panels but not the template.
        if (!m_fencerTemplate) {
            m_fencerTemplate = std::make_unique<CBaseControl>();
            m_fencerTemplate->SetupFromFile(nullptr, CFencingHud::SCREEN);
            m_fencerTemplate->Show(false);
        }
        static const char* const NAMES[2] = {"FencerPlayer_", "FencerEnemy_"};
        static const char* const PLACES[2] = {"TMPL_FencerInfoPlayer", "TMPL_FencerInfoEnemy"};
        for (int side = 0; side < 2; ++side) {
            auto panel = std::make_unique<CFencingHud>();
            panel->CreateFromTemplate(NAMES[side], nullptr);
            if (NVelLib::CDrawable* root = panel->GetRoot()) {
                root->SetPos(NResolutionLayout::GetLayoutPos(PLACES[side]));
                root->Show(true);
                root->ToFront();
            }
            m_fencers[side] = std::move(panel);
        }
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no fencer panels: ") + e.what() + "\n").c_str());
        // If the second panel fails, the first is already in m_fencers and is taken down here.
        // That also leaves the slots empty for another try.
        HideFencerInfo();
        return;
    }
    // The fighters are set only when both panels stand. Index 0 is the player's side and 1 the
    // enemy's, the same order as in NAMES and PLACES.
    m_fencers[0]->SetFighter(0, CSchiffHandle(), duel);
    m_fencers[1]->SetFighter(1, CSchiffHandle(), duel);
}

void CGameMenu::HideFencerInfo()
{
    for (auto& panel : m_fencers) {
        if (!panel)
            continue;
        // The slot is emptied before the panel is destroyed, so ShowFencerInfo sees it as free.
        std::unique_ptr<CFencingHud> gone = std::move(panel);
        gone->Destroy();
    }
}

void CGameMenu::DestroyBars()
{
    HideFencerInfo();
    // The battle page sits in the interface bar, so this has to run while m_interfaceBar still
    // exists. The interface bar itself is not destroyed here.
    CloseBattleInterface();
    if (m_topMenuBar) {
        std::unique_ptr<CTopMenuBar> bar = std::move(m_topMenuBar);
        bar->Destroy();
    }
}

// Gives the control interface the convoy and town that belong to the new view, after clearing what
// the old view left. The land battle's display is handled first and does not depend on there being
// a control interface.
void CGameMenu::SetControlInterfaceForView(int oldMode, int newMode, CObjectHandle firstConvoy, CObjectHandle town)
{
    // The land battle at the town shows its display in the control interface's place.
    if (m_interfaceBar && oldMode == CGameScreen::LAND_BATTLE)
        m_interfaceBar->CloseLandBattleHud();
    // The display is opened only if g_Battles still knows the battle that the land view shows.
    if (const CGameScreen* screen = GetGameScreen(); m_interfaceBar && newMode == CGameScreen::LAND_BATTLE &&
                                                     screen != nullptr && screen->GetLandBattleView() != nullptr &&
                                                     g_Battles.GetLandBattle(screen->GetLandBattleView()->Battle()))
        m_interfaceBar->OpenLandBattleHud(screen->GetLandBattleView()->Battle());
    CControlInterface* control = m_interfaceBar ? m_interfaceBar->GetControlInterface() : nullptr;
    if (control == nullptr)
        return;
    if (oldMode == CGameScreen::TOWN || oldMode == CGameScreen::LAND_BATTLE) {
        // The head mode is read before ForgetTown, because the question is what the head showed
        // while the town was still set.
        const bool harbour = control->HeadMode() == CControlInterface::HEAD_HARBOUR;
        control->ForgetTown();
        // From a town to a town battle the switch below sets no convoy, so this call is the one
        // that hands it back. For the sea map and the town the switch sets it in any case.
        if (oldMode == CGameScreen::TOWN && harbour)
            control->SetConvoy(firstConvoy);
    }
    switch (newMode) {
    case CGameScreen::SEA_MAP:
        control->SetConvoy(firstConvoy);
        break;
    case CGameScreen::TOWN:
        control->SetConvoy(firstConvoy);
        control->SetTown(town);
        break;
    case CGameScreen::LAND_BATTLE:
        control->SetTown(town);
        break;
    default:
        // The sea battle's ships come with the battle view (SetBattle).
        if (oldMode == CGameScreen::SEA_BATTLE)
            control->SetConvoy(firstConvoy);
        break;
    }
}

// Works in two halves: the first switch undoes the old mode, the rest sets up the new one.
// Something added for a mode in the second half needs its counterpart in the first, or it stays on
// the bars after the change.
void CGameMenu::SetBarsForViewMode(int oldMode, int newMode)
{
    CMessagePanel* panel = m_interfaceBar ? m_interfaceBar->GetMessagePanel() : nullptr;
    // The lambda holds panel by reference, so after panel is looked up again further down it works
    // on the new value.
    const auto panelMode = [&panel](int mode) {
        if (panel != nullptr)
            panel->SetMode(mode);
    };
    CTopMenuBar* bar = m_topMenuBar.get();
    switch (oldMode) {
    case CGameScreen::SEA_MAP:
        if (bar)
            bar->ClearFunctionButtons();
        break;
    case CGameScreen::TOWN:
        if (bar) {
            bar->ClearFunctionButtons();
            bar->ShowTownInfoBar(false);
        }
        break;
    case CGameScreen::SEA_BATTLE:
        // Takes back the EnableButtons(false) that ends the set-up of a battle mode.
        if (bar)
            bar->EnableButtons(true);
        panelMode(CMessagePanel::MODE_MESSAGES);
        CloseBattleInterface();
        break;
    case CGameScreen::TOWN_BATTLE:
    case CGameScreen::LAND_BATTLE:
        panelMode(CMessagePanel::MODE_MESSAGES);
        if (bar) {
            bar->ClearFunctionButtons();
            bar->ShowTownInfoBar(false);
            bar->EnableButtons(true);
        }
        // The two modes share their clean-up, but only the town battle closes the battle page and
        // its prompt.
        if (oldMode == CGameScreen::TOWN_BATTLE)
            CloseBattleInterface();
        break;
    default:
        break;
    }
    // The test relies on the enum's order, with SEA_MAP lowest and DUEL highest. For a value
    // outside it the old mode has been undone and nothing new is set up.
    if (newMode < CGameScreen::SEA_MAP || newMode > CGameScreen::DUEL)
        return;
    // A duel has neither bar, so it returns before any buttons are added.
    if (newMode == CGameScreen::DUEL) {
        ShowTopMenuBar(false);
        ShowInterfaceBar(false);
        return;
    }
    ShowTopMenuBar(true);
    ShowInterfaceBar(true);
    // ShowTopMenuBar may just have created the bar, so the pointers taken at the start could still
    // be null and are fetched again.
    bar = m_topMenuBar.get();
    panel = m_interfaceBar ? m_interfaceBar->GetMessagePanel() : nullptr;
    const CGameScreen* screen = GetGameScreen();
    const CStadtHandle town = screen != nullptr ? screen->GetTown() : CStadtHandle();
    switch (newMode) {
    case CGameScreen::SEA_MAP:
    case CGameScreen::TOWN:
        panelMode(CMessagePanel::MODE_MESSAGES);
        break;
    case CGameScreen::SEA_BATTLE:
    case CGameScreen::TOWN_BATTLE:
        // UpdateBattleDisplay turns the rose only in a windrose mode; without this the needle and
        // wind would stand still.
        panelMode(CMessagePanel::MODE_WINDROSE);
        break;
    default:
        panelMode(CMessagePanel::MODE_HOURGLASS);
        break;
    }
    if (bar == nullptr)
        return;
    bar->AddFunctionButton(
        FUNCTION_GAME_MENU, [this] { OpenInGameMenu(); }, FormatTooltipWithShortcut("IDT_SPIELMENU", 15), 10, false);
    if (newMode == CGameScreen::SEA_MAP)
        bar->AddFunctionButton(
            FUNCTION_MAP, [this] { OpenPoliticalMap(); }, LoadText("IDT_MAP"), 85, false);
    if (newMode == CGameScreen::TOWN)
        bar->AddFunctionButton(
            FUNCTION_LEAVE_TOWN,
            [] {
                // The screen is looked up when the button is pressed, not kept from the time the
                // button was made.
                if (CGameScreen* s = GetGameScreen())
                    s->LeaveTown();
            },
            FormatTooltipWithShortcut("IDT_STADT_VERLASSEN", 13), 95, true);
    // A town battle shows the town bar only when the screen's town handle resolves; a town view
    // and a land battle show it in any case.
    if (newMode == CGameScreen::TOWN || newMode == CGameScreen::LAND_BATTLE ||
        (newMode == CGameScreen::TOWN_BATTLE && town.Resolve() != nullptr)) {
        bar->ShowTownInfoBar(true);
        bar->SetTown(town);
    }
    // Comes after the buttons have been added. The battle cases of the first switch enable them
    // again when the mode is left.
    if (newMode != CGameScreen::SEA_MAP && newMode != CGameScreen::TOWN)
        bar->EnableButtons(false);
}

// Gives the control interface the battle first and then selects the ship being steered in it, if
// there is one. Nothing happens unless the handle names a known sea battle.
void CGameMenu::SetControlBattle(CObjectHandle battle)
{
    CControlInterface* control = m_interfaceBar ? m_interfaceBar->GetControlInterface() : nullptr;
    CSeaBattle* sea = g_Battles.GetSeaBattle(CBattleHandle(battle));
    if (control == nullptr || sea == nullptr)
        return;
    control->SetBattle(battle, false);
    if (auto* steered = dynamic_cast<CShipLocal*>(sea->FindControlledShip()))
        control->SelectShip(steered->GetShipHandle(), steered);
}

// Sets the same angle as UpdateBattleDisplay does from the wind, so during a sea or town battle
// with the page open the next update overwrites it.
void CGameMenu::SetWindroseHeading(float degrees)
{
    CMessagePanel* panel = m_interfaceBar ? m_interfaceBar->GetMessagePanel() : nullptr;
    if (CWindrose* rose = panel != nullptr ? panel->Windrose() : nullptr)
        rose->SetAngle(degrees, false);
}

void CGameMenu::SelectAmmunitionByKey(int index)
{
    if (CControlInterface* control = m_interfaceBar ? m_interfaceBar->GetControlInterface() : nullptr)
        control->SelectAmmunitionByKey(index);
}

namespace {

// The scripts' look at the screen: the town menu of the running game view, else the main game's.
class CScriptScreen final : public IScriptScreen {
public:
    void ClearMessages() override
    {
        if (CInterfaceBar* bar = Menu().GetInterfaceBar())
            if (CMessagePanel* panel = bar->GetMessagePanel())
                panel->Clear(false);
    }
    // An empty handle stands for both cases: no game view, or no ship selected.
    CSchiffHandle FirstSelectedShip() override
    {
        const CConvoyShipSelection* selection = Selection();
        return selection != nullptr && !selection->Ships().empty() ? selection->Ships().front() : CSchiffHandle();
    }
    CSchiffHandle ShownShip() override
    {
        if (const CInterfaceBar* bar = Menu().GetInterfaceBar())
            if (const CControlInterface* panel = bar->GetControlInterface())
                return panel->Ship();
        return CSchiffHandle();
    }
    void ClearConvoyShipSelection() override
    {
        if (CConvoyShipSelection* selection = Selection()) {
            // Convoys are cleared before ships, and the selection is fetched a second time because
            // the first pointer may no longer be valid after the handlers have run.
            selection->ClearConvoys(true);
            // A handler of the convoys' clear may have ended the game view.
            if (CConvoyShipSelection* still = Selection())
                still->ClearShips(true);
        }
    }
    bool IsMenuOpen(std::int32_t menu, std::int32_t sub, std::int32_t value1, std::int32_t value2) override
    {
        return Menu().IsMenuOpen(menu, sub, value1, value2);
    }

private:
    // Looked up on each call and not kept, since the game view and its menu can come and go
    // between two script calls.
    static ITownMenu& Menu()
    {
        CGameScreen* screen = GetGameScreen();
        return screen != nullptr && screen->GetGameMenu() != nullptr ? *screen->GetGameMenu()
                                                                     : TheMainGame().GetGameMenu();
    }
    // The in-game screen's selection, or null while no game view runs.
    static CConvoyShipSelection* Selection()
    {
        const CGameScreen* screen = GetGameScreen();
        return screen != nullptr ? screen->GetSelection() : nullptr;
    }
};

CScriptScreen g_scriptScreen;

// Registers the script screen during static initialisation. Objects of one source file are
// constructed in the order of their definition, so g_scriptScreen has to stay above
// g_connectAtStart.
struct SConnectAtStart {
    SConnectAtStart() { ConnectScriptScreen(&g_scriptScreen); }
} g_connectAtStart;

}  // namespace
