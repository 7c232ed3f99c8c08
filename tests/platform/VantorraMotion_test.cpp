/*
 * Drives the engine through its test fixture to check moving scene nodes, the water surface and
 * particle effects. A test writes small text files under the fixture's root, starts a backend or a
 * whole scene, then calls the engine's interfaces and reads back matrices, pixels, live counts or
 * the recorded call log. Time passes only by explicit calls here: tracks advance by milliseconds,
 * while water and particles move one step per call. The world is shared within a test, so the
 * scene-text cases go through a helper that empties it before each load.
 */
#include "platform/VantorraFixture.h"

namespace {

// Loads one scene text under a fresh world: true when it loads, false when it is refused as
// badly formed (and then the world is left as it was).
bool LoadsAsScene(VantorraTest& t, const std::string& text)
{
    // Each case overwrites the same file, so the remount has to stand between this write and the
    // load. The load spells the folder in lower case, so it also relies on names matching
    // regardless of case.
    PutText(t.root / "Scenes/track.txt", text);
    t.Remount();
    // Empties the world of the previous case's objects. Without it the check for an empty root
    // after a refusal would see leftovers from an earlier good text.
    t.in.objects->ResetWorld();
    try {
        t.in.objects->LoadScene("scenes/track.txt", nullptr);
    } catch (IBaseException* e) {
        // Another error code is recorded as a failure, yet the function still returns false, so a
        // case expected to be refused fails here and not at the caller's comparison.
        EXPECT_EQ(e->Code(), ERR_BAD_FORMAT);
        // The exception is thrown as a pointer and the catcher owns a reference, so it is released
        // once its code has been read.
        e->Release();
        EXPECT_EQ(t.in.objects->WorldRoot()->FirstChild(), nullptr) << "a refused file adds nothing";
        return false;
    }
    return true;
}

}  // namespace

TEST_F(VantorraTest, KeyLinesGiveANodeItsTrackAndBadOnesAreRefused)
{
    Start(VANTORRA_BACKEND_RECORDING);
    struct Case {
        const char* text;
        bool good;
    };
    // Good and bad texts can follow one another in any order, since each is loaded into an emptied
    // world. Limits are tested from both sides: time 1000000 passes and 1000001 does not.
    for (const Case& c : {
             Case{"node n\n  key 0 1 2 3\n", true},
             Case{"node n\n  key 0 1 2 3\n  key 10 1 2 3\n  loop\n", true},
             Case{"geometry g box 0 0 0 1 1 1 FF0000\n  key 0 1 2 3\n", true},
             Case{"node n\n  key 0 1 2 3\n  node child\n", true},  // children follow the keys
             Case{"key 0 1 2 3\n", false},  // no object above it
             Case{"camera c\n  key 0 1 2 3\n", false},  // a camera has no track
             Case{"node n\n  key 0 1 2\n", false},  // three numbers after the time
             Case{"node n\n  key 0 1 2 3 4\n", false},
             Case{"node n\n  key -1 1 2 3\n", false},  // times from 0 ...
             Case{"node n\n  key 1000000 1 2 3\n", true},  // ... to 1000 s
             Case{"node n\n  key 1000001 1 2 3\n", false},
             Case{"node n\n  key 1.5 1 2 3\n", false},  // whole milliseconds
             Case{"node n\n  key 10 1 2 3\n  key 10 1 2 3\n", false},  // strictly ascending
             Case{"node n\n  key 10 1 2 3\n  key 9 1 2 3\n", false},
             Case{"node n\n  key 0 1 2 x\n", false},
             Case{"node n\n  key 0 1 2 1000001\n", false},
             Case{"node n\n  key 0 1 2 3\n  loop\n", false},  // a loop needs two keys
             Case{"node n\n  key 0 1 2 3\n  key 5 1 2 3\n  loop\n  loop\n", false},
             Case{"node n\n  key 0 1 2 3\n  key 5 1 2 3\n  loop now\n", false},
         }) {
        // Puts the scene text into each failure message, including those raised inside the helper,
        // which otherwise could not tell the cases apart.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LoadsAsScene(*this, c.text), c.good);
    }
    // One key places the node; it does not move.
    ASSERT_TRUE(LoadsAsScene(*this, "node n\n  key 0 1 2 3\n  geometry g box 0 0 0 1 1 1 FF0000\n"));
    ITransformationNode* g = in.objects->Find("g", OBJ_GEOMETRY, nullptr);
    ASSERT_NE(g, nullptr);
    // Elements 12 to 14 hold the translation. The box has no track of its own, so its world matrix
    // shows exactly what the parent's single key gave: 1, 2, 3.
    EXPECT_EQ(g->WorldMatrix()[12], 1.0f);
    EXPECT_EQ(g->WorldMatrix()[13], 2.0f);
    EXPECT_EQ(g->WorldMatrix()[14], 3.0f);
    // A null node advances the tracks of the whole world.
    in.objects->AdvanceTracks(nullptr, 5000);
    EXPECT_EQ(g->WorldMatrix()[12], 1.0f);
}

