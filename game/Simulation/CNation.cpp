#include "Simulation/CNation.h"

CNation::CNation(std::uint8_t index) : m_index(index) {}

void CNation::UpdateDaily() {}

void CNation::MemoryWrite(CMemStream& stream) const
{
    m_towns.MemoryWrite(stream);
    stream.Write(m_relations, 4);
    m_traders.MemoryWrite(stream);
    m_militaryConvoys.MemoryWrite(stream);
    m_transports.MemoryWrite(stream);
    m_treasureFleets.MemoryWrite(stream);
    m_towns.MemoryWrite(stream);
    stream.WriteU8(m_index);
    stream.WriteS32(m_totalPopulation);
    stream.WriteS32(m_seatPopulation);
    for (std::int32_t v : m_production)
        stream.WriteS32(v);
    for (std::int32_t v : m_demand)
        stream.WriteS32(v);
    for (std::int32_t v : m_stock)
        stream.WriteS32(v);
    for (const auto* table : {m_exportsMonth, m_exportsLastMonth, m_exportsYear, m_exportsLastYear})
        for (int i = 0; i < EXPORT_GOODS; ++i)
            stream.WriteU16(table[i]);
    stream.WriteU32(m_annexOutcome);
    stream.Write(m_newTownSlots, 4);
    stream.WriteHandle(m_annexTimer);
    for (std::uint32_t v : m_lastBuccActionDates)
        stream.WriteU32(v);
    stream.WriteU32(m_pendingMilitary);
    stream.WriteU16(m_lostTowns);
}

void CNation::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    m_towns.MemoryRead(stream, version);
    stream.Read(m_relations, 4);
    m_traders.MemoryRead(stream, version);
    m_militaryConvoys.MemoryRead(stream, version);
    m_transports.MemoryRead(stream, version);
    m_treasureFleets.MemoryRead(stream, version);
    m_towns.MemoryRead(stream, version);
    m_index = stream.ReadU8();
    m_totalPopulation = stream.ReadS32();
    m_seatPopulation = stream.ReadS32();
    for (std::int32_t& v : m_production)
        v = stream.ReadS32();
    for (std::int32_t& v : m_demand)
        v = stream.ReadS32();
    for (std::int32_t& v : m_stock)
        v = stream.ReadS32();
    for (auto* table : {m_exportsMonth, m_exportsLastMonth, m_exportsYear, m_exportsLastYear})
        for (int i = 0; i < EXPORT_GOODS; ++i)
            table[i] = stream.ReadU16();
    m_annexOutcome = stream.ReadU32();
    stream.Read(m_newTownSlots, 4);
    if (version <= 1085)
        for (int k = 0; k < 4; ++k)
            m_newTownSlots[k] = std::uint8_t(60 + 4 * k + m_index);
    stream.ReadHandle(m_annexTimer);
    for (std::uint32_t& v : m_lastBuccActionDates)
        v = stream.ReadU32();
    if (version >= 1060)
        m_pendingMilitary = stream.ReadU32();
    if (version > 1065)
        m_lostTowns = stream.ReadU16();
}
