#include "Simulation/Map/CSeaMarker.h"

SimuArrayFixed<CSeaMarker, CSeaMarkerHandle> g_SeaMarkers;
STreasureState g_TreasureState;

namespace {
const bool g_registered = (RegisterHandleResolver(CSeaMarkerHandle::TYPE_ID, [](std::uint32_t v) -> void* { return g_SeaMarkers.Get(CSeaMarkerHandle(v)); }),
                           true);
}  // namespace

void CSeaMarker::MemoryWrite(CMemStream& /*stream*/) const {}

void CSeaMarker::MemoryRead(CMemStream& /*stream*/, std::uint32_t /*version*/) {}
