// The real-time queue's object that clears a town's message flag of one type 30 seconds of play
// after it was set.
#pragma once

#include "Simulation/Events/Messages/CRTEventSystem.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CMessageTownFlagExpiry : public CRTEventBase {
public:
    CMessageTownFlagExpiry(CStadtHandle town, std::int32_t type) : m_town(town), m_type(type) {}

    void Fire() override;

private:
    CStadtHandle m_town;
    std::int32_t m_type;
};
