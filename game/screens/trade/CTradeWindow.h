// The trade window: goods move between two parties standing side by side, a town's market, one
// of the player's trading offices and one of the player's convoys. Out of a town is a purchase,
// into a town a sale, between an office and a convoy a transfer without money. The goods page
// has a row for each of the goods 0-18, the cargo page one for each of the six equipment kinds,
// the sailors and the settlers. A row's arrow buttons move the units per click; pressing the
// row's item opens the transfer slider, with which one drag moves any amount. After a transfer
// the window refreshes and tells the missions ("OnGameMenu", codes 23-26) what really moved.
//
// The parties are kept by handle and resolved at every refresh, so a party that disappears while
// the window is open is never read.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Convoys/CGoodsOrder.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "screens/trade/TradeScreenParts.h"

#include "Src/CPoint.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NVelLib {
class CButton;
class CDrawable;
class CStatic;
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CExRadioButtonGroup;
class CStaticEx;
class CTransferSlider;
class CStadt;
class CKonvoi;
class CKontor;

// The slider amount brought to steps of 1, 2, 5 or 10 by the size of the maximum (at most 30,
// 60, 150, above), never beyond the maximum either way.
std::int32_t RoundTransferAmount(std::int32_t amount, std::int32_t maximum);

class CTradeWindow : public CBaseControl {
public:
    // The world's kinds of party of a trader's goods order.
    enum EKind : std::int32_t {
        KIND_NONE = CGoodsOrder::PARTY_NONE,
        KIND_CONVOY = CGoodsOrder::PARTY_CONVOY,
        KIND_KONTOR = CGoodsOrder::PARTY_KONTOR,
        KIND_TOWN = CGoodsOrder::PARTY_TOWN
    };
    static constexpr int GOODS_ROWS = 19;
    static constexpr int CARGO_ROWS = 8;
    static constexpr int ROW_CANNONS = 5;
    static constexpr int ROW_SAILORS = 6;
    static constexpr int ROW_SETTLERS = 7;
    static constexpr std::uint8_t GOOD_SETTLERS = 19;

    struct Party {
        std::int32_t kind = KIND_NONE;
        std::uint32_t handle = 0;
    };
    struct RowSide {
        std::int32_t amount = 0;
        std::int32_t price = 0;
        bool scarce = false;
    };
    struct Row {
        NVelLib::CButton* left = nullptr;
        NVelLib::CButton* right = nullptr;
        CStaticEx* item = nullptr;
        NVelLib::CDrawable* leftField = nullptr;
        NVelLib::CDrawable* rightField = nullptr;
        NVelLib::CDrawable* rightAvgField = nullptr;
        NVelLib::CDrawable* leftAvgField = nullptr;
        NVelLib::CDrawable* picture = nullptr;
        std::int32_t rightAvg = 0;
        std::int32_t leftAvg = 0;
        RowSide sides[2];
    };

    // The units per click, shared with the goods transfer screen; it outlives the window.
    static std::int32_t& UnitsPerClick();

    CTradeWindow();
    ~CTradeWindow() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;

    void SetParty(int side, std::int32_t kind, std::uint32_t handle);
    void ClearParties();
    std::uint32_t GetPartyHandle(int side, std::int32_t kind) const;
    void ReplaceConvoy(std::uint32_t handle);
    void SetCargoMode(int page);
    void SetUnits(std::int32_t n);
    void OnUnitsButton(int member);
    void OnBtnLeft(int row);
    void OnBtnRight(int row);
    // n is in the row's units (tens of shot), at least 1.
    void Transfer(const Party& from, const Party& to, int item, std::int32_t n);

    // The rounded unit price; the total into the out pointer when given.
    std::int32_t GetBuyPrice(int page, CStadtHandle town, int item, std::int32_t n, std::int32_t* total) const;
    std::int32_t GetSellPrice(int page, CStadtHandle town, int item, std::int32_t n, std::int32_t* total) const;

