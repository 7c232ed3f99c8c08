/*
 * Draws a line chart with ticks, grid lines and labels on two axes, and curves clipped to the plot
 * rectangle. Label positions and curve pixels are worked out ahead, when a label or curve is set,
 * and again by Relayout when the plot rectangle changes or the drawable moves. Setting a range
 * does not renew them, so ranges belong before labels and curves. OnDraw adds the origin to lines
 * and curves, and draws nothing of the chart until both axes have been given a range.
 */
#include "Frontend2D/Drawables/CStarlingDiagramm.h"

#include "Frontend2D/Drawables/DrawSupport.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

#include "OrvaneException.h"

#include <algorithm>
#include <cstdlib>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(111, &CStarlingDiagramm::CreateDrawable,
                                                   &CStarlingDiagramm::CreateDrawableRaw);

// a * b / c in 64 bits, truncating; 0 for an empty range (owners set two different bounds).
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    return c == 0 ? 0 : a * b / c;
}

using NDrawSupport::Line;

NVelLib::CRect TextSize(const NVelLib::CFont* font, const std::u16string& text)
{
    NVelLib::CRect r;
    if (font != nullptr)
        font->GetStrSize(NVelLib::g_pRenderer2D, text.c_str(), r);
    return r;
}

}  // namespace

int CDiagramAxis::LabelCount() const
{
    // Both ends count: 0 to 100 in steps of 25 gives 5 labels, while steps of 30 give 4, the last
    // at 90. A step of 0 means no labels and is kept out of the division.
    return step == 0 ? 0 : (max - min) / step + 1;
}

CStarlingDiagramm::CStarlingDiagramm(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
    SetDefaultColors();
}

CStarlingDiagramm::~CStarlingDiagramm()
{
    SetDefaultColors();
}

NVelLib::CDrawable* CStarlingDiagramm::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                      NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CStarlingDiagramm>(name, parent, file);
}

NVelLib::CDrawable* CStarlingDiagramm::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CStarlingDiagramm>(name, parent);
}

const std::string& CStarlingDiagramm::ClassName() const
{
    static const std::string name = "CStarlingDiagramm";
    return name;
}

void CStarlingDiagramm::OnCreate(NVelLib::CCreateEvent* event)
{
    CDrawable::OnCreate(event);
    for (CDiagramAxis* axis : {&m_x, &m_y}) {
        // A failed load is caught for each axis on its own, so the chart still comes up with its
        // lines and curves.
        try {
            axis->font = NVelLib::CResPtr<NVelLib::RT_FONT, NVelLib::CFont>(FONT, nullptr);
        } catch (const NOrvane::CException&) {
            // Without the font the labels are neither measured nor drawn.
            axis->font.Release();
        }
    }
}

void CStarlingDiagramm::SetRange(CDiagramAxis& axis, int a, int b, int step, int subSteps, bool grid)
{
    // The bounds may come in either order. Equal bounds leave the old range and step in place, yet
    // the labels and grid flags below are still renewed.
    if (a != b) {
        axis.min = std::min(a, b);
        axis.max = std::max(a, b);
        axis.step = step;
        axis.subSteps = subSteps;
    }
    // Earlier label texts are lost here, so labels have to be set after the range. A negative step
    // can make the count negative, and the max keeps that from becoming a huge size.
    axis.labels.assign(static_cast<std::size_t>(std::max(0, axis.LabelCount())), CDiagramLabel{});
    // OnDraw waits for this flag on both axes; it is set even when the range yields no labels.
    axis.labelsMade = true;
    axis.grid = grid;
    axis.subGrid = grid;
}

void CStarlingDiagramm::SetRangeX(int a, int b, int step, int subSteps, bool grid)
{
    SetRange(m_x, a, b, step, subSteps, grid);
}

void CStarlingDiagramm::SetRangeY(int a, int b, int step, int subSteps, bool grid)
{
    SetRange(m_y, a, b, step, subSteps, grid);
}

void CStarlingDiagramm::SetXLabel(int i, const std::u16string& text)
{
    // Index i stands for the value min + i * step; an index beyond the labels made by SetRange is
    // ignored.
    if (i < 0 || i >= static_cast<int>(m_x.labels.size()))
        return;
    m_x.labels[static_cast<std::size_t>(i)].text = text;
    LayoutXLabel(i);
}