TEST_F(VantorraTest, TracksMoveBetweenTheirKeysHoldAtTheEndAndLoop)
{
    Start(VANTORRA_BACKEND_RECORDING);
    // The child's track is relative to its parent and has its own length: it climbs to y 5 at 50
    // ms and is back at 0 at 100 ms, while the parent does not begin to move until 100 ms.
    ASSERT_TRUE(LoadsAsScene(*this, "node once\n  key 100 0 0 0\n  key 200 10 -20 40\n"
                                    "  node wing\n    key 0 0 0 0\n    key 50 0 5 0\n    key 100 0 0 0\n    loop\n"));
    ITransformationNode* once = in.objects->Find("once", OBJ_TRANSFORMATION, nullptr);
    ITransformationNode* wing = in.objects->Find("wing", OBJ_TRANSFORMATION, nullptr);
    ASSERT_TRUE(once && wing);
    struct Step {
        // Milliseconds added to the time already run, not a point on the track. The rows therefore
        // add up to 0, 99, 100, 150, 199, 200, 201 and 5201 ms, and reordering them changes the
        // expected values.
        std::uint32_t advance;
        float x, wingY;
    };
    // Before the first key the node stands at it; between keys it runs straight; after the last
    // it stays. The looping wing starts again after 100 ms.
    for (const Step& s : {Step{0, 0.0f, 0.0f}, Step{99, 0.0f, 0.1f}, Step{1, 0.0f, 0.0f}, Step{50, 5.0f, 5.0f},
                          Step{49, 9.9f, 0.1f}, Step{1, 10.0f, 0.0f}, Step{1, 10.0f, 0.1f}, Step{5000, 10.0f, 0.1f}}) {
        // At a total of 150 ms the parent is halfway between its keys, x 5, and the wing is 50 ms
        // into its second round, y 5. At 5201 ms the wing is 1 ms into a round: 5 * 1 / 50 = 0.1.
        in.objects->AdvanceTracks(nullptr, s.advance);
        SCOPED_TRACE(s.advance);
        EXPECT_NEAR(once->LocalMatrix()[12], s.x, 1e-4f);
        // The parent's own y runs down to -20, so it is subtracted to leave the wing's part alone.
        EXPECT_NEAR(wing->WorldMatrix()[13] - once->WorldMatrix()[13], s.wingY, 1e-4f);
        EXPECT_NEAR(wing->WorldMatrix()[12], once->LocalMatrix()[12], 1e-4f) << "the wing goes with its parent";
    }
    // Advancing below a node moves only the tracks there.
    const float x = once->LocalMatrix()[12];
    const float y = wing->LocalMatrix()[13];
    // The wing stood 1 ms into its round, at y 0.1; 25 ms more takes it to 26 ms and y 2.6.
    in.objects->AdvanceTracks(wing, 25);
    EXPECT_EQ(once->LocalMatrix()[12], x);
    EXPECT_NE(wing->LocalMatrix()[13], y);
    // A matrix set by hand holds until the track sets it again; one that is not finite is kept out.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
    once->SetLocalMatrix(m);
    // The wing's keys all have z 0, so its world z is the parent's new 9. The child follows a
    // hand-set matrix without another advance.
    EXPECT_EQ(wing->WorldMatrix()[14], 9.0f);
    m[12] = std::numeric_limits<float>::quiet_NaN();
    once->SetLocalMatrix(m);
    // One bad element refuses the whole matrix, and the previous one stays in force.
    EXPECT_EQ(once->LocalMatrix()[12], 7.0f);
}

