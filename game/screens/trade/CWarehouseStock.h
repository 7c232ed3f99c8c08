// The stock page of the player's warehouse window: for each of the goods 0-18 the barrels his
// trading office in the town holds and the net daily change of that stock from the office's own
// production and raw-material use. It only reads the simulation.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "screens/trade/WarehouseParts.h"

#include <array>
#include <cstdint>

namespace NVelLib {
class CTextBoxEx;
}

class CWarehouseStock : public CBaseControl {
public:
    static constexpr const char* SCREEN = "LAGERHAUS_WARENBESTAND_800x600.screen";

    CWarehouseStock() = default;
    ~CWarehouseStock() override = default;

    // A screen that does not load leaves the page unbound; a missing or mistyped control throws.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    // The rows; nothing while the page is hidden or the office is gone.
    void Update() override;
    void Reset() override;

    // Set by the town menu from the selected tab.
    CKontorHandle office;

private:
    struct SRow {
        NVelLib::CTextBoxEx* total = nullptr;
        NVelLib::CTextBoxEx* change = nullptr;
    };
    std::array<SRow, NWarehousePages::GOOD_ROWS> m_rows{};
    std::uint32_t m_rise = 0xff208020u;
    std::uint32_t m_fall = 0xffb01818u;
};
