#include "app/CVantorraManager.h"

#include "services/CEngineClock.h"
#include "services/CGameOptions.h"

#include "Src/CW32VantorraClient.h"
#include "Src/VelLibEngine.h"

#include "OrvaneCore.h"
#include "OrvaneLogging.h"
#include "Win32Window.h"

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

namespace {

CVantorraManager* g_manager = nullptr;

void InitModule(std::ostream& stream)
{
    stream << "VantorraManager init...\n";
    NOrvane::PluginManager().Register<NVelLib::IVantorraServer>(NVelLib::kVantorraServerName, &GetVantorraManager());
}

void ExitModule()
{
    NOrvane::PluginManager().Unregister(NVelLib::kVantorraServerName);
    delete g_manager;
    g_manager = nullptr;
}

const bool g_registered =
    NOrvane::RegisterDelayedInitialization(InitModule, ExitModule, "VantorraManager: Application");

// Engine exceptions of device work are released here; painting pauses until a reset works.
template <class F>
bool Guarded(F&& f)
{
    try {
        f();
        return true;
    } catch (NVantorra::IBaseException* e) {
        if (e)
            e->Release();
        return false;
    }
}

void Sleep100()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace

CVantorraManager& GetVantorraManager()
{
    (void)g_registered;
    if (!g_manager)
        g_manager = new CVantorraManager;
    return *g_manager;
}

IGameStates& TheGameStates()
{
    return GetVantorraManager();
}

CVantorraManager::CVantorraManager()
{
    DefaultParameters();
}

void CVantorraManager::DefaultParameters()
{
    for (std::uint32_t& w : m_parameters)
        w = 0;
    m_parameters[0] = 800;
    m_parameters[1] = 600;
    m_parameters[3] = 1;
    m_parameters[5] = 1;
    m_parameters[6] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_window));
    m_parameters[7] = 1;
    m_parameters[8] = 1;
    m_parameters[13] = 1;
}

void CVantorraManager::SwitchTo(const char* name)
{
    NVelLib::CW32VantorraClient* target = FindClient(name);
    if (target == m_current)
        return;
    m_pending = target;
    m_pendingName = name ? name : "";
    m_switchPending = true;
}

void CVantorraManager::AddClient(const char* name, NVelLib::CW32VantorraClient* client)
{
    if (name)
        m_clients.emplace(name, client);
}

void CVantorraManager::RemoveClient(const char* name)
{
    if (!name)
        return;
    const auto it = m_clients.find(name);
    if (it == m_clients.end())
        return;
    NVelLib::CW32VantorraClient* client = it->second;
    m_clients.erase(it);
    if (client) {
        if (client == m_current)
            m_current = nullptr;
        if (client == m_pending)
            m_pending = nullptr;
        client->Exit();
    }
}

NVelLib::CW32VantorraClient* CVantorraManager::FindClient(const char* name)
{
    if (!name)
        return nullptr;
    const auto it = m_clients.find(name);
    return it == m_clients.end() ? nullptr : it->second;
}

bool CVantorraManager::AttachWindow(HWND window)
{
    m_window = window;
    NVantorra::IErrorFactory* errors = nullptr;
    NVantorra::IDevice* device = nullptr;
    NVantorra::IRenderer2D* r2d = nullptr;
    NVantorra::IRenderer3D* r3d = nullptr;
    NVantorra::IResourceManager* res = nullptr;
    NVantorra::IObjectFactory* objects = nullptr;
    NVantorra::IEngineSpare* spare = nullptr;
    if (EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_DEFAULT, 1, 0, &errors,
                            &device, &r2d, &r3d, &res, &objects, &spare, 1) != 1)
        return false;
    m_engineHeld = true;
    GetEngineClock().Reset();
    for (const auto& [name, client] : m_clients)
        if (client)
            client->Init();
    return true;
}

void CVantorraManager::Shutdown()
{
    if (m_current)
        m_current->Leave();
    // Exit may remove clients from the map (a state's module exit): walk a copy.
    const auto clients = m_clients;
    for (const auto& [name, client] : clients)
        if (client)
            client->Exit();
    m_clients.clear();
    m_current = nullptr;
    m_pending = nullptr;
    m_deviceReady = false;
    m_deviceCreated = false;
    m_switchPending = false;
    m_paintingEnabled = false;
    if (m_engineHeld) {
        m_engineHeld = false;
        ReleaseVantorraEngine();
    }
}

void CVantorraManager::ApplyGraphicsOptions()
{
    // A damaged options file may hold any byte: the views get a level they know.
    const auto level = [](std::uint8_t v) { return v > 2 ? 2 : static_cast<int>(v); };
    const CGameOptions::SBlock& b = g_GameOptions.block;
    const SGraphicsDetail detail{level(b.waterDetail), level(b.shipDetail), level(b.townDetail)};
    if (m_detailLogged && detail == m_detail)
        return;
    m_detail = detail;
    m_detailLogged = true;
    const std::string line = "VantorraManager: detail water " + std::to_string(detail.water) + " ship " +
                             std::to_string(detail.ship) + " town " + std::to_string(detail.town) + "\n";
    NOrvane::Log().Write(4, line.c_str());
}

