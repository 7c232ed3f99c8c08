// A per-type script timer (event class 26): when it comes due one timer of the named mission
// type has run out.
#pragma once

#include "Simulation/Events/CEventBase.h"

#include <string>

class CEventScriptTimer : public TEvent<CEventScriptTimer, EVENT_SCRIPT_TIMER> {
public:
    // The mission type's name.
    template <class V>
    void Fields(V& v)
    {
        v.Text8(typeName);
    }
    std::uint32_t Work() override;

    std::string typeName;
};

// Script Script_SetTimer.
void SetScriptTimer(const std::string& typeName, std::uint32_t startTime);
