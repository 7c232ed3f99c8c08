#include "Simulation/Events/CMessageTownFlagExpiry.h"

#include "Simulation/Events/CMessageSystem.h"

void CMessageTownFlagExpiry::Fire()
{
    GetMessageSystem().ExpireTownFlag(m_town, m_type);
}
