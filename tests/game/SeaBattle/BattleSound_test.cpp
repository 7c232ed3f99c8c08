// The battle's ear and its effects: the sound rows of broadsides and impacts, and the particle
// effects' manager (made, spawning, the range ring, released).
#include "SeaBattle/CBulletArray.h"
#include "SeaBattle/CParticleEffects.h"
#include "SeaBattle/CSeaBattleSound.h"
#include "SeaBattle/CShipMotion.h"
#include "services/CTM2ExtLoader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(BattleSound, BroadsidesSwitchRowsAtTheirCannonCounts)
{
    // The counts sit on both sides of each change of row, so a bound moved by one fails here: 9
    // cannons still give row 28 and 10 give 29. Zero cannons give -1 instead of a row, and 200
    // shows that the last row, reached at 25, has no upper end.
    const struct {
        int cannons, row;
    } cases[] = {{0, -1},  {1, 26},  {2, 26},  {3, 27},  {5, 27},  {6, 28},  {9, 28},  {10, 29},
                 {14, 29}, {15, 30}, {19, 30}, {20, 31}, {24, 31}, {25, 32}, {200, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(CSeaBattleSound::BroadsideRow(c.cannons), c.row) << c.cannons << " cannons";
}

TEST(BattleSound, ImpactsSoundByTheirKind)
{
    // Indexed by the impact's kind. Kinds 0, 5 and 6 share row 36 and the others have rows of
    // their own, in no rising order, so the row can't be computed from the kind by an offset.
    const int rows[7] = {36, 45, 33, 35, 34, 36, 36};
    for (int kind = 0; kind < 7; ++kind)
        EXPECT_EQ(CSeaBattleSound::ImpactRow(kind), rows[kind]) << "kind " << kind;
}

TEST(BattleSound, AListenerStartsInTheScreensMiddleAndAZeroZoomPlaysNothingEndless)
{
    CSeaBattleSound sound;
    EXPECT_EQ(sound.CentreX(), 512.0f);
    EXPECT_EQ(sound.CentreY(), 364.0f);
    EXPECT_EQ(sound.Zoom(), 1.0f);
    sound.SetListener(100.0f, 200.0f, 0.0f);
    // No division by the zero zoom, no conversion of an endless offset.
    sound.PlayImpact(1.0e30f, -1.0e30f, 2);
    sound.PlayBroadside(150.0f, 250.0f, 3);
    sound.PlaySinking(1.0e30f, 0.0f, 1);
    // No result of the three calls is looked at: the test rests on their returning at all. The
    // centre then shows that playing far-off sounds leaves the listener where SetListener put it.
    EXPECT_EQ(sound.CentreX(), 100.0f);
}

// The manager is reached through static calls, so it is state the tests share. That is why each
// test makes its own, and why bursts and emitters are compared with a count read beforehand rather
// than with fixed totals.
struct ParticleEffects : ::testing::Test {
    CEffectsFeature& Effects() { return *dynamic_cast<CEffectsFeature*>(GetExtLoader().CallFeature(11)); }
    // The engine extension is loaded, as in the running game, before any effect is made.
    void SetUp() override { (void)Effects(); }
    // Runs after a failed ASSERT too, so no manager leaks into the next test. It may follow a test
    // that has already destroyed its manager, so Destroy has to accept that none is there.
    void TearDown() override { CParticleEffects::Destroy(); }
};

TEST_F(ParticleEffects, NothingSpawnsWithoutAManagerOrForATypeAboveEight)
{
    // Makes the first case hold whatever ran before: without a manager, Spawn must return without
    // a burst.
    CParticleEffects::Destroy();
    const int before = Effects().Bursts();
    CParticleEffects::Spawn({1, 2, 3}, CParticleEffects::SMOKE, 1.0f);
    EXPECT_EQ(Effects().Bursts(), before);
    CParticleEffects::Create(nullptr);
    CParticleEffects::Spawn({1, 2, 3}, 9, 1.0f);
    CParticleEffects::Spawn({1, 2, 3}, -1, 1.0f);
    EXPECT_EQ(Effects().Bursts(), before);
    // The counterpart to the refusals above: a valid type does raise the counter, so the unchanged
    // counts mean something.
    CParticleEffects::Spawn({1, 2, 3}, CParticleEffects::SINK_SPLASH, 1.0f);
    EXPECT_EQ(Effects().Bursts(), before + 1);
}

TEST_F(ParticleEffects, CreateMakesTheEmittersInTheirOrderAndDestroyReleasesThemAll)
{
    const std::size_t before = Effects().Effects().size();
    CParticleEffects::Create(nullptr);
    ASSERT_NE(CParticleEffects::Current(), nullptr);
    EXPECT_EQ(Effects().Effects().size(), before + 18);
    std::vector<std::string> files;
    // Relies on the engine's list being walked in the order the emitters were made, which is the
    // order compared below.
    for (const auto& [n, file] : Effects().Effects())
        files.push_back(file);
    const std::vector<std::string> order = {"Explosion1",  "Explosion2", "Explosion3", "Explosion4", "Explosion5",
                                            "Splash1",     "Splash2",    "Splash3",    "CoastHit",   "SailShred1",
                                            "SailShred2",  "Smoke",      "Tail",       "Range",      "Chimney",
                                            "RocketSmoke", "SinkSplash", "Fire"};
    // Keeps the unsigned subtraction below from wrapping round. Only the tail of the list is
    // compared: with 20 entries, i = 0 reads index 2, so emitters that were there before are
    // skipped.
    ASSERT_GE(files.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(files[files.size() - order.size() + i], "TM2Particle/" + order[i] + ".txt");
    // A second Create replaces the first manager: its emitters go.
    CParticleEffects::Create(nullptr);
    // Still 18 above the start, not 36, although Create ran twice.
    EXPECT_EQ(Effects().Effects().size(), before + 18);
    CParticleEffects::Destroy();
    EXPECT_EQ(CParticleEffects::Current(), nullptr);
    EXPECT_EQ(Effects().Effects().size(), before);
}

TEST_F(ParticleEffects, TheRangeRingIsFortyEightPointsRoundItsCentre)
{
    CParticleEffects::Create(nullptr);
    const int before = Effects().Bursts();
    CParticleEffects::ShowRange(1000.0f, 2000.0f, 300.0f);
    EXPECT_EQ(Effects().Bursts(), before + 48);
}

// Balls in flight leave a trail twice a step, at its start and its middle; a tower's rocket
// smokes once a step; a splinter leaves nothing.
TEST_F(ParticleEffects, BallsLeaveTrailsAndRocketsSmokeAsTheyFly)
{
    // Records only the trail points, in the order they are reported; the checks below count on the
    // step's start coming before its middle.
    struct Trails : IBallEvents {
        void OnShot(const SVec3&, const SVec3&, std::uint8_t) override {}
        void OnSplash(const SVec3&) override {}
        void OnCoastHit(const SVec3&) override {}
        void OnStrike(const SVec3&, std::uint8_t, bool) override {}
        void OnTrail(const SVec3& at, bool rocket) override { points.push_back({at, rocket}); }
        void OnBattleStep() override {}
        void OnTowerDamage(std::uint8_t, std::uint8_t, float) override {}
        std::vector<std::pair<SVec3, bool>> points;
    };
    // All 15 slots are null, so the ball meets no ship and the step is plain flight.
    CShipLocal* const slots[15] = {};
    PrepareBallistics();
    for (const std::uint8_t munition : {std::uint8_t(1), std::uint8_t(2), std::uint8_t(4)}) {
        CBulletArray balls;
        Trails trails;
        balls.SetEvents(&trails);
        balls.Launch(munition, 0, 0, {0.0f, 10.0f, 0.0f}, {600.0f, 0.0f, 0.0f});
        ASSERT_EQ(balls.GetCount(), 1u);
        // Copied before the step, because StepBalls moves the ball and every expected point is
        // reckoned from where it started.
        const SVec3 from = balls.GetBalls()[0].pos, v = balls.GetBalls()[0].vel;
        balls.StepBalls(slots);
        const bool rocket = munition == 1;
        ASSERT_EQ(trails.points.size(), rocket ? 1u : 2u) << int(munition);
        EXPECT_EQ(trails.points[0].second, rocket);
        EXPECT_FLOAT_EQ(trails.points[0].first.x, from.x);
        // A rocket has reported one point only, so points[1] exists just for the other munitions.
        if (!rocket) {
            EXPECT_FALSE(trails.points[1].second);
            EXPECT_FLOAT_EQ(trails.points[1].first.x, from.x + v.x * 0.5f);
            EXPECT_FLOAT_EQ(trails.points[1].first.y, from.y + v.y * 0.5f);
        }
        EXPECT_FLOAT_EQ(balls.GetBalls()[0].pos.x, from.x + v.x);
        // Through the effects of the open scene: a trail or a rocket's smoke each.
        CParticleEffects::Create(nullptr);
        // Read after Create, so that only the bursts of SpawnTrail are counted: one for munition
        // 1, two for 2 and 4.
        const int before = Effects().Bursts();
        for (const auto& [at, isRocket] : trails.points)
            CParticleEffects::SpawnTrail(at, isRocket);
        EXPECT_EQ(Effects().Bursts(), before + int(trails.points.size()));
    }
}

// A shot smokes in four puffs growing along the ball's first steps, and its wave starts at the last.
TEST_F(ParticleEffects, AShotSmokesInFourGrowingPuffsAlongItsFlightAndItsWaveStartsAtTheLast)
{
    struct Shots : IBallEvents {
        void OnShot(const SVec3& from, const SVec3& velocity, std::uint8_t) override
        {
            shots.push_back({from, velocity});
        }
        void OnSplash(const SVec3&) override {}
        void OnCoastHit(const SVec3&) override {}
        void OnStrike(const SVec3&, std::uint8_t, bool) override {}
        void OnTrail(const SVec3&, bool) override {}
        void OnBattleStep() override {}
        void OnTowerDamage(std::uint8_t, std::uint8_t, float) override {}
        std::vector<std::pair<SVec3, SVec3>> shots;
    };
    PrepareBallistics();
    CBulletArray balls;
    Shots shots;
    balls.SetEvents(&shots);
    balls.Launch(2, 0, 0, {100.0f, 10.0f, 50.0f}, {700.0f, 0.0f, 350.0f});
    ASSERT_EQ(shots.shots.size(), 1u);
    const auto [from, v] = shots.shots[0];
    // The listener must be told the ball's own velocity, since the smoke below is laid along it
    // and would otherwise leave the ball's path.
    EXPECT_FLOAT_EQ(v.x, balls.GetBalls()[0].vel.x);
    EXPECT_FLOAT_EQ(v.z, balls.GetBalls()[0].vel.z);
    EXPECT_FLOAT_EQ(v.y, balls.GetBalls()[0].vel.y);

    CParticleEffects::Create(nullptr);
    // Empties the log after Create, leaving only the calls of SpawnMuzzleSmoke to be compared.
    Effects().ClearCalls();
    const SVec3 wave = CParticleEffects::SpawnMuzzleSmoke(from, v);
    // The wave starts 2.25 steps of flight from the muzzle. With from.x at 100 and a v.x of 40,
    // say, it would start at x = 190.
    EXPECT_FLOAT_EQ(wave.x, from.x + 2.25f * v.x);
    EXPECT_FLOAT_EQ(wave.y, from.y + 2.25f * v.y);
    EXPECT_FLOAT_EQ(wave.z, from.z + 2.25f * v.z);
    std::vector<std::string> puffs;
    // Calls of other kinds are passed over; rfind from position 0 matches only at the start of the
    // text. The order of the puffs is kept, so the comparison also proves that they grow.
    for (const std::string& call : Effects().Calls())
        if (call.rfind("Burst ", 0) == 0)
            puffs.push_back(call);
    // Scales 0.25, 0.5, 0.75 and 1: a puff of 2, 3, 5 and 6 particles.
    const std::vector<std::string> expected = {"Burst TM2Particle/Smoke.txt 2", "Burst TM2Particle/Smoke.txt 3",
                                               "Burst TM2Particle/Smoke.txt 5", "Burst TM2Particle/Smoke.txt 6"};
    EXPECT_EQ(puffs, expected);
}

// A sinking hull throws two splashes a step while it lies between 5 and 20 deep, not at either end.
TEST_F(ParticleEffects, ASinkingShipSplashesWhileItGoesUnder)
{
    CParticleEffects::Create(nullptr);
    // Depth counts downwards as a negative number. Both ends are left out: -5.0 and -20.0 give
    // nothing, while -5.1 and -19.9 give two splashes.
    const struct {
        float depth;
        int splashes;
    } cases[] = {{-4.9f, 0}, {-5.0f, 0}, {-5.1f, 2}, {-12.0f, 2}, {-19.9f, 2}, {-20.0f, 0}, {-20.1f, 0}};
    for (const auto& c : cases) {
        // A new ship for each depth, so that nothing Sink changes in one case carries over into
        // the next.
        CShipMotion ship;
        ship.depth = c.depth;
        const int before = Effects().Bursts();
        (void)ship.Sink(40.0f);
        EXPECT_EQ(Effects().Bursts(), before + c.splashes) << "depth " << c.depth;
    }
}

}  // namespace
