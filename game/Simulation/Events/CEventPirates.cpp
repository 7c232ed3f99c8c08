#include "Simulation/Events/CEventPirates.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/CWelt.h"

namespace {
CEventPirates* g_instance = nullptr;
const std::uint8_t g_classId = CEventBase::RegisterClassId(CEventPirates::CLASS_ID, &NewEvent<CEventPirates>);
}  // namespace

CEventPirates::CEventPirates()
{
    if (g_instance == nullptr)
        g_instance = this;
}

CEventPirates::~CEventPirates()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CEventPirates* CEventPirates::GetExisting()
{
    return g_instance;
}

std::uint32_t CEventPirates::Work()
{
    if (g_instance != this)
        return 0;
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr)
        return NO_PLAYER_DELAY;
    if (player->GetRank() >= RANK)
        EnsurePirateIslandCount(RANK);
    return PERIOD;
}

void CreatePiratesEvent(std::uint8_t soon)
{
    if (g_instance != nullptr)
        return;
    auto event = std::make_unique<CEventPirates>();
    StartEvent(event, g_Welt.GetTime() + (soon != 0 ? 2560u : 93440u));
}
