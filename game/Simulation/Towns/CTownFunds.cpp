/*
 * Runs a town's money pots: the welfare fund that brings in unemployed people, the donations and
 * reserve that form the war chest, and the savings for harbour towers. DailyUpdate moves them all
 * once per call and changes the caller's people count together with the town's unemployed. Both
 * ways of saving for towers end in BuildTower, which alone spends that money. Sums are formed in
 * 64 bits and capped before they are stored.
 */
#include "Simulation/Towns/CTownFunds.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CHouseList.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>

namespace {
constexpr std::uint8_t TYPE_HARBOUR_TOWER = 26;
constexpr std::uint32_t kRankBonus[17] = {0, 1, 3, 5, 7, 10, 14, 18, 22, 26, 30, 34, 38, 42, 46, 50, 50};

// Finds the root rounded down, one binary digit per pass from the top. For 10 the passes at 4 and
// 1 both subtract, leaving r at 4 and then 3.
std::uint32_t IntegerSqrt(std::uint32_t v)
{
    std::uint32_t r = 0;
    for (std::uint32_t bit = 1u << 30; bit != 0; bit >>= 2) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
    }
    return r;
}
}  // namespace

std::uint32_t GetDonationLimit()
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    // Rank 3 gives 50000; ranks above 16 use the last entry, 500000.
    return player == nullptr ? 0 : 10000 * kRankBonus[std::min<unsigned>(player->GetRank(), 16)];
}

void InitUnemployed(CStadt& town)
{
    const std::int32_t people = town.GetPopulation();
    const std::int32_t room = town.GetHousingCapacity();
    // With 1000 people and room for 1100, the quarter would be 250 but only 100 are taken in.
    if (room > people)
        town.SetUnemployed(std::uint16_t(std::min(people / 4, room - people)));
}

void CTownFunds::AddFund(std::uint64_t amount)
{
    fund = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(fund) + amount, 0xffffffffu));
}

void CTownFunds::DailyUpdate(std::int32_t& p, CStadt& town, std::uint8_t wealth)
{
    std::int64_t q = 50 * std::int64_t(p);
    const std::int32_t unemployed = town.GetUnemployed();
    // A negative income counts nothing (not the cap) and the product is taken wide.
    if (p / 5 > unemployed) {
        // With p 2000 and 100 unemployed, c is 1800 - 300 = 1500 and the fund gains 1500 * 7000 /
        // 5000 = 2100. The divisor of at least 10 also covers a town with no unemployed.
        const std::int64_t c = std::min<std::int64_t>(std::int64_t(p) * 90 / std::max(unemployed, 10) - 300, 65536);
        if (c > 0)
            AddFund(std::uint64_t(c) * std::uint64_t(std::max(p, 0) + 5000) / 5000);
    }
    if ((g_Welt.GetDayOfYear() & 1) != 0) {
        if (fund < FUND_COST) {
            if (p < 5 * unemployed) {
                std::int32_t n = unemployed / 200 + 1;
                const std::int32_t k = unemployed - (int32_t(town.GetPopulation()) - unemployed) / 4;
                if (k > 0 && k < n)
                    n = k;
                town.RemoveUnemployed(std::uint16_t(std::min(n, 0xffff)));
                p -= n;
            }
        } else {
            // Above a fund of 10000 the root is the tighter limit: 250000 would pay for 250 places
            // but allows 50.
            std::int64_t n = std::min<std::int64_t>({fund / FUND_COST, IntegerSqrt(fund) / 10, town.GetFreeHousing()});
            if ((town.GetFlags() & TOWN_PLAYER_TOWN) != 0) {
                const std::int32_t cap = (town.GetFlags() & TOWN_TAVERN_FINISHED) == 0   ? 500
                                         : (town.GetFlags() & TOWN_CHURCH_FINISHED) == 0 ? 2000
                                                                                         : 65000;
                // The player's town stops exactly at the cap: with p 490 and a cap of 500, at most
                // 10 come in.
                if (p + n >= cap)
                    n = p < cap ? cap - p : 0;
            }
            if (n > 0) {
                fund -= std::uint32_t(n) * FUND_COST;
                p += std::int32_t(n);
                town.SetUnemployed(std::uint16_t(std::min<std::int64_t>(unemployed + n, 0xffff)));
            }
        }
    }
    if (donations < 100) {
        donations = 0;
    } else {
        donations -= 100;
        // Donations lower the ceiling of the reserve one for one: with p 1000 and 10000 donated,
        // the reserve can reach 40000 instead of 50000.
        q = std::max<std::int64_t>(q - donations, 0);
    }
    if (wealth != 3)
        reserve = std::uint32_t(std::min<std::int64_t>(std::int64_t(reserve) + std::max(p, 0) / 2, q));
    const std::int32_t towers = town.GetHouseList().towers;
    // The permitted number grows with the people: at p 3500 the town saves for towers until it has
    // five.
    if (towers < 10 && towers < p / 1000 + 2) {
        towerFunds =
            std::uint32_t(std::min<std::int64_t>(std::int64_t(towerFunds) + std::max(p, 0) / 2 + 500, 0xffffffffu));
        const std::uint32_t now = g_Welt.GetTime();
        if (towerFunds > TOWER_COST && now - lastTowerTime > 1792) {
            // The wait restarts even when no tower was built, as the result is not checked here.
            BuildTower(town);
            lastTowerTime = now;
        }
    }
}

void CTownFunds::AddDonation(std::uint32_t amount)
{
    donations = std::min<std::uint32_t>(
        std::uint32_t(std::min<std::uint64_t>(std::uint64_t(donations) + amount, 0xffffffffu)), GetDonationLimit());
}

void CTownFunds::AddTowerFunds(CStadt& town, std::int32_t amount)
{
    if (amount < 1)
        return;
    towerFunds = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(towerFunds) + std::uint32_t(amount), 0xffffffffu));
    // The loop ends because each tower costs 50000 and a failed attempt empties the pot: 120000
    // builds two and keeps 20000.
    while (BuildTower(town)) {
    }
}

bool CTownFunds::BuildTower(CStadt& town)
{
    if (towerFunds < TOWER_COST)
        return false;
    const std::uint8_t before = town.GetHouseList().towers;
    town.CreateBuilding(CHaendlerHandle(), TYPE_HARBOUR_TOWER, false);
    // Success is read from the tower count, so it must be noted before the call. On failure the
    // savings are lost.
    if (town.GetHouseList().towers > before) {
        towerFunds -= TOWER_COST;
        return true;
    }
    towerFunds = 0;
    return false;
}

std::uint32_t CTownFunds::TakeWarChest()
{
    const std::uint64_t chest = std::uint64_t(donations) + reserve;
    donations = reserve = 0;
    return std::uint32_t(std::min<std::uint64_t>(chest, 0xffffffffu));
}
