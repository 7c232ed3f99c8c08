// The nation events: war and peace between the pairs, the treasure fleet and the expropriation.
#include "Simulation/Events/CEventExpropriation.h"
#include "Simulation/Events/CEventNationTimers.h"
#include "Simulation/Events/CEventPeace.h"
#include "support/EventWorld.h"

#include "OrvaneException.h"

#include <algorithm>

namespace {

using NEventWorld::EventWorld;

TEST_F(EventWorld, PeacePairsDueOnOneTickToggleInPairOrder)
{
    // Three pairs fall due on one tick while the others wait at 90000. They are set in the order
    // 5, 1, 3 to show that the order of the work comes from the pair number.
    g_Welt.SetTime(10000);
    auto peace = std::make_unique<CEventPeace>();
    for (std::uint32_t& d : peace->dates)
        d = 90000;
    for (int pair : {5, 1, 3})
        peace->dates[pair] = 10000;
    // Nations 1 and 2, which are pair 3, start at war, so their toggle makes peace and gives
    // message 18 where the other two give 17.
    g_Welt.SetRelation(1, 2, 1);
    GetMessageSystem().Reset();
    const std::uint32_t delay = peace->Work();
    const std::vector<CMessage> messages(GetMessageSystem().GetMessages().begin(),
                                         GetMessageSystem().GetMessages().end());
    ASSERT_EQ(messages.size(), 3u);
    const std::int32_t expected[3][3] = {{17, 0, 2}, {18, 1, 2}, {17, 2, 3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(messages[i].GetType(), expected[i][0]) << i;
        EXPECT_EQ(messages[i].GetValue(), expected[i][1]) << i;
        EXPECT_EQ(messages[i].GetSecondValue(), expected[i][2]) << i;
    }
    // A toggled pair gets a new date 2 to 12 whole steps of 6400 later, here 22800 to 86800. That
    // stays below the 90000 of the idle pairs, so the delay returned belongs to one of these
    // three.
    for (int pair : {1, 3, 5}) {
        EXPECT_GE(peace->dates[pair], 10000u + 2 * 6400) << pair;
        EXPECT_LE(peace->dates[pair], 10000u + 12 * 6400) << pair;
        EXPECT_EQ((peace->dates[pair] - 10000) % 6400, 0u) << pair;
    }
    EXPECT_EQ(delay, peace->EarliestDate() - 10000);
}

TEST_F(EventWorld, RelationsOfTheScriptsReachTheirPairAndKeepThePeaceEvent)
{
    g_Welt.SetTime(500);
    CreatePeaceEvent();
    ASSERT_NE(CEventPeace::Find(), nullptr);
    // The nations may be named in either order: 2 and 0 reach pair 1, the same as 0 and 2.
    CEventPeace::SetRelations(2, 0, 1, 20000);
    CEventPeace* peace = CEventPeace::Find();
    ASSERT_NE(peace, nullptr);
    EXPECT_EQ(peace->dates[1], 20000u);
    EXPECT_TRUE(g_Welt.GetNation(0)->IsAtWar(2));
    EXPECT_EQ(CEventPeace::ChangeDate(0, 2), 20000u);
    // A nation number of 4 simply has no date and gives 0, while a nation paired with itself
    // throws.
    EXPECT_EQ(CEventPeace::ChangeDate(4, 1), 0u);
    EXPECT_THROW(CEventPeace::ChangeDate(2, 2), NOrvane::CException);
    EXPECT_EQ(g_EventSystem.GetEvent(peace->ownHandle), peace);
    // A date that has passed no longer loses the event: it is moved to the next tick.
    CEventPeace::SetRelations(1, 3, 0, 100);
    peace = CEventPeace::Find();
    ASSERT_NE(peace, nullptr);
    EXPECT_EQ(peace->dates[4], 501u);
    EXPECT_EQ(peace->GetStartTime(), 501u);
}

TEST_F(EventWorld, OnlyNationThreeSendsATreasureFleetPlannedAgainstAStrongerPlayer)
{
    g_Welt.SetTime(3000);
    // With the other two timers far off, just the fleet timer is due. Nation 3 plans its next
    // fleet 38400 to 63999 ticks later, which is from 150 to just under 250 days of 256 ticks;
    // nation 0 gets the fixed NO_FLEET_DELAY.
    for (std::uint8_t nation : {0, 3}) {
        CEventNationTimers timers;
        timers.nation = nation;
        timers.stepTime = 900000;
        timers.militaryTime = 900000;
        timers.fleetTime = 3000;
        timers.Work();
        if (nation == 3) {
            EXPECT_EQ(timers.fleetStrength, 275);
            EXPECT_GE(timers.fleetTime, 3000u + 38400);
            EXPECT_LT(timers.fleetTime, 3000u + 38400 + 25600);
        } else {
            EXPECT_EQ(timers.fleetStrength, 250);
            EXPECT_EQ(timers.fleetTime, 3000u + CEventNationTimers::NO_FLEET_DELAY);
        }
    }
}

// Each timer is due on its own tick and after it, not on the tick before.
TEST_F(EventWorld, NationTimersRunFromTheTickTheyAreDue)
{
    const std::uint32_t now = 50000, far = now + 900000;
    g_Welt.SetTime(now);
    // Each timer in turn is put one tick before, on and after the current time while the other two
    // stay far away, so a change in the wrong timer shows up as well.
    for (int timer = 0; timer < 3; ++timer) {
        for (const std::int32_t offset : {-1, 0, 1}) {
            CEventNationTimers timers;
            timers.nation = 0;
            std::uint32_t* times[3] = {&timers.stepTime, &timers.fleetTime, &timers.militaryTime};
            for (std::uint32_t* t : times)
                *t = far;
            const std::uint32_t due = std::uint32_t(std::int64_t(now) + offset);
            *times[timer] = due;
            const std::uint32_t delay = timers.Work();
            EXPECT_EQ(*times[timer] != due, offset <= 0) << timer << " at " << offset;
            if (timer == 1 && offset <= 0) {
                // The next date counts from the due date and not from the current time. A fleet
                // timer due at 49999 and run at 50000 moves to 49999 + NO_FLEET_DELAY, so a late
                // run does not shift the rhythm.
                EXPECT_EQ(timers.fleetTime, due + CEventNationTimers::NO_FLEET_DELAY) << offset;
            }
            if (timer == 2 && offset <= 0) {
                EXPECT_EQ(timers.militaryTime, due + CEventNationTimers::MILITARY_PERIOD) << offset;
            }
            const std::uint32_t earliest = std::min({timers.stepTime, timers.fleetTime, timers.militaryTime});
            // The times are unsigned, so subtracting now from an earlier date would wrap to a huge
            // delay. A date not after now therefore gives 1.
            EXPECT_EQ(delay, earliest > now ? earliest - now : 1u) << timer << " at " << offset;
            for (int other = 0; other < 3; ++other) {
                if (other != timer) {
                    EXPECT_EQ(*times[other], far) << timer << " at " << offset;
                }
            }
        }
    }
}

// Just the two ends are checked: with strength 0 and with 60000 all five places must hold one and
// the same type, whatever the types in between.
TEST_F(EventWorld, TreasureFleetTypesRiseFromPlaceZeroWhileBelowTheStrength)
{
    CEventNationTimers timers;
    timers.nation = 3;
    std::uint8_t weakest[5];
    timers.fleetStrength = 0;
    timers.ChooseFleetTypes(weakest);
    std::uint8_t strongest[5];
    timers.fleetStrength = 60000;
    timers.ChooseFleetTypes(strongest);
    for (int place = 0; place < 5; ++place) {
        EXPECT_EQ(weakest[place], weakest[0]);
        EXPECT_EQ(strongest[place], strongest[0]);
    }
}

TEST_F(EventWorld, ExpropriationCountersStayZeroWhereThePlayerIsRespected)
{
    CHaendler& player = AddPlayer(1000);
    for (unsigned n = 0; n < 4; ++n)
        player.SetReputationRaw(n, 0);
    // The raw reputation carries 16 fraction bits, so level 1 begins exactly at 25 << 16 and one
    // unit less is still level 0.
    player.SetReputationRaw(2, 25 << 16);  // level 1
    player.SetReputationRaw(3, (25 << 16) - 1);  // level 0
    CEventExpropriation event;
    event.counters[1] = 4;
    event.counters[2] = 4;
    // The first run raises counter 1 from 4 to 5 and sets counter 2 back to 0, because nation 2
    // respects the player. Reaching 5 has its effect in the following run, which puts counter 1
    // back to 0, while counters 0 and 3 simply count to 2.
    const std::uint32_t delay = event.Work();
    EXPECT_GE(delay, 2304u);
    EXPECT_LE(delay, 2304u + 511);
    EXPECT_EQ(event.counters[2], 0);
    EXPECT_EQ(event.counters[1], 5);
    event.Work();
    EXPECT_EQ(event.counters[1], 0);  // reached 5: the office there (none here) goes
    EXPECT_EQ(event.counters[0], 2);
    EXPECT_EQ(event.counters[3], 2);
}

TEST_F(EventWorld, TheExpropriationSingletonStartsOnceAndASecondSavedOneIsRefused)
{
    g_Welt.SetTime(100);
    CreateExpropriationEvent();
    CreateExpropriationEvent();
    EXPECT_EQ(Queued(CEventExpropriation::CLASS_ID).size(), 1u);
    // While one such event exists the factory hands out null, so a saved game cannot bring in a
    // second one.
    EXPECT_EQ(CEventBase::GetFactory(CEventExpropriation::CLASS_ID)(), nullptr);
}

}  // namespace
