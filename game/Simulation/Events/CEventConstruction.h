// The completion of an ordered production building (event class 6): the office's building of the
// payload good is placed on its plot; with the notify flag the chronicle and the player hear of it.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventConstruction : public TEvent<CEventConstruction, EVENT_CONSTRUCTION> {
public:
    static constexpr std::int32_t MESSAGE_BUILDING_DONE = 50;

    // Office, good, notify flag: 6 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(office);
        v.U8(good);
        v.U8(notify);
    }
    std::uint32_t Work() override;

    CKontorHandle office;
    std::uint8_t good = 0;
    std::uint8_t notify = 0;
};

// Starts the completion 9 + good ticks from now.
void CreateConstructionEvent(CKontorHandle office, std::uint8_t good, std::uint8_t notify);
