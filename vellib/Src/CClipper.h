// The clip rectangle of a client's drawing and the stack of nested clip rectangles, applied to
// the engine's 2D renderer.
#pragma once

#include "Src/CContextObject.h"
#include "Src/CRect.h"

#include "Vantorra.h"

#include <deque>

namespace NVelLib {

class CClipper : public CContextObject {
public:
    CClipper();
    ~CClipper() override;

    bool IsEnabled() const { return m_enabled; }
    // Switches the renderer's clipping on or off and keeps the flag.
    void Enable(bool on);
    // Passes the mode to the renderer; the flag stays.
    void SetClipMode(NVantorra::R2D_CLIPOPS mode);

    // Replaces the current rectangle (the stack stays) and applies it.
    void SetClipRect(int x, int y, int width, int height);
    void SetClipRect(const CRect& rect);
    void SetClipRect(const CPoint& p, int width, int height);
    const CRect& CurrentClipRect() const { return m_current; }

    // Empties the stack and makes the rectangle its only entry and the current one, without
    // telling the renderer.
    void ResetClipRect(int x, int y, int width, int height);

    // The innermost rectangle (or this one on an empty stack) cut by this one and by the
    // display; an empty result becomes (0, 0)-(1, 1). Pushed, made current and applied.
    void PushClipRect(int x, int y, int width, int height);
    void PushClipRect(const CRect& rect);
    // Back to the enclosing rectangle (kept when the stack runs empty); applied in every case.
    void PopClipRect();

    std::size_t Depth() const { return m_stack.size(); }

private:
    void Apply();

    CRect m_current;
    std::deque<CRect> m_stack;
    bool m_enabled = true;
};

}  // namespace NVelLib
