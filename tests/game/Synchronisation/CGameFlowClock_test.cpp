#include "Simulation/CHaendler.h"
#include "Simulation/CStorm.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/SavegameFile.h"
#include "services/CQuestionStore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <utility>
#include <vector>

namespace {

// The visibility pass asks for the player's convoys once per pass.
int g_visibilityPasses = 0;
void CountPass(CMapObjectList::PlayerConvoyVisitor, void*)
{
    ++g_visibilityPasses;
}

class GameClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetQuestionStore().Clear();
        g_GameFlow.SetTimeSource([this] { return now; });
        g_GameFlow.Reset();
        g_GameFlow.SetSpeed(1);
        g_visibilityPasses = 0;
        CMapObjectList::SetPlayerConvoys(CountPass);
    }

    void TearDown() override
    {
        g_GameFlow.hooks = {};
        CMapObjectList::SetPlayerConvoys(nullptr);
        g_GameFlow.SetTimeSource({});
        g_GameFlow.Reset();
    }

    // Advances the fake clock and runs one frame; answers the world ticks it ran.
    int FrameAfter(std::uint32_t ms)
    {
        now += ms;
        const std::uint32_t before = g_Welt.GetTime();
        g_GameFlow.Frame();
        return static_cast<int>(g_Welt.GetTime() - before);
    }

    std::uint32_t now = 100000;
};

}  // namespace

TEST_F(GameClock, SpeedFourAndHundredMillisecondsGiveTwoTicksAndHalfATick)
{
    g_GameFlow.SetSpeed(4);
    g_GameFlow.Start();
    EXPECT_EQ(FrameAfter(100), 2);
    EXPECT_EQ(g_GameFlow.SubTickFraction(), 32768u);
    EXPECT_EQ(g_visibilityPasses, 1);
    // The 20 ms left over count towards the next tick.
    EXPECT_EQ(FrameAfter(20), 1);
    EXPECT_EQ(g_GameFlow.SubTickFraction(), 0u);
}

TEST_F(GameClock, BacklogBeyondEightTicksIsDropped)
{
    g_GameFlow.SetSpeed(4);
    g_GameFlow.Start();
    EXPECT_EQ(FrameAfter(1000), 8);
    EXPECT_EQ(g_GameFlow.SubTickFraction(), 0u);
    EXPECT_EQ(g_visibilityPasses, 1);
    EXPECT_EQ(FrameAfter(0), 0);
    EXPECT_EQ(FrameAfter(39), 0);
    EXPECT_EQ(FrameAfter(1), 1);
}

TEST_F(GameClock, NoTicksWhileStoppedOrWhenTimeGoesBack)
{
    EXPECT_EQ(FrameAfter(5000), 0);
    g_GameFlow.Start();
    now -= 50;
    EXPECT_EQ(FrameAfter(0), 0);
    EXPECT_EQ(FrameAfter(850), 1);
}

TEST_F(GameClock, SpeedTableAndFastForward)
{
    EXPECT_EQ(g_GameFlow.SetSpeed(7), 1);
    EXPECT_EQ(g_GameFlow.GetTickPeriod(), 800u);
    g_GameFlow.IncreaseSpeed();
    EXPECT_EQ(g_GameFlow.GetTickPeriod(), 160u);

    g_GameFlow.SetFastForward(true);
    EXPECT_EQ(g_GameFlow.GetTickPeriod(), 8u);
    EXPECT_EQ(g_GameFlow.GetSavedTickPeriod(), 160u);
    g_GameFlow.IncreaseSpeed();
    EXPECT_EQ(g_GameFlow.GetTickPeriod(), 8u);
    g_GameFlow.SetFastForward(false);
    EXPECT_EQ(g_GameFlow.GetTickPeriod(), 160u);

    // A speed chosen during fast-forward stays when it ends.
    g_GameFlow.SetFastForward(true);
    g_GameFlow.SetSpeed(3);
    g_GameFlow.SetFastForward(false);
    EXPECT_EQ(g_GameFlow.GetTickPeriod(), 80u);

    g_GameFlow.SetFastForward(true);
    g_GameFlow.DecreaseSpeed();
    EXPECT_EQ(g_GameFlow.GetTickPeriod(), 40u);
    g_GameFlow.IncreaseSpeed();
    EXPECT_EQ(g_GameFlow.GetTickPeriod(), 40u);
    g_GameFlow.SetSpeed(0);
    g_GameFlow.DecreaseSpeed();
    EXPECT_EQ(g_GameFlow.GetTickPeriod(), 8000u);
}

