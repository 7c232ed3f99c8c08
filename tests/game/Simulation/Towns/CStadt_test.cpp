/*
 * Checks how a town changes from day to day: its people and housing, food, quality of life, timed
 * conditions, house building, raids, sailors and weapons. Most tests build a small world, force a
 * few values of one town through its setters and call a single daily step directly, so nothing
 * else moves. Where a condition has to expire, the world clock runs instead, since the ending
 * comes from a scheduled event. The counts hang together: offices hold houses and workshops,
 * houses hold tenants, and the population equals the unemployed plus four per worker. Hiring needs
 * the open jobs counted first and the new target written back afterwards.
 */
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"

#include "support/TownDayWorld.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Gives each test a world of two towns. Tests that loop over cases with lasting effects build it
// again for each case.
class TownDayTest : public ::testing::Test {
protected:
    void SetUp() override { NSimFixtures::BuildTownDayWorld(2, false); }
    void TearDown() override
    {
        NSimFixtures::Reset();
        SetFASS(BUILTIN_FASS);
    }
    static CStadt& Town(unsigned index) { return *g_Welt.GetTownHandle(index).Resolve(); }
    // A day is 256 ticks. Stepping the world also runs the scheduled town events, which calling a
    // town's daily method directly does not.
    static void RunDays(unsigned days)
    {
        for (unsigned i = 0; i < days * 256; ++i)
            g_Welt.TimeStep();
    }
    // Follows the town's chain of offices and adds up the workers in their workshops. The town's
    // own figures are checked against this sum, so it must not be read from the town.
    static int32_t Workers(const CStadt& town)
    {
        int32_t workers = 0;
        for (CKontor* o = g_Kontors.Get(town.GetFirstKontorHandle()); o != nullptr;
             o = g_Kontors.Get(o->GetNextKontorInTown()))
            workers += o->GetEnterprises().GetWorkers();
        return workers;
    }
    // Sums the people living in each office's houses, which gives a second count of the population
    // independent of the town's own.
    static int32_t Tenants(const CStadt& town)
    {
        int32_t tenants = 0;
        for (CKontor* o = g_Kontors.Get(town.GetFirstKontorHandle()); o != nullptr;
             o = g_Kontors.Get(o->GetNextKontorInTown()))
            tenants += o->GetLink().tenants;
        return tenants;
    }
    // The town's open jobs are the free jobs of its offices' workshops.
    static void OfferJobs(CStadt& town)
    {
        // AddOpenJobs adds to the count, so without the clearing a second call would count the
        // same free jobs twice.
        town.ClearOpenJobs();
        for (CKontor* o = g_Kontors.Get(town.GetFirstKontorHandle()); o != nullptr;
             o = g_Kontors.Get(o->GetNextKontorInTown()))
            town.AddOpenJobs(o->GetEnterprises().GetFreeJobs());
    }
    // Stops before good 19, which holds the settlers. Filling that as well would bring in people
    // to hire and spoil the population counts.
    static void FillStock(CStadt& town, int16_t barrels)
    {
        for (uint8_t g = 0; g < 19; ++g)
            town.GetGoods().SetBarrels(g, barrels);
    }
};

TEST_F(TownDayTest, OfficesHouseThePeopleAndTheDayKeepsTheCounts)
{
    CStadt& town = Town(1);
    EXPECT_EQ(town.GetPopulation(), 997);
    // A house holds 120 people: 997 / 120 is 8, and two more make 10 houses with room for 1200.
    EXPECT_EQ(town.GetHousingCapacity(), (997 / 120 + 2) * 120);
    EXPECT_EQ(Tenants(town), 997);
    for (int day = 0; day < 20; ++day) {
        // The stock is filled up again each day so that twenty days of consumption don't lead to
        // shortages, which would change more than the counts under test.
        FillStock(town, 2000);
        town.UpdateDaily();
        // The population has to agree with three separate counts after each day: occupied housing,
        // tenants in the offices, and unemployed plus four per worker. A step that changes one of
        // them alone breaks the match.
        EXPECT_EQ(town.GetPopulation(), town.GetHousingCapacity() - town.GetFreeHousing());
        EXPECT_EQ(town.GetPopulation(), Tenants(town));
        EXPECT_EQ(town.GetPopulation(), town.GetUnemployed() + 4 * Workers(town));
    }
    EXPECT_GT(Workers(town), 0) << "settlers are hired into the workshops of a town at wealth 4";
}

