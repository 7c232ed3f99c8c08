#include "Synchronisation/CGameFlow.h"

#include "Simulation/Battles/CBattleArray.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CNames.h"
#include "Simulation/CNation.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventConvoyPatrol.h"
#include "Simulation/Events/Letters/CLetterBase.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtCreate.h"
#include "Simulation/Towns/ProductionData.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/CNewGameSettings.h"
#include "Synchronisation/SavegameFile.h"
#include "Synchronisation/SavegamePacking.h"
#include "services/CQuestionStore.h"
#include "services/CUserFiles.h"
#include "support/DataFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class NewGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_GameFlow.Reset();
        g_GameInfo.Reset();
        GetNewGameSettings() = CNewGameSettings{};
    }
    void TearDown() override
    {
        g_GameFlow.SetTimeSource({});
        g_GameFlow.preRunLength = CGameFlow::DEFAULT_PRE_RUN;
        g_GameFlow.autoSavePeriod = 0;
        g_GameFlow.autoSaveFormat.clear();
        g_GameFlow.Reset();
        g_GameInfo.Reset();
    }

    static std::vector<std::uint8_t> Bytes()
    {
        return WriteTwoPass([](CMemStream& s) { g_GameFlow.WriteGame(s); });
    }

    static std::vector<std::uint8_t> Pack(const std::vector<std::uint8_t>& bytes)
    {
        std::vector<std::uint8_t> packed(bytes.size() + 4);
        packed.resize(CompressSavegame(bytes.data(), packed.data(), std::uint32_t(bytes.size())));
        return packed;
    }

    // Where two savegames first differ, and in which block of the first.
    static std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
    {
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        if (i == a.size() && i == b.size())
            return "identical";
        if (const char* dump = std::getenv("TM2_DUMP_DIFF")) {
            std::FILE* f = std::fopen((std::string(dump) + ".a").c_str(), "wb");
            std::fwrite(a.data(), 1, a.size(), f);
            std::fclose(f);
            f = std::fopen((std::string(dump) + ".b").c_str(), "wb");
            std::fwrite(b.data(), 1, b.size(), f);
            std::fclose(f);
        }
        std::string block = "?";
        CGameFlow probe;
        try {
            CMemStream s(a.data(), std::uint32_t(a.size()));
            probe.ReadGame(s, [&](const char* name, std::uint32_t end) {
                if (block == "?" && end > i)
                    block = name;
            });
        } catch (const std::exception&) {
        }
        return "offset " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size()) +
               " in " + block;
    }

    NTestSupport::CDataFolder data;
};

// The position tables' step sets up the treasure: the 21 artifact slots' points are reserved in
// the treasure table and one slot is the special position, the only one marked used; the game
// flow's reset forgets it again.
TEST_F(NewGame, TheTreasureIsSetUpWithThePositionTables)
{
    g_TreasureState.artifactPosMask = 0x7;
    ASSERT_EQ(g_GameFlow.NewGameStep(), 0);
    EXPECT_EQ(g_TreasureState.artifactPosMask, 0u) << "the reset clears the treasure state";
    ASSERT_EQ(g_GameFlow.NewGameStep(), 1);
    const CSchatzPosTable& table = CSchatzPosTable::Of(CSchatzPosTable::TREASURE);
    ASSERT_GT(table.Count(), 119) << "the demo treasure table holds every artifact slot";
    std::uint32_t reserved = 0;
    for (std::uint16_t i = 0; i < table.Count(); ++i)
        reserved += table.Entry(i).uses;
    EXPECT_EQ(reserved, STreasureState::SLOTS);
    for (const std::uint16_t entry : STreasureState::SLOT_ENTRIES)
        EXPECT_EQ(table.Entry(entry).uses, 1) << entry;
    EXPECT_LT(g_TreasureState.currentSpecialPos, STreasureState::SLOTS);
    EXPECT_EQ(g_TreasureState.artifactPosMask, 1u << g_TreasureState.currentSpecialPos);
    g_GameFlow.Reset();
    EXPECT_EQ(g_TreasureState.artifactPosMask, 0u);
    EXPECT_EQ(g_TreasureState.currentSpecialPos, 0u);
}

// The world is begun after the treasure is set up: once every phase ran, the special position
// is still the one used slot, and the artifact marker of the rise to rank 4 finds its 20 places.
TEST_F(NewGame, EveryPhaseKeepsTheTreasurePlacesForTheArtifactMarker)
{
    for (int phase = 0; phase <= 10; ++phase)
        ASSERT_EQ(g_GameFlow.NewGameStep(), phase);
    EXPECT_LT(g_TreasureState.currentSpecialPos, STreasureState::SLOTS);
    EXPECT_EQ(g_TreasureState.artifactPosMask, 1u << g_TreasureState.currentSpecialPos);
    const CSeaMarker* marker = nullptr;
    EXPECT_NO_THROW(marker = CSeaMarker::Create(CSeaMarker::KIND_ARTIFACT, 255, 0xffffffffu));
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(g_TreasureState.artifactPosMask & (1u << g_TreasureState.currentSpecialPos), 0u);
}

