#include "Simulation/Events/CInterpolationTable.h"

#include <algorithm>
#include <cmath>

bool CInterpolationTable::AddPoint(const SPoint& point)
{
    if (m_count != 0 && !(point.x > m_lastX))
        return false;
    if (m_count == m_capacity) {
        const std::uint32_t capacity = m_capacity + kGrowth;
        std::unique_ptr<SPoint[]> points(new SPoint[capacity]());
        std::copy(m_points.get(), m_points.get() + m_count, points.get());
        m_points = std::move(points);
        m_capacity = capacity;
    }
    m_points[m_count] = point;
    m_lastX = point.x;
    ++m_count;
    return true;
}

bool CInterpolationTable::AddPoint(double x, double y)
{
    return AddPoint(SPoint{x, y});
}

double CInterpolationTable::Evaluate(double x) const
{
    if (m_count == 0)
        return 0.0;
    const SPoint& first = m_points[0];
    const SPoint& last = m_points[m_count - 1];
    // Quiet comparisons: a NaN compares false without raising the invalid-operation trap.
    if (std::islessequal(x, first.x))
        return first.y;
    if (std::isgreaterequal(x, last.x) || m_count == 1)
        return last.y;
    // Only an x that compares false with both ends (NaN) gets this far without a point at or
    // below it; the search then stops at the first segment instead of leaving the table.
    std::uint32_t i = m_count - 2;
    while (i > 0 && std::isgreater(m_points[i].x, x))
        --i;
    const SPoint& a = m_points[i];
    const SPoint& b = m_points[i + 1];
    const double t = (x - a.x) / (b.x - a.x);
    return (1.0 - t) * a.y + t * b.y;
}