// Food goods without stock while needed: each adds 1 a day, the day takes 2 off.
TEST_F(TownDayTest, StarvationCounterFollowsTheMissingFood)
{
    struct SCase {
        int missing;
        int days;
        int counter;
        bool starving;
    };
    // Four missing goods add 4 - 2 = 2 a day, so nine days give 18 and the tenth reaches 20, where
    // starvation starts. Three missing add 1 a day, and two are cancelled out, leaving 0.
    const SCase cases[] = {{4, 9, 18, false}, {4, 10, 20, true}, {3, 5, 5, false}, {2, 5, 0, false}};
    for (const SCase& c : cases) {
        CStadt& town = Town(1);
        // The cases share one town, so both the counter and the flag go back to their start, or
        // the second case would begin at 18.
        town.SetStarvationCounter(0);
        town.SetStarvation(false);
        FillStock(town, 2000);
        const uint8_t food[4] = {0, 1, 4, 8};
        for (int i = 0; i < c.missing; ++i)
            town.GetGoods().SetBarrels(food[i], 0);
        for (int d = 0; d < c.days; ++d)
            town.UpdateQualityOfLife();
        EXPECT_EQ(town.GetStarvationCounter(), c.counter) << c.missing << " missing, " << c.days << " days";
        EXPECT_EQ((town.GetFlags() & TOWN_STARVATION) != 0, c.starving)
            << c.missing << " missing, " << c.days << " days";
    }
}

// Quality of life is kept in 1/256 of a point. Four days lift 65 to 69, and five more would reach
// 74 but for the cap of 70 at this population.
TEST_F(TownDayTest, QualityOfLifeClimbsOnePointADayToThePopulationCap)
{
    CStadt& town = Town(1);  // 997 inhabitants: at most 70.0
    FillStock(town, 3000);
    town.SetALQ(65 * 256);
    for (int d = 0; d < 4; ++d)
        town.UpdateQualityOfLife();
    EXPECT_EQ(town.GetALQ(), 69 * 256);
    for (int d = 0; d < 5; ++d)
        town.UpdateQualityOfLife();
    EXPECT_EQ(town.GetALQ(), 70 * 256);
    EXPECT_GE(town.GetELQ(), 80 * 256) << "full stores and few workers";
    // Empty stores pull it down one point a day.
    FillStock(town, 0);
    town.UpdateQualityOfLife();
    EXPECT_EQ(town.GetALQ(), 69 * 256);
}

// From 40 up the value is set to 41 and recovery begins, so 40 even gains a point. Below that the
// plague takes 20, turning 39 into 19 and 30 into 10, but 20 stays as it is.
TEST_F(TownDayTest, PlagueCutsTheQualityOfLifeAndEndsThirtyDaysLater)
{
    struct SCase {
        int alq;
        int after;
        bool recovery;
    };
    for (const SCase& c :
         {SCase{50, 41, true}, SCase{40, 41, true}, SCase{39, 19, false}, SCase{30, 10, false}, SCase{20, 20, false}}) {
        NSimFixtures::BuildTownDayWorld(1, false);
        CStadt& town = Town(0);
        town.SetALQ(int16_t(c.alq * 256));
        int notified = 0;
        // The handler captures a local counter by reference and the signal outlives the loop body,
        // so it has to be disconnected before the iteration ends.
        auto connection = TownChangedSignal.connect([&](CStadtHandle) { ++notified; });
        town.SetPlague(true);
        EXPECT_EQ(town.GetALQ(), c.after * 256) << c.alq;
        EXPECT_EQ((town.GetFlags() & TOWN_PLAGUE_RECOVERY) != 0, c.recovery) << c.alq;
        EXPECT_NE(town.GetFlags() & TOWN_PLAGUE, 0u);
        EXPECT_EQ(notified, 1);
        town.SetPlague(true);  // a second start does nothing
        EXPECT_EQ(town.GetALQ(), c.after * 256);
        // 7680 ticks are 30 days of 256. The plague is still on after the last of them and ends on
        // the tick that follows.
        for (uint32_t t = 0; t < 7680; ++t)
            g_Welt.TimeStep();
        EXPECT_NE(town.GetFlags() & TOWN_PLAGUE, 0u) << "still set on the tick before its end";
        g_Welt.TimeStep();
        EXPECT_EQ(town.GetFlags() & TOWN_PLAGUE, 0u);
        EXPECT_EQ(notified, 2) << "the end is told even for an unknown town";
        connection.disconnect();
    }
}

