#include "Simulation/Kontor/CKontor.h"

SimuArrayFixed<CKontor, CKontorHandle> g_Kontors;

namespace {
const bool g_registered = (RegisterHandleResolver(CKontorHandle::TYPE_ID, [](std::uint32_t v) -> void* { return g_Kontors.Get(CKontorHandle(v)); }),
                           true);
}  // namespace

void CKontor::Release() {}

void CKontor::MemoryWrite(CMemStream& /*stream*/) const {}

void CKontor::MemoryRead(CMemStream& /*stream*/, std::uint32_t /*version*/) {}
