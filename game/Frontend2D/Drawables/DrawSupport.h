// Small pieces the game's drawables share while drawing: the frame time of the client a
// drawable belongs to, one two-point line, and a scope that keeps the renderer's clip state.
#pragma once

#include "Src/CObject.h"
#include "Src/CRenderData.h"

#include "Vantorra.h"

#include <cstdint>

namespace NDrawSupport {

// The duration of the last frame by the drawable's client's frame clock (at most 1000 ms), 0
// without a client.
std::uint32_t FrameTime(const NVelLib::CObject& object);

// One segment in the colour (the render data's constant colour stays the colour).
void Line(NVelLib::CRenderData* data, std::uint32_t colour, int x0, int y0, int x1, int y1);

// Keeps the clip mode and rectangle and restores them at the end of the scope.
class CClipScope {
public:
    explicit CClipScope(NVantorra::IRenderer2D* renderer)
        : m_r(renderer), m_mode(renderer->GetClipMode()), m_rect(renderer->GetClipRect())
    {
    }
    ~CClipScope()
    {
        m_r->SetClipMode(m_mode);
        m_r->SetClipRect(m_rect);
    }
    CClipScope(const CClipScope&) = delete;
    CClipScope& operator=(const CClipScope&) = delete;
    const NVantorra::ClipRect& Saved() const { return m_rect; }

private:
    NVantorra::IRenderer2D* m_r;
    int m_mode;
    NVantorra::ClipRect m_rect;
};

}  // namespace NDrawSupport
