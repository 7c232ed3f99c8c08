/*
 * Turns hull damage into repair times and prices with integer arithmetic alone. Damage becomes a
 * 16.16 percentage, its square root becomes ticks, and ticks become days of 256 ticks. The
 * functions keep no state.
 */
#include "Simulation/Convoys/CRepairCost.h"

#include <algorithm>

std::uint32_t CRepairCost::SqrtFixed8(std::uint32_t raw)
{
    const std::uint64_t v = std::uint64_t(raw) << 16;
    // Integer square root by bits: the largest r with r x r <= v.
    std::uint64_t r = 0;
    // The input fits in 48 bits, so the root fits in 24 and t x t cannot overflow. For 4.0 (raw
    // 0x40000) v is 2^34 and r ends as 2^17, which is 2.0.
    for (std::uint64_t bit = std::uint64_t(1) << 31; bit != 0; bit >>= 1) {
        const std::uint64_t t = r | bit;
        if (t * t <= v)
            r = t;
    }
    return std::uint32_t(r);
}

std::uint32_t CRepairCost::DamagePercent(std::uint32_t damage, std::uint32_t maxHull, std::uint32_t scale)
{
    if (maxHull == 0)
        return 0;
    return std::uint32_t(std::min<std::uint64_t>((std::uint64_t(scale) * damage << 16) / maxHull, 0xffffffffu));
}

void CRepairCost::TownDuration(std::uint32_t percent, std::uint8_t townByte, std::uint32_t& ticks, std::uint32_t& days)
{
    // For 25.0 percent and a town byte of 5 the root is 5.0, times 20 / 10 gives 10.0, so 2560
    // ticks or 10 days.
    const std::uint64_t time = std::uint64_t(SqrtFixed8(percent)) * 20 / (std::uint32_t(townByte) + 5);
    ticks = std::uint32_t(time >> 8);
    days = (ticks + 255) >> 8;
}

void CRepairCost::IslandDuration(std::uint32_t damage, std::uint32_t maxHull, std::uint32_t& ticks, std::uint32_t& days)
{
    ticks = SqrtFixed8(DamagePercent(damage, maxHull, 400)) >> 8;
    days = (ticks + 255) >> 8;
}

std::uint32_t CRepairCost::Price(std::uint64_t damage, std::uint8_t reputationLevel)
{
    const std::uint64_t cost =
        (damage + (std::uint64_t(20) << 16)) * 500 / ((std::uint64_t(reputationLevel) + 5) * 65536);
    return std::uint32_t(std::min<std::uint64_t>(cost, 0xffffffffu));
}
