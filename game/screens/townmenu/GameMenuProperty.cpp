/*
 * Makes the pages and dialogs for the player's warehouses, palace and residences and for the
 * town's facts, and tells them what to show. MakeWarehousePages returns the pages in tab order,
 * and OnWarehouseTabChanged later fills the selected one, chosen by tab key and concrete page
 * type. The residence panel is returned with its values set but not yet created, while the two
 * town dialogs are created and shown here.
 */
#include "screens/townmenu/GameMenuProperty.h"

#include "screens/trade/CPlayerPalaceScreen.h"
#include "screens/trade/CResidentialInfoPanel.h"
#include "screens/trade/CTownInfoDialog.h"
#include "screens/trade/CTownInhabitantsInfo.h"
#include "screens/trade/CWarehouseManager.h"
#include "screens/trade/CWarehouseOverview.h"
#include "screens/trade/CWarehouseStock.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/ResolutionLayout.h"

#include "Src/CDrawable.h"

namespace NPropertyPages {

namespace {

// The tab keys of the two windows.
struct SKeys {
    std::int32_t first, stock, buying, selling;
};
// The two sets overlap: 0x9999 is the stock tab in a warehouse but the first page in the palace. A
// key therefore means something only together with the palace flag.
constexpr SKeys kWarehouseKeys{0x555b, 0x9999, 0x9911, 0x9900};
constexpr SKeys kPalaceKeys{0x9999, 0x9998, 0x9997, 0x9996};

}  // namespace

std::vector<std::unique_ptr<CBaseControl>> MakeWarehousePages(CGameMenu& menu, bool palace, CGebaeudeHandle building)
{
    std::vector<std::unique_ptr<CBaseControl>> pages;
    if (palace) {
        pages.push_back(std::make_unique<CPlayerPalaceScreen>(&menu));
    } else {
        auto overview = std::make_unique<CWarehouseOverview>(&menu);
        overview->building = building;
        pages.push_back(std::move(overview));
    }
    pages.push_back(std::make_unique<CWarehouseStock>());
    pages.push_back(std::make_unique<CWarehouseManager>());
    return pages;
}

void OnWarehouseTabChanged(CTabControl& tabs, std::int32_t key, bool palace, CStadtHandle town)
{
    const SKeys& keys = palace ? kPalaceKeys : kWarehouseKeys;
    const CKontorHandle office(CObjectHandle(tabs.GetTabData(key)));
    CBaseControl* page = tabs.GetTabPage(key);
    for (const std::int32_t k : tabs.TabKeys())
        if (const CTabEntry* tab = tabs.FindTab(k); tab != nullptr && tab->button != nullptr)
            NResolutionLayout::LogPlace("GameMenu: warehouse tab " + std::to_string(k), tab->button);
    if (page != nullptr)
        NResolutionLayout::LogPlace("GameMenu: warehouse page " + std::to_string(key) + " of office " +
                                        std::to_string(office.GetValue()),
                                    page->GetRoot());
    // The cast tells the overview from the palace page, since both sit under the first key. A null
    // page fails both casts and nothing happens.
    if (key == keys.first) {
        if (auto* overview = dynamic_cast<CWarehouseOverview*>(page))
            overview->SetOffice(office, town);
        else if (auto* palacePage = dynamic_cast<CPlayerPalaceScreen*>(page))
            palacePage->SetTown(town);
    } else if (key == keys.stock) {
        if (auto* stock = dynamic_cast<CWarehouseStock*>(page)) {
            stock->office = office;
            stock->Update();
        }
    } else if (key == keys.buying || key == keys.selling) {
        if (auto* manager = dynamic_cast<CWarehouseManager*>(page)) {
            manager->SetOffice(office, town);
            // Buying and selling share one manager page, so the mode has to be set at each switch:
            // in a warehouse 0x9911 gives 1 and 0x9900 gives 0.
            manager->SetMode(key == keys.buying ? 1 : 0);
        }
    }
}

std::unique_ptr<CBaseControl> MakeResidencePanel(const CGameMenu::SBuildingPanel& panel, std::function<void()> traded,
                                                 std::function<void()> demolished)
{
    // A mode that ScreenOf does not know gives no panel, so the caller has to check for null.
    if (CResidentialInfoPanel::ScreenOf(panel.mode) == nullptr)
        return nullptr;
    auto page = std::make_unique<CResidentialInfoPanel>();
    page->mode = panel.mode;
    page->town = panel.town;
    page->owner = panel.owner;
    page->building = panel.building;
    // An empty std::function throws when it is called, so it is not connected to the signal.
    if (traded)
        page->traded.connect(std::move(traded));
    if (demolished)
        page->demolished.connect(std::move(demolished));
    return page;
}

std::unique_ptr<CBaseControl> MakeTownInfoDialog(CStadtHandle town)
{
    auto dialog = std::make_unique<CTownInfoDialog>();
    dialog->town = town;
    dialog->Create(nullptr);
    // A dialog without a root could not be built; the caller gets null instead of an empty window.
    if (dialog->GetRoot() == nullptr)
        return nullptr;
    dialog->Show(true);
    return dialog;
}

std::unique_ptr<CBaseControl> MakeInhabitantsInfo(CStadtHandle town)
{
    auto dialog = std::make_unique<CTownInhabitantsInfo>();
    dialog->Create(nullptr);
    dialog->Show(true);
    dialog->SetTown(town);
    return dialog;
}

}  // namespace NPropertyPages
