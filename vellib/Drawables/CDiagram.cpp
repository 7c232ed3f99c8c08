/*
 * Turns a row of points into a band of quads and draws it segment by segment, with labels, over a
 * background animation. The owner calls BeginPointInsert, then InsertPoint for each point, then
 * EndPointInsert, which computes the corners; in between, OnDraw leaves the band out. Points,
 * labels and colours are parallel vectors with one index, and m_vertices holds two corners per
 * point. The font is a counted resource that changes hands through HoldFont.
 */
#include "Drawables/CDiagram.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CClipper.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/CVantorraClient.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"
#include "Support/CFont.h"
#include "Support/CManagedRes.h"
#include "Support/CResManager.h"

#include <cmath>
#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kSource = "VELDiagram";

struct SVec {
    float x = 0, y = 0;
};

// Gives the direction at length 1: from (0, 0) to (30, 40) the length is 50 and the result (0.6,
// 0.8). Two equal points give (0, 0) instead of a division by zero, and the band has no width
// there.
SVec Unit(const CPoint& from, const CPoint& to)
{
    SVec d{static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y)};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length != 0.0f) {
        const float inv = 1.0f / length;
        d.x *= inv;
        d.y *= inv;
    }
    return d;
}
}  // namespace

CDiagram::CDiagram(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

CDiagram::~CDiagram()
{
    // Gives the font's reference back to the resource manager.
    HoldFont(nullptr);
}

const std::string& CDiagram::ClassName() const
{
    return ClassNames::CDiagram;
}

// Takes over a reference the caller already has and does not count up itself: LoadProperties
// passes what CreateRes returned, and Copy counts up first. A different font held before is given
// back.
void CDiagram::HoldFont(CManagedRes* font)
{
    if (m_font && m_font != font && g_pResMgr)
        g_pResMgr->DecRefCnt(m_font);
    m_font = font;
}

void CDiagram::BeginPointInsert()
{
    m_points.clear();
    m_labels.clear();
    m_colours.clear();
    m_vertices.clear();
    m_segments = 0;
    // Keeps OnDraw from drawing a half-filled batch until EndPointInsert sets it again.
    m_complete = false;
}

// Adds to all three vectors in one go, so that an index means the same point in each.
void CDiagram::InsertPoint(CPoint point, unsigned long colour, std::u16string label)
{
    m_points.push_back(point);
    m_labels.push_back(std::move(label));
    // Keeps the low 32 bits; unsigned long is wider on some platforms.
    m_colours.push_back(static_cast<std::uint32_t>(colour));
}

// Gives each point a left and a right corner, half the line width to either side of the direction
// of travel. Segment i then lies between vertices 2i and 2i + 3. Fewer than two points give no
// vertices. The line width is read here, so a later change shows only after the next batch.
void CDiagram::EndPointInsert()
{
    const std::size_t n = m_points.size();
    const float h = static_cast<float>(m_lineWidth) / 2.0f;
    m_vertices.clear();
    if (n >= 2) {
        for (std::size_t k = 0; k < n; ++k) {
            // A point looks towards its successor; the last one has none and takes the direction
            // of the last segment.
            const SVec d = k + 1 < n ? Unit(m_points[k], m_points[k + 1]) : Unit(m_points[n - 2], m_points[n - 1]);
            const float x = static_cast<float>(m_points[k].x), y = static_cast<float>(m_points[k].y);
            NVantorra::Vertex2D left, right;
            // The corners lie along the perpendicular (-y, x) of the direction. With width 8 at
            // (100, 50) and direction (1, 0), left is (100, 54) and right (100, 46). Fractions are
            // cut towards zero.
            left.x = std::trunc(x - h * d.y);
            left.y = std::trunc(y + h * d.x);
            left.u = 0.0f;
            left.v = 1.0f;
            right.x = std::trunc(x + h * d.y);
            right.y = std::trunc(y - h * d.x);
            right.u = 1.0f;
            right.v = 0.0f;
            // OnDraw replaces this colour by the segment's own in its copy of the corners.
            left.colour = right.colour = m_vertexColour;
            m_vertices.push_back(left);
            m_vertices.push_back(right);
        }
    }
    // The cast comes before the subtraction, as an unsigned 0 - 1 would wrap. No points give -1
    // and one point 0; for both the loop in OnDraw does not run.
    m_segments = static_cast<int>(n) - 1;
    m_complete = true;
}

bool CDiagram::LoadProperties(CVelFile& file)
{
    // Cleared first, so that a refused load leaves both off.
    m_fontLoaded = m_backgroundLoaded = false;
    if (!CDrawable::LoadProperties(file))
        return false;
    CWidgetRecord r(tagDiagramData::Size);
    file.Read(r.Data(), r.Size());
    // The setter ignores widths below 1, so such a record leaves the current width, 8 in a new
    // diagram.
    LineWidth(r.I32(4));
    m_fontName = r.Text(8);
    m_backgroundName = r.Text(264);
    // The diagram's own save leaves the name fields empty: an empty name is no font either.
    if (m_fontName != RESNAME_NONE && !m_fontName.empty() && g_pResMgr) {
        // A refused font ends the load with the resource manager's exception.
        HoldFont(g_pResMgr->CreateRes(RT_FONT, m_fontName.c_str(), nullptr));
        m_fontLoaded = m_font != nullptr;
    }
    if (m_backgroundName != RESNAME_NONE && !m_backgroundName.empty()) {
        m_backgroundLoaded = m_background.Load(m_backgroundName);
        int w = 0, h = 0;
        Size(w, h);
        m_background.SetSize(w, h);
    }
    return true;
}

bool CDiagram::SaveProperties(CVelFile& file)
{
    if (!CDrawable::SaveProperties(file))
        return false;
    // The offsets 4, 8 and 264 must stay the same as in LoadProperties.
    CWidgetRecord r(tagDiagramData::Size);
    r.I32(4, m_lineWidth);
    r.Text(8, m_fontName);
    r.Text(264, m_backgroundName);
    return r.Write(file, GetName(), kSource, 260);
}

void CDiagram::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<CDiagram*>(target);
    if (!t || t == this)
        return;
    // The target becomes a second holder of the font and will give back a reference of its own, so
    // the count goes up before HoldFont.
    if (m_font && g_pResMgr)
        g_pResMgr->IncRefCnt(m_font);
    t->HoldFont(m_font);
    t->m_fontLoaded = m_fontLoaded;
    t->m_zero = m_zero;
    // Only the pointers are copied: both diagrams use the same textures.
    t->m_textures = m_textures;
    t->m_points = m_points;
    t->m_vertices = m_vertices;
    t->m_text = m_text;
    t->m_labels = m_labels;
    t->m_colours = m_colours;
    t->m_fontName = m_fontName;
    t->m_backgroundName = m_backgroundName;
    t->m_name = m_name;
    t->m_segments = m_segments;
    t->m_lineWidth = m_lineWidth;
    t->m_vertexColour = m_vertexColour;
    t->m_background.Copy(m_background);
}

