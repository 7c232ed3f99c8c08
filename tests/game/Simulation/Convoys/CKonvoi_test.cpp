/*
 * Exercises ships and convoys against the live global pools: speed rules, creation through the
 * factory, captains, rank limits, town admission, tasks, arrival events and savegame blocks.
 * Ship-only cases clear the ship pool themselves, while the convoy cases share a fixture that
 * builds a small island sea with one town, a player and a computer trader. Convoys come from the
 * factory functions and are then observed through handles, the lists of their owners and towns,
 * and globally installed delivery functions, lookups and signals. Because that state is global, a
 * test has to disconnect or restore what it hooks up. The savegame cases write an object, read the
 * bytes into another one, and compare either the bytes or the refusal.
 */
#include "Missions/CEventConvoyDestroy.h"
#include "OrvaneException.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyEnlisted.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/CSchiffIterator.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameInfo.h"
#include "support/LoadRefusal.h"
#include "support/NavFixture.h"
#include "support/SimulationFixtures.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace NNavTest;

namespace {

// Compares handle values without resolving them, so it can still search a list for a convoy that
// has already been destroyed.
bool Lists(const CHandleList& list, CObjectHandle h)
{
    for (const CObjectHandle v : list)
        if (v == h)
            return true;
    return false;
}

// Holds the world that the convoy tests start from: one town of nation 1, a player who has
// reputation with that nation, and a computer trader of nation 2. The archive is a member, so its
// files last as long as the test that reads them.
struct Convoys : ::testing::Test {
    NTestSupport::CTestArchive archive{"convoys"};
    CStadtHandle town;
    CHaendlerHandle player, trader;

    void SetUp() override
    {
        NSimFixtures::Reset();
        CBattleConst::Reset();
        g_Welt.Init();
        CMapObjectList::Get().Clear();
        CMapObjectList::Get().Reset();
        Towns().clear();
        // The order matters here: the map files have to be in the folder before it is mounted, and
        // mounted before the navigation data loads from them. A failed ASSERT in SetUp makes
        // GoogleTest skip the test body, so no test runs on a half-built sea.
        IslandSea().WriteFiles(archive.Folder().Path());
        ASSERT_TRUE(archive.Mount());
        ASSERT_TRUE(CNavData::Init());
        CNavData::Get()->SetRouteCacheSize(3);

        town = g_Towns.Alloc();
        g_Towns.Get(town)->AddToNation(1);
        // Ties the map's town to the pool entry by slot index, so that the position (20, 200) and
        // the handle mean the same town. Tests later expect docked convoys at this position and
        // this town as the goal of a course set to it.
        AddTown(town.GetSlotIndex(), MapPos(20, 200));
        player = g_Traders.Alloc();
        g_Traders.Get(player)->SetKind(CHaendler::KIND_PLAYER);
        // Raw reputation carries 16 fraction bits, so this is 50 with nation 1. That is above the
        // 25 a player's convoy needs to be admitted to the town, which lets most tests dock
        // without preparing anything.
        g_Traders.Get(player)->SetReputationRaw(1, 50 << 16);
        SetPlayerHandle(player);
        trader = g_Traders.Alloc();
        g_Traders.Get(trader)->SetKind(CHaendler::KIND_LOCAL_TRADER);
        g_Traders.Get(trader)->SetNation(2);
    }
    void TearDown() override
    {
        // The delivery function is global and may point at a lambda from the test just run. It is
        // taken out before the world is reset, so that events raised while objects go away do not
        // reach it.
        CEventSource::SetDelivery(nullptr);
        InstallTownLookups();
        SetPlayerHandle(CHaendlerHandle());
        NSimFixtures::Reset();
        CMapObjectList::Get().Clear();
        CNavData::Destroy();
        Towns().clear();
        InstallTownLookups();
    }
    CNation& Nation(int i) { return *g_Welt.GetNation(std::uint32_t(i)); }
};

}  // namespace

// The speed steps lie just above 60, 40 and 20 % of the hull and, in battle, at each quarter of
// the sails.
TEST(Ships, SpeedPercentChangesJustPastEachStep)
{
    g_Ships.Clear();
    CBattleConst::Reset();
    CSchiff& s = *g_Ships.Get(CreateSchiff(CStadtHandle(), CHaendlerHandle(), 0));
    const std::int32_t max = s.GetMaxHull();
    // Divisibility by 20 makes max / 10 and max / 4 exact. With a remainder, the integer divisions
    // below would land beside the real steps and the cases one unit above or below them would
    // prove nothing.
    ASSERT_EQ(max % 20, 0);
    // A hull exactly on a step belongs to the slower side. With a maximum of 3276800, 60 % is
    // 1966080: that value gives 90, and 1966081 gives 100. Below the last step the result stays at
    // 70, even for a hull of 0.
    const struct {
        std::int32_t hull;
        std::uint32_t percent;
    } hulls[] = {
        {max / 10 * 6 + 1, 100}, {max / 10 * 6, 90},     {max / 10 * 6 - 1, 90}, {max / 10 * 4 + 1, 90},
        {max / 10 * 4, 80},      {max / 10 * 2 + 1, 80}, {max / 10 * 2, 70},     {0, 70},
    };
    for (const auto& c : hulls) {
        s.SetHull(c.hull);
        EXPECT_EQ(s.GetSpeedPercent(), c.percent) << c.hull;
    }
    s.SetState(SHIPSTATE_BATTLE);
    // A full hull keeps damage out of the battle figures, so the differences below come from the
    // sails alone.
    s.SetHull(max);
    // Unlike the hull steps, a sail value exactly on a quarter already counts for the faster side:
    // with a maximum of 3276800, 819199 gives 70 and 819200 gives 80. Zero sails has a value of
    // its own, 60, which a single unit of sail lifts to 70.
    const struct {
        std::int32_t sails;
        std::uint32_t percent;
    } sails[] = {
        {0, 60},           {1, 70},       {max / 4 - 1, 70},     {max / 4, 80},
        {max / 2 - 1, 80}, {max / 2, 90}, {max / 4 * 3 - 1, 90}, {max / 4 * 3, 100},
        {max, 100},
    };
    for (const auto& c : sails) {
        s.SetSails(c.sails);
        EXPECT_EQ(s.GetSpeedPercent(), c.percent) << c.sails;
    }
}

