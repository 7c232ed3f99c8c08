/*
 * Queues a timer for a town character and, when it comes due, calls that character once and ends.
 */
#include "Simulation/Events/CEventNPC.h"

#include "Simulation/Towns/CNPC.h"

#include "OrvaneException.h"

std::uint32_t CEventNPC::Work()
{
    CNPC* npc = GetNPCHandler().Get(character);
    // The entry found must still carry the timer's own handle; otherwise the timer ends without a
    // call.
    if (npc != nullptr && npc->GetHandle() == character)
        npc->OnNPCEvent();
    return 0;
}

void CreateEventNPC(CEventHandle& out, std::uint32_t value, CNPCHandle character, std::uint32_t startTime)
{
    std::unique_ptr<CEventNPC> event(new (std::nothrow) CEventNPC());
    if (event == nullptr)
        throw NOrvane::CException(0, "Could not create EventNPC");
    event->value = value;
    event->character = character;
    out = StartEvent(event, startTime);
}
