// The two exports and the engine's lifetime.
#include "VantorraEngine.h"

#include <cstdlib>
#include <cstring>

namespace NVantorra::NEngine {

// The text is built once, here, and a null source shows as "?": code 7 from "a.cpp" at 12 gives
// "Vantorra error 7 at a.cpp(12)".
CGenericException::CGenericException(int code, const char* source, int line) : m_code(code)
{
    m_text =
        "Vantorra error " + std::to_string(code) + " at " + (source ? source : "?") + "(" + std::to_string(line) + ")";
}

// Adds one line under the text so far, so repeated calls leave a trail that starts at the place of
// the error and goes on in call order.
void CGenericException::AddSourceLocation(const char* file, int line)
{
    m_text += "\n  at " + std::string(file ? file : "?") + "(" + std::to_string(line) + ")";
}

void Throw(int code, const char* source, int line)
{
    // What is thrown is a pointer, and the cast fixes its type: a handler must catch
    // IBaseException*, as one for CGenericException* or for the object itself does not match. The
    // object is on the heap, so it outlives the unwinding.
    throw static_cast<IBaseException*>(new CGenericException(code, source, line));
}

// Makes the same object Throw does, but hands it to the caller instead of raising it.
IGenericException* CErrorFactory::Create(int code, const char* source, int line)
{
    return new CGenericException(code, source, line);
}

namespace {

// Holds no state: each method looks up g_engine when called, so a pointer to the spare reports on
// whatever engine runs at that moment.
class CSpare final : public IEngineSpare {
public:
    std::uint32_t Backend() const override;
    std::vector<std::string> CallLog() const override;
    void ClearCallLog() override;
    const std::uint32_t* Framebuffer(int* width, int* height) const override;
    void SetCountOnly(bool countOnly) override;
    std::uint64_t CallCount() const override;
    const float* DepthBuffer(int* width, int* height) const override;
    int RasterThreads() const override;
    std::uint64_t KeptGroundLays() const override;
};

// Members are constructed in the order declared and destroyed in reverse, so the order matters:
// device and renderer2D must stay ahead of the parts constructed from them, and objects ahead of
// worlds.
struct Engine {
    std::uint32_t backend;
    CErrorFactory errors;
    CDevice device;
    CRenderer2D renderer2D;
    CRenderer3D renderer3D;
    CResourceManager resources;
    CObjectFactory objects;
    CParticleSystem particles;
    CSpare spare;
    CWorlds worlds{objects};

