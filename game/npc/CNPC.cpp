#include "npc/CNPC.h"

#include "Simulation/Towns/CStadt.h"

namespace {
const bool g_registered = (RegisterHandleResolver(CNPCHandle::TYPE_ID,
                                                  [](std::uint32_t v) -> void* { return GetNPCHandler().Get(CObjectHandle(v)); }),
                           true);
}  // namespace

CNPCHandler& GetNPCHandler()
{
    static CNPCHandler handler;
    return handler;
}

bool CNPC::SetTown(CStadtHandle town)
{
    CStadt* target = g_Towns.Get(town);
    if (target == nullptr)
        return false;
    if (CStadt* old = g_Towns.Get(m_town))
        old->GetNPCs().Remove(m_handle);
    target->GetNPCs().Remove(m_handle);
    target->GetNPCs().Add(m_handle);
    m_town = town;
    return true;
}
