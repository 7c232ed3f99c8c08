#include "Simulation/Events/CEventWedding.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

std::uint32_t CEventWedding::Work()
{
    // A player or town that is gone ends the event instead of throwing every tick.
    CHaendler* player = GetPlayerHandle().Resolve();
    const CNPC* bride = GetNPCHandler().Get(m_handle);
    if (player == nullptr || bride == nullptr || !(bride->GetHandle() == m_handle))
        return 0;
    const CStadtHandle townHandle = bride->GetTown();
    CStadt* town = townHandle.Resolve();
    if (town == nullptr)
        return 0;
    player->SetWife(m_handle);
    player->ReputationForTown(townHandle, CELEBRATION_KIND);
    town->AddCelebration(CELEBRATION_KIND);
    GetMessageSystem().PostMessage(MESSAGE_WEDDING, std::int32_t(townHandle.GetValue()), -1, -1);
    return 0;
}

void CreateWeddingEvent(CNPCHandle bride)
{
    auto event = std::make_unique<CEventWedding>(bride);
    StartEvent(event, g_Welt.GetTime() + 16);
}
