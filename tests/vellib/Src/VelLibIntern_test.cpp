#include "Src/CObject.h"
#include "Src/CVanAutoPtr.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Src/VelLibIntern.h"

#include "Win32System.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

#include <dlfcn.h>

#include <filesystem>
#include <sstream>

using namespace NVelLib;

namespace {

// Holds the engine module loaded, so its export counters outlive the library's release.
struct EngineCounters {
    EngineCounters() : module(dlopen(NWin32::ModulePath(kEngineModule).c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~EngineCounters()
    {
        if (module)
            dlclose(module);
    }
    int Enter() const { return reinterpret_cast<VantorraCallCountFn>(dlsym(module, "VantorraEnterCalls"))(); }
    int Exit() const { return reinterpret_cast<VantorraCallCountFn>(dlsym(module, "VantorraExitCalls"))(); }
    void* module;
};

}  // namespace

TEST(VelLibInit, CountedStartsKeepManagersUntilTheLastStop)
{
    EngineCounters counters;
    ASSERT_NE(counters.module, nullptr) << NWin32::ModulePath(kEngineModule);
    const int enterBefore = counters.Enter();
    const int exitBefore = counters.Exit();

    std::ostringstream report;
    VelLibInit(report);
    CLogger* logger = g_pLogger;
    ASSERT_NE(logger, nullptr);
    VelLibInit(report);
    EXPECT_EQ(g_pLogger, logger);
    EXPECT_EQ(EngineReferenceCount(), 2);
    EXPECT_TRUE(IsKPXLoaded());
    EXPECT_NE(g_pKPXSound, nullptr);
    EXPECT_NE(g_pRenderer2D, nullptr);

    VelLibExit(report);
    EXPECT_NE(g_pPerfCounterMgr, nullptr);
    EXPECT_NE(g_pMsgProvider, nullptr);
    EXPECT_NE(g_pLogger, nullptr);
    EXPECT_NE(g_pContextMgr, nullptr);
    EXPECT_NE(g_pDrawableFab, nullptr);
    EXPECT_NE(g_pTextparser, nullptr);
    EXPECT_FALSE(IsKPXLoaded());  // the plug-in has no count
    EXPECT_EQ(EngineReferenceCount(), 1);

    VelLibExit(report);
    EXPECT_EQ(g_pPerfCounterMgr, nullptr);
    EXPECT_EQ(g_pMsgProvider, nullptr);
    EXPECT_EQ(g_pLogger, nullptr);
    EXPECT_EQ(g_pContextMgr, nullptr);
    EXPECT_EQ(g_pDrawableFab, nullptr);
    EXPECT_EQ(g_pTextparser, nullptr);
    EXPECT_EQ(EngineReferenceCount(), 0);
    EXPECT_FALSE(IsEngineLoaded());
    EXPECT_EQ(VelLibStartCount(), 0);
    // The engine's interfaces are gone with it.
    EXPECT_EQ(g_pRenderer2D, nullptr);
    EXPECT_EQ(g_pEngineResMgr, nullptr);
    EXPECT_EQ(g_pEngineObjectFactory, nullptr);

    EXPECT_EQ(counters.Enter() - enterBefore, 1);
    EXPECT_EQ(counters.Exit() - exitBefore, 1);
    EXPECT_EQ(report.str(), "VELLIB Init...\nVELLIB Init done.\nVELLIB Init...\nVELLIB Init done.\n"
                            "VELLIB Exit...\nVELLIB Exit done.\nVELLIB Exit...\nVELLIB Exit done.\n");
}

TEST(VelLibInit, EngineIsOnlyLoadedFromTheProgramFolder)
{
    const std::filesystem::path empty = std::filesystem::path(TM2_TEST_HOME) / "no-modules";
    std::filesystem::create_directories(empty);
    NWin32::SetModuleFolder(empty.string());
    NVantorra::IRenderer2D* r = nullptr;
    EXPECT_EQ(EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, 0, 1, 0, nullptr, nullptr, &r, nullptr,
                                  nullptr, nullptr, nullptr, 1),
              0);
    EXPECT_EQ(EngineReferenceCount(), 0);
    EXPECT_FALSE(IsEngineLoaded());
    EXPECT_FALSE(LoadKPXPlayer(&g_pKPXFirst, &g_pKPXSound, &g_pKPXThird));
    NWin32::SetModuleFolder("");

