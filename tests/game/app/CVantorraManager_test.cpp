#include "Synchronisation/CGameFlow.h"
#include "app/CApplication.h"
#include "app/CIntro.h"
#include "app/CStartMenu.h"
#include "app/CVantorraManager.h"
#include "services/CEngineClock.h"
#include "services/CGameOptions.h"

#include "support/TestArchive.h"

#include "OrvaneMedia.h"
#include "Win32Compat.h"
#include "Win32Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A game state that writes what happens to it.
class CStateProbe : public NVelLib::CW32VantorraClient {
public:
    CStateProbe(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    void Init() override { Write("Init"); }
    void Exit() override { Write("Exit"); }
    void Enter() override { Write("Enter"); }
    void Leave() override { Write("Leave"); }
    void Render() override { Write("Render"); }
    void Logic() override
    {
        Write("Logic");
        if (logic)
            logic();
    }
    void Setup(PresentationParameters& p) override
    {
        Write("Setup");
        p[0] = 1024;
        p[1] = 768;
        if (setup)
            setup(p);
    }
    void SetupChange(const PresentationParameters&) override {}
    void OnExitResources() override {}
    void OnInitResources() override {}
    void OnSizeChange(const int& width, const int& height) override
    {
        Write(("Size " + std::to_string(width) + "x" + std::to_string(height)).c_str());
    }
    void AppInit() override {}
    void AppExit() override {}

    // A game state's own set-up after the probe's (a real state's Setup, for instance).
    std::function<void(PresentationParameters&)> setup;
    // A game state's own logic step after the probe's.
    std::function<void()> logic;

private:
    void Write(const char* what) { m_log.push_back(m_name + ":" + what); }
    std::string m_name;
    Log& m_log;
};

class VantorraManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NWin32::SetTimeOverride(m_now);
        GetEngineClock().Reset();
        GetEngineClock().EndOfFrameLogic();
    }
    void TearDown() override { NWin32::SetTimeOverride(std::nullopt); }
    void Advance(DWORD ms)
    {
        m_now += ms;
        NWin32::SetTimeOverride(m_now);
    }
    // The intro ends in the state registered as "StartMenu": the probe stands in for the
    // program's own there (the test's shutdown of the manager forgets it again).
    static void StandInForTheStartMenu(CVantorraManager& manager, CStateProbe* menu)
    {
        if (manager.FindClient("StartMenu") != nullptr)
            manager.RemoveClient("StartMenu");
        manager.AddClient("StartMenu", menu);
    }
    // An archive holding one video of one or two colours, ten frames a second.
    static bool MountVideo(NTestSupport::CTestArchive& archive, const std::string& file, int frames)
    {
        const std::uint32_t colours[] = {0xFF102040u, 0xFF204060u};
        archive.Write(file, "");
        return NOrvane::Media::WriteTestVideo(archive.Path(file), 32, 24, frames, 10, colours, 2) && archive.Mount();
    }
    // The intro current after its first frame, with a start menu to switch to.
    void EnterIntro(CIntro& intro, CStateProbe& menu)
    {
        CVantorraManager& manager = GetVantorraManager();
        manager.AddClient("IntroUnderTest", &intro);
        StandInForTheStartMenu(manager, &menu);
        manager.SwitchTo("IntroUnderTest");
        manager.Frame();
    }
    void Step()
    {
        Advance(CEngineClock::StepPeriod);
        GetVantorraManager().Frame();
    }
    DWORD m_now = 5000;
    Log log;
};

TEST_F(VantorraManagerTest, SwitchesAtTheEndOfTheFrameAfterTheOldStatesPaint)
{
    CVantorraManager manager;
    CStateProbe a("A", log), b("B", log), again("A2", log);
    manager.AddClient("A", &a);
    manager.AddClient("B", &b);
    manager.AddClient("A", &again);  // the first registration stays
    EXPECT_EQ(manager.FindClient("A"), &a);

    manager.SwitchTo("A");
    manager.Frame();
    EXPECT_EQ(log, (Log{"A:Setup", "A:Enter"}));
    EXPECT_EQ(manager.CurrentName(), "A");
    log.clear();

    manager.SwitchTo("A");  // the current state: nothing
    EXPECT_FALSE(manager.IsSwitchPending());
    manager.SwitchTo("nowhere");
    manager.SwitchTo("B");  // the last request of a frame wins
    Advance(CEngineClock::StepPeriod);
    manager.Frame();
    EXPECT_EQ(log, (Log{"A:Logic", "A:Render", "A:Leave", "B:Setup", "B:Enter"}));
    EXPECT_EQ(manager.GetCurrentClient(), &b);
}

