/*
 * Checks the chain of map objects sorted by x, the two convoy chains threaded through it,
 * visibility, and ships that move along ways and are saved. The global CMapObjectList is itself a
 * link of the chain, so tests start insertions from it and helpers find the first object by
 * walking back from it. Small object types supply speed and convoy state. Hand-made cases pin down
 * exact positions, while the random tests change objects round after round and check the chains or
 * the saved bytes after each change.
 */
#include "Simulation/Map/CMapObject.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CMoveableMapObject.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Towns/CStadt.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"
#include "support/NavFixture.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace NNavTest;

namespace {

struct CThing : CMapObject {
    int sightings = 0;
    void MarkVisible() override
    {
        CMapObject::MarkVisible();
        ++sightings;
    }
};

// The speed is a plain field so that a test can change it; it is not part of what Write saves, so
// a loaded ship starts at 100 again.
struct CShip : CMoveableMapObject {
    std::int32_t speed = 100;
    std::int32_t GetSpeed() const override { return speed; }
    std::int32_t GetPlacementValue() const override { return 100; }
};

// A moving object that counts as a convoy in the chain.
struct CBoat : CShip {
    // Set at construction, before the object can be linked, so the first insertion already treats
    // it as a convoy.
    CBoat() { m_isConvoy = 1; }
};

// The objects that reveal their surroundings in UpdateVisibility. They are raw pointers to a
// test's own objects, so the list must be emptied before those objects are used no longer; SetUp
// also starts with it empty.
std::vector<CMapObject*> g_player;

struct MapObjects : ::testing::Test {
    // The walker that was installed before the test. TearDown puts it back, since the walker is
    // shared by the whole program.
    CMapObjectList::PlayerConvoyWalker m_sight = nullptr;
    NTestSupport::CTestArchive archive{"mapobjects"};
    void SetUp() override
    {
        Towns().clear();
        NTownLocator::SetWalker(WalkTowns);
        CMapObjectList::Get().Clear();
        CMapObjectList::Get().Reset();
        IslandSea().WriteFiles(archive.Folder().Path());
        ASSERT_TRUE(archive.Mount());
        ASSERT_TRUE(CNavData::Init());
        CNavData::Get()->SetRouteCacheSize(3);
        g_player.clear();
        m_sight = CMapObjectList::GetPlayerConvoys();
        // The lambda captures nothing and reads g_player instead; the visitor's context is handed
        // through unchanged.
        CMapObjectList::SetPlayerConvoys([](CMapObjectList::PlayerConvoyVisitor visit, void* context) {
            for (CMapObject* o : g_player)
                visit(context, *o);
        });
    }
    void TearDown() override
    {
        CMapObjectList::SetPlayerConvoys(m_sight);
        CMapObjectList::Get().Clear();
        CNavData::Destroy();
        Towns().clear();
        InstallTownLookups();
    }
    // The chain's objects from its first, in order.
    static std::vector<CMapObject*> Chain()
    {
        // The list object may stand anywhere in the chain, so the walk first goes back to the
        // object without a predecessor. With nothing else linked the result is the list object
        // alone.
        CMapObject* o = &CMapObjectList::Get();
        while (o->GetPrevious() != nullptr)
            o = o->GetPrevious();
        std::vector<CMapObject*> all;
        for (; o != nullptr; o = o->GetNext())
            all.push_back(o);
        return all;
    }
    // True when the convoy chain holds exactly the convoys of the full chain, in its order, and
    // no other object carries convoy links; and the same of the chain of the convoys not marked
    // as traders'.
    static bool ConvoyChainMatches(const std::vector<CMapObject*>& objects)
    {
        return SubChainMatches(
                   objects, [](const CMapObject* o) { return o->IsConvoy(); },
                   [](const CMapObject* o) { return o->GetNextConvoy(); },
                   [](const CMapObject* o) { return o->GetPreviousConvoy(); }) &&
               SubChainMatches(
                   objects, [](const CMapObject* o) { return o->IsConvoy() && !o->IsMarkedTrader(); },
                   [](const CMapObject* o) { return o->GetNextNonTrader(); },
                   [](const CMapObject* o) { return o->GetPreviousNonTrader(); });
    }
    // Checks one linked sub-chain against the full chain. The expected order comes from filtering
    // Chain(), so the sub-chain must hold the same members in the same order, ties in x included.
    // The member test and the two link getters are parameters, so one check serves both the
    // convoys and the convoys not marked as traders'.
    template <class Member, class Next, class Previous>
    static bool SubChainMatches(const std::vector<CMapObject*>& objects, Member member, Next next, Previous previous)
    {
        std::vector<CMapObject*> expected;
        for (CMapObject* o : Chain())
            if (member(o))
                expected.push_back(o);
        // An object that is no member, or is not linked at all, must have both links null; a link
        // left over from an earlier state fails here.
        for (const CMapObject* o : objects)
            if ((!member(o) || !o->IsLinked()) && (next(o) != nullptr || previous(o) != nullptr))
                return false;
        // Needed before front() is used below. Stale links have already been ruled out for the
        // given objects.
        if (expected.empty())
            return true;
        if (previous(expected.front()) != nullptr)
            return false;
        std::vector<CMapObject*> chain;
        // The size limit ends the walk if the links form a ring. With two expected members it
        // stops after three, and the longer list then fails the comparison.
        for (CMapObject* o = expected.front(); o != nullptr && chain.size() <= expected.size(); o = next(o)) {
            // Every forward link must be answered by the backward link of its neighbour; comparing
            // the forward walk alone would miss a wrong previous pointer.
            if (next(o) != nullptr && previous(next(o)) != o)
                return false;
            chain.push_back(o);
        }
        return chain == expected;
    }
    // Equal x values pass, because the order among them depends on how the objects got there.
    static bool Sorted()
    {
        const auto all = Chain();
        for (std::size_t i = 1; i < all.size(); ++i)
            if (all[i - 1]->GetX() > all[i]->GetX())
                return false;
        return true;
    }
};

}  // namespace