TEST(Ships, TypeDefaultsSpeedAndPirateTypes)
{
    g_Ships.Clear();
    CBattleConst::Reset();
    const CSchiffHandle h = CreateSchiff(CStadtHandle(), CHaendlerHandle(), 0);
    CSchiff& s = *g_Ships.Get(h);
    // Hull and sails are fixed-point numbers with 16 fraction bits, so 50 << 16 stands for 50
    // points, while the capacity is a plain integer.
    EXPECT_EQ(s.GetHull(), 50 << 16);
    EXPECT_EQ(s.GetMaxHull(), 50 << 16);
    EXPECT_EQ(s.GetSails(), 50 << 16);
    EXPECT_EQ(s.GetCapacity(), 50);

    // Hull x 10 against 6, 4 and 2 x the maximum: 55 % lies above 40 %.
    s.SetHull(s.GetMaxHull() / 100 * 55);
    EXPECT_EQ(s.GetSpeedPercent(), 90u);
    s.SetHull(s.GetMaxHull() / 100 * 35);
    EXPECT_EQ(s.GetSpeedPercent(), 80u);
    s.SetState(SHIPSTATE_BATTLE);
    s.SetHull(s.GetMaxHull());
    s.SetSails(s.GetMaxHull() / 4 - 1);
    EXPECT_EQ(s.GetSpeedPercent(), 70u);
    s.SetSails(0);
    EXPECT_EQ(s.GetSpeedPercent(), 60u);

    // The function fills the buffer and returns how many entries it wrote, and only that many are
    // compared. Repeated entries are part of the expected result, so both the order and the number
    // of times type 4 appears are held fixed.
    std::uint8_t types[18];
    const int weak = PirateShipCandidates(0, types);
    EXPECT_EQ(std::vector<std::uint8_t>(types, types + weak), (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 4, 4}));
    const int strong = PirateShipCandidates(5000, types);
    EXPECT_EQ(std::vector<std::uint8_t>(types, types + strong),
              (std::vector<std::uint8_t>{4, 7, 8, 9, 10, 12, 13, 14, 4, 4}));

    const auto bytes = WriteTwoPass([&](CMemStream& m) { s.MemoryWrite(m); });
    // Pins the block at 37 bytes. The round trip below could not notice a field added to or
    // dropped from both reader and writer, but this size check does.
    ASSERT_EQ(bytes.size(), 1u + 4 + 1 + 12 + 12 + 4 + 3);
    // The second ship starts from its defaults, so whatever it writes back has to come from the
    // stream or from those defaults. Comparing its bytes with the first block covers the written
    // fields without naming them.
    CSchiff back;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    back.MemoryRead(in, 1089);
    EXPECT_EQ(WriteTwoPass([&](CMemStream& m) { back.MemoryWrite(m); }), bytes);

    s.Destroy();
    EXPECT_EQ(h.Resolve(), nullptr);
    g_Ships.Clear();
}

TEST(Ships, NationShipTypes)
{
    EXPECT_EQ(GetNationShipType(2, 0), 8);
    EXPECT_EQ(GetNationShipType(1, 1), 9);
    EXPECT_EQ(GetNationShipType(3, 5), 14);
    EXPECT_EQ(GetNationShipType(4, 0), 7);
}

