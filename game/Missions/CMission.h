// A running mission of the mission runtime. So far only what the mission handler's save block
// needs of it: its handle and its type id (always 0 for missions). The script side (the
// instance and type tables, events, timers) joins it here.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CMission {
public:
    explicit CMission(CMissionHandle handle = CMissionHandle()) : m_handle(handle) {}
    virtual ~CMission() = default;
    CMission(const CMission&) = delete;
    CMission& operator=(const CMission&) = delete;

    CMissionHandle GetHandle() const { return m_handle; }
    std::uint8_t GetTypeId() const { return 0; }
    virtual void MemoryWrite(CMemStream& stream) const;

private:
    CMissionHandle m_handle;
};
