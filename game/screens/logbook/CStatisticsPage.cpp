/*
 * Draws the nation history as four curves and swaps the controls around the chart with the chosen
 * statistic. SetStatistic, OnPeriodChanged and OnGoodArrow each store their choice in m_kind,
 * m_period or m_good and call Update, which has Draw rebuild the chart from that state. Draw gets
 * its points from BuildChart, which touches no controls and reports a lack of data through the
 * message flag. Create must have run before any of these, since they use the chart, caption and
 * anchor without testing them.
 */
#include "screens/logbook/CStatisticsPage.h"

#include "Frontend2D/Drawables/CColorStatic.h"
#include "Frontend2D/Drawables/CDrawClient.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CStarlingDiagramm.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventNationStatistic.h"
#include "screens/logbook/LogbookParts.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <algorithm>

namespace {

// One colour per nation, with the alpha in the top byte. The curves use it as it stands, while
// Create sets that byte to 0xff so that the sample lines beside the chart are opaque.
constexpr std::uint32_t LINE_COLOURS[4] = {0xdcffffffu, 0xdc6400b4u, 0xdcff3200u, 0xdcebd200u};
// One row per goods group, holding the four labels of the price axis. The first and last are also
// the range, and Draw takes a third of their distance as the step, so the values in a row must
// stay evenly spaced: 50 to 200 gives 50.
constexpr int GOODS_AXIS[5][4] = {
    {50, 100, 150, 200}, {80, 130, 180, 230}, {200, 350, 500, 650}, {100, 200, 300, 400}, {400, 600, 800, 1000}};
// Indexed by goods group like GOODS_AXIS; each cost has to lie inside its group's axis range for
// the cost line to fall within the chart.
constexpr int PRODUCTION_COST[5] = {80, 100, 300, 150, 500};
// Indexed by kind, as is CAPTIONS, so KIND_NONE (-1) must be turned away before either is read.
constexpr const char* CONSOLES[3] = {"STATISTIK_KONSOLE_800x600.screen", "STATISTIK_KONSOLE_800x600.screen",
                                     "STATISTIK_KONSOLE_WARENAUSWAHL_800x600.screen"};
constexpr const char* CAPTIONS[3] = {"IDTM_CHB_EINWOHNERSTATISTIK", "IDTM_CHB_STAEDTESTATISTIK",
                                     "IDTM_CHB_WARENSTATISTIK"};

// Four goods share a group and the last group takes the rest: goods 0 to 3 give 0, good 7 gives 1
// and goods 16 to 18 give 4. The limit keeps the result inside the five-row tables.
int GroupOf(int good)
{
    return std::min(good / 4, 4);
}

std::int64_t MonthValue(const CEventNationStatistic& s, int kind, std::uint32_t month, std::uint8_t nation, int good)
{
    switch (kind) {
    case CStatisticsPage::KIND_INHABITANTS:
        return s.GetInhabitants(month, nation);
    case CStatisticsPage::KIND_TOWNS:
        return s.GetTownCount(month, nation);
    default:
        // A price above the axis is cut to its top so the curve stays in the chart: for good 5, in
        // group 1, a price of 300 is drawn at 230.
        return std::min<std::int64_t>(s.GetPrice(month, std::uint8_t(good), nation), GOODS_AXIS[GroupOf(good)][3]);
    }
}

// The yearly counterpart of MonthValue, with the same cut for prices; here the index counts years
// from the start of the record.
std::int64_t YearValue(const CEventNationStatistic& s, int kind, std::uint32_t year, std::uint8_t nation, int good)
{
    switch (kind) {
    case CStatisticsPage::KIND_INHABITANTS:
        return s.GetYearInhabitants(year, nation);
    case CStatisticsPage::KIND_TOWNS:
        return s.GetYearTownCount(year, nation);
    default:
        return std::min<std::int64_t>(s.GetYearPrice(year, std::uint8_t(good), nation), GOODS_AXIS[GroupOf(good)][3]);
    }
}

}  // namespace

CStatisticsPage::CStatisticsPage() = default;

CStatisticsPage::~CStatisticsPage()
{
    m_periodButtons.RemoveAll();
}

