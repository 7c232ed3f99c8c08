// The cost of walking a straight line over a value map: five samples around each point of the
// line, any of them blocked (value 0) blocks the line.
#pragma once

#include "Simulation/Map/CPathSearch.h"

#include <cstdint>
#include <functional>

class CLineCost {
public:
    // The value of a map position; 0 = blocked.
    using ValueFn = std::function<std::uint32_t(int x, int y)>;

    explicit CLineCost(ValueFn value) : m_value(std::move(value)) {}

    // Offsets (0, 0), (0, -r), (r, 0), (0, r), (-r, 0).
    void SetRadius(double r);

    // 0 when any sample on the way is blocked, else step times the sum of the centre values,
    // rounded. length (when given) receives the straight-line length.
    std::uint32_t Cost(SGridPos from, SGridPos to, double step, double* length = nullptr) const;

private:
    ValueFn m_value;
    double m_offsets[5][2] = {};
};