TEST_F(TownDayTest, ConditionsStartOnceAndExpireThroughTownEvents)
{
    CStadt& town = Town(0);
    town.SetALQ(50 * 256);
    town.SetGoldFound();
    // Finding gold adds ten points at once. The second call changes nothing because the flag is
    // still set.
    EXPECT_EQ(town.GetALQ(), 60 * 256);
    town.SetGoldFound();
    EXPECT_EQ(town.GetALQ(), 60 * 256) << "gold is found once while it lasts";
    town.SetRats(true);
    // The strike gets its length in ticks: 512 are two days, so it is over by the check after
    // three.
    town.SetStrike(512);
    town.SetCropsLost();
    town.ScheduleEventOnce(3);
    town.ScheduleEventOnce(5);
    // The second event does not replace the first: the state stays 3 until that one has ended.
    EXPECT_EQ(town.GetAlertState(), 3);
    const uint32_t all = TOWN_GOLD | TOWN_RATS | TOWN_STRIKE | TOWN_CROPS_LOST;
    EXPECT_EQ(town.GetFlags() & all, all);
    // The need grows with the population, so the other town's figure, scaled by the ratio of
    // inhabitants and doubled, gives the expected value. Multiplying before dividing keeps the
    // fraction.
    EXPECT_EQ(town.GetDailyConsumption(0),
              2 * Town(1).GetDailyConsumption(0) * town.GetPopulation() / Town(1).GetPopulation())
        << "rats double the need of food";

    RunDays(3);
    EXPECT_EQ(town.GetFlags() & TOWN_STRIKE, 0u) << "the strike ends after its delay";
    // Three days and eleven make fourteen, and the lost crops end one tick later. Gold and rats
    // last longer and have to survive that tick.
    RunDays(11);
    EXPECT_NE(town.GetFlags() & TOWN_CROPS_LOST, 0u) << "fourteen days and one tick";
    g_Welt.TimeStep();
    EXPECT_EQ(town.GetFlags() & TOWN_CROPS_LOST, 0u);
    EXPECT_EQ(town.GetAlertState(), 0);
    EXPECT_EQ(town.GetFlags() & (TOWN_GOLD | TOWN_RATS), TOWN_GOLD | TOWN_RATS);
    // This brings the total to 31 days and one tick, past the end of gold and rats. The empty
    // event system shows that no event was left behind or scheduled twice.
    RunDays(17);
    EXPECT_EQ(town.GetFlags() & all, 0u);
    EXPECT_EQ(g_EventSystem.GetFirst(), nullptr);
}

TEST_F(TownDayTest, DeclineOfAPoorTownByWealth)
{
    struct SCase {
        int alq;
        bool plague;
        int32_t share;
    };
    // Wealth 0 loses 1 % of its target, wealth 1 and plague 0.5 %.
    for (const SCase& c : {SCase{10, false, 655}, SCase{30, false, 327}, SCase{30, true, 327}}) {
        NSimFixtures::BuildTownDayWorld(2, false);
        CStadt& town = Town(1);
        // 30 settlers hired by the workshops.
        town.GetGoods().SetBarrels(19, 30);
        // The quality of life is raised first and the wealth derived from it, so that the town
        // hires; only then is it lowered to the value of the case.
        town.SetALQ(70 * 256);
        town.UpdateWealth(town.GetPopulation());
        int32_t target = town.GetUnemployed();
        OfferJobs(town);
        town.HireSettlers(target);
        town.SetPopulationTarget(target);
        const int32_t workers = Workers(town);
        ASSERT_GT(workers, 20);
        town.SetALQ(int16_t(c.alq * 256));
        // The flag is set directly because SetPlague would also cut the quality of life from 30 to
        // 10, and the case would then fall under wealth 0.
        if (c.plague)
            town.SetFlags(TOWN_PLAGUE);
        town.UpdateWealth(town.GetPopulation());
        target = town.GetPopulation() * 40;  // a large target shows the share in workers
        const int32_t before = Workers(town);
        const int32_t big = town.GetHousingCapacity();
        target = std::min(target, big);
        town.DeclinePopulation(target);
        // A worker stands for four people, hence the division. With a housing of 1200, wealth 0
        // gives 1200 * 655 >> 16 = 11 people or 2 workers, and the smaller share gives 5 people or
        // 1 worker.
        const int32_t n = int32_t((int64_t(town.GetHousingCapacity() < target ? 0 : big) * c.share) >> 16) / 4;
        EXPECT_LE(before - Workers(town), n) << c.alq;
        EXPECT_GT(before - Workers(town), 0) << c.alq;
        EXPECT_EQ(target, town.GetUnemployed() + 4 * Workers(town));
    }
}

