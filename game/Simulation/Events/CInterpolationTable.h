// A small table of (x, y) points with linear interpolation between them: the town characters
// turn an input value into an output value along a curve of a few points.
#pragma once

#include <cstdint>
#include <memory>

class CInterpolationTable {
public:
    struct SPoint {
        double x = 0.0;
        double y = 0.0;
    };

    CInterpolationTable() = default;
    CInterpolationTable(const CInterpolationTable&) = delete;
    CInterpolationTable& operator=(const CInterpolationTable&) = delete;

    // Appends the point when the table is empty or x lies strictly above the last x appended;
    // otherwise leaves the table as it is and returns false.
    bool AddPoint(const SPoint& point);
    bool AddPoint(double x, double y);

    // The first point's y at or below the first x, the last point's y at or above the last x,
    // linear between the two points around x otherwise; 0.0 for an empty table.
    double Evaluate(double x) const;

    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    const SPoint& GetPoint(std::uint32_t index) const { return m_points[index]; }

private:
    // The array grows by this many points whenever it is full.
    static constexpr std::uint32_t kGrowth = 10;

    std::unique_ptr<SPoint[]> m_points;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
    double m_lastX = 0.0;
};