TEST_F(MapObjects, TheChainStaysSortedByX)
{
    CMapObjectList& anchor = CMapObjectList::Get();
    EXPECT_EQ(anchor.GetPosition(), MapPos(2432, 1920));
    CThing a, b, c;
    EXPECT_EQ(a.GetX(), -1);
    a.SetPos(100, 5);
    a.InsertSorted(&anchor);
    b.SetPos(100, 9);
    b.InsertSorted(&a);  // equal x, start object not smaller: b goes before a
    EXPECT_EQ(a.GetPrevious(), &b);
    // InsertNear also takes over the position of the object it is given, so no SetPos is needed
    // first.
    c.InsertNear(&a);
    EXPECT_EQ(c.GetPosition(), MapPos(100, 5));
    EXPECT_EQ(c.GetNext(), &a) << "an equal x stays on the side of the start object";
    // The chain was b, c, a, list object. At x 3000 c passes both a at 100 and the list object at
    // 2432, which makes it the last.
    c.MoveTo(MapPos(3000, 7).Packed());
    EXPECT_EQ(anchor.GetNext(), &c);
    EXPECT_TRUE(Sorted());
    b.Unlink();
    EXPECT_EQ(c.GetPrevious(), &anchor);
    EXPECT_TRUE(Sorted());
}

