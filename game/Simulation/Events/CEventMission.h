// A mission's game-time timer (event class 22): when it comes due the mission's OnTimer runs with
// the timer's own handle.
#pragma once

#include "Simulation/Events/CEventBase.h"

#include <string>

class CEventMission : public TEvent<CEventMission, EVENT_MISSION> {
public:
    // The first save version that holds the script name.
    static constexpr std::uint32_t VERSION_SCRIPT_NAME = 1028;

    // Own handle, mission, script name (from 1028).
    template <class V>
    void Fields(V& v)
    {
        v.Handle(ownHandle);
        v.Handle(mission);
        v.Since(VERSION_SCRIPT_NAME).Text8(scriptName);
    }
    std::uint32_t Work() override;

    CEventHandle ownHandle;
    CMissionHandle mission;
    std::string scriptName;
};

// Script Global_CreateTimer: a timer of the mission on call, for the given mission, at the start
// time; the empty event handle when memory is missing.
void CreateScriptTimer(CEventHandle& out, CMissionHandle mission, std::uint32_t startTime);
