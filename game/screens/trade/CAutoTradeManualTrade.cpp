/*
 * Lets the player edit trade orders in a scrolling stack of rows, each tied to one order record
 * that the panel points to. Edit boxes, step buttons and one shared slider write into the order
 * for the side in m_direction (load or unload); RefreshLine redraws the row from the order, and
 * Emit tells the listeners. Create has to run before AddLine, which copies a row template loaded
 * there. Create also installs an event filter on the client and locks the view input, and Destroy
 * gives both back. A listener may delete the panel, so members are not safe to touch after Emit
 * without a check of AliveToken.
 */
#include "screens/trade/CAutoTradeManualTrade.h"

#include "screens/ingame/CGameScreen.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/Drawables/CColorStatic.h"
#include "Frontend2D/Drawables/CExRadioButtonGroup.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CTransferSlider.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Kontor/CKontor.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CSlider.h"
#include "Drawables/CStatic.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32Window.h"

#include <algorithm>
#include <cctype>

using NTradeScreens::Numbered;
using NTradeScreens::ShowIf;

namespace {

// The span between the two limits is a whole number of steps, which PanelHeight relies on to end
// exactly at the upper limit.
constexpr int kPanelMin = 200, kPanelMax = 500, kPanelStep = 50;
constexpr int kLineGap = 5;

void SetEditText(NVelLib::CEditBox* box, const std::u16string& text)
{
    if (box != nullptr && box->Text() != text)
        box->Text(text);
}

// Folds ASCII letters alone. The test below 0x80 also keeps the argument within what std::tolower
// accepts; an accented letter passes unchanged, so its two cases still compare as different.
std::u16string Lower(const std::u16string& text)
{
    std::u16string out = text;
    for (char16_t& c : out)
        if (c < 0x80)
            c = char16_t(std::tolower(int(c)));
    return out;
}

void Repeating(NVelLib::CButton* button)
{
    if (button == nullptr)
        return;
    button->Repeat(true);
    button->RepeatRate(200);
    button->RepeatDelay(250);
}

void Log(const std::string& text)
{
    NOrvane::Log().Write(4, ("AutoTradeManual: " + text + "\n").c_str());
}

}  // namespace

CAutoTradeManualTrade::CAutoTradeManualTrade() = default;

CAutoTradeManualTrade::~CAutoTradeManualTrade()
{
    // Covers a panel that is deleted without Destroy having run: the client must not go on sending
    // events to it.
    m_filter.Remove();
}

// The plus button walks a ring in which -1, shown as the maximum word, follows the full capacity.
// With capacity 45 and step 10, an amount of 30 goes to 40, then 45 (50 is cut to the capacity),
// then -1, then 0. A typed amount above the capacity drops back to the capacity on the next press.
std::int32_t CAutoTradeManualTrade::NextAmount(std::int32_t amount, std::int32_t capacity, std::int32_t step)
{
    if (amount == capacity)
        return -1;
    if (amount == -1)
        return 0;
    return std::min(amount + step, capacity);
}

// Runs the ring the other way, counting down from the capacity, so it may stop at other numbers
// than NextAmount. With capacity 45 and step 10 it gives -1, 45, 35, 25, 15, 5, 0 and then -1
// again.
std::int32_t CAutoTradeManualTrade::PreviousAmount(std::int32_t amount, std::int32_t capacity, std::int32_t step)
{
    if (amount == -1)
        return capacity;
    if (amount == 0)
        return -1;
    return std::max(amount - step, 0);
}

// The text's leading number: no digits give 0, a negative number 0, a long one stops at the
// largest value an order keeps.
std::int32_t CAutoTradeManualTrade::ReadNumber(const std::u16string& text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i < text.size() && text[i] == u'-')
        return 0;
    if (i < text.size() && text[i] == u'+')
        ++i;
    // The cap is applied after each digit, so a long run of digits stays at MAX_VALUE instead of
    // growing further. Reading ends at the first character that is no digit: "12a5" gives 12.
    std::int32_t n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = std::min<std::int32_t>(n * 10 + (text[i] - u'0'), MAX_VALUE);
    return n;
}

std::int32_t CAutoTradeManualTrade::ReadAmount(const std::u16string& text, const std::u16string& maxText)
{
    // The maximum word is matched whatever its ASCII case and becomes -1. The test for an empty
    // maxText matters because an empty box would otherwise equal it and turn into -1. Typing "-1"
    // does not get there, since ReadNumber turns negative input into 0.
    if (!maxText.empty() && Lower(text) == Lower(maxText))
        return -1;
    return ReadNumber(text);
}

