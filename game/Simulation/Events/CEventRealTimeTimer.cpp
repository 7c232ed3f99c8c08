#include "Simulation/Events/CEventRealTimeTimer.h"

#include "Missions/CEventNPCTimer.h"
#include "Missions/CMission.h"
#include "Simulation/CWelt.h"
#include "Synchronisation/CGameFlow.h"

std::uint32_t CEventRealTimeTimer::Work()
{
    if (g_GameFlow.GetPlaySeconds() < dueSecond)
        return period;
    period = 0;
    // A vanished mission ends the timer with a report.
    RunReported([&] { mission->Call(CEventNPCTimer(ownHandle)); });
    return 0;
}

void CreateRTTimer(CEventHandle& out, CMissionHandle mission, std::uint32_t dueSecond, std::uint32_t period)
{
    out = CEventHandle();
    std::unique_ptr<CEventRealTimeTimer> event(new (std::nothrow) CEventRealTimeTimer());
    if (event == nullptr)
        return;
    event->dueSecond = dueSecond;
    event->period = period > 1 ? period : 1;
    event->mission = mission;
    if (const CMission* m = mission.Resolve())
        event->scriptName = m->GetScriptName();
    CEventRealTimeTimer* timer = event.get();
    out = StartEvent(event, g_Welt.GetTime() + timer->period);
    timer->ownHandle = out;
}
