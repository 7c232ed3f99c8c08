/*
 * Shows the outcome of a sea battle on a screen whose goods columns are made at run time. Create
 * looks up the controls and hides three of them, which then serve only as patterns for copying and
 * measuring. The setters write figures into the fixed boxes, while AddGood copies the patterns
 * into a new row, fits the height on the first one and has LayoutRows centre them all again.
 * Create must therefore run before any figures or goods are given.
 */
#include "screens/logbook/CBattleEndDialog.h"

#include "screens/trade/TradeScreenParts.h"

#include "Frontend2D/TextFormat.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include <cstdlib>

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;

namespace {

// Drops the sign, so the centring sums work with a plain extent even if a drawable reports a
// negative width.
int Width(const NVelLib::CDrawable* d)
{
    int w = 0, h = 0;
    d->Size(w, h);
    return std::abs(w);
}

int Height(const NVelLib::CDrawable* d)
{
    int w = 0, h = 0;
    d->Size(w, h);
    return std::abs(h);
}

NVelLib::CPoint PosOf(const NVelLib::CDrawable* d)
{
    NVelLib::CPoint p;
    d->Pos(p);
    return p;
}

}  // namespace

void CBattleEndDialog::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    m_goodsTemplate = RequireDrawable("SED_Good_Tmpl", "CStaticEx");
    m_amountTemplate = RequireDrawable("SED_GoodAmount_Tmpl", "CTextBoxEx");
    m_column = RequireDrawable("SED_Posider", "CDrawable");
    // The templates and the column marker stay hidden; only their copies, sizes and positions are
    // used.
    for (NVelLib::CDrawable* d : {m_goodsTemplate, m_amountTemplate, m_column})
        d->Show(false);
    for (int i = 0; i < 4; ++i)
        m_values[std::size_t(i)] = RequireDrawable(Numbered("SED_Value_%02d", i), "CTextBox");
    m_closeButton = static_cast<NVelLib::CButton*>(RequireDrawable("SED_CloseBtn", "CButton"));
    // The click handler captures this, so it also holds a weak token and checks it first: a click
    // arriving after the dialog is gone does not touch it.
    const std::weak_ptr<void> alive = AliveToken();
    m_closeButton->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            RequestClose();
    });
    m_background = RequireDrawable("SED_Bg", "CStatic");
    // Comes last because SetHeight also resizes the background and places the close button, both
    // of which must be known by now.
    SetHeight(300);
}

void CBattleEndDialog::Destroy()
{
    // The copied rows are destroyed first, before the base class takes down the screen they were
    // created in.
    Reset();
    CBaseControl::Destroy();
}

// The screen's controls are merely forgotten, while the row drawables, which this dialog created,
// are destroyed. With the goods template gone, AddGood does nothing until Create has run again.
void CBattleEndDialog::Reset()
{
    m_column = m_amountTemplate = m_goodsTemplate = m_background = nullptr;
    m_values = {};
    ClearRows();
}

// The value boxes are numbered 0 battle ships, 1 other ships, 2 cannons and 3 sailors, matching
// SED_Value_00 to SED_Value_03.
void CBattleEndDialog::SetShipCounts(std::int32_t battleShips, std::int32_t otherShips)
{
    SetBoxText(m_values[0], FormatNumber(battleShips, true));
    SetBoxText(m_values[1], FormatNumber(otherShips, true));
}

void CBattleEndDialog::SetCannons(std::int32_t n)
{
    SetBoxText(m_values[2], FormatNumber(n, true));
}

void CBattleEndDialog::SetSailors(std::int32_t n)
{
    SetBoxText(m_values[3], FormatNumber(n, true));
}

void CBattleEndDialog::SetCaption(const std::u16string& text)
{
    SetBoxText(RequireDrawable("SED_Cap", "CTextBox"), text);
}

