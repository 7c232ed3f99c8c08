// The battles at towns and islands on the demo world with the real sea battle: a pirate raid on a
// town, the player's harbour battle against a town's towers and the island battle against a
// pirate island's, each run to its end by the game clock, the same for the same game and the same
// after a save and a load in its middle.
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CCoastBattle.h"
#include "Simulation/Battles/CHarbourBattle.h"
#include "Simulation/Battles/CIslandBattle.h"
#include "Simulation/Battles/CIslandMainBattle.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "support/DemoGameTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

class DemoTownBattles : public NTestSupport::CDemoGameTest {
protected:
    // What a battle's end left behind, compared between runs.
    struct SEnd {
        std::vector<std::int32_t> values;
        std::vector<std::uint8_t> questions;
        int ticks = 0;
        bool operator==(const SEnd&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const SEnd& e)
        {
            out << e.ticks << " ticks, values";
            for (const std::int32_t v : e.values)
                out << ' ' << v;
            out << ", questions";
            for (const std::uint8_t q : e.questions)
                out << ' ' << int(q);
            return out;
        }
    };
    using Snapshot = std::function<std::vector<std::int32_t>()>;

    void SetUp() override
    {
        CDemoGameTest::SetUp();
        g_GameFlow.StartNewGame();
    }
    void TearDown() override
    {
        g_Battles.Clear();
        SetLastPirateRaidTime(0);
        CDemoGameTest::TearDown();
    }

    // A town with harbour towers and without a guard or warship of its own to fight first, the
    // first of the demo world's.
    static CStadtHandle TownWithTowers()
    {
        for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
            bool guarded = t->GetPlaceLists().Guard.Resolve() != nullptr;
            for (const CObjectHandle h : t->GetPlaceLists().Convoys)
                if (const CKonvoi* c = CConvoyHandle(h).Resolve();
                    c != nullptr && (c->Type == CONVOY_MILITARY || c->Type == CONVOY_BUCCANEER))
                    guarded = true;
            if (t->GetHouseList().towers > 0 && !guarded)
                return t->GetHandle();
        }
        return CStadtHandle();
    }
    // A convoy of armed ships lying in the town.
    static CKonvoi* ArmedConvoy(CHaendlerHandle owner, std::uint32_t type, CStadtHandle town, int ships)
    {
        const CSchiffHandle first = CreateSchiff(CStadtHandle(), owner, 2);
        const MapPos at = town.Resolve()->GetPosition();
        CKonvoi* k = CConvoyCreate::NewKonvoiAtSea(at.x, at.y, first, type, 1);
        for (int i = 1; i < ships; ++i)
            k->AddShip(CreateSchiff(CStadtHandle(), owner, 2));
        for (const CSchiffHandle h : k->Ships)
            if (CSchiff* s = h.Resolve())
                s->SetBattleShipFlag(true);
        CConvoyGoods(*k).AddEquipment(5, std::int16_t(10 * ships));
        k->MaxCrew = std::uint16_t(std::max<int>(k->MaxCrew, 40 * ships));
        CConvoyCrew(*k).AddCrew(30 * ships);
        k->UpdateDerived();
        return k;
    }
    // Runs the game clock until no battle is left; every question is answered with its first
    // button's choice (0).
    SEnd RunToEnd(const Snapshot& snapshot, int limit = 60000)
    {
        SEnd end = RunTicks(limit);
        EXPECT_EQ(g_Battles.First(), nullptr) << "the battle did not end in " << limit << " ticks";
        end.values = snapshot();
        return end;
    }
    // With stopAtQuestion the run ends in the tick that asks a question, before its answer.
    SEnd RunTicks(int limit, bool stopAtQuestion = false)
    {
        SEnd end;
        for (; end.ticks < limit && g_Battles.First() != nullptr; ++end.ticks) {
            Answer(end);
            g_GameFlow.Tick(true);
            if (stopAtQuestion && GetQuestionStore().Count() > 0 &&
                g_Battles.GetBattle(CBattleHandle(GetQuestionStore().Entries().back().handle)) != nullptr) {
                ++end.ticks;
                return end;
            }
            Answer(end);
            if (!g_GameFlow.IsRunning())
                g_GameFlow.Start();
        }
        return end;
    }
    static void Answer(SEnd& end)
    {
        while (GetQuestionStore().Count() > 0) {
            const SQuestion q = *GetQuestionStore().Head();
            GetQuestionStore().CloseCurrent();
            // The battles' own questions; the game's others (its welcome) are only closed.
            if (CBattle* b = g_Battles.GetBattle(CBattleHandle(q.handle))) {
                end.questions.push_back(q.type);
                b->OnAnswer(0);
            }
        }
    }
    // Runs the battle to its first question after the fight and saves with it waiting.
    std::vector<std::uint8_t> RunToQuestionAndSave(SEnd& before)
    {
        before = RunTicks(60000, true);
        EXPECT_GT(GetQuestionStore().Count(), 0u);
        return Bytes();
    }
    static void Load(const std::vector<std::uint8_t>& bytes)
    {
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        g_GameFlow.ReadGame(in, {});
    }
};

