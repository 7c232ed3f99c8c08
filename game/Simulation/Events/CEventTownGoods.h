// The goods adjustment of a town (event class 32): every 64 ticks the town's stock of one good
// moves a step toward one of its four thresholds until the amount is used up.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventTownGoods : public CEventBase {
public:
    static constexpr std::uint8_t CLASS_ID = 32;
    static constexpr std::uint32_t PERIOD = 64;

    std::uint8_t GetClassId() const override { return CLASS_ID; }
    // Town, good, amount, threshold index: 10 bytes.
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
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
