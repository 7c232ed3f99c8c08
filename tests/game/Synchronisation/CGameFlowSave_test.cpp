#include "Missions/CEventSource.h"
#include "Simulation/Events/CEventOfficeScan.h"
#include "Simulation/Events/CEventPirates.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/CMemStream.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/SavegameFile.h"
#include "Synchronisation/SavegamePacking.h"
#include "app/CQuestionStore.h"
#include "app/CUserFiles.h"

#include "game/Simulation/Events/LetterTestTypes.h"
#include "support/SimulationFixtures.h"

#include "support/DataFolder.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void PutFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Unpacked(const Bytes& file)
{
    Bytes out(SavegameUnpackedSize(file.data(), file.size()));
    DecompressSavegame(file.data(), file.size(), out.data(), out.size());
    return out;
}

Bytes Packed(const Bytes& raw)
{
    Bytes out(raw.size() + 4);
    out.resize(CompressSavegame(raw.data(), out.data(), static_cast<std::uint32_t>(raw.size())));
    return out;
}

class Savegame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A game loads only with its navigation data at hand.
        data = std::make_unique<NTestSupport::CDataFolder>();
        g_GameFlow.SetTimeSource([this] { return now; });
        g_GameFlow.Reset();
        g_GameInfo.Reset();
        saveDir = GetUserFiles().FilePath(CUserFiles::SAVE);
        runDir = GetUserFiles().FilePath(CUserFiles::RUN);
        for (const auto& e : fs::directory_iterator(saveDir))
            fs::remove_all(e.path());
        fs::remove(runDir + "0.bmp");
        fs::remove(runDir + "1.bmp");
    }

    void TearDown() override
    {
        NSavegameFile::SetInterruptForTest({});
        g_GameFlow.Reset();
        g_GameInfo.Reset();
        g_GameFlow.SetTimeSource({});
        data.reset();
    }

    std::unique_ptr<NTestSupport::CDataFolder> data;

    // A small game: names, settings, a clock, questions, switches and a logo.
    void MakeGame()
    {
        g_GameInfo.firstName = u"Anne";
        g_GameInfo.lastName = u"B\u00f6hm";
        g_GameInfo.gold = 123456;
        g_GameInfo.level = 2;
        g_GameInfo.gameKind = 3;
        g_GameInfo.text = "free text";
        g_GameInfo.mapViewX = 2432;
        g_GameInfo.settingLocks[CGameInfo::DIFFICULTY_LOCK] = 0;
        PutFile(runDir + "0.bmp", Bytes{'B', 'M', 1, 2, 3, 4, 5, 6});
        g_GameFlow.SetSpeed(2);
        g_GameFlow.Start();
        now += 5000;
        g_GameFlow.Frame();
        GetQuestionStore().Add(20, 0x20005, 7, 8);
        GetQuestionStore().Add(22, 500, 0, 0);
        GetQuestionStore().Add(35, 0x20001, 0x10003, 9);
        GetGameGlobals().flags = 0x55;
        GetGameGlobals().values[1] = 77;
    }

    std::string Path(const std::string& name) const { return saveDir + name + ".tm2"; }

    std::uint32_t now = 50000;
    std::string saveDir, runDir;
};

}  // namespace

TEST_F(Savegame, SaveLoadSaveGivesIdenticalFiles)
{
    MakeGame();
    ASSERT_TRUE(g_GameFlow.SaveGame("first"));
    g_GameFlow.Reset();
    g_GameInfo.Reset();
    fs::remove(runDir + "0.bmp");

    ASSERT_TRUE(g_GameFlow.LoadGame("first"));
    EXPECT_EQ(g_GameInfo.lastName, u"B\u00f6hm");
    EXPECT_EQ(g_GameFlow.GetTickPeriod(), 160u);
    EXPECT_EQ(g_GameFlow.GetPlayTime(), 5000u);
    EXPECT_FALSE(g_GameFlow.IsRunning());
    ASSERT_EQ(GetQuestionStore().Count(), 3u);
    EXPECT_EQ(GetQuestionStore().Entries()[2].p1, 0x10003u);
    EXPECT_EQ(GetQuestionStore().Add(1, 0, 0, 0), 4u);  // ids go on from the saved next id
    GetQuestionStore().Clear();
    // The embedded logo came back into the run folder.
    EXPECT_EQ(FileBytes(runDir + "0.bmp"), (Bytes{'B', 'M', 1, 2, 3, 4, 5, 6}));

    ASSERT_TRUE(g_GameFlow.LoadGame("first"));
    ASSERT_TRUE(g_GameFlow.SaveGame("second"));
    EXPECT_EQ(FileBytes(Path("first")), FileBytes(Path("second")));
}

