// The picture of a town's harbour: built once when the town is shown, then kept in step by the
// convoys that arrive, change their flag, ships and condition, and leave.
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CHarbourPicture.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Towns/CStadt.h"
#include "support/NavFixture.h"
#include "support/SimulationFixtures.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

using namespace NNavTest;

namespace {

struct HarbourPicture : ::testing::Test {
    NTestSupport::CTestArchive archive{"harbourpicture"};
    CStadtHandle town;
    CHaendlerHandle player, trader;
    // Berths: two pairs, then the special berth (10, 20) as the last.
    const std::uint8_t berths[4] = {11, 21, 12, 22};

    void SetUp() override
    {
        NSimFixtures::Reset();
        CBattleConst::Reset();
        g_Welt.Init();
        CMapObjectList::Get().Clear();
        CMapObjectList::Get().Reset();
        Towns().clear();
        IslandSea().WriteFiles(archive.Folder().Path());
        ASSERT_TRUE(archive.Mount());
        ASSERT_TRUE(CNavData::Init());
        town = g_Towns.Alloc();
        g_Towns.Get(town)->AddToNation(1);
        AddTown(town.GetSlotIndex(), MapPos(20, 200));
        player = g_Traders.Alloc();
        g_Traders.Get(player)->SetKind(CHaendler::KIND_PLAYER);
        g_Traders.Get(player)->SetReputationRaw(1, 50 << 16);
        SetPlayerHandle(player);
        trader = g_Traders.Alloc();
        g_Traders.Get(trader)->SetKind(CHaendler::KIND_LOCAL_TRADER);
        g_Traders.Get(trader)->SetNation(2);
    }
    void TearDown() override
    {
        SetPlayerHandle(CHaendlerHandle());
        NSimFixtures::Reset();
        CMapObjectList::Get().Clear();
        CNavData::Destroy();
        Towns().clear();
        InstallTownLookups();
    }
    CStadt& Town() { return *g_Towns.Get(town); }
    CPlaceLists& Places() { return Town().GetPlaceLists(); }
    CHarbourPicture& Build() { return Town().CreateHarbourShips(berths, 2, 3, 10, 20); }
    const SHarbourModel* Model(CObjectHandle h) { return Places().Picture()->FindShip(h.GetValue()); }
    CKonvoi* PlayerConvoy() { return CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, player, 2), {}); }
    CKonvoi* TraderConvoy() { return CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, trader, 7), {}); }
};

TEST_F(HarbourPicture, IsBuiltOnceWithWhatLiesInTheTownInItsOrder)
{
    // Before the town is shown nothing is built, and the convoys' comings and goings pass it by.
    CKonvoi* foreign = TraderConvoy();
    CKonvoi* mine = PlayerConvoy();
    EXPECT_EQ(Places().Picture(), nullptr);
    const CSchiffHandle laidUp = CreateSchiff(town, player, 4);
    g_Ships.Get(laidUp)->SetHull(g_Ships.Get(laidUp)->GetMaxHull() / 4);
    const CSchiffHandle strange = CreateSchiff(town, trader, 5);
    ASSERT_EQ(Places().HarbourShips.GetCount(), 2);

    CHarbourPicture& picture = Build();
    ASSERT_EQ(picture.BerthCount(), 3);
    EXPECT_EQ(picture.BerthColumn(0), 11);
    EXPECT_EQ(picture.BerthRow(0), 21);
    EXPECT_EQ(picture.BerthColumn(1), 12);
    EXPECT_EQ(picture.BerthRow(1), 22);
    EXPECT_EQ(picture.BerthColumn(2), 10) << "the special berth last";
    EXPECT_EQ(picture.BerthRow(2), 20);
    EXPECT_EQ(picture.Setting(), 3);
    // The player's convoy, his laid-up ship (not the trader's), then the other convoy.
    ASSERT_EQ(picture.Models().size(), 3u);
    const SHarbourModel& a = picture.Models()[0];
    EXPECT_EQ(a.handle, mine->GetHandle().GetValue());
    EXPECT_TRUE(a.isConvoy);
    EXPECT_EQ(a.flag, 5);
    EXPECT_EQ(a.berth, 0);
    EXPECT_EQ(a.condition, mine->Condition);
    const SHarbourModel& b = picture.Models()[1];
    EXPECT_EQ(b.handle, laidUp.GetValue());
    EXPECT_FALSE(b.isConvoy);
    EXPECT_EQ(b.shipType, 4);
    EXPECT_EQ(b.flag, 5);
    EXPECT_EQ(b.berth, 1);
    EXPECT_EQ(b.ConditionPercent(), 25) << "its hull out of its most";
    const SHarbourModel& c = picture.Models()[2];
    EXPECT_EQ(c.handle, foreign->GetHandle().GetValue());
    EXPECT_EQ(c.flag, 2);
    EXPECT_EQ(c.berth, 2);
    EXPECT_EQ(picture.FindShip(strange.GetValue()), nullptr);

    // Shown again: the picture there is kept, whatever berths come with the call.
    const std::uint8_t other[2] = {1, 1};
    EXPECT_EQ(&Town().CreateHarbourShips(other, 1, 0, 0, 0), &picture);
    EXPECT_EQ(picture.BerthCount(), 3);
    // A fourth ship finds no berth.
    CKonvoi* late = TraderConvoy();
    ASSERT_NE(Model(late->GetHandle()), nullptr);
    EXPECT_EQ(Model(late->GetHandle())->berth, -1);
}

