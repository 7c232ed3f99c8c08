// A town frame of the town view on the demo data as the game loads it: a new demo game, the
// view set up with the demo's object files, the player's home town laid out with its ground
// layers and surface objects, then each iteration is a frame of the 1024 x 768 display in the
// software framebuffer: the view's update and draw (the five ground layers as two-stage ground
// quads, shadows, objects as depth sprites with their animations, the walkers, birds and roaming
// animals the citizens manager and the view keep, bars) with the town's 3D scene (the sea bed,
// the moving water with the towers' mirror image, the coast, the trees and towers as models) and
// its fire and smoke. Goal: a frame of the view held still costs at most 8 full-screen blits of
// the same machine (the blit is measured beside it in the same run, "blits per frame" is the
// frame's cost in those blits); the frame of a view that scrolls a pixel a frame is measured
// beside it. The number of placed objects, of creatures, of renderer calls per frame, of the
// renderer's threads and of the ground calls per frame laid from the layers kept from the frames
// before are reported. The still frame is also set against the same frame's 2D draws replayed
// through plain SDL2 on a software renderer (goal: the engine no slower than the replay).
#include "Simulation/CArchiveFile.h"
#include "support/DemoTownView.h"
#include "support/ProgramHome.h"

#include "FullScreenBlit.h"
#include "TownFrameReplay.h"

#include <benchmark/benchmark.h>

namespace {

const NTestSupport::CProgramHome g_home(TM2_BENCH_HOME);

// Runs `run` with the view of the demo's home town.
template <class F>
void WithTown(benchmark::State& state, F&& run)
{
    if (const char* error = NTestSupport::WithDemoTownView(TM2_GAMEDATA_DIR, run))
        state.SkipWithError(error);
}

// Frames of the view; with `scrolling` the view moves one pixel sideways before each frame (to
// and fro), so that no frame's ground is that of the frame before.
void TownFrames(benchmark::State& state, bool scrolling)
{
    WithTown(state, [&](CLightningView& view) {
        const std::uint64_t before = NVelLib::g_pEngineSpare->CallCount();
        const std::uint64_t laidBefore = NVelLib::g_pEngineSpare->KeptGroundLays();
        NBenchBlit::CFullScreenBlit blit;
        std::uint64_t frames = 0;
        NBenchBlit::STimes frameTimes;
        for (auto _ : state) {
            frameTimes.Add([&] {
                if (scrolling)
                    view.Scroll(frames / 64 % 2 == 0 ? 1.0f : -1.0f, 0.0f);
                NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_TARGET | NVantorra::CLEAR_ZBUFFER, 0xFF000000u, 1.0f,
                                                0);
                view.Update();
                view.Draw(nullptr);
            });
            blit.Sample(state);
            ++frames;
        }
        blit.Report(state, frameTimes, frames);
        state.counters["placed"] = static_cast<double>(view.Nodes().size());
        state.counters["creatures"] = static_cast<double>(view.CreatureCount());
        state.counters["calls_per_frame"] =
            static_cast<double>(NVelLib::g_pEngineSpare->CallCount() - before) / static_cast<double>(frames);
        state.counters["raster_threads"] = NVelLib::g_pEngineSpare->RasterThreads();
        state.counters["kept_ground_per_frame"] =
            static_cast<double>(NVelLib::g_pEngineSpare->KeptGroundLays() - laidBefore) / static_cast<double>(frames);
    });
}

// The view held still (the goal: at most 8 full-screen blits a frame).
void BM_TownFrame(benchmark::State& state)
{
    TownFrames(state, false);
}
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMillisecond);

// The view scrolling by a pixel a frame.
void BM_TownFrameScrolling(benchmark::State& state)
{
    TownFrames(state, true);
}
BENCHMARK(BM_TownFrameScrolling)->Unit(benchmark::kMillisecond);

