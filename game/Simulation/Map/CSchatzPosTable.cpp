/*
 * Fills the five position tables from the data files or the savegame and hands their points out
 * through use counters. Load parses a file section and appends its entries with Add, while Read
 * replaces a whole table from the stream. An entry with zero uses is free: ReservePos and AddUse
 * raise the counter, Release lowers it. The picking and searching methods consider free entries
 * only and do not reserve what they return, so the caller has to do that itself. Callers refer to
 * points by index, which holds because entries are only appended until the table is cleared or
 * read again.
 */
#include "Simulation/Map/CSchatzPosTable.h"

#include "OrvaneException.h"
#include "Simulation/CRandom.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/SaveFields.h"
#include "Support/CIniFile.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

// Never destroyed: islands that release their positions may outlive any static order.
CSchatzPosTable* const g_tables = new CSchatzPosTable[CSchatzPosTable::TYPES];

const char* FileOf(std::uint32_t type)
{
    // The comparison rests on the enum order: types 0 to 2 come from the town file, 3 and 4 from
    // the pirate file.
    return type <= CSchatzPosTable::TOWN_BUTTON ? CSchatzPosTable::TOWN_FILE : CSchatzPosTable::PIRATE_FILE;
}

const char* SectionOf(std::uint32_t type)
{
    switch (type) {
    case CSchatzPosTable::TREASURE:
        return "Positionen";
    case CSchatzPosTable::PIRATE_HIDEOUT:
        return "PiratenPositionen";
    case CSchatzPosTable::TOWN_BUTTON:
        return "ButtonPos";
    // Both approach types, 1 and 3, land here: their section has the same name in both files, and
    // FileOf tells them apart.
    default:
        return "AnfahrPos";
    }
}

}  // namespace

CSchatzPosTable& CSchatzPosTable::Of(std::uint32_t type)
{
    if (type >= TYPES)
        throw NOrvane::CException(0, "undefined SchatzPosType");
    return g_tables[type];
}

void CSchatzPosTable::ResetAll()
{
    for (std::uint32_t t = 0; t < TYPES; ++t)
        g_tables[t].Clear();
}

bool CSchatzPosTable::ParseEntry(std::uint32_t type, const char* text, SEntry& out)
{
    unsigned x = 0, y = 0, kind = 0;
    if (std::sscanf(text, "%u,%u,%u", &x, &y, &kind) != 3)
        return false;
    // Treasure coordinates are scaled by four and their kinds renumbered: "10,20,6" becomes x 40,
    // y 80, kind 2. Kinds other than 6, 4 and 2 become 0. The other tables take coordinates as
    // written and keep the low three bits of the kind, so 9 becomes 1.
    if (type == TREASURE) {
        out.x = std::int16_t(x * 4);
        out.y = std::int16_t(y * 4);
        out.kind = kind == 6 ? 2 : kind == 4 ? 6 : kind == 2 ? 4 : 0;
    } else {
        out.x = std::int16_t(x);
        out.y = std::int16_t(y);
        out.kind = std::uint8_t(kind & 7);
    }
    return true;
}

// Entries go behind those already in the table, so loading twice without a Clear doubles it. A
// value that does not parse is skipped, and later entries then sit at a lower index than the
// number in their key.
void CSchatzPosTable::Load(std::uint32_t type)
{
    CSchatzPosTable& table = Of(type);
    NVelLib::CIniFile ini;
    if (!ini.LoadRes(FileOf(type), nullptr))
        return;
    const char* section = SectionOf(type);
    const std::uint32_t n = ini.GetPrivateProfileIntA(section, "Anzahl", 0);
    for (std::uint32_t i = 0; i < n && i < NONE; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "Pos%u", i);
        char text[32];
        ini.GetPrivateProfileStringA(section, key, "", text, sizeof text);
        SEntry e;
        if (ParseEntry(type, text, e))
            table.Add(MapPos(e.x, e.y), e.kind);
    }
}

MapPos CSchatzPosTable::GetPos(std::uint16_t index)
{
    std::int16_t x = -1, y = -1;
    if (!Of(TREASURE).GetPos(index, x, y))
        return MapPos::Invalid();
    return MapPos(x, y);
}

std::uint16_t CSchatzPosTable::DrawIndex(std::uint32_t random)
{
    const std::uint16_t count = GetCount();
    // The zero test avoids a division by zero; GetPos turns the index 0 of an empty table into the
    // invalid position.
    return count != 0 ? std::uint16_t(random % count) : 0;
}

bool CSchatzPosTable::ReservePos(std::uint16_t i, std::int16_t& x, std::int16_t& y)
{
    if (i < Count() && m_entries[i].uses == 0) {
        m_entries[i].uses = 1;
        x = m_entries[i].x;
        y = m_entries[i].y;
        return true;
    }
    x = y = -1;
    return false;
}

