/*
 * Runs storms through their life: announced at the first step, striking what lies in reach, ended
 * at the target or by another storm, and removed one step later. Recorders in the map's object
 * list note the force of each hit, and the fixture logs the created, moved and removed signals in
 * order. A step can free its storm, so a test that goes on afterwards keeps the handle and looks
 * it up in g_Storms again, where null means removed.
 */
#include "Simulation/CStorm.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Templates/CMemStream.h"
#include "support/ConvoyWorld.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using NConvoyWorld::CConvoyWorld;

namespace {

// A map object that records what touches it.
struct CTouchRecorder : CMapObject {
    std::vector<std::int32_t> amounts;
    void OnTouch(std::uint32_t, std::int32_t amount) override { amounts.push_back(amount); }
};

struct Storms : CConvoyWorld {
    std::vector<std::unique_ptr<CTouchRecorder>> recorders;
    std::vector<sigc::connection> connections;
    std::vector<std::pair<char, CStormHandle>> signals;

    void SetUp() override
    {
        CConvoyWorld::SetUp();
        connections.push_back(StormCreatedSignal.connect([this](CStormHandle h) { signals.emplace_back('c', h); }));
        connections.push_back(StormMovedSignal.connect([this](CStormHandle h) { signals.emplace_back('m', h); }));
        connections.push_back(StormRemovedSignal.connect([this](CStormHandle h) { signals.emplace_back('r', h); }));
    }
    void TearDown() override
    {
        // The handlers capture this and the signals outlive the test, so they are cut off first; a
        // later signal would write into a fixture that is gone. The recorders stay until no storm
        // is left that could touch them.
        for (sigc::connection& c : connections)
            c.disconnect();
        g_Storms.Clear();
        recorders.clear();
        CConvoyWorld::TearDown();
    }
    CTouchRecorder& RecorderAt(std::int32_t x, std::int32_t y)
    {
        // The map's list links the object itself, so its address must not change; the pointer
        // keeps it fixed while the vector grows.
        recorders.push_back(std::make_unique<CTouchRecorder>());
        recorders.back()->SetPos(x, y);
        recorders.back()->InsertSorted(&CMapObjectList::Get());
        return *recorders.back();
    }
    // A storm standing still at the point (its way is one point long).
    CStorm& StormAt(MapPos p, MapPos to)
    {
        const CStormHandle h = CStorm::Create(p, to);
        EXPECT_FALSE(h.IsEmpty());
        return *g_Storms.Get(h);
    }
};

}  // namespace

// Reach goes by squared distance, and the limits 200 x 200 = 40000 and 250 x 250 = 62500 already
// lie outside their ring. (141, 141) gives 39762 and the full 100, (240, 60) gives 61200 and 50,
// (177, 177) gives 62658 and nothing. The storm heads east but strikes from its starting point: if
// it moved first, an object 200 to the east would fall into the full ring.
TEST_F(Storms, StrikeFullWithin200HalfTo250NothingBeyond)
{
    const MapPos centre(2000, 1800);
    struct SCase {
        std::int32_t dx, dy;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {199, 0, {100}}, {-199, 0, {100}}, {0, 199, {100}}, {141, 141, {100}},  // squared 39762
        {200, 0, {50}},  {0, -200, {50}},  {210, 0, {50}},  {-210, 0, {50}},
        {249, 0, {50}},  {240, 60, {50}},  // squared 61200
        {250, 0, {}},    {0, 250, {}},     {240, 260, {}},  {177, 177, {}},  // squared 62658
    };
    for (const SCase& c : cases) {
        CTouchRecorder& r = RecorderAt(centre.x + c.dx, centre.y + c.dy);
        CStorm& storm = StormAt(centre, MapPos(centre.x + 2000, centre.y));
        const CStormHandle h = storm.GetHandle();
        storm.TimeStep();
        EXPECT_EQ(r.amounts, c.expected) << c.dx << "," << c.dy;
        // Storms in reach strike each other too, so the old one must go before the next case puts
        // another at the same point.
        g_Storms.Get(h)->Destroy();
        r.Unlink();
    }
}

