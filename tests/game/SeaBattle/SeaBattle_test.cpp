#include "SeaBattle/CParticleEffects.h"
#include "SeaBattle/CPlacementGrid.h"
#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipCollider.h"
#include "SeaBattle/CShipCourse.h"
#include "SeaBattle/CTacticsPlanner.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Support/CArchiveManager.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/SavegamePacking.h"
#include "services/CSfxManager.h"
#include "services/CTM2ExtLoader.h"
#include "services/CTM2Extension.h"
#include "support/BattleWorld.h"
#include "support/DataFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace NBattleWorld;

namespace {

// The constants read from an ini text in "Data/BattleConst.ini" of a folder of its own.
struct Constants : ::testing::Test {
    NTestSupport::CTempFolder folder{"battleconst"};
    std::unique_ptr<NVelLib::CArchiveManager> archives;
    NVelLib::CArchiveManager* previous = nullptr;

    void SetUp() override
    {
        std::filesystem::create_directories(folder.Path() / "Data");
        previous = NVelLib::g_pArchiveMgr;
        Mount();
    }
    // The folder as the game's data, as it stands now.
    void Mount()
    {
        archives = std::make_unique<NVelLib::CArchiveManager>();
        ASSERT_TRUE(archives->AddArchive(folder.Path().string().c_str()));
        NVelLib::g_pArchiveMgr = archives.get();
    }
    void TearDown() override
    {
        NVelLib::g_pArchiveMgr = previous;
        CBattleConst::Reset();
    }
    void Load(const std::string& text)
    {
        std::ofstream(folder.Path() / "Data" / "BattleConst.ini") << text;
        Mount();
        CBattleConst::Load();
    }
};

TEST_F(Constants, WithoutTheFileEveryValueIsItsDefault)
{
    CBattleConst::Load();
    const CBattleConst::SBattle& b = CBattleConst::Battle();
    EXPECT_EQ(b.msecTS, 25u);
    EXPECT_EQ(b.selSteps, 400u);
    EXPECT_EQ(b.finSteps, 280u);
    EXPECT_EQ(b.dload, 5000);
    EXPECT_EQ(b.denter, -150);
    EXPECT_FLOAT_EQ(b.s0, 0.005f);
    EXPECT_FLOAT_EQ(b.r[0], 25 * 0.001f * 0.00174533f);
    EXPECT_FLOAT_EQ(CBattleConst::Munition().mv[2], 14.2153f);
    EXPECT_EQ(CBattleConst::Munition().p[1], 65535);
    EXPECT_EQ(CBattleConst::Munition().hull[0], 0);
    EXPECT_EQ(CBattleConst::Munition().hull[2], 1);
}

TEST_F(Constants, EachSectionIsReadWithItsWidthsAndRefusals)
{
    struct Case {
        const char* label;
        const char* ini;
        std::function<bool()> holds;
    };
    const CBattleConst::SBattle& b = CBattleConst::Battle();
    const CBattleConst::SMunition& m = CBattleConst::Munition();
    const std::vector<Case> cases = {
        {"LogMask widened", "[BattleData]\nLogMask=100\n", [&] { return b.logMask == 127; }},
        {"LogMask 256", "[BattleData]\nLogMask=256\n", [&] { return b.logMask == 511; }},
        {"LogMask 0", "[BattleData]\nLogMask=0\n", [&] { return b.logMask == 0; }},
        {"MS3 0 stored as 1", "[Munition]\nMS3=0\n", [&] { return m.sail[5] == 1; }},
        {"MH7 read", "[Munition]\nMH7=777\n", [&] { return m.hull[9] == 777; }},
        {"P 16 bits", "[Munition]\nP1=65537\n", [&] { return m.p[2] == 1; }},
        {"Crew 8 bits", "[BRIGG]\nCrew=300\n", [] { return CBattleConst::Type(2).crew == 44; }},
        {"R0 from msecTS", "[BattleData]\nmsecTS=40\n", [&] { return std::fabs(b.r[0] - 0.0000698132f) < 1e-9f; }},
        {"msecTS 1000 kept", "[BattleData]\nmsecTS=1000\n", [&] { return b.msecTS == 1000; }},
        {"msecTS 1001 refused", "[BattleData]\nmsecTS=1001\n", [&] { return b.msecTS == 25; }},
        {"msecTS 0 refused", "[BattleData]\nmsecTS=0\n", [&] { return b.msecTS == 25; }},
        {"unparsable float kept", "[BattleData]\nEnterStr=strong\n", [&] { return b.enterStr == 1.2f; }},
        {"float with tail", "[BattleData]\nEnterStr=1.5x\n", [&] { return b.enterStr == 1.5f; }},
        {"MV 0 refused", "[Munition]\nMV2=0\n", [&] { return m.mv[2] == 14.2153f; }},
        {"MGrav negative refused", "[Munition]\nMGrav3=-1\n", [&] { return m.grav[3] == 0.18f; }},
        {"KI 0 refused", "[Munition]\nKI_m=0\n", [&] { return m.computerGunnery[1] == 90; }},
        {"Sails S0", "[Sails]\nS0=8\n", [&] { return std::fabs(b.s0 - 0.008f) < 1e-7f; }},
        {"Hull", "[Hull]\nHullFaktor2=0.25\n", [&] { return b.hullFaktor[2] == 0.25f; }},
        {"Rotation", "[Rotation]\nR3=0.5\n", [&] { return b.r[3] == 0.5f; }},
        {"Deck 16 bits", "[Deck]\nDload=70000\nDenter=-20\n", [&] { return b.dload == 4464 && b.denter == -20; }},
        {"WaterWrapper", "[WaterWrapper]\nWWBlue=0.25\n", [&] { return b.water[4] == 0.25f; }},
        {"PiratesIsland 16 bits", "[PiratesIsland]\nBootyValue=65537\n",
         [] { return CBattleConst::BootyValue() == 1; }},
        {"Heal 0 taken as 1", "[PINASSE]\nHeal=0\n", [] { return CBattleConst::Type(0).heal == 1; }},
    };
    for (const Case& c : cases) {
        Load(c.ini);
        EXPECT_TRUE(c.holds()) << c.label;
    }
}

TEST_F(Constants, AFloatKeyThatIsNoNumberKeepsTheValueTheLastReadGaveItAndAMissingOneTakesTheDefault)
{
    Load("[BattleData]\nEnterStr=2.5\n[Munition]\nMV3=4\n[AutoBattle]\nAFleeCond=0.3\n[Hull]\nHullFaktor1=0.75\n");
    ASSERT_FLOAT_EQ(CBattleConst::Battle().enterStr, 2.5f);
    Load("[BattleData]\nEnterStr=strong\n[Munition]\nMV3=fast\n[AutoBattle]\nAFleeCond=x\n");
    EXPECT_FLOAT_EQ(CBattleConst::Battle().enterStr, 2.5f);
    EXPECT_FLOAT_EQ(CBattleConst::Munition().mv[3], 4.0f);
    EXPECT_FLOAT_EQ(CBattleConst::AutoBattle().fleeCond, 0.3f);
    // The key left out of the second file is back at its default.
    EXPECT_FLOAT_EQ(CBattleConst::Battle().hullFaktor[1], 0.7f);
}

TEST_F(Constants, AReadReplacesEverythingTheLastReadSet)
{
    Load("[BattleData]\nFinSteps=7\n[Munition]\nMV4=3\n[BRIGG]\nGuns=3\n");
    ASSERT_EQ(CBattleConst::Battle().finSteps, 7u);
    Load("[Deck]\nDtower=9\n");
    EXPECT_EQ(CBattleConst::Battle().finSteps, 280u);
    EXPECT_FLOAT_EQ(CBattleConst::Munition().mv[4], 13.3351f);
    EXPECT_EQ(CBattleConst::Type(2).guns, 16);
    EXPECT_EQ(CBattleConst::Battle().dtower, 9);
}

// ---------------------------------------------------------------------------------------------

// A meeting at sea with the demo's battle constants: the player's convoy of two corvettes and a
// fluyt against a pirate's two pirate barques.
struct SeaBattleRun : ::testing::Test, CWorld {
    CConvoyHandle own, pirate;
    std::unique_ptr<NTestSupport::CDataFolder> data;
    std::uint8_t level = 0, property = 0;

    void SetUp() override
    {
        CWorld::SetUp();
        data = std::make_unique<NTestSupport::CDataFolder>();
        CBattleConst::Load();
        CSeaBattle::SetFactory(nullptr);  // the real model
        // Easy difficulty, no gunnery attribute, whatever tests before set.
        level = g_GameInfo.level;
        property = g_GameInfo.property;
        g_GameInfo.level = 0;
        g_GameInfo.property = 0;
        own = Fleet(player, CONVOY_PLAYER, {7, 7, 5}, 3)->GetHandle();
        pirate = Fleet(CHaendlerHandle(), CONVOY_PIRATE, {4, 4}, 2)->GetHandle();
        // The battle's seeds, once the fleets (and the draws their captains took) are made.
        g_Welt.GetRandom().Seed(77);
        g_GameFlow.GetRandom().Seed(78);
    }
    void TearDown() override
    {
        g_GameInfo.level = level;
        g_GameInfo.property = property;
        CWorld::TearDown();
        CBattleConst::Reset();
        data.reset();
    }

