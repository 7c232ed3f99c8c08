#include "Simulation/CPlaceLists.h"

namespace {
TownListsLookup g_lookup = nullptr;
}

void SetTownListsLookup(TownListsLookup lookup)
{
    g_lookup = lookup;
}

STownLists TownListsOf(CStadtHandle town)
{
    return g_lookup != nullptr ? g_lookup(town) : STownLists();
}

void CPlaceLists::MemoryWrite(CMemStream& stream) const
{
    Convoys.MemoryWrite(stream);
    HarbourShips.MemoryWrite(stream);
    ShipsForSale.MemoryWrite(stream);
    stream.WriteHandle(Guard);
}

void CPlaceLists::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    Convoys.MemoryRead(stream, version);
    HarbourShips.MemoryRead(stream, version);
    ShipsForSale.MemoryRead(stream, version);
    Guard = CConvoyHandle();
    stream.ReadHandle(Guard);
}
