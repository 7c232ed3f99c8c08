// One order of the player from the sea map, run at the next frame of the game flow.
#pragma once

#include <cstdint>

class CAction {
public:
    enum : std::uint32_t { SAIL = 0, CHASE = 1, WAYPOINT = 2, USE_WAYPOINTS = 3, EMPTY = 0xffffffff };

    // Map size: a way point outside it ends a way-point list.
    static constexpr std::uint16_t MAP_WIDTH = 4864;
    static constexpr std::uint16_t MAP_HEIGHT = 3840;

    std::uint32_t type = EMPTY;
    std::uint32_t handleA = 0;
    std::uint32_t handleB = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;

    // Copies the order into the game flow's queue.
    void Queue() const;
    // Runs the order by its type; other types do nothing.
    void Execute() const;
};
