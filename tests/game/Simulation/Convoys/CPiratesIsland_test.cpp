/*
 * Tests the pirate islands of the convoy simulation: founding, growth, launching and unloading
 * convoys, trimming, discovery, destruction, the player's own island, the building map and saving.
 * The fixture lays out eight approach points with hideouts, and tests found islands there through
 * EnsurePirateIslandCount or CreatePirateIsland. Ships wait in an island's HarbourShips,
 * LaunchConvoy turns them into a convoy listed in Convoys, PirateDecide steers it out and home,
 * and UnloadConvoys turns booty into strength and ships back into waiting ones. Islands, ships,
 * position tables, game time and game flags are global, so a test must set the strength, ships and
 * flags it depends on before the step it checks.
 */
#include "OrvaneException.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Events/CEventPirateIsland.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/ITownLayout.h"
#include "Synchronisation/CGameInfo.h"
#include "support/ConvoyWorld.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using NConvoyWorld::CConvoyWorld;

namespace {

// Fixture with pirates switched on and the same eight positions for each test. The islands and
// position tables are global, so they are cleared on top of what the base fixture resets.
struct Islands : CConvoyWorld {
    void SetUp() override
    {
        CConvoyWorld::SetUp();
        ResetPirateIslands();
        CSchatzPosTable::ResetAll();
        GetGameGlobals().Reset();  // pirates on
        // Eight pirate positions in open water of the demo sea, hideouts beside them.
        const MapPos points[8] = {{3100, 100},  {820, 660},  {1540, 660},  {2700, 700},
                                  {3220, 1180}, {460, 1300}, {2340, 1340}, {1300, 1580}};
        // Approach point and hideout are added in the same pass, so both tables use one index for
        // a pair. The kinds run 1, 2, 3, 4, 1, 2, 3, 4, and each hideout lies 10 units further in
        // x, which the founding test relies on.
        for (std::uint8_t i = 0; i < 8; ++i) {
            CSchatzPosTable::Of(CSchatzPosTable::PIRATE_APPROACH).Add(points[i], std::uint8_t(1 + i % 4));
            CSchatzPosTable::Of(CSchatzPosTable::PIRATE_HIDEOUT)
                .Add(MapPos(points[i].x + 10, points[i].y), std::uint8_t(1 + i % 4));
        }
    }
    // Clears the global islands and tables before the base fixture goes down, the reverse of
    // SetUp, so nothing founded here reaches the next test.
    void TearDown() override
    {
        ResetPirateIslands();
        CSchatzPosTable::ResetAll();
        CConvoyWorld::TearDown();
    }
    // Counts the islands that are not the player's, which is the number the limit of five applies
    // to.
    static std::uint32_t Computer()
    {
        std::uint32_t n = 0;
        for (CPiratesIsland* i = g_Islands.GetFirst(); i != nullptr; i = g_Islands.GetNext(i->GetHandle()))
            n += i->IsPlayerIsland() ? 0 : 1;
        return n;
    }
    // The whole island state as bytes. Comparing two results covers fields that no test reads one
    // by one.
    static std::vector<std::uint8_t> Saved()
    {
        return WriteTwoPass([](CMemStream& s) { WritePirateIslands(s); });
    }
};

}  // namespace

TEST_F(Islands, EnsureCountFoundsTheLevelsTargetAtFreePositions)
{
    // The target follows the level in steps, not one to one: levels 3 and 4 both give two islands,
    // and 7 and 16 both give five, the upper limit.
    struct SCase {
        std::uint32_t level;
        std::uint32_t islands;
    } const cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 4}, {7, 5}, {16, 5}};
    for (const SCase& c : cases) {
        ResetPirateIslands();
        // Every case begins with all entries of both tables released, so positions held in an
        // earlier case cannot limit the number founded in this one.
        for (std::uint16_t i = 0; i < 8; ++i) {
            CSchatzPosTable::Of(CSchatzPosTable::PIRATE_APPROACH).Release(i, 0, 0);
            CSchatzPosTable::Of(CSchatzPosTable::PIRATE_HIDEOUT).Release(i, 0, 0);
        }
        EnsurePirateIslandCount(c.level);
        EXPECT_EQ(Computer(), c.islands) << "level " << c.level;
    }
    // Five islands: each stands at its own approach point with its hideout, named apart.
    std::uint32_t names = 0;
    // The islands walked here are the five left by the last case, level 16.
    for (CPiratesIsland* i = g_Islands.GetFirst(); i != nullptr; i = g_Islands.GetNext(i->GetHandle())) {
        const std::uint16_t index = i->GetPositionIndex();
        // Checked before the index is used on the table, which holds eight entries.
        ASSERT_LT(index, 8);
        const CSchatzPosTable::SEntry& e = CSchatzPosTable::Of(CSchatzPosTable::PIRATE_APPROACH).Entry(index);
        EXPECT_EQ(i->GetPosition(), MapPos(e.x, e.y));
        EXPECT_EQ(i->GetHideoutPoint(), MapPos(e.x + 10, e.y));
        EXPECT_EQ(e.uses, 1);
        EXPECT_EQ(i->GetPositionKind(), e.kind);
        EXPECT_TRUE(i->IsLinked());
        // One bit per name: a bit already set would mean that two islands share a name. Names 3
        // and 5, for example, give 0x28.
        EXPECT_EQ(names & (1u << i->NameIndex), 0u);
        names |= 1u << i->NameIndex;
        EXPECT_EQ(i->GetSettings(), 0xb2u);
        EXPECT_EQ(i->GetFlags() & 0x3f, 63u);
    }
    // The mask must hold just the names of the living islands, so none of the earlier cases may
    // leave a bit behind.
    EXPECT_EQ(names, g_Islands.nameMask);
    EXPECT_TRUE(CreatePirateIsland().IsEmpty()) << "five computer islands at most";
    // The player's island does not count.
    g_Islands.GetFirst()->SetFlags(g_Islands.GetFirst()->GetFlags() | CPiratesIsland::FLAG_PLAYER);
    // With one of the five marked as the player's, four computer islands count, so one more is
    // allowed. That makes five again, and the next call must return an empty handle.
    EXPECT_FALSE(CreatePirateIsland().IsEmpty());
    EXPECT_TRUE(CreatePirateIsland().IsEmpty()) << "no free position left of eight, or five again";
}

