/*
 * Shows a centred row of goods, each with an icon above or beside its amount in barrels as the
 * templates are placed. Create loads the screen and hides its templates; AddGood then copies them
 * for each good and lays the whole row out again. The drawables hang under the panel's root, so
 * they may be destroyed through their entries only while that root exists. Before Create, AddGood
 * does nothing.
 */
#include "screens/trade/CGoodsAmountsPanel.h"

#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/TextFormat.h"

#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include <cstdio>
#include <string>

namespace {

// The format must hold exactly one number field; good 7 turns Good_%02d_Symbol into
// Good_07_Symbol. Results longer than 63 characters are cut off.
std::string GoodName(const char* format, std::uint8_t good)
{
    char name[64];
    std::snprintf(name, sizeof name, format, unsigned(good));
    return name;
}

int Width(const NVelLib::CDrawable* d)
{
    int w = 0, h = 0;
    d->Size(w, h);
    return w;
}

}  // namespace

CGoodsAmountsPanel::CGoodsAmountsPanel()
{
    Reset();
}

// Drops the entries without calling Destroy on their drawables, unlike Clear.
CGoodsAmountsPanel::~CGoodsAmountsPanel()
{
    m_entries.clear();
}

void CGoodsAmountsPanel::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_iconTemplate = CreateControl<CStaticEx>("WM_Good_Tmpl", "CStaticEx");
    m_amountTemplate = CreateControl<NVelLib::CTextBoxEx>("WM_GoodAmount_Tmpl", "CTextBoxEx");
    m_anchor = CreateControl("WM_Posider", "CDrawable");
    // Hidden but still needed: the templates give the copies their height on the page, and the
    // anchor's width is the width of a column.
    m_iconTemplate->Show(false);
    m_amountTemplate->Show(false);
    m_anchor->Show(false);
}

void CGoodsAmountsPanel::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

// Clear comes first because it needs the root to decide whether the drawables can still be
// destroyed.
void CGoodsAmountsPanel::Reset()
{
    Clear();
    m_anchor = nullptr;
    m_iconTemplate = nullptr;
    m_amountTemplate = nullptr;
    CBaseControl::Reset();
}

void CGoodsAmountsPanel::Clear()
{
    // Entries whose root went with its parent went with it.
    const bool alive = GetRoot() != nullptr;
    while (!m_entries.empty()) {
        if (alive) {
            if (m_entries.front()->icon != nullptr)
                m_entries.front()->icon->Destroy();
            if (m_entries.front()->amount != nullptr)
                m_entries.front()->amount->Destroy();
        }
        m_entries.erase(m_entries.begin());
    }
}

// Goods beyond MAX_GOODS are ignored. A good added twice gets two columns, as nothing looks for an
// existing entry.
void CGoodsAmountsPanel::AddGood(std::uint8_t good, std::int32_t amount)
{
    NVelLib::CDrawable* root = GetRoot();
    if (m_entries.size() >= MAX_GOODS || root == nullptr || m_iconTemplate == nullptr ||
        NVelLib::g_pDrawableFab == nullptr)
        return;
    auto entry = std::make_unique<SEntry>();
    entry->good = good;
    entry->icon = dynamic_cast<CStaticEx*>(NVelLib::g_pDrawableFab->CreateTypeCopy(
        "CStaticEx", GoodName("Good_%02d_Symbol", good).c_str(), root, m_iconTemplate));
    if (entry->icon != nullptr) {
        entry->icon->Create();
        entry->icon->Show(true);
        entry->icon->Animation(GoodName("scripts\\Tm2_Waren_Gross_%02d.anim", good));
    }
    entry->amount = dynamic_cast<NVelLib::CTextBoxEx*>(NVelLib::g_pDrawableFab->CreateTypeCopy(
        "CTextBoxEx", GoodName("Good_%02d_Fass", good).c_str(), root, m_amountTemplate));
    if (entry->amount != nullptr) {
        entry->amount->Create();
        entry->amount->Show(true);
        entry->amount->Text(FormatBarrels(amount, false));
        entry->amount->FuncCreateSubDrawables();
    }
    // Stored even if a copy failed; the null pointer is skipped later, but the column stays
    // reserved.
    m_entries.push_back(std::move(entry));
    Layout();
}

void CGoodsAmountsPanel::Layout()
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || m_anchor == nullptr)
        return;
    const int column = Width(m_anchor);
    // Halved toward minus infinity: a row wider than the panel starts further left.
    int x = (Width(root) - column * int(m_entries.size())) >> 1;
    NVelLib::CPoint iconAt, amountAt;
    m_iconTemplate->Pos(iconAt);
    m_amountTemplate->Pos(amountAt);
    // Each drawable is centred in its own column: an icon 32 wide in a column of 40 sits 4 to the
    // right of the column's start.
    for (const auto& entry : m_entries) {
        if (entry->icon != nullptr)
            entry->icon->SetPos(x + (column - Width(entry->icon)) / 2, iconAt.y);
        if (entry->amount != nullptr)
            entry->amount->SetPos(x + (column - Width(entry->amount)) / 2, amountAt.y);
        x += column;
    }
}
