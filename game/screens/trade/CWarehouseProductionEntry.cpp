/*
 * Shows a centred row of cells, one for each good picked from the town's production mask, and
 * lights those the office produces. CWarehouseProductions::Create has to run first, as it supplies
 * the root and the marker that give the row its place. Refresh then builds the cells when their
 * number changes, lays them out and has each one filled. A click on a lit cell travels through the
 * function handed to Refresh, which EnterpriseOpener makes, to the town menu.
 */
#include "screens/trade/CWarehouseProductionEntry.h"

#include "screens/ingame/ITownMenu.h"
#include "screens/trade/TradeScreenParts.h"

#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CGoods.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"

#include "Drawables/CStatic.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"

#include <cstdlib>

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;

namespace {

constexpr std::uint32_t kDimmed = 0x64ffffffu;
constexpr std::uint32_t kFull = 0xffffffffu;

// Size can give a negative width; the layout needs the magnitude, so -40 counts as 40.
int Width(const NVelLib::CDrawable* d)
{
    int w = 0, h = 0;
    d->Size(w, h);
    return std::abs(w);
}

}  // namespace

CWarehouseProductionEntry::~CWarehouseProductionEntry()
{
    Destroy();
}

// The prefix keeps the control names of the cells apart on the shared page: good 7 gets
// "Good_07_". Fill later asks for the same controls by the same names, which is why some results
// are dropped here.
void CWarehouseProductionEntry::Build(NVelLib::CDrawable* pageRoot)
{
    CreateFromScreen(Numbered("Good_%02d_", m_good), SCREEN, pageRoot);
    GetRoot()->Show(true);
    auto* picture = dynamic_cast<NVelLib::CStatic*>(CreateControl("LUE_Good", "CStaticEx"));
    picture->Animation(Numbered("scripts\\Tm2_Waren_Gross_%02d.anim", m_good));
    picture->SetTTip(FormatGoodName(std::uint8_t(m_good)));
    CreateControl("LUE_Txt1", "CTextBoxEx");
    CreateControl("LUE_Txt2", "CTextBoxEx");
    CreateControl("LUE_Warn", "CStatic");
    NVelLib::CDrawable* highlight = CreateControl("LUE_hl", "CStaticEx");
    highlight->Show(false);
    highlight->SetTTip(FormatGoodName(std::uint8_t(m_good)));
}

// Each call first puts the cell back to dimmed, without texts or handlers. An office without the
// good can therefore return early, and repeated calls do not pile up handlers.
void CWarehouseProductionEntry::Fill(const CKontor* office, const std::function<void(int)>& clicked)
{
    auto* picture = dynamic_cast<CStaticEx*>(CreateControl("LUE_Good", "CStaticEx"));
    auto* highlight = dynamic_cast<CStaticEx*>(CreateControl("LUE_hl", "CStaticEx"));
    NVelLib::CDrawable* text1 = CreateControl("LUE_Txt1", "CTextBoxEx");
    NVelLib::CDrawable* text2 = CreateControl("LUE_Txt2", "CTextBoxEx");
    NVelLib::CDrawable* warn = CreateControl("LUE_Warn", "CStatic");
    picture->SetColour(kDimmed);
    text1->Show(false);
    text2->Show(false);
    warn->Show(false);
    picture->entered.clear();
    picture->left.clear();
    highlight->entered.clear();
    highlight->left.clear();
    highlight->pressed.clear();
    const CGewerbe* node = office != nullptr ? office->GetEnterprises().GetFirst() : nullptr;
    // A null office starts with a null node, so it ends in the same early return as a good that is
    // not found.
    while (node != nullptr && node->GetKind() != m_good)
        node = node->GetNext();
    // Unfinished workshops count too: none finished and one under construction still lights the
    // cell.
    if (node == nullptr || node->GetWorkshops() + node->GetUnfinished() == 0)
        return;
    // Converting to float before dividing keeps the fraction: two and a half times FASS gives 2.5.
    const float daily = FASS > 0 ? float(office->GetGoods().GetDailyProduction(std::uint8_t(m_good))) / float(FASS) : 0;
    SetBoxText(text1, FormatDecimal(daily, 1));
    SetBoxText(text2, FormatNumber(office->GetProductionCount(std::uint8_t(m_good)), false));
    picture->SetColour(kFull);
    text1->Show(true);
    text2->Show(true);
    // The warning needs both a true result and a level under 100: 80 shows it, 100 does not.
    std::int32_t percent = 100;
    if (node->GetLevel(percent) && percent < 100) {
        warn->SetTTip(FillText("IDT_LUE_AUSLASTUNG_DOWN", {FormatPercent(percent)}));
        warn->Show(true);
    }
    const auto show = [highlight] { highlight->Show(true); };
    const auto hide = [highlight] { highlight->Show(false); };
    // Both controls carry the pair: when the pointer passes from the picture to the highlight, the
    // highlight's own entered signal shows it again.
    picture->entered.connect(show);
    picture->left.connect(hide);
    highlight->entered.connect(show);
    highlight->left.connect(hide);
    const int good = m_good;
    // The function is captured by copy because the caller may pass a temporary, as
    // CWarehouseOverview::Update does; a reference would dangle by the time of the click.
    highlight->pressed.connect([clicked, good] {
        if (clicked)
            clicked(good);
    });
}

