// Hull damage and repair of a convoy's ships, and the repair's price and duration.
#include "Simulation/Convoys/CConvoyRepair.h"

#include "Simulation/Bookings.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CConvoyTrade.h"

#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CRepairCost.h"
#include "Simulation/Convoys/CSchiff.h"

#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class RepairTest : public NTestSupport::CEconomyTest {
protected:
    void SetUp() override
    {
        CEconomyTest::SetUp();
        town = &NewTown(0);
        town->SetFlags(TOWN_SHIPYARD_FINISHED);
        owner = &NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, false);
        convoy = g_Convoys.Get(g_Convoys.Alloc());
        convoy->Type = CONVOY_PLAYER;
        convoy->Owner = owner->GetHandle().GetValue();
        convoy->Town = town->GetHandle();
        convoy->State = SHIPSTATE_TOWN;
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(convoy->AddShip(CreateSchiff(town->GetHandle(), owner->GetHandle(), 2)));
        convoy->SetState(SHIPSTATE_TOWN);
    }
    void TearDown() override
    {
        SetPlayerHandle(CHaendlerHandle());
        CEconomyTest::TearDown();
    }
    CSchiff& Ship(int i) { return *convoy->Ships[i].Resolve(); }
    // Half the first ship's hull gone: the price of its repair (more than 1).
    std::uint32_t HalfDamagedPrice()
    {
        Ship(0).SetHull(Ship(0).GetMaxHull() / 2);
        convoy->UpdateDerived();
        std::uint32_t cost = 0, ticks = 0, days = 0;
        EXPECT_TRUE(CConvoyRepair::CalcRepairCost(*convoy, cost, ticks, days));
        EXPECT_GT(cost, 1u);
        return cost;
    }

    CStadt* town = nullptr;
    CHaendler* owner = nullptr;
    CKonvoi* convoy = nullptr;
};

TEST_F(RepairTest, CostTable)
{
    const std::int32_t max = Ship(0).GetMaxHull();
    ASSERT_GT(max, 100);
    struct {
        const char* label;
        std::int32_t hull0, hull1;
        bool answer;
        std::uint32_t ticks, days;
    } cases[] = {
        {"worst ship 25% damaged", max / 4 * 3, max / 10 * 9, true, 5120, 20},
        {"one ship wrecked", 0, max, true, 10240, 40},
        {"99% hull", max, max - max / 60, false, 0, 0},
        {"no damage", max, max, false, 0, 0},
    };
    for (const auto& c : cases) {
        Ship(0).SetHull(c.hull0);
        Ship(1).SetHull(c.hull1);
        convoy->UpdateDerived();
        std::uint32_t cost = 1, ticks = 1, days = 1;
        EXPECT_EQ(CConvoyRepair::CalcRepairCost(*convoy, cost, ticks, days), c.answer) << c.label;
        if (!c.answer)
            continue;
        EXPECT_EQ(ticks, c.ticks) << c.label;
        EXPECT_EQ(days, c.days) << c.label;
        const std::uint64_t damage = std::uint64_t(max - c.hull0) + std::uint64_t(max - c.hull1);
        EXPECT_EQ(cost, CRepairCost::Price(damage, 2)) << c.label << " (reputation 50: level 2)";
    }
}

TEST_F(RepairTest, NoRepairWithoutShipyardOrMoneyAndFreeInThePlayersTown)
{
    const std::int32_t max = Ship(0).GetMaxHull();
    Ship(0).SetHull(max / 2);
    convoy->UpdateDerived();
    std::uint32_t cost = 0, ticks = 0, days = 0;
    owner->GetAccount().Init(10, 0);
    EXPECT_FALSE(CConvoyRepair::CalcRepairCost(*convoy, cost, ticks, days)) << "the owner cannot pay";
    town->SetFlags(CConvoyRepair::TOWN_FREE_REPAIR);
    EXPECT_TRUE(CConvoyRepair::CalcRepairCost(*convoy, cost, ticks, days));
    EXPECT_EQ(cost, 0u);
    EXPECT_GE(days, 1u);
    town->ClearFlags(TOWN_SHIPYARD_FINISHED);
    EXPECT_FALSE(CConvoyRepair::CalcRepairCost(*convoy, cost, ticks, days));
    convoy->State = SHIPSTATE_ONSEA;
    town->SetFlags(TOWN_SHIPYARD_FINISHED);
    EXPECT_FALSE(CConvoyRepair::CalcRepairCost(*convoy, cost, ticks, days));
}

