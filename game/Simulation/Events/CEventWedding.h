// The bride's wedding (event class 16): the bride becomes the player's wife, and the player and
// the town celebrate.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventWedding : public TEvent<CEventWedding, EVENT_WEDDING, TEventWithHandle<CNPCHandle>> {
public:
    static constexpr std::uint8_t CELEBRATION_KIND = 2;
    static constexpr std::int32_t MESSAGE_WEDDING = 41;

    using TEvent::TEvent;
    std::uint32_t Work() override;
};

// The bride character's wedding, 16 ticks from now.
void CreateWeddingEvent(CNPCHandle bride);