TEST_F(Storms, ConvoysWithinReachTakeHullDamageOthersNot)
{
    AddDemoTowns(1);
    // A struck convoy stores the world's time as its last storm tick, so a chosen 500 tells the
    // hit one from the spared one.
    g_Welt.SetTime(500);
    const MapPos centre(2000, 1800);
    CKonvoi* hit = CConvoyCreate::NewKonvoiAtSea(centre.x + 199, centre.y, CreateSchiff(towns[0], CHaendlerHandle(), 3),
                                                 CONVOY_MILITARY, 1);
    CKonvoi* spared = CConvoyCreate::NewKonvoiAtSea(centre.x, centre.y + 251,
                                                    CreateSchiff(towns[0], CHaendlerHandle(), 3), CONVOY_MILITARY, 1);
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(spared, nullptr);
    const std::uint8_t before = hit->Condition;
    StormAt(centre, MapPos(centre.x, centre.y + 3000)).TimeStep();
    EXPECT_EQ(hit->LastStormTick, 500u);
    EXPECT_LT(hit->Condition, before);
    EXPECT_NE(spared->LastStormTick, 500u);
    EXPECT_EQ(spared->Condition, before);
}

TEST_F(Storms, OfTwoStormsThatMeetTheLowerSlotEndsAtItsNextTick)
{
    const MapPos p(1500, 1500);
    CStorm& low = StormAt(p, MapPos(p.x + 3000, p.y));
    CStorm& high = StormAt(MapPos(p.x + 100, p.y), MapPos(p.x + 3000, p.y));
    const CStormHandle lowHandle = low.GetHandle(), highHandle = high.GetHandle();
    // The outcome is decided by slot, so the test holds only if the storm created first got the
    // lower one.
    ASSERT_LT(lowHandle.GetSlotIndex(), highHandle.GetSlotIndex());
    low.TimeStep();  // strikes the higher storm, which goes on
    EXPECT_FALSE(high.IsEnded());
    high.TimeStep();  // strikes the lower one, which ends
    EXPECT_TRUE(low.IsEnded());
    EXPECT_FALSE(high.IsEnded());
    low.TimeStep();
    EXPECT_EQ(g_Storms.Get(lowHandle), nullptr);
    ASSERT_NE(g_Storms.Get(highHandle), nullptr);
    g_Storms.Get(highHandle)->TimeStep();
    EXPECT_FALSE(g_Storms.Get(highHandle)->IsEnded());
}

TEST_F(Storms, AStormAtItsTargetStrikesOnceMoreAndIsRemovedAtTheNextTick)
{
    const MapPos from(1000, 1000), to(1000 + 14, 1000);  // 1920 x 39 / 65536: about 1.14 units a tick
    // The recorder is 100 units from the start and 86 from the target, within the full ring all
    // the way, so its entries count the striking ticks.
    CTouchRecorder& r = RecorderAt(1100, 1000);
    const CStormHandle h = CStorm::Create(from, to);
    int ticks = 0;
    // 14 units at about 1.14 a tick take some 13 ticks; the limit of 100 only stops the loop for a
    // storm that never arrives.
    while (g_Storms.Get(h) != nullptr && !g_Storms.Get(h)->IsEnded() && ticks < 100) {
        g_Storms.Get(h)->TimeStep();
        ++ticks;
    }
    ASSERT_NE(g_Storms.Get(h), nullptr);
    EXPECT_TRUE(g_Storms.Get(h)->IsEnded());
    EXPECT_EQ(g_Storms.Get(h)->GetPosition(), to);
    EXPECT_EQ(r.amounts.size(), std::size_t(ticks));  // the arriving tick struck too
    g_Storms.Get(h)->TimeStep();
    EXPECT_EQ(g_Storms.Get(h), nullptr);
    EXPECT_EQ(r.amounts.size(), std::size_t(ticks));
    // Appearance once, a move each tick but the last, removal once.
    ASSERT_GE(signals.size(), 3u);
    EXPECT_EQ(signals.front().first, 'c');
    EXPECT_EQ(signals.back().first, 'r');
    EXPECT_EQ(std::count_if(signals.begin(), signals.end(), [](auto& s) { return s.first == 'm'; }), ticks - 1);
}

