/*
 * Checks the table of built-in test scenes and the function that makes scenes from a list of
 * names. One test looks up each name of the table again; the other counts the scenes made, where
 * repeated and unknown names add nothing.
 */
#include "testscenes/TestScenes.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(TestScenes, EveryNameOnceAndOnlyTheLandBattleKeepsItsOwnSaves)
{
    std::set<std::string> names;
    // The entry is taken by reference because its address is compared below: the lookup must
    // return the table's own entry, not a copy. A repeated name fails at the insertion.
    for (const STestScene& scene : TestScenes()) {
        EXPECT_TRUE(names.insert(scene.name).second) << scene.name;
        EXPECT_EQ(FindTestScene(scene.name), &scene) << scene.name;
        EXPECT_EQ(scene.ownSaveFolder, std::string(scene.name) == "land-battle") << scene.name;
        ASSERT_NE(scene.make, nullptr) << scene.name;
    }
    EXPECT_EQ(names.size(), 12u);
}

TEST(TestScenes, TheScenesAskedForAreMadeOnceEach)
{
    struct SCase {
        std::vector<std::string> names;
        std::size_t made;
    } cases[] = {
        {{}, 0},
        {{"letter"}, 1},
        {{"letter", "damaged-ship"}, 2},
        {{"raid", "raid"}, 1},
        {{"raid", "raids", "rai", ""}, 1},
        {{"land-battle", "duel", "sea-map-finds", "damaged-ship", "town-changes-hands", "battle-dialogs", "sea-battle",
          "town-attack", "raid", "property", "governor-offer", "letter"},
         12},
        // A scene file is made once, whether or not it is there; a name of neither kind is not.
        {{"raid", "tests/scenes/rank-rise.lua", "tests/scenes/rank-rise.lua", "missing.lua", "rank-rise"}, 3},
    };
    // In the last row raid and the two file names give 3, while the repeated file and plain
    // "rank-rise" add none.
    for (const SCase& c : cases)
        EXPECT_EQ(MakeTestScenes(c.names).size(), c.made) << ::testing::PrintToString(c.names);
    EXPECT_NE(MakeNewGameRun(10), nullptr);
}

}  // namespace
