/*
 * Keeps the bar's date, gold, speed, convoy counts and clock in step with the simulation and turns
 * button clicks into calls on the owner or the game screen. Create binds the controls and connects
 * their signals; after that Update has to be called again and again, as it polls the game state
 * and rewrites texts from it. Two parts are added on demand: the town information bar, built at
 * its first showing, and function buttons, copied from hidden templates and laid out by key.
 * Signal connections gather in m_connections until Destroy, while Reset removes just the added
 * parts before the base class resets.
 */
#include "screens/interfacebar/CTopMenuBar.h"

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/ITownMenu.h"
#include "screens/interfacebar/CTownInfoBar.h"
#include "services/CSfxManager.h"
#include "services/Helpers.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CFrameClock.h"
#include "Src/CVantorraClient.h"
#include "Src/StringHelpers.h"
#include "Src/VelLibGlobals.h"
#include "Support/CAnimation.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>

namespace {

void LogShown(const char* what, const std::u16string& text)
{
    NOrvane::Log().Write(
        4, (std::string("TopMenuBar: ") + what + " " + NVelLib::WStringToString(text, 1252) + "\n").c_str());
}

// Maps each byte to one UTF-16 unit, which is enough for the ASCII digits SpeedNumber passes in.
// The cast through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE4 becomes
// 0x00E4, not 0xFFE4.
std::u16string Widen(const char* text)
{
    std::u16string out;
    for (const char* c = text; *c != '\0'; ++c)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    return out;
}

}  // namespace

CTopMenuBar::CTopMenuBar() = default;

// Cuts the connections, so that no handler capturing this can run on a dead bar. After Destroy the
// list is already empty and the loop does nothing.
CTopMenuBar::~CTopMenuBar()
{
    for (sigc::connection& c : m_connections)
        c.disconnect();
}

// A clock set from outside wins over the client's frame clock. With neither, the time stands at 0:
// UpdateDateAndGold then shows the gold once and afterwards waits for a step time that is never
// reached.
std::uint32_t CTopMenuBar::Now() const
{
    if (clock)
        return clock();
    if (NVelLib::CVantorraClient* client = Context().Get())
        if (const NVelLib::CFrameClock* frames = client->FrameClock())
            return frames->TotalTime();
    return 0;
}

