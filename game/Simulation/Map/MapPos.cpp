#include "Simulation/Map/MapPos.h"

#include "Simulation/Templates/CMemStream.h"

void MapPos::Write(CMemStream& stream) const
{
    stream.WriteU16(std::uint16_t(x));
    stream.WriteU16(std::uint16_t(y));
}

void MapPos::Read(CMemStream& stream)
{
    x = std::int16_t(stream.ReadU16());
    y = std::int16_t(stream.ReadU16());
}
