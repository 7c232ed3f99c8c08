/*
 * Runs an office's page of automatic buying and selling: each good can be switched on or off and
 * given a barrel limit and a price, typed in or set by a slider. The mode chooses the side, and
 * the same controls serve both sides. The office keeps the settings; Refresh copies them into the
 * controls, and edits go back through StoreLimits. While the page itself writes into a box,
 * m_filling is set, which keeps StoreLimits from taking the text for the player's. Nothing is
 * shown or stored until Create has run and both an office with its town and a mode are set.
 */
#include "screens/trade/CWarehouseManager.h"

#include "screens/ingame/CGameScreen.h"
#include "screens/trade/TradeScreenParts.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CTransferSlider.h"
#include "Frontend2D/TextFormat.h"
#include "services/CSfxManager.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CContextObject.h"
#include "Src/CEvent.h"
#include "Src/CVantorraClient.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;

namespace {

constexpr std::uint32_t kEnabledColour = 0xffffffffu;
constexpr std::uint32_t kDimmedColour = 0x96ffffffu;
constexpr int kTabShortcut = 88;

// Leaves a box alone when it already shows the text, so a refresh without a change does not
// rewrite it.
void SetEditText(NVelLib::CEditBox* box, const std::u16string& text)
{
    if (box != nullptr && box->Text() != text)
        box->Text(text);
}

}  // namespace

// Starts in the same state that Destroy leaves behind: no rows, no open slider and mode -1.
CWarehouseManager::CWarehouseManager()
{
    Reset();
}

// The boxes were given this object as their event filter, so it is taken off them before the
// object goes. After Destroy the rows are empty and nothing is left to do.
CWarehouseManager::~CWarehouseManager()
{
    ForgetFilters();
}

// Reads the leading digits and stops at the first other character: "12a5" gives 12, an empty text
// or "-5" gives 0.
std::int32_t CWarehouseManager::ReadNumber(const std::u16string& text)
{
    std::int32_t n = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Capping after every digit, not once at the end, keeps n from overflowing on a long text.
        n = std::min<std::int32_t>(n * 10 + (c - u'0'), MAX_LIMIT);
    }
    return n;
}