TEST_F(Savegame, UnpackedLayoutStartsWithVersionInfoAndClock)
{
    MakeGame();
    g_GameFlow.SetFastForward(true);
    ASSERT_TRUE(g_GameFlow.SaveGame("layout"));
    const Bytes raw = Unpacked(FileBytes(Path("layout")));
    CMemStream s(raw.data(), static_cast<std::uint32_t>(raw.size()));
    EXPECT_EQ(s.ReadU32(), 1089u);
    CGameInfo info;
    info.Read(s, 1089);
    EXPECT_EQ(info.gold, 123456u);
    EXPECT_EQ(s.ReadU32(), 160u);  // fast-forward is never stored
    EXPECT_EQ(s.ReadU32(), 25u);
    EXPECT_EQ(s.ReadU32(), 0u);
    EXPECT_EQ(s.ReadU64(), 5000u);
    // The map objects' anchor: its mission filters, position and two visibility bytes.
    CEventSource filters;
    filters.MemoryRead(s, 1089);
    s.Read(nullptr, 4 + 4 + 2);
    EXPECT_EQ(s.ReadU8(), '{');
    // The globals close the stream.
    EXPECT_EQ(raw[raw.size() - 16], 0x55);
    EXPECT_EQ(raw[raw.size() - 8], 77);
}

TEST_F(Savegame, DamagedSavesAreRefusedAndTheRunningGameStays)
{
    MakeGame();
    ASSERT_TRUE(g_GameFlow.SaveGame("good"));
    const Bytes raw = Unpacked(FileBytes(Path("good")));
    const std::size_t questionsAt = raw.size() - 16 - (8 + 3 * 17);

    struct Case {
        const char* label;
        Bytes file;
        int line;  // expected CLoadExeption line of the block reader, 0 when refused before
    };
    auto withRaw = [&](auto edit) {
        Bytes r = raw;
        edit(r);
        return r;
    };
    auto setVersion = [](std::uint32_t v) {
        return [v](Bytes& r) {
            r[0] = static_cast<std::uint8_t>(v);
            r[1] = static_cast<std::uint8_t>(v >> 8);
        };
    };
    const Bytes good = FileBytes(Path("good"));
    Bytes tooLarge = good;
    tooLarge[3] = 0x7f;
    const Case cases[] = {
        {"truncated file", Bytes(good.begin(), good.begin() + 40), 0},
        {"truncated stream", Packed(Bytes(raw.begin(), raw.begin() + static_cast<long>(raw.size() - 5))), 111},
        {"wrong marker after the name pools", Packed(withRaw([&](Bytes& r) { r[questionsAt - 1] = 'x'; })), 322},
        {"version 1059", Packed(withRaw(setVersion(1059))), 231},
        {"version 1090", Packed(withRaw(setVersion(1090))), 0},
        {"size word too large", tooLarge, 0},
    };
    for (const Case& c : cases) {
        if (c.line != 0) {
            const Bytes r = Unpacked(c.file);
            CMemStream s(r.data(), static_cast<std::uint32_t>(r.size()));
            try {
                CGameFlow probe;
                probe.ReadGame(s);
                ADD_FAILURE() << c.label << " was read";
            } catch (const CLoadExeption& e) {
                EXPECT_EQ(e.GetLine(), c.line) << c.label;
            }
            // Reading into the scratch flow touched the shared game: make it again.
            g_GameFlow.Reset();
            g_GameInfo.Reset();
            MakeGame();
        }
        PutFile(Path("bad"), c.file);
        const Bytes logo = FileBytes(runDir + "0.bmp");
        EXPECT_FALSE(g_GameFlow.LoadGame("bad")) << c.label;
        EXPECT_FALSE(g_GameFlow.LoadGameFromBytes(c.file.data(), c.file.size())) << c.label;
        // The running game is still there, running, with its questions, and no file changed.
        EXPECT_EQ(GetQuestionStore().Count(), 3u) << c.label;
        EXPECT_EQ(g_GameInfo.gold, 123456u) << c.label;
        EXPECT_EQ(GetGameGlobals().flags, 0x55u) << c.label;
        EXPECT_EQ(FileBytes(runDir + "0.bmp"), logo) << c.label;
    }
    // The step-wise load fails the same way.
    PutFile(Path("bad"), cases[3].file);
    EXPECT_EQ(g_GameFlow.LoadGameStep("bad"), 10);
    EXPECT_EQ(g_GameFlow.LoadGameStep("bad"), -1);
    EXPECT_EQ(GetQuestionStore().Count(), 3u);
    EXPECT_EQ(g_GameFlow.LoadGameStep("good"), 10);
    EXPECT_EQ(g_GameFlow.LoadGameStep("good"), 20);
    EXPECT_EQ(g_GameFlow.LoadGameStep("good"), 30);
    EXPECT_EQ(g_GameFlow.LoadGameStep("good"), 40);
}

