// A town character's timer (event class 17): when it comes due the character's event slot runs;
// the character reads the value through the running event.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventNPC : public TEvent<CEventNPC, EVENT_NPC> {
public:
    // Value, character: 8 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.U32(value);
        v.Handle(character);
    }
    std::uint32_t Work() override;

    std::uint32_t value = 0;
    CNPCHandle character;
};

// Town characters and NPC_SetTimer; throws "Could not create EventNPC" when memory is missing.
void CreateEventNPC(CEventHandle& out, std::uint32_t value, CNPCHandle character, std::uint32_t startTime);
