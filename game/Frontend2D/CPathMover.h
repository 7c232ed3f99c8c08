// Moves something along a precomputed list of screen points at a fixed number of points per
// second, the list built from straight lines, sine arcs and a sideways wobble. The owner calls
// Update once a frame; the position, mark and end signals may clear or restart the mover.
#pragma once

#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <vector>

class CPathMover {
public:
    static constexpr std::uint32_t NO_MARK = 0xffffffffu;

    CPathMover();
    ~CPathMover();
    CPathMover(const CPathMover&) = delete;
    CPathMover& operator=(const CPathMover&) = delete;

    // Stopped, at the first point, no mark, no slots, no points.
    void ClearPath();
    // The points of a straight line, both ends included.
    void AddLine(const NVelLib::CPoint& from, const NVelLib::CPoint& to);
    // One point per angle: (x, y - trunc(sin(angle) * amplitude)).
    void AddSineArc(const NVelLib::CPoint& point, int firstAngle, int lastAngle, int step, int amplitude);
    // A sideways triangle wave of the x coordinates, one pixel every 100 - rate points.
    void Wobble(int amplitude, int rate);
    // Starts the run; an empty path emits the end signal at once and stays stopped.
    void SetSpeed(std::uint32_t pointsPerSecond);
    void Update();

    NVelLib::CPoint LastPoint() const { return m_points.empty() ? NVelLib::CPoint() : m_points.back(); }
    const std::vector<NVelLib::CPoint>& Points() const { return m_points; }
    std::uint32_t Index() const { return m_index; }
    bool IsRunning() const { return m_running; }
    std::uint32_t Speed() const { return m_speed; }

    std::uint32_t markIndex = NO_MARK;
    sigc::signal<void()> end;
    sigc::signal<void(NVelLib::CPoint)> position;
    sigc::signal<void()> mark;

private:
    bool m_running = false;
    std::uint32_t m_lastTime = 0;
    std::uint32_t m_index = 0;
    std::uint32_t m_speed = 0;
    std::vector<NVelLib::CPoint> m_points;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
