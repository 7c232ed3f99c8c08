#include "Simulation/Events/CEventScriptTimer.h"

#include "Simulation/Events/IMissionRuntime.h"

std::uint32_t CEventScriptTimer::Work()
{
    // A timer of a type that is no longer loaded is reported and ends.
    RunReported([&] { MissionRuntime().ScriptTimer(typeName); });
    return 0;
}

void SetScriptTimer(const std::string& typeName, std::uint32_t startTime)
{
    auto event = std::make_unique<CEventScriptTimer>();
    event->typeName = typeName;
    StartEvent(event, startTime);
}
