#include "app/Entry.h"

#include "app/CApplication.h"
#include "app/CFramePacer.h"
#include "app/CMainGame.h"
#include "app/CReportGuard.h"
#include "app/CStartMenu.h"
#include "app/CVantorraManager.h"
#include "services/CTM2ExtLoader.h"
#include "services/CUserFiles.h"
#include "services/CWaitClock.h"
#include "testscenes/SceneFile.h"
#include "testscenes/TestScenes.h"

#include "Simulation/CWelt.h"
#include "Simulation/Towns/ProductionData.h"
#include "Synchronisation/CGameFlow.h"

#include "Src/CScreenStrings.h"
#include "Src/CStringManager.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibIntern.h"
#include "Support/CArchiveManager.h"
#include "Support/CFont.h"
#include "Support/CIniFile.h"

#include "OrvaneCore.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32Compat.h"
#include "Win32Float.h"
#include "Win32Imm.h"
#include "Win32System.h"
#include "Win32Window.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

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
    // Only a game that was handed to the player is saved: a half-made new game is no game of
    // theirs, and its save would only land in the list as a broken entry.
    if (g_Welt.GetTime() == 0 || !g_GameFlow.HasBegun()) {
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

// A data set: a folder with the game's "Data" and "scripts" folders (names in any case).
bool IsDataSet(const std::filesystem::path& folder)
{
    bool data = false, scripts = false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code dirEc;
        if (!entry.is_directory(dirEc))
            continue;
        std::string name = entry.path().filename().string();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        data = data || name == "data";
        scripts = scripts || name == "scripts";
    }
    return data && scripts;
}

// A request to end from outside: SIGTERM (a logout, a service manager). The message loop reads
// it between frames.
volatile std::sig_atomic_t g_endRequested = 0;

void RequestEnd(int /*signal*/)
{
    g_endRequested = 1;
}

// A window closed or the program ended from outside in a running game: the game takes the
// autosave that leaving it takes, then the program ends.
void AutoSaveBeforeEnd(const char* why)
{
    if (!GetMainGame().IsGameActive() || g_Welt.GetTime() == 0 || !g_GameFlow.HasBegun())
        return;
    const std::string prefix = std::string("Shutdown: ") + why + " in a running game: ";
    if (!g_Welt.IsSavingAllowed()) {
        NOrvane::Log().Write(1, (prefix + "a battle forbids saving, no autosave\n").c_str());
        return;
    }
    bool saved = false;
    try {
        saved = g_GameFlow.AutoSave();
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (prefix + "the autosave failed: " + e.what() + "\n").c_str());
        return;
    }
    NOrvane::Log().Write(saved ? 4 : 1, (prefix + (saved ? "autosaved\n" : "the autosave failed\n")).c_str());
}

constexpr const char* kScriptStrings = "scripts\\Global.res";

// The data the game cannot run without, read once before the first screen: the string table
// of the script folder, the goods table and every font of the data set. What cannot be read is
// told with its file and its fault, and the game does not start on it ("" when all is well).
std::string RefusedGameData(bool stringsAdded)
{
    if (!stringsAdded) {
        NVelLib::CScreenStrings probe;
        probe.LoadScreenStrings(kScriptStrings);
        return std::string("The string table '") + kScriptStrings +
               "' cannot be read: " + (probe.Fault().empty() ? std::string("it is there twice") : probe.Fault()) + ".";
    }
    try {
        for (const char* section : {"SWP", "Gewerbe", "Warenbedarf"})
            NProduction::OpenGoodsTable(section);
    } catch (const NOrvane::CException& e) {
        return "The goods table cannot be read: " + e.GetText() + ".";
    }
    std::vector<std::string> fonts;
    if (const arc_iterator it = arc_GetFirstFileStart(NVelLib::ArchiveContainer())) {
        char name[512];
        while (arc_GetNextFileName(it, name, sizeof name) != 0) {
            std::string lowered = name;
            for (char& c : lowered)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::replace(lowered.begin(), lowered.end(), '\\', '/');
            const bool record =
                lowered.ends_with(".fnt") || (lowered.starts_with("fonts/") && lowered.ends_with(".res"));
            if (record)
                fonts.emplace_back(name);
        }
        arc_GetFileNameEnd(it);
    }
    for (const std::string& name : fonts) {
        NVelLib::CFont font;
        if (!font.LoadRes(name.c_str(), nullptr) || font.Type() == NVelLib::FNT_TYPE_INVALID)
            return "The font '" + name + "' cannot be made: " + font.Fault() + ".";
    }
    return {};
}

}  // namespace