TEST_F(TownDayTest, FullHousingCountsElevenDaysWithoutATrader)
{
    CStadt& town = Town(1);
    // Only the player's office: no computer trader may build.
    CKontor* local = g_Kontors.Get(town.GetFirstKontorHandle());
    local->GetOwner().Resolve()->SetKind(CHaendler::KIND_PLAYER);
    town.SetHousing(town.GetPopulation(), 0);
    // With nobody allowed to build, the count neither stops nor starts over at ten; it goes on for
    // as long as the housing is full.
    for (int d = 1; d <= 13; ++d) {
        town.BuildHouseIfFull();
        EXPECT_EQ(town.GetHouseBuildDays(), d);
    }
    // Room again below 63/64 of the housing.
    town.SetHousing(uint16_t(town.GetPopulation() + town.GetPopulation() / 60 + 2), 0);
    town.BuildHouseIfFull();
    EXPECT_EQ(town.GetHouseBuildDays(), 0);
}

// 997 inhabitants fill a housing of 1012 (1012 - 1012 / 64 = 997) but not one of 1013.
TEST_F(TownDayTest, HousingCountsAsFullFromSixtyThreeSixtyFourthsOn)
{
    CStadt& town = Town(1);
    CKontor* local = g_Kontors.Get(town.GetFirstKontorHandle());
    local->GetOwner().Resolve()->SetKind(CHaendler::KIND_PLAYER);  // nobody builds
    ASSERT_EQ(town.GetPopulation(), 997);
    // The 64th is 15 in all three cases, which puts the limits at 996, 997 and 998. 997
    // inhabitants reach the first two but not the third.
    for (const auto& [capacity, days] : {std::pair<uint16_t, uint16_t>{1011, 1}, {1012, 1}, {1013, 0}}) {
        town.SetHousing(2000, 2000 - 997);
        town.BuildHouseIfFull();  // room: the count starts again
        // Two full days bring the count to 2 first, so a 3 means counted on and a 0 means reset,
        // and neither can be mistaken for an unchanged value.
        town.SetHousing(997, 0);
        town.BuildHouseIfFull();
        town.BuildHouseIfFull();
        ASSERT_EQ(town.GetHouseBuildDays(), 2);
        town.SetHousing(capacity, uint16_t(capacity - 997));
        town.BuildHouseIfFull();
        EXPECT_EQ(town.GetHouseBuildDays(), days ? 3 : 0) << capacity;
    }
}

// A computer trader builds on the tenth full day at the latest, and only with money of at least
// one coin per house it has in the town and one more.
TEST_F(TownDayTest, HousesAreBuiltUpToTheTenthFullDayByATraderWithMoney)
{
    // After nine full days the next call is the tenth and still builds. After ten it is the
    // eleventh, which builds nothing and raises the count to 11.
    for (const auto& [fullDays, built] : {std::pair{9, true}, {10, false}}) {
        NSimFixtures::BuildTownDayWorld(2, false);
        CStadt& town = Town(1);
        CHaendler& owner = *g_Kontors.Get(town.GetFirstKontorHandle())->GetOwner().Resolve();
        const uint16_t kind = owner.GetKind();
        // The owner counts as a player while the full days add up, so that no house is built
        // early. Its own kind returns just before the day that matters.
        owner.SetKind(CHaendler::KIND_PLAYER);
        town.SetHousing(town.GetPopulation(), 0);
        for (int d = 0; d < fullDays; ++d)
            town.BuildHouseIfFull();
        owner.SetKind(kind);
        const uint16_t before = town.GetHousingCapacity();
        town.BuildHouseIfFull();
        EXPECT_EQ(town.GetHousingCapacity() > before, built) << fullDays;
        EXPECT_EQ(town.GetHouseBuildDays(), built ? 0 : fullDays + 1) << fullDays;
    }
    for (const int extra : {0, 1}) {
        NSimFixtures::BuildTownDayWorld(2, false);
        CStadt& town = Town(1);
        CKontor& office = *g_Kontors.Get(town.GetFirstKontorHandle());
        CHaendler& owner = *office.GetOwner().Resolve();
        ASSERT_FALSE(owner.IsPlayer());
        // A balance equal to the number of houses is not enough, and one coin more is. With the
        // money there, the house is built on the first full day already.
        owner.GetAccount().Init(int32_t(office.GetLink().houses) + extra, 0);
        town.SetHousing(town.GetPopulation(), 0);
        const uint16_t before = town.GetHousingCapacity();
        town.BuildHouseIfFull();
        EXPECT_EQ(town.GetHousingCapacity() > before, extra == 1) << extra;
    }
}

