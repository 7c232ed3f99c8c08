// The start menu state's frame on the demo data, as the program runs it: the modules started,
// the window (headless) attached, the state entered; each iteration is one frame of the engine
// manager (one logic step and the paint of the 1024 x 768 display in the software framebuffer).
// The resident memory of the process after the start is reported as a counter (MB).
#include "app/CApplication.h"
#include "app/CVantorraManager.h"

#include "Src/VelLibEngine.h"

#include "OrvaneCore.h"
#include "Win32Compat.h"

#include "support/BenchOnce.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_StartMenuFrame(benchmark::State& state)
{
    const std::string home = std::filesystem::temp_directory_path() / ("tm2bench-" + std::to_string(getpid()));
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        setenv(name, home.c_str(), 1);
    setenv("TM2_WINDOW", "headless", 1);
    std::filesystem::create_directories(home);
    std::filesystem::current_path(TM2_GAMEDATA_DIR);

    DWORD now = 1000;
    NWin32::SetTimeOverride(now);
    EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_FRAMEBUFFER, 1, 0,
                        &NVelLib::g_pEngineErrorFactory, &NVelLib::g_pEngineDevice, &NVelLib::g_pRenderer2D,
                        &NVelLib::g_pRenderer3D, &NVelLib::g_pEngineResMgr, &NVelLib::g_pEngineObjectFactory,
                        &NVelLib::g_pEngineSpare, 1);
    std::ostringstream report;
    NOrvane::ExecuteInitialization(report);
    GetApplication().CreateMainWindow(nullptr);
    CVantorraManager& manager = GetVantorraManager();
    manager.SwitchTo("StartMenu");
    manager.Frame();
    if (manager.CurrentName() != "StartMenu")
        state.SkipWithError("the start menu did not start");
    for (auto _ : state) {
        now += 20;
        NWin32::SetTimeOverride(now);
        manager.Frame();
    }
    state.counters["resident_MB"] = ResidentMegabytes();
    state.counters["paints"] = static_cast<double>(manager.PaintCount());
    GetApplication().Shutdown();
    NOrvane::ExecuteFinalization(report);
    ReleaseVantorraEngine();
    NWin32::SetTimeOverride(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_StartMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(NTestSupport::BenchIterations(300));

}  // namespace
