// The buying and the selling page of the player's warehouse window: for each of the goods 0-18
// whether the trading office in the town trades the good on its own, with a barrel amount and a
// price for it, written into the office's trade settings, which the office's daily trade reads.
// Beside the limits a row shows the office's stock of the good and its net daily change. One page
// serves both tabs; the town menu sets the office and then the side (1 buying, 0 selling).
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"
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

class CWarehouseManager : public CBaseControl {
public:
    static constexpr const char* SCREEN = "LAGER_VERWALTER_800x600.screen";
    static constexpr const char* VIEW_BLOCK = "Warehouse";
    // The largest limit the office keeps (its settings are signed 16-bit values).
    static constexpr std::int32_t MAX_LIMIT = 32767;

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

    // A box's number: its leading digits, saturated at MAX_LIMIT; no digits give 0.
    static std::int32_t ReadNumber(const std::u16string& text);

private:
    struct SRow {
        NVelLib::CEditBox* barrels = nullptr;
        NVelLib::CEditBox* price = nullptr;
        CIconButton* toggle = nullptr;
        NVelLib::CTextBoxEx* info1 = nullptr;
        NVelLib::CTextBoxEx* info2 = nullptr;
    };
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
};
