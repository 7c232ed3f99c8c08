/*
 * Holds the world's ships, makes them reachable through their handles, and saves each as a flags
 * byte, followed by the handle only if the ship is in use.
 */
#include "Simulation/CSchiff.h"

SimuArrayDyn<CSchiff, CSchiffHandle> g_Ships;

namespace {
const bool g_registered = (RegisterHandleResolver(CSchiffHandle::TYPE_ID, [](std::uint32_t v) -> void* { return g_Ships.Get(CSchiffHandle(v)); }),
                           true);
}  // namespace

void CSchiff::MemoryWrite(CMemStream& stream) const
{
    stream.WriteU8(m_flags);
    if (IsInUse())
        stream.WriteHandle(m_handle);
}

void CSchiff::MemoryRead(CMemStream& stream, std::uint32_t /*version*/)
{
    // Read first, since bit 0 decides whether a handle follows.
    m_flags = stream.ReadU8();
    if (IsInUse())
        stream.ReadHandle(m_handle);
}
