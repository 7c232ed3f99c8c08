/*
 * Resets, validates and saves the record of an intermediate stop. Writer and reader walk the same
 * field list, so their order cannot drift apart.
 */
#include "Simulation/Convoys/CTradeDest.h"

#include "Simulation/Templates/SaveFields.h"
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
    // A handle that does not resolve keeps the previous town; Reset clears it.
    if (town.Resolve() != nullptr)
        m_town = town;
}

bool CTradeDest::NamesTown() const
{
    return m_town.Resolve() != nullptr;
}

void CTradeDest::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CTradeDest::MemoryRead(CMemStream& s)
{
    ReadFields(s, 0, *this);
}
