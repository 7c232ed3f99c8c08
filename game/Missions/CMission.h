// A running mission (a Lua script). So far the mission is what the scheduled timer events ask of
// it: its handle, its script name, the call of its handler function for a mission event, the
// mission on call, and the per-type script timers; the runtime joins it here. Missions are found
// through their handle (type 5), whose owner the mission handler is.
#pragma once

#include "Missions/CEventSource.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <string>

class CMission {
public:
    virtual ~CMission() = default;

    virtual CMissionHandle GetHandle() const = 0;
    virtual const std::string& GetScriptName() const = 0;
    // Runs the mission's handler function for the event (such as OnTimer).
    virtual void Call(const CMissionEvent& event) = 0;

    // The mission on the call stack; throws "CMission::CalledMission - No mission on call stack!".
    static CMission& CalledMission();
    static void PushCalled(CMission* mission);
    static void PopCalled();
    // One timer of the named mission type has run out.
    static void OnScriptTimer(const std::string& typeName);
    // A trader enters a town for the first time: the missions that start there are offered.
    // A least form until the mission scripts run.
    static void CreateOnEnterTown(CStadtHandle town, CHaendlerHandle trader);
};
