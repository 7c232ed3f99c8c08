// A sea marker. So far the marker is its handle in the sea markers' slot array; its kind, position and life join it here.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayFixed.h"

#include <cstdint>

class CSeaMarker {
public:
    explicit CSeaMarker(CSeaMarkerHandle handle) : m_handle(handle) {}
    virtual ~CSeaMarker() = default;

    CSeaMarkerHandle GetHandle() const { return m_handle; }
    // The marker's deletion event; a least form until the markers' life fills it in.
    void OnDelete() {}

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);

private:
    CSeaMarkerHandle m_handle;
};

// The sea markers of the world (handle type 11).
extern SimuArrayFixed<CSeaMarker, CSeaMarkerHandle> g_SeaMarkers;

// The treasure counters saved in the world block after the sea markers: the mask of artifact
// positions in use and the current special position.
struct STreasureState {
    // The treasure-table entries of the 21 artifact slots.
    static constexpr std::uint16_t SLOTS = 21;
    static constexpr std::uint16_t SLOT_ENTRIES[SLOTS] = {5, 13, 16, 21, 36, 44, 48, 50, 54, 62, 70,
                                                          73, 89, 95, 96, 106, 107, 113, 117, 118, 119};

    std::uint32_t artifactPosMask = 0;
    std::uint16_t currentSpecialPos = 0;

    void MemoryWrite(CMemStream& stream) const
    {
        stream.WriteU32(artifactPosMask);
        stream.WriteU16(currentSpecialPos);
    }
    void MemoryRead(CMemStream& stream, std::uint32_t /*version*/)
    {
        artifactPosMask = stream.ReadU32();
        currentSpecialPos = stream.ReadU16();
    }
};
extern STreasureState g_TreasureState;

// A new game's treasure: no artifact slot used, the slots' treasure points reserved, and one slot
// drawn with the world's generator as the special position, which counts as used.
void SetUpTreasurePositions();
