// A ship record. So far the record is its flags byte (bit 0: in use) and its handle in the ships' slot array; type, hull, cannons and owner join it here.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayDyn.h"

#include <cstdint>

class CSchiff {
public:
    // Bit 0 of its flags byte.
    bool IsInUse() const { return (m_flags & 1) != 0; }
    void SetInUse(CSchiffHandle handle)
    {
        m_flags |= 1;
        m_handle = handle;
    }
    void ClearInUse() { m_flags &= std::uint8_t(~1u); }
    CSchiffHandle GetHandle() const { return m_handle; }

    // The flags byte, and for a record in use its handle.
    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);

private:
    std::uint8_t m_flags = 0;
    CSchiffHandle m_handle;
};

// The ships of the world (handle type 3).
extern SimuArrayDyn<CSchiff, CSchiffHandle> g_Ships;
