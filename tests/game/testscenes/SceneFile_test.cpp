// The scene files of the window tests: which switch values name one, where the program finds it,
// what reading it refuses, and, in a new demo game, a file that stages a rank run through the
// missions' runtime with its effect seen, and a missing file, a file that does not load, one that
// fails in a script function and one that reaches for the system each refused with the error
// told and the game left as it was.
#include "testscenes/SceneFile.h"

#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CQuestionStore.h"
#include "support/DemoGameFlow.h"
#include "support/DemoTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

TEST(SceneFile, ASwitchValueWithASlashOrEndingInLuaNamesAFile)
{
    // A slash of either kind is enough to name a file. Without one the value must end in .lua, in
    // any mix of cases, with something before it, so ".lua" alone, a longer ending and a trailing
    // space are not files.
    struct SCase {
        const char* value;
        bool file;
    } cases[] = {
        {"raid", false},
        {"", false},
        {"tests/scenes/rank-rise.lua", true},
        {"rank-rise.lua", true},
        {"RANK-RISE.Lua", true},
        {"tests\\scenes\\rank-rise", true},
        {"/abs/rank-rise", true},
        {".lua", false},
        {"rank-rise.lu", false},
        {"rank-rise.luac", false},
        {"rank-rise.lua ", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(IsTestSceneFile(c.value), c.file) << c.value;
}

TEST(SceneFile, APathIsFoundFromTheFolderTheProgramStartedIn)
{
    // A relative path is joined to the start folder, with backslashes turned into slashes and the
    // dot parts resolved on the text alone: /start/here with ../x/./a.lua gives /start/x/a.lua.
    // These folders need not exist. An absolute path ignores the start folder.
    EXPECT_EQ(TestSceneFilePath("tests/scenes/a.lua", "/start"), "/start/tests/scenes/a.lua");
    EXPECT_EQ(TestSceneFilePath("tests\\scenes\\a.lua", "/start"), "/start/tests/scenes/a.lua");
    EXPECT_EQ(TestSceneFilePath("../x/./a.lua", "/start/here"), "/start/x/a.lua");
    EXPECT_EQ(TestSceneFilePath("/else/a.lua", "/start"), "/else/a.lua");
}

// Gives each test a temporary folder of its own, since a new fixture object is made for every
// test. Write returns the path of the file it wrote, ready to be read or run.
class SceneFileRead : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) const { return folder.Write(name, text); }
    NTestSupport::CTempFolder folder{"scene_file"};
};

TEST_F(SceneFileRead, WhatIsNoReadableFileOfAtMostTheLimitIsRefused)
{
    const SSceneFile missing = ReadTestSceneFile((folder.Path() / "missing.lua").string());
    EXPECT_EQ(missing.error, "no such file");
    // A folder is answered like a file that is not there, since it cannot be read as a scene.
    EXPECT_EQ(ReadTestSceneFile(folder.Path().string()).error, "no such file");
    // The limit itself is still allowed: 1048576 bytes are read in full, and one byte more is
    // refused with the text left empty, so no cut-off script can be run.
    const SSceneFile full = ReadTestSceneFile(Write("full.lua", std::string(SCENE_FILE_LIMIT, '\n')));
    EXPECT_EQ(full.error, "");
    EXPECT_EQ(full.text.size(), SCENE_FILE_LIMIT);
    const SSceneFile over = ReadTestSceneFile(Write("over.lua", std::string(SCENE_FILE_LIMIT + 1, '\n')));
    EXPECT_EQ(over.error, "it holds more than 1048576 bytes");
    EXPECT_EQ(over.text, "");
}