void CTopMenuBar::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    // Controls without a class named are bound by the class they must have; a screen that holds
    // another one is refused like a missing control, not used blindly.
    m_goldText = CreateControl("TMB_GoldTxt", "CTextBox");
    m_dateText = CreateControl("TMB_Datum", "CTextBox");
    // A negative icon means the control gets none here; the two button templates use this, since
    // AddFunctionButton gives each copy its own icon.
    const auto iconButton = [this](const char* name, int icon, const NVelLib::CPoint* offset) {
        auto* b = CreateControl<CIconButton>(name, "CIconButton");
        // The icons are still pictures that are drawn while their animation runs; the clock's
        // is held on the frame of the hour.
        if (icon >= 0)
            b->SetIcon(0, icon, offset, icon != 14, true);
        b->SetClickSound(CLICK_SOUND);
        return b;
    };
    const NVelLib::CPoint clockOffset(7, 7);
    m_chronicleButton = iconButton("TMB_Zeit", 14, &clockOffset);
    if (NVelLib::CAnimation* a = m_chronicleButton->IconAnimation(0)) {
        // Started and then paused at once, so the animation is active but does not run on by
        // itself; SetClockFrame alone moves it with GoTo.
        a->Start(true);
        a->Pause(true);
    }
    const NVelLib::CPoint goldOffset(6, 6);
    m_logbookButton = iconButton("TMB_Gold", 7, &goldOffset);
    const NVelLib::CPoint anchorOffset(10, 9);
    m_idleButton = iconButton("TMB_VorAnker", 11, &anchorOffset);
    m_busyButton = iconButton("TMB_Unterwegs", 83, nullptr);
    m_convoyListButton = iconButton("TMB_KonvoiListe", 84, nullptr);
    m_buttonTemplate = iconButton("TMB_Tmpl_FunktionsBtn", -1, nullptr);
    // The four templates stay hidden for good. They serve as the source for CreateTypeCopy, and
    // the short pair also gives LayoutFunctionButtons its starting position.
    m_buttonTemplate->Show(false);
    m_longButtonTemplate = iconButton("TMB_Tmpl_FunktionsBtn_long", -1, nullptr);
    m_longButtonTemplate->Show(false);
    m_frameTemplate = CreateControl<NVelLib::CStatic>("TMB_Tmpl_Holzrand", "CStatic");
    m_frameTemplate->Show(false);
    m_longFrameTemplate = CreateControl<NVelLib::CStatic>("TMB_Tmpl_Holzrand_long", "CStatic");
    m_longFrameTemplate->Show(false);
    // The two count texts may be absent from the screen, so Update checks each for null before it
    // writes.
    m_idleCountText = OptionalControl("TMB_Txt1");
    m_busyCountText = OptionalControl("TMB_Txt2");
    m_plusButton = CreateControl<NVelLib::CButton>("TMB_Plus", "CButton");
    m_minusButton = CreateControl<NVelLib::CButton>("TMB_Minus", "CButton");
    m_speedText = CreateControl<NVelLib::CTextBox>("TMB_SpeedTxt", "CTextBox");

    // The handlers capture this, so each first checks a weak token of the bar's lifetime. A click
    // that is delivered after the bar has gone then does nothing.
    const std::weak_ptr<void> alive = AliveToken();
    const auto guarded = [alive](std::function<void()> f) {
        return [alive, f = std::move(f)] {
            if (!alive.expired())
                f();
        };
    };
    m_connections.push_back(m_chronicleButton->sig_clicked.connect(guarded([this] {
        if (owner)
            owner->OpenChronicle();
    })));
    m_connections.push_back(m_logbookButton->sig_clicked.connect(guarded([this] {
        if (owner)
            owner->OpenLogbook();
    })));
    m_connections.push_back(m_idleButton->sig_clicked.connect(guarded([this] { SelectNextIdleConvoy(); })));
    m_connections.push_back(m_busyButton->sig_clicked.connect(guarded([this] { SelectNextBusyConvoy(); })));
    // Captures nothing of the bar and so needs no lifetime guard. The speed buttons are not set up
    // by iconButton and get no click sound there, so their handlers play it, even when there is no
    // game screen to change the speed on.
    m_connections.push_back(m_plusButton->sig_clicked.connect([] {
        if (CGameScreen* screen = GetGameScreen())
            screen->HotkeySpeedUp();
        GetSfxManager().Play(CLICK_SOUND);
    }));
    m_connections.push_back(m_minusButton->sig_clicked.connect([] {
        if (CGameScreen* screen = GetGameScreen())
            screen->HotkeySlowDown();
        GetSfxManager().Play(CLICK_SOUND);
    }));
    SetClockFrame(0);
    m_connections.push_back(m_convoyListButton->sig_clicked.connect(guarded([this] {
        if (owner)
            owner->OpenConvoyList();
    })));
    SetTooltips();
}

// A hotKey of -1 marks a button without a shortcut, whose text is loaded plain; otherwise the
// shortcut is worked into the tooltip.
void CTopMenuBar::SetTooltips()
{
    const struct {
        NVelLib::CDrawable* control;
        const char* text;
        int hotKey;
    } tips[] = {{m_convoyListButton, "IDT_KONVOILISTE", 6}, {m_chronicleButton, "IDT_CHRONIK", 9},
                {m_logbookButton, "IDT_LOGBUCH", 10},       {m_plusButton, "IDT_TOP_INC_SPEED", 18},
                {m_minusButton, "IDT_TOP_DEC_SPEED", 19},   {m_busyButton, "IDT_KONVOIS_M_AUFGABE", -1},
                {m_idleButton, "IDT_KONVOIS_O_AUFGABE", -1}};
    for (const auto& t : tips)
        if (t.control != nullptr)
            t.control->SetTTip(TOOLTIP_GROUP,
                               t.hotKey >= 0 ? FormatTooltipWithShortcut(t.text, t.hotKey) : LoadText(t.text));
}

