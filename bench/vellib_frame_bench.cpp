// One frame of the 2D library as the game runs it: the client's Render (frame clock, timers,
// input, the window manager's draw loop) over a screen of drawables.
//  - 2,000 drawables on the recording engine switched to counting its calls: the library's own
//    work (events, clipping, the drawing-table walk, the hit test after a mouse move).
//  - 200 textured drawables drawn into the 1024 x 768 software framebuffer.
#include "support/VelHarness.h"

#include "Support/CArchiveManager.h"
#include "datagen/VelDataWriters.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// A name with a number (built by appending: GCC 12 warns falsely on "text" + std::string).
std::string Numbered(const char* prefix, int n)
{
    std::string name(prefix);
    name += std::to_string(n);
    return name;
}

// 20 screens of 99 controls each, as nested as the game's screens: 2,000 drawables.
std::vector<std::unique_ptr<CProbe>> BuildScreens(int screens, int controls)
{
    std::vector<std::unique_ptr<CProbe>> out;
    for (int s = 0; s < screens; ++s) {
        auto screen =
            std::make_unique<CProbe>(Numbered("Screen", s), nullptr, nullptr, (s % 5) * 150, (s / 5) * 140, 140, 130);
        CProbe* panel = nullptr;
        for (int c = 0; c < controls; ++c) {
            if (c % 10 == 0)
                panel = new CProbe(Numbered("Panel", c), screen.get(), nullptr, 2, (c / 10) * 12, 130, 12);
            else
                new CProbe(Numbered("Control", c), panel, nullptr, (c % 10) * 12, 1, 10, 10);
        }
        screen->Create();
        out.push_back(std::move(screen));
    }
    return out;
}

void BM_WindowManagerFrame2000(benchmark::State& state)
{
    CVelHarness h;
    auto screens = BuildScreens(20, 99);
    h.Frame();
    g_pEngineSpare->SetCountOnly(true);
    int x = 0;
    for (auto _ : state) {
        h.Move(x % 800, 300);
        x += 7;
        h.Frame(16);
    }
    state.counters["drawables"] = static_cast<double>(h.Wm().DrawingTable().size());
    g_pEngineSpare->SetCountOnly(false);
    screens.clear();
    h.Frame();
}
BENCHMARK(BM_WindowManagerFrame2000)->Unit(benchmark::kMillisecond);

void BM_FramebufferFrame200Textured(benchmark::State& state)
{
    // The software framebuffer is the engine's backend for this measurement.
    NVantorra::IErrorFactory* errors = nullptr;
    EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_FRAMEBUFFER, 1, 0, &errors,
                        &g_pEngineDevice, &g_pRenderer2D, &g_pRenderer3D, &g_pEngineResMgr, &g_pEngineObjectFactory,
                        &g_pEngineSpare, 1);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / Numbered("velbench-", getpid());
    std::filesystem::create_directories(data);
    const std::uint32_t colours[] = {0xFF1E5A96u, 0xFFE6C88Cu, 0xFF8C4B23u, 0xC0F0F0F0u};
    for (int i = 0; i < 4; ++i)
        std::ofstream(data / (Numbered("tile", i) + ".png"), std::ios::binary)
            << NVelData::PngBytes(64, 64, colours[i]);
    {
        CVelHarness h;
        g_pArchiveMgr->AddArchive(data.string().c_str());
        CVantorraClient::PresentationParameters params = {};
        h.client.Setup(params);
        params[0] = 1024;
        params[1] = 768;
        h.client.SetupChange(params);
        g_pEngineDevice->SetPresentationParameters(params);

        using Texture = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0>;
        std::vector<Texture> textures(4);
        for (int i = 0; i < 4; ++i)
            textures[i].Load(g_pEngineResMgr, (Numbered("tile", i) + ".png").c_str());
        std::vector<std::unique_ptr<CProbe>> tiles;
        for (int i = 0; i < 200; ++i) {
            auto t =
                std::make_unique<CProbe>(Numbered("Tile", i), nullptr, nullptr, (i % 16) * 64, (i / 16) * 60, 64, 64);
            t->texture = textures[static_cast<std::size_t>(i % 4)].Get();
            t->Create();
            tiles.push_back(std::move(t));
        }
        h.Frame();
        for (auto _ : state)
            h.Frame(16);
        int w = 0, ht = 0;
        g_pEngineSpare->Framebuffer(&w, &ht);
        state.counters["width"] = w;
        state.counters["height"] = ht;
        tiles.clear();
        h.Frame();
    }
    ReleaseVantorraEngine();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_FramebufferFrame200Textured)->Unit(benchmark::kMillisecond);

}  // namespace