TEST_F(VantorraManagerTest, UnknownNameLeavesNoClientUntilAKnownOne)
{
    CVantorraManager manager;
    CStateProbe a("A", log);
    manager.AddClient("A", &a);
    manager.SwitchTo("nowhere");  // the lookup equals the (null) current state
    EXPECT_FALSE(manager.IsSwitchPending());
    manager.SwitchTo("A");
    manager.Frame();
    manager.SwitchTo("nowhere");
    manager.Frame();
    EXPECT_EQ(manager.GetCurrentClient(), nullptr);
    EXPECT_EQ(manager.CurrentName(), "no client");
    EXPECT_TRUE(manager.IsSwitchPending());
}

TEST_F(VantorraManagerTest, RunsEveryDueLogicStepAndPaintsOnce)
{
    CVantorraManager manager;
    CStateProbe a("A", log);
    manager.AddClient("A", &a);
    manager.SwitchTo("A");
    manager.Frame();
    log.clear();
    // One below, at and above three steps.
    for (const auto& [ms, steps] : std::vector<std::pair<DWORD, int>>{{59, 2}, {1, 1}, {61, 3}, {0, 0}}) {
        Advance(ms);
        log.clear();
        manager.Frame();
        EXPECT_EQ(std::count(log.begin(), log.end(), "A:Logic"), steps) << ms;
        EXPECT_EQ(std::count(log.begin(), log.end(), "A:Render"), 1) << ms;
    }
    // Paused: no step; painting disabled: no paint.
    GetEngineClock().SetPaused(true);
    manager.SetActive(false);
    Advance(100);
    log.clear();
    manager.Frame();
    EXPECT_TRUE(log.empty());
    GetEngineClock().SetPaused(false);
}

// The main game's logic step runs one more due step of the engine clock and ends the clock's
// frame logic; a frame whose state does so each step still stops at the frame's step limit and
// drops the rest of its backlog.
TEST_F(VantorraManagerTest, TheMainGamesClockStepTakesOneDueStepAndTheFrameStillStopsAtItsLimit)
{
    CEngineClock& clock = GetEngineClock();
    Advance(2 * CEngineClock::StepPeriod);
    const std::uint32_t before = clock.GetTime();
    g_GameFlow.AdvanceEngineClock();
    EXPECT_EQ(clock.GetTime(), before + CEngineClock::StepPeriod);
    EXPECT_TRUE(clock.IsLogicStepDue());
    EXPECT_FALSE(clock.IsLogicStepDue());
    clock.EndOfFrameLogic();

    CVantorraManager manager;
    CStateProbe a("A", log);
    a.logic = [] { g_GameFlow.AdvanceEngineClock(); };
    manager.AddClient("A", &a);
    manager.SwitchTo("A");
    manager.Frame();
    // Four steps due: two logic steps, each taking a second step.
    Advance(4 * CEngineClock::StepPeriod);
    log.clear();
    manager.Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:Logic"), 2);
    // A hundred due: the frame's limit, then nothing left for the next frame.
    Advance(100 * CEngineClock::StepPeriod);
    log.clear();
    manager.Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:Logic"), static_cast<long>(CEngineClock::MaxStepsPerFrame));
    log.clear();
    manager.Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:Logic"), 0);
}

TEST_F(VantorraManagerTest, ShutdownLeavesAndExitsEveryStateInNameOrder)
{
    CVantorraManager manager;
    CStateProbe a("A", log), b("B", log);
    manager.AddClient("B", &b);
    manager.AddClient("A", &a);
    manager.SwitchTo("B");
    manager.Frame();
    log.clear();
    manager.Shutdown();
    EXPECT_EQ(log, (Log{"B:Leave", "A:Exit", "B:Exit"}));
    EXPECT_EQ(manager.GetCurrentClient(), nullptr);
    manager.RemoveClient("A");  // no longer registered: nothing
    EXPECT_EQ(log.size(), 3u);
}

TEST(DisplayMode, FullScreenSettingChoosesModeZeroElseTheCoveringWindow)
{
    EXPECT_EQ(CApplication::DisplayModeFor(true), 0u);
    EXPECT_EQ(CApplication::DisplayModeFor(false), 2u);
}

