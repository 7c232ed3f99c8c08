#include "Simulation/Towns/CStadt.h"

SimuArrayFixed<CStadt, CStadtHandle> g_Towns;

namespace {
const bool g_registered = (RegisterHandleResolver(CStadtHandle::TYPE_ID,
                                                  [](std::uint32_t v) -> void* { return g_Towns.Get(CStadtHandle(v)); }),
                           true);
}  // namespace

void CStadt::MemoryWrite(CMemStream& /*stream*/) const {}

void CStadt::MemoryRead(CMemStream& /*stream*/, std::uint32_t /*version*/) {}
