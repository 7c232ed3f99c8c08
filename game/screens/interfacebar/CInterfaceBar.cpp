/*
 * Builds the in-game bar's panels, places them from the resolution layout and links them to the
 * game screen: control interface, message panel, map, tab window, land-battle display and XP bar.
 * Panels are made on demand and kept in unique_ptr members, so a second request finds the existing
 * one. Update polls the game state and passes it on, while ConnectViewSignals carries scrolling,
 * camera and selection events from the current view to the panels. The button panel holds the
 * templates that other panels take in SetLayout, so it is created before them and Reset destroys
 * it last. The XP bar stands apart and is placed by m_xpAnchor, a control of the control
 * interface.
 */
#include "screens/interfacebar/CInterfaceBar.h"

#include "Frontend2D/Drawables/CHourglas.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/Drawables/CXPBar.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CLandBattle.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/Letters/CLetterBase.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CSeaBattleMode.h"
#include "screens/ingame/ITownMenu.h"
#include "screens/interfacebar/CControlInterface.h"
#include "screens/interfacebar/CLandBattleHud.h"
#include "screens/interfacebar/CMapPanel.h"
#include "screens/interfacebar/CMessagePanel.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "OrvaneLogging.h"
#include "Src/CDrawable.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Drawables of the button panel that SetLayout takes as patterns for buttons, in this order. They
// are hidden wherever they are fetched, because they are not meant to be seen themselves. The
// control interface takes just the first.
const char* const kTemplates[3] = {"IBP_Btn", "IBP_Close", "IBP_UserBtn"};

// Letter kinds of the current mission: a mission log and a hidden mission log.
constexpr std::uint32_t kMissionLog = 3;
constexpr std::uint32_t kHiddenMissionLog = 5;

// Accepts null and controls without a root, so callers can pass the get() of a panel that may not
// have been created.
void ToFront(CBaseControl* control)
{
    if (control != nullptr && control->GetRoot() != nullptr)
        control->GetRoot()->ToFront();
}

}  // namespace

// The counter lives in the function, so it is shared by every bar and runs on across Reset. It is
// returned by reference so that the caller can take an id and advance it in one step.
std::int32_t& CInterfaceBar::NextMessageId()
{
    static std::int32_t next = 1;
    return next;
}

CInterfaceBar::CInterfaceBar() = default;

// The connected lambdas capture this, and the signals belong to screen objects that can outlive
// the bar. Left connected, the next scroll or selection would call into a deleted object.
CInterfaceBar::~CInterfaceBar()
{
    for (sigc::connection& c : m_connections)
        c.disconnect();
}

// Called on every update, so a text equal to the last one is dropped here. The remembered text has
// to be cleared together with the bar, as Destroy does; otherwise a new bar given the same text
// would get no tooltip.
void CInterfaceBar::SetXpToolTip(const std::u16string& text)
{
    if (m_xpBar == nullptr || text == m_xpTip)
        return;
    m_xpTip = text;
    m_xpBar->SetTTip(text);
}

// The player has to exist by now, as his rank and points are read for the first tooltip.
void CInterfaceBar::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_xpControl = std::make_unique<CBaseControl>();
    // Without a parent the XP bar is not part of the bar's own tree. That is why it is positioned
    // with SetAbsPos and why Destroy has to take it down separately.
    m_xpControl->SetupFromFile(nullptr, XP_SCREEN);
    m_xpBar = m_xpControl->CreateControl<CXPBar>("XPB_XpBar", "CXpBar");
    m_xpControl->Show(false);
    const CHaendler* player = GetPlayerHandle().Fetch();
    // The next threshold is looked up just below the top rank, where rank + 1 exists. With a
    // threshold of 5000 and 3200 points the tooltip names 1800 as still missing.
    const std::uint8_t rank = player->GetRank();
    SetXpToolTip(
        rank < TOP_RANK
            ? FillText("IDT_XPBAR_DESC",
                       {FormatGoldInText(CHaendler::GetRankThreshold(rank + 1u) - player->GetRankPoints(), true)})
            : LoadText("IDT_XPBAR_MAX"));
    m_xpBar->period = 250;
    m_xpBar->SetOverlayAnimation(XP_HIGHLIGHT);
    // Connects to whichever views exist already; ShowMapPanel repeats the call to pick up views
    // created later.
    ConnectViewSignals();
}

// A hidden bar does nothing at all, so messages stay in their queue until it is visible again.
void CInterfaceBar::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    // A panel's update can run handlers that end in the destruction of this bar. The token then
    // expires, and the checks below leave before another member is touched.
    const std::weak_ptr<void> alive = AliveToken();
    if (m_mapPanel)
        m_mapPanel->Update();
    if (alive.expired())
        return;
    if (m_controlInterface)
        m_controlInterface->Update();
    if (alive.expired())
        return;
    if (m_xpControl)
        UpdateXpBar();
    if (m_landBattleHud)
        m_landBattleHud->Update();
    UpdateMissionText();
    UpdateLandBattleTimer();
}