// When the screen file cannot be loaded, the row pointers and the slider stay null; the refreshes
// and the slider handlers test for that and do nothing.
void CWarehouseManager::Create(NVelLib::CObject* parent)
{
    try {
        SetupFromFile(parent, SCREEN);
    } catch (const NOrvane::CException&) {
        return;
    }
    const std::u16string digits = LoadText("IDTM_NUMBERS");
    for (int i = 0; i < NWarehousePages::GOOD_ROWS; ++i) {
        SRow& row = m_rows[std::size_t(i)];
        row.barrels = CreateControl<NVelLib::CEditBox>(Numbered("LWV_Edit_Fass_%02d", i), "CEditBox");
        // The handlers capture i by value, so each one stays tied to its own row after the loop
        // has ended.
        row.barrels->sig_text_changed.connect([this, i] { OnBarrelsEdited(i); });
        // The filter lets EventFilter see the box gain and lose the focus, which decides whether
        // keys reach the game.
        row.barrels->InstallEventFilter(this);
        row.barrels->AllowedChars(digits);
        row.barrels->MaxLengthCh(5);
        row.price = CreateControl<NVelLib::CEditBox>(Numbered("LWV_Edit_Gold_%02d", i), "CEditBox");
        row.price->sig_text_changed.connect([this, i] { OnPriceEdited(i); });
        row.price->InstallEventFilter(this);
        row.price->AllowedChars(digits);
        row.price->MaxLengthCh(5);
        row.toggle = CreateControl<CIconButton>(Numbered("LWV_IcnBtn_%02d", i), "CIconButton");
        row.toggle->sig_toggled.connect([this, i](bool on) { OnGoodToggled(on, i); });
        row.toggle->SetTTip("TTGRP_OPTIONAL", FormatGoodName(std::uint8_t(i)));
        row.info1 = CreateControl<NVelLib::CTextBoxEx>(Numbered("LWV_InfoTxt1_%02d", i), "CTextBoxEx");
        row.info2 = CreateControl<NVelLib::CTextBoxEx>(Numbered("LWV_InfoTxt2_%02d", i), "CTextBoxEx");
        row.barrelSlider = CreateControl<CIconButton>(Numbered("LVW_FassSliderBtn_%02d", i), "CIconButton");
        row.barrelSlider->signalPressed.connect([this, i] { OnBarrelSliderPressed(i); });
        row.priceSlider = CreateControl<CIconButton>(Numbered("LVW_PriceSliderBtn_%02d", i), "CIconButton");
        row.priceSlider->signalPressed.connect([this, i] { OnPriceSliderPressed(i); });
    }
    // The Tab key does nothing while the page is open (it would leave the boxes' order).
    m_shortcuts = std::make_unique<CHotKeyTable>();
    const NVelLib::CContextObject context;
    m_shortcuts->Install(context.Context().Get());
    const CHotKeyTable::KeySlot nothing = [] { return true; };
    m_shortcuts->AddKey(kTabShortcut, 9, &nothing, nullptr);
    m_slider = CreateControl<CTransferSlider>("LWV_TransferSlider", "CTransferSlider");
    m_slider->Show(false);
    m_slider->Range(0, 200);
    m_slider->ConnectHandlers();
    m_slider->centred = false;
    // Both release signals end the drag in the same way. Their amount is ignored because
    // OnSliderValue has already put the number into the box.
    m_slider->leftAmount.connect([this](int) { OnSliderReleased(); });
    m_slider->rightAmount.connect([this](int) { OnSliderReleased(); });
    m_slider->value.connect([this](int position) { OnSliderValue(position); });
    auto* rise = CreateControl<NVelLib::CTextBox>("LVW_Color1", "CTextBox");
    auto* fall = CreateControl<NVelLib::CTextBox>("LVW_Color2", "CTextBox");
    // These two text boxes only carry the colours for a rising and a falling stock. The colours
    // are read once for RefreshRowInfo and the boxes are then hidden.
    m_rise = rise->Colour(0);
    m_fall = fall->Colour(0);
    rise->Show(false);
    fall->Show(false);
    m_option = CreateControl<NVelLib::CButton>("LVW_Mindesbestand", "CButton");
    m_option->Show(false);
    m_option->sig_toggled.connect([this](bool on) { OnOptionToggled(on); });
    m_option->sig_clicked.connect([] { GetSfxManager().Play(90); });
}

void CWarehouseManager::ForgetFilters()
{
    for (SRow& row : m_rows) {
        if (row.barrels != nullptr)
            row.barrels->RemoveEventFilter(this);
        if (row.price != nullptr)
            row.price->RemoveEventFilter(this);
    }
}

// Ends in a state in which the handlers do nothing: mode -1 stops refreshing and storing, row -1
// means that no slider is open. The office and town handles are kept.
void CWarehouseManager::Reset()
{
    m_shortcuts.reset();
    // The filters have to come off before m_rows is cleared, since ForgetFilters finds the boxes
    // through it.
    if (GetRoot() != nullptr)
        ForgetFilters();
    m_rows = {};
    m_slider = nullptr;
    m_activeRow = -1;
    m_barrelSlider = false;
    m_option = nullptr;
    m_mode = -1;
    CBaseControl::Reset();
}

// Gives back whatever the page may still hold when it closes in the middle of a drag or with the
// focus in a box: the cursor, the modal state, the view input and the hot keys.
void CWarehouseManager::Destroy()
{
    m_cursor.Restore();
    // Has to come before Reset, which sets m_activeRow to -1 and so loses the knowledge that a
    // slider was open.
    if (m_activeRow >= 0)
        SetModal(false);
    if (CGameScreen* screen = GetGameScreen())
        screen->UnblockViewInput(VIEW_BLOCK);
    if (g_pHotKeys != nullptr)
        g_pHotKeys->Enable(true);
    Reset();
    CBaseControl::Destroy();
}

// Keeps handles, not pointers; each method resolves them anew, so an office that has gone is
// noticed. SetOffice and SetMode may come in either order, as Refresh returns until both have been
// given.
void CWarehouseManager::SetOffice(CKontorHandle office, CStadtHandle town)
{
    m_office = office;
    m_town = town;
    Refresh();
}

void CWarehouseManager::SetMode(std::int32_t mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Refresh();
}