TEST_F(TownDayTest, IndianRaidRemovesATwentiethAtMostFiveHundred)
{
    // A twentieth of 12000 would be 600, so the limit of 500 applies; of 2000 it is 100, below the
    // limit.
    for (const auto& [people, removed] : {std::pair{12000, 500}, std::pair{2000, 100}}) {
        NSimFixtures::BuildTownDayWorld(1, false);
        CStadt& town = Town(0);
        CKontor& office = *g_Kontors.Get(town.GetFirstKontorHandle());
        // 120 houses of 120 places give room for 14400, so all 12000 people find a home. The
        // houses have to be there before the people are housed.
        office.GetLink().houses = 120;
        town.SetUnemployed(uint16_t(people));
        NSimFixtures::HouseThePeople(town, people);
        ASSERT_EQ(town.GetPopulation(), people);
        // The 40 barrels of good 17 are all lost, however many people the raid removes. The
        // settlers in store are not touched.
        town.GetGoods().SetBarrels(17, 40);
        town.SetALQ(55 * 256);
        const uint16_t settlers = town.GetSettlers();
        town.IndianRaid();
        EXPECT_EQ(town.GetPopulation(), people - removed);
        EXPECT_EQ(town.GetGoods().GetBarrels(17), 0);
        EXPECT_EQ(town.GetALQ(), 41 * 256);
        EXPECT_NE(town.GetFlags() & TOWN_RECOVERY, 0u);
        EXPECT_EQ(town.GetSettlers(), settlers);
    }
}

TEST_F(TownDayTest, PlayerTownWithoutTavernStopsAtFiveHundred)
{
    CStadt& town = Town(1);
    town.ClearFlags(TOWN_TAVERN_FINISHED);
    town.SetFlags(TOWN_PLAYER_TOWN);
    CKontor& office = *g_Kontors.Get(town.GetFirstKontorHandle());
    // 40 houses hold 4800 people and 200 settlers wait in store, so neither housing nor settlers
    // hold the town back and only the cap can.
    office.GetLink().houses = 40;
    town.SetUnemployed(480);
    NSimFixtures::HouseThePeople(town, 480);
    town.GetGoods().SetBarrels(19, 200);
    town.SetALQ(70 * 256);
    town.UpdateWealth(town.GetPopulation());
    int32_t target = town.GetUnemployed();
    OfferJobs(town);
    town.HireSettlers(target);
    EXPECT_EQ(target, 500) << "five settlers (20 people) fill it to the cap";
    town.SetPopulationTarget(target);
    EXPECT_EQ(town.GetPopulation(), 500);
    // The first hiring used up some of the jobs, so they are counted again. Otherwise a lack of
    // open jobs could be confused with the cap.
    OfferJobs(town);
    town.HireSettlers(target);
    EXPECT_EQ(target, 500);
}

TEST_F(TownDayTest, SailorsDriftTowardTheTownsShare)
{
    CStadt& town = Town(1);  // 997 inhabitants, wealth 4: share 19 + 7
    // Hiring as many sailors as there are leaves none, so the climb starts from 0.
    town.HireSailors(town.GetSailors());
    ASSERT_EQ(town.GetWealth(), 4) << town.GetPopulation();
    ASSERT_EQ(town.GetPopulation(), 997);
    // Up by 2-11 a day but never past the share; at the share it steps down again.
    const int32_t goal = 19 + 19 * 4 / 10;
    for (int d = 0; d < 30; ++d) {
        town.SailorsStep();
        EXPECT_LE(town.GetSailors(), goal);
        // At no less than 2 a day, thirteen steps are enough to reach 26 from 0. From then on one
        // step down takes at most 11, so the number stays at 15 or above.
        if (d >= 12) {
            EXPECT_GE(town.GetSailors(), goal - 11);
        }
    }
    town.DismissSailors(200);
    const uint16_t many = town.GetSailors();
    town.SailorsStep();
    EXPECT_LT(town.GetSailors(), many);
    EXPECT_GE(town.GetSailors(), many - 11);
}

