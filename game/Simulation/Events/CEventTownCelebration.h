// A town celebration (event class 19, kinds 0-2): the player's reputation with the town's nation
// rises, the town records its celebration and the player hears of it.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventTownCelebration : public CEventBase {
public:
    static constexpr std::uint8_t CLASS_ID = 19;
    static constexpr std::int32_t MESSAGE_CELEBRATION = 42;

    std::uint8_t GetClassId() const override { return CLASS_ID; }
    // Town, kind: 5 bytes.
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    std::uint32_t Work() override;

    CStadtHandle town;
    std::uint8_t kind = 0;
};

// Church characters: a celebration 20 ticks from now.
void CreateCelebrationEvent(CStadtHandle town, std::uint8_t kind);
