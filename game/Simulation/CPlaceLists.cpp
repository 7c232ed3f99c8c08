#include "Simulation/CPlaceLists.h"

#include "Simulation/CSchiff.h"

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

CSchiffHandle CPlaceLists::FindSoundShip(std::uint8_t type) const
{
    for (const CObjectHandle h : ShipsForSale)
        if (const CSchiff* s = CSchiffHandle(h).Resolve(); s != nullptr && s->GetShipType() == type && s->GetHull() >= s->GetMaxHull())
            return s->GetHandle();
    return CSchiffHandle();
}

bool CPlaceLists::HasShip(CSchiffHandle ship) const
{
    for (const CObjectHandle h : HarbourShips)
        if (h == ship)
            return true;
    for (const CObjectHandle h : ShipsForSale)
        if (h == ship)
            return true;
    return false;
}