// The day has 256 ticks and the clock 32 frames, so eight ticks share one: tick 100 gives frame
// 12, tick 255 frame 31. The frame is stored even before the button exists, and the log gets a
// line just when it changes, not on each Update.
void CTopMenuBar::SetClockFrame(std::uint8_t tickOfDay)
{
    const int was = m_clockFrame;
    m_clockFrame = tickOfDay / 8;
    if (m_chronicleButton == nullptr)
        return;
    if (NVelLib::CAnimation* a = m_chronicleButton->IconAnimation(0))
        a->GoTo(m_clockFrame);
    if (m_clockFrame != was)
        NOrvane::Log().Write(4, ("TopMenuBar: clock " + std::to_string(m_clockFrame) + "\n").c_str());
}

bool CTopMenuBar::IsIdle(CKonvoi& convoy)
{
    return CGameScreen::IsIdleConvoy(convoy);
}

// Gives the next value of the rolling gold number. The step is the smallest power of ten not below
// a tenth of the gap, plus 7, so it shrinks as the target comes near. From 0 to 1000 a tenth is
// 100, the step 107, and the values begin 0, 107, 214. From 20 to 5 the first step is 8, giving
// 12; the next would give 4 and is held at 5.
std::int32_t CTopMenuBar::GoldStep(std::int32_t shown, std::int32_t money)
{
    // Both values span about +-2e9: their gap needs 64 bits.
    const std::int64_t gap = std::int64_t(shown) - std::int64_t(money);
    const std::int64_t d = std::llabs(gap / 10);
    std::int64_t inc = 1;
    while (inc < d)
        inc *= 10;
    // The clamp to money makes the roll end exactly on the target instead of swinging around it.
    // Equal values take the second return and come back unchanged.
    if (money > shown)
        return std::int32_t(std::min<std::int64_t>(std::int64_t(shown) + inc + 7, money));
    return std::int32_t(std::max<std::int64_t>(std::int64_t(shown) - inc - 7, money));
}

// The speed factor is 800 divided by the tick period. It is shown as 0 while the game stands still
// or neither the sea map nor a town is in view; the same test keeps a period of 0 away from the
// divisions. Up to 800 the factor is a whole number, rounded down: 400 gives 2 and 300 also gives
// 2. Slower speeds get one decimal: 1600 gives 0.5.
std::u16string CTopMenuBar::SpeedNumber(bool running, int viewMode, std::uint32_t period)
{
    if (!running || (viewMode != CGameScreen::SEA_MAP && viewMode != CGameScreen::TOWN) || period == 0)
        return FormatNumber(0, true);
    if (period <= 800)
        return FormatNumber(std::int32_t(800 / period), true);
    return Widen(FormatText("%.1f", RoundToDecimals(800.0 / double(period), 1)));
}

// Does nothing while the bar is hidden, so its texts keep their old values until the first Update
// after it is shown again.
void CTopMenuBar::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    if (m_townInfoBar)
        m_townInfoBar->Update();
    if (m_idleCountText != nullptr || m_busyCountText != nullptr) {
        std::int32_t idle = 0;
        std::int32_t all = 0;
        if (CHaendler* player = GetPlayerHandle().Resolve())
            for (CObjectHandle h : player->GetConvoys()) {
                ++all;
                if (CKonvoi* k = CConvoyHandle(h).Resolve(); k != nullptr && IsIdle(*k))
                    ++idle;
            }
        if (m_idleCountText != nullptr)
            NInterfaceParts::SetText(m_idleCountText, FormatNumber(idle, true));
        // Busy is whatever is not idle, so the two numbers always add up to the length of the
        // player's convoy list.
        if (m_busyCountText != nullptr)
            NInterfaceParts::SetText(m_busyCountText, FormatNumber(all - idle, true));
    }
    if (m_speedText != nullptr) {
        const CGameScreen* screen = GetGameScreen();
        // Without a game screen the mode is NONE, which SpeedNumber turns into 0.
        const int mode = screen != nullptr ? screen->GetViewMode() : CGameScreen::NONE;
        const std::u16string speed =
            FillText("IDTM_SIM_SPEED_X", {SpeedNumber(g_GameFlow.IsRunning(), mode, g_GameFlow.GetTickPeriod())});
        // Compared with the text on the control, so that the text is set and logged on a change
        // and not at each call.
        if (speed != NInterfaceParts::Text(m_speedText)) {
            NInterfaceParts::SetText(m_speedText, speed);
            LogShown("speed", speed);
        }
    }
    UpdateDateAndGold();
    SetClockFrame(std::uint8_t(g_Welt.GetTime() & 0xff));
}