TEST_F(MapObjects, AMoveOverSeveralNeighboursEndsWhereSwapsWithEachWouldEnd)
{
    // A mover stands half a unit further right than a standing object at the same x, so it
    // passes standing objects of its own x when it comes from the left and stops after them when
    // it comes from the right.
    struct SCase {
        std::int32_t from, to;
        int previous, next;  // indices into the objects, -1 for none
    };
    // The objects stand at 10, 20, 20 and 30, and index 4 is the list object at 2432. From 5 to 20
    // the mover counts as 20.5 and passes both objects at 20, so it ends between indices 2 and 3.
    // From 40 to 20 it stops at the same place from the other side. At 19 it stays left of both,
    // between 0 and 1.
    const SCase cases[] = {
        {5, 20, 2, 3},  {5, 19, 0, 1},  {5, 10, 0, 1},  {5, 9, -1, 0},  {40, 20, 2, 3},
        {40, 19, 0, 1}, {40, 10, 0, 1}, {40, 9, -1, 0}, {40, 31, 3, 4}, {40, 29, 2, 3},
    };
    for (const SCase& c : cases) {
        // Each case needs a chain of its own, since its objects live only for one round of the
        // loop.
        CMapObjectList::Get().Clear();
        CMapObjectList::Get().Reset();
        CThing a, c20;
        // With the mover and two of the four standing objects being convoys, a move over several
        // neighbours must also reorder the convoy chains.
        CBoat b20, d30, mover;
        std::vector<CMapObject*> order = {&a, &b20, &c20, &d30, &CMapObjectList::Get()};
        const std::int32_t xs[] = {10, 20, 20, 30};
        for (int i = 0; i < 4; ++i) {
            order[std::size_t(i)]->SetPos(xs[i], 50);
            order[std::size_t(i)]->InsertSorted(&CMapObjectList::Get());
        }
        // Confirms the starting order, above all that c20, inserted from the right, came to stand
        // after b20 at the same x. The indices in the cases rely on it.
        ASSERT_EQ(Chain(), order);
        mover.SetPos(c.from, 60);
        mover.InsertSorted(&CMapObjectList::Get());
        mover.MoveTo(MapPos(c.to, 60).Packed());
        const std::vector<CMapObject*> all = {&a, &b20, &c20, &d30, &mover};
        EXPECT_EQ(mover.GetPrevious(), c.previous < 0 ? nullptr : order[std::size_t(c.previous)])
            << c.from << " -> " << c.to;
        EXPECT_EQ(mover.GetNext(), c.next < 0 ? nullptr : order[std::size_t(c.next)]) << c.from << " -> " << c.to;
        EXPECT_TRUE(Sorted());
        EXPECT_TRUE(ConvoyChainMatches(all)) << c.from << " -> " << c.to;
        for (CMapObject* o : all)
            o->Unlink();
    }
}

TEST_F(MapObjects, InsertingFromANearObjectFindsThePlaceOfTheWalkFromTheStart)
{
    // Few x values next to the start's, so that the start's own x, one below and one above are
    // met, with ties on both sides of the start and convoys among the objects.
    std::vector<std::unique_ptr<CMapObject>> objects;
    // Indices 0, 3, 6, 9 and 12 become convoys, five of the fourteen.
    for (int i = 0; i < 14; ++i)
        objects.push_back(i % 3 == 0 ? std::unique_ptr<CMapObject>(new CBoat)
                                     : std::unique_ptr<CMapObject>(new CThing));
    std::vector<CMapObject*> all;
    for (const auto& o : objects)
        all.push_back(o.get());
    std::mt19937 random(11);
    const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    int equalStarts = 0, belowStarts = 0, aboveStarts = 0;
    for (int round = 0; round < 3000; ++round) {
        // The list object is always a candidate, so after o is erased the vector still has an
        // entry and pick never divides by zero.
        std::vector<CMapObject*> linked = {&CMapObjectList::Get()};
        for (CMapObject* o : all)
            if (o->IsLinked())
                linked.push_back(o);
        CMapObject* o = all[pick(all.size())];
        // Gives x values from 2430 to 2434, around the 2432 of the list object.
        o->SetPos(2430 + std::int32_t(pick(5)), 10);
        // The object may be linked from an earlier round and must not serve as its own start or
        // near object.
        std::erase(linked, o);
        CMapObject* start = linked[pick(linked.size())];
        CMapObject* near = linked[pick(linked.size())];
        equalStarts += start->GetX() == o->GetX() ? 1 : 0;
        belowStarts += start->GetX() < o->GetX() ? 1 : 0;
        aboveStarts += start->GetX() > o->GetX() ? 1 : 0;
        // The insertion without a near object is the reference. The second call relinks the same
        // object, with the near object as a hint, and must give the same neighbours even among
        // equal x.
        o->InsertSorted(start);
        const CMapObject* previous = o->GetPrevious();
        const CMapObject* next = o->GetNext();
        o->InsertSorted(start, near);
        ASSERT_EQ(o->GetPrevious(), previous) << "round " << round;
        ASSERT_EQ(o->GetNext(), next) << "round " << round;
        ASSERT_TRUE(ConvoyChainMatches(all)) << "round " << round;
    }
    // The random rounds prove something only if the start stood below, above and level with the
    // object often enough.
    EXPECT_GT(equalStarts, 100);
    EXPECT_GT(belowStarts, 100);
    EXPECT_GT(aboveStarts, 100);
    // An unlinked object to search from is no help: the walk starts at the start.
    CThing lone, placed;
    placed.SetPos(2431, 10);
    placed.InsertSorted(&CMapObjectList::Get(), &lone);
    EXPECT_TRUE(placed.IsLinked());
    EXPECT_TRUE(Sorted());
    for (CMapObject* o : all)
        o->Unlink();
    placed.Unlink();
}

