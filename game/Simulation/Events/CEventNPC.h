// A town character's timer (event class 17): when it comes due the character's event slot runs;
// the character reads the value through the running event.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventNPC : public CEventBase {
public:
    static constexpr std::uint8_t CLASS_ID = 17;

    std::uint8_t GetClassId() const override { return CLASS_ID; }
    // Value, character: 8 bytes.
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    std::uint32_t Work() override;

    std::uint32_t value = 0;
    CNPCHandle character;
};

// Town characters and NPC_SetTimer; throws "Could not create EventNPC" when memory is missing.
void CreateEventNPC(CEventHandle& out, std::uint32_t value, CNPCHandle character, std::uint32_t startTime);