// A convoy that comes in from the sea is asked to sail in to its berth; one that forms in the
// town, or was there when the picture was built, lies at its berth from the start.
TEST_F(HarbourPicture, AConvoyInFromTheSeaSailsInAndOneFormedInTheTownDoesNot)
{
    CKonvoi* before = TraderConvoy();
    Build();
    EXPECT_FALSE(Model(before->GetHandle())->sailIn);
    CKonvoi* formed = TraderConvoy();
    ASSERT_NE(Model(formed->GetHandle()), nullptr);
    EXPECT_FALSE(Model(formed->GetHandle())->sailIn);
    CKonvoi* k = CConvoyCreate::NewKonvoiAtSea(20, 20, CreateSchiff(CStadtHandle(), trader, 7), 2, 2);
    k->SetTownHandle(town, true);
    const SHarbourModel* m = Model(k->GetHandle());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->sailIn);
    EXPECT_TRUE(m->moving);
    EXPECT_EQ(m->berth, 2);
    Places().Picture()->TakeSailIn(k->GetHandle().GetValue());
    EXPECT_FALSE(Model(k->GetHandle())->sailIn);
    // Asked to sail out, it no longer sails in.
    k->SetTownHandle(town, true);
    ASSERT_TRUE(Model(k->GetHandle())->sailIn);
    k->ClearBattle();
    EXPECT_TRUE(Model(k->GetHandle())->sailingOut);
    EXPECT_FALSE(Model(k->GetHandle())->sailIn);
}

// The player's laid-up ships lie still, grouped by ship type: the first of a type takes a berth,
// the others wait behind it and the next takes its berth when it goes.
TEST_F(HarbourPicture, ThePlayersLaidUpShipsOfATypeWaitBehindTheFirst)
{
    CHarbourPicture& picture = Build();
    const CSchiffHandle first = CreateSchiff(town, player, 4);
    const CSchiffHandle second = CreateSchiff(town, player, 4);
    const CSchiffHandle other = CreateSchiff(town, player, 6);
    ASSERT_NE(Model(first), nullptr);
    EXPECT_FALSE(Model(first)->moving);
    EXPECT_TRUE(Model(first)->type5);
    EXPECT_EQ(Model(first)->berth, 0);
    EXPECT_EQ(picture.BerthKind(0), 2);
    EXPECT_EQ(Model(second)->berth, -1);
    EXPECT_EQ(Model(other)->berth, 1);
    EXPECT_EQ(picture.Waiting(4), 2);
    EXPECT_EQ(picture.Waiting(6), 1);
    // Put into a convoy, the first leaves the harbour: the second takes its berth.
    ASSERT_NE(CConvoyCreate::NewKonvoiFromShip(first, {}), nullptr);
    EXPECT_EQ(Model(first), nullptr);
    EXPECT_EQ(Model(second)->berth, 0);
    EXPECT_EQ(picture.BerthKey(0), second.GetValue());
    EXPECT_EQ(picture.Waiting(4), 1);
}

