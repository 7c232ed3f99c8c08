// The chronicle's statistics: a line chart of the four nations' history by months (the last
// twelve) or by years, for one of three statistics chosen by the chronicle's tab: inhabitants,
// towns, or one good with its production-cost line. The samples come from the nation statistic,
// which records the nations once a month. With too little data for the period a message stands
// instead of the curves.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/Drawables/CExRadioButtonGroup.h"

#include <cstdint>
#include <vector>

#include "Src/CPoint.h"

class CStarlingDiagramm;
class CEventNationStatistic;
class CIconButton;
class CColorStatic;
namespace NVelLib {
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CStatisticsPage : public CBaseControl {
public:
    static constexpr const char* SCREEN = "STATISTIC_PAGE_800x600.screen";
    static constexpr int KIND_NONE = -1;
    static constexpr int KIND_INHABITANTS = 0;
    static constexpr int KIND_TOWNS = 1;
    static constexpr int KIND_GOODS = 2;
    static constexpr int GOODS = 19;

    // One chart's points per nation and its x range; message when the period lacks data.
    struct SChart {
        bool message = false;
        std::vector<NVelLib::CPoint> curves[4];
        int xEnd = 0;  // the x range runs 0 to xEnd - 1
        int xStep = 1;
        std::int64_t largest = 0;
    };

    CStatisticsPage();
    ~CStatisticsPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Update() override;

    void SetStatistic(int kind);
    int GetStatistic() const { return m_kind; }
    void OnPeriodChanged(int index);
    void OnGoodArrow(bool forward);
    int GetGood() const { return m_good; }

    // The axis top above a value: the next step of the value's size (10 at least).
    static std::int64_t AxisMax(std::int64_t a);
    // The chart's points of a kind, period and good.
    static SChart BuildChart(const CEventNationStatistic& statistic, int kind, int period, int good);

private:
    void ShowGoodName();
    void ShowMessage(bool on);
    void Draw();

    CStarlingDiagramm* m_chart = nullptr;
    NVelLib::CTextBoxEx* m_values[4] = {};
    int m_period = 0;
    CExRadioButtonGroup m_periodButtons;
    int m_kind = KIND_NONE;
    NVelLib::CDrawable* m_console = nullptr;
    NVelLib::CDrawable* m_consoleAnchor = nullptr;
    NVelLib::CTextBox* m_caption = nullptr;
    CIconButton* m_right = nullptr;
    CIconButton* m_left = nullptr;
    int m_good = 0;
    CColorStatic* m_gold = nullptr;
    bool m_messageShown = true;
    NVelLib::CTextBox* m_axisFont = nullptr;
};
