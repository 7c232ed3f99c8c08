/*
 * Keeps a current clip rectangle and a stack of enclosing ones, and passes the current one to the
 * 2D renderer through Apply. A push can only narrow the enclosing area, and the matching pop
 * brings that area back, so pushes and pops must pair up. Without a renderer the state is still
 * kept.
 */
#include "Src/CClipper.h"

#include "Src/CVantorraClient.h"
#include "Src/VelLibEngine.h"

#include <algorithm>
#include <cstdlib>

namespace NVelLib {

namespace {

// Clamps the edges of (x, y, width, height) into the rectangle.
CRect Cut(const CRect& r, int x, int y, int width, int height)
{
    CRect out;
    out.left = std::clamp(x, r.left, std::max(r.left, r.right));
    out.right = std::clamp(x + width, r.left, std::max(r.left, r.right));
    out.top = std::clamp(y, r.top, std::max(r.top, r.bottom));
    out.bottom = std::clamp(y + height, r.top, std::max(r.top, r.bottom));
    return out;
}

}  // namespace

CClipper::CClipper() = default;

CClipper::~CClipper() = default;

void CClipper::Apply()
{
    if (!g_pRenderer2D)
        return;
    g_pRenderer2D->SetClipMode(m_enabled ? NVantorra::R2D_CLIP_ON : NVantorra::R2D_CLIP_OFF);
    g_pRenderer2D->SetClipRect(NVantorra::ClipRect{m_current.left, m_current.top, m_current.right, m_current.bottom});
}

void CClipper::Enable(bool on)
{
    if (g_pRenderer2D)
        g_pRenderer2D->SetClipMode(on ? NVantorra::R2D_CLIP_ON : NVantorra::R2D_CLIP_OFF);
    m_enabled = on;
}

// The mode is not stored, so the next Apply replaces it with the one that follows from the enabled
// flag.
void CClipper::SetClipMode(NVantorra::R2D_CLIPOPS mode)
{
    if (g_pRenderer2D)
        g_pRenderer2D->SetClipMode(mode);
}

void CClipper::SetClipRect(int x, int y, int width, int height)
{
    // CRect takes its edges as top, left, bottom, right, hence y before x.
    m_current = CRect(y, x, y + height, x + width);
    Apply();
}

void CClipper::SetClipRect(const CRect& rect)
{
    SetClipRect(rect.left, rect.top, std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top));
}

void CClipper::SetClipRect(const CPoint& p, int width, int height)
{
    SetClipRect(p.x, p.y, width, height);
}

void CClipper::ResetClipRect(int x, int y, int width, int height)
{
    m_stack.clear();
    m_current = CRect(y, x, y + height, x + width);
    m_stack.push_back(m_current);
}

void CClipper::PushClipRect(int x, int y, int width, int height)
{
    CRect r = m_stack.empty() ? CRect(y, x, y + height, x + width) : m_stack.back();
    r = Cut(r, x, y, width, height);
    if (CVantorraClient* client = Context().Get())
        r = Cut(CRect(0, 0, client->DisplayYSize(), client->DisplayXSize()), r.left, r.top, r.right - r.left,
                r.bottom - r.top);
    // The stack gets an entry even for an empty result, so that the caller's pop still matches its
    // push.
    if (r.right - r.left < 1 || r.bottom - r.top < 1)
        r = CRect(0, 0, 1, 1);
    m_stack.push_back(r);
    m_current = r;
    Apply();
}

void CClipper::PushClipRect(const CRect& rect)
{
    PushClipRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void CClipper::PopClipRect()
{
    if (!m_stack.empty()) {
        m_stack.pop_back();
        if (!m_stack.empty())
            m_current = m_stack.back();
    }
    Apply();
}

}  // namespace NVelLib