// Gives the price slider its scale: the price at a position is offset + position * step. For good
// 5 the scale starts at 80 in steps of 2, so position 30 means 140. Goods outside the four ranges,
// such as 0 to 3, take the last branch.
void CAutoTradeManualTrade::PriceScale(int good, std::int32_t& offset, std::int32_t& step)
{
    if (good >= 4 && good <= 7) {
        offset = 80;
        step = 2;
    } else if (good >= 8 && good <= 11) {
        offset = 240;
        step = 5;
    } else if (good >= 12 && good <= 15) {
        offset = 120;
        step = 2;
    } else if (good >= 16 && good <= 18) {
        offset = 500;
        step = 5;
    } else {
        offset = 64;
        step = 2;
    }
}

int CAutoTradeManualTrade::PanelHeight(int h)
{
    // Rounds up to the next step, so content is not cut short by the rounding: 310 gives 200 + 50
    // * (159 / 50) = 350, while 250 stays 250. The cap comes first; 500 lies on a step and cannot
    // be rounded past the limit.
    h = std::min(h, kPanelMax);
    if (h <= kPanelMin)
        return kPanelMin;
    return kPanelMin + kPanelStep * ((h - kPanelMin + kPanelStep - 1) / kPanelStep);
}

void CAutoTradeManualTrade::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_background = CreateControl("AHM_BgPergament", "CStatic");
    m_marker = CreateControl("AHM_Posider", "CStatic");
    m_percentButton = CreateControl<NVelLib::CButton>("AHM_Einladen_Pro", "CButton");
    m_percentButton->sig_clicked.connect([this] { ApplyPercent(100); });
    m_scrollBar = CreateControl<NVelLib::CSlider>("AHM_VerticalSlider", "CSlider");
    m_scrollBar->sig_value.connect([this](int value) { LayOut(-value); });
    m_scrollBar->Show(false);
    Repeating(m_scrollBar->IncButton());
    Repeating(m_scrollBar->DecButton());
    m_slider = CreateControl<CTransferSlider>("AHM_WerSlider", "CTransferSlider");
    m_slider->Show(false);
    m_slider->Range(0, CTransferSlider::RANGE);
    m_slider->ConnectHandlers();
    m_slider->leftAmount.connect([this](int) { CloseSlider(); });
    m_slider->rightAmount.connect([this](int) { CloseSlider(); });
    m_slider->value.connect([this](int value) { ApplySliderValue(value); });
    // The three handlers split the work: value changes the order while the slider is dragged, and
    // either of the amount signals ends the edit through CloseSlider.
    m_slider->centred = false;
    m_sides = std::make_unique<CExRadioButtonGroup>();
    // The order of the two Add calls fixes the group's indices: 0 unloads, 1 loads. SetDirection
    // hands a side back to Select as an index, so the side constants and this order have to agree.
    m_sides->Add(CreateControl("AHM_Btn_Ausladen", "CButton"));
    m_sides->Add(CreateControl("AHM_Btn_Einladen", "CButton"));
    m_sides->signalSelection.connect([this](int index) { SetDirection(index == 1 ? SIDE_LOAD : SIDE_UNLOAD); });
    auto* switchAll = CreateControl<CIconButton>("AHM_Ausladen_Wechsel", "CIconButton");
    const NVelLib::CPoint switchOffset(10, 6);
    switchAll->SetIcon(0, SWITCH_ICON, &switchOffset, true, true);
    switchAll->sig_clicked.connect([this] { SwitchAll(); });
    // An entry with a method steps the amounts; one with a null method scales the prices by its
    // percentage.
    const struct {
        const char* name;
        void (CAutoTradeManualTrade::*run)();
        int percent;
    } buttons[] = {{"AHM_Ausladen_INC", &CAutoTradeManualTrade::AmountPlus, 0},
                   {"AHM_Ausladen_DEC", &CAutoTradeManualTrade::AmountMinus, 0},
                   {"AHM_Einladen_DEC", nullptr, 95},
                   {"AHM_Einladen_INC", nullptr, 105}};
    for (const auto& b : buttons) {
        auto* button = CreateControl<CIconButton>(b.name, "CIconButton");
        Repeating(button);
        if (b.run != nullptr) {
            // The handler outlives the local table, so it captures copies of the method pointer
            // and, below, of the percentage, not the loop's reference.
            auto run = b.run;
            button->sig_clicked.connect([this, run] { (this->*run)(); });
        } else {
            const int percent = b.percent;
            button->sig_clicked.connect([this, percent] { ApplyPercent(percent); });
        }
    }
    // The template stays hidden and is never shown as a row itself; AddLine makes a copy of it for
    // each order.
    NVelLib::CDrawable* line = NResolutionLayout::LoadLayoutScreen(LINE_SCREEN, GetRoot());
    if (line == nullptr)
        throw NOrvane::CException(0, "CBaseControl::SetupFromFile : Could not load screenfile: '%s'", LINE_SCREEN);
    line->Show(false);
    m_lineTemplate.Set(line);
    m_scrollClient = CreateControl("AHM_ScrollClient", "CDrawable");
    m_maxText = LoadText("IDTM_MAX");
    // No rows exist yet, so no price changes here. The call still records the percentage and emits
    // OrdersChanged, which a listener connected before Create will receive.
    ApplyPercent(100);
    m_percentButton->Text(FormatPercent(100));
    if (const CKonvoi* convoy = m_convoy.Resolve()) {
        m_capacity = convoy->Capacity;
        m_step = AMOUNT_STEP;
    }
    // Set before Select, so that if the group reports this selection back, SetDirection finds the
    // side unchanged and returns at once.
    m_direction = SIDE_LOAD;
    m_sides->Select(SIDE_LOAD);
    RefreshLine();
    // The client's every event passes the panel: the focus of the lines' boxes and the wheel.
    m_filter.Install(this);
    if (CGameScreen* screen = GetGameScreen()) {
        screen->LockViewKeys();
        screen->BlockViewInput(VIEW_BLOCK);
        // Remembers that the locks were taken, so Destroy releases them once, and not at all when
        // there was no game screen to lock.
        m_viewLocked = true;
    }
}