TEST_F(Islands, GrowthGivesShipsEvery50AndCannonsEvery200)
{
    CPiratesIsland& island = *g_Islands.Get(CreatePirateIsland());
    // Growth is checked on both sides of the step: 49 gives no ship yet, and one more reaches 50
    // and gives the first.
    island.AddStrength(49);
    EXPECT_EQ(island.GetShips(), 0);
    island.AddStrength(1);
    EXPECT_EQ(island.GetShips(), 1);
    EXPECT_EQ(island.GetStrength(), 50u);

    CPiratesIsland& second = *g_Islands.Get(CreatePirateIsland());
    // One addition can cross several steps: 200 / 50 gives four ships and 200 / 200 one cannon.
    second.AddStrength(200);
    EXPECT_EQ(second.GetCannons(), 1);
    EXPECT_EQ(second.CountCannons(), 1);
    EXPECT_EQ(second.GetShips(), 4);
    // Twenty times 300 on top of 200 makes 6200, which at these rates would be 124 ships and 31
    // cannons; both counters must stop at their maximum instead.
    for (int i = 0; i < 20; ++i)
        second.AddStrength(300);
    EXPECT_EQ(second.GetShips(), CPiratesIsland::MAX_SHIPS);
    EXPECT_EQ(second.GetCannons(), CPiratesIsland::MAX_CANNONS);
    // CountCannons reports at most ten whatever the stored number, so 12 reads as 10, while 3 and
    // 0 come back unchanged.
    second.SetCannons(12);
    EXPECT_EQ(second.CountCannons(), 10);
    second.SetCannons(3);
    EXPECT_EQ(second.CountCannons(), 3);
    second.SetCannons(0);
    EXPECT_EQ(second.CountCannons(), 0);

    CPiratesIsland& third = *g_Islands.Get(CreatePirateIsland());
    // A delay is used up before strength grows: of 100, the 30 added leave 70, and the strength
    // stays 0.
    third.SetDelayStrength(100);
    third.AddStrength(30);
    EXPECT_EQ(third.GetStrength(), 0u);
    EXPECT_EQ(third.GetDelayStrength(), 70);

    // Nothing grows while pirates are off.
    GetGameGlobals().flags &= ~CGameGlobals::PIRATES;
    // The 500 is more than the 70 of delay still open, so the delay cannot take it all in; the
    // strength must stay at 0 because of the flag.
    third.AddStrength(500);
    EXPECT_EQ(third.GetStrength(), 0u);
}

TEST_F(Islands, AnIslandBecomesActiveAbove170AndTwiceItsSlot)
{
    const CIslandHandle h = CreatePirateIsland();
    CPiratesIsland& island = *g_Islands.Get(h);
    // The threshold depends on the slot the island was given, so it is worked out from the handle:
    // slot 0 needs more than 170, slot 3 more than 176. The comparison is strict, hence inactive
    // at the threshold and active one above.
    const std::uint32_t threshold = 170 + 2 * h.GetSlotIndex();
    island.SetStrength(threshold);
    EXPECT_FALSE(island.IsActive());
    island.SetStrength(threshold + 1);
    EXPECT_TRUE(island.IsActive());
    // The strength is still above the threshold here; the switch for pirates overrides it.
    GetGameGlobals().flags &= ~CGameGlobals::PIRATES;
    EXPECT_FALSE(island.IsActive());
}

TEST_F(Islands, ThirtyNamesInUseStartTheNamesAgain)
{
    // All thirty name bits are set, so no name is free. The pick must then clear the mask and
    // leave only its own bit.
    g_Islands.nameMask = (1u << 30) - 1;
    const std::uint8_t pick = PickPirateName();
    EXPECT_LT(pick, 30);
    EXPECT_EQ(g_Islands.nameMask, 1u << pick);
    // Only bit 17 is free, which forces the result whatever way a free name is chosen.
    g_Islands.nameMask = ((1u << 30) - 1) & ~(1u << 17);
    EXPECT_EQ(PickPirateName(), 17);
}

TEST_F(Islands, BootyUnloadedGrowsTheIslandAndItsShipsWait)
{
    AddDemoTowns(1);
    const CIslandHandle h = CreatePirateIsland();
    CPiratesIsland& island = *g_Islands.Get(h);
    const MapPos p = island.GetPosition();
    CKonvoi* pirate =
        CConvoyCreate::NewKonvoiAtSea(p.x, p.y, CreateSchiff(towns[0], CHaendlerHandle(), 3), CONVOY_MILITARY, 1);
    ASSERT_NE(pirate, nullptr);
    // The handle is kept because unloading dissolves the convoy. After that the pointer must not
    // be used, and only the handle can show that the convoy is gone.
    const CConvoyHandle ph = pirate->GetHandle();
    // Goods 2 and 18 count as booty and 19 does not: 60 + 35 = 95 received, and a tenth of it,
    // rounded down, gives a strength of 9. Counting the 500 as well would make it 59.
    pirate->Goods[2] = 60;
    pirate->Goods[18] = 35;
    pirate->Goods[19] = 500;  // not booty
    // This convoy was not launched from the island, so the test enters it by hand in both lists:
    // Convoys, which a launch fills, and LyingConvoys, which a pirate coming home joins.
    island.Convoys.Add(ph);
    island.LyingConvoys.Add(ph);
    island.UnloadConvoys();
    EXPECT_EQ(island.GetGoodsReceived(), 95u);
    EXPECT_EQ(island.GetStrength(), 9u);
    EXPECT_EQ(ph.Resolve(), nullptr);
    // The convoy's one ship outlives it and now waits at the island, so the ship counter stays at
    // 1 although no convoy is left.
    EXPECT_EQ(island.GetPlaces().HarbourShips.GetCount(), 1);
    EXPECT_EQ(island.GetShips(), 1);
    EXPECT_EQ(island.Convoys.GetCount(), 0);
}

