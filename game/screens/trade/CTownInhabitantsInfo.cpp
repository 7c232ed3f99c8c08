/*
 * Fills the rows for goods 0 to 18 of one town with stock, ten-day need and a production mark.
 * Create only binds the controls; SetTown stores the handle, writes the title and calls Update,
 * which resolves the town again each time and rewrites the rows from it. The window therefore has
 * to be created before SetTown can show anything.
 */
#include "screens/trade/CTownInhabitantsInfo.h"

#include "screens/trade/TradeScreenParts.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CGoods.h"
#include "Simulation/Towns/CStadt.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;

namespace {

constexpr int kProductionIcon = 20;

}  // namespace

void CTownInhabitantsInfo::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    for (int g = 0; g < NWarehousePages::GOOD_ROWS; ++g) {
        SRow& row = m_rows[std::size_t(g)];
        row.stock = CreateControl<NVelLib::CTextBoxEx>(Numbered("SEI_GoodInfo_%02d", g), "CTextBoxEx");
        row.demand = CreateControl<NVelLib::CTextBoxEx>(Numbered("SEI_GoodInfo_%02d_r", g), "CTextBoxEx");
        row.good = CreateControl<CIconButton>(Numbered("SEI_Good_%02d", g), "CIconButton");
        row.good->SetTTip(FormatGoodName(std::uint8_t(g)));
        row.icon = CreateControl<NVelLib::CStatic>(Numbered("SEI_Icn_%02d", g), "CStatic");
    }
    CreateControl<NVelLib::CButton>("SEI_Btn_Close", "CButton")->sig_clicked.connect([this] { RequestClose(); });
}

void CTownInhabitantsInfo::Destroy()
{
    // The row pointers are dropped before the base class destroys the controls they point to.
    Reset();
    CBaseControl::Destroy();
}

void CTownInhabitantsInfo::Reset()
{
    m_rows = {};
    CBaseControl::Reset();
}

void CTownInhabitantsInfo::SetTown(CStadtHandle town)
{
    // The handle is kept even without a screen, but the title and rows are then left alone.
    m_town = town;
    if (GetRoot() == nullptr)
        return;
    std::u16string name;
    GetTownName(name, town);
    NWarehousePages::ShowFittingCaption(CreateControl<NVelLib::CTextBox>("SEI_Caption", "CTextBox"),
                                        CreateControl<NVelLib::CTextBox>("SEI_Caption_small", "CTextBox"),
                                        FillText("IDTM_SEI_WARENIN", {name}));
    Update();
}

float CTownInhabitantsInfo::TenDayNeed(const CStadt& town, std::uint8_t good)
{
    const std::int64_t daily =
        std::int64_t(town.GetDailyConsumption(good)) + town.GetGoods().GetDailyRawMaterials(good);
    // The daily amounts are in units and FASS is the units per barrel, so a daily use of half a
    // barrel gives 5.0.
    return FASS > 0 ? float(10 * daily) / float(FASS) : 0.0f;
}

void CTownInhabitantsInfo::Update()
{
    const NVelLib::CDrawable* root = GetRoot();
    const CStadt* town = m_town.Resolve();
    // A null stock box in row 0 means that Create has not bound the rows.
    if (root == nullptr || !root->IsVisible() || town == nullptr || m_rows[0].stock == nullptr)
        return;
    for (int g = 0; g < NWarehousePages::GOOD_ROWS; ++g) {
        const SRow& row = m_rows[std::size_t(g)];
        SetBoxText(row.stock, FormatBarrels(town->GetGoods().GetBarrels(std::uint8_t(g)), false));
        const float need = TenDayNeed(*town, std::uint8_t(g));
        if (need > 0.0f)
            SetBoxText(row.demand, FormatDecimal(need, 1));
        // Without a need both the figure and its icon disappear, so a text left from an earlier
        // town is not seen.
        row.demand->Show(need > 0.0f);
        row.icon->Show(need > 0.0f);
        // The production mask is read for goods 0 to 15 only; higher rows count as not produced.
        const bool produced = g < 16 && ((town->GetProductionMask() >> g) & 1) != 0;
        // The icon is set only when its state changes, not on each Update.
        if (produced != row.good->IconPresent(0)) {
            const NVelLib::CPoint offset(0, 0);
            row.good->SetIcon(0, produced ? kProductionIcon : -1, &offset, true, false);
        }
    }
}