TEST_F(NewGame, StepsRunInOrderThenPreRunThenThePlayer)
{
    for (int phase = 0; phase <= 10; ++phase)
        ASSERT_EQ(g_GameFlow.NewGameStep(), phase);
    EXPECT_EQ(g_GameFlow.NewGameStep(), 11);

    std::uint32_t traders = 0, towns = 0;
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        ++towns;
        CHaendler* local = nullptr;
        for (CHaendler* h = g_Traders.GetFirst(); h != nullptr; h = g_Traders.GetNext(h->GetHandle()))
            if (h->GetHomeTown() == t->GetHandle())
                local = h;
        ASSERT_NE(local, nullptr);
        EXPECT_GT(t->GetPopulation(), 0u) << "every town has people at its start workshops";
        // The local trader's first convoy lies in the town's harbour, free to trade: a computer
        // trader is welcome in every town.
        ASSERT_EQ(local->GetConvoys().GetCount(), 1);
        const CKonvoi* first = CConvoyHandle(*local->GetConvoys().begin()).Resolve();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->State, std::uint32_t(SHIPSTATE_TOWN));
        EXPECT_EQ(first->Town, t->GetHandle());
        EXPECT_EQ(local->GetKind(), 3);
        EXPECT_EQ(local->GetReputation(t->GetNation()), 75 << 16);
        EXPECT_NE(local->GetFirstKontor().GetValue(), CKontorHandle().GetValue());
        EXPECT_EQ(t->GetFlags() & TOWN_START_BUILDINGS, TOWN_START_BUILDINGS);
        // Named from the town's nation's range of the name pools.
        EXPECT_EQ(local->GetLastNameId() / 25, t->GetNation());
        EXPECT_EQ(local->GetFirstNameId() / 25, t->GetNation());
    }
    for (CHaendler* h = g_Traders.GetFirst(); h != nullptr; h = g_Traders.GetNext(h->GetHandle()))
        ++traders;
    EXPECT_EQ(towns, 60u);
    EXPECT_EQ(traders, 60u);
    EXPECT_TRUE(g_GameFlow.IsPreRunning());

    // 720 calls of 32 ticks reach 90 days; the first answers 0, the last below 25 answers 24.
    std::vector<int> progress;
    for (int i = 0; i < 721; ++i)
        progress.push_back(g_GameFlow.PreRunStep());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress[719], 24);
    EXPECT_EQ(progress[720], 25);
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1], progress[i]);
    EXPECT_EQ(g_Welt.GetTime() - g_GameInfo.startTime, CGameFlow::DEFAULT_PRE_RUN);
    EXPECT_FALSE(g_GameFlow.IsPreRunning());

    g_GameFlow.FinishNewGame();
    const CHaendler* player = g_Traders.Get(GetPlayerHandle());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetAccount().GetBalance(), 5000);
    // The starting wealth stays in the info record (the first rank's experience bar starts there).
    ASSERT_NE(player->GetInfo(), nullptr);
    EXPECT_EQ(player->GetInfo()->statisticsWealth, player->GetWealth());
    EXPECT_GT(player->GetInfo()->statisticsWealth, 0);
    const CKonvoi* convoy = g_Convoys.Get(g_GameInfo.convoy);
    ASSERT_NE(convoy, nullptr);
    const CSchiff* ship = g_Ships.Get(convoy->Ships[0]);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetShipType(), 2);
    // The player's ship comes without sailors; the demo's start script hires a quarter of its
    // crew places (rounded up).
    ASSERT_GT(convoy->MaxCrew, 0);
    EXPECT_EQ(convoy->Crew, (convoy->MaxCrew + 3) / 4);
    EXPECT_EQ(ship->GetSailors(), convoy->Crew);
    const CStadt* home = g_Towns.Get(player->GetHomeTown());
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->HasLicence());
    EXPECT_NE(home->GetFlags() & TOWN_KNOWN, 0u);
    EXPECT_EQ(player->GetReputation(home->GetNation()), 100 << 16);
    EXPECT_EQ(g_GameInfo.townView, home->GetHandle().GetValue()) << "the game opens in the start town";
    // The player's own names are the first two custom names.
    std::u16string name;
    g_Names.FormatName(CNames::KIND_FIRST_NAME, player->GetFirstNameId(), name);
    EXPECT_EQ(name, u"Anne");
    g_Names.FormatName(CNames::KIND_LAST_NAME, player->GetLastNameId(), name);
    EXPECT_EQ(name, u"Marlowe");
    // A second finish does nothing: there is a player.
    const std::vector<std::uint8_t> before = Bytes();
    g_GameFlow.FinishNewGame();
    EXPECT_EQ(Bytes(), before);
}

// Two new games in one process, each started from the game flow's reset with the same settings
// and run for the same days, write the same savegame: nothing of the first game (not even the
// random generators' positions) reaches the second.
TEST_F(NewGame, SuccessiveGamesFromTheResetSaveTheSameBytes)
{
    g_GameFlow.SetTimeSource([] { return std::uint32_t(5000); });  // the play time stays the same
    const auto play = [] {
        g_GameFlow.StartNewGame();
        for (std::uint32_t t = 0; t < 30 * 256; ++t)
            g_GameFlow.Tick(t % 8 == 7);
        std::vector<std::uint8_t> bytes = Bytes();
        g_GameFlow.Reset();
        return bytes;
    };
    const std::vector<std::uint8_t> first = play();
    const std::vector<std::uint8_t> second = play();
    EXPECT_EQ(FirstDifference(first, second), "identical");
}