TEST_F(RepairTest, TheOwnerPaysABalanceEqualToTheCostAndTheConditionLimitHoldsAtItsEdge)
{
    const std::uint32_t price = HalfDamagedPrice();
    std::uint32_t cost = 0, ticks = 0, days = 0;
    const struct {
        std::int64_t balance;
        bool answer;
    } balances[] = {{price - 1, false}, {price, true}, {price + 1, true}};
    for (const auto& c : balances) {
        owner->GetAccount().Init(static_cast<std::int32_t>(c.balance), 0);
        EXPECT_EQ(CConvoyRepair::CalcRepairCost(*convoy, cost, ticks, days), c.answer) << c.balance;
        EXPECT_EQ(cost, price) << "the price is told either way";
    }
    const struct {
        std::uint8_t condition;
        bool answer;
    } conditions[] = {{CConvoyRepair::MAX_REPAIRED_CONDITION - 1, true},
                      {CConvoyRepair::MAX_REPAIRED_CONDITION, true},
                      {CConvoyRepair::MAX_REPAIRED_CONDITION + 1, false}};
    for (const auto& c : conditions) {
        convoy->Condition = c.condition;
        EXPECT_EQ(CConvoyRepair::CalcRepairCost(*convoy, cost, ticks, days), c.answer) << int(c.condition);
    }
}

TEST_F(RepairTest, AnOrderToRepairIsTheOwnersWithTheMoneyAndBooksTheCostOnlyWhenTheRepairStarts)
{
    // The one rule the shipyard and the in-game menu both ask: the convoy's own trader orders,
    // the yard can repair, the money holds (equal is enough); then the repair starts and only
    // then its cost goes to the ship costs.
    const std::uint32_t price = HalfDamagedPrice();
    std::uint32_t ticks = 0, days = 0;
    CHaendler& other = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    std::uint32_t cost = 0;
    EXPECT_FALSE(CConvoyRepair::CanRepairInTown(*convoy, other.GetHandle(), cost, ticks, days));
    EXPECT_FALSE(CConvoyRepair::RepairInTown(*convoy, other.GetHandle(), cost, days)) << "not the trader's convoy";
    EXPECT_FALSE(CConvoyRepair::RepairInTown(*convoy, CHaendlerHandle(), cost, days)) << "nobody's order";
    owner->GetAccount().Init(std::int32_t(price) - 1, 1);
    EXPECT_FALSE(CConvoyRepair::CanRepairInTown(*convoy, owner->GetHandle(), cost, ticks, days));
    EXPECT_EQ(cost, price) << "the price is told also when the money is short";
    EXPECT_FALSE(CConvoyRepair::RepairInTown(*convoy, owner->GetHandle(), cost, days)) << "one below the price";
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_EQ(owner->GetAccount().GetBalance(), std::int32_t(price) - 1);
    owner->GetAccount().Init(std::int32_t(price), 1);
    EXPECT_TRUE(CConvoyRepair::CanRepairInTown(*convoy, owner->GetHandle(), cost, ticks, days));
    ASSERT_TRUE(CConvoyRepair::RepairInTown(*convoy, owner->GetHandle(), cost, days)) << "the price exactly";
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_TOWNREP));
    EXPECT_EQ(owner->GetAccount().GetBalance(), 0);
    EXPECT_EQ(owner->GetAccount().GetPastTotal(NBooking::ShipCosts), -std::int32_t(price));
    EXPECT_FALSE(CConvoyRepair::RepairInTown(*convoy, owner->GetHandle(), cost, days)) << "already repairing";

    // One ship lying in the town: the same rule; free in the player's own town even in debt.
    CSchiff* ship = CreateSchiff(town->GetHandle(), owner->GetHandle(), 2).Resolve();
    ASSERT_NE(ship, nullptr);
    ship->SetHull(ship->GetMaxHull() / 2);
    EXPECT_FALSE(CConvoyRepair::RepairShip(*ship, other.GetHandle(), cost, days));
    EXPECT_FALSE(CConvoyRepair::RepairShip(*ship, owner->GetHandle(), cost, days)) << "no money at all";
    EXPECT_EQ(ship->GetState(), std::uint32_t(SHIPSTATE_TOWN));
    owner->GetAccount().Init(-500, 1);
    SetPlayerHandle(owner->GetHandle());
    town->SetFlags(CConvoyRepair::TOWN_FREE_REPAIR);
    ASSERT_TRUE(CConvoyRepair::RepairShip(*ship, owner->GetHandle(), cost, days));
    EXPECT_EQ(cost, 0u);
    EXPECT_EQ(ship->GetState(), std::uint32_t(SHIPSTATE_TOWNREP));
    EXPECT_EQ(owner->GetAccount().GetBalance(), -500);
}