TEST_F(Savegame, WithoutNavigationDataALoadIsRefusedAndTheRunningGameStays)
{
    MakeGame();
    ASSERT_TRUE(g_GameFlow.SaveGame("good"));
    data.reset();  // no data folder: the navigation files cannot be read
    EXPECT_FALSE(g_GameFlow.LoadGame("good"));
    EXPECT_EQ(g_GameFlow.LoadGameStep("good"), 10);
    EXPECT_EQ(g_GameFlow.LoadGameStep("good"), -1);
    EXPECT_EQ(GetQuestionStore().Count(), 3u);
    EXPECT_EQ(g_GameInfo.gold, 123456u);
}

TEST_F(Savegame, StoredFormFilesLoad)
{
    MakeGame();
    ASSERT_TRUE(g_GameFlow.SaveGame("packed"));
    const Bytes raw = Unpacked(FileBytes(Path("packed")));
    Bytes stored(4 + raw.size());
    const std::int32_t h = -static_cast<std::int32_t>(raw.size());
    for (int i = 0; i < 4; ++i)
        stored[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(h) >> (8 * i));
    std::copy(raw.begin(), raw.end(), stored.begin() + 4);
    PutFile(Path("stored"), stored);
    g_GameFlow.Reset();
    ASSERT_TRUE(g_GameFlow.LoadGame("stored"));
    EXPECT_EQ(GetQuestionStore().Count(), 3u);
}

TEST_F(Savegame, InterruptedSaveLeavesTheOldFile)
{
    MakeGame();
    ASSERT_TRUE(g_GameFlow.SaveGame("keep"));
    const Bytes old = FileBytes(Path("keep"));
    GetQuestionStore().Clear();
    NSavegameFile::SetInterruptForTest([] { return false; });
    EXPECT_FALSE(g_GameFlow.SaveGame("keep"));
    EXPECT_EQ(FileBytes(Path("keep")), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(saveDir), fs::directory_iterator()), 1);
}