void CTopMenuBar::UpdateDateAndGold()
{
    std::uint8_t day = 0, month = 0;
    std::uint16_t year = 0;
    CWelt::CalcDate(g_Welt.GetTime(), day, month, year);
    // Day, month and year fill separate bits, so one comparison finds any change: 3 May 1300 packs
    // as 3 in the top byte, 5 in the next and 1300 in the low 16 bits. The number serves for
    // comparison alone.
    const std::uint32_t packed = std::uint32_t(day) << 24 | std::uint32_t(month) << 16 | year;
    if (packed != m_shownDate) {
        m_shownDate = packed;
        std::u16string text;
        FormatDateShort(text, day, month, year);
        NInterfaceParts::SetText(m_dateText, text);
        LogShown("date", text);
    }
    // The date above needs no player, while the gold does, so this check has to come after it.
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr)
        return;
    const std::int32_t money = player->GetAccount().GetBalance();
    const std::uint32_t now = Now();
    if (m_goldShown && (m_shownGold == money || now < m_nextGoldStep))
        return;
    if (!m_goldShown) {
        // The game's first frame shows the money the player has: the roll is for what changes it.
        m_goldShown = true;
        m_shownGold = money;
    }
    const std::uint32_t steps = (now - std::min(now, m_nextGoldStep)) / GOLD_STEP_MS + 1;
    // Since GoldStep stops exactly at money, the loop ends early once the target is reached,
    // however many steps are left.
    for (std::uint32_t i = 0; i < steps && m_shownGold != money; ++i)
        m_shownGold = GoldStep(m_shownGold, money);
    std::u16string text;
    FormatNumberGrouped(text, m_shownGold);
    NInterfaceParts::SetText(m_goldText, text);
    m_nextGoldStep = now + GOLD_STEP_MS;
    // Logged when the shown number has arrived at the balance, not for the values on the way.
    if (m_shownGold == money)
        NOrvane::Log().Write(4, ("TopMenuBar: gold " + std::to_string(money) + "\n").c_str());
}

// The casts give the differing button types one common type for the list. The null check lets this
// be called before Create. Function buttons are not in the list and keep their own state.
void CTopMenuBar::EnableButtons(bool enable)
{
    for (NVelLib::CDrawable* b :
         {static_cast<NVelLib::CDrawable*>(m_logbookButton), static_cast<NVelLib::CDrawable*>(m_chronicleButton),
          static_cast<NVelLib::CDrawable*>(m_idleButton), static_cast<NVelLib::CDrawable*>(m_busyButton),
          static_cast<NVelLib::CDrawable*>(m_convoyListButton), static_cast<NVelLib::CDrawable*>(m_plusButton),
          static_cast<NVelLib::CDrawable*>(m_minusButton)})
        if (b != nullptr)
            b->Enable(enable);
    if (m_townInfoBar)
        m_townInfoBar->EnableButtons(enable);
}