TEST_F(Islands, SavedIslandsReadBackByteIdenticallyAtTheirPositions)
{
    // Level 7 gives five islands, the count expected again after the load.
    EnsurePirateIslandCount(7);
    CPiratesIsland& grown = *g_Islands.GetFirst();
    grown.AddStrength(260);
    // Set after the growth: a delay of 12 set first would have taken its part of the 260.
    grown.SetDelayStrength(12);
    const std::vector<std::uint8_t> first = Saved();
    std::vector<MapPos> positions;
    for (CPiratesIsland* i = g_Islands.GetFirst(); i != nullptr; i = g_Islands.GetNext(i->GetHandle()))
        positions.push_back(i->GetPosition());
    // Positions and mask are copied out now, as the reset below clears the islands they come from.
    const std::uint32_t mask = g_Islands.nameMask;

    // The load comes from a reset: the tables are loaded afresh, nothing reserved.
    ResetPirateIslands();
    for (std::uint16_t i = 0; i < 8; ++i)
        ASSERT_EQ(CSchatzPosTable::Of(CSchatzPosTable::PIRATE_APPROACH).Entry(i).uses, 0) << i;
    CMemStream in(first.data(), std::uint32_t(first.size()));
    ReadPirateIslands(in, NSimFixtures::VERSION);
    EXPECT_EQ(g_Islands.nameMask, mask);
    std::size_t k = 0;
    // The islands are compared in walking order, so a load must restore their order as well as
    // their positions. The check on k stops an extra island from indexing past the saved
    // positions.
    for (CPiratesIsland* i = g_Islands.GetFirst(); i != nullptr; i = g_Islands.GetNext(i->GetHandle()), ++k) {
        ASSERT_LT(k, positions.size());
        EXPECT_EQ(i->GetPosition(), positions[k]);
        EXPECT_TRUE(i->IsLinked());
    }
    EXPECT_EQ(k, 5u);
    // Saving again covers what was not compared above, such as the strength and the delay of the
    // grown island.
    EXPECT_EQ(first, Saved());
}

TEST_F(Islands, ABadIslandBlockIsRefusedAndLeavesNoIsland)
{
    EnsurePirateIslandCount(3);
    g_Islands.GetFirst()->AddStrength(120);
    const std::vector<std::uint8_t> bytes = Saved();
    // The first island is written on its own to find where its block lies in the full save. This
    // has to happen before the reset, while the island still exists.
    const std::vector<std::uint8_t> block = WriteTwoPass([](CMemStream& s) { g_Islands.GetFirst()->MemoryWrite(s); });
    const auto at = std::search(bytes.begin(), bytes.end(), block.begin(), block.end());
    ASSERT_NE(at, bytes.end());
    // The house-map flag is the last byte of the block: a block of 10 bytes found at offset 4
    // would have it at 4 + 10 - 1 = 13.
    const std::size_t houseMapByte = std::size_t(at - bytes.begin()) + block.size() - 1;
    ResetPirateIslands();
    // The save is cut at 0, 7, 14 and so on, so the stream ends at many different places. There is
    // no reset between the cuts: each refused load must itself leave no island and no name bit,
    // and the next cut starts from that state.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        CMemStream part(bytes.data(), std::uint32_t(cut));
        EXPECT_EQ(LoadRefusal([&] { ReadPirateIslands(part, NSimFixtures::VERSION); }), ShortStreamRefusal()) << cut;
        EXPECT_EQ(g_Islands.GetFirst(), nullptr) << cut;
        EXPECT_EQ(g_Islands.nameMask, 0u);
    }
    // The house-map byte (an island block's last) may be 0 or 1 only.
    std::vector<std::uint8_t> bad = bytes;
    // A single byte differs from a save that is otherwise complete, so the refusal can only come
    // from this value and not from a short stream.
    bad[houseMapByte] = 2;
    CMemStream in(bad.data(), std::uint32_t(bad.size()));
    try {
        ReadPirateIslands(in, NSimFixtures::VERSION);
        ADD_FAILURE() << "house-map byte 2 was read";
    } catch (const CLoadExeption& e) {
        // File and line of the exception tell which check refused the block. The number is tied to
        // the place of that check in the loader's source, so it has to follow when that code
        // moves.
        EXPECT_STREQ(e.GetFile(), "piratesisland");
        EXPECT_EQ(e.GetLine(), 346);
    }
    EXPECT_EQ(g_Islands.GetFirst(), nullptr);
}

// An island's building map whose memory cannot be had is refused, and the island reading it
// keeps none, not even the map it had.
TEST_F(Islands, ABuildingMapThatCannotBeHadIsRefused)
{
    CPiratesIsland* made = g_Islands.Get(CreatePirateIsland());
    ASSERT_NE(made, nullptr);
    CPiratesIsland& island = *made;
    // Makes the building map, so that the block written next contains one and reading it has to
    // allocate one.
    ASSERT_NE(island.AccessBauplatz(), nullptr);
    const std::vector<std::uint8_t> block = WriteTwoPass([&island](CMemStream& s) { island.MemoryWrite(s); });
    // The same island under a second name: the block is read back into the island that already has
    // a map, which shows that the old map does not survive the refusal.
    CPiratesIsland& other = island;
    CMemStream in(block.data(), std::uint32_t(block.size()));
    {
        // Makes allocations of the map's size fail until the end of this block. The write that
        // follows stands outside it, so its own allocations are not touched.
        const auto fail = CFailAllocations::OfSize(sizeof(CHouseMap));
        EXPECT_EQ(LoadRefusal([&] { other.MemoryRead(in, NSimFixtures::VERSION); }),
                  (SLoadRefusal{CPiratesIsland::MODULE, 339}));
        // One failed allocation shows that the refusal came from the map and not from some other
        // error in the stream.
        EXPECT_EQ(fail.Fired(), 1u);
    }
    const std::vector<std::uint8_t> after = WriteTwoPass([&other](CMemStream& s) { other.MemoryWrite(s); });
    // back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), 0) << "no building map";
}

