/*
 * Runs a client in a game window and lets an outside process steer and inspect it through files.
 * StartLibrary comes first, because it fills the global engine pointers that Start, Frame and
 * WritePpm use. Start then sets the client up, Run repeats Frame and saves framebuffer pictures,
 * and Stop takes the client down before StopLibrary. WriteTextButtonFile stands apart and writes a
 * widget file.
 */
#include "demowindow/CDemoWindow.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CVelFile.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibIntern.h"
#include "datagen/VelDataWriters.h"

#include "OrvaneCore.h"

#include <chrono>
#include <fstream>
#include <thread>

using namespace NVelLib;

// Members are initialised in their order of declaration, so m_window has to be declared before
// m_server. The plugin manager gets the address of m_server, so this object must stay in place
// until the destructor unregisters it.
CDemoWindow::CDemoWindow(const char* title, int width, int height)
    : m_window(NWin32::CreateGameWindow(title, width, height)), m_server(m_window)
{
    NOrvane::PluginManager().Register<IVantorraServer>(kVantorraServerName, &m_server);
}

CDemoWindow::~CDemoWindow()
{
    Stop();
    NOrvane::PluginManager().Unregister(kVantorraServerName);
    NWin32::DestroyGameWindow(m_window);
}

void CDemoWindow::Start()
{
    m_client.Init();
    CVantorraClient::PresentationParameters params = {};
    m_client.Setup(params);
    m_client.SetupChange(params);
    g_pEngineDevice->SetPresentationParameters(params);
    m_client.Enter();
    m_started = true;
}

void CDemoWindow::Stop()
{
    if (!m_started)
        return;
    // Makes a second call, such as the destructor's after an explicit Stop, return early.
    m_started = false;
    m_client.Render();
    m_client.Leave();
    m_client.Exit();
}

bool CDemoWindow::Frame()
{
    auto proc = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // lp holds the width in its low 16 bits and the height in the high ones: 0x01E00280 is 640
        // x 480. The message still goes on to WndProc.
        if (m == WM_SIZE)
            m_client.OnSizeChange(static_cast<int>(lp & 0xFFFF), static_cast<int>((lp >> 16) & 0xFFFF));
        return m_client.WndProc(w, m, wp, lp);
    };
    const bool open = NWin32::DispatchWindowMessages(m_window, proc);
    m_client.Render();
    g_pEngineDevice->Present(m_window);
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    return open;
}

namespace {
bool g_still = false;
}

bool CDemoWindow::StillRequested()
{
    return g_still;
}

bool CDemoWindow::Run(const SRun& run)
{
    bool ok = true;
    bool open = true;
    for (int n = 0; open && (run.frames < 0 || n < run.frames); ++n)
        open = Frame();
    if (!run.dump.empty() && !WritePpm(run.dump))
        ok = false;
    if (run.waitFile.empty())
        return ok;
    const std::string request = run.dump + ".request", still = run.dump + ".still";
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(run.timeoutMs);
    // The wait ends when the file appears, the window closes or the time runs out. None of these
    // changes ok, which reports only failed pictures.
    while (open && !std::filesystem::exists(run.waitFile) && std::chrono::steady_clock::now() < end) {
        // The first pass that finds the .still file still calls Frame, with g_still already true,
        // so code asking StillRequested can draw accordingly; only the passes after it just
        // present.
        const bool wasStill = g_still;
        g_still = !run.dump.empty() && std::filesystem::exists(still);
        if (wasStill && g_still) {
            // Held still: the window keeps the last frame drawn, so the window and the
            // framebuffer a test compares are one picture.
            g_pEngineDevice->Present(m_window);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        } else {
            open = Frame();
        }
        if (!run.dump.empty() && std::filesystem::exists(request)) {
            if (!WritePpm(run.dump))
                ok = false;
            // Removed after the write, so the file's disappearance tells the requester that the
            // attempt is over.
            std::filesystem::remove(request);
        }
    }
    return ok;
}

void CDemoWindow::StartLibrary(std::ostream& report)
{
    NVantorra::IErrorFactory* errors = nullptr;
    EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_FRAMEBUFFER, 1, 0, &errors,
                        &g_pEngineDevice, &g_pRenderer2D, &g_pRenderer3D, &g_pEngineResMgr, &g_pEngineObjectFactory,
                        &g_pEngineSpare, 1);
    VelLibInit(report);
}

void CDemoWindow::StopLibrary(std::ostream& report)
{
    // The library goes down before the engine, the reverse of StartLibrary.
    VelLibExit(report);
    ReleaseVantorraEngine();
}

bool CDemoWindow::WritePpm(const std::string& path)
{
    int w = 0, h = 0;
    const std::uint32_t* px = g_pEngineSpare ? g_pEngineSpare->Framebuffer(&w, &h) : nullptr;
    if (!px)
        return false;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (int i = 0; i < w * h; ++i) {
        const char rgb[3] = {static_cast<char>((px[i] >> 16) & 0xFF), static_cast<char>((px[i] >> 8) & 0xFF),
                             static_cast<char>(px[i] & 0xFF)};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}

bool CDemoWindow::WriteTextButtonFile(const std::filesystem::path& path, int x, int y, int w, int h, const char* font,
                                      std::uint32_t textColour, int shadowType, int shadowSize)
{
    CVelFile f;
    if (!f.Open(path.string().c_str(), CVersionedFile::FileModeWrite))
        return false;
    CWidgetRecord r(3168);
    for (int i = 0; i < 4; ++i)
        r.I32(16 + 4 * i, -1);
    for (int i = 0; i < 5; ++i)
        r.U32(1056 + 4 * i, textColour);
    r.U32(1076, 0xFF000000u);
    r.Text(1080, font);
    // Seven 256-byte slots follow the font's slot at 1080: the first starts at 1336 and the last
    // ends at 3128.
    for (int i = 0; i < 7; ++i)
        r.Text(1336 + 256 * i, "-none-");
    r.I32(3132, 2);  // centred
    r.I32(3136, 0);
    r.I32(3140, shadowType);
    r.I32(3144, shadowSize);
    NVelData::WriteDrawableHeader(f, x, y, w, h);
    f.Write(r.Data(), r.Size());
    f.Close();
    return true;
}