// The filter goes before Reset, so boxes torn down with their rows cannot commit an edit through
// EventFilter. The control pointers are cleared because LayOut, Resize, Wheel and the slider
// methods test them for null and then do nothing.
void CAutoTradeManualTrade::Destroy()
{
    m_cursor.Restore();
    if (m_viewLocked) {
        m_viewLocked = false;
        if (CGameScreen* screen = GetGameScreen()) {
            screen->UnlockViewKeys();
            screen->UnblockViewInput(VIEW_BLOCK);
        }
    }
    m_filter.Remove();
    Reset();
    m_sides.reset();
    m_edited = nullptr;
    m_slider = nullptr;
    m_scrollBar = nullptr;
    m_scrollClient = nullptr;
    m_marker = m_background = nullptr;
    m_percentButton = nullptr;
    CBaseControl::Destroy();
}

// The row screens are destroyed before the line objects are freed, as the handlers of their
// controls hold raw pointers to those objects; m_edited is dropped first for the same reason. Hot
// keys are switched on again here because a box that goes while it has the focus may not pass a
// focus loss through EventFilter.
void CAutoTradeManualTrade::Reset()
{
    m_edited = nullptr;
    for (const auto& line : m_lines)
        if (NVelLib::CDrawable* screen = line->screen.Get())
            screen->Destroy();
    m_lines.clear();
    if (g_pHotKeys != nullptr)
        g_pHotKeys->Enable(true);
    CBaseControl::Reset();
}

bool CAutoTradeManualTrade::HasOffice() const
{
    return FindKontor(GetPlayerHandle(), m_town) != nullptr;
}

std::int32_t CAutoTradeManualTrade::GoodsMark(int good, int side) const
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    return player != nullptr ? player->GetGoodsMark(unsigned(good), unsigned(side)) : 0;
}

void CAutoTradeManualTrade::SetGoodsMark(int good, std::int32_t price) const
{
    // Writes the mark of the current side, so callers must have checked that m_direction is not
    // negative. The clamp comes before the narrowing to 16 bits, which would otherwise wrap.
    if (CHaendler* player = GetPlayerHandle().Resolve())
        player->SetGoodsMark(unsigned(good), unsigned(m_direction), std::uint16_t(std::clamp(price, 0, MAX_VALUE)));
}

CAutoTradeManualLine* CAutoTradeManualTrade::LineOf(const CAutoTradeEditGood* order) const
{
    for (const auto& line : m_lines)
        if (line->order == order)
            return line.get();
    return nullptr;
}