    CKonvoi* Fleet(CHaendlerHandle owner, std::uint32_t type, std::initializer_list<std::uint8_t> types, int armed)
    {
        CKonvoi* k = AtSea(owner, type, 1, armed, MapPos(500, 500), *types.begin());
        for (auto t = types.begin() + 1; t != types.end(); ++t)
            k->AddShip(CreateSchiff(CStadtHandle(), owner, *t));
        Arm(*k, armed);
        for (const CSchiffHandle h : k->Ships)
            if (CSchiff* s = h.Resolve())
                s->SetCrewDeal(std::uint8_t(CBattleConst::Type(s->GetShipType()).guns / 2),
                               std::uint8_t(CBattleConst::Type(s->GetShipType()).crew / 2), 10);
        k->RecountCrewFromShips();
        CConvoyGoods goods(*k);
        goods.AddEquipment(2, 400);
        goods.AddEquipment(3, 100);
        k->UpdateDerived();
        return k;
    }
    // The sea battle of the two fleets' meeting, once the game's first tick has set it up.
    CSeaBattle* StartSeaBattle()
    {
        const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
        g_GameFlow.Tick(true);
        return g_Battles.GetSeaBattle(battle);
    }
    // Ticks the game as a running game would, answering every question with its first button.
    int RunToEnd(CBattleHandle battle, int limit)
    {
        int n = 0;
        for (; g_Battles.GetBattle(battle) != nullptr && n < limit; ++n) {
            g_GameFlow.Tick(true);
            if (GetQuestionStore().Head() != nullptr)
                GetQuestionStore().OnNein();
        }
        return n;
    }
};

TEST_F(SeaBattleRun, AnOceanBattleRunsWithTheClockToItsEndAndTheWorldGoesOn)
{
    const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
    const std::uint32_t time = g_Welt.GetTime();
    g_GameFlow.Tick(true);
    CSeaBattle* sea = g_Battles.GetSeaBattle(battle);
    ASSERT_NE(sea, nullptr);
    EXPECT_TRUE(g_GameFlow.IsRunning());  // the clock runs on: the battle steers the player's ship
    ASSERT_NE(sea->FindControlledShip(), nullptr);
    int hits = 0;
    bool sank = false, taken = false, crewLost = false;
    std::vector<CSchiffHandle> sunk;
    std::uint32_t steps = 0;
    for (int n = 0; n < 60000 && g_Battles.GetBattle(battle) != nullptr; ++n) {
        g_GameFlow.Tick(true);
        if (GetQuestionStore().Head() != nullptr)
            GetQuestionStore().OnNein();
        if (CSeaBattle* s = g_Battles.GetSeaBattle(battle)) {
            steps = s->GetBattleStepCount();
            hits = 0;
            for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
                if (const CShipLocal* ship = s->GetLocal(slot)) {
                    hits += ship->motion.hullPoints < ship->motion.maxPoints ? 1 : 0;
                    if (ship->state == 5 && std::find(sunk.begin(), sunk.end(), ship->ship) == sunk.end())
                        sunk.push_back(ship->ship);
                    sank = sank || ship->state == 5;
                    taken = taken || ship->state == 6;
                    crewLost = crewLost || (ship->crew < 40 && ship->state != 0);
                }
        }
    }
    EXPECT_EQ(g_Battles.GetBattle(battle), nullptr) << "after " << steps << " steps";
    EXPECT_GT(steps, 100u);
    EXPECT_GT(hits, 0);
    // The computer's ships fight by their tactics: they board, or flee when beaten, as often as
    // they are sunk.
    EXPECT_TRUE(sank || taken);
    EXPECT_TRUE(crewLost);
    // The sunk ships left their convoys and the world; a convoy that kept ships left the battle.
    for (const CSchiffHandle h : sunk) {
        EXPECT_EQ(h.Resolve(), nullptr);
    }
    for (const CConvoyHandle h : {own, pirate})
        if (const CKonvoi* k = h.Resolve()) {
            EXPECT_TRUE(k->Battle.IsEmpty());
            EXPECT_GT(k->ShipCount, 0);
        }
    EXPECT_EQ(Delivered().back(), "OnSeaBattleEnd");
    EXPECT_GT(g_Welt.GetTime(), time);  // the world moves again
}

TEST_F(SeaBattleRun, ABattleWithoutAPlayersShipToWaitForGoesOnToItsEnd)
{
    // The player's convoy has no battle ship the sea battle could steer: no freeze.
    for (const CSchiffHandle h : own.Resolve()->Ships)
        if (CSchiff* s = h.Resolve())
            s->SetBattleShipFlag(false);
    const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
    const int ticks = RunToEnd(battle, 20000);
    EXPECT_EQ(g_Battles.GetBattle(battle), nullptr);
    EXPECT_LT(ticks, 20000);
}

// Orders of the view: course, sails, munition, fire by side, boarding.
TEST_F(SeaBattleRun, ThePlayersShipTakesOrders)
{
    const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
    g_GameFlow.Tick(true);
    CSeaBattle* sea = g_Battles.GetSeaBattle(battle);
    ASSERT_NE(sea, nullptr);
    sea->SetHelmsman(false);
    auto* steered = static_cast<CShipLocal*>(sea->FindControlledShip());
    ASSERT_NE(steered, nullptr);
    sea->SetPlayerShipTarget(steered->motion.x + 1000, steered->motion.y);
    EXPECT_NEAR(steered->course.heading, 1.5707964f, 1e-4f);
    sea->SetPlayerSails(0.5f);
    EXPECT_FLOAT_EQ(steered->motion.wantedSail, 0.5f);
    sea->SetPlayerMunition(3);
    EXPECT_EQ(steered->deck.munition, 3);
    EXPECT_FALSE(sea->FirePlayerSide(2));
    for (int i = 0; i < 5; ++i)
        sea->Step();
    sea->OrderPlayerSide(1);
    EXPECT_TRUE(steered->IsPreparedToBoard());
    EXPECT_EQ(steered->deck.timer[0], 150);
    sea->OrderPlayerSide(0);
    EXPECT_EQ(steered->deck.munition, 2);  // chosen again by the stock: no chain shot, solid shot
}

std::vector<std::uint8_t> Saved(const CSeaBattle& sea)
{
    CMemStream measure;
    sea.Write(measure);
    std::vector<std::uint8_t> bytes(measure.GetPosition());
    CMemStream out(bytes.data(), std::uint32_t(bytes.size()));
    sea.Write(out);
    return bytes;
}

// The fates a battle leaves: every ship's hull, crew and state, and the steps run.
std::string Fates(const CSeaBattle& sea)
{
    std::string text = std::to_string(sea.GetBattleStepCount()) + "/" + std::to_string(sea.GetWinner());
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
        if (const CShipLocal* s = sea.GetLocal(slot))
            text += " " + std::to_string(s->state) + ":" + std::to_string(s->motion.hullPoints) + ":" +
                    std::to_string(s->crew) + ":" + std::to_string(s->deck.IntactOnSide(0));
    return text;
}

// Steps a sea battle directly to its end (at most n steps).
void StepToEnd(CSeaBattle& sea, int n)
{
    for (int i = 0; i < n && !sea.Step(); ++i) {
    }
}

// The world as a battle leaves it: the ship records, the convoys' stocks and both generators.
struct SWorldState {
    std::vector<std::vector<std::uint8_t>> records;
    std::vector<CSchiff*> ships;
    std::int16_t arms[2][CConvoy::ARMS] = {};
    std::uint16_t crew[2] = {};
    CRandom world, general;