namespace {

// Waiting ships of a type at the island: n ready (state 7) and r under repair (state 8).
void AddWaiting(CPiratesIsland& island, std::uint8_t type, int n, std::uint32_t state)
{
    for (int i = 0; i < n; ++i) {
        const CSchiffHandle h = CreateSchiff(CStadtHandle(), CHaendlerHandle(), type);
        // A waiting ship needs both entries: its own location, which is the island with the state,
        // and its place in the island's HarbourShips. The state decides whether it counts as ready
        // for a launch.
        g_Ships.Get(h)->SetLocationRaw(island.GetHandle().GetValue(), state);
        island.GetPlaces().HarbourShips.Add(h);
    }
}

// A pirate launched with three ships from a new island of strength 500.
CKonvoi* LaunchedPirate(CPiratesIsland*& island)
{
    // Hands the island back through the reference and returns its first convoy, or null if nothing
    // was launched, so callers must check the pointer. A strength of 500 is well above the
    // activity threshold of a low slot, and three ready ships with none in repair are just enough
    // to sail.
    island = g_Islands.Get(CreatePirateIsland());
    island->SetStrength(500);
    AddWaiting(*island, 4, 3, SHIPSTATE_ISLAND);
    island->LaunchConvoy();
    return island->Convoys.IsEmpty() ? nullptr : CConvoyHandle(*island->Convoys.begin()).Resolve();
}

}  // namespace

TEST_F(Islands, ALaunchNeedsThreeReadyShipsOrFourBesideARepair)
{
    AddDemoTowns(4);
    // Three ready ships sail alone, but with one in repair four are needed. A convoy takes six at
    // most, so the seventh stays behind, and in each launched case one ship fewer than the convoy
    // has is a battleship.
    const struct {
        const char* label;
        int ready, repairing;
        int ships, battleShips;
    } cases[] = {
        {"two ready", 2, 0, 0, 0},
        {"three ready, one in repair", 3, 1, 0, 0},
        {"four ready, one in repair", 4, 1, 4, 3},
        {"three ready", 3, 0, 3, 2},
        {"seven ready", 7, 0, 6, 5},
    };
    for (const auto& c : cases) {
        ResetPirateIslands();
        const CIslandHandle h = CreatePirateIsland();
        CPiratesIsland& island = *g_Islands.Get(h);
        island.SetStrength(500);
        AddWaiting(island, 4, c.ready, SHIPSTATE_ISLAND);
        AddWaiting(island, 4, c.repairing, SHIPSTATE_ISLANDREP);
        island.LaunchConvoy();
        const CKonvoi* convoy = island.Convoys.IsEmpty() ? nullptr : CConvoyHandle(*island.Convoys.begin()).Resolve();
        if (c.ships == 0) {
            EXPECT_EQ(convoy, nullptr) << c.label;
            // Where no launch is expected there is no convoy, and the checks below would go
            // through a null pointer.
            continue;
        }
        ASSERT_NE(convoy, nullptr) << c.label;
        EXPECT_EQ(convoy->ShipCount, c.ships) << c.label;
        int battle = 0;
        for (const CSchiffHandle& s : convoy->Ships)
            battle += s.Resolve() != nullptr && s.Resolve()->IsBattleShip() ? 1 : 0;
        EXPECT_EQ(battle, c.battleShips) << c.label;
        EXPECT_EQ(convoy->Type, std::uint32_t(CONVOY_PIRATE));
        EXPECT_EQ(convoy->GetOwnerIsland(), h);
        // 63 is 0x3f, the same six low bits that a new island carries in its flags.
        EXPECT_EQ(convoy->HostileMask, 63) << "the island's hostility";
        EXPECT_EQ(convoy->Arms[5], std::int16_t(convoy->GunPlaces)) << c.label;
        EXPECT_EQ(convoy->Crew, convoy->MaxCrew) << c.label;
        EXPECT_TRUE(convoy->IsOnMap());
        // Ships that sail must leave the harbour list: 4 + 1 - 4 leaves the one in repair, 7 + 0 -
        // 6 the seventh.
        EXPECT_EQ(island.GetPlaces().HarbourShips.GetCount(), c.ready + c.repairing - c.ships) << c.label;
    }
}

TEST_F(Islands, AnInactiveIslandLaunchesNothing)
{
    AddDemoTowns(1);
    CPiratesIsland& island = *g_Islands.Get(CreatePirateIsland());
    // At 170 an island is inactive in every slot, as the threshold starts there and must be
    // exceeded. Five ready ships would otherwise be enough, so only the inactivity holds them
    // back.
    island.SetStrength(170);
    AddWaiting(island, 4, 5, SHIPSTATE_ISLAND);
    island.LaunchConvoy();
    EXPECT_TRUE(island.Convoys.IsEmpty());
}

TEST_F(Islands, AutomaticDiscoveryWaitsLessForAStrongerIsland)
{
    const CIslandHandle h = CreatePirateIsland();
    CPiratesIsland& island = *g_Islands.Get(h);
    int known = 0;
    // Counts over both islands of this test, so one signal for each discovery makes 2 at the end.
    sigc::connection c = IslandKnownSignal.connect([&](CIslandHandle) { ++known; });
    island.SetStrength(5000);
    island.AutoDiscover();
    EXPECT_TRUE(island.IsKnown()) << "strength above 1000: at once";
    EXPECT_EQ(known, 1);

    ResetPirateIslands();
    CPiratesIsland& weak = *g_Islands.Get(CreatePirateIsland());
    weak.AddStrength(200);  // active now, at this time
    const std::uint32_t since = weak.GetActiveSince();
    weak.SetStrength(0);
    weak.SetStrength(200);  // 200 - 200 / 50 = 196 days
    // A day is 256 units of game time. The wait has to be exceeded, not just reached: at 196 days
    // the island is still unknown, at 197 it is found.
    g_Welt.SetTime(since + 196 * 256);
    weak.AutoDiscover();
    EXPECT_FALSE(weak.IsKnown()) << "196 days: not yet";
    g_Welt.SetTime(since + 197 * 256);
    weak.AutoDiscover();
    EXPECT_TRUE(weak.IsKnown());
    EXPECT_EQ(known, 2);
    // The handler holds a reference to the local counter, which ends with this test, so it must
    // not stay connected to the global signal.
    c.disconnect();
}

