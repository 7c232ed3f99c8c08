#include "Simulation/Map/CDistanceMap.h"

#include <new>

CDistanceMap g_DistanceMap;

void CDistanceMap::Free()
{
    m_table.clear();
    m_table.shrink_to_fit();
    m_n = 0;
}

void CDistanceMap::Write(CMemStream& stream) const
{
    stream.WriteU8(m_n);
    for (std::uint16_t entry : m_table)
        stream.WriteU16(entry);
    stream.WriteU8(MARKER_GROUP);
}

void CDistanceMap::Read(CMemStream& stream)
{
    Free();
    const std::uint8_t n = stream.ReadU8();
    const std::uint32_t entries = std::uint32_t(n) * n;
    stream.CheckRead(entries * 2);
    try {
        m_table.resize(entries);
    } catch (const std::bad_alloc&) {
        throw CLoadExeption(MODULE, 71);
    }
    m_n = n;
    for (std::uint16_t& entry : m_table)
        entry = stream.ReadU16();
    stream.ReadMarker(MARKER_GROUP, MODULE, 76);
}