void CSchatzPosTable::Release(std::uint16_t i, std::int16_t x, std::int16_t y)
{
    if (i >= Count()) {
        // An index outside the table is replaced by a search for the position, from the last entry
        // down, so the highest index wins among equal points. Without a match nothing is released.
        for (std::uint16_t k = Count(); k-- > 0;) {
            if (m_entries[k].x == x && m_entries[k].y == y) {
                i = k;
                break;
            }
        }
        if (i >= Count())
            return;
    }
    // Stopping at zero keeps a surplus release from wrapping the counter to 255, which would make
    // a free entry look used.
    if (m_entries[i].uses > 0)
        --m_entries[i].uses;
}

bool CSchatzPosTable::GetPos(std::uint16_t i, std::int16_t& x, std::int16_t& y) const
{
    if (i >= Count()) {
        x = y = -1;
        return false;
    }
    x = m_entries[i].x;
    y = m_entries[i].y;
    return true;
}

void CSchatzPosTable::AddUse(std::uint16_t i)
{
    if (i < Count() && m_entries[i].uses < USES_MAX)
        ++m_entries[i].uses;
}

std::uint16_t CSchatzPosTable::PickFreeRandom(std::uint16_t r) const
{
    return PickFree(r, [](const SEntry&) { return true; });
}

std::uint16_t CSchatzPosTable::PickFreeRandomOfKind(std::uint8_t kind, std::uint16_t r) const
{
    return PickFree(r, [kind](const SEntry& e) { return e.kind == kind; });
}

std::uint16_t CSchatzPosTable::FindFreeNear(MapPos p, std::uint16_t radius, CRandom& random) const
{
    std::vector<std::uint16_t> near;
    std::uint16_t nearest = NONE;
    std::int64_t best = 0;
    // Squared distances are compared, so no root is needed: radius 100 gives 10000, and an entry
    // 60 by 80 units away still counts as inside.
    const std::int64_t r2 = std::int64_t(radius) * radius;
    for (std::uint16_t i = Count(); i-- > 0;) {
        const SEntry& e = m_entries[i];
        if (e.uses != 0)
            continue;
        const std::int64_t dx = std::int64_t(e.x) - p.x, dy = std::int64_t(e.y) - p.y;
        const std::int64_t d2 = dx * dx + dy * dy;
        if (d2 <= r2)
            near.push_back(i);
        // The scan runs downwards and the comparison is strict, so a lower index at the same
        // distance does not displace a higher one.
        if (nearest == NONE || d2 < best) {
            nearest = i;
            best = d2;
        }
    }
    if (!near.empty())
        return near[random.Next(std::uint32_t(near.size()))];
    return nearest;
}

void CSchatzPosTable::Add(MapPos p, std::uint8_t kind)
{
    // NONE must not become a valid index, so the table is full at 65535 entries, the last of them
    // at 65534.
    if (Count() == NONE)
        return;
    if (Count() >= m_capacity)
        m_capacity = std::uint16_t(Count() + 1);
    SEntry e;
    e.x = std::int16_t(p.x);
    e.y = std::int16_t(p.y);
    e.kind = kind;
    e.uses = 0;
    m_entries.push_back(e);
}

void CSchatzPosTable::Clear()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_capacity = 0;
}

// The record: the count, each entry's position and kind, then each entry's use counter, and the
// end byte. The reader checks the entries stand in the stream before it takes storage, and takes
// the table only once all of it is read.
template <class V>
void CSchatzPosTable::Fields(V& v)
{
    std::uint16_t count = Count();
    v.U16(count);
    std::vector<SEntry> read;
    if constexpr (V::IS_READER) {
        // Six bytes an entry: two for each coordinate, one for the kind and one for the use
        // counter, which follows in a second run.
        v.GetStream().CheckRead(std::uint32_t(count) * 6);
        read.resize(count);
    }
    std::vector<SEntry>& entries = V::IS_READER ? read : m_entries;
    for (SEntry& e : entries) {
        v.S16(e.x);
        v.S16(e.y);
        v.U8(e.kind);
    }
    for (SEntry& e : entries)
        v.U8(e.uses);
    v.Marker(STREAM_END, MODULE, 0x23);
    if constexpr (V::IS_READER) {
        m_entries = std::move(read);
        m_capacity = count;
    }
}

void CSchatzPosTable::Write(CMemStream& stream)
{
    if (m_entries.empty() || m_capacity == 0)
        Clear();
    WriteFields(stream, *this);
}

void CSchatzPosTable::Read(CMemStream& stream)
{
    Clear();
    try {
        ReadFields(stream, 0, *this);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a load error; other exceptions pass on unchanged
        // once the table is empty.
        Clear();
        throw CLoadExeption(MODULE, 1);
    } catch (...) {
        Clear();
        throw;
    }
}