TEST_F(MapObjects, RevealAroundAndVisibilityPerFrame)
{
    CMapObjectList& anchor = CMapObjectList::Get();
    CThing me, edge, corner, far;
    me.SetPos(1000, 1000);
    // Offsets 60 and 80 give 3600 + 6400 = 10000, the square of 100, so the limit itself still
    // counts as seen.
    edge.SetPos(1060, 1080);  // distance exactly 100
    // 10000 + 1 is just over the square of 100. The x distance alone would let it pass, so this
    // catches a check that leaves out y.
    corner.SetPos(1100, 1001);  // x distance 100, y distance 1
    far.SetPos(1300, 1000);
    for (CMapObject* o : {static_cast<CMapObject*>(&me), static_cast<CMapObject*>(&edge),
                          static_cast<CMapObject*>(&corner), static_cast<CMapObject*>(&far)})
        o->InsertSorted(&anchor);
    g_player.push_back(&me);
    anchor.UpdateVisibility();
    EXPECT_EQ(me.IsVisible(), 1);
    EXPECT_EQ(edge.IsVisible(), 1);
    EXPECT_EQ(corner.IsVisible(), 0);
    EXPECT_EQ(far.IsVisible(), 0);
    // With no one to reveal anything, the next update clears the visible state but keeps the one
    // of the update before as WasVisible.
    g_player.clear();
    anchor.UpdateVisibility();
    EXPECT_EQ(edge.IsVisible(), 0);
    EXPECT_EQ(edge.WasVisible(), 1);
}

TEST_F(MapObjects, MovingAlongAWay)
{
    CShip ship;
    ship.SetPos(20, 20);
    ship.SetCourseTo(MapPos(420, 20));
    ASSERT_NE(ship.GetWay(), nullptr);
    EXPECT_TRUE(ship.OwnsWay());
    ship.PlaceOnMap();
    EXPECT_TRUE(ship.IsOnMap());
    EXPECT_EQ(ship.GetStoredPlacementValue(), 100);
    // Move returns true only on arrival at the end of the way. This first call merely reaches
    // point 0 and turns to point 1, setting the step and the heading.
    EXPECT_FALSE(ship.Move()) << "the first point is where it stands";
    EXPECT_EQ(ship.GetWayIndex(), 1);
    EXPECT_EQ(ship.GetStepX(), 3900) << "speed 100 covers 3900 / 65536 map units per tick";
    EXPECT_EQ(ship.GetStepY(), 0);
    EXPECT_EQ(ship.GetHeading(), 9) << "east";
    int ticks = 0;
    // The limit keeps a ship that never arrives from hanging the test; about 6721 ticks are
    // expected.
    while (!ship.Move() && ticks < 10000)
        ++ticks;
    EXPECT_EQ(ship.GetPosition(), MapPos(420, 20));
    EXPECT_EQ(ship.GetWay(), nullptr);
    // 400 units at 3900 / 65536 per tick take 6721 ticks. Half a unit is about 8.4 ticks, which
    // the tolerance of 10 covers.
    EXPECT_NEAR(ticks, 400 * 65536 / 3900, 10) << "from the middle of its start unit";
    EXPECT_TRUE(Sorted());

    CShip still;
    still.SetPos(50, 50);
    still.AddWayPoint(MapPos(50, 50), true);
    ASSERT_EQ(still.GetWay()->Length(), 1);
    EXPECT_TRUE(still.Move()) << "a one-point way at the current position arrives at once";
}

TEST_F(MapObjects, HeadingsBySector)
{
    struct SCase {
        MapPos to;
        std::uint8_t heading;
    };
    // Headings grow by 4 per quarter turn: 1 towards smaller x, 5 towards smaller y, 9 towards
    // larger x, 13 towards larger y. The diagonal to (100, 100) lies halfway between 9 and 13 and
    // gives 11.
    const SCase cases[] = {
        {MapPos(0, 50), 1}, {MapPos(50, 0), 5}, {MapPos(100, 50), 9}, {MapPos(50, 100), 13}, {MapPos(100, 100), 11}};
    for (const SCase& c : cases) {
        CShip s;
        s.SetPos(50, 50);
        s.AddWayPoint(c.to, false);
        s.Move();
        EXPECT_EQ(s.GetHeading(), c.heading) << c.to.x << "," << c.to.y;
    }
}

