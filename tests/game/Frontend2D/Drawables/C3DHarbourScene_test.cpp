// The start menu's harbour: made by name through the factory, it sets the demo harbour scene up
// when created and draws it through its camera; a harbour set up while an earlier one still
// held the shared scene draws again after the earlier one has gone and taken the scene along.
#include "Frontend2D/Drawables/C3DHarbourScene.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CDrawableFactory.h"
#include "Src/CWorldManager.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Harbour : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    void SetUp() override { NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab); }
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

TEST_F(Harbour, IsMadeByNameAndDrawsTheDemoHarbourThroughItsCamera)
{
    auto scene = Make("MainMenuHarbourScene");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->ClassName(), "C3DHarbourScene");
    EXPECT_TRUE(scene->IsSetUp());
    EXPECT_EQ(scene->SceneName(), C3DHarbourScene::CAMERA);
    h.Frame();
    ASSERT_NE(scene->Camera(), nullptr);
    EXPECT_NE(NVelLib::g_pEngineObjectFactory->Find("sail", NVelLib::CWorldManager::TypeGeometry, nullptr), nullptr);
}

TEST_F(Harbour, ALaterHarbourLoadsTheSceneAgainWhenTheEarlierOneTookItAlong)
{
    auto first = Make("First");
    ASSERT_NE(first, nullptr);
    h.Frame();
    auto second = Make("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(h.client.WorldManager()->SceneCount(), 1u) << "the second found the scene loaded";
    first.reset();
    EXPECT_EQ(h.client.WorldManager()->SceneCount(), 0u);
    h.Frame();
    EXPECT_TRUE(second->IsSetUp());
    EXPECT_NE(second->Camera(), nullptr) << "drawn in the same frame";
    EXPECT_EQ(h.client.WorldManager()->SceneCount(), 1u);
}

}  // namespace
