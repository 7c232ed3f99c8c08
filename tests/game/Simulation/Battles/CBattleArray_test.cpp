/*
 * Drives the global battle array and the game flow with scripted battles instead of real ones, and
 * checks what reaches each battle. A fixture gives the flow a hand-set clock and collects the
 * names of stepped battles in one log, so the order of a walk can be compared as a list. A step
 * that returns true holds the older battles and the world time for that tick. Battles may end or
 * start others in the middle of a walk, so the tests take a handle before a removal and use it
 * afterwards. The later tests cover the saved bytes, the question store and the interface through
 * which the world reaches the array.
 */
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CWelt.h"
#include "Simulation/IWorldBattles.h"
#include "Simulation/Templates/CMemStream.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CQuestionStore.h"
#include "services/CTM2ExtLoader.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A battle whose steps are scripted: it records each step in a shared log, blocks while asked
// to, and removes itself when it is finished.
class CScriptedBattle : public CBattle {
public:
    // The log is held by reference, so it must outlive the battle.
    CScriptedBattle(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    std::uint8_t GetType() const override { return type; }
    bool IsFinished() const override { return finished; }
    void Write(CMemStream& stream) override { stream.WriteU8(0x5a); }
    // Must consume exactly the one byte that Write puts out, or whatever follows this battle in a
    // save would be read from the wrong position.
    void Read(CMemStream& stream, std::uint32_t) override { stream.ReadU8(); }
    bool Step() override
    {
        // Logged before anything else happens, so a battle that removes itself in this step still
        // shows up in the order.
        m_log.push_back(m_name);
        if (onStep)
            onStep();
        if (finishOnStep) {
            // Must be set before the call below, because RemoveIfFinished leaves an unfinished
            // battle in the array.
            finished = true;
            g_Battles.RemoveIfFinished(GetHandle());
            return false;  // nothing of the battle is touched after its removal
        }
        return blocking;
    }
    void OnAnswer(std::int32_t answer) override { answers.push_back(answer); }
    CHaendlerHandle GetAttacker() const override { return {}; }
    CHaendlerHandle GetDefender() const override { return {}; }
    CIslandHandle GetIsland() const override { return {}; }
    CConvoyHandle GetConvoy(std::int32_t) const override { return {}; }
    CStadtHandle GetTown() const override { return town; }
    CSeaBattle* GetSeaBattle() const override { return seaBattle.get(); }
    bool IsStarting() const override { return false; }
    bool AllowsSave() const override { return allowsSave; }

    std::uint8_t type = CBattle::AUTO;
    bool finished = false;
    bool finishOnStep = false;
    // The return value of Step: true ends the walk at this battle and keeps the world time where
    // it is.
    bool blocking = false;
    bool allowsSave = true;
    CStadtHandle town;
    std::vector<std::int32_t> answers;
    std::unique_ptr<CSeaBattle> seaBattle;
    // Run inside the step: may end other battles or start new ones.
    std::function<void()> onStep;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class Battles : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_GameFlow.SetTimeSource([this] { return now; });
        // The tests check absolute values, such as a world time of 1 after one tick or a save
        // block without battles, so each has to begin from the reset state.
        g_GameFlow.Reset();
    }
    void TearDown() override
    {
        g_GameFlow.hooks = {};
        g_GameFlow.Reset();
        // The time source captures this fixture, which is gone after the test, so the global flow
        // must not keep it.
        g_GameFlow.SetTimeSource({});
    }

    CScriptedBattle* Add(const char* name)
    {
        // No test deletes a battle itself. The returned pointer may be used only until the battle
        // is removed from the array; after that only its handle can be looked up.
        auto* b = new CScriptedBattle(name, log);
        g_Battles.Add(b);
        return b;
    }