// A new game's savegame, large enough to be parsed in pieces on the packer's threads, packs to the
// bytes of the parse on one thread, in as many pieces as the packer takes and in more.
TEST_F(NewGame, ANewGamesSavegamePacksInPiecesAsOnOneThread)
{
    g_GameFlow.StartNewGame();
    for (std::uint32_t t = 0; t < 256; ++t)
        g_GameFlow.Tick(t % 8 == 7);
    const std::vector<std::uint8_t> bytes = Bytes();
    ASSERT_GE(bytes.size(), 256u * 1024);
    std::vector<std::uint8_t> one(bytes.size() + 4);
    one.resize(CompressSavegameInPieces(bytes.data(), one.data(), std::uint32_t(bytes.size()), 1));
    EXPECT_EQ(Pack(bytes), one);
    for (const unsigned pieces : {3u, 64u, 1000u}) {
        std::vector<std::uint8_t> joined(bytes.size() + 4);
        joined.resize(CompressSavegameInPieces(bytes.data(), joined.data(), std::uint32_t(bytes.size()), pieces));
        EXPECT_EQ(joined, one) << pieces << " pieces";
    }
}

// A new game begun from the game flow's reset after a game that changed the game info (it played,
// saved, counted its duels, showed a town and the sea map) saves the bytes of the first new game
// of the same settings in the process.
TEST_F(NewGame, ANewGameAfterAGameThatChangedTheGameInfoSavesTheSameBytes)
{
    g_GameFlow.SetTimeSource([] { return std::uint32_t(5000); });
    g_GameFlow.StartNewGame();
    const std::vector<std::uint8_t> first = Bytes();
    for (std::uint32_t t = 0; t < 40 * 256; ++t)
        g_GameFlow.Tick(t % 8 == 7);
    ASSERT_TRUE(g_GameFlow.SaveGame("changed"));
    std::remove(NSavegameFile::SavePath("changed").c_str());
    ASSERT_NE(g_GameInfo.day, 0) << "the save took the date";
    g_GameInfo.duelHelpCounter = 2;
    g_GameInfo.text = "left behind";
    g_GameInfo.mapViewX = 1200;
    g_GameInfo.mapViewY = 800;
    g_GameInfo.logo = {'B', 'M'};

    g_GameFlow.Reset();
    g_GameFlow.StartNewGame();
    EXPECT_EQ(FirstDifference(first, Bytes()), "identical");
}

// The settings a new game is made with (the start menu's or a scenario's) stay in the game info
// through the new game's first step; what the game before it wrote there goes.
TEST_F(NewGame, TheFirstStepKeepsTheNewGamesSettingsInTheGameInfoAndDropsTheOldGamesSummary)
{
    CGameInfo& info = g_GameInfo;
    info.firstName = u"Grace";
    info.lastName = u"O'Malley";
    info.property = 3;
    info.gameKind = 4;
    info.startSettingA = 2;
    info.startSettingB = 7;
    info.startTime = CGameInfo::RESET_START_TIME + 93440;
    info.scriptPath = "lua/config/scenario/x/";
    info.startFlag = 1;
    info.settingLocks[1] = 0;
    info.settingLocks[CGameInfo::DIFFICULTY_LOCK] = 0;
    // What the game before wrote.
    info.day = 3;
    info.month = 4;
    info.year = 1602;
    info.gold = 99999;
    info.rank = 5;
    info.text = "old";
    info.duelHelpCounter = 3;
    info.logo = {'B', 'M'};
    info.playSeconds = 600;
    info.mapViewX = 10;
    info.mapViewY = 20;
    info.convoy.SetValue(0x20003);
    info.townView = 0x10001;

    ASSERT_EQ(g_GameFlow.NewGameStep(), 0);
    EXPECT_EQ(info.firstName, u"Grace");
    EXPECT_EQ(info.lastName, u"O'Malley");
    EXPECT_EQ(info.property, 3);
    EXPECT_EQ(info.gameKind, 4);
    EXPECT_EQ(info.startSettingA, 2u);
    EXPECT_EQ(info.startSettingB, 7u);
    EXPECT_EQ(info.startTime, CGameInfo::RESET_START_TIME + 93440);
    EXPECT_EQ(info.scriptPath, "lua/config/scenario/x/");
    EXPECT_EQ(info.startFlag, 1u);
    EXPECT_EQ(info.settingLocks[1], 0);
    EXPECT_EQ(info.settingLocks[CGameInfo::DIFFICULTY_LOCK], 0);
    EXPECT_EQ(info.level, GetNewGameSettings().difficulty);

    const CGameInfo fresh;
    EXPECT_EQ(info.day, fresh.day);
    EXPECT_EQ(info.month, fresh.month);
    EXPECT_EQ(info.year, fresh.year);
    EXPECT_EQ(info.gold, fresh.gold);
    EXPECT_EQ(info.rank, fresh.rank);
    EXPECT_EQ(info.text, fresh.text);
    EXPECT_EQ(info.duelHelpCounter, fresh.duelHelpCounter);
    EXPECT_EQ(info.logo, fresh.logo);
    EXPECT_EQ(info.playSeconds, fresh.playSeconds);
    EXPECT_EQ(info.mapViewX, fresh.mapViewX);
    EXPECT_EQ(info.mapViewY, fresh.mapViewY);
    EXPECT_EQ(info.convoy, fresh.convoy);
    EXPECT_EQ(info.townView, fresh.townView);
}

