// The buying and the selling page of the player's warehouse window: for each of the goods 0-18
// whether the trading office in the town trades the good on its own, with a barrel amount and a
// price for it, written into the office's trade settings, which the office's daily trade reads.
// Beside the limits a row shows the office's stock of the good and its net daily change. One page
// serves both tabs; the town menu sets the office and then the side (1 buying, 0 selling).
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "screens/trade/TradeScreenParts.h"
#include "screens/trade/WarehouseParts.h"

#include <array>
#include <cstdint>
#include <memory>

namespace NVelLib {
class CButton;
class CEditBox;
class CTextBoxEx;
}  // namespace NVelLib
class CHotKeyTable;
class CIconButton;
class CTransferSlider;

class CWarehouseManager : public CBaseControl {
public:
    static constexpr const char* SCREEN = "LAGER_VERWALTER_800x600.screen";
    static constexpr const char* VIEW_BLOCK = "Warehouse";
    // The largest limit the office keeps (its settings are signed 16-bit values).
    static constexpr std::int32_t MAX_LIMIT = CKontor::MAX_LIMIT;

    CWarehouseManager();
    ~CWarehouseManager() override;

    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    void Create(NVelLib::CObject* parent) override;
    // Gives back the view input and the game's shortcuts that a focused box took.
    void Destroy() override;
    // The rows' stock and change texts of the goods the office does not trade on its own.
    void Update() override;
    void Reset() override;

    void SetOffice(CKontorHandle office, CStadtHandle town);
    // 1 buying, 0 selling; the same side again changes nothing.
    void SetMode(std::int32_t mode);
    std::int32_t Mode() const { return m_mode; }

    void OnGoodToggled(bool on, int row);
    // A box's text edited by the player: both limits of the row are stored at once.
    void OnBarrelsEdited(int row);
    void OnPriceEdited(int row);
    void OnOptionToggled(bool on);
    // The row's slider opens over it, modal, with the mouse cursor hidden; its release stores the
    // row's limits. The barrel slider steps by the warehouses' room, the price slider by the good.
    void OnBarrelSliderPressed(int row);
    void OnPriceSliderPressed(int row);
    void OnSliderValue(int position);
    void OnSliderReleased();
    std::int32_t ActiveRow() const { return m_activeRow; }

    // Barrels per slider step and the largest barrel limit for the office's warehouses.
    static void BarrelRange(std::int32_t warehouses, std::int32_t& step, std::int32_t& maximum);
    // The lowest price and the price step of a good's slider.
    static void PriceRange(int good, std::int32_t& minimum, std::int32_t& step);

    // A box's number: its leading digits, saturated at MAX_LIMIT; no digits give 0.
    static std::int32_t ReadNumber(const std::u16string& text);

private:
    struct SRow {
        NVelLib::CEditBox* barrels = nullptr;
        NVelLib::CEditBox* price = nullptr;
        CIconButton* toggle = nullptr;
        NVelLib::CTextBoxEx* info1 = nullptr;
        NVelLib::CTextBoxEx* info2 = nullptr;
        CIconButton* barrelSlider = nullptr;
        CIconButton* priceSlider = nullptr;
    };
    void OpenSlider(CIconButton* button);
    // Puts the slider at the step given (its value signal follows).
    void SetSliderStep(std::int32_t position, std::int32_t steps);
    bool Buying() const { return m_mode == 1; }
    unsigned Side() const { return Buying() ? 1u : 0u; }
    void Refresh();
    void FillRowEdits(int row);
    void RefreshRowInfo(int row);
    void ShowRowParts(int row, bool show);
    void ShowHint(bool on);
    void StoreLimits(int row, bool priceEdited);
    void ForgetFilters();

    CKontorHandle m_office;
    CStadtHandle m_town;
    std::array<SRow, NWarehousePages::GOOD_ROWS> m_rows{};
    std::int32_t m_mode = -1;
    std::unique_ptr<CHotKeyTable> m_shortcuts;
    std::uint32_t m_rise = 0xff208020u;
    std::uint32_t m_fall = 0xffb01818u;
    NVelLib::CButton* m_option = nullptr;
    bool m_filling = false;
    CTransferSlider* m_slider = nullptr;
    std::int32_t m_activeRow = -1;
    bool m_barrelSlider = false;
    std::int32_t m_step = 0;
    std::int32_t m_priceMin = 0;
    NTradeScreens::CSliderCursor m_cursor;
};
