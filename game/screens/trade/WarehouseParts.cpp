#include "screens/trade/WarehouseParts.h"

#include "Frontend2D/TextFormat.h"
#include "Simulation/CGoods.h"
#include "Simulation/Kontor/CKontor.h"

#include "Drawables/CTextBoxEx.h"

namespace NWarehousePages {

float DailyChange(const CKontor& office, std::uint8_t good)
{
    const CGoods& goods = office.GetGoods();
    const std::int32_t units = goods.GetDailyProduction(good) - goods.GetDailyRawMaterials(good);
    return FASS > 0 ? float(units) / float(FASS) : 0.0f;
}

bool ShowDailyChange(NVelLib::CTextBoxEx* box, float change, std::uint32_t rise, std::uint32_t fall)
{
    if (box == nullptr)
        return false;
    if (change == 0.0f) {
        if (!box->Text().empty()) {
            box->Text(std::u16string());
            box->FuncCreateSubDrawables();
        }
        return false;
    }
    const bool up = change > 0.0f;
    const std::u16string text = FillText("IDTM_FORMAT_LAGER_ZUWACHS",
                                         {InTextSymbol(up ? 17 : 18), FormatDecimal(up ? change : -change, 1)});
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

}  // namespace NWarehousePages
