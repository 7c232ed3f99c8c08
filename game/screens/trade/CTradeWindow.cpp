/*
 * Shows two parties side by side, each a town, convoy or office, and moves goods, equipment,
 * sailors and settlers between them by arrow or slider. Create binds both pages of rows and leaves
 * the window hidden; SetParty fills m_parties, SetCargoMode picks the page and shows it, and
 * Update rereads the simulation into the rows. Arrows and slider both end in Transfer, which hands
 * the move to CGoodsOrder, refreshes the rows and reports what moved as a mission event. Parties
 * are kept as handles and resolved on use, and m_page decides which rows, slider and price rules
 * apply.
 */
#include "screens/trade/CTradeWindow.h"

#include "Frontend2D/Drawables/CExRadioButtonGroup.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/Drawables/CTransferSlider.h"
#include "Frontend2D/TextFormat.h"
#include "Missions/CEventGameMenu.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"
#include "screens/trade/TradeScreenParts.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CContextObject.h"
#include "Src/CDrawableFactory.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

using NTradeScreens::IsShot;
using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;
using NTradeScreens::ShowIf;

namespace {

constexpr const char* kGoodsScreen = "HANDELSFENSTER_800x600.screen";
constexpr const char* kCargoScreen = "HANDELSFENSTER_CARGO_800x600.screen";
constexpr const char* kKitScreen = "SLIDER_BUILD_KIT_800x600.screen";
constexpr std::uint32_t kEmptyTown = 0x1ffff;

// Limits a count to what the 16-bit order and price calls accept. 40000 becomes 32767, where a
// plain cast would turn negative, and -5 becomes 0.
std::int16_t Clamp16(std::int64_t n)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::int16_t>::max()));
}

// A null pointer or a control that is not a text box is passed over, so optional fields need no
// check by the caller.
void SetBoxColour(NVelLib::CDrawable* box, std::uint32_t colour)
{
    if (auto* t = dynamic_cast<NVelLib::CTextBox*>(box))
        t->Colour(0, colour);
}

std::uint32_t BoxColour(NVelLib::CDrawable* box)
{
    auto* t = dynamic_cast<NVelLib::CTextBox*>(box);
    return t != nullptr ? t->Colour(0) : 0;
}

// The unit price of a total for n: half of 2 total / n, rounded half up.
std::int32_t UnitPrice(std::int32_t total, std::int32_t n)
{
    // Without a count there is nothing to divide by, so the total itself is returned. Otherwise a
    // total of 7 for 2 gives q = 7 and 3 + 1 = 4, and 10 for 3 gives q = 6 and 3.
    if (n <= 0)
        return total;
    const std::int64_t q = 2 * std::int64_t(total) / n;
    return static_cast<std::int32_t>(q / 2 + (q & 1));
}

// A row of a page as the world names what moves: the goods page's goods, the cargo page's
// equipment, sailors and settlers.
struct SOrderItem {
    CGoodsOrder::EItem item = CGoodsOrder::EItem::Good;
    std::uint8_t index = 0;
};

// Translates a row number into what CGoodsOrder moves. On the cargo page the sailors and settlers
// rows are picked out first, because settlers travel as a good and only the remaining rows are
// equipment numbered like their row.
SOrderItem OrderItem(int page, int row)
{
    if (page == 0)
        return {CGoodsOrder::EItem::Good, static_cast<std::uint8_t>(row)};
    if (row == CTradeWindow::ROW_SAILORS)
        return {CGoodsOrder::EItem::Sailors, 0};
    if (row == CTradeWindow::ROW_SETTLERS)
        return {CGoodsOrder::EItem::Good, CGoodsOrder::SETTLERS};
    return {CGoodsOrder::EItem::Equipment, static_cast<std::uint8_t>(row)};
}

CGoodsOrder::SParty OrderParty(const CTradeWindow::Party& party)
{
    return {party.kind, party.handle};
}

}  // namespace

// Rounds a dragged amount to a step that grows with the maximum, keeping its sign. With a maximum
// of 148 the step is 5: 147 becomes 145, while 148 rounds to 150 and is cut back to 148, so the
// full stock can still be moved.
std::int32_t RoundTransferAmount(std::int32_t amount, std::int32_t maximum)
{
    const int step = maximum <= 30 ? 1 : maximum <= 60 ? 2 : maximum <= 150 ? 5 : 10;
    const double rounded = std::floor(static_cast<double>(amount) / step + 0.5) * step;
    if (rounded > maximum)
        return maximum;
    // The same limit for negative amounts: -148 of 148 rounds to -150 and returns -148.
    if (std::fabs(rounded) > maximum)
        return -maximum;
    return static_cast<std::int32_t>(rounded);
}

// One static value shared by all trade windows, so the chosen step of 1, 10 or 100 outlives a
// single window. Create reads it back through SetUnits.
std::int32_t& CTradeWindow::UnitsPerClick()
{
    static std::int32_t units = 1;
    return units;
}

CTradeWindow::CTradeWindow() : town(kEmptyTown), m_units(std::make_unique<CExRadioButtonGroup>())
{
}

CTradeWindow::~CTradeWindow()
{
    // The cursor is hidden while a slider is dragged, so a window that dies during a drag has to
    // give it back.
    RestoreCursor();
}