// The largest step below the value decides the rounding, and the result is always above the value
// unless that is 10 or less. So 23456 gives 30000, while exactly 1000 falls to the step of 100 and
// gives 1100.
std::int64_t CStatisticsPage::AxisMax(std::int64_t a)
{
    for (std::int64_t step : {1000000, 100000, 10000, 1000, 100, 10})
        if (a > step)
            return (a / step + 1) * step;
    return 10;
}

CStatisticsPage::SChart CStatisticsPage::BuildChart(const CEventNationStatistic& statistic, int kind, int period,
                                                    int good)
{
    SChart c;
    const auto S = std::int64_t(statistic.GetMonthCount());
    if (period == 0) {
        const std::int64_t m = S - 12;
        // Fewer months than a year before the shown ones would leave the chart blank.
        if (m <= 0) {
            c.message = true;
            return c;
        }
        // The first twelve recorded months are never drawn: 20 months give n = 8 and the samples
        // 12 to 19, while 30 months give n = 12 and the samples 18 to 29. The x values start at 0
        // in either case.
        const std::int64_t n = std::min<std::int64_t>(m, 12);
        c.xEnd = 12;
        for (std::uint8_t i = 0; i < 4; ++i)
            for (std::int64_t j = 0; j < n; ++j) {
                const std::int64_t v = MonthValue(statistic, kind, std::uint32_t(S - n + j), i, good);
                c.largest = std::max(c.largest, v);
                c.curves[i].emplace_back(int(j), int(v));
            }
        return c;
    }
    // Only full years count, and at least two are needed for a line: 23 months still give the
    // message, 24 give two points.
    const std::int64_t Y = S / 12;
    if (Y <= 1) {
        c.message = true;
        return c;
    }
    // Above ten years the step widens to keep the labels few, and the end is rounded up to a whole
    // step plus one so that the last label fits. 25 years give a step of 3 and an end of 28, so
    // the range runs from 0 to 27.
    c.xStep = Y <= 10 ? 1 : int(Y / 10 + 1);
    c.xEnd = int(c.xStep * ((Y + c.xStep - 1) / c.xStep) + (Y > 10 ? 1 : 0));
    for (std::uint8_t i = 0; i < 4; ++i) {
        for (std::int64_t k = 0; k < Y; ++k)
            c.curves[i].emplace_back(int(k), int(YearValue(statistic, kind, std::uint32_t(k), i, good)));
        // The largest value comes from the single months, not the yearly points, and includes the
        // months of an unfinished last year that has no point of its own.
        for (std::int64_t s = 0; s < S; ++s)
            c.largest = std::max(c.largest, MonthValue(statistic, kind, std::uint32_t(s), i, good));
    }
    return c;
}

void CStatisticsPage::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    m_chart = CreateControl<CStarlingDiagramm>("CHB_Diagramm", "CStarlingDiagramm");
    auto* months = CreateControl<NVelLib::CButton>("CHB_Btn_MOnate", "CButton");
    auto* years = CreateControl<NVelLib::CButton>("CHB_Btn_Jahre", "CButton");
    for (int i = 0; i < 4; ++i) {
        auto* line = CreateControl<CDrawClient>(FormatIndexedName("CHB_Line_%02d", i, 0), "CDrawClient");
        int w = 0;
        int h = 0;
        line->Size(w, h);
        line->ClearLines();
        line->AddLine(NVelLib::CPoint(0, h / 2), NVelLib::CPoint(w, h / 2), 1, 3, LINE_COLOURS[i] | 0xff000000u);
    }
    m_axisFont = CreateControl<NVelLib::CTextBox>("CHB_AchsenFont", "CTextBox");
    m_consoleAnchor = CreateControl("CHB_StatisticConsole", "CDrawable");
    m_caption = CreateControl<NVelLib::CTextBox>("CHB_CapTxt", "CTextBox");
    m_periodButtons.Add(months);
    m_periodButtons.Add(years);
    // Selected before the signal is connected, so this first choice does not run OnPeriodChanged
    // while the page is still being built.
    m_periodButtons.Select(0);
    const std::weak_ptr<void> alive = AliveToken();
    m_periodButtons.signalSelection.connect([this, alive](int index) {
        if (!alive.expired())
            OnPeriodChanged(index);
    });
    // This text box is never meant to be seen; Draw only borrows its font for the two axes.
    m_axisFont->Show(false);
    SetStatistic(KIND_NONE);
    m_period = 0;
}

