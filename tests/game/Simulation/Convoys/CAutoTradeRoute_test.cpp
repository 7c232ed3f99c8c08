/*
 * Checks a convoy's automatic trade route, from the orders of one stop up to whole rounds in a
 * running world. Orders and actions set on the stops decide what is done where; Restart or
 * SwitchRoute turns the route on if captain and stops allow it, and from then on g_Welt.TimeStep
 * drives sailing, trading and the round statistics. Other tests send the route through files, raw
 * bytes and saved games and compare what comes back. Traders, towns, offices, messages and the
 * clock are global, so a test has to set the reputation, skill or office it relies on before it
 * starts the route.
 */
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Synchronisation/CAction.h"
#include "services/CUserFiles.h"
#include "support/ConvoyWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using NConvoyWorld::CRouteWorld;

namespace {

std::filesystem::path RouteFolder()
{
    return GetUserFiles().FilePath(CUserFiles::AUTOROUTE);
}

struct Routes : CRouteWorld {
    // Set in the constructor because the test framework builds the fixture before it calls SetUp,
    // so the number is in place when the base prepares the world.
    Routes() { townCount = 8; }
    void SetUp() override
    {
        CRouteWorld::SetUp();
        // Clears the player's four surcharges, so that they cannot shift the prices and price
        // factors the tests compare.
        for (unsigned n = 0; n < 4; ++n)
            g_Traders.Get(player)->SetPriceSurcharge(n, 0);
    }
    // The convoy's route through the towns of the given numbers.
    CAutoTradeRoute& RouteThrough(std::initializer_list<unsigned> stops)
    {
        // This is the convoy's own route, not a copy, and the stops are appended: a second call
        // would lengthen the same route.
        CAutoTradeRoute& route = Route();
        for (const unsigned i : stops)
            route.AddStop(towns[i]);
        return route;
    }
    // Counts over the whole message list, not since the last call. Comparing the handle as well
    // keeps messages about other objects out; a test that needs a fresh count has to reset the
    // message system first.
    int RouteStoppedMessages() const
    {
        int n = 0;
        for (const auto& m : GetMessageSystem().GetMessages())
            n +=
                m.GetType() == CAutoTradeRoute::MESSAGE_ROUTE_STOPPED && m.GetHandle() == convoy->GetHandle().GetValue()
                    ? 1
                    : 0;
        return n;
    }
};

}  // namespace

TEST_F(Routes, EditingKeepsManualGoodsInTheOrderThePlayerGaveThem)
{
    CAutoTradeStop stop;
    // 0xfffff has one bit for each of the twenty goods. With bit 4 cleared the route does not
    // trade good 4 automatically, so asking for the automatic kind stores none.
    stop.SetOrderKind(4, CAutoTradeStop::KIND_AUTO, 0xfffff & ~(1u << 4));
    EXPECT_EQ(stop.GetOrderKind(4), CAutoTradeStop::KIND_NONE) << "automatic outside the goods mask stores none";
    stop.SetSellOrder(7, 10, 50);
    stop.SetBuyOrder(2, 5, 80);
    stop.SetOfficeLoadOrder(11, 3);
    // Manual goods stand at the front in the order in which they got their orders, here 7, 2, 11,
    // whatever their numbers.
    EXPECT_EQ(stop.GetGoodAt(0), 7);
    EXPECT_EQ(stop.GetGoodAt(1), 2);
    EXPECT_EQ(stop.GetGoodAt(2), 11);
    std::int16_t amount = 0;
    std::int32_t limit = 0;
    EXPECT_EQ(stop.GetLimits(11, CAutoTradeStop::SIDE_BUY, amount, limit), CAutoTradeStop::LIMIT_LOAD_OFFICE);
    EXPECT_EQ(limit, 0);
    EXPECT_EQ(stop.GetLimits(7, CAutoTradeStop::SIDE_SELL, amount, limit), CAutoTradeStop::LIMIT_SELL_MARKET);
    EXPECT_EQ(amount, 10);
    // The result is the new place. The order is now 11, 7, 2; for a good without a manual order
    // the result is GOODS, which is no valid place.
    EXPECT_EQ(stop.MoveInOrder(11, 0), 0);
    EXPECT_EQ(stop.GetGoodAt(0), 11);
    EXPECT_EQ(stop.MoveInOrder(3, 0), CAutoTradeStop::GOODS) << "only manual goods move";
    // Taking the manual order away moves the good behind the manual group first.
    stop.SetOrderKind(11, CAutoTradeStop::KIND_AUTO, 0xfffff);
    EXPECT_EQ(stop.GetGoodAt(0), 7);
    EXPECT_EQ(stop.GetGoodAt(1), 2);
    // Two manual goods remain at places 0 and 1, so the former manual good 11 lands at place 2,
    // the first one behind them.
    EXPECT_EQ(stop.GetGoodAt(2), 11);
    EXPECT_EQ(stop.CountManual(), 2);
}

