/*
 * Keeps a character's town link and its place in the manager in step: SetTown moves the handle
 * between the towns' character lists, and Destroy takes it out of the list before the manager
 * deletes the character. An old town that no longer resolves is skipped by both.
 */
#include "npc/CNPC.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

namespace {
const bool g_registered =
    (RegisterHandleResolver(CNPCHandle::TYPE_ID,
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
    // Removing first keeps the handle from being listed twice when the character already stands in
    // the target town.
    target->GetNPCs().Remove(m_handle);
    target->GetNPCs().Add(m_handle);
    m_town = town;
    return true;
}

bool CNPC::IsInConversation() const
{
    const CHaendler* trader = g_Traders.Get(m_trader);
    return trader != nullptr && trader->IsInUse();
}

void CNPC::Destroy()
{
    // Asked first, so that a refused destruction leaves the character in its town.
    if (IsInConversation())
        throw NOrvane::CException(0, "CNPC::Destroy - NPC is talking to someone!");
    if (CStadt* town = g_Towns.Get(m_town))
        town->GetNPCs().Remove(m_handle);
    GetNPCHandler().Delete(m_handle);
}
