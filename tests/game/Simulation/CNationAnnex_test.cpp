// Annexation commissions: the choice of the target nation, the timer and the war it prolongs,
// which towns may be annexed, the annexation with its seats and characters, and the lapse.
#include "Simulation/CNation.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventPeace.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Letters/CLetterAnnexationOrder.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"

#include "OrvaneException.h"

#include "support/ScopedTypes.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t GOVERNOR = 1;
constexpr std::uint32_t VICEROY = 2;
constexpr std::uint32_t WIFE = 9;
constexpr std::uint32_t WEDDING = 15;
// Day 40 of 1620, 100 ticks into the day.
constexpr std::uint32_t TODAY = 1620u * 93440u + 40u * 256u;
// A day has 256 ticks and a year 365 x 256 = 93440, so TODAY is 151383040 and NOW is 151383140.
// The 100 ticks between them show whether a delay is counted from the start of the day or from the
// moment of the call.
constexpr std::uint32_t NOW = TODAY + 100;

// A character with no behaviour of its own, registered for all four types above, so that the tests
// decide its name and whether it is ready to marry.
class CTestNPC : public CNPC {
public:
    CTestNPC(CNPCHandle handle, std::uint32_t type) : CNPC(handle, type) {}
    void MemoryWrite(CMemStream&) const override {}
    static CNPC* Create(CNPCHandle handle, const void* data)
    {
        // The cast relies on the handler passing on the very struct that Character fills in. Its
        // handle field holds the raw value of the town's handle.
        const auto* d = static_cast<const CNPC::SCreateData*>(data);
        auto* npc = new CTestNPC(handle, d->type);
        npc->SetTown(CStadtHandle(d->handle));
        return npc;
    }
    static CNPC* Load(CMemStream&, std::uint32_t) { return nullptr; }
    bool IsReadyForMarriage() const override { return ready; }
    bool ready = false;
    void Name(std::uint8_t first, std::uint8_t last)
    {
        m_firstName = first;
        m_lastName = last;
    }
};

// Builds a small world of eight towns, each with a local trader and a trading office, plus one
// player. The tests use bare town indices: 0 and 1 belong to nation 0, 2 to 4 to nation 1, 5 to
// nation 2, 6 and 7 to nation 3.
class Annexation : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_GameFlow.Reset();
        GetNPCHandler().Clear();
        // The types must be registered before the first character is created, as the handler picks
        // the factory by type.
        for (std::uint32_t type : {GOVERNOR, VICEROY, WIFE, WEDDING})
            m_types.Set(type, &CTestNPC::Create, &CTestNPC::Load);
        g_Welt.Init();
        g_Welt.SetTime(NOW);
        // Nation 0: 2 towns; 1: a viceroy seat, a governor seat and a plain town; 2: one town;
        // 3: a viceroy seat and a plain town.
        const std::uint8_t nations[8] = {0, 0, 1, 1, 1, 2, 3, 3};
        const std::uint32_t seats[8] = {1, 0, 0x2001, 1, 0, 1, 0x2001, 0};
        for (int i = 0; i < 8; ++i) {
            towns[i] = g_Towns.Alloc();
            g_Welt.SetTownAtIndex(towns[i], std::uint32_t(i));
            CStadt* town = g_Towns.Get(towns[i]);
            town->AddToNation(nations[i]);
            town->SetWarningFlags(seats[i]);
            locals[i] = g_Traders.Alloc();
            // The local trader shares the nation of its town, so that a test can see it change
            // sides together with the town.
            g_Traders.Get(locals[i])->SetNation(nations[i]);
            CreateKontor(locals[i], towns[i]);
        }
        player = g_Traders.Alloc();
        // The player's info record holds the mission and annexation counters and must exist before
        // the tests count on them.
        g_Traders.Get(player)->CreateInfo();
        SetPlayerHandle(player);
        // The peace event has to exist before relations are set. Then nation 0 is at war with each
        // of the others, the others are at peace among themselves, and the next change lies 200
        // days ahead.
        CreatePeaceEvent();
        for (const auto& pair : CEventPeace::PAIR_NATIONS)
            CEventPeace::SetRelations(pair[0], pair[1], pair[0] == 0 ? 1 : 0, NOW + 200 * 256);
    }
    void TearDown() override
    {
        GetNPCHandler().Clear();
        g_GameFlow.Reset();
    }

    // The cast holds because the registered factory makes nothing but CTestNPC for these types.
    // The handler owns the character and deletes it when cleared.
    CTestNPC* Character(std::uint32_t type, int town, std::uint8_t first = 0, std::uint8_t last = 255)
    {
        const CNPC::SCreateData data{type, towns[town].GetValue()};
        auto* npc = static_cast<CTestNPC*>(GetNPCHandler().CreateAndGet(&data));
        npc->Name(first, last);
        return npc;
    }
    // Issues the letter that goes with a commission. It does not start the nation's timer; a test
    // does that separately.
    CLetterAnnexationOrder* Order(CNPC& viceroy, std::uint8_t target)
    {
        CLetterAnnexationOrder::CreateData data;
        data.viceroy = viceroy.GetHandle();
        data.targetNation = target;
        return static_cast<CLetterAnnexationOrder*>(GetLetterHandler().CreateLetter(&data));
    }
    CStadt& Town(int i) { return *g_Towns.Get(towns[i]); }
    static CNation& Nation(std::uint8_t i) { return *g_Welt.GetNation(i); }
    static int Messages(std::int32_t type)
    {
        int n = 0;
        for (const CMessage& m : GetMessageSystem().GetMessages())
            n += m.GetType() == type ? 1 : 0;
        return n;
    }
    static int Chronicles(std::uint32_t type)
    {
        int n = 0;
        // The list holds handles, and an entry that no longer resolves is skipped rather than
        // counted.
        for (CLetterHandle h : GetLetterHandler().GetChronicleList())
            if (const CLetterBase* entry = h.Resolve())
                n += entry->GetTypeId() == type ? 1 : 0;
        return n;
    }

    CStadtHandle towns[8];
    CHaendlerHandle locals[8];
    CHaendlerHandle player;
    NTestSupport::TScopedTypes<CNPCHandler> m_types{GetNPCHandler()};
};

