// The production data of "./Data/waren.ini": workers, output and raw material of the 16 workshop
// goods, the population's consumption rates, and the name matching of goods and nation keys.
// Process-wide tables, written only while a game is started or loaded.
#pragma once

#include <cstdint>

namespace NProduction {

constexpr unsigned kWorkshopGoods = 16;  // goods 0-15 are made in workshops
constexpr unsigned kGoods = 20;
constexpr uint8_t kNoGood = 255;

// The key name of good 0-19 in the file's 8-bit code page ("Fr\xFCchte"); nullptr above 19.
const char* GetGoodKeyName(unsigned good);
// The key name of nation 0-3 ("England", "Frankreich", "Holland", "Spanien"); nullptr above 3.
const char* GetNationName(unsigned nation);

// 0-19, or 255: leading spaces skipped, the first good whose key name is a prefix of the text,
// letters A-Z compared without regard to case, every other character exactly.
uint8_t GoodIndexFromName(const char* text);
// 0-3 or 255, the same matching over the four nation names.
uint8_t NationIndexFromName(const char* text);

}  // namespace NProduction
