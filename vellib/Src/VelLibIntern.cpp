#include "Src/VelLibIntern.h"

#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneCore.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32System.h"

// The managers built in other parts of the library join the start here as they come.
#if __has_include("Src/CW32StringManager.h")
#include "Src/CW32StringManager.h"
#define VELLIB_HAS_STRING_MANAGER 1
#endif
#if __has_include("Support/CArchiveManager.h")
#include "Support/CArchiveManager.h"
#define VELLIB_HAS_ARCHIVE_MANAGER 1
#endif
#if __has_include("Support/CResManager.h")
#include "Support/CResManager.h"
#define VELLIB_HAS_RES_MANAGER 1
#endif
#if __has_include("Support/CPartMapper.h")
#include "Support/CPartMapper.h"
#define VELLIB_HAS_PART_MAPPER 1
#endif

#include <ostream>
#include <sstream>

namespace NVelLib {

CDrawableFactory* g_pDrawableFab = nullptr;
CTextparser* g_pTextparser = nullptr;

namespace {

int g_startCount = 0;
constexpr const char* kPartMapFile = "Partmap.007";

template <class T>
void DeleteManager(T*& global)
{
    if (global) {
        delete global;
        global = nullptr;
    }
}

void BindEngineAndPlugin()
{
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
    NOrvane::Log().Write(0, report.str().c_str());
}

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
    BindEngineAndPlugin();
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
#ifdef VELLIB_HAS_STRING_MANAGER
        g_pStringMgr = new CW32StringManager;
#endif
        g_pContextMgr = new CContextManager;
#ifdef VELLIB_HAS_ARCHIVE_MANAGER
        g_pArchiveMgr = new CArchiveManager;
#endif
#ifdef VELLIB_HAS_RES_MANAGER
        g_pResMgr = new CResManager;
#endif
#ifdef VELLIB_HAS_PART_MAPPER
        g_pPartMapper = new CPartMapper;
#endif
        // Drawable factory (g_pDrawableFab) and text parser (g_pTextparser) are created here,
        // in this order, once they exist.
    }
    report << "VELLIB Init done.\n";
}

void VelLibExit(std::ostream& report)
{
    report << "VELLIB Exit...\n";
    if (g_startCount-- == 1) {
        // Deletion order (not the reverse of the creation): drawable factory, part mapper,
        // resource manager, text parser, archive manager, context manager, string manager,
        // logger, message provider, performance counters. The drawable factory and the text
        // parser join at their places once they exist.
#ifdef VELLIB_HAS_PART_MAPPER
        DeleteManager(g_pPartMapper);
#endif
#ifdef VELLIB_HAS_RES_MANAGER
        DeleteManager(g_pResMgr);
#endif
#ifdef VELLIB_HAS_ARCHIVE_MANAGER
        DeleteManager(g_pArchiveMgr);
#endif
        DeleteManager(g_pContextMgr);
#ifdef VELLIB_HAS_STRING_MANAGER
        // The string manager has no virtual destructor: it is deleted as what it is.
        delete static_cast<CW32StringManager*>(g_pStringMgr);
        g_pStringMgr = nullptr;
#endif
        DeleteManager(g_pLogger);
        DeleteManager(g_pMsgProvider);
        DeleteManager(g_pPerfCounterMgr);
    }
    if (g_startCount < 0)
        g_startCount = 0;
    UnloadKPXPlayer(&g_pKPXFirst, &g_pKPXSound, &g_pKPXThird);
    ReleaseVantorraEngine();
    report << "VELLIB Exit done.\n";
}

bool MakeScriptDirForm(const char* folder, std::string& form)
{
    form = folder ? folder : "";
    if (!form.empty() && form.back() != '\\' && form.back() != '/')
        form += '\\';
    return form.size() < 260;
}

void VelTraceFuncV(const char* format, const CFormatArg* args, std::size_t count)
{
    std::string text;
    VelFormat(text, format, args, count, 1023);
    OutputDebugStringA(text.c_str());
}

}  // namespace NVelLib

using namespace NVelLib;

void AddScriptDir(const char* folder, bool loadStrings)
{
    std::string form;
    if (!MakeScriptDirForm(folder, form))
        return;
    const std::string partMap = form + kPartMapFile;
    (void)partMap;
    (void)loadStrings;
#ifdef VELLIB_HAS_PART_MAPPER
    if (g_pPartMapper && !g_pPartMapper->LoadMap(partMap.c_str()) && g_pLogger)
        g_pLogger->Add(CLogger::WARNING, "VelLibIntern", 259, "AddScriptDir: Failed to load Partmap in %s", partMap);
#endif
#ifdef VELLIB_HAS_STRING_MANAGER
    if (g_pStringMgr && !g_pStringMgr->AddScriptDir(form.c_str(), loadStrings) && g_pLogger)
        g_pLogger->Add(CLogger::WARNING, "VelLibIntern", 264, "AddScriptDir: Failed to add directory %s to StringManager.",
                       form);
#endif
}

void RemoveScriptDir(const char* folder)
{
    std::string form;
    if (!MakeScriptDirForm(folder, form))
        return;
#ifdef VELLIB_HAS_STRING_MANAGER
    if (g_pStringMgr)
        g_pStringMgr->RemoveScriptDir(form.c_str());
#endif
}