// A game saved into its slot and loaded back into the running game (started on the same data set,
// its route cache filled) is the game saved and plays on as the same savegame loaded from the
// reset does: the navigation data that the load reads once, its route cache empty again, give
// the same voyages. The load in steps gives the same.
TEST_F(NewGame, ALoadIntoARunningGamePlaysOnAsALoadFromTheReset)
{
    g_GameFlow.SetTimeSource([] { return std::uint32_t(5000); });  // the play time stays the same
    const auto days = [](std::uint32_t n) {
        for (std::uint32_t t = 0; t < n * 256; ++t)
            g_GameFlow.Tick(t % 8 == 7);
    };
    g_GameFlow.StartNewGame();
    g_GameFlow.autoSavePeriod = 0;
    days(20);
    ASSERT_TRUE(g_GameFlow.SaveGame("onward"));
    const std::vector<std::uint8_t> saved = Bytes();
    days(25);

    ASSERT_TRUE(g_GameFlow.LoadGame("onward"));
    ASSERT_NE(CNavData::Get(), nullptr);
    EXPECT_EQ(FirstDifference(saved, Bytes()), "identical");
    days(25);
    const std::vector<std::uint8_t> playedOn = Bytes();

    g_GameFlow.Reset();
    ASSERT_TRUE(g_GameFlow.LoadGame("onward"));
    days(25);
    EXPECT_EQ(FirstDifference(playedOn, Bytes()), "identical");

    int step = 0;
    while (step >= 0 && step < 40)
        step = g_GameFlow.LoadGameStep("onward");
    ASSERT_EQ(step, 40);
    ASSERT_NE(CNavData::Get(), nullptr);
    EXPECT_EQ(FirstDifference(saved, Bytes()), "identical");
    days(25);
    EXPECT_EQ(FirstDifference(playedOn, Bytes()), "identical");
}

// The tables a savegame does not hold come back from the data files with a load: a save loaded
// where the tables hold other values (as a fresh process holds its built-in defaults) has the new
// game's base prices, workshop outputs, consumption and building goods again.
TEST_F(NewGame, ALoadedGameReadsTheGoodsPricesAndBuildingTablesAsItsNewGameDid)
{
    g_GameFlow.SetTimeSource([] { return std::uint32_t(5000); });
    g_GameFlow.StartNewGame();
    g_GameFlow.autoSavePeriod = 0;
    ASSERT_TRUE(g_GameFlow.SaveGame("tables"));
    std::array<std::uint16_t, 20> prices{};
    std::array<std::int32_t, 16> outputs{};
    for (std::uint8_t g = 0; g < 20; ++g)
        prices[g] = CTradePrice::GetBasePrice(g);
    for (unsigned k = 0; k < 16; ++k)
        outputs[k] = NProduction::GetWorkshopOutput(k);
    const NProduction::SProductionTables production = NProduction::Tables();
    const NBuildings::SBuildingGoods building = NBuildings::Table();
    ASSERT_NE(prices[0], 10);
    const std::vector<std::uint8_t> saved = Bytes();

    for (std::uint8_t g = 0; g < 20; ++g)
        CTradePrice::SetBasePrice(g, 10);
    NProduction::Tables() = NProduction::SProductionTables{};
    NBuildings::Table() = NBuildings::SBuildingGoods{};
    g_GameFlow.Reset();
    ASSERT_TRUE(g_GameFlow.LoadGame("tables"));
    for (std::uint8_t g = 0; g < 20; ++g)
        EXPECT_EQ(CTradePrice::GetBasePrice(g), prices[g]) << "good " << int(g);
    for (unsigned k = 0; k < 16; ++k)
        EXPECT_EQ(NProduction::GetWorkshopOutput(k), outputs[k]) << "workshop " << k;
    EXPECT_EQ(std::memcmp(&NProduction::Tables(), &production, sizeof production), 0);
    EXPECT_EQ(std::memcmp(&NBuildings::Table(), &building, sizeof building), 0);
    EXPECT_EQ(FirstDifference(saved, Bytes()), "identical");
    std::remove(NSavegameFile::SavePath("tables").c_str());
}

// A new game plays at the difficulty of its settings (the player's or the scenario's; one above
// the hardest plays the hardest) and its savegames' header names that one, whatever the header
// held before; a loaded game plays at the level its header names.
TEST_F(NewGame, TheGamePlaysAtTheDifficultyItIsMadeWithAndItsHeaderNamesIt)
{
    const struct {
        std::uint8_t chosen, played;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}};
    for (const auto& c : cases) {
        g_GameFlow.Reset();
        SetGameLevel(c.chosen == 0 ? 2 : 0);
        g_GameInfo.level = c.chosen == 1 ? 0 : 1;
        GetNewGameSettings().difficulty = c.chosen;
        CGameFlow flow;
        ASSERT_EQ(flow.NewGameStep(), 0);  // the first step, before the world is made
        EXPECT_EQ(GetGameLevel(), c.played) << int(c.chosen);
        EXPECT_EQ(g_GameInfo.level, c.played) << int(c.chosen);
    }
    g_GameFlow.Reset();
    g_GameInfo.level = 1;
    ASSERT_TRUE(g_GameFlow.SaveGame("levelled"));
    SetGameLevel(0);
    g_GameInfo.level = 0;
    ASSERT_TRUE(g_GameFlow.LoadGame("levelled"));
    EXPECT_EQ(GetGameLevel(), 1);
    EXPECT_EQ(g_GameInfo.level, 1);
    std::remove(NSavegameFile::SavePath("levelled").c_str());
    SetGameLevel(0);
}