TEST_F(MapObjects, TownRoutesAreSharedAndSavedAsTwoHandles)
{
    const CStadtHandle a = AddTown(0, MapPos(20, 200));
    const CStadtHandle b = AddTown(1, MapPos(500, 200));
    CShip ship;
    ship.SetPos(20, 200);
    // Start and goal are both exactly the positions of towns, so the ship borrows the cached route
    // between them instead of making a list of its own.
    ship.SetCourseTo(MapPos(500, 200));
    ASSERT_NE(ship.GetWay(), nullptr);
    EXPECT_FALSE(ship.OwnsWay());
    EXPECT_EQ(ship.GetWay(), CNavData::Get()->GetTownRoute(0, 1));
    EXPECT_EQ(ship.GetStartTown(), a);
    EXPECT_EQ(ship.GetGoalTown(), b);
    ship.PlaceOnMap();
    // Two moves take the ship past its first point, so the saved index and steps are no longer
    // those of a fresh way.
    ship.Move();
    ship.Move();

    const auto bytes = WriteTwoPass([&](CMemStream& s) { ship.Write(s); });
    // event source 2, position 10, handles 8, w 1, on map 1, steps and value 12, index 2, heading 1, flags 4
    EXPECT_EQ(bytes.size(), 2u + 10 + 8 + 1 + 1 + 12 + 2 + 1 + 4) << "no points for a cached route";
    CShip back;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    back.Read(in, 1089);
    // The same pointer, not just equal points: loading finds the cached route again from the two
    // town handles.
    EXPECT_EQ(back.GetWay(), ship.GetWay());
    EXPECT_TRUE(back.IsOnMap());
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { back.Write(s); }), bytes);

    // Other ships may be using the cached route, so shortening must work on a copy. The copy no
    // longer runs from town to town, so the handles are emptied, while the cached route keeps its
    // end at (500, 200).
    EXPECT_TRUE(back.ShortenWay(30));
    EXPECT_TRUE(back.OwnsWay()) << "shortening copies the cached route";
    EXPECT_TRUE(back.GetStartTown().IsEmpty());
    EXPECT_EQ(CNavData::Get()->GetTownRoute(0, 1)->Back(), MapPos(500, 200));

    CShip at;
    at.SetPos(500, 200);
    // A course to the place where the ship already stands gives a one-point way that it owns,
    // although both town handles are set. Filled handles therefore do not prove that a way is
    // shared.
    at.SetCourseTo(MapPos(500, 200));
    ASSERT_EQ(at.GetWay()->Length(), 1);
    EXPECT_TRUE(at.OwnsWay());
    EXPECT_EQ(at.GetStartTown(), b);
    EXPECT_EQ(at.GetGoalTown(), b);
    // This time the ship owns its shortened way, so the points themselves have to survive the
    // round trip.
    const auto owned = WriteTwoPass([&](CMemStream& s) { back.Write(s); });
    CShip again;
    CMemStream in2(owned.data(), std::uint32_t(owned.size()));
    again.Read(in2, 1089);
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { again.Write(s); }), owned);
}

// An owned way whose list cannot be had is refused; the object is left without a way and off
// the map.
TEST_F(MapObjects, AnOwnedWayThatCannotBeHadIsRefused)
{
    // Only the start is a town. Without a town at the goal there is no cached route to borrow, so
    // the way is owned and loading it has to allocate a list.
    AddTown(0, MapPos(20, 200));
    CShip ship;
    ship.SetPos(20, 200);
    ship.SetCourseTo(MapPos(500, 200));
    ASSERT_TRUE(ship.OwnsWay());
    const auto bytes = WriteTwoPass([&](CMemStream& s) { ship.Write(s); });
    CShip back;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    {
        const auto fail = CFailAllocations::OfSize(sizeof(CPosList));
        EXPECT_EQ(LoadRefusal([&] { back.Read(in, 1089); }),
                  (SLoadRefusal{CMoveableMapObject::MODULE, CMoveableMapObject::NO_WAY_LIST}));
        EXPECT_EQ(fail.Fired(), 1u);
    }
    EXPECT_EQ(back.GetWay(), nullptr);
    EXPECT_FALSE(back.IsOnMap());
    CShip again;
    // The failed load has already consumed part of the first stream, so the same bytes are read
    // from a new one.
    CMemStream in2(bytes.data(), std::uint32_t(bytes.size()));
    again.Read(in2, 1089);
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { again.Write(s); }), bytes);
}