void CStatisticsPage::SetStatistic(int kind)
{
    // A kind already on show is left alone, which avoids reloading its console. KIND_NONE has no
    // console and therefore needs the second test.
    if (kind == m_kind && m_console != nullptr)
        return;
    if (kind == m_kind && kind == KIND_NONE)
        return;
    m_kind = kind;
    if (m_console != nullptr) {
        m_console->Destroy();
        m_console = nullptr;
    }
    m_gold = CreateControl<CColorStatic>("CHB_Y_Gold", "CColorStatic");
    m_gold->tint = 0x96ffffffu;
    m_gold->Show(false);
    // The pointers are cleared before the new console is bound, so none outlives the old one. For
    // goods m_values stays null, which is how Update knows to skip the nations' numbers.
    std::fill(std::begin(m_values), std::end(m_values), nullptr);
    m_left = m_right = nullptr;
    if (kind == KIND_NONE) {
        NInterfaceParts::SetText(m_caption, std::u16string());
        m_chart->Show(false);
        return;
    }
    m_chart->Show(true);
    m_console = NResolutionLayout::LoadLayoutScreen(CONSOLES[kind], GetRoot());
    NVelLib::CPoint at;
    // The anchor control only marks the place where the loaded console goes.
    m_consoleAnchor->Pos(at);
    m_console->SetPos(at);
    m_console->Show(true);
    if (kind != KIND_GOODS) {
        for (int i = 0; i < 4; ++i)
            m_values[i] =
                CreateControl<NVelLib::CTextBoxEx>(FormatIndexedName("CHB_PopulationTxtEx_%02d", i, 0), "CTextBoxEx");
    } else {
        m_left = NLogbookParts::BindIconButton(*this, "CHB_Left", 30, 4, 6, [this] { OnGoodArrow(false); });
        m_right = NLogbookParts::BindIconButton(*this, "CHB_Right", 29, 5, 6, [this] { OnGoodArrow(true); });
        ShowGoodName();
    }
    NInterfaceParts::SetText(m_caption, LoadText(CAPTIONS[kind]));
    CreateControl("CHB_Symbol_Haus", "CStatic")->Show(kind == KIND_TOWNS);
    CreateControl("CHB_Symbol_Einwohner", "CStatic")->Show(kind == KIND_INHABITANTS);
    Update();
}

void CStatisticsPage::OnPeriodChanged(int index)
{
    m_period = index;
    Update();
}

void CStatisticsPage::OnGoodArrow(bool forward)
{
    // Both directions wrap around: forward from 18 gives 0, and back from 0 gives 18. GOODS is
    // added before subtracting because the remainder of a negative number would be negative in
    // C++.
    m_good = forward ? (m_good + 1) % GOODS : (m_good + GOODS - 1) % GOODS;
    ShowGoodName();
    Update();
}

void CStatisticsPage::ShowGoodName()
{
    if (m_kind == KIND_GOODS)
        NInterfaceParts::SetText(CreateControl("CHB_Ware", "CTextBox"),
                                 LoadText(FormatIndexedName("IDTM_WARE_%02d", m_good, 0)));
}

// m_messageShown starts as true, so the first call with false does reach the controls and hides
// them. The m_gold line stands outside the change test because it depends on the kind as well as
// on the message.
void CStatisticsPage::ShowMessage(bool on)
{
    if (on != m_messageShown) {
        CreateControl("CHB_MsgBg", "CStatic")->Show(on);
        CreateControl("CHB_MsgTxt", "CTextBoxEx")->Show(on);
        m_messageShown = on;
    }
    if (m_gold != nullptr)
        m_gold->Show(!m_messageShown && m_kind == KIND_GOODS);
}

void CStatisticsPage::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible() || m_kind == KIND_NONE)
        return;
    Draw();
    // These are the nations' present figures, read from the world and not from the recorded
    // months, so they can differ from the last point of a curve.
    for (std::uint8_t i = 0; i < 4; ++i) {
        const CNation* nation = g_Welt.GetNation(i);
        if (m_values[i] == nullptr || nation == nullptr)
            continue;
        NInterfaceParts::SetText(m_values[i], m_kind == KIND_INHABITANTS
                                                  ? NumberGroupedText(nation->GetTotalPopulation())
                                                  : FormatNumber(nation->CountTowns(), true));
    }
}

