/*
 * Keeps an office's place in the chains of its town and its trader, and its tenants and buildings
 * there. LinkIntoChains and Unlink edit handles that live in the neighbouring offices' links and
 * in the chain heads held by town and trader. The building methods walk the town's house list and
 * pick out entries by owner, so that list is the source and the counters are derived from it by
 * CountBuildings. After buildings change hands the counters need that recount, which also trims
 * the tenants to the houses left.
 */
#include "Simulation/Kontor/CKontorLink.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>

std::int32_t CKontorLink::GetCapacity() const
{
    // Fixed storage replaces the warehouses' room instead of adding to it, and unfinished
    // warehouses give none.
    return fixedStorage != 0 ? FIXED_STORAGE_BARRELS : WAREHOUSE_BARRELS * warehouses;
}

// The office must not be in either chain yet: linking a trader's first office again would make it
// its own successor. It goes to the head of the trader's chain but to the tail of the town's,
// hence the walk.
void CKontorLink::LinkIntoChains(CHaendlerHandle trader, CStadtHandle townHandle)
{
    owner = trader;
    if (CHaendler* t = g_Traders.Get(trader)) {
        nextOfTrader = t->GetFirstKontor();
        t->SetFirstKontor(own);
    }
    town = townHandle;
    // The new office becomes the tail, so an old successor must not survive here.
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
    // Cleared last, because both steps above hand these successors to the predecessor or the head.
    nextInTown = CKontorHandle();
    nextOfTrader = CKontorHandle();
}

namespace {
// ceil(share x base / total), or 0 for a total of 0 or less.
std::int32_t CeilShare(std::int32_t share, std::int32_t base, std::int32_t total)
{
    if (total <= 0 || share <= 0 || base <= 0)
        return 0;
    // Multiplied in 64 bits so that large counts do not overflow; a share of 1 in 3 of 10 gives 12
    // / 3 = 4.
    return std::int32_t((std::int64_t(share) * base + total - 1) / total);
}
}  // namespace

std::int32_t CKontorLink::AddTenants(std::int32_t& people, std::int32_t share, std::int32_t total)
{
    const std::int32_t free = std::max(GetFreeRoom(), 0);
    // Rounding up can ask for more than remain, so people and room both cap it: 20 free places at
    // 1 in 2 ask for 10, but with 3 people left 3 move in. The caller reads the number moved from
    // the drop in people, as the result is the room left.
    const std::int32_t moved = std::min({CeilShare(share, free, total), std::max(people, 0), free});
    tenants = std::uint16_t(tenants + moved);
    people -= moved;
    return GetFreeRoom();
}

std::int32_t CKontorLink::RemoveTenants(std::int32_t& people, std::int32_t share, std::int32_t total)
{
    // The share is taken of the present tenants: 50 at 1 in 4 ask for 13 to leave, or 10 if people
    // is only 10.
    const std::int32_t moved = std::min({CeilShare(share, tenants, total), std::max(people, 0), std::int32_t(tenants)});
    tenants = std::uint16_t(tenants - moved);
    people -= moved;
    return GetFreeRoom();
}

// Buildings.

void CKontorLink::CountBuildings(std::uint8_t (&finished)[16], std::uint8_t (&unfinished)[16])
{
    for (unsigned k = 0; k < 16; ++k)
        finished[k] = unfinished[k] = 0;
    workshops = 0;
    workshopsUnfinished = 0;
    houses = 0;
    warehouses = 0;
    warehousesUnfinished = 0;
    if (CStadt* t = g_Towns.Get(town)) {
        t->GetHouseList().ForEach([this, &finished, &unfinished](const CHouse& h) {
            if (h.GetOwner() != own)
                return;
            const std::uint8_t type = h.GetType();
            if (type < 16) {
                // Counts finished and unfinished workshops alike, whereas warehouses below holds
                // finished ones only.
                ++workshops;
                if (h.IsComplete()) {
                    // Stops at 255, since one more would wrap the byte to 0 and make the kind look
                    // absent.
                    finished[type] = std::uint8_t(std::min(finished[type] + 1, 255));
                } else {
                    ++workshopsUnfinished;
                    unfinished[type] = std::uint8_t(std::min(unfinished[type] + 1, 255));
                }
            } else if (NBuildings::IsHouse(type)) {
                ++houses;
            } else if (type == NBuildings::TYPE_WAREHOUSE) {
                if (h.IsComplete())
                    ++warehouses;
                else
                    ++warehousesUnfinished;
            }
        });
    }
    // Tenants cannot outnumber the places in the houses just counted; without houses, or when the
    // town does not resolve, they drop to 0.
    tenants = std::uint16_t(std::min<std::int32_t>(tenants, std::int32_t(houses) * PEOPLE_PER_HOUSE));
}

void CKontorLink::TakeBuildings(CKontorLink& source)
{
    // With itself as source the office would end with no tenants, as the sum is followed by
    // clearing the source.
    if (&source == this)
        return;
    if (CStadt* t = g_Towns.Get(source.town)) {
        CHouseList& list = t->GetHouseList();
        list.ForEach([&](CHouse& h) {
            if (h.GetOwner() == source.own)
                h.ChangeOwner(list, own, false);
        });
    }
    tenants = std::uint16_t(std::min<std::int32_t>(std::int32_t(tenants) + source.tenants, 0xffff));
    source.tenants = 0;
}

void CKontorLink::HandOverBuildings(CKontorHandle receiver, std::int32_t workshopCount, std::int32_t houseCount,
                                    std::int32_t warehouseCount)
{
    CStadt* t = g_Towns.Get(town);
    if (t == nullptr)
        return;
    CHouseList& list = t->GetHouseList();
    list.ForEach([&](CHouse& h) {
        if (h.GetOwner() != own)
            return;
        const std::uint8_t type = h.GetType();
        // Picks the quota for the building's group; other types have none and stay. The quotas are
        // this call's own copies and fall only when the change of owner succeeds, so the first
        // matching buildings in list order go.
        std::int32_t* count = type < 16                            ? &workshopCount
                              : NBuildings::IsHouse(type)          ? &houseCount
                              : type == NBuildings::TYPE_WAREHOUSE ? &warehouseCount
                                                                   : nullptr;
        if (count == nullptr || *count <= 0)
            return;
        if (h.ChangeOwner(list, receiver, false))
            --*count;
    });
}

bool CKontorLink::FindBuildingToRaze(std::uint8_t type, CGebaeudeHandle& building, std::uint8_t& single) const
{
    const CStadt* t = g_Towns.Get(town);
    building = CGebaeudeHandle();
    single = 0;
    if (t == nullptr || type >= 16)
        return false;
    const bool plantation = NBuildings::IsPlantation(type);
    int bestRank = 3;
    unsigned found = 0;
    t->GetHouseList().ForEach([&](const CHouse& h) {
        if (h.GetOwner() != own || h.GetType() != type)
            return;
        ++found;
        // Counting goes on after the best rank is found, because single needs the full number.
        if (bestRank == 0)
            return;
        // For plantations stage 1 is preferred, then stage 0, then the rest, and equal ranks keep
        // the earlier one. Stages 2, 0, 1 rank 2, 1, 0, so the third is chosen. Other workshops
        // all rank 2, which leaves the first one found.
        const int rank = !plantation ? 2 : (h.GetStage() == 1 ? 0 : (h.GetStage() == 0 ? 1 : 2));
        if (found == 1 || (plantation && rank < bestRank)) {
            building = h.GetHandle();
            bestRank = rank;
        }
    });
    single = found == 1 ? 1 : 0;
    return found > 0;
}
