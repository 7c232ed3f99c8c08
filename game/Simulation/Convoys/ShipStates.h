// The states a ship and a convoy are in: at sea, in a town, in repair, landed, on guard, for
// sale, at a pirate island, in a battle. A header of its own, for whoever asks only the state.
#pragma once

#include <cstdint>

enum EShipState : std::uint32_t {
    SHIPSTATE_ONSEA = 0,
    SHIPSTATE_SUNKEN = 1,
    SHIPSTATE_TOWN = 2,
    SHIPSTATE_TOWNREP = 3,
    SHIPSTATE_LANDUNG = 4,
    SHIPSTATE_GUARD = 5,
    SHIPSTATE_SALE = 6,
    SHIPSTATE_ISLAND = 7,
    SHIPSTATE_ISLANDREP = 8,
    SHIPSTATE_BATTLE = 9,
    SHIPSTATE_BESIEGT = 10,
    SHIPSTATE_FLIEHEN = 11,
    SHIPSTATE_NONE = 12,
};