void CStarlingDiagramm::SetYLabel(int i, const std::u16string& text)
{
    if (i < 0 || i >= static_cast<int>(m_y.labels.size()))
        return;
    m_y.labels[static_cast<std::size_t>(i)].text = text;
    LayoutYLabel(i);
}

void CStarlingDiagramm::SetPlotRect(const NVelLib::CRect& rect)
{
    m_plot = rect;
    Relayout();
}

void CStarlingDiagramm::OnMove(NVelLib::CMoveEvent* event)
{
    CDrawable::OnMove(event);
    Relayout();
}

// Does nothing and, unlike OnMove and OnDraw, does not pass the event on to CDrawable.
void CStarlingDiagramm::OnClip(NVelLib::CClipEvent*)
{
}

int CStarlingDiagramm::PlotWidth() const
{
    // The width stays positive even when the rectangle's edges are swapped.
    return std::abs(m_plot.right - m_plot.left);
}

int CStarlingDiagramm::PlotHeight() const
{
    return std::abs(m_plot.bottom - m_plot.top);
}

NVelLib::CPoint CStarlingDiagramm::ValueToPixel(const NVelLib::CPoint& v) const
{
    const std::int64_t w = PlotWidth();
    const std::int64_t h = PlotHeight();
    // With left 40, a width of 200 and a range of 0 to 100, x = 25 lands at 40 + 50 = 90. The
    // differences are taken in 64 bits, so wide ranges do not overflow. Values outside the range
    // are not clamped and land outside the plot.
    const std::int64_t px = m_plot.left + MulDiv(w, std::int64_t(v.x) - m_x.min, std::int64_t(m_x.max) - m_x.min);
    // Pixel rows grow downward and values upward, so the distance is taken off the bottom: top 10,
    // height 100 and a range of 0 to 50 put y = 20 at 110 - 40 = 70.
    const std::int64_t py = m_plot.top + h - MulDiv(h, std::int64_t(v.y) - m_y.min, std::int64_t(m_y.max) - m_y.min);
    return NVelLib::CPoint(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py));
}

void CStarlingDiagramm::CurveToPixels(CDiagramCurve& curve) const
{
    curve.pixels.resize(curve.points.size());
    // Kept as long as pixels, because OnDraw writes into it by the same index.
    curve.drawing.resize(curve.points.size());
    for (std::size_t i = 0; i < curve.points.size(); ++i)
        curve.pixels[i] = ValueToPixel(curve.points[i]);
}

int CStarlingDiagramm::AddCurve(std::uint32_t colour, const std::vector<NVelLib::CPoint>& points, int thickness,
                                const std::u16string& name, int nameOffset)
{
    // A line needs two points. This also ensures that OnDraw finds a first pixel when it places
    // the curve's name.
    if (points.size() < 2)
        return -1;
    auto curve = std::make_unique<CDiagramCurve>();
    curve->points = points;
    curve->thickness = thickness;
    curve->colour = colour;
    curve->name = name;
    curve->nameOffset = nameOffset;
    // Uses the ranges and plot rectangle in force at this moment.
    CurveToPixels(*curve);
    m_curves.push_back(std::move(curve));
    return static_cast<int>(m_curves.size()) - 1;
}

// More than colours are reset: the curves and labels go too, and with labelsMade false the chart
// stays blank until both ranges are set again. The fonts, the plot rectangle and the ranges'
// numbers are kept.
void CStarlingDiagramm::SetDefaultColors()
{
    m_curves.clear();
    for (CDiagramAxis* axis : {&m_x, &m_y}) {
        axis->labels.clear();
        axis->labelsMade = false;
        axis->grid = true;
        axis->gridColour = 0x80808080u;
        axis->subGrid = false;
        axis->subGridColour = 0x50505050u;
        axis->labelColour = 0xFF000000u;
    }
    axesColour = 0xFF000000u;
    axes = true;
    yLabelMargin = 0;
    xLabelMargin = 0;
}