TEST_F(Convoys, EveryTypeComesFromItsFactoryIntoItsListsAndGoes)
{
    // One factory result with the type it must have and the list it must join. A null list means
    // that the membership checks are skipped for this entry, not that the convoy is known to be in
    // no list.
    struct SMade {
        std::uint32_t type;
        CKonvoi* convoy;
        const CHandleList* list;
    };
    std::vector<SMade> made;
    // The ships are created in the fixture's town, with type 2 unless a case asks for another. An
    // empty owner handle makes a ship without a trader, as the nation and mission convoys use it.
    const auto ship = [&](CHaendlerHandle owner, std::uint8_t type = 2) { return CreateSchiff(town, owner, type); };

    made.push_back(
        {1, CConvoyCreate::NewKonvoiFromShip(ship(player), CCaptainHandle()), &g_Traders.Get(player)->GetConvoys()});
    made.push_back(
        {2, CConvoyCreate::NewKonvoiFromShip(ship(trader), CCaptainHandle()), &g_Traders.Get(trader)->GetConvoys()});
    // The last argument is the nation, which decides whose list a convoy joins: the type 5 convoy
    // below is given nation 3 and is looked for among that nation's transports.
    made.push_back({3, CConvoyCreate::NewKonvoiAtSea(20, 20, ship(CHaendlerHandle(), 4), 3, 4), nullptr});
    made.push_back({4, CConvoyCreate::NewKonvoiMilitary(0, 0, MapPos(400, 20)), &Nation(0).GetMilitaryConvoys()});
    made.push_back(
        {5, CConvoyCreate::NewKonvoiAtSea(30, 30, ship(CHaendlerHandle()), 5, 3), &Nation(3).GetTransports()});
    made.push_back(
        {6, CConvoyCreate::NewKonvoiAtSea(40, 40, ship(CHaendlerHandle()), 6, 2), &Nation(2).GetTreasureFleets()});
    made.push_back({7, CConvoyCreate::NewKonvoiInTown(ship(trader), 7), nullptr});
    made.push_back({8, CConvoyCreate::NewKonvoiAtSea(50, 50, ship(CHaendlerHandle()), 8, 1), nullptr});
    // No nation is passed here, yet the convoy is expected in nation 1's list, because that is the
    // nation of the town its ship lies in. The military convoy made from the town handle below
    // follows the same rule.
    made.push_back({9, CConvoyCreate::NewKonvoiInTown(ship(CHaendlerHandle()), 9), &Nation(1).GetMilitaryConvoys()});
    made.push_back({10, CConvoyCreate::NewKonvoiSplit(60, 60, ship(CHaendlerHandle()), 0x000d0001u, 0), nullptr});
    made.push_back({4, CConvoyCreate::NewKonvoiMilitary(town), &Nation(1).GetMilitaryConvoys()});

    // Creation is checked for the whole set before anything is destroyed, so the convoys exist
    // side by side and one that displaced another from a list would show up.
    for (const SMade& m : made) {
        ASSERT_NE(m.convoy, nullptr) << "type " << m.type;
        EXPECT_EQ(m.convoy->Type, m.type);
        // A military convoy comes with its fleet: a capital ship and an escort at rank 0.
        EXPECT_EQ(m.convoy->ShipCount, m.type == 4 ? 2 : 1) << "type " << m.type;
        if (m.list != nullptr) {
            EXPECT_TRUE(Lists(*m.list, m.convoy->GetHandle())) << "type " << m.type;
        }
    }
    CKonvoi& mine = *made[0].convoy;
    EXPECT_EQ(mine.Nation, 5);
    EXPECT_EQ(mine.State, std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_EQ(mine.Town, town);
    EXPECT_FALSE(mine.IsOnMap()) << "a docked convoy is off the map";
    EXPECT_EQ(mine.GetPosition(), MapPos(20, 200));
    EXPECT_EQ(made[1].convoy->GoHome, 1);
    EXPECT_EQ(made[1].convoy->Nation, 2);
    EXPECT_TRUE(made[2].convoy->IsOnMap());
    EXPECT_EQ(made[3].convoy->LeadShipType, 15) << "nation 0's capital ship";
    // The slots can hold handles that resolve to nothing, since this fleet has only two ships, so
    // each one is resolved before it is asked anything.
    for (const CSchiffHandle& h : made[3].convoy->Ships) {
        if (const CSchiff* s = h.Resolve()) {
            EXPECT_TRUE(s->IsBattleShip()) << "every ship of a military fleet is a battle ship";
        }
    }
    EXPECT_NE(made[4].convoy->Flags & CONVOY_FLAG_TREASURE_NEW, 0u);
    EXPECT_EQ(made[6].convoy->Trader, trader);
    // A convoy split off from a battle starts in the besieged state, keeps the battle handle it
    // was given and has no captain, unlike one made from a ship in town.
    EXPECT_EQ(made[9].convoy->State, std::uint32_t(SHIPSTATE_BESIEGT));
    EXPECT_EQ(made[9].convoy->Battle.GetValue(), 0x000d0001u);
    EXPECT_TRUE(made[9].convoy->Captain.IsEmpty());

    for (const SMade& m : made) {
        const CConvoyHandle h = m.convoy->GetHandle();
        // The handles are copied out before the destruction, because the convoy object must not be
        // read afterwards. A handle stays usable: it simply resolves to null once its slot has
        // been freed.
        const CSchiffHandle s = m.convoy->Ships[0];
        DestroyKonvoi(h);
        EXPECT_EQ(h.Resolve(), nullptr);
        EXPECT_EQ(s.Resolve(), nullptr) << "its ships go with it";
        if (m.list != nullptr) {
            EXPECT_FALSE(Lists(*m.list, h)) << "type " << m.type;
        }
    }
    // Together these two checks show that nothing is left over: no convoy in the pool, and no ship
    // still listed with the player after his convoy went.
    EXPECT_EQ(g_Convoys.GetFirst(), nullptr);
    EXPECT_TRUE(g_Traders.Get(player)->GetShips().IsEmpty());
}

TEST_F(Convoys, AConvoyFromAShipTakesItsCaptainAndThePlayersOnlyWhileHisRankAllows)
{
    const auto ship = [&](CHaendlerHandle owner) { return CreateSchiff(town, owner, 2); };
    CHaendler& p = *g_Traders.Get(player);
    // Rank 0 allows one convoy; the new convoy gets a captain of its own.
    CKonvoi* first = CConvoyCreate::NewKonvoiFromShip(ship(player), CCaptainHandle());
    ASSERT_NE(first, nullptr);
    const CCaptain* captain = first->Captain.Resolve();
    ASSERT_NE(captain, nullptr);
    // The link runs both ways: the convoy holds the captain's handle and the captain names the
    // convoy. Code that changes one side has to change the other.
    EXPECT_EQ(captain->GetConvoyHandle(), first->GetHandle());
    // A refusal returns null but must not use up the ship. The same handle is offered again once
    // the rank has risen, and only succeeds if the ship was left intact.
    const CSchiffHandle refused = ship(player);
    EXPECT_EQ(CConvoyCreate::NewKonvoiFromShip(refused, CCaptainHandle()), nullptr) << "one convoy at rank 0";
    EXPECT_EQ(p.GetConvoys().GetCount(), 1u);
    ASSERT_NE(refused.Resolve(), nullptr) << "the ship stays in the town";
    // Rank 1 allows two: one more, then the limit again.
    p.SetRankPoints(100000);
    EXPECT_NE(CConvoyCreate::NewKonvoiFromShip(refused, CCaptainHandle()), nullptr);
    EXPECT_EQ(CConvoyCreate::NewKonvoiFromShip(ship(player), CCaptainHandle()), nullptr);
    EXPECT_EQ(p.GetConvoys().GetCount(), 2u);

    // A computer trader knows no limit; a captain given moves over from his convoy.
    CKonvoi* a = CConvoyCreate::NewKonvoiFromShip(ship(trader), CCaptainHandle());
    ASSERT_NE(a, nullptr);
    // The handle is kept from here on because the convoy that gives up its captain has its own
    // field emptied. Without that, two convoys would claim one captain.
    const CCaptainHandle moved = a->Captain;
    ASSERT_NE(moved.Resolve(), nullptr);
    CKonvoi* b = CConvoyCreate::NewKonvoiFromShip(ship(trader), moved);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Captain, moved);
    EXPECT_EQ(moved.Resolve()->GetConvoyHandle(), b->GetHandle());
    EXPECT_TRUE(a->Captain.IsEmpty());
    // A captain that is gone is no captain: the convoy gets a new one.
    const CCaptainHandle stale = b->Captain;
    moved.Resolve()->Destroy();
    CKonvoi* c = CConvoyCreate::NewKonvoiFromShip(ship(trader), stale);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->Captain.Resolve(), nullptr);
    EXPECT_FALSE(c->Captain == stale);
    // Three convoys remain: the first is still the trader's although its captain moved away, and
    // the second although its captain was destroyed.
    EXPECT_EQ(g_Traders.Get(trader)->GetConvoys().GetCount(), 3u);
}

