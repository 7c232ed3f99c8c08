#include "Simulation/CStorm.h"

SimuArrayFixed<CStorm, CStormHandle> g_Storms;

namespace {
const bool g_registered = (RegisterHandleResolver(CStormHandle::TYPE_ID, [](std::uint32_t v) -> void* { return g_Storms.Get(CStormHandle(v)); }),
                           true);
}  // namespace

void CStorm::TimeStep() {}

void CStorm::MemoryWrite(CMemStream& /*stream*/) const {}

void CStorm::MemoryRead(CMemStream& /*stream*/, std::uint32_t /*version*/) {}

void CStorm::Create(MapPos /*start*/, MapPos /*end*/) {}