TEST_F(NewGame, PreRunOfLengthZeroEndsAtOnce)
{
    while (g_GameFlow.NewGameStep() != 11) {
    }
    g_GameFlow.preRunLength = 0;
    EXPECT_EQ(g_GameFlow.PreRunStep(), 25);
}

TEST_F(NewGame, StartTableByDifficultyAndCapital)
{
    EXPECT_EQ(GetStartTableRow(2, 0).gold, 5000);
    EXPECT_EQ(GetStartTableRow(2, 0).shipType, 2);
    EXPECT_EQ(GetStartTableRow(0, 2).gold, 50000);
    EXPECT_EQ(GetStartTableRow(0, 2).shipType, 0);
    EXPECT_EQ(GetStartTableRow(1, 1).gold, 30000);
    EXPECT_EQ(GetStartTableRow(1, 1).shipType, 1);
    // Type 11 does not allow nation 3, nor do 10 and 9: 8 is the first that does.
    EXPECT_FALSE(ShipTypeAllowsNation(11, 3));
    EXPECT_FALSE(ShipTypeAllowsNation(10, 3));
    EXPECT_FALSE(ShipTypeAllowsNation(9, 3));
    EXPECT_TRUE(ShipTypeAllowsNation(8, 3));
}

}  // namespace

namespace {

TEST_F(NewGame, AutosavesRotateOverFourSlotsOnlyWhileRunning)
{
    std::uint32_t now = 1000;
    g_GameFlow.SetTimeSource([&now] { return now; });
    g_GameFlow.preRunLength = 256;
    g_GameFlow.StartNewGame();
    ASSERT_EQ(g_GameFlow.autoSavePeriod, CGameFlow::AUTOSAVE_PERIOD);
    g_GameFlow.autoSaveFormat = "Autosave %d";
    CGameFlow::AutoSaveSlot() = 1;
    auto path = [](int slot) { return NSavegameFile::SavePath("Autosave " + std::to_string(slot)); };
    for (int slot = 1; slot <= 4; ++slot)
        std::remove(path(slot).c_str());
    auto exists = [&path](int slot) {
        std::FILE* f = std::fopen(path(slot).c_str(), "rb");
        if (f != nullptr)
            std::fclose(f);
        return f != nullptr;
    };
    g_GameFlow.SetSpeed(0);  // slow: one tick in 8 s, so frames stay short
    g_GameFlow.ResetAutoSaveTimer();

    // Stopped: no autosave however long the wait.
    now += 2 * CGameFlow::AUTOSAVE_PERIOD;
    g_GameFlow.Frame();
    EXPECT_FALSE(exists(2));

    GetQuestionStore().Clear();
    g_GameFlow.Start();
    ASSERT_TRUE(g_GameFlow.IsRunning());
    g_GameFlow.ResetAutoSaveTimer();
    // A frame of the running game; questions that stop the clock (the welcome) are answered.
    auto frame = [] {
        g_GameFlow.Frame();
        GetQuestionStore().Clear();
        g_GameFlow.Start();
    };
    const int order[] = {2, 3, 4, 1};
    for (int i = 0; i < 4; ++i) {
        now += CGameFlow::AUTOSAVE_PERIOD;  // exactly the period: not yet
        frame();
        EXPECT_FALSE(exists(order[i])) << i;
        now += 1;
        frame();
        EXPECT_TRUE(exists(order[i])) << i;
        EXPECT_EQ(CGameFlow::AutoSaveSlot(), order[i]);
    }
    EXPECT_EQ(g_GameFlow.lastAutoSaveTime, now);
}

TEST_F(NewGame, AutosaveNamesFromTheFormat)
{
    const struct {
        const char* format;
        std::uint32_t slot;
        const char* name;
    } cases[] = {
        {"Autosave %d", 3, "Autosave 3"},
        {"Auto%02d", 4, "Auto04"},
        {"Save", 1, "Save"},
        {"%s %d", 1, ""},
        {"Auto %d %d", 2, ""},
        {"Auto %x", 2, ""},
        {"", 1, ""},
    };
    for (const auto& c : cases) {
        g_GameFlow.autoSaveFormat = c.format;
        EXPECT_EQ(g_GameFlow.AutoSaveName(c.slot), c.name) << c.format;
    }
}

TEST_F(NewGame, AFailedAutosaveKeepsTheOlderSavegame)
{
    g_GameFlow.preRunLength = 0;
    g_GameFlow.StartNewGame();
    g_GameFlow.autoSaveFormat = "Kept %d";
    CGameFlow::AutoSaveSlot() = 1;
    ASSERT_TRUE(g_GameFlow.AutoSave());
    const std::string path = NSavegameFile::SavePath("Kept 2");
    std::vector<std::uint8_t> before;
    ASSERT_TRUE(NSavegameFile::ReadWhole(path, before));
    // A name the save folder refuses: the save fails, nothing else is touched, the slot moves on.
    CGameFlow::AutoSaveSlot() = 4;
    g_GameFlow.autoSaveFormat = "../Kept %d";
    EXPECT_FALSE(g_GameFlow.AutoSave());
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(NSavegameFile::ReadWhole(path, after));
    EXPECT_EQ(before, after);
    EXPECT_EQ(CGameFlow::AutoSaveSlot(), 1);
}

// Five game years of a new demo game run without an exception out of the tick, and a save is
// read back to the same bytes at several days of the run. The player is set to rank 7 at the
// start, as `worldrun --rank 7` does: a player who only watches never rises, and below rank 2 no
// pirate island stands and no buccaneer sails, and a nation's fleet fights a trader only where
// the player's convoys see it, so the sea would stay without battles. It takes minutes under the sanitisers: ctest runs it on
// its own with a longer time limit (tests/CMakeLists.txt).
TEST_F(NewGame, DISABLED_FiveYearsHeadlessWithRoundTrips)
{
    g_GameFlow.StartNewGame();
    CHaendler* player = GetPlayerHandle().Resolve();
    ASSERT_NE(player, nullptr);
    player->SetRank(7);
    std::set<std::uint32_t> battles, letters;
    const auto population = [] {
        std::uint32_t sum = 0;
        for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
            sum += t->GetPopulation();
        return sum;
    };
    const std::uint32_t startPopulation = population();
    // The computer traders' convoys seen at sea, and those seen back in a harbour after that.
    std::map<std::uint32_t, bool> sailed;
    std::uint32_t docked = 0;
    const std::uint32_t roundTripDays[] = {1, 200, 700, 1825};
    std::uint32_t stood = 0;
    std::uint32_t day = 0;
    for (const std::uint32_t target : roundTripDays) {
        for (; day < target; ++day) {
            for (std::uint32_t t = 0; t < 256; ++t) {
                const std::uint32_t before = g_Welt.GetTime();
                ASSERT_NO_THROW(g_GameFlow.Tick(t % 8 == 7)) << "day " << day;
                // A battle that blocks (a town's harbour battle) holds the world's time while it runs.
                if (g_Welt.GetTime() == before)
                    ++stood;
                for (const CBattle* b = g_Battles.First(); b != nullptr; b = g_Battles.Next(b->GetHandle()))
                    battles.insert(b->GetHandle().GetValue());
            }
            for (const CLetterBase* l = GetLetterHandler().GetFirst(); l != nullptr; l = GetLetterHandler().GetNext(l))
                letters.insert(l->GetHandle().GetValue());
            for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle())) {
                if (k->Type != CONVOY_AI_TRADER)
                    continue;
                bool& atSeaBefore = sailed[k->GetHandle().GetValue()];
                if (k->State == SHIPSTATE_ONSEA)
                    atSeaBefore = true;
                else if (k->State == SHIPSTATE_TOWN && atSeaBefore) {
                    ++docked;
                    atSeaBefore = false;
                }
            }
        }
        const std::vector<std::uint8_t> first = Bytes();
        const std::vector<std::uint8_t> packed = Pack(first);
        ASSERT_TRUE(g_GameFlow.LoadGameFromBytes(packed.data(), packed.size())) << "day " << day;
        const std::vector<std::uint8_t> second = Bytes();
        ASSERT_TRUE(second == first) << "day " << day << ": " << FirstDifference(first, second);
    }
    EXPECT_EQ(g_Welt.GetTime() - g_GameInfo.startTime, CGameFlow::DEFAULT_PRE_RUN + 1825u * 256u - stood);
    EXPECT_LT(stood, 256u * 5) << "the battles held the time for days";
    // Towns trade: the computer traders sail and dock again and again, and the towns keep their
    // people within a band around the start.
    std::printf("computer convoys docked after a voyage %u times; population %u at the start, %u after five years; "
                "battles %zu, letters %zu\n",
                docked, startPopulation, population(), battles.size(), letters.size());
    EXPECT_GT(docked, 60u * 5u);
    EXPECT_GT(battles.size(), 100u) << "battles are fought";
    EXPECT_GT(letters.size(), 100u) << "letters are posted";
    EXPECT_GT(population() * 2, startPopulation);
    EXPECT_LT(population(), startPopulation * 2);
}