    void Take(const CConvoyHandle (&sides)[2])
    {
        records.clear();
        ships.clear();
        for (int i = 0; i < 2; ++i) {
            CKonvoi* k = sides[i].Resolve();
            std::copy(std::begin(k->Arms), std::end(k->Arms), arms[i]);
            crew[i] = k->Crew;
            for (const CSchiffHandle h : k->Ships)
                if (CSchiff* s = h.Resolve()) {
                    ships.push_back(s);
                    CMemStream m;
                    s->MemoryWrite(m);
                    records.emplace_back(m.GetPosition());
                    CMemStream o(records.back().data(), std::uint32_t(records.back().size()));
                    s->MemoryWrite(o);
                }
        }
        world = g_Welt.GetRandom();
        general = g_GameFlow.GetRandom();
    }
    void Restore(const CConvoyHandle (&sides)[2]) const
    {
        for (std::size_t i = 0; i < ships.size(); ++i) {
            CMemStream in(const_cast<std::uint8_t*>(records[i].data()), std::uint32_t(records[i].size()));
            ships[i]->MemoryRead(in, CGameFlow::SAVE_VERSION);
        }
        for (int i = 0; i < 2; ++i) {
            std::copy(std::begin(arms[i]), std::end(arms[i]), sides[i].Resolve()->Arms);
            sides[i].Resolve()->Crew = crew[i];
        }
        g_Welt.GetRandom() = world;
        g_GameFlow.GetRandom() = general;
    }
};

std::string RunLoaded(const std::vector<std::uint8_t>& saved)
{
    auto loaded = std::make_unique<CSeaBattle>();
    CMemStream in(const_cast<std::uint8_t*>(saved.data()), std::uint32_t(saved.size()));
    loaded->Read(in, CGameFlow::SAVE_VERSION);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(Saved(*loaded), saved);  // save -> load -> save
    StepToEnd(*loaded, 40000);
    return Fates(*loaded);
}

TEST_F(SeaBattleRun, TheSameSeedRunsTheSameBattleAndASaveGoesOnToTheSameEnd)
{
    CSeaBattle* sea = StartSeaBattle();
    ASSERT_NE(sea, nullptr);
    const CConvoyHandle sides[2] = {own, pirate};
    SWorldState start, middle;
    start.Take(sides);
    const std::vector<std::uint8_t> atStart = Saved(*sea);
    for (int i = 0; i < 1500; ++i)
        sea->Step();
    middle.Take(sides);
    const std::vector<std::uint8_t> saved = Saved(*sea);
    StepToEnd(*sea, 40000);
    const std::string first = Fates(*sea);
    EXPECT_NE(first.find(' '), std::string::npos);

    // The same battle again from its start, and twice from the save in its middle.
    start.Restore(sides);
    EXPECT_EQ(RunLoaded(atStart), first);
    middle.Restore(sides);
    const std::string fromSave = RunLoaded(saved);
    middle.Restore(sides);
    EXPECT_EQ(RunLoaded(saved), fromSave);
    EXPECT_EQ(fromSave, first);
}

// A battle saved at several points of its course, each loaded into a fresh battle, goes on to
// the end the unsaved battle reached: every ship's record in the battle (state, hull, crew,
// guns, sunk or boarded), the balls, the step count, and what the ship records and convoys keep.
TEST_F(SeaBattleRun, ABattleSavedAtAnyPointGoesOnToTheEndItWouldHaveHad)
{
    CSeaBattle* sea = StartSeaBattle();
    ASSERT_NE(sea, nullptr);
    const CConvoyHandle sides[2] = {own, pirate};
    struct Point {
        std::string label;
        SWorldState world;
        std::vector<std::uint8_t> saved;
    };
    std::vector<Point> points;
    const auto take = [&](const char* label) {
        for (const Point& p : points)
            if (p.label == label)
                return;
        points.push_back({label, {}, Saved(*sea)});
        points.back().world.Take(sides);
    };
    const auto midVolley = [&] {
        for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
            if (const CShipLocal* s = sea->GetLocal(slot); s != nullptr && s->deck.nextCannon[0] != 255)
                return sea->Bullets().GetCount() > 0;
        return false;
    };
    std::uint8_t wind = sea->GetWindDirection();
    bool over = false;
    for (int n = 0; n < 40000 && !over; ++n) {
        if (n == 3)
            take("early");
        if (n > 300 && sea->GetWindDirection() != wind)
            take("the wind turns past a direction");
        if (midVolley())
            take("mid-volley, balls in flight");
        if (sea->GetWinner() != 255)
            take("the end phase");
        wind = sea->GetWindDirection();
        over = sea->Step();
    }
    ASSERT_TRUE(over);
    ASSERT_EQ(points.size(), 4u);
    SWorldState end;
    end.Take(sides);
    const std::vector<std::uint8_t> last = Saved(*sea);
    const std::string fates = Fates(*sea);
    // A ship was taken by boarding and crews were lost: the end says something.
    EXPECT_NE(fates.find(" 6:"), std::string::npos) << fates;
    for (const Point& p : points) {
        p.world.Restore(sides);
        CSeaBattle loaded;
        CMemStream in(p.saved.data(), std::uint32_t(p.saved.size()));
        loaded.Read(in, CGameFlow::SAVE_VERSION);
        EXPECT_EQ(in.GetRemaining(), 0u) << p.label;
        EXPECT_EQ(Saved(loaded), p.saved) << p.label;
        StepToEnd(loaded, 40000);
        EXPECT_EQ(Fates(loaded), fates) << p.label;
        EXPECT_EQ(Saved(loaded), last) << p.label;
        SWorldState after;
        after.Take(sides);
        EXPECT_EQ(after.records, end.records) << p.label;
        EXPECT_EQ(std::memcmp(after.arms, end.arms, sizeof end.arms), 0) << p.label;
        EXPECT_EQ(after.crew[0], end.crew[0]) << p.label;
        EXPECT_EQ(after.crew[1], end.crew[1]) << p.label;
    }
}

// The running game's way: no save is offered while a sea battle is fought, but a load begun in
// it writes the running game first and reads it back when the savegame is refused. The game
// read back plays the battle to the end of the game never saved: its last step's ships, balls
// and counters; and the game put back by the refused load ends as the whole game never read
// back, down to the fleets' morale after their losses.
TEST_F(SeaBattleRun, AGameReadBackDuringItsSeaBattleEndsTheBattleAlike)
{
    const auto saveGame = [] { return WriteTwoPass([](CMemStream& s) { g_GameFlow.WriteGame(s); }); };
    // Into the fight, with balls in flight.
    const auto toTheFight = [&] {
        const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
        RunToEnd(battle, 1200);
        for (int n = 0; n < 3000 && g_Battles.GetSeaBattle(battle) != nullptr &&
                        g_Battles.GetSeaBattle(battle)->Bullets().GetCount() == 0;
             ++n)
            RunToEnd(battle, 1);
        EXPECT_NE(g_Battles.GetSeaBattle(battle), nullptr);
        EXPECT_FALSE(g_Welt.IsSavingAllowed());
        return battle;
    };
    // A damaged savegame is refused and the running game, in its battle, is read back.
    const auto refusedLoad = [&](const std::vector<std::uint8_t>& saved) {
        std::vector<std::uint8_t> damaged(saved.begin(), saved.begin() + std::ptrdiff_t(saved.size() / 2));
        std::vector<std::uint8_t> packedDamage(damaged.size() + 4);
        packedDamage.resize(CompressSavegame(damaged.data(), packedDamage.data(), std::uint32_t(damaged.size())));
        EXPECT_FALSE(g_GameFlow.LoadGameFromBytes(packedDamage.data(), packedDamage.size()));
        EXPECT_EQ(saveGame(), saved);
    };
    // Plays on until the battle is over: its ships' last fates, its last block and the whole game.
    struct SEnd {
        std::string fates;
        std::vector<std::uint8_t> last, game;
    };
    const auto playOut = [&](CBattleHandle battle) {
        SEnd end;
        for (int n = 0; n < 60000 && g_Battles.GetBattle(battle) != nullptr; ++n) {
            if (const CSeaBattle* sea = g_Battles.GetSeaBattle(battle)) {
                end.fates = Fates(*sea);
                end.last = Saved(*sea);
            }
            g_GameFlow.Tick(true);
            if (GetQuestionStore().Head() != nullptr)
                GetQuestionStore().OnNein();
        }
        EXPECT_EQ(g_Battles.GetBattle(battle), nullptr);
        end.game = saveGame();
        return end;
    };
    const auto firstDifference = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        const auto [at, other] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        return std::size_t(at - a.begin());
    };

    const CBattleHandle battle = toTheFight();
    ASSERT_GT(g_Battles.GetSeaBattle(battle)->Bullets().GetCount(), 0u);
    const std::vector<std::uint8_t> saved = saveGame();
    std::vector<std::uint8_t> packed;
    ASSERT_TRUE(g_GameFlow.PackGame(packed));
    // The generators are the process's, not the game's: a load leaves them where they stand.
    const CRandom world = g_Welt.GetRandom(), general = g_GameFlow.GetRandom();
    const SEnd unsaved = playOut(battle);
    EXPECT_NE(unsaved.fates.find(' '), std::string::npos);

    // Loaded from its bytes, then put back by a refused load: the battle ends alike. (The
    // battle's ship entries are not in a savegame, which is never written during the battle.)
    ASSERT_TRUE(g_GameFlow.LoadGameFromBytes(packed.data(), packed.size()));
    g_Welt.GetRandom() = world;
    g_GameFlow.GetRandom() = general;
    ASSERT_NE(g_Battles.GetSeaBattle(battle), nullptr);
    EXPECT_EQ(saveGame(), saved);
    refusedLoad(saved);
    const SEnd loaded = playOut(battle);
    EXPECT_EQ(loaded.fates, unsaved.fates);
    EXPECT_TRUE(loaded.last == unsaved.last);

    // The same game made again, once played through and once put back by a refused load in
    // the same moment of its battle: the whole game after the battle's end is the same.
    const auto again = [&](bool putBack) {
        TearDown();
        SetUp();
        const CBattleHandle fight = toTheFight();
        if (putBack)
            refusedLoad(saveGame());
        return playOut(fight);
    };
    const SEnd played = again(false);
    const SEnd putBack = again(true);
    EXPECT_EQ(putBack.fates, played.fates);
    EXPECT_TRUE(putBack.last == played.last);
    ASSERT_EQ(putBack.game.size(), played.game.size());
    EXPECT_EQ(firstDifference(putBack.game, played.game), played.game.size());
}

// What a view does with the balls' events: smoke at a shot, a splash, a strike's explosion or
// shreds of sail, each through the effects of the open scene.
struct EffectsOfAView : IBallEvents {
    void OnBattleStep() override {}
    void OnTowerDamage(std::uint8_t, std::uint8_t, float) override {}
    void OnShot(const SVec3& from, std::uint8_t) override
    {
        CParticleEffects::Spawn(from, CParticleEffects::SMOKE, 1.5f);
    }
    void OnSplash(const SVec3& at) override { CParticleEffects::Spawn(at, CParticleEffects::SPLASH, 1.0f); }
    void OnCoastHit(const SVec3& at) override
    {
        CParticleEffects::Spawn(at, CParticleEffects::CHIMNEY, 1.0f);
        CParticleEffects::Spawn(at, CParticleEffects::COAST_HIT, 1.0f);
    }
    void OnStrike(const SVec3& at, std::uint8_t, bool hull) override
    {
        ++strikes;
        CParticleEffects::SpawnStrike(at, hull);
    }
    void OnTrail(const SVec3& at, bool rocket) override { CParticleEffects::SpawnTrail(at, rocket); }
    int strikes = 0;
};

