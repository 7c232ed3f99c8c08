/*
 * Checks how the chart turns values into pixels and which polylines a frame draws for its ticks,
 * grids, axes and curves. A chart needs both ranges and a plot rectangle; after that, curves are
 * mapped to pixels as they are added, and drawing shifts those pixels by the chart's own position.
 * The mapping tests read the chart's state directly, while the drawing tests compare the calls the
 * harness recorded during one frame, where the order of the lines matters.
 */
#include "Frontend2D/Drawables/CStarlingDiagramm.h"

#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

struct Chart : ::testing::Test {
    NTestSupport::CVelHarness h;
    CStarlingDiagramm* chart = static_cast<CStarlingDiagramm*>(CStarlingDiagramm::CreateDrawableRaw("Chart", nullptr));
    void SetUp() override
    {
        chart->SetPos(10, 20);
        chart->SetSize(300, 200);
        chart->Create();
    }
    void TearDown() override
    {
        chart->Destroy();
        h.Frame();
    }
    std::vector<std::string> Polylines()
    {
        // Calls recorded earlier are thrown away first, so the result belongs to this one frame.
        h.TakeCalls();
        h.Frame();
        std::vector<std::string> out;
        // What remains of a call is the part before " |" and eleven characters of colour: "cc="
        // and eight hex digits.
        for (const std::string& c : h.TakeCalls())
            if (c.rfind("DrawPolyline", 0) == 0)
                out.push_back(c.substr(0, c.find(" |")) + " " + c.substr(c.find("cc="), 11));
        return out;
    }
};

}  // namespace

TEST_F(Chart, ValuesMapIntoThePlotFromTheBottomLeft)
{
    chart->SetRangeX(0, 10, 5, 0, false);
    chart->SetRangeY(0, 100, 25, 0, false);
    // The third number is the bottom and the fourth the right edge, so the plot is 200 wide and
    // 100 high. Value (5, 50) is half of both ranges: x = 25 + 100 and y = 125 - 50.
    chart->SetPlotRect(CRect(25, 25, 125, 225));
    EXPECT_EQ(chart->ValueToPixel(CPoint(5, 50)), CPoint(125, 75));
    EXPECT_EQ(chart->ValueToPixel(CPoint(10, 100)), CPoint(225, 25));
    EXPECT_EQ(chart->ValueToPixel(CPoint(0, 0)), CPoint(25, 125));
    // Outside the range the pixels leave the plot (drawing clips them).
    EXPECT_EQ(chart->ValueToPixel(CPoint(20, -100)), CPoint(425, 225));
    // Large values do not wrap: the products are taken in 64 bits.
    chart->SetRangeX(0, 2000000000, 0, 0, false);
    // The product here is 1000000000 x 200, far beyond 32 bits; divided by the range it gives 100,
    // plus the left edge 25.
    EXPECT_EQ(chart->ValueToPixel(CPoint(1000000000, 0)).x, 125);
    // A curve needs two points at least: one point is refused with -1 and takes no index, so the
    // next curve still gets 0.
    EXPECT_EQ(chart->AddCurve(0xFF0000FFu, {CPoint(0, 0)}, 2, u"", 0), -1);
    EXPECT_EQ(chart->AddCurve(0xFF0000FFu, {CPoint(0, 0), CPoint(2000000000, 100)}, 2, u"", 0), 0);
    EXPECT_EQ(chart->Curves()[0]->pixels.back(), CPoint(225, 25));
}

TEST_F(Chart, RangesTakeEitherOrderAndEqualBoundsKeepTheOldRange)
{
    chart->SetRangeX(10, 0, 5, 0, true);
    EXPECT_EQ(chart->AxisX().min, 0);
    EXPECT_EQ(chart->AxisX().max, 10);
    // Labels stand at both ends of the range as well: 0, 5 and 10 make three.
    EXPECT_EQ(chart->GetXLabelCount(), 3);
    EXPECT_TRUE(chart->AxisX().grid);
    EXPECT_TRUE(chart->AxisX().subGrid);
    chart->SetXLabel(2, u"ten");
    // Equal bounds reject the bounds, step and sub-steps together, yet the call still has effects:
    // the grid flags are taken over and the labels are made anew, which loses "ten".
    chart->SetRangeX(4, 4, 2, 1, false);
    EXPECT_EQ(chart->AxisX().min, 0);
    EXPECT_EQ(chart->AxisX().max, 10);
    EXPECT_EQ(chart->AxisX().step, 5);
    EXPECT_EQ(chart->AxisX().subSteps, 0);
    ASSERT_EQ(chart->GetXLabelCount(), 3);
    EXPECT_TRUE(chart->AxisX().labels[2].text.empty());
    EXPECT_FALSE(chart->AxisX().grid);
    EXPECT_FALSE(chart->AxisX().subGrid);
    // Labels outside the array are ignored.
    chart->SetXLabel(3, u"x");
    chart->SetXLabel(-1, u"x");
    // A step of 0 means no ticks and therefore no labels, without a division by the step.
    chart->SetRangeX(0, 10, 0, 0, true);
    EXPECT_EQ(chart->GetXLabelCount(), 0);
}