// The marker may stand on any line, and the last one needs no line end. It must begin in the first
// column and fill the line, apart from trailing spaces and a carriage return. A marker behind code
// or with a different spacing does not count.
TEST_F(SceneFileRead, OnlyTheSeaMapsOwnLineHasTheFileWaitForTheSeaMap)
{
    struct SCase {
        const char* text;
        bool onSeaMap;
    } cases[] = {
        {"Player_SetRank(1)\n", false},
        {"-- scene: sea map\nPlayer_SetRank(1)\n", true},
        {"Player_SetRank(1)\n-- scene: sea map", true},
        {"-- scene: sea map \r\n", true},
        {"--scene: sea map\n", false},
        {" -- scene: sea map\n", false},
        {"-- scene: sea maps\n", false},
        {"x = 1 -- scene: sea map\n", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ReadTestSceneFile(Write("scene.lua", c.text)).onSeaMap, c.onSeaMap) << c.text;
}

// Runs scene files in one demo game shared by the whole suite. SetUp puts back the player's rank
// and nothing else, so goods, questions and missions changed by one test are still there in the
// next, and a test has to compare with values it read or set itself.
class SceneFileRun : public SceneFileRead {
protected:
    static void SetUpTestSuite()
    {
        texts = std::make_unique<NTestSupport::CDemoTexts>();
        NTestSupport::PrepareDemoGameFlow();
        g_GameFlow.StartNewGame();
    }
    static void TearDownTestSuite()
    {
        // The game is ended before the texts are released, the reverse of the order in which they
        // were set up.
        NTestSupport::EndDemoGameFlow();
        texts.reset();
    }
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the bodies can use player
        // and town without checking them for null.
        ASSERT_TRUE(texts->Loaded());
        player = GetPlayerHandle().Resolve();
        ASSERT_NE(player, nullptr);
        player->SetRank(3);
        town = g_Towns.GetFirst();
        ASSERT_NE(town, nullptr);
    }
    // The scene file of the text read and run: the text told.
    std::string Run(const std::string& path) const { return RunTestSceneFile(ReadTestSceneFile(path)); }

    static std::unique_ptr<NTestSupport::CDemoTexts> texts;
    // Neither pointer is owned. Both are looked up again before each test, because the objects
    // belong to the running game.
    CHaendler* player = nullptr;
    CStadt* town = nullptr;
};

std::unique_ptr<NTestSupport::CDemoTexts> SceneFileRun::texts;

TEST_F(SceneFileRun, AFileThatStagesARankRunsAndThePlayerHasIt)
{
    // SetUp left the rank at 3, so the script must give 3 + 2 = 5. The marker line is a Lua
    // comment and does not disturb the run.
    const std::string path = Write("rank.lua", "-- scene: sea map\nPlayer_SetRank(Player_GetRank() + 2)\n");
    EXPECT_EQ(Run(path), path + " ran");
    EXPECT_EQ(player->GetRank(), 5u);
}

