// A convoy. So far the convoy is its handle in the convoys' slot array and the little of its
// data part the letters read; its ships, cargo, orders and voyage join it here.
#pragma once

#include "Simulation/CConvoy.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayFixed.h"

#include <cstdint>

class CKonvoi : public CConvoy {
public:
    explicit CKonvoi(CConvoyHandle handle) : m_handle(handle) {}

    CConvoyHandle GetHandle() const override { return m_handle; }

    // The convoy's step of one world tick.
    void TimeStep();

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);

private:
    CConvoyHandle m_handle;
};

// The convoys of the world (handle type 2).
extern SimuArrayFixed<CKonvoi, CConvoyHandle> g_Convoys;