TEST_F(VantorraTest, AMovingBoxIsDrawnWhereItsTrackHasTakenItOverTheKeptScene)
{
    PutText(root / "Scenes/moving.txt", "camera view 0 0 -10 0 0 0 90\n"
                                        "geometry wall box -20 -20 5 20 20 6 FF0000\n"
                                        "node mover\n  key 0 -5 0 0\n  key 1000 5 0 0\n"
                                        "  geometry block box -1 -1 -1 1 1 1 0000FF\n");
    IEngineObject* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/moving.txt", 64, 32, &camera));
    // The target and depth buffer are cleared before the projection is set and the scene drawn. A
    // failed assertion in here leaves the lambda only, not the test.
    const auto frame = [&] {
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        ASSERT_TRUE(in.r3d->SetProjection(camera, 0.1f));
        in.r3d->RenderScene(camera);
    };
    // Row 16 is the middle of the 32 rows, level with the box's centre.
    const auto blue = [&](int x) { return (At(in.spare, x, 16) & 0xFFu) > 0x80u; };
    frame();
    // At -5 of a half width of 18 at the box's nearest face: left of the middle, not right.
    EXPECT_TRUE(blue(23));
    EXPECT_FALSE(blue(41));
    // Exactly the time of the last key, which puts the box at x 5.
    in.objects->AdvanceTracks(nullptr, 1000);
    frame();
    EXPECT_FALSE(blue(23)) << "the kept wall shows where the box was";
    EXPECT_GT((At(in.spare, 23, 16) >> 16) & 0xFFu, 0x80u);
    EXPECT_TRUE(blue(41));
}

TEST_F(VantorraTest, TheWaterSurfaceMovesWithItsStepsAndKeepsItsImpulses)
{
    PutText(root / "Scenes/sea.txt", "camera view 0 5 -20 0 0 0 60\n");
    PutText(root / "Water/sea.dat", "# the test's water\ntint C0285F96\nwaves 0.5 4 1\n");
    // Two numbers after the keyword where the good file has three, so the set-up must refuse it.
    PutText(root / "Water/bad.dat", "tint C0285F96\nwaves 0.5 4\n");
    IEngineObject* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/sea.txt", 64, 48, &camera));
    auto* water = reinterpret_cast<VantorraWaterFn>(GetProcAddress(module, "VantorraWater"))();
    ASSERT_NE(water, nullptr);
    const auto picture = [&] { return Render(camera); };
    // Refused set-ups draw nothing.
    for (const auto& [size, columns, file] :
         {std::tuple{0.0f, 8, "water/sea.dat"}, std::tuple{4.0f, 0, "water/sea.dat"},
          std::tuple{4.0f, 65, "water/sea.dat"}, std::tuple{4.0f, 8, "water/bad.dat"},
          std::tuple{4.0f, 8, "water/none.dat"}}) {
        // The one count serves for both grid directions, so 0 and 65 are out of range in each. The
        // last two cases have a valid size and grid and fail on the file alone.
        EXPECT_FALSE(water->Init(size, columns, columns, file, 0)) << file;
        EXPECT_FALSE(water->IsReady());
    }
    // Row 40, column 32 of the 64-wide picture, in the lower half where the water will appear. It
    // still shows the clear colour after the refusals.
    EXPECT_EQ(picture()[40 * 64 + 32], 0xFF000000u);
    ASSERT_TRUE(water->Init(4.0f, 8, 8, "water/sea.dat", 0));
    const std::vector<std::uint32_t> first = picture();
    const std::uint32_t below = first[40 * 64 + 32];
    EXPECT_GT(below & 0xFFu, (below >> 16) & 0xFFu) << "blue water in the lower half";
    EXPECT_EQ(first[2 * 64 + 32], 0xFF000000u) << "nothing above the horizon";
    // Drawing must not advance the surface; only a step does.
    EXPECT_EQ(picture(), first) << "no step, no change";
    water->Animate();
    const std::vector<std::uint32_t> moved = picture();
    EXPECT_NE(moved, first);
    // Impulses: as many as the surface holds, then one is dropped; a ripple changes the picture
    // and has run out after three seconds.
    for (int i = 0; i < IWaterSurface::MAX_IMPULSES; ++i)
        EXPECT_TRUE(water->SetImpulse(0.0f, 0.0f, 0.5f)) << i;
    EXPECT_FALSE(water->SetImpulse(0.0f, 0.0f, 0.5f));
    EXPECT_EQ(water->LiveImpulses(), IWaterSurface::MAX_IMPULSES);
    EXPECT_NE(picture(), moved);
    // 74 steps leave every impulse alive and the 75th ends them together, as they were all set
    // with no step between. Three seconds over 75 steps makes 40 ms a step.
    for (int i = 0; i < 74; ++i)
        water->Animate();
    EXPECT_EQ(water->LiveImpulses(), IWaterSurface::MAX_IMPULSES);
    water->Animate();
    EXPECT_EQ(water->LiveImpulses(), 0);
    water->Release();
    EXPECT_EQ(picture()[40 * 64 + 32], 0xFF000000u);
}

