/*
 * Keeps the one shared set of script switches, created on the first GetGameGlobals call, and saves
 * or loads it through its field list.
 */
#include "Simulation/CGameGlobals.h"

#include "Simulation/Templates/SaveFields.h"

void CGameGlobals::Reset()
{
    flags = RESET_FLAGS;
    values[0] = values[1] = values[2] = 0;
}

void CGameGlobals::Write(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CGameGlobals::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}

CGameGlobals& GetGameGlobals()
{
    static CGameGlobals globals;
    return globals;
}
