/*
 * Keeps a convoy's captain handle in step with the convoy the captain himself names, and answers
 * the route question through an installable query that says no while none is set.
 */
#include "Simulation/Convoys/CConvoy.h"

#include "Simulation/Convoys/CCaptain.h"

CCaptain* CConvoy::GetCaptain() const
{
    return g_Captains.Get(Captain);
}

void CConvoy::ValidateCaptainLink()
{
    const CCaptain* captain = g_Captains.Get(Captain);
    if (captain != nullptr && !(captain->GetConvoyHandle() == GetHandle()))
        Captain = CCaptainHandle();
}

void CConvoy::SetCaptain(CCaptainHandle handle)
{
    const CCaptain* captain = g_Captains.Get(handle);
    if (captain == nullptr || !(captain->GetConvoyHandle() == GetHandle()))
        return;
    const CCaptainHandle former = Captain;
    // The new handle is stored before the former captain is destroyed: his LeaveConvoy then finds
    // another captain here and leaves the link alone.
    Captain = handle;
    if (former == handle)
        return;
    CCaptain* old = g_Captains.Get(former);
    if (old != nullptr && old->GetConvoyHandle() == GetHandle())
        old->Destroy();
}

namespace {

CConvoy::AutoTradeQuery g_autoTradeQuery = nullptr;

}  // namespace

void CConvoy::SetAutoTradeQuery(AutoTradeQuery query)
{
    g_autoTradeQuery = query;
}

bool CConvoy::HasActiveAutoTrade() const
{
    return g_autoTradeQuery != nullptr && g_autoTradeQuery(*this);
}