TEST_F(HarbourPicture, ArrivalsShowTheirFlagBattleMarkAndCondition)
{
    Build();
    // A trader's convoy arriving with bit 18 set shows its nation's flag and the bit.
    CKonvoi* k = CConvoyCreate::NewKonvoiAtSea(20, 20, CreateSchiff(CStadtHandle(), trader, 7), 2, 2);
    k->Flags |= NConvoyRules::FLAG_AT_ENTRY;
    k->SetTownHandle(town);
    const SHarbourModel* m = Model(k->GetHandle());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->flag, k->Nation);
    EXPECT_TRUE(m->flagBit);
    EXPECT_FALSE(m->inBattle);
    EXPECT_EQ(m->berth, 0);
    EXPECT_EQ(m->ConditionPercent(), k->Condition);
    // The same convoy in a battle: the player's flag and the mark, the bit not shown.
    k->State = SHIPSTATE_BATTLE;
    Places().AddConvoyModel(*k);
    m = Model(k->GetHandle());
    EXPECT_EQ(m->flag, 5);
    EXPECT_TRUE(m->inBattle);
    EXPECT_FALSE(m->flagBit);
    EXPECT_EQ(Places().Picture()->Models().size(), 1u) << "one model per convoy";
}

TEST_F(HarbourPicture, UpdatesShowTheNationsFlagTheLeadShipAndTheCondition)
{
    Build();
    CKonvoi* k = TraderConvoy();
    // A convoy that goes into a nation's service shows that nation's flag.
    k->AddToNationList(CONVOY_MILITARY, 3);
    EXPECT_EQ(Model(k->GetHandle())->flag, 3);
    EXPECT_EQ(Model(k->GetHandle())->FlagModel(), 9);
    // A stronger ship taken in leads: the model's type follows.
    const std::uint8_t before = k->LeadShipType;
    const CSchiffHandle big = CreateSchiff(town, trader, 16);
    ASSERT_TRUE(k->AddShip(big));
    ASSERT_NE(k->LeadShipType, before);
    EXPECT_EQ(Model(k->GetHandle())->shipType, k->LeadShipType);
    // Damage shows once the condition moves by a step of four.
    g_Ships.Get(big)->SetHull(0);
    k->UpdateDerived();
    EXPECT_EQ(Model(k->GetHandle())->condition, k->Condition);
}

TEST_F(HarbourPicture, TheFlagModelByNation)
{
    const struct {
        std::uint8_t flag, model;
    } cases[] = {{0, 9}, {3, 9}, {4, 8}, {5, 0}, {6, 8}, {255, 8}};
    for (const auto& c : cases) {
        SHarbourModel m;
        m.flag = c.flag;
        EXPECT_EQ(m.FlagModel(), c.model) << int(c.flag);
    }
    const struct {
        std::int32_t value, most;
        std::uint8_t percent;
    } conditions[] = {{50, 100, 50}, {100, 100, 100}, {101, 100, 100}, {5, 0, 0}, {-1, 100, 0}, {1, 3, 33}};
    for (const auto& c : conditions) {
        SHarbourModel m;
        m.condition = c.value;
        m.conditionMax = c.most;
        EXPECT_EQ(m.ConditionPercent(), c.percent) << c.value << "/" << c.most;
    }
}

