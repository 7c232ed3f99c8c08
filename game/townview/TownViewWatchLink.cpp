// The town view's side of what the world's events ask of it.
#include "Simulation/Events/CEventTownView.h"
#include "Simulation/Events/ITownViewWatch.h"
#include "townview/CLightningView.h"

namespace {

// The two queries look the view up afresh on each call and keep no pointer, so a missing view gets
// an answer instead of being dereferenced.
class CTownViewWatchLink final : public ITownViewWatch {
public:
    CStadtHandle ViewTown() const override
    {
        const CLightningView* view = CLightningView::Get();
        return view != nullptr ? view->GetTown() : CStadtHandle();
    }
    bool IsShownInTownMode() const override
    {
        const CLightningView* view = CLightningView::Get();
        return GetGameScreenViewMode() == CEventTownView::VIEW_MODE_TOWN && view != nullptr && view->IsVisible();
    }
    void RefreshHouse(CHouse& house) override { RefreshTownViewHouse(house); }
};

// Initialised at compile time, so the object is ready before the initialiser below hands out its
// address.
constinit CTownViewWatchLink g_link;
[[maybe_unused]] const bool g_connected = (ConnectTownViewWatch(&g_link), true);

}  // namespace