TEST_F(Storms, SavedStormReadsBackToTheSameBytesAndAppearsAgain)
{
    CStorm& storm = StormAt(MapPos(800, 900), MapPos(2800, 1900));
    storm.SetStrength(321);
    storm.TimeStep();
    storm.TimeStep();
    const std::vector<std::uint8_t> first = WriteTwoPass([](CMemStream& s) { g_Storms.MemoryWrite(s); });
    g_Storms.Clear();
    // Signals from before the load are dropped, so the first one found below comes from the loaded
    // storm. That it was seen is not restored, and its first step therefore announces it anew.
    signals.clear();
    CMemStream in(first.data(), std::uint32_t(first.size()));
    g_Storms.MemoryRead(in, NSimFixtures::VERSION);
    CStorm* loaded = g_Storms.GetFirst();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->IsSeen());
    EXPECT_TRUE(loaded->IsLinked());
    EXPECT_EQ(loaded->GetStrength(), 321);
    EXPECT_EQ(first, WriteTwoPass([](CMemStream& s) { g_Storms.MemoryWrite(s); }));
    loaded->TimeStep();
    ASSERT_FALSE(signals.empty());
    EXPECT_EQ(signals.front(), std::make_pair('c', loaded->GetHandle()));
}

TEST_F(Storms, ATruncatedStormBlockIsRefused)
{
    StormAt(MapPos(800, 900), MapPos(2800, 1900));
    const std::vector<std::uint8_t> bytes = WriteTwoPass([](CMemStream& s) { g_Storms.MemoryWrite(s); });
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        CMemStream part(bytes.data(), std::uint32_t(cut));
        EXPECT_EQ(LoadRefusal([&] { g_Storms.MemoryRead(part, NSimFixtures::VERSION); }), ShortStreamRefusal()) << cut;
    }
}

TEST_F(Storms, AHandlerMayEndStormsWhileTheWorldStepsThem)
{
    const CStormHandle a = CStorm::Create(MapPos(500, 500), MapPos(3000, 500));
    const CStormHandle b = CStorm::Create(MapPos(500, 2500), MapPos(3000, 2500));
    // The first appearance of either storm ends both.
    sigc::connection c = StormCreatedSignal.connect([&](CStormHandle) {
        if (CStorm* s = g_Storms.Get(b))
            s->Destroy();
        if (CStorm* s = g_Storms.Get(a))
            s->Destroy();
    });
    // The handler runs inside a storm's own step and frees that storm and the other one, so the
    // world's walk must survive losing both the current entry and one it has yet to reach.
    g_Welt.TimeStep();
    // The handler refers to the local handles and TearDown does not know its connection, so it
    // must be cut off here.
    c.disconnect();
    EXPECT_EQ(g_Storms.Get(a), nullptr);
    EXPECT_EQ(g_Storms.Get(b), nullptr);
}

TEST_F(Storms, TheGeneratorsStormCrossesTheMap)
{
    const CStormHandle h = CStorm::Create(MapPos(100, 100), MapPos(300, 100));
    ASSERT_FALSE(h.IsEmpty());
    EXPECT_EQ(g_Storms.Get(h)->GetSpeed(), CStorm::START_SPEED);
    EXPECT_EQ(g_Storms.Get(h)->GetStrength(), CStorm::START_STRENGTH);
    // 200 units at about 1.14 a step take some 175 steps; 400 leave ample room for the arriving
    // and the removing step.
    for (int i = 0; i < 400 && g_Storms.Get(h) != nullptr; ++i)
        g_Welt.TimeStep();
    EXPECT_EQ(g_Storms.Get(h), nullptr);
}