// Looks up the controls of one row and connects its signals. The handlers receive the zero-based
// index, not the number in the control's name, and read it against the page shown, so both pages
// share them.
void CTradeWindow::BindRow(Row& row, int index, bool goods)
{
    // Goods rows are numbered 01-19 (pictures 00-18), cargo rows 00-07.
    const int n = goods ? index + 1 : index;
    if (goods) {
        row.leftField = OptionalControl(Numbered("HDF_MengenFeld_Links_%02d", n));
        row.rightField = OptionalControl(Numbered("HDF_MengenFeld_Rechts_%02d", n));
        row.item = CreateControl<CStaticEx>(Numbered("HDF_Ware_%02d", n), "CStaticEx");
        row.picture = OptionalControl(Numbered("HDF_P_%02d", index));
        row.left = CreateControl<NVelLib::CButton>(Numbered("HDF_BtnLinks_%02d", n), "CButton");
        row.right = CreateControl<NVelLib::CButton>(Numbered("HDF_BtnRechts_%02d", n), "CButton");
        row.rightAvgField = OptionalControl(Numbered("HDF_Avg_%02d", n));
        row.leftAvgField = OptionalControl(Numbered("HDF_Avg_%02dl", n));
        // Hover images, pictures and good names use the zero-based index while the fields and
        // buttons use n: the row with index 4 has field 05 and picture 04.
        row.item->SetHoverImage(Numbered("imagesSD\\Tm2_Waren_Gross_%02d.aim", index));
        row.item->SetTTip("TTGRP_OPTIONAL", FormatGoodName(static_cast<std::uint8_t>(index)));
        ShowIf(row.picture, false);
        SetBoxText(row.rightAvgField, u"");
        SetBoxText(row.leftAvgField, u"");
        // The lambdas capture the control pointers themselves rather than the row, whose contents
        // Destroy overwrites.
        NVelLib::CDrawable* item = row.item;
        NVelLib::CDrawable* picture = row.picture;
        // The hovered item comes to the front so that its large image lies above its neighbours;
        // when the pointer leaves, the small picture is raised above the item again.
        row.item->entered.connect([item] { item->ToFront(); });
        if (picture != nullptr)
            row.item->left.connect([picture] { picture->ToFront(); });
    } else {
        row.leftField = OptionalControl(Numbered("HDC_MengenFeld_Links_Ammo_%02d", n));
        row.rightField = OptionalControl(Numbered("HDC_MengenFeld_Rechts_Ammo_%02d", n));
        row.item = CreateControl<CStaticEx>(Numbered("HDC_Ammo_%02d", n), "CStaticEx");
        row.left = CreateControl<NVelLib::CButton>(Numbered("HDC_BtnLinks_Ammo_%02d", n), "CButton");
        row.right = CreateControl<NVelLib::CButton>(Numbered("HDC_BtnRechts_Ammo_%02d", n), "CButton");
        row.item->SetHoverImage(Numbered("imagesSD\\Tm2_Fracht_Gross_%02d.aim", index));
        const std::u16string tip = index == ROW_SAILORS    ? LoadText("IDT_MATROSEN")
                                   : index == ROW_SETTLERS ? LoadText("IDTM_WARE_19")
                                                           : FormatAmmo(static_cast<std::uint8_t>(index));
        row.item->SetTTip("TTGRP_OPTIONAL", tip);
        NVelLib::CDrawable* item = row.item;
        row.item->entered.connect([item] { item->ToFront(); });
    }
    // Holding an arrow down repeats its click, and each repeat runs a full transfer with fresh
    // amounts.
    for (NVelLib::CButton* b : {row.left, row.right}) {
        b->Repeat(true);
        b->RepeatRate(200);
        b->RepeatDelay(250);
    }
    row.left->sig_clicked.connect([this, index] { OnBtnLeft(index); });
    row.right->sig_clicked.connect([this, index] { OnBtnRight(index); });
    row.item->pressed.connect([this, index] { OnRowPressed(index); });
}

// Builds one slider for each page as a copy of a template. Index 0 serves the goods page and index
// 1 the cargo page, matching m_page, which the handlers use to pick theirs.
void CTradeWindow::CreateSliders(NVelLib::CObject* goodsRoot)
{
    auto* slider = CreateControl<CTransferSlider>("SBK_Slider_Tmpl", "CTransferSlider");
    NVelLib::CDrawable* info = OptionalControl("SBK_Slider_Info_Tmpl");
    NVelLib::CDrawable* texts[4];
    for (int i = 0; i < 4; ++i)
        texts[i] = OptionalControl(Numbered("SBK_Slider_Info_Text%02d_Tmpl", i + 1));
    ShowIf(info, false);
    ShowIf(texts[0], false);
    ShowIf(texts[1], false);
    slider->SetupParts(NVelLib::CPoint(0, 0), info, texts[0], texts[1], texts[2], texts[3]);
    // The names come out as HDFC_TransferSlider_102 and HDFC_TransferSlider_202. Both copies are
    // children of the goods root, also the one used by the cargo page.
    for (int i = 1; i <= 2; ++i) {
        const std::string name = Numbered("HDFC_TransferSlider_%d02", i);
        auto* copy = dynamic_cast<CTransferSlider*>(
            NVelLib::g_pDrawableFab->CreateTypeCopy("CTransferSlider", name.c_str(), goodsRoot, slider));
        if (copy == nullptr)
            throw NOrvane::CException(0, "?::CreateControl : Could not load drawable: '%s'", name.c_str());
        copy->Create();
        copy->ConnectHandlers();
        copy->centred = true;
        // The slider reports a release to the left or right side, which leads to a transfer, and
        // the current value during a drag, which only updates labels and prices.
        copy->leftAmount.connect([this](int a) { OnSliderLeft(a); });
        copy->rightAmount.connect([this](int a) { OnSliderRight(a); });
        copy->releasedValue.connect([this](int a) { OnSliderDrag(a); });
        copy->SetPos(0, 0);
        copy->Range(0, 200);
        copy->Show(false);
        m_sliders[i - 1] = copy;
    }
}

// Loads the goods screen, hangs the cargo screen below it and finds or loads the slider kit, then
// binds the controls of both pages. A screen that does not load throws. The window stays hidden
// until SetCargoMode shows it.
void CTradeWindow::Create(NVelLib::CObject* parent)
{
    NVelLib::CDrawable* root = SetupFromFile(parent, kGoodsScreen);
    root->Show(false);
    NVelLib::CDrawable* cargo = NVelLib::g_pDrawableFab != nullptr
                                    ? NVelLib::g_pDrawableFab->CreateType(root, kCargoScreen, nullptr, nullptr)
                                    : nullptr;
    if (cargo == nullptr)
        throw NOrvane::CException(0, "CBaseControl::SetupFromFile : Could not load screenfile: '%s'", kCargoScreen);
    cargo->Create();
    cargo->SetPos(0, 97);
    cargo->Show(false);
    m_cargoRoot = cargo;
    // One kit serves every trade window: it stays, hidden, under the parent.
    m_kitRoot = FindDrawable(ScreenBaseName(kKitScreen));
    if (m_kitRoot == nullptr) {
        m_kitRoot = NVelLib::g_pDrawableFab->CreateType(parent, kKitScreen, nullptr, nullptr);
        if (m_kitRoot == nullptr)
            throw NOrvane::CException(0, "CBaseControl::SetupFromFile : Could not load screenfile: '%s'", kKitScreen);
        m_kitRoot->Create();
    }
    m_kitRoot->Show(false);

    // The slider template is looked up by name, so this comes after the kit has been loaded.
    CreateSliders(root);
    for (int i = 0; i < GOODS_ROWS; ++i)
        BindRow(m_goods[i], i, true);
    for (int i = 0; i < CARGO_ROWS; ++i)
        BindRow(m_cargo[i], i, false);
    // The two text colours are taken from the first goods row as the screen file sets them: left
    // for scarce, right for normal. They have to be read before ShowRow first recolours these
    // fields.
    m_scarceColour = BoxColour(m_goods[0].leftField);
    m_normalColour = BoxColour(m_goods[0].rightField);

    const char* units[] = {"HDF_UNITS_1", "HDF_UNITS_10", "HDF_UNITS_100"};
    // The order of adding gives the member numbers that OnUnitsButton and SetUnits translate into
    // 1, 10 and 100.
    for (const char* name : units)
        if (NVelLib::CDrawable* b = OptionalControl(name)) {
            m_units->Add(b);
            b->ToFront();
        }
    // SetParty shows the symbol at index k for party kind k + 1, so the order in this table has to
    // follow the values of the kinds.
    const char* symbols[2][3] = {{"HDF_Symbol_Konvoi_links", "HDF_Symbol_Lager_links", "HDF_Symbol_Stadt_links"},
                                 {"HDF_Symbol_Konvoi_rechts", "HDF_Symbol_Lager_rechts", "HDF_Symbol_Stadt_rechts"}};
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 3; ++k)
            m_symbols[s][k] = OptionalControl(symbols[s][k]);
    m_infoRight = OptionalControl("HDF_AddInfo_Right");
    m_infoLeft = CreateControl<NVelLib::CTextBoxEx>("HDF_AddInfo_Left", "CTextBoxEx");
    SetBoxText(m_infoRight, u"");
    SetBoxText(m_infoLeft, u"");
    m_modal = OptionalControl("HDF_ModalDrawable");
    ShowIf(m_modal, false);

    m_sailorsBg = CreateControl<NVelLib::CStatic>("HDC_MatrosenInfo_Bg", "CStatic");
    m_settlersBg = CreateControl<NVelLib::CStatic>("HDC_SiedlerInfo_Bg", "CStatic");
    const char* icons[] = {"HDC_MiniIcon_1", "HDC_MiniIcon_2", "HDC_MiniIcon_A1", "HDC_MiniIcon_A2"};
    for (int i = 0; i < 4; ++i)
        m_miniIcons[i] = CreateControl<NVelLib::CStatic>(icons[i], "CStatic");
    m_sailorsText = OptionalControl("HDC_MatrosenInfo_Txt");
    m_settlersText = OptionalControl("HDC_SiedlerInfo_Txt");
    m_convoyText = OptionalControl("HDC_KonvoiTxt");
    m_cannonsText = OptionalControl("HDC_CannonsTxt");
    m_crewTexts[0] = CreateControl<NVelLib::CTextBox>("HDC_MatrosenTxt_00", "CTextBox");
    m_crewTexts[1] = CreateControl<NVelLib::CTextBox>("HDC_MatrosenTxt_01", "CTextBox");

    m_units->signalSelection.connect([this](int member) { OnUnitsButton(member); });
    // The root is still hidden, so the Update inside SetUnits returns at once; what counts here is
    // that the button of the remembered step is selected.
    SetUnits(UnitsPerClick());
}