// Three game years with pirates on and the player at rank 7: five islands stand, their pirate
// convoys sail out and bring booty home, a treasure fleet sails, a buccaneer raids a town, the
// nations keep their military convoys near their targets, and the world still reads back to the
// same bytes. From the second year four military convoys patrol as an older savegame's steering
// events make them, and they find laden convoys to hunt. The wars and buccaneers are counted and
// printed. Minutes under the sanitisers: ctest runs it on its own (tests/CMakeLists.txt).
TEST_F(NewGame, DISABLED_ThreeYearsWithPiratesAtRankSeven)
{
    g_GameFlow.StartNewGame();
    CHaendler* player = GetPlayerHandle().Resolve();
    ASSERT_NE(player, nullptr);
    player->SetRank(7);
    std::uint32_t islands = 0;
    for (CPiratesIsland* i = g_Islands.GetFirst(); i != nullptr; i = g_Islands.GetNext(i->GetHandle()))
        ++islands;
    EXPECT_EQ(islands, 5u);
    std::uint32_t piratesSeenAtSea = 0, piratesHome = 0, militaryDays = 0, nearTarget = 0, treasureDays = 0,
                  buccaneerDays = 0;
    std::uint32_t warDays = 0;
    // An island grows by 2 a day on its own; what it gains beyond comes home as booty.
    std::map<std::uint32_t, std::uint32_t> strength;
    std::uint32_t bootyStrength = 0;
    std::set<std::uint32_t> raids;
    // The patrolling convoys, the nation each hunts, and the convoys they took as victims.
    std::map<std::uint32_t, std::uint8_t> patrols;
    std::set<std::pair<std::uint32_t, std::uint32_t>> victims;
    std::uint32_t ladenDays = 0;
    for (std::uint32_t day = 0; day < 3 * 365; ++day) {
        if (day == 365)
            for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr && patrols.size() < 4;
                 k = g_Convoys.GetNext(k->GetHandle())) {
                if (k->Type != CONVOY_MILITARY || k->Nation > 3)
                    continue;
                bool nationHasOne = false;
                for (const auto& [handle, hunted] : patrols)
                    nationHasOne = nationHasOne || g_Convoys.Get(CConvoyHandle(handle))->Nation == k->Nation;
                if (nationHasOne)
                    continue;
                auto patrol = std::make_unique<CEventConvoyPatrol>();
                patrol->convoy = k->GetHandle();
                patrol->endTime = g_Welt.GetTime() + 200 * 256;
                patrol->mode = std::uint8_t((k->Nation + 1) & 3);
                patrols.emplace(k->GetHandle().GetValue(), patrol->mode);
                StartEvent(patrol, g_Welt.GetTime() + 1);
            }
        for (std::uint32_t t = 0; t < 256; ++t)
            ASSERT_NO_THROW(g_GameFlow.Tick(t % 8 == 7)) << "day " << day;
        for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle())) {
            piratesSeenAtSea += k->Type == CONVOY_PIRATE && k->State == SHIPSTATE_ONSEA ? 1 : 0;
            piratesHome += k->Type == CONVOY_PIRATE && k->State == SHIPSTATE_ISLAND ? 1 : 0;
            treasureDays += k->Type == CONVOY_TREASURE ? 1 : 0;
            buccaneerDays += k->Type == CONVOY_BUCCANEER ? 1 : 0;
            ladenDays += k->State == SHIPSTATE_ONSEA && k->SpareValue > 3000 ? 1 : 0;
            const auto patrol = patrols.find(k->GetHandle().GetValue());
            if (const CKonvoi* victim = k->Target.Resolve(); patrol != patrols.end() && victim != nullptr &&
                                                             victim->Nation == patrol->second &&
                                                             victim->SpareValue > 3000)
                victims.emplace(k->GetHandle().GetValue(), victim->GetHandle().GetValue());
        }
        for (std::uint8_t a = 0; a < 4; ++a)
            for (std::uint8_t b = std::uint8_t(a + 1); b < 4; ++b)
                warDays += g_Welt.GetNation(a)->IsAtWar(b) ? 1 : 0;
        for (CPiratesIsland* i = g_Islands.GetFirst(); i != nullptr; i = g_Islands.GetNext(i->GetHandle())) {
            auto [it, fresh] = strength.emplace(i->GetHandle().GetValue(), i->GetStrength());
            if (!fresh && i->GetStrength() > it->second + 2)
                bootyStrength += i->GetStrength() - it->second - 2;
            it->second = i->GetStrength();
        }
        for (const CLetterHandle h : GetLetterHandler().GetChronicleList())
            if (const CLetterBase* entry = GetLetterHandler().Get(h); entry != nullptr && entry->GetTypeId() == 48)
                raids.insert(h.GetValue());
        if (day >= 365)
            for (std::uint8_t n = 0; n < 4; ++n) {
                const CNation* nation = g_Welt.GetNation(n);
                ++militaryDays;
                const std::int32_t have = nation->CountList1() + std::int32_t(nation->GetPendingMilitary());
                nearTarget += have + 2 >= nation->MilitaryTarget() ? 1 : 0;
            }
    }
    std::uint32_t booty = 0;
    islands = 0;
    for (CPiratesIsland* i = g_Islands.GetFirst(); i != nullptr; i = g_Islands.GetNext(i->GetHandle())) {
        ++islands;
        booty += i->GetGoodsReceived();
    }
    std::printf("islands %u, pirate convoy-days at sea %u, at home %u, goods unloaded %u, booty strength %u, treasure "
                "fleet-days %u, "
                "pair-days at war %u, buccaneer-days %u, buccaneer raids %zu, military near target %u of %u, "
                "laden convoy-days at sea %u, patrols %zu, victims found %zu\n",
                islands, piratesSeenAtSea, piratesHome, booty, bootyStrength, treasureDays, warDays, buccaneerDays,
                raids.size(), nearTarget, militaryDays, ladenDays, patrols.size(), victims.size());
    EXPECT_EQ(islands, 5u);
    EXPECT_GT(piratesSeenAtSea, 0u) << "pirate convoys sail out";
    EXPECT_GT(piratesHome, 0u) << "and come home to their islands";
    EXPECT_GT(booty, 0u) << "with booty";
    EXPECT_GT(raids.size(), 0u) << "a buccaneer raids a town";
    EXPECT_GT(ladenDays, 0u) << "convoys at sea carry goods worth hunting";
    EXPECT_EQ(patrols.size(), 4u);
    EXPECT_GT(victims.size(), 0u) << "the patrols find victims";
    EXPECT_GT(treasureDays, 0u) << "treasure fleets sail";
    EXPECT_GE(nearTarget * 10, militaryDays * 9) << "military convoys near their targets";
    const std::vector<std::uint8_t> first = Bytes();
    const std::vector<std::uint8_t> packed = Pack(first);
    ASSERT_TRUE(g_GameFlow.LoadGameFromBytes(packed.data(), packed.size()));
    const std::vector<std::uint8_t> second = Bytes();
    ASSERT_TRUE(second == first) << FirstDifference(first, second);
}

}  // namespace