    std::uint32_t now = 1000;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(Battles, AddedBattlesAreSteppedNewestFirstAndAddedOnce)
{
    CScriptedBattle* a = Add("A");
    EXPECT_TRUE(g_GameFlow.battleTiming);
    const CBattleHandle first = a->GetHandle();
    EXPECT_EQ(first.GetTypeId(), 13);
    // Adding the same battle again gives back its first handle. The log below would show A twice
    // if it had taken a second place.
    EXPECT_EQ(g_Battles.Add(a), first);
    Add("B");
    g_GameFlow.Tick(true);
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
    // Adding a battle switched battle timing on; a tick in which no battle blocks switches it off
    // again.
    EXPECT_FALSE(g_GameFlow.battleTiming);
    EXPECT_EQ(g_Welt.GetTime(), 1u);
}

TEST_F(Battles, BlockingBattleFreezesTheRestOfTheTickAndWorldTime)
{
    CScriptedBattle* a = Add("A");
    CScriptedBattle* b = Add("B");
    Add("C");
    b->blocking = true;
    g_GameFlow.Start();
    // The 100 ms make 100 / 25 = 4 ticks. Each steps C, then B, which blocks, so the log gets 4 x
    // 2 = 8 entries and A is never reached.
    now += 100;
    g_GameFlow.Frame();  // battle timing: 4 ticks at 25 ms
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "C", "B", "C", "B", "C", "B"}));
    EXPECT_EQ(g_Welt.GetTime(), 0u);
    EXPECT_TRUE(g_GameFlow.battleTiming);
    b->blocking = false;
    log.clear();
    g_GameFlow.Tick(true);
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(g_Welt.GetTime(), 1u);
    (void)a;
}

TEST_F(Battles, OnlyABlockingBattleWithASeaBattleRunsTheBattleRenderer)
{
    CExtFeature* renderer = GetExtLoader().CallFeature(1);
    ASSERT_NE(renderer, nullptr);
    CScriptedBattle* land = Add("land");
    CScriptedBattle* sea = Add("sea");
    sea->seaBattle = std::make_unique<CSeaBattle>();
    // Runs are compared with this starting count, so the test does not depend on the counter being
    // zero.
    const int before = renderer->Runs();

    g_GameFlow.Tick(true);  // neither blocks
    EXPECT_EQ(renderer->Runs(), before);
    EXPECT_EQ(g_Welt.GetTime(), 1u);

    land->blocking = true;  // the blocking one has no sea battle; the sea battle steps first and passes
    g_GameFlow.Tick(true);
    EXPECT_EQ(renderer->Runs(), before);
    EXPECT_EQ(g_Welt.GetTime(), 1u);

    // The older land battle still blocks too, but the walk now stops at the sea battle before
    // reaching it. Two ticks therefore add two runs.
    sea->blocking = true;  // the sea battle blocks: once per blocked tick
    g_GameFlow.Tick(true);
    g_GameFlow.Tick(true);
    EXPECT_EQ(renderer->Runs(), before + 2);
    EXPECT_EQ(g_Welt.GetTime(), 1u);
    EXPECT_FALSE(g_GameFlow.IsInTick());
}

TEST_F(Battles, BattleMayRemoveItselfDuringTheWalk)
{
    Add("A");
    CScriptedBattle* b = Add("B");
    Add("C");
    const CBattleHandle bh = b->GetHandle();
    b->finishOnStep = true;
    g_GameFlow.Tick(true);
    // A is still stepped although B, the entry before it in the walk, was removed during its own
    // step.
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(g_Battles.GetBattle(bh), nullptr);
    log.clear();
    g_GameFlow.Tick(true);
    EXPECT_EQ(log, (std::vector<std::string>{"C", "A"}));
}

TEST_F(Battles, BattleMayEndTheNextOneOrStartANewOneDuringTheWalk)
{
    Add("A");
    CScriptedBattle* b = Add("B");
    CScriptedBattle* c = Add("C");
    const CBattleHandle bh = b->GetHandle();
    c->onStep = [&] {
        b->finished = true;
        g_Battles.RemoveIfFinished(bh);  // the battle the walk would step next
        Add("D");  // stepped from the next tick on
        // Cleared so that it runs once: in the next tick it would write through b, which is
        // already removed, and add a second D.
        c->onStep = nullptr;
    };
    g_GameFlow.Tick(true);
    // B was removed before its turn and D joined too late for this walk, so only C and A are
    // logged.
    EXPECT_EQ(log, (std::vector<std::string>{"C", "A"}));
    log.clear();
    g_GameFlow.Tick(true);
    EXPECT_EQ(log, (std::vector<std::string>{"D", "C", "A"}));
}

