/*
 * Passes mouse messages on to the window manager stored by the inherited Init, and drops them
 * while there is none. Only MouseMove uses the position it receives, scaling it by the client size
 * from SetClientSize and the display size of the context's client.
 */
#include "Src/CMouseInputQuery.h"

#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"

namespace NVelLib {

CMouseInputQuery::CMouseInputQuery() = default;

CMouseInputQuery::~CMouseInputQuery() = default;

void CMouseInputQuery::SetClientSize(const int& width, const int& height)
{
    m_clientWidth = width;
    m_clientHeight = height;
}

void CMouseInputQuery::MouseMove(const CPoint& p)
{
    CPoint scaled = p;
    CVantorraClient* client = Context().Get();
    // A client size of 0 would divide by zero, so the point then goes on unscaled, as it does
    // without a client. With a client width of 800 and a display width of 1024, x = 400 becomes
    // 400 * 1024 / 800 = 512.
    if (m_clientWidth != 0 && m_clientHeight != 0 && client) {
        // 64-bit products: a large window times a large display must not overflow.
        scaled.x = static_cast<std::int32_t>(static_cast<std::int64_t>(p.x) * client->DisplayXSize() / m_clientWidth);
        scaled.y = static_cast<std::int32_t>(static_cast<std::int64_t>(p.y) * client->DisplayYSize() / m_clientHeight);
    }
    if (CWindowManager* wm = GetWindowManager())
        wm->MouseMove(scaled);
}

void CMouseInputQuery::Wheel(const CPoint&, short delta)
{
    if (CWindowManager* wm = GetWindowManager())
        wm->MouseWheel(delta);
}

// Name serves both as the method here and as the window manager's method without arguments, so the
// two must be spelled alike.
#define VEL_MOUSE_FORWARD(Name)                                                                                        \
    void CMouseInputQuery::Name(const CPoint&)                                                                         \
    {                                                                                                                  \
        if (CWindowManager* wm = GetWindowManager())                                                                   \
            wm->Name();                                                                                                \
    }

VEL_MOUSE_FORWARD(LButtonDown)
VEL_MOUSE_FORWARD(LButtonUp)
VEL_MOUSE_FORWARD(LButtonDblClick)
VEL_MOUSE_FORWARD(RButtonDown)
VEL_MOUSE_FORWARD(RButtonUp)
VEL_MOUSE_FORWARD(RButtonDblClick)
VEL_MOUSE_FORWARD(MButtonDown)
VEL_MOUSE_FORWARD(MButtonUp)
VEL_MOUSE_FORWARD(MButtonDblClick)

#undef VEL_MOUSE_FORWARD

}  // namespace NVelLib