TEST_F(Routes, AStopIsServedOnlyAboveAReputationOf25)
{
    CAutoTradeRoute& route = Route();
    ASSERT_EQ(route.AddStop(towns[1]), 0);
    EXPECT_EQ(route.AddStop(CStadtHandle()), CAutoTradeRoute::BAD_STOP);
    CHaendler& me = *g_Traders.Get(player);
    // The raw value carries 16 fraction bits, so 25 << 16 is exactly 25. The limit itself does not
    // serve; the smallest step above it does.
    me.SetReputationRaw(1, 25 << 16);
    EXPECT_FALSE(route.CanServeStop(route.GetStop(0)));
    me.SetReputationRaw(1, (25 << 16) + 1);
    EXPECT_TRUE(route.CanServeStop(route.GetStop(0)));
    // Action 2 marks a stop as skipped, and it outweighs the reputation, which is still high
    // enough here.
    route.GetStop(0)->SetAction(2);
    EXPECT_FALSE(route.CanServeStop(route.GetStop(0))) << "a skipped stop is never served";
}

TEST_F(Routes, ARouteWhoseStopsCannotBeServedDoesNotSwitchOnAndTellsNothing)
{
    CAutoTradeRoute& route = RouteThrough({1, 3});
    // The first argument is not a town number: this one value shuts out both stops, towns 1 and 3.
    // At 20 it is below the limit of 25.
    g_Traders.Get(player)->SetReputationRaw(1, 20 << 16);
    EXPECT_EQ(route.Restart(1, 0), 0u);
    EXPECT_FALSE(route.IsActive());
    // The stop message belongs to a route that was running; this one never came on.
    EXPECT_EQ(RouteStoppedMessages(), 0);
}

TEST_F(Routes, RouteFilesHoldTheStopsAndReadBack)
{
    CAutoTradeRoute& route = RouteThrough({0, 2, 4});
    route.GetStop(1)->SetSellOrder(6, 30, 90);
    route.GetStop(2)->SetAction(1);
    route.SetGoodAuto(9, false);
    ASSERT_TRUE(route.WriteFile("Gulf run"));
    const std::filesystem::path file = RouteFolder() / "Gulf run.ahr";
    ASSERT_TRUE(std::filesystem::exists(file));
    // The file has 4 bytes of version, 7 of header and 426 for each stop: 4 + 7 + 1278 = 1289. A
    // change to the stop record or header changes this sum and the offsets used by the malformed
    // file test.
    EXPECT_EQ(std::filesystem::file_size(file), 4u + 7u + 426u * 3u);

    CAutoTradeRoute copy(convoy->GetHandle());
    // The name works with its ending here and without it further down, while WriteFile adds the
    // ending itself.
    EXPECT_EQ(copy.ReadFile("Gulf run.ahr"), CAutoTradeRoute::READ_OK);
    EXPECT_EQ(copy.GetCurrentStop(), CAutoTradeRoute::NO_STOP);
    EXPECT_EQ(copy.FileBytes(), route.FileBytes());

    // A stop in a town the player does not know is dropped.
    g_Towns.Get(towns[2])->ClearFlags(TOWN_KNOWN);
    CAutoTradeRoute fewer(convoy->GetHandle());
    // A result other than READ_OK need not mean failure: the route has been read, only shorter
    // than the file.
    EXPECT_EQ(fewer.ReadFile("gulf RUN"), CAutoTradeRoute::READ_STOPS_REMOVED) << "names match without regard to case";
    ASSERT_EQ(fewer.GetStopCount(), 2);
    // Stops 0, 2, 4 lose the middle one, so the last moves up to place 1 and the stop numbers of
    // the file no longer hold.
    EXPECT_EQ(fewer.GetStop(1)->GetTown(), towns[4]);

    // Missing and empty files are not read and leave the route as it was.
    EXPECT_EQ(fewer.ReadFile("no such route"), CAutoTradeRoute::READ_FAILED);
    // Creates a file of no bytes, so that this case differs from the missing name before it: the
    // file is found but has no content to read.
    std::ofstream(RouteFolder() / "empty.ahr").close();
    EXPECT_EQ(fewer.LoadFromFile("empty"), CAutoTradeRoute::READ_FAILED);
    EXPECT_EQ(fewer.GetStopCount(), 2);
}

