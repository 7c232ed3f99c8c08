/*
 * Holds the convoys' slot array and, during static initialization, registers the resolver that
 * turns a raw convoy handle value into a pointer.
 */
#include "Simulation/CKonvoi.h"

SimuArrayFixed<CKonvoi, CConvoyHandle> g_Convoys;

namespace {
const bool g_registered = (RegisterHandleResolver(CConvoyHandle::TYPE_ID, [](std::uint32_t v) -> void* { return g_Convoys.Get(CConvoyHandle(v)); }),
                           true);
}  // namespace

void CKonvoi::TimeStep() {}

void CKonvoi::MemoryWrite(CMemStream& /*stream*/) const {}

void CKonvoi::MemoryRead(CMemStream& /*stream*/, std::uint32_t /*version*/) {}
