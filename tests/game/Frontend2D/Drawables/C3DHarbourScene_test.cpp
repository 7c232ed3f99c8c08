// The start menu's harbour: made by name through the factory, it sets up a scene of its own from
// the demo data's "Hauptmenu.xml" when created and draws it through its camera; every set-up
// takes a new scene name; water, mirror, fire and particles are asked as the settings say; the
// animation runs in 40 ms steps and a gull flies now and then, all on a fake clock.
#include "Frontend2D/Drawables/C3DHarbourScene.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "services/CTM2ExtLoader.h"

#include "Src/CDrawableFactory.h"
#include "Src/CWorldManager.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Harbour : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    void SetUp() override
    {
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        Settings("1", "0");
    }
    void TearDown() override { Settings("1", "0"); }
    static void Settings(const char* reflection, const char* compatibility)
    {
        GetExtLoader().Extension()->SetSetting("REFLECTION", reflection);
        GetExtLoader().Extension()->SetSetting("REFLECTION_COMPATIBILITY", compatibility);
    }
    static CWaterFeature& Water() { return *dynamic_cast<CWaterFeature*>(GetExtLoader().CallFeature(2)); }
    static CParticleFeature& Particles() { return *dynamic_cast<CParticleFeature*>(GetExtLoader().CallFeature(8)); }
    static CEffectsFeature& Effects() { return *dynamic_cast<CEffectsFeature*>(GetExtLoader().CallFeature(11)); }
    std::unique_ptr<C3DHarbourScene> Make(const char* name)
    {
        NVelLib::CDrawable* d = NVelLib::g_pDrawableFab->CreateTypeRaw("C3DHarbourScene", name, nullptr);
        auto* scene = dynamic_cast<C3DHarbourScene*>(d);
        if (!scene) {
            delete d;
            return nullptr;
        }
        scene->SetSize(800, 600);
        scene->Create();
        return std::unique_ptr<C3DHarbourScene>(scene);
    }
};

}  // namespace

TEST_F(Harbour, IsMadeByNameAndDrawsItsOwnSceneThroughItsCamera)
{
    const int counter = C3DHarbourScene::SceneCounter();
    auto scene = Make("MainMenuHarbourScene");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->ClassName(), "C3DHarbourScene");
    ASSERT_TRUE(scene->IsSetUp());
    EXPECT_EQ(scene->SceneName(), "C3DHarbourScene" + std::to_string(counter));
    EXPECT_NE(scene->Camera(), nullptr);
    h.TakeCalls();
    h.Frame();
    bool rendered = false;
    for (const std::string& c : h.TakeCalls())
        rendered = rendered || c.find("RenderScene") != std::string::npos;
    EXPECT_TRUE(rendered);
    // The fire burns at the beacon; the particle system runs.
    ASSERT_EQ(Effects().Emitters().size(), 1u);
    EXPECT_EQ(Effects().Effects().begin()->second, C3DHarbourScene::FIRE_FILE);
    EXPECT_TRUE(Particles().IsRunning());
    // A second set-up in the same run takes the next name and a scene of its own, which draws on
    // after the first has gone.
    auto second = Make("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->SceneName(), "C3DHarbourScene" + std::to_string(counter + 1));
    scene.reset();
    h.Frame();
    EXPECT_TRUE(second->IsSetUp());
    EXPECT_NE(second->Camera(), nullptr);
    second.reset();
    EXPECT_TRUE(Effects().Emitters().empty()) << "the release takes the fire's emitter away";
    EXPECT_FALSE(Particles().IsRunning());
    EXPECT_FALSE(Water().IsReady());
}

TEST_F(Harbour, TheSettingsChooseTheWatersGridAndTheMirror)
{
    const struct {
        const char *reflection, *compatibility;
        int grid, flag;
        bool mirror;
    } cases[] = {{"1", "0", 8, 0, true}, {"1", "1", 16, 1, true}, {"0", "0", 8, 0, false}};
    for (const auto& c : cases) {
        Settings(c.reflection, c.compatibility);
        auto* mirror = dynamic_cast<CMirrorFeature*>(GetExtLoader().CallFeature(5));
        const int begun = mirror->Begun();
        auto scene = Make("Settings");
        ASSERT_TRUE(scene->IsSetUp());
        EXPECT_EQ(Water().Columns(), c.grid);
        EXPECT_EQ(Water().Rows(), c.grid);
        EXPECT_EQ(Water().Flag(), c.flag);
        EXPECT_EQ(Water().File(), C3DHarbourScene::WATER_FILE);
        EXPECT_FLOAT_EQ(Water().Size(), 12.0f);
        h.TakeCalls();
        h.Frame();
        EXPECT_EQ(mirror->Begun() - begun, c.mirror ? 1 : 0) << c.reflection;
        // The mirror pass: the harbour drawn into the mirror image, reflected in the plane
        // through (0, 0, 0) with the normal (0, 1, 0), before the scene itself.
        std::vector<std::string> passes;
        for (const std::string& call : h.TakeCalls())
            if (call == "BeginMirror" || call == "EndMirror" || call.rfind("DrawNode ", 0) == 0 ||
                call.rfind("RenderScene ", 0) == 0)
                passes.push_back(call);
        const std::string render = "RenderScene " + std::string(C3DHarbourScene::CAMERA);
        if (c.mirror) {
            EXPECT_EQ(passes, (std::vector<std::string>{"BeginMirror", "DrawNode " + scene->SceneName() + " mirror",
                                                        "EndMirror", render}));
            ASSERT_GE(mirror->Calls().size(), 2u);
            EXPECT_EQ(mirror->Calls()[mirror->Calls().size() - 2].rfind("Begin 0 0 0 1 0 1 0 0", 0), 0u)
                << mirror->Calls()[mirror->Calls().size() - 2];
        } else {
            EXPECT_EQ(passes, (std::vector<std::string>{render})) << "no mirror pass without the mirror";
        }
        if (c.mirror) {
            EXPECT_EQ(mirror->Width(), 1024);
        }
        // The water is given the mirror's image while the mirror is on, and nothing without it.
        EXPECT_EQ(Water().MirrorTexture(), c.mirror ? mirror->Texture() : nullptr) << c.reflection;
        EXPECT_EQ(mirror->Texture() != nullptr, c.mirror) << c.reflection;
    }
}