TEST_F(GameClock, WaitingQuestionStopsTheClockUntilTheLastAnswer)
{
    GetQuestionStore().Add(20, 0, 0, 0);
    g_GameFlow.Start();
    EXPECT_FALSE(g_GameFlow.IsRunning());
    GetQuestionStore().OnJa();
    EXPECT_TRUE(g_GameFlow.IsRunning());

    // Two questions posted while running: stopped once, running again after the second answer.
    g_GameFlow.SetFastForward(true);
    EXPECT_EQ(GetQuestionStore().Add(19, 0, 0, 0), 2u);
    EXPECT_FALSE(g_GameFlow.IsRunning());
    EXPECT_FALSE(g_GameFlow.IsFastForward());
    GetQuestionStore().Add(20, 0, 0, 0);
    EXPECT_EQ(FrameAfter(5000), 0);
    GetQuestionStore().OnJa();
    EXPECT_FALSE(g_GameFlow.IsRunning());
    EXPECT_EQ(GetQuestionStore().Count(), 1u);
    GetQuestionStore().OnNein();
    EXPECT_TRUE(g_GameFlow.IsRunning());
    EXPECT_EQ(FrameAfter(800), 1);
}

TEST_F(GameClock, PlayTimeCountsOnlyWhileRunning)
{
    g_GameFlow.Frame();
    FrameAfter(3000);
    EXPECT_EQ(g_GameFlow.GetPlayTime(), 0u);
    g_GameFlow.Start();
    FrameAfter(2500);
    EXPECT_EQ(g_GameFlow.GetPlayTime(), 2500u);
    EXPECT_EQ(g_GameFlow.GetPlaySeconds(), 2u);
    g_GameFlow.Stop();
    FrameAfter(10000);
    EXPECT_EQ(g_GameFlow.GetPlayTime(), 2500u);
}

TEST_F(GameClock, FiftyThreeOrdersUseTwoChunksInArrivalOrder)
{
    for (std::uint32_t i = 0; i < 53; ++i) {
        CAction a;
        a.type = CAction::SAIL;
        a.handleA = i;
        a.Queue();
    }
    EXPECT_EQ(g_GameFlow.GetActionQueue().ChunkCount(), 2u);
    std::vector<std::uint32_t> order;
    g_GameFlow.GetActionQueue().ForEach([&order](const CAction& a) { order.push_back(a.handleA); });
    ASSERT_EQ(order.size(), 53u);
    for (std::uint32_t i = 0; i < 53; ++i)
        EXPECT_EQ(order[i], i);
    // Orders run also while the game is stopped; the queue is empty and one chunk afterwards.
    g_GameFlow.Frame();
    EXPECT_EQ(g_GameFlow.GetActionQueue().Size(), 0u);
    EXPECT_EQ(g_GameFlow.GetActionQueue().ChunkCount(), 1u);
}

// Orders queued in one game and not yet carried out do not run in the next: the reset drops
// them, a second chunk included.
TEST_F(GameClock, AResetDropsTheOrdersNotYetCarriedOut)
{
    for (const std::uint32_t count : {1u, 53u}) {
        for (std::uint32_t i = 0; i < count; ++i) {
            CAction a;
            a.type = CAction::SAIL;
            a.handleA = i;
            a.Queue();
        }
        ASSERT_EQ(g_GameFlow.GetActionQueue().Size(), count);
        g_GameFlow.Reset();
        EXPECT_EQ(g_GameFlow.GetActionQueue().Size(), 0u) << count;
        EXPECT_EQ(g_GameFlow.GetActionQueue().ChunkCount(), 1u) << count;
    }
}

TEST_F(GameClock, BattleTimingRunsAtTheBattleStepPeriod)
{
    g_GameFlow.Start();
    g_GameFlow.battleTiming = true;
    EXPECT_EQ(FrameAfter(1000), 4);
    EXPECT_FALSE(g_GameFlow.battleTiming);

    g_GameFlow.SetFastForward(true);
    g_GameFlow.battleTiming = true;
    EXPECT_EQ(FrameAfter(50), 16);
    g_GameFlow.battleTiming = true;
    EXPECT_EQ(FrameAfter(1000), 24);
    EXPECT_EQ(g_GameFlow.SubTickFraction(), 0u);
}

TEST_F(GameClock, AutosaveIsDueAfterItsPeriodInNormalTimingOnly)
{
    int saves = 0;
    g_GameFlow.hooks.autoSave = [&saves] {
        ++saves;
        g_GameFlow.lastAutoSaveTime = g_GameFlow.FrameTime();
    };
    g_GameFlow.autoSavePeriod = 600000;
    g_GameFlow.lastAutoSaveTime = now;
    g_GameFlow.Start();
    FrameAfter(600000);
    EXPECT_EQ(saves, 0);
    FrameAfter(1);
    EXPECT_EQ(saves, 1);
    g_GameFlow.battleTiming = true;
    g_GameFlow.lastAutoSaveTime = 0;
    FrameAfter(100);
    EXPECT_EQ(saves, 1);
    // A timer that went back (wrap, reset) only restarts the period.
    g_GameFlow.lastAutoSaveTime = now + 5000;
    FrameAfter(100);
    EXPECT_EQ(g_GameFlow.lastAutoSaveTime, now);
    EXPECT_EQ(saves, 1);
}

