// The production data of "./Data/waren.ini": workers, output and raw material of the 16 workshop
// goods, the population's consumption rates, and the name matching of goods and nation keys.
// Process-wide tables, written only while a game is started or loaded.
#pragma once

#include <cstdint>
#include <memory>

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

namespace NVelLib {
class CIniFile;
}

namespace NProduction {

// The production tables, indexed by good 0-15 (see LoadWarenIni).
struct SProductionTables {
    uint8_t workersPerWorkshop[kWorkshopGoods];
    uint16_t outputPerWorker[kWorkshopGoods];  // units per worker and day
    uint16_t rawPerOutput[kWorkshopGoods];  // raw units per FASS units produced
    uint8_t rawGood[kWorkshopGoods];  // 255: none
    int32_t consumptionRate[kGoods];  // 16.16 units per inhabitant and day; good 19: 0
};
SProductionTables& Tables();

// Reads "./Data/waren.ini": FASS, [Gewerbe] and [Rohstoff]. Values that would divide by zero
// later are refused and leave the defaults: FASS below 1 keeps 1000, workers outside 1-255 or an
// output of 0 or less keep the good's defaults.
void LoadWarenIni();
// Reads [Warenbedarf] of "./Data/waren.ini" into the consumption rates.
void LoadConsumptionRates();
// The same from an ini file already opened.
void ReadWarenIni(const NVelLib::CIniFile& ini);
void ReadConsumptionRates(const NVelLib::CIniFile& ini);

// The data file's name as the game opens it.
constexpr const char* kWarenIni = "./Data/waren.ini";

// Opens a data ini file of the data archives; throws NOrvane::CException naming the file when it
// is missing or empty.
std::unique_ptr<NVelLib::CIniFile> OpenDataIni(const char* name);

// Throws NOrvane::CException naming the file and the section when the file lacks that section
// of the goods table (base prices "SWP", workshops "Gewerbe", consumption "Warenbedarf"): a
// damaged or foreign file, which the game does not run on.
void CheckGoodsTable(const NVelLib::CIniFile& ini, const char* name, const char* section);
// Opens "./Data/waren.ini" for the reader of that section and checks it so.
std::unique_ptr<NVelLib::CIniFile> OpenGoodsTable(const char* section);

// The base stock of a good in units added to its thresholds (no extra base in this data set).
int32_t GetBaseStock(unsigned good);
// Daily output of one workshop of kind k in units (0 above 15).
int32_t GetWorkshopOutput(unsigned kind);

}  // namespace NProduction