void CTradeWindow::RestoreCursor()
{
    m_cursor.Restore();
}

// Releases the cursor and forgets the controls before the base class destroys them. With
// m_selected at -1 and the slider pointers null, a late slider signal is ignored.
void CTradeWindow::Destroy()
{
    RestoreCursor();
    m_selected = -1;
    m_units->RemoveAll();
    // The sliders and the cargo page go with the goods screen.
    m_sliders[0] = m_sliders[1] = nullptr;
    m_cargoRoot = nullptr;
    m_modal = nullptr;
    m_infoLeft = nullptr;
    m_infoRight = nullptr;
    for (Row& r : m_goods)
        r = Row{};
    for (Row& r : m_cargo)
        r = Row{};
    CBaseControl::Destroy();
}

// Resolves the party of a side as a town, and gives null both for another kind and for a town that
// no longer exists. Convoy and Kontor work the same way, so a non-null result of one of the three
// tells the kind and that the object exists. Only the lowest bit of side counts.
CStadt* CTradeWindow::Town(int side) const
{
    const Party& p = m_parties[side & 1];
    return p.kind == KIND_TOWN ? CStadtHandle(p.handle).Resolve() : nullptr;
}

CKonvoi* CTradeWindow::Convoy(int side) const
{
    const Party& p = m_parties[side & 1];
    return p.kind == KIND_CONVOY ? CConvoyHandle(p.handle).Resolve() : nullptr;
}

CKontor* CTradeWindow::Kontor(int side) const
{
    const Party& p = m_parties[side & 1];
    return p.kind == KIND_KONTOR ? CKontorHandle(p.handle).Resolve() : nullptr;
}

CStadtHandle CTradeWindow::TownHandleOf(int side) const
{
    return Town(side) != nullptr ? CStadtHandle(m_parties[side & 1].handle) : CStadtHandle();
}

// The first side holding an existing convoy supplies the handle that the price calls receive;
// between a town and an office it is the empty handle.
CConvoyHandle CTradeWindow::ConvoyHandle() const
{
    for (int s = 0; s < 2; ++s)
        if (Convoy(s) != nullptr)
            return CConvoyHandle(m_parties[s].handle);
    return CConvoyHandle();
}

// Puts a party on one side. Symbol and title are set from the kind even if the handle resolves to
// nothing, but the kind is stored only for an existing object, so that the rest of the window does
// not read an unresolved side.
void CTradeWindow::SetParty(int side, std::int32_t kind, std::uint32_t handle)
{
    side &= 1;
    // The old party is cleared first, so an early return cannot leave it in place.
    m_parties[side] = Party{};
    for (int k = 0; k < 3; ++k)
        ShowIf(m_symbols[side][k], kind == k + 1);
    if (NVelLib::CDrawable* title = OptionalControl(side == 0 ? "HDF_Titel_Left" : "HDF_Titel_Right"))
        SetBoxText(title, kind == KIND_TOWN     ? TownNameText(CStadtHandle(handle))
                          : kind == KIND_CONVOY ? LoadText("IDTM_KONVOI")
                                                : LoadText("IDTM_LAGER"));
    m_parties[side].handle = handle;
    const bool resolves = (kind == KIND_TOWN && CStadtHandle(handle).Resolve() != nullptr) ||
                          (kind == KIND_CONVOY && CConvoyHandle(handle).Resolve() != nullptr) ||
                          (kind == KIND_KONTOR && CKontorHandle(handle).Resolve() != nullptr);
    if (!resolves)
        return;
    m_parties[side].kind = kind;
    // Update does nothing while the root is hidden, so this side is filled directly as well; a
    // window set up before it is shown already holds this side's figures.
    FillSide(side);
    LayoutCargoInfo();
    Update();
}

void CTradeWindow::ClearParties()
{
    m_priceInfo = false;
    m_parties[0] = m_parties[1] = Party{};
    for (Row* rows : {m_goods, m_cargo}) {
        const int count = rows == m_goods ? GOODS_ROWS : CARGO_ROWS;
        for (int i = 0; i < count; ++i) {
            // Rows that Create has not bound yet are skipped.
            if (rows[i].left == nullptr)
                continue;
            rows[i].sides[0] = rows[i].sides[1] = RowSide{};
            rows[i].rightAvg = 0;
        }
    }
}

std::uint32_t CTradeWindow::GetPartyHandle(int side, std::int32_t kind) const
{
    const Party& p = m_parties[side & 1];
    // Asking for a kind the side does not have gives 0, so the caller cannot take a town's handle
    // for a convoy's.
    return p.kind == kind ? p.handle : 0;
}