CAutoTradeManualLine* CAutoTradeManualTrade::LineOfBox(const NVelLib::CObject* box) const
{
    // Rows whose screen is gone are passed over: their box pointers are stale, and a newer box
    // could have the same address.
    for (const auto& line : m_lines)
        if (line->screen.Get() != nullptr && (line->amount == box || line->price == box))
            return line.get();
    return nullptr;
}

// Inserts a row in front of the one for the order "before", or at the end if that is null or has
// no row. Nothing happens for a null order, a good out of range, an order that already has a row,
// or a panel that is not created. The order first takes up the player's price marks for both
// sides, along with whether there is an office in the town.
void CAutoTradeManualTrade::AddLine(CAutoTradeEditGood* order, const CAutoTradeEditGood* before)
{
    NVelLib::CDrawable* lineTemplate = m_lineTemplate.Get();
    if (order == nullptr || order->good < 0 || order->good >= CAutoTradeEditRoute::GOODS || LineOf(order) != nullptr ||
        lineTemplate == nullptr || m_scrollClient == nullptr)
        return;
    const int good = order->good;
    order->TakeUpOrder(GoodsMark(good, SIDE_UNLOAD), GoodsMark(good, SIDE_LOAD), HasOffice());
    // The good's number makes the name, and the copied controls are found by that prefix: good 7
    // has its amount box under "AHM_ManuellHandelZeile_7AMZ_Edit_left".
    const std::string name = Numbered("AHM_ManuellHandelZeile_%d", good);
    NVelLib::CDrawable* screen =
        NVelLib::g_pDrawableFab->CreateTypeCopy("CScreen", name.c_str(), m_scrollClient, lineTemplate);
    if (screen == nullptr)
        throw NOrvane::CException(0, "?::CreateControl : Could not load drawable: '%s'", name.c_str());
    screen->Create();
    screen->Show(true);
    auto line = std::make_unique<CAutoTradeManualLine>();
    // The handlers below capture this raw pointer. It stays valid when m_lines grows or the row is
    // inserted in the middle, because only the owning unique_ptr moves, not the line object.
    CAutoTradeManualLine* l = line.get();
    l->order = order;
    l->screen.Set(screen);
    l->amount = dynamic_cast<NVelLib::CEditBox*>(RequireDrawable(name + "AMZ_Edit_left", "CEditBox"));
    l->price = dynamic_cast<NVelLib::CEditBox*>(RequireDrawable(name + "AMZ_Edit_right", "CEditBox"));
    l->priceBg = RequireDrawable(name + "AMZ_EditBg_right", "CStatic");
    l->amountButton = dynamic_cast<CIconButton*>(RequireDrawable(name + "AMZ_MengenBtn_left", "CIconButton"));
    l->priceButton = dynamic_cast<CIconButton*>(RequireDrawable(name + "AMZ_MengenBtn_right", "CIconButton"));
    l->office = dynamic_cast<CColorStatic*>(RequireDrawable(name + "AMZ_Lager", "CColorStatic"));
    l->market = dynamic_cast<CColorStatic*>(RequireDrawable(name + "AMZ_Stadt", "CColorStatic"));
    auto* ware = dynamic_cast<NVelLib::CStatic*>(RequireDrawable(name + "AMZ_Ware", "CStatic"));
    l->amount->sig_edit_ended.connect([this, l] { CommitAmount(*l); });
    l->price->sig_edit_ended.connect([this, l] { CommitPrice(*l); });
    l->amount->MaxLengthCh(6);
    // The price box alone is restricted in its characters. The amount box must also take the
    // maximum word that ReadAmount recognises.
    l->price->AllowedChars(LoadText("IDTM_NUMBERS"));
    l->price->MaxLengthCh(5);
    l->amountButton->signalPressed.connect([this, l] { OpenAmountSlider(*l); });
    l->priceButton->signalPressed.connect([this, l] { OpenPriceSlider(*l); });
    // A click on either mark moves the order to the other trade: the office mark switches to
    // market and the market mark back to office. RefreshLine shows one of the two at a time.
    l->office->pressed.connect([this, l] { SetMarket(*l, true); });
    l->market->pressed.connect([this, l] { SetMarket(*l, false); });
    ware->Animation(Numbered("scripts\\Tm2_Waren_Klein_%02d.anim", good));
    ware->SetTTip(NVelLib::DEFAULT_TTIP_GROUP, FormatGoodName(std::uint8_t(good)));
    auto at = m_lines.end();
    if (before != nullptr)
        for (auto it = m_lines.begin(); it != m_lines.end(); ++it)
            if ((*it)->order == before) {
                at = it;
                break;
            }
    m_lines.insert(at, std::move(line));
    Resize();
    RefreshLine(l);
    NVelLib::CPoint where;
    screen->AbsPos(where);
    Log("line good " + std::to_string(good) + " at " + std::to_string(where.x) + " " + std::to_string(where.y) + ", " +
        (m_direction >= 0 && order->Side(m_direction).priced != 0 ? "market" : "office"));
}

