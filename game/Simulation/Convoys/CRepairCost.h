// The formulas of a repair: its duration from the worst damage of the ships being repaired and
// the town's repair byte, and its price from the summed damage and the owner's reputation level.
// Hull values are raw 16.16 numbers, as the ships keep them.
#pragma once

#include <cstdint>

class CRepairCost {
public:
    // The square root with 8 fraction bits, floor(sqrt(x) x 256) over 24 result bits. For the raw
    // value of a 16.16 number that is its 16.16 root, the integer square root of the raw value
    // shifted left by 16, which the repair durations take.
    static std::uint32_t SqrtFixed8(std::uint32_t raw);

    // p = 100 x damage / maxHull in 16.16 (0 for maxHull 0).
    static std::uint32_t DamagePercent(std::uint32_t damage, std::uint32_t maxHull, std::uint32_t scale = 100);

    // A town repair: time = sqrt(p) x 20 / (b + 5), ticks = its raw value >> 8, days = ticks
    // rounded up to whole days.
    static void TownDuration(std::uint32_t percent, std::uint8_t townByte, std::uint32_t& ticks, std::uint32_t& days);
    // A repair at a pirate island: p = 400 x damage / maxHull, ticks = sqrt(p) raw >> 8.
    static void IslandDuration(std::uint32_t damage, std::uint32_t maxHull, std::uint32_t& ticks, std::uint32_t& days);

    // (D + 20.0) x 500 / ((r + 5) x 65536) for the summed damage D (raw 16.16) and the owner's
    // reputation level r 0-3.
    static std::uint32_t Price(std::uint64_t damage, std::uint8_t reputationLevel);
};
