// A storm. So far the storm is its handle in the storms' slot array; its path and strikes join it here.
#pragma once

#include "Simulation/Map/MapPos.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayFixed.h"

#include <cstdint>

class CStorm {
public:
    explicit CStorm(CStormHandle handle) : m_handle(handle) {}
    virtual ~CStorm() = default;

    CStormHandle GetHandle() const { return m_handle; }

    // Creates a storm that moves from the start to the end point; a least form until the storms'
    // paths fill it in.
    static void Create(MapPos start, MapPos end);

    // The storm's step of one world tick.
    void TimeStep();

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);

private:
    CStormHandle m_handle;
};

// The storms of the world (handle type 12).
extern SimuArrayFixed<CStorm, CStormHandle> g_Storms;
