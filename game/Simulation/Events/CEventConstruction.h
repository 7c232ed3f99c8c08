// The completion of an ordered production building (event class 6): the office's building of the
// payload good is placed on its plot; with the notify flag the chronicle and the player hear of it.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventConstruction : public CEventBase {
public:
    static constexpr std::uint8_t CLASS_ID = 6;
    static constexpr std::int32_t MESSAGE_BUILDING_DONE = 50;

    std::uint8_t GetClassId() const override { return CLASS_ID; }
    // Office, good, notify flag: 6 bytes.
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    std::uint32_t Work() override;

    CKontorHandle office;
    std::uint8_t good = 0;
    std::uint8_t notify = 0;
};

// Starts the completion 9 + good ticks from now.
void CreateConstructionEvent(CKontorHandle office, std::uint8_t good, std::uint8_t notify);
