#include "Simulation/CSchatzPosTable.h"

std::uint16_t CSchatzPosTable::GetCount()
{
    return 0;
}

MapPos CSchatzPosTable::GetPos(std::uint16_t /*index*/)
{
    return MapPos::Invalid();
}

std::uint16_t CSchatzPosTable::DrawIndex(std::uint32_t random)
{
    const std::uint16_t count = GetCount();
    return count != 0 ? std::uint16_t(random % count) : 0;
}
