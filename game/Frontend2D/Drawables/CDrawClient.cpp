/*
 * Keeps a list of straight lines and paints them in the order they were added, so later lines
 * cover earlier ones. AddLine just stores what it is given; styles are sorted out at draw time.
 * OnDraw sets a clip rectangle around the line at hand, then calls Stroke for the full-strength
 * core and for shifted, fainter copies that give the line its width. Line coordinates are relative
 * to the drawable, and the render data's origin is added while drawing.
 */
#include "Frontend2D/Drawables/CDrawClient.h"

#include "Frontend2D/Drawables/DrawSupport.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Constructed during static initialisation; it pairs type number 125 with the two creators.
const NGameDrawableTypes::CGameDrawableType g_type(125, &CDrawClient::CreateDrawable, &CDrawClient::CreateDrawableRaw);

// One stroke of a line in its style, both ends moved by (mx, my).
void Stroke(NVelLib::CRenderData* data, const CDrawClient::SLine& line, std::uint32_t colour, int mx, int my)
{
    const int ox = data->m_origin.x + mx;
    const int oy = data->m_origin.y + my;
    if (line.style == CDrawClient::STYLE_SOLID) {
        NDrawSupport::Line(data, colour, ox + line.from.x, oy + line.from.y, ox + line.to.x, oy + line.to.y);
        return;
    }
    const int dx = line.to.x - line.from.x;
    const int dy = line.to.y - line.from.y;
    // The length is cut to whole pixels and divides the step below, so a dashed line shorter than
    // one pixel has to leave here.
    const int len = static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    if (len == 0)
        return;
    // A step of 5 pixels along the line.
    const float sx = static_cast<float>(dx) / (static_cast<float>(len) * 0.2f);
    // For a line from (0,0) to (20,0) the step is (5,0): dashes run from 0 to 5 and from 10 to 15,
    // with gaps after them.
    const float sy = static_cast<float>(dy) / (static_cast<float>(len) * 0.2f);
    float ex = 0.0f;
    float ey = 0.0f;
    bool dash = true;
    const float ax = static_cast<float>(std::abs(dx));
    const float ay = static_cast<float>(std::abs(dy));
    // Both axes must reach their end, since one of them may not move at all. The last dash can run
    // past the end point; the clip rectangle set by OnDraw cuts it off.
    while (std::fabs(ex) < ax || std::fabs(ey) < ay) {
        if (dash) {
            const int x0 = ox + line.from.x + static_cast<int>(ex);
            const int y0 = oy + line.from.y + static_cast<int>(ey);
            ex += sx;
            ey += sy;
            NDrawSupport::Line(data, colour, x0, y0, ox + line.from.x + static_cast<int>(ex),
                               oy + line.from.y + static_cast<int>(ey));
        } else {
            ex += sx;
            ey += sy;
        }
        dash = !dash;
    }
}

}  // namespace

CDrawClient::CDrawClient(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
}

NVelLib::CDrawable* CDrawClient::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CDrawClient>(name, parent, file);
}

NVelLib::CDrawable* CDrawClient::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CDrawClient>(name, parent);
}

const std::string& CDrawClient::ClassName() const
{
    static const std::string name = "CDrawClient";
    return name;
}

void CDrawClient::AddLine(const NVelLib::CPoint& from, const NVelLib::CPoint& to, int style, std::uint8_t width,
                          std::uint32_t colour)
{
    m_lines.push_back(SLine{from, to, style, width, colour});
}

void CDrawClient::OnDraw(NVelLib::CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    const std::uint32_t oldColour = static_cast<std::uint32_t>(data->SetConstantColor(0xFFFFFFFFu));
    {
        const NDrawSupport::CClipScope clip(r);
        r->SetClipMode(NVantorra::R2D_CLIP_ON);
        const NVelLib::CPoint o = data->m_origin;
        for (const SLine& line : m_lines) {
            if (line.style != STYLE_SOLID && line.style != STYLE_DASHED)
                continue;
            // The widest halo shift is width / 2, so this margin leaves one pixel more than that
            // on each side. Width 4 shifts by at most 2 and gets a margin of 3.
            const int h = line.width / 2 + 1;
            r->SetClipRect(NVantorra::ClipRect{
                o.x + std::min(line.from.x, line.to.x) - h, o.y + std::min(line.from.y, line.to.y) - h,
                o.x + std::max(line.from.x, line.to.x) + h, o.y + std::max(line.from.y, line.to.y) + h});
            Stroke(data, line, line.colour, 0, 0);
            for (int a = 1; a < line.width; ++a) {
                const int e = (a + 1) / 2;
                // The alpha halves with each step while the colour stays. An opaque line of width
                // 4 gets copies with alpha 127, 63 and 31, shifted by 1, 1 and 2 pixels.
                const std::uint32_t halo = (((line.colour >> 24) >> a) << 24) | (line.colour & 0x00FFFFFFu);
                Stroke(data, line, halo, 0, e);
                Stroke(data, line, halo, e, 0);
                Stroke(data, line, halo, 0, -e);
                Stroke(data, line, halo, -e, 0);
            }
        }
    }
    data->SetConstantColor(oldColour);
}

void CDrawClient::OnHit(NVelLib::CHitEvent* event)
{
    event->Ignore();
}