namespace {

unsigned CountTowns()
{
    unsigned n = 0;
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
        ++n;
    return n;
}

// Two game years of a new demo game: the home countries' supply convoys sail in from the map's
// edge and arrive in their towns with settlers, tools, wine and spices. Minutes under the
// sanitisers: ctest runs it on its own (tests/CMakeLists.txt).
TEST_F(NewGame, DISABLED_TwoYearsOfHomeCountrySupply)
{
    g_GameFlow.StartNewGame();
    // What each supply convoy carried when it first lay in a town.
    std::map<std::uint32_t, std::array<std::int32_t, 4>> arrived;
    std::set<std::uint32_t> towns, nations;
    for (std::uint32_t day = 0; day < 730; ++day) {
        for (std::uint32_t t = 0; t < 256; ++t) {
            ASSERT_NO_THROW(g_GameFlow.Tick(t % 8 == 7)) << "day " << day;
            if (t % 16 != 0)
                continue;
            for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle())) {
                if (k->Type != CONVOY_TRANSPORT || k->State != SHIPSTATE_TOWN ||
                    arrived.count(k->GetHandle().GetValue()) != 0)
                    continue;
                arrived[k->GetHandle().GetValue()] = {k->Goods[16], k->Goods[17], k->Goods[18], k->Goods[19]};
                towns.insert(k->Town.GetValue());
                nations.insert(k->Nation);
            }
        }
    }
    std::array<std::int64_t, 4> sum = {};
    for (const auto& [handle, cargo] : arrived)
        for (int i = 0; i < 4; ++i)
            sum[std::size_t(i)] += cargo[std::size_t(i)];
    std::printf(
        "supply convoys arrived %zu in %zu towns of %zu nations: spices %lld, wine %lld, tools %lld, settlers %lld\n",
        arrived.size(), towns.size(), nations.size(), static_cast<long long>(sum[0]), static_cast<long long>(sum[1]),
        static_cast<long long>(sum[2]), static_cast<long long>(sum[3]));
    EXPECT_GT(arrived.size(), 100u) << "every town is supplied a few times a year";
    EXPECT_GT(towns.size(), 40u);
    EXPECT_EQ(nations.size(), 4u);
    EXPECT_GT(sum[0], 0) << "spices";
    EXPECT_GT(sum[1], 0) << "wine";
    EXPECT_GT(sum[2], 0) << "tools";
    EXPECT_GT(sum[3], 0) << "settlers";
}

