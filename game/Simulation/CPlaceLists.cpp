/*
 * Saves and restores what lies at a place, settles which convoy guards it, and passes queries for
 * a town's lists to one installed function. MemoryRead has to take the fields in the order
 * MemoryWrite puts them.
 */
#include "Simulation/CPlaceLists.h"

#include "Simulation/CKonvoi.h"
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
    // Cleared first, so that a stored handle of another type leaves no earlier guard standing.
    Guard = CConvoyHandle();
    stream.ReadHandle(Guard);
}

void CPlaceLists::UpdateGuard()
{
    const auto guarding = [](CConvoyHandle h) -> CKonvoi* {
        CKonvoi* convoy = g_Convoys.Get(h);
        return convoy != nullptr && convoy->State == SHIPSTATE_GUARD ? convoy : nullptr;
    };
    CKonvoi* guard = guarding(Guard);
    for (const CObjectHandle h : Convoys) {
        if (guard != nullptr)
            break;
        guard = guarding(CConvoyHandle(h));
    }
    // Runs once the choice is settled: if A and B both guard and Guard names B, A drops to
    // SHIPSTATE_TOWN and B stays.
    for (const CObjectHandle h : Convoys)
        if (CKonvoi* other = guarding(CConvoyHandle(h)); other != nullptr && other != guard)
            other->State = SHIPSTATE_TOWN;
    Guard = guard != nullptr ? guard->GetHandle() : CConvoyHandle();
}
