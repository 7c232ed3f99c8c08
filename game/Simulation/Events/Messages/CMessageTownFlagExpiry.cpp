/*
 * Hands the stored town and type to ExpireTownFlag when fired.
 */
#include "Simulation/Events/Messages/CMessageTownFlagExpiry.h"

#include "Simulation/Events/Messages/CMessageSystem.h"

void CMessageTownFlagExpiry::Fire()
{
    GetMessageSystem().ExpireTownFlag(m_town, m_type);
}
