/*
 * Turns the sections of the town ini file into records indexed by town number, and hands their
 * supply values to the running game. The fixed name table links the two: a name's position is the
 * town number, and the name is the section that is read. The getters answer a number without a
 * record with a fallback value instead of failing. InstallSupply copies from the loaded records,
 * so they must be read before it runs; after that the supply table no longer depends on the list.
 */
#include "Simulation/Towns/CTownData.h"

#include "Simulation/Towns/ProductionData.h"
#include "Support/CIniFile.h"

#include "OrvaneException.h"

#include <algorithm>
#include <cstdio>

namespace NTownData {

namespace {
// The order is part of the data: Georgetown at 59 is the last start town and RioGrande at 60 the
// first later site. Moving a name gives its section to another town number.
const char* const kTownNames[] = {
    "CorpusChristi",  "NewOrleans",   "Biloxi",        "Pensacola",    "PortStJoe",   "Tampa",         "FloridaKeys",
    "Tampico",        "VeraCruz",     "VillaHermosa",  "Campeche",     "Sisal",       "Cancun",        "Belize",
    "Roatan",         "CharlesFort",  "FortCaroline",  "StAugustine",  "GrandBahama", "Eleuthera",     "Nassau",
    "CatIsland",      "CharlesTowne", "NombreDeDios",  "Evangelista",  "Havana",      "Trinidad",      "Andross",
    "Gibara",         "Santiago",     "Tortuga",       "PortauPrince", "TurkIslands", "Isabella",      "SantoDomingo",
    "SanJuan",        "StThome",      "StMartin",      "StKitts",      "Antigua",     "Guadeloupe",    "Grenada",
    "StLucia",        "Martinique",   "Barbados",      "Providence",   "Cayman",      "Tidemark",      "Cartagena",
    "SantaMarta",     "Maracaibo",    "Gibraltar",     "Coro",         "Curacao",     "PuertoCabello", "Caracas",
    "Margarita",      "PuertoSanto",  "PortofSpain",   "Georgetown",   "RioGrande",   "Magdelaine",    "Carlos",
    "VillaRica",      "Valladolid",   "SanThoma",      "Otchaqua",     "Savannah",    "SantaClara",    "Manzanillo",
    "PetitTrou",      "LosMorillas",  "PuertoCabezas", "PuertoBello",  "Riohacha",    "Barcelona",
    "N_Piratenhorst",  // end entry
};
constexpr unsigned kTableEntries = sizeof(kTownNames) / sizeof(kTownNames[0]);
}  // namespace

const char* GetTownName(unsigned number)
{
    return number < kTableEntries ? kTownNames[number] : nullptr;
}

unsigned CountTownNames()
{
    // The end entry stops the count before the end of the array, so the count is one less than
    // kTableEntries and no record is read for that entry.
    unsigned n = 0;
    while (n < kTableEntries && kTownNames[n][0] != '\0' && kTownNames[n][1] != '_')
        ++n;
    return n;
}

}  // namespace NTownData

uint8_t CTownDataList::GetWare(unsigned town, unsigned i) const
{
    const CTownData* r = GetRecord(town);
    // A missing town or slot gives 20 here, while the table, nation and side getters below give
    // 255.
    return (r && i < 5) ? r->goods[i] : 20;
}

uint8_t CTownDataList::GetStartSites(unsigned town, unsigned i) const
{
    const CTownData* r = GetRecord(town);
    return (r && i < 5) ? r->startSites[i] : 0;
}

void CTownDataList::AddStartSite(unsigned town, unsigned i)
{
    if (town >= m_records.size() || i >= 5)
        return;
    // The count stays at 255 instead of wrapping to 0. The ini reader does not fill these counts,
    // so each new read of the file starts them at 0 again.
    uint8_t& sites = m_records[town].startSites[i];
    if (sites != 255)
        ++sites;
}

uint8_t CTownDataList::GetTableIndex(unsigned town) const
{
    const CTownData* r = GetRecord(town);
    return r ? r->tableIndex : 255;
}

uint8_t CTownDataList::GetNation(unsigned town) const
{
    const CTownData* r = GetRecord(town);
    return r ? r->nation : 255;
}

uint8_t CTownDataList::GetSeaSide(unsigned town) const
{
    const CTownData* r = GetRecord(town);
    return r ? r->seaSide : 255;
}

uint8_t CTownDataList::GetShipSide(unsigned town) const
{
    const CTownData* r = GetRecord(town);
    return r ? r->shipSide : 255;
}

int32_t CTownDataList::GetRegion(unsigned town) const
{
    const CTownData* r = GetRecord(town);
    // The fallback 4 is also what the reader stores for a region outside 0-3, so a caller can't
    // tell the two cases apart. GetMiniRegion does the same with 8.
    return r ? r->region : 4;
}

int32_t CTownDataList::GetMiniRegion(unsigned town) const
{
    const CTownData* r = GetRecord(town);
    return r ? r->miniRegion : 8;
}

bool CTownDataList::IsGovernorSeat(unsigned town) const
{
    const CTownData* r = GetRecord(town);
    return r && r->seat == 1;
}

bool CTownDataList::IsViceroySeat(unsigned town) const
{
    const CTownData* r = GetRecord(town);
    return r && r->seat == 2;
}

void CTownDataList::LoadStaedteIni()
{
    ReadFrom(*NProduction::OpenDataIni(NTownData::kStaedteIni));
}

