#include "Simulation/Towns/CTownData.h"

namespace NTownData {

namespace {
const char* const kTownNames[] = {
    "CorpusChristi", "NewOrleans", "Biloxi", "Pensacola", "PortStJoe", "Tampa", "FloridaKeys",
    "Tampico", "VeraCruz", "VillaHermosa", "Campeche", "Sisal", "Cancun", "Belize", "Roatan",
    "CharlesFort", "FortCaroline", "StAugustine", "GrandBahama", "Eleuthera", "Nassau", "CatIsland",
    "CharlesTowne", "NombreDeDios", "Evangelista", "Havana", "Trinidad", "Andross", "Gibara",
    "Santiago", "Tortuga", "PortauPrince", "TurkIslands", "Isabella", "SantoDomingo", "SanJuan",
    "StThome", "StMartin", "StKitts", "Antigua", "Guadeloupe", "Grenada", "StLucia", "Martinique",
    "Barbados", "Providence", "Cayman", "Tidemark", "Cartagena", "SantaMarta", "Maracaibo",
    "Gibraltar", "Coro", "Curacao", "PuertoCabello", "Caracas", "Margarita", "PuertoSanto",
    "PortofSpain", "Georgetown", "RioGrande", "Magdelaine", "Carlos", "VillaRica", "Valladolid",
    "SanThoma", "Otchaqua", "Savannah", "SantaClara", "Manzanillo", "PetitTrou", "LosMorillas",
    "PuertoCabezas", "PuertoBello", "Riohacha", "Barcelona",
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
    unsigned n = 0;
    while (n < kTableEntries && kTownNames[n][0] != '\0' && kTownNames[n][1] != '_')
        ++n;
    return n;
}

}  // namespace NTownData

uint8_t CTownDataList::GetWare(unsigned town, unsigned i) const
{
    const CTownData* r = GetRecord(town);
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
