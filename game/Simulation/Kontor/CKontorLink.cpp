#include "Simulation/Kontor/CKontorLink.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>

std::int32_t CKontorLink::GetCapacity() const
{
    return fixedStorage != 0 ? FIXED_STORAGE_BARRELS : WAREHOUSE_BARRELS * warehouses;
}

void CKontorLink::LinkIntoChains(CHaendlerHandle trader, CStadtHandle townHandle)
{
    owner = trader;
    if (CHaendler* t = g_Traders.Get(trader)) {
        nextOfTrader = t->GetFirstKontor();
        t->SetFirstKontor(own);
    }
    town = townHandle;
    nextInTown = CKontorHandle();
    CStadt* t = g_Towns.Get(townHandle);
    if (t == nullptr)
        return;
    CKontor* office = g_Kontors.Get(t->GetFirstKontorHandle());
    if (office == nullptr) {
        t->SetFirstKontorHandle(own);
        return;
    }
    // The walk is bounded by the number of slots, so a damaged chain cannot hold it.
    for (std::uint32_t steps = 0; steps < 0x10000; ++steps) {
        CKontor* next = g_Kontors.Get(office->GetLink().nextInTown);
        if (next == nullptr)
            break;
        office = next;
    }
    office->GetLink().nextInTown = own;
}

namespace {
// Takes the office out of one chain: its predecessor along the chain's link takes its next.
// Returns false when the office heads the chain (the caller moves the head).
bool UnlinkAfter(CKontorHandle first, CKontorHandle own, CKontorHandle next, CKontorHandle CKontorLink::*link)
{
    if (first == own)
        return false;
    CKontor* office = g_Kontors.Get(first);
    for (std::uint32_t steps = 0; office != nullptr && steps < 0x10000; ++steps) {
        if (office->GetLink().*link == own) {
            office->GetLink().*link = next;
            break;
        }
        office = g_Kontors.Get(office->GetLink().*link);
    }
    return true;
}
}  // namespace

void CKontorLink::Unlink()
{
    if (CStadt* t = g_Towns.Get(town)) {
        if (!UnlinkAfter(t->GetFirstKontorHandle(), own, nextInTown, &CKontorLink::nextInTown))
            t->SetFirstKontorHandle(nextInTown);
    }
    if (CHaendler* t = g_Traders.Get(owner)) {
        if (!UnlinkAfter(t->GetFirstKontor(), own, nextOfTrader, &CKontorLink::nextOfTrader)) {
            owner = CHaendlerHandle();
            t->SetFirstKontor(nextOfTrader);
        }
    }
    nextInTown = CKontorHandle();
    nextOfTrader = CKontorHandle();
}

namespace {
// ceil(share x base / total), or 0 for a total of 0 or less.
std::int32_t CeilShare(std::int32_t share, std::int32_t base, std::int32_t total)
{
    if (total <= 0 || share <= 0 || base <= 0)
        return 0;
    return std::int32_t((std::int64_t(share) * base + total - 1) / total);
}
}  // namespace

std::int32_t CKontorLink::AddTenants(std::int32_t& people, std::int32_t share, std::int32_t total)
{
    const std::int32_t free = std::max(GetFreeRoom(), 0);
    const std::int32_t moved = std::min({CeilShare(share, free, total), std::max(people, 0), free});
    tenants = std::uint16_t(tenants + moved);
    people -= moved;
    return GetFreeRoom();
}

std::int32_t CKontorLink::RemoveTenants(std::int32_t& people, std::int32_t share, std::int32_t total)
{
    const std::int32_t moved = std::min({CeilShare(share, tenants, total), std::max(people, 0), std::int32_t(tenants)});
    tenants = std::uint16_t(tenants - moved);
    people -= moved;
    return GetFreeRoom();
}