CDrawable* CDiagram::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    // An exception from the font load passes through here, and the unique_ptr then frees the
    // diagram.
    std::unique_ptr<CDiagram> d(new CDiagram(name, parent, ID_NONE));
    if (!d->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 300, 0u, name);
        return nullptr;
    }
    d->Initialized(true);
    return d.release();
}

CDrawable* CDiagram::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* d = new CDiagram(name, parent, ID_NONE);
    d->Initialized(true);
    return d;
}

void CDiagram::OnDraw(CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    r->SetColor(0xffffffffu);
    // A diagram drawn is shown: one visible from its load on never had a show event.
    if (m_backgroundLoaded && !m_background.IsRunning())
        m_background.Start(true);
    CPoint origin;
    m_background.DrawAt(data, origin);
    // Without a client or a clipper this step is left out and drawing goes on.
    if (CVantorraClient* client = Context().Get(); client && client->Clipper()) {
        CPoint pos;
        Pos(pos);
        int w = 0, h = 0;
        Size(w, h);
        client->Clipper()->SetClipMode(static_cast<NVantorra::R2D_CLIPOPS>(1));
        client->Clipper()->SetClipRect(pos.x, pos.y, w, h);
    }
    // The background is already drawn, so an unfinished batch shows it alone.
    if (!m_complete)
        return;
    // Two triangles, 0-1-2 and 1-2-3, share the edge 1-2 and cover the quad.
    static constexpr std::uint16_t kIndices[6] = {0, 1, 2, 1, 2, 3};
    for (int i = 0; i < m_segments; ++i) {
        // Neighbours share two corners, so the band has no gap at a bend: segment 0 uses vertices
        // 0 to 3, segment 1 uses 2 to 5.
        const std::size_t first = 2u * static_cast<std::size_t>(i);
        if (first + 3 >= m_vertices.size() || static_cast<std::size_t>(i) >= m_colours.size())
            break;
        // Works on a copy, because the shared corners take a different colour in each of the two
        // segments.
        NVantorra::Vertex2D quad[4] = {m_vertices[first], m_vertices[first + 1], m_vertices[first + 2],
                                       m_vertices[first + 3]};
        for (NVantorra::Vertex2D& v : quad)
            v.colour = m_colours[static_cast<std::size_t>(i)];
        r->SelectTriangleTexture(m_textures[0]);
        r->DrawIndexedTriangles(quad, kIndices, 4, 2);
        // Each drawn segment's label stands at the segment's first point.
        auto* font = m_fontLoaded ? dynamic_cast<CFont*>(m_font) : nullptr;
        const std::size_t at = static_cast<std::size_t>(i);
        if (font && at < m_labels.size() && at < m_points.size() && !m_labels[at].empty())
            font->DrawTextA(data, m_labels[at].c_str(), m_points[at], 0xffffffffu, false);
    }
}

void CDiagram::OnShow(CShowEvent*)
{
    if (!m_background.IsRunning())
        m_background.Start(true);
}

void CDiagram::OnHide(CShowEvent*)
{
    if (m_background.IsRunning())
        m_background.Stop();
}

}  // namespace NVelLib
