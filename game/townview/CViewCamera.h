// The tilted orthographic camera of the town view (and of the other views that share it): turns
// map positions into view rows and depth values, and holds the view and projection matrices the
// 3D renderer draws with. One camera for the whole process, g_ViewCamera.
#pragma once

struct SCameraMatrix {
    // Row-major, row-vector convention: a point is a row vector multiplied from the left.
    float m[4][4] = {};
};

// Identity; kind 0 puts the vector into the translation row, kind 1 on the diagonal (a scale);
// any other kind leaves the identity.
void InitMatrix(SCameraMatrix& matrix, const float (&vector)[3], int kind);

class CViewCamera {
public:
    CViewCamera();

    void SetPosition(float x, float y);
    void SetRange(float width, float height);
    // Requires a > b > 0.
    void SetTilt(float a, float b);
    void SetViewport(float width, float height);
    void SetZoom(float zoom);
    void UpdateView();
    void UpdateProjection();
    // The left-handed orthographic projection.
    static SCameraMatrix BuildOrtho(float w, float h, float zn, float zf);

    float WorldToViewX(float x) const { return x; }
    float WorldToViewY(float y) const { return m_rangeHeight - y * m_sin; }
    float ViewToWorldY(float v) const { return (m_rangeHeight - v) / m_sin; }
    // The depth (0 near, 1 far) of a sprite whose foot lies on view row y at height z above it.
    float DepthAt(float y, float z) const;

    float m_eyeX = 0, m_eyeY = 0, m_eyeZ = 0;
    SCameraMatrix m_view;
    SCameraMatrix m_projection;
    float m_viewportWidth = 0, m_viewportHeight = 0;
    float m_rangeWidth = 0, m_rangeHeight = 0;
    float m_near = 0, m_far = 0;
    float m_zoom = 1;
    float m_theta = 0;
    float m_posX = 0, m_posY = 0;
    float m_tiltA = 0, m_tiltB = 0;
    float m_sin = 0, m_tan = 0, m_sec = 0;
};

// Shared by every view that draws with the tilted camera, so that their pictures line up.
extern CViewCamera g_ViewCamera;