std::string FindDataSet(const std::string& current, const std::string& programFolder)
{
    if (!current.empty() && IsDataSet(current))
        return current;
    if (programFolder.empty())
        return std::string();
    // Beside the program's own folder, as the build and an installed copy lay it out.
    const std::filesystem::path installed = std::filesystem::path(programFolder).parent_path() / DATA_SET_FOLDER;
    if (IsDataSet(installed))
        return std::filesystem::weakly_canonical(installed).string();
    return std::string();
}

namespace {

// The exit status: 0 unless the run ended because it could not go on.
int g_exitStatus = 0;

// The states' end after a fault was reported; a second fault on the way is logged and the
// modules' end follows all the same.
void EndStatesAfterFault(IApplication& application)
{
    try {
        RemoveScriptDir("scripts");
        application.Shutdown();
    } catch (NVantorra::IBaseException* e) {
        if (e)
            e->Release();
        NOrvane::Log().Write(1, "Shutdown: an engine fault while the game states ended after the fault\n");
    } catch (const std::exception& e) {
        NOrvane::Log().Write(
            1, (std::string("Shutdown: the game states ended after the fault with: ") + e.what() + "\n").c_str());
    }
}

// Shutdown steps 4 to 9, also after a crash.
int ShutdownTail(HANDLE mutex)
{
    // Also after a fault: the input method's status window is left open.
    if (const CStartMenu* menu = CStartMenu::Existing(); menu && menu->ImeWindow())
        SendImeMessage(menu->ImeWindow(), WM_IME_CONTROL, IMC_OPENSTATUSWINDOW, 0);
    std::ostringstream stream;
    NOrvane::ExecuteFinalization(stream);
    NOrvane::Log().Write(4, stream.str().c_str());
    NOrvane::Log().Close();
    CloseHandle(mutex);
    return g_exitStatus;
}

}  // namespace

void SetExitFailure()
{
    g_exitStatus = 1;
}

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
        else if (StartsWith(a, "--fake-clock-stop="))
            o.fakeClockStop = NumberAfter(a, "--fake-clock-stop=");
        else if (StartsWith(a, "--fake-clock="))
            o.fakeClockStep = static_cast<int>(NumberAfter(a, "--fake-clock="));
        else if (StartsWith(a, "--frames="))
            o.frames = NumberAfter(a, "--frames=");
        else if (StartsWith(a, "--throw-in-frame="))
            o.throwInFrame = NumberAfter(a, "--throw-in-frame=");
        else if (StartsWith(a, "--nan-in-frame="))
            o.nanInFrame = NumberAfter(a, "--nan-in-frame=");
        else if (StartsWith(a, "--test-scene="))
            o.testScenes.push_back(a.substr(std::char_traits<char>::length("--test-scene=")));
        else if (StartsWith(a, "--test-new-game="))
            o.testNewGameDays = NumberAfter(a, "--test-new-game=");
        else
            o.commandLine += (o.commandLine.empty() ? "" : " ") + a;
    }
    if (o.fakeClockStep < 0)
        o.fakeClockStep = 0;
    return o;
}

int RefuseUnknownTestScenes(const SEntryOptions& options, std::ostream& error)
{
    for (const std::string& name : options.testScenes) {
        if (FindTestScene(name) != nullptr || IsTestSceneFile(name))
            continue;
        std::string known;
        for (const STestScene& scene : TestScenes())
            known += (known.empty() ? "" : ", ") + std::string(scene.name);
        error << "No test scene \"" << name << "\"; the scenes are: " << known << "\n";
        return 2;
    }
    return 0;
}