// Shows the stored limits of the current side, or empty boxes when the office has no settings.
void CWarehouseManager::FillRowEdits(int i)
{
    const CKontor* office = m_office.Resolve();
    const SRow& row = m_rows[std::size_t(i)];
    const std::uint16_t* s = office != nullptr ? office->GetTradeSettings() : nullptr;
    // Written by the page: no text-changed signal, so nothing is stored for it.
    m_filling = true;
    if (s != nullptr) {
        // Selling keeps its barrels from entry 0 and its prices from entry 20, buying from 40 and
        // 60. Good 3 on the buying side is therefore read from entries 43 and 63.
        const int base = Buying() ? 40 : 0;
        SetEditText(row.barrels, FormatNumber(std::int16_t(s[base + i]), false));
        SetEditText(row.price, FormatNumber(std::int16_t(s[base + 20 + i]), false));
    } else {
        SetEditText(row.barrels, std::u16string());
        SetEditText(row.price, std::u16string());
    }
    m_filling = false;
}

// Used for goods that are not traded on this side: the space of their hidden boxes shows the stock
// and its daily change instead.
void CWarehouseManager::RefreshRowInfo(int i)
{
    const CKontor* office = m_office.Resolve();
    const SRow& row = m_rows[std::size_t(i)];
    if (office == nullptr || row.info1 == nullptr)
        return;
    const std::u16string stock = NWarehousePages::StockText(*office, std::uint8_t(i));
    SetBoxText(row.info1, stock);
    row.info1->Show(!stock.empty());
    if (NWarehousePages::ShowDailyChange(row.info2, NWarehousePages::DailyChange(*office, std::uint8_t(i)), m_rise,
                                         m_fall))
        row.info2->Show(true);
}

// Switches everything that belongs to a row's limits together. The two info texts are left to the
// callers, because they appear in the opposite case.
void CWarehouseManager::ShowRowParts(int i, bool show)
{
    const SRow& row = m_rows[std::size_t(i)];
    row.barrels->Show(show);
    row.price->Show(show);
    for (const char* part : {"LWV_Edit1Bg_%02d", "LWV_Edit2Bg_%02d", "LWV_Min1Text_%02d", "LWV_Min2Text_%02d"})
        CreateControl(Numbered(part, i), "CTextBox")->Show(show);
    for (const char* part : {"LWV_IcnFass_%02d", "LWV_IcnGold_%02d"})
        CreateControl(Numbered(part, i), "CStatic")->Show(show);
    row.barrelSlider->Show(show);
    row.priceSlider->Show(show);
}

// Step and maximum grow together, so the slider has 80 steps at any size: 800 / 10, 1600 / 20 and
// 4000 / 50.
void CWarehouseManager::BarrelRange(std::int32_t warehouses, std::int32_t& step, std::int32_t& maximum)
{
    step = warehouses <= 2 ? 10 : warehouses <= 4 ? 20 : 50;
    maximum = warehouses <= 2 ? 800 : warehouses <= 4 ? 1600 : 4000;
}

// Goods 0-3 fall through to the lowest minimum, 64. The step is 5 for goods 8-11 and 16-18 and 2
// for the others, so good 9 runs 240, 245, 250 and so on.
void CWarehouseManager::PriceRange(int good, std::int32_t& minimum, std::int32_t& step)
{
    minimum = good >= 4 && good <= 7     ? 80
              : good >= 8 && good <= 11  ? 240
              : good >= 12 && good <= 15 ? 120
              : good >= 16 && good <= 18 ? 500
                                         : 64;
    step = (good >= 8 && good <= 11) || (good >= 16 && good <= 18) ? 5 : 2;
}

void CWarehouseManager::SetSliderStep(std::int32_t position, std::int32_t steps)
{
    // The slider runs over 200 places; the first place that shows the step is taken.
    const std::int32_t places = CTransferSlider::RANGE;
    // Divides rounding up: step 1 of 80 lies at 200 / 80 = 2.5 and takes place 3, as place 2 would
    // still belong to step 0. With no steps at all the slider stays at 0, which also avoids a
    // division by zero.
    const std::int32_t p = steps <= 0 ? 0 : std::int32_t((std::int64_t(position) * places + steps - 1) / steps);
    m_slider->CurVal(std::clamp(p, 0, places), true);
}