TEST_F(Routes, OfficeOrdersWithoutAnOfficeBecomeAutomatic)
{
    CAutoTradeRoute& route = RouteThrough({1});
    route.GetStop(0)->SetOfficeStoreOrder(4, 10);
    route.GetStop(0)->SetOfficeLoadOrder(8, 10);
    route.GetStop(0)->SetBuyOrder(9, 10, 40);
    CAutoTradeRoute copy(convoy->GetHandle());
    // The player has no office in the town, so both office orders are replaced while reading. The
    // result is still READ_OK, so a caller does not learn of the change from it; only the market
    // order for good 9 survives as given.
    EXPECT_EQ(copy.ReadFileBytes(route.FileBytes()), CAutoTradeRoute::READ_OK);
    EXPECT_EQ(copy.GetStop(0)->GetOrderKind(4), CAutoTradeStop::KIND_AUTO);
    EXPECT_EQ(copy.GetStop(0)->GetOrderKind(8), CAutoTradeStop::KIND_AUTO);
    EXPECT_EQ(copy.GetStop(0)->GetOrderKind(9), CAutoTradeStop::KIND_MANUAL);
}

// The office orders follow the offices' trade settings: a load leaves an office that sells the
// good its keep amount, a store gives an office that buys the good only what it wants.
TEST_F(Routes, OfficeOrdersKeepToTheOfficesTradeSettings)
{
    constexpr std::uint8_t GOOD = 8;
    CKontor& from = *g_Kontors.Get(CreateKontor(player, towns[0]));
    from.AddBarrelsWithValue(GOOD, 30, 100);
    // The settings are created before flags and limits are written into them, for both offices.
    from.CreateTradeSettings();
    // The keep amount of 20 is to be honoured by the load, so of the 30 barrels only 10 may go
    // although the order asks for 50.
    from.SetSettingsFlags(CKontor::SETTINGS_LEAVE_KEEP_AMOUNTS);
    from.SetTradeFlag(CKontor::MODE_SELL, GOOD, true);
    from.SetTradeLimits(CKontor::MODE_SELL, GOOD, 0, 20);
    CKontor& to = *g_Kontors.Get(CreateKontor(player, towns[1]));
    to.CreateTradeSettings();
    to.SetTradeFlag(CKontor::MODE_BUY, GOOD, true);
    to.SetTradeLimits(CKontor::MODE_BUY, GOOD, 0, 5);
    CAutoTradeRoute& route = RouteThrough({0, 1});
    route.GetStop(0)->SetOfficeLoadOrder(GOOD, 50);
    route.GetStop(1)->SetOfficeStoreOrder(GOOD, 50);
    route.Restart(1, 0);
    ASSERT_TRUE(route.IsActive());
    bool loaded = false;
    // 256 ticks are a day, so the loop gives the convoy at most 60 days and ends early if the
    // route switches itself off.
    for (int tick = 0; tick < 256 * 60 && route.IsActive(); ++tick) {
        g_Welt.TimeStep();
        // The check runs in the very tick in which the first barrels come aboard, because later
        // the convoy unloads and the 10 would no longer be there.
        if (!loaded && convoy->Goods[GOOD] > 0) {
            loaded = true;
            EXPECT_EQ(convoy->Goods[GOOD], 10) << "the barrels above the keep amount";
            EXPECT_EQ(from.GetGoods().GetBarrels(GOOD), 20);
        }
        if (loaded && to.GetGoods().GetBarrels(GOOD) > 0)
            break;
    }
    ASSERT_TRUE(loaded);
    EXPECT_EQ(to.GetGoods().GetBarrels(GOOD), 5) << "what the office wants";
    // The receiving office wants 5 of the 10 barrels, and the rest stays aboard instead of being
    // lost.
    EXPECT_EQ(convoy->Goods[GOOD], 5);
}

