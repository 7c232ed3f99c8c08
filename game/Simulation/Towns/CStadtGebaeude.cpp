#include "Simulation/Towns/CStadtGebaeude.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CStadt.h"

int32_t GetTradeCounterMax()
{
    if (g_Traders.Get(GetPlayerHandle()) == nullptr)
        return 0;
    int32_t licences = 0;
    for (const CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
        licences += town->HasLicence() ? 1 : 0;
    return (static_cast<int32_t>(GetGameLevel()) + 1) * (2 * licences + 3) * 65536;
}

int32_t CStadtGebaeude::GetPlayerTradeCounter() const
{
    return m_hasLicence != 0 ? GetTradeCounterMax() : m_licenceProgress;
}

void CStadtGebaeude::AddTradeCounter(int32_t delta)
{
    const int32_t max = GetTradeCounterMax();
    if (m_hasLicence != 0) {
        m_licenceProgress = max;
        return;
    }
    const int64_t v = static_cast<int64_t>(m_licenceProgress) + delta;
    m_licenceProgress = static_cast<int32_t>(v < 0 ? 0 : (v > max ? max : v));
}

void CStadtGebaeude::PlaceBuilding(CGebaeudeHandle /*house*/) {}
