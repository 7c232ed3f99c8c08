// A nation's annexation timer (event class 23): the annexing nation and the target nation of a
// commission; when it comes due the commission lapses (the nation finds this event as the
// queue's first).
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventAnnexation : public TEvent<CEventAnnexation, EVENT_ANNEXATION> {
public:
    CEventAnnexation(std::uint8_t nation = 255, std::uint8_t value = 0) : nation(nation), value(value) {}
    // The annexing nation, the target nation: 2 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.U8(nation);
        v.U8(value);
    }
    std::uint32_t Work() override;

    std::uint8_t nation;
    std::uint8_t value;
};

// Starts the timer; the empty event handle when memory is missing.
void CreateAnnexationEvent(CEventHandle& out, std::uint8_t nation, std::uint8_t value, std::uint32_t startTime);
