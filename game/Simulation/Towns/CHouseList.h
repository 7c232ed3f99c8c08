// A town's building records with their counters by kind: houses, warehouses, production
// buildings, harbour towers (and the tower sites they stand on), markets (with the days until the
// next one and the market sites in use), the tavern's position and the tree check. The daily
// recount sets the houses' target levels from the town's wealth.
#pragma once

#include "Simulation/Towns/CHouse.h"

#include <cstdint>

class CHouseMap;
class ITownLayout;

class CHouseList : public CHouseArray {
public:
    static constexpr const char* MODULE = "HouseList";
    static constexpr std::int32_t HOUSE_CAPACITY = 120;

    CHouseList();

    // Creates and counts a record; an owner that is not an office handle becomes the empty one.
    // With show (the view shows the list's town) the record is shown in the view at once.
    CHouse* AddBuilding(CKontorHandle owner, std::uint8_t type, std::uint8_t x, std::uint8_t y, std::uint8_t variant,
                        bool show);
    // Lowers the counter of the record's kind and removes it; a stale handle changes nothing.
    void RemoveBuilding(CGebaeudeHandle handle);
    std::uint32_t GetHousingCapacity() const { return std::uint32_t(houses) * HOUSE_CAPACITY; }
    // Bit (1 << type) of the finished schools, hospitals, taverns, shipyards and churches.
    std::uint32_t GetSpecialBuildings() const;
    // Completes the due records; bit (1 << type) of the completed public buildings and towers.
    std::uint32_t CompleteDueBuildings(bool visible);
    void FinishAll();
    // Every record shown in the view; the first market's bustle.
    void ShowAll(ITownLayout& view);
    void ShowMarketBusy(ITownLayout& view) const;

    CHouse* FindAt(std::uint8_t x, std::uint8_t y, std::uint8_t type) const;
    CHouse* FindHouseAt(std::uint8_t x, std::uint8_t y) const;
    CHouse* FindBuilding(std::uint8_t type, std::uint8_t variant) const;
    CGebaeudeHandle FindOfficeWarehouse(CKontorHandle office) const;
    CHouse* FindCovering(std::uint8_t x, std::uint8_t y, std::uint8_t type) const;
    CGebaeudeHandle FindAdjacent(std::uint8_t x, std::uint8_t y) const;
    // The first record of the office that is a plantation of the type next to the cell.
    CGebaeudeHandle FindAdjacentPlantation(CKontorHandle office, std::uint8_t type, std::uint8_t x,
                                           std::uint8_t y) const;

    // The quotas of house levels 0-5 for h houses at a wealth level (255: no population); a
    // quota of 0xffff is unlimited.
    static void ComputeHouseLevelTargets(std::uint8_t wealth, std::uint16_t h, std::uint16_t (&quota)[6]);
    void DailyUpdate(std::uint8_t wealth, std::uint32_t visible);
    // The counters by kind from the records, without the house levels' step.
    void Recount();
    void CheckTrees(CHouseMap& map);
    void RelayStreets(CHouseMap& map, std::uint8_t x, std::uint8_t y);

    // Plantation fields.
    CGebaeudeHandle FindFieldSite(CKontorHandle office, std::uint8_t type, const CHouseMap& map, std::uint8_t& x,
                                  std::uint8_t& y) const;
    bool CanExtendPlantation(CKontorHandle office, std::uint8_t type, std::uint8_t& x, std::uint8_t& y) const;
    void FindFieldCells(const CHouseMap& map, const CHouse& plantation, std::uint8_t* cells) const;
    void GrowPlantations(const CHouseMap& map, std::uint8_t type, std::uint8_t* cells) const;

    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream, std::uint32_t version);
    template <class V>
    void Fields(V& v);
    void Reset();

    std::uint16_t houses = 0;
    std::uint16_t warehouses = 0;
    std::uint16_t production = 0;
    std::uint8_t towers = 0;
    std::uint8_t markets = 0;
    std::uint8_t marketCountdown = 0;
    std::uint8_t marketSiteMask = 0;
    std::uint16_t towerSiteMask = 0;
    std::uint8_t tavernX = 255;
    std::uint8_t tavernY = 255;
    std::uint8_t treeCheck = 0;
    std::uint8_t finishedTowers = 0;

private:
    // Clears and recounts the counters; house runs on every house before it is counted.
    template <class F>
    void Count(F&& house);

public:
    // Walks the records in list order; the next record is fetched before visit runs, so visit
    // may remove its own record.
    template <class F>
    void ForEach(F&& visit) const
    {
        for (CHouse* h = GetFirst(); h != nullptr;) {
            CHouse* next = GetNext(h->GetHandle());
            visit(*h);
            h = next;
        }
    }
};