// While a display is open a further call is ignored, even for another battle; CloseLandBattleHud
// has to come first.
void CInterfaceBar::OpenLandBattleHud(CBattleHandle battle)
{
    if (m_landBattleHud)
        return;
    CreateButtonPanel();
    for (const char* name : kTemplates)
        if (NVelLib::CDrawable* t = m_buttonPanel->OptionalControl(name))
            t->Show(false);
    auto hud = std::make_unique<CLandBattleHud>();
    const NVelLib::CPoint buttons(4, 15);
    hud->SetLayout(NVelLib::CPoint(0, 0), &buttons, -4, m_buttonPanel->OptionalControl(kTemplates[0]),
                   m_buttonPanel->OptionalControl(kTemplates[1]), m_buttonPanel->OptionalControl(kTemplates[2]));
    // Under the bar's root, where the control interface stands, so that the bar draws it.
    hud->Create(GetRoot());
    if (NVelLib::CDrawable* root = hud->GetRoot()) {
        // Layout positions are absolute, while SetPos on a child counts from its parent, so the
        // bar's own origin is taken off. With the bar at (100, 500) and the place at (120, 530)
        // the child goes to (20, 30). The control interface and the message panel are placed the
        // same way.
        const NVelLib::CPoint at = NResolutionLayout::GetLayoutPos("TMPL_ControlInterface");
        NVelLib::CPoint own;
        if (GetRoot() != nullptr)
            GetRoot()->AbsPos(own);
        root->SetPos(at.x - own.x, at.y - own.y);
    }
    // The raw pointer stays valid after the move, since ownership changes hands but the object
    // does not.
    CLandBattleHud* made = hud.get();
    m_landBattleHud = std::move(hud);
    made->SetBattle(battle);
    made->AddButtons();
    // A double click on a unit centres the town view on its soldier.
    made->UnitActivated.connect([](CSoldierCreature* soldier) {
        // The view is looked up when the double click arrives, so the display keeps no pointer to
        // a town view that may have closed since.
        if (CLightningView* view = CLightningView::Get(); view != nullptr && soldier != nullptr)
            view->CentreOn(static_cast<float>(soldier->PixelX()), static_cast<float>(soldier->PixelY()));
    });
    // The display stands in the control interface's place, so that one is hidden, tab buttons
    // included, but kept for CloseLandBattleHud to show again. The XP bar is raised back above the
    // newcomer.
    if (m_controlInterface) {
        m_controlInterface->Show(false);
        m_controlInterface->ShowTabButtons(false);
        ToFront(m_xpControl.get());
    }
    m_landBattle = battle;
    // The step limit becomes the hourglass's maximum, from which UpdateLandBattleTimer later works
    // out the time left.
    if (const auto* land = static_cast<const CLandBattle*>(g_Battles.GetLandBattle(battle));
        land != nullptr && m_messagePanel && m_messagePanel->Hourglass() != nullptr)
        m_messagePanel->Hourglass()->SetMaximum(land->GetStepLimit());
    made->Show(true);
    made->Update();
    NOrvane::Log().Write(4, "InterfaceBar: the land-battle display is open\n");
}

// The display is moved out of its member before Destroy, so anything called back meanwhile sees it
// as closed. The control interface comes back if there was one, but is not created for the
// purpose. The battle handle is cleared even when no display was open.
void CInterfaceBar::CloseLandBattleHud()
{
    if (m_landBattleHud) {
        std::unique_ptr<CLandBattleHud> hud = std::move(m_landBattleHud);
        hud->Destroy();
        if (m_controlInterface)
            ShowControlInterface(true);
    }
    m_landBattle = CBattleHandle();
}

// Works just while the message panel is in hourglass mode, and copies the battle's step count and
// running state into the glass.
void CInterfaceBar::UpdateLandBattleTimer()
{
    if (m_messagePanel && m_messagePanel->Mode() != CMessagePanel::MODE_HOURGLASS)
        return;
    const auto* land = static_cast<const CLandBattle*>(g_Battles.GetLandBattle(m_landBattle));
    CHourglas* glass = m_messagePanel ? m_messagePanel->Hourglass() : nullptr;
    if (land == nullptr || glass == nullptr)
        return;
    // Compares whole groups of twenty steps to log once per second of battle: going from 39 to 40
    // writes a line, from 40 to 41 does not. It has to stand before SetValue, which overwrites the
    // old count.
    if (glass->Value() / 20 != land->GetStepsFought() / 20)
        NOrvane::Log().Write(4,
                             ("InterfaceBar: the land battle's hourglass at " + std::to_string(land->GetStepsFought()) +
                              " of " + std::to_string(glass->Maximum()) + "\n")
                                 .c_str());
    glass->SetValue(land->GetStepsFought());
    // The sand follows the game's flow and stops with a pause. Comparing the states first means
    // Start or Stop is called on a change, not on each update.
    if (g_GameFlow.IsRunning() != glass->IsRunning()) {
        if (g_GameFlow.IsRunning())
            glass->StartSand();
        else
            glass->StopSand();
    }
    // One battle step is 50 ms: twenty make a second.
    const std::int64_t remaining = (std::int64_t(glass->Maximum()) - std::int64_t(glass->Value())) / 20;
    // Whole seconds, with the rest dropped: 219 steps left give 10 and show the countdown, 220
    // give 11 and hide it.
    const bool countdown = remaining <= 10;
    if (NVelLib::CTextBox* box = m_messagePanel->TimeLeftBox())
        box->Show(countdown);
    if (!countdown)
        return;
    m_messagePanel->SetTimeLeftText(FormatNumber(static_cast<std::int32_t>(remaining), true), 20 * 30);
}