    // A bare name never reaches a search path, and a name with a folder part is refused.
    EXPECT_EQ(NWin32::ModulePath("Vantorra.dll"), NWin32::ModuleFolder() + "/Vantorra.so");
    EXPECT_EQ(NWin32::ModulePath("../Vantorra.dll"), "");

    // A later start loads the module anew; a start the engine refuses gives its reference back.
    EXPECT_EQ(EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, 0, 1, 0, nullptr, nullptr, &r, nullptr,
                                  nullptr, nullptr, nullptr, 1),
              1);
    EXPECT_TRUE(IsEngineLoaded());
    EXPECT_EQ(ReleaseVantorraEngine(), 0);
    EXPECT_EQ(EnterVantorraEngine(0xBAD, 0, 1, 0, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 1), 0);
    EXPECT_EQ(EngineReferenceCount(), 0);
    EXPECT_FALSE(IsEngineLoaded());
}

// A static object ended after exit() (a lost display ends the game so) finds no engine interface:
// the module's own objects, which those pointers reach, are ended before it.
TEST(VelLibInit, AnObjectEndedAtExitAfterTheEngineFindsNoInterface)
{
    const auto run = [] {
        std::atexit([] { _exit(g_pEngineObjectFactory == nullptr && g_pRenderer2D == nullptr ? 3 : 4); });
        EXPECT_EQ(EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_RECORDING, 1,
                                      0, &g_pEngineErrorFactory, &g_pEngineDevice, &g_pRenderer2D, &g_pRenderer3D,
                                      &g_pEngineResMgr, &g_pEngineObjectFactory, &g_pEngineSpare, 1),
                  1);
        std::exit(g_pEngineObjectFactory != nullptr ? 0 : 5);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "");
}

// A sound module without the player's start and end (the sound output's module under the
// player's name) is refused and let go, leaving the slots empty; the real player loads after it.
TEST(VelLibInit, ASoundModuleWithoutThePlayerIsRefusedAndLetGo)
{
    const std::filesystem::path folder = std::filesystem::path(TM2_TEST_HOME) / "no-player";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string output = NWin32::ModulePath("KPXAudio.dll");
    ASSERT_TRUE(std::filesystem::exists(output)) << output;
    std::filesystem::create_symlink(output, folder / "KPX.so");
    void* first = nullptr;
    NKPX::ISound* sound = nullptr;
    void* third = nullptr;
    NWin32::SetModuleFolder(folder.string());
    EXPECT_FALSE(LoadKPXPlayer(&first, &sound, &third));
    NWin32::SetModuleFolder("");
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(third, nullptr);
    // Nothing is held: there is nothing to end, and the next load takes the real player.
    EXPECT_FALSE(UnloadKPXPlayer(&first, &sound, &third));
    ASSERT_TRUE(LoadKPXPlayer(&first, &sound, &third));
    EXPECT_NE(sound, nullptr);
    EXPECT_TRUE(UnloadKPXPlayer(&first, &sound, &third));
    EXPECT_EQ(sound, nullptr);
    std::filesystem::remove_all(folder);
}

