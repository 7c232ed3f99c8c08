// The link record of a trading office: its own handle, its places in the chain of its trader's
// offices (newest first) and in the chain of its town's offices (in order of creation), its owner
// and town, and the counts of the office's buildings and tenants.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CKontorLink {
public:
    static constexpr std::int32_t PEOPLE_PER_HOUSE = 120;
    static constexpr std::int32_t WAREHOUSE_BARRELS = 800;
    static constexpr std::int32_t FIXED_STORAGE_BARRELS = 1000;

    // Storage room in barrels: 1000 with fixed storage, else 800 per finished warehouse.
    std::int32_t GetCapacity() const;

    // Joins the chains of the trader (at its head) and of the town (at its end).
    void LinkIntoChains(CHaendlerHandle trader, CStadtHandle town);
    // Leaves both chains; both links end empty.
    void Unlink();

    // Tenants moved in or out for the town's population distribution; both return the free
    // room left (houses x 120 - tenants). A total of 0 or less moves nobody.
    std::int32_t AddTenants(std::int32_t& people, std::int32_t share, std::int32_t total);
    std::int32_t RemoveTenants(std::int32_t& people, std::int32_t share, std::int32_t total);
    std::int32_t GetFreeRoom() const { return std::int32_t(houses) * PEOPLE_PER_HOUSE - tenants; }

    // The office's buildings in its town's house list: recounts the classes and fills per
    // production type 0-15 the complete and the incomplete buildings; tenants cut to the houses.
    void CountBuildings(std::uint8_t (&finished)[16], std::uint8_t (&unfinished)[16]);
    // Every building of the source office names this one as owner; its tenants move here.
    void TakeBuildings(CKontorLink& source);
    // Gives the receiver buildings of this office while the count of their class lasts.
    void HandOverBuildings(CKontorHandle receiver, std::int32_t workshops, std::int32_t houses,
                           std::int32_t warehouses);
    // The office's building of a production type to raze first; single when it is the only one.
    bool FindBuildingToRaze(std::uint8_t type, CGebaeudeHandle& building, std::uint8_t& single) const;

    CKontorHandle own;
    CKontorHandle nextOfTrader;
    CKontorHandle nextInTown;
    CHaendlerHandle owner;
    CStadtHandle town;
    std::uint16_t workshops = 0;
    std::int16_t workshopsUnfinished = 0;
    std::uint16_t houses = 0;
    std::uint16_t tenants = 0;
    std::uint16_t warehouses = 0;
    std::uint8_t warehousesUnfinished = 0;
    std::uint8_t fixedStorage = 0;
};
