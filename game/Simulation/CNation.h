// One of the four nations: relations, the handle lists of its traders, convoys and towns, the
// daily sums of its towns, export counters, the sites for towns the player may found and the
// annexation state. The world owns the four nations and runs their daily update.
#pragma once

#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CNation {
public:
    static constexpr int GOODS = 20;
    static constexpr int EXPORT_GOODS = 5;

    explicit CNation(std::uint8_t index);

    std::uint8_t GetIndex() const { return m_index; }
    // The 7-bit relation value to nation j (1 is war), 255 for j above 3.
    std::uint8_t GetRelation(std::uint8_t j) const { return j < 4 ? std::uint8_t(m_relations[j] & 0x7f) : 255; }
    void SetRelationValue(std::uint8_t j, std::uint8_t value)
    {
        if (j < 4)
            m_relations[j] = value;
    }
    bool IsAtWar(std::uint8_t j) const { return j > 3 || (m_relations[j] & 0x7f) == 1; }

    // The nation's daily update (the world runs it on every new day).
    void UpdateDaily();

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);

private:
    std::uint8_t m_relations[4] = {};
    CHandleList m_traders{CHaendlerHandle::TYPE_ID};
    CHandleList m_militaryConvoys{CConvoyHandle::TYPE_ID};
    CHandleList m_transports{CConvoyHandle::TYPE_ID};
    CHandleList m_treasureFleets{CConvoyHandle::TYPE_ID};
    CHandleList m_towns{CStadtHandle::TYPE_ID};
    std::uint8_t m_index;
    std::int32_t m_totalPopulation = 0;
    std::int32_t m_seatPopulation = 0;
    std::int32_t m_demand[GOODS] = {};
    std::int32_t m_production[GOODS] = {};
    std::int32_t m_stock[GOODS] = {};
    std::uint16_t m_exportsMonth[EXPORT_GOODS] = {};
    std::uint16_t m_exportsLastMonth[EXPORT_GOODS] = {};
    std::uint16_t m_exportsYear[EXPORT_GOODS] = {};
    std::uint16_t m_exportsLastYear[EXPORT_GOODS] = {};
    std::uint32_t m_annexOutcome = 0;
    std::uint8_t m_luxuryShortage = 0;
    std::uint8_t m_newTownSlots[4] = {255, 255, 255, 255};
    CEventHandle m_annexTimer;
    std::uint32_t m_lastBuccActionDates[4] = {};
    std::uint32_t m_pendingMilitary = 0;
    std::uint16_t m_lostTowns = 0;
};