// Stacks the rows from the marker down, moved by the offset; a negative offset scrolls them up.
// Returns the y just past the last row, its gap included. With the marker 10 below the client's
// top and three rows 40 high, the rows go to 10, 55 and 100 and the result is 145. The offset is
// part of the result, so it measures the content only at offset 0.
int CAutoTradeManualTrade::LayOut(int offset)
{
    if (m_marker == nullptr || m_scrollClient == nullptr)
        return 0;
    NVelLib::CPoint marker, client;
    m_marker->Pos(marker);
    m_scrollClient->Pos(client);
    int w = 0, h = 0;
    m_marker->Size(w, h);
    const int x = marker.x - client.x;
    int y = marker.y - client.y + offset;
    for (const auto& line : m_lines)
        if (NVelLib::CDrawable* screen = line->screen.Get()) {
            screen->SetPos(x, y);
            y += h + kLineGap;
        }
    return y;
}

// Fits the panel to its rows, then scrolls what does not fit. With the client at y 60 and the rows
// ending at 145, 215 is needed and PanelHeight makes it 250. The client's height is read after the
// root has its new size; rows ending at 600 in a client 380 high leave a scroll range of 0 to 220.
// Each call puts the rows back to the top, in step with the bar's value of 0.
void CAutoTradeManualTrade::Resize()
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || m_scrollClient == nullptr)
        return;
    const int end = LayOut(0);
    NVelLib::CPoint client;
    m_scrollClient->Pos(client);
    int w = 0, h = 0, clientW = 0, clientH = 0;
    root->Size(w, h);
    root->SetSize(w, PanelHeight(client.y + end + 10));
    root->Size(w, h);
    if (m_background != nullptr)
        m_background->SetSize(w, h);
    m_scrollClient->Size(clientW, clientH);
    const int overflow = end - clientH;
    m_scrolling = overflow > 0;
    if (m_scrollBar != nullptr) {
        m_scrollBar->Show(m_scrolling);
        if (m_scrolling) {
            m_scrollBar->Range(0, overflow);
            m_scrollBar->CurVal(0, true);
        }
    }
}

// A null line refreshes every row. A non-zero "priced" means the order trades on the market; the
// price controls then appear, unless the order is market-only. An order set to the office shows no
// price.
void CAutoTradeManualTrade::RefreshLine(CAutoTradeManualLine* line)
{
    if (line == nullptr) {
        for (const auto& l : m_lines)
            RefreshLine(l.get());
        return;
    }
    if (m_direction < 0 || line->screen.Get() == nullptr)
        return;
    const CAutoTradeLimit& side = line->order->Side(m_direction);
    SetEditText(line->amount, side.amount == -1 ? m_maxText : FormatNumber(side.amount, false));
    const bool market = side.priced != 0;
    const bool priced = market && !line->order->MarketOnly();
    ShowIf(line->price, priced);
    ShowIf(line->priceBg, priced);
    ShowIf(line->priceButton, priced);
    ShowIf(line->office, !market);
    ShowIf(line->market, market);
    if (market)
        SetEditText(line->price, FormatNumber(side.price, false));
}

void CAutoTradeManualTrade::Emit()
{
    // Emits from a local copy, so the signal in use does not vanish with the panel if a listener
    // deletes it.
    auto changed = OrdersChanged;
    changed.emit(0);
}

void CAutoTradeManualTrade::SetDirection(int direction)
{
    direction = direction == SIDE_LOAD ? SIDE_LOAD : SIDE_UNLOAD;
    if (direction == m_direction)
        return;
    m_direction = direction;
    if (m_sides)
        m_sides->Select(direction);
    RefreshLine();
    Log(std::string("side ") + (direction == SIDE_LOAD ? "load" : "unload"));
}

void CAutoTradeManualTrade::AmountPlus()
{
    StepAmounts(&CAutoTradeManualTrade::NextAmount);
}