TEST_F(VantorraTest, ParticlesRiseFromTheirEmitterAsDepthSpritesAndAreLogged)
{
    PutText(root / "Scenes/fire.txt", "camera view 0 0 -10 0 0 0 60\n");
    const std::string fire = "particles\n  rate 50\n  life 400\n  velocity 0 2 0\n  spread 0\n  size 1 1\n"
                             "  colour FFFF8000 FFFF8000\n  blend additive\n";
    PutText(root / "Fx/fire.txt", fire);
    IEngineObject* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/fire.txt", 64, 64, &camera));
    auto* particles = reinterpret_cast<VantorraParticlesFn>(GetProcAddress(module, "VantorraParticles"))();
    ASSERT_NE(particles, nullptr);
    // Zero is the failure value for effects and emitters alike, so a valid handle is never 0.
    EXPECT_EQ(particles->LoadEffect("fx/none.txt"), 0);
    const int effect = particles->LoadEffect("fx/fire.txt");
    ASSERT_NE(effect, 0);
    EXPECT_EQ(particles->NewEmitter(effect + 1, 0, 0, 0, 1), 0) << "no such effect";
    EXPECT_EQ(particles->NewEmitter(effect, 0, 0, 0, 0), 0) << "no scale";
    const int emitter = particles->NewEmitter(effect, 0.0f, -2.0f, 0.0f, 1.0f);
    ASSERT_NE(emitter, 0);
    EXPECT_TRUE(particles->HasEmitter(effect, emitter));
    EXPECT_FALSE(particles->HasEmitter(effect + 1, emitter));
    particles->Start();
    // 50 a second: two each 40 ms step; each lives 400 ms (ten steps).
    for (int i = 0; i < 10; ++i)
        particles->Step();
    EXPECT_EQ(particles->LiveParticles(), 20);
    // From the eleventh step on, two particles are born as the two oldest die, so the count stays
    // at 20.
    particles->Step();
    EXPECT_EQ(particles->LiveParticles(), 20);
    const auto orange = [&](int x, int y) {
        const std::uint32_t p = At(in.spare, x, y);
        return ((p >> 16) & 0xFFu) > 0x60u && (p & 0xFFu) < 0x20u;
    };
    // No scene is rendered here, so the clear and the projection that the sprites need are set up
    // by hand before the draw.
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    ASSERT_TRUE(in.r3d->SetProjection(camera, 0.1f));
    particles->Draw();
    // They rise from y -2 to about y -2 + 0.8: below the middle, none above it.
    EXPECT_TRUE(orange(32, 42));
    EXPECT_FALSE(orange(32, 20));
    // Removal ends the births but leaves living particles to finish their lives; ten steps of 40
    // ms outlast the 400 ms of the youngest.
    particles->RemoveEmitter(emitter);
    for (int i = 0; i < 10; ++i)
        particles->Step();
    EXPECT_EQ(particles->LiveParticles(), 0) << "a removed emitter's particles burn out";
    // A burst needs no emitter, and its particles count as alive at once, before a step.
    particles->Burst(effect, 0, 0, 0, 115);
    EXPECT_EQ(particles->LiveParticles(), 115);
    particles->Stop();
    EXPECT_EQ(particles->LiveParticles(), 0);
    EXPECT_EQ(particles->NewEmitter(effect, 0, 0, 0, 1), 0) << "the stop gave the effect up";
}