// Fills the bar from the current rank's threshold to the next one. With thresholds 1000 and 5000
// and 2000 points, the maximum is 4000 and the value 1000.
void CInterfaceBar::UpdateXpBar()
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr || m_xpBar == nullptr)
        return;
    const std::uint8_t rank = player->GetRank();
    // The top rank has no next threshold, so this has to return before rank + 1 is looked up. The
    // bar keeps its last value.
    if (rank >= TOP_RANK) {
        SetXpToolTip(LoadText("IDT_XPBAR_MAX"));
        return;
    }
    // A rank that begins at 0 points begins the bar at the player's starting wealth (a game
    // saved before it was kept holds 0 there).
    std::int32_t low = CHaendler::GetRankThreshold(rank);
    if (low == 0 && player->GetInfo() != nullptr)
        low = player->GetInfo()->statisticsWealth;
    const std::int32_t high = CHaendler::GetRankThreshold(rank + 1u);
    // A starting wealth at or above the next rank's threshold leaves the bar no span.
    const auto span = std::uint32_t(std::max<std::int64_t>(std::int64_t(high) - low, 1));
    if (m_xpBar->Maximum() != span)
        m_xpBar->SetMaximum(span);
    const std::int32_t value = player->GetRankPoints() - low;
    // Points below the lower end, say 800 against 1000, give -200, which would wrap to a huge
    // unsigned number; the bar then keeps what it shows. The flash marks a real change, as an
    // equal value does not get here.
    if (value >= 0 && std::uint32_t(value) != m_xpBar->Value()) {
        m_xpBar->SetValue(std::uint32_t(value));
        m_xpBar->Flash(19);
    }
    SetXpToolTip(FillText("IDT_XPBAR_DESC", {FormatGoldInText(high - player->GetWealth(), true)}));
}

// Does two jobs: it moves waiting messages into the panel, then sets the text the panel shows by
// default, taken from the open mission letter.
void CInterfaceBar::UpdateMissionText()
{
    // Without a panel the messages wait in the queue: drained, they would be lost.
    if (!m_messagePanel || (m_messagePanel->Mode() != CMessagePanel::MODE_MESSAGES &&
                            m_messagePanel->Mode() != CMessagePanel::MODE_MESSAGES_OVER_WINDROSE))
        return;
    CMessageSystem& messages = GetMessageSystem();
    // The message stays at the front of the queue while it is read, and m points to it. PopFront
    // therefore has to remain the last step of the loop.
    while (const CMessage* m = messages.GetFront()) {
        std::u16string text;
        messages.FormatMessage(*m, text);
        // The raw handle value is what the link handlers of CreateMessagePanel turn back into an
        // object. A message with both a town and a convoy links to the town; 0 stands for neither.
        std::uint32_t target = 0;
        if (const CStadt* town = m->GetTown())
            target = town->GetHandle().GetValue();
        else if (const CKonvoi* convoy = m->GetConvoy())
            target = convoy->GetHandle().GetValue();
        const std::int32_t id = NextMessageId()++;
        m_messagePanel->AddMessages(id, text, target, false, m->GetType() != CMessageSystem::TYPE_HEADER);
        // The message's video waits in the town menu's queue while another plays or the view is
        // no town or sea map (a land battle's messages wait in the queue till its end anyway).
        if (const int video = m->GetSoundRow(); video >= 0 && owner != nullptr)
            owner->PlayVideo(video, ITownMenu::VIDEO_FROM_QUEUE);
        messages.PopFront();
    }
    const CHaendler* player = GetPlayerHandle().Resolve();
    const CGameScreen* screen = GetGameScreen();
    const bool inScenarioSeaBattle =
        g_GameInfo.gameKind != 0 && screen != nullptr && screen->GetViewMode() == CGameScreen::SEA_BATTLE;
    // This text stays if no letter qualifies. Otherwise the first open mission letter in the
    // player's list wins and the loop ends there.
    std::u16string mission = LoadText("IDTM_NO_MSG");
    if (player != nullptr)
        for (const CObjectHandle h : player->GetLetters()) {
            const CLetterBase* letter = CLetterHandle(h).Resolve();
            if (letter == nullptr || letter->IsClosed())
                continue;
            const std::uint32_t kind = letter->GetCategory();
            if (kind != kMissionLog && kind != kHiddenMissionLog)
                continue;
            // A scenario's sea battle keeps its own mission's text: the open missions' letters wait.
            if (kind == kMissionLog && inScenarioSeaBattle)
                continue;
            std::u16string body;
            letter->GetText(body);
            // A hidden mission log appears as its bare text, without the heading for the current
            // mission.
            mission = kind == kHiddenMissionLog ? body : LoadText("IDTM_AKTUELLE_MISSION") + body;
            break;
        }
    // Set again on each pass, so the text changes by itself once a letter is closed or a new one
    // arrives.
    m_messagePanel->SetDefaultText(mission);
}

