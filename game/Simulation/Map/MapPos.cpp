/*
 * Hands the position to the shared field helpers, loading with version 0.
 */
#include "Simulation/Map/MapPos.h"

#include "Simulation/Templates/SaveFields.h"

void MapPos::Write(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void MapPos::Read(CMemStream& stream)
{
    ReadFields(stream, 0, *this);
}