void CStarlingDiagramm::LayoutXLabel(int i)
{
    // Without a font the text has no size to align by, and OnDraw skips the label as well.
    if (!m_x.font)
        return;
    CDiagramLabel& label = m_x.labels[static_cast<std::size_t>(i)];
    const NVelLib::CRect size = TextSize(m_x.font.Get(), label.text);
    // The tick's distance from the left edge: i = 2, step 25, a range of 100 and a width of 200
    // give 100.
    const std::int64_t d = MulDiv(std::int64_t(i) * m_x.step, PlotWidth(), std::int64_t(m_x.max) - m_x.min);
    // Half the text width is taken off to centre the label on its tick, so a text 30 wide starts
    // at left + 100 - 15 - 3.
    label.pos.x = static_cast<std::int32_t>(m_plot.left + d - size.Width() / 2 - 3);
    label.pos.y = m_plot.bottom + xLabelMargin + 4 + size.Height();
}

void CStarlingDiagramm::LayoutYLabel(int i)
{
    if (!m_y.font)
        return;
    CDiagramLabel& label = m_y.labels[static_cast<std::size_t>(i)];
    const NVelLib::CRect size = TextSize(m_y.font.Get(), label.text);
    // Measured up from the bottom, as label 0 belongs to the lowest value.
    const std::int64_t d = MulDiv(std::int64_t(i) * m_y.step, PlotHeight(), std::int64_t(m_y.max) - m_y.min);
    // The whole text width is taken off, so labels of different lengths all end in the same
    // column, 6 pixels before the margin.
    label.pos.x = m_plot.left + yLabelMargin - size.Width() - 6;
    label.pos.y = static_cast<std::int32_t>(m_plot.top + PlotHeight() - d + size.Height() / 2 - 3);
}

void CStarlingDiagramm::Relayout()
{
    for (int i = 0; i < static_cast<int>(m_y.labels.size()); ++i)
        LayoutYLabel(i);
    for (int i = 0; i < static_cast<int>(m_x.labels.size()); ++i)
        LayoutXLabel(i);
    for (auto& curve : m_curves)
        CurveToPixels(*curve);
}