// Puts another convoy in the place of the one shown, on whichever side it stands. The same handle
// is skipped, which saves refilling the rows, and a side without a convoy is left as it is.
void CTradeWindow::ReplaceConvoy(std::uint32_t handle)
{
    for (int s = 0; s < 2; ++s)
        if (m_parties[s].kind == KIND_CONVOY && m_parties[s].handle != 0 && m_parties[s].handle != handle)
            SetParty(s, KIND_CONVOY, handle);
}

// Chooses the page, 1 for cargo and any other value for goods, and shows the window. The rows are
// not filled here; the next Update fills those of the chosen page.
void CTradeWindow::SetCargoMode(int page)
{
    m_page = page == 1 ? 1 : 0;
    ShowIf(GetRoot(), true);
    ShowIf(m_cargoRoot, m_page == 1);
    for (Row& r : m_goods)
        ShowIf(r.item, m_page == 0);
    for (Row& r : m_cargo)
        ShowIf(r.item, m_page == 1);
    // Has to follow the loop above, which shows all cargo items: the layout hides the sailors and
    // settlers rows again unless a town faces a convoy. It also reads the m_page set above.
    LayoutCargoInfo();
}

void CTradeWindow::SetUnits(std::int32_t n)
{
    UnitsPerClick() = n;
    Update();
    // Selecting by position is meaningful only when all three optional buttons were found, since a
    // missing one would shift the others. Any step other than 1 and 10 selects the third.
    if (m_units->Count() == 3)
        m_units->Select(n == 1 ? 0 : n == 10 ? 1 : 2);
}

void CTradeWindow::OnUnitsButton(int member)
{
    UnitsPerClick() = member == 0 ? 1 : member == 1 ? 10 : 100;
    Update();
}

// Brings the visible window up to date with the simulation and does nothing while it is hidden.
// Transfers and changes of the step both end here.
void CTradeWindow::Update()
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || !root->IsVisible())
        return;
    for (int s = 0; s < 2; ++s) {
        // A party whose object has gone since is no longer read.
        const Party& p = m_parties[s];
        if (p.kind != KIND_NONE && Town(s) == nullptr && Convoy(s) == nullptr && Kontor(s) == nullptr)
            m_parties[s] = Party{};
        // Each fill writes the amount of its own side and the price in the slot of the other.
        // After the first pass a row may still show an old half; the second pass draws it again
        // with both halves current.
        FillSide(s);
    }
    UpdateInfoBoxes();
    UpdateCargoInfo();
    // Comes last because it reads the enabled state that ShowRow has just given the arrows.
    LogArrows();
}

// The rows whose arrows take a click, each time they change.
void CTradeWindow::LogArrows()
{
    std::string line = "TradeWindow: page " + std::to_string(m_page) + " arrows right";
    std::string left;
    const Row* rows = CurrentRows();
    for (int i = 0; i < CurrentRowCount(); ++i) {
        if (rows[i].right != nullptr && rows[i].right->IsEnabled())
            line += " " + std::to_string(i);
        if (rows[i].left != nullptr && rows[i].left->IsEnabled())
            left += " " + std::to_string(i);
    }
    line += ", left" + left;
    // Update can run often without a change, so a line equal to the last one is not written again.
    if (line == m_loggedArrows)
        return;
    m_loggedArrows = line;
    NOrvane::Log().Write(4, (line + "\n").c_str());
}

void CTradeWindow::FillSide(int side)
{
    // An empty party has nothing to read, so its half of the rows is not touched.
    if (m_parties[side].kind == KIND_NONE)
        return;
    if (m_page == 0)
        FillGoods(side);
    else
        FillCargo(side);
}

// Fills one side of the goods page. The amount belongs to the side itself, but price and scarcity
// go into the slot of the other side: the price of a move towards that side stands on the arrow
// pointing there.
void CTradeWindow::FillGoods(int side)
{
    const int other = side ^ 1;
    const std::int32_t units = UnitsPerClick();
    for (int i = 0; i < GOODS_ROWS; ++i) {
        Row& row = m_goods[i];
        RowSide& mine = row.sides[side];
        RowSide& theirs = row.sides[other];
        const auto good = static_cast<std::uint8_t>(i);
        if (CStadt* t = Town(side)) {
            mine.amount = t->GetGoods().GetBarrels(good);
            // The price is asked for what a click would move. With a step of 10 a stock of 4 is
            // priced for 4, and an empty stock for the full 10, so a price can appear even beside
            // an empty stock.
            const std::int32_t count = mine.amount != 0 && mine.amount < units ? mine.amount : units;
            theirs.price = GetBuyPrice(0, TownHandleOf(side), i, count, nullptr);
            // Like the price this lands in the slot of the other side; ShowRow looks there when it
            // colours the town's own field.
            theirs.scarce = t->IsShort(good);
            ShowIf(row.picture, i < 16 && (t->GetProductionMask() >> i & 1) != 0);
        } else if (CKonvoi* c = Convoy(side)) {
            mine.amount = c->Goods[good];
            const std::int32_t count = mine.amount != 0 && mine.amount < units ? mine.amount : units;
            // A convoy or office sells only to a town; facing anything else, the price is 0 and
            // the arrow stays without a number.
            theirs.price = Town(other) != nullptr ? GetSellPrice(0, TownHandleOf(other), i, count, nullptr) : 0;
            theirs.scarce = false;
            // The average value is the held goods' own value, not a price at the town, and is 0
            // when none are held.
            if (side == 1)
                row.rightAvg = mine.amount > 0 ? CConvoyGoods(*c).GetGoodsValue(good) : 0;
        } else if (CKontor* k = Kontor(side)) {
            mine.amount = k->GetGoods().GetBarrels(good);
            const std::int32_t count = mine.amount != 0 && mine.amount < units ? mine.amount : units;
            theirs.price = Town(other) != nullptr ? GetSellPrice(0, TownHandleOf(other), i, count, nullptr) : 0;
            theirs.scarce = false;
            (side == 1 ? row.rightAvg : row.leftAvg) = mine.amount > 0 ? k->GetRoundedGoodsValue(good) : 0;
        }
        ShowRow(row, 0, i, false);
    }
}

