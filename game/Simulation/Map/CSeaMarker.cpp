#include "Simulation/Map/CSeaMarker.h"

#include "Simulation/CSchatzPosTable.h"
#include "Simulation/CWelt.h"

SimuArrayFixed<CSeaMarker, CSeaMarkerHandle> g_SeaMarkers;
STreasureState g_TreasureState;

namespace {
const bool g_registered = (RegisterHandleResolver(CSeaMarkerHandle::TYPE_ID, [](std::uint32_t v) -> void* { return g_SeaMarkers.Get(CSeaMarkerHandle(v)); }),
                           true);
}  // namespace

void CSeaMarker::MemoryWrite(CMemStream& /*stream*/) const {}

void CSeaMarker::MemoryRead(CMemStream& /*stream*/, std::uint32_t /*version*/) {}

void SetUpTreasurePositions()
{
    g_TreasureState.artifactPosMask = 0;
    CSchatzPosTable& table = CSchatzPosTable::Of(CSchatzPosTable::TREASURE);
    for (const std::uint16_t entry : STreasureState::SLOT_ENTRIES) {
        std::int16_t x, y;
        table.ReservePos(entry, x, y);
    }
    g_TreasureState.currentSpecialPos = std::uint16_t(g_Welt.GetRandom().Next() % STreasureState::SLOTS);
    g_TreasureState.artifactPosMask |= 1u << g_TreasureState.currentSpecialPos;
}
