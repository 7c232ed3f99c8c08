// The runtime's event to a mission being destroyed (callback OnDestroy).
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventDestroy : public TMissionEvent<0x800u, false> {
public:
    static constexpr const char* CALLBACK = "OnDestroy";

    CEventDestroy() = default;

protected:
    const char* Callback() const override { return CALLBACK; }
};
