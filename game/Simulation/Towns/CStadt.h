// A town. So far the town is its handle in the towns' slot array; its store, buildings and daily
// work join it here.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayFixed.h"

#include <cstdint>

class CStadt {
public:
    explicit CStadt(CStadtHandle handle) : m_handle(handle) {}
    virtual ~CStadt() = default;

    CStadtHandle GetHandle() const { return m_handle; }

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);

private:
    CStadtHandle m_handle;
};

// The towns of the world (handle type 1).
extern SimuArrayFixed<CStadt, CStadtHandle> g_Towns;
