// The dialog that closes a sea battle: four figures about a convoy of the battle (its battle
// ships, other ships, cannons and sailors) and up to five of the goods it carried, each a large
// picture with its amount underneath, side by side and centred. It only shows what it is given;
// its close button asks the town menu to close it.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace NVelLib {
class CButton;
class CDrawable;
}  // namespace NVelLib

class CBattleEndDialog : public CBaseControl {
public:
    static constexpr const char* SCREEN = "SCHLACHT_ENDE_DIALOG_800x600.screen";
    static constexpr std::size_t MAX_GOODS = 5;
    static constexpr std::uint8_t SETTLERS = 19;

    CBattleEndDialog() { ClearRows(); }
    ~CBattleEndDialog() override = default;

    // Stops at once when the screen cannot be set up; a missing control throws.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override {}
    void Reset() override;

    void SetShipCounts(std::int32_t battleShips, std::int32_t otherShips);
    void SetCannons(std::int32_t n);
    void SetSailors(std::int32_t n);
    // The caption "SED_Cap", looked up now; throws when it is missing.
    void SetCaption(const std::u16string& text);
    // A goods row; a sixth is ignored.
    void AddGood(std::uint8_t good, std::int32_t amount);
    // The wanted height snapped to 225, 300, 375, 450 or 525 (above 500 taken as 500, a negative
    // one too); the root, background and close button follow. Returns the height used.
    std::int32_t SetHeight(std::int32_t wanted);
    static std::int32_t SnapHeight(std::int32_t wanted);
    void LayoutRows();
    void ClearRows();

    std::size_t RowCount() const { return m_rows.size(); }
    struct SRow {
        NVelLib::CDrawable* picture = nullptr;
        NVelLib::CDrawable* amount = nullptr;
        std::uint8_t good = 0;
    };
    const std::vector<SRow>& Rows() const { return m_rows; }
    NVelLib::CButton* CloseButton() const { return m_closeButton; }

private:
    std::vector<SRow> m_rows;
    NVelLib::CDrawable* m_column = nullptr;
    NVelLib::CDrawable* m_amountTemplate = nullptr;
    NVelLib::CDrawable* m_goodsTemplate = nullptr;
    NVelLib::CDrawable* m_background = nullptr;
    NVelLib::CButton* m_closeButton = nullptr;
    std::array<NVelLib::CDrawable*, 4> m_values{};
};