TEST_F(Savegame, NamesThatLeaveTheSaveFolderAreRefused)
{
    for (const char* name : {"", "../escape", "a/b", "a\\b", "..", ".hidden", "x\ny"})
        EXPECT_FALSE(g_GameFlow.SaveGame(name)) << name;
    EXPECT_FALSE(fs::exists(fs::path(saveDir).parent_path().parent_path() / "escape.tm2"));
    EXPECT_TRUE(g_GameFlow.SaveGame("Quick Save 1"));
    // Another case names the same file.
    EXPECT_TRUE(g_GameFlow.SaveGame("QUICK save 1"));
    EXPECT_TRUE(g_GameFlow.LoadGame("quick SAVE 1"));
    EXPECT_EQ(std::distance(fs::directory_iterator(saveDir), fs::directory_iterator()), 1);
}

TEST_F(Savegame, ListingReadsTheInfoAndWritesNothing)
{
    MakeGame();
    ASSERT_TRUE(g_GameFlow.SaveGame("listed"));
    const Bytes raw = Unpacked(FileBytes(Path("listed")));
    fs::remove(runDir + "0.bmp");
    CGameInfo info;
    ASSERT_TRUE(ReadSavegameInfo("listed", info));
    EXPECT_EQ(info.firstName, u"Anne");
    EXPECT_EQ(info.logo.size(), 8u);
    EXPECT_FALSE(fs::exists(runDir + "0.bmp"));

    for (std::uint32_t v : {1059u, 1060u, 1089u, 1090u}) {
        Bytes r = raw;
        r[0] = static_cast<std::uint8_t>(v);
        r[1] = static_cast<std::uint8_t>(v >> 8);
        PutFile(Path("v"), Packed(r));
        EXPECT_EQ(ReadSavegameInfo("v", info), v >= 1060 && v <= 1089) << v;
    }
    EXPECT_FALSE(ReadSavegameInfo("missing", info));
}

TEST_F(Savegame, NewLogoReplacesThePlayersLogoAfterALoad)
{
    ASSERT_TRUE(g_GameFlow.SaveGame("nologo"));
    PutFile(runDir + "0.bmp", Bytes{1, 1});
    ASSERT_TRUE(g_GameFlow.LoadGame("nologo"));
    EXPECT_EQ(FileBytes(runDir + "0.bmp"), (Bytes{1, 1}));  // a save without logo leaves it alone
    PutFile(runDir + "1.bmp", Bytes{2, 2, 2});
    ASSERT_TRUE(g_GameFlow.LoadGame("nologo"));
    EXPECT_EQ(FileBytes(runDir + "0.bmp"), (Bytes{2, 2, 2}));
    EXPECT_FALSE(fs::exists(runDir + "1.bmp"));
    // The step-wise load leaves a waiting "1.bmp" alone.
    PutFile(runDir + "1.bmp", Bytes{3});
    for (int expected : {10, 20, 30, 40})
        EXPECT_EQ(g_GameFlow.LoadGameStep("nologo"), expected);
    EXPECT_EQ(FileBytes(runDir + "0.bmp"), (Bytes{2, 2, 2}));
    EXPECT_TRUE(fs::exists(runDir + "1.bmp"));
}

TEST_F(Savegame, OldVersionsRecomputeTheCardGameFlag)
{
    g_GameInfo.gameKind = 9;
    ASSERT_TRUE(g_GameFlow.SaveGame("old"));
    Bytes raw = Unpacked(FileBytes(Path("old")));
    const struct {
        std::uint32_t version;
        std::uint32_t flags;
    } rows[] = {{1085, 127 & ~CGameGlobals::PUB_CARD_GAME}, {1086, 127}};
    for (const auto& row : rows) {
        raw[0] = static_cast<std::uint8_t>(row.version);
        raw[1] = static_cast<std::uint8_t>(row.version >> 8);
        PutFile(Path("old"), Packed(raw));
        ASSERT_TRUE(g_GameFlow.LoadGame("old"));
        EXPECT_EQ(GetGameGlobals().flags, row.flags) << row.version;
    }
}

