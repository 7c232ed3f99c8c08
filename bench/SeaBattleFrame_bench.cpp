// A frame of the 3D sea battle on the demo data as the game shows it: the demo's battle constants,
// the two largest fleets of the data (five ships of the line of the player against five warships
// of a pirate) started by an ocean battle, the battle's view on a 1024 x 768 display of the engine
// stand-in's software framebuffer, bound to the battle as the in-game screen binds it and run
// into the fire. Each iteration is a drawn frame: the view's animation tick, the water, the ships
// with their sails and flags, the balls' smoke and splashes. Goal: a frame costs at most 8 full-
// screen blits of the same machine; the full-screen blit is measured beside it and the frame's
// cost in those blits is reported ("blits per frame").
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"
#include "Support/CArchiveManager.h"
#include "services/CTM2ExtLoader.h"
#include "support/BattleWorld.h"
#include "support/ProgramHome.h"
#include "townview/CSeaBattleView.h"

#include "BattleFleets.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

const NTestSupport::CProgramHome g_home(TM2_BENCH_HOME);
constexpr int WIDTH = 1024, HEIGHT = 768;

using NBenchFleets::Fleet;

void StartEngine()
{
    EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_FRAMEBUFFER, 1, 0,
                        &NVelLib::g_pEngineErrorFactory, &NVelLib::g_pEngineDevice, &NVelLib::g_pRenderer2D,
                        &NVelLib::g_pRenderer3D, &NVelLib::g_pEngineResMgr, &NVelLib::g_pEngineObjectFactory,
                        &NVelLib::g_pEngineSpare, 1);
    NVelLib::g_pEngineResMgr->SetContainer(NVelLib::ArchiveContainer());
    const std::uint32_t params[14] = {WIDTH, HEIGHT, 0, 0, 0, 0, 0, 1};
    NVelLib::g_pEngineDevice->SetPresentationParameters(params);
}

// The time of one full-screen blit of a display-sized picture, in nanoseconds.
double FullScreenBlitNs()
{
    NVantorra::TextureParam param;
    param.width = WIDTH;
    param.height = HEIGHT;
    auto* picture = static_cast<NVantorra::IResrcTexture*>(
        NVelLib::g_pEngineResMgr->Load("bench_full_screen", NVantorra::RESRC_BLANKTEXTURE, &param, 0));
    NVantorra::IRenderer2D* r2d = NVelLib::g_pRenderer2D;
    if (picture == nullptr || r2d == nullptr)
        return 0.0;
    constexpr int BLITS = 64;
    r2d->BeginBatch();
    r2d->SelectTexture(picture);
    r2d->Blit(0, 0, 0, 0, WIDTH, HEIGHT);
    r2d->EndBatch();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < BLITS; ++i) {
        r2d->BeginBatch();
        r2d->SelectTexture(picture);
        r2d->Blit(0, 0, 0, 0, WIDTH, HEIGHT);
        r2d->EndBatch();
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    picture->Release();
    return ns / BLITS;
}

void SeaBattleFrame(benchmark::State& state)
{
    static NVelLib::CArchiveManager archives;
    static const bool mounted = archives.AddArchive(TM2_GAMEDATA_DIR);
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    NVelLib::g_pArchiveMgr = &archives;
    static NBattleWorld::CWorld world;
    world.SetUp();
    StartEngine();
    (void)GetExtLoader();
    CBattleConst::Load();
    if (!mounted || CBattleConst::Munition().hull[5] <= 1) {
        state.SkipWithError("no demo data with its battle constants");
        ReleaseVantorraEngine();
        return;
    }
    CSeaBattle::SetFactory(nullptr);
    CEventSource::SetDelivery(nullptr);
    const double blitNs = FullScreenBlitNs();
    {
        auto view = std::make_unique<CSeaBattleView>("SeaBattleView", nullptr, 0);
        view->SetScreen(WIDTH, HEIGHT, 0, 0);
        SeaBattleScreen().startSeaBattle = [&view](CBattleHandle b) {
            view->SetBattle(b);
            if (CSeaBattle* sea = g_Battles.GetSeaBattle(b))
                sea->SetHelmsman(true);
        };
        CKonvoi* own = Fleet(world, world.player, CONVOY_PLAYER, 15);
        CKonvoi* pirate = Fleet(world, CHaendlerHandle(), CONVOY_PIRATE, 14);
        const CBattleHandle battle = NewShipBattle(own->GetHandle(), pirate->GetHandle(), CBattleHandle());
        g_GameFlow.Tick(true);
        CSeaBattle* sea = g_Battles.GetSeaBattle(battle);
        if (sea == nullptr || !view->IsOpen()) {
            state.SkipWithError("the ocean battle did not show its sea battle");
        } else {
            // Past the approach, into the fire, the camera on the player's ship.
            std::uint32_t clock = view->NextTick();
            for (int i = 0; i < 600; ++i) {
                sea->Step();
                if (i % 2 == 0)
                    view->Animate(clock += 40);
            }
            if (const CShipLocal* me = static_cast<const CShipLocal*>(sea->FindControlledShip()))
                view->SetViewport(me->motion.x, view->WorldToViewY(me->motion.y));
            NVelLib::CRenderData data(NVelLib::g_pRenderer2D, NVelLib::g_pRenderer3D, nullptr, 0, 0);
            std::uint64_t frames = 0;
            double drawNs = 0.0;
            for (auto _ : state) {
                const auto start = std::chrono::steady_clock::now();
                NVelLib::g_pRenderer2D->BeginBatch();
                NVelLib::CDrawEvent draw(NVelLib::CEvent::EV_DRAW, &data);
                view->OnDraw(&draw);
                NVelLib::g_pRenderer2D->EndBatch();
                drawNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
                // The battle runs on between frames as it does at the display's rate.
                state.PauseTiming();
                sea->Step();
                state.ResumeTiming();
                ++frames;
            }
            state.counters["ships drawn"] = double(view->Renderer().ShipCount());
            state.counters["full-screen blit us"] = blitNs / 1000.0;
            state.counters["blits per frame"] = blitNs > 0.0 && frames > 0 ? drawNs / double(frames) / blitNs : 0.0;
        }
        SeaBattleScreen() = SSeaBattleScreen();
        view.reset();
    }
    g_Battles.Clear();
    CBattleConst::Reset();
    world.TearDown();
    ReleaseVantorraEngine();
    NVelLib::g_pArchiveMgr = previous;
}

}  // namespace

BENCHMARK(SeaBattleFrame)->Unit(benchmark::kMillisecond);