// The bar is built at the first call with show set and kept afterwards, so later calls just switch
// its visibility. Hiding a bar that was never built does nothing.
void CTopMenuBar::ShowTownInfoBar(bool show)
{
    if (show && !m_townInfoBar && GetRoot() != nullptr) {
        auto bar = std::make_unique<CTownInfoBar>();
        try {
            bar->Create(GetRoot());
        } catch (const std::exception& e) {
            NOrvane::Log().Write(1, (std::string("TopMenuBar: no town information bar: ") + e.what() + "\n").c_str());
            // Clears away what a half-finished Create left behind. m_townInfoBar is still empty at
            // this point, so the next call with show set tries again.
            bar->Destroy();
            return;
        }
        // The layout places it on the display; the bar's root is a child of ours.
        if (NVelLib::CDrawable* root = bar->GetRoot()) {
            NVelLib::CPoint origin;
            GetRoot()->Pos(origin);
            const NVelLib::CPoint at = NResolutionLayout::GetLayoutPos("TMPL_StadtInfoPanel");
            // The layout gives display coordinates, whereas a child's position counts from its
            // parent, so our own origin is subtracted.
            root->SetPos(at.x - origin.x, at.y - origin.y);
            // A child is drawn and clicked only within its parent: our screen grows to hold the
            // bar wherever the layout puts it (at 1280 beyond the strip's 1024).
            int width = 0, height = 0, barWidth = 0, barHeight = 0;
            GetRoot()->Size(width, height);
            root->Size(barWidth, barHeight);
            // The size can only grow. With our root at x 0 and 1024 wide, a bar 256 wide placed at
            // 1024 makes it 1280; a bar that already fits changes nothing.
            const int right = std::max(width, at.x - origin.x + barWidth);
            const int bottom = std::max(height, at.y - origin.y + barHeight);
            if (right != width || bottom != height)
                GetRoot()->SetSize(right, bottom);
        }
        const std::weak_ptr<void> alive = AliveToken();
        m_connections.push_back(bar->consumptionRequested.connect([this, alive] {
            if (!alive.expired() && owner)
                owner->OpenInhabitantsInfo();
        }));
        m_connections.push_back(bar->townInfoRequested.connect([this, alive] {
            if (!alive.expired() && owner)
                owner->OpenTownInfo(CStadtHandle());
        }));
        // Moving the pointer leaves the bar object where it is, so the connections just made to
        // its signals stay valid.
        m_townInfoBar = std::move(bar);
    }
    if (!m_townInfoBar || m_townInfoBar->GetRoot() == nullptr)
        return;
    m_townInfoBar->GetRoot()->Show(show);
    if (show) {
        m_townInfoBar->GetRoot()->ToFront();
        m_townInfoBar->Update();
        NOrvane::Log().Write(4, "TopMenuBar: town information shown\n");
    }
}

// The town is not remembered here when there is no bar yet, so ShowTownInfoBar(true) has to come
// before this call.
void CTopMenuBar::SetTown(CStadtHandle town)
{
    if (!m_townInfoBar)
        return;
    m_townInfoBar->SetTown(town);
    m_townInfoBar->Update();
}

void CTopMenuBar::ReleaseImages()
{
    if (m_townInfoBar)
        m_townInfoBar->ReleaseFlagImages();
}

// Unlike ReleaseImages, this updates the bar straight after letting the flag images go, without
// waiting for the next regular Update.
void CTopMenuBar::RefreshLogo()
{
    if (!m_townInfoBar)
        return;
    m_townInfoBar->ReleaseFlagImages();
    m_townInfoBar->Update();
}

// Adds a button under a key that must be unused; a taken key, or a call without a drawable factory
// or root, returns false and changes nothing. If a copy cannot be made, its pointer in the record
// stays null but the key still counts as taken, which is why later code checks both pointers.
bool CTopMenuBar::AddFunctionButton(int key, std::function<void()> onClick, const std::u16string& toolTip, int icon,
                                    bool longButton)
{
    for (const SFunctionButton& r : m_functionButtons)
        if (r.key == key)
            return false;
    if (NVelLib::g_pDrawableFab == nullptr || GetRoot() == nullptr)
        return false;
    SFunctionButton record;
    record.key = key;
    char name[32];
    std::snprintf(name, sizeof name, "TMB_HolzRand_%05d", key);
    record.frame = static_cast<NVelLib::CStatic*>(NVelLib::g_pDrawableFab->CreateTypeCopy(
        "CStatic", name, GetRoot(), longButton ? m_longFrameTemplate : m_frameTemplate));
    if (record.frame != nullptr) {
        record.frame->Create();
        record.frame->Show(true);
    }
    std::snprintf(name, sizeof name, "TMB_FuncBtn_%05d", key);
    record.button = static_cast<CIconButton*>(NVelLib::g_pDrawableFab->CreateTypeCopy(
        "CIconButton", name, GetRoot(), longButton ? m_longButtonTemplate : m_buttonTemplate));
    if (record.button != nullptr) {
        record.button->Create();
        record.button->Show(true);
        record.button->SetIcon(0, icon, nullptr, true, true);
        record.button->SetTTip(TOOLTIP_GROUP, toolTip);
        // The token covers the lifetime of this bar alone. Whatever onClick captures must be kept
        // valid by the caller.
        const std::weak_ptr<void> alive = AliveToken();
        m_connections.push_back(record.button->sig_clicked.connect([alive, onClick = std::move(onClick)] {
            if (!alive.expired() && onClick)
                onClick();
        }));
    }
    m_functionButtons.push_back(record);
    // The highest key comes first and therefore stands furthest right. Sorting before the layout
    // makes the row independent of the order in which buttons were added.
    std::stable_sort(m_functionButtons.begin(), m_functionButtons.end(),
                     [](const SFunctionButton& a, const SFunctionButton& b) { return a.key > b.key; });
    LayoutFunctionButtons();
    return true;
}