TEST_F(Islands, APirateGoesHomeWhenWornAndEntersItsIsland)
{
    AddDemoTowns(6);
    CPiratesIsland* launched = nullptr;
    CKonvoi* launchedPirate = LaunchedPirate(launched);
    ASSERT_NE(launchedPirate, nullptr);
    CPiratesIsland& island = *launched;
    CKonvoi& pirate = *launchedPirate;
    // Taken while the convoy exists; UnloadConvoys dissolves it at the end, and only the handle
    // may be asked after that.
    const CConvoyHandle ph = pirate.GetHandle();
    // Fit (condition 90 and more): it picks a town of a hostile nation and sails.
    pirate.PirateDecide();
    ASSERT_NE(pirate.TradeDestTown.Resolve(), nullptr);
    EXPECT_NE(pirate.GetWay(), nullptr);
    EXPECT_EQ(pirate.TradePhase, 3);
    // Worn (condition 89): home, hostility off.
    for (const CSchiffHandle& s : pirate.Ships)
        if (CSchiff* ship = s.Resolve())
            ship->SetHull(ship->GetMaxHull() / 100 * 89);
    // Condition does not follow the hulls by itself here: this call brings the damage into it, and
    // PirateDecide would otherwise still see a fit convoy.
    pirate.UpdateDerived();
    ASSERT_LT(pirate.Condition, 90);
    pirate.PirateDecide();
    EXPECT_EQ(pirate.HostileMask, 0);
    EXPECT_EQ(pirate.TradePhase, 0);
    EXPECT_EQ(pirate.GetWayEnd(), island.GetPosition());
    // At the island it enters it and its booty is taken in.
    pirate.SetPos(island.GetPosition().x, island.GetPosition().y);
    pirate.Goods[3] = 40;
    pirate.PirateDecide();
    EXPECT_EQ(pirate.State, std::uint32_t(SHIPSTATE_ISLAND));
    EXPECT_FALSE(pirate.IsOnMap());
    EXPECT_EQ(island.LyingConvoys.GetCount(), 1);
    // Read before unloading, so the check sees only what the booty adds: 40 / 10 = 4.
    const std::uint32_t strength = island.GetStrength();
    island.UnloadConvoys();
    EXPECT_EQ(ph.Resolve(), nullptr);
    EXPECT_EQ(island.GetStrength(), strength + 4);
    EXPECT_EQ(island.GetPlaces().HarbourShips.GetCount(), 3);
}

TEST_F(Islands, AnIslandWithoutShipsIsDestroyedAndItsConvoysGo)
{
    AddDemoTowns(4);
    const CIslandHandle h = CreatePirateIsland();
    CPiratesIsland& island = *g_Islands.Get(h);
    int removed = 0;
    sigc::connection c = IslandRemovedSignal.connect([&](CIslandHandle r) { removed += r == h ? 1 : 0; });
    // Without a ship the island is destroyed inside this call, so the reference is dead afterwards
    // and the rest is checked through the handle.
    EXPECT_FALSE(island.CheckAlive());
    EXPECT_EQ(h.Resolve(), nullptr);
    EXPECT_EQ(removed, 1);

    CPiratesIsland& second = *g_Islands.Get(CreatePirateIsland());
    const CIslandHandle h2 = second.GetHandle();
    second.SetStrength(500);
    AddWaiting(second, 4, 4, SHIPSTATE_ISLAND);
    second.LaunchConvoy();
    ASSERT_FALSE(second.Convoys.IsEmpty());
    // Kept before Destroy, as the island's convoy list can no longer be read once the island is
    // gone.
    const CConvoyHandle ph = CConvoyHandle(*second.Convoys.begin());
    EXPECT_TRUE(second.CheckAlive());
    second.Destroy();
    EXPECT_EQ(h2.Resolve(), nullptr);
    EXPECT_EQ(ph.Resolve(), nullptr) << "its convoys are dissolved";
    EXPECT_EQ(g_Ships.GetFirst(), nullptr) << "and every ship is gone";
    c.disconnect();
}

TEST_F(Islands, TrimmingKeepsThirtyShipsCuttingThePlentifulTypesFirst)
{
    AddDemoTowns(1);
    CPiratesIsland& island = *g_Islands.Get(CreatePirateIsland());
    island.SetStrength(500);
    // 29 waiting ships: nothing happens.
    AddWaiting(island, 4, 29, SHIPSTATE_ISLAND);
    island.TrimShips();
    EXPECT_EQ(island.GetPlaces().HarbourShips.GetCount(), 29);
    // 20 of type 4 (kept up to 30) and 16 of type 16 (kept up to 200), 5 of type 0 (kept up to
    // 2): the types are cut from 17 down while more than 30 wait, each not below its keep.
    ResetPirateIslands();
    CPiratesIsland& second = *g_Islands.Get(CreatePirateIsland());
    // 20 + 5 + 6 = 31, one ship too many. Type 4 is below its keep of 30 and is left alone; type 1
    // comes next on the way down and gives one ship, which makes 30. Type 0 keeps all five,
    // although it is above its keep of 2, because the cutting has stopped by then.
    AddWaiting(second, 4, 20, SHIPSTATE_ISLAND);
    AddWaiting(second, 0, 5, SHIPSTATE_ISLAND);
    AddWaiting(second, 1, 6, SHIPSTATE_ISLAND);
    second.TrimShips();
    // One counter for each ship type from 0 to 17.
    int perType[18] = {};
    for (const CObjectHandle h : second.GetPlaces().HarbourShips)
        ++perType[CSchiffHandle(h).Resolve()->GetShipType()];
    EXPECT_EQ(perType[4], 20);
    EXPECT_EQ(perType[1], 5) << "type 1 gives one ship (keep 2) until 30 are left";
    EXPECT_EQ(perType[0], 5);
    // Sets the counter that GetShips returns; with no convoy out it is just the 30 ships still
    // waiting.
    second.CountShips();
    EXPECT_EQ(second.GetShips(), 30);
}