TEST_F(Convoys, TheMissionHearsOfTheDestructionWhileTheConvoyStillExists)
{
    CKonvoi* convoy = CConvoyCreate::NewKonvoiAtSea(20, 20, CreateSchiff(town, CHaendlerHandle(), 3), 8, 1);
    ASSERT_NE(convoy, nullptr);
    convoy->GetEventSource().Add(CEventConvoyDestroy::BIT, CMissionHandle(0x00050001u), CEventConvoyDestroy::CALLBACK);
    // A second filter for a different event bit. Destroying the convoy must not trigger it, which
    // is why exactly one delivery is expected below.
    convoy->GetEventSource().Add(0x2000, CMissionHandle(0x00050002u), "OnConvoyEnterTown");
    // The delivery lambda captures nothing, so it can only reach variables with static storage.
    // They are reset explicitly because statics keep their values if the test runs again in the
    // same process.
    static int heard;
    static bool stillThere;
    heard = 0;
    stillThere = false;
    CEventSource::SetDelivery([](const CEventSource::SFilter& f, const CMissionEvent& e) {
        ++heard;
        const auto& destroyed = static_cast<const CEventConvoyDestroy&>(e);
        // Resolving the handle inside the callback is the point of the test: the convoy and its
        // first ship must still be found at this moment, so the event has to go out before either
        // slot is freed.
        const CKonvoi* k = destroyed.GetConvoy().Resolve();
        stillThere = f.name == "OnConvoyDestroy" && k != nullptr && k->Ships[0].Resolve() != nullptr;
    });
    int removed = 0;
    sigc::connection connection = g_ConvoyRemovedSignal.connect([&](std::uint32_t) { ++removed; });
    DestroyKonvoi(convoy->GetHandle());
    // The lambda holds a reference to the local counter, so it has to be disconnected before this
    // function ends. Otherwise a later removal would write to a variable that is gone.
    connection.disconnect();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(removed, 1);
}

TEST_F(Convoys, AMilitaryConvoyThatCannotGetALeaderLeavesNoSlotBehind)
{
    // The two failures are reported differently: a town handle that names no town throws, while
    // the call with nation 4 returns null. Either way the pool must be empty afterwards, so a slot
    // taken before the failure has to be given back.
    EXPECT_THROW(CConvoyCreate::NewKonvoiMilitary(CStadtHandle(CObjectHandle::Make(9, 1, 1))), NOrvane::CException);
    EXPECT_EQ(CConvoyCreate::NewKonvoiMilitary(4, 0, MapPos(10, 10)), nullptr);
    EXPECT_EQ(g_Convoys.GetFirst(), nullptr);
}

TEST_F(Convoys, ConvoysSailTheirWaysAndTheWorldRoundTripsByteForByte)
{
    CKonvoi* sea = CConvoyCreate::NewKonvoiAtSea(21, 201, CreateSchiff(town, player, 2), 1, 0);
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(sea->Type, std::uint32_t(CONVOY_PLAYER));
    sea->SetCourseTo(MapPos(500, 200));
    ASSERT_NE(sea->GetWay(), nullptr);
    EXPECT_GT(sea->GetWay()->Length(), 2u) << "around the island";
    // Up to five packets fit, and a packet is refused when one with the same mission and the same
    // last argument exists. So (mission 1, 1) and (mission 1, 2) live together, while a second
    // (mission 1, 2) is refused even though its middle value is 9 instead of 2.
    EXPECT_TRUE(sea->AddPacket(CMissionHandle(0x00050001u), 1, 1));
    EXPECT_TRUE(sea->AddPacket(CMissionHandle(0x00050001u), 2, 2));
    EXPECT_TRUE(sea->AddPacket(CMissionHandle(0x00050002u), 3, 1));
    EXPECT_FALSE(sea->AddPacket(CMissionHandle(0x00050001u), 9, 2)) << "same key and byte b";
    EXPECT_TRUE(sea->AddPacket(CMissionHandle(0x00050003u), 4, 1));
    EXPECT_TRUE(sea->AddPacket(CMissionHandle(0x00050004u), 5, 1));
    EXPECT_FALSE(sea->AddPacket(CMissionHandle(0x00050005u), 6, 1)) << "a sixth packet";
    EXPECT_EQ(sea->GetPackets().front().a, 5) << "a new packet goes to the front";
    // Sailing for a while puts the convoy partway along its course, so the save below holds a
    // position and a remaining way rather than a fresh start.
    for (int i = 0; i < 100; ++i)
        sea->TimeStep();
    EXPECT_NE(sea->GetPosition(), MapPos(21, 201));

    // Adds variety to the saved world: a fleet under way for a nation here and a trader's convoy
    // docked in the town below, next to the player's convoy at sea.
    CKonvoi* other = CConvoyCreate::NewKonvoiAtSea(420, 20, CreateSchiff(town, CHaendlerHandle(), 7), 4, 1);
    other->SetCourseTo(MapPos(20, 20));
    other->TimeStep();
    CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, trader, 5), CCaptainHandle());

    // Loading rebuilds the world's objects, so the old pointer must not be used afterwards. The
    // handle is kept instead and must lead to the reloaded convoy.
    const CConvoyHandle seaHandle = sea->GetHandle();
    const auto first = NSimFixtures::SaveWorldAndEvents();
    // The map list is emptied before the load, so the loaded convoys do not meet entries of the
    // objects they replace.
    CMapObjectList::Get().Clear();
    CMapObjectList::Get().Reset();
    CMemStream in(first.data(), std::uint32_t(first.size()));
    NSimFixtures::ReadWorldAndEvents(in);
    const auto second = NSimFixtures::SaveWorldAndEvents();
    EXPECT_EQ(first, second);

    const CKonvoi* back = seaHandle.Resolve();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPackets().front().a, 5) << "packets keep their order";
    EXPECT_TRUE(back->IsOnMap());
    EXPECT_NE(back->GetWay(), nullptr);
}

TEST_F(Convoys, DamagedBlocksAreRefused)
{
    CKonvoi* sea = CConvoyCreate::NewKonvoiAtSea(21, 201, CreateSchiff(town, CHaendlerHandle(), 2), 8, 0);
    const auto bytes = WriteTwoPass([&](CMemStream& m) { sea->MemoryWrite(m); });
    CKonvoi back(sea->GetHandle());
    // The cuts leave one byte, half of the block and everything but the last byte. The last case
    // shows that the reader asks for the final byte too and does not accept a nearly complete
    // block. The target object is reused, so a refused read may be followed by another.
    for (std::size_t cut : {std::size_t(1), bytes.size() / 2, bytes.size() - 1}) {
        CMemStream in(bytes.data(), std::uint32_t(cut));
        EXPECT_EQ(LoadRefusal([&] { back.MemoryRead(in, 1089); }), ShortStreamRefusal()) << cut;
    }
}