TEST_F(HarbourPicture, LeaversSailOutOrGoAtOnce)
{
    Build();
    CKonvoi* sailing = TraderConvoy();
    CKonvoi* fighting = TraderConvoy();
    CKonvoi* sunk = TraderConvoy();
    // Left for the sea (at sea when it leaves): it sails out and keeps its berth until it is out.
    sailing->ClearBattle();
    const SHarbourModel* m = Model(sailing->GetHandle());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->sailingOut);
    EXPECT_EQ(m->berth, 0);
    EXPECT_EQ(Places().Convoys.GetCount(), 2);
    // Into a battle (not at sea when it leaves): gone at once.
    fighting->SetBattle(CBattleHandle());
    EXPECT_EQ(Model(fighting->GetHandle()), nullptr);
    // A convoy that no longer resolves: gone at once.
    const CConvoyHandle gone = sunk->GetHandle();
    DestroyKonvoi(gone);
    EXPECT_EQ(Model(gone), nullptr);
    // Once out of sight the sailing one goes too, and its berth is free for the next arrival.
    Places().Picture()->SetSailedOut(sailing->GetHandle().GetValue());
    EXPECT_EQ(Model(sailing->GetHandle()), nullptr);
    CKonvoi* next = TraderConvoy();
    EXPECT_EQ(Model(next->GetHandle())->berth, 0);
    // A convoy coming back while its model sails out lies at its berth again.
    next->ClearBattle();
    ASSERT_TRUE(Model(next->GetHandle())->sailingOut);
    next->SetTownHandle(town);
    EXPECT_FALSE(Model(next->GetHandle())->sailingOut);
}

