/*
 * Drives sea markers with a real convoy and listens for the events they send. A test creates a
 * marker, places the convoy near it moving or stopped, runs a check and counts what was heard. The
 * event delivery, the markers, the treasure positions and the question store are global, so the
 * fixture sets them up and clears them again. Markers can vanish during a check, which is why the
 * tests keep handles and look them up afterwards.
 */
#include "Missions/CEventSeaMarkerDelete.h"
#include "Missions/CEventSeaMarkerTrigger.h"
#include "OrvaneException.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Map/CSeaMarker.h"
#include "services/CQuestionStore.h"
#include "support/ConvoyWorld.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <vector>

using NConvoyWorld::CConvoyWorld;

namespace {

// Holds the bits of the delivered events in order of arrival. The delivery handler captures
// nothing, so it needs a list it can reach without the fixture.
std::vector<std::uint32_t>& Heard()
{
    static std::vector<std::uint32_t> heard;
    return heard;
}

struct SeaMarkers : CConvoyWorld {
    CKonvoi* convoy = nullptr;

    void SetUp() override
    {
        CConvoyWorld::SetUp();
        AddDemoTowns(2);
        CSchatzPosTable::ResetAll();
        // Point i lies at (1000 + 8 * i, 1200), so a marker made with index 10 is at (1080, 1200).
        for (int i = 0; i < 130; ++i)
            CSchatzPosTable::Of(CSchatzPosTable::TREASURE).Add(MapPos(1000 + 8 * i, 1200), 0);
        g_TreasureState = STreasureState{};
        Heard().clear();
        CEventSource::SetDelivery(
            [](const CEventSource::SFilter&, const CMissionEvent& e) { Heard().push_back(e.GetBit()); });
        convoy = CConvoyCreate::NewKonvoiFromShip(CreateSchiff(towns[0], player, 3), CCaptainHandle());
        ASSERT_NE(convoy, nullptr);
        GetQuestionStore().Clear();
    }
    void TearDown() override
    {
        // The handler goes first, so nothing done while clearing the markers can call back into a
        // test.
        CEventSource::SetDelivery(nullptr);
        g_SeaMarkers.Clear();
        CSchatzPosTable::ResetAll();
        GetQuestionStore().Clear();
        CConvoyWorld::TearDown();
    }
    // Mission filters for the trigger and delete events on the marker.
    static void Listen(CSeaMarker& m)
    {
        // The two filters belong to different missions; the event bit tells the events apart in
        // Count.
        m.GetEventSource().Add(CEventSeaMarkerTrigger::BIT, CMissionHandle(0x00050001u),
                               CEventSeaMarkerTrigger::CALLBACK);
        m.GetEventSource().Add(CEventSeaMarkerDelete::BIT, CMissionHandle(0x00050002u),
                               CEventSeaMarkerDelete::CALLBACK);
    }
    // The player's convoy at sea at the point, moving (false) or stopped there (true).
    void ConvoyAt(MapPos p, bool stopped)
    {
        // Ends any course left from an earlier call before the convoy is moved. The new course is
        // set last, once the convoy stands at its new place.
        convoy->StopMoving();
        convoy->ClearBattle();
        convoy->SetPos(p.x, p.y);
        convoy->PlaceOnMap();
        if (!stopped)
            convoy->SetCourseTo(MapPos(p.x + 300, p.y));
        else
            convoy->StopMoving();
    }
    // Moves the clock on by one before the marker looks around, so repeated checks happen at
    // different game times.
    static void Check(CSeaMarker& m)
    {
        g_Welt.SetTime(g_Welt.GetTime() + 1);
        m.MarkVisible();
    }
    static int Count(std::uint32_t bit)
    {
        int n = 0;
        for (const std::uint32_t b : Heard())
            n += b == bit ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(SeaMarkers, ATriggerFiresOnlyWithAFilterAndOnEveryCheckWhileItMatches)
{
    CSeaMarker* m = CSeaMarker::Create(CSeaMarker::KIND_TRIGGER, 10, g_Welt.GetTime() + 100000);
    ASSERT_NE(m, nullptr);
    Listen(*m);
    EXPECT_EQ(m->GetPosIndex(), 10);
    EXPECT_FALSE(CSchatzPosTable::Of(CSchatzPosTable::TREASURE).IsFree(10)) << "its treasure point is taken";
    // 50 off on both axes is 5000 squared, inside the reach of 100 (10000 squared). What keeps the
    // trigger silent here is the lack of a filter, not the distance.
    ConvoyAt(MapPos(1080 + 50, 1200 + 50), false);
    Check(*m);
    EXPECT_EQ(Count(CEventSeaMarkerTrigger::BIT), 0) << "neither a convoy filter nor a filter value";
    m->SetTriggerFilter(CConvoyHandle(), 5);  // the player's convoys
    Check(*m);
    // The convoy has not moved between these two checks, yet both fire: a trigger, unlike a chest,
    // does not wait for the convoy to leave.
    Check(*m);
    EXPECT_EQ(Count(CEventSeaMarkerTrigger::BIT), 2);
    ConvoyAt(MapPos(1080 + 71, 1200 + 71), false);  // squared 10082: beyond 100
    Check(*m);
    EXPECT_EQ(Count(CEventSeaMarkerTrigger::BIT), 2);
}

TEST_F(SeaMarkers, AChestFiresOnceWhileAConvoyStaysOnItAndAgainAfterLeaving)
{
    CSeaMarker* m = CSeaMarker::Create(CSeaMarker::KIND_CHEST, 20, g_Welt.GetTime() + 100000);
    ASSERT_NE(m, nullptr);
    Listen(*m);
    const MapPos at = m->GetPosition();
    int changed = 0;
    // The handler refers to a local counter, so it has to be disconnected before the test returns;
    // the signal outlives it.
    sigc::connection c = SeaMarkerChangedSignal.connect([&](CSeaMarkerHandle) { ++changed; });
    ConvoyAt(MapPos(at.x + 30, at.y), false);
    Check(*m);
    EXPECT_TRUE(m->IsRevealed());
    EXPECT_EQ(changed, 1);
    ConvoyAt(at, true);
    Check(*m);
    Check(*m);
    // Three checks so far, two of them with the convoy stopped on the chest, and one event.
    EXPECT_EQ(Count(CEventSeaMarkerTrigger::BIT), 1);
    ConvoyAt(MapPos(at.x + 30, at.y), false);
    // The check while the convoy is 30 away and under way comes between the two stays; the next
    // stop then counts as a new visit.
    Check(*m);
    ConvoyAt(at, true);
    Check(*m);
    EXPECT_EQ(Count(CEventSeaMarkerTrigger::BIT), 2);
    EXPECT_EQ(changed, 1) << "revealed once";
    c.disconnect();
}

TEST_F(SeaMarkers, ABonusShipGoesToAConvoyWithRoomAndTheMarkerGoes)
{
    CSeaMarker* m = CSeaMarker::Create(CSeaMarker::KIND_BONUS_SHIP, 0, 0);
    ASSERT_NE(m, nullptr);
    Listen(*m);
    const CSeaMarkerHandle h = m->GetHandle();
    // The convoy starts with one ship, so nine more bring it to ten, which leaves no room for the
    // bonus ship.
    for (int i = 0; i < 9; ++i)
        convoy->AddShip(CreateSchiff(towns[0], player, 3));
    ASSERT_EQ(convoy->ShipCount, 10);
    ConvoyAt(m->GetPosition(), true);
    m->SetRadius(50);
    Check(*m);
    Check(*m);
    EXPECT_EQ(g_SeaMarkers.Get(h), m) << "ten ships: the marker stays";
    EXPECT_EQ(GetQuestionStore().Count(), 1u) << "the question is asked once";
    convoy->RemoveShip(convoy->Ships[9]);
    // 10 away is still within the radius of 50, but a convoy under way does not take the ship, so
    // the marker can be asked for its position again below.
    ConvoyAt(MapPos(m->GetPosition().x + 10, m->GetPosition().y), false);
    Check(*m);
    ConvoyAt(m->GetPosition(), true);
    Check(*m);
    // The marker is destroyed inside the check before this, so m must not be used from here on;
    // the handle finds nothing.
    EXPECT_EQ(g_SeaMarkers.Get(h), nullptr);
    EXPECT_EQ(convoy->ShipCount, 10);
    EXPECT_EQ(Count(CEventSeaMarkerDelete::BIT), 1);
}

TEST_F(SeaMarkers, SavedMarkersReadBackToTheSameBytesOnTheMap)
{
    CSeaMarker* a = CSeaMarker::Create(CSeaMarker::KIND_CHEST, 7, g_Welt.GetTime() + 5000);
    CSeaMarker* b = CSeaMarker::CreateHideout(CSeaMarker::KIND_PIRATE_POS, 2000, 900, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // A value other than zero, so that the comparison of bytes covers the action data too.
    b->GetActionData()[0] = 17;
    const std::vector<std::uint8_t> first = WriteTwoPass([](CMemStream& s) { g_SeaMarkers.MemoryWrite(s); });
    // The map's object list is emptied as well as the markers, so the links counted below can only
    // come from the load.
    CMapObjectList::Get().Clear();
    CMapObjectList::Get().Reset();
    g_SeaMarkers.Clear();
    CMemStream in(first.data(), std::uint32_t(first.size()));
    g_SeaMarkers.MemoryRead(in, NSimFixtures::VERSION);
    EXPECT_EQ(first, WriteTwoPass([](CMemStream& s) { g_SeaMarkers.MemoryWrite(s); }));
    int linked = 0;
    for (CSeaMarker* m = g_SeaMarkers.GetFirst(); m != nullptr; m = g_SeaMarkers.GetNext(m->GetHandle()))
        linked += m->IsLinked() ? 1 : 0;
    EXPECT_EQ(linked, 2);
    // Samples a cut at every fifth length. The loads share one marker store, so each starts from
    // whatever the refused load before it left.
    for (std::size_t cut = 1; cut < first.size(); cut += 5) {
        CMemStream part(first.data(), std::uint32_t(cut));
        EXPECT_EQ(LoadRefusal([&] { g_SeaMarkers.MemoryRead(part, NSimFixtures::VERSION); }), ShortStreamRefusal())
            << cut;
    }
}

TEST_F(SeaMarkers, ALifeEventThatComesDueRemovesTheMarker)
{
    CSeaMarker* m = CSeaMarker::CreateHideout(CSeaMarker::KIND_PIRATE_POS, 2000, 900, 0);
    ASSERT_NE(m, nullptr);
    const CSeaMarkerHandle h = m->GetHandle();
    ASSERT_NE(g_EventSystem.GetEvent(m->GetLifeEvent()), nullptr);
    // The due time is passed in directly; the world clock stays where it is. An end time of 0
    // still gave this marker a life event, due no later than PIRATE_POS_LIFE from now.
    g_EventSystem.RunDue(g_Welt.GetTime() + CSeaMarker::PIRATE_POS_LIFE);
    EXPECT_EQ(g_SeaMarkers.Get(h), nullptr);
    // The two ways of creating answer an unsuitable kind differently: CreateHideout returns
    // nullptr, Create throws. Position 0 and time 0 are not the cause, as a bonus ship is created
    // with both.
    EXPECT_EQ(CSeaMarker::CreateHideout(6, 0, 0, 0), nullptr);
    EXPECT_THROW(CSeaMarker::Create(1, 0, 0), NOrvane::CException);
}

TEST_F(SeaMarkers, AMarkerCollectedWhileTheConvoysSightPassesOverItLeavesTheOthersSeen)
{
    CSeaMarker* ship = CSeaMarker::Create(CSeaMarker::KIND_BONUS_SHIP, 0, 0);
    ASSERT_NE(ship, nullptr);
    ship->SetRadius(50);
    const CSeaMarkerHandle shipHandle = ship->GetHandle();
    const MapPos at = ship->GetPosition();
    CSeaMarker* chest = CSeaMarker::CreateHideout(CSeaMarker::KIND_CHEST, std::int16_t(at.x + 40), std::int16_t(at.y),
                                                  g_Welt.GetTime() + 100000);
    ASSERT_NE(chest, nullptr);
    // A mission that ends the chest when the bonus ship is taken.
    static CSeaMarkerHandle chestHandle;
    // Assigned apart from the declaration, since a static's initialiser runs once and a repeated
    // test would keep the old handle.
    chestHandle = chest->GetHandle();
    ship->GetEventSource().Add(CEventSeaMarkerDelete::BIT, CMissionHandle(0x00050003u),
                               CEventSeaMarkerDelete::CALLBACK);
    // Replaces the fixture's handler, so Heard gathers nothing here. It destroys a second marker
    // from within the first one's delete event, while the convoy is still going through the
    // markers in sight.
    CEventSource::SetDelivery([](const CEventSource::SFilter&, const CMissionEvent& e) {
        if (e.GetBit() == CEventSeaMarkerDelete::BIT)
            if (CSeaMarker* c = g_SeaMarkers.Get(chestHandle))
                c->Destroy();
    });
    ConvoyAt(at, true);
    g_Welt.SetTime(g_Welt.GetTime() + 1);
    // The bonus ship at distance 0 and the chest at 40 are both within 100. The pass must cope
    // with the chest vanishing before or after its turn, so it cannot rely on a marker pointer
    // taken earlier.
    convoy->RevealAround(100);
    EXPECT_EQ(g_SeaMarkers.Get(shipHandle), nullptr) << "the bonus ship was taken";
    EXPECT_EQ(g_SeaMarkers.Get(chestHandle), nullptr) << "and the mission ended the chest in the same pass";
    EXPECT_EQ(convoy->ShipCount, 2);
}