TEST_F(Islands, CountsAtTheIslandGiveAConvoyPerFiveWaitingShips)
{
    AddDemoTowns(4);
    CPiratesIsland& island = *g_Islands.Get(CreatePirateIsland());
    island.SetStrength(500);
    AddWaiting(island, 4, 9, SHIPSTATE_ISLAND);
    island.LaunchConvoy();  // a convoy of six ships goes out
    ASSERT_EQ(island.Convoys.GetCount(), 1);
    std::uint16_t convoys = 0, ships = 0;
    island.CountAtIsland(convoys, ships);
    // Six of the nine sailed, so three are left waiting.
    EXPECT_EQ(ships, 3);
    EXPECT_EQ(convoys, 1) << "three waiting ships make one convoy";
    island.CountConvoys(convoys, ships);
    // The convoy at sea comes on top of the one the waiting ships would make: 1 + 1 = 2 convoys
    // and 3 + 6 = 9 ships.
    EXPECT_EQ(convoys, 2);
    EXPECT_EQ(ships, 9);
}

TEST_F(Islands, TheStyleNationFollowsTheNameOrThePlayersTown)
{
    AddDemoTowns(2);
    CPiratesIsland& island = *g_Islands.Get(CreatePirateIsland());
    const struct {
        std::uint8_t name, nation;
    } cases[] = {{0, 1}, {1, 0}, {10, 3}, {24, 3}, {28, 1}, {29, 0}, {30, 0}};
    for (const auto& c : cases) {
        // The name is set directly, so one island serves all cases. Names run from 0 to 29; 30
        // lies just past them and must still give a valid nation, 0.
        island.NameIndex = c.name;
        EXPECT_EQ(island.GetStyleNation(), c.nation) << "name " << int(c.name);
    }
}

TEST_F(Islands, ThePlayersIslandPaysItsShareAndRewards)
{
    AddDemoTowns(2);
    // The player's convoy at sea near the first pirate position.
    CKonvoi* convoy = CConvoyCreate::NewKonvoiAtSea(3100, 120, CreateSchiff(towns[0], player, 4), CONVOY_PLAYER, 5);
    ASSERT_NE(convoy, nullptr);
    ASSERT_EQ(convoy->GetOwnerTrader(), player);
    // Founding the island replaces the captain, so the old one has to be remembered beforehand.
    const CCaptainHandle oldCaptain = convoy->Captain;
    const CIslandHandle h = FoundPlayerPirateIsland(convoy->GetHandle(), towns[1], 0xff, 150, 3, 7);
    CPiratesIsland* island = h.Resolve();
    ASSERT_NE(island, nullptr);
    EXPECT_TRUE(island->IsPlayerIsland());
    EXPECT_EQ(island->GetPosition(), MapPos(3100, 100)) << "the free approach point within 200 units";
    EXPECT_EQ(island->GetTown(), towns[1]);
    // The call asked for 150, so the share is held to 100 at most.
    EXPECT_EQ(island->GetBootySharePercent(), 100);
    EXPECT_EQ(island->GetFlags() & 0x3fu, 0x3fu);
    EXPECT_EQ(island->NameIndex, 7);
    EXPECT_EQ(convoy->Type, std::uint32_t(CONVOY_PIRATE_SPARING));
    EXPECT_EQ(convoy->GetOwnerIsland(), h);
    EXPECT_EQ(convoy->Crew, convoy->MaxCrew);
    EXPECT_FALSE(convoy->Captain == oldCaptain) << "a new captain";
    EXPECT_EQ(convoy->GetWayEnd(), island->GetPosition());
    EXPECT_EQ(island->GetStyleNation(), g_Towns.Get(towns[1])->GetNation());
    EXPECT_TRUE(island->IsActive());

    CTraderAccount& account = g_Traders.Get(player)->GetAccount();
    account.Init(100000, 1);
    const std::int32_t money = account.GetBalance();
    // Units given with false are only stored, and the balance must not move.
    island->AddRewardUnits(3, false);
    EXPECT_EQ(account.GetBalance(), money);
    const std::int32_t rank = g_Traders.Get(player)->GetRank();
    island->AddRewardUnits(2, true);
    // The second call pays the three stored units along with its own two. At rank 0 a unit is
    // worth 100, so five give 500; at rank 2 it is 160, and they give 800.
    EXPECT_EQ(account.GetBalance(), money + (rank * 30 + 100) * 5);
    EXPECT_EQ(island->GetRewardUnits(), 0);
    island->PayBootyToPlayer();
    EXPECT_EQ(island->GetBootyPaid(), 0u);
}

TEST_F(Islands, TheBootyValueGrowsWithTheRootOfTheStrength)
{
    AddDemoTowns(1);
    CPiratesIsland& island = *g_Islands.Get(CreatePirateIsland());
    island.SetStrength(400);
    const std::int32_t rank = g_Traders.Get(player)->GetRank();
    // The root of 400 is 20, so at rank 0 the value is 20 * 500 * 5 = 50000. The rank is halved as
    // an integer, so ranks 0 and 1 give the same. The raw value has 32 fraction bits, hence the
    // shift, and the product is 64 bits wide from its first factor to hold it.
    EXPECT_EQ(island.GetBootyValue().GetRaw(), (std::int64_t(20) * 500 * (rank / 2 + 5)) << 32);
}