std::int32_t CBattleEndDialog::SnapHeight(std::int32_t wanted)
{
    // As an unsigned number a negative height becomes huge and is capped at 500 like any other
    // large one.
    std::uint32_t w = std::uint32_t(wanted);
    if (w > 500)
        w = 500;
    if (w <= 225)
        return 225;
    // Rounds up to the next step of 75 above 225: 226 gives 225 + 75 * (75 / 75) = 300, and 500
    // gives 225 + 75 * (349 / 75) = 525.
    return std::int32_t(225 + 75 * ((w - 225 + 74) / 75));
}

std::int32_t CBattleEndDialog::SetHeight(std::int32_t wanted)
{
    const std::int32_t h = SnapHeight(wanted);
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr)
        return h;
    root->SetSize(Width(root), h);
    if (m_background != nullptr)
        m_background->SetSize(Width(root), h);
    if (m_closeButton != nullptr)
        m_closeButton->SetPos(PosOf(m_closeButton).x, h - Height(m_closeButton) - 20);
    return h;
}

void CBattleEndDialog::AddGood(std::uint8_t good, std::int32_t amount)
{
    NVelLib::CDrawable* root = GetRoot();
    if (m_rows.size() >= MAX_GOODS || root == nullptr || m_goodsTemplate == nullptr ||
        NVelLib::g_pDrawableFab == nullptr)
        return;
    SRow row;
    row.good = good;
    auto* picture = dynamic_cast<NVelLib::CStatic*>(NVelLib::g_pDrawableFab->CreateTypeCopy(
        "CStaticEx", Numbered("Good_%02d_Symbol", good).c_str(), root, m_goodsTemplate));
    // If a copy fails, the row is still added with a null pointer, so the good keeps its column;
    // layout and clearing skip the null.
    if (picture != nullptr) {
        picture->Create();
        picture->Show(true);
        picture->Animation(Numbered("scripts\\Tm2_Waren_Gross_%02d.anim", good));
        // The picture alone does not say which good it is: its tool tip names it.
        picture->SetTTip(NVelLib::DEFAULT_TTIP_GROUP, FormatGoodName(static_cast<std::uint8_t>(good)));
        row.picture = picture;
    }
    auto* text = dynamic_cast<NVelLib::CTextBoxEx*>(NVelLib::g_pDrawableFab->CreateTypeCopy(
        "CTextBoxEx", Numbered("Good_%02d_Fass", good).c_str(), root, m_amountTemplate));
    if (text != nullptr) {
        text->Create();
        text->Show(true);
        // Settlers are people, so they get a plain number; every other good is given in barrels.
        text->Text(good == SETTLERS ? FormatNumber(amount, true) : FormatBarrels(amount, false));
        text->FuncCreateSubDrawables();
        row.amount = text;
    }
    m_rows.push_back(row);
    // The goods stand side by side, so only the first one affects the height. A column 150 high at
    // y 180 asks for 150 + 180 + 50 = 380, which snaps to 450.
    if (m_rows.size() == 1 && m_column != nullptr)
        SetHeight(Height(m_column) + PosOf(m_column).y + 50);
    LayoutRows();
}

void CBattleEndDialog::LayoutRows()
{
    NVelLib::CDrawable* root = GetRoot();
    if (m_rows.empty() || root == nullptr || m_column == nullptr)
        return;
    const int c = Width(m_column);
    // Each new row shifts the centre, so all are placed afresh. Three columns of 100 in a root 600
    // wide start at x 150, 250 and 350, and a picture 64 wide in the first goes to 150 + 18 = 168.
    int x = (Width(root) - int(m_rows.size()) * c) / 2;
    for (const SRow& row : m_rows) {
        // The heights come from the templates, which are set whenever rows exist: AddGood needs
        // them and Reset drops both together.
        if (row.picture != nullptr)
            row.picture->SetPos(x + (c - Width(row.picture)) / 2, PosOf(m_goodsTemplate).y);
        if (row.amount != nullptr)
            row.amount->SetPos(x + (c - Width(row.amount)) / 2, PosOf(m_amountTemplate).y);
        x += c;
    }
}

void CBattleEndDialog::ClearRows()
{
    for (SRow& row : m_rows) {
        if (row.picture != nullptr)
            row.picture->Destroy();
        if (row.amount != nullptr)
            row.amount->Destroy();
    }
    m_rows.clear();
}