TEST_F(MapObjects, PatrolCirclesForEverAndPursuitAimsAtTheTarget)
{
    CShip guard;
    guard.SetPos(60, 60);
    ASSERT_TRUE(guard.PatrolAround(MapPos(100, 100), 30));
    EXPECT_EQ(guard.GetFlags(), 3u);
    guard.PlaceOnMap();
    // 5000 ticks at 3900 / 65536 cover about 297 units. The circle of radius 30 is at most 188
    // round, so the ship has gone round it once and a way that ended there would have reported an
    // arrival.
    for (int i = 0; i < 5000; ++i)
        EXPECT_FALSE(guard.Move());
    EXPECT_NE(guard.GetWay(), nullptr);

    CShip landlocked;
    landlocked.SetPos(20, 20);
    EXPECT_FALSE(landlocked.PatrolAround(MapPos(256, 256), 20)) << "no circle point on water";

    CShip target, hunter;
    target.SetPos(500, 200);
    hunter.SetPos(20, 200);
    hunter.Pursue(target);
    ASSERT_NE(hunter.GetWay(), nullptr);
    EXPECT_EQ(hunter.GetWayEnd(), MapPos(500, 200));
    EXPECT_GT(hunter.GetWay()->Length(), 2) << "around the island";
    const CPosList* before = hunter.GetWay();
    hunter.Pursue(target);
    EXPECT_EQ(hunter.GetWay(), before) << "already on the way to a target that stands still";
}

// Applies random changes to eighteen objects and compares the convoy chains with the full chain
// after each one. Even-numbered movers are convoys, so six objects belong to the chain and the
// other twelve must stay out of it.
TEST_F(MapObjects, TheConvoyChainFollowsEveryChangeOfTheFullChain)
{
    // Half of them convoys, moving and standing objects of both kinds, on few x values so that
    // equal x (where the order depends on the history) is common.
    std::vector<std::unique_ptr<CMoveableMapObject>> movers;
    std::vector<std::unique_ptr<CThing>> things;
    std::vector<CMapObject*> all;
    for (int i = 0; i < 12; ++i) {
        movers.push_back(i % 2 == 0 ? std::unique_ptr<CMoveableMapObject>(new CBoat)
                                    : std::unique_ptr<CMoveableMapObject>(new CShip));
        all.push_back(movers.back().get());
    }
    for (int i = 0; i < 6; ++i) {
        things.push_back(std::make_unique<CThing>());
        all.push_back(things.back().get());
    }
    CMapObjectList& anchor = CMapObjectList::Get();
    std::mt19937 random(7);
    const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    // Eight x values, 100 to 170 in steps of 10, shared by eighteen objects.
    const auto spot = [&] { return MapPos(100 + 10 * std::int32_t(pick(8)), 100 + 10 * std::int32_t(pick(8))); };
    // Picks a linked object other than the one being changed, because an object cannot be inserted
    // next to itself. The list object stands in when nothing else is linked.
    const auto linkedOther = [&](CMapObject* self) -> CMapObject* {
        std::vector<CMapObject*> linked;
        for (CMapObject* o : all)
            if (o != self && o->IsLinked())
                linked.push_back(o);
        return linked.empty() ? static_cast<CMapObject*>(&anchor) : linked[pick(linked.size())];
    };
    int swaps = 0, marks = 0;
    for (int round = 0; round < 3000; ++round) {
        CMapObject* o = all[pick(all.size())];
        auto* mover = dynamic_cast<CMoveableMapObject*>(o);
        // Values 4 and 5 both fall to the default, so moving along a way gets two chances in
        // seven.
        switch (pick(7)) {
        case 6:
            // Marked and unmarked in every state: linked or not, convoy or other object.
            marks += o->IsConvoy() && o->IsLinked() ? 1 : 0;
            o->MarkTrader(pick(2) == 0);
            break;
        // SetPos on an object that is still linked can leave it out of order, so InsertSorted
        // follows at once and the chain is checked only after that.
        case 0: {
            const MapPos p = spot();
            o->SetPos(p.x, p.y);
            o->InsertSorted(linkedOther(o));
            break;
        }
        case 1:
            o->InsertNear(linkedOther(o));
            break;
        case 2:
            o->Unlink();
            break;
        case 3:
            if (o->IsLinked())
                o->MoveTo(spot().Packed());
            break;
        default:
            if (mover != nullptr && mover->IsLinked()) {
                if (mover->GetWay() == nullptr)
                    mover->SetCourseTo(spot());
                // A changed predecessor after Move means that the step carried the ship past a
                // neighbour; these are the cases that must also update the convoy links.
                const CMapObject* before = mover->GetPrevious();
                mover->Move();
                swaps += mover->GetPrevious() != before ? 1 : 0;
            }
        }
        ASSERT_TRUE(Sorted()) << "round " << round;
        ASSERT_TRUE(ConvoyChainMatches(all)) << "round " << round;
    }
    EXPECT_GT(swaps, 100) << "moves reordered the chain often";
    EXPECT_GT(marks, 50) << "linked convoys changed their mark often";
    // The first five movers, three of them convoys, are destroyed in whatever state they are in,
    // and their destructors must take them out of the chains. They are also the first five entries
    // of all, which are dropped next so that no dangling pointer is checked.
    movers.erase(movers.begin(), movers.begin() + 5);  // removal by destruction
    all.assign(all.begin() + 5, all.end());
    EXPECT_TRUE(ConvoyChainMatches(all));
}