TEST_F(Battles, LookupsByKindAndTown)
{
    CScriptedBattle* land = Add("land");
    land->type = CBattle::LAND;
    land->town = CStadtHandle(CObjectHandle::Make(4, 1, 1).GetValue());
    CScriptedBattle* harbour = Add("harbour");
    harbour->type = CBattle::HARBOUR;
    // Both battles stand at the same town, so the two searches by town below can differ only by
    // the kind of battle.
    harbour->town = land->town;
    EXPECT_EQ(g_Battles.GetLandBattle(land->GetHandle()), land);
    EXPECT_EQ(g_Battles.GetLandBattle(harbour->GetHandle()), nullptr);
    EXPECT_EQ(g_Battles.GetAutoBattle(land->GetHandle()), nullptr);
    EXPECT_EQ(g_Battles.FindHarbourBattleForTown(land->town), harbour->GetHandle());
    EXPECT_EQ(g_Battles.FindLandBattleForTown(land->town), land);
    EXPECT_TRUE(g_Battles.HasBattleAtTown(land->town));
    EXPECT_FALSE(g_Battles.HasBattleAtTown(CStadtHandle()));
    EXPECT_EQ(g_Battles.GetSeaBattle(land->GetHandle()), nullptr);
    // Unfinished battles stay.
    g_Battles.RemoveIfFinished(land->GetHandle());
    EXPECT_EQ(g_Battles.GetBattle(land->GetHandle()), land);
}

TEST_F(Battles, SaveBlockWithoutBattlesAndUnknownTypes)
{
    const std::vector<std::uint8_t> empty = WriteTwoPass([](CMemStream& s) { g_Battles.Write(s); });
    // Four little-endian words, 0, 0, 0xffff and 32, then the end mark: 9 bytes. Without battles
    // neither link words nor slots are written.
    EXPECT_EQ(empty, (std::vector<std::uint8_t>{0, 0, 0, 0, 0xff, 0xff, 32, 0, 'e'}));

    Add("A");
    std::vector<std::uint8_t> one = WriteTwoPass([](CMemStream& s) { g_Battles.Write(s); });
    // 4 header words, 32 link words, slot 0: present, type 3, handle, own byte; 31 empty; 'e'.
    ASSERT_EQ(one.size(), 8u + 32 * 4 + 1 + 1 + 4 + 1 + 31 + 1);
    // 8 header bytes, 128 link bytes and the present byte of slot 0 come first, so the type stands
    // at offset 137.
    const std::size_t typeAt = 8 + 32 * 4 + 1;
    EXPECT_EQ(one[typeAt], CBattle::AUTO);
    for (const std::uint8_t type : {std::uint8_t(10), std::uint8_t(255)}) {
        // Only the type byte changes and the rest stays a valid block, so the load can fail on
        // nothing but the type.
        one[typeAt] = type;
        CMemStream s(one.data(), static_cast<std::uint32_t>(one.size()));
        try {
            g_Battles.Read(s, 1089);
            ADD_FAILURE() << int(type);
        } catch (const CLoadExeption& e) {
            EXPECT_EQ(e.GetLine(), 53) << int(type);  // no factory for the kind
        }
    }
}

TEST_F(Battles, RegistryRefusesBadTypes)
{
    auto factory = []() -> CBattle* { return nullptr; };
    try {
        CBaseElement::Register(10, factory);
        ADD_FAILURE();
    } catch (const NOrvane::CException& e) {
        // The text shows that the type was refused, not the factory that returns null.
        EXPECT_EQ(e.GetText(), "CBaseElement::Register: type out of range\n");
    }
}