// Called by whatever needs the button templates, and does nothing after the first time. The
// templates are hidden at once so that they do not show up as real buttons.
void CInterfaceBar::CreateButtonPanel()
{
    if (m_buttonPanel)
        return;
    auto panel = std::make_unique<CBaseControl>();
    panel->SetupFromFile(GetRoot(), BUTTON_PANEL_SCREEN);
    m_buttonPanel = std::move(panel);
    if (NVelLib::CDrawable* root = m_buttonPanel->GetRoot())
        root->SetPos(NResolutionLayout::GetLayoutPos("TMPL_ButtonPanel"));
    for (const char* name : kTemplates)
        if (NVelLib::CDrawable* t = m_buttonPanel->OptionalControl(name))
            t->Show(false);
}

// Position and size may be null: the framed and slot modes then take them from the layout, while
// the bare mode leaves the window as it was created. An open window is kept and the call ignored,
// so a change of mode needs CloseTabWindow first.
void CInterfaceBar::OpenTabWindow(int mode, const NVelLib::CPoint* position, const NVelLib::CRect* size)
{
    if (m_tabWindow)
        return;
    CreateButtonPanel();
    auto window = std::make_unique<CTabControl>();
    for (const char* name : kTemplates)
        if (NVelLib::CDrawable* t = m_buttonPanel->OptionalControl(name))
            t->Show(false);
    // The window has no parent, so the layout's coordinates are used as they are, without taking
    // off the bar's origin.
    const auto place = [&window](const NVelLib::CPoint& p, const NVelLib::CRect& r) {
        if (NVelLib::CDrawable* root = window->GetRoot()) {
            root->SetPos(p);
            root->SetSize(r.Width(), r.Height());
        }
    };
    if (mode == TAB_FRAMED) {
        window->Setup(TAB_WINDOW_SCREEN, nullptr);
        place(position ? *position : NResolutionLayout::GetLayoutPos("TMPL_InterfaceTabWindow"),
              size ? *size : NResolutionLayout::GetLayoutRect("TMPL_InterfaceTabWindow"));
        // The frame's paper is the window's size, however large its place is.
        if (NVelLib::CDrawable* root = window->GetRoot())
            if (NVelLib::CDrawable* paper = window->OptionalControl("TAB_BG")) {
                // The paper runs from its own corner to the window's lower right edge: in a window
                // of 400 by 300 with the paper at (10, 12) it becomes 390 by 288. A window smaller
                // than that offset gives 0 instead of a negative size.
                int w = 0, h = 0;
                root->Size(w, h);
                NVelLib::CPoint at;
                paper->Pos(at);
                paper->SetSize(std::max(w - at.x, 0), std::max(h - at.y, 0));
            }
        m_tabWindowInSlot = false;
    } else if (mode == TAB_BARE) {
        window->Create(nullptr);
        if (position != nullptr && window->GetRoot() != nullptr)
            window->GetRoot()->SetPos(*position);
        if (size != nullptr && window->GetRoot() != nullptr)
            window->GetRoot()->SetSize(size->Width(), size->Height());
        m_tabWindowInSlot = false;
        // In this mode the XP bar is placed by the page shown, so each tab change moves it through
        // OnTabPageShown.
        window->signalTabChanged.connect([this](int key, int) { OnTabPageShown(key); });
    } else if (mode == TAB_IN_SLOT) {
        window->Create(nullptr);
        place(position ? *position : NResolutionLayout::GetLayoutPos("TMPL_ControlInterface"),
              size ? *size : NResolutionLayout::GetLayoutRect("TMPL_ControlInterface"));
        // Tells ShowTabWindow to keep the control interface visible, because this window lies in
        // its slot.
        m_tabWindowInSlot = true;
    }
    // Has to be stored before PlaceXpBar and ShowTabWindow run, since both decide by m_tabWindow.
    m_tabWindow = std::move(window);
    if (mode == TAB_IN_SLOT)
        PlaceXpBar();
    const NVelLib::CPoint buttons(4, 15);
    m_tabWindow->SetLayout(NVelLib::CPoint(0, 0), &buttons, -4, m_buttonPanel->OptionalControl(kTemplates[0]),
                           m_buttonPanel->OptionalControl(kTemplates[1]),
                           m_buttonPanel->OptionalControl(kTemplates[2]));
    m_tabWindow->SetCloseHandler([this] { CloseTabWindow(); });
    ShowTabWindow(true);
}

