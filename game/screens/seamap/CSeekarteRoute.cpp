/*
 * Turns the centre line of a route into a list of marker positions and draws a picture at each.
 * SetLines copies the points and rebuilds the list at once, so drawing only reads it. The pictures
 * are loaded in OnCreate, and without a valid marker picture neither markers nor buoy are drawn.
 * With the end buoy on, the buoy takes the place of the last marker.
 */
#include "screens/seamap/CSeekarteRoute.h"

#include "Frontend2D/Drawables/DrawSupport.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"

#include <cmath>
#include <cstdlib>

using NVelLib::CPoint;

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(105, &CSeekarteRoute::CreateDrawable,
                                                   &CSeekarteRoute::CreateDrawableRaw);

}  // namespace

CSeekarteRoute::CSeekarteRoute(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
}

NVelLib::CDrawable* CSeekarteRoute::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                   NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CSeekarteRoute>(name, parent, file);
}

NVelLib::CDrawable* CSeekarteRoute::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CSeekarteRoute>(name, parent);
}

const std::string& CSeekarteRoute::ClassName() const
{
    static const std::string name = "CSeekarteRoute";
    return name;
}

void CSeekarteRoute::SetLines(const CPoint* line0, const CPoint* line1, const CPoint* line2, int n)
{
    // The points are copied, so the caller's arrays need not outlive the call. A null line is left
    // empty.
    const CPoint* in[3] = {line0, line1, line2};
    for (int l = 0; l < 3; ++l) {
        m_lines[l].clear();
        if (in[l] != nullptr && n > 0)
            m_lines[l].assign(in[l], in[l] + n);
    }
    // A line that was not given makes a route of no points.
    m_count = (n > 0 && line1 != nullptr) ? n : 0;
    RebuildMarkers();
}

void CSeekarteRoute::AddMarkers(std::vector<CPoint>& markers, CPoint from, CPoint to, int spacing)
{
    // Equal points would make the length 0 and the divisions below invalid; different integer
    // points are at least 1 apart.
    if (to == from || spacing <= 0)
        return;
    const int dx = to.x - from.x, dy = to.y - from.y;
    const int length = static_cast<int>(std::sqrt(double(dx) * dx + double(dy) * dy));
    // From (0, 0) to (30, 40) with spacing 20 the length is 50 and the step (12, 16). This adds
    // (0, 0), (12, 16) and (24, 32), then stops as the next offset (36, 48) is past the end on
    // both axes.
    const float sx = static_cast<float>(dx) * static_cast<float>(spacing) / static_cast<float>(length);
    const float sy = static_cast<float>(dy) * static_cast<float>(spacing) / static_cast<float>(length);
    float ox = 0.0f, oy = 0.0f;
    // The body runs before the test, so `from` is added even if `to` is nearer than one step.
    do {
        markers.emplace_back(from.x + static_cast<int>(ox), from.y + static_cast<int>(oy));
        ox += sx;
        oy += sy;
    } while (std::fabs(ox) < std::abs(dx) || std::fabs(oy) < std::abs(dy));
}

void CSeekarteRoute::RebuildMarkers()
{
    m_markers.clear();
    if (m_count < 1)
        return;
    const std::vector<CPoint>& centre = m_lines[1];
    CPoint start = centre[0];
    for (int i = 1; i < m_count; ++i) {
        AddMarkers(m_markers, start, centre[std::size_t(i)], MARKER_SPACING);
        // The next leg starts at the last marker and not at the bend, which carries the spacing on
        // round corners. Markers may therefore miss the bend itself.
        if (!m_markers.empty())
            start = m_markers.back();
    }
    // The end point is added whatever the spacing, so the last gap can differ from the others.
    // OnDraw relies on it as the place of the buoy, and a route of one point consists of it alone.
    m_markers.push_back(centre[std::size_t(m_count - 1)]);
}

void CSeekarteRoute::OnCreate(NVelLib::CCreateEvent* event)
{
    CDrawable::OnCreate(event);
    m_marker.Map(MARKER_PART);
    m_buoy.Load(BUOY_ANIMATION);
}

void CSeekarteRoute::OnClip(NVelLib::CClipEvent* event)
{
    CDrawable::OnClip(event);
    NSeaMap::WidenClip(event, 20);
}

void CSeekarteRoute::OnHit(NVelLib::CHitEvent* event)
{
    event->Ignore();
}

void CSeekarteRoute::OnDraw(NVelLib::CDrawEvent* event)
{
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    r->SetColorOp(7);
    {
        const NDrawSupport::CClipScope clip(r);
        r->SetClipMode(NVantorra::R2D_CLIP_OFF);
        if (m_marker.Valid() && !m_markers.empty()) {
            data->SetConstantColor(0xFFFFFFFFu);
            // The list isn't empty here, so the subtraction can't wrap. Five markers with a buoy
            // give four pictures and the buoy at the fifth.
            const std::size_t drawn = m_endBuoy ? m_markers.size() - 1 : m_markers.size();
            for (std::size_t i = 0; i < drawn; ++i)
                m_marker.Draw(data, m_markers[i].x - m_marker.width / 2, m_markers[i].y - m_marker.height / 2);
            if (m_endBuoy) {
                data->SetConstantColor(0xFFFFFFFFu);
                if (!m_buoy.IsRunning())
                    m_buoy.Start(true);
                // For a route ending at (100, 80) the buoy is drawn at (90, 58).
                CPoint at(m_markers.back().x - 10, m_markers.back().y - 22);
                m_buoy.DrawAt(data, at);
            }
        }
    }
    data->SetConstantColor(0xFFFFFFFFu);
}
