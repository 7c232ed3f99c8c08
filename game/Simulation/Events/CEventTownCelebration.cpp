#include "Simulation/Events/CEventTownCelebration.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Towns/CStadt.h"

std::uint32_t CEventTownCelebration::Work()
{
    // A player or town that is gone ends the event instead of throwing every tick.
    CHaendler* player = GetPlayerHandle().Resolve();
    CStadt* t = town.Resolve();
    if (player == nullptr || t == nullptr)
        return 0;
    player->ReputationForTown(town, kind);
    t->AddCelebration(kind);
    GetMessageSystem().PostMessage(MESSAGE_CELEBRATION, std::int32_t(town.GetValue()), kind, -1);
    return 0;
}

void CreateCelebrationEvent(CStadtHandle town, std::uint8_t kind)
{
    auto event = std::make_unique<CEventTownCelebration>();
    event->town = town;
    event->kind = kind;
    StartEvent(event, g_Welt.GetTime() + 20);
}