// The effects pick their variants without touching the world's generator: a battle shown with
// its splashes and strikes ends as the same battle not shown, and so does the whole game.
TEST_F(SeaBattleRun, ABattleShownWithItsEffectsEndsAsTheSameBattleNotShown)
{
    const auto play = [&](bool shown) {
        EffectsOfAView view;
        if (shown)
            CParticleEffects::Create(nullptr);
        const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
        g_GameFlow.Tick(true);
        CSeaBattle* sea = g_Battles.GetSeaBattle(battle);
        EXPECT_NE(sea, nullptr);
        if (sea != nullptr && shown)
            sea->Bullets().SetEvents(&view);
        std::string fates;
        for (int n = 0; n < 60000 && g_Battles.GetBattle(battle) != nullptr; ++n) {
            if (const CSeaBattle* s = g_Battles.GetSeaBattle(battle))
                fates = Fates(*s);
            g_GameFlow.Tick(true);
            if (GetQuestionStore().Head() != nullptr)
                GetQuestionStore().OnNein();
        }
        EXPECT_EQ(g_Battles.GetBattle(battle), nullptr);
        EXPECT_EQ(shown, view.strikes > 0);
        CParticleEffects::Destroy();
        return std::pair{fates, WriteTwoPass([](CMemStream& s) { g_GameFlow.WriteGame(s); })};
    };
    const auto unshown = play(false);
    EXPECT_NE(unshown.first.find(' '), std::string::npos);
    TearDown();
    SetUp();
    const auto shown = play(true);
    EXPECT_EQ(shown.first, unshown.first);
    EXPECT_TRUE(shown.second == unshown.second);
}

TEST_F(SeaBattleRun, ASaveWithBadIndexesIsRefused)
{
    CSeaBattle* sea = StartSeaBattle();
    ASSERT_NE(sea, nullptr);
    std::vector<std::uint8_t> saved = Saved(*sea);
    const std::size_t rocks = 60 + 1 + 2 + 1;
    const std::size_t firstShip = rocks + 64 + 1;
    struct Case {
        const char* label;
        std::size_t at;
        std::uint8_t value;
    };
    // The first ship's tactical memory follows its base, motion and deck; then its course.
    CShipLocal& first = *sea->GetLocal(0);
    const std::size_t memory = firstShip + 2 + WriteTwoPass([&](CMemStream& m) {
                                                   CFieldWriter v(m);
                                                   first.BaseFields(v);
                                                   first.motion.Fields(v);
                                                   first.deck.Fields(v);
                                               }).size();
    const std::size_t course = memory + 1 + (first.memory.IsClear() ? 0 : 256);
    for (const Case& c : std::vector<Case>{{"coast holder", 60, 1},
                                           {"rock count", rocks + 64, 9},
                                           {"presence", firstShip, 2},
                                           {"slot", firstShip + 1, 3},
                                           {"ship type", firstShip + 2 + 12, 18},
                                           {"memory flag", memory, 2},
                                           {"course target", course + 4, 15},
                                           {"course point kind", course + 5, 5}}) {
        std::vector<std::uint8_t> bad = saved;
        bad[c.at] = c.value;
        CSeaBattle other;
        CMemStream in(bad.data(), std::uint32_t(bad.size()));
        EXPECT_THROW(other.Read(in, CGameFlow::SAVE_VERSION), CLoadExeption) << c.label;
    }
    std::vector<std::uint8_t> shortened(saved.begin(), saved.end() - 1);
    CSeaBattle other;
    CMemStream in(shortened.data(), std::uint32_t(shortened.size()));
    EXPECT_THROW(other.Read(in, CGameFlow::SAVE_VERSION), CLoadExeption);
}

// The running part after the block's fixed form: each value it refuses, tried at its limit.
TEST_F(SeaBattleRun, TheRunningPartOfASaveRefusesValuesNoBattleHolds)
{
    CSeaBattle* sea = StartSeaBattle();
    ASSERT_NE(sea, nullptr);
    for (int i = 0; i < 5000 && sea->Bullets().GetCount() == 0; ++i)
        sea->Step();
    const std::uint32_t balls = sea->Bullets().GetCount();
    ASSERT_GT(balls, 0u);
    int ships = 0;
    while (ships < CSeaBattle::SLOTS && sea->GetLocal(std::uint8_t(ships)) != nullptr)
        ++ships;
    const std::vector<std::uint8_t> saved = Saved(*sea);
    // mark, wind angle, drift, selection timer, end counter, quiet steps, tower activity, end
    // kind, flags; per ship wanted sail, sails on, wait counter; per ball its frame timer.
    const std::size_t running = saved.size() - CSeaBattle::RUNNING_BYTES -
                                CSeaBattle::RUNNING_SHIP_BYTES * std::size_t(ships) -
                                CSeaBattle::RUNNING_BALL_BYTES * balls;
    const std::size_t ship = running + CSeaBattle::RUNNING_BYTES;
    const std::size_t ball = ship + CSeaBattle::RUNNING_SHIP_BYTES * std::size_t(ships);
    struct Case {
        const char* label;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        bool refused;
    };
    const auto f32 = [](float f) {
        const std::uint32_t u = std::bit_cast<std::uint32_t>(f);
        return std::vector<std::uint8_t>{std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16),
                                         std::uint8_t(u >> 24)};
    };
    const auto u32 = [](std::uint32_t u) {
        return std::vector<std::uint8_t>{std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16),
                                         std::uint8_t(u >> 24)};
    };
    for (const Case& c :
         std::vector<Case>{{"wind angle at the limit", running + 4, f32(65536.0f), true},
                           {"wind angle just inside", running + 4, f32(std::nextafter(65536.0f, 0.0f)), false},
                           {"wind angle below the limit", running + 4, f32(-65536.0f), true},
                           {"wind angle no number", running + 4, f32(std::nanf("")), true},
                           {"tower activity of a 16th slot", running + 22, u32(1u << 15), true},
                           {"tower activity of all 15 slots", running + 22, u32((1u << 15) - 1), false},
                           {"end kind", running + 26, {2}, true},
                           {"end kind of a scene", running + 26, {1}, false},
                           {"flags", running + 27, {4}, true},
                           {"both flags", running + 27, {3}, false},
                           {"wanted sail above full", ship, f32(std::nextafter(1.0f, 2.0f)), true},
                           {"wanted sail full", ship, f32(1.0f), false},
                           {"wanted sail below none", ship, f32(-std::numeric_limits<float>::denorm_min()), true},
                           {"wanted sail none", ship, f32(0.0f), false},
                           {"sails on between", ship + 4, f32(0.5f), true},
                           {"sails on beyond unset", ship + 4, f32(3.0f), true},
                           {"sails on unset", ship + 4, f32(2.0f), false},
                           {"frame timer", ball, {4}, true},
                           {"frame timer last", ball, {3}, false}}) {
        std::vector<std::uint8_t> bad = saved;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + std::ptrdiff_t(c.at));
        CSeaBattle other;
        CMemStream in(bad.data(), std::uint32_t(bad.size()));
        if (c.refused) {
            EXPECT_THROW(other.Read(in, CGameFlow::SAVE_VERSION), CLoadExeption) << c.label;
        } else {
            EXPECT_NO_THROW(other.Read(in, CGameFlow::SAVE_VERSION)) << c.label;
            EXPECT_EQ(Saved(other), bad) << c.label;
        }
    }
    // Without its mark, or in a save older than the running part, the record ends with the fixed
    // form and the wind starts from its direction byte; the rest is the next record's.
    std::vector<std::uint8_t> unmarked = saved;
    unmarked[running] ^= 1;
    const auto fixedFormOnly = [&](const std::vector<std::uint8_t>& bytes, std::uint32_t version) {
        CSeaBattle other;
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        other.Read(in, version);
        EXPECT_EQ(in.GetRemaining(), saved.size() - running) << version;
        EXPECT_FLOAT_EQ(other.GetWindAngle(), float(other.GetWindDirection()) * 2.0f * 3.14159265f / 256.0f);
        EXPECT_TRUE(other.IsPlanRequested());
    };
    fixedFormOnly(unmarked, CGameFlow::SAVE_VERSION);
    fixedFormOnly(saved, CGameFlow::SAVE_VERSION - 1);
}

// ---------------------------------------------------------------------------------------------
// The computer's tactics.

