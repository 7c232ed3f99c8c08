#include "Simulation/Convoys/CTradeDest.h"

#include "Simulation/Towns/CStadt.h"

#include <algorithm>

void CTradeDest::Reset()
{
    m_town = CStadtHandle();
    std::fill(std::begin(m_amounts), std::end(m_amounts), std::int16_t(0));
    m_marker = RESET_MARKER;
}

void CTradeDest::SetTown(CStadtHandle town)
{
    if (town.Resolve() != nullptr)
        m_town = town;
}

bool CTradeDest::NamesTown() const
{
    return m_town.Resolve() != nullptr;
}

void CTradeDest::MemoryWrite(CMemStream& s) const
{
    s.WriteHandle(m_town);
    s.WriteArray<std::int16_t>(m_amounts);
    s.WriteU8(m_marker);
}

void CTradeDest::MemoryRead(CMemStream& s)
{
    m_town = CStadtHandle();
    s.ReadHandle(m_town);
    s.ReadArray<std::int16_t>(m_amounts);
    m_marker = s.ReadU8();
}