int RunProgram(const SEntryOptions& options)
{
    // A scene that is not there starts nothing.
    if (const int refused = RefuseUnknownTestScenes(options, std::cerr); refused != 0)
        return refused;
    // A scene file is found from the folder the program was started in, whatever folder its data
    // set lies in.
    std::vector<std::string> testScenes = options.testScenes;
    {
        std::error_code ec;
        const std::string started = std::filesystem::current_path(ec).string();
        for (std::string& name : testScenes)
            if (FindTestScene(name) == nullptr)
                name = TestSceneFilePath(name, started);
    }
    // The test run keeps its savegames and options apart from the player's.
    const bool ownSaves = std::any_of(testScenes.begin(), testScenes.end(), [](const std::string& name) {
        const STestScene* scene = FindTestScene(name);
        return scene != nullptr && scene->ownSaveFolder;
    });
    if (options.testNewGameDays > 0 || ownSaves)
        CUserFiles::SetSaveFolder(CUserFiles::TEST_SAVE_FOLDER);
    // 1. One copy at a time on one save folder; a second one touches nothing. The lock lies with
    // the savegames it guards.
    try {
        NWin32::SetLockFolder(GetUserFiles().FilePath(CUserFiles::SAVE));
    } catch (const NOrvane::CException& e) {
        MessageBoxA(nullptr, (std::string("No save folder: ") + e.GetText()).c_str(), "Error", MB_OK);
        return 1;
    }
    HANDLE mutex = CreateMutexA(nullptr, 0, kInstanceMutexName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        MessageBoxA(nullptr, kAlreadyRunningText, "Error", MB_OK);
        CloseHandle(mutex);
        return 1;
    }
    // The data set: the current folder's, else the one installed beside the program. Without
    // one nothing can start.
    {
        std::error_code ec;
        const std::string current = std::filesystem::current_path(ec).string();
        const std::string found = FindDataSet(current, NWin32::ModuleFolder());
        if (found.empty()) {
            const std::string text =
                "No data set found: neither " + current + " nor " +
                (std::filesystem::path(NWin32::ModuleFolder()).parent_path() / DATA_SET_FOLDER).string() +
                " holds the folders \"Data\" and \"scripts\".";
            MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
            CloseHandle(mutex);
            return 1;
        }
        if (found != current)
            std::filesystem::current_path(found, ec);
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

    // Known once the window exists: after a fault its states end before the modules do.
    IApplication* application = nullptr;
    try {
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
        // Sound is heard with the window (unless TM2_AUDIO asks otherwise); a run without one
        // only records it.
        setenv("TM2_AUDIO", onScreen ? "sdl" : "off", 0);
        // A long headless run keeps no text of every renderer call, only their number.
        if (!onScreen && NVelLib::g_pEngineSpare)
            NVelLib::g_pEngineSpare->SetCountOnly(true);

        // 7. Every module.
        std::ostringstream report;
        NOrvane::ExecuteInitialization(report);
        NOrvane::Log().Write(4, report.str().c_str());

        // 8. Display settings of the engine extension, and 5. plain cursors also on request.
        CTM2ExtLoader& ext = GetExtLoader();
        const bool plainCursor = !ext.GetBoolSetting("COLOR_CURSOR") || ext.GetIntSetting("SoftwareCursor") == 2;
        GetApplication().SetPlainCursor(plainCursor || options.commandLine.find("/defaultcursor") != std::string::npos);
        GetApplication().SetDisplayMode(CApplication::DisplayModeFor(ext.GetBoolSetting("FULLSCREEN")));

        // 9.-11. The window, attached to the engine manager (which starts every game state).
        application = NOrvane::PluginManager().Query<IApplication>(kApplicationName);
        if (!application)
            throw NOrvane::CException(0, "no application object");
        application->CreateMainWindow(nullptr);
        ReleaseVantorraEngine();
        CVantorraManager& manager = GetVantorraManager();

        // 12.-13. The demo data ships no embedded text table: the script folder brings its own.
        const bool stringsAdded = AddScriptDir("scripts", true);
        const std::string refused = RefusedGameData(stringsAdded);
        if (!refused.empty()) {
            NOrvane::Log().Write(1, ("Start: " + refused + " The game does not start.\n").c_str());
            MessageBoxA(nullptr, refused.c_str(), "Error", MB_OK);
            SetExitFailure();
        }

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
        bool clockStood = false;
        // The test run and the window tests' scenes, ticked after every frame in this order.
        std::vector<std::unique_ptr<ITestScene>> scenes;
        if (options.testNewGameDays > 0)
            scenes.push_back(MakeNewGameRun(options.testNewGameDays));
        for (std::unique_ptr<ITestScene>& scene : MakeTestScenes(testScenes))
            scenes.push_back(std::move(scene));
        // Frames on screen are paced to the display: each lasts at least one refresh, so an
        // idle menu or the intro waits instead of drawing as fast as the machine can. A run on
        // the test clock is not paced.
        const int refresh = options.fakeClockStep > 0 ? 0 : NWin32::DisplayRefreshRate(window);
        CFramePacer pacer(refresh);
        if (refresh > 0)
            NOrvane::Log().Write(4, ("Frames paced to " + std::to_string(refresh) + " per second\n").c_str());
        std::signal(SIGTERM, &RequestEnd);
        for (bool running = refused.empty(); running;) {
            if (window && !NWin32::DispatchWindowMessages(window, proc)) {
                AutoSaveBeforeEnd("the window was closed");
                break;
            }
            if (g_endRequested != 0) {
                AutoSaveBeforeEnd("the program was asked to end");
                break;
            }
            if (!window && options.frames >= 0 && frame >= options.frames)
                break;
            if (options.fakeClockStep > 0) {
                if (options.fakeClockStop > 0 && fakeNow >= options.fakeClockStop) {
                    // The clock stands: the frames show the same moment, a step of time apart.
                    if (!clockStood)
                        NOrvane::Log().Write(4, ("Test clock stands at " + std::to_string(fakeNow) + " ms\n").c_str());
                    clockStood = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(options.fakeClockStep));
                } else {
                    fakeNow += static_cast<std::uint32_t>(options.fakeClockStep);
                }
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
            if (std::any_of(scenes.begin(), scenes.end(), [](auto& scene) { return scene->AfterFrame(); }))
                break;
            // A frame that showed nothing new waits for the player before the next one is drawn,
            // the longer the longer nothing changed. While the intro shows its videos every
            // frame is drawn.
            // A stopped test clock shows a still picture, which waits as the display's does.
            // While the player waits for the game (a new game made or a savegame loaded behind
            // the progress screen, up to the game's first frame) no frame waits.
            if (const int idle = CFramePacer::IdleWaitMs(NWin32::UnchangedPresents(window), NWaitClock::IsWaiting());
                (refresh > 0 || clockStood) && manager.IsPaintingEnabled() && idle > 0)
                NWin32::WaitForWindowMessages(window, idle);
            pacer.Wait();
        }

        // Shutdown steps 1 to 3: the embedded text table goes (the demo data brings none, so
        // nothing is there to go), then the script folder's texts.
        if (NVelLib::g_pStringMgr)
            NVelLib::g_pStringMgr->Remove("MISSION_NPC_GOODS_INFO");
        RemoveScriptDir("scripts");
        IApplication* ending = application;
        application = nullptr;
        ending->Shutdown();
    } catch (NOrvane::CException& e) {
        CrashReport(e);
        SetExitFailure();
    } catch (NVantorra::IBaseException* e) {
        EngineReport(e);
        SetExitFailure();
    } catch (const std::exception& e) {
        NOrvane::CException wrapped(0, "%s", e.what());
        CrashReport(wrapped);
        SetExitFailure();
    }
    // After a fault the game states (the game screen with its town view among them) end before
    // the modules that made what they hold: the end runs in the reverse order of the making.
    if (application != nullptr)
        EndStatesAfterFault(*application);
    return ShutdownTail(mutex);
}