TEST_F(MapObjects, AStepKnowsItsWayPointAfterEveryChangeOfTheWay)
{
    // The ship steps with its own copy of the way point; its twin is loaded from the ship's bytes
    // before each change, so that it knows nothing but the way itself. Both must stay the same.
    CShip ship;
    // At 39 per unit of speed this is 58500 / 65536, about 0.9 map units per tick.
    ship.speed = 1500;  // about a map unit a tick
    ship.SetPos(60, 60);
    ship.PlaceOnMap();
    std::mt19937 random(11);
    const auto pick = [&](std::uint32_t n) { return std::int32_t(random() % n); };
    const auto spot = [&] { return MapPos(40 + 10 * pick(46), 40 + 10 * pick(46)); };
    int arrivals = 0;
    for (int round = 0; round < 2000; ++round) {
        const auto before = WriteTwoPass([&](CMemStream& s) { ship.Write(s); });
        CShip twin;
        // The speed is not in the saved bytes, so it is copied by hand; otherwise the twin would
        // fall behind at the first move.
        twin.speed = ship.speed;
        CMemStream in(before.data(), std::uint32_t(before.size()));
        twin.Read(in, 1089);
        // All random values are drawn before the loop over both ships. Drawing inside it would
        // give ship and twin different changes.
        const int what = pick(8);
        const MapPos p = spot();
        const bool append = pick(2) == 0;
        const std::int32_t distance = 5 + pick(60);
        for (CShip* s : {&ship, &twin}) {
            switch (what) {
            case 0:
                s->SetCourseTo(p);
                break;
            case 1:
                s->AddWayPoint(p, append);
                break;
            case 2:
                s->ShortenWay(distance);
                break;
            case 3:
                if (append)
                    s->StopMoving();
                else
                    s->PatrolAround(p, 30);
                break;
            default:
                // Runs 45 to 104 ticks, enough to pass way points between two changes. Only the
                // ship's arrivals are counted, as the twin repeats them.
                for (int i = 0; i < 40 + distance; ++i)
                    if (s->Move() && s == &ship)
                        ++arrivals;
            }
        }
        // Compares the whole saved state. A way point that the ship remembered from before the
        // change would show up as a different position, step or index.
        ASSERT_EQ(WriteTwoPass([&](CMemStream& s) { ship.Write(s); }),
                  WriteTwoPass([&](CMemStream& s) { twin.Write(s); }))
            << "round " << round << " change " << what;
    }
    // Shows that ways were also followed to their end, not just changed on the way.
    EXPECT_GT(arrivals, 10);
}