// Showing without a window opens a framed one. OpenTabWindow itself ends with a call back to this
// method, but by then m_tabWindow is set, so the nesting stops there. Hiding keeps the window for
// later; CloseTabWindow is what destroys it.
void CInterfaceBar::ShowTabWindow(bool show)
{
    if (show) {
        if (!m_tabWindow)
            OpenTabWindow(TAB_FRAMED, nullptr, nullptr);
        if (!m_tabWindow)
            return;
        m_tabWindow->Show(true);
        ToFront(m_tabWindow.get());
        if (m_controlInterface) {
            // Visible beneath a window in its slot, hidden for the other modes. The tab buttons
            // are hidden in either case, as the window brings its own.
            ShowControlInterface(m_tabWindowInSlot);
            m_controlInterface->ShowTabButtons(false);
        }
        ToFront(m_messagePanel.get());
        ToFront(this);
        PlaceXpBar();
        return;
    }
    if (m_tabWindow && m_tabWindow->GetRoot() != nullptr)
        m_tabWindow->GetRoot()->Show(false);
    if (m_controlInterface) {
        ShowControlInterface(true);
        m_controlInterface->Refresh();
    }
}

// Hiding comes first, while m_tabWindow is still set, and brings the control interface back. The
// XP bar is placed last, because PlaceXpBar returns it to its anchor once the member is empty.
void CInterfaceBar::CloseTabWindow()
{
    if (!m_tabWindow)
        return;
    ShowTabWindow(false);
    m_tabWindowInSlot = false;
    // Taken out first: the window may be closing from its own close button.
    std::unique_ptr<CTabControl> closing = std::move(m_tabWindow);
    closing->Destroy();
    PlaceXpBar();
}

// Without a tab window the XP bar sits on its anchor. With one it keeps the anchor's horizontal
// offset but rests 4 above the window's top: an offset of 12 and a window at (300, 400) give (312,
// 396). Before CreateControlInterface has made the anchor, nothing happens.
void CInterfaceBar::PlaceXpBar()
{
    if (m_xpAnchor == nullptr || !m_xpControl || m_xpControl->GetRoot() == nullptr)
        return;
    NVelLib::CPoint at;
    if (!m_tabWindow || m_tabWindow->GetRoot() == nullptr) {
        m_xpAnchor->AbsPos(at);
    } else {
        NVelLib::CPoint rel;
        m_xpAnchor->Pos(rel);
        m_tabWindow->GetRoot()->AbsPos(at);
        at = NVelLib::CPoint(at.x + rel.x, at.y - 4);
    }
    m_xpControl->GetRoot()->SetAbsPos(at);
}

// Same rule as PlaceXpBar, but measured from the page's root instead of the window's, so the XP
// bar follows the page's own position.
void CInterfaceBar::OnTabPageShown(int key)
{
    if (m_xpAnchor == nullptr || !m_xpControl || m_xpControl->GetRoot() == nullptr || !m_tabWindow)
        return;
    CBaseControl* page = m_tabWindow->GetTabPage(key);
    if (page == nullptr || page->GetRoot() == nullptr)
        return;
    NVelLib::CPoint rel;
    m_xpAnchor->Pos(rel);
    NVelLib::CPoint at;
    page->GetRoot()->AbsPos(at);
    m_xpControl->GetRoot()->SetAbsPos(NVelLib::CPoint(at.x + rel.x, at.y - 4));
}

// Has no effect until the anchor exists, and up to then the bar stays hidden as Create left it.
void CInterfaceBar::ShowXpBar(bool show)
{
    if (m_xpAnchor == nullptr || !m_xpControl)
        return;
    if (!show) {
        m_xpControl->Show(false);
        return;
    }
    m_xpControl->Show(true);
    PlaceXpBar();
    ToFront(m_xpControl.get());
}