// Places the row from right to left, starting at the right edge of the short button template, with
// x as the left edge of the last button placed. Each button's right edge lies 2 pixels beyond
// that, so neighbours overlap by 2. With a template at 100 and 40 wide, x starts at 140; a button
// of 40 goes to 102, and a long one of 60 after it to 44, ending at 104. Long buttons take their
// height on the screen from the short templates too.
void CTopMenuBar::LayoutFunctionButtons()
{
    if (m_buttonTemplate == nullptr || m_frameTemplate == nullptr)
        return;
    NVelLib::CPoint button, frame;
    m_buttonTemplate->Pos(button);
    m_frameTemplate->Pos(frame);
    int w = 0, h = 0;
    m_buttonTemplate->Size(w, h);
    int x = button.x + w;
    for (const SFunctionButton& r : m_functionButtons) {
        int bw = 0, bh = 0;
        if (r.button != nullptr)
            r.button->Size(bw, bh);
        x += 2 - bw;
        if (r.button != nullptr)
            r.button->SetPos(x, button.y);
        if (r.frame != nullptr)
            r.frame->SetPos(x, frame.y);
        // Where the button stands, for the window tests that click it.
        NOrvane::Log().Write(
            4, ("TopMenuBar: function button " + std::to_string(r.key) + " at " + ScreenRectText(r.button) + "\n")
                   .c_str());
    }
}

void CTopMenuBar::ClearFunctionButtons()
{
    while (!m_functionButtons.empty()) {
        // The record is copied and taken out of the list before its drawables are destroyed, so
        // the list never holds pointers to destroyed ones, even if Destroy leads back into this
        // class.
        const SFunctionButton r = m_functionButtons.front();
        m_functionButtons.erase(m_functionButtons.begin());
        if (r.button != nullptr)
            r.button->Destroy();
        if (r.frame != nullptr)
            r.frame->Destroy();
    }
}

// Searches on from the first convoy of the current selection, so repeated clicks step through the
// matching convoys. The windows are closed once a target is known; when none is found, the click
// leaves windows, selection and view as they were.
void CTopMenuBar::SelectNext(bool busy)
{
    CGameScreen* screen = GetGameScreen();
    if (screen == nullptr || screen->GetSelection() == nullptr)
        return;
    const CConvoyHandle next =
        CGameScreen::FindNextPlayerConvoy(screen->GetSelection()->GetFirstConvoyHandle(), busy, false);
    if (next.Resolve() == nullptr)
        return;
    if (owner)
        owner->CloseAllWindows(false);
    screen->GetSelection()->SelectConvoy(next);
    screen->CenterOnConvoy(next);
}

void CTopMenuBar::SelectNextIdleConvoy()
{
    SelectNext(false);
}

void CTopMenuBar::SelectNextBusyConvoy()
{
    SelectNext(true);
}

// Moves the town bar out of the member before destroying it, so anything that runs during its
// Destroy finds no bar here. The added parts go before the base class resets, while the root they
// were created under has not yet been through that reset.
void CTopMenuBar::Reset()
{
    if (m_townInfoBar) {
        std::unique_ptr<CTownInfoBar> bar = std::move(m_townInfoBar);
        bar->Destroy();
    }
    ClearFunctionButtons();
    CBaseControl::Reset();
}

void CTopMenuBar::Destroy()
{
    // Reset comes first, while the connections still exist; they are then cut and dropped,
    // including those of function buttons and town bars removed earlier.
    Reset();
    for (sigc::connection& c : m_connections)
        c.disconnect();
    m_connections.clear();
    CBaseControl::Destroy();
}