TEST_F(Savegame, OldVersionsStartThePiratesEventAndTheOfficeScanSoon)
{
    ASSERT_TRUE(g_GameFlow.SaveGame("old"));
    Bytes raw = Unpacked(FileBytes(Path("old")));
    const struct {
        std::uint32_t version;
        std::size_t pirates;
        std::size_t scans;
    } rows[] = {{1079, 1, 1}, {1080, 1, 0}, {1081, 1, 0}, {1082, 0, 0}};
    for (const auto& row : rows) {
        raw[0] = static_cast<std::uint8_t>(row.version);
        raw[1] = static_cast<std::uint8_t>(row.version >> 8);
        PutFile(Path("old"), Packed(raw));
        ASSERT_TRUE(g_GameFlow.LoadGame("old"));
        std::size_t counts[2] = {};
        CEventIterator it;
        while (const CEventBase* e = it.Next()) {
            counts[0] += e->GetClassId() == CEventPirates::CLASS_ID ? 1 : 0;
            counts[1] += e->GetClassId() == CEventOfficeScan::CLASS_ID ? 1 : 0;
            if (e->GetClassId() == CEventPirates::CLASS_ID) {
                EXPECT_EQ(e->GetStartTime(), g_Welt.GetTime() + 2560);
            }
            if (e->GetClassId() == CEventOfficeScan::CLASS_ID) {
                EXPECT_EQ(e->GetStartTime(), g_Welt.GetTime() + 10);
            }
        }
        EXPECT_EQ(counts[0], row.pirates) << row.version;
        EXPECT_EQ(counts[1], row.scans) << row.version;
    }
}

namespace {

constexpr const char* CHILD_ENV = "TM2_SAVEGAME_CHILD";

}  // namespace

// Run by WorldSavedLoadedInAFreshProcessAndSavedAgainIsIdentical in a process of its own (disabled,
// so it is not run on its own).
TEST(SavegameChild, DISABLED_LoadsAndSavesAgain)
{
    // The parent's save folder; this process has user folders of its own.
    const char* parentSaves = std::getenv(CHILD_ENV);
    if (parentSaves == nullptr)
        GTEST_SKIP() << "runs only as the child of the fresh-process test";
    const std::string saves = GetUserFiles().FilePath(CUserFiles::SAVE);
    fs::copy_file(std::string(parentSaves) + "fresh_first.tm2", saves + "fresh_first.tm2");
    NSimFixtures::RegisterClasses();
    NLetterTest::RegisterTypes();
    NTestSupport::CDataFolder data;
    ASSERT_TRUE(g_GameFlow.LoadGame("fresh_first"));
    EXPECT_EQ(GetLetterHandler().GetLiveCount(), 2u);
    EXPECT_EQ(g_Welt.GetTime(), 308u);  // the 8 ticks of the game's first frame and 300 more
    EXPECT_NE(g_Welt.GetTownHandle(2).Resolve(), nullptr);
    ASSERT_TRUE(g_GameFlow.SaveGame("fresh_second"));
    fs::copy_file(saves + "fresh_second.tm2", std::string(parentSaves) + "fresh_second.tm2");
}

TEST_F(Savegame, WorldSavedLoadedInAFreshProcessAndSavedAgainIsIdentical)
{
    NSimFixtures::BuildSmallWorld();
    g_Storms.Alloc();
    NLetterTest::RegisterTypes();
    ASSERT_NE(NLetterTest::Make(NLetterTest::TYPE_LETTER, 7), nullptr);
    ASSERT_NE(NLetterTest::Make(NLetterTest::TYPE_MAP, 8), nullptr);
    MakeGame();
    for (int i = 0; i < 300; ++i)
        g_Welt.TimeStep();
    ASSERT_TRUE(g_GameFlow.SaveGame("fresh_first"));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv(CHILD_ENV, saveDir.c_str(), 1);
        execl("/proc/self/exe", "game_tests", "--gtest_filter=SavegameChild.DISABLED_LoadsAndSavesAgain", "--gtest_also_run_disabled_tests", nullptr);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::exists(Path("fresh_second")));
    EXPECT_EQ(FileBytes(Path("fresh_first")), FileBytes(Path("fresh_second")));
}
