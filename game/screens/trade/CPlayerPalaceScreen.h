// The first page of the palace's window in a town of the player's own: the player renames the
// town here, reads the holdings of his trading office there with their daily costs, sees the
// town's soldiers and orders new ones in lots of 10 or 100 (paid into the town's fund, which
// takes them in as it has room), and sees the town's production goods with the office's
// production of each.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "screens/trade/CWarehouseProductionEntry.h"

#include <array>
#include <cstdint>

namespace NVelLib {
class CButton;
class CEditBox;
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class ITownMenu;

class CPlayerPalaceScreen : public CBaseControl {
public:
    static constexpr const char* SCREEN = "SPIELER_PALAST_800x600.screen";
    static constexpr const char* VIEW_BLOCK = "PlayerPalaceInfo";

    explicit CPlayerPalaceScreen(ITownMenu* menu = nullptr) : m_menu(menu) { Reset(); }
    ~CPlayerPalaceScreen() override;

    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    // A screen that does not load leaves the page unbound; a missing or mistyped control throws.
    void Create(NVelLib::CObject* parent) override;
    // Gives back the view input and the game's shortcuts even while the name box has the focus.
    void Destroy() override;
    void Update() override;
    void Reset() override;

    // Only a town of the player's own is taken: its name goes to the caption and the name box.
    void SetTown(CStadtHandle town);
    CStadtHandle Town() const { return m_town; }
    // The town takes the box's name (cut to what a town keeps); an empty box changes nothing.
    void OnRename();
    // Orders 10 soldiers (the first order button) or 100, no more than the town has room for,
    // when the player can pay them; else the refusal sound. The page shows the order at once.
    void OnOrderSoldiers(const NVelLib::CButton* button);
    static constexpr int SOUND_REFUSED = 79;
    // The price of one soldier.
    static std::int32_t SoldierPrice();

private:
    std::array<NVelLib::CTextBox*, 4> m_values{};
    std::array<NVelLib::CTextBoxEx*, 4> m_costs{};
    NVelLib::CTextBox* m_caption = nullptr;
    NVelLib::CEditBox* m_name = nullptr;
    NVelLib::CButton* m_rename = nullptr;
    std::array<NVelLib::CButton*, 2> m_order{};
    NVelLib::CTextBoxEx* m_soldierCost = nullptr;
    NVelLib::CTextBox* m_soldierOrder = nullptr;
    NVelLib::CTextBox* m_soldiers = nullptr;
    ITownMenu* m_menu;
    CStadtHandle m_town;
    CKontorHandle m_office;
    CWarehouseProductions m_productions;
};