TEST(AddScriptDir, FolderGetsOneBackslash)
{
    std::string form;
    ASSERT_TRUE(MakeScriptDirForm("scripts", form));
    EXPECT_EQ(form, "scripts\\");
    ASSERT_TRUE(MakeScriptDirForm("scripts\\", form));
    EXPECT_EQ(form, "scripts\\");
    ASSERT_TRUE(MakeScriptDirForm("data/", form));
    EXPECT_EQ(form, "data/");
    ASSERT_TRUE(MakeScriptDirForm("", form));
    EXPECT_EQ(form, "");
    EXPECT_FALSE(MakeScriptDirForm(std::string(259, 'a').c_str(), form));
    // Without the managers the calls do nothing.
    AddScriptDir("scripts", true);
    RemoveScriptDir("scripts");
}

TEST(VelTraceFunc, FormatsIntoTheDebuggerOutputCutAt1023)
{
    NWin32::ClearDebugOutput();
    VelTraceFunc("trace %d %s", 7, "x");
    VelTraceFunc("%s", std::string(2000, 'y'));
    const auto out = NWin32::DebugOutput();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "trace 7 x");
    EXPECT_EQ(out[1].size(), 1023u);
}

TEST(VelLibInit, EngineObjectsAreCreatedByType)
{
    std::ostringstream report;
    VelLibInit(report);
    NVantorra::CVanAutoPtr<NVantorra::ITransformationNode> node(NVantorra::OBJ_TRANSFORMATION);
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->IsOfType(NVantorra::OBJ_TRANSFORMATION));
    NVantorra::CVanAutoPtr<NVantorra::ITransformationNode> unknown(99);
    EXPECT_FALSE(unknown);
    VelLibExit(report);
}

TEST(LibraryConstants, ValuesSetAtLoad)
{
    EXPECT_EQ(RESNAME_NONE, "-none-");
    EXPECT_EQ(TEXTID_NONE, "ID_NONE");
    EXPECT_TRUE(NONE.empty());
    EXPECT_STREQ(kPartMapFileName, "Partmap.007");
    EXPECT_EQ(kSpinnerForbiddenChars.size(), 78u);
    EXPECT_NE(kSpinnerForbiddenChars.find(u'\u00a7'), std::u16string::npos);
    CObject object;
    EXPECT_EQ(object.ClassName(), "CObject");
    EXPECT_EQ(CPoint::INVALID(), CPoint(-1, -1));
    EXPECT_EQ(CPoint(POINT{3, 4}), CPoint(3, 4));
}

TEST(ReportAssertion, TheBoxNamesTheAssertionAndItsButtonDecides)
{
    NWin32::SetMessageBoxAnswer(IDRETRY);
    EXPECT_TRUE(ReportAssertion("x > 0", "x must be positive", 42, "Src/VELThing.cpp"));
    auto box = NWin32::LastMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "VEL Failure");
    EXPECT_EQ(box->text,
              "Assertion failed\nx > 0\nFile: Src/VELThing.cpp\n\nLine: 42\n\nDescription: x must be positive");
    EXPECT_EQ(box->type, static_cast<UINT>(MB_ICONERROR | MB_ABORTRETRYIGNORE));
    NWin32::SetMessageBoxAnswer(IDIGNORE);
    EXPECT_FALSE(ReportAssertion("x > 0", "", 1, "f"));

    // A text past 255 characters is cut there.
    NWin32::SetMessageBoxAnswer(IDIGNORE);
    ReportAssertion("e", std::string(300, 'd').c_str(), 1, "f");
    EXPECT_EQ(NWin32::LastMessageBox()->text.size(), 255u);

    // Headless without an answer: ignored, the program goes on.
    NWin32::SetMessageBoxAnswer(std::nullopt);
    EXPECT_FALSE(ReportAssertion("e", "d", 1, "f"));
    // Abort ends the process with a failure status, never with 0.
    NWin32::SetMessageBoxAnswer(IDABORT);
    EXPECT_EXIT(ReportAssertion("e", "d", 1, "f"), ::testing::ExitedWithCode(EXIT_FAILURE), "");
    NWin32::SetMessageBoxAnswer(std::nullopt);
}
