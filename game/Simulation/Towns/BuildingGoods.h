// The building types 0-31 and their building goods from "./Data/bauwaren.ini": wood and bricks
// in barrels, construction days and money cost per type, the town-view object code of each type
// and the field objects of the plantations.
#pragma once

#include <cstdint>

namespace NVelLib {
class CIniFile;
}

namespace NBuildings {

constexpr unsigned kTypes = 32;
constexpr std::uint8_t kNoType = 255;

// Type numbers with a name of their own.
enum EType : std::uint8_t {
    TYPE_HOUSE = 16,  // 16-21: houses of levels 1-6
    TYPE_HOUSE_TOP = 21,
    TYPE_WAREHOUSE = 22,
    TYPE_SCHOOL = 23,
    TYPE_HOSPITAL = 24,
    TYPE_MARKET = 25,
    TYPE_TOWER = 26,
    TYPE_TAVERN = 27,
    TYPE_SHIPYARD = 28,
    TYPE_CHURCH = 29,
    TYPE_SQUARE = 30,
    TYPE_TREE = 31,
};

struct SBuildingGoods {
    std::uint8_t wood[kTypes];  // HOLZ, barrels
    std::uint8_t bricks[kTypes];  // ZIEGEL, barrels
    std::uint8_t days[kTypes];  // BAUTAGE
    std::uint16_t cost[kTypes];  // BAUKOSTEN
};
// The process-wide table; all 0 until the file is read.
SBuildingGoods& Table();

// The section of a type in the file ("Wohnhaus" for 16-21); nullptr above 31.
const char* GetSectionName(unsigned type);

// Reads "./Data/bauwaren.ini". A file that cannot be opened throws and leaves the table as it
// was; the table is cleared only once the file is open.
void LoadBuildingGoods();
void ReadBuildingGoods(const NVelLib::CIniFile& ini);
constexpr const char* kBauwarenIni = "./Data/bauwaren.ini";

// HOLZ x base price of wood + ZIEGEL x base price of bricks + BAUKOSTEN; 0 above 31.
std::int32_t GetBuildingListCost(unsigned type);

// The town-view object code of a type; the type of a code, 255 when no type has it.
std::uint8_t GetViewCode(unsigned type);
std::uint8_t GetTypeOfViewCode(unsigned code);

// Plantations: the production types with fields (0, 1, 4-7, 12-15).
bool IsPlantation(unsigned type);
// Workshops: production types without fields (2, 3, 8-11).
bool IsWorkshop(unsigned type);
bool IsHouse(unsigned type);
// The field object code of a plantation type (0 for others) and its number of field variants.
std::uint8_t GetFieldCode(unsigned type);
std::uint8_t GetFieldVariants(unsigned type);

// The house-level delay: 1 at start and after a reset, 20 once the player has been created.
std::uint8_t GetHouseLevelDelay();
void SetHouseLevelDelay(std::uint8_t days);

}  // namespace NBuildings
