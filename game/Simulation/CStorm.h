// A storm: a map object that moves in a straight line from where it arises to its target point
// and, every tick on its way, strikes every map object within 250 map units (full strength within
// 200). Of two storms that meet, the one in the lower slot ends. The sea map follows storms
// through three global signals.
#pragma once

#include "Simulation/Map/CMoveableMapObject.h"
#include "Simulation/Map/MapPos.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayFixed.h"

#include <sigc++/sigc++.h>

#include <cstdint>

class CStorm : public CMoveableMapObject {
public:
    static constexpr std::int32_t START_SPEED = 1920;
    static constexpr std::uint16_t START_STRENGTH = 100;
    static constexpr std::int32_t REACH = 250;
    static constexpr std::int32_t FULL_REACH = 200;

    explicit CStorm(CStormHandle handle) : m_handle(handle) {}
    ~CStorm() override = default;

    CStormHandle GetHandle() const { return m_handle; }

    // Creates a storm at the start point heading straight for the end point; nothing when the
    // storms' array gives no slot. Returns the new storm's handle (empty without one).
    static CStormHandle Create(MapPos start, MapPos end);

    // The storm's step of one world tick.
    void TimeStep();
    // Takes the storm off the map and frees its slot (the object is gone afterwards).
    void Destroy();

    void OnTouch(std::uint32_t handle, std::int32_t amount) override;
    std::int32_t GetSpeed() const override { return m_speed; }
    std::int32_t GetPlacementValue() const override { return 0; }

    bool IsEnded() const { return m_ended != 0; }
    std::uint16_t GetStrength() const { return m_strength; }
    void SetStrength(std::uint16_t strength) { m_strength = strength; }
    bool IsSeen() const { return m_seen != 0; }

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

private:
    // Touches every map object within reach.
    void Strike();

    CStormHandle m_handle;
    std::uint32_t m_ended = 0;
    std::int32_t m_speed = START_SPEED;
    std::uint8_t m_held = 0;
    std::uint16_t m_strength = START_STRENGTH;
    std::uint8_t m_seen = 0;
};

// The storms of the world (handle type 12).
extern SimuArrayFixed<CStorm, CStormHandle> g_Storms;

// The sea map's view of the storms: appearance, a move, removal.
extern sigc::signal<void(CStormHandle)> StormCreatedSignal;
extern sigc::signal<void(CStormHandle)> StormMovedSignal;
extern sigc::signal<void(CStormHandle)> StormRemovedSignal;
