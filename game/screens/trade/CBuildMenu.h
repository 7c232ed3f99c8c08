// The page of a town's construction window: the buildable kinds of one category (buildings,
// enterprises, special buildings) on up to five icon buttons; the chosen one shows what it needs
// (wood and bricks at hand and to buy, their prices, the construction cost and the total) and,
// when it may be built, puts the town view into placement mode for it. Each building placed
// refreshes the page, which stays in placement mode while the kind can still be built. The town
// menu owns the page and switches its category by the tab. Main thread only.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Towns/CBuildCost.h"

#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <string>

class CLightningView;
class CStaticEx;
namespace NVelLib {
class CDrawable;
class CStatic;
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CBuildMenu : public CBaseControl {
public:
    static constexpr const char* SCREEN = "BAUMENU_800x600.screen";
    static constexpr std::uint8_t NO_KIND = 255;
    static constexpr std::uint32_t TRANSLUCENT = 0x64ffffffu;
    static constexpr std::uint32_t TOTAL_COLOUR = 0xff131512u;
    static constexpr std::uint32_t SHORT_COLOUR = 0xff780000u;
    // The town-view object type placed for each building kind 0-31.
    static constexpr std::array<std::uint8_t, 32> OBJECT_TYPES = {71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81,
                                                                  82, 83, 84, 85, 86, 63, 64, 65, 66, 67, 68,
                                                                  60, 59, 61, 41, 39, 33, 34, 30, 26, 5};
    // The icon animation's name (empty: none) and the name key of a building kind 0-31.
    static const char* IconName(std::uint8_t kind);
    static std::string NameKey(std::uint8_t kind);

    CBuildMenu();
    ~CBuildMenu() override;

    void SetTown(CStadtHandle town) { m_town = town; }
    CStadtHandle GetTown() const { return m_town; }
    // The view the placement runs in and the switch of the ship information overlays (the town
    // menu gives them; without a view nothing is placed).
    sigc::slot<CLightningView*()> view;
    sigc::slot<void(bool)> overlays;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;

    // 1 buildings, 2 enterprises, 3 special buildings; nothing for the category shown.
    void ShowCategory(std::int32_t category);
    // Back to the help text with nothing chosen.
    void UpdateHelpText();
    void OnBuildingClicked(int button);
    // The chosen button's building kind, NO_KIND when nothing is chosen.
    std::uint8_t GetSelectedKind() const;

    std::int32_t GetCategory() const { return m_category; }
    std::int32_t GetSelected() const { return m_selected; }
    // Whether a building's page stands in the help text's place.
    bool ShowsSubPage() const { return m_selected >= 0; }
    bool IsPlacing() const { return m_placing; }
    const CBuildCost& Offer(int i) const { return m_offers[std::size_t(i)]; }
    CStaticEx* Button(int i) const { return m_buttons[std::size_t(i)]; }

private:
    // Builds the page; a missing or mistyped control throws.
    void CreatePage(NVelLib::CObject* parent);
    void FillButtons();
    void RefreshSelected(bool start);
    void ShowBuildingValues();
    void StartPlacement();
    void EndPlacement();
    void LogState(const char* what);

    NVelLib::CDrawable* m_infoPage = nullptr;
    NVelLib::CDrawable* m_buildingPage = nullptr;
    CStadtHandle m_town;
    std::array<CBuildCost, 5> m_offers{};
    std::array<CStaticEx*, 5> m_buttons{};
    CStaticEx* m_highlight = nullptr;
    NVelLib::CPoint m_highlightOffset;
    std::int32_t m_category = 0;
    std::int32_t m_selected = -1;
    std::array<NVelLib::CTextBoxEx*, 4> m_bricks{};
    std::array<NVelLib::CTextBoxEx*, 4> m_wood{};
    NVelLib::CTextBoxEx* m_buildCost = nullptr;
    NVelLib::CTextBoxEx* m_total = nullptr;
    std::array<NVelLib::CStatic*, 3> m_warnings{};
    NVelLib::CTextBox* m_caption = nullptr;
    NVelLib::CTextBox* m_source = nullptr;
    bool m_placing = false;
    sigc::connection m_placed;
};