void CAutoTradeManualTrade::AmountMinus()
{
    StepAmounts(&CAutoTradeManualTrade::PreviousAmount);
}

void CAutoTradeManualTrade::StepAmounts(std::int32_t (*step)(std::int32_t, std::int32_t, std::int32_t))
{
    if (m_direction < 0)
        return;
    // Each pass emits, and a listener may remove rows or delete the panel. The loop therefore goes
    // by index and checks the size again each time, and the token tells whether m_lines still
    // exists.
    const std::weak_ptr<void> alive = AliveToken();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        CAutoTradeManualLine* line = m_lines[i].get();
        const CAutoTradeLimit& side = line->order->Side(m_direction);
        line->order->SetOrderAmount(m_direction, step(side.amount, m_capacity, m_step));
        Log("good " + std::to_string(line->order->good) + (m_direction == SIDE_LOAD ? " load" : " unload") +
            " amount " + std::to_string(side.amount) + " by a step of " + std::to_string(m_step));
        RefreshLine(line);
        Emit();
        if (alive.expired())
            return;
    }
}

// Prices are kept within what an order and the player's price marks hold, where a larger one
// would wrap to a tiny limit the route would then trade at.
void CAutoTradeManualTrade::ApplyPercent(int percent)
{
    m_percent = std::int16_t(percent);
    // 100 percent resets a price to the good's base price; other values scale the current price,
    // so presses add up: 200 becomes 210 at 105 percent, then 220, with the fraction dropped.
    // Office and market-only orders are skipped. The mark is taken from the order after
    // SetOrderPrice, so it stores the price the order really kept.
    if (m_direction >= 0)
        for (const auto& line : m_lines) {
            const CAutoTradeLimit& side = line->order->Side(m_direction);
            if (line->order->MarketOnly() || side.priced == 0)
                continue;
            const std::int64_t price = percent == 100 ? CTradePrice::GetBasePrice(std::uint8_t(line->order->good))
                                                      : std::int64_t(side.price) * percent / 100;
            line->order->SetOrderPrice(m_direction, price);
            SetGoodsMark(line->order->good, side.price);
        }
    const std::weak_ptr<void> alive = AliveToken();
    Emit();
    if (alive.expired())
        return;
    RefreshLine();
    Emit();
}

void CAutoTradeManualTrade::SwitchAll()
{
    // m_switchAll holds what the last press did, not the state of single rows. While it is false,
    // a press sends the orders to market; the next one sends them back to the office, and does
    // nothing if the player has no office in the town.
    const bool office = HasOffice();
    if (!office && m_switchAll)
        return;
    if (m_direction >= 0)
        for (const auto& line : m_lines) {
            line->order->SetOrderMarket(m_direction, !m_switchAll, office);
            RefreshLine(line.get());
        }
    m_switchAll = !m_switchAll;
    Emit();
}

void CAutoTradeManualTrade::SetMarket(CAutoTradeManualLine& line, bool market)
{
    if (m_direction < 0)
        return;
    if (!line.order->SetOrderMarket(m_direction, market, HasOffice()))
        return;
    Log("good " + std::to_string(line.order->good) + (m_direction == SIDE_LOAD ? " load " : " unload ") +
        (market ? "market" : "office"));
    RefreshLine(&line);
    Emit();
}

// An edit that ends with nothing typed (left at once, or Escape) keeps the order and shows its
// number again.
bool CAutoTradeManualTrade::KeptUntyped(CAutoTradeManualLine& line, const NVelLib::CEditBox* box)
{
    // EventFilter empties the box when it gains the focus, so empty text means no input. To set an
    // amount of nothing the player has to type 0.
    if (!box->Text().empty())
        return false;
    RefreshLine(&line);
    return true;
}

// Both the box's end-of-edit signal and the focus loss in EventFilter lead here, so one edit can
// commit twice. That does no harm to the amount: RefreshLine has by then put the kept value into
// the box, and it reads back the same.
void CAutoTradeManualTrade::CommitAmount(CAutoTradeManualLine& line)
{
    if (m_direction < 0 || line.screen.Get() == nullptr)
        return;
    if (KeptUntyped(line, line.amount))
        return;
    const CAutoTradeLimit& side = line.order->Side(m_direction);
    line.order->SetOrderAmount(m_direction, ReadAmount(line.amount->Text(), m_maxText));
    Log("good " + std::to_string(line.order->good) + (m_direction == SIDE_LOAD ? " load" : " unload") + " amount " +
        std::to_string(side.amount));
    RefreshLine(&line);
    Emit();
}