TEST_F(Routes, RouteFileNamesStayInsideTheRouteFolder)
{
    CAutoTradeRoute& route = RouteThrough({1});
    // Covers a step to the parent folder, both kinds of slash, an absolute path, an empty name and
    // names that begin with a dot. Writing and reading must refuse alike, so both are tried with
    // each name.
    for (const char* name : {"../escape", "a/b", "a\\b", "/tmp/abs", "", ".hidden", ".."}) {
        EXPECT_FALSE(route.WriteFile(name)) << name;
        EXPECT_EQ(route.ReadFile(name), CAutoTradeRoute::READ_FAILED) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(RouteFolder().parent_path().parent_path() / "escape.ahr"));
}

TEST_F(Routes, MalformedRouteFilesAreRefusedAndChangeNothing)
{
    CAutoTradeRoute& route = RouteThrough({1, 3});
    const std::vector<std::uint8_t> good = route.FileBytes();
    // Version and header come first, so the first stop record begins at offset 11; the cases below
    // count from there.
    const std::size_t stop0 = 4 + 7;
    struct SCase {
        const char* label;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<SCase> cases;
    const auto with = [&](const char* label, auto change) {
        // Each case changes its own copy of a valid file, so a refusal can be put down to that one
        // change.
        std::vector<std::uint8_t> b = good;
        change(b);
        cases.push_back({label, b});
    };
    with("shorter than its version", [](auto& b) { b.resize(3); });
    with("cut inside the last stop", [](auto& b) { b.resize(b.size() - 1); });
    with("cut before the stops", [&](auto& b) { b.resize(stop0 - 1); });
    with("more stops than the route holds", [](auto& b) {
        b[4] = 3;
        b[5] = 2;
    });
    // Copies the first good over the second: one good now appears twice and another is missing,
    // though each number by itself is valid.
    with("a goods order that is no permutation", [&](auto& b) { b[stop0 + 1] = b[stop0]; });
    with("a good above 19 in the order", [&](auto& b) { b[stop0 + 5] = 20; });
    // The 20 bytes of the goods order come first in a stop, followed by the kinds at 4 bytes for
    // each good, so this is the kind of good 3. The highest valid kind is 2.
    with("an order kind above 2", [&](auto& b) { b[stop0 + 20 + 4 * 3] = 3; });
    // The version is stored low byte first. 1090 is 0x442, so changing the low byte is enough
    // while the high byte stays 4.
    with("a newer version", [](auto& b) { b[0] = 0x42; });  // 1090
    CAutoTradeRoute target(convoy->GetHandle());
    // The target holds a stop of its own, so a reader that cleared or partly filled the route
    // before finding the fault would show up in the byte comparison.
    target.AddStop(towns[5]);
    const std::vector<std::uint8_t> before = target.FileBytes();
    for (const SCase& c : cases) {
        EXPECT_EQ(target.ReadFileBytes(c.bytes), CAutoTradeRoute::READ_FAILED) << c.label;
        EXPECT_EQ(target.FileBytes(), before) << c.label;
    }
    // Files of version 1045 and older carry no current stop.
    std::vector<std::uint8_t> old = good;
    old[0] = 1045 & 0xff;
    old[1] = 1045 >> 8;
    // The header fills offsets 4 to 10 and the current stop is its last byte. Without it the stops
    // begin one byte earlier, which the reader has to conclude from the version.
    old.erase(old.begin() + 10);
    EXPECT_EQ(target.ReadFileBytes(old), CAutoTradeRoute::READ_OK);
    EXPECT_EQ(target.GetStopCount(), 2);
}

// A three-stop route sails round after round: each completed round sets the profit per day,
// the first as R x 256 / ticks and each later one as R x 128 / ticks + half the old value. When no
// stop can be served any more it switches itself off and tells the player (message 1).
TEST_F(Routes, AThreeStopRouteRunsRoundsAndSwitchesItselfOff)
{
    CAutoTradeRoute& route = RouteThrough({0, 2, 4});
    route.Restart(1, 0);
    ASSERT_TRUE(route.IsActive());
    int rounds = 0;
    std::int32_t totalTicks = 0, profitPerDay = 0;
    for (int tick = 0; tick < 256 * 150 && rounds < 4; ++tick) {
        g_Welt.TimeStep();
        ASSERT_TRUE(route.IsActive()) << "tick " << tick;
        // The total changes only when a round is complete, so the change serves as the sign that
        // new figures can be compared.
        if (route.GetTotalTicks() != totalTicks) {
            const std::int64_t r = route.GetLastProfit();
            const std::int64_t ticks = route.GetLast(CAutoTradeRoute::TICKS);
            ASSERT_GT(ticks, 0);
            // With a result of 1000 in 500 ticks the first round gives 1000 x 256 / 500 = 512. The
            // same result again gives 256 + 512 / 2 = 512, so a steady route keeps its value and a
            // change comes in by half.
            const std::int64_t expected = totalTicks == 0 ? r * 256 / ticks : r * 128 / ticks + profitPerDay / 2;
            EXPECT_EQ(route.GetProfitPerDay(), expected) << "round " << rounds;
            EXPECT_EQ(r,
                      std::int64_t(route.GetLastMarketResult()) + route.GetLastOfficeResult() - route.GetLastCosts());
            EXPECT_EQ(route.GetTotalTicks(), totalTicks + ticks);
            EXPECT_EQ(route.GetRoundStartStop(), CAutoTradeRoute::NO_STOP);
            // Kept for the next round, whose expected value builds on this one.
            totalTicks = route.GetTotalTicks();
            profitPerDay = route.GetProfitPerDay();
            ++rounds;
        }
    }
    EXPECT_GE(rounds, 3);
    // Without this the round checks could pass on a route that sails but trades nothing.
    EXPECT_GT(route.GetLast(CAutoTradeRoute::BARRELS_IN) + route.GetLast(CAutoTradeRoute::BARRELS_OUT), 0);

    CHaendler& me = *g_Traders.Get(player);
    // Both values are lowered because the three stops do not all depend on the same one; if one
    // stop could still be served, the route would stay on.
    me.SetReputationRaw(0, 10 << 16);
    me.SetReputationRaw(1, 10 << 16);
    // Lowering the reputation does not itself end the route. It is noticed while the world runs,
    // so the loop allows 20 days for it.
    for (int tick = 0; tick < 256 * 20 && route.IsActive(); ++tick)
        g_Welt.TimeStep();
    EXPECT_FALSE(route.IsActive());
    EXPECT_EQ(route.GetState(), CAutoTradeRoute::OFF);
    EXPECT_EQ(RouteStoppedMessages(), 1);
    EXPECT_EQ(route.GetTotalTicks(), 0) << "switching off clears the statistics";
}

TEST_F(Routes, APlayerOrderSwitchesTheRouteOff)
{
    CAutoTradeRoute& route = RouteThrough({0, 2});
    route.Restart(1, 0);
    ASSERT_TRUE(route.IsActive());
    // Clears the route directly through the convoy; the sail order test further down gets the same
    // result by way of a player's action.
    convoy->ResetAutoTradeRoute();
    EXPECT_FALSE(route.IsActive());
    EXPECT_EQ(RouteStoppedMessages(), 1);
}

TEST_F(Routes, ARouteNeedsAnExperiencedCaptain)
{
    CAutoTradeRoute& route = RouteThrough({0, 2});
    // The captain's other two skills make up 3 together, so Combat 0 is one short and Combat 1
    // reaches the 4 that a route needs.
    convoy->GetCaptain()->Combat = 0;  // 3 in all
    route.Restart(1, 0);
    EXPECT_FALSE(route.IsActive());
    convoy->GetCaptain()->Combat = 1;
    // A refused start leaves the stops alone, so the same route can be started again once the
    // captain is good enough.
    route.Restart(1, 0);
    EXPECT_TRUE(route.IsActive());
}

TEST_F(Routes, ThePlayersSwitchRunsTheRouteOnlyUnderAnExperiencedCaptainAndStopsItWithAMessage)
{
    CAutoTradeRoute& route = RouteThrough({0, 2});
    CCaptain& captain = *convoy->GetCaptain();
    // The captain's three skills in all: 3 is one short of what running takes.
    struct SCase {
        std::uint8_t combat;
        bool runs;
    };
    for (const SCase c : {SCase{0, false}, SCase{1, true}, SCase{2, true}}) {
        captain.Combat = c.combat;
        EXPECT_EQ(route.CanSwitchRouteOn(), c.runs) << int(c.combat);
        EXPECT_EQ(route.SwitchRoute(true), c.runs) << int(c.combat);
        EXPECT_EQ(route.IsActive(), c.runs) << int(c.combat);
        EXPECT_EQ(RouteStoppedMessages(), 0) << "a refused switch stops nothing that ran";
        // Switches off what the case may have started, and the reset then clears the list, so the
        // next case begins with an inactive route and no messages.
        route.Restart(0, 0);
        GetMessageSystem().Reset();
    }
    ASSERT_TRUE(route.SwitchRoute(true));
    // True as soon as one figure of the running round is not zero. It reads the route anew at each
    // call, so it serves both for waiting and for the check after the switch.
    const auto counted = [&route] {
        bool any = false;
        for (int i = 0; i < CAutoTradeRoute::STATS; ++i)
            any = any || route.GetCurrent(i) != 0;
        return any;
    };
    // The figures start at zero and need sailing time to grow. Without this wait the later check
    // that they are cleared would prove nothing.
    for (int tick = 0; tick < 256 * 20 && !counted(); ++tick)
        g_Welt.TimeStep();
    ASSERT_TRUE(counted());
    ASSERT_TRUE(route.IsActive());
    // The skill falls while the route is running, so from here on the captain could not start it,
    // but he must still be able to stop it.
    captain.Combat = 0;
    EXPECT_TRUE(route.SwitchRoute(false)) << "switching off is open under any captain";
    EXPECT_FALSE(route.IsActive());
    EXPECT_EQ(route.GetState(), CAutoTradeRoute::OFF);
    EXPECT_FALSE(counted()) << "the round's statistics go with the switch";
    EXPECT_EQ(RouteStoppedMessages(), 1);
    EXPECT_FALSE(route.SwitchRoute(true)) << "and on again is refused under him";
    // Still the one message from switching off: the refused start adds none.
    EXPECT_EQ(RouteStoppedMessages(), 1);
    EXPECT_EQ(route.GetStopCount(), 2) << "the switch keeps the stops";
}

TEST_F(Routes, DeletingTheRouteEmptiesItAndIsRefusedWhenNothingIsLeftToDelete)
{
    CAutoTradeRoute& route = Route();
    EXPECT_FALSE(route.CanDropRoute()) << "a route never made";
    EXPECT_FALSE(route.DropRoute());
    // Each of what a deletion takes away, alone, leaves something to delete.
    const std::function<void()> cases[] = {
        [&] { route.AddStop(towns[1]); },
        [&] { route.RemoveStop(route.AddStop(towns[1])); },  // no stop, but room for one
        [&] { route.OrderSupply(true); },
        [&] {
            route.AddStop(towns[0]);
            route.AddStop(towns[2]);
            ASSERT_TRUE(route.SwitchRoute(true));
        },
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        cases[k]();
        // Taken after the case has set up the route and before the deletion, so that it is the
        // deletion that has to leave the goods as they are.
        const std::uint32_t goods = route.GetGoodsMask();
        EXPECT_TRUE(route.CanDropRoute()) << k;
        EXPECT_TRUE(route.DropRoute()) << k;
        EXPECT_EQ(route.GetStopCount(), 0) << k;
        // The capacity must go as well as the stops. Otherwise CanDropRoute would answer true
        // again, as it does for a route whose single stop was removed.
        EXPECT_EQ(route.GetStopCapacity(), 0) << k;
        EXPECT_FALSE(route.IsActive()) << k;
        EXPECT_EQ(route.GetState(), CAutoTradeRoute::OFF) << k;
        EXPECT_EQ(route.GetCurrentStop(), CAutoTradeRoute::NO_STOP) << k;
        EXPECT_FALSE(route.IsMaintenance()) << k;
        EXPECT_EQ(route.GetGoodsMask(), goods) << k << ": the route's goods stay";
        EXPECT_FALSE(route.CanDropRoute()) << k << ": deleted, nothing is left";
        EXPECT_FALSE(route.DropRoute()) << k;
    }
    EXPECT_EQ(RouteStoppedMessages(), 0) << "a deleted running route stops without a message";
}

// Games of version 1088 and older let captains without experience run routes: loading one
// restarts such a route, which switches it off; a newer game keeps it running.
TEST_F(Routes, LoadingAnOlderGameStopsRoutesOfInexperiencedCaptains)
{
    CAutoTradeRoute& route = RouteThrough({0, 2});
    route.Restart(1, 0);
    ASSERT_TRUE(route.IsActive());
    // The skill is lowered after the start, which would have been refused before. So the saved
    // game holds an active route under a captain who may not run one.
    convoy->GetCaptain()->Combat = 0;
    const CConvoyHandle handle = convoy->GetHandle();
    const std::vector<std::uint8_t> saved = NSimFixtures::SaveWorldAndEvents();
    // Both passes read the same bytes and differ only in the version they claim, so the version
    // alone decides whether the route keeps running.
    for (const std::uint32_t version : {1089u, 1088u}) {
        // From here on the old convoy and route are gone; the references taken above must not be
        // used, and the convoy is reached through its handle.
        NSimFixtures::Reset();
        CMemStream in(saved.data(), std::uint32_t(saved.size()));
        ASSERT_NO_THROW(NSimFixtures::ReadWorldAndEvents(in, version)) << version;
        ASSERT_NE(handle.Resolve(), nullptr);
        EXPECT_EQ(handle.Resolve()->HasActiveAutoTrade(), version == 1089u) << version;
    }
}

TEST_F(Routes, ASailOrderSwitchesTheRouteOff)
{
    CAutoTradeRoute& route = RouteThrough({0, 2});
    route.Restart(1, 0);
    ASSERT_TRUE(route.IsActive());
    CAction order;
    order.type = CAction::SAIL;
    order.handleA = convoy->GetHandle().GetValue();
    // The target is a town the route does not call at, so the order really leads the convoy away
    // from its round.
    order.handleB = towns[4].GetValue();
    order.Execute();
    EXPECT_FALSE(route.IsActive());
    EXPECT_EQ(RouteStoppedMessages(), 1);
}

TEST_F(Routes, AWornConvoyCallsAtTheNextRepairStopEvenWithNothingToTrade)
{
    CAutoTradeRoute& route = RouteThrough({0, 2, 4});
    // With every good set to none at stops 1 and 2, only stop 0 has anything to trade. A choice of
    // stop 1 can then come only from the need for repair.
    for (std::uint8_t g = 0; g < 20; ++g) {
        route.GetStop(1)->SetOrderKind(g, CAutoTradeStop::KIND_NONE, route.GetGoodsMask());
        route.GetStop(2)->SetOrderKind(g, CAutoTradeStop::KIND_NONE, route.GetGoodsMask());
    }
    route.GetStop(1)->SetAction(1);
    route.Restart(1, 0);
    ASSERT_EQ(route.GetCurrentStop(), 0);
    // 85 is the lowest condition that still counts as sound, and 84 the first that sends the
    // convoy to repair. With nothing to trade elsewhere the search comes round to stop 0 again.
    convoy->Condition = 85;
    EXPECT_EQ(route.NextStop(), 0) << "sound enough: only the stop with goods to trade";
    convoy->Condition = 84;
    EXPECT_EQ(route.NextStop(), 1) << "worn: the repair stop";
    // Takes the place of the repair action. The convoy is still at 84, but a skipped stop is
    // passed over even then.
    route.GetStop(1)->SetAction(2);
    EXPECT_EQ(route.NextStop(), 0) << "a skipped stop is never chosen";
}

TEST_F(Routes, OnAnActiveRouteTheCaptainsBarterSetsThePriceBonus)
{
    const CStadt& town = *g_Towns.Get(towns[2]);
    // 65536 stands for the full price. The whole-number division gives 3276 for 5 percent, so the
    // factor is 62260; the expected value must be written in this order to round the same way.
    EXPECT_EQ(town.GetTraderPriceFactor(player, convoy->GetHandle()), 65536 - 65536 * 5 / 100)
        << "the trader's own discount";
    CAutoTradeRoute& route = RouteThrough({0, 2});
    route.Restart(1, 0);
    ASSERT_TRUE(route.IsActive());
    convoy->GetCaptain()->Barter = 3;
    // The captain's 3 percent replaces the trader's 5 instead of adding to it: 65536 - 1966 =
    // 63570, a smaller discount than without the route.
    EXPECT_EQ(town.GetTraderPriceFactor(player, convoy->GetHandle()), 65536 - 65536 * 3 / 100);
}
