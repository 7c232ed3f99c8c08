#include "Simulation/CGameGlobals.h"

#include "Simulation/Templates/CMemStream.h"

void CGameGlobals::Reset()
{
    flags = RESET_FLAGS;
    values[0] = values[1] = values[2] = 0;
}

void CGameGlobals::Write(CMemStream& stream) const
{
    stream.WriteU32(flags);
    stream.WriteArray<std::uint32_t>(values);
}

void CGameGlobals::Read(CMemStream& stream)
{
    Reset();
    flags = stream.ReadU32();
    stream.ReadArray<std::uint32_t>(values);
}

CGameGlobals& GetGameGlobals()
{
    static CGameGlobals globals;
    return globals;
}
