/*
 * Polls the play clock from the event queue: Work returns its period while the due second lies
 * ahead, then makes one NPCTimer call and ends.
 */
#include "Simulation/Events/CEventRealTimeTimer.h"

#include "Simulation/CWelt.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/IGameClock.h"

std::uint32_t CEventRealTimeTimer::Work()
{
    if (GameClock().GetPlaySeconds() < dueSecond)
        return period;
    period = 0;
    // A vanished mission ends the timer with a report.
    RunReported([&] { MissionRuntime().NPCTimer(mission, ownHandle); });
    return 0;
}

void CreateRTTimer(CEventHandle& out, CMissionHandle mission, std::uint32_t dueSecond, std::uint32_t period)
{
    out = CEventHandle();
    std::unique_ptr<CEventRealTimeTimer> event(new (std::nothrow) CEventRealTimeTimer());
    if (event == nullptr)
        return;
    event->dueSecond = dueSecond;
    // A period of 0 would be a delay of 0, which the queue takes as the end, so the timer would
    // vanish before its due second.
    event->period = period > 1 ? period : 1;
    event->mission = mission;
    if (mission.Resolve() != nullptr)
        event->scriptName = MissionRuntime().ScriptNameOf(mission);
    CEventRealTimeTimer* timer = event.get();
    out = StartEvent(event, g_Welt.GetTime() + timer->period);
    timer->ownHandle = out;
}
