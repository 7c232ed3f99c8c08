/*
 * Checks how the program finds its data folder and how its command line becomes options that are
 * run or refused. The folder cases build small trees in a temporary folder and compare the path
 * found as text. Scene names travel through one field, testScenes: the parser fills it, the
 * refusal check reads it, writes its message to the given stream and returns a status, and
 * RunProgram must give that status too, with the message on stderr.
 */
#include "app/Entry.h"

#include "support/TempFolder.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A folder with the given sub-folders (a name ending in "!" is a file instead).
std::string Make(const NTestSupport::CTempFolder& root, const std::string& name,
                 std::initializer_list<const char*> parts)
{
    const fs::path folder = root.Path() / name;
    // Runs even with no parts, so install/bin exists as an empty folder, and missing parents are
    // made along the way.
    fs::create_directories(folder);
    for (std::string part : parts) {
        // The empty test comes first because back() on an empty string is undefined. The loop
        // variable is a copy, so "scripts!" can lose its mark before the file scripts is written.
        if (!part.empty() && part.back() == '!') {
            part.pop_back();
            root.Write(name + "/" + part, "x");
        } else {
            fs::create_directories(folder / part);
        }
    }
    return folder.string();
}

TEST(FindDataSet, TheCurrentFolderFirstThenTheOneBesideTheProgram)
{
    const NTestSupport::CTempFolder root("dataset");
    const std::string here = Make(root, "here", {"Data", "scripts"});
    const std::string bare = Make(root, "bare", {"Data"});
    // Spelled data and Scripts here but Data and scripts in the first folder, so finding both
    // proves that case is ignored.
    Make(root, "install/gamedata", {"data", "Scripts"});
    const std::string program = Make(root, "install/bin", {});
    // A link in the temporary path would make equal folders differ as strings, hence the resolved
    // form.
    const std::string installed = fs::weakly_canonical(root.Path() / "install/gamedata").string();
    Make(root, "lone/bin", {});
    Make(root, "lone/gamedata", {"Data", "scripts!"});
    const std::string loneProgram = (root.Path() / "lone/bin").string();

    struct SCase {
        const char* what;
        std::string current, program, expected;
    } cases[] = {
        {"the current folder is a data set", here, program, here},
        {"a folder with Data but no scripts is none", bare, program, installed},
        {"the names match in any case", root / "install/bin", program, installed},
        {"no current folder", "", program, installed},
        {"a file named like the folder does not count", bare, loneProgram, ""},
        {"no program folder either", bare, "", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(FindDataSet(c.current, c.program), c.expected) << c.what;
}

TEST(ParseEntryOptions, EachSceneSwitchNamesOneSceneInTheOrderGiven)
{
    // The switch with nothing after the equals sign still adds an entry, an empty name, which the
    // refusal check answers with 2.
    const SEntryOptions o = ParseEntryOptions(
        {"/novideo", "--test-scene=damaged-ship", "--test-scene=", "--test-duel", "--test-scene=building-stock"});
    EXPECT_EQ(o.testScenes, (std::vector<std::string>{"damaged-ship", "", "building-stock"}));
    // A switch that is not the scene switch stays in the command line.
    EXPECT_EQ(o.commandLine, "/novideo --test-duel");
}

TEST(RefuseUnknownTestScenes, OnlyAWholeNameOfTheTableStarts)
{
    struct SCase {
        std::vector<std::string> scenes;
        int status;
        // Null means the list is accepted; an empty string is itself a refused name, so the two
        // must stay distinct.
        const char* refused;
    } cases[] = {
        {{}, 0, nullptr},
        {{"duel"}, 0, nullptr},
        {{"damaged-ship", "letter"}, 0, nullptr},
        {{"due"}, 2, "due"},
        {{"duels"}, 2, "duels"},
        {{"Duel"}, 2, "Duel"},
        {{""}, 2, ""},
        {{"duel", "rank-rises"}, 2, "rank-rises"},
        // A scene file is read and refused in the game, not here.
        {{"duel", "tests/scenes/missing.lua", "rank-rise.lua"}, 0, nullptr},
        {{"rank-rise.lu"}, 2, "rank-rise.lu"},
        {{"rank-rise"}, 2, "rank-rise"},
    };
    for (const SCase& c : cases) {
        SEntryOptions options;
        options.testScenes = c.scenes;
        std::ostringstream error;
        EXPECT_EQ(RefuseUnknownTestScenes(options, error), c.status) << ::testing::PrintToString(c.scenes);
        if (c.refused == nullptr) {
            EXPECT_EQ(error.str(), "");
            // Building a std::string from the null pointer below would be undefined.
            continue;
        }
        EXPECT_EQ(error.str(), std::string("No test scene \"") + c.refused +
                                   "\"; the scenes are: land-battle, duel, sea-map-finds, damaged-ship, "
                                   "town-changes-hands, battle-dialogs, sea-battle, town-attack, raid, property, "
                                   "governor-offer, letter\n");
    }
}

// Started with a scene the table does not hold, the program answers 2 before it starts anything.
TEST(RunProgram, AnUnknownSceneStartsNothing)
{
    SEntryOptions options;
    options.headless = true;
    options.frames = 0;
    options.testScenes = {"duel", "no-such-scene"};
    ::testing::internal::CaptureStderr();
    const int status = RunProgram(options);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    // rfind from position 0 can match only at the start, so 0 means the output begins with this
    // text; later scenes are left open.
    EXPECT_EQ(said.rfind("No test scene \"no-such-scene\"; the scenes are: land-battle, duel, ", 0), 0u) << said;
}

}  // namespace