TEST(DangerMap, MarksSpreadAFallingShareAndBlocksOverwrite)
{
    CDangerMap map;
    EXPECT_TRUE(map.IsClear());
    map.Mark(10, 4, 4);
    EXPECT_FALSE(map.IsClear());
    const std::uint8_t spread[9] = {1, 2, 3, 4, 4, 4, 3, 2, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(map.Cell(std::uint8_t(6 + i)), spread[i]) << 6 + i;
    EXPECT_EQ(map.Cell(5), 0);
    EXPECT_EQ(map.Cell(15), 0);
    // Rising: a neighbour above the cell before any fall; a zero neighbour never rises.
    EXPECT_TRUE(map.StarboardRising(7));
    EXPECT_FALSE(map.PortRising(7));
    EXPECT_FALSE(map.StarboardRising(11));
    EXPECT_FALSE(map.StarboardRising(20));
    map.Mark(10, 200, 0);
    map.Mark(10, 200, 0);
    EXPECT_EQ(map.Cell(10), 255);  // saturates
    // Blocks wrap round heading byte 0.
    map.Block(0, 3);
    const std::uint8_t at[5] = {254, 255, 0, 1, 2};
    const std::uint8_t value[5] = {253, 254, 255, 254, 253};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(map.Cell(at[i]), value[i]);
    map.Clear();
    EXPECT_TRUE(map.IsClear());
    EXPECT_EQ(map.Cell(10), 0);
}

TEST(DangerMap, BendTurnsTheWantedHeadingToTheFirstFreeDirection)
{
    const auto byte = [](int b) { return float(b) * 2.0f * 3.14159265f / 256.0f; };
    CDangerMap map;
    float h = byte(64);
    map.Bend(h, 64);
    EXPECT_FLOAT_EQ(h, byte(64));  // a clear map leaves it
    // Heading into a blocked edge: out along the falling cells to the first free one.
    map.Block(64, 20);
    h = byte(64);
    map.Bend(h, 64);
    EXPECT_FLOAT_EQ(h, byte(84));
    // A free current heading walks towards the wanted one up to the danger.
    map.Clear();
    map.Block(100, 5);
    h = byte(110);
    map.Bend(h, 90);
    EXPECT_FLOAT_EQ(h, byte(95));
    // Nothing in the way: the wanted heading is reached.
    h = byte(80);
    map.Bend(h, 70);
    EXPECT_FLOAT_EQ(h, byte(80));
}

TEST(DangerMap, TheSaveHoldsTheCellsOnlyWhenMarked)
{
    const auto saved = [](CDangerMap& map) {
        return WriteTwoPass([&](CMemStream& s) {
            CFieldWriter v(s);
            map.Fields(v);
        });
    };
    CDangerMap map;
    EXPECT_EQ(saved(map).size(), 1u);
    map.Mark(3, 9, 2);
    std::vector<std::uint8_t> bytes = saved(map);
    ASSERT_EQ(bytes.size(), 257u);
    CDangerMap back;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    CFieldReader r(in, CGameFlow::SAVE_VERSION);
    back.Fields(r);
    EXPECT_EQ(back.Cell(3), 9);
    EXPECT_EQ(saved(back), bytes);
    bytes[0] = 2;
    CMemStream bad(bytes.data(), std::uint32_t(bytes.size()));
    CFieldReader rb(bad, CGameFlow::SAVE_VERSION);
    EXPECT_THROW(back.Fields(rb), CLoadExeption);
}

TEST(TacticsPlanner, TheMunitionTableAndTheRingOfPlaces)
{
    std::string table;
    for (std::uint32_t i = 0; i < 64; ++i)
        table += char('0' + CTacticsPlanner::MunitionTable(i));
    EXPECT_EQ(table, "2222222222222224222222222222222433333333333333332222222424442444");
    std::uint8_t k = 0;
    std::string ring;
    for (int i = 0; i < 5; ++i) {
        ring += char('0' + k);
        EXPECT_EQ(CTacticsPlanner::PreviousPlace(CTacticsPlanner::NextPlace(k)), k);
        k = CTacticsPlanner::NextPlace(k);
    }
    EXPECT_EQ(ring, "02431");
    EXPECT_EQ(k, 0);
}

// A sea battle of a fleet against one ship of the player, stepped once.
struct SeaTactics : SeaBattleRun {
    CSeaBattle* sea = nullptr;
    CShipLocal* slots[CSeaBattle::SLOTS] = {};
    CShipLocal* steered = nullptr;

    void Start(std::initializer_list<std::uint8_t> pirates)
    {
        const CConvoyHandle one = Fleet(player, CONVOY_PLAYER, {7}, 1)->GetHandle();
        const CConvoyHandle many = Fleet(CHaendlerHandle(), CONVOY_PIRATE, pirates, int(pirates.size()))->GetHandle();
        const CBattleHandle battle = NewShipBattle(one, many, CBattleHandle());
        g_GameFlow.Tick(true);
        sea = g_Battles.GetSeaBattle(battle);
        ASSERT_NE(sea, nullptr);
        sea->SetHelmsman(false);
        for (std::uint8_t i = 0; i < CSeaBattle::SLOTS; ++i)
            slots[i] = sea->GetLocal(i);
        steered = static_cast<CShipLocal*>(sea->FindControlledShip());
        ASSERT_NE(steered, nullptr);
    }
    std::vector<CShipLocal*> Computers() const
    {
        std::vector<CShipLocal*> list;
        for (CShipLocal* s : slots)
            if (s != nullptr && !s->IsPlayers())
                list.push_back(s);
        return list;
    }
};

TEST_F(SeaTactics, AFleetAgainstOneShipTargetsItAndTakesPlacesRoundIt)
{
    Start({4, 4, 4});
    CTacticsPlanner planner;
    planner.FullPlan(slots, 0);
    EXPECT_TRUE(planner.Fights());
    EXPECT_EQ(planner.PlayerCount(), 1);
    ASSERT_EQ(planner.ComputerCount(), 3);
    std::set<int> places;
    for (CShipLocal* s : Computers()) {
        EXPECT_EQ(s->course.targetSlot, steered->GetSlot());
        EXPECT_EQ(s->state, 19);
        EXPECT_EQ(s->flags2 & CShipBase::TACTICS_MARK, 0);  // three attackers do not stand off
        EXPECT_GE(s->deck.munition, 2);
        places.insert(s->course.pointKind);
    }
    EXPECT_EQ(places.size(), 3u);  // three different places round the target
}

TEST_F(SeaTactics, SixAttackersGetNoPlacesAndKeepTheirTargets)
{
    Start({4, 4, 4, 4, 4, 4});
    CTacticsPlanner planner;
    planner.FullPlan(slots, 0);
    for (CShipLocal* s : Computers())
        s->course.pointKind = 3;
    planner.LightPlan(slots);
    ASSERT_EQ(planner.ComputerCount(), 6);
    for (CShipLocal* s : Computers()) {
        EXPECT_EQ(s->course.targetSlot, steered->GetSlot());
        EXPECT_EQ(s->course.pointKind, 3);
    }
}

TEST_F(SeaTactics, AFleetWithoutCannonsFightsTheFirstStepsAndThenFlees)
{
    Start({4, 4});
    std::vector<CShipLocal*> computers = Computers();
    for (CShipLocal* s : computers)
        for (std::uint8_t side = 0; side < 2; ++side)
            while (s->deck.DestroyNearestCannon({0, 0, 0}, side)) {
            }
    computers.back()->state = 13;  // one holds back: the sides are compared
    const std::uint32_t first = CBattleConst::Battle().msecTS * 30;
    struct Case {
        std::uint32_t steps;
        bool fights;
    };
    for (const Case c : {Case{first - 1, true}, Case{first, false}, Case{first + 1, false}}) {
        computers.front()->state = 19;
        CTacticsPlanner planner;
        planner.FullPlan(slots, c.steps);
        EXPECT_EQ(planner.Fights(), c.fights) << c.steps;
        EXPECT_EQ(computers.front()->state, c.fights ? 19 : 8) << c.steps;
        EXPECT_EQ(computers.back()->state, 13);  // holding ships are not planned
    }
}

TEST_F(SeaTactics, CoursesFleeStraightOutAndThePlayersCourseIsReached)
{
    Start({4});
    CShipLocal& pirate = *Computers().front();
    pirate.motion.SetPose(300, 4000, 1.0f);
    EXPECT_FLOAT_EQ(NShipCourse::FleeHeading(pirate), -1.5707964f);
    pirate.motion.SetPose(4000, 300, 1.0f);
    EXPECT_FLOAT_EQ(NShipCourse::FleeHeading(pirate), 3.14159265f);
    // The player's course point is cleared once the heading is within a quarter degree.
    const float h = steered->motion.heading;
    for (const float off : {0.004f, 0.0044f}) {
        steered->course.heading = h + off;
        EXPECT_FLOAT_EQ(NShipCourse::PlayerHeading(*steered), h + off);
        EXPECT_EQ(steered->course.HasHeading(), off > 0.004363323f) << off;
    }
    // Never within 110 heading steps of straight into the wind.
    const std::uint8_t wind = sea->GetWindDirection();
    const float step = 2.0f * 3.14159265f / 256.0f;
    EXPECT_EQ(HeadingByte(NShipCourse::WindRule(pirate, float(std::uint8_t(wind + 100)) * step)),
              std::uint8_t(wind + 100));
    const std::uint8_t turned = HeadingByte(NShipCourse::WindRule(pirate, float(std::uint8_t(wind + 128)) * step));
    EXPECT_TRUE(turned == std::uint8_t(wind + 110) || turned == std::uint8_t(wind - 110)) << int(turned);
}

TEST_F(SeaTactics, ATargetChangeRestartsTheAttackAndTheCounter)
{
    Start({4});
    CShipLocal& pirate = *Computers().front();
    pirate.state = 22;
    pirate.course.Take(steered->GetSlot(), 1);
    pirate.course.waitCounter = 9;
    NShipCourse::SetTarget(pirate, steered->GetSlot(), 7);  // same target, kind out of range
    EXPECT_EQ(pirate.state, 22);
    EXPECT_EQ(pirate.course.waitCounter, 9);
    EXPECT_EQ(pirate.course.pointKind, 1);
    EXPECT_FALSE(pirate.course.HasHeading());
    NShipCourse::SetTarget(pirate, CShipCourse::NO_TARGET, 2);
    EXPECT_EQ(pirate.state, 19);
    EXPECT_EQ(pirate.course.waitCounter, 0);
    EXPECT_EQ(pirate.course.pointKind, 2);
    pirate.state = 9;  // not attacking: ignored
    NShipCourse::SetTarget(pirate, steered->GetSlot(), 0);
    EXPECT_EQ(pirate.course.targetSlot, CShipCourse::NO_TARGET);
}

// Places round the field and whether a ship there changes its state; the places are offsets
// from the four edges' middles: x below 0 or above the width, y likewise.
struct SEdgeCase {
    float x, y;
    bool changes;
};

template <class F>
void ExpectStatesAtTheEdges(CShipLocal& ship, const CSeaBattle& sea, float off, float inside, std::uint8_t from,
                            std::uint8_t to, F&& act)
{
    const float w = float(sea.GetFieldWidth()), h = float(sea.GetFieldHeight());
    for (const SEdgeCase c :
         {SEdgeCase{-inside, h / 2, false}, SEdgeCase{-off, h / 2, true}, SEdgeCase{w + inside, h / 2, false},
          SEdgeCase{w + off, h / 2, true}, SEdgeCase{w / 2, -inside, false}, SEdgeCase{w / 2, -off, true},
          SEdgeCase{w / 2, h + inside, false}, SEdgeCase{w / 2, h + off, true}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        ship.state = from;
        ship.motion.SetPose(c.x, c.y, 1.0f);
        act();
        EXPECT_EQ(ship.state, c.changes ? to : from);
    }
}

// A computer's ship found outside the field, on any side, gives up and flees (state 8); on the
// edge itself it keeps its attack.
TEST_F(SeaTactics, AShipOutsideTheFieldGivesUpAndOneOnItsEdgeFightsOn)
{
    Start({4});
    CShipLocal& pirate = *Computers().front();
    ExpectStatesAtTheEdges(pirate, *sea, 0.5f, 0.0f, 19, 8, [&] { NShipCourse::AvoidEdges(pirate); });
}

// A holding ship (state 13) stays, its sails down, while it lies within three units of the field
// and flees (state 8) once it leaves that margin.
TEST_F(SeaTactics, AHoldingShipFleesOnceItLeavesTheMargin)
{
    Start({4});
    CShipLocal& pirate = *Computers().front();
    ExpectStatesAtTheEdges(pirate, *sea, 3.0f, 2.5f, 13, 8, [&] {
        pirate.Step();
        EXPECT_EQ(pirate.motion.sailSetting, 0);
    });
}

// Both fleets led by the computer (the player's by the battle's own helmsman): the pirates close
// in, take their places, turn their broadsides and fight the ocean battle to its end.
TEST_F(SeaBattleRun, TheComputersFleetFightsByItsTacticsToTheEnd)
{
    const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
    std::set<int> states;
    std::set<int> kinds;
    int ticks = 0;
    for (; ticks < 60000 && g_Battles.GetBattle(battle) != nullptr; ++ticks) {
        g_GameFlow.Tick(true);
        if (GetQuestionStore().Head() != nullptr)
            GetQuestionStore().OnNein();
        if (const CSeaBattle* sea = g_Battles.GetSeaBattle(battle)) {
            for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
                if (const CShipLocal* s = sea->GetLocal(slot); s != nullptr && !s->IsPlayers()) {
                    states.insert(s->state);
                    if (s->state >= 14 && s->state <= 26)
                        kinds.insert(s->course.pointKind);
                }
        }
    }
    EXPECT_EQ(g_Battles.GetBattle(battle), nullptr) << ticks;
    EXPECT_TRUE(states.count(19)) << "attack";
    EXPECT_TRUE(states.count(22) || states.count(23)) << "broadside";
    EXPECT_GE(kinds.size(), 2u) << "places round the target";
}

TEST_F(SeaTactics, TheDuelsResultAndTheTowersShift)
{
    Start({4});
    CShipLocal& pirate = *Computers().front();
    // The duel: the winner's boarding ships take the mark, the loser's lose their crew.
    for (CShipLocal* s : {steered, &pirate}) {
        s->state = 11;
        s->flags2 |= CShipBase::DUEL_OFFERED;
    }
    sea->ApplyDuelResult(true, true);
    EXPECT_NE(steered->flags2 & CShipBase::DUEL_POSSIBLE, 0);
    EXPECT_GT(steered->crew, 0);
    EXPECT_EQ(pirate.crew, 0);
    // A tower joins in the first free slot; only towers still marked to move are shifted.
    STowerEntry entry{1000, 2000, 3, 4};
    sea->AddShipFromRecord(entry);
    ASSERT_LT(entry.slot, CSeaBattle::SLOTS);
    CShipLocal& tower = *sea->GetLocal(entry.slot);
    EXPECT_EQ(tower.state, 12);
    EXPECT_TRUE(tower.IsTower());
    sea->ShiftTowers(10, 100);
    EXPECT_FLOAT_EQ(tower.motion.x, 1010);
    EXPECT_FLOAT_EQ(tower.motion.y, 2000 - 161.90476f);
    EXPECT_TRUE(tower.IsTower());  // still a tower without its move mark
    sea->ShiftTowers(10, 100);
    EXPECT_FLOAT_EQ(tower.motion.x, 1010);
    // A full battle takes no tower.
    for (int i = 0; i < CSeaBattle::SLOTS; ++i) {
        STowerEntry more{500, 500, 0, 0};
        sea->AddShipFromRecord(more);
    }
    STowerEntry none{500, 500, 0, 0};
    sea->AddShipFromRecord(none);
    EXPECT_EQ(none.slot, 255);
}

TEST_F(SeaTactics, ABoardingsSwordFightOfferNamesTheBattleItsAnswerFencesFor)
{
    Start({4});
    CShipLocal& pirate = *Computers().front();
    pirate.flags2 |= CShipBase::DUEL_POSSIBLE;
    while (GetQuestionStore().Head() != nullptr)
        GetQuestionStore().OnNein();
    ASSERT_TRUE(pirate.OfferDuel(steered->crew));
    const SQuestion* q = GetQuestionStore().Head();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->type, 36);
    // No buccaneer takes part: the plain offer, its first value the boarding's battle, which
    // the popup's answer hands to the duel.
    EXPECT_EQ(q->handle, CCaptainHandle().GetValue());
    EXPECT_EQ(q->p1, pirate.GetBattleHandle().GetValue());
    EXPECT_EQ(q->p2, (std::uint32_t(steered->crew) + 1) * 65536u + pirate.crew + 1u);
    ASSERT_NE(g_Battles.GetBattle(CBattleHandle(q->p1)), nullptr);
}

TEST_F(SeaTactics, TheMunitionChosenShowsTheSteeredShipsRangeRing)
{
    Start({4});
    auto* effects = dynamic_cast<CEffectsFeature*>(GetExtLoader().CallFeature(11));
    ASSERT_NE(effects, nullptr);
    CParticleEffects::Create(nullptr);
    // The ring's 48 points for each choice of the steered ship, also a choice made again; none for
    // a kind that is no munition.
    const int before = effects->Bursts();
    sea->SetPlayerMunition(3);
    EXPECT_EQ(effects->Bursts(), before + 48);
    sea->SetPlayerMunition(3);
    EXPECT_EQ(effects->Bursts(), before + 96);
    sea->SetPlayerMunition(5);
    EXPECT_EQ(effects->Bursts(), before + 96);
    // Without a steered ship (the player's ship waits to be taken in hand) no ring shows.
    steered->state = CShipBase::STATE_WAITING;
    sea->SetPlayerMunition(2);
    EXPECT_EQ(effects->Bursts(), before + 96);
    EXPECT_EQ(steered->deck.munition, 2);
    CParticleEffects::Destroy();
}

TEST_F(SeaTactics, AnEndSceneFollowsASinkingEnemyNearTheSteeredShip)
{
    Start({4});
    CShipLocal& pirate = *Computers().front();
    const SBallistics& b = Ballistics();
    ASSERT_LT(0.4f * b.rangeSquared[4], 1.7f * b.rangeSquared[1]);
    const float d = std::sqrt((0.4f * b.rangeSquared[4] + 1.7f * b.rangeSquared[1]) / 2);
    steered->motion.SetPose(4000, 4000, 0);
    pirate.motion.SetPose(4000 + d, 4000, 0);
    pirate.state = 5;
    CBattleConst::EditBattle().pSpecial = 100000;  // always
    sea->ChooseEndScene();
    EXPECT_EQ(sea->GetEndKind(), 0);  // no view to follow it
    std::vector<int> followed;
    sea->SetFollowShip([&](std::uint8_t slot, std::uint32_t mode, std::uint32_t time) {
        followed = {slot, int(mode), int(time)};
    });
    sea->ChooseEndScene();
    EXPECT_EQ(followed, (std::vector<int>{pirate.GetSlot(), 1, 10000}));
    EXPECT_EQ(sea->GetEndKind(), 1);
    // Too far off: the view follows the steered ship.
    pirate.motion.SetPose(4000 + 2 * d + std::sqrt(1.7f * b.rangeSquared[1]), 4000, 0);
    sea->ChooseEndScene();
    EXPECT_EQ(followed.front(), steered->GetSlot());
}

// An island's pirates who lose guns in the battle report them to their island.
TEST_F(SeaBattleRun, AnIslandsPiratesReportTheirLostGuns)
{
    const CIslandHandle home = g_Islands.Alloc();
    CKonvoi* pirates = pirate.Resolve();
    pirates->Owner = home.GetValue();
    g_Islands.Get(home)->Convoys.Add(pirate);
    const std::uint32_t guns = pirates->GunPlaces;
    ASSERT_GT(guns, 0u);
    const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
    g_GameFlow.Tick(true);
    CSeaBattle* sea = g_Battles.GetSeaBattle(battle);
    ASSERT_NE(sea, nullptr);
    // A pirate goes down early with all its cannons.
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot)
        if (CShipLocal* s = sea->GetLocal(slot); s != nullptr && !s->IsPlayers()) {
            s->motion.hullPoints = 0;
            s->GetShipRecord()->SetHull(0);
            s->Sink();
            break;
        }
    RunToEnd(battle, 60000);
    ASSERT_EQ(g_Battles.GetBattle(battle), nullptr);
    const CPiratesIsland* island = g_Islands.Get(home);
    ASSERT_NE(island, nullptr);
    if (const CKonvoi* left = pirate.Resolve()) {
        EXPECT_LT(left->GunPlaces, guns);
        EXPECT_EQ(island->GetRewardUnits(), guns - left->GunPlaces);
    } else {
        EXPECT_EQ(island->GetRewardUnits(), 0);  // paid to the player with the convoy's end
    }
}