// Fills one side of the cargo page by the same scheme as FillGoods, with price and scarcity in the
// slot of the other side. Amounts are in row units, which for shot means tens of pieces.
void CTradeWindow::FillCargo(int side)
{
    const int other = side ^ 1;
    const std::int32_t units = UnitsPerClick();
    const bool townAndConvoy =
        (Town(side) != nullptr && Convoy(other) != nullptr) || (Convoy(side) != nullptr && Town(other) != nullptr);
    auto count = [units](std::int32_t amount) { return amount != 0 && amount < units ? amount : units; };
    for (int k = 0; k < CARGO_ROWS; ++k) {
        Row& row = m_cargo[k];
        RowSide& mine = row.sides[side];
        RowSide& theirs = row.sides[other];
        const auto kind = static_cast<std::uint8_t>(k);
        theirs.scarce = false;
        // Sailors and settlers change hands only between a town and a convoy; in any other pair
        // both rows are set to zero.
        if (k >= ROW_SAILORS && !townAndConvoy) {
            mine.amount = 0;
            theirs.price = 0;
        } else if (CStadt* t = Town(side)) {
            if (k < ROW_SAILORS) {
                const std::int32_t n = t->GetGoods().GetWeapAmmo(kind);
                // Shot is counted in tens and a remainder is not shown: 37 pieces appear as 3.
                mine.amount = IsShot(k) ? n / 10 : n;
                theirs.price = GetBuyPrice(1, TownHandleOf(side), k, count(mine.amount), nullptr);
            } else if (k == ROW_SAILORS) {
                // This is the number the town offers this player, not all of its sailors;
                // UpdateCargoInfo shows both figures.
                mine.amount = t->GetSailorsForTrader(GetPlayerHandle());
                theirs.price = 0;
            } else {
                mine.amount = t->GetSettlerSurplus();
                theirs.price = GetBuyPrice(1, TownHandleOf(side), ROW_SETTLERS, count(mine.amount), nullptr);
            }
        } else if (CKonvoi* c = Convoy(side)) {
            const CStadtHandle opposite = TownHandleOf(other);
            if (k < ROW_SAILORS) {
                const std::int32_t n = CConvoyGoods(*c).GetEquipment(kind);
                mine.amount = IsShot(k) ? n / 10 : n;
            } else if (k == ROW_SAILORS) {
                mine.amount = c->Crew;
            } else {
                mine.amount = c->Goods[GOOD_SETTLERS];
            }
            // Sailors carry no price in either direction, so their arrows stay blank.
            theirs.price = k != ROW_SAILORS && Town(other) != nullptr
                               ? GetSellPrice(1, opposite, k, count(mine.amount), nullptr)
                               : 0;
        } else if (CKontor* o = Kontor(side)) {
            const std::int32_t n = k < ROW_SAILORS ? o->GetGoods().GetWeapAmmo(kind) : 0;
            mine.amount = IsShot(k) ? n / 10 : n;
            theirs.price =
                Town(other) != nullptr ? GetSellPrice(1, TownHandleOf(other), k, count(mine.amount), nullptr) : 0;
        }
        ShowRow(row, 1, k, RowBlocked(1, k));
    }
}

// Tells whether the convoy on the right has no more room for cannons or sailors. Only the right
// side is asked, because ShowRow applies the answer to the right arrow alone.
bool CTradeWindow::RowBlocked(int page, int row) const
{
    const CKonvoi* c = page == 1 ? Convoy(1) : nullptr;
    if (c == nullptr)
        return false;
    if (row == ROW_CANNONS)
        return CConvoyGoods(const_cast<CKonvoi&>(*c)).GetEquipment(CConvoyGoods::CANNONS) >= c->GunPlaces;
    if (row == ROW_SAILORS)
        return c->Crew >= c->MaxCrew;
    return false;
}

void CTradeWindow::ShowRow(Row& row, int page, int index, bool blocked) const
{
    // An arrow moves only what the world would move between the two parties.
    const SOrderItem what = OrderItem(page, index);
    // Asks the simulation whether the player could move this item from the given side to the
    // other, without moving it. An arrow is thus enabled by the same class that later carries out
    // the move.
    const auto open = [&](int from) {
        return CGoodsOrder::Check(OrderParty(m_parties[from]), OrderParty(m_parties[from ^ 1]), what.item, what.index,
                                  GetPlayerHandle()) != CGoodsOrder::EDeal::None;
    };
    SetBoxText(row.leftField, FormatNumber(row.sides[0].amount, true));
    SetBoxText(row.rightField, FormatNumber(row.sides[1].amount, true));
    // A scarce good is coloured only in the field of a town. The flag comes from the opposite
    // slot, where FillGoods put it, and the check of the kind keeps it from colouring a convoy or
    // office.
    SetBoxColour(row.leftField,
                 row.sides[1].scarce && m_parties[0].kind == KIND_TOWN ? m_scarceColour : m_normalColour);
    SetBoxColour(row.rightField,
                 row.sides[0].scarce && m_parties[1].kind == KIND_TOWN ? m_scarceColour : m_normalColour);
    if (row.left != nullptr) {
        // The left arrow moves from right to left: it shows the price in slot 0 and needs stock in
        // slot 1. The right arrow is the mirror image, with the convoy's limits added. A price of
        // 0 leaves the arrow blank.
        SetBoxText(row.left, row.sides[0].price > 0 ? FormatNumber(row.sides[0].price, true) : u"");
        row.left->Enable(row.sides[1].amount != 0 && open(1));
    }
    if (row.right != nullptr) {
        SetBoxText(row.right, row.sides[1].price > 0 ? FormatNumber(row.sides[1].price, true) : u"");
        row.right->Enable(row.sides[0].amount != 0 && !blocked && open(0));
    }
    SetBoxText(row.rightAvgField, row.rightAvg > 0 ? FormatNumber(row.rightAvg, true) : u"");
    SetBoxText(row.leftAvgField, row.leftAvg > 0 ? FormatNumber(row.leftAvg, true) : u"");
}

// Writes used and total storage under each side for a convoy or office. A town's box is emptied,
// which also removes the text of a party that stood there before.
void CTradeWindow::UpdateInfoBoxes()
{
    NVelLib::CDrawable* boxes[2] = {m_infoLeft, m_infoRight};
    for (int s = 0; s < 2; ++s) {
        std::u16string text;
        if (const CKonvoi* c = Convoy(s)) {
            text = FormatRelation(c->Load, c->Capacity) + InTextSymbol(0);
        } else if (const CKontor* k = Kontor(s)) {
            // An office with fixed storage shows a placeholder text instead of a capacity.
            const bool fixed = k->GetLink().fixedStorage != 0;
            // The stored units in barrels, a part barrel counting whole.
            std::int64_t units = 0;
            for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g)
                units += k->GetGoods().GetUnits(g);
            // All goods are added up in units first and rounded up once at the end, so several
            // part barrels can share one: three goods of a third of a barrel each count as about
            // one barrel, not three.
            const std::int64_t barrels = FASS > 0 ? (units + FASS - 1) / FASS : 0;
            // The 64-bit sum is capped before it is narrowed for the number text, so a huge stock
            // cannot turn negative.
            text = FillText("IDTM_FORMAT_RELATION",
                            {NumberGroupedText(static_cast<std::int32_t>(std::min<std::int64_t>(barrels, INT32_MAX))),
                             fixed ? LoadText("IDTM_LEER") : NumberGroupedText(k->GetLink().GetCapacity())}) +
                   InTextSymbol(0);
        }
        SetBoxText(boxes[s], text);
    }
}