std::vector<std::int32_t> ConvoyAndTown(CConvoyHandle convoy, CStadtHandle town)
{
    std::vector<std::int32_t> v;
    const CKonvoi* k = convoy.Resolve();
    v.push_back(k != nullptr ? k->ShipCount : -1);
    v.push_back(k != nullptr ? k->Crew : -1);
    if (k != nullptr)
        for (const CSchiffHandle h : k->Ships)
            if (const CSchiff* s = h.Resolve())
                v.push_back(s->GetHull());
    const CStadt* t = town.Resolve();
    v.push_back(t != nullptr ? t->GetHouseList().towers : -1);
    v.push_back(t != nullptr ? t->GetUnemployed() : -1);
    if (t != nullptr)
        for (std::uint8_t g = 8; g <= 11; ++g)
            v.push_back(t->GetGoods().GetBarrels(g));
    return v;
}

}  // namespace

TEST_F(DemoTownBattles, APirateRaidRunsToItsEndRecordsItsTimeAndGoesTheSameAfterALoad)
{
    const CStadtHandle town = TownWithTowers();
    ASSERT_FALSE(town.IsEmpty());
    g_Towns.Get(town)->SetWealth(4);
    CKonvoi* pirate = ArmedConvoy(CHaendlerHandle(), CONVOY_PIRATE, town, 3);
    const CConvoyHandle convoy = pirate->GetHandle();
    pirate->SetTown(town);
    pirate->HostileMask |= 0x40;  // the order its arrival gave
    NewCoastBattle(convoy);
    ASSERT_NE(g_Battles.First(), nullptr);
    const std::uint32_t raidTime = g_Welt.GetTime();
    EXPECT_EQ(g_Islands.lastRaidTime, raidTime);
    PutGeneratorsWhereALoadDoes();
    const std::vector<std::uint8_t> saved = Bytes();
    const auto snapshot = [&] { return ConvoyAndTown(convoy, town); };
    const SEnd first = RunToEnd(snapshot);
    EXPECT_TRUE(convoy.Resolve() == nullptr || convoy.Resolve()->Battle.IsEmpty());
    // The next raid waits its 20 days.
    EXPECT_EQ(g_Islands.lastRaidTime, raidTime);
    EXPECT_FALSE(pirate->CheckCoastAttack(town, 1000));

    Load(saved);
    EXPECT_EQ(RunToEnd(snapshot), first);
}

TEST_F(DemoTownBattles, AHarbourBattleRunsToItsEndTheSameForTheSameGameAndAfterALoad)
{
    const CStadtHandle town = TownWithTowers();
    ASSERT_FALSE(town.IsEmpty());
    const auto start = [&] {
        CKonvoi* k = ArmedConvoy(GetPlayerHandle(), CONVOY_PLAYER, town, 3);
        k->SetTown(town);
        return k->GetHandle();
    };
    CConvoyHandle convoy = start();
    const CBattleHandle battle = NewHarbourBattle(convoy);
    ASSERT_FALSE(battle.IsEmpty());
    const auto* harbour = static_cast<const CHarbourBattle*>(g_Battles.GetBattle(battle));
    EXPECT_EQ(harbour->GetDefenceCount(), std::min<int>(g_Towns.Get(town)->GetHouseList().towers, 10));
    const auto snapshot = [&] { return ConvoyAndTown(convoy, town); };
    const std::vector<std::uint8_t> atStart = Bytes();
    SEnd fight;
    const std::vector<std::uint8_t> asked = RunToQuestionAndSave(fight);
    ASSERT_NE(g_Battles.GetBattle(battle), nullptr) << "saved in the middle";
    const SEnd first = RunToEnd(snapshot);
    ASSERT_FALSE(first.questions.empty());
    EXPECT_TRUE(
        first.questions.back() == CHarbourBattle::Q_TRANSFER || first.questions.back() == CHarbourBattle::Q_LOST ||
        first.questions.back() == CHarbourBattle::Q_DUEL_LOST || first.questions.back() == CHarbourBattle::Q_ANNEXED)
        << int(first.questions.back());

    // Read back at its first question: the same end.
    Load(asked);
    EXPECT_EQ(RunToEnd(snapshot), first);
    // Read back before its fight began it fights again to an end. (The fight's course depends
    // on the game clock's own generator, which a savegame does not hold.)
    Load(atStart);
    RunToEnd(snapshot);

    // A new game of the same settings fights the same battle.
    TearDown();
    SetUp();
    convoy = start();
    ASSERT_FALSE(NewHarbourBattle(convoy).IsEmpty());
    const SEnd again = RunToEnd(snapshot);
    EXPECT_EQ(again.values, first.values);
    EXPECT_EQ(again.ticks, fight.ticks + first.ticks);
}

