/*
 * Splits an amount of sailors, cutlasses or cannons over ships by their places, filling battle
 * ships before the others. At most one of the two groups has to share; the other is served in full
 * or gets nothing. Sailors and cutlasses use a fixed ratio, while cannons recompute the ratio
 * after each ship. Results go into the caller's shares array, which needs room for count entries.
 */
#include "Simulation/Convoys/CConvoyDeal.h"

#include <algorithm>

namespace {

// ceil(a x b / c) for non-negative a, b and c > 0.
std::int32_t CeilShare(std::int64_t a, std::int64_t b, std::int64_t c)
{
    return std::int32_t((a * b + c - 1) / c);
}

void SumPlaces(const CConvoyDeal::SShip* ships, int count, std::int64_t& battle, std::int64_t& other)
{
    battle = 0;
    other = 0;
    for (int i = 0; i < count; ++i)
        (ships[i].battleShip ? battle : other) += ships[i].places;
}

// The share of the sailors and cutlasses: the class that is short takes ceil(amount x places /
// total) per ship while something is left; the other class gets full or nothing.
void DealProportional(const CConvoyDeal::SShip* ships, int count, std::int64_t amount, std::int32_t* shares)
{
    std::int64_t battle = 0;
    std::int64_t other = 0;
    SumPlaces(ships, count, battle, other);
    if (amount >= battle + other) {
        for (int i = 0; i < count; ++i)
            shares[i] = ships[i].places;
        return;
    }
    // The battle ships can be filled, so the others share what remains; otherwise the battle ships
    // share everything.
    const bool othersShort = amount >= battle;
    const std::int64_t shared = othersShort ? amount - battle : amount;
    const std::int64_t total = othersShort ? other : battle;
    std::int64_t left = shared;
    for (int i = 0; i < count; ++i) {
        const CConvoyDeal::SShip& ship = ships[i];
        // True for ships outside the sharing group. The test for a total of 0 keeps CeilShare from
        // dividing by zero.
        if (ship.battleShip == othersShort || total == 0) {
            shares[i] = ship.battleShip && othersShort ? ship.places : 0;
            continue;
        }
        // Rounding up favours earlier ships, and the cap by what is left keeps the sum exact.
        // Sharing 10 over places of 10 and 20 gives 4, then 7 cut to 6.
        const std::int32_t share = std::int32_t(std::min<std::int64_t>(CeilShare(shared, ship.places, total), left));
        shares[i] = share;
        left -= share;
    }
}

}  // namespace

void CConvoyDeal::DealSailors(const SShip* ships, int count, std::int32_t crew, std::int32_t* shares)
{
    DealProportional(ships, count, std::max(crew, 0), shares);
    for (int i = 0; i < count; ++i)
        shares[i] = std::min(shares[i], ships[i].places);
}

void CConvoyDeal::DealCutlasses(const SShip* ships, int count, std::int32_t cutlasses, std::int32_t* shares)
{
    DealProportional(ships, count, std::max(cutlasses, 0), shares);
}

void CConvoyDeal::DealCannons(const SShip* ships, int count, std::int32_t cannons, std::int32_t* shares)
{
    std::int64_t battle = 0;
    std::int64_t other = 0;
    SumPlaces(ships, count, battle, other);
    const std::int64_t a = std::max(cannons, 0);
    // If neither flag ends up set, the cannons cover all places and every ship is filled.
    const bool othersShort = a < battle + other && a >= battle && other > 0;
    const bool battleShort = a < battle + other && !othersShort && battle > 0;
    // The class being shared: its remaining places and the cannons still to give.
    std::int64_t places = othersShort ? other : battle;
    std::int64_t rest = othersShort ? a - battle : a;
    for (int i = 0; i < count; ++i) {
        const SShip& ship = ships[i];
        // Stays 0 for the other ships when the battle ships are short.
        std::int32_t share = 0;
        if (!othersShort && !battleShort)
            share = ship.places;
        else if (ship.battleShip == battleShort && places > 0) {
            // Places and rest shrink with each ship, which evens out the rounding. Ten cannons
            // over three battle ships of 10 places give 4, 3 and 3, where the fixed ratio of
            // DealProportional would give 4, 4 and 2.
            share = std::int32_t(std::min<std::int64_t>({CeilShare(rest, ship.places, places), ship.places, rest}));
            places -= ship.places;
            rest -= share;
        } else if (ship.battleShip && othersShort)
            share = ship.places;
        shares[i] = std::min(share, ship.places);
    }
}
