/*
 * Loads small scene files from a test archive into a world manager and checks the nodes that
 * result. Each scene hangs under a base node named after it with "_base" added, and the tests look
 * nodes up through the engine's object factory, starting from the world node. Loading, activating
 * and destroying all go by scene name.
 */
#include "Src/CWorldManager.h"

#include "Src/VelLibEngine.h"
#include "support/TestArchive.h"

#include "Vantorra.h"

#include <gtest/gtest.h>

#include <string>

using NVelLib::CWorldManager;

namespace {

class WorldManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        archive.Write("scenes/harbour.scn",
                      "# A quay with a ship.\nnode quay\n  geometry pier\n  node ship\n    geometry hull\n");
        // The geometry line jumps from no indent to six spaces, where the good file goes two
        // deeper per level; the engine refuses it.
        archive.Write("scenes/broken.scn", "node a\n      geometry too_deep\n");
        ASSERT_TRUE(archive.Mount());
        ASSERT_TRUE(world.Init());
    }
    void TearDown() override { world.DeInit(); }

    NVantorra::ITransformationNode* Find(const char* name, int type) const
    {
        return NVelLib::g_pEngineObjectFactory->Find(name, type, world.WorldNode());
    }

    NTestSupport::CTestArchive archive{"world"};
    CWorldManager world;
};

TEST_F(WorldManager, ScenesLoadActivateAndAreDestroyed)
{
    EXPECT_EQ("x_base", CWorldManager::GetNodeName("x"));
    const std::string sixteen = "HarbourOfLubeck1";  // 16 characters: a 21-character base name
    ASSERT_EQ(16u, sixteen.size());
    ASSERT_TRUE(world.LoadScene("scenes/harbour.scn", sixteen));
    // One more character makes the base name 17 + 5 = 22 long, and the load is refused before a
    // base node is left behind.
    EXPECT_FALSE(world.LoadScene("scenes/harbour.scn", sixteen + "2"));
    EXPECT_EQ(nullptr, Find((sixteen + "2_base").c_str(), CWorldManager::TypeNode));
    ASSERT_NE(nullptr, Find((sixteen + "_base").c_str(), CWorldManager::TypeNode));
    // The archive has no such file; the load succeeds because the name is checked first.
    EXPECT_TRUE(world.LoadScene("scenes/other.scn", sixteen));  // already there: nothing loaded
    EXPECT_EQ(1u, world.SceneCount());
    ASSERT_TRUE(world.LoadScene("scenes/harbour.scn", "second"));

    NVantorra::ITransformationNode* first = Find((sixteen + "_base").c_str(), CWorldManager::TypeNode);
    NVantorra::ITransformationNode* second = Find("second_base", CWorldManager::TypeNode);
    // Both scenes contain a node called hull, so the search has to start at the scene's own base.
    auto hull = [](NVantorra::ITransformationNode* base) {
        return NVelLib::g_pEngineObjectFactory->Find("hull", CWorldManager::TypeGeometry, base);
    };
    ASSERT_NE(nullptr, hull(first));
    ASSERT_NE(nullptr, hull(second));
    world.ActivateScene("second");
    EXPECT_FALSE(hull(first)->IsVisible());
    EXPECT_TRUE(hull(second)->IsVisible());
    world.ActivateScene(sixteen);
    EXPECT_TRUE(hull(first)->IsVisible());
    EXPECT_FALSE(hull(second)->IsVisible());
    world.ActivateScene("nowhere");  // unknown: nothing changes
    world.ActivateScene("");  // "no_cam_specified" is not loaded either
    EXPECT_TRUE(hull(first)->IsVisible());

    std::string name = "second";
    EXPECT_TRUE(world.DestroyScene(name));
    EXPECT_EQ(nullptr, Find("second_base", CWorldManager::TypeNode));
    EXPECT_FALSE(world.DestroyScene(name));
    EXPECT_EQ(1u, world.SceneCount());
}

TEST_F(WorldManager, AFileTheEngineRefusesFailsTheLoadAndKeepsItsBaseNode)
{
    EXPECT_FALSE(world.LoadScene("scenes/broken.scn", "broken"));
    EXPECT_FALSE(world.LoadScene("scenes/missing.scn", "missing"));
    // Both failed loads count, because their base nodes stay. They can be destroyed by name, or
    // are cleared by DeInit.
    EXPECT_EQ(2u, world.SceneCount());
    std::string name = "broken";
    EXPECT_TRUE(world.DestroyScene(name));
    // TearDown calls DeInit again, so a repeated call must do no harm.
    world.DeInit();
    EXPECT_EQ(0u, world.SceneCount());
    EXPECT_EQ(nullptr, Find("missing_base", CWorldManager::TypeNode));
}

}  // namespace