// Five packets are the most a convoy carries: the count byte is found as the one byte that grows
// with a packet, and a block that names six is refused by the count check itself.
TEST_F(Convoys, ABlockWithMorePacketsThanAConvoyCarriesIsRefused)
{
    CKonvoi* sea = CConvoyCreate::NewKonvoiAtSea(21, 201, CreateSchiff(town, CHaendlerHandle(), 2), 8, 0);
    ASSERT_NE(sea, nullptr);
    // Starts at 1 and stops below the maximum, so four packets go in, each under its own mission.
    // Equal keys would be refused as duplicates.
    for (std::uint32_t i = 1; i < std::uint32_t(CKonvoi::MAX_PACKETS); ++i)
        ASSERT_TRUE(sea->AddPacket(CMissionHandle(0x00050000u + i), std::uint8_t(i), 1));
    const auto four = WriteTwoPass([&](CMemStream& m) { sea->MemoryWrite(m); });
    ASSERT_TRUE(sea->AddPacket(CMissionHandle(0x00050009u), 9, 1));
    auto bytes = WriteTwoPass([&](CMemStream& m) { sea->MemoryWrite(m); });
    // Besides showing that a packet takes up space, this keeps std::mismatch within bounds: it
    // walks the whole shorter block and reads the longer one alongside it.
    ASSERT_GT(bytes.size(), four.size());
    // The first differing byte is taken as the packet count, and the two assertions after it
    // confirm this: it must read 4 in the one block and 5 in the other. The position is thus found
    // without fixing an offset that would move with the layout.
    const std::size_t at = std::size_t(std::mismatch(four.begin(), four.end(), bytes.begin()).first - four.begin());
    ASSERT_EQ(four[at], CKonvoi::MAX_PACKETS - 1);
    ASSERT_EQ(bytes[at], CKonvoi::MAX_PACKETS);

    CKonvoi back(sea->GetHandle());
    // The unaltered block is read first, so the refusal further down can only come from the
    // changed count byte and not from some other part of the block.
    CMemStream whole(bytes.data(), std::uint32_t(bytes.size()));
    back.MemoryRead(whole, 1089);
    EXPECT_EQ(back.GetPackets().size(), std::size_t(CKonvoi::MAX_PACKETS));

    bytes[at] = CKonvoi::MAX_PACKETS + 1;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    try {
        back.MemoryRead(in, 1089);
        FAIL() << "six packets were read";
    } catch (const CLoadExeption& e) {
        // Checking the module and the line in the exception, not just its type, keeps another load
        // refusal, such as a short stream, from passing as this one.
        EXPECT_STREQ(e.GetFile(), CKonvoi::MODULE);
        EXPECT_EQ(e.GetLine(), 239);
    }
}

// Older savegames, made from a block of today's layout by taking out and putting in the fields
// the older versions lack or carry.
TEST_F(Convoys, OlderBlocksReadTheirOwnLayout)
{
    CKonvoi* sea = CConvoyCreate::NewKonvoiAtSea(21, 201, CreateSchiff(town, CHaendlerHandle(), 2), 8, 0);
    ASSERT_NE(sea, nullptr);
    // The marker values differ from what an old block should yield, so each field shows whether it
    // was read or filled in: 7 guns must survive nowhere in the 1068 case, where 100 is expected
    // instead.
    sea->TownsVisited = 3;
    sea->BattleGuns = 7;
    sea->LastRaidTown = town;
    const auto today = WriteTwoPass([&](CMemStream& m) { sea->MemoryWrite(m); });
    // The qualified call writes only the base class part, whose size tells where the convoy's own
    // fields begin. The offsets below count from there or back from the end, so they must be
    // adjusted whenever fields of the convoy's block are added, removed or resized.
    const std::size_t mapPart = WriteTwoPass([&](CMemStream& m) { sea->CMoveableMapObject::Write(m); }).size();
    const std::size_t townsVisited = mapPart + 6, battleGuns = mapPart + 8 + 67;
    const std::size_t afterHistory = today.size() - 39, lastRaid = today.size() - 20;
    // Bits 0, 2 and 63 are set, so both halves of the 64-bit set are exercised. Read into 32-bit
    // words it gives 5 in the first and 0x80000000 in the second, and the loop below stores it
    // with the low byte first.
    const std::uint64_t oldSet = 0x8000000000000005ull;
    std::vector<std::uint8_t> set(8);
    for (int i = 0; i < 8; ++i)
        set[std::size_t(i)] = std::uint8_t(oldSet >> (8 * i));

    // Version 1085 has the 8-byte town set in front of the last 39 bytes and lacks the final 16
    // bytes, where today's layout keeps four 32-bit words. The part copied after the set is
    // therefore 39 - 16 = 23 bytes and still includes LastRaidTown.
    std::vector<std::uint8_t> v1085(today.begin(), today.begin() + std::ptrdiff_t(afterHistory));
    v1085.insert(v1085.end(), set.begin(), set.end());
    v1085.insert(v1085.end(), today.begin() + std::ptrdiff_t(afterHistory), today.end() - 16);
    CKonvoi a(sea->GetHandle());
    CMemStream in85(v1085.data(), std::uint32_t(v1085.size()));
    ASSERT_NO_THROW(a.MemoryRead(in85, 1085));
    // Nothing may be left in the stream. A reader that skipped an old field or took a wrong size
    // could still produce plausible values, but would not end exactly here.
    EXPECT_EQ(in85.GetRemaining(), 0u);
    EXPECT_EQ(a.TownSet[0], 5u);
    EXPECT_EQ(a.TownSet[1], 0x80000000u);
    EXPECT_EQ(a.TownSet[2], 0u);
    EXPECT_EQ(a.TownSet[3], 0u);
    EXPECT_EQ(a.LastRaidTown, town);

    // 1068 still carries TownsVisited (from 1068 on); 1067 does not.
    std::vector<std::uint8_t> v1068(today.begin(), today.begin() + std::ptrdiff_t(battleGuns));
    // Compared with 1085, this block also leaves out four bytes at BattleGuns and ends before
    // LastRaidTown. The reader has to supply the missing values itself: 100 guns, 250 gun places,
    // the full crew and an empty town.
    v1068.insert(v1068.end(), today.begin() + std::ptrdiff_t(battleGuns + 4),
                 today.begin() + std::ptrdiff_t(afterHistory));
    v1068.insert(v1068.end(), set.begin(), set.end());
    v1068.insert(v1068.end(), today.begin() + std::ptrdiff_t(afterHistory), today.begin() + std::ptrdiff_t(lastRaid));
    CKonvoi b(sea->GetHandle());
    CMemStream in68(v1068.data(), std::uint32_t(v1068.size()));
    ASSERT_NO_THROW(b.MemoryRead(in68, 1068));
    EXPECT_EQ(in68.GetRemaining(), 0u);
    EXPECT_EQ(b.TownsVisited, 3);
    EXPECT_EQ(b.BattleGuns, 100);
    EXPECT_EQ(b.BattleGunPlaces, 250);
    EXPECT_EQ(b.BattleCrew, b.MaxCrew);
    EXPECT_TRUE(b.LastRaidTown.IsEmpty());
    EXPECT_EQ(b.TownSet[0], 5u);
    EXPECT_EQ(b.Type, std::uint32_t(CONVOY_MISSION));

    // Cutting the two bytes of TownsVisited out of the 1068 block works with the offset from
    // today's layout, because the field lies before the first place where the two layouts differ.
    std::vector<std::uint8_t> v1067(v1068.begin(), v1068.begin() + std::ptrdiff_t(townsVisited));
    v1067.insert(v1067.end(), v1068.begin() + std::ptrdiff_t(townsVisited + 2), v1068.end());
    CKonvoi d(sea->GetHandle());
    CMemStream in67(v1067.data(), std::uint32_t(v1067.size()));
    ASSERT_NO_THROW(d.MemoryRead(in67, 1067));
    EXPECT_EQ(d.TownsVisited, 0);
    EXPECT_EQ(d.Type, std::uint32_t(CONVOY_MISSION));

    // A handle of the wrong type comes back as the field's empty handle.
    auto wrong = today;
    const std::size_t townField = mapPart + 8 + 67 + 4 + 4 + 1 + 4;  // Type, Nation, Owner, then Town
    // The third byte of the stored handle holds its type, so overwriting it turns the town handle
    // into a battle handle with the same slot. The load must go through and only drop this field.
    wrong[townField + 2] = CBattleHandle::TYPE_ID;
    CKonvoi c(sea->GetHandle());
    CMemStream inWrong(wrong.data(), std::uint32_t(wrong.size()));
    ASSERT_NO_THROW(c.MemoryRead(inWrong, 1089));
    EXPECT_TRUE(c.Town.IsEmpty());
}

