/*
 * Starts a nation's annexation timer and, when it comes due, passes the call on to that nation.
 */
#include "Simulation/Events/CEventAnnexation.h"

#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"

std::uint32_t CEventAnnexation::Work()
{
    // The payload's default nation is 255, so only 0 to 3 are looked up.
    if (CNation* n = nation <= 3 ? g_Welt.GetNation(nation) : nullptr)
        n->OnAnnexationTimer();
    return 0;
}

void CreateAnnexationEvent(CEventHandle& out, std::uint8_t nation, std::uint8_t value, std::uint32_t startTime)
{
    // Cleared first, so a failed allocation leaves the caller an empty handle.
    out = CEventHandle();
    std::unique_ptr<CEventAnnexation> event(new (std::nothrow) CEventAnnexation(nation, value));
    if (event != nullptr)
        out = StartEvent(event, startTime);
}