TEST(PlacementGrid, TheOpenSeaKeepsItsEdgesAndFindsTheNearestFreeCell)
{
    CPlacementGrid grid;
    grid.InitOpenSea();
    ASSERT_EQ(grid.Columns(), 40);
    EXPECT_FALSE(grid.IsFree(20, 0));
    EXPECT_FALSE(grid.IsFree(20, 1));
    EXPECT_TRUE(grid.IsFree(20, 2));
    EXPECT_FALSE(grid.IsFree(20, 38));
    EXPECT_FALSE(grid.IsFree(1, 20));  // x 200-400 takes the strip to 300
    EXPECT_TRUE(grid.IsFree(2, 20));
    EXPECT_FALSE(grid.IsFree(38, 20));
    EXPECT_TRUE(grid.IsFree(37, 20));
    float x = 0, z = 0;
    // Four centres lie as near: the first in rows, then columns.
    ASSERT_TRUE(grid.FindNearestFree(4000, 4000, x, z));
    EXPECT_FLOAT_EQ(x, 3900);
    EXPECT_FLOAT_EQ(z, 3900);
    // A blocked rectangle, its bounds included, moves the ship out of it.
    grid.Block(3800, 3800, 4199.9f, 4199.9f);
    EXPECT_FALSE(grid.IsFree(19, 19));
    EXPECT_FALSE(grid.IsFree(20, 20));
    EXPECT_TRUE(grid.IsFree(21, 20));
    ASSERT_TRUE(grid.FindNearestFree(4000, 4000, x, z));
    EXPECT_FLOAT_EQ(x, 3900);
    EXPECT_FLOAT_EQ(z, 3700);
    // Everything blocked: none, x -1.
    grid.Block(-5, -5, 9000, 9000);
    EXPECT_FALSE(grid.FindNearestFree(4000, 4000, x, z));
    EXPECT_FLOAT_EQ(x, -1.0f);
    CPlacementGrid harbour;
    harbour.InitHarbour();
    ASSERT_TRUE(harbour.FindNearestFree(0, 0, x, z));
    EXPECT_FLOAT_EQ(x, 136);
    EXPECT_NEAR(z, 128.06667f, 1e-3f);
}

