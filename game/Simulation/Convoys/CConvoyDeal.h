// The three deals by which a convoy hands its sailors, cutlasses and cannons out over its ships,
// battle ships first. Each deal works on the ships in slot order: per ship its places (the type's
// Crew or Guns, or its sailors aboard for cutlasses) and its battle-ship flag; it writes the share
// of every ship. A share never exceeds the ship's places, and the shares never exceed the amount.
#pragma once

#include <cstdint>

class CConvoyDeal {
public:
    static constexpr int MAX_SHIPS = 10;

    struct SShip {
        std::int32_t places;
        bool battleShip;
    };

    // Sailors: with P battle places and Q others, battle ships are filled first, the others share
    // what is left in proportion to their places (rounded up while something is left).
    static void DealSailors(const SShip* ships, int count, std::int32_t crew, std::int32_t* shares);
    // Cutlasses, with the ships' sailors aboard as their places.
    static void DealCutlasses(const SShip* ships, int count, std::int32_t cutlasses, std::int32_t* shares);
    // Cannons: like the sailors, but every ship's share is taken out of the rest before the next
    // ship's share is computed, so the shares add up exactly.
    static void DealCannons(const SShip* ships, int count, std::int32_t cannons, std::int32_t* shares);
};