// Derives the layout from the page and the two parties. It has to run again whenever either
// changes, which SetCargoMode and SetParty see to.
void CTradeWindow::LayoutCargoInfo()
{
    const bool cargo = m_page == 1;
    const bool townLeft = Town(0) != nullptr, townRight = Town(1) != nullptr;
    const bool convoy = Convoy(0) != nullptr || Convoy(1) != nullptr;
    const bool kontor = Kontor(0) != nullptr || Kontor(1) != nullptr;
    const bool anyTown = townLeft || townRight;
    LayoutCargoInfo(cargo && anyTown && convoy, cargo && anyTown && kontor);
}

// Shows the sailors and settlers rows only when a town faces a convoy, and places the two
// information boxes for a town facing a convoy or an office.
void CTradeWindow::LayoutCargoInfo(bool townAndConvoy, bool townAndKontor)
{
    if (m_cargoRoot == nullptr)
        return;
    for (int k : {ROW_SAILORS, ROW_SETTLERS}) {
        Row& row = m_cargo[k];
        for (NVelLib::CDrawable* d :
             {static_cast<NVelLib::CDrawable*>(row.left), static_cast<NVelLib::CDrawable*>(row.right),
              static_cast<NVelLib::CDrawable*>(row.item), row.leftField, row.rightField})
            ShowIf(d, townAndConvoy);
    }
    // The screen holds marker controls for the two boxes: 01 and 02 beside a convoy, 03 and 04
    // beside an office, where the two rows are hidden.
    const int first = townAndKontor ? 3 : 1;
    struct SBox {
        NVelLib::CDrawable* bg;
        NVelLib::CDrawable* text;
    };
    const SBox boxes[2] = {{m_sailorsBg, m_sailorsText}, {m_settlersBg, m_settlersText}};
    for (int b = 0; b < 2; ++b) {
        const std::string name = Numbered("HDC_MsgPos_%02d", first + b);
        NVelLib::CDrawable* pos = RequireDrawable(ComposeChildName(name), "CDrawable");
        NVelLib::CPoint at, bgAt, textAt;
        pos->Pos(at);
        boxes[b].bg->Pos(bgAt);
        if (boxes[b].text != nullptr) {
            boxes[b].text->Pos(textAt);
            // Only the height changes, and the text keeps its distance from its background. With
            // the background at 100, the text at 108 and the marker at 240, the text goes to 248.
            // Because the distance is measured anew, repeated calls do not make it drift.
            boxes[b].text->SetPos(textAt.x, at.y + (textAt.y - bgAt.y));
        }
        boxes[b].bg->SetPos(bgAt.x, at.y);
        ShowIf(boxes[b].bg, townAndConvoy || townAndKontor);
        ShowIf(boxes[b].text, townAndConvoy || townAndKontor);
    }
}

// Refreshes the texts beside the cargo rows: the town's sailors and need of workers, and the
// convoy's guns and crew.
void CTradeWindow::UpdateCargoInfo()
{
    if (m_page != 1)
        return;
    CStadt* t = Town(0) != nullptr ? Town(0) : Town(1);
    // LayoutCargoInfo decides whether these boxes are shown, so the texts are built only when it
    // has made them visible.
    if (t != nullptr && m_sailorsText != nullptr && m_sailorsText->IsVisible()) {
        SetBoxText(m_sailorsText,
                   FillText("IDTM_HDC_MATROSEN_JOIN", {NumberGroupedText(t->GetSailors()),
                                                       NumberGroupedText(t->GetSailorsForTrader(GetPlayerHandle()))}));
        const std::int32_t need = t->GetWorkersNeeded();
        SetBoxText(m_settlersText, need > 0 ? FillText("IDTM_HDC_SIEDLER_NEED", {NumberGroupedText(need)})
                                            : LoadText("IDTM_HDC_SIEDLER_NO_NEED"));
    }
    const CKonvoi* c = Convoy(0) != nullptr ? Convoy(0) : Convoy(1);
    for (NVelLib::CDrawable* d : {m_convoyText, m_cannonsText, static_cast<NVelLib::CDrawable*>(m_miniIcons[0]),
                                  static_cast<NVelLib::CDrawable*>(m_miniIcons[1])})
        ShowIf(d, c != nullptr);
    // The crew figures appear only when sailors can be moved, that is with both a town and a
    // convoy; the gun figures need just the convoy.
    const bool crew = c != nullptr && t != nullptr;
    for (NVelLib::CDrawable* d :
         {static_cast<NVelLib::CDrawable*>(m_miniIcons[2]), static_cast<NVelLib::CDrawable*>(m_miniIcons[3]),
          static_cast<NVelLib::CDrawable*>(m_crewTexts[0]), static_cast<NVelLib::CDrawable*>(m_crewTexts[1])})
        ShowIf(d, crew);
    // The convoy's controls have been hidden above by now, so leaving here does not keep old
    // figures on screen.
    if (c == nullptr)
        return;
    SetBoxText(m_cannonsText, NumberGroupedText(c->BattleGunPlaces));
    SetBoxText(m_convoyText, NumberGroupedText(c->GunPlaces));
    SetBoxText(m_crewTexts[0], NumberGroupedText(c->BattleCrew));
    SetBoxText(m_crewTexts[1], NumberGroupedText(c->MaxCrew));
}

// Gives the unit price for buying n row units from a town, and through total, which may be null,
// the price of them all. Sailors and settlers come out as 0.
std::int32_t CTradeWindow::GetBuyPrice(int page, CStadtHandle townHandle, int item, std::int32_t n,
                                       std::int32_t* total) const
{
    std::int32_t sum = 0;
    // The price of shot is asked for ten times n pieces but divided by n below, so the unit price
    // is that of one row unit: 3 on the row asks for 30 pieces and gives the price of ten.
    if (page == 1 && item < ROW_SAILORS)
        sum = CTradePrice::GetWeapAmmoBuyPrice(townHandle, static_cast<std::uint8_t>(item),
                                               Clamp16(IsShot(item) ? 10 * std::int64_t(n) : n));
    else if (page == 1 && item == ROW_SETTLERS)
        sum = 0;
    else if (page == 0)
        sum = CTradePrice::GetBuyPrice(static_cast<std::uint8_t>(item), townHandle, Clamp16(n), GetPlayerHandle(),
                                       ConvoyHandle());
    if (total != nullptr)
        *total = sum;
    return UnitPrice(sum, n);
}