TEST_F(DemoTownBattles, AnIslandBattleRunsToItsEndTheSameAfterALoad)
{
    const CIslandHandle island = CreatePirateIsland();
    ASSERT_NE(island.Resolve(), nullptr);
    island.Resolve()->SetCannons(2);
    const MapPos at = island.Resolve()->GetPosition();
    const CStadtHandle town = g_Towns.GetFirst()->GetHandle();
    CKonvoi* k = ArmedConvoy(GetPlayerHandle(), CONVOY_PLAYER, town, 3);
    k->SetPos(at.x, at.y);
    const CConvoyHandle convoy = k->GetHandle();
    ASSERT_TRUE(NewIslandBattle(convoy, island));
    const auto snapshot = [&] {
        std::vector<std::int32_t> v = ConvoyAndTown(convoy, CStadtHandle());
        v.push_back(island.Resolve() != nullptr ? island.Resolve()->CountCannons() : -1);
        return v;
    };
    const std::vector<std::uint8_t> atStart = Bytes();
    SEnd fight;
    const std::vector<std::uint8_t> asked = RunToQuestionAndSave(fight);
    ASSERT_NE(g_Battles.First(), nullptr) << "saved in the middle";
    const SEnd first = RunToEnd(snapshot);
    ASSERT_FALSE(first.questions.empty());

    Load(asked);
    EXPECT_EQ(RunToEnd(snapshot), first);
    // Read back before its fight began it fights again to an end. (The fight's course depends
    // on the game clock's own generator, which a savegame does not hold.)
    Load(atStart);
    RunToEnd(snapshot);
}

// The player's convoy at an island he knows: the attack's question, the island's towers fought in
// the island battle, and the same end again from the game saved with the question waiting.
TEST_F(DemoTownBattles, ThePlayersAttackOnAKnownIslandGoesThroughTheIslandBattleToItsEnd)
{
    const CIslandHandle island = CreatePirateIsland();
    ASSERT_NE(island.Resolve(), nullptr);
    CPiratesIsland& pirates = *island.Resolve();
    pirates.SetFlags(pirates.GetFlags() | CPiratesIsland::FLAG_KNOWN);
    pirates.SetCannons(2);
    const MapPos at = pirates.GetPosition();
    CKonvoi* k = ArmedConvoy(GetPlayerHandle(), CONVOY_PLAYER, g_Towns.GetFirst()->GetHandle(), 3);
    k->SetPos(at.x, at.y);
    const CConvoyHandle convoy = k->GetHandle();
    ASSERT_NE(TestIslandMainBattle(k), nullptr);
    const auto snapshot = [&] {
        std::vector<std::int32_t> v = ConvoyAndTown(convoy, CStadtHandle());
        v.push_back(island.Resolve() != nullptr ? island.Resolve()->CountCannons() : -1);
        return v;
    };
    SEnd before;
    const std::vector<std::uint8_t> asked = RunToQuestionAndSave(before);
    ASSERT_EQ(GetQuestionStore().Head()->type, CIslandMainBattle::QUESTION_ATTACK);
    const SEnd first = RunToEnd(snapshot);
    ASSERT_FALSE(first.questions.empty());
    EXPECT_EQ(first.questions.front(), CIslandMainBattle::QUESTION_ATTACK);
    ASSERT_EQ(first.questions.size(), 2u);
    EXPECT_TRUE(first.questions[1] == CIslandBattle::Q_LOST || first.questions[1] == CIslandBattle::Q_WON ||
                first.questions[1] == CIslandBattle::Q_DUEL_STARTS)
        << "the island battle asks its outcome: " << first;
    const CKonvoi* after = convoy.Resolve();
    EXPECT_TRUE(after == nullptr || after->Battle.IsEmpty()) << "the convoy is out of every battle";

    // From the question again: the same outcome and questions (the fight's length follows the
    // game clock's own generator, which a savegame does not hold).
    Load(asked);
    const SEnd again = RunToEnd(snapshot);
    EXPECT_EQ(again.values, first.values);
    EXPECT_EQ(again.questions, first.questions);
}