// Also makes m_xpAnchor, so the XP bar can be shown and placed from here on.
void CInterfaceBar::CreateControlInterface()
{
    if (m_controlInterface)
        return;
    CreateButtonPanel();
    if (NVelLib::CDrawable* t = m_buttonPanel->OptionalControl(kTemplates[0]))
        t->Show(false);
    auto panel = std::make_unique<CControlInterface>();
    CControlInterface* made = panel.get();
    // The member already holds the panel while Create runs. If that throws, the catch empties it
    // again, so a later call starts afresh instead of finding a half-built panel.
    m_controlInterface = std::move(panel);
    try {
        const NVelLib::CPoint buttons(4, 15);
        made->SetLayout(NVelLib::CPoint(0, 0), &buttons, -4, m_buttonPanel->OptionalControl(kTemplates[0]), nullptr,
                        nullptr);
        made->Create(GetRoot());
    } catch (...) {
        m_controlInterface.reset();
        made = nullptr;
        throw;
    }
    if (NVelLib::CDrawable* root = made->GetRoot()) {
        NVelLib::CPoint at = NResolutionLayout::GetLayoutPos("TMPL_ControlInterface");
        NVelLib::CPoint own;
        if (GetRoot() != nullptr)
            GetRoot()->AbsPos(own);
        root->SetPos(at.x - own.x, at.y - own.y);
    }
    made->BringTabButtonsToFront();
    // Just a place marker: its position is read, so it stays hidden. It belongs to the control
    // interface and must not be used after that is destroyed.
    m_xpAnchor = made->CreateControl("COI_XpBar_Posider", "CDrawable");
    m_xpAnchor->Show(false);
}

// Showing creates the control interface if needed; hiding one that does not exist does nothing.
void CInterfaceBar::ShowControlInterface(bool show)
{
    if (show)
        CreateControlInterface();
    if (!m_controlInterface)
        return;
    m_controlInterface->Show(show);
    if (show) {
        if (m_mapPanel && m_mapPanel->GetRoot() != nullptr && m_controlInterface->GetRoot() != nullptr)
            m_mapPanel->GetRoot()->InsertAfter(m_controlInterface->GetRoot());
        if (m_messagePanel && m_messagePanel->GetRoot() != nullptr && m_controlInterface->GetRoot() != nullptr)
            m_messagePanel->GetRoot()->InsertAfter(m_controlInterface->GetRoot());
    } else {
        m_controlInterface->ShowTabButtons(false);
    }
    // Needed on both paths, since the reordering above could otherwise leave the XP bar covered.
    ToFront(m_xpControl.get());
}

void CInterfaceBar::CreateMessagePanel()
{
    if (m_messagePanel)
        return;
    auto panel = std::make_unique<CMessagePanel>();
    panel->Create(GetRoot());
    if (NVelLib::CDrawable* root = panel->GetRoot()) {
        NVelLib::CPoint at = NResolutionLayout::GetLayoutPos("TMPL_MessageBox");
        NVelLib::CPoint own;
        if (GetRoot() != nullptr)
            GetRoot()->AbsPos(own);
        root->SetPos(at.x - own.x, at.y - own.y);
    }
    // A message's link: a press selects its convoy or enters its town, a double click shows its
    // convoy where it lies.
    panel->LinkClickedA.connect([](int link) {
        // The link is the handle value given to AddMessages. The screen is looked up at the click
        // instead of being captured, so the handler holds no pointer that could go stale.
        if (CGameScreen* screen = GetGameScreen())
            screen->OnMapObjectSelected(CObjectHandle(std::uint32_t(link)));
    });
    panel->LinkClickedB.connect([](int link) {
        if (CGameScreen* screen = GetGameScreen())
            screen->ShowConvoy(CObjectHandle(std::uint32_t(link)));
    });
    // Stored first, as UpdateMissionText returns at once without a panel. Messages that queued up
    // before the panel existed can then appear immediately.
    m_messagePanel = std::move(panel);
    UpdateMissionText();
}

void CInterfaceBar::ShowMessagePanel(bool show)
{
    if (show)
        CreateMessagePanel();
    if (m_messagePanel)
        m_messagePanel->Show(show);
}

void CInterfaceBar::CreateMapPanel()
{
    if (m_mapPanel)
        return;
    auto panel = std::make_unique<CMapPanel>();
    // The layout puts the map above the bar, outside the bar's own rectangle: it stands on its
    // own at its place.
    try {
        // m_mapPanel is set only after this succeeds, so a failure leaves it empty and the next
        // call can try again.
        panel->Create(nullptr);
    } catch (...) {
        panel->Destroy();
        throw;
    }
    if (NVelLib::CDrawable* root = panel->GetRoot())
        root->SetPos(NResolutionLayout::GetLayoutPos("TMPL_Map"));
    CMapPanel& made = *panel;
    m_mapPanel = std::move(panel);
    made.TownEnterRequested.connect([](CStadtHandle town) {
        if (CGameScreen* screen = GetGameScreen())
            screen->EnterTown(town);
    });
    made.TownTargetClicked.connect([](CStadtHandle town) {
        if (CGameScreen* screen = GetGameScreen())
            screen->OnTownClicked(town);
    });
    made.ScrollSeaMap.connect([](int x, int y) {
        NOrvane::Log().Write(4, ("MapPanel: sea map to " + std::to_string(x) + " " + std::to_string(y) + "\n").c_str());
        if (CGameScreen* screen = GetGameScreen())
            screen->ScrollSeaMapTo(x, y);
    });
    made.ScrollBattleView.connect([](int x, int y) {
        if (CGameScreen* screen = GetGameScreen())
            screen->ScrollSeaBattleTo(x, y);
    });
    made.MapClicked.connect([](NVelLib::CPoint point, int buttons) {
        if (CGameScreen* screen = GetGameScreen())
            screen->OnSeaMapClick(point, std::uint32_t(buttons), true);
    });
}

