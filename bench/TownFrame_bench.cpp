// A town frame of the town view on the demo data as the game loads it: a new demo game, the
// view set up with the demo's object files, the player's home town laid out, then each iteration
// is a frame of the 800 x 600 display in the software framebuffer: the five ground layers as
// two-stage ground quads (256 x 256 town layers, 64 x 64 detail repeated over the map), then
// the view's update and draw (objects as depth sprites, the walkers, birds and roaming animals
// the citizens manager and the view keep, bars). Goal: well under the 20 ms of a frame. The
// number of placed objects, of creatures and of renderer calls per frame are reported.
#include "Frontend2D/CArchiveFile.h"
#include "Simulation/CHaendler.h"
#include "Src/VelLibEngine.h"
#include "Support/CArchiveManager.h"
#include "Synchronisation/CGameFlow.h"
#include "support/ProgramHome.h"
#include "townview/CLightningView.h"

#include <benchmark/benchmark.h>

namespace {

const NTestSupport::CProgramHome g_home(TM2_BENCH_HOME);

void BM_TownFrame(benchmark::State& state)
{
    static NVelLib::CArchiveManager archives;
    static const bool mounted = archives.AddArchive(TM2_GAMEDATA_DIR);
    NVelLib::g_pArchiveMgr = &archives;
    if (!mounted) {
        state.SkipWithError("no demo data set");
        return;
    }
    EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_FRAMEBUFFER, 1, 0,
                        &NVelLib::g_pEngineErrorFactory, &NVelLib::g_pEngineDevice, &NVelLib::g_pRenderer2D,
                        &NVelLib::g_pRenderer3D, &NVelLib::g_pEngineResMgr, &NVelLib::g_pEngineObjectFactory,
                        &NVelLib::g_pEngineSpare, 1);
    NVelLib::g_pEngineResMgr->SetContainer(NVelLib::ArchiveContainer());
    const std::uint32_t params[14] = {800, 600, 0, 0, 0, 0, 0, 1};
    NVelLib::g_pEngineDevice->SetPresentationParameters(params);
    g_GameFlow.StartNewGame();
    CHaendler* player = GetPlayerHandle().Resolve();
    {
        using Texture = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0>;
        auto blank = [](const char* name, int side, std::uint32_t argb) {
            NVantorra::TextureParam p;
            p.width = p.height = side;
            Texture t;
            if (t.Load(NVelLib::g_pEngineResMgr, name, &p)) {
                std::uint32_t* px = t->Lock();
                for (int i = 0; i < side * side; ++i)
                    px[i] = argb ^ static_cast<std::uint32_t>((i * 2654435761u) >> 28);
                t->Unlock();
            }
            return t;
        };
        Texture layers[5] = {blank("Layer0", 256, 0xFF5E8C3Au), blank("Layer1", 256, 0x805E7C3Au),
                             blank("Layer2", 256, 0x60806040u), blank("Layer3", 256, 0x40707070u),
                             blank("Layer4", 256, 0x80B8A27Au)};
        Texture detail = blank("Detail", 64, 0xFF808080u);
        CLightningView view;
        view.SetSize(800, 600);
        view.Init(CStadtHandle(), true);
        if (player == nullptr) {
            state.SkipWithError("no player");
        } else {
            view.SetTown(player->GetHomeTown());
            view.Show(true);
            view.m_frameTime = 0.02f;
            const std::uint64_t before = NVelLib::g_pEngineSpare->CallCount();
            std::uint64_t frames = 0;
            const std::uint16_t quad[4] = {0, 1, 2, 3};
            for (auto _ : state) {
                NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_TARGET | NVantorra::CLEAR_ZBUFFER, 0xFF000000u, 1.0f,
                                                0);
                const float l = view.m_visLeft / 4352, r = view.m_visRight / 4352, t = view.m_visTop / 2373,
                            b = view.m_visBottom / 2373;
                const float dl = view.m_visLeft / 64, dr = view.m_visRight / 64, dt = view.m_visTop / 64,
                            db = view.m_visBottom / 64;
                const NVantorra::GroundVertex corners[4] = {{0, 0, 0.999999f, l, t, dl, dt, 0xFFFFFFFFu},
                                                            {800, 0, 0.999999f, r, t, dr, dt, 0xFFFFFFFFu},
                                                            {800, 600, 0.999999f, r, b, dr, db, 0xFFFFFFFFu},
                                                            {0, 600, 0.999999f, l, b, dl, db, 0xFFFFFFFFu}};
                for (Texture& layer : layers)
                    NVelLib::g_pRenderer2D->DrawGroundQuads(layer.Get(), detail.Get(), corners, quad, 4, 1);
                view.Update();
                view.Draw(nullptr);
                ++frames;
            }
            state.counters["placed"] = static_cast<double>(view.Nodes().size());
            state.counters["creatures"] = static_cast<double>(view.CreatureCount());
            state.counters["calls_per_frame"] =
                static_cast<double>(NVelLib::g_pEngineSpare->CallCount() - before) / static_cast<double>(frames);
        }
    }
    ReleaseVantorraEngine();
}
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMillisecond);

}  // namespace
