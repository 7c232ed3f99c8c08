// A town's day (event class 7, one per town): the town's daily update at a tick of the day that
// differs from town to town, a convoy for its local trader on the first of a month, its periodic
// ship step, and at the town's supply interval a supply convoy from the home country.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CKonvoi;

class CEventTownDaily : public TEvent<CEventTownDaily, EVENT_TOWN_DAILY> {
public:
    static constexpr std::uint32_t PERIOD = 256;
    static constexpr std::uint32_t TYPE_SUPPLY = 0x1;
    static constexpr std::uint32_t TYPE_CONVOY_WARNING = 0x2;
    static constexpr int MAX_SHIPS = 5;

    // Town, step time, supply time, step interval in days: 13 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(town);
        v.U32(stepTime);
        v.U32(supplyTime);
        v.U8(stepDays);
    }
    std::uint32_t Work() override;

    // The first tick of the next day plus the town's place in the day: the low byte of its slot
    // index with its eight bits mirrored.
    static std::uint32_t StartTick(std::uint32_t now, std::uint16_t slotIndex);

    CStadtHandle town;
    std::uint32_t stepTime = 0xFFFFFFFFu;
    std::uint32_t supplyTime = 0xFFFFFFFFu;
    std::uint8_t stepDays = 0;

private:
    // Sends the home country's supply convoy to the town; the convoy, or null when no ship could
    // be made.
    CKonvoi* SendSupplyConvoy(class CStadt& town, std::uint8_t nation);
};

// The town's daily event, unless the town is stale or has one.
void CreateTownDailyEvent(CStadtHandle town);