// Under a camera whose near plane lies behind the eye (the sea battle's orthographic one and its
// end scene's move) a particle may lie exactly at the eye's depth: it is left out, and drawing
// it divides by nothing, with the game's division-by-zero trap on.
TEST_F(VantorraTest, AParticleAtTheEyesDepthIsLeftOutWithoutADivisionByZero)
{
    PutText(root / "Scenes/fire.txt", "camera view 0 0 -10 0 0 0 60\n");
    // With rate 0 and no velocity, the burst is the sole source of particles and they stay where
    // they were put.
    PutText(root / "Fx/still.txt", "particles\n  rate 0\n  life 400\n  velocity 0 0 0\n  spread 0\n  size 0 1\n"
                                   "  colour FFFF8000 FFFF8000\n  blend additive\n");
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/fire.txt", 64, 64, nullptr));
    auto* particles = reinterpret_cast<VantorraParticlesFn>(GetProcAddress(module, "VantorraParticles"))();
    ASSERT_NE(particles, nullptr);
    const int effect = particles->LoadEffect("fx/still.txt");
    ASSERT_NE(effect, 0);
    particles->Start();
    // Grown from nothing, so that they stand on the point itself.
    particles->Burst(effect, 0.0f, 0.0f, 0.0f, 3);
    particles->Step();
    ASSERT_EQ(particles->LiveParticles(), 3);
    // The eye at the particles' point, its near plane 100 behind it.
    float identity[16] = {};
    // Every fifth element is on the diagonal: 0, 5, 10 and 15.
    for (int i = 0; i < 4; ++i)
        identity[i * 5] = 1.0f;
    // With both matrices the identity, the particles at the origin have depth 0. The near plane at
    // -100 does not cut them off, so the draw itself has to leave them out before dividing by
    // depth.
    in.r3d->SetMatrices(identity, identity, -100.0f);
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    const int traps = fegetexcept();
    // Both kinds are trapped because x / 0 raises division by zero while 0 / 0 raises an invalid
    // operation. A trap ends the process, so surviving the draw is the check and no expectation
    // follows it.
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
    particles->Draw();
    // Enabling only adds to the set of traps, so everything is turned off first and then the saved
    // set is put back. Otherwise the two traps would stay on for later tests.
    fedisableexcept(FE_ALL_EXCEPT);
    feenableexcept(traps);
    particles->Stop();
}

