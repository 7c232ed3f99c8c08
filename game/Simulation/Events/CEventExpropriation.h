// The expropriation of the player's offices (event class 27, a singleton): every 9 to 11 days,
// in a nation where the player's reputation level stays 0 for five runs, one of the player's
// trading offices there is taken away.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventExpropriation : public CEventBase {
public:
    static constexpr std::uint8_t CLASS_ID = 27;
    static constexpr std::uint8_t PATIENCE = 5;

    ~CEventExpropriation() override;
    std::uint8_t GetClassId() const override { return CLASS_ID; }
    // One counter byte per nation: 4 bytes.
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    std::uint32_t Work() override;

    // The singleton, created on first use; throws "CEventExpropriation: cannot create event" when
    // it cannot be allocated.
    static CEventExpropriation& GetInstance();
    static CEventExpropriation* GetExisting();
    // The class's factory: the singleton when it exists and is not queued yet, else a new one
    // that becomes the singleton; null when a queued singleton exists already (a save holds one).
    static CEventBase* Factory();

    std::uint8_t counters[4] = {};
};

// Player creation: starts the singleton a day from now.
void CreateExpropriationEvent();
