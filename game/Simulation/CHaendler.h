// A trader record (the player is a trader too). So far the record is its in-use byte and its handle in the traders' slot array; account, reputation, offices and convoys join it here.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayDyn.h"
#include "Simulation/Templates/TSlotRecord.h"

#include <cstdint>

class CHaendler : public TSlotRecord<CHaendlerHandle> {
public:
    // The trader's daily update with the weekday 0-6.
    void UpdateDaily(std::uint32_t weekday);

    // The in-use mark, and for a record in use its handle.
    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);
};

// The traders of the world (handle type 9).
extern SimuArrayDyn<CHaendler, CHaendlerHandle> g_Traders;
