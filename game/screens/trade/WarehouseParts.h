// What the warehouse and town pages share: the office's net daily change of a good in barrels and
// the box that shows it, the office's stock text, and a title in the caption that it fits.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>

namespace NVelLib {
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib
class CKontor;

namespace NWarehousePages {

// Goods with a row on the warehouse pages (settlers have none).
constexpr int GOOD_ROWS = 19;

// The office's production of the good less its raw-material use, in barrels a day.
float DailyChange(const CKontor& office, std::uint8_t good);
// The change with its plus or minus symbol in the rise or fall colour; a change of 0 empties the
// box and leaves its colour and visibility. The box is laid out again only when its text or
// colour changes. True when the box got a text.
bool ShowDailyChange(NVelLib::CTextBoxEx* box, float change, std::uint32_t rise, std::uint32_t fall);
// Whole barrels and the good's average value; empty under one barrel.
std::u16string StockText(const CKontor& office, std::uint8_t good);

// The rows of an office's holdings with their daily costs, as the overview and the palace show
// them; the figures are those of the office's business record.
enum EHolding { WAREHOUSES, STORAGE, HOUSES, RESIDENTS, ENTERPRISES, WORKERS };
constexpr std::int32_t COST_PER_BUILDING = 50;
constexpr std::int32_t PEOPLE_PER_HOUSE = 120;
constexpr std::int32_t RENT_PER_PERSON = 256;
struct SHoldingRow {
    std::u16string value;
    std::u16string cost;
};
SHoldingRow HoldingRow(const CKontor& office, EHolding row);

// The title goes to the caption when it fits its width in the caption's font, else to the small
// caption; the one that shows it is shown, the other hidden.
void ShowFittingCaption(NVelLib::CTextBox* caption, NVelLib::CTextBox* small, const std::u16string& title);

}  // namespace NWarehousePages