void CAutoTradeManualTrade::CommitPrice(CAutoTradeManualLine& line)
{
    if (m_direction < 0 || line.screen.Get() == nullptr)
        return;
    const CAutoTradeLimit& side = line.order->Side(m_direction);
    if (side.priced == 0 || KeptUntyped(line, line.price))
        return;
    line.order->SetOrderPrice(m_direction, ReadNumber(line.price->Text()));
    // The price becomes the player's mark for this good and side, which AddLine offers to orders
    // taken up later.
    SetGoodsMark(line.order->good, side.price);
    Log("good " + std::to_string(line.order->good) + (m_direction == SIDE_LOAD ? " load" : " unload") + " price " +
        std::to_string(side.price));
    RefreshLine(&line);
    Emit();
}

// Centres the slider on the button and shows it. This has to come before the first
// ApplySliderValue, which ignores a hidden slider.
void CAutoTradeManualTrade::PlaceSlider(CIconButton* button)
{
    NVelLib::CPoint at;
    button->AbsPos(at);
    int bw = 0, bh = 0, sw = 0, sh = 0;
    button->Size(bw, bh);
    m_slider->Size(sw, sh);
    m_slider->SetAbsPos(at.x + bw / 2 - sw / 2, at.y + 12);
    m_slider->Show(true);
    m_slider->ToFront();
    m_slider->centred = false;
}

// The slider runs over its 200 places: the first place that shows the value is taken.
void CAutoTradeManualTrade::SetSliderValue(std::int32_t value, std::int32_t steps)
{
    const std::int32_t places = CTransferSlider::RANGE;
    // Rounds the division up. For value 7 of 30 steps, (1400 + 29) / 30 gives place 47, where 47 *
    // 30 / 200 is 7; place 46 would still show 6. Zero steps would divide by zero and take place
    // 0.
    const std::int32_t p = steps <= 0 ? 0 : std::int32_t((std::int64_t(value) * places + steps - 1) / steps);
    m_slider->CurVal(std::clamp(p, 0, places), true);
}

void CAutoTradeManualTrade::OpenPriceSlider(CAutoTradeManualLine& line)
{
    if (m_slider == nullptr || m_slider->IsVisible() || !m_cursor.Shown() || m_direction < 0 ||
        line.order->Side(m_direction).priced == 0 || line.order->MarketOnly())
        return;
    m_cursor.Hide();
    POINT p{};
    GetCursorPos(&p);
    SetCursorPos(int(p.x) - CURSOR_JUMP, int(p.y));
    m_slider->skip = true;
    m_slider->skipDistance = CURSOR_JUMP;
    PlaceSlider(line.priceButton);
    PriceScale(line.order->good, m_sliderOffset, m_sliderStep);
    const std::int32_t base = CTradePrice::GetBasePrice(std::uint8_t(line.order->good));
    // A cheap good's top price may lie below the scale's start: its slider has the start alone.
    const std::int32_t steps = std::max(0, (base * 260 / 100 - m_sliderOffset) / m_sliderStep);
    m_slider->SetRange(0, std::uint32_t(steps));
    SetSliderValue(std::clamp((base - m_sliderOffset) / m_sliderStep, 0, steps), steps);
    // Set after the range and position, so a value signal they may cause finds no line to change.
    // The ApplySliderValue call below then writes the starting price, derived from the base price
    // and not from the order's old one, into the order.
    m_edited = &line;
    m_amountMode = false;
    m_slider->StartDrag();
    ApplySliderValue(m_slider->GetValue());
}

void CAutoTradeManualTrade::OpenAmountSlider(CAutoTradeManualLine& line)
{
    if (m_slider == nullptr || m_slider->IsVisible() || !m_cursor.Shown() || m_direction < 0)
        return;
    PlaceSlider(line.amountButton);
    // Steps are 10 above a capacity of 300, otherwise 5, and the scale ends at 1000 at most. A
    // capacity of 420 gives 42 steps; an amount of 125 starts at position 12, and -1 starts at the
    // right end.
    const std::int32_t top = std::min<std::int32_t>(m_capacity, 1000);
    m_sliderStep = m_capacity > 300 ? 10 : 5;
    m_sliderOffset = 0;
    const std::int32_t steps = top / m_sliderStep;
    m_slider->SetRange(0, std::uint32_t(steps));
    const std::int32_t amount = line.order->Side(m_direction).amount;
    SetSliderValue(amount == -1 ? steps : std::clamp(amount / m_sliderStep, 0, steps), steps);
    m_edited = &line;
    m_amountMode = true;
    m_slider->StartDrag();
    m_cursor.Hide();
}

