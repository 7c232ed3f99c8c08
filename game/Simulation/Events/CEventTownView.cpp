#include "Simulation/Events/CEventTownView.h"

#include "Simulation/CWelt.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"
#include "townview/CLightningView.h"

std::uint32_t CEventTownView::Work()
{
    const CLightningView* view = CLightningView::Get();
    if (GetGameScreenViewMode() != VIEW_MODE_TOWN || view == nullptr || !view->IsVisible() ||
        !(view->GetTown() == m_handle))
        return 0;
    CStadt* town = m_handle.Resolve();
    if (town == nullptr)
        return 0;
    for (const CGebaeudeHandle handle : town->GetHouseHandles()) {
        CHouse* house = town->GetHouseByHandle(handle);
        if (house != nullptr && !house->IsFinished())
            RefreshTownViewHouse(*house);
    }
    return PERIOD;
}

void CreateTownViewEvent()
{
    const CLightningView* view = CLightningView::Get();
    auto event = std::make_unique<CEventTownView>(view != nullptr ? view->GetTown() : CStadtHandle());
    StartEvent(event, g_Welt.GetTime() + 10);
}
