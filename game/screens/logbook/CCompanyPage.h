// The logbook's company page: the player's ten company totals of the last day change (warehouses,
// houses, enterprises, residents, workers, ships, cannons, cargo capacity, convoys, crew), the
// number of towns the company is present in, the wealth, and a line chart of one of five player
// statistics over the recorded days (wealth, concessions, workers, tenants, cargo space), chosen
// with two arrow buttons; the choice holds while the program runs.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include <cstdint>
#include <vector>

#include "Src/CPoint.h"

class CStarlingDiagramm;
class CIconButton;
class CEventPlayerStatistic;
namespace NVelLib {
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CCompanyPage : public CBaseControl {
public:
    static constexpr const char* SCREEN = "UNTERNEHMEN_PAGE_800x600.screen";
    static constexpr int GRAPHS = 5;

    struct SGraph {
        std::vector<NVelLib::CPoint> points;
        std::int64_t smallest = 0;
        std::int64_t top = 0;  // the y range's top before the + 1
    };

    CCompanyPage();
    ~CCompanyPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;

    void OnNextGraph();
    void OnPreviousGraph();
    void RebuildGraph();

    static int SelectedGraph() { return s_graph; }
    static void SelectGraph(int graph) { s_graph = graph; }
    // The points of a graph from the statistic's samples and its current value: wealth above
    // 2147483647 anywhere puts the whole curve at a quarter.
    static SGraph BuildGraph(const CEventPlayerStatistic& statistic, int graph);

private:
    void EnableArrows();

    CStarlingDiagramm* m_diagram = nullptr;
    NVelLib::CTextBox* m_cells[10] = {};
    NVelLib::CTextBox* m_towns = nullptr;
    NVelLib::CTextBox* m_caption = nullptr;
    NVelLib::CTextBoxEx* m_wealth = nullptr;
    CIconButton* m_down = nullptr;
    CIconButton* m_up = nullptr;

    static inline int s_graph = 0;
};
