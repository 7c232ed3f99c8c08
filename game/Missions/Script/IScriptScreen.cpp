/*
 * Routes script calls on the screen through CSide: ConnectScriptScreen sets the side and
 * ScriptScreen returns it. CNoScriptScreen answers with empty handles and does nothing, so callers
 * need no null test.
 */
#include "Missions/Script/IScriptScreen.h"

#include "Simulation/Templates/TConnected.h"

namespace {

class CNoScriptScreen final : public IScriptScreen {
public:
    void ClearMessages() override {}
    CSchiffHandle FirstSelectedShip() override { return CSchiffHandle(); }
    CSchiffHandle ShownShip() override { return CSchiffHandle(); }
    void ClearConvoyShipSelection() override {}
    bool IsMenuOpen(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return false; }
};

using CSide = TConnected<IScriptScreen, CNoScriptScreen>;

}  // namespace

IScriptScreen& ScriptScreen()
{
    return CSide::Get();
}

void ConnectScriptScreen(IScriptScreen* screen)
{
    CSide::Connect(screen);
}
