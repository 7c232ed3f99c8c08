// The expropriation of the player's offices (event class 27, a singleton): every 9 to 11 days,
// in a nation where the player's reputation level stays 0 for five runs, one of the player's
// trading offices there is taken away.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventExpropriation : public TSingletonEvent<CEventExpropriation, EVENT_EXPROPRIATION> {
public:
    static constexpr std::uint8_t PATIENCE = 5;

    // One counter byte per nation: 4 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.U8(counters);
    }
    std::uint32_t Work() override;

    static constexpr const char* CANNOT_CREATE = "CEventExpropriation: cannot create event";
    // Made by GetInstance and by the loader only, which loads into the singleton when no slot
    // holds it yet.
    static constexpr bool CREATED_ON_USE = true;

    std::uint8_t counters[4] = {};
};

// Player creation: starts the singleton a day from now.
void CreateExpropriationEvent();
