// The engine stand-in's water and particle descriptions on damaged files, and scenes with key
// tracks: what loads is stepped and drawn through a camera, what is refused draws nothing; nothing
// may crash, hang or grow without bound.
#include "support/FuzzSeeds.h"

#include "VantorraFuzzEngine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Each text suits one of the three readers below, yet an input goes to all of them, so every seed
// also tests how the other two take a file that isn't theirs.
const char* const kWater = "# water\ntint D0285F96\nwaves 0.18 8 1\n";
const char* const kFire = "particles\n  rate 50\n  life 800\n  velocity 0 2.4 0\n  spread 0.6\n  size 1.8 0.4\n"
                          "  colour B0FFA030 00D02000\n  blend additive\nparticles\n  rate 14\n  life 3200\n"
                          "  velocity 0.8 1.8 0\n  size 1 3.6\n  colour 90504848 00787878\n  blend normal\n";
// The child node loops over keys from 0 to 200 while its parent runs from 0 to 400. Three advances
// of 90 make 270, which is past the child's last key but short of the parent's.
const char* const kTrack = "camera v 0 3 -12 0 0 0 60\nnode flight\n  key 0 -4 1 0\n  key 400 4 2 0\n"
                           "  geometry body box -1 -0.3 -0.3 1 0.3 0.3 F5F5F0\n  node wing\n    key 0 0 0 0\n"
                           "    key 100 0 0.5 0\n    key 200 0 0 0\n    loop\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("vantorra_effects_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "water", kWater);
    NTestSupport::WriteFuzzSeed(seeds, "fire", kFire);
    NTestSupport::WriteFuzzSeed(seeds, "track", kTrack);
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first input and kept for all later ones, so a scene must be taken down before
    // an input ends.
    static NFuzzEngine::Engine engine("tm2-van-effects-fuzz-");
    static HMODULE module = LoadLibraryA("Vantorra.dll");
    const auto water = reinterpret_cast<VantorraWaterFn>(GetProcAddress(module, "VantorraWater"));
    const auto particles = reinterpret_cast<VantorraParticlesFn>(GetProcAddress(module, "VantorraParticles"));
    if (!engine.res || !water || !particles || !water() || !particles())
        return 0;
    const std::vector<std::uint8_t> bytes(data, data + size);
    // LoadScene, Init and LoadEffect all open this one file, which puts the same bytes before
    // three parsers.
    NFuzzEngine::Write(engine.folder / "d.txt", bytes);

    using namespace NVantorra;
    IWaterSurface* w = water();
    IParticleSystem* p = particles();
    auto* node = static_cast<ITransformationNode*>(engine.objects->Create(OBJ_TRANSFORMATION));
    IEngineObject* camera = nullptr;
    // The camera stays null when the scene is refused or has no camera named v; the loop below
    // then steps everything but renders nothing.
    try {
        engine.objects->LoadScene("d.txt", node);
        camera = engine.objects->Find("v", OBJ_CAMERA, node);
    } catch (IBaseException* e) {
        // The exception arrives as a pointer, so the handler has to release it.
        e->Release();
    }
    w->Init(4.0f, 6, 6, "d.txt", 0);
    w->SetImpulse(0.5f, 0.5f, 0.3f);
    p->Start();
    // The result goes on unchecked on purpose of the test: starting an emitter and a burst must
    // also cope with what a refused file returns.
    const int effect = p->LoadEffect("d.txt");
    p->NewEmitter(effect, 0.0f, 0.0f, 0.0f, 1.0f);
    p->Burst(effect, 1.0f, 0.0f, 1.0f, 20);
    engine.device->SetViewport(Viewport{0, 0, 320, 200, 0.0f, 1.0f});
    // Each round moves water, particles and tracks first and draws afterwards, so a frame shows
    // the state just computed.
    for (int i = 0; i < 3; ++i) {
        w->Animate();
        p->Step();
        engine.objects->AdvanceTracks(node, 90);
        engine.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        if (camera && engine.r3d->SetProjection(camera, 0.1f)) {
            engine.r3d->RenderScene(camera);
            p->Draw();
        }
    }
    p->Stop();
    w->Release();
    // Done after a refused load too, so that nothing hung under the node before the failure
    // reaches the next input. The camera was found below this node and must not be used from here
    // on.
    engine.objects->DestroyNode(node);
    return 0;
}