// The message is taken down first and put back on either early return, so a message from an
// earlier choice does not stay over a chart that has data.
void CStatisticsPage::Draw()
{
    const CEventNationStatistic* statistic = CEventNationStatistic::GetExisting();
    m_chart->SetDefaultColors();
    ShowMessage(false);
    if (statistic == nullptr) {
        ShowMessage(true);
        return;
    }
    const SChart c = BuildChart(*statistic, m_kind, m_period, m_good);
    if (c.message) {
        ShowMessage(true);
        NOrvane::Log().Write(
            1, FormatText("Chronicle: statistics kind %d period %d: too little data\n", m_kind, m_period));
        return;
    }
    // xEnd is one past the last x, so twelve months run from 0 to 11; the lower limit of 1 keeps
    // the range from being empty.
    m_chart->SetRangeX(0, std::max(1, c.xEnd - 1), c.xStep, 0, true);
    if (m_kind == KIND_GOODS) {
        const int* axis = GOODS_AXIS[GroupOf(m_good)];
        m_chart->SetRangeY(axis[0], axis[3], (axis[3] - axis[0]) / 3, 0, true);
        for (int k = 0; k < 4; ++k)
            m_chart->SetYLabel(k, NumberGroupedText(axis[k]));
    } else {
        // A sixth is added as headroom before rounding: a largest value of 6000 becomes 7000 and
        // the top 8000, with labels at 0, 2000, 4000, 6000 and 8000.
        const std::int64_t top = AxisMax(c.largest * 7 / 6);
        m_chart->SetRangeY(0, int(top), int(top / 4), 0, true);
        for (int k = 0; k <= 4; ++k) {
            std::int64_t label = k * top / 4;
            // Large values are labelled in thousands: 12000 gives a top of 20000 and the labels 0,
            // 5, 10, 15 and 20.
            if (c.largest > 10000)
                label /= 1000;
            m_chart->SetYLabel(k, NumberGroupedText(std::int32_t(label)));
        }
    }
    if (m_axisFont != nullptr) {
        m_chart->AxisX().font = m_axisFont->Font();
        m_chart->AxisY().font = m_axisFont->Font();
    }
    int w = 0;
    int h = 0;
    m_chart->Size(w, h);
    m_chart->yLabelMargin = 3;
    m_chart->xLabelMargin = -3;
    m_chart->SetPlotRect(NVelLib::CRect(25, 25, h, w));
    if (m_kind == KIND_GOODS) {
        const int cost = PRODUCTION_COST[GroupOf(m_good)];
        // By months the cost line ends at the last drawn point, so 8 points take it to x = 7; by
        // years it runs on to xEnd.
        const int x = m_period == 0 ? int(c.curves[0].size()) - 1 : c.xEnd;
        m_chart->AddCurve(0xff4b4b4bu, {NVelLib::CPoint(0, cost), NVelLib::CPoint(x, cost)}, 1,
                          LoadText("IDTM_CHB_PRODUKTIONSKOSTEN"), 15);
    }
    for (int i = 0; i < 4; ++i)
        m_chart->AddCurve(LINE_COLOURS[i], c.curves[i], 2, std::u16string(), 0);
    const auto S = std::int64_t(statistic->GetMonthCount());
    if (m_period == 0) {
        for (int k = 0; k < 12; ++k)
            m_chart->SetXLabel(k, FormatMonthName(int(S > 12 ? (k + S - 12) % 12 : k)));
    } else {
        std::uint8_t day = 0;
        std::uint8_t month = 0;
        std::uint16_t year0 = 0;
        // The labels count on from the year in which the record starts: with a start in 1300 and a
        // step of 3 they read 1300, 1303, 1306.
        CWelt::CalcDate(statistic->startTime, day, month, year0);
        for (int k = 0; k < m_chart->GetXLabelCount(); ++k)
            m_chart->SetXLabel(k, FormatNumber(year0 + k * c.xStep, false));
    }
    NOrvane::Log().Write(1, FormatText("Chronicle: statistics kind %d period %d good %d, %d months, %d points\n",
                                       m_kind, m_period, m_good, int(S), int(c.curves[0].size())));
}
