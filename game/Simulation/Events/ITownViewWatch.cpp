#include "Simulation/Events/ITownViewWatch.h"

#include "Simulation/Templates/TConnected.h"

namespace {

class CNoTownViewWatch final : public ITownViewWatch {
public:
    CStadtHandle ViewTown() const override { return CStadtHandle(); }
    // False goes with the empty handle above: no view, nothing on screen.
    bool IsShownInTownMode() const override { return false; }
    void RefreshHouse(CHouse&) override {}
};

using CSide = TConnected<ITownViewWatch, CNoTownViewWatch>;

}  // namespace

ITownViewWatch& TownViewWatch()
{
    return CSide::Get();
}

void ConnectTownViewWatch(ITownViewWatch* watch)
{
    CSide::Connect(watch);
}
