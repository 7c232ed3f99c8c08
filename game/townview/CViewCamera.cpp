/*
 * Keeps the tilted camera's derived values and builds its matrices from them. Changes of tilt,
 * viewport or zoom rebuild the projection at once, while SetPosition only moves the eye and m_view
 * follows when UpdateView is called. DepthAt uses the same tilt, viewport, zoom and far plane, so
 * it belongs to the current projection.
 */
#include "townview/CViewCamera.h"

#include <cmath>

CViewCamera g_ViewCamera;

namespace {

SCameraMatrix Identity()
{
    SCameraMatrix m;
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

}  // namespace

void InitMatrix(SCameraMatrix& matrix, const float (&vector)[3], int kind)
{
    matrix = Identity();
    for (int i = 0; i < 3; ++i) {
        if (kind == 0)
            matrix.m[3][i] = vector[i];
        else if (kind == 1)
            matrix.m[i][i] = vector[i];
    }
}

CViewCamera::CViewCamera()
{
    m_view = Identity();
    m_projection = Identity();
    m_zoom = 1.0f;
    m_viewportWidth = 640.0f;
    m_viewportHeight = 480.0f;
    m_rangeWidth = 1000.0f;
    m_rangeHeight = 1000.0f;
    // Needs the zoom and viewport set above, since it builds the projection, and must come before
    // m_eyeZ is divided by m_tan.
    SetTilt(34.0f, 21.0f);
    m_posX = m_viewportWidth / 2;
    m_posY = m_viewportHeight / 2;
    m_eyeX = m_posX;
    m_eyeY = m_rangeHeight - m_posY;
    m_eyeZ = m_eyeY / m_tan;
}

void CViewCamera::SetPosition(float x, float y)
{
    m_posX = x;
    m_posY = y;
    m_eyeX = x;
    m_eyeY = m_rangeHeight - y;
    m_eyeZ = (m_rangeHeight - y) / m_tan;
}

// The eye is not recomputed: a new height reaches it with the next SetPosition.
void CViewCamera::SetRange(float width, float height)
{
    m_rangeWidth = width;
    m_rangeHeight = height;
}

void CViewCamera::SetTilt(float a, float b)
{
    m_tiltA = a;
    m_tiltB = b;
    // b / a is the sine of the tilt: 34 and 21 give about 0.618, a secant of 1.27 and a tangent of
    // 0.785.
    m_theta = std::asin(b / a);
    m_sin = b / a;
    const float side = std::sqrt(a * a - b * b);
    m_sec = a / side;
    m_tan = b / side;
    UpdateProjection();
}

void CViewCamera::SetViewport(float width, float height)
{
    m_viewportWidth = width;
    m_viewportHeight = height;
    UpdateProjection();
}

void CViewCamera::SetZoom(float zoom)
{
    m_zoom = zoom;
    UpdateProjection();
}

void CViewCamera::UpdateView()
{
    const float c = std::cos(m_theta);
    const float s = std::sin(m_theta);
    // The transpose of the rotation about x by the tilt, then the eye offset's translation row.
    SCameraMatrix v;
    v.m[0][0] = 1.0f;
    v.m[1][1] = c;
    v.m[1][2] = -s;
    v.m[2][1] = s;
    v.m[2][2] = c;
    v.m[3][0] = -m_eyeX;
    v.m[3][1] = -m_eyeY;
    v.m[3][2] = -m_eyeZ;
    v.m[3][3] = 1.0f;
    m_view = v;
}

void CViewCamera::UpdateProjection()
{
    // With the constructor's values this is about 305 + 1000 = 1305.
    const float f = m_sec * m_viewportHeight * 0.5f * m_zoom + 1000.0f;
    m_far = f;
    m_near = -f;
    m_projection = BuildOrtho(m_viewportWidth * m_zoom, m_viewportHeight * m_zoom, -f, f);
}

SCameraMatrix CViewCamera::BuildOrtho(float w, float h, float zn, float zf)
{
    SCameraMatrix m;
    m.m[0][0] = 2.0f / w;
    m.m[1][1] = 2.0f / h;
    m.m[2][2] = 1.0f / (zf - zn);
    // Maps zn to depth 0 and zf to 1; with -f and f this term is 0.5.
    m.m[3][2] = -zn / (zf - zn);
    m.m[3][3] = 1.0f;
    return m;
}

// A larger y gives a smaller depth: with the constructor's values and z = 0, row 0 gives about
// 0.62, row 240 gives 0.5 and row 480 about 0.38.
float CViewCamera::DepthAt(float y, float z) const
{
    const float hv = m_viewportHeight;
    const float f = m_far;
    return (1.0f - y / hv - z * m_sec * m_tan / hv) * (m_sec * hv * 0.5f * m_zoom / f) + 1000.0f / (2.0f * f);
}
