#include "app/Entry.h"

#include "app/CApplication.h"
#include "app/CReportGuard.h"
#include "app/CTestHook.h"
#include "app/CTM2ExtLoader.h"
#include "app/CVantorraManager.h"

#include "Simulation/CWelt.h"
#include "Synchronisation/CGameFlow.h"

#include "Src/VelLibEngine.h"
#include "Src/VelLibIntern.h"

#include "OrvaneCore.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32Compat.h"
#include "Win32Float.h"
#include "Win32Window.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>

#include <unistd.h>

namespace {

long NumberAfter(const std::string& arg, const char* prefix)
{
    return std::strtol(arg.c_str() + std::char_traits<char>::length(prefix), nullptr, 10);
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// The name of a crash save: "_crash_" with the time and the process, so that no earlier save
// is overwritten.
std::string CrashSaveName()
{
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("_crash_") + stamp + "-" + std::to_string(getpid());
}

void CrashReport(NOrvane::CException& e)
{
    CReportGuard guard;
    if (g_Welt.GetTime() == 0) {
        e.AddInfo("savegame", "no");
    } else if (!g_Welt.IsSavingAllowed()) {
        e.AddInfo("savegame", "not allowed");
    } else {
        const std::string name = CrashSaveName();
        bool saved = false;
        try {
            saved = g_GameFlow.SaveGame(name);
        } catch (...) {
            saved = false;
        }
        if (saved)
            e.AddInfo("savegame", "available").AddInfo("savename", "%s", name.c_str());
        else
            e.AddInfo("savegame", "failed");
    }
    e.Report();
}

void EngineReport(NVantorra::IBaseException* e)
{
    CReportGuard guard;
    if (!e)
        return;
    e->AddSourceLocation(".\\Src\\Main", 828);
    const std::string text = std::string("Engine error ") + std::to_string(e->Code()) + ": " + e->Text() + "\n";
    std::cerr << text;
    NOrvane::Log().Write(1, text.c_str());
    e->Release();
}

// Shutdown steps 4 to 9, also after a crash.
int ShutdownTail(HANDLE mutex)
{
    std::ostringstream stream;
    NOrvane::ExecuteFinalization(stream);
    NOrvane::Log().Write(4, stream.str().c_str());
    NOrvane::Log().Close();
    CloseHandle(mutex);
    return 0;
}

}  // namespace

int RunTimeCheckFailed(int check, const char* file, int line, const char* module, const char*, ...)
{
    // One report at a time; the guard is released as the exception leaves.
    CReportGuard guard;
    const char* what = _RTC_GetErrDesc(check);
    throw NOrvane::CException(0, "%s\nLine #%d\nFile:%s\nModule:%s", what ? what : "Unknown run-time check", line,
                              file ? file : "Unknown", module ? module : "Unknown");
}

SEntryOptions ParseEntryOptions(const std::vector<std::string>& args)
{
    SEntryOptions o;
    for (const std::string& a : args) {
        if (a == "--headless")
            o.headless = true;
        else if (StartsWith(a, "--fake-clock="))
            o.fakeClockStep = static_cast<int>(NumberAfter(a, "--fake-clock="));
        else if (StartsWith(a, "--frames="))
            o.frames = NumberAfter(a, "--frames=");
        else if (StartsWith(a, "--throw-in-frame="))
            o.throwInFrame = NumberAfter(a, "--throw-in-frame=");
        else if (StartsWith(a, "--nan-in-frame="))
            o.nanInFrame = NumberAfter(a, "--nan-in-frame=");
        else if (StartsWith(a, "--test-new-game="))
            o.testNewGameDays = NumberAfter(a, "--test-new-game=");
        else
            o.commandLine += (o.commandLine.empty() ? "" : " ") + a;
    }
    if (o.fakeClockStep < 0)
        o.fakeClockStep = 0;
    return o;
}

int RunProgram(const SEntryOptions& options)
{
    // 1. One copy at a time; a second one touches nothing.
    HANDLE mutex = CreateMutexA(nullptr, 0, kInstanceMutexName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        MessageBoxA(nullptr, kAlreadyRunningText, "Error", MB_OK);
        CloseHandle(mutex);
        return 0;
    }
    if (options.headless)
        setenv("TM2_WINDOW", "headless", 1);
    // 2. Reports stay on this machine: no server is configured.
    NOrvane::ConfigureExceptionDialog("catch_all", nullptr);
    // 3. Failed run-time checks end in the crash path.
    _RTC_SetErrorFunc(RunTimeCheckFailed);

    std::uint32_t fakeNow = 0;
    if (options.fakeClockStep > 0)
        NWin32::SetTimeOverride(fakeNow);

    try {
        // 5. Plain cursors on request.
        g_PlainCursor = options.commandLine.find("/defaultcursor") != std::string::npos;

        // 6. The engine: the software framebuffer when a window is shown, else the recording one.
        const char* display = std::getenv("DISPLAY");
        const bool onScreen = !options.headless && display && *display;
        if (!EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION,
                                 onScreen ? NVantorra::VANTORRA_BACKEND_FRAMEBUFFER
                                          : NVantorra::VANTORRA_BACKEND_RECORDING,
                                 1, 0, &NVelLib::g_pEngineErrorFactory, &NVelLib::g_pEngineDevice,
                                 &NVelLib::g_pRenderer2D, &NVelLib::g_pRenderer3D, &NVelLib::g_pEngineResMgr,
                                 &NVelLib::g_pEngineObjectFactory, &NVelLib::g_pEngineSpare, 1))
            throw NOrvane::CException(0, "could not initialize 3D engine");
        // A long headless run keeps no text of every renderer call, only their number.
        if (!onScreen && NVelLib::g_pEngineSpare)
            NVelLib::g_pEngineSpare->SetCountOnly(true);

        // 7. Every module.
        std::ostringstream report;
        NOrvane::ExecuteInitialization(report);
        NOrvane::Log().Write(4, report.str().c_str());

        // 8. Display settings of the engine extension.
        CTM2ExtLoader& ext = GetExtLoader();
        if (!ext.GetBoolSetting("COLOR_CURSOR") || ext.GetIntSetting("SoftwareCursor") == 2)
            g_PlainCursor = true;
        g_DisplayMode = CApplication::DisplayModeFor(ext.GetBoolSetting("FULLSCREEN"));

        // 9.-11. The window, attached to the engine manager (which starts every game state).
        auto* application = NOrvane::PluginManager().Query<IApplication>(kApplicationName);
        if (!application)
            throw NOrvane::CException(0, "no application object");
        application->CreateMainWindow(nullptr);
        ReleaseVantorraEngine();
        CVantorraManager& manager = GetVantorraManager();

        // 12.-13. The demo data ships no embedded text table: the script folder brings its own.
        AddScriptDir("scripts", true);

        // 14.-16.
        manager.SwitchTo(options.commandLine.find("/novideo") != std::string::npos ? "StartMenu" : "Intro");
        application->ShowMainWindow();
        NOrvane::Log().Write(-1, "Game started...\n");

        // The message loop: every message, then one frame while the window stays open.
        HWND window = application->GetWindow();
        auto proc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            return GetApplication().WndProc(w, m, wp, lp);
        };
        long frame = 0;
        CTestHook hook(options.testNewGameDays);
        for (;;) {
            if (window && !NWin32::DispatchWindowMessages(window, proc))
                break;
            if (!window && options.frames >= 0 && frame >= options.frames)
                break;
            if (options.fakeClockStep > 0) {
                fakeNow += static_cast<std::uint32_t>(options.fakeClockStep);
                NWin32::SetTimeOverride(fakeNow);
            }
            manager.Frame();
            ++frame;
            if (frame == options.throwInFrame)
                throw NOrvane::CException(0, "Injected fault in frame %ld", frame);
            if (frame == options.nanInFrame) {
                volatile double zero = 0.0;
                volatile double nan = zero / zero;
                (void)nan;
            }
            if (window && frame == options.frames)
                NWin32::PostWindowMessage(window, WM_CLOSE, 0, 0);
            if (options.testNewGameDays > 0 && hook.AfterFrame())
                break;
        }

        // Shutdown steps 1 to 3.
        RemoveScriptDir("scripts");
        application->Shutdown();
    } catch (NOrvane::CException& e) {
        CrashReport(e);
    } catch (NVantorra::IBaseException* e) {
        EngineReport(e);
    } catch (const std::exception& e) {
        NOrvane::CException wrapped(0, "%s", e.what());
        CrashReport(wrapped);
    }
    return ShutdownTail(mutex);
}
