/*
 * Turns the figures of an office into the texts of the warehouse and town pages. Stock is counted
 * in units, with FASS units to a barrel, so amounts are divided by FASS before they are shown. The
 * holdings rows pair a count or a used/available relation with a daily cost, and the two display
 * helpers touch a text box only as far as its content requires.
 */
#include "screens/trade/WarehouseParts.h"

#include "Frontend2D/TextFormat.h"
#include "Simulation/CGoods.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CGewerbe.h"

#include "screens/trade/TradeScreenParts.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/VelLibEngine.h"
#include "Support/CFont.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace NWarehousePages {

float DailyChange(const CKontor& office, std::uint8_t good)
{
    const CGoods& goods = office.GetGoods();
    // The subtraction is done in whole units and only the result becomes a fraction: production of
    // 3 * FASS against a use of FASS gives 2.0, and the reverse gives -2.0.
    const std::int32_t units = goods.GetDailyProduction(good) - goods.GetDailyRawMaterials(good);
    return FASS > 0 ? float(units) / float(FASS) : 0.0f;
}

bool ShowDailyChange(NVelLib::CTextBoxEx* box, float change, std::uint32_t rise, std::uint32_t fall)
{
    if (box == nullptr)
        return false;
    if (change == 0.0f) {
        // An already empty box is left alone, which saves the new layout on each refresh.
        if (!box->Text().empty()) {
            box->Text(std::u16string());
            box->FuncCreateSubDrawables();
        }
        return false;
    }
    const bool up = change > 0.0f;
    // The symbol carries the sign, so the number is formatted as a magnitude: -1.5 becomes symbol
    // 18 followed by 1.5.
    const std::u16string text =
        FillText("IDTM_FORMAT_LAGER_ZUWACHS", {InTextSymbol(up ? 17 : 18), FormatDecimal(up ? change : -change, 1)});
    const std::uint32_t colour = up ? rise : fall;
    if (box->Text() != text || box->Colour(0) != colour) {
        box->Colour(0, colour);
        box->Text(text);
        box->FuncCreateSubDrawables();
    }
    return !text.empty();
}

std::u16string StockText(const CKontor& office, std::uint8_t good)
{
    const std::int32_t barrels = office.GetGoods().GetBarrels(good);
    if (barrels < 1)
        return std::u16string();
    return FillText("IDTM_FORMAT_LAGER_GOOD",
                    {FormatBarrels(barrels, false), FormatGoldInText(office.GetRoundedGoodsValue(good), false)});
}

SHoldingRow HoldingRow(const CKontor& office, EHolding row)
{
    const CKontorLink& link = office.GetLink();
    const std::int32_t houses = link.houses;
    const std::int32_t enterprises = link.workshops;
    switch (row) {
    case WAREHOUSES: {
        // Unfinished warehouses count and cost like finished ones: 2 finished and 1 unfinished
        // show 3 and cost 150.
        const std::int32_t n = std::int32_t(link.warehouses) + link.warehousesUnfinished;
        return {FormatNumber(n, true), FormatGoldInText(n * COST_PER_BUILDING, false)};
    }
    case STORAGE: {
        // Rounded up, so a single unit already occupies one barrel. The 64-bit result is capped
        // before it is narrowed for the text.
        const std::int64_t stored = FASS > 0 ? (office.GetGoods().GetTotal() + FASS - 1) / FASS : 0;
        return {FormatRelation(std::int32_t(std::min<std::int64_t>(stored, INT32_MAX)), link.GetCapacity()),
                FormatGoldInText(office.GetOverflowBarrels(), false)};
    }
    case HOUSES:
        return {FormatNumber(houses, true), FormatGoldInText(houses * COST_PER_BUILDING, false)};
    case RESIDENTS:
        // The product is formed before the shift, in 1/256 gold: 100 tenants give 100 * 256 >> 8 =
        // 100.
        return {FormatRelation(link.tenants, houses * PEOPLE_PER_HOUSE),
                FormatGoldInText(std::int32_t(link.tenants) * RENT_PER_PERSON >> 8, false)};
    case ENTERPRISES:
        return {FormatNumber(enterprises, true), FormatGoldInText(enterprises * COST_PER_BUILDING, false)};
    case WORKERS:
    default: {
        const CKontorGewerbe& staff = office.GetEnterprises();
        const std::int32_t paid = staff.GetWorkers();
        // The multiplication runs in 64 bits so that factor times workers cannot overflow before
        // the shift scales it down.
        return {FormatRelation(paid, paid + staff.GetFreeJobs()),
                FormatGoldInText(std::int32_t(std::int64_t(GetDayFactor(office.GetTown())) * paid >> 8), false)};
    }
    }
}

void ShowFittingCaption(NVelLib::CTextBox* caption, NVelLib::CTextBox* small, const std::u16string& title)
{
    if (caption == nullptr || small == nullptr)
        return;
    int w = 0, h = 0;
    caption->Size(w, h);
    const NVelLib::CFont* font = caption->Font().Get();
    // Without a font or a title there is nothing to measure, and the normal caption is used. The
    // width is compared by magnitude, so a negative size works too.
    const bool wide =
        font != nullptr && !title.empty() && font->GetStrLen(NVelLib::g_pRenderer2D, title.c_str()) > std::abs(w);
    NVelLib::CTextBox* shown = wide ? small : caption;
    NTradeScreens::SetBoxText(shown, title);
    shown->Show(true);
    (wide ? caption : small)->Show(false);
}

}  // namespace NWarehousePages