TEST_F(VantorraTest, ParticleDescriptionsAreCheckedLineByLine)
{
    Start(VANTORRA_BACKEND_RECORDING);
    auto* particles = reinterpret_cast<VantorraParticlesFn>(GetProcAddress(module, "VantorraParticles"))();
    ASSERT_NE(particles, nullptr);
    struct Case {
        const char* text;
        bool good;
    };
    // The first line must be the header, and settings left out are allowed, so the header alone is
    // a good description. The limits come in pairs: rate 1000 and 1001, life 60000 and 60001,
    // eight blocks and nine.
    for (const Case& c : {
             Case{"particles\n", true},
             Case{"# only a comment\n", false},
             Case{"rate 5\n", false},
             Case{"particles\n  rate 0\n", true},
             Case{"particles\n  rate 1000\n", true},
             Case{"particles\n  rate 1001\n", false},
             Case{"particles\n  rate -1\n", false},
             Case{"particles\n  life 1\n", true},
             Case{"particles\n  life 0\n", false},
             Case{"particles\n  life 60000\n", true},
             Case{"particles\n  life 60001\n", false},
             Case{"particles\n  velocity 0 1 0\n", true},
             Case{"particles\n  velocity 0 1\n", false},
             Case{"particles\n  velocity 0 10001 0\n", false},
             Case{"particles\n  spread -0.5\n", false},
             Case{"particles\n  size 1 2\n", true},
             Case{"particles\n  size 1 nan\n", false},
             Case{"particles\n  colour FF000000 00FFFFFF\n", true},
             Case{"particles\n  colour FF0000 00FFFFFF\n", false},
             Case{"particles\n  colour FF00000G 00FFFFFF\n", false},
             Case{"particles\n  blend additive\n", true},
             Case{"particles\n  blend bright\n", false},
             Case{"particles\n  sparkle 1\n", false},
             Case{"particles now\n", false},
             Case{"particles\nparticles\nparticles\nparticles\nparticles\nparticles\nparticles\nparticles\n", true},
             Case{"particles\nparticles\nparticles\nparticles\nparticles\nparticles\nparticles\nparticles\nparticles\n",
                  false},
         }) {
        SCOPED_TRACE(c.text);
        PutText(root / "Fx/effect.txt", c.text);
        // Every case reuses one file name, and the first good text is followed by a bad one, so
        // the answer has to come from the new contents and not from an effect loaded earlier.
        Remount();
        EXPECT_EQ(particles->LoadEffect("fx/effect.txt") != 0, c.good);
    }
}

TEST_F(VantorraTest, RecordingBackendLogsWaterAndParticleCalls)
{
    PutText(root / "Water/sea.dat", "tint C0285F96\n");
    PutText(root / "Fx/fire.txt", "particles\n");
    Start(VANTORRA_BACKEND_RECORDING);
    Remount();
    auto* water = reinterpret_cast<VantorraWaterFn>(GetProcAddress(module, "VantorraWater"))();
    auto* particles = reinterpret_cast<VantorraParticlesFn>(GetProcAddress(module, "VantorraParticles"))();
    ASSERT_TRUE(water && particles);
    // Drops whatever starting up and fetching the interfaces may have logged, so that the list
    // below begins with the set-up of the water.
    in.spare->ClearCallLog();
    // The file gives a tint and no waves, which is enough for a surface.
    EXPECT_TRUE(water->Init(12.0f, 8, 8, "water/sea.dat", 0));
    water->Animate();
    water->SetImpulse(1.0f, 2.0f, 0.5f);
    const int effect = particles->LoadEffect("fx/fire.txt");
    particles->NewEmitter(effect, 1.0f, 2.0f, 3.0f, 1.0f);
    particles->Start();
    particles->Step();
    particles->Draw();
    water->Release();
    particles->Stop();
    // The whole log is compared, so an extra, missing or reordered call fails. Numbers are written
    // in short form, 12.0f as 12, and calls that return a handle log it after the arrow; effects
    // and emitters both start at 1.
    const std::vector<std::string> expected = {"Water::Init 12 8 8 water/sea.dat 0",
                                               "Water::Animate",
                                               "Water::SetImpulse 1 2 0.5",
                                               "Particles::LoadEffect fx/fire.txt -> 1",
                                               "Particles::NewEmitter 1 1 2 3 1 -> 1",
                                               "Particles::Start",
                                               "Particles::Step",
                                               "Particles::Draw 0",
                                               "Water::Release",
                                               "Particles::Stop"};
    EXPECT_EQ(in.spare->CallLog(), expected);
}