namespace {
CTownData ReadTownRecord(const NVelLib::CIniFile& ini, const char* section)
{
    CTownData r;
    const auto readInt = [&](const char* key, uint32_t def) { return ini.GetPrivateProfileIntA(section, key, def); };
    // The cast to signed lets a negative entry fail the range test and become 4.
    const auto region = static_cast<int32_t>(readInt("R", 4));
    r.region = region >= 0 && region <= 3 ? region : 4;
    const auto mini = static_cast<int32_t>(readInt("M", 8));
    r.miniRegion = mini >= 0 && mini <= 7 ? mini : 8;
    for (unsigned i = 0; i < 5; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "Ware%u", i + 1);
        char text[64] = {};
        ini.GetPrivateProfileStringA(section, key, "", text, sizeof text);
        r.goods[i] = NProduction::GoodIndexFromName(text);
    }
    r.tableIndex = static_cast<uint8_t>(readInt("TFKurs", 255));
    char nation[64] = {};
    ini.GetPrivateProfileStringA(section, "Nation", "", nation, sizeof nation);
    r.nation = NProduction::NationIndexFromName(nation);
    r.seaSide = static_cast<uint8_t>(readInt("SeaSide", 255) & 7);
    // A missing ShipSide takes the sea side, which passes the neighbour test below with a
    // difference of 0.
    const auto ship = static_cast<uint8_t>(readInt("ShipSide", r.seaSide) & 7);
    // The sides form a ring of eight, so the difference is taken modulo 8: sea side 7 and ship
    // side 0 give 1 and are neighbours, while 2 and 5 give 3 and the ship side falls back to 2.
    const unsigned diff = (ship - r.seaSide + 8u) % 8u;
    r.shipSide = (diff == 0 || diff == 1 || diff == 7) ? ship : r.seaSide;
    // The governor key is tested first and wins when a section sets both.
    if (readInt("Gouverneur", 0) != 0)
        r.seat = 1;
    else if (readInt("Vizekoenig", 0) != 0)
        r.seat = 2;
    // The supply values: read as signed numbers, refused outside their ranges.
    const auto inRange = [&](const char* key, int64_t def, int64_t low, int64_t high) {
        // The value is widened after the signed cast, so a negative entry is compared and reported
        // as negative. The defaults passed below lie inside their ranges, so a missing key never
        // refuses the file.
        const int64_t v = static_cast<int32_t>(readInt(key, static_cast<uint32_t>(def)));
        if (v < low || v > high)
            throw NOrvane::CException(0, "CTownDataList::ReadFrom - %s: %s %lld is not within %lld-%lld", section, key,
                                      static_cast<long long>(v), static_cast<long long>(low),
                                      static_cast<long long>(high));
        return v;
    };
    r.typeFlags = static_cast<uint8_t>(inRange("Typ", 0, 0, NTownData::kTypeFlagsMask));
    r.supplyDays = static_cast<uint16_t>(
        inRange("Versorgung", r.supplyDays, NTownData::kSupplyDaysMin, NTownData::kSupplyDaysMax));
    for (unsigned g = NTownData::kFirstHomeGood; g <= NTownData::kLastHomeGood; ++g) {
        char key[12];
        std::snprintf(key, sizeof key, "Heimat%u", g);
        // The array starts at good 12: Heimat12 goes to entry 0 and Heimat18 to entry 6.
        r.homeTrade[g - NTownData::kFirstHomeGood] = static_cast<int32_t>(inRange(key, 0, 0, NTownData::kHomeTradeMax));
    }
    return r;
}
}  // namespace

void CTownDataList::ReadFrom(const NVelLib::CIniFile& ini)
{
    // Read into a list of its own first: a refused file leaves the records as they were.
    const unsigned count = NTownData::CountTownNames();
    std::vector<CTownData> records(count);
    for (unsigned t = 0; t < count; ++t)
        records[t] = ReadTownRecord(ini, NTownData::GetTownName(t));
    // The old records are freed when this function returns, so a pointer taken from GetRecord
    // before the call must not be used after it.
    m_records.swap(records);
}

namespace NTownData {

namespace {
// Built on first use, so the table exists whichever of the functions below is called first.
std::vector<STownSupply>& SupplyTable()
{
    static std::vector<STownSupply> table;
    return table;
}
}  // namespace

void InstallSupply(const CTownDataList& towns)
{
    // The new table is filled completely before the swap and replaces the old one as a whole;
    // entries of an earlier, longer list do not remain.
    std::vector<STownSupply> table(towns.GetCount());
    for (unsigned t = 0; t < towns.GetCount(); ++t) {
        const CTownData& r = *towns.GetRecord(t);
        table[t].typeFlags = r.typeFlags;
        // Days become ticks at 256 to the day: the default of 90 days gives 23040.
        table[t].interval = uint32_t(r.supplyDays) * 256;
        std::copy(std::begin(r.homeTrade), std::end(r.homeTrade), table[t].homeTrade);
    }
    SupplyTable().swap(table);
}

void ClearSupply()
{
    SupplyTable().clear();
}

// The reference points into the table, so it must not be kept across InstallSupply or ClearSupply.
// For a number without an entry the interval is 0, which a caller must not divide by.
const STownSupply& GetSupply(unsigned number)
{
    static const STownSupply none;
    const auto& table = SupplyTable();
    return number < table.size() ? table[number] : none;
}

}  // namespace NTownData