TEST_F(Convoys, TownsAdmitByTypeNationAndReputation)
{
    // Both lists are static because the lookup lambda below captures nothing and hands out their
    // addresses. They outlive the test, so they are emptied first.
    static CPlaceLists places;
    static CHandleArray trade(CConvoyHandle::TYPE_ID);
    places.Convoys.RemoveAll();
    trade.RemoveAll();
    SetTownListsLookup([](CStadtHandle) { return STownLists{&places, &trade}; });
    std::vector<std::pair<std::uint32_t, std::uint32_t>> signals;
    sigc::connection c = g_TownConvoySignal.connect([&](std::uint32_t t, std::uint32_t k) {
        signals.push_back({t, k});
    });

    // The player needs a reputation of 25 with the town's nation: just below it the convoy lands
    // without admission and no signal fires.
    g_Traders.Get(player)->SetReputationRaw(1, (25 << 16) - 1);
    CKonvoi* refused = CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, player, 2), CCaptainHandle());
    EXPECT_EQ(refused->State, std::uint32_t(SHIPSTATE_LANDUNG)) << "the player lacks the reputation";
    EXPECT_EQ(refused->Flags & CONVOY_FLAG_WELCOME, 0u);
    EXPECT_TRUE(signals.empty());
    DestroyKonvoi(refused->GetHandle());
    // Whatever destroying the refused convoy may have signalled is dropped, so that the next count
    // covers only the following arrival.
    signals.clear();
    g_Traders.Get(player)->SetReputationRaw(1, 25 << 16);
    CKonvoi* mine = CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, player, 2), CCaptainHandle());
    EXPECT_EQ(mine->State, std::uint32_t(SHIPSTATE_TOWN));
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(signals[0].second, mine->GetHandle().GetValue());
    // A computer trader meets every nation's minimum, whatever its reputation there (none here).
    CKonvoi* local = CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, trader, 2), CCaptainHandle());
    EXPECT_EQ(g_Traders.Get(trader)->GetReputation(1), 0);
    EXPECT_EQ(local->State, std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_NE(local->Flags & CONVOY_FLAG_WELCOME, 0u);
    ASSERT_EQ(signals.size(), 2u);
    EXPECT_EQ(signals[1].second, local->GetHandle().GetValue());
    CKonvoi* own = CConvoyCreate::NewKonvoiMilitary(town);
    EXPECT_EQ(own->State, std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_NE(own->Flags & CONVOY_FLAG_WELCOME, 0u);
    // Guarding is recorded twice, in the convoy's state and in the town's guard slot, and both
    // must change together when it is switched on or off.
    own->SetGuard(true);
    EXPECT_EQ(own->State, std::uint32_t(SHIPSTATE_GUARD));
    EXPECT_EQ(places.Guard, own->GetHandle());
    EXPECT_FALSE(mine->CanGuard()) << "the town has its guard, and the player's ship fights not";
    own->SetGuard(false);
    EXPECT_EQ(own->State, std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_TRUE(places.Guard.IsEmpty());
    // A guard that gives up its battle ships stands down with the last of them.
    own->SetGuard(true);
    ASSERT_EQ(own->State, std::uint32_t(SHIPSTATE_GUARD));
    ASSERT_TRUE(own->HasBattleShip());
    for (const CSchiffHandle& h : own->Ships)
        if (CSchiff* s = g_Ships.Get(h))
            s->SetBattleShip(false);
    // Clearing the flag ship by ship has to reach the convoy and the town without any further
    // call: the state and the guard slot are already reset when they are checked here.
    EXPECT_FALSE(own->HasBattleShip());
    EXPECT_EQ(own->State, std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_TRUE(places.Guard.IsEmpty());
    for (const CSchiffHandle& h : own->Ships)
        if (CSchiff* s = g_Ships.Get(h))
            s->SetBattleShip(true);

    const CSchiffHandle spare = CreateSchiff(town, trader, 1);
    EXPECT_EQ(places.HarbourShips.GetCount(), 1) << "ships of convoys are not in the harbour list";
    // Handing a trader's ship to the town moves it from the harbour list to the ships for sale and
    // clears its owner, so it is never in both lists.
    g_Ships.Get(spare)->SetTown(town);
    EXPECT_EQ(places.HarbourShips.GetCount(), 0);
    EXPECT_EQ(places.ShipsForSale.GetCount(), 1);
    EXPECT_TRUE(g_Ships.Get(spare)->GetOwner().IsEmpty());
    g_Ships.Get(spare)->Destroy();
    EXPECT_EQ(places.ShipsForSale.GetCount(), 0);
    CKonvoi* foreign = CConvoyCreate::NewKonvoiAtSea(20, 20, CreateSchiff(CStadtHandle(), CHaendlerHandle(), 7), 4, 3);
    foreign->SetTownHandle(town);
    EXPECT_EQ(foreign->State, std::uint32_t(SHIPSTATE_LANDUNG));
    // The four are the player's, the trader's, the nation's own and the foreign convoy. One that
    // landed without admission is listed too, and the refused one left the list when it was
    // destroyed.
    EXPECT_EQ(places.Convoys.GetCount(), 4);

    local->TradeDestTown = town;
    // Enlisting twice is an error and throws, whereas a convoy of a kind that does not enlist is
    // passed over silently. Callers may therefore pass such convoys without a check, but must not
    // repeat an enlistment.
    CConvoyEnlisted::AddToTradeConvoys(*local, town);
    EXPECT_THROW(CConvoyEnlisted::AddToTradeConvoys(*local, town), NOrvane::CException);
    CConvoyEnlisted::AddToTradeConvoys(*mine, town);
    EXPECT_EQ(trade.GetCount(), 1) << "a player convoy does not enlist";
    EXPECT_NO_THROW(CConvoyEnlisted::RemoveFromTradeConvoys(*own, town)) << "only traders and transports enlist";
    DestroyKonvoi(local->GetHandle());
    EXPECT_EQ(trade.GetCount(), 0) << "a destroyed trader leaves the list";

    const auto bytes = WriteTwoPass([&](CMemStream& m) { places.MemoryWrite(m); });
    CPlaceLists back;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    back.MemoryRead(in, 1089);
    // One fewer than before, since the trader's convoy was destroyed in between.
    EXPECT_EQ(back.Convoys.GetCount(), 3);
    EXPECT_EQ(WriteTwoPass([&](CMemStream& m) { back.MemoryWrite(m); }), bytes);
    // The signal's lambda refers to the local vector, so the connection must end before the vector
    // does.
    c.disconnect();
}

TEST_F(Convoys, ShipIteratorsSkipStaleSlotsAndSortForBattle)
{
    CKonvoi* convoy = CConvoyCreate::NewKonvoiAtSea(20, 20, CreateSchiff(town, CHaendlerHandle(), 0), 8, 1);
    for (std::uint8_t t : {std::uint8_t(15), std::uint8_t(3), std::uint8_t(7), std::uint8_t(16), std::uint8_t(1)})
        convoy->AddShip(CreateSchiff(CStadtHandle(), CHaendlerHandle(), t));
    ASSERT_EQ(convoy->ShipCount, 6);
    EXPECT_EQ(convoy->LeadShipType, 16) << "the bonus ship ranks highest";

    // The iterator takes its copy of the slots while all six ships exist. Freeing one straight in
    // the pool leaves a dead handle in the middle, which must be skipped rather than taken as the
    // end.
    CSchiffIterator it(convoy->GetHandle());
    g_Ships.Free(convoy->Ships[3]);  // slot 3 goes stale under the iterator's copy
    int seen = 0;
    while (it.Next() != nullptr)
        ++seen;
    EXPECT_EQ(seen, 5) << "the later slots still come";

    CSchiffIterator byCapacity(convoy->GetHandle());
    // Slot 3 held the type 7 ship, so that type is missing from the expected order although the
    // convoy was given one.
    byCapacity.Sort(3, false);
    std::vector<std::uint8_t> order;
    while (const CSchiff* s = byCapacity.Next())
        order.push_back(s->GetShipType());
    EXPECT_EQ(order, (std::vector<std::uint8_t>{16, 15, 3, 0, 1})) << "type 16 first, then by 2 x Fass";

    CSchiffIterator fighting(convoy->GetHandle());
    fighting.Sort(1, true);
    EXPECT_EQ(fighting.Next(), nullptr) << "no battle ships, nothing to take";

    const MapPos exit = FindHarbourExit(MapPos(156, 200));
    EXPECT_TRUE(CNavData::Get()->IsWater(exit));
    // The distances along x and y are added, so the exit found must lie exactly 128 steps away by
    // that measure, and on water.
    EXPECT_EQ(std::abs(exit.x - 156) + std::abs(exit.y - 200), 128);
}

TEST_F(Convoys, TasksRepairAndSingleFields)
{
    CKonvoi* convoy = CConvoyCreate::NewKonvoiAtSea(20, 20, CreateSchiff(town, CHaendlerHandle(), 2), 8, 1);
    EXPECT_EQ(convoy->GetSpeedFactor(), 0u) << "lying still";
    convoy->SetTaskCircle(MapPos(100, 100), 0, CConvoyHandle(), 255, 500);
    EXPECT_EQ(convoy->Task, CKonvoi::TASK_CIRCLE);
    EXPECT_EQ(convoy->TaskRadius, 75);
    convoy->Move();
    convoy->Move();
    // Adding 128 before dividing by 256 rounds to the nearest whole number: a speed of 639 gives 2
    // and one of 640 gives 3.
    EXPECT_EQ(convoy->GetSpeedFactor(), (convoy->Speed + 128) / 256);
    EXPECT_TRUE(convoy->TaskHolds());
    // The circle was set to last until 500, so at 501 it is over. Asking TaskHolds is not a mere
    // query: when the time is up it also clears the task and the way, as the next checks show.
    g_Welt.SetTime(501);
    EXPECT_FALSE(convoy->TaskHolds()) << "the task has run out";
    EXPECT_EQ(convoy->Task, CKonvoi::TASK_NONE);
    EXPECT_EQ(convoy->GetWay(), nullptr);

    convoy->SetTaskAttack(CConvoyHandle());
    EXPECT_FALSE(convoy->TaskHolds()) << "an attack without a target ends";

    convoy->Crew = 12;
    // At sea there is no town to take the sailors, and the request of 40 is cut to the 12 aboard,
    // so the crew does not go below zero. The dismissal also costs morale.
    convoy->DismissSailors(40);
    EXPECT_EQ(convoy->Crew, 0) << "no more than the crew";
    EXPECT_LT(convoy->Morale.Get(), CConvoyMorale::MAX);

    convoy->SetTownHandle(town);
    g_Towns.Get(town)->AlterSailors(30);
    convoy->HireSailors(100);
    EXPECT_EQ(convoy->Crew, 30) << "no more than the town has";
    EXPECT_EQ(g_Towns.Get(town)->GetSailors(), 0);
    // Sailors are exchanged with the town one for one: 30 were hired and 10 go back, so the town,
    // which had been emptied, has 10 again.
    convoy->DismissSailors(10);
    EXPECT_EQ(g_Towns.Get(town)->GetSailors(), 10) << "the town takes them back";
    convoy->StartRepair(300);
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_TOWNREP));
    EXPECT_EQ(convoy->GetRepairTicksLeft(), 300u);
    EXPECT_EQ(g_Ships.Get(convoy->Ships[0])->GetState(), std::uint32_t(SHIPSTATE_TOWNREP))
        << "ships follow the convoy's state";
    g_Ships.Get(convoy->Ships[0])->SetHull(g_Ships.Get(convoy->Ships[0])->GetMaxHull() / 2);
    EXPECT_TRUE(convoy->HasDamagedShip());

    const CConvoyHandle h = convoy->GetHandle();
    // The convoy may be freed inside this call, so the handle is taken beforehand and the pointer
    // is not used again. The player's convoy survives in the sunken state, but without its town.
    convoy->LeavePlaceAndSink();
    EXPECT_EQ(h.Resolve(), nullptr) << "only the player's convoy stays when it sinks";
    CKonvoi* mine = CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, player, 2), CCaptainHandle());
    mine->LeavePlaceAndSink();
    EXPECT_EQ(mine->State, std::uint32_t(SHIPSTATE_SUNKEN));
    EXPECT_TRUE(mine->Town.IsEmpty());
}