TEST_F(Islands, TheSiteMapIsMadeOnFirstAccessWithHousesByTheForces)
{
    AddDemoTowns(1);
    CPiratesIsland& island = *g_Islands.Get(CreatePirateIsland());
    std::uint8_t x = 0, y = 0;
    // Before the map exists there are no tower sites, and 255 in both coordinates stands for none.
    island.GetTowerSite(0, x, y);
    EXPECT_EQ(x, 255);
    EXPECT_EQ(y, 255);
    island.AddStrength(600);  // three cannons, a fleet, forces above 900
    ASSERT_EQ(island.GetCannons(), 3);
    CHouseMap* map = island.AccessBauplatz();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(island.AccessBauplatz(), map) << "made once";
    // One house for each full 111 of force, 16 at most: a force of 1000 gives 9, and from 1776 on
    // it stays at 16.
    const std::uint32_t wanted = std::min<std::uint32_t>(island.GetForceValue() / 111, 16);
    EXPECT_EQ(island.GetHouses(), wanted);
    int cannons = 0, yards = 0, houses = 0;
    for (const CHouse* h = island.GetBuildings().GetFirst(); h != nullptr;
         h = island.GetBuildings().GetNext(h->GetHandle())) {
        if (h->GetType() == CPiratesIsland::CANNON_TYPE) {
            ++cannons;
            // A cannon's stage is the number of its tower site, so map and building must agree on
            // the coordinates.
            EXPECT_EQ(h->GetX(), map->GetTowerSiteX(h->GetStage()));
            EXPECT_EQ(h->GetY(), map->GetTowerSiteY(h->GetStage()));
        }
        yards += h->GetType() == 28 ? 1 : 0;
        houses += h->GetType() == 16 || h->GetType() == 17 ? 1 : 0;
        EXPECT_TRUE(h->IsComplete());
    }
    EXPECT_EQ(cannons, 3);
    EXPECT_EQ(yards, 1);
    EXPECT_EQ(houses, int(wanted));
    island.GetTowerSite(0, x, y);
    EXPECT_EQ(x, map->GetTowerSiteX(0));
    // The map is saved with the island and read back to the same bytes.
    const std::vector<std::uint8_t> first = Saved();
    CMemStream in(first.data(), first.size());
    // There is no reset first, so the load must replace the islands that exist; added to them,
    // they would change the bytes. The island and map taken above belong to the state before this
    // call and are not used after it.
    ReadPirateIslands(in, 1089);
    EXPECT_EQ(Saved(), first);
}

namespace {

// What an island lays into the town view.
struct CLayoutLog : ITownLayout {
    // The calls in the order they arrive, written as text so that two lists can be compared whole.
    std::vector<std::string> calls;
    bool PlaceObject(int c, int r, int code, int variant, int owner) override
    {
        calls.push_back("place " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(code) + " " +
                        std::to_string(variant) + " " + std::to_string(owner));
        return true;
    }
    // Clearing and street painting are logged as well, so either of them would make the list
    // differ from the expected one, which contains neither.
    void ClearTileArea(int, int, int, int, bool, int) override { calls.push_back("clear"); }
    void PaintStreet(int, int, int, int) override { calls.push_back("street"); }
    void SetBuildProgressAt(int c, int r, int built, int total, int) override
    {
        calls.push_back("progress " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(built) + "/" +
                        std::to_string(total));
    }
};

}  // namespace

// The island shows each of its buildings in the town view by its view code and stage, finished,
// as the town's own; before its site map exists it shows nothing.
TEST_F(Islands, TheIslandLaysItsBuildingsIntoTheTownView)
{
    AddDemoTowns(1);
    CPiratesIsland& island = *g_Islands.Get(CreatePirateIsland());
    island.AddStrength(600);
    CLayoutLog before;
    island.LayOut(before);
    EXPECT_TRUE(before.calls.empty());
    ASSERT_NE(island.AccessBauplatz(), nullptr);
    std::vector<std::string> expected;
    for (const CHouse* h = island.GetBuildings().GetFirst(); h != nullptr;
         h = island.GetBuildings().GetNext(h->GetHandle())) {
        // A building with view code 0 has nothing to show, so it is expected to cause no call at
        // all.
        if (NBuildings::GetViewCode(h->GetType()) == 0)
            continue;
        const std::string at = std::to_string(h->GetX()) + "," + std::to_string(h->GetY());
        expected.push_back("place " + at + " " + std::to_string(NBuildings::GetViewCode(h->GetType())) + " " +
                           std::to_string(h->GetStage()) + " 0");
        // Progress must follow right after the placing of the same building, with 100 of 100 for a
        // finished one.
        expected.push_back("progress " + at + " 100/100");
    }
    CLayoutLog log;
    island.LayOut(log);
    // Two calls for each of at least five buildings; without this the comparison below would also
    // pass with two empty lists.
    EXPECT_GE(expected.size(), 2u * 5u) << "three cannons, a shipyard and houses";
    EXPECT_EQ(log.calls, expected);
}