    explicit Engine(std::uint32_t b);
};

// The one engine of the process: null until the first EnterVantorra and again after ExitVantorra,
// so every reader tests it first.
std::unique_ptr<Engine> g_engine;

// A free function, so that its address can be kept in the device. It answers null while the engine
// is still being constructed, because g_engine is set only afterwards.
const std::uint32_t* EnginePicture(int* width, int* height)
{
    return g_engine ? g_engine->renderer2D.Framebuffer(width, height) : nullptr;
}

Engine::Engine(std::uint32_t b)
    : backend(b), renderer2D(b, device), renderer3D(device, renderer2D, objects), particles(renderer3D, renderer2D)
{
    // These links are made in the body, where every member already exists.
    objects.m_resMgr = &resources;
    renderer3D.Water().m_resMgr = &resources;
    particles.m_resMgr = &resources;
    objects.m_recorder = &renderer2D;
    if (b == VANTORRA_BACKEND_FRAMEBUFFER)
        device.m_picture = EnginePicture;
}
// Both counts run for the life of the process; ending the engine does not reset them.
int g_enterCalls = 0;
int g_exitCalls = 0;

std::uint32_t CSpare::Backend() const
{
    return g_engine ? g_engine->backend : 0;
}

std::vector<std::string> CSpare::CallLog() const
{
    return g_engine ? g_engine->renderer2D.CallLog() : std::vector<std::string>();
}

void CSpare::ClearCallLog()
{
    if (g_engine)
        g_engine->renderer2D.ClearCallLog();
}

const std::uint32_t* CSpare::Framebuffer(int* width, int* height) const
{
    return g_engine ? g_engine->renderer2D.Framebuffer(width, height) : nullptr;
}

void CSpare::SetCountOnly(bool countOnly)
{
    if (g_engine)
        g_engine->renderer2D.SetCountOnly(countOnly);
}

std::uint64_t CSpare::CallCount() const
{
    return g_engine ? g_engine->renderer2D.CallCount() : 0;
}

// Null without an engine or with another backend than the framebuffer; width and height are then
// left untouched.
const float* CSpare::DepthBuffer(int* width, int* height) const
{
    if (!g_engine || g_engine->backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return nullptr;
    // The 2D renderer gives the picture's size, and the 3D renderer is asked for its depths at
    // that size. Locals are used because the caller may pass null for either.
    int w = 0, h = 0;
    g_engine->renderer2D.Framebuffer(&w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
    return g_engine->renderer3D.DepthBuffer(w, h);
}

int CSpare::RasterThreads() const
{
    return g_engine ? g_engine->renderer2D.Bands().Threads() : 0;
}

std::uint64_t CSpare::KeptGroundLays() const
{
    return g_engine ? g_engine->renderer2D.KeptGroundLays() : 0;
}

// A request naming one of the two backends wins over the environment. Otherwise only the exact,
// case-sensitive "framebuffer" selects that backend; unset or anything else means recording.
std::uint32_t ChooseBackend(std::uint32_t requested)
{
    if (requested == VANTORRA_BACKEND_RECORDING || requested == VANTORRA_BACKEND_FRAMEBUFFER)
        return requested;
    const char* env = std::getenv("TM2_VANTORRA_BACKEND");
    if (env && std::strcmp(env, "framebuffer") == 0)
        return VANTORRA_BACKEND_FRAMEBUFFER;
    return VANTORRA_BACKEND_RECORDING;
}

}  // namespace

// Points into the engine, as the three functions below do: the pointer dies with ExitVantorra and
// should be asked for again after a restart.
CRenderer2D* RunningRenderer2D()
{
    return g_engine ? &g_engine->renderer2D : nullptr;
}

CResourceManager* RunningResources()
{
    return g_engine ? &g_engine->resources : nullptr;
}

IWaterSurface* RunningWater()
{
    return g_engine ? &g_engine->renderer3D.Water() : nullptr;
}

IParticleSystem* RunningParticles()
{
    return g_engine ? &g_engine->particles : nullptr;
}

}  // namespace NVantorra::NEngine

using namespace NVantorra;
using namespace NVantorra::NEngine;

extern "C" __attribute__((visibility("default"))) int
EnterVantorra(std::uint32_t start1, std::uint32_t start2, int, int, IErrorFactory** errorFactory, IDevice** device,
              IRenderer2D** renderer2D, IRenderer3D** renderer3D, IResourceManager** resMgr,
              IObjectFactory** objectFactory, IEngineSpare** spare, int)
{
    ++g_enterCalls;
    // Tested before anything is built or written: on a mismatch the call is counted, but the
    // engine and the caller's pointers stay as they were.
    if (start1 != VANTORRA_INTERFACE_VERSION)
        Throw(ERR_GENERIC, "EnterVantorra", __LINE__);
    // A later call gets the engine already running, and its start2 is ignored; another backend can
    // be chosen only after ExitVantorra.
    if (!g_engine)
        g_engine = std::make_unique<Engine>(ChooseBackend(start2));
    Engine& e = *g_engine;
    // Every output is optional: a null one is skipped. The engine keeps ownership of what it hands
    // out.
    if (errorFactory)
        *errorFactory = &e.errors;
    if (device)
        *device = &e.device;
    if (renderer2D)
        *renderer2D = &e.renderer2D;
    if (renderer3D)
        *renderer3D = &e.renderer3D;
    if (resMgr)
        *resMgr = &e.resources;
    if (objectFactory)
        *objectFactory = &e.objects;
    if (spare)
        *spare = &e.spare;
    return 1;
}

// Entries are not balanced against exits: one call ends the engine however often it was entered.
// Without an engine the call is only counted.
extern "C" __attribute__((visibility("default"))) void ExitVantorra()
{
    ++g_exitCalls;
    g_engine.reset();
}

extern "C" __attribute__((visibility("default"))) int VantorraEnterCalls()
{
    return g_enterCalls;
}

extern "C" __attribute__((visibility("default"))) int VantorraExitCalls()
{
    return g_exitCalls;
}

// "VantorraBackdropRowsPassed": the rows of the picture in which the running engine's software
// renderer passed over a clear and the rectangles after it, as the ground laid next covered them
// (0 when the engine is not started; for tests and measurements).
extern "C" __attribute__((visibility("default"))) std::uint64_t VantorraBackdropRowsPassed()
{
    return g_engine ? g_engine->renderer2D.BackdropRowsPassed() : 0;
}

// Does not touch g_engine, so it works before EnterVantorra too.
extern "C" __attribute__((visibility("default"))) NVantorra::ISeaMapRenderer* VantorraCreateSeaMapRenderer()
{
    return NewSeaMapRenderer();
}

extern "C" __attribute__((visibility("default"))) NVantorra::IWaterSurface* VantorraWater()
{
    return RunningWater();
}

// The object factory is itself the shadow system, so this is the same object EnterVantorra hands
// out as the factory, seen through another interface.
extern "C" __attribute__((visibility("default"))) NVantorra::IShadowSystem* VantorraShadows()
{
    return g_engine ? &g_engine->objects : nullptr;
}

extern "C" __attribute__((visibility("default"))) NVantorra::IWorldManager* VantorraWorldManager()
{
    return g_engine ? &g_engine->worlds : nullptr;
}

extern "C" __attribute__((visibility("default"))) NVantorra::IParticleSystem* VantorraParticles()
{
    return RunningParticles();
}
