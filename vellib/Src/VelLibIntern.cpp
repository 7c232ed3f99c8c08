/*
 * Starts and stops the library's shared managers and makes script folders known to them. A static
 * registration hands the init and exit functions to the core library. Every init binds the engine
 * and the plug-in, but only the step of the start count from 0 to 1 creates the managers, and only
 * the step back from 1 to 0 deletes them. The script folder functions reach the managers through
 * their globals and pass over those that are null.
 */
#include "Src/VelLibIntern.h"

#include "Src/VelLibConstants.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneCore.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32System.h"

#include "Src/CDrawableFactory.h"
#include "Src/CTextparser.h"
#include "Src/CW32StringManager.h"
#include "Support/CArchiveManager.h"
#include "Support/CPartMapper.h"
#include "Support/CResManager.h"
#include "Vantorra/DXWrapper.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>

namespace NVelLib {

CDrawableFactory* g_pDrawableFab = nullptr;
CTextparser* g_pTextparser = nullptr;

namespace {

int g_startCount = 0;

template <class T>
void DeleteManager(T*& global)
{
    if (global) {
        // The global is cleared only after the delete, so a manager's destructor still finds its
        // own object through it.
        delete global;
        global = nullptr;
    }
}

void BindEngineAndPlugin()
{
    // Neither result is looked at: the start goes on without an engine or a plug-in.
    EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_DEFAULT, 1, 0,
                        &g_pEngineErrorFactory, &g_pEngineDevice, &g_pRenderer2D, &g_pRenderer3D, &g_pEngineResMgr,
                        &g_pEngineObjectFactory, &g_pEngineSpare, 1);
    LoadKPXPlayer(&g_pKPXFirst, &g_pKPXSound, &g_pKPXThird);
}

// The core library's stop functions take no report stream: the report goes to the log.
void VelLibExitModule()
{
    std::ostringstream report;
    VelLibExit(report);
    // Written to the core library's log, since the last stop has already deleted g_pLogger.
    NOrvane::Log().Write(0, report.str().c_str());
}

// The initializer runs with the module's static initialization, so the library is registered
// without an explicit call.
const bool g_registered = NOrvane::RegisterDelayedInitialization(VelLibInit, VelLibExitModule, kModuleText);

}  // namespace

int VelLibStartCount()
{
    return g_startCount;
}

void VelLibInit(std::ostream& report)
{
    (void)g_registered;
    report << "VELLIB Init...\n";
    // Done on every start, so each one takes an engine reference for its exit to drop, and before
    // the managers, so that they find the interface pointers filled.
    BindEngineAndPlugin();
    // The test sees the count before the increment: of three starts only the first finds 0, and
    // the count is already 1 while the managers are built.
    if (g_startCount++ == 0) {
        // Creation order: performance counters, message provider, logger, string manager,
        // context manager, archive manager, resource manager, part mapper, drawable factory,
        // text parser.
        g_pPerfCounterMgr = new CPerformanceCounterManager;
        g_pMsgProvider = new CMessageProvider;
        if (!g_pMsgProvider->Init())
            throw NOrvane::CException(0, "VELLib: Couldn't initialize Messageprovider");
        g_pLogger = new CLogger;
        if (!g_pLogger->Init())
            throw NOrvane::CException(0, "VELLib: Couldn't initialize Logging");
        g_pStringMgr = new CW32StringManager;
        g_pContextMgr = new CContextManager;
        g_pArchiveMgr = new CArchiveManager;
        g_pResMgr = new CResManager;
        g_pPartMapper = new CPartMapper;
        g_pDrawableFab = new CDrawableFactory;
        g_pTextparser = new CTextparser;
    }
    report << "VELLIB Init done.\n";
}

