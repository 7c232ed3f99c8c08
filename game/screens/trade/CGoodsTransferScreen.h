// The goods transfer screen: goods, equipment, sailors and settlers move without money between a
// left party, a convoy or a town's store, and a right party, always a convoy. It serves the loot
// after a boarding (mode 1, the boarded convoy on the left), two of the player's convoys in one
// town and a town's store with a convoy (both mode 2). Each item is one line of the list: the
// goods page lists the goods 0-18 that either party holds, the cargo page the equipment kinds,
// the sailors and the settlers. On the cargo page of two of the player's convoys the captain
// panel exchanges their captains.
//
// The parties are kept by handle and resolved at every use; a party that has gone lists nothing
// and moves nothing.
#pragma once

#include "Frontend2D/Drawables/CScrollListControl.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "screens/trade/TradeScreenParts.h"

#include "Src/CPoint.h"

#include <cstdint>
#include <memory>

namespace NVelLib {
class CButton;
class CDrawable;
class CTextBoxEx;
}  // namespace NVelLib

class CExRadioButtonGroup;
class CIconButton;
class CKonvoi;
class CStadt;
class CStaticEx;
class CTransferSlider;

class CGoodsTransferScreen : public CScrollListControl {
public:
    enum EMode : std::int32_t { MODE_NONE = 0, MODE_LOOT = 1, MODE_TRANSFER = 2 };
    enum EPage : std::int32_t { PAGE_NONE = 0, PAGE_GOODS = 1, PAGE_CARGO = 2 };
    static constexpr int ITEM_SAILORS = 6;
    static constexpr int ITEM_SETTLERS = 19;
    static constexpr const char* SCREEN = "WARENTRANSFER_800x600.screen";
    static constexpr const char* LINE_SCREEN = "WARENTRANSFER_LINE_800x600.screen";
    static constexpr const char* CAPTAIN_SCREEN = "KAPITAEN_TRANSFER_800x600.screen";

    // One line: the item it moves.
    struct SLine : CScrollListEntry {
        std::int32_t item = 0;
    };

    CGoodsTransferScreen();
    ~CGoodsTransferScreen() override;

    void SetConvoys(CConvoyHandle left, CConvoyHandle right);
    void SetTownAndConvoy(CStadtHandle town, CConvoyHandle right);

    void Create(NVelLib::CObject* parent) override;
    // The cursor comes back if the slider holds it, a units choice of 100 lowered for the loot
    // comes back, then the screen goes.
    void Destroy() override;
    // The lines are refreshed after each move and when the page is set.
    void Update() override {}
    void Reset() override;
    void SortEntries() override {}
    void FillEntry(CScrollListEntry* entry) override;

    void SetPage(std::int32_t page);
    void SetUnits(std::int32_t n);
    void OnUnitsButton(int member);
    // The town menu's check every update: two convoys that parted close the screen, and so does
    // a convoy that left the town whose store it trades with.
    void CheckConvoysTogether();
    // Whether the left party (1), the right convoy (2) or either (0) holds any of goods 0-18.
    bool HasGoods(int side) const;

    // n in clicks: tens for shot.
    void MoveRight(std::int32_t item, std::int32_t n);
    void MoveLeft(std::int32_t item, std::int32_t n);
    void OnBtnLeft(std::int32_t item);
    void OnBtnRight(std::int32_t item);
    void OnAllButton();

    void OnItemPressed(std::int32_t item);
    void OnSliderDrag(int amount);
    void OnSliderLeft(int amount);
    void OnSliderRight(int amount);
    void CloseSlider();
    void OnItemEntered(std::int32_t item);
    void OnExchangeCaptains();

    std::int32_t mode = MODE_NONE;

    CConvoyHandle LeftConvoy() const { return m_left; }
    CConvoyHandle RightConvoy() const { return m_right; }
    CStadtHandle Town() const { return m_town; }
    std::int32_t Page() const { return m_page; }
    std::int32_t SelectedItem() const { return m_selected; }
    bool CursorShown() const { return m_cursor.Shown(); }
    bool UnitsWere100() const { return m_unitsWere100; }
    CExRadioButtonGroup& UnitsGroup() const { return *m_units; }
    CTransferSlider* Slider() const { return m_slider; }
    NVelLib::CDrawable* CaptainPanel() const { return m_captainPanel; }
    // The amounts a line shows, left and right, in its units (tens of shot).
    void LineAmounts(std::int32_t item, std::int32_t& left, std::int32_t& right) const;

private:
    CKonvoi* LeftKonvoi() const;
    CKonvoi* RightKonvoi() const;
    CStadt* LeftTown() const;
    bool PartiesResolve() const;
    // A town's store trades only with the player's convoy lying in it, and only in a town of
    // the player's.
    bool TownMovesAllowed() const;
    bool IsPlayersConvoy(const CKonvoi* k) const;
    void FillList();
    void AddLine(std::int32_t item);
    void RefreshLine(std::int32_t item);
    void UpdateInfo();
    void ShowShipBoxes(bool cargoPage);
    void WriteTitles();
    void ShowCaptainPanel();
    void UpdateCaptains();
    void RestoreCursor();
    void OnSliderReleased(int amount, bool toRight);
    void Move(std::int32_t item, std::int32_t n, bool toRight);
    NVelLib::CDrawable* LinePart(std::int32_t item, const char* part);

    CConvoyHandle m_left;
    CConvoyHandle m_right;
    CStadtHandle m_town;
    std::int32_t m_page = PAGE_NONE;
    NVelLib::CTextBoxEx* m_infoRight = nullptr;
    NVelLib::CTextBoxEx* m_infoLeft = nullptr;
    std::unique_ptr<CExRadioButtonGroup> m_units;
    CTransferSlider* m_slider = nullptr;
    NVelLib::CDrawable* m_captainPanel = nullptr;
    std::weak_ptr<void> m_captainPanelAlive;
    NTradeScreens::CSliderCursor m_cursor;
    std::int32_t m_selected = -1;
    struct SShipBox {
        NVelLib::CDrawable* battleText = nullptr;
        NVelLib::CDrawable* allText = nullptr;
        NVelLib::CDrawable* battleSymbol = nullptr;
        NVelLib::CDrawable* allSymbol = nullptr;
    };
    SShipBox m_shipBoxes[4];
    bool m_unitsWere100 = false;
};