TEST_F(NewGame, FoundingATownOfTheNationsSlots)
{
    g_GameFlow.preRunLength = 0;
    g_GameFlow.StartNewGame();
    const CNation* nation = g_Welt.GetNation(1);
    ASSERT_NE(nation, nullptr);
    unsigned slot = 255;
    for (unsigned k = 0; k < 4 && slot == 255; ++k)
        if (nation->GetNewTownSlot(k) != CNation::kNoSlot)
            slot = nation->GetNewTownSlot(k);
    ASSERT_NE(slot, 255u) << "the demo sites give every nation a new-town slot";
    EXPECT_GE(slot, 60u);
    // Not a slot of this nation, or no nation: nothing is founded.
    const unsigned towns = CountTowns();
    std::vector<CStadtHandle> announced;
    struct SHeard {
        sigc::connection c;
        ~SHeard() { c.disconnect(); }
    } heard{TownAddedSignal.connect([&announced](CStadtHandle t) { announced.push_back(t); })};
    EXPECT_TRUE(FoundTown(slot, 4).IsEmpty());
    EXPECT_TRUE(FoundTown(59, 1).IsEmpty());
    EXPECT_EQ(CountTowns(), towns);
    EXPECT_TRUE(announced.empty()) << "a refused founding announces nothing";

    // Another slot whose approach point has come into use meanwhile is emptied with the founding;
    // the slots still free stay.
    std::uint8_t before[4], expected[4];
    for (unsigned k = 0; k < 4; ++k)
        expected[k] = before[k] = nation->GetNewTownSlot(k);
    unsigned stale = 4;
    for (unsigned k = 0; k < 4; ++k) {
        if (before[k] == slot)
            expected[k] = CNation::kNoSlot;
        else if (before[k] != CNation::kNoSlot && stale == 4)
            stale = k;
    }
    ASSERT_LT(stale, 4u) << "the demo sites give the nation a second new-town slot";
    CSchatzPosTable::Of(CSchatzPosTable::TOWN_APPROACH).AddUse(before[stale]);
    expected[stale] = CNation::kNoSlot;

    const CStadtHandle founded = FoundTown(slot, 1);
    const CStadt* town = g_Towns.Get(founded);
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(CountTowns(), towns + 1);
    EXPECT_NE(town->GetFlags() & TOWN_PLAYER_TOWN, 0u);
    EXPECT_TRUE(town->HasLicence());
    EXPECT_EQ(announced, std::vector<CStadtHandle>{founded}) << "the sea map hears of the new town";
    for (unsigned k = 0; k < 4; ++k)
        EXPECT_EQ(nation->GetNewTownSlot(k), expected[k]) << k;
    // The slot is used up: a second founding there is refused.
    EXPECT_TRUE(FoundTown(slot, 1).IsEmpty());
}

}  // namespace