void VelLibExit(std::ostream& report)
{
    report << "VELLIB Exit...\n";
    if (g_startCount-- == 1) {
        // Deletion order (not the reverse of the creation): drawable factory, part mapper,
        // resource manager, text parser, archive manager, context manager, string manager,
        // logger, message provider, performance counters.
        DeleteManager(g_pDrawableFab);
        DeleteManager(g_pPartMapper);
        DeleteManager(g_pResMgr);
        DeleteManager(g_pTextparser);
        DeleteManager(g_pArchiveMgr);
        DeleteManager(g_pContextMgr);
        // The string manager is deleted as the class it was created as.
        if (g_pStringMgr) {
            delete static_cast<CW32StringManager*>(g_pStringMgr);
            g_pStringMgr = nullptr;
        }
        DeleteManager(g_pLogger);
        DeleteManager(g_pMsgProvider);
        DeleteManager(g_pPerfCounterMgr);
        ReleaseSharedDirectInput();
    }
    // An exit without a start takes the count to -1; back at 0, the next start counts as the first
    // again.
    if (g_startCount < 0)
        g_startCount = 0;
    // The managers must be gone by now: the archive manager's destructor still detaches its
    // container from the engine and the sound interface.
    UnloadKPXPlayer(&g_pKPXFirst, &g_pKPXSound, &g_pKPXThird);
    ReleaseVantorraEngine();
    report << "VELLIB Exit done.\n";
}

bool MakeScriptDirForm(const char* folder, std::string& form)
{
    form = folder ? folder : "";
    if (!form.empty() && form.back() != '\\' && form.back() != '/')
        form += '\\';
    // The limit counts the added backslash: 259 characters without a separator grow to 260 and are
    // refused.
    return form.size() < 260;
}

// The count is passed separately because VelTraceFunc ends its list with a spare argument, which
// must not be formatted.
void VelTraceFuncV(const char* format, const CFormatArg* args, std::size_t count)
{
    std::string text;
    VelFormat(text, format, args, count, 1023);
    OutputDebugStringA(text.c_str());
}

bool ReportAssertion(const char* expression, const char* description, int line, const char* file)
{
    char text[256];
    // The description stands last, so a long expression or path cuts it off first.
    std::snprintf(text, sizeof text, "Assertion failed\n%s\nFile: %s\n\nLine: %d\n\nDescription: %s",
                  expression ? expression : "", file ? file : "", line, description ? description : "");
    const int answer = MessageBoxA(nullptr, text, "VEL Failure", MB_ICONERROR | MB_ABORTRETRYIGNORE);
    // Abort is a failed run: the process ends with a status that says so.
    if (answer == IDABORT)
        std::exit(EXIT_FAILURE);
    // A box that cannot be shown answers 0 and so counts as Ignore.
    return answer == IDRETRY;
}

}  // namespace NVelLib

using namespace NVelLib;

// Only the string table decides the result; a part map that fails to load is just logged. Where
// the folder is refused, !loadStrings gives true to a caller that did not ask for strings.
bool AddScriptDir(const char* folder, bool loadStrings)
{
    std::string form;
    if (!MakeScriptDirForm(folder, form))
        return !loadStrings;
    const std::string partMap = form + kPartMapFileName;
    if (g_pPartMapper && !g_pPartMapper->LoadMap(partMap.c_str()) && g_pLogger)
        g_pLogger->Add(CLogger::WARNING, "VelLibIntern", 259, "AddScriptDir: Failed to load Partmap in %s", partMap);
    if (g_pStringMgr && !g_pStringMgr->AddScriptDir(form.c_str(), loadStrings)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::WARNING, "VelLibIntern", 264,
                           "AddScriptDir: Failed to add directory %s to StringManager.", form);
        return !loadStrings;
    }
    return true;
}

void RemoveScriptDir(const char* folder)
{
    std::string form;
    if (!MakeScriptDirForm(folder, form))
        return;
    // Only the string manager is told. It gets the same form as in AddScriptDir, so a folder given
    // with or without its separator matches.
    if (g_pStringMgr)
        g_pStringMgr->RemoveScriptDir(form.c_str());
}
