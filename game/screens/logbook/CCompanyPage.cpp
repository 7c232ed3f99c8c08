/*
 * Shows the player's company totals as texts and one of five statistics as a curve. Update
 * refreshes all of it while the page is visible; the arrow handlers change only the curve and its
 * caption. Both paths use the static s_graph, which outlives the page object, and draw through
 * RebuildGraph. BuildGraph does the arithmetic on its own, without touching any control.
 */
#include "screens/logbook/CCompanyPage.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CStarlingDiagramm.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/Events/CEventPlayerStatistic.h"
#include "screens/logbook/LogbookParts.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <algorithm>

namespace {

struct SGraphLook {
    const char* caption;
    std::uint32_t colour;
};

// The index is the graph number and must match the cases in SampleValue. A new graph needs a row
// here, a case there and a larger GRAPHS.
constexpr SGraphLook GRAPH_LOOKS[CCompanyPage::GRAPHS] = {{"IDTM_VERMOEGEN", 0xffff0000u},
                                                          {"IDTM_KONZESSIONEN", 0xff009600u},
                                                          {"IDTM_ARBEITER", 0xff0000ffu},
                                                          {"IDTM_MIETER", 0xff969600u},
                                                          {"IDTM_LADERAUM", 0xff9600c8u}};

std::int64_t SampleValue(const CEventPlayerStatistic& s, int graph, std::uint32_t i)
{
    switch (graph) {
    case 0:
        return s.GetWealth(i);
    case 1:
        return s.GetTowns(i);
    case 2:
        return s.GetOfficeSumA(i);
    case 3:
        return s.GetOfficeSumB(i);
    // Graph 4 and any number outside 0 to 4 end here.
    default:
        return s.GetShipValue(i);
    }
}

}  // namespace

CCompanyPage::CCompanyPage() = default;

CCompanyPage::~CCompanyPage() = default;

void CCompanyPage::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    m_diagram = CreateControl<CStarlingDiagramm>("LOU_Diagramm", "CStarlingDiagramm");
    for (int i = 0; i < 10; ++i)
        m_cells[i] = CreateControl<NVelLib::CTextBox>(FormatIndexedName("LOU_Txt_%02i", i, 0), "CTextBox");
    m_towns = CreateControl<NVelLib::CTextBox>("LOU_inStaedten", "CTextBox");
    m_wealth = CreateControl<NVelLib::CTextBoxEx>("LOU_Vermoegen", "CTextBoxEx");
    m_caption = CreateControl<NVelLib::CTextBox>("LOU_DiagramCaption", "CTextBox");
    // The down arrow moves to the higher graph number and the up arrow to the lower one.
    m_down = NLogbookParts::BindIconButton(*this, "LOU_BtnDown", 27, 8, 6, [this] { OnNextGraph(); });
    m_down->SetTTip("TTGRP_OPTIONAL", LoadText("IDT_LOG_INC_GRAPH"));
    m_up = NLogbookParts::BindIconButton(*this, "LOU_BtnUp", 26, 7, 5, [this] { OnPreviousGraph(); });
    m_up->SetTTip("TTGRP_OPTIONAL", LoadText("IDT_LOG_DEC_GRAPH"));
    EnableArrows();
}

void CCompanyPage::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

void CCompanyPage::Reset()
{
    // The pointers are cleared before the base class resets. RebuildGraph and EnableArrows test
    // theirs for null, and s_graph is left alone so that the choice survives.
    m_diagram = nullptr;
    std::fill(std::begin(m_cells), std::end(m_cells), nullptr);
    m_towns = nullptr;
    m_caption = nullptr;
    m_wealth = nullptr;
    m_down = nullptr;
    m_up = nullptr;
    CBaseControl::Reset();
}

void CCompanyPage::EnableArrows()
{
    // The ends do not wrap: at graph 0 only down is enabled, at graph 4 only up.
    if (m_up != nullptr)
        m_up->Enable(s_graph > 0);
    if (m_down != nullptr)
        m_down->Enable(s_graph < GRAPHS - 1);
}

