#include "game/SeaBattle/SeaBattleFixture.h"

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
    void OnShot(const SVec3& from, const SVec3& velocity, std::uint8_t) override
    {
        (void)CParticleEffects::SpawnMuzzleSmoke(from, velocity);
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

}  // namespace