TEST_F(SceneFileRun, TheRepositorysScenesRunInANewGame)
{
    // The path is built from the source folder, so the test does not depend on the folder it is
    // started from.
    const std::filesystem::path scenes = std::filesystem::path(TM2_SOURCE_DIR) / "tests/scenes";
    const std::string rank = (scenes / "rank-rise.lua").string();
    EXPECT_EQ(Run(rank), rank + " ran");
    EXPECT_EQ(player->GetRank(), 4u);

    const CKonvoi* convoy = nullptr;
    // Takes the first convoy that resolves and lies in a town. Once one is found the condition
    // stays false, so later convoys do not replace it.
    for (const CObjectHandle h : player->GetConvoys())
        if (const CKonvoi* k = CConvoyHandle(h).Resolve(); convoy == nullptr && k != nullptr && !k->Town.IsEmpty())
            convoy = k;
    ASSERT_NE(convoy, nullptr);
    CStadt* harbour = CStadtHandle(convoy->Town).Resolve();
    ASSERT_NE(harbour, nullptr);
    // The large negative amounts empty both goods, and the stock stops at zero: adding 55
    // afterwards gives exactly 55. That sets up one good below the scene's 40 barrels and one
    // above, so the first must rise to 40 and the second stay at 55.
    harbour->AlterGoodsAmount(2, -32000);
    harbour->AlterGoodsAmount(3, -32000);
    harbour->AlterGoodsAmount(3, 55);
    const std::string stock = (scenes / "building-stock.lua").string();
    EXPECT_EQ(Run(stock), stock + " ran");
    EXPECT_EQ(harbour->GetGoods().GetBarrels(2), 40);
    EXPECT_EQ(harbour->GetGoods().GetBarrels(3), 55);

    // The goods popup is asked by a mission of the scene's own, with the goods and amounts packed.
    const std::string popup = (scenes / "goods-popup.lua").string();
    // The store may already hold questions from the running game, so the new one is recognised by
    // the count growing by one. The check is an ASSERT because the last entry is read next.
    const std::size_t before = GetQuestionStore().Count();
    EXPECT_EQ(Run(popup), popup + " ran");
    ASSERT_EQ(GetQuestionStore().Count(), before + 1);
    const SQuestion& asked = GetQuestionStore().Entries().back();
    EXPECT_EQ(asked.type, 23);
    // The question carries its mission's handle as a plain number, which must be turned back into
    // a handle before the mission can be looked up.
    const CMission* mission = GetMissionHandler().Get(CMissionHandle(CMissionHandle::Convert(asked.handle)));
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->GetScriptName(), "SceneGoodsPopup");
    // Fields of 5 bits hold 3, 7 and 12 at bits 0, 5 and 10, and 40 starts at bit 15: 3 + 224 +
    // 12288 + 1310720 = 1323235. The second value holds 5 in its low 16 bits and 12 above them: 5
    // + 786432 = 786437.
    EXPECT_EQ(asked.p1, 3u | 7u << 5 | 12u << 10 | 40u << 15);
    EXPECT_EQ(asked.p2, 5u | 12u << 16);
}

TEST_F(SceneFileRun, ABadFileIsRefusedWithItsErrorAndChangesNothing)
{
    const std::int32_t stock = town->GetGoods().GetBarrels(2);
    // The handle is written into the script text as a number, so the scripts address the very town
    // whose stock is checked.
    const std::string handle = std::to_string(town->GetHandle().GetValue());
    struct SCase {
        const char* what;
        std::string path;
        const char* told;
    } cases[] = {
        {"a file that is not there", (folder.Path() / "missing.lua").string(), "no such file"},
        {"a script that does not load",
         Write("syntax.lua", "Player_SetRank(9\nTown_AlterGoodsAmount(" + handle + ", 2, 100)\n"),
         "syntax.lua:2: ')' expected"},
        {"a script function's fault before any change",
         Write("fault.lua", "Town_AlterGoodsAmount(" + handle + ", 25, 100)\nPlayer_SetRank(9)\n"),
         "LUATown_AlterGoodsAmount - bas goods id"},
        {"a script that reaches for files", Write("io.lua", "io.open('/tmp/x', 'w')\nPlayer_SetRank(9)\n"),
         "io.lua:1: attempt to index a nil value (global 'io')"},
        {"a script that reaches for the system", Write("os.lua", "os.execute('true')\nPlayer_SetRank(9)\n"),
         "os.lua:1: attempt to index a nil value (global 'os')"},
        {"a script that loads code", Write("load.lua", "dofile('x.lua')\nPlayer_SetRank(9)\n"),
         "load.lua:1: attempt to call a nil value (global 'dofile')"},
        {"a script that never ends", Write("loop.lua", "while 1 do\nend\nPlayer_SetRank(9)\n"),
         "the script ran too long and was stopped"},
    };
    for (const SCase& c : cases) {
        const std::string told = Run(c.path);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the path. The error itself may have more text around it.
        EXPECT_EQ(told.rfind(c.path + " refused: ", 0), 0u) << c.what << ": " << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << c.what << ": " << told;
        EXPECT_EQ(player->GetRank(), 3u) << c.what;
        EXPECT_EQ(town->GetGoods().GetBarrels(2), stock) << c.what;
    }
}

}  // namespace
