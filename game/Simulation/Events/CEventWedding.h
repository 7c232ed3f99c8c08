// The bride's wedding (event class 16): the bride becomes the player's wife, and the player and
// the town celebrate.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventWedding : public TEventWithHandle<CNPCHandle> {
public:
    static constexpr std::uint8_t CLASS_ID = 16;
    static constexpr std::uint8_t CELEBRATION_KIND = 2;
    static constexpr std::int32_t MESSAGE_WEDDING = 41;

    using TEventWithHandle::TEventWithHandle;
    std::uint8_t GetClassId() const override { return CLASS_ID; }
    std::uint32_t Work() override;
};

// The bride character's wedding, 16 ticks from now.
void CreateWeddingEvent(CNPCHandle bride);
