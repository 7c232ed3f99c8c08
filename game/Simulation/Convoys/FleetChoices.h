// The town choices of the fleets the simulation steers by itself: which town a nation's military
// convoy is sent to, which town it attacks, where it goes next from a town, a random town of a
// nation, and how big a military fleet is. All draws come from the world's generator.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

// The town tables of these choices cover town slots 0-75.
constexpr std::uint32_t FLEET_TOWN_SLOTS = 76;

// Capital ships and total ships of a nation's military fleet, from the player's rank.
struct SMilitaryFleetSize {
    std::uint32_t capital = 1;
    std::uint32_t total = 2;
};
SMilitaryFleetSize GetMilitaryFleetSize(std::uint8_t nation);

// The town of the nation that the fewest of its military convoys head for (slots 1-75; random
// among equals); the attack town when only slot 0 is that little served.
CStadtHandle PickMilitaryTown(std::uint8_t nation);
// A town at war with the nation that the fewest enemy military convoys head for; else the last
// town of the nation; else the first town of the slot array.
CStadtHandle ChooseAttackTown(std::uint8_t nation);
// The next town of a military convoy from a town: the nearest of its nation, least visited.
CStadtHandle ChooseMilitaryNeighbourTown(CStadtHandle town);
// One of the first towns of a nation (an eighth of them, at most 7) in the world's town table;
// empty for a nation of 7 towns or fewer.
CStadtHandle PickTownOfNation(std::uint8_t nation);
// The first town of the town slot array (empty when there is none).
CStadtHandle FirstTown();
// Whether nation a (0-3) is at war with nation b (0-3).
bool NationsAtWar(std::uint8_t a, std::uint8_t b);
// The harbour towers of a town.
std::uint32_t CountHarbourTowers(CStadtHandle town);
