// One order of the player from the sea map, run at the next frame of the game flow. The
// executors check every handle again, since the objects may have changed since the click.
#pragma once

#include <cstdint>

class CAction {
public:
    enum : std::uint32_t { SAIL = 0, CHASE = 1, WAYPOINT = 2, USE_WAYPOINTS = 3, EMPTY = 0xffffffff };

    // Map size: a way point outside it ends a way-point list.
    static constexpr std::uint16_t MAP_WIDTH = 4864;
    static constexpr std::uint16_t MAP_HEIGHT = 3840;
    // The question that asks whether a repair should end for the voyage.
    static constexpr std::uint8_t QUESTION_STOP_REPAIR = 35;

    std::uint32_t type = EMPTY;
    std::uint32_t handleA = 0;
    std::uint32_t handleB = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;

    // Copies the order into the game flow's queue.
    void Queue() const;
    // Runs the order by its type; other types do nothing. Throws NOrvane::CException for the
    // invalid trader, destination point or handles of the way-point orders.
    void Execute() const;

    // Type 0: convoy A sails to town B, or to (x, y) when B names no town.
    void DoConvoySail() const;
    // Type 1: convoy A chases convoy B.
    void DoConvoyChase() const;
    // Type 2: trader B collects the way point (x, y) for convoy A; a point outside the map ends
    // the list and sends the convoy along it.
    void DoConvoyWaypoint() const;
    // Type 3: convoy B follows the way points collected by trader A.
    void DoConvoyUseWaypointList() const;

    // Creates the player of a new game from the new-game settings: home town, office with a
    // finished warehouse, first convoy and ship, account, names, start reputation, the chronicle
    // entry and the player's first events. Null when no trader slot can be had; throws
    // NOrvane::CException when neither the start town nor a governor seat of nation 0 exists.
    static class CHaendler* DoCreatePlayer();
};
