// A trading office. So far the office is its handle in the offices' slot array; its store, enterprises and trade settings join it here.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayFixed.h"

#include <cstdint>

class CKontor {
public:
    explicit CKontor(CKontorHandle handle) : m_handle(handle) {}
    virtual ~CKontor() = default;

    CKontorHandle GetHandle() const { return m_handle; }

    // Gives back what the office holds before the offices are emptied.
    void Release();

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);

private:
    CKontorHandle m_handle;
};

// The trading offices of the world (handle type 10).
extern SimuArrayFixed<CKontor, CKontorHandle> g_Kontors;