TEST_F(RepairTest, AHarbourRepairStartsBelowTheHullShareOfTheConvoysType)
{
    const std::int32_t max = Ship(0).GetMaxHull();
    ASSERT_GT(max, 256);
    struct Case {
        std::uint32_t type;
        std::int32_t share;  // in 256ths of the maximum hull
    };
    // (A treasure fleet's share is the whole hull: one unit below it is more than the 98% of
    // condition up to which a convoy is repaired at all.)
    for (const Case& c : {Case{CONVOY_PLAYER, 217}, Case{CONVOY_MILITARY, 217}, Case{CONVOY_TRANSPORT, 230}}) {
        const std::int32_t edge = c.share * (max / 256);
        for (const auto& [hull, starts] :
             {std::pair{edge - 1, true}, std::pair{edge, false}, std::pair{edge + 1, false}}) {
            convoy->Type = c.type;
            convoy->SetState(SHIPSTATE_TOWN);
            convoy->Flags &= ~CConvoyRepair::FLAG_REPAIRING;
            owner->GetAccount().Init(100000, 0);
            Ship(0).SetHull(hull);
            Ship(1).SetHull(max);
            convoy->UpdateDerived();
            EXPECT_EQ(CConvoyTrade(*convoy).RepairAndCrew(), starts) << c.type << " with hull " << hull;
            EXPECT_EQ(convoy->State == SHIPSTATE_TOWNREP, starts) << c.type << " with hull " << hull;
        }
    }
}

TEST_F(RepairTest, RepairStepsFillEveryHull)
{
    const std::int32_t max = Ship(0).GetMaxHull();
    Ship(0).SetHull(max / 3);
    Ship(1).SetHull(max - 7);
    CConvoyRepair repair(*convoy);
    repair.StartRepairWait();
    EXPECT_EQ(convoy->State, SHIPSTATE_TOWNREP);
    convoy->Flags |= CConvoyRepair::FLAG_REPAIRING;
    std::uint32_t counter = 100;
    int steps = 0;
    while (!repair.StepRepair(counter))
        ++steps;
    EXPECT_EQ(steps, 99);
    EXPECT_EQ(Ship(0).GetHull(), max);
    EXPECT_EQ(Ship(1).GetHull(), max);
    EXPECT_EQ(convoy->Condition, 100);
    EXPECT_EQ(convoy->State, SHIPSTATE_TOWN);
    EXPECT_EQ(convoy->Flags & CConvoyRepair::FLAG_REPAIRING, 0u);
}

// A repair step gives each ship ceil(missing / n) of its hull: nothing to a whole hull (nor to
// one above its maximum), and the same rounding where the sum of the missing hull and n passes
// 32 bits: one below, at and one above that edge.
TEST_F(RepairTest, ARepairStepGainsTheMissingHullsShareRoundedUpAtEverySize)
{
    const std::int64_t max = Ship(0).GetMaxHull();
    constexpr std::int64_t EDGE = std::int64_t(UINT32_MAX);
    constexpr std::uint32_t HALF = 0x80000000u;
    struct {
        std::int64_t missing;
        std::uint32_t n;
        std::int64_t gain;
    } const cases[] = {
        {0, 3, 0},
        {-5, 3, 0},
        {1, 3, 1},
        {6, 3, 2},
        {7, 3, 3},
        {EDGE - HALF, HALF, 1},  // the sum one below the edge
        {EDGE - HALF + 1, HALF, 1},  // at it
        {EDGE - HALF + 2, HALF, 2},  // one above
    };
    for (const auto& c : cases) {
        Ship(0).SetHull(std::int32_t(max - c.missing));
        Ship(1).SetHull(std::int32_t(max));
        CConvoyRepair(*convoy).RepairStep(c.n);
        EXPECT_EQ(Ship(0).GetHull(), max - c.missing + c.gain) << c.missing << " missing, n " << c.n;
        EXPECT_EQ(Ship(1).GetHull(), max) << c.missing << " missing, n " << c.n;
    }
}

