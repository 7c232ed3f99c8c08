// The runtime's event to a mission that OnInit accepted (callback OnCreate).
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventCreate : public TMissionEvent<0x1u, false> {
public:
    static constexpr const char* CALLBACK = "OnCreate";

    CEventCreate() = default;

protected:
    const char* Callback() const override { return CALLBACK; }
};