    // The slider.
    void OnRowPressed(int row);
    void OnSliderDrag(int amount);
    void OnSliderLeft(int amount);
    void OnSliderRight(int amount);
    void CloseSlider();

    // The town the window belongs to (the empty handle until the town menu writes it).
    CStadtHandle town;

    const Party& GetParty(int side) const { return m_parties[side & 1]; }
    const Row& GetRow(int page, int row) const { return page == 0 ? m_goods[row] : m_cargo[row]; }
    int Page() const { return m_page; }
    int SelectedRow() const { return m_selected; }
    bool PriceInfo() const { return m_priceInfo; }
    CTransferSlider* Slider(int page) const { return m_sliders[page & 1]; }
    NVelLib::CDrawable* CargoRoot() const { return m_cargoRoot; }
    NVelLib::CDrawable* ModalDrawable() const { return m_modal; }
    CExRadioButtonGroup& UnitsGroup() const { return *m_units; }
    std::uint32_t ScarceColour() const { return m_scarceColour; }
    std::uint32_t NormalColour() const { return m_normalColour; }
    bool CursorShown() const { return m_cursor.Shown(); }

private:
    CStadt* Town(int side) const;
    CKonvoi* Convoy(int side) const;
    CKontor* Kontor(int side) const;
    // The town handle of the side when it is a town, else the empty handle.
    CStadtHandle TownHandleOf(int side) const;
    CConvoyHandle ConvoyHandle() const;
    void FillSide(int side);
    void FillGoods(int side);
    void FillCargo(int side);
    void ShowRow(Row& row, int page, int index, bool blocked) const;
    bool RowBlocked(int page, int row) const;
    void UpdateInfoBoxes();
    void LayoutCargoInfo(bool townAndConvoy, bool townAndKontor);
    void LayoutCargoInfo();
    void UpdateCargoInfo();
    // What the non-town party of the pair holds of the item, in its own pieces: what a
    // transfer moved is the difference.
    std::int32_t HeldByParty(const Party& party, int item) const;
    std::int32_t HeldOfItem(const Party& from, const Party& to, int item) const;
    Row* CurrentRows() { return m_page == 0 ? m_goods : m_cargo; }
    const Row* CurrentRows() const { return m_page == 0 ? m_goods : m_cargo; }
    void LogArrows();
    int CurrentRowCount() const { return m_page == 0 ? GOODS_ROWS : CARGO_ROWS; }
    void BindRow(Row& row, int index, bool goods);
    void CreateSliders(NVelLib::CObject* goodsRoot);
    void RestoreCursor();

    Party m_parties[2];
    NVelLib::CDrawable* m_symbols[2][3] = {};
    Row m_goods[GOODS_ROWS];
    Row m_cargo[CARGO_ROWS];
    std::unique_ptr<CExRadioButtonGroup> m_units;
    CTransferSlider* m_sliders[2] = {};
    int m_selected = -1;
    bool m_priceInfo = false;
    int m_page = 0;
    NVelLib::CDrawable* m_modal = nullptr;
    NTradeScreens::CSliderCursor m_cursor;
    NVelLib::CDrawable* m_infoRight = nullptr;
    NVelLib::CTextBoxEx* m_infoLeft = nullptr;
    NVelLib::CDrawable* m_cargoRoot = nullptr;
    NVelLib::CDrawable* m_kitRoot = nullptr;
    NVelLib::CStatic* m_sailorsBg = nullptr;
    NVelLib::CStatic* m_settlersBg = nullptr;
    NVelLib::CStatic* m_miniIcons[4] = {};
    NVelLib::CDrawable* m_sailorsText = nullptr;
    NVelLib::CDrawable* m_settlersText = nullptr;
    NVelLib::CDrawable* m_convoyText = nullptr;
    NVelLib::CDrawable* m_cannonsText = nullptr;
    NVelLib::CTextBox* m_crewTexts[2] = {};
    std::uint32_t m_scarceColour = 0;
    std::uint32_t m_normalColour = 0;
    std::string m_loggedArrows;
};
