#include "Simulation/Events/CMessageSystem.h"

CMessageSystem& GetMessageSystem()
{
    static CMessageSystem system;
    return system;
}

void CMessageSystem::PostMessage(std::uint32_t type, std::int32_t subject, std::int32_t value1, std::int32_t value2)
{
    m_messages.push_back({type, subject, value1, value2});
}