// Makes the page modal and places the shared slider relative to the pressed button. The callers
// set the range and position afterwards.
void CWarehouseManager::OpenSlider(CIconButton* button)
{
    SetModal(true);
    NVelLib::CPoint at;
    button->AbsPos(at);
    m_slider->SetAbsPos(at.x - 90, at.y + 13);
    m_slider->Show(true);
    m_slider->ToFront();
    m_slider->centred = false;
}

void CWarehouseManager::OnBarrelSliderPressed(int i)
{
    const CKontor* office = m_office.Resolve();
    // A row that is already active means the slider is in use; a second press must not take it
    // over.
    if (office == nullptr || m_slider == nullptr || m_activeRow >= 0 || m_mode == -1)
        return;
    // Row and kind are set before the slider is moved, since OnSliderValue relies on them to
    // choose the box it writes.
    m_barrelSlider = true;
    m_activeRow = i;
    OpenSlider(m_rows[std::size_t(i)].barrelSlider);
    std::int32_t maximum = 0;
    BarrelRange(office->GetLink().warehouses, m_step, maximum);
    m_slider->SetRange(0, std::uint32_t(maximum / m_step));
    const std::uint16_t* s = office->GetTradeSettings();
    // A negative stored limit counts as 0. One beyond the range starts at the end: with two
    // warehouses a limit of 1000 gives min(100, 80) = step 80.
    const std::int32_t limit = s != nullptr ? std::max<std::int32_t>(std::int16_t(s[(Buying() ? 40 : 0) + i]), 0) : 0;
    SetSliderStep(std::min(limit / m_step, maximum / m_step), maximum / m_step);
    m_slider->StartDrag();
    m_cursor.Hide();
}

// Works like the barrel slider, but its range starts at the good's lowest price instead of 0, so a
// position stands for m_priceMin + m_step * position.
void CWarehouseManager::OnPriceSliderPressed(int i)
{
    if (m_office.Resolve() == nullptr || m_slider == nullptr || m_activeRow >= 0 || m_mode == -1)
        return;
    m_barrelSlider = false;
    OpenSlider(m_rows[std::size_t(i)].priceSlider);
    PriceRange(i, m_priceMin, m_step);
    const std::int32_t base = CTradePrice::GetBasePrice(std::uint8_t(i));
    // A good whose highest price lies below its lowest has one price: the lowest.
    const std::int32_t maximum = std::max(base * 260 / 100, m_priceMin);
    // Good 8 with a base price of 200 runs from 240 to 520 in 56 steps of 5. Good 0 with a base
    // price of 20 would end at 52, below its minimum of 64, and so gets 0 steps.
    const std::int32_t steps = (maximum - m_priceMin) / m_step;
    m_slider->SetRange(0, std::uint32_t(steps));
    // Set only after the range: until then OnSliderValue returns at once and cannot write a price
    // from a half-prepared slider.
    m_activeRow = i;
    std::int32_t v = ReadNumber(m_rows[std::size_t(i)].price->Text());
    // An empty box reads as 0 and so lands here too: the drag then starts from the base price,
    // brought into the range.
    if (v < m_priceMin || v > maximum)
        v = std::clamp(base, m_priceMin, maximum);
    SetSliderStep((v - m_priceMin) / m_step, steps);
    m_slider->StartDrag();
    // Called directly so that the box and the owner's mark match the starting position even before
    // the slider is moved.
    OnSliderValue(m_slider->GetValue());
    m_cursor.Hide();
}

// Shows the number during the drag without storing a limit; that waits for OnSliderReleased. A
// price is also passed to the office's owner at each change, whereas barrels only change the box.
void CWarehouseManager::OnSliderValue(int position)
{
    if (m_activeRow < 0)
        return;
    const SRow& row = m_rows[std::size_t(m_activeRow)];
    m_filling = true;
    if (m_barrelSlider) {
        SetEditText(row.barrels, FormatNumber(m_step * position, false));
    } else {
        const std::int32_t price = std::min(m_priceMin + m_step * position, MAX_LIMIT);
        SetEditText(row.price, FormatNumber(price, false));
        if (const CKontor* office = m_office.Resolve())
            if (CHaendler* owner = office->GetOwner().Resolve())
                owner->SetGoodsMark(unsigned(m_activeRow), Side(), std::uint16_t(price));
    }
    m_filling = false;
}