TEST_F(Harbour, AnimationStepsEvery40MsAndJumpsAfterAStall)
{
    auto scene = Make("Steps");
    ASSERT_TRUE(scene->IsSetUp());
    const auto steps = [] { return Water().Steps(); };
    // The first draw after set-up (step time 0) makes one step to now + 40.
    int before = steps();
    h.Frame();
    const std::uint32_t first = scene->StepTime();
    EXPECT_EQ(steps() - before, 1);
    // 100 ms after the step time: three steps, 20 ms ahead.
    before = steps();
    h.Frame(140);  // the clock was 40 ms behind the step time
    EXPECT_EQ(steps() - before, 3);
    EXPECT_EQ(scene->StepTime(), first + 120);
    // 30 ms after the step time: none.
    before = steps();
    h.Frame(10);  // 20 ms ahead -> 10 ms ahead: none
    h.Frame(40);  // 30 ms past: none (now > step + 40 fails)
    EXPECT_EQ(steps() - before, 0);
    // A stall of more than a second: one step from the present.
    const int particle = Particles().Steps();
    before = steps();
    h.Frame(5000);
    EXPECT_EQ(steps() - before, 1);
    EXPECT_EQ(Particles().Steps() - particle, 1);
}

TEST_F(Harbour, TheFirstGullComesBetween9600And9855MsAndFliesAloneFor9600)
{
    // Each set-up seeds the gull's draws with the clock: three starts, three sequences.
    for (std::uint32_t wait : {1u, 7u, 12345u}) {
        h.Frame(wait);
        const std::uint32_t seed = wait;
        auto scene = Make("Gulls");
        ASSERT_TRUE(scene->IsSetUp());
        const std::uint32_t start = scene->GullTime();
        std::uint32_t spawned = 0;
        for (int i = 0; i < 1100 && !spawned; ++i) {
            h.Frame(10);
            if (scene->Gull())
                spawned = scene->GullTime() - start;
        }
        EXPECT_GT(spawned, 9600u) << seed;
        EXPECT_LE(spawned, 9600u + 255u + 10u) << seed;
        NVantorra::ITransformationNode* gull = scene->Gull();
        ASSERT_NE(gull, nullptr);
        EXPECT_STREQ(gull->Name(), C3DHarbourScene::GULL_NODE);
        EXPECT_EQ(std::string(gull->Parent()->Name()).rfind("moeve_0", 0), 0u);
        // Removed in the first frame it is more than 9600 ms old; the next never before that.
        const std::uint32_t born = scene->GullTime();
        std::uint32_t now = born;
        while (scene->GullTime() == born) {
            h.Frame(10);
            now += 10;
            if (now - born <= 9600) {
                EXPECT_NE(scene->Gull(), nullptr);
            }
        }
        EXPECT_GT(now - born, 9600u);
    }
}

TEST_F(Harbour, TheGullFliesAlongItsTrackOnTheMenusStepsAndTheFireAndWaterReachTheEngine)
{
    auto scene = Make("Flight");
    ASSERT_TRUE(scene->IsSetUp());
    for (int i = 0; i < 1100 && !scene->Gull(); ++i)
        h.Frame(10);
    NVantorra::ITransformationNode* gull = scene->Gull();
    ASSERT_NE(gull, nullptr);
    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    NVantorra::ITransformationNode* flight = f->Find("flight", NVantorra::OBJ_TRANSFORMATION, gull);
    ASSERT_NE(flight, nullptr);
    const float perch = gull->Parent()->WorldMatrix()[12];
    const float start = flight->WorldMatrix()[12] - perch;
    // 2.4 s of 40 ms steps take it to its second key, 18 units on.
    for (int i = 0; i < 60; ++i)
        h.Frame(40);
    EXPECT_NEAR(flight->WorldMatrix()[12] - perch - start, 18.0f, 0.31f);  // within a step
    // While the menu is not drawn nothing moves; after the stall one step follows.
    const float before = flight->WorldMatrix()[12];
    h.Frame(3000);
    EXPECT_NEAR(flight->WorldMatrix()[12] - before, 18.0f * 40 / 2400, 0.01f);
    // The fire's effect and emitter are the engine's; its water was set up from the demo's file.
    bool fire = false, water = false;
    for (const std::string& c : h.TakeCalls()) {
        fire = fire || c.rfind("Particles::Draw", 0) == 0;
        water = water || c.rfind("Water::Draw", 0) == 0;
    }
    EXPECT_TRUE(fire);
    EXPECT_TRUE(water);
}
