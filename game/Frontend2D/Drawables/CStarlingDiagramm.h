// The game's line chart: coloured curves over an integer x range and y range inside a plot
// rectangle, with ticks, optional grid and sub-grid lines, labels under the x ticks and left of
// the y ticks, two axis lines and an optional name per curve. Configured wholly by its owner.
#pragma once

#include "Src/CDrawable.h"
#include "Src/CPoint.h"
#include "Src/CRect.h"
#include "Support/CFont.h"
#include "Support/CResPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CDiagramLabel {
    std::u16string text;
    NVelLib::CPoint pos;
};

struct CDiagramAxis {
    virtual ~CDiagramAxis() = default;
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t step = 0;
    std::int32_t subSteps = 0;
    std::vector<CDiagramLabel> labels;
    bool labelsMade = false;
    std::uint32_t labelColour = 0xFF000000u;
    bool grid = true;
    std::uint32_t gridColour = 0x80808080u;
    bool subGrid = false;
    std::uint32_t subGridColour = 0x50505050u;
    NVelLib::CResPtr<NVelLib::RT_FONT, NVelLib::CFont> font;

    // (max - min) / step + 1, 0 without a step.
    int LabelCount() const;
};

struct CDiagramCurve {
    std::vector<NVelLib::CPoint> points;
    std::vector<NVelLib::CPoint> pixels;
    std::vector<NVantorra::LinePoint> drawing;
    std::int32_t thickness = 1;
    std::uint32_t colour = 0xFF000000u;
    std::u16string name;
    std::int32_t nameOffset = 0;
};

class CStarlingDiagramm : public NVelLib::CDrawable {
public:
    static constexpr const char* FONT = "fonts/Tiepolo_bold13x13aaFHk.res";

    CStarlingDiagramm(const std::string& name, NVelLib::CObject* parent, int id);
    ~CStarlingDiagramm() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    void SetRangeX(int a, int b, int step, int subSteps, bool grid);
    void SetRangeY(int a, int b, int step, int subSteps, bool grid);
    int GetXLabelCount() const { return m_x.LabelCount(); }
    void SetXLabel(int i, const std::u16string& text);
    void SetYLabel(int i, const std::u16string& text);
    // Rectangle relative to the drawable; lays everything out again.
    void SetPlotRect(const NVelLib::CRect& rect);
    // -1 for fewer than two points, else the new curve's index.
    int AddCurve(std::uint32_t colour, const std::vector<NVelLib::CPoint>& points, int thickness,
                 const std::u16string& name, int nameOffset);
    void SetDefaultColors();
    void Relayout();

    // The pixel (relative to the drawable) of a value point.
    NVelLib::CPoint ValueToPixel(const NVelLib::CPoint& value) const;

    CDiagramAxis& AxisX() { return m_x; }
    CDiagramAxis& AxisY() { return m_y; }
    const std::vector<std::unique_ptr<CDiagramCurve>>& Curves() const { return m_curves; }
    const NVelLib::CRect& PlotRect() const { return m_plot; }

    std::uint32_t axesColour = 0xFF000000u;
    std::int32_t yLabelMargin = 0;
    std::int32_t xLabelMargin = 0;
    bool axes = true;

    void OnClip(NVelLib::CClipEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnCreate(NVelLib::CCreateEvent* event) override;
    void OnMove(NVelLib::CMoveEvent* event) override;

private:
    static void SetRange(CDiagramAxis& axis, int a, int b, int step, int subSteps, bool grid);
    void CurveToPixels(CDiagramCurve& curve) const;
    void LayoutXLabel(int i);
    void LayoutYLabel(int i);
    int PlotWidth() const;
    int PlotHeight() const;

    CDiagramAxis m_x;
    CDiagramAxis m_y;
    NVelLib::CRect m_plot{0, 0, 0, 0};
    std::vector<std::unique_ptr<CDiagramCurve>> m_curves;
};