// The counterpart for selling to a town, with the same units and the same optional total. Sailors
// give 0.
std::int32_t CTradeWindow::GetSellPrice(int page, CStadtHandle townHandle, int item, std::int32_t n,
                                        std::int32_t* total) const
{
    if (page == 1 && item == ROW_SETTLERS) {
        // Settlers are not priced through CTradePrice: the player receives a bonus. The unit is
        // the bonus for one settler and the total is asked separately for n, rather than one being
        // derived from the other.
        const CHaendler* player = GetPlayerHandle().Resolve();
        const std::int32_t unit = player != nullptr ? player->GetSettlerBonus(townHandle, 1) : 0;
        if (total != nullptr)
            *total = player != nullptr ? player->GetSettlerBonus(townHandle, n) : 0;
        return unit;
    }
    std::int32_t sum = 0;
    if (page == 1 && item < ROW_SAILORS)
        sum = CTradePrice::GetWeapAmmoSellPrice(townHandle, static_cast<std::uint8_t>(item),
                                                Clamp16(IsShot(item) ? 10 * std::int64_t(n) : n));
    else if (page == 0)
        sum = CTradePrice::GetSellPrice(static_cast<std::uint8_t>(item), townHandle, Clamp16(n), GetPlayerHandle(),
                                        ConvoyHandle());
    if (total != nullptr)
        *total = sum;
    return UnitPrice(sum, n);
}

namespace {

// Each arrow's press, with the units it offered to move (what really moved shows in the rows).
void LogArrow(int row, const char* side, std::int32_t units)
{
    NOrvane::Log().Write(
        4, ("TradeWindow: row " + std::to_string(row) + " " + side + " arrow, " + std::to_string(units) + " units\n")
               .c_str());
}

}  // namespace

// Moves up to one step from the left party to the right one. The row has to exist on the page
// shown, as goods and cargo pages differ in length.
void CTradeWindow::OnBtnRight(int row)
{
    if (GetRoot() == nullptr || row < 0 || row >= CurrentRowCount())
        return;
    // The step is limited by the amount last shown: with 4 left and a step of 100, 4 are moved. An
    // amount of 0 or less moves nothing, but the press is still logged.
    const std::int32_t n = std::min(CurrentRows()[row].sides[0].amount, UnitsPerClick());
    if (n > 0)
        Transfer(m_parties[0], m_parties[1], row, n);
    // Uses only local values, because the window may be gone once Transfer returns.
    LogArrow(row, "right", n);
}

// The same as OnBtnRight with the two sides exchanged.
void CTradeWindow::OnBtnLeft(int row)
{
    if (GetRoot() == nullptr || row < 0 || row >= CurrentRowCount())
        return;
    const std::int32_t n = std::min(CurrentRows()[row].sides[1].amount, UnitsPerClick());
    if (n > 0)
        Transfer(m_parties[1], m_parties[0], row, n);
    LogArrow(row, "left", n);
}

// Reads how much of the current page's item a convoy or office holds, for the comparison in
// Transfer. The figures are raw: an office's goods are in units, a convoy's in barrels, and shot
// in single pieces. A town or a vanished object gives 0.
std::int32_t CTradeWindow::HeldByParty(const Party& party, int item) const
{
    // On the cargo page the only row that is a good is the settlers' row, so its index is fixed
    // here.
    const std::uint8_t good = m_page == 0 ? static_cast<std::uint8_t>(item) : GOOD_SETTLERS;
    if (party.kind == KIND_CONVOY) {
        const CKonvoi* c = CConvoyHandle(party.handle).Resolve();
        if (c == nullptr)
            return 0;
        if (m_page == 0 || item == ROW_SETTLERS)
            return c->Goods[good];
        if (item == ROW_SAILORS)
            return c->Crew;
        return c->Arms[item];
    }
    if (party.kind == KIND_KONTOR) {
        const CKontor* k = CKontorHandle(party.handle).Resolve();
        if (k == nullptr)
            return 0;
        if (m_page == 0)
            return k->GetGoods().GetUnits(good);
        return item < ROW_SAILORS ? k->GetGoods().GetWeapAmmo(static_cast<std::uint8_t>(item)) : 0;
    }
    return 0;
}

// The convoy when there is one (it takes part in every pair but town and office), else the office.
std::int32_t CTradeWindow::HeldOfItem(const Party& from, const Party& to, int item) const
{
    // HeldByParty has no figure for a town, so the other party is counted. Its stock rises with a
    // purchase and falls with a sale, which is why Transfer takes the absolute difference.
    const Party& p = from.kind == KIND_CONVOY   ? from
                     : to.kind == KIND_CONVOY   ? to
                     : from.kind == KIND_KONTOR ? from
                                                : to;
    return HeldByParty(p, item);
}

// Carries out one move of n row units and tells the missions about it. The simulation decides what
// is possible; the amount really moved is found by comparing the stock before and after. A count
// below 1 or a row outside the page is ignored.
void CTradeWindow::Transfer(const Party& from, const Party& to, int item, std::int32_t n)
{
    if (n < 1 || item < 0 || item >= CurrentRowCount())
        return;
    const bool cargo = m_page == 1;
    // Shot rows count tens, so 3 on the row orders 30 pieces.
    const std::int16_t count = Clamp16(cargo && IsShot(item) ? 10 * std::int64_t(n) : n);
    // Has to be read before the move, since it is the basis of the comparison below.
    const std::int32_t before = HeldOfItem(from, to, item);
    const SOrderItem what = OrderItem(m_page, item);
    std::uint32_t code = 0;
    switch (CGoodsOrder::Move(OrderParty(from), OrderParty(to), what.item, what.index, count, GetPlayerHandle())) {
    case CGoodsOrder::EDeal::Buy:
        code = CEventGameMenu::CODE_BUY_GOODS;
        break;
    case CGoodsOrder::EDeal::Sell:
        code = CEventGameMenu::CODE_SELL_GOODS;
        break;
    case CGoodsOrder::EDeal::Load:
        code = CEventGameMenu::CODE_LOAD_GOODS;
        break;
    case CGoodsOrder::EDeal::Store:
        code = CEventGameMenu::CODE_STORE_GOODS;
        break;
    case CGoodsOrder::EDeal::None:
        break;
    }
    // Update may lead to the end of this window. The token is a local copy that can still be asked
    // afterwards, while m_parties, which from and to may refer to, would be gone.
    const std::weak_ptr<void> alive = AliveToken();
    Update();
    if (alive.expired() || code == 0)
        return;
    // Missions hear of what really moved, in the row's units, and of nothing when nothing did.
    std::int64_t moved = std::llabs(std::int64_t(HeldOfItem(from, to, item)) - before);
    // Between a town and an office the count comes from the office in units, so it is turned into
    // barrels, a part barrel counting whole. With a convoy involved it is in barrels already.
    if (!cargo && (from.kind == KIND_KONTOR || to.kind == KIND_KONTOR) && from.kind != KIND_CONVOY &&
        to.kind != KIND_CONVOY)
        moved = (moved + FASS - 1) / FASS;
    // Pieces of shot are turned back into tens, rounded up: 30 pieces report 3, and 25 also report
    // 3.
    if (cargo && IsShot(item))
        moved = (moved + 9) / 10;
    if (moved == 0)
        return;
    // Settlers are reported under their number as a good, as they were ordered; the other rows
    // report their own number.
    const std::int32_t value1 = cargo && item == ROW_SETTLERS ? GOOD_SETTLERS : item;
    CEventSource::TriggerEvent(g_Welt.GetEventSource(),
                               CEventGameMenu(code, 0, 1, value1, static_cast<std::int32_t>(moved)));
}

