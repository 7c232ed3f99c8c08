/*
 * Draws a rose picture, a ball on a circle round it and a turned needle, all tinted with one alpha
 * value. SetAngle stores the target and, for an animated turn, works out the direction and whether
 * the 180-degree line lies in between. OnDraw then drives the movement: each frame it places the
 * ball from the current angle and lets Step advance that angle by the time passed. The needle
 * takes no part in this, as its angle is a plain public field read at drawing time.
 */
#include "screens/seamap/CWindrose.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/VelLibEngine.h"

#include "Win32Compat.h"

#include <cmath>

using NVelLib::CPoint;

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(131, &CWindrose::CreateDrawable, &CWindrose::CreateDrawableRaw);

constexpr double kPi = 3.14159265358979323846;

}  // namespace

CWindrose::CWindrose(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CStatic(name, parent, id)
{
}

NVelLib::CDrawable* CWindrose::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CWindrose>(name, parent, file);
}

NVelLib::CDrawable* CWindrose::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CWindrose>(name, parent);
}

const std::string& CWindrose::ClassName() const
{
    static const std::string name = "CWindrose";
    return name;
}

void CWindrose::OnCreate(NVelLib::CCreateEvent* event)
{
    CStatic::OnCreate(event);
    m_ball.Load(BALL_ANIMATION);
    m_ballCentre = CPoint(124, 93);
    m_ballRadius = 77;
    NSeaMap::LoadEnginePicture(m_needle, NEEDLE_TEXTURE);
    m_pivot = CPoint(64, 103);
    // The scale applies to the pivot as well as the picture, so the pivot above is given in pixels
    // of the unscaled needle: (64, 103) becomes about (37, 60) on the screen.
    m_needleScale = 0.58f;
}

void CWindrose::SetAngle(float angle, bool animate)
{
    if (!animate) {
        m_target = angle;
        return;
    }
    if (m_current != m_target)
        return;
    const float d = angle - m_current;
    // A difference above 180 degrees means the other way round is shorter. From 170 to -170, d is
    // -340, so the ball turns up although the target is the smaller number, and m_crossing is set.
    // From 0 to 90, d is 90: up, with no crossing.
    m_turningUp = (d > 0 && std::fabs(d) < 180.0f) || (d <= 0 && std::fabs(d) > 180.0f);
    m_crossing = (m_turningUp && d < 0) || (!m_turningUp && d > 0);
    m_target = angle;
    // Step leaves the clock alone while the ball rests, so it is restarted here; otherwise the
    // first step would cover the whole time of rest.
    m_lastStep = timeGetTime();
}

void CWindrose::Step(std::uint32_t now)
{
    if (m_current == m_target)
        return;
    if (m_lastStep == 0)
        m_lastStep = now;
    // Milliseconds times 0.045 gives degrees, so a 20 ms frame moves the ball 0.9 degrees. The
    // unsigned difference stays right when timeGetTime wraps round to zero.
    const float step = static_cast<float>(now - m_lastStep) * 45.0f * 0.001f;
    if (m_turningUp) {
        float v = m_current + step;
        if (v > 180.0f) {
            v = 360.0f - v;
            m_turningUp = false;
            m_crossing = false;
        }
        m_current = v;
        if (!m_crossing && m_current > m_target)
            m_current = m_target;
    } else {
        float v = m_current - step;
        if (v < -180.0f) {
            v += 360.0f;
            m_turningUp = true;
            m_crossing = false;
        }
        m_current = v;
        if (!m_crossing && m_current < m_target)
            m_current = m_target;
    }
    m_lastStep = now;
}

CPoint CWindrose::BallCorner() const
{
    NVelLib::CRect size = m_ball.GetSize();
    // Compass 0 is up, but the cosine and sine start at the right, hence the 90 degrees off. At 90
    // the ball's centre is (124 + 77, 93); at 0 it is (124, 93 - 77).
    const double a = (static_cast<double>(m_current) - 90.0) * kPi / 180.0;
    return CPoint(m_ballCentre.x + static_cast<int>(77 * std::cos(a)) - size.Width() / 2,
                  m_ballCentre.y + static_cast<int>(77 * std::sin(a)) - size.Height() / 2);
}

void CWindrose::DrawNeedle(NVelLib::CRenderData* data, std::uint32_t colour)
{
    if (!m_needle)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    const float side = static_cast<float>(m_needle->Width()) * m_needleScale;
    const float sideH = static_cast<float>(m_needle->Height()) * m_needleScale;
    const float px = static_cast<float>(m_pivot.x) * m_needleScale, py = static_cast<float>(m_pivot.y) * m_needleScale;
    int w = 0, h = 0;
    Size(w, h);
    const float cx = static_cast<float>(data->m_origin.x + w / 2), cy = static_cast<float>(data->m_origin.y + h / 2);
    // Clockwise on the screen (y grows downwards) by the needle angle about the pivot.
    const double a = static_cast<double>(needleAngle) * kPi / 180.0;
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    const float corners[4][4] = {{0, 0, 0, 0}, {side, 0, 1, 0}, {0, sideH, 0, 1}, {side, sideH, 1, 1}};
    NVantorra::Vertex2D v[4];
    for (int i = 0; i < 4; ++i) {
        // Corners are taken relative to the pivot before turning, so the pivot itself lands on the
        // drawable's centre at any angle.
        const float x = corners[i][0] - px, y = corners[i][1] - py;
        v[i].x = cx + x * c - y * s;
        v[i].y = cy + x * s + y * c;
        v[i].u = corners[i][2];
        v[i].v = corners[i][3];
        v[i].colour = colour;
    }
    const std::uint16_t idx[6] = {0, 1, 2, 1, 3, 2};
    r->SetColorOp(7);
    r->SelectTriangleTexture(m_needle.Get());
    r->DrawIndexedTriangles(v, idx, 4, 2);
    r->SelectTriangleTexture(nullptr);
    // Puts back the drawable's own colour operation, since the needle changed the renderer's
    // shared state.
    r->SetColorOp(GetColorOp());
}

void CWindrose::OnDraw(NVelLib::CDrawEvent* event)
{
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    const std::uint32_t colour = static_cast<std::uint32_t>(alpha) << 24 | 0xFFFFFFu;
    data->SetConstantColor(colour);
    if (!GetAnimation().IsRunning())
        GetAnimation().Start(true);
    CPoint origin;
    GetAnimation().DrawAt(data, origin);
    if (!m_ball.IsRunning())
        m_ball.Start(true);
    // The ball stands where the angle was before this frame's step.
    CPoint ball = BallCorner();
    Step(timeGetTime());
    m_ball.DrawAt(data, ball);
    DrawNeedle(data, colour);
    data->SetConstantColor(0xFFFFFFFFu);
}
