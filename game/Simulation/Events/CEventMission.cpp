#include "Simulation/Events/CEventMission.h"

#include "Simulation/Events/IMissionRuntime.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

std::uint32_t CEventMission::Work()
{
    if (MissionRuntime().MissionTimer(mission, ownHandle))
        return 0;
    // The mission is gone. Thrown out of the queue, the same error would come back every tick
    // with the timer still in place; it is reported and the timer ends.
    NOrvane::CException error(0, "CEventMission::Work - mission not found!");
    error.AddInfo("script", "%s", scriptName.c_str());
    NOrvane::Log().Write(1, (error.ReportText() + "\n").c_str());
    return 0;
}

void CreateScriptTimer(CEventHandle& out, CMissionHandle mission, std::uint32_t startTime)
{
    MissionRuntime().RequireMissionOnCall();
    out = CEventHandle();
    std::unique_ptr<CEventMission> event(new (std::nothrow) CEventMission());
    if (event == nullptr)
        return;
    event->mission = mission;
    event->scriptName = MissionRuntime().ScriptNameOf(mission);
    CEventMission* timer = event.get();
    out = StartEvent(event, startTime);
    timer->ownHandle = out;
}