// The intro always runs in the covering window; the start menu's set-up switches the window to
// the display mode: full screen at the game's size without a size change, or the covering
// window again with one. The game's client area stays 1024 x 768.
TEST_F(VantorraManagerTest, IntroCoversTheScreenAndTheNextStateSwitchesToTheDisplayMode)
{
    setenv("TM2_WINDOW", "headless", 1);
    const std::uint32_t savedMode = GetApplication().DisplayMode();
    for (const std::uint32_t display : {0u, 2u}) {
        SCOPED_TRACE(display);
        GetApplication().SetDisplayMode(display);
        HWND window = NWin32::CreateGameWindow("test", 1024, 768);
        CVantorraManager manager;
        CStateProbe intro("Intro", log), menu("Menu", log);
        CIntro realIntro;
        CStartMenu realMenu;
        intro.setup = [&](CStateProbe::PresentationParameters& p) { realIntro.Setup(p); };
        menu.setup = [&](CStateProbe::PresentationParameters& p) { realMenu.Setup(p); };
        manager.AddClient("Intro", &intro);
        manager.AddClient("Menu", &menu);
        ASSERT_TRUE(manager.AttachWindow(window));
        log.clear();

        manager.SwitchTo("Intro");
        manager.Frame();
        NWin32::WindowModeState state = NWin32::GetWindowModeState(window);
        EXPECT_EQ(state.mode, 2);
        EXPECT_TRUE(state.borderless);
        EXPECT_FALSE(state.fullscreen);
        EXPECT_EQ(state.width, NWin32::kHeadlessDesktopWidth);
        EXPECT_EQ(state.height, NWin32::kHeadlessDesktopHeight);
        EXPECT_EQ(log, (Log{"Intro:Setup", "Intro:Size 1024x768", "Intro:Enter"}));
        log.clear();

        manager.SwitchTo("Menu");
        manager.Frame();
        state = NWin32::GetWindowModeState(window);
        EXPECT_EQ(state.mode, static_cast<int>(display));
        EXPECT_EQ(state.fullscreen, display == 0);
        EXPECT_EQ(state.width, display == 0 ? 1024 : NWin32::kHeadlessDesktopWidth);
        EXPECT_EQ(state.height, display == 0 ? 768 : NWin32::kHeadlessDesktopHeight);
        Log expected{"Intro:Render", "Intro:Leave", "Menu:Setup", "Menu:Size 1024x768", "Menu:Enter"};
        if (display == 0)
            expected.erase(expected.begin() + 3);  // full screen tells no size
        EXPECT_EQ(log, expected);
        manager.Shutdown();
        NWin32::DestroyGameWindow(window);
        log.clear();
    }
    GetApplication().SetDisplayMode(savedMode);
}

// Without the four videos the intro skips one per logic step; the fifth step asks for the start
// menu, which is current at the end of that frame.
TEST_F(VantorraManagerTest, IntroSkipsFourMissingVideosAndTheFifthStepSwitches)
{
    CVantorraManager& manager = GetVantorraManager();
    CIntro intro;
    CStateProbe menu("StartMenu", log);
    manager.AddClient("IntroUnderTest", &intro);
    StandInForTheStartMenu(manager, &menu);
    manager.SwitchTo("IntroUnderTest");
    manager.Frame();
    ASSERT_EQ(manager.GetCurrentClient(), &intro);
    EXPECT_FALSE(manager.IsPaintingEnabled());
    EXPECT_EQ(intro.Queue().size(), 4u);
    for (int step = 1; step <= 4; ++step) {
        Advance(CEngineClock::StepPeriod);
        manager.Frame();
        EXPECT_EQ(intro.Queue().size(), static_cast<std::size_t>(4 - step));
        EXPECT_EQ(manager.GetCurrentClient(), &intro);
    }
    Advance(CEngineClock::StepPeriod);
    manager.Frame();
    EXPECT_EQ(manager.GetCurrentClient(), &menu);
    EXPECT_TRUE(manager.IsPaintingEnabled());
    // A click cuts a fresh intro short: the next step switches.
    manager.SwitchTo("IntroUnderTest");
    Advance(CEngineClock::StepPeriod);
    manager.Frame();
    ASSERT_EQ(manager.GetCurrentClient(), &intro);
    intro.MsgLButtonUp({0, 0});
    Advance(CEngineClock::StepPeriod);
    manager.Frame();
    EXPECT_EQ(manager.GetCurrentClient(), &menu);
    manager.Shutdown();
}

