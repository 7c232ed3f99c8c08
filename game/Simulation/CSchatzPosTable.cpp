/*
 * Reads two site tables from an ini file and answers lookups by index or by kind. LoadSites
 * rebuilds both tables and so resets the use counters, which means sites can be marked taken only
 * after it. PickFreeRandomOfKind merely chooses; the site stays free until TakeNewTownSite counts
 * the use.
 */
#include "Simulation/CSchatzPosTable.h"

#include "Simulation/Towns/ProductionData.h"
#include "Support/CIniFile.h"

#include <cstdio>
#include <exception>

namespace {

std::vector<CSchatzPosTable::SSite> g_approach;
std::vector<CSchatzPosTable::SSite> g_newTownSites;

void ReadSection(const NVelLib::CIniFile& ini, const char* section, std::vector<CSchatzPosTable::SSite>& out)
{
    out.clear();
    const std::uint32_t n = ini.GetPrivateProfileIntA(section, "Anzahl", 0);
    for (std::uint32_t i = 0; i < n && i < 1024; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "Pos%u", i);
        char text[64] = {};
        ini.GetPrivateProfileStringA(section, key, "", text, sizeof text);
        unsigned x = 0, y = 0, kind = 0;
        // The limits also keep both values within int16, and a negative number wraps to a huge
        // unsigned one and is dropped. A skipped entry uses up no index: if Pos1 is malformed,
        // Pos2 lands at index 1.
        if (std::sscanf(text, "%u,%u,%u", &x, &y, &kind) != 3 || x >= 4864 || y >= 3840)
            continue;
        CSchatzPosTable::SSite site;
        site.pos = MapPos{std::int16_t(x), std::int16_t(y)};
        site.kind = std::uint8_t(kind);
        out.push_back(site);
    }
}

}  // namespace

std::uint16_t CSchatzPosTable::GetCount()
{
    return 0;
}

MapPos CSchatzPosTable::GetPos(std::uint16_t /*index*/)
{
    return MapPos::Invalid();
}

std::uint16_t CSchatzPosTable::DrawIndex(std::uint32_t random)
{
    const std::uint16_t count = GetCount();
    // The check avoids a modulo by zero; the 0 for an empty table names no entry.
    return count != 0 ? std::uint16_t(random % count) : 0;
}

void CSchatzPosTable::LoadSites()
{
    ClearSites();
    try {
        const auto ini = NProduction::OpenDataIni(INI_FILE);
        ReadSection(*ini, "AnfahrPos", g_approach);
        ReadSection(*ini, "ButtonPos", g_newTownSites);
    } catch (const std::exception&) {
        // A failure in the second section also discards the first, so the tables are never left
        // half loaded.
        ClearSites();
    }
}

void CSchatzPosTable::ClearSites()
{
    g_approach.clear();
    g_newTownSites.clear();
}

bool CSchatzPosTable::GetTownSite(std::uint32_t index, MapPos& out)
{
    if (index >= g_approach.size())
        return false;
    out = g_approach[index].pos;
    return true;
}

const std::vector<CSchatzPosTable::SSite>& CSchatzPosTable::GetNewTownSites()
{
    return g_newTownSites;
}

std::uint16_t CSchatzPosTable::PickFreeRandomOfKind(std::uint8_t kind, std::uint32_t random)
{
    std::vector<std::uint16_t> free;
    for (std::size_t i = 0; i < g_newTownSites.size(); ++i)
        if (g_newTownSites[i].kind == kind && g_newTownSites[i].uses == 0)
            free.push_back(std::uint16_t(i));
    // With free sites 2, 5 and 9 and random 7, 7 % 3 = 1 picks site 5.
    return free.empty() ? NONE : free[random % free.size()];
}

void CSchatzPosTable::TakeNewTownSite(std::uint16_t index)
{
    // Stopping at 250 keeps the 8-bit counter from wrapping to 0, which would make the site look
    // free again.
    if (index < g_newTownSites.size() && g_newTownSites[index].uses < 250)
        ++g_newTownSites[index].uses;
}