TEST_F(RepairTest, HullDamageCountsWrecks)
{
    const std::int32_t max = Ship(0).GetMaxHull();
    Ship(1).SetHull(max / 10);
    CConvoyRepair repair(*convoy);
    // d = 65536 takes a quarter of each hull.
    EXPECT_EQ(repair.ApplyHullDamage(65536), 1);
    EXPECT_EQ(Ship(1).GetHull(), 0);
    EXPECT_EQ(Ship(0).GetHull(), max - max / 4);
    EXPECT_EQ(convoy->Condition, 75);
}

// The sea's wear is the damage of 1 in one walk: the same hulls and condition for a hull one
// above the tick's wear, two above, half and whole, and the same wreck at the wear and one below.
TEST_F(RepairTest, TheSeaWearLeavesTheHullsAndWrecksOfADamageOfOne)
{
    const std::int32_t max = Ship(0).GetMaxHull();
    const std::int32_t wear = (max >> 10) / 256;
    ASSERT_GT(wear, 1);
    for (const std::int32_t hull : {wear - 1, wear, wear + 1, wear + 2, max / 2, max}) {
        const int wrecked = hull <= wear ? 1 : 0;
        Ship(0).SetHull(max - 3 * wear);
        Ship(1).SetHull(hull);
        convoy->Condition = 100;
        ASSERT_EQ(CConvoyRepair(*convoy).ApplyHullDamage(1), wrecked) << hull;
        const std::int32_t damaged[2] = {Ship(0).GetHull(), Ship(1).GetHull()};
        const std::uint8_t condition = convoy->Condition;

        Ship(0).SetHull(max - 3 * wear);
        Ship(1).SetHull(hull);
        convoy->Condition = 100;
        ASSERT_EQ(CConvoyRepair(*convoy).ApplySeaWear(), wrecked) << hull;
        EXPECT_EQ(Ship(0).GetHull(), damaged[0]) << hull;
        if (wrecked != 0) {
            // The wreck went down: one ship left, the other one's again for the next case.
            EXPECT_EQ(convoy->ShipCount, 1) << hull;
            ASSERT_TRUE(convoy->AddShip(CreateSchiff(town->GetHandle(), owner->GetHandle(), 2)));
            continue;
        }
        EXPECT_EQ(Ship(1).GetHull(), damaged[1]) << hull;
        EXPECT_EQ(convoy->Condition, condition) << hull;
    }
}

TEST_F(RepairTest, ALostShipTakesItsShareOfTheCargoAndItsSailors)
{
    CConvoyGoods cargo(*convoy);
    cargo.AddGoodsPriced(0, 40, 400);
    cargo.AddGoods(1, 20);
    CConvoyCrew(*convoy).AddCrew(1000);
    const std::int32_t crew = convoy->Crew;
    const std::int32_t sailors = Ship(1).GetSailors();

    // Two equal ships share the cargo half and half.
    std::int32_t share[CConvoyGoods::SHARE_COUNTS] = {};
    ASSERT_TRUE(cargo.GetShipShare(Ship(1), share, true));
    EXPECT_EQ(share[0], 20);
    EXPECT_EQ(share[1], 10);

    Ship(1).SetHull(1);
    EXPECT_EQ(CConvoyRepair(*convoy).ApplyBattleLosses(65536), 1);
    EXPECT_EQ(convoy->ShipCount, 1);
    EXPECT_EQ(convoy->Goods[0], 20);
    EXPECT_EQ(convoy->Goods[1], 10);
    EXPECT_EQ(cargo.GetGoodsValue(0), 10) << "the rest keeps its value";
    EXPECT_EQ(convoy->Crew, crew - sailors);
    ASSERT_TRUE(cargo.GetShipShare(Ship(0), share, true));
    EXPECT_EQ(share[0], 20) << "the only ship carries everything";
}

}  // namespace