void CWarehouseManager::OnSliderReleased()
{
    if (m_activeRow < 0)
        return;
    const int i = m_activeRow;
    // Cleared first, so that a further release or value signal during the closing finds no active
    // row and returns.
    m_activeRow = -1;
    if (m_slider != nullptr)
        m_slider->Show(false);
    SetModal(false);
    m_cursor.Restore();
    // Stores what the drag left in the boxes. m_barrelSlider still has to hold the kind of drag
    // here, so it is cleared only afterwards.
    StoreLimits(i, !m_barrelSlider);
    m_barrelSlider = false;
}

// With at least one good traded, the option button appears together with a hint about it;
// otherwise the button is hidden and the general hint is shown.
void CWarehouseManager::ShowHint(bool on)
{
    if (m_option == nullptr)
        return;
    m_option->Show(on);
    const char* hint = on ? (Buying() ? "IDTM_LWV_HINWEIS_04" : "IDTM_LWV_HINWEIS_03")
                          : (Buying() ? "IDTM_LWE_HINWEIS_00" : "IDTM_LWV_HINWEIS_01");
    SetBoxText(CreateControl("LWV_Hinweis_Text", "CTextBoxEx"), LoadText(hint));
    if (on)
        m_option->SetTTip("TTGRP_OPTIONAL", LoadText(Buying() ? "IDT_LWV_HINWEIS_01" : "IDT_LWV_HINWEIS_00"));
}

// Rebuilds the whole page from the office. Boxes and info texts exclude each other in a row: a
// traded good shows its limits, any other its stock.
void CWarehouseManager::Refresh()
{
    const CKontor* office = m_office.Resolve();
    const CStadt* town = m_town.Resolve();
    if (m_mode == -1 || office == nullptr || town == nullptr || m_rows[0].barrels == nullptr)
        return;
    bool someEnabled = false;
    const std::u16string label = LoadText(Buying() ? "IDTM_MAX_P" : "IDTM_ABK_MIN");
    SetBoxText(CreateControl("LWV_Caption", "CTextBox"),
               LoadText(Buying() ? "IDTM_WARENEINKAUF" : "IDTM_WARENVERKAUF"));
    for (int i = 0; i < NWarehousePages::GOOD_ROWS; ++i) {
        const SRow& row = m_rows[std::size_t(i)];
        FillRowEdits(i);
        row.info1->Show(false);
        row.info2->Show(false);
        SetBoxText(CreateControl(Numbered("LWV_Min1Text_%02d", i), "CTextBox"), label);
        SetBoxText(CreateControl(Numbered("LWV_Min2Text_%02d", i), "CTextBox"), label);
        const bool enabled = office->IsTradeFlagSet(Side(), std::uint8_t(i));
        row.toggle->Checked(enabled);
        if (enabled) {
            row.toggle->DrawColour(kEnabledColour);
            someEnabled = true;
        } else {
            RefreshRowInfo(i);
            row.toggle->DrawColour(kDimmedColour);
        }
        const NVelLib::CPoint offset(0, 45);
        // Only goods 0-15 are looked up in the town's production mask; those the town produces get
        // an extra icon on their button.
        if (i < 16 && ((town->GetProductionMask() >> i) & 1) != 0)
            row.toggle->SetIcon(0, 20, &offset, true, false);
        ShowRowParts(i, enabled);
    }
    ShowHint(someEnabled);
    SetBoxText(CreateControl("LWV_Hinweis", "CTextBox"),
               LoadText(Buying() ? "IDTM_LWE_HINWEIS_01" : "IDTM_LWV_HINWEIS_02"));
    // The option is kept per side in the settings flags: value 1 for buying, 2 for selling.
    m_option->Checked((office->GetSettingsFlags() & (Buying() ? 1 : 2)) != 0);
}

// Renews only the info texts, as stocks change while the page is open. The edit boxes are not
// touched, so a number being typed is not overwritten.
void CWarehouseManager::Update()
{
    const NVelLib::CDrawable* root = GetRoot();
    const CKontor* office = m_office.Resolve();
    if (root == nullptr || !root->IsVisible() || office == nullptr || m_rows[0].info1 == nullptr || m_mode == -1)
        return;
    for (int i = 0; i < NWarehousePages::GOOD_ROWS; ++i) {
        const SRow& row = m_rows[std::size_t(i)];
        if (office->IsTradeFlagSet(Side(), std::uint8_t(i))) {
            row.info1->Show(false);
            row.info2->Show(false);
        } else {
            RefreshRowInfo(i);
        }
    }
}

