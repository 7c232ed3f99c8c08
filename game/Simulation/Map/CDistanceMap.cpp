/*
 * Keeps a square table of sea distances in one flat vector, row after row, so entry [a][b] stands
 * at a * m_n + b. Load takes the table from the archive file or builds it with AddTown, which asks
 * ComputeDistance for the route lengths. Fields carries the same table to and from a save, and
 * FileBytes lays it out in the file's format. Lookups multiply by m_n, so it has to change
 * together with the vector.
 */
#include "Simulation/Map/CDistanceMap.h"

#include "OrvaneArchive.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/TownLocator.h"
#include "Support/CArchiveManager.h"

#include <algorithm>
#include <memory>
#include <new>

CDistanceMap g_DistanceMap;

void CDistanceMap::Free()
{
    m_table.clear();
    m_table.shrink_to_fit();
    m_n = 0;
}

void CDistanceMap::Load()
{
    Free();
    const arc_container container = NVelLib::ArchiveContainer();
    const void* data = nullptr;
    std::uint32_t size = 0;
    // A mapped file is released whether or not its size fits; a misfit then falls through to the
    // computed table.
    if (container != 0 && arc_CreateMemMapped(container, FILE_NAME, &data, &size) != 0) {
        const bool fits = size == FILE_SIZE && data != nullptr;
        if (fits) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            m_table.resize(std::size_t(FILE_TOWNS) * FILE_TOWNS);
            // Low byte first, whatever the host's byte order: the bytes 0x34 0x12 give 0x1234.
            for (std::size_t i = 0; i < m_table.size(); ++i)
                m_table[i] = std::uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            m_n = FILE_TOWNS;
        }
        arc_ReleaseMemMapped(container, FILE_NAME);
        if (fits)
            return;
    }
    std::vector<CStadtHandle> towns;
    NTownLocator::ForEach([&](const NTownLocator::STown& t) {
        towns.push_back(t.handle);
        return true;
    });
    for (const CStadtHandle& t : towns)
        AddTown(t);
}

std::int16_t CDistanceMap::GetDistance(std::uint16_t a, std::uint16_t b) const
{
    if (a >= m_n || b >= m_n)
        return -1;
    // An INVALID entry reads as 32767 here, so -1 comes only from a slot outside the table.
    return std::int16_t(std::min(m_table[std::size_t(a) * m_n + b], MAX_DISTANCE));
}

std::uint16_t CDistanceMap::ComputeDistance(CStadtHandle a, CStadtHandle b) const
{
    NTownLocator::STown ta, tb;
    if (!NTownLocator::Find(a, ta) || !NTownLocator::Find(b, tb))
        return INVALID;
    if (a == b)
        return 0;
    CNavData* nav = CNavData::Get();
    if (nav == nullptr)
        return INVALID;
    const MapPos ends[2] = {ta.pos, tb.pos};
    CPosList points(ends, 2);
    CPosList* route = nullptr;
    CStadtHandle from, to;
    const bool owned = nav->FindPath(points, route, from, to);
    // FindPath tells whether the route is the caller's to delete; a borrowed one must survive this
    // call.
    std::unique_ptr<CPosList> keep(owned ? route : nullptr);
    if (route == nullptr)
        return INVALID;
    std::uint64_t sum = 0;
    // Adds the leg lengths: the points (0,0), (3,4), (3,10) give 5 + 6 = 11.
    for (std::uint16_t i = 1; i < route->Length(); ++i)
        sum += IntegerSqrt(std::uint64_t(std::int64_t((*route)[i - 1].SquaredDistance((*route)[i]))));
    // Capped before narrowing, as a sum of 70000 would otherwise wrap to 4464.
    return std::uint16_t(std::min<std::uint64_t>(sum, MAX_DISTANCE));
}

void CDistanceMap::AddTown(CStadtHandle town)
{
    NTownLocator::STown t;
    if (!NTownLocator::Find(town, t))
        return;
    const std::uint16_t d = town.GetSlotIndex();
    if (d >= 0xff)
        return;  // the table covers at most 255 slots
    // A wider row moves the old entries: growing from 2 to 4 slots takes [1][0] from index 2 to
    // index 4. Entries of slots without a town stay 0.
    if (d >= m_n) {
        const std::uint16_t n = d + 1;
        std::vector<std::uint16_t> grown(std::size_t(n) * n, 0);
        for (std::uint16_t a = 0; a < m_n; ++a)
            for (std::uint16_t b = 0; b < m_n; ++b)
                grown[std::size_t(a) * n + b] = m_table[std::size_t(a) * m_n + b];
        m_table = std::move(grown);
        m_n = std::uint8_t(n);
    }
    NTownLocator::ForEach([&](const NTownLocator::STown& u) {
        const std::uint16_t g = u.handle.GetSlotIndex();
        // A town whose slot lies beyond the table is passed over; both directions of that pair are
        // filled when it is added itself.
        if (g < m_n) {
            m_table[std::size_t(g) * m_n + d] = ComputeDistance(u.handle, town);
            m_table[std::size_t(d) * m_n + g] = ComputeDistance(town, u.handle);
        }
        return true;
    });
}

// The reader checks the entries stand in the stream before it takes storage for them.
template <class V>
void CDistanceMap::Fields(V& v)
{
    if constexpr (V::IS_READER)
        Free();
    std::uint8_t n = m_n;
    v.U8(n);
    const std::size_t count = std::size_t(n) * n;
    if constexpr (V::IS_READER) {
        v.GetStream().CheckRead(std::uint32_t(2 * count));
        try {
            m_table.resize(count);
        } catch (const std::bad_alloc&) {
            throw CLoadExeption(MODULE, NO_TABLE);
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        v.U16(m_table[i]);
    // Set last, so the lookups treat the table as empty until its entries are read.
    if constexpr (V::IS_READER)
        m_n = n;
    v.Marker(MARKER_GROUP, MODULE, BAD_MARKER);
}

void CDistanceMap::Write(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CDistanceMap::Read(CMemStream& stream)
{
    ReadFields(stream, 0, *this);
}

std::string CDistanceMap::FileBytes() const
{
    std::string bytes(FILE_SIZE, '\0');
    // Rows in the file are 60 entries wide whatever m_n is: [1][0] goes to byte 120. Slots from 60
    // up are left out.
    for (std::uint16_t a = 0; a < FILE_TOWNS && a < m_n; ++a)
        for (std::uint16_t b = 0; b < FILE_TOWNS && b < m_n; ++b) {
            const std::uint16_t v = m_table[std::size_t(a) * m_n + b];
            bytes[2 * (std::size_t(a) * FILE_TOWNS + b)] = char(v & 0xff);
            bytes[2 * (std::size_t(a) * FILE_TOWNS + b) + 1] = char(v >> 8);
        }
    return bytes;
}
