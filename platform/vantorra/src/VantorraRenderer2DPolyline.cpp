// The 2D renderer's polylines: lines through a list of points, a pixel wide.
#include "VantorraEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace NVantorra::NEngine {

void CRenderer2D::DrawPolyline(const LinePoint* points, int count)
{
    if (!points || count < 2)
        return;
    Record(
        [&] {
            std::string call = "DrawPolyline " + std::to_string(count);
            for (int i = 0; i < count; ++i)
                call += " (" + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + ")";
            return call;
        },
        true);
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return;
    EnsureFramebuffer();
    // The constant colour is the line's own colour: it is blended, never modulated by itself.
    const int op = m_colorOp;
    m_colorOp = R2D_COLOROP_NONE;
    for (int i = 0; i + 1 < count; ++i) {
        // Bresenham over the whole segment; the far end pixel is drawn too.
        long long x0 = points[i].x, y0 = points[i].y;
        const long long x1 = points[i + 1].x, y1 = points[i + 1].y;
        const long long dx = x1 > x0 ? x1 - x0 : x0 - x1;
        const long long dy = y1 > y0 ? y0 - y1 : y1 - y0;
        const int sx = x0 < x1 ? 1 : -1;
        const int sy = y0 < y1 ? 1 : -1;
        long long err = dx + dy;
        // Segments far outside the picture are not walked pixel by pixel beyond a bound.
        const long long limit = 4 * static_cast<long long>(m_fbW + m_fbH) + 16;
        for (long long steps = 0; steps <= dx - dy && steps < (1LL << 26); ++steps) {
            if (x0 >= -limit && x0 <= limit && y0 >= -limit && y0 <= limit)
                PutPixel(static_cast<int>(x0), static_cast<int>(y0), m_constant);
            if (x0 == x1 && y0 == y1)
                break;
            const long long e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    m_colorOp = op;
}

}  // namespace NVantorra::NEngine
