/*
 * Fills the goods rows of a warehouse page from one office's stock and daily change. Create binds
 * the text boxes and takes the two change colours from the screen, and Update writes through those
 * bindings, doing nothing while they are absent. Reset drops the bindings, and Destroy goes
 * through it before the base class tears down.
 */
#include "screens/trade/CWarehouseStock.h"

#include "screens/trade/TradeScreenParts.h"

#include "Frontend2D/TextFormat.h"
#include "Simulation/CGoods.h"
#include "Simulation/Kontor/CKontor.h"

#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"

#include "OrvaneException.h"

using NTradeScreens::Numbered;

void CWarehouseStock::Create(NVelLib::CObject* parent)
{
    try {
        SetupFromFile(parent, SCREEN);
    } catch (const NOrvane::CException&) {
        // The rows stay null on this path, which Update detects by the first row's total box.
        return;
    }
    for (int i = 0; i < NWarehousePages::GOOD_ROWS; ++i) {
        SRow& row = m_rows[std::size_t(i)];
        row.total = CreateControl<NVelLib::CTextBoxEx>(Numbered("LWB_Fass_Gesamt_%02d", i), "CTextBoxEx");
        row.change = CreateControl<NVelLib::CTextBoxEx>(Numbered("LWB_Fass_Aenderung%02d", i), "CTextBoxEx");
        CreateControl(Numbered("LWB_WarenIcon_%02d", i), "CStatic")->SetTTip(FormatGoodName(std::uint8_t(i)));
    }
    auto* rise = CreateControl<NVelLib::CTextBox>("LWB_Color1", "CTextBox");
    auto* fall = CreateControl<NVelLib::CTextBox>("LWB_Color2", "CTextBox");
    // The two boxes serve as colour samples: their colours are read once, then both are hidden.
    m_rise = rise->Colour(0);
    m_fall = fall->Colour(0);
    rise->Show(false);
    fall->Show(false);
}

void CWarehouseStock::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

void CWarehouseStock::Reset()
{
    m_rows = {};
    CBaseControl::Reset();
}

void CWarehouseStock::Update()
{
    const NVelLib::CDrawable* root = GetRoot();
    const CKontor* o = office.Resolve();
    if (root == nullptr || !root->IsVisible() || o == nullptr || m_rows[0].total == nullptr)
        return;
    for (int i = 0; i < NWarehousePages::GOOD_ROWS; ++i) {
        const SRow& row = m_rows[std::size_t(i)];
        const std::int32_t barrels = o->GetGoods().GetBarrels(std::uint8_t(i));
        // A good with no whole barrel gets an empty box rather than a zero.
        NTradeScreens::SetBoxText(row.total, barrels > 0 ? FormatBarrels(barrels, false) : std::u16string());
        NWarehousePages::ShowDailyChange(row.change, NWarehousePages::DailyChange(*o, std::uint8_t(i)), m_rise, m_fall);
    }
}
