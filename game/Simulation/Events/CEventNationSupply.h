// A nation's supply (event class 12, one per nation): every 4672 ticks a town of the nation whose
// offices hold goods that other towns lack lets its local trader start a convoy.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventNationSupply : public TEvent<CEventNationSupply, EVENT_NATION_SUPPLY, CEventWithNumber> {
public:
    static constexpr std::uint32_t PERIOD = 4672;
    static constexpr std::uint32_t NO_NATION = 4;

    CEventNationSupply() : TEvent(NO_NATION) {}
    explicit CEventNationSupply(std::uint32_t nation) : TEvent(nation) {}
    std::uint32_t GetNation() const { return m_value; }
    std::uint32_t Work() override;
};

// Starts a nation's supply event at 1 + nation x 512 ticks from now, unless the nation is above 3
// or has one.
void CreateNationSupplyEvent(std::uint32_t nation);
