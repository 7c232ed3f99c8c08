// The player's own orders at the stop chosen in the route editor: one line per good that the
// stop trades by the player's orders. For the side chosen (unloading, which sells, or loading,
// which buys) each line says how much of the good to move and with whom: the town's market at a
// price limit, or the player's trading office in the town. Amounts and prices are typed, set for
// every line at once, or dragged with a slider that a line's buttons open. The orders are the
// editor's: the panel changes them in place and says so through one signal.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/THeld.h"
#include "Simulation/Convoys/CAutoTradeEdit.h"
#include "screens/trade/CAutoTradeGoodsWindow.h"
#include "screens/trade/TradeScreenParts.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NVelLib {
class CButton;
class CEditBox;
class CSlider;
}  // namespace NVelLib

class CColorStatic;
class CExRadioButtonGroup;
class CIconButton;
class CTransferSlider;

struct CAutoTradeManualLine {
    CAutoTradeEditGood* order = nullptr;
    THeld<NVelLib::CDrawable> screen;
    NVelLib::CEditBox* amount = nullptr;
    NVelLib::CEditBox* price = nullptr;
    NVelLib::CDrawable* priceBg = nullptr;
    CIconButton* amountButton = nullptr;
    CIconButton* priceButton = nullptr;
    CColorStatic* office = nullptr;
    CColorStatic* market = nullptr;
};

class CAutoTradeManualTrade : public CBaseControl {
public:
    static constexpr const char* SCREEN = "AUTOHANDEL_MANUELL_800x600.screen";
    static constexpr const char* LINE_SCREEN = "AUTOHANDEL_MANUELL_ZEILE_800x600.screen";
    static constexpr const char* VIEW_BLOCK = "Autohandel";
    static constexpr int SIDE_UNLOAD = 0, SIDE_LOAD = 1;
    // The good that only the market trades, and that has no price of its own here.
    static constexpr int MARKET_ONLY_GOOD = CAutoTradeEditGood::MARKET_ONLY_GOOD;
    static constexpr std::int32_t AMOUNT_STEP = 20;
    static constexpr std::int32_t MAX_VALUE = CAutoTradeEditGood::MAX_VALUE;
    static constexpr int SWITCH_ICON = 28;
    static constexpr int CURSOR_JUMP = 300;

    CAutoTradeManualTrade();
    ~CAutoTradeManualTrade() override;

    // Throws the screens' errors.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    // Every line goes; the hot keys work again.
    void Reset() override;
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

    void SetConvoy(CConvoyHandle convoy) { m_convoy = convoy; }
    void SetTown(CStadtHandle town) { m_town = town; }
    // Nothing when the order has a line already; in front of the line of before, else last.
    void AddLine(CAutoTradeEditGood* order, const CAutoTradeEditGood* before = nullptr);
    // One line's values for the side shown; null: every line.
    void RefreshLine(CAutoTradeManualLine* line = nullptr);
    // 0 unload, 1 load (the radio buttons).
    void SetDirection(int direction);

    // The buttons for every line.
    void AmountPlus();
    void AmountMinus();
    void ApplyPercent(int percent);
    void SwitchAll();
    // A line's edit box committed (typed and left, or Enter).
    void CommitAmount(CAutoTradeManualLine& line);
    void CommitPrice(CAutoTradeManualLine& line);
    // A line's market and office marks clicked.
    void SetMarket(CAutoTradeManualLine& line, bool market);
    // The slider of a line's amount or price: opened by the line's buttons, closed on release.
    void OpenPriceSlider(CAutoTradeManualLine& line);
    void OpenAmountSlider(CAutoTradeManualLine& line);
    void ApplySliderValue(int value);
    void CloseSlider();
    // The mouse wheel over the lines: true when they scrolled.
    bool Wheel(int delta);

    // What the rules give: the next amount up or down the steps (-1 is "as many as possible"),
    // a typed amount or price, the price slider's scale of a good, the panel's height.
    static std::int32_t NextAmount(std::int32_t amount, std::int32_t capacity, std::int32_t step);
    static std::int32_t PreviousAmount(std::int32_t amount, std::int32_t capacity, std::int32_t step);
    static std::int32_t ReadAmount(const std::u16string& text, const std::u16string& maxText);
    static std::int32_t ReadNumber(const std::u16string& text);
    static void PriceScale(int good, std::int32_t& offset, std::int32_t& step);
    static int PanelHeight(int h);

    int Direction() const { return m_direction; }
    std::int32_t Capacity() const { return m_capacity; }
    std::int32_t Step() const { return m_step; }
    const std::vector<std::unique_ptr<CAutoTradeManualLine>>& Lines() const { return m_lines; }
    CAutoTradeManualLine* LineOf(const CAutoTradeEditGood* order) const;
    CTransferSlider* Slider() const { return m_slider; }
    NVelLib::CSlider* ScrollBar() const { return m_scrollBar; }
    bool Scrolling() const { return m_scrolling; }
    bool SliderAmountMode() const { return m_amountMode; }
    std::int32_t SliderStep() const { return m_sliderStep; }
    std::int32_t SliderOffset() const { return m_sliderOffset; }
    const std::u16string& MaxText() const { return m_maxText; }

    sigc::signal<void(int)> OrdersChanged;

private:
    bool HasOffice() const;
    void SetGoodsMark(int good, std::int32_t price) const;
    std::int32_t GoodsMark(int good, int side) const;
    // Lays the lines out from the offset (0 or minus the scroll value) and sizes the panel.
    int LayOut(int offset);
    void Resize();
    // Every line's amount of the side shown to the next one by the rule; a change each.
    void StepAmounts(std::int32_t (*step)(std::int32_t, std::int32_t, std::int32_t));
    void PlaceSlider(CIconButton* button);
    void SetSliderValue(std::int32_t value, std::int32_t steps);
    void Emit();
    CAutoTradeManualLine* LineOfBox(const NVelLib::CObject* box) const;
    bool KeptUntyped(CAutoTradeManualLine& line, const NVelLib::CEditBox* box);

    NVelLib::CDrawable* m_background = nullptr;
    NVelLib::CDrawable* m_marker = nullptr;
    NVelLib::CButton* m_percentButton = nullptr;
    NVelLib::CSlider* m_scrollBar = nullptr;
    CTransferSlider* m_slider = nullptr;
    THeld<NVelLib::CDrawable> m_lineTemplate;
    NVelLib::CDrawable* m_scrollClient = nullptr;
    std::unique_ptr<CExRadioButtonGroup> m_sides;
    std::vector<std::unique_ptr<CAutoTradeManualLine>> m_lines;
    std::u16string m_maxText;
    int m_direction = -1;
    bool m_switchAll = false;
    std::int16_t m_percent = 100;
    std::int32_t m_step = 0;
    std::int32_t m_capacity = 0;
    CConvoyHandle m_convoy;
    CStadtHandle m_town;
    bool m_scrolling = false;
    // The slider's edit: the line, amount or price, the scale, the cursor it hid.
    CAutoTradeManualLine* m_edited = nullptr;
    bool m_amountMode = false;
    std::int32_t m_sliderStep = 0;
    std::int32_t m_sliderOffset = 0;
    NTradeScreens::CSliderCursor m_cursor;
    CAutoTradeClientFilter m_filter;
    bool m_viewLocked = false;
};