TEST_F(SeaTactics, ASidesShipsStandInFormationAndJoinAtAFreePlace)
{
    Start({4, 4, 4, 4, 4});
    std::vector<CShipLocal*> pirates = Computers();
    ASSERT_EQ(pirates.size(), 5u);
    const float angle = float(pirates[0]->GetOrientation()) * 0.3926991f;
    const float sx = std::sin(angle), sz = std::cos(angle);
    const float startX = 4000 - sx * 700, startZ = 4000 - sz * 700;
    struct Case {
        int index;
        float across, along;
    };
    for (const Case c :
         {Case{0, 0, 0}, Case{1, -800, 200}, Case{2, 800, 200}, Case{3, -1600, 480}, Case{4, 1600, 480}}) {
        // The slots as they stood when the ship was added.
        CShipLocal* table[CSeaBattle::SLOTS] = {steered};
        for (int i = 0; i <= c.index; ++i)
            table[1 + i] = pirates[std::size_t(i)];
        float x = 0, z = 0, h = 0;
        NPlacement::GetStartPosition(*pirates[std::size_t(c.index)], table, x, z, h);
        const float dx = x - startX, dz = z - startZ;
        EXPECT_NEAR(dx * sz - dz * sx, c.across, 0.05f) << c.index;
        EXPECT_NEAR(dx * sx + dz * sz, c.along, 0.05f) << c.index;
    }
    // The player's ship is taken as its place is: negated.
    float x = 0, z = 0, h = 0;
    NPlacement::GetStartPosition(*steered, slots, x, z, h);
    EXPECT_LT(x, 0);
    EXPECT_LT(z, 0);
    // Every ship stands on a free place of the grid, clear of the others.
    for (CShipLocal* s : pirates) {
        EXPECT_GT(s->motion.x, 300);
        EXPECT_LT(s->motion.x, 7700);
        EXPECT_GE(s->motion.y, 400);
        EXPECT_LE(s->motion.y, 7600);
        const float gx = s->motion.x - steered->motion.x, gz = s->motion.y - steered->motion.y;
        EXPECT_GT(std::max(std::fabs(gx), std::fabs(gz)), 1000.0f);
    }
}

TEST_F(SeaTactics, AFieldTakesEightRocksEachAtLeast150Apart)
{
    Start({4});
    CSeaBattle field;
    field.Init(true, 0, 0);
    EXPECT_TRUE(field.AddObstacle(1000, 1000));
    EXPECT_FALSE(field.AddObstacle(1149, 1000));
    EXPECT_TRUE(field.AddObstacle(1150, 1000));
    for (int i = 2; i < 8; ++i)
        EXPECT_TRUE(field.AddObstacle(float(1000 + 200 * i), 1000));
    EXPECT_EQ(field.GetRockCount(), 8);
    EXPECT_FALSE(field.AddObstacle(3000, 3000));
}

// A hull damage per ball below 1 ("MH2" x gunnery under 100) leaves the planner's comparisons
// without a divisor: the damage counts as 1.
TEST_F(SeaTactics, APlanWithTheSmallestHullDamageStillDecides)
{
    Start({4, 4, 4});
    CBattleConst::EditMunition().hull[4] = 1;
    std::vector<CShipLocal*> computers = Computers();
    computers.back()->state = 13;
    CTacticsPlanner planner;
    planner.FullPlan(slots, 100000);
    EXPECT_EQ(planner.ComputerCount(), 2);
    for (CShipLocal* s : computers)
        if (s->state != 13 && s->state != 8) {
            EXPECT_EQ(s->course.targetSlot, steered->GetSlot());
            EXPECT_GE(s->deck.munition, 2);
        }
    planner.LightPlan(slots);
}

// What happens to the ships is heard: a ship running onto a rock, two hulls meeting, a ship
// sinking or losing its masts under fire (with the crew's call for the player's or the enemy's
// ship), the crew answering the player's munition and boarding orders, and the end of the fight.
TEST_F(SeaTactics, TheBattleSoundsWhatHappensToItsShips)
{
    Start({8});  // a frigate, deep enough to run aground
    CShipLocal* enemy = Computers().front();
    CSfxManager& sfx = GetSfxManager();
    const auto heard = [&](std::initializer_list<int> rows) {
        std::vector<int> got = sfx.GetRequestedRows();
        sfx.ClearRequestedRows();
        for (const int row : rows)
            if (std::find(got.begin(), got.end(), row) == got.end())
                return false;
        return true;
    };
    sfx.ClearRequestedRows();

    // Aground once, not again while the ship still scrapes the rock.
    steered->motion.SetPose(800, 800, 0);
    bool placed = false;
    for (float x = 2000; x < 3600 && !placed; x += 200)
        if (sea->AddObstacle(x, 2000)) {
            enemy->motion.SetPose(x, 2000, 0);
            placed = true;
        }
    ASSERT_TRUE(placed);
    sea->Step();
    EXPECT_TRUE(heard({CSeaBattleSound::ROW_SANDBANK}));
    sea->Step();
    EXPECT_FALSE(heard({CSeaBattleSound::ROW_SANDBANK}));

    // Two hulls across each other.
    enemy->motion.SetPose(1500, 1500, 0);
    steered->motion.SetPose(1500, 1510, 1.5707964f);
    enemy->motion.contactCount = 0;
    steered->motion.contactCount = 0;
    sea->Step();
    EXPECT_TRUE(heard({CSeaBattleSound::ROW_RAMMING}));

    // Orders of the player: a munition, then boarding.
    steered->deck.SetMunition(*steered, 2);
    sea->SetPlayerMunition(3);
    EXPECT_TRUE(heard({CSeaBattleSound::VOICE_GRAPE}));
    sea->SetPlayerMunition(3);  // already chosen: no answer
    EXPECT_FALSE(heard({CSeaBattleSound::VOICE_GRAPE}));
    sea->OrderPlayerSide(1);
    EXPECT_TRUE(heard({CSeaBattleSound::VOICE_BOARDING_ORDER}));
    sea->OrderPlayerSide(0);

    // The player's masts break; the enemy sinks.
    CCannonBall chain;
    chain.munition = 4;
    chain.pos = {steered->motion.x, 100.0f, steered->motion.y};
    steered->motion.sailPoints = 1;
    steered->OnHit(chain);
    EXPECT_TRUE(heard({CSeaBattleSound::ROW_MAST_BREAK, CSeaBattleSound::VOICE_MAST_PLAYER}));
    CCannonBall solid;
    solid.munition = 2;
    solid.pos = {enemy->motion.x, 0.0f, enemy->motion.y};
    enemy->motion.hullPoints = 1;
    enemy->OnHit(solid);
    EXPECT_TRUE(heard({CSeaBattleSound::ROW_SINKING, CSeaBattleSound::VOICE_SINKING_ENEMY}));
    EXPECT_EQ(enemy->state, 5);

    // No enemy left: the victory is heard once, when the end begins.
    bool won = false;
    for (int i = 0; i < 50 && !won; ++i) {
        sea->Step();
        won = heard({CSeaBattleSound::ROW_WON});
    }
    EXPECT_TRUE(won);
    sea->Step();
    EXPECT_FALSE(heard({CSeaBattleSound::ROW_WON}));
}