// Hiding keeps the panel and its contents. The signals are checked on both paths, because a change
// of view can bring or remove the sea map and the sea battle.
void CInterfaceBar::ShowMapPanel(int mode)
{
    if (mode == CMapPanel::MODE_NONE) {
        if (m_mapPanel)
            m_mapPanel->Show(false);
        ConnectViewSignals();
        return;
    }
    CreateMapPanel();
    CMapPanel& panel = *m_mapPanel;
    panel.Show(true);
    panel.SetMode(mode);
    panel.SetViewFrameEnabled(mode, true);
    if (mode == CMapPanel::MODE_SEA) {
        // The Scrolled signal reports later movement, so the starting position has to be fetched
        // here.
        const CGameScreen* screen = GetGameScreen();
        if (const CSeekarteScreen* sea = screen != nullptr ? screen->GetSeaMap() : nullptr)
            panel.SetViewPosition(sea->Scroll().x, sea->Scroll().y);
        // Marks convoys that are not in a town, provided they are visible or belong to the player.
        // His own therefore appear even when IsVisible gives 0.
        for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle()))
            if (k->Town.IsEmpty() && (k->IsVisible() != 0 || k->Owner == GetPlayerHandle().GetValue()))
                panel.AddConvoyMarker(k->GetHandle());
    } else if (mode == CMapPanel::MODE_BATTLE) {
        // The battle's chart starts where the sea battle's camera stands, at its zoom.
        const CGameScreen* screen = GetGameScreen();
        if (const CSeaBattleMode* battle = screen != nullptr ? screen->GetSeaBattleMode() : nullptr) {
            const NVelLib::CPoint at = battle->GetCameraPos();
            panel.SetBattleZoom(battle->GetViewParam());
            panel.SetViewPosition(at.x, at.y);
        }
    }
    ToFront(m_buttonPanel.get());
    ConnectViewSignals();
    NOrvane::Log().Write(4, ("MapPanel: shown in mode " + std::to_string(mode) + "\n").c_str());
}

// Battles in and around a town share the town map. A view that is not listed hides the panel and
// leaves the switch as it was.
void CInterfaceBar::ShowMapPanelForView(int viewMode)
{
    switch (viewMode) {
    case CGameScreen::SEA_MAP:
        ShowMapPanel(CMapPanel::MODE_SEA);
        break;
    case CGameScreen::TOWN:
        ShowMapPanel(CMapPanel::MODE_TOWN);
        break;
    case CGameScreen::SEA_BATTLE:
        ShowMapPanel(CMapPanel::MODE_BATTLE);
        break;
    case CGameScreen::TOWN_BATTLE:
    case CGameScreen::LAND_BATTLE:
        ShowMapPanel(CMapPanel::MODE_TOWN);
        break;
    default:
        ShowMapPanel(CMapPanel::MODE_NONE);
        return;
    }
    // Set either way, since the town battles use the same map mode as the town but must not
    // inherit its enabled switch.
    if (m_mapPanel)
        m_mapPanel->EnableSwitch(viewMode == CGameScreen::TOWN);
}

// Serves the sea battle's camera as well, so the coordinates are those of the view the map
// currently stands for.
void CInterfaceBar::OnSeaMapScrolled(int x, int y)
{
    if (m_mapPanel)
        m_mapPanel->SetViewPosition(x, y);
}

void CInterfaceBar::OnConvoySelected(CConvoyHandle convoy)
{
    if (m_mapPanel)
        m_mapPanel->SetConvoyMarkerFlags(convoy, CMapPanel::FLAG_MARKED);
    // While a tab window exists the control interface is not told of the selection; ShowTabWindow
    // refreshes it when the window is hidden.
    if (m_controlInterface && !m_tabWindow)
        m_controlInterface->SetConvoy(convoy);
}

void CInterfaceBar::OnConvoyDeselected(CConvoyHandle convoy)
{
    // The marker keeps its highlight until the next refresh of the map takes it from the selection.
    if (m_mapPanel)
        m_mapPanel->SetConvoyMarkerFlags(convoy, CMapPanel::FLAG_MARKED);
    if (m_controlInterface && !m_tabWindow)
        m_controlInterface->SetConvoy(CConvoyHandle());
}