// The autosave due in the running game that fails is told to the player once, and tried again
// after its period; one that goes through tells nothing.
TEST_F(GameClock, AFailedAutosaveIsToldAndTriedAgainAfterItsPeriod)
{
    int told = 0;
    g_GameFlow.hooks.autoSaveFailed = [&told] { ++told; };
    g_GameFlow.autoSavePeriod = 600000;
    g_GameFlow.lastAutoSaveTime = now;
    g_GameFlow.autoSaveFormat = "broken %s";  // no name can be made: the save fails
    g_Welt.SetTime(1);
    ASSERT_TRUE(g_Welt.IsSavingAllowed());
    g_GameFlow.Start();
    FrameAfter(600000);
    EXPECT_EQ(told, 0) << "not due yet";
    FrameAfter(1);
    EXPECT_EQ(told, 1);
    FrameAfter(1000);
    EXPECT_EQ(told, 1) << "told once, not every frame";
    FrameAfter(600000);
    EXPECT_EQ(told, 2) << "tried again after its period";
    g_GameFlow.autoSaveFormat = "clockautosave%d";
    FrameAfter(600001);
    EXPECT_EQ(told, 2) << "a save that went through tells nothing";
    for (std::uint32_t slot = 1; slot <= 4; ++slot)
        std::filesystem::remove(NSavegameFile::SavePath(g_GameFlow.AutoSaveName(slot)));
}

TEST(GameFlowRandom, OwnGeneratorIsUnseededAndSurvivesTheReset)
{
    CGameFlow flow;
    CRandom reference(4357);
    const std::uint32_t first = flow.GetRandom().Next();
    EXPECT_EQ(first, reference.Next());
    flow.ResetClock();
    EXPECT_EQ(flow.GetRandom().Next(), reference.Next());
    EXPECT_NE(&g_GameFlow.GetRandom(), &g_Welt.GetRandom());
}

// A loaded game leaves its arrays growing by the steps its file gave them; the game flow's reset
// (before a new game or the next load) puts every array back to the step a fresh process starts
// with, so that a new game after a load grows its arrays and writes their headers as the first
// new game of the process does.
TEST(GameFlowReset, EveryArrayGrowsByTheDefaultStepAgainAfterALoadedGamesOwn)
{
    g_GameFlow.Reset();
    SimuArrayFixed<CStorm, CStormHandle> saved;
    saved.SetGrowStep(16);
    std::vector<std::uint8_t> block = WriteTwoPass([&](CMemStream& s) { saved.MemoryWrite(s); });
    const auto load = [&](auto& array) {
        CMemStream s(block.data(), std::uint32_t(block.size()));
        array.MemoryRead(s, CGameFlow::SAVE_VERSION);
        return array.GetGrowStep();
    };
    const std::pair<const char*, CSimuArrayBase*> arrays[] = {
        {"towns", &g_Towns},        {"convoys", &g_Convoys}, {"ships", &g_Ships},
        {"traders", &g_Traders},    {"offices", &g_Kontors}, {"captains", &g_Captains},
        {"markers", &g_SeaMarkers}, {"islands", &g_Islands}, {"storms", &g_Storms},
    };
    EXPECT_EQ(load(g_Towns), 16);
    EXPECT_EQ(load(g_Convoys), 16);
    EXPECT_EQ(load(g_Ships), 16);
    EXPECT_EQ(load(g_Traders), 16);
    EXPECT_EQ(load(g_Kontors), 16);
    EXPECT_EQ(load(g_Captains), 16);
    EXPECT_EQ(load(g_SeaMarkers), 16);
    EXPECT_EQ(load(g_Islands), 16);
    EXPECT_EQ(load(g_Storms), 16);
    g_GameFlow.Reset();
    for (const auto& [name, array] : arrays) {
        EXPECT_EQ(array->GetGrowStep(), CSimuArrayBase::DEFAULT_GROW_STEP) << name;
        EXPECT_EQ(array->GetCount(), 0) << name;
    }
    g_Convoys.Alloc();
    EXPECT_EQ(g_Convoys.GetCount(), CSimuArrayBase::DEFAULT_GROW_STEP)
        << "the first convoy grows the array by the step";
    g_GameFlow.Reset();
}
