// A mission's game-time timer (event class 22): when it comes due the mission's OnTimer runs with
// the timer's own handle.
#pragma once

#include "Simulation/Events/CEventBase.h"

#include <string>

class CEventMission : public CEventBase {
public:
    static constexpr std::uint8_t CLASS_ID = 22;
    // The first save version that holds the script name.
    static constexpr std::uint32_t VERSION_SCRIPT_NAME = 1028;

    std::uint8_t GetClassId() const override { return CLASS_ID; }
    // Own handle, mission, script name (from 1028).
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    std::uint32_t Work() override;

    CEventHandle ownHandle;
    CMissionHandle mission;
    std::string scriptName;
};

// Script Global_CreateTimer: a timer of the mission on call, for the given mission, at the start
// time; the empty event handle when memory is missing.
void CreateScriptTimer(CEventHandle& out, CMissionHandle mission, std::uint32_t startTime);