TEST_F(Battles, AnswersReachTheBattleAndStaleOnesAreDropped)
{
    CScriptedBattle* a = Add("A");
    GetQuestionStore().Add(0, a->GetHandle().GetValue(), 1, 0);
    GetQuestionStore().Add(2, a->GetHandle().GetValue(), 1, 0);
    GetQuestionStore().Add(2, a->GetHandle().GetValue(), 1, 0);
    // The three buttons reach the battle as different numbers: OnJa as 1, OnThird as 2 and OnNein
    // as 0. Each call answers the question at the head and moves on to the next.
    GetQuestionStore().OnJa();
    GetQuestionStore().OnThird();
    GetQuestionStore().OnNein();
    EXPECT_EQ(a->answers, (std::vector<std::int32_t>{1, 2, 0}));

    // The battle is gone before its question is shown or answered: dropped, nothing thrown.
    GetQuestionStore().Add(0, a->GetHandle().GetValue(), 0, 0);
    GetQuestionStore().Add(3, a->GetHandle().GetValue(), 0, 0);
    a->finished = true;
    g_Battles.RemoveIfFinished(a->GetHandle());
    GetQuestionStore().Open();  // the deferred open of the first question
    GetQuestionStore().Open();
    // Two questions were added for the removed battle. Opening dropped the first, and the answer
    // below drops the second.
    EXPECT_EQ(GetQuestionStore().Count(), 1u);
    EXPECT_NO_THROW(GetQuestionStore().OnJa());
    EXPECT_EQ(GetQuestionStore().Count(), 0u);
    // Dropped questions must not leave the clock stopped.
    EXPECT_TRUE(g_GameFlow.IsRunning());
}

// The world, its towns and the game flow reach the battles through their own side of them: each
// call arrives at the battle array and answers from the battles it holds.
TEST_F(Battles, TheWorldsSideOfTheBattlesAnswersEachCallFromTheBattleArray)
{
    IWorldBattles& battles = WorldBattles();
    const CStadtHandle fought(CObjectHandle::Make(4, 1, 1).GetValue());
    const CStadtHandle quiet(CObjectHandle::Make(4, 2, 1).GetValue());
    CScriptedBattle* land = Add("land");
    land->town = fought;
    CScriptedBattle* sea = Add("sea");
    sea->seaBattle = std::make_unique<CSeaBattle>();

    EXPECT_TRUE(battles.HasBattleAtTown(fought));
    EXPECT_FALSE(battles.HasBattleAtTown(quiet));
    EXPECT_TRUE(battles.IsSeaBattle(sea->GetHandle()));
    EXPECT_FALSE(battles.IsSeaBattle(land->GetHandle()));
    EXPECT_FALSE(battles.IsSeaBattle(CBattleHandle()));

    EXPECT_TRUE(battles.AllowSave());
    // One battle that forbids saving is enough, even though the other still allows it.
    land->allowsSave = false;
    EXPECT_FALSE(battles.AllowSave());
    land->allowsSave = true;

    // Newest first; the blocking battle names itself and the older one waits.
    CBattleHandle blocking;
    EXPECT_FALSE(battles.Step(blocking));
    EXPECT_EQ(log, (std::vector<std::string>{"sea", "land"}));
    sea->blocking = true;
    log.clear();
    EXPECT_TRUE(battles.Step(blocking));
    // The handle is passed out by reference and names the battle that stopped the walk.
    EXPECT_EQ(blocking, sea->GetHandle());
    EXPECT_EQ(log, (std::vector<std::string>{"sea"}));

    // The world block's part is the battle array's own bytes, and reads back into it.
    const std::vector<std::uint8_t> own = WriteTwoPass([](CMemStream& s) { g_Battles.Write(s); });
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { battles.Write(s); }), own);
    battles.Clear();
    EXPECT_EQ(g_Battles.First(), nullptr);
    std::vector<std::uint8_t> none = WriteTwoPass([&](CMemStream& s) { battles.Write(s); });
    // Gives Read something to replace: after loading a block without battles this one must be gone
    // as well.
    Add("gone");
    CMemStream in(none.data(), static_cast<std::uint32_t>(none.size()));
    battles.Read(in, CGameFlow::SAVE_VERSION);
    // Read has to stop exactly at the end of its block, since in a save the next part would begin
    // there.
    EXPECT_EQ(in.GetPosition(), none.size());
    EXPECT_EQ(g_Battles.First(), nullptr);
}
