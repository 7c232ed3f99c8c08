// The timers of missions and characters, the storm generator and the player-town events.
#include "Missions/CEventMissionTimer.h"
#include "Missions/CMission.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Events/CEventMission.h"
#include "Simulation/Events/CEventOfficeScan.h"
#include "Simulation/Events/CEventPirateIsland.h"
#include "Simulation/Events/CEventPirates.h"
#include "Simulation/Events/CEventPlayerTowns.h"
#include "Simulation/Events/CEventRealTimeTimer.h"
#include "Simulation/Events/CEventStormGenerator.h"
#include "Simulation/Events/CEventWelcome.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Kontor/CKontor.h"
#include "services/CQuestionStore.h"
#include "support/EventWorld.h"

#include "OrvaneException.h"

#include <algorithm>

namespace {

using NEventWorld::EventWorld;

// Stands in for a scripted mission: it runs no script but notes the bit of each event it is called
// with and, for a mission timer, the timer's handle.
class CTestMission : public CMission {
public:
    CTestMission() : CMission(CMissionHandle(CObjectHandle::Make(1, CMissionHandle::TYPE_ID, 1).GetValue())) {}
    std::string GetScriptName() const override { return name; }
    std::int32_t Call(const CMissionEvent& event) override
    {
        bits.push_back(event.GetBit());
        if (const auto* timer = dynamic_cast<const CEventMissionTimer*>(&event))
            timers.push_back(timer->GetTimer());
        return 2;
    }
    CMissionHandle handle = GetHandle();
    std::string name = "Harbour";
    std::vector<std::uint32_t> bits;
    std::vector<CEventHandle> timers;
};

class TimerEvents : public EventWorld {
protected:
    // The mission must be declared before its owner entry, because members are initialised in that
    // order and the entry takes its handle.
    CTestMission mission;
    NEventWorld::TTestOwner<CMissionHandle> missions{mission.handle, &mission};
};

TEST_F(TimerEvents, MissionTimerCallsOnTimerWithItsOwnHandleAndEndsWhenTheMissionIsGone)
{
    g_Welt.SetTime(50);
    CEventHandle handle;
    // A script timer can be created just while a mission is on the stack of called ones, so the
    // same call works after PushCalled.
    EXPECT_THROW(CreateScriptTimer(handle, mission.handle, 60), NOrvane::CException);
    CMission::PushCalled(&mission);
    CreateScriptTimer(handle, mission.handle, 60);
    CreateScriptTimer(handle, mission.handle, 70);
    CMission::PopCalled();
    RunTo(60);
    ASSERT_EQ(mission.timers.size(), 1u);
    EXPECT_EQ(mission.bits[0], CEventMissionTimer::BIT);
    // The second creation overwrote handle, so it now names the timer due at 70. The mission must
    // have been told the handle of the one due at 60.
    EXPECT_FALSE(mission.timers[0] == handle);
    // The mission goes: the second timer ends with a report instead of throwing every tick.
    missions.Forget();
    EXPECT_NO_THROW(RunTo(70));
    EXPECT_TRUE(Queued(CEventMission::CLASS_ID).empty());
}

TEST_F(TimerEvents, PlayTimeTimerWithPeriodZeroIsPolledEveryTick)
{
    g_Welt.SetTime(10);
    CEventHandle handle;
    CreateRTTimer(handle, mission.handle, 0, 0);
    auto* timer = static_cast<CEventRealTimeTimer*>(g_EventSystem.GetEvent(handle));
    ASSERT_NE(timer, nullptr);
    // The period is also the delay that Work returns while the timer waits, and a delay of 0 ends
    // an event. A period of 0 is therefore raised to 1, and the first run comes at tick 11.
    EXPECT_EQ(timer->period, 1u);
    EXPECT_EQ(timer->GetStartTime(), 11u);
    EXPECT_EQ(timer->ownHandle, handle);
    EXPECT_EQ(timer->scriptName, "Harbour");
    RunTo(11);  // play time 0 has reached due second 0
    EXPECT_EQ(mission.bits, std::vector<std::uint32_t>{0x100000u});
    EXPECT_TRUE(Queued(CEventRealTimeTimer::CLASS_ID).empty());
    // One still waiting runs again after its period.
    CEventRealTimeTimer waiting;
    waiting.dueSecond = 1000000;
    waiting.period = 7;
    EXPECT_EQ(waiting.Work(), 7u);
}

TEST_F(TimerEvents, StormsStartAndEndInStripsOnOppositeSides)
{
    CEventStormGenerator storms;
    int starts[4] = {};
    // The draws are random, so the run is repeated 200 times. The limits of the delay are 100 and
    // 199 days of 256 ticks.
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t delay = storms.Work();
        EXPECT_GE(delay, 25600u);
        EXPECT_LE(delay, 50944u);
        ++starts[storms.lastStart];
        // Strips 0 and 1 lie on one side and 2 and 3 on the other, so a storm that starts in one
        // pair has to end in the other.
        EXPECT_EQ(storms.lastStart >= 2, storms.lastEnd < 2) << int(storms.lastStart) << " " << int(storms.lastEnd);
    }
    for (int strip = 0; strip < 4; ++strip)
        EXPECT_GT(starts[strip], 0) << strip;
    // Every storm is told in the chronicle.
    EXPECT_EQ(GetLetterHandler().GetChronicleList().size(), 200u);
    for (int i = 0; i < 50; ++i) {
        // Strip 1 is a horizontal line: y is fixed and x alone is drawn, from 250 to 2249.
        const MapPos p = CEventStormGenerator::DrawPoint(1);
        EXPECT_EQ(p.y, 4200);
        EXPECT_GE(p.x, 250);
        EXPECT_LT(p.x, 2250);
    }
}