// The berth rules: a berth freed last is taken first while free, else the first free one; with
// every berth taken a ship may take only the berth of an occupant of a lower kind (1 a ship that
// moves, 2 the player's lying still, 3 the player's moving); a special ship lies at the last
// berth without taking it; at most 256 berths.
TEST(HarbourBerths, AllocationTakeOverAndTheSpecialBerthAtTheirBoundaries)
{
    const std::uint8_t pairs[4] = {1, 1, 2, 2};
    CHarbourPicture p(pairs, 2, 0, 9, 9);
    ASSERT_EQ(p.BerthCount(), 3);
    const auto berthOf = [&p](std::uint32_t h) { return p.FindShip(h)->berth; };
    // Strangers' convoys (kind 1) fill the three berths; a fourth (kind 1, not below 1) finds none.
    for (std::uint32_t h = 1; h <= 4; ++h)
        p.AddOrUpdateShip(3, h, 2, true, false, false);
    EXPECT_EQ(berthOf(1), 0);
    EXPECT_EQ(berthOf(2), 1);
    EXPECT_EQ(berthOf(3), 2);
    EXPECT_EQ(berthOf(4), -1);
    EXPECT_EQ(p.BerthKind(0), 1);
    // The player's ship lying still (kind 2) takes the first stranger's berth; he waits.
    p.AddOrUpdateShip(4, 10, 5, false, false, false, false);
    EXPECT_EQ(berthOf(10), 0);
    EXPECT_EQ(berthOf(1), -1);
    EXPECT_EQ(p.BerthKey(0), 10);
    EXPECT_EQ(p.BerthKind(0), 2);
    // The player's convoy (kind 3) takes the first berth of a lower kind: the laid-up ship's.
    p.AddOrUpdateShip(5, 11, 5, true, false, false, true);
    EXPECT_EQ(berthOf(11), 0);
    EXPECT_EQ(berthOf(10), -1);
    EXPECT_EQ(p.BerthKind(0), 3);
    // Another player's convoy (kind 3) finds only kinds 1 below it: berth 1.
    p.AddOrUpdateShip(5, 12, 5, true, false, false, true);
    EXPECT_EQ(berthOf(12), 1);
    EXPECT_EQ(berthOf(2), -1);
    // A berth freed goes to the first ship waiting for one, in the order they came.
    p.RemoveShip(11, true);
    EXPECT_EQ(p.LastFreed(), 0);
    EXPECT_EQ(berthOf(1), 0);
    EXPECT_EQ(berthOf(10), -1);
    p.RemoveShip(3, true);
    EXPECT_EQ(berthOf(2), 2);
    // A special ship lies at the last berth and leaves its key alone.
    p.AddOrUpdateShip(3, 20, 2, true, false, false, true, false, true);
    EXPECT_EQ(berthOf(20), 2);
    EXPECT_EQ(p.BerthKey(2), 2);
    p.RemoveShip(20, true);
    EXPECT_EQ(p.BerthKey(2), 2);
    EXPECT_EQ(berthOf(2), 2);

    // The berth freed last against the first free one.
    CHarbourPicture q(pairs, 2, 0, 9, 9);
    for (std::uint32_t h = 1; h <= 3; ++h)
        q.AddOrUpdateShip(3, h, 2, true, false, false);
    q.RemoveShip(1, true);
    q.RemoveShip(3, true);
    EXPECT_EQ(q.LastFreed(), 2);
    q.AddOrUpdateShip(3, 7, 2, true, false, false);
    EXPECT_EQ(q.FindShip(7)->berth, 2) << "the one freed last while it is free";
    q.AddOrUpdateShip(3, 8, 2, true, false, false);
    EXPECT_EQ(q.FindShip(8)->berth, 0) << "else the first free one";
    q.Clear();
    EXPECT_TRUE(q.Models().empty());
    for (int b = 0; b < q.BerthCount(); ++b)
        EXPECT_EQ(q.BerthKey(b), -1) << b;

    // 255 pairs and the special berth make 256; more pairs are not taken.
    std::vector<std::uint8_t> many(2 * 300, 5);
    for (const int count : {254, 255, 256, 300}) {
        CHarbourPicture r(many.data(), count, 0, 1, 2);
        EXPECT_EQ(r.BerthCount(), std::min(count, 255) + 1) << count;
        EXPECT_EQ(r.BerthColumn(r.BerthCount() - 1), 1) << count;
    }
    CHarbourPicture full(many.data(), 255, 0, 1, 2);
    for (std::uint32_t h = 1; h <= 257; ++h)
        full.AddOrUpdateShip(3, h, 2, true, false, false);
    EXPECT_EQ(full.FindShip(256)->berth, 255);
    EXPECT_EQ(full.FindShip(257)->berth, -1) << "the 257th is hidden";
    full.AddOrUpdateShip(3, 258, 5, true, false, false);
    EXPECT_EQ(full.FindShip(258)->berth, 0) << "the player's convoy takes a stranger's berth";
}

// A battle fought at the town places its convoy and updates it when it ends: a convoy that is
// gone or still in a battle or lying elsewhere goes at once; one at sea shows its type, condition
// and flag anew.
TEST_F(HarbourPicture, ABattlesConvoyIsPlacedMarkedAndUpdatedByTheTown)
{
    Build();
    CKonvoi* k = CConvoyCreate::NewKonvoiAtSea(20, 20, CreateSchiff(CStadtHandle(), trader, 7), 2, 2);
    k->Flags |= NConvoyRules::FLAG_AT_ENTRY;
    Town().PlaceHarbourShip(*k);
    ASSERT_NE(Model(k->GetHandle()), nullptr);
    EXPECT_TRUE(Model(k->GetHandle())->flagBit) << "at sea: the bit passed on";
    EXPECT_FALSE(Model(k->GetHandle())->inBattle);
    k->SetBattle(CBattleHandle());
    Town().PlaceHarbourShip(*k);
    const SHarbourModel* m = Model(k->GetHandle());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->inBattle);
    EXPECT_EQ(m->flag, 5);
    EXPECT_FALSE(m->flagBit);

    const struct {
        std::uint32_t state;
        bool kept;
    } cases[] = {
        {SHIPSTATE_ONSEA, true}, {SHIPSTATE_BATTLE, false}, {SHIPSTATE_TOWN, false}, {SHIPSTATE_ISLAND, false}};
    for (const auto& c : cases) {
        Town().PlaceHarbourShip(*k);
        k->State = c.state;
        k->Nation = 3;
        k->Condition = 40;
        Town().UpdateHarbourShip(k->GetHandle());
        m = Model(k->GetHandle());
        ASSERT_EQ(m != nullptr, c.kept) << c.state;
        if (m != nullptr) {
            EXPECT_EQ(m->flag, 3);
            EXPECT_EQ(m->condition, 40);
            EXPECT_EQ(m->shipType, k->LeadShipType);
        }
        k->Nation = 2;
    }
    // A convoy that no longer resolves goes as well.
    k->State = SHIPSTATE_ONSEA;
    Town().PlaceHarbourShip(*k);
    const CConvoyHandle gone = k->GetHandle();
    DestroyKonvoi(gone);
    ASSERT_NE(Places().Picture()->FindShip(gone.GetValue()), nullptr) << "nothing took it away yet";
    Town().UpdateHarbourShip(gone);
    EXPECT_EQ(Model(gone), nullptr);
}