// 13056 ticks are 51 days of 256, measured from NOW and not from the start of the day, which is
// why the rows step over that value by single ticks.
TEST_F(Annexation, TheCommissionOutlastsTheWarOrProlongsIt)
{
    // The change lies 13056 ticks ahead or more: kept; less: moved to tick 255 of day 51.
    const struct {
        std::uint32_t ahead;
        std::uint32_t expected;
    } cases[] = {
        {30 * 256, TODAY + CNation::ANNEX_WAR_DELAY},
        {13055, TODAY + CNation::ANNEX_WAR_DELAY},
        {13056, NOW + 13056},
        {13057, NOW + 13057},
    };
    for (const auto& c : cases) {
        CEventPeace::SetRelations(0, 1, 1, NOW + c.ahead);
        CNation& england = Nation(0);
        // A nation takes no second commission while one runs, so the handle is emptied before each
        // start.
        england.SetAnnexTimer(CEventHandle());
        england.StartAnnexationTimer(1);
        EXPECT_EQ(CEventPeace::ChangeDate(0, 1), c.expected) << c.ahead;
        EXPECT_TRUE(Nation(0).IsAtWar(1));
        ASSERT_NE(england.GetAnnexationEvent(), nullptr);
        EXPECT_EQ(england.GetAnnexationEvent()->GetStartTime(), TODAY + CNation::ANNEX_TIMER_DELAY);
        CEventBase* timer = nullptr;
        // RemoveElement hands the event back through the pointer and with it the duty to delete
        // it. Otherwise the timers of earlier rows would stay in the event system.
        g_EventSystem.RemoveElement(england.GetAnnexTimer(), timer);
        delete timer;
    }
    // A running timer, a target above 3 or at peace: refused.
    Nation(0).StartAnnexationTimer(1);
    // The three refusals are a timer already running, a nation number beyond 3, and a target with
    // which nation 1 is at peace.
    EXPECT_THROW(Nation(0).StartAnnexationTimer(2), NOrvane::CException);
    EXPECT_THROW(Nation(1).StartAnnexationTimer(4), NOrvane::CException);
    EXPECT_THROW(Nation(1).StartAnnexationTimer(2), NOrvane::CException);
    EXPECT_EQ(Nation(1).GetAnnexationEvent(), nullptr);
}

