// From the start click on the new-game page to the first frame of the running game, on the demo
// data as the program runs it: the modules started, the window (headless) attached, the start
// menu's new-game page shown; each iteration clicks "start", runs frames of the engine manager
// (20 ms of the clock each: the board leaves, the progress screen runs the new game's steps one
// call a frame) until the main game has drawn its first frame, and goes back to the new-game
// page untimed. Frames are counted as a counter.
#include "support/HeadlessProgram.h"

#include "app/CApplication.h"
#include "app/CStartMenu.h"
#include "app/CVantorraManager.h"
#include "screens/menu/CMainMenu.h"
#include "screens/menu/CMenuBoard.h"

#include "Src/VelLibEngine.h"
#include "Src/VelLibIntern.h"

#include "OrvaneCore.h"
#include "Win32Compat.h"

#include "support/BenchOnce.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

bool PageShown(CMainMenu* menu, int page)
{
    return menu && menu->CurrentPage() == page && menu->Board()->State() == CMenuBoard::SHOWN &&
           !menu->Sequencer().IsRunning();
}

void BM_StartClickToFirstGameFrame(benchmark::State& state)
{
    const std::string home = std::filesystem::temp_directory_path() / ("tm2menubench-" + std::to_string(getpid()));
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        setenv(name, home.c_str(), 1);
    setenv("TM2_WINDOW", "headless", 1);
    std::filesystem::create_directories(home);
    double frames = 0;
    {
        NTestSupport::CHeadlessProgram program(TM2_GAMEDATA_DIR);
        CVantorraManager& manager = GetVantorraManager();
        const auto Until = [&](const std::function<bool()>& done, int limit) { return program.Until(done, limit); };
        const auto Frame = [&] { program.Frame(); };
        for (auto _ : state) {
            state.PauseTiming();
            CMainMenu* menu = GetStartMenu().Menu();
            Until([&] { return PageShown(menu, 1); }, 3000);
            menu->Board()->ClickButton(CMainMenu::BTN_FREEGAME);
            Until([&] { return PageShown(menu, 6); }, 3000);
            if (!PageShown(menu, 6)) {
                state.SkipWithError("the new-game page did not come");
                break;
            }
            state.ResumeTiming();
            menu->Board()->ClickButton(CMainMenu::BTN_SETTINGS);
            frames += Until([&] { return manager.CurrentName() == "MainGame"; }, 20000);
            Frame();  // the running game's first frame
            state.PauseTiming();
            if (manager.CurrentName() != "MainGame") {
                state.SkipWithError("the game did not start");
                break;
            }
            manager.SwitchTo("StartMenu");
            Frame();
            state.ResumeTiming();
        }
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_StartClickToFirstGameFrame)->Unit(benchmark::kMillisecond)->Iterations(NTestSupport::BenchIterations(3));

}  // namespace