TEST_F(VantorraManagerTest, IntroPlaysAVideoTheDataHasToItsEndAndSkipsTheMissingOnes)
{
    NTestSupport::CTestArchive archive("intro");
    // Six frames at ten a second.
    ASSERT_TRUE(MountVideo(archive, "videos/intro.wmv", 6));
    CVantorraManager& manager = GetVantorraManager();
    CIntro intro;
    CStateProbe menu("StartMenu", log);
    EnterIntro(intro, menu);
    // Three missing videos in three steps; the fourth opens the intro video.
    for (int step = 1; step <= 4; ++step)
        Step();
    ASSERT_EQ(manager.GetCurrentClient(), &intro);
    EXPECT_EQ(intro.Player().OpenFile(), "videos/intro.wmv");
    EXPECT_TRUE(intro.Queue().empty());
    // The container's length (the last frame's time; at most the six frames' 600 ms).
    const double length = intro.Player().LengthMs();
    EXPECT_GE(length, 500.0);
    EXPECT_LE(length, 600.0);
    int frames = 0;
    for (; manager.GetCurrentClient() == &intro && frames < 100; ++frames)
        Step();
    // It played its length in steps of 20 ms, then the next step switched.
    const int steps = static_cast<int>((length + CEngineClock::StepPeriod - 1) / CEngineClock::StepPeriod);
    EXPECT_GE(frames, steps);
    EXPECT_LE(frames, steps + 1);
    EXPECT_GE(intro.Player().FramesShown(), 5);
    EXPECT_EQ(manager.GetCurrentClient(), &menu);
    EXPECT_TRUE(intro.Player().OpenFile().empty());
    manager.Shutdown();
}

TEST_F(VantorraManagerTest, AKeyReleaseDuringAVideoEndsTheIntroAtTheNextStep)
{
    NTestSupport::CTestArchive archive("intro_key");
    ASSERT_TRUE(MountVideo(archive, "videos/orvane.wmv", 50));
    CVantorraManager& manager = GetVantorraManager();
    CIntro intro;
    CStateProbe menu("StartMenu", log);
    EnterIntro(intro, menu);
    Step();
    ASSERT_EQ(intro.Player().OpenFile(), "videos/orvane.wmv");
    Step();
    ASSERT_FALSE(intro.Player().IsFinished());
    intro.MsgKeyUp(27, 1, 0);
    EXPECT_TRUE(intro.Player().IsFinished());
    Step();
    EXPECT_EQ(manager.GetCurrentClient(), &menu);
    manager.Shutdown();
}

}  // namespace

TEST_F(VantorraManagerTest, AStateSetUpTakesTheDetailLevelsOfTheOptionsAlsoAfterARestart)
{
    const CGameOptions saved = g_GameOptions;
    const std::string file = ::testing::TempDir() + "detail_options.dat";
    g_GameOptions.Reset();
    g_GameOptions.block.waterDetail = 1;
    g_GameOptions.block.shipDetail = 0;
    g_GameOptions.block.townDetail = 1;
    ASSERT_TRUE(g_GameOptions.Save(file));
    {
        CVantorraManager manager;
        EXPECT_EQ(manager.GraphicsDetail(), (CVantorraManager::SGraphicsDetail{2, 2, 2})) << "before any set-up";
        CStateProbe a("A", log);
        manager.AddClient("A", &a);
        manager.SwitchTo("A");
        manager.Frame();
        EXPECT_EQ(manager.GraphicsDetail(), (CVantorraManager::SGraphicsDetail{1, 0, 1}));
    }
    // The next run: the options file read at the start, then the first state set up.
    g_GameOptions.Reset();
    ASSERT_TRUE(g_GameOptions.Load(file));
    CVantorraManager manager;
    CStateProbe b("B", log);
    manager.AddClient("B", &b);
    manager.SwitchTo("B");
    manager.Frame();
    EXPECT_EQ(manager.GraphicsDetail(), (CVantorraManager::SGraphicsDetail{1, 0, 1}));
    // Bytes above the highest level, as a damaged file may hold them, stand for the highest.
    g_GameOptions.block.waterDetail = 3;
    g_GameOptions.block.shipDetail = 255;
    g_GameOptions.block.townDetail = 2;
    manager.ApplyGraphicsOptions();
    EXPECT_EQ(manager.GraphicsDetail(), (CVantorraManager::SGraphicsDetail{2, 2, 2}));
    g_GameOptions = saved;
}
