/*
 * Builds a list of points and steps an index through it by the clock. ClearPath comes first, since
 * it drops points, slots and mark alike; then the path is appended piece by piece, Wobble shifts
 * what is there so far, and SetSpeed starts the run. Update converts the time passed into whole
 * points and emits mark, position and, at the last point, end.
 */
#include "Frontend2D/CPathMover.h"

#include "Win32Compat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

CPathMover::CPathMover()
{
    ClearPath();
}

CPathMover::~CPathMover()
{
    *m_alive = false;
}

void CPathMover::ClearPath()
{
    m_running = false;
    m_lastTime = 0;
    m_index = 0;
    markIndex = NO_MARK;
    end.clear();
    position.clear();
    mark.clear();
    m_points.clear();
}

void CPathMover::AddLine(const NVelLib::CPoint& from, const NVelLib::CPoint& to)
{
    // Also takes the case of two equal ends, which adds a single point.
    if (from.x == to.x) {
        const int step = to.y >= from.y ? 1 : -1;
        for (int y = from.y;; y += step) {
            m_points.emplace_back(from.x, y);
            if (y == to.y)
                break;
        }
        return;
    }
    if (from.y == to.y) {
        const int step = to.x >= from.x ? 1 : -1;
        for (int x = from.x;; x += step) {
            m_points.emplace_back(x, from.y);
            if (x == to.x)
                break;
        }
        return;
    }
    // Sloped lines are computed from left to right and reversed afterwards if needed, so both
    // directions pass through the same points.
    const bool swapped = to.x < from.x;
    const NVelLib::CPoint left = swapped ? to : from, right = swapped ? from : to;
    const int dx = right.x - left.x;
    const int ady = std::abs(right.y - left.y);
    const int ystep = right.y > left.y ? 1 : -1;
    std::vector<NVelLib::CPoint> line;
    int x = left.x, y = left.y;
    if (dx >= ady) {
        // The sign of e decides when y steps. From (0,0) to (4,2), e starts at -4 and alternates
        // between 0 and -4, giving (0,0), (1,0), (2,1), (3,1), (4,2).
        int e = 2 * (ady - dx);
        for (; x <= right.x; ++x) {
            line.emplace_back(x, y);
            if (e < 0) {
                e += 2 * ady;
            } else {
                e += 2 * (ady - dx);
                y += ystep;
            }
        }
    } else {
        int e = 2 * (dx - ady);
        for (;; y += ystep) {
            line.emplace_back(x, y);
            if (y == right.y)
                break;
            if (e < 0) {
                e += 2 * dx;
            } else {
                e += 2 * (dx - ady);
                ++x;
            }
        }
    }
    line.back() = right;
    if (swapped)
        std::reverse(line.begin(), line.end());
    m_points.insert(m_points.end(), line.begin(), line.end());
}

void CPathMover::AddSineArc(const NVelLib::CPoint& point, int firstAngle, int lastAngle, int step, int amplitude)
{
    // A step of 0 or less would never reach lastAngle.
    if (lastAngle < firstAngle || step <= 0)
        return;
    // Angles are in degrees and x stays fixed. Point (100,200) with angles 0 to 180, step 90 and
    // amplitude 50 gives y 200, 150, 200. The last angle is included only if the steps land on it.
    for (int a = firstAngle; a <= lastAngle; a += step)
        m_points.emplace_back(point.x,
                              point.y - static_cast<int>(std::trunc(std::sin(a * 3.1415926535 / 180.0) * amplitude)));
}

void CPathMover::Wobble(int amplitude, int rate)
{
    if (m_points.empty())
        return;
    // Clamping the rate keeps k between 1 and 100, so the modulo below never divides by 0.
    const int k = 100 - std::min(std::max(rate, 0), 99);
    int o = 0, hi = amplitude, lo = -amplitude, turns = 0;
    bool up = true;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        m_points[i].x += o;
        if (i % static_cast<std::size_t>(k) != 0)
            continue;
        // With amplitude 2 the offset runs 0, 1, 2, 1, 0, -1, -2, -1. Every fifth step taken at
        // the upper bound narrows both bounds by one, until the upper one is 1.
        if (o < hi) {
            if (o > lo) {
                o += up ? 1 : -1;
            } else {
                up = true;
                ++o;
            }
        } else {
            ++turns;
            up = false;
            if (turns % 5 == 0 && hi > 1) {
                --hi;
                ++lo;
            }
            --o;
        }
    }
}

void CPathMover::SetSpeed(std::uint32_t pointsPerSecond)
{
    // Index and clock are left alone, so a call during a run changes the pace without going back
    // to the start.
    m_speed = pointsPerSecond;
    if (m_points.empty()) {
        m_running = false;
        end.emit();
        return;
    }
    m_running = true;
}

void CPathMover::Update()
{
    if (!m_running)
        return;
    const std::uint32_t now = timeGetTime();
    if (m_lastTime == 0)
        m_lastTime = now;
    const double exact = static_cast<double>(now - m_lastTime) * static_cast<double>(m_speed) * 0.001;
    const auto steps = static_cast<std::uint64_t>(std::floor(exact + 0.5));
    // m_lastTime stays put here, so short frames add up: at 60 points per second, 5 ms give 0.3
    // and no step, 10 ms give 0.6 and one step.
    if (steps == 0)
        return;
    // There is at least one point here: SetSpeed does not start an empty path, and ClearPath stops
    // the run.
    const auto last = static_cast<std::uint32_t>(m_points.size() - 1);
    m_index = static_cast<std::uint32_t>(std::min<std::uint64_t>(m_index + steps, last));
    const std::weak_ptr<bool> alive = m_alive;
    // Emitted on each stepping update from markIndex on, not just once.
    if (!mark.empty() && m_index >= markIndex) {
        mark.emit();
        if (alive.expired() || !m_running)
            return;
    }
    // Index and points are read after the mark handler, which may have built and started another
    // path.
    const NVelLib::CPoint p = m_points[m_index];
    position.emit(p);
    if (alive.expired() || !m_running)
        return;
    m_lastTime = now;
    if (m_index >= static_cast<std::uint32_t>(m_points.size() - 1)) {
        m_running = false;
        end.emit();
    }
}
