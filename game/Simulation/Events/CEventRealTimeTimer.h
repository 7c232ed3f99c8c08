// A mission's play-time timer (event class 29): polled every period ticks until the play time
// reaches its due second, when the mission's OnTimer runs once.
#pragma once

#include "Simulation/Events/CEventBase.h"

#include <string>

class CEventRealTimeTimer : public CEventBase {
public:
    static constexpr std::uint8_t CLASS_ID = 29;
    static constexpr std::uint32_t VERSION_SCRIPT_NAME = 1028;
    static constexpr std::uint32_t VERSION_OWN_HANDLE = 1077;

    std::uint8_t GetClassId() const override { return CLASS_ID; }
    // Own handle (from 1077), due second, period, script name and mission (both from 1028).
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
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