namespace {

TEST_F(Convoys, ThePlayersArrivalIsTheTownsTraderEventAndOpensAnOfficeInHisOwnTown)
{
    CStadt& t = *g_Towns.Get(town);
    t.PlaceAt(20, 200);
    t.SetFlags(TOWN_PLAYER_TOWN);
    t.ClearFlags(TOWN_TAVERN_FINISHED);
    g_Traders.Get(player)->EnsureInfo();
    // Static for the same reason as in the destruction test: the delivery lambda has no captures.
    // Later parts of this test clear it before each new arrival.
    static std::vector<std::uint32_t> heard;
    heard.clear();
    CEventSource::SetDelivery(
        [](const CEventSource::SFilter&, const CMissionEvent& e) { heard.push_back(e.GetBit()); });
    g_Welt.GetEventSource().Add(0x4, CMissionHandle(0x00050001u), "OnTraderEnterTown");
    CKonvoi* convoy = CConvoyCreate::NewKonvoiAtSea(20, 200, CreateSchiff(town, player, 2), 1, 0);
    ASSERT_NE(convoy, nullptr);
    // The convoy already lies at the town's position, so the course ends where it starts. Setting
    // it is still needed, because it makes the town the goal that OnArrival acts on.
    convoy->SetCourseTo(MapPos(20, 200));
    ASSERT_EQ(convoy->GetGoalTown(), town);
    convoy->OnArrival();
    EXPECT_EQ(convoy->Town, town);
    EXPECT_EQ(heard, std::vector<std::uint32_t>{0x4});
    EXPECT_TRUE(g_Traders.Get(player)->WasTownEntered(town));
    EXPECT_NE(FindKontor(player, town), nullptr);

    // A computer trader's convoy entering the town is the town's trader event too: the mission
    // event and the first visit, but no report for the player and no office.
    heard.clear();
    const std::uint32_t flagsBefore = GetGameGlobals().flags;
    // Messages are unlocked and the town has the plague, so there is something to report and
    // nothing holding it back. Otherwise an empty message queue after the trader's arrival would
    // prove little. The old flags are restored at the end because they are global.
    GetGameGlobals().flags |= CGameGlobals::MESSAGES_UNLOCKED;
    GetMessageSystem().Reset();
    t.SetFlags(TOWN_PLAGUE);
    g_Traders.Get(trader)->SetReputationRaw(1, 50 << 16);
    CKonvoi* theirs = CConvoyCreate::NewKonvoiAtSea(20, 200, CreateSchiff(town, trader, 2), CONVOY_AI_TRADER, 2);
    ASSERT_NE(theirs, nullptr);
    theirs->SetCourseTo(MapPos(20, 200));
    ASSERT_FALSE(g_Traders.Get(trader)->WasTownEntered(town));
    theirs->OnArrival();
    EXPECT_EQ(theirs->Town, town);
    EXPECT_EQ(theirs->WaitTicks, 64u);
    EXPECT_EQ(heard, std::vector<std::uint32_t>{0x4});
    EXPECT_TRUE(g_Traders.Get(trader)->WasTownEntered(town));
    EXPECT_EQ(FindKontor(trader, town), nullptr);
    EXPECT_EQ(GetMessageSystem().GetFront(), nullptr) << "no town report for a computer trader";
    // The counter-check: the same town in the same condition does produce a message when the
    // visitor is the player, so the silence above was due to who arrived.
    t.OnTraderEvent(player);
    EXPECT_NE(GetMessageSystem().GetFront(), nullptr) << "the player hears of the plague";
    GetGameGlobals().flags = flagsBefore;
    GetMessageSystem().Reset();
}

}  // namespace