// The frame held still against the same frame's draws replayed through plain SDL2: a frame is
// drawn once to settle the view, the next is recorded as the engine's 2D renderer receives it,
// then each iteration draws an engine frame and a replay of the recorded draws, so that both meet
// the same load. Goal: the engine no slower than the replay ("engine / replay" at most 1).
void BM_TownFrameAgainstSdlReplay(benchmark::State& state)
{
    WithTown(state, [&](CLightningView& view) {
        const auto engineFrame = [&view] {
            NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_TARGET | NVantorra::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
            view.Update();
            view.Draw(nullptr);
        };
        engineFrame();
        NBenchReplay::SFrameDraws frame;
        {
            NVantorra::IRenderer2D* real = NVelLib::g_pRenderer2D;
            NBenchReplay::CRecorder2D recorder(*real, frame);
            NVelLib::g_pRenderer2D = &recorder;
            engineFrame();
            NVelLib::g_pRenderer2D = real;
        }
        NBenchReplay::CSdlReplay replay(frame, 1024, 768);
        if (!replay.Ready() || frame.draws.empty()) {
            state.SkipWithError(replay.Ready() ? "the frame drew nothing" : SDL_GetError());
            return;
        }
        NBenchBlit::STimes engineTimes, replayTimes, groundlessTimes;
        std::uint64_t frames = 0;
        for (auto _ : state) {
            engineTimes.Add(engineFrame);
            replayTimes.Add([&replay] { replay.Frame(); });
            state.PauseTiming();
            groundlessTimes.Add([&replay] { replay.Frame(false); });
            state.ResumeTiming();
            ++frames;
        }
        const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
        state.counters["engine ms"] = engineTimes.ns / n / 1e6;
        state.counters["replay ms"] = replayTimes.ns / n / 1e6;
        state.counters["engine / replay"] = replayTimes.ns > 0.0 ? engineTimes.ns / replayTimes.ns : 0.0;
        state.counters["cpu engine / replay"] = replayTimes.cpuNs > 0.0 ? engineTimes.cpuNs / replayTimes.cpuNs : 0.0;
        // SDL's software renderer lays textured triangles slowly, and the engine lays still ground
        // from the layers it kept: the replay without the ground quads is given beside.
        state.counters["replay ms without ground"] = groundlessTimes.ns / n / 1e6;
        state.counters["engine / replay without ground"] =
            groundlessTimes.ns > 0.0 ? engineTimes.ns / groundlessTimes.ns : 0.0;
        state.counters["draws"] = static_cast<double>(frame.draws.size());
        state.counters["sdl calls"] = static_cast<double>(replay.Calls());
        using NBenchReplay::EDraw;
        state.counters["polylines"] = static_cast<double>(frame.Count(EDraw::Polyline));
        state.counters["scaled"] = static_cast<double>(frame.Count(EDraw::Scaled));
        state.counters["plain blits"] = static_cast<double>(frame.Count(EDraw::Blit));
        state.counters["depth sprites"] = static_cast<double>(frame.Count(EDraw::DepthSprite));
        state.counters["ground quad calls"] = static_cast<double>(frame.Count(EDraw::GroundQuads));
        state.counters["ground quads"] = static_cast<double>(frame.GroundQuads());
        state.counters["fills"] = static_cast<double>(frame.Count(EDraw::Fill));
        state.counters["triangle calls"] = static_cast<double>(frame.Count(EDraw::Triangles));
        state.counters["texts"] = static_cast<double>(frame.Count(EDraw::Text));
    });
}
BENCHMARK(BM_TownFrameAgainstSdlReplay)->Unit(benchmark::kMillisecond);

// Picking the house under the mouse at points across the display (hover, as every frame does).
// Goal: under 50 us.
void BM_TownPick(benchmark::State& state)
{
    WithTown(state, [&](CLightningView& view) {
        view.Draw(nullptr);
        int i = 0;
        for (auto _ : state) {
            const float x = static_cast<float>((i * 97) % 1024), y = static_cast<float>((i * 61) % 768);
            benchmark::DoNotOptimize(view.PickAt(x, y, 1));
            ++i;
        }
    });
}
BENCHMARK(BM_TownPick)->Unit(benchmark::kMicrosecond);

}  // namespace