// The method answers in two ways: it returns the chosen nation, or 4 for none, and fills the list
// with the enemies that have at least two towns. The list can be filled even when no nation is
// chosen.
TEST_F(Annexation, AStrongNationPicksAWeakEnemyWithTwoTowns)
{
    // Nation 0 (2 towns) at war with 1 (3 towns), 2 (one town) and 3 (2 towns).
    std::vector<std::uint8_t> list;
    // The wars' start has renewed every nation's military need; the ratings count only what is
    // set here.
    for (std::uint8_t n = 0; n < 4; ++n)
        Nation(n).SetPendingMilitary(0);
    Nation(0).SetPendingMilitary(4);  // strong: 4 > 2 + 1
    Nation(1).SetPendingMilitary(3);  // 3 of 3 towns rates 1
    EXPECT_EQ(Nation(1).RateStrength(), 1);
    EXPECT_EQ(Nation(3).RateStrength(), 0);
    // Nation 2 is left out for having one town only. Of 1 and 3, nation 3 rates 0 against 1 for
    // nation 1, so the weaker one is picked.
    EXPECT_EQ(Nation(0).SelectNationForAnnexation(list), 3);
    EXPECT_EQ(list, (std::vector<std::uint8_t>{1, 3}));
    Nation(1).SetPendingMilitary(0);
    // With no pending military nation 1 is now as weak as nation 3, and it is the one returned.
    EXPECT_EQ(Nation(0).SelectNationForAnnexation(list), 1);
    Nation(0).SetPendingMilitary(3);  // 3 is not above 2 + 1: rates 1
    EXPECT_EQ(Nation(0).SelectNationForAnnexation(list), 4);
    EXPECT_EQ(list.size(), 2u);
    // Nation 2 is at war only with 0, which has 2 towns; nation 3 with 0 as well.
    EXPECT_EQ(Nation(2).SelectNationForAnnexation(list), 4);
    EXPECT_EQ(list, (std::vector<std::uint8_t>{0}));
    Nation(0).SetPendingMilitary(4);
    Nation(0).StartAnnexationTimer(1);
    // While its commission runs the nation looks for no further target, and the list from the
    // previous call is emptied too.
    EXPECT_EQ(Nation(0).SelectNationForAnnexation(list), 4);
    EXPECT_TRUE(list.empty());

    CEventBase* peace = nullptr;
    // Relations cannot be judged without the peace event, so the call throws instead of answering
    // that there is no target.
    g_EventSystem.RemoveElement(CEventPeace::Find()->ownHandle, peace);
    delete peace;
    EXPECT_THROW(Nation(1).SelectNationForAnnexation(list), NOrvane::CException);
}

