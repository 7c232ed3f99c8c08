// The five 32-bit values a town keeps beside its buildings: the welfare fund, the donations
// received, the reserve, the money toward the next harbour tower and the time of the last tower.
// The town day runs the daily fund work: the fund takes unemployed people in, the donations
// run down, the reserve grows and the town saves toward its next harbour tower.
#pragma once

#include <cstdint>

class CStadt;

class CTownFunds {
public:
    // The game values: the price of a place for an unemployed inhabitant and of a harbour tower.
    static constexpr std::uint32_t FUND_COST = 1000;
    static constexpr std::uint32_t TOWER_COST = 50000;

    // The daily fund work with the town's people count p (unemployed and four per worker).
    void DailyUpdate(std::int32_t& people, CStadt& town, std::uint8_t wealth);
    // Donations up to the player's limit.
    void AddDonation(std::uint32_t amount);
    // Money toward towers; the town builds as many as it then pays for.
    void AddTowerFunds(CStadt& town, std::int32_t amount);
    bool BuildTower(CStadt& town);
    // The town's war chest: donations and reserve, both then 0.
    std::uint32_t TakeWarChest();
    // The fund grows (saturated at the largest value).
    void AddFund(std::uint64_t amount);

    void Clear() { fund = donations = reserve = towerFunds = lastTowerTime = 0; }
    template <class V>
    void Fields(V& v)
    {
        v.U32(fund);
        v.U32(donations);
        v.U32(reserve);
        v.U32(towerFunds);
        v.U32(lastTowerTime);
    }

    std::uint32_t fund = 0;
    std::uint32_t donations = 0;
    std::uint32_t reserve = 0;
    std::uint32_t towerFunds = 0;
    std::uint32_t lastTowerTime = 0;
};

// 10000 x the player's rank bonus; 0 without a player.
std::uint32_t GetDonationLimit();
// At town creation: a town with room takes in a quarter of its people as unemployed, at most
// the free room.
void InitUnemployed(CStadt& town);
