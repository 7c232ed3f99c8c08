// The goods adjustment of a town (event class 32): every 64 ticks the town's stock of one good
// moves a step toward one of its four thresholds until the amount is used up.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventTownGoods : public TEvent<CEventTownGoods, EVENT_TOWN_GOODS> {
public:
    static constexpr std::uint32_t PERIOD = 64;

    // Town, good, amount, threshold index: 10 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(town);
        v.U8(good);
        v.S32(amount);
        v.U8(thresholdIndex);
    }
    std::uint32_t Work() override;

    CStadtHandle town;
    std::uint8_t good = 0;
    std::int32_t amount = 0;
    std::uint8_t thresholdIndex = 0;
};

// Starts an adjustment 10 ticks from now. Throws "Could not create EventTownGoods" when memory is
// missing.
void CreateTownGoodsEvent(CEventHandle& out, CStadtHandle town, std::uint8_t good, std::int32_t amount,
                          std::uint8_t thresholdIndex);