TEST_F(Islands, TheShipCounterFollowsAConvoyThatLosesShipsAndSurvivesASave)
{
    AddDemoTowns(4);
    CPiratesIsland& island = *g_Islands.Get(CreatePirateIsland());
    island.SetStrength(500);
    AddWaiting(island, 4, 4, SHIPSTATE_ISLAND);
    AddWaiting(island, 4, 1, SHIPSTATE_ISLANDREP);
    island.LaunchConvoy();
    ASSERT_FALSE(island.Convoys.IsEmpty());
    CKonvoi& convoy = *CConvoyHandle(*island.Convoys.begin()).Resolve();
    ASSERT_EQ(convoy.ShipCount, 4);
    EXPECT_EQ(island.GetShips(), 5) << "four at sea, one waiting";

    // A ship wrecked in a fight: the counter drops with it, with no growth step in between.
    convoy.Ships[0].Resolve()->Destroy();
    ASSERT_EQ(convoy.ShipCount, 3);
    EXPECT_EQ(island.GetShips(), 4);

    // The waiting ship joins the convoy: the sum stays; it leaves the island's hold: one less.
    const CSchiffHandle waiting(*island.GetPlaces().HarbourShips.begin());
    // Joining must take the ship out of the harbour count as it enters the convoy's: 3 + 1 before
    // and 4 + 0 after, never counted twice.
    ASSERT_TRUE(convoy.AddShip(waiting));
    EXPECT_EQ(island.GetShips(), 4);
    convoy.RemoveShip(waiting);
    // A removed ship does not go back to the harbour list, so it belongs to neither side and the
    // sum falls to three. Adding it again restores four for the save.
    EXPECT_EQ(island.GetShips(), 3);
    convoy.AddShip(waiting);

    // The counter written is the one a load derives: save, load and save again match.
    const std::vector<std::uint8_t> first = Saved();
    ResetPirateIslands();
    CSchatzPosTable::ResetAll();
    // The same points in the same order as in the fixture, because the saved islands must find
    // their positions again under the same index.
    const MapPos points[8] = {{3100, 100},  {820, 660},  {1540, 660},  {2700, 700},
                              {3220, 1180}, {460, 1300}, {2340, 1340}, {1300, 1580}};
    for (std::uint8_t i = 0; i < 8; ++i) {
        CSchatzPosTable::Of(CSchatzPosTable::PIRATE_APPROACH).Add(points[i], std::uint8_t(1 + i % 4));
        CSchatzPosTable::Of(CSchatzPosTable::PIRATE_HIDEOUT)
            .Add(MapPos(points[i].x + 10, points[i].y), std::uint8_t(1 + i % 4));
    }
    CMemStream in(first.data(), std::uint32_t(first.size()));
    ReadPirateIslands(in, NSimFixtures::VERSION);
    ASSERT_NE(g_Islands.GetFirst(), nullptr);
    // The convoy was not part of the reset and still sails with its four ships, so the loaded
    // island must find it again to arrive at this number.
    EXPECT_EQ(g_Islands.GetFirst()->GetShips(), 4);
    EXPECT_EQ(first, Saved());

    // The convoy's last ships go down: only the ships at home are left to count.
    CPiratesIsland& loaded = *g_Islands.GetFirst();
    // Walks over a copy, because a ship that is destroyed leaves its convoy and so changes the
    // list being read.
    for (const CSchiffHandle h : std::vector<CSchiffHandle>(std::begin(convoy.Ships), std::end(convoy.Ships)))
        if (CSchiff* s = h.Resolve())
            s->Destroy();
    EXPECT_EQ(convoy.ShipCount, 0);
    // The ship that once waited had joined the convoy, so nothing is left at home either and the
    // count is 0.
    EXPECT_EQ(loaded.GetShips(), 0);
}

// A pirate sails out only fit: condition 90 or more, nine guns in ten of its places, eight
// sailors in ten of its battle crew and at most 95 in 100 of its hold laden. Each rule is tried
// at its edge, one below and one above, with the others at their edges.
TEST_F(Islands, APiratesFitnessIsTriedAtTheEdgeOfEachRule)
{
    AddDemoTowns(6);
    CPiratesIsland* launched = nullptr;
    CKonvoi* launchedPirate = LaunchedPirate(launched);
    ASSERT_NE(launchedPirate, nullptr);
    CPiratesIsland& island = *launched;
    CKonvoi& pirate = *launchedPirate;
    const MapPos start = pirate.GetPosition();
    // Launched: at the island, out on its way (phase 3), so that it does not enter it again.
    const std::uint8_t phase = 3;
    // With ten places nine guns are just enough, with a battle crew of ten eight sailors, and 95
    // laden of 100 is the last load allowed. The last case sets zero guns on zero places: nine
    // tenths of nothing would be met, yet a convoy without gun places must count as unfit.
    const struct {
        const char* what;
        std::uint8_t condition, guns, places;
        std::uint16_t crew, battleCrew, load, capacity;
        bool fit;
    } cases[] = {
        {"every rule at its edge", 90, 9, 10, 8, 10, 95, 100, true},
        {"condition one below", 89, 9, 10, 8, 10, 95, 100, false},
        {"condition one above", 91, 9, 10, 8, 10, 95, 100, true},
        {"a gun short", 90, 8, 10, 8, 10, 95, 100, false},
        {"a gun more", 90, 10, 10, 8, 10, 95, 100, true},
        {"a sailor short", 90, 9, 10, 7, 10, 95, 100, false},
        {"a sailor more", 90, 9, 10, 9, 10, 95, 100, true},
        {"one more laden", 90, 9, 10, 8, 10, 96, 100, false},
        {"one less laden", 90, 9, 10, 8, 10, 94, 100, true},
        {"no gun places", 90, 0, 0, 8, 10, 95, 100, false},
    };
    for (const auto& c : cases) {
        // One convoy serves all cases, so position, phase and target are put back each time; the
        // decision before may have changed them.
        pirate.SetPos(start.x, start.y);
        pirate.TradePhase = phase;
        pirate.TradeDestTown = CStadtHandle();
        // The derived values are written directly, without UpdateDerived, so that each can stand
        // at its edge whatever the real ships would give.
        pirate.Condition = c.condition;
        pirate.BattleGuns = c.guns;
        pirate.BattleGunPlaces = c.places;
        pirate.Crew = c.crew;
        pirate.BattleCrew = c.battleCrew;
        // The launch filled this up to the gun places; at zero, that stock stays out of the case.
        pirate.Arms[5] = 0;
        pirate.Load = c.load;
        pirate.Capacity = c.capacity;
        pirate.PirateDecide();
        // An unfit pirate falls back to phase 0. A fit one keeps the 3 it was given, which alone
        // would not show a decision, so the end of its way is checked too.
        EXPECT_EQ(pirate.TradePhase, c.fit ? 3 : 0) << c.what;
        // Fit, it lies in wait off a hostile town; else it goes home.
        EXPECT_EQ(pirate.GetWayEnd() == island.GetPosition(), !c.fit) << c.what;
    }
}