// Zoom goes before position, as in ShowMapPanel. The casts cut the fraction off, so 812.9 becomes
// 812.
void CInterfaceBar::OnSeaBattleViewChanged(float zoom, float x, float y)
{
    if (!m_mapPanel)
        return;
    m_mapPanel->SetBattleZoom(zoom);
    m_mapPanel->SetViewPosition(int(x), int(y));
}

// Can be called as often as wanted: a slot is filled just when it is not connected, so no handler
// runs twice for one event. Slot 0 is the sea map's scrolling, 1 and 2 the battle's camera and
// zoom, 3 and 4 the convoy selection, 5 and 6 the ship selection. When a source is gone, its slots
// are disconnected.
void CInterfaceBar::ConnectViewSignals()
{
    CGameScreen* screen = GetGameScreen();
    CSeekarteScreen* sea = screen != nullptr ? screen->GetSeaMap() : nullptr;
    if (sea == nullptr)
        m_connections[0].disconnect();
    else if (!m_connections[0].connected())
        m_connections[0] = sea->Scrolled.connect([this](std::uint16_t x, std::uint16_t y) { OnSeaMapScrolled(x, y); });
    // The battle map's frame follows the sea battle's camera and zoom.
    CSeaBattleMode* battle = screen != nullptr ? screen->GetSeaBattleMode() : nullptr;
    if (battle == nullptr) {
        m_connections[1].disconnect();
        m_connections[2].disconnect();
    } else {
        if (!m_connections[1].connected())
            m_connections[1] =
                battle->CameraMoved.connect([this](float x, float y) { OnSeaMapScrolled(int(x), int(y)); });
        if (!m_connections[2].connected())
            m_connections[2] = battle->ZoomChanged.connect(
                [this](float zoom, float x, float y) { OnSeaBattleViewChanged(zoom, x, y); });
    }
    CConvoyShipSelection* selection = screen != nullptr ? screen->GetSelection() : nullptr;
    if (selection == nullptr) {
        for (const int i : {3, 4, 5, 6})
            m_connections[std::size_t(i)].disconnect();
        return;
    }
    // The ship chosen is marked on the battle map.
    if (!m_connections[5].connected())
        m_connections[5] = selection->ShipSelected.connect([this](CSchiffHandle ship) {
            if (m_mapPanel)
                m_mapPanel->SetShipMarkerFlags(ship, CMapPanel::FLAG_MARKED);
        });
    if (!m_connections[6].connected())
        m_connections[6] = selection->ShipDeselected.connect([this](CSchiffHandle ship) {
            if (m_mapPanel)
                m_mapPanel->SetShipMarkerFlags(ship, 0);
        });
    if (!m_connections[3].connected())
        m_connections[3] =
            selection->ConvoySelected.connect([this](CConvoyHandle convoy) { OnConvoySelected(convoy); });
    if (!m_connections[4].connected())
        m_connections[4] =
            selection->ConvoyDeselected.connect([this](CConvoyHandle convoy) { OnConvoyDeselected(convoy); });
}

// Takes down the panels but leaves the XP bar, which Create made and Destroy removes. Each panel
// is moved out of its member before its Destroy, so code called back during it finds the member
// empty.
void CInterfaceBar::Reset()
{
    // Comes first because it may show the control interface again, which must still exist at this
    // point.
    CloseLandBattleHud();
    // Cut before the panels go, so that no view event arrives while they are being destroyed.
    for (sigc::connection& c : m_connections)
        c.disconnect();
    if (m_mapPanel) {
        std::unique_ptr<CMapPanel> panel = std::move(m_mapPanel);
        panel->Destroy();
    }
    if (m_messagePanel) {
        std::unique_ptr<CMessagePanel> panel = std::move(m_messagePanel);
        panel->Destroy();
    }
    if (m_controlInterface) {
        std::unique_ptr<CControlInterface> panel = std::move(m_controlInterface);
        panel->Destroy();
    }
    // The anchor went with the control interface. Null makes PlaceXpBar, OnTabPageShown and
    // ShowXpBar do nothing until a new one is created.
    m_xpAnchor = nullptr;
    if (m_tabWindow) {
        std::unique_ptr<CTabControl> window = std::move(m_tabWindow);
        window->Destroy();
    }
    m_tabWindowInSlot = false;
    if (m_buttonPanel) {
        std::unique_ptr<CBaseControl> panel = std::move(m_buttonPanel);
        panel->Destroy();
    }
    // Without an owner UpdateMissionText plays no more message videos.
    owner = nullptr;
    CBaseControl::Reset();
}

// Undoes Create: first the XP bar, which has no parent to take it down, then the panels through
// Reset, then the base control.
void CInterfaceBar::Destroy()
{
    if (m_xpControl) {
        std::unique_ptr<CBaseControl> xp = std::move(m_xpControl);
        xp->Destroy();
    }
    // Pointed into the control just destroyed; UpdateXpBar and SetXpToolTip test it for null.
    m_xpBar = nullptr;
    m_xpTip.clear();
    Reset();
    CBaseControl::Destroy();
}