TEST_F(Annexation, AViceroySeatMovesToAnotherGovernorSeat)
{
    CTestNPC* viceroy = Character(VICEROY, 2, 7, 8);
    Character(GOVERNOR, 2, 9, 10);
    Character(GOVERNOR, 3, 11, 12);
    CTestNPC* wife = Character(WIFE, 3, 105);
    Character(WEDDING, 3);
    // Must come before SetWife, which ignores a bride who is not ready.
    wife->ready = true;
    g_Traders.Get(player)->SetWife(wife->GetHandle());
    ASSERT_EQ(g_Traders.Get(player)->GetWife(), wife->GetHandle());
    CNPC* englishViceroy = Character(VICEROY, 0);
    CLetterAnnexationOrder* order = Order(*englishViceroy, 1);
    ASSERT_NE(order, nullptr);
    // Finished missions never exceed accepted ones, so without this the annexation could not raise
    // missionsDone to 1.
    g_Traders.Get(player)->IncMissionCounter();  // the commission accepted

    EXPECT_FALSE(Nation(0).CanAnnex(towns[2]));  // no commission yet
    Nation(0).StartAnnexationTimer(1);
    // The handle is copied now because the annexation empties the nation's own; the copy shows
    // later that the event itself is gone.
    const CEventHandle timer = Nation(0).GetAnnexTimer();
    EXPECT_TRUE(Nation(0).CanAnnex(towns[2]));
    EXPECT_EQ(Nation(0).GetAnnexTimerFor(towns[2]), timer.GetValue());
    EXPECT_FALSE(Nation(0).CanAnnex(towns[1]));  // its own
    EXPECT_FALSE(Nation(0).CanAnnex(towns[7]));  // not the target nation
    EXPECT_EQ(Nation(0).GetAnnexTimerFor(towns[7]), 0xffffffffu);

    // Town 2 is a viceroy seat and may be taken only because nation 1 has a second governor seat
    // in town 3 for the viceroy to move to.
    ASSERT_TRUE(Nation(0).AnnexTown(towns[2]));
    EXPECT_EQ(Town(2).GetNation(), 0);
    // The totals must balance: nation 0 goes from 2 towns to 3, nation 1 from 3 to 2 with one town
    // lost.
    EXPECT_EQ(Nation(0).CountTowns(), 3);
    EXPECT_EQ(Nation(1).CountTowns(), 2);
    EXPECT_EQ(Nation(1).GetLostTowns(), 1);
    EXPECT_EQ(g_Traders.Get(locals[2])->GetNation(), 0);
    // The seat moved to the only other governor seat, with the viceroy; its governor, wife and
    // wedding left; the annexed town has a governor of its own and is no viceroy seat.
    EXPECT_TRUE(Town(3).IsViceroySeat());
    EXPECT_FALSE(Town(2).IsViceroySeat());
    EXPECT_EQ(viceroy->GetTown(), towns[3]);
    EXPECT_EQ(Town(3).FindNPCOfType(GOVERNOR), nullptr);
    EXPECT_EQ(Town(3).FindNPCOfType(WIFE), nullptr);
    EXPECT_EQ(Town(3).FindNPCOfType(WEDDING), nullptr);
    ASSERT_NE(Town(2).FindNPCOfType(GOVERNOR), nullptr);
    EXPECT_TRUE(g_Traders.Get(player)->GetWife().IsEmpty());
    EXPECT_EQ(Chronicles(CHRONICLE_ANNEXATION), 1);
    EXPECT_EQ(Chronicles(CHRONICLE_NEW_GOVERNOR), 1);
    EXPECT_EQ(Messages(25), 1);
    // The commission is done and its timer gone.
    EXPECT_EQ(Nation(0).GetAnnexOutcome(), CNation::ANNEX_DONE);
    EXPECT_EQ(timer.Resolve(), nullptr);
    EXPECT_TRUE(Nation(0).GetAnnexTimer().IsEmpty());
    EXPECT_TRUE(order->IsClosed());
    EXPECT_TRUE(order->IsAchieved());
    const CHaendlerInfo* info = g_Traders.Get(player)->GetInfo();
    EXPECT_EQ(info->missionsDone, 1);
    EXPECT_EQ(info->GetAnnexCounter(0), 1);
    EXPECT_EQ(info->GetNationCounter(0), 1);
    // A second annexation needs a new commission.
    EXPECT_FALSE(Nation(0).AnnexTown(towns[4]));
}

// A refused annexation must leave everything as it was, including the running timer, so the same
// commission can still be used for town 7.
TEST_F(Annexation, ALoneViceroySeatIsRefusedAndAPlainTownTakesNoCharacters)
{
    Character(VICEROY, 6);
    Nation(0).StartAnnexationTimer(3);
    // Nation 3's viceroy seat is its only governor seat.
    EXPECT_FALSE(Nation(0).CanAnnex(towns[6]));
    EXPECT_FALSE(Nation(0).AnnexTown(towns[6]));
    EXPECT_EQ(Town(6).GetNation(), 3);
    EXPECT_EQ(Nation(3).GetLostTowns(), 0);
    EXPECT_FALSE(Nation(0).GetAnnexTimer().IsEmpty());

    // Town 7 is no governor seat, so its number of characters must be the same after the change of
    // nation, and no new governor is recorded.
    const std::size_t characters = Town(7).GetNPCs().GetCount();
    ASSERT_TRUE(Nation(0).AnnexTown(towns[7]));
    EXPECT_EQ(Town(7).GetNation(), 0);
    EXPECT_EQ(std::size_t(Town(7).GetNPCs().GetCount()), characters);
    EXPECT_EQ(Chronicles(CHRONICLE_NEW_GOVERNOR), 0);
    // Without a player nothing is annexed.
    Nation(0).SetAnnexOutcome(0);
    SetPlayerHandle(CHaendlerHandle());
    // Nation 2 is at war with nation 0 and its commission starts as usual; only the empty player
    // handle makes the annexation fail.
    Nation(2).StartAnnexationTimer(0);
    EXPECT_FALSE(Nation(2).AnnexTown(towns[1]));
}

