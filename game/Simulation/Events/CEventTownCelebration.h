// A town celebration (event class 19, kinds 0-2): the player's reputation with the town's nation
// rises, the town records its celebration and the player hears of it.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventTownCelebration : public TEvent<CEventTownCelebration, EVENT_TOWN_CELEBRATION> {
public:
    static constexpr std::int32_t MESSAGE_CELEBRATION = 42;

    // Town, kind: 5 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(town);
        v.U8(kind);
    }
    std::uint32_t Work() override;

    CStadtHandle town;
    std::uint8_t kind = 0;
};

// Church characters: a celebration 20 ticks from now.
void CreateCelebrationEvent(CStadtHandle town, std::uint8_t kind);
