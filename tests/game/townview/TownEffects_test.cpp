// The town's fire and smoke: fires sorted by their foot, smoke spawned by elapsed time, the fire
// frames, the bursts of cannon shots, and the sprites they draw.
#include "townview/CTownEffects.h"
#include "townview/CViewCamera.h"

#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

int g_next = 0;
// Hands out 0, 1, 2 and so on, held below 32768, so a test can name the exact number behind each
// puff's drift and rise. SetUp sets the counter back to 0; without that the expected values would
// hang on which tests ran before.
int Counting()
{
    return g_next++ % 32768;
}

struct TownEffects : ::testing::Test {
    NTestSupport::CVelHarness h;
    CTownEffects effects;
    CTownEffects::SViewPlace place;
    void SetUp() override
    {
        g_next = 0;
        effects.SetRandom(&Counting);
        place.width = 800;
        place.height = 600;
    }
    // With a null renderer the frame moves the timers, fires and puffs on but draws nothing, so
    // the state can be checked by itself.
    void Frame(float dt) { effects.UpdateAndDraw(dt, nullptr, place); }
};

}  // namespace

TEST_F(TownEffects, SmokeIsSpawnedByElapsedTimeInFifthsOfASecond)
{
    for (int i = 0; i < 3; ++i)
        effects.AddFire(i, 100.0f * i, 50, 0, 60);
    // Half a second holds two whole periods of 0.2 s, so the three fires give 2 x 3 = 6 puffs and
    // 0.1 s stays on the timer.
    Frame(0.5f);
    EXPECT_EQ(effects.Puffs().size(), 6u);
    EXPECT_NEAR(effects.SpawnTimer(), 0.1f, 1e-6f);
    // 0.1 s left over and 0.15 s make 0.25 s: one more period, three more puffs, 0.05 s left.
    // Dropping the remainder would give no puff here.
    Frame(0.15f);
    EXPECT_EQ(effects.Puffs().size(), 9u) << "the remainder carries over";
    EXPECT_NEAR(effects.SpawnTimer(), 0.05f, 1e-6f);
    const CTownEffects::SPuff& p = effects.Puffs().front();
    // Both colours are the same grey; only the top byte, the alpha, falls from B4 to 0, so the
    // smoke thins out without changing its tint.
    EXPECT_EQ(p.startColour, 0xB4646464u);
    EXPECT_EQ(p.endColour, 0x00646464u);
    EXPECT_FLOAT_EQ(p.groundY, 60.0f);
    // A stalled frame counts as four seconds at most: twenty periods, not fifty.
    const struct {
        float dt;
        std::size_t puffs;
    } cases[] = {{0.19f, 0u}, {1.0f, 5u}, {3.9f, 19u}, {4.0f, 20u}, {10.0f, 20u}};
    for (const auto& c : cases) {
        // Clear has to empty the timer too: the 0.05 s left from above and 0.19 s would pass one
        // period and spawn a puff where none is expected.
        effects.Clear();
        effects.AddFire(0, 0, 0, 0, 0);
        Frame(c.dt);
        EXPECT_EQ(effects.Puffs().size(), c.puffs) << c.dt;
    }
}

TEST_F(TownEffects, FiresStaySortedByTheirFootAndStopAtAThousand)
{
    effects.AddFire(1, 0, 20, 0, 0);
    effects.AddFire(2, 0, 10, 0, 0);
    effects.AddFire(3, 0, 20, 0, 0);
    effects.AddFire(4, 0, 30, 0, 0);
    std::vector<int> ids;
    for (const auto& f : effects.Fires())
        ids.push_back(f.id);
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 1, 4})) << "an equal y goes before the fire already there";
    // The list is filled with fires at y 5. The one after that, at y 1, would sort to the very
    // front if it were taken, so the front's id shows that it was refused and that no older fire
    // made room for it.
    while (effects.Fires().size() < CTownEffects::MaxFires)
        effects.AddFire(9, 0, 5, 0, 0);
    effects.AddFire(10, 0, 1, 0, 0);
    EXPECT_EQ(effects.Fires().size(), CTownEffects::MaxFires);
    EXPECT_NE(effects.Fires().front().id, 10);
}

TEST_F(TownEffects, TheFireFrameAdvancesByThePeriodsAndWraps)
{
    effects.AddFire(0, 0, 0, 0, 0);
    const struct {
        float dt;
        int frame;
    } steps[] = {{0.2f, 1}, {1.6f, 9}, {0.2f, 0}, {2.6f, 3}};
    // The frames run from 0 to 9 and the steps add up: 0.2 s is one period, 1.6 s eight more to
    // frame 9, the next period wraps to 0, and 2.6 s is thirteen periods, 13 - 10 = 3.
    for (const auto& s : steps) {
        Frame(s.dt);
        EXPECT_EQ(effects.FireFrame(), s.frame) << s.dt;
    }
}