TEST_F(SeaTactics, TouchingHullsTurnApartAndShareTheirWayByTheirStates)
{
    Start({4});
    CShipLocal* enemy = Computers().front();
    CShipLocal* lo = steered->GetSlot() < enemy->GetSlot() ? steered : enemy;
    CShipLocal* hi = lo == steered ? enemy : steered;
    const auto place = [&] {
        // hi lies across lo's fore part.
        lo->motion.SetPose(1500, 1500, 0);
        hi->motion.SetPose(1500, 1560, 1.5707964f);
        lo->motion.ResetStepFactor();
        hi->motion.ResetStepFactor();
        lo->motion.contactCount = hi->motion.contactCount = 0;
    };
    struct SCase {
        std::uint8_t state;  // hi's state
        bool contact, pushed;
    } cases[] = {{1, false, false}, {3, false, false}, {4, true, false}, {5, true, true},
                 {11, true, true},  {12, true, false}, {13, true, true}, {27, true, true}};
    for (const SCase& c : cases) {
        lo->state = 9;
        hi->state = c.state;
        place();
        const float x = hi->motion.x, y = hi->motion.y, h = hi->motion.heading;
        EXPECT_EQ(sea->ResolveHullContact(*lo, *hi), c.contact) << int(c.state);
        const bool moved = hi->motion.x != x || hi->motion.y != y || hi->motion.heading != h;
        EXPECT_EQ(hi->motion.contactCount == 1, c.pushed) << int(c.state);
        EXPECT_EQ(moved || hi->motion.stepFactor < 1.0f, c.pushed) << int(c.state);
        if (c.contact) {
            // lo, sailing into hi's side, is slowed by the way they share.
            EXPECT_EQ(lo->motion.contactCount, 1) << int(c.state);
            EXPECT_LT(lo->motion.stepFactor, 1.0f) << int(c.state);
        }
        // Only the lower slot resolves the pair.
        place();
        EXPECT_FALSE(sea->ResolveHullContact(*hi, *lo)) << int(c.state);
    }
    // Apart they do not touch.
    lo->state = hi->state = 9;
    lo->motion.SetPose(1500, 1500, 0);
    hi->motion.SetPose(1500, 1800, 1.5707964f);
    EXPECT_FALSE(sea->ResolveHullContact(*lo, *hi));
}

TEST_F(SeaTactics, ShipsSailingIntoEachOtherStopAndDoNotPassThrough)
{
    Start({4});
    CShipLocal* enemy = Computers().front();
    CShipLocal* lo = steered->GetSlot() < enemy->GetSlot() ? steered : enemy;
    CShipLocal* hi = lo == steered ? enemy : steered;
    lo->state = hi->state = 9;
    lo->motion.SetPose(1500, 1300, 0);
    hi->motion.SetPose(1500, 1700, 3.1415927f);
    bool touched = false;
    for (int i = 0; i < 600; ++i) {
        lo->motion.ResetStepFactor();
        hi->motion.ResetStepFactor();
        touched = sea->ResolveHullContact(*lo, *hi) || touched;
        lo->motion.Move(0);
        hi->motion.Move(3.1415927f);
        ASSERT_LT(lo->motion.y, hi->motion.y) << i;
    }
    EXPECT_TRUE(touched);
    // They have come to a stand, bow to bow.
    EXPECT_LT(lo->motion.speed, 0.5f * lo->motion.speedMax);
    EXPECT_LT(hi->motion.speed, 0.5f * hi->motion.speedMax);
}

TEST_F(SeaTactics, AShipsMotionIsSavedWithItsRendererValuesAndPose)
{
    Start({4});
    CShipMotion& m = steered->motion;
    // The crew level's rigging look: 9 up to 3, 8 at 4, 0 above.
    const int looks[][2] = {{0, 9}, {3, 9}, {4, 8}, {5, 0}, {7, 0}};
    for (const auto& look : looks) {
        m.SetCrewLevel(look[0]);
        EXPECT_EQ(m.rigKind, look[1]) << look[0];
    }
    m.SetCrewLevel(4);
    for (int i = 0; i < 20; ++i)
        sea->Step();
    m.wantedSail = 0.25f;
    const auto write = [](CShipMotion& motion) {
        return WriteTwoPass([&](CMemStream& s) {
            CFieldWriter v(s);
            motion.Fields(v);
        });
    };
    const std::vector<std::uint8_t> saved = write(m);
    EXPECT_EQ(saved.size(), 188u);
    CShipMotion read;
    CMemStream in(const_cast<std::uint8_t*>(saved.data()), std::uint32_t(saved.size()));
    CFieldReader v(in, CGameFlow::SAVE_VERSION);
    read.Fields(v);
    EXPECT_EQ(write(read), saved);
    EXPECT_EQ(read.crewLevel, 4);
    EXPECT_EQ(read.rigKind, 8);
    EXPECT_EQ(read.renderScale, 100);
    EXPECT_FLOAT_EQ(read.sailYaw, m.sailYaw);
    // The pose comes back bit for bit.
    EXPECT_EQ(std::memcmp(&read.pose, &m.pose, sizeof m.pose), 0);  // NOLINT(bugprone-suspicious-memory-comparison)
    // Not saved: the wanted sails are full again, the step factor whole.
    EXPECT_FLOAT_EQ(read.wantedSail, 1.0f);
    EXPECT_FLOAT_EQ(read.sailsOn, 2.0f);
    EXPECT_FLOAT_EQ(read.stepFactor, 1.0f);
    // A pose that is no number is refused.
    std::vector<std::uint8_t> bad = saved;
    const std::size_t poseAt = 1 + 4 * 9 + 4 + 4 + 2 + 7 * 4 + 1;
    bad[poseAt + 3] = 0x7f;
    bad[poseAt + 2] = 0xc0;
    CShipMotion refused;
    CMemStream badIn(bad.data(), std::uint32_t(bad.size()));
    CFieldReader bv(badIn, CGameFlow::SAVE_VERSION);
    EXPECT_THROW(refused.Fields(bv), CLoadExeption);
}

TEST_F(SeaTactics, TheCannonsStandAtTheCollidersPortsTakenFromTheMiddleOfEachSide)
{
    Start({4});
    for (CShipLocal* ship : {steered, Computers().front()}) {
        const CShipCollider* c = CSeaBattle::GetCollider(ship->type);
        ASSERT_NE(c, nullptr);
        constexpr float k = CShipCollider::PORT_SCALE;
        // Each side's ports, bow first.
        std::vector<CShipCollider::SPort> side[2];
        float highest = 0;
        for (int i = 0; i < c->GetPortCount(); ++i) {
            CShipCollider::SPort p = c->GetPort(i);
            highest = std::max(highest, p.y);
            side[p.x > 0 ? 1 : 0].push_back({p.x * k, p.y * k, p.z * k});
        }
        for (auto& ports : side)
            std::stable_sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.z > b.z; });
        const std::vector<CCannon>& cannons = ship->deck.cannons;
        ASSERT_FALSE(cannons.empty());
        const int wanted = (int(cannons.size()) + 1) / 2;
        for (std::size_t i = 0; i < cannons.size(); ++i) {
            const auto& ports = side[i % 2];
            const int n = int(ports.size());
            const int offset = wanted < n - 1 ? (n - wanted) / 2 : 0;
            const CShipCollider::SPort& p = ports[std::size_t(std::min(int(i / 2) + offset, n - 1))];
            EXPECT_EQ(cannons[i].x, p.x) << i;
            EXPECT_EQ(cannons[i].y, p.y) << i;
            EXPECT_EQ(cannons[i].z, p.z) << i;
        }
        EXPECT_FLOAT_EQ(ship->deck.deckHeight, highest * k * 1.5f);
        EXPECT_FLOAT_EQ(ship->deck.aimHeight[1], c->GetMastHeight() * 0.5f);
        EXPECT_FLOAT_EQ(ship->deck.aimHeight[2], highest * k);
    }
}

}  // namespace

TEST(ShipHeading, AHeadingThatIsNoNumberOrBeyondAnyTurnCountsAsNorth)
{
    EXPECT_EQ(HeadingByte(0.0f), 0);
    EXPECT_EQ(HeadingByte(1.5707964f), 64);
    EXPECT_EQ(HeadingByte(std::nanf("")), 0);
    EXPECT_EQ(HeadingByte(1.0e30f), 0);
    EXPECT_EQ(HeadingByte(-1.0e30f), 0);
}