void CCompanyPage::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    const CHaendler* player = GetPlayerHandle().Resolve();
    const CHaendlerInfo* info = player != nullptr ? player->GetInfo() : nullptr;
    if (info == nullptr)
        return;
    // The order is that of the text controls LOU_Txt_00 to LOU_Txt_09; swapping two values here
    // puts them under each other's label.
    const std::int32_t totals[10] = {info->warehouses, info->houses, info->workshops,     info->tenants, info->workers,
                                     info->ships,      info->guns,   info->cargoCapacity, info->convoys, info->sailors};
    for (int i = 0; i < 10; ++i)
        NInterfaceParts::SetText(m_cells[i], FormatNumber(totals[i], true));
    // Only exactly one town takes the singular text, so 0 is written with the plural.
    const int towns = info->offices;
    NInterfaceParts::SetText(m_towns, towns == 1 ? LoadText("IDTM_LOU_IN_EINER_STADT")
                                                 : FillText("IDTM_LOU_IN_X_STAEDTEN", {FormatNumber(towns, true)}));
    NInterfaceParts::SetText(m_wealth, FormatGoldInText(player->GetWealth(), false));
    // SelectGraph stores any number, and the next line uses it as an index. The double remainder
    // brings negatives into range as well: 7 becomes 2, and -1 becomes -1 + 5 = 4.
    s_graph = ((s_graph % GRAPHS) + GRAPHS) % GRAPHS;
    NInterfaceParts::SetText(m_caption, LoadText(GRAPH_LOOKS[s_graph].caption));
    RebuildGraph();
}

CCompanyPage::SGraph CCompanyPage::BuildGraph(const CEventPlayerStatistic& statistic, int graph)
{
    SGraph g;
    // One more than the recorded samples, for the current value at the end. With no samples yet
    // the curve is that single point.
    const std::uint32_t n = std::uint32_t(statistic.count) + 1;
    bool quarter = false;
    std::int64_t largest = 0;
    for (std::uint32_t x = 0; x < n; ++x) {
        // The last point is the current value.
        const std::uint32_t index = x + 1 == n ? std::uint32_t(CEventPlayerStatistic::CURRENT) : x;
        std::int64_t value = SampleValue(statistic, graph, index);
        // The first wealth value above the 32-bit limit starts the curve again from scratch, so
        // that all points share one scale. The flag lets this happen only once.
        if (graph == 0 && !quarter && value > 2147483647) {
            quarter = true;
            g.points.clear();
            largest = 0;
            g.smallest = 0;
            // The loop's ++x wraps this unsigned value round to 0, the first sample.
            x = std::uint32_t(-1);
            continue;
        }
        if (quarter)
            value >>= 2;
        largest = std::max(largest, value);
        // Since smallest starts at 0, the zero line stays in range, and only negative values push
        // it lower.
        g.smallest = std::min(g.smallest, value);
        g.points.emplace_back(int(x), int(std::int32_t(value)));
    }
    // A fifth of headroom: a largest value of 1000 gives 1200. The cap is one below the 32-bit
    // maximum because RebuildGraph adds 1. If nothing is above 0, top is 0 and that 1 still puts
    // the upper end of the range above zero.
    g.top = std::min<std::int64_t>(largest * 6 / 5, 2147483646);
    return g;
}

void CCompanyPage::RebuildGraph()
{
    const CEventPlayerStatistic* statistic = CEventPlayerStatistic::GetExisting();
    if (m_diagram == nullptr || statistic == nullptr)
        return;
    const SGraph g = BuildGraph(*statistic, s_graph);
    m_diagram->SetDefaultColors();
    m_diagram->SetRangeY(int(g.smallest), int(g.top + 1), 0, 0, true);
    // The last x is one less than the number of points: 31 points span 0 to 30.
    m_diagram->SetRangeX(0, std::max(0, int(g.points.size()) - 1), 0, 0, true);
    int w = 0;
    int h = 0;
    m_diagram->Size(w, h);
    m_diagram->SetPlotRect(NVelLib::CRect(0, 0, h, w));
    m_diagram->AddCurve(GRAPH_LOOKS[s_graph].colour, g.points, 2, std::u16string(), 0);
    NOrvane::Log().Write(1, FormatText("Logbook: company graph %d, %d points, top %lld\n", s_graph,
                                       int(g.points.size()), static_cast<long long>(g.top)));
}

void CCompanyPage::OnNextGraph()
{
    if (s_graph < GRAPHS - 1) {
        ++s_graph;
        RebuildGraph();
        // The handler does not go through Update, so it has to change the caption itself.
        NInterfaceParts::SetText(m_caption, LoadText(GRAPH_LOOKS[s_graph].caption));
    }
    EnableArrows();
}

void CCompanyPage::OnPreviousGraph()
{
    if (s_graph > 0) {
        --s_graph;
        RebuildGraph();
        NInterfaceParts::SetText(m_caption, LoadText(GRAPH_LOOKS[s_graph].caption));
    }
    EnableArrows();
}