// Starts a drag on a row: remembers it in m_selected, brings up the slider of the current page
// over the row and hides the cursor. CloseSlider ends this state.
void CTradeWindow::OnRowPressed(int row)
{
    CTransferSlider* slider = m_sliders[m_page];
    if (slider == nullptr || row < 0 || row >= CurrentRowCount())
        return;
    Row& r = CurrentRows()[row];
    m_selected = row;
    // The modal control is raised first and the slider after it, so that the slider lies on top
    // and takes the mouse.
    if (m_modal != nullptr) {
        m_modal->Show(true);
        m_modal->ToFront();
    }
    slider->Show(true);
    slider->ToFront();
    if (slider->Background() != nullptr)
        slider->Background()->ToFront();
    if (slider->DragButton() != nullptr)
        slider->DragButton()->ToFront();
    std::u16string unitLabel = LoadText("IDTM_STUECKPREIS");
    const std::u16string totalLabel = LoadText("IDTM_GESAMTPREIS");
    NVelLib::CPoint at;
    r.item->Pos(at);
    slider->SetPos(at.x - 85, at.y - 31);
    // Prices are shown only if a town takes part, and even then not for sailors, who have none.
    // For settlers the unit label names the fare instead.
    m_priceInfo = m_parties[0].kind == KIND_TOWN || m_parties[1].kind == KIND_TOWN;
    if (m_priceInfo && m_page == 1) {
        if (row == ROW_SETTLERS)
            unitLabel = LoadText("IDTM_FAHRTGELD");
        if (row == ROW_SAILORS)
            m_priceInfo = false;
    }
    slider->SetCaptions(unitLabel, totalLabel);
    slider->ShowParts(m_priceInfo);
    slider->firstPrice = 0;
    slider->secondPrice = 0;
    slider->knobAmount = 0;
    slider->warn = false;
    // Dragging to the left takes from the right party, so the left limit is the right party's
    // amount and the other way round. Negative amounts become 0 before the cast, which would
    // otherwise make them huge.
    slider->SetRange(static_cast<std::uint32_t>(std::max(r.sides[1].amount, 0)),
                     static_cast<std::uint32_t>(std::max(r.sides[0].amount, 0)));
    slider->StartDrag();
    m_cursor.Hide();
    r.item->ClearHover();
    if (NVelLib::CWindowManager* wm = CurrentWindowManager())
        wm->RefreshToolTip();
}

// Refreshes the labels while the knob moves; nothing is transferred yet. A negative amount means a
// move to the left, a positive one a move to the right.
void CTradeWindow::OnSliderDrag(int amount)
{
    CTransferSlider* slider = m_sliders[m_page];
    if (m_selected < 0 || slider == nullptr || !slider->IsVisible())
        return;
    const auto leftMax = static_cast<std::int32_t>(slider->LeftMax());
    // Rounding applies only short of the end. At the limit the amount stays as it is, so the whole
    // stock can be chosen even if it is no multiple of the step: of 47 the knob gives 32 for 31,
    // but 47 at the end.
    const auto rightMax = static_cast<std::int32_t>(slider->RightMax());
    if (amount < 0 && -amount < leftMax)
        amount = RoundTransferAmount(amount, leftMax);
    else if (amount > 0 && amount < rightMax)
        amount = RoundTransferAmount(amount, rightMax);
    slider->knobAmount = std::abs(amount);
    if (m_priceInfo) {
        const bool townLeft = m_parties[0].kind == KIND_TOWN, townRight = m_parties[1].kind == KIND_TOWN;
        const CStadtHandle t = townLeft ? TownHandleOf(0) : TownHandleOf(1);
        const std::int32_t magnitude = std::abs(amount);
        std::int32_t total = 0;
        // A move away from the town's side is a purchase, a move towards it a sale. With the town
        // on the left a positive amount buys; with the town on the right it sells.
        if (amount != 0 && ((townLeft && amount > 0) || (townRight && amount < 0))) {
            slider->firstPrice = GetBuyPrice(m_page, t, m_selected, magnitude, &total);
            slider->secondPrice = total;
        } else if (amount != 0 && ((townLeft && amount < 0) || (townRight && amount > 0))) {
            slider->firstPrice = GetSellPrice(m_page, t, m_selected, magnitude, &total);
            slider->secondPrice = total;
        } else if (amount == 0) {
            // In the middle only the total goes to 0; the unit price keeps its last value.
            slider->secondPrice = 0;
        }
        const CHaendler* player = GetPlayerHandle().Resolve();
        const std::int64_t cash = player != nullptr ? player->GetAccount().GetBalance() : 0;
        const std::int64_t cost = amount == 0 ? 0 : std::int64_t(slider->firstPrice) * amount;
        slider->warn = cash < cost;
    }
    slider->UpdateLabels();
}

// Ends a drag to the left by moving goods from the right party to the left one. Without a selected
// row or a visible slider the signal is ignored.
void CTradeWindow::OnSliderLeft(int amount)
{
    CTransferSlider* slider = m_sliders[m_page];
    if (m_selected < 0 || slider == nullptr || !slider->IsVisible())
        return;
    // Rounded with the same steps as during the drag. Transfer ignores results below 1.
    const std::int32_t n = RoundTransferAmount(amount, static_cast<std::int32_t>(slider->LeftMax()));
    // The row is copied because CloseSlider and Destroy reset m_selected.
    const int row = m_selected;
    const std::weak_ptr<void> alive = AliveToken();
    if (n != 0)
        Transfer(m_parties[1], m_parties[0], row, n);
    // If the transfer has ended the window, its slider and cursor members must not be touched any
    // more.
    if (!alive.expired())
        CloseSlider();
}

// The same as OnSliderLeft in the other direction, limited by what the left party holds.
void CTradeWindow::OnSliderRight(int amount)
{
    CTransferSlider* slider = m_sliders[m_page];
    if (m_selected < 0 || slider == nullptr || !slider->IsVisible())
        return;
    const std::int32_t n = RoundTransferAmount(amount, static_cast<std::int32_t>(slider->RightMax()));
    const int row = m_selected;
    const std::weak_ptr<void> alive = AliveToken();
    if (n != 0)
        Transfer(m_parties[0], m_parties[1], row, n);
    if (!alive.expired())
        CloseSlider();
}

// Undoes what OnRowPressed set up. It finds the slider through m_page, so the page has to be the
// one on which the drag began.
void CTradeWindow::CloseSlider()
{
    ShowIf(m_sliders[m_page], false);
    ShowIf(m_modal, false);
    // From here on the slider handlers return early until another row is pressed.
    m_selected = -1;
    RestoreCursor();
}
