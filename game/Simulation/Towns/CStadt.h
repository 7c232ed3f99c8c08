// A town: its market and economy (CStadtLager), its own counters (sailors, house building days,
// storm and tavern dates), the town characters present in it, and its block of the save stream.
// The buildings, place lists, map object and areas join the town as their parts are built; their
// blocks sit between the markers 'a' to 'd'.
#pragma once

#include "Simulation/Templates/SimuArrayFixed.h"
#include "Simulation/Towns/CStadtLager.h"

#include <cstdint>

class CStadt : public CStadtLager {
public:
    static constexpr const char* MODULE = "stadt";

    explicit CStadt(CStadtHandle handle);
    ~CStadt() override;

    CStadtHandle GetHandle() const override { return m_handle; }

    // Sailors.
    void AlterSailors(int32_t n);
    uint16_t GetSailors() const { return m_sailors; }
    void HireSailors(uint16_t n);
    void DismissSailors(uint16_t n);

    // Settlers (good 19, in barrels) and work.
    uint16_t GetSettlers() const;
    uint16_t GetWorkersNeeded() const;
    uint16_t GetMissingWorkers() const;
    uint16_t GetSettlersAvailable() const;
    uint16_t GetSettlerSurplus() const;
    void CheckSettlerBalance();

    // Stock actions.
    void DestroyStock();
    void FoodPoisoning();
    bool IsBelowThreshold1(uint8_t good) const;

    CHandleList& GetNPCs() { return m_npcs; }
    uint16_t GetHouseBuildDays() const { return m_houseBuildDays; }
    void SetHouseBuildDays(uint16_t d) { m_houseBuildDays = d; }
    uint32_t GetLastStormDate() const { return m_lastStormDate; }
    void SetLastStormDate(uint32_t t) { m_lastStormDate = t; }
    int32_t GetGamblingBalance() const { return m_gamblingBalance; }

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, uint32_t version);

private:
    CStadtHandle m_handle;
    CHaendlerHandle m_savedTrader;
    CHandleList m_npcs{CNPCHandle::TYPE_ID};
    uint16_t m_houseBuildDays = 0;
    uint16_t m_sailors = 0;
    uint32_t m_lastStormDate = 0;
    uint32_t m_gamblingDate = 0;
    int32_t m_gamblingBalance = 0;
};

// The towns of the world (handle type 1).
extern SimuArrayFixed<CStadt, CStadtHandle> g_Towns;
