#include "Simulation/CStorm.h"

#include "Simulation/Templates/SaveFields.h"

#include <algorithm>
#include <vector>

SimuArrayFixed<CStorm, CStormHandle> g_Storms;
sigc::signal<void(CStormHandle)> StormCreatedSignal;
sigc::signal<void(CStormHandle)> StormMovedSignal;
sigc::signal<void(CStormHandle)> StormRemovedSignal;

namespace {
const bool g_registered =
    (RegisterHandleResolver(CStormHandle::TYPE_ID,
                            [](std::uint32_t v) -> void* { return g_Storms.Get(CStormHandle(v)); }),
     true);

std::int32_t Whole(std::int32_t fixed)
{
    return fixed >> 16;
}

// The objects within reach of the centre: forwards along the x-sorted chain, then backwards.
void CollectInReach(const CMapObject& centre, std::vector<CMapObject*>& out)
{
    out.clear();
    const std::int32_t x = Whole(centre.GetX()), y = Whole(centre.GetY());
    const auto consider = [&](CMapObject* o) {
        const std::int32_t dy = Whole(o->GetY()) - y;
        if (dy < -CStorm::REACH || dy > CStorm::REACH)
            return;
        const std::int32_t dx = Whole(o->GetX()) - x;
        if (dx * dx + dy * dy < CStorm::REACH * CStorm::REACH)
            out.push_back(o);
    };
    for (CMapObject* o = centre.GetNext(); o != nullptr && Whole(o->GetX()) <= x + CStorm::REACH; o = o->GetNext())
        consider(o);
    for (CMapObject* o = centre.GetPrevious(); o != nullptr && Whole(o->GetX()) >= x - CStorm::REACH;
         o = o->GetPrevious())
        consider(o);
}
}  // namespace

CStormHandle CStorm::Create(MapPos start, MapPos end)
{
    const CStormHandle handle = g_Storms.Alloc();
    CStorm* storm = g_Storms.Get(handle);
    if (storm == nullptr)
        return CStormHandle();
    storm->SetPosIfOffMap(start.x, start.y);
    storm->PlaceOnMap(nullptr);
    storm->AddWayPoint(end, false);
    return handle;
}

void CStorm::OnTouch(std::uint32_t handle, std::int32_t)
{
    if ((handle & 0xffffu) > m_handle.GetSlotIndex())
        m_ended = 1;
}

void CStorm::Strike()
{
    // A touch may sink a convoy and so free it: every object is looked up again in the chain
    // around the storm before it is touched, so nothing freed is reached.
    std::vector<CMapObject*> targets, still;
    CollectInReach(*this, targets);
    const std::int32_t x = Whole(GetX()), y = Whole(GetY());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (i > 0) {
            CollectInReach(*this, still);
            if (std::find(still.begin(), still.end(), targets[i]) == still.end())
                continue;
        }
        CMapObject* o = targets[i];
        const std::int32_t dx = Whole(o->GetX()) - x, dy = Whole(o->GetY()) - y;
        const std::int32_t d2 = dx * dx + dy * dy;
        const std::int32_t amount = d2 < FULL_REACH * FULL_REACH ? m_strength : m_strength / 2;
        o->OnTouch(m_handle.GetValue(), amount);
    }
}

void CStorm::TimeStep()
{
    const CStormHandle self = m_handle;
    m_visible = 1;
    if (m_seen != 1) {
        if (m_seen == 0) {
            m_seen = 1;
            StormCreatedSignal.emit(self);
        } else {
            m_seen = 0;
            StormRemovedSignal.emit(self);
        }
        // The sea map may have ended the storm from inside its handler.
        if (g_Storms.Get(self) != this)
            return;
    }
    if (m_ended != 0) {
        Destroy();
        return;
    }
    Strike();
    if (g_Storms.Get(self) != this)
        return;
    if (Move())
        m_ended = 1;
    else if (m_seen != 0)
        StormMovedSignal.emit(self);
}

void CStorm::Destroy()
{
    const CStormHandle self = m_handle;
    if (m_seen != 0) {
        m_seen = 0;
        StormRemovedSignal.emit(self);
        if (g_Storms.Get(self) != this)
            return;
    }
    RemoveFromMap();
    g_Storms.Free(self);
}

// The record: whether the storm has ended, its speed, hold and strength, then the moving map
// object. A storm read back has not been seen yet.
template <class V>
void CStorm::Fields(V& v)
{
    v.U32(m_ended);
    v.S32(m_speed);
    v.U8(m_held);
    v.U16(m_strength);
    CMoveableMapObject::Fields(v);
    if constexpr (V::IS_READER)
        m_seen = 0;
}

void CStorm::MemoryWrite(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CStorm::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}
