// The player's info record: statistics, goods marks, the sailors the player may still hire per
// town, missions, wife, artifacts, the week's reputation figures, annexation counters and the
// interface's stored convoy groups. Only the player (trader kind 0) has one.
#pragma once

#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CHaendlerInfo {
public:
    static constexpr unsigned kTowns = 76;
    static constexpr unsigned kGoods = 20;
    static constexpr unsigned kConvoyGroups = 10;

    CHaendlerInfo() = default;
    ~CHaendlerInfo();
    CHaendlerInfo(const CHaendlerInfo&) = delete;
    CHaendlerInfo& operator=(const CHaendlerInfo&) = delete;

    // Goods marks from the base prices (mark 1 = 1.2 x base, mark 0 = 1.1 x base, goods 0-18),
    // second marks 0, sailors per town all 0xffff, convoy groups empty.
    void Reset();

    int32_t GetWeekGain(unsigned nation) const { return nation < 4 ? weekGain[nation] : 0; }
    void SetWeekGain(unsigned nation, int32_t value);
    int32_t GetWeekReserve(unsigned nation) const { return nation < 4 ? weekReserve[nation] : 0; }
    void SetWeekReserve(unsigned nation, int32_t value);
    uint16_t GetTownCounter(CStadtHandle town) const;
    void SetTownCounter(CStadtHandle town, uint16_t value);
    uint16_t GetAnnexCounter(unsigned nation) const { return nation < 4 ? annexCounters[nation] : 0; }
    void AddAnnexCounter(unsigned nation, uint8_t n);
    void LowerAnnexCounter(unsigned nation, uint8_t n);
    uint16_t GetNationCounter(unsigned nation) const { return nation < 4 ? townsAnnexed[nation] : 0; }
    void RaiseNationCounter(unsigned nation);
    CConvoyHandle GetConvoyGroup(unsigned index) const;
    void SetConvoyGroup(unsigned index, CConvoyHandle convoy);

    // Takes over every field of another record (the other keeps empty lists).
    void MoveFrom(CHaendlerInfo& other);

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, uint32_t version);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

    int32_t reserved = 0;
    int32_t wealthCopy = 0;
    uint32_t statisticsTime = 0;
    int32_t tenants = 0;
    int32_t workers = 0;
    int32_t sailors = 0;
    int32_t guns = 0;
    uint16_t warehouses = 0;
    uint16_t cargoCapacity = 0;
    uint16_t houses = 0;
    uint16_t workshops = 0;
    uint16_t ships = 0;
    uint8_t convoys = 0;
    uint8_t offices = 0;
    uint8_t smallestShipType = 255;
    uint8_t largestShipType = 255;
    uint16_t reserved2 = 0;
    uint16_t townAttacks = 0;
    uint16_t missionsDone = 0;
    uint16_t missionsAccepted = 0;
    bool reservedFlag = false;
    CNPCHandle wife;
    uint32_t artifacts = 0;
    int32_t weekGain[4] = {};
    int32_t weekReserve[4] = {};
    uint16_t goodsMarks[kGoods][2] = {};
    uint16_t secondGoodsMarks[kGoods][2] = {};
    CHandleList captives{CCaptainHandle::TYPE_ID};
    uint16_t sailorsPerTown[kTowns] = {};
    int32_t statisticsWealth = 0;
    uint16_t annexCounters[4] = {};
    uint16_t townsAnnexed[4] = {};
    CConvoyHandle convoyGroups[kConvoyGroups];
};