void CAutoTradeManualTrade::ApplySliderValue(int value)
{
    if (m_slider == nullptr || !m_slider->IsVisible() || m_edited == nullptr || m_direction < 0)
        return;
    const CAutoTradeLimit& side = m_edited->order->Side(m_direction);
    if (m_amountMode) {
        // The right end stands for -1, not for a number: with 42 steps of 10, position 41 gives
        // 410 and position 42 the maximum.
        m_edited->order->SetOrderAmount(
            m_direction, value >= std::int32_t(m_slider->RightMax()) ? -1 : std::min(value * m_sliderStep, MAX_VALUE));
    } else {
        m_edited->order->SetOrderPrice(m_direction, std::int64_t(value) * m_sliderStep + m_sliderOffset);
        SetGoodsMark(m_edited->order->good, side.price);
    }
    // Redraws the row without Emit; listeners hear of the change when CloseSlider ends the drag.
    RefreshLine(m_edited);
}

// Hides the slider first, so ApplySliderValue ignores any late value. A second call finds m_edited
// null and stops before the order is touched. m_edited is cleared before Emit, so a listener that
// removes the row leaves no pointer to it behind.
void CAutoTradeManualTrade::CloseSlider()
{
    if (m_slider != nullptr)
        m_slider->Show(false);
    m_cursor.Restore();
    m_amountMode = false;
    CAutoTradeManualLine* line = m_edited;
    if (line == nullptr)
        return;
    for (CIconButton* b : {line->amountButton, line->priceButton})
        if (line->screen.Get() != nullptr && b != nullptr)
            b->State(NVelLib::CButton::ST_NORMAL);
    m_edited = nullptr;
    const CAutoTradeLimit& side = line->order->Side(m_direction);
    Log("good " + std::to_string(line->order->good) + " slider closed at amount " + std::to_string(side.amount) +
        ", price " + std::to_string(side.price));
    Emit();
}

bool CAutoTradeManualTrade::Wheel(int delta)
{
    if (!m_scrolling || m_scrollBar == nullptr)
        return false;
    // A step of at least 1 keeps the wheel working when the bar reports 0. A negative delta
    // scrolls down: from 30 with step 20 and a maximum of 40, the value stops at 40 and the rows
    // move up by 40.
    const int step = std::max(1, m_scrollBar->ButtonIncStep());
    const int value =
        std::clamp(m_scrollBar->CurVal() + (delta < 0 ? step : -step), m_scrollBar->Min(), m_scrollBar->Max());
    m_scrollBar->CurVal(value, true);
    LayOut(-value);
    return true;
}

// Focus events return false, so the boxes still get them. Hot keys are off while any edit box of
// the client has the focus, not just a row's, so that typing does not set them off. After a commit
// nothing of the panel is used, because its Emit may have deleted it.
bool CAutoTradeManualTrade::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    if (event == nullptr)
        return false;
    switch (event->Type()) {
    case NVelLib::CEvent::EV_KILLFOCUS:
        if (dynamic_cast<NVelLib::CEditBox*>(target) == nullptr)
            return false;
        if (g_pHotKeys != nullptr)
            g_pHotKeys->Enable(true);
        if (CAutoTradeManualLine* line = LineOfBox(target)) {
            if (target == line->amount)
                CommitAmount(*line);
            else
                CommitPrice(*line);
        }
        return false;
    case NVelLib::CEvent::EV_SETFOCUS:
        if (dynamic_cast<NVelLib::CEditBox*>(target) != nullptr && g_pHotKeys != nullptr)
            g_pHotKeys->Enable(false);
        // The edit box keeps no selection: a line's number is emptied as its edit starts, so
        // that what the player types takes its place instead of going in front of it.
        if (CAutoTradeManualLine* line = LineOfBox(target))
            SetEditText(target == line->amount ? line->amount : line->price, std::u16string());
        return false;
    case NVelLib::CEvent::EV_MOUSEWHEEL:
        return Wheel(static_cast<NVelLib::CMouseEvent*>(event)->Wheel());
    default:
        return false;
    }
}