TEST_F(TimerEvents, PlayerAtRankOneKeepsReschedulingThePlayerTownTimers)
{
    AddTown(0);
    AddTown(1);
    AddPlayer(0);
    g_Welt.SetTime(100);
    CreatePlayerTownsEvent();
    CreatePlayerTownsEvent();
    ASSERT_EQ(Queued(CEventPlayerTowns::CLASS_ID).size(), 1u);
    CEventPlayerTowns* event = CEventPlayerTowns::GetExisting();
    // All four timers are due at once. None finds a town for a player of this rank, yet each must
    // move on by 12800 to 38399 ticks, or it would stay due for good.
    for (std::uint32_t& t : event->timers)
        t = 200;
    g_Welt.SetTime(200);
    const std::uint32_t delay = event->Work();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(event->towns[i].IsEmpty()) << i;
        EXPECT_GE(event->timers[i], 200u + 12800) << i;
        EXPECT_LT(event->timers[i], 200u + 12800 + 25600) << i;
    }
    EXPECT_GE(delay, 12800u);
}

// A player-town timer runs on its tick and after it, not on the tick before.
TEST_F(TimerEvents, PlayerTownTimersRunFromTheirTick)
{
    AddTown(0);
    AddPlayer(0);
    g_Welt.SetTime(5000);
    for (const std::int32_t offset : {-1, 0, 1}) {
        CEventPlayerTowns event;
        for (std::uint32_t& t : event.timers)
            t = 900000;
        const std::uint32_t due = std::uint32_t(5000 + offset);
        // Timer 2 alone is near; the others wait at 900000 and must not move.
        event.timers[2] = due;
        const std::uint32_t delay = event.Work();
        EXPECT_EQ(event.timers[2] != due, offset <= 0) << offset;
        EXPECT_EQ(event.timers[0], 900000u) << offset;
        // One tick early, the event asks to run again after 1 tick. Once the timer has run, the
        // delay leads to the nearer of its new date and 900000.
        EXPECT_EQ(delay, offset > 0 ? 1u : std::min(event.timers[2], 900000u) - 5000) << offset;
    }
}

// The fourth player-town event chooses a settler town only of the size class above 3: the
// size classes end at 1000, 2000, 3000 and 3999 citizens.
TEST_F(TimerEvents, SettlersLeaveOnlyATownOfFourThousandCitizensOrMore)
{
    // The rows sit on both sides of each limit: 1000 is still size 0 and 1001 is size 1, but the
    // last step comes at 4000 and not at 4001.
    const struct {
        std::uint16_t people;
        std::uint8_t size;
    } sizes[] = {{0, 0},    {1000, 0}, {1001, 1}, {2000, 1}, {2001, 2}, {3000, 2},
                 {3001, 3}, {3999, 3}, {4000, 4}, {4001, 4}, {65535, 4}};
    CStadt& town = AddTown(0);
    for (const auto& row : sizes) {
        town.SetPopulation(row.people);
        EXPECT_EQ(town.GetSizeByte(), row.size) << row.people;
    }
    CHaendler& player = AddPlayer(0);
    // Raises the points in steps of 10000 until the rank is above 4, so the test does not depend
    // on the exact points of a rank.
    for (std::int32_t points = 0; player.GetRank() <= 4; points += 10000)
        player.SetRankPoints(points);
    // The event looks for its town at fixed map indices, so the test town is put at the first of
    // them to be a candidate at all.
    g_Welt.SetTownAtIndex(town.GetHandle(), CEventPlayerTowns::SETTLER_TOWNS[0]);
    g_Welt.SetTime(5000);
    for (const std::uint16_t people : {3999, 4000, 4001}) {
        town.SetPopulation(people);
        CEventPlayerTowns event;
        for (std::uint32_t& t : event.timers)
            t = 900000;
        event.timers[3] = 5000;
        event.Work();
        EXPECT_EQ(event.towns[3] == town.GetHandle(), people >= 4000) << people;
        // The timer moves on even when the town is too small, so a failed choice is tried again
        // later.
        EXPECT_NE(event.timers[3], 5000u) << people;
    }
}

