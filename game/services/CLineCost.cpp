#include "services/CLineCost.h"

#include <cmath>

void CLineCost::SetRadius(double r)
{
    const double offsets[5][2] = {{0, 0}, {0, -r}, {r, 0}, {0, r}, {-r, 0}};
    for (int i = 0; i < 5; ++i) {
        m_offsets[i][0] = offsets[i][0];
        m_offsets[i][1] = offsets[i][1];
    }
}

std::uint32_t CLineCost::Cost(SGridPos from, SGridPos to, double step, double* length) const
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (length)
        *length = len;
    // A line of no length (or a step that never advances) has nothing to sample; the unit
    // direction is not formed then, since the division would trap.
    if (len <= 0.0 || step <= 0.0)
        return 0;
    const double ux = dx / len, uy = dy / len;
    double sum = 0;
    for (double t = 0; t < len; t += step) {
        const double cx = t * ux + 0.5, cy = t * uy + 0.5;
        std::uint32_t value = 0;
        for (int i = 4; i >= 0; --i) {
            const int x = static_cast<int>(from.x + cx + m_offsets[i][0]);
            const int y = static_cast<int>(from.y + cy + m_offsets[i][1]);
            value = m_value(x, y);
            if (value == 0)
                return 0;
        }
        sum += value;
    }
    return static_cast<std::uint32_t>(step * sum + 0.5);
}
