// A mission's play-time timer (event class 29): polled every period ticks until the play time
// reaches its due second, when the mission's OnTimer runs once.
#pragma once

#include "Simulation/Events/CEventBase.h"

#include <string>

class CEventRealTimeTimer : public TEvent<CEventRealTimeTimer, EVENT_REAL_TIME_TIMER> {
public:
    static constexpr std::uint32_t VERSION_SCRIPT_NAME = 1028;
    static constexpr std::uint32_t VERSION_OWN_HANDLE = 1077;

    // Own handle (from 1077), due second, period, script name and mission (both from 1028).
    template <class V>
    void Fields(V& v)
    {
        v.Since(VERSION_OWN_HANDLE).Handle(ownHandle);
        v.U32(dueSecond);
        v.U32(period);
        auto script = v.Since(VERSION_SCRIPT_NAME);
        script.Text8(scriptName);
        script.Handle(mission);
    }
    std::uint32_t Work() override;

    CEventHandle ownHandle;
    std::uint32_t dueSecond = 0;
    std::uint32_t period = 1;
    std::string scriptName;
    CMissionHandle mission;
};

// Script Global_CreateRTTimer: polled every max(period, 1) ticks; the own handle, or the empty
// event handle when memory is missing.
void CreateRTTimer(CEventHandle& out, CMissionHandle mission, std::uint32_t dueSecond, std::uint32_t period);
