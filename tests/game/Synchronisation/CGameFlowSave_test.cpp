#include "Simulation/CNation.h"
#include "Simulation/CStorm.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Events/CEventOfficeScan.h"
#include "Simulation/Events/CEventPirates.h"
#include "Simulation/Events/CEventShipRepair.h"
#include "Simulation/Events/CEventSource.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Messages/CRTEventSystem.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Towns/CTownData.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/SavegameFile.h"
#include "Synchronisation/SavegamePacking.h"
#include "services/CQuestionStore.h"
#include "services/CSfxManager.h"
#include "services/CUserFiles.h"

#include "game/Simulation/Events/Letters/LetterTestTypes.h"
#include "support/FailAllocations.h"
#include "support/SimulationFixtures.h"
#include "support/TempFolder.h"

#include "support/DataFolder.h"

#include "OrvaneLogging.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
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

// The unpacked save of a game without questions as an older version writes it: the version
// word, and before 1088 the name pools' founded towns as pairs closed by 255 instead of 16 names
// (the block's last 33 bytes, 16 empty names and 255, stand before '{', the empty question block
// of 8 bytes and the globals of 16).
Bytes AsVersion(Bytes raw, std::uint32_t version)
{
    raw[0] = static_cast<std::uint8_t>(version);
    raw[1] = static_cast<std::uint8_t>(version >> 8);
    if (version < 1088) {
        const std::size_t namesEnd = raw.size() - 16 - 8 - 1;
        EXPECT_EQ(raw[namesEnd], '{');
        EXPECT_EQ(raw[namesEnd - 1], 255);
        raw.erase(raw.begin() + static_cast<long>(namesEnd - 33), raw.begin() + static_cast<long>(namesEnd - 1));
    }
    return raw;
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

// A save writes into the buffers the save before kept. A game that has outgrown them, and one
// that has shrunk in them, saves the very bytes a fresh process would pack, and loads back.
TEST_F(Savegame, AGameThatOutgrewOrShrankTheKeptBuffersSavesWhatAFreshProcessPacks)
{
    MakeGame();
    const auto freshlyPacked = [] {
        NSavegameFile::ReleaseKeptBuffers();
        Bytes packed;
        EXPECT_TRUE(g_GameFlow.PackGame(packed));
        return packed;
    };
    // The free text's length: grown far past the kept room, shrunk, emptied, grown again.
    for (const std::size_t length : {10u, 200000u, 100u, 0u, 200001u}) {
        g_GameInfo.text.assign(length, 'x');
        for (std::size_t i = 0; i < length; i += 7)
            g_GameInfo.text[i] = static_cast<char>('a' + i % 23);
        ASSERT_TRUE(g_GameFlow.SaveGame("kept")) << length;
        const Bytes saved = FileBytes(Path("kept"));
        Bytes packed;
        ASSERT_TRUE(g_GameFlow.PackGame(packed)) << length;
        EXPECT_EQ(packed, saved) << length;
        EXPECT_EQ(saved, freshlyPacked()) << length;
        const std::string text = g_GameInfo.text;
        g_GameInfo.text.clear();
        ASSERT_TRUE(g_GameFlow.LoadGame("kept")) << length;
        EXPECT_EQ(g_GameInfo.text, text) << length;
    }
}

// Storms on their way, five pirate islands at the demo pirate positions and the saved position
// tables come back as they were: the second save is the first byte for byte.
TEST_F(Savegame, StormsIslandsAndPositionTablesSaveLoadSaveIdentically)
{
    MakeGame();
    GetGameGlobals().flags |= CGameGlobals::PIRATES;
    for (std::uint32_t type = 0; type < CSchatzPosTable::TYPES; ++type)
        CSchatzPosTable::Load(type);
    ASSERT_GE(CSchatzPosTable::GetCount(), 120);
    std::int16_t x = 0, y = 0;
    ASSERT_TRUE(CSchatzPosTable::Of(CSchatzPosTable::TREASURE).ReservePos(5, x, y));
    ASSERT_FALSE(CStorm::Create(MapPos(800, 2600), MapPos(4000, 2600)).IsEmpty());
    EnsurePirateIslandCount(7);
    std::uint32_t islands = 0;
    for (CPiratesIsland* i = g_Islands.GetFirst(); i != nullptr; i = g_Islands.GetNext(i->GetHandle()))
        ++islands;
    ASSERT_EQ(islands, 5u);
    g_Islands.GetFirst()->AddStrength(260);
    for (int i = 0; i < 40; ++i)
        g_Welt.TimeStep();
    ASSERT_TRUE(g_GameFlow.SaveGame("threats_first"));
    ASSERT_TRUE(g_GameFlow.LoadGame("threats_first"));
    ASSERT_NE(g_Storms.GetFirst(), nullptr);
    EXPECT_EQ(CSchatzPosTable::Of(CSchatzPosTable::TREASURE).Entry(5).uses, 1);
    ASSERT_TRUE(g_GameFlow.SaveGame("threats_second"));
    EXPECT_EQ(FileBytes(Path("threats_first")), FileBytes(Path("threats_second")));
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
    // The clock follows the version and the game info.
    const std::size_t clockAt = [&] {
        CMemStream s(raw.data(), static_cast<std::uint32_t>(raw.size()));
        s.ReadU32();
        CGameInfo info;
        info.Read(s, 1089);
        return std::size_t(s.GetPosition());
    }();
    auto zeroWord = [](std::size_t at) {
        return [at](Bytes& r) { std::fill(r.begin() + long(at), r.begin() + long(at + 4), 0); };
    };
    const Bytes good = FileBytes(Path("good"));
    Bytes tooLarge = good;
    tooLarge[3] = 0x7f;
    const Case cases[] = {
        {"truncated file", Bytes(good.begin(), good.begin() + 40), 0},
        {"truncated stream", Packed(Bytes(raw.begin(), raw.begin() + static_cast<long>(raw.size() - 5))), 111},
        {"wrong marker after the name pools", Packed(withRaw([&](Bytes& r) { r[questionsAt - 1] = 'x'; })), 322},
        {"tick period of 0", Packed(withRaw(zeroWord(clockAt))), 240},
        {"battle step period of 0", Packed(withRaw(zeroWord(clockAt + 4))), 240},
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
    // The step-wise load (the start menu's) fails the same way, and says why in the log at each
    // of its steps: the file, its version, its blocks.
    const auto logged = [] {
        std::ifstream in(NOrvane::Log().GetPath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    PutFile(Path("bad"), cases[5].file);
    EXPECT_EQ(g_GameFlow.LoadGameStep("bad"), 10);
    EXPECT_EQ(g_GameFlow.LoadGameStep("bad"), -1);
    EXPECT_EQ(GetQuestionStore().Count(), 3u);
    EXPECT_NE(logged().find("CGameFlow::LoadGame - savegame 'bad' not loaded: its version 1059 is not read\n"),
              std::string::npos);
    PutFile(Path("bad"), cases[0].file);
    EXPECT_EQ(g_GameFlow.LoadGameStep("bad"), -1);
    EXPECT_NE(logged().find("CGameFlow::LoadGame - savegame 'bad' not loaded: it cannot be unpacked ("),
              std::string::npos)
        << logged();
    PutFile(Path("bad"), cases[2].file);
    EXPECT_EQ(g_GameFlow.LoadGameStep("bad"), 10);
    EXPECT_EQ(g_GameFlow.LoadGameStep("bad"), 20);
    EXPECT_EQ(g_GameFlow.LoadGameStep("bad"), -1);
    EXPECT_NE(logged().find("CGameFlow::LoadGame - savegame 'bad' not loaded: its blocks cannot be read ("),
              std::string::npos);
    EXPECT_EQ(GetQuestionStore().Count(), 3u);
    EXPECT_EQ(g_GameFlow.LoadGameStep("missing"), -1);
    EXPECT_NE(logged().find("CGameFlow::LoadGame - savegame 'missing' not loaded: "), std::string::npos);
    EXPECT_EQ(g_GameFlow.LoadGameStep("good"), 10);
    EXPECT_EQ(g_GameFlow.LoadGameStep("good"), 20);
    EXPECT_EQ(g_GameFlow.LoadGameStep("good"), 30);
    EXPECT_EQ(g_GameFlow.LoadGameStep("good"), 40);
}

// A save whose unpacked bytes cannot be had is refused, and the running game stays.
TEST_F(Savegame, UnpackedBytesThatCannotBeHadAreRefusedAndTheRunningGameStays)
{
    MakeGame();
    ASSERT_TRUE(g_GameFlow.SaveGame("good"));
    const Bytes good = FileBytes(Path("good"));
    const Bytes raw = Unpacked(good);
    // The load's unpacking buffer is made anew, not the one an earlier load kept.
    NSavegameFile::ReleaseKeptBuffers();
    {
        const auto fail = CFailAllocations::OfSize(raw.size());
        EXPECT_FALSE(g_GameFlow.LoadGameFromBytes(good.data(), good.size()));
        EXPECT_EQ(fail.Fired(), 1u);
    }
    EXPECT_EQ(GetQuestionStore().Count(), 3u);
    EXPECT_EQ(g_GameInfo.gold, 123456u);
    EXPECT_EQ(GetGameGlobals().flags, 0x55u);
    EXPECT_TRUE(g_GameFlow.LoadGameFromBytes(good.data(), good.size()));
}

namespace {

class CCountdown : public CRTEventBase {
public:
    void Fire() override {}
};

}  // namespace

// What a savegame does not keep survives a refused load as well: fast-forward with the period
// before it, the real-time countdowns, the popup on screen, the new-game settings, the autosave
// timing and where the two random generators stand (the reset before the load restarts them).
TEST_F(Savegame, RefusedLoadKeepsWhatTheSavegameDoesNotHold)
{
    // Version 1089, then too few bytes for the game info.
    const Bytes bad = Packed(Bytes{0x41, 0x04, 0, 0, 1, 2, 3});
    PutFile(Path("bad"), bad);
    for (const bool withQuestion : {false, true}) {
        SCOPED_TRACE(withQuestion ? "question shown" : "running");
        g_GameFlow.Reset();
        GetQuestionStore().SetPopupFunction([](const SQuestion&) { return true; });
        g_GameFlow.SetSpeed(2);
        if (withQuestion) {
            GetQuestionStore().Add(22, 500, 0, 0);
            GetQuestionStore().Open();
            ASSERT_TRUE(GetQuestionStore().IsPopupOpen());
        } else {
            g_GameFlow.Start();
        }
        g_GameFlow.SetFastForward(true);
        GetRTEventSystem()->AddCountdown(std::make_unique<CCountdown>(), 30);
        g_GameFlow.autoSavePeriod = 600000;
        g_GameInfo.startTime = 1234;
        g_GameInfo.scriptPath = "lua/config/scenario/x/";
        g_Welt.GetRandom().Seed(77);
        g_Welt.GetRandom().Next();
        g_GameFlow.GetRandom().Next();
        const CRandom world = g_Welt.GetRandom();
        const CRandom flow = g_GameFlow.GetRandom();

        for (int step = 0; step < 3; ++step) {
            if (step == 0)
                EXPECT_FALSE(g_GameFlow.LoadGame("bad"));
            else if (step == 1)
                EXPECT_FALSE(g_GameFlow.LoadGameFromBytes(bad.data(), bad.size()));
            else {
                EXPECT_EQ(g_GameFlow.LoadGameStep("bad"), 10);
                EXPECT_EQ(g_GameFlow.LoadGameStep("bad"), 20);
                EXPECT_EQ(g_GameFlow.LoadGameStep("bad"), -1);
            }
            EXPECT_EQ(g_GameFlow.IsRunning(), !withQuestion);
            EXPECT_TRUE(g_GameFlow.IsFastForward());
            EXPECT_EQ(g_GameFlow.GetTickPeriod(), CGameFlow::FAST_FORWARD_PERIOD);
            EXPECT_EQ(g_GameFlow.GetSavedTickPeriod(), 160u);
            EXPECT_EQ(GetRTEventSystem()->GetCount(), 1u);
            EXPECT_EQ(GetQuestionStore().Count(), withQuestion ? 1u : 0u);
            EXPECT_EQ(GetQuestionStore().IsPopupOpen(), withQuestion);
            EXPECT_EQ(g_GameFlow.autoSavePeriod, 600000u);
            EXPECT_EQ(g_GameInfo.startTime, 1234u);
            EXPECT_EQ(g_GameInfo.scriptPath, "lua/config/scenario/x/");
            CRandom worldNow = g_Welt.GetRandom(), worldBefore = world;
            CRandom flowNow = g_GameFlow.GetRandom(), flowBefore = flow;
            EXPECT_EQ(worldNow.Next(), worldBefore.Next());
            EXPECT_EQ(flowNow.Next(), flowBefore.Next());
        }
        g_GameFlow.SetFastForward(false);
        EXPECT_EQ(g_GameFlow.GetTickPeriod(), 160u);
    }
    GetQuestionStore().SetPopupFunction({});
    g_GameFlow.autoSavePeriod = 0;
}

// A loaded game is stopped; a loaded question whose battle is gone is dropped without starting
// it. A question that stopped a running game starts it again when it is dropped.
TEST_F(Savegame, DroppedBattleQuestionStartsOnlyAGameItStopped)
{
    GetQuestionStore().Add(31, 0x70005, 0, 0);
    ASSERT_TRUE(g_GameFlow.SaveGame("battle"));
    g_GameFlow.Reset();
    ASSERT_TRUE(g_GameFlow.LoadGame("battle"));
    ASSERT_EQ(GetQuestionStore().Count(), 1u);
    GetQuestionStore().Open();
    EXPECT_EQ(GetQuestionStore().Count(), 0u);
    EXPECT_FALSE(g_GameFlow.IsRunning());

    g_GameFlow.Start();
    GetQuestionStore().Add(31, 0x70005, 0, 0);
    EXPECT_FALSE(g_GameFlow.IsRunning());
    GetQuestionStore().Open();
    EXPECT_EQ(GetQuestionStore().Count(), 0u);
    EXPECT_TRUE(g_GameFlow.IsRunning());
}

// A link planted where the save writes its temporary file is removed, not followed: its target
// keeps its bytes. A 4-byte file that claims 100 MiB is refused by the list, the info and both
// loads.
TEST_F(Savegame, PlantedLinkIsNotFollowedAndTinyFilesCannotClaimMuch)
{
    MakeGame();
    const std::string victim = runDir + "victim.txt";
    PutFile(victim, Bytes{'k', 'e', 'e', 'p'});
    fs::create_symlink(victim, Path("linked") + ".part");
    ASSERT_TRUE(g_GameFlow.SaveGame("linked"));
    EXPECT_EQ(FileBytes(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::is_symlink(Path("linked")));
    EXPECT_FALSE(fs::exists(Path("linked") + ".part"));
    std::vector<std::uint8_t> unpacked;
    EXPECT_TRUE(ReadSavegameFile("linked", unpacked));

    PutFile(Path("tiny"), Bytes{0x00, 0x00, 0x40, 0x06});
    CGameInfo info;
    EXPECT_FALSE(ReadSavegameFile("tiny", unpacked));
    EXPECT_FALSE(ReadSavegameInfo("tiny", info));
    EXPECT_FALSE(g_GameFlow.LoadGame("tiny"));
    EXPECT_EQ(g_GameFlow.LoadGameStep("tiny"), -1);
    EXPECT_EQ(GetQuestionStore().Count(), 3u);
    fs::remove(victim);
}

// A new world's save holds, for every owner whose part of the game is not built yet, the exact
// empty form of its block, each with the marker before it.
TEST_F(Savegame, OwnersNotBuiltYetWriteTheirEmptyForms)
{
    NSimFixtures::BuildSmallWorld();
    Bytes packed;
    ASSERT_TRUE(g_GameFlow.PackGame(packed));
    const Bytes raw = Unpacked(packed);
    std::map<std::string, Bytes> blocks;
    std::uint32_t last = 0;
    CMemStream s(raw.data(), static_cast<std::uint32_t>(raw.size()));
    g_GameFlow.ReadGame(s, [&](const char* block, std::uint32_t end) {
        blocks[block] = Bytes(raw.begin() + last, raw.begin() + end);
        last = end;
    });
    auto text = [](const char* t) { return Bytes(t, t + std::strlen(t) + 1); };
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const Bytes noTownNames = [] {
        Bytes b(16 * 2, 0);
        b.push_back(255);
        return b;
    }();
    const std::map<std::string, Bytes> expected = {
        // The slot array of no islands (count, free head, first used, grow step, 'e'), then the
        // islands' value.
        {"pirate islands", {'{', 0, 0, 0, 0, 0xff, 0xff, 32, 0, 'e', 0, 0, 0, 0}},
        // Two position tables of no entries, each closed by '#'.
        {"hideout tables", {'{', 0, 0, '#', 0, 0, '#'}},
        // The default script path, the empty GLOBALS table and an object manager of no
        // missions (slots, used, first used, serial, released count).
        {"missions",
         join({{'{'}, text("lua/config/default/"), text("GLOBALS = {\n\n}"), {0, 0, 0, 0, 0xff, 0xff, 0, 0, 0, 0}})},
        // No custom or convoy names (count, capacity, count), the four counters, sixteen empty
        // founded-town names and 255.
        {"name pools", join({{'{', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, noTownNames})},
    };
    for (const auto& [block, bytes] : expected)
        EXPECT_EQ(blocks[block], bytes) << block;
}

// After a load every town keeps at most one guard: the first guarding convoy of its list
// (the guard it named is gone), the others go back to lying in the town.
TEST_F(Savegame, LoadLeavesATownOneGuard)
{
    NSimFixtures::BuildSmallWorld();
    CStadt& town = *g_Welt.GetTownHandle(0).Resolve();
    std::vector<CConvoyHandle> convoys;
    for (CKonvoi* c = g_Convoys.GetFirst(); c != nullptr; c = g_Convoys.GetNext(c->GetHandle())) {
        c->State = SHIPSTATE_GUARD;
        town.GetPlaceLists().Convoys.Add(c->GetHandle());
        convoys.push_back(c->GetHandle());
    }
    ASSERT_EQ(convoys.size(), 2u);
    town.GetPlaceLists().Guard = CConvoyHandle(0x00020777u);
    ASSERT_TRUE(g_GameFlow.SaveGame("guards"));
    ASSERT_TRUE(g_GameFlow.LoadGame("guards"));
    const CPlaceLists& lists = g_Welt.GetTownHandle(0).Resolve()->GetPlaceLists();
    EXPECT_EQ(lists.Guard, convoys[0]);
    EXPECT_EQ(g_Convoys.Get(convoys[0])->State, SHIPSTATE_GUARD);
    EXPECT_EQ(g_Convoys.Get(convoys[1])->State, SHIPSTATE_TOWN);
}

// After a load a ship under repair whose repair event is missing gets one of 2560 ticks; one that
// has its event keeps it alone.
// The town supply is not saved: every load takes it from the town file as that file is then,
// however often the same file was read before.
TEST_F(Savegame, EachLoadTakesTheTownSupplyFromTheTownFileAsItIsThen)
{
    const auto intervals = [] {
        std::vector<std::uint32_t> v;
        for (unsigned number = 0; number < 8; ++number)
            v.push_back(NTownData::GetSupply(number).interval);
        return v;
    };
    MakeGame();
    ASSERT_TRUE(g_GameFlow.SaveGame("supply"));
    ASSERT_TRUE(g_GameFlow.LoadGame("supply"));
    const std::vector<std::uint32_t> first = intervals();
    ASSERT_NE(first[0], 0u);
    ASSERT_TRUE(g_GameFlow.LoadGame("supply"));
    EXPECT_EQ(intervals(), first);

    // The same data with the first town's supply days one more.
    NTestSupport::CTempFolder changed("supplydata");
    for (const auto& e : fs::recursive_directory_iterator(TM2_GAMEDATA_DIR)) {
        const fs::path to = changed.Path() / fs::relative(e.path(), TM2_GAMEDATA_DIR);
        if (e.is_directory())
            fs::create_directories(to);
        else
            fs::create_hard_link(e.path(), to);
    }
    const fs::path town = changed.Path() / "Data" / "staedte.ini";
    std::ifstream in(fs::path(TM2_GAMEDATA_DIR) / "Data" / "staedte.ini", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("Versorgung=");
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = text.find_first_of("\r\n", at);
    const int days = std::atoi(text.c_str() + at + 11);
    text.replace(at, end - at, "Versorgung=" + std::to_string(days + 1));
    fs::remove(town);
    std::ofstream(town, std::ios::binary) << text;
    {
        NTestSupport::CDataFolder other(changed.Path().string());
        ASSERT_TRUE(g_GameFlow.LoadGame("supply"));
        const std::vector<std::uint32_t> now = intervals();
        EXPECT_EQ(now[0] / (days + 1), first[0] / days);
        EXPECT_EQ(std::vector<std::uint32_t>(now.begin() + 1, now.end()),
                  std::vector<std::uint32_t>(first.begin() + 1, first.end()));
    }
    ASSERT_TRUE(g_GameFlow.LoadGame("supply"));
    EXPECT_EQ(intervals(), first);
}

TEST_F(Savegame, LoadRestoresMissingRepairEvents)
{
    NSimFixtures::BuildSmallWorld();
    CSchiff* first = g_Ships.GetFirst();
    ASSERT_NE(first, nullptr);
    const CSchiffHandle bare = first->GetHandle();
    first->Init(CHaendlerHandle(), 2);
    first->SetState(SHIPSTATE_TOWNREP);
    const CSchiffHandle kept = g_Ships.Alloc();
    g_Ships.Get(kept)->Init(CHaendlerHandle(), 2);
    g_Ships.Get(kept)->SetState(SHIPSTATE_ISLANDREP);
    CEventShipRepair::CreateEvent(kept, 800);
    ASSERT_TRUE(g_GameFlow.SaveGame("repairs"));
    ASSERT_TRUE(g_GameFlow.LoadGame("repairs"));
    std::map<std::uint32_t, std::vector<std::uint32_t>> ends;
    CEventIterator it;
    it.Reset(CEventShipRepair::CLASS_ID);
    while (const CEventBase* e = it.Next())
        ends[static_cast<const CEventShipRepair*>(e)->ship.GetValue()].push_back(
            static_cast<const CEventShipRepair*>(e)->endTime);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[bare.GetValue()], (std::vector<std::uint32_t>{g_Welt.GetTime() + 2560}));
    EXPECT_EQ(ends[kept.GetValue()].size(), 1u);
}

// The game flow's reset empties the sound requests that no one played.
TEST_F(Savegame, ResetEmptiesTheSoundRequests)
{
    GetSfxManager().Play(3);
    g_GameFlow.Reset();
    EXPECT_TRUE(GetSfxManager().GetRequestedRows().empty());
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
    // A file whose info ends early.
    PutFile(Path("short"), Packed(Bytes(raw.begin(), raw.begin() + 6)));
    EXPECT_FALSE(ReadSavegameInfo("short", info));
    PutFile(Path("short"), Packed(Bytes(raw.begin(), raw.begin() + 4)));
    EXPECT_FALSE(ReadSavegameInfo("short", info));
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
    const Bytes raw = Unpacked(FileBytes(Path("old")));
    const struct {
        std::uint32_t version;
        std::uint32_t flags;
    } rows[] = {{1085, 127 & ~CGameGlobals::PUB_CARD_GAME}, {1086, 127}};
    for (const auto& row : rows) {
        PutFile(Path("old"), Packed(AsVersion(raw, row.version)));
        ASSERT_TRUE(g_GameFlow.LoadGame("old"));
        EXPECT_EQ(GetGameGlobals().flags, row.flags) << row.version;
    }
}

TEST_F(Savegame, OldVersionsStartThePiratesEventAndTheOfficeScanSoon)
{
    ASSERT_TRUE(g_GameFlow.SaveGame("old"));
    const Bytes raw = Unpacked(FileBytes(Path("old")));
    const struct {
        std::uint32_t version;
        std::size_t pirates;
        std::size_t scans;
    } rows[] = {{1079, 1, 1}, {1080, 1, 0}, {1081, 1, 0}, {1082, 0, 0}};
    for (const auto& row : rows) {
        PutFile(Path("old"), Packed(AsVersion(raw, row.version)));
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

// Before 1086 a nation's new-town slots are its start sites 60 + 4k + nation; a slot whose
// approach point is in use (a town stands there) is emptied, and so is one naming no approach
// point. From 1086 on the stored slots are kept as they are.
TEST_F(Savegame, OldVersionsEmptyNewTownSlotsWhereATownStands)
{
    g_Welt.Init();
    CSchatzPosTable& approach = CSchatzPosTable::Of(CSchatzPosTable::TOWN_APPROACH);
    for (int i = 0; i < 75; ++i)  // no entry 75: nation 3's last start site names no point
        approach.Add(MapPos(100 + 4 * i, 200), 0);
    for (std::uint16_t used : {60, 65, 73})
        approach.AddUse(used);
    // Stored slots, some of them on used points.
    const std::uint8_t stored[4][4] = {{60, 64, 255, 68}, {65, 69, 255, 255}, {62, 66, 70, 74}, {63, 67, 71, 75}};
    for (std::uint32_t n = 0; n < 4; ++n)
        for (unsigned k = 0; k < 4; ++k)
            g_Welt.GetNation(n)->SetNewTownSlot(k, stored[n][k]);
    ASSERT_TRUE(g_GameFlow.SaveGame("old"));
    const Bytes raw = Unpacked(FileBytes(Path("old")));

    const std::uint8_t repaired[4][4] = {{255, 64, 68, 72}, {61, 255, 69, 255}, {62, 66, 70, 74}, {63, 67, 71, 255}};
    for (const std::uint32_t version : {1085u, 1086u}) {
        PutFile(Path("old"), Packed(AsVersion(raw, version)));
        ASSERT_TRUE(g_GameFlow.LoadGame("old"));
        for (std::uint32_t n = 0; n < 4; ++n)
            for (unsigned k = 0; k < 4; ++k)
                EXPECT_EQ(g_Welt.GetNation(n)->GetNewTownSlot(k), version < 1086 ? repaired[n][k] : stored[n][k])
                    << version << " nation " << n << " slot " << k;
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
        // The child runs its one test whatever share of the tests this process was given.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        execl("/proc/self/exe", "game_tests", "--gtest_filter=SavegameChild.DISABLED_LoadsAndSavesAgain",
              "--gtest_also_run_disabled_tests", nullptr);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::exists(Path("fresh_second")));
    EXPECT_EQ(FileBytes(Path("fresh_first")), FileBytes(Path("fresh_second")));
}
