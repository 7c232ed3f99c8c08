/*
 * Answers questions about building types 0-31 from arrays indexed by the type number. The wood,
 * bricks, days and cost sit in one static table that LoadBuildingGoods fills from the ini file;
 * the list cost reads them from there, so it is 0 until the file is loaded. View codes and field
 * codes are constants and need no loading. The lookups check the type first and answer an unknown
 * one with nullptr, 0 or false.
 */
#include "Simulation/Towns/BuildingGoods.h"

#include "Simulation/CTradePrice.h"
#include "Simulation/Towns/ProductionData.h"
#include "Support/CIniFile.h"

namespace NBuildings {

namespace {
// Indexed by type, so the order is fixed. The six house levels share one section and therefore get
// equal goods, days and cost. The second name is split into two literals because the "c" after
// \xFC is a hex digit and would otherwise be read as part of the escape.
const char* const kSections[kTypes] = {
    "Weizen",
    "Fr\xFC"
    "chte",
    "Holz",
    "Lehmziegel",
    "Mais",
    "Zucker",
    "Baumwolle",
    "Hanf",
    "Fleisch",
    "Kleidung",
    "Seile",
    "Rum",
    "Kaffee",
    "Kakao",
    "Farbstoffe",
    "Tabak",
    "Wohnhaus",
    "Wohnhaus",
    "Wohnhaus",
    "Wohnhaus",
    "Wohnhaus",
    "Wohnhaus",
    "Lagerhaus",
    "Schule",
    "Spital",
    "Markt",
    "Hafenturm",
    "Kneipe",
    "Werft",
    "Kirche",
    "Stadtplatz",
    "Baum",
};
const std::uint8_t kViewCodes[kTypes] = {71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86,
                                         63, 64, 65, 66, 67, 68, 60, 59, 61, 41, 39, 33, 34, 30, 26, 5};
// Field object code and variants of the production types 0-15 (0 for workshops).
const std::uint8_t kFieldCodes[16] = {90, 91, 0, 0, 92, 93, 94, 95, 0, 0, 0, 0, 96, 97, 98, 99};
// Parallel to kFieldCodes: a type with code 0 there has 0 variants here.
const std::uint8_t kFieldVariants[16] = {5, 2, 0, 0, 6, 5, 6, 4, 0, 0, 0, 0, 6, 5, 4, 4};

std::uint8_t g_houseLevelDelay = 1;
}  // namespace

SBuildingGoods& Table()
{
    static SBuildingGoods table{};
    return table;
}

const char* GetSectionName(unsigned type)
{
    return type < kTypes ? kSections[type] : nullptr;
}

void ReadBuildingGoods(const NVelLib::CIniFile& ini)
{
    SBuildingGoods& t = Table();
    // Cleared first, so nothing of an earlier read survives; a missing key also gives 0.
    t = SBuildingGoods{};
    for (unsigned type = 0; type < kTypes; ++type) {
        const char* s = kSections[type];
        // The casts keep only the low bits, so wood, bricks and days must lie within 0-255 and the
        // cost within 0-65535; 256 barrels would be stored as 0.
        t.wood[type] = static_cast<std::uint8_t>(ini.GetPrivateProfileIntA(s, "HOLZ", 0));
        t.bricks[type] = static_cast<std::uint8_t>(ini.GetPrivateProfileIntA(s, "ZIEGEL", 0));
        t.days[type] = static_cast<std::uint8_t>(ini.GetPrivateProfileIntA(s, "BAUTAGE", 0));
        t.cost[type] = static_cast<std::uint16_t>(ini.GetPrivateProfileIntA(s, "BAUKOSTEN", 0));
    }
}

void LoadBuildingGoods()
{
    // Throws before anything is changed when the file cannot be opened.
    const auto ini = NProduction::OpenDataIni(kBauwarenIni);
    ReadBuildingGoods(*ini);
}

std::int32_t GetBuildingListCost(unsigned type)
{
    if (type >= kTypes)
        return 0;
    const SBuildingGoods& t = Table();
    // Goods 2 and 3 are wood and bricks. With 10 wood at a base price of 60, 5 bricks at 80 and a
    // cost of 1000 the result is 600 + 400 + 1000 = 2000.
    return std::int32_t(t.wood[type]) * CTradePrice::GetBasePrice(2) +
           std::int32_t(t.bricks[type]) * CTradePrice::GetBasePrice(3) + t.cost[type];
}

std::uint8_t GetViewCode(unsigned type)
{
    return type < kTypes ? kViewCodes[type] : 0;
}

std::uint8_t GetTypeOfViewCode(unsigned code)
{
    // No code occurs twice in kViewCodes, so the first match is the only one: code 63 gives type
    // 16.
    for (unsigned type = 0; type < kTypes; ++type)
        if (kViewCodes[type] == code)
            return std::uint8_t(type);
    return kNoType;
}

bool IsPlantation(unsigned type)
{
    // The field code alone separates the two production groups: type 4 has code 92 and is a
    // plantation, type 3 has 0 and is a workshop. Types from 16 up are neither.
    return type < 16 && kFieldCodes[type] != 0;
}

bool IsWorkshop(unsigned type)
{
    return type < 16 && kFieldCodes[type] == 0;
}

bool IsHouse(unsigned type)
{
    return type >= TYPE_HOUSE && type <= TYPE_HOUSE_TOP;
}

std::uint8_t GetFieldCode(unsigned type)
{
    return type < 16 ? kFieldCodes[type] : 0;
}

std::uint8_t GetFieldVariants(unsigned type)
{
    return type < 16 ? kFieldVariants[type] : 0;
}

std::uint8_t GetHouseLevelDelay()
{
    return g_houseLevelDelay;
}

void SetHouseLevelDelay(std::uint8_t days)
{
    g_houseLevelDelay = days;
}

}  // namespace NBuildings