// The ticks of a repair, counted in spans or walked, leave the hulls and the condition of the
// plain walk after every tick: for a whole hull, a rest of 0, 1, 2 and n - 1, a hull above its
// maximum, one ship alone and several with different rests, at counters 2, 3 and 50; with a hull
// set, a ship leaving and the counter written in the middle. A save in the middle of a span
// holds the bytes of the settled hulls.
TEST_F(RepairTest, RepairSpansLeaveTheHullsAndConditionOfTheWalkAfterEveryTick)
{
    const std::int64_t max = Ship(0).GetMaxHull();
    struct Case {
        std::uint32_t counter;
        std::vector<std::int64_t> missing;  // below 0: above the maximum
        bool interrupted;
    };
    constexpr std::int64_t N = 50;
    const Case cases[] = {
        {50, {0}, false},
        {50, {3 * N}, false},
        {50, {5 * N + 1}, false},
        {50, {5 * N + 2}, false},
        {50, {2 * N + N - 1}, false},
        {50, {-10}, false},
        {2, {7, 1}, false},
        {3, {7, 1}, false},
        {3, {9, 0}, false},
        {50, {0, 3 * N, 5 * N + 1, 3 * N - 1, -10, 7 * N + 13, N + 29}, false},
        {50, {4 * N + 40, 3 * N + 20, 6 * N + 30, 9 * N + 45}, false},
        {50, {4 * N + 40, 3 * N + 20, 6 * N + 30, 9 * N + 45, max / 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << c.counter << ", first missing " << c.missing[0]);
        while (std::size_t(convoy->ShipCount) < c.missing.size())
            ASSERT_TRUE(convoy->AddShip(CreateSchiff(town->GetHandle(), owner->GetHandle(), 2)));
        while (std::size_t(convoy->ShipCount) > c.missing.size())
            Ship(0).Destroy();
        convoy->SetState(SHIPSTATE_TOWN);
        std::vector<CSchiffHandle> ships;
        std::vector<std::int64_t> hulls;
        for (std::size_t i = 0; i < c.missing.size(); ++i) {
            Ship(int(i)).SetHull(std::int32_t(max - c.missing[i]));
            ships.push_back(convoy->Ships[i]);
            hulls.push_back(max - c.missing[i]);
        }
        CConvoyRepair repair(*convoy);
        repair.StartRepairWait();
        std::uint32_t counter = c.counter, plainCounter = c.counter;
        int tick = 0, counted = 0;
        bool done = false, saved = false;
        while (!done) {
            if (c.interrupted && tick == 7) {
                ships[1].Resolve()->SetHull(std::int32_t(max - 3 * N - 11));
                hulls[1] = max - 3 * N - 11;
            }
            if (c.interrupted && tick == 15) {
                ships[4].Resolve()->Destroy();
                ships.pop_back();
                hulls.pop_back();
            }
            if (c.interrupted && tick == 23)
                counter = plainCounter = 40;
            if (c.interrupted && !saved && tick >= 30 && convoy->RepairDone > 0) {
                // A save in the middle of a span holds the hulls the walk gives.
                saved = true;
                const auto write = [] {
                    return WriteTwoPass([](CMemStream& s) {
                        g_Convoys.MemoryWrite(s);
                        g_Ships.MemoryWrite(s);
                    });
                };
                const std::vector<std::uint8_t> inSpan = write();
                CConvoyRepair(*convoy).SettleOwedHulls();
                EXPECT_EQ(write(), inSpan);
            }
            // The plain walk: every ship gains ceil(missing / n).
            std::int64_t sum = 0, sumMax = 0;
            const std::int64_t n = plainCounter--;
            for (std::int64_t& hull : hulls) {
                const std::int64_t missing = std::max<std::int64_t>(max - hull, 0);
                hull += (missing + n - 1) / n;
                sum += hull;
                sumMax += max;
            }
            done = repair.StepRepair(counter);
            ++tick;
            counted += convoy->RepairDone > 0 ? 1 : 0;
            ASSERT_EQ(counter, plainCounter) << tick;
            for (std::size_t i = 0; i < ships.size(); ++i)
                ASSERT_EQ(ships[i].Resolve()->GetHull(), hulls[i]) << "ship " << i << ", tick " << tick;
            ASSERT_EQ(convoy->Condition, std::min<std::int64_t>(sum * 100 / sumMax, 255)) << tick;
        }
        EXPECT_EQ(done, plainCounter == 0);
        EXPECT_EQ(convoy->State, SHIPSTATE_TOWN);
        if (c.counter == 50) {
            EXPECT_GT(counted, 0);
        }
        EXPECT_EQ(saved, c.interrupted);
    }
}