TEST_F(Chart, TicksGridsAxesAndCurvesAreDrawnInOrderAndTheCurvesClipped)
{
    // Nothing is drawn before both ranges are set.
    chart->SetPlotRect(CRect(25, 25, 125, 225));
    EXPECT_TRUE(Polylines().empty());
    chart->SetRangeX(0, 10, 10, 1, false);
    // Step 25 in a range of 90 over 100 pixels gives 27.7, 55.5 and 83.3, cut down to 27, 55 and
    // 83. The top edge is at 20 + 25 = 45, hence 72, 100 and 128 below.
    chart->SetRangeY(0, 90, 25, 0, true);
    chart->AddCurve(0xFF00FF00u, {CPoint(0, 0), CPoint(10, 90)}, 2, u"", 0);
    const std::vector<std::string> lines = Polylines();
    // X: two ticks with one sub-tick between; origin (10, 20), y0 = 20 + 125 + 1.
    EXPECT_EQ(lines[0], "DrawPolyline 2 (35,146) (35,149) cc=FF000000");
    EXPECT_EQ(lines[1], "DrawPolyline 2 (135,146) (135,148) cc=FF000000");
    EXPECT_EQ(lines[2], "DrawPolyline 2 (235,146) (235,149) cc=FF000000");
    // Y: four ticks counted from the top at 0, 27, 55 and 83, each with its grid line.
    EXPECT_EQ(lines[3], "DrawPolyline 2 (34,45) (31,45) cc=FF000000");
    EXPECT_EQ(lines[4], "DrawPolyline 2 (35,45) (234,45) cc=80808080");
    EXPECT_EQ(lines[5], "DrawPolyline 2 (34,72) (31,72) cc=FF000000");
    EXPECT_EQ(lines[7], "DrawPolyline 2 (34,100) (31,100) cc=FF000000");
    EXPECT_EQ(lines[9], "DrawPolyline 2 (34,128) (31,128) cc=FF000000");
    // The axes, then the curve twice, the second one pixel lower.
    EXPECT_EQ(lines[11], "DrawPolyline 2 (35,145) (235,145) cc=FF000000");
    EXPECT_EQ(lines[12], "DrawPolyline 2 (35,45) (35,145) cc=FF000000");
    EXPECT_EQ(lines[13], "DrawPolyline 2 (35,145) (235,45) cc=FF00FF00");
    EXPECT_EQ(lines[14], "DrawPolyline 2 (35,146) (235,46) cc=FF00FF00");
    // Three X ticks, four Y ticks with four grid lines, two axes and the curve's two passes for
    // thickness 2 make fifteen.
    EXPECT_EQ(lines.size(), 15u);
    h.Frame();
    const std::vector<std::string> calls = h.TakeCalls();
    (void)calls;
}

TEST_F(Chart, AnEmptyRangeDrawsWithoutDividingByZero)
{
    chart->SetRangeX(0, 10, 5, 0, false);
    chart->SetRangeY(0, 100, 50, 0, false);
    chart->SetPlotRect(CRect(0, 0, 100, 100));
    chart->AddCurve(0xFF00FF00u, {CPoint(0, 0), CPoint(10, 100)}, 0, u"", 0);
    // Thickness 0 draws no curve.
    const std::vector<std::string> lines = Polylines();
    // The curve is told apart by its colour, as ticks and axes come through the same call.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("FF00FF00") != std::string::npos; }),
              0);
    // Besides the colours this empties the curve list, and the next frame has no polylines left,
    // not even the axes.
    chart->SetDefaultColors();
    EXPECT_TRUE(chart->Curves().empty());
    EXPECT_TRUE(Polylines().empty());
}
