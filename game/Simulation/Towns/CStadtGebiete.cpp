/*
 * Steers where a town's new buildings go, so that buildings of one type gather in the same places.
 * Build lays the district grid over a house map, and FindBuildingPlot then picks a district that
 * suits the type, has the map search for a plot near it and records the use in the district's type
 * and fill. A district whose fill reaches three raises the full flag, which TakeFullDistrict works
 * off one district at a time. The grid must be built or read before plots are sought by district;
 * with no district the search starts at the map's centre.
 */
#include "Simulation/Towns/CStadtGebiete.h"

#include "Simulation/CWelt.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CHouseMap.h"

#include <new>
#include <vector>

void CStadtGebiete::Clear()
{
    m_entries.reset();
    m_count = 0;
    m_full = 0;
}

// Throws away the earlier districts and their fills. Eight columns by seven rows give at most 56
// districts, which is MAX_ENTRIES; points without enough plots get no entry.
void CStadtGebiete::Build(const CHouseMap& map)
{
    Clear();
    m_entries.reset(new SEntry[MAX_ENTRIES]);
    for (const int x : {7, 23, 39, 55, 71, 87, 103, 119})
        for (const int y : {15, 47, 79, 111, 143, 175, 207})
            if (map.HasEnoughPlots(x, y))
                m_entries[m_count++] = {std::uint8_t(x), std::uint8_t(y), FREE, 0};
    for (const auto& gate : map.gates) {
        if (gate.x >= CHouseMap::W || gate.y >= CHouseMap::H)
            continue;
        int best = -1, bestValue = 0;
        for (unsigned i = 0; i < m_count; ++i) {
            const int dx = 2 * (int(gate.x) - m_entries[i].x);
            const int dy = int(gate.y) - m_entries[i].y;
            const int value = dx > dy ? dx : dy;
            if (best < 0 || value < bestValue) {
                best = int(i);
                bestValue = value;
            }
        }
        // A district near a gate is kept for houses. One already claimed by another gate stays as
        // it is.
        if (best >= 0 && (m_entries[best].type == FREE || m_entries[best].type == WORKSHOPS))
            m_entries[best].type = NBuildings::TYPE_HOUSE;
    }
    m_full = 0;
}

// Writes the plot into x and y. The first round may fail on a worn-out district and tries once
// more; the second round takes whatever plot the map finds, however far from its district.
bool CStadtGebiete::FindBuildingPlot(std::uint8_t& x, std::uint8_t& y, CHouseMap& map, std::uint8_t b)
{
    for (int round = 0; round < 2; ++round) {
        std::vector<unsigned> candidates;
        const bool workshop = NBuildings::IsWorkshop(b);
        for (unsigned i = 0; i < m_count; ++i) {
            const std::uint8_t t = m_entries[i].type;
            // A workshop also accepts a shared district, and a request for WORKSHOPS also accepts
            // a district that a single workshop type has claimed.
            if (t == b || (workshop && t == WORKSHOPS) || (b == WORKSHOPS && t < 16 && NBuildings::IsWorkshop(t)))
                candidates.push_back(i);
        }
        const bool house = NBuildings::IsHouse(b);
        // Houses spread sooner: with fewer than three districts of their own the free ones join
        // the draw, while other types turn to free ones only when they have none.
        if ((house && candidates.size() < 3) || (!house && candidates.empty()))
            for (unsigned i = 0; i < m_count; ++i)
                if (m_entries[i].type == FREE)
                    candidates.push_back(i);
        if (candidates.empty()) {
            int px = map.centre.x, py = map.centre.y;
            if (!map.FindPlot(px, py, false))
                return false;
            x = std::uint8_t(px);
            y = std::uint8_t(py);
            return true;
        }
        SEntry& e = m_entries[candidates[g_Welt.GetRandom().Next() % candidates.size()]];
        // The search starts up to one column and two rows off the grid point, so plots do not all
        // grow from the same cell.
        int px = int(e.x) - int(g_Welt.GetRandom().Next() % 3) + 1;
        int py = int(e.y) - int(g_Welt.GetRandom().Next() % 5) + 2;
        if (!map.FindPlot(px, py, false))
            return false;
        x = std::uint8_t(px);
        y = std::uint8_t(py);
        const int dx = px - e.x, dy = py - e.y;
        // The window is about one grid cell, 16 columns by 32 rows. A plot outside it means the
        // district has no room left nearby.
        if (dx >= -7 && dx <= 7 && dy >= -14 && dy <= 15) {
            if (e.type == FREE || e.type == WORKSHOPS)
                e.type = b;
            // Fill 4 passes both tests unchanged, so a district whose street is laid does not
            // raise the full flag again.
            if (e.fill < 3)
                ++e.fill;
            if (e.fill == 3)
                m_full = 1;
            return true;
        }
        if (round == 0)
            e.type = EXHAUSTED;
    }
    return true;
}

bool CStadtGebiete::TakeFullDistrict(std::uint8_t& x, std::uint8_t& y)
{
    int found = -1;
    unsigned full = 0;
    for (int i = int(m_count) - 1; i >= 0; --i)
        if (m_entries[i].fill == 3) {
            ++full;
            if (found < 0)
                found = i;
        }
    // The flag stays up only while another full district remains besides the one taken now.
    m_full = full > 1 ? 1 : 0;
    if (found < 0)
        return false;
    m_entries[found].fill = 4;
    x = m_entries[found].x;
    y = m_entries[found].y;
    return true;
}

// The count, the full flag and the districts (at most one per grid point).
template <class V>
void CStadtGebiete::Fields(V& v)
{
    if constexpr (V::IS_READER)
        Clear();
    std::uint8_t count = m_entries ? m_count : 0;
    std::uint8_t full = m_full;
    v.U8(count);
    v.U8(full);
    // More districts than the grid has points is a damaged block.
    v.AtMost(count, MAX_ENTRIES, MODULE, 190);
    v.Room(std::uint32_t(count) * 4, CMemStream::MODULE, CMemStream::SHORT_STREAM);
    if constexpr (V::IS_READER) {
        if (count > 0) {
            try {
                m_entries.reset(new SEntry[MAX_ENTRIES]);
            } catch (const std::bad_alloc&) {
                throw CLoadExeption(MODULE, 193);
            }
        }
    }
    for (unsigned i = 0; i < count; ++i) {
        SEntry& e = m_entries[i];
        v.U8(e.x);
        v.U8(e.y);
        v.U8(e.type);
        v.U8(e.fill);
    }
    // Set last: if the read throws before this, the count is still the 0 from Clear.
    if constexpr (V::IS_READER) {
        m_count = count;
        m_full = full;
    }
}

template void CStadtGebiete::Fields(CFieldWriter&);
template void CStadtGebiete::Fields(CFieldReader&);

void CStadtGebiete::Write(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CStadtGebiete::Read(CMemStream& s)
{
    ReadFields(s, NSaveFields::NEWEST, *this);
}