void CVantorraManager::SetupClient(NVelLib::CW32VantorraClient* client)
{
    // The views read the detail levels while they set themselves up.
    ApplyGraphicsOptions();
    DefaultParameters();
    if (client) {
        client->Setup(m_parameters);
        client->SetupChange(m_parameters);
    }
    NVantorra::IDevice* device = NVelLib::g_pEngineDevice;
    if (!m_deviceCreated) {
        m_parameters[7] = m_parameters[13] != 0 ? 1 : 0;
        m_deviceCreated = true;
    }
    if (client && !m_inReset)
        client->OnExitResources();
    m_inReset = true;
    if (device)
        device->SetPresentationParameters(m_parameters);
    if (client)
        client->OnInitResources();
    m_inReset = false;
    int width = 0;
    int height = 0;
    if (m_window)
        NWin32::GetClientSize(m_window, width, height);
    if (m_parameters[0] == 0)
        m_parameters[0] = static_cast<std::uint32_t>(width);
    if (m_parameters[1] == 0)
        m_parameters[1] = static_cast<std::uint32_t>(height);
    ApplyWindowMode();
    m_deviceReady = true;
}

void CVantorraManager::ApplyWindowMode()
{
    // The window shows the mode; its client area stays the game's picture, which modes 1 and
    // 2 tell the client and mode 0 does not.
    const std::uint32_t mode = m_parameters[13];
    if (mode > 2 || !m_window)
        return;
    NWin32::SetWindowMode(m_window, static_cast<int>(mode), static_cast<int>(m_parameters[0]),
                          static_cast<int>(m_parameters[1]));
    if (mode == 0 || !m_current)
        return;
    int width = 0;
    int height = 0;
    NWin32::GetClientSize(m_window, width, height);
    m_current->OnSizeChange(width, height);
}

void CVantorraManager::Frame()
{
    ++m_frameCount;
    CEngineClock& clock = GetEngineClock();
    // A state may end the clock's frame logic itself (the main game does once a step), so the
    // frame keeps its own count: a frame far behind drops the rest of its backlog.
    std::uint32_t steps = 0;
    while (clock.IsLogicStepDue()) {
        if (m_current)
            m_current->Logic();
        if (++steps >= CEngineClock::MaxStepsPerFrame) {
            clock.DropBacklog();
            break;
        }
    }
    clock.EndOfFrameLogic();
    if (m_current)
        Paint(m_current);
    if (!m_switchPending)
        return;
    m_deviceReady = false;
    if (m_current)
        m_current->Leave();
    m_current = m_pending;
    if (!m_current) {
        m_currentName = "no client";
        return;
    }
    if (!Guarded([&] { SetupClient(m_current); }))
        return;
    m_current->Enter();
    m_currentName = m_pendingName;
    m_switchPending = false;
    const std::string line =
        "VantorraManager: state " + m_currentName + " from frame " + std::to_string(m_frameCount) + "\n";
    NOrvane::Log().Write(4, line.c_str());
}

bool CVantorraManager::Paint(NVelLib::CW32VantorraClient* client)
{
    if (!m_paintingEnabled || !client)
        return false;
    NVantorra::IDevice* device = NVelLib::g_pEngineDevice;
    // A hidden or minimised window is not drawn; the frame waits instead of spinning, and the
    // device is set up again once it shows.
    if (m_window && (!IsWindowVisible(m_window) || IsIconic(m_window))) {
        m_deviceReady = false;
        Sleep100();
        return false;
    }
    if (m_deviceReady) {
        const bool ok = Guarded([&] {
            client->OnBeginScene();
            bool kept = false;
            if (m_keepPictures && client->KeepsPicture()) {
                // The last picture stays in the framebuffer as it is.
                client->RunFrameWithoutDrawing();
                ++m_keptPictures;
                kept = true;
            } else {
                // Every frame starts from black: nothing of the last frame stays where this one
                // draws nothing.
                if (device)
                    device->Clear(3, 0, 1.0f, 0);
                client->Render();
            }
            client->OnEndScene();
            // A kept picture is the one the window shows: it need not be compared again.
            if (device && m_window && !(kept && NWin32::PresentSameAgain(m_window)))
                device->Present(m_window);
        });
        if (!ok)
            m_deviceReady = false;
        else
            ++m_paintCount;
        return ok;
    }
    Sleep100();
    // The device is set up again only for a window that has the keyboard focus.
    if (m_window && GetFocus() != m_window)
        return false;
    Guarded([&] {
        if (!m_inReset)
            client->OnExitResources();
        m_parameters[7] = m_parameters[13] != 0 ? 1 : 0;
        m_inReset = true;
        if (device)
            device->SetPresentationParameters(m_parameters);
        client->OnInitResources();
        m_inReset = false;
        m_deviceReady = true;
    });
    m_inReset = false;
    return false;
}
