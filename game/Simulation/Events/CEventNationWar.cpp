/*
 * Runs a nation's war step once a day and reads the war counter only afterwards, so the step that
 * brings the counter to 0 also ends the event.
 */
#include "Simulation/Events/CEventNationWar.h"

#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"

std::uint32_t CEventNationWar::Work()
{
    CNation* n = nation <= 3 ? g_Welt.GetNation(nation) : nullptr;
    if (n == nullptr)
        return 0;
    n->WarStep();
    return n->GetWarCounter() != 0 ? PERIOD : 0;
}

void CreateNationWarEvent(std::uint8_t nation)
{
    const CNation* n = nation <= 3 ? g_Welt.GetNation(nation) : nullptr;
    if (n == nullptr || n->GetWarCounter() == 0)
        return;
    auto event = std::make_unique<CEventNationWar>(nation);
    StartEvent(event, g_Welt.GetTime() + 256);
}