TEST_F(TownDayTest, WeaponsOfAGovernorSeatApproachTheirTargets)
{
    CStadt& seat = Town(0);
    // The stock moves toward its target by random draws, so it gets 200 days to settle and is then
    // compared with a margin rather than exactly.
    for (int d = 0; d < 200; ++d)
        seat.RestockWeapons();
    // Kind 2 aims at population / 10 + h % 9; the draws move it by -10 to +9 around it.
    const int32_t target = seat.GetPopulation() / 10 + int32_t(seat.GetHandle().GetValue() % 9);
    EXPECT_NEAR(seat.GetGoods().GetWeapAmmo(2), target, 20);
    EXPECT_GT(seat.GetGoods().GetWeapAmmo(5), 0) << "only seats keep kind 5";
    EXPECT_EQ(Town(1).GetGoods().GetWeapAmmo(5), 0);
}

}  // namespace

namespace {

// The recount reads the offices' buildings from the town's house list.
TEST(TownRecount, OfficesCountTheirHousesFromTheHouseList)
{
    // Without a fixture the test clears the world itself, at the start and at the end, so that
    // nothing carries over in either direction.
    NSimFixtures::Reset();
    g_Welt.Init();
    const CStadtHandle h = g_Towns.Alloc();
    g_Welt.SetTownAtIndex(h, 0);
    CStadt& town = *g_Towns.Get(h);
    town.InitLayout(0, false);
    CHaendler& trader = *g_Traders.Get(g_Traders.Alloc());
    trader.SetKind(CHaendler::KIND_LOCAL_TRADER);
    CreateKontor(trader.GetHandle(), h);
    // CreateBuilding returns 0 on failure. Three houses of 120 places give the 360 expected after
    // the recount, which the test never sets itself.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(town.CreateBuilding(trader.GetHandle(), 16, false), 0u);
    town.SetUnemployed(300);
    town.RecountOffices();
    EXPECT_EQ(town.GetHousingCapacity(), 360);
    EXPECT_EQ(town.GetPopulation(), 300);
    EXPECT_EQ(town.GetFreeHousing(), 60);
    // More people than room: the houses hold what they can.
    town.SetUnemployed(500);
    // The 500 unemployed exceed the 360 places, so the recount lowers the population to what fits
    // instead of leaving people without a house.
    town.RecountOffices();
    EXPECT_EQ(town.GetPopulation(), 360);
    EXPECT_EQ(town.GetFreeHousing(), 0);
    NSimFixtures::Reset();
}

// The town's local trader is the first office owner whose kind has the local-trader bit, so the
// kind 3 that the local traders get is found behind another computer trader's office; without
// one the first owner answers.
TEST(TownRecount, TheLocalTraderIsTheOwnerWithTheLocalBit)
{
    struct SCase {
        uint16_t secondKind;
        bool found;
    };
    // Kinds are sets of bits, so the lookup has to test the local bit and not compare whole
    // values: a local trader that is also named is still found.
    const SCase cases[] = {
        {CHaendler::KIND_LOCAL, true},
        {CHaendler::KIND_LOCAL_TRADER, true},
        {CHaendler::KIND_LOCAL_TRADER | CHaendler::KIND_NAMED, true},
        {CHaendler::KIND_OWN_NATION_REPUTATION, false},
        {CHaendler::KIND_NAMED, false},
    };
    for (const SCase& c : cases) {
        NSimFixtures::Reset();
        g_Welt.Init();
        const CStadtHandle h = g_Towns.Alloc();
        g_Welt.SetTownAtIndex(h, 0);
        CHaendler& first = *g_Traders.Get(g_Traders.Alloc());
        first.SetKind(CHaendler::KIND_NAMED | CHaendler::KIND_OWN_NATION_REPUTATION);
        CHaendler& second = *g_Traders.Get(g_Traders.Alloc());
        second.SetKind(c.secondKind);
        CreateKontor(first.GetHandle(), h);
        CreateKontor(second.GetHandle(), h);
        const CStadt& town = *g_Towns.Get(h);
        // The first trader's office has to head the chain, since it is the fallback. If the second
        // came first, the cases without a local bit would expect the wrong owner.
        ASSERT_EQ(g_Kontors.Get(town.GetFirstKontorHandle())->GetOwner().Resolve(), &first);
        const CHaendlerHandle expected = c.found ? second.GetHandle() : first.GetHandle();
        EXPECT_TRUE(town.GetLocalTrader() == expected) << "kind " << c.secondKind;
    }
    NSimFixtures::Reset();
}

}  // namespace