TEST_F(TimerEvents, OfficeScoreOfNinetyNineIsNotChosenAndOneHundredIs)
{
    CHaendler& player = AddPlayer(0);
    player.SetRankPoints(250000);  // rank 3
    ASSERT_EQ(player.GetRank(), 3);
    CStadt& town = AddTown(0);
    CKontor& office = *g_Kontors.Get(CreateKontor(player.GetHandle(), town.GetHandle()));
    // 299 barrels are one short of the limit and must not be rounded up to it.
    for (std::int32_t barrels : {297, 299, 300}) {
        office.GetGoods().SetBarrels(8, std::int16_t(barrels));
        const auto scores = CEventPlayerTowns::ScoreOffices(CStadtHandle(), player.GetRank());
        ASSERT_EQ(scores.size(), 1u);
        EXPECT_EQ(scores[0].second > 99, barrels >= 300) << barrels;
    }
}

TEST_F(TimerEvents, ASecondPiratesEventEndsAtItsFirstRunAndTheWelcomeAsksItsQuestion)
{
    g_Welt.SetTime(5);
    CreatePiratesEvent(1);
    CEventPirates* singleton = CEventPirates::GetExisting();
    ASSERT_NE(singleton, nullptr);
    EXPECT_EQ(singleton->GetStartTime(), 5u + 2560);
    // This event is not the registered one, so its first run returns 0 and it ends, while the
    // singleton goes on with or without a player.
    CEventPirates second;
    EXPECT_EQ(second.Work(), 0u);
    EXPECT_EQ(singleton->Work(), CEventPirates::NO_PLAYER_DELAY);
    AddPlayer(0);
    EXPECT_EQ(singleton->Work(), CEventPirates::PERIOD);
    CreateWelcomeEvent();
    RunTo(6);
    EXPECT_EQ(GetQuestionStore().Count(), 1u);
}

TEST_F(TimerEvents, OfficeScanWalksTheTownsAndEndsForAPlayerWhoseScanIsDone)
{
    AddTown(0);
    AddTown(1);
    CEventOfficeScan scan;
    EXPECT_EQ(scan.Work(), CEventOfficeScan::NO_PLAYER_DELAY);
    CHaendler& player = AddPlayer(0);
    // Neither town qualifies: the scan moves on town by town in the towns' order, then starts
    // again at the first.
    CStadt& first = *g_Towns.GetFirst();
    const CStadtHandle second = g_Towns.GetNext(first.GetHandle())->GetHandle();
    // The delay is 128 plus the low six bits of the handle the scan moves to, so 128 to 191 ticks.
    // After the last town that handle is empty, which also means starting again at the first.
    EXPECT_EQ(scan.Work(), (second.GetValue() & 0x3F) + 128);
    EXPECT_EQ(scan.GetHandle(), second);
    EXPECT_EQ(scan.Work(), (CStadtHandle().GetValue() & 0x3F) + 128);
    EXPECT_TRUE(scan.GetHandle().IsEmpty());
    // A known town of more than 9000 without the player's office is the player's chance.
    first.SetFlags(TOWN_KNOWN);
    first.SetPopulation(9000);
    EXPECT_GT(scan.Work(), 0u);
    EXPECT_EQ(player.GetFlags() & 0x80, 0u);
    first.SetPopulation(9001);
    // Finishes the round under way, so that the next run looks at the first town, now with 9001
    // citizens.
    while (!(scan.GetHandle() == first.GetHandle()) && !scan.GetHandle().IsEmpty())
        scan.Work();
    const std::int32_t letters = player.GetLetters().GetCount();
    EXPECT_EQ(scan.Work(), 0u);
    // The player's step is the town-full letter, whose flag ends the scan for good.
    EXPECT_NE(player.GetFlags() & 0x80, 0u);
    EXPECT_EQ(player.GetLetters().GetCount(), letters + 1);
    // The flag alone is enough to end the scan, so a further run returns 0 too.
    EXPECT_EQ(scan.Work(), 0u);
}

TEST_F(TimerEvents, PirateIslandHasOneDailyEventWhileItStands)
{
    const CIslandHandle ISLAND(CObjectHandle::Make(2, CIslandHandle::TYPE_ID, 1));
    CPiratesIsland island;
    NEventWorld::TTestOwner<CIslandHandle> islands(ISLAND, &island);
    g_Welt.SetTime(10);
    // The second call finds the event already there and the empty handle names no island, so one
    // event remains. Its first run is drawn from a span of 6400 ticks, or 25 days, beginning at
    // tick 20.
    CreatePirateIslandEvent(ISLAND);
    CreatePirateIslandEvent(ISLAND);
    CreatePirateIslandEvent(CIslandHandle());
    const auto events = Queued(CEventPirateIsland::CLASS_ID);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_GE(events[0]->GetStartTime(), 20u);
    EXPECT_LT(events[0]->GetStartTime(), 20u + 6400);
    auto* event = static_cast<CEventPirateIsland*>(events[0]);
    EXPECT_EQ(event->Work(), 256u);
    // Once the island can no longer be found, the event clears its handle and returns 0 to end.
    islands.Forget();
    EXPECT_EQ(event->Work(), 0u);
    EXPECT_TRUE(event->GetHandle().IsEmpty());
}

}  // namespace
