// The town records of "Data/staedte.ini": one record per fixed town number, read at a new game
// and when a town is founded, and the fixed table of town names that name the file's sections.
#pragma once

#include <cstdint>
#include <vector>

namespace NVelLib {
class CIniFile;
}

namespace NTownData {

constexpr const char* kStaedteIni = "Data/staedte.ini";

// Town numbers 0-59 are created at a new game, 60-75 are the sites of towns founded later.
constexpr unsigned kStartTowns = 60;
constexpr unsigned kTownSlots = 76;

// The section name of a town number; the table ends with an entry whose second character is '_'
// ("N_Piratenhorst"). nullptr above the end entry.
const char* GetTownName(unsigned number);
// The number of names before the end entry (76).
unsigned CountTownNames();

}  // namespace NTownData

// One town's record (24 bytes in the file's reader; kept field by field here).
struct CTownData {
    int32_t region = 4;  // "R": 0-3, anything else 4
    int32_t miniRegion = 8;  // "M": 0-7, anything else 8
    uint8_t goods[5] = {255, 255, 255, 255, 255};  // "Ware1".."Ware5"
    uint8_t startSites[5] = {0, 0, 0, 0, 0};  // start workshops handed out per slot
    uint8_t tableIndex = 255;  // "TFKurs"
    uint8_t nation = 255;  // "Nation"
    uint8_t seaSide = 7;  // "SeaSide" & 7
    uint8_t shipSide = 7;  // "ShipSide" & 7, the sea side or one of its neighbours
    uint8_t seat = 0;  // 1 governor seat, 2 viceroy seat, 0 none
    // The home country's supply of the town (see data/README.md):
    uint8_t typeFlags = 0;  // "Typ": 0x1 supplied from the home country, 0x2 convoy warning
    uint16_t supplyDays = 90;  // "Versorgung": days between two supply convoys
    int32_t homeTrade[7] = {};  // "Heimat12".."Heimat18": trade value in units of goods 12-18
};

// The list of town records, indexed by town number.
class CTownDataList {
public:
    // Opens "Data/staedte.ini", frees any previous records and reads one record per town name.
    // Throws NVelLib::CRMExceptionResNotAdded when the file is missing or empty.
    void LoadStaedteIni();
    // Reads one record per town name from an ini file already opened. A supply value out of its
    // range throws NOrvane::CException naming the town and the key, and keeps the records read
    // before.
    void ReadFrom(const NVelLib::CIniFile& ini);

    unsigned GetCount() const { return static_cast<unsigned>(m_records.size()); }
    const CTownData* GetRecord(unsigned town) const { return town < m_records.size() ? &m_records[town] : nullptr; }

    uint8_t GetWare(unsigned town, unsigned i) const;
    uint8_t GetStartSites(unsigned town, unsigned i) const;
    void AddStartSite(unsigned town, unsigned i);
    uint8_t GetTableIndex(unsigned town) const;
    uint8_t GetNation(unsigned town) const;
    uint8_t GetSeaSide(unsigned town) const;
    uint8_t GetShipSide(unsigned town) const;
    int32_t GetRegion(unsigned town) const;
    int32_t GetMiniRegion(unsigned town) const;
    bool IsGovernorSeat(unsigned town) const;
    bool IsViceroySeat(unsigned town) const;

    void Clear() { m_records.clear(); }
    void Free() { std::vector<CTownData>().swap(m_records); }

private:
    std::vector<CTownData> m_records;
};

namespace NTownData {

// The ranges the reader accepts; a value outside them refuses the whole file.
constexpr uint32_t kTypeFlagsMask = 0x3;
constexpr uint32_t kSupplyDaysMin = 1, kSupplyDaysMax = 730;
constexpr int32_t kHomeTradeMax = 10000000;
constexpr uint8_t kFirstHomeGood = 12, kLastHomeGood = 18;

// A town's supply values as the running game reads them: one entry per town number, taken from
// the town data at a new game and again when a savegame is loaded (they are not saved).
struct STownSupply {
    uint8_t typeFlags = 0;
    uint32_t interval = 0;  // in ticks
    int32_t homeTrade[7] = {};
};
void InstallSupply(const CTownDataList& towns);
void ClearSupply();
// The entry of a town number; all zero for a number without one.
const STownSupply& GetSupply(unsigned number);

}  // namespace NTownData
