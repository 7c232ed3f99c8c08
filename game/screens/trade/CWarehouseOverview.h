// The first page of the player's warehouse window in a town: the holdings of his trading office
// there with their daily costs (warehouses, storage, houses, residents, enterprises, workers), and
// the town's production goods with the office's production of each, and the button that pulls one
// of his warehouses down after a question.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "screens/trade/CWarehouseProductionEntry.h"

#include <array>

namespace NVelLib {
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib
class ITownMenu;
class CGenericDialog;
class CIconButton;

class CWarehouseOverview : public CBaseControl {
public:
    static constexpr const char* SCREEN = "LAGER_UEBERSICHT_800x600.screen";
    static constexpr int DEMOLISH_ICON = 46;

    explicit CWarehouseOverview(ITownMenu* menu = nullptr) : m_menu(menu) {}
    ~CWarehouseOverview() override = default;

    // A screen that does not load leaves the page unbound; a missing or mistyped control throws.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;

    void SetOffice(CKontorHandle office, CStadtHandle town);
    // ask: the question first; else the warehouse comes down (the clicked one when it is the
    // player's, else one of his warehouses in the town), while he keeps at least one other.
    void OnDemolish(bool ask);
    // The player's buildings that count as his warehouses in the town.
    static std::int32_t Warehouses(const class CKontor& office);

    // The warehouse that was clicked in the town view (empty: none).
    CGebaeudeHandle building;

private:
    ITownMenu* m_menu;
    std::array<NVelLib::CTextBox*, 6> m_values{};
    std::array<NVelLib::CTextBoxEx*, 6> m_costs{};
    NVelLib::CTextBox* m_caption = nullptr;
    CIconButton* m_demolish = nullptr;
    CGenericDialog* m_question = nullptr;
    CStadtHandle m_town;
    CKontorHandle m_office;
    CWarehouseProductions m_productions;
};
