// What the warehouse pages share: the office's net daily change of a good in barrels and the box
// that shows it, and the numbered control names of their rows.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>

namespace NVelLib {
class CTextBoxEx;
}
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

}  // namespace NWarehousePages