// SetWife reports nothing when it refuses, so each step reads the wife back. It wants a character
// of the bride's type who is ready, and no living wife.
TEST_F(Annexation, OnlyABrideReadyForMarriageBecomesTheWifeAndAWifeStays)
{
    CHaendler& p = *g_Traders.Get(player);
    CTestNPC* governor = Character(GOVERNOR, 3);
    governor->ready = true;
    p.SetWife(governor->GetHandle());
    EXPECT_TRUE(p.GetWife().IsEmpty()) << "not a bride";
    CTestNPC* bride = Character(WIFE, 3);
    p.SetWife(bride->GetHandle());
    EXPECT_TRUE(p.GetWife().IsEmpty()) << "a bride still courted";
    bride->ready = true;
    p.SetWife(bride->GetHandle());
    EXPECT_EQ(p.GetWife(), bride->GetHandle());
    CTestNPC* other = Character(WIFE, 4);
    other->ready = true;
    p.SetWife(other->GetHandle());
    EXPECT_EQ(p.GetWife(), bride->GetHandle()) << "the wife stays";
    // Once the wife is destroyed the place is free again, and a second bride is accepted without
    // the old handle being cleared by hand.
    bride->Destroy();
    CTestNPC* second = Character(WIFE, 4);
    second->ready = true;
    p.SetWife(second->GetHandle());
    EXPECT_EQ(p.GetWife(), second->GetHandle());
}

TEST_F(Annexation, ACommissionLapsesWhenItsTimerComesDue)
{
    CLetterAnnexationOrder* order = Order(*Character(VICEROY, 0), 1);
    // The outcome is set beforehand so that the change to ANNEX_LAPSED can be seen, and so that
    // starting a timer is shown to leave the earlier result alone.
    Nation(0).SetAnnexOutcome(CNation::ANNEX_DONE);  // an earlier success
    Nation(0).StartAnnexationTimer(1);
    // One tick before the deadline nothing may happen; on the exact tick the event runs. The
    // deadline counts from the start of the day, not from NOW.
    g_Welt.SetTime(TODAY + CNation::ANNEX_TIMER_DELAY - 1);
    g_EventSystem.RunDue(g_Welt.GetTime());
    EXPECT_FALSE(Nation(0).GetAnnexTimer().IsEmpty());
    EXPECT_EQ(Nation(0).GetAnnexOutcome(), CNation::ANNEX_DONE);
    g_Welt.SetTime(TODAY + CNation::ANNEX_TIMER_DELAY);
    g_EventSystem.RunDue(g_Welt.GetTime());
    EXPECT_EQ(Nation(0).GetAnnexOutcome(), CNation::ANNEX_LAPSED);
    EXPECT_TRUE(Nation(0).GetAnnexTimer().IsEmpty());
    // The letter is closed in both endings; only IsAchieved tells a lapse from a success.
    EXPECT_TRUE(order->IsClosed());
    EXPECT_FALSE(order->IsAchieved());
    // Town 3 belongs to the nation that was the target, but without a running commission it can no
    // longer be annexed.
    EXPECT_FALSE(Nation(0).CanAnnex(towns[3]));
    // A new commission may start.
    Nation(0).StartAnnexationTimer(1);
    EXPECT_FALSE(Nation(0).GetAnnexTimer().IsEmpty());
}

}  // namespace