TEST_F(TownEffects, ABurstAddsAHundredAndFifteenPuffs)
{
    effects.AddBurst(200, 300);
    ASSERT_EQ(effects.Puffs().size(), 115u);
    // The first hundred puffs are the ring, each thrown along an angle equal to its index in
    // radians; the fifteen after them are the column, so index 114 is the column's last.
    const auto& ring = effects.Puffs()[3];
    EXPECT_FLOAT_EQ(ring.life, 2.0f);
    EXPECT_FLOAT_EQ(ring.vx, 3.0f * std::cos(3.0f) * 0.5f);
    EXPECT_EQ(ring.startColour, 0x64AAAA96u);
    const auto& column = effects.Puffs()[100 + 14];
    EXPECT_FLOAT_EQ(column.life, 1.5f);
    EXPECT_FLOAT_EQ(column.height, 14 * 5.25f + 20.0f);
    EXPECT_FLOAT_EQ(column.vHeight, 14 * -2.6666667f);
    EXPECT_EQ(column.startColour, 0xA0AAAA96u);
    // The column's puffs live 1.5 s, the ring's 2 s; colours fade towards the end colour.
    Frame(1.0f);
    EXPECT_EQ(effects.Puffs().size(), 115u);
    // The ring's alpha starts at 0x64 = 100; after 1 s of its 2 s half is left, 50 = 0x32.
    EXPECT_EQ(effects.Puffs()[0].colour >> 24, 0x32u);
    Frame(0.5f);
    EXPECT_EQ(effects.Puffs().size(), 100u);
    // The smoke is bounded: the oldest puffs go first.
    for (std::size_t i = 0; i < CTownEffects::MaxPuffs; ++i)
        effects.AddSmoke(0, 0, 0, 0xFF000000u, 0);
    EXPECT_EQ(effects.Puffs().size(), CTownEffects::MaxPuffs);
    // The hundred ring puffs were still alive when the filling began, so a new puff at the front
    // means they were the ones pushed out.
    EXPECT_EQ(effects.Puffs().front().startColour, 0xFF000000u);
    // Clear empties the smoke at once.
    effects.Clear();
    EXPECT_TRUE(effects.Puffs().empty());
    EXPECT_EQ(effects.FireFrame(), 0);
}

TEST_F(TownEffects, SmokeDrawsFromTheCLibrarysNumbersAndFades)
{
    effects.AddSmoke(10, 20, 70, 0xFF646464u, 0x00646464u);
    ASSERT_EQ(effects.Puffs().size(), 1u);
    const auto& p = effects.Puffs()[0];
    // The order of the draws matters: the first number, 0, sets the sideways drift and the second,
    // 1, the rise.
    EXPECT_FLOAT_EQ(p.vx, (0 - 16384) * 0.0007f);
    EXPECT_FLOAT_EQ(p.vHeight, 1 * 0.00062f + 30.0f);
    EXPECT_FLOAT_EQ(p.life, 8.0f);
    EXPECT_FLOAT_EQ(p.width, 30.0f);
    Frame(4.0f / 4);
    // The width grows by 22 in the second that passed, from 30 to 52. The alpha is 255 x 7 / 8 =
    // 223, which is 0xDF.
    EXPECT_FLOAT_EQ(effects.Puffs()[0].width, 52.0f);
    EXPECT_EQ(effects.Puffs()[0].colour, 0xDF646464u) << "7 of 8 s left";
}

TEST_F(TownEffects, TheDriftAndTheRiseKeepToTheRangeOfTheCLibrarysNumbers)
{
    // A library whose numbers run past 32767 drifts and lifts the smoke as one that stops there.
    effects.SetRandom([] { return 32767 + 32768 * 7; });
    effects.AddSmoke(0, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(effects.Puffs()[0].vx, (32767 - 16384) * 0.0007f);
    EXPECT_FLOAT_EQ(effects.Puffs()[0].vHeight, 32767 * 0.00062f + 30.0f);
}

TEST_F(TownEffects, SpritesInTheViewAreDrawnWithTheirDepths)
{
    g_ViewCamera.SetViewport(800, 600);
    effects.AddFire(0, 416, 300, 0, 310);  // the sprite's left edge at 400
    effects.AddFire(1, 2000, 300, 0, 310);  // far right: not drawn
    // Empties the list of recorded calls, so that only those of the next frame are counted.
    h.TakeCalls();
    effects.UpdateAndDraw(0.0f, NVelLib::g_pRenderer2D, place);
    int sprites = 0;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("DrawSpriteDepth", 0) == 0) {
            ++sprites;
            // The sprite hangs from the fire's point: 416 - 16 = 400 across and 300 - 32 = 268
            // down. The space at the end of the prefix keeps a longer number from matching.
            EXPECT_EQ(c.rfind("DrawSpriteDepth 400 268 ", 0), 0u) << c;
        }
    EXPECT_EQ(sprites, 1);
    // The right edge inside the view: drawn; both edges beyond it: not.
    const struct {
        float x;
        int drawn;
    } edges[] = {{-15, 1}, {-16, 1}, {-17, 0}, {815, 1}, {816, 0}};
    // The left edge is x - 16 and the right edge x + 16. At -16 the right edge touches 0 and is
    // still drawn, at -17 it is outside; at 815 the left edge is 799, the last column, and at 816
    // it is 800, past the view.
    for (const auto& e : edges) {
        effects.Clear();
        effects.AddFire(0, e.x, 300, 0, 310);
        h.TakeCalls();
        effects.UpdateAndDraw(0.0f, NVelLib::g_pRenderer2D, place);
        int n = 0;
        for (const std::string& c : h.TakeCalls())
            n += c.rfind("DrawSpriteDepth", 0) == 0 ? 1 : 0;
        EXPECT_EQ(n, e.drawn) << e.x;
    }
}
