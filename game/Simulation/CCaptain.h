// A captain record. So far the record is its in-use byte, its handle in the captains' slot
// array and its name bytes; skills and assignment join it here.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayDyn.h"
#include "Simulation/Templates/TSlotRecord.h"

#include <cstdint>

class CCaptain : public TSlotRecord<CCaptainHandle> {
public:
    // The in-use mark, and for a record in use its handle.
    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);

    // First-name index (255 none) and last-name index.
    std::uint8_t FirstName = 255;
    std::uint8_t LastName = 255;
};

// The captains of the world (handle type 8).
extern SimuArrayDyn<CCaptain, CCaptainHandle> g_Captains;
