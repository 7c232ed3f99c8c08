#include "Simulation/Events/CEventTownView.h"

#include "Simulation/CWelt.h"
#include "Simulation/Events/ITownViewWatch.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"

std::uint32_t CEventTownView::Work()
{
    ITownViewWatch& view = TownViewWatch();
    if (!view.IsShownInTownMode() || !(view.ViewTown() == m_handle))
        return 0;
    CStadt* town = m_handle.Resolve();
    if (town == nullptr)
        return 0;
    for (const CGebaeudeHandle handle : town->GetHouseHandles()) {
        CHouse* house = town->GetHouseByHandle(handle);
        if (house != nullptr && !house->IsFinished())
            view.RefreshHouse(*house);
    }
    return PERIOD;
}

void CreateTownViewEvent()
{
    auto event = std::make_unique<CEventTownView>(TownViewWatch().ViewTown());
    StartEvent(event, g_Welt.GetTime() + 10);
}