// A pirate island keeps its harbour picture as a town does: a convoy that comes to lie at the
// island is shown there, and goes when it leaves, at once into a battle.
TEST_F(HarbourPicture, AnIslandsPictureShowsTheConvoysLyingThere)
{
    const CIslandHandle ih = g_Islands.Alloc();
    CPlaceLists& places = g_Islands.Get(ih)->GetPlaces();
    CKonvoi* before = CConvoyCreate::NewKonvoiAtSea(20, 20, CreateSchiff(CStadtHandle(), trader, 7), 2, 2);
    before->SetIsland(ih);
    EXPECT_EQ(places.Picture(), nullptr) << "built only when asked for";
    places.BuildPicture(berths, 2, 3, 10, 20);
    CKonvoi* k = CConvoyCreate::NewKonvoiAtSea(30, 20, CreateSchiff(CStadtHandle(), trader, 5), 2, 2);
    k->SetIsland(ih);
    const SHarbourModel* m = places.Picture()->FindShip(k->GetHandle().GetValue());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->flag, k->Nation);
    EXPECT_EQ(m->berth, 0);
    EXPECT_EQ(places.Picture()->FindShip(before->GetHandle().GetValue()), nullptr);
    k->SetBattle(CBattleHandle());
    EXPECT_EQ(places.Picture()->FindShip(k->GetHandle().GetValue()), nullptr);
    // Back at the island, then off to sea: it sails out.
    k->SetIsland(ih);
    k->ClearBattle();
    m = places.Picture()->FindShip(k->GetHandle().GetValue());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->sailingOut);
    EXPECT_EQ(places.Convoys.GetCount(), 1) << "the first convoy still lies there";
}

TEST_F(HarbourPicture, LaidUpShipsComeAndGoAndALoadDropsThePicture)
{
    Build();
    const CSchiffHandle mine = CreateSchiff(town, player, 3);
    ASSERT_NE(Model(mine), nullptr) << "the player's ship put into the harbour";
    const CSchiffHandle theirs = CreateSchiff(town, trader, 3);
    EXPECT_EQ(Model(theirs), nullptr);
    CKonvoi* k = CConvoyCreate::NewKonvoiFromShip(mine, {});
    ASSERT_NE(k, nullptr);
    EXPECT_NE(Model(k->GetHandle()), nullptr);
    EXPECT_EQ(Model(mine), nullptr) << "the ship left the harbour for a convoy";

    const auto bytes = WriteTwoPass([&](CMemStream& m) { Places().MemoryWrite(m); });
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    Places().MemoryRead(in, 1089);
    EXPECT_EQ(Places().Picture(), nullptr);
    // Its operations wait for the next build.
    Places().AddConvoyModel(*k);
    Places().UpdateConvoyModel(*k);
    Places().RemoveConvoyModel(k->GetHandle());
    EXPECT_EQ(Places().Picture(), nullptr);
    EXPECT_EQ(Build().Models().size(), 1u);
}

}  // namespace