void CStarlingDiagramm::OnDraw(NVelLib::CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D || !m_x.labelsMade || !m_y.labelsMade)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    const NVelLib::CPoint o = data->m_origin;
    const int w = PlotWidth();
    const int h = PlotHeight();
    // Kept for the end of the method, because the colour is shared render state that the curves
    // change.
    const std::uint32_t oldColour = static_cast<std::uint32_t>(data->SetConstantColor(0xFFFFFFFFu));
    r->SetColorOp(1);

    // The x ticks, grid lines and labels.
    const std::int64_t spanX = std::int64_t(m_x.max) - m_x.min;
    // The ticks are counted by the label list, so they appear even where a label has no text.
    const int countX = static_cast<int>(m_x.labels.size());
    // One pixel below the plot, or further with xLabelMargin; ticks run down from this row and
    // grid lines up.
    const int y0 = o.y + m_plot.bottom + xLabelMargin + 1;
    for (int a = 0; a < countX; ++a) {
        const int X = static_cast<int>(o.x + m_plot.left + MulDiv(std::int64_t(a) * m_x.step, w, spanX));
        Line(data, axesColour, X, y0, X, y0 + 3);
        if (m_x.grid)
            Line(data, m_x.gridColour, X, y0 - 1, X, o.y + m_plot.top);
        // No small ticks follow the last tick, where they would run past the labelled values.
        if (a < countX - 1) {
            for (int k = 1; k <= m_x.subSteps; ++k) {
                // The step is split into subSteps + 1 parts, multiplying before dividing so that
                // rounding does not add up: step 10 with 2 sub-steps gives offsets 3 and 6.
                const std::int64_t v = std::int64_t(a) * m_x.step + std::int64_t(k) * m_x.step / (m_x.subSteps + 1);
                const int Xs = static_cast<int>(o.x + m_plot.left + MulDiv(v, w, spanX));
                Line(data, axesColour, Xs, y0, Xs, y0 + 2);
                if (m_x.subGrid)
                    Line(data, m_x.subGridColour, Xs, y0 - 1, Xs, o.y + m_plot.top);
            }
        }
        const CDiagramLabel& label = m_x.labels[static_cast<std::size_t>(a)];
        if (m_x.font && !label.text.empty())
            m_x.font->DrawTextA(data, label.text.c_str(), label.pos, m_x.labelColour, false);
    }

    // The y ticks (counted from the top), grid lines and labels.
    const std::int64_t spanY = std::int64_t(m_y.max) - m_y.min;
    const int countY = static_cast<int>(m_y.labels.size());
    // The counterpart of y0: ticks run left from this column and grid lines right.
    const int x0 = o.x + m_plot.left + yLabelMargin - 1;
    r->SetColorOp(1);
    for (int a = 0; a < countY; ++a) {
        // When the step divides the range evenly, the ticks meet the labels in reverse order: with
        // a range of 0 to 50, step 10 and height 100, tick 1 lies 20 below the top, the row of
        // label 4.
        const int Y = static_cast<int>(o.y + m_plot.top + MulDiv(std::int64_t(a) * m_y.step, h, spanY));
        Line(data, axesColour, x0, Y, x0 - 3, Y);
        if (m_y.grid)
            Line(data, m_y.gridColour, x0 + 1, Y, x0 + w, Y);
        if (a < countY - 1) {
            for (int k = 1; k <= m_y.subSteps; ++k) {
                const std::int64_t v = std::int64_t(a) * m_y.step + std::int64_t(k) * m_y.step / (m_y.subSteps + 1);
                const int Ys = static_cast<int>(o.y + m_plot.top + MulDiv(v, h, spanY));
                Line(data, axesColour, x0, Ys, x0 - 2, Ys);
                if (m_y.subGrid)
                    Line(data, m_y.subGridColour, x0 + 1, Ys, x0 + w, Ys);
            }
        }
        const CDiagramLabel& label = m_y.labels[static_cast<std::size_t>(a)];
        if (m_y.font && !label.text.empty())
            m_y.font->DrawTextA(data, label.text.c_str(), label.pos, m_y.labelColour, false);
    }

    // The flag governs just these two base lines; the ticks above are drawn either way.
    if (axes) {
        r->SetColorOp(1);
        Line(data, axesColour, o.x + m_plot.left, o.y + m_plot.bottom, o.x + m_plot.left + w, o.y + m_plot.bottom);
        Line(data, axesColour, o.x + m_plot.left, o.y + m_plot.top, o.x + m_plot.left, o.y + m_plot.bottom);
    }

    // The curves, clipped to the plot.
    {
        // The braces end the life of clip right after the curves, so its destructor runs before
        // the colour is put back.
        const NDrawSupport::CClipScope clip(r);
        r->SetClipMode(NVantorra::R2D_CLIP_ON);
        // Curve pixels can lie outside the plot, and this rectangle is what cuts them off there.
        r->SetClipRect(
            NVantorra::ClipRect{o.x + m_plot.left, o.y + m_plot.top, o.x + m_plot.right, o.y + m_plot.bottom});
        for (auto& curve : m_curves) {
            data->SetConstantColor(curve->colour);
            r->SetColorOp(7);
            if (!curve->name.empty() && m_y.font) {
                const NVelLib::CRect size = TextSize(m_y.font.Get(), curve->name);
                // The name is centred across the plot, at the height of the curve's first point
                // plus nameOffset: left 40, width 200 and a text 60 wide give x = 110.
                const NVelLib::CPoint at(m_plot.left + (w - size.Width()) / 2,
                                         curve->pixels.front().y + curve->nameOffset);
                m_y.font->DrawTextA(data, curve->name.c_str(), at, curve->colour, false);
                // Set again after the text, so the line gets the curve's colour whatever state the
                // text drawing left behind.
                data->SetConstantColor(curve->colour);
                r->SetColorOp(7);
            }
            // Thickness comes from repeating the line one pixel lower each time: 3 draws it at
            // offsets 0, 1 and 2. At 0 or less no line is drawn, though the name still is.
            for (int e = 0; e < curve->thickness; ++e) {
                // The buffer is refilled from pixels on every pass, so the stored pixels stay free
                // of the origin and the thickness offset.
                for (std::size_t i = 0; i < curve->pixels.size(); ++i)
                    curve->drawing[i] = NVantorra::LinePoint{o.x + curve->pixels[i].x, o.y + curve->pixels[i].y + e};
                r->DrawPolyline(curve->drawing.data(), static_cast<int>(curve->drawing.size()));
            }
        }
    }
    r->SetColorOp(7);
    data->SetConstantColor(oldColour);
}
