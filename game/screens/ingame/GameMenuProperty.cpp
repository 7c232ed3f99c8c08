/*
 * Builds the pages of the property windows and feeds the warehouse tabs when the player switches
 * between them. The pages start without an office; they get it on a tab change, read from the data
 * stored with that tab. The town info and inhabitants makers return null, so their callers must
 * cope with having no page.
 */
#include "screens/ingame/GameMenuProperty.h"

#include "screens/trade/CResidentialInfoPanel.h"
#include "screens/trade/CWarehouseManager.h"
#include "screens/trade/CWarehouseStock.h"

#include "Frontend2D/Drawables/CTabControl.h"

namespace NPropertyPages {

namespace {

// The tab keys of the two windows.
struct SKeys {
    std::int32_t first, stock, buying, selling;
};
constexpr SKeys kWarehouseKeys{0x555b, 0x9999, 0x9911, 0x9900};
constexpr SKeys kPalaceKeys{0x9999, 0x9998, 0x9997, 0x9996};

}  // namespace

// The order counts: an empty first entry, then stock, then manager. Both arguments are ignored, so
// a palace gets the same pages.
std::vector<std::unique_ptr<CBaseControl>> MakeWarehousePages(bool palace, CGebaeudeHandle building)
{
    (void)palace;
    (void)building;
    std::vector<std::unique_ptr<CBaseControl>> pages;
    pages.push_back(nullptr);
    pages.push_back(std::make_unique<CWarehouseStock>());
    pages.push_back(std::make_unique<CWarehouseManager>());
    return pages;
}

void OnWarehouseTabChanged(CTabControl& tabs, std::int32_t key, bool palace, CStadtHandle town)
{
    // The key sets differ per window: 0x9999 is the stock tab of a warehouse but the first tab of
    // a palace, so a wrong palace flag picks the wrong branch.
    const SKeys& keys = palace ? kPalaceKeys : kWarehouseKeys;
    const CKontorHandle office(CObjectHandle(tabs.GetTabData(key)));
    CBaseControl* page = tabs.GetTabPage(key);
    if (key == keys.stock) {
        if (auto* stock = dynamic_cast<CWarehouseStock*>(page)) {
            stock->office = office;
            stock->Update();
        }
    } else if (key == keys.buying || key == keys.selling) {
        if (auto* manager = dynamic_cast<CWarehouseManager*>(page)) {
            manager->SetOffice(office, town);
            // Mode 1 is buying, 0 selling; the office is set first.
            manager->SetMode(key == keys.buying ? 1 : 0);
        }
    }
}

std::unique_ptr<CBaseControl> MakeResidencePanel(const CGameMenu::SBuildingPanel& panel, std::function<void()> traded,
                                                 std::function<void()> demolished)
{
    // A mode without a screen gives null, and both callbacks are then dropped unconnected.
    if (CResidentialInfoPanel::ScreenOf(panel.mode) == nullptr)
        return nullptr;
    auto page = std::make_unique<CResidentialInfoPanel>();
    page->mode = panel.mode;
    page->town = panel.town;
    page->owner = panel.owner;
    page->building = panel.building;
    // An empty std::function would throw when called, so only filled ones are connected.
    if (traded)
        page->traded.connect(std::move(traded));
    if (demolished)
        page->demolished.connect(std::move(demolished));
    return page;
}

std::unique_ptr<CBaseControl> MakeTownInfoDialog(CStadtHandle)
{
    return nullptr;
}

std::unique_ptr<CBaseControl> MakeInhabitantsInfo(CStadtHandle)
{
    return nullptr;
}

}  // namespace NPropertyPages
