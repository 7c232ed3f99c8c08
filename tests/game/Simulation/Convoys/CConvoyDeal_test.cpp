// The three deals of a convoy over its ships, with the worked examples of the crew rules.
#include "Simulation/Convoys/CConvoyDeal.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using Ships = std::vector<CConvoyDeal::SShip>;
using Deal = void (*)(const CConvoyDeal::SShip*, int, std::int32_t, std::int32_t*);

// The shares start at -7, a value no deal should give, so an entry the deal leaves unwritten fails
// the comparison instead of passing as 0.
std::vector<std::int32_t> RunDeal(Deal deal, const Ships& ships, std::int32_t amount)
{
    std::vector<std::int32_t> shares(ships.size(), -7);
    deal(ships.data(), int(ships.size()), amount, shares.data());
    return shares;
}

struct SCase {
    const char* label;
    Deal deal;
    Ships ships;
    std::int32_t amount;
    std::vector<std::int32_t> expected;
};

}  // namespace

TEST(ConvoyDeal, DealTables)
{
    // Each ship is given as its places and whether it is a battle ship. Battle ships are served
    // first: of 70 sailors 40 go to the battle ship, and the other 30 are split 15 and 15. Sailor
    // shares round up, so 4 over three ships of 10 (1.33 each) give 2, 2 and then 0. Cannon shares
    // round to the nearest: 8 * 10 / 22 = 3.6 gives 4, leaving 6.
    const Deal sailors = &CConvoyDeal::DealSailors;
    const Deal cutlasses = &CConvoyDeal::DealCutlasses;
    const Deal cannons = &CConvoyDeal::DealCannons;
    const std::vector<SCase> cases = {
        {"60 sailors over 30/40/50 places", sailors, {{30, false}, {40, false}, {50, false}}, 60, {15, 20, 25}},
        {"sailors fill every ship", sailors, {{30, false}, {40, true}}, 500, {30, 40}},
        {"no sailors", sailors, {{30, false}, {40, true}}, 0, {0, 0}},
        {"battle ships first, the rest shared", sailors, {{30, false}, {40, true}, {30, false}}, 70, {15, 40, 15}},
        {"too few for the battle ships", sailors, {{30, false}, {40, true}, {20, true}}, 30, {0, 20, 10}},
        {"last ships get what is left", sailors, {{10, false}, {10, false}, {10, false}}, 4, {2, 2, 0}},
        {"cutlasses one per sailor", cutlasses, {{15, false}, {25, true}}, 40, {15, 25}},
        {"cutlasses short of the battle ships", cutlasses, {{15, false}, {20, true}, {10, true}}, 15, {0, 10, 5}},
        {"cutlasses rest to the others", cutlasses, {{15, false}, {20, true}, {15, false}}, 26, {3, 20, 3}},
        {"cannons 10 over 8 and 14", cannons, {{8, false}, {14, false}}, 10, {4, 6}},
        {"cannons fill every place", cannons, {{8, false}, {14, true}}, 40, {8, 14}},
        {"cannons battle ships full, rest shared", cannons, {{8, false}, {14, true}, {8, false}}, 18, {2, 14, 2}},
        {"cannons short of the battle ships", cannons, {{8, false}, {14, true}, {6, true}}, 10, {0, 7, 3}},
        {"no cannons", cannons, {{8, false}, {14, true}}, 0, {0, 0}},
    };
    for (const SCase& c : cases) {
        const std::vector<std::int32_t> shares = RunDeal(c.deal, c.ships, c.amount);
        EXPECT_EQ(shares, c.expected) << c.label;
        // Rounding up must not hand out more than there is, so the sum is checked apart from the
        // expected values.
        EXPECT_LE(std::accumulate(shares.begin(), shares.end(), 0), c.amount) << c.label;
        for (std::size_t i = 0; i < shares.size(); ++i)
            EXPECT_LE(shares[i], c.ships[i].places) << c.label;
    }
}

TEST(ConvoyDeal, CannonSharesAddUpExactly)
{
    const Ships ships = {{7, false}, {13, false}, {3, false}, {22, false}, {9, false}};
    // The places are 7 + 13 + 3 + 22 + 9 = 54, so the loop runs from no cannons to every place
    // filled. Uneven places make the shares round differently from one amount to the next, and no
    // cannon may be lost or invented on the way.
    for (std::int32_t a = 0; a <= 54; ++a) {
        const std::vector<std::int32_t> shares = RunDeal(&CConvoyDeal::DealCannons, ships, a);
        EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0), std::min(a, 54)) << a;
    }
}
