// The pages of the town menu's windows of the player's property and of the town's facts: the
// warehouse and palace warehouse pages with their tab switches, the residence window's panels
// and the town information and inhabitants dialogs. The building windows (GameMenuBuildings.cpp)
// own the pages and the tab windows; these make the pages and tell them what to show.
#pragma once

#include "screens/townmenu/CGameMenu.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBaseControl;
class CTabControl;

namespace NVelLib {
class CDrawable;
}

namespace NPropertyPages {

// The pages of a warehouse window in tab order of their objects: the first page (the overview, or
// the palace page in the palace's window), the stock and the buying and selling page.
std::vector<std::unique_ptr<CBaseControl>> MakeWarehousePages(CGameMenu& menu, bool palace, CGebaeudeHandle building);
// Tells the page of the selected tab what it shows; the tab's data is the trading office.
void OnWarehouseTabChanged(CTabControl& tabs, std::int32_t key, bool palace, CStadtHandle town);

// A residence window's panel (mode 0-4) for the building; traded and demolished say what the
// window does after a purchase or sale, or after the demolition.
std::unique_ptr<CBaseControl> MakeResidencePanel(const CGameMenu::SBuildingPanel& panel, std::function<void()> traded,
                                                 std::function<void()> demolished);

// The town's dialogs, built and filled; they ask to be closed through their close request.
std::unique_ptr<CBaseControl> MakeTownInfoDialog(CStadtHandle town);
std::unique_ptr<CBaseControl> MakeInhabitantsInfo(CStadtHandle town);

}  // namespace NPropertyPages