// The marker is never displayed; Layout takes only its position and width. A missing factory, a
// failed load or a root of another class than CScreen throws.
void CWarehouseProductions::Create(NVelLib::CDrawable* pageRoot, NVelLib::CDrawable* marker)
{
    m_root = pageRoot;
    m_marker = marker;
    m_marker->Show(false);
    NVelLib::CDrawable* made =
        NVelLib::g_pDrawableFab != nullptr
            ? NVelLib::g_pDrawableFab->CreateType(pageRoot, CWarehouseProductionEntry::SCREEN, nullptr, nullptr)
            : nullptr;
    if (made == nullptr)
        throw NOrvane::CException(0, "Could not screenfile: '%s'", CWarehouseProductionEntry::SCREEN);
    if (made->ClassName() != "CScreen")
        throw NOrvane::CException(0, "Invalid type! 'CScreen' expected! Could not load screen '%s'",
                                  CWarehouseProductionEntry::SCREEN);
    made->Create();
    made->Show(false);
    m_template = made;
}

// The cells are owned and destroyed here, while the other three pointers are just dropped. With
// m_root null, Refresh does nothing until the next Create.
void CWarehouseProductions::Clear()
{
    m_entries.clear();
    m_root = m_marker = m_template = nullptr;
}

// ForEach runs through the whole list, so the IsEmpty test is what keeps the first finished match.
// House types are compared directly with the good's number; without a match the handle stays
// empty.
CGebaeudeHandle CWarehouseProductions::EnterpriseOf(const CStadt& town, int good)
{
    CGebaeudeHandle found;
    town.GetHouseList().ForEach([&](const CHouse& h) {
        if (found.IsEmpty() && h.GetType() == good && h.IsFinished())
            found = h.GetHandle();
    });
    return found;
}

// The town is captured as a handle and resolved at the click, so a town that no longer resolves
// opens nothing. The menu is a plain pointer and has to outlive the returned function.
std::function<void(int)> CWarehouseProductions::EnterpriseOpener(ITownMenu* menu, CStadtHandle town)
{
    return [menu, town](int good) {
        const CStadt* t = town.Resolve();
        const CGebaeudeHandle enterprise = t != nullptr ? EnterpriseOf(*t, good) : CGebaeudeHandle();
        // The menu closes this page's window as it opens the enterprise's: nothing of the page is
        // touched after the call.
        if (menu != nullptr && !enterprise.IsEmpty())
            menu->OpenEnterpriseMenu(std::uint8_t(good), enterprise);
    };
}

void CWarehouseProductions::Refresh(const CStadt& town, const CKontor* office, const std::function<void(int)>& clicked)
{
    if (m_root == nullptr)
        return;
    std::vector<int> goods;
    // Bit g of the mask stands for good g, so a mask of 0x15 gives goods 0, 2 and 4. Lower numbers
    // win when MAX_ENTRIES cuts the list.
    for (int g = 0; g < 16 && int(goods.size()) < CWarehouseProductionEntry::MAX_ENTRIES; ++g)
        if (((town.GetProductionMask() >> g) & 1) != 0)
            goods.push_back(g);
    if (goods.size() != m_entries.size()) {
        m_entries.clear();
        for (const int g : goods) {
            auto entry = std::make_unique<CWarehouseProductionEntry>(g);
            entry->Build(m_root);
            m_entries.push_back(std::move(entry));
            // Layout centres by the current number of cells, so every added cell shifts the
            // earlier ones; the last call settles the row.
            Layout();
        }
        if (m_template != nullptr)
            m_template->Show(false);
    }
    for (const auto& e : m_entries)
        e->Fill(office, clicked);
}

// With a root 800 wide, a slot of 100 and five cells, x starts at (800 - 500) / 2 = 150. A cell 80
// wide is centred in its slot at 160, the next at 260.
void CWarehouseProductions::Layout()
{
    NVelLib::CPoint at;
    m_marker->Pos(at);
    const int slot = Width(m_marker);
    int x = (Width(m_root) - slot * int(m_entries.size())) / 2;
    for (const auto& e : m_entries) {
        NVelLib::CDrawable* r = e->GetRoot();
        r->SetPos(x + (slot - Width(r)) / 2, at.y);
        x += slot;
    }
}