void CWarehouseManager::OnGoodToggled(bool on, int i)
{
    CKontor* office = m_office.Resolve();
    if (office == nullptr || m_mode == -1 || m_rows[std::size_t(i)].toggle == nullptr)
        return;
    if (on)
        ShowHint(true);
    // The office is told before the boxes are filled, so they show the settings as they stand
    // after the switch.
    office->SetGoodTraded(Side(), std::uint8_t(i), on);
    ShowRowParts(i, on);
    FillRowEdits(i);
    NOrvane::Log().Write(4, ("Warehouse: good " + std::to_string(i) + (Buying() ? " bought " : " sold ") +
                             (on ? "on" : "off") + "\nWarehouse: good " + std::to_string(i) + " held " +
                             std::to_string(office->GetGoods().GetBarrels(std::uint8_t(i))) + " barrels\n")
                                .c_str());
    const SRow& row = m_rows[std::size_t(i)];
    if (on) {
        row.info1->Show(false);
        row.info2->Show(false);
        row.toggle->DrawColour(kEnabledColour);
    } else {
        RefreshRowInfo(i);
        row.toggle->DrawColour(kDimmedColour);
    }
}

// Both numbers go to the office on every edit, with priceEdited telling it which of them the
// player changed. It returns while m_filling is set, so numbers written by the page are not stored
// from here.
void CWarehouseManager::StoreLimits(int i, bool priceEdited)
{
    CKontor* office = m_office.Resolve();
    const SRow& row = m_rows[std::size_t(i)];
    if (m_filling || office == nullptr || m_mode == -1 || row.barrels == nullptr)
        return;
    const std::int32_t barrels = ReadNumber(row.barrels->Text());
    const std::int32_t price = ReadNumber(row.price->Text());
    // A number beyond what the office keeps is shown as the limit that is in force.
    m_filling = true;
    NVelLib::CEditBox* edited = priceEdited ? row.price : row.barrels;
    // ReadNumber never returns more than MAX_LIMIT, so a reading equal to it with a different text
    // means the number was too large or oddly written. Only the edited box is corrected, and under
    // m_filling, so that the correction does not store again.
    if (ReadNumber(edited->Text()) == MAX_LIMIT && edited->Text() != FormatNumber(MAX_LIMIT, false))
        edited->Text(FormatNumber(MAX_LIMIT, false));
    m_filling = false;
    office->SetGoodLimits(Side(), std::uint8_t(i), price, barrels, priceEdited);
    NOrvane::Log().Write(4, ("Warehouse: good " + std::to_string(i) + (Buying() ? " buying" : " selling") + " limits " +
                             std::to_string(barrels) + " barrels, " + std::to_string(price) + " gold\n")
                                .c_str());
}

void CWarehouseManager::OnBarrelsEdited(int i)
{
    StoreLimits(i, false);
}

void CWarehouseManager::OnPriceEdited(int i)
{
    StoreLimits(i, true);
}

void CWarehouseManager::OnOptionToggled(bool on)
{
    CKontor* office = m_office.Resolve();
    if (office == nullptr || m_mode == -1)
        return;
    office->SetTradeOption(Side(), on);
}

// While a number box has the focus, hot keys and view input are off, so typed digits do not also
// act on the game; losing the focus turns both on again. It returns false on every path: the
// filter only watches events.
bool CWarehouseManager::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    const NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || !root->IsVisible() || event == nullptr ||
        dynamic_cast<NVelLib::CEditBox*>(target) == nullptr)
        return false;
    CGameScreen* screen = GetGameScreen();
    if (event->Type() == NVelLib::CEvent::EV_SETFOCUS) {
        if (g_pHotKeys != nullptr)
            g_pHotKeys->Enable(false);
        if (screen != nullptr)
            screen->BlockViewInput(VIEW_BLOCK);
    } else if (event->Type() == NVelLib::CEvent::EV_KILLFOCUS) {
        if (screen != nullptr)
            screen->UnblockViewInput(VIEW_BLOCK);
        if (g_pHotKeys != nullptr)
            g_pHotKeys->Enable(true);
    }
    return false;
}
