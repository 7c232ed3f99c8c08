/*
 * Runs CSfxManager against a fake sample player and checks which rows get a channel, are refused
 * or cut another sample off. The fixture connects the two and registers one sound for each of five
 * rows. Tests then call Play, Update or OnSampleEnd and read the result from the channels and the
 * player's records.
 */
#include "app/CSfxManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

namespace {

// A sample player that remembers what plays; a test ends samples by hand.
class CFakePlayer final : public CSfxManager::IPlayer {
public:
    std::uintptr_t Open(const std::string& path) override
    {
        // Zero is the handle of a failed open. Real handles count up from 1 and are not reused, so
        // a handle in released names exactly one sample.
        if (path == "missing.wav")
            return 0;
        paths[next] = path;
        return next++;
    }
    void Play(std::uintptr_t s) override { playing.insert(s); }
    void Stop(std::uintptr_t s) override { playing.erase(s); }
    void Release(std::uintptr_t s) override { released.insert(s); }
    void SetVolume(std::uintptr_t s, int v) override { volume[s] = v; }
    void SetPan(std::uintptr_t s, int p) override { pan[s] = p; }
    bool IsPlaying(std::uintptr_t s) override { return playing.count(s) != 0; }

    std::uintptr_t next = 1;
    std::map<std::uintptr_t, std::string> paths;
    std::set<std::uintptr_t> playing, released;
    std::map<std::uintptr_t, int> volume, pan;
};

class SfxManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        sfx.SetPlayer(&player);
        // The first number of a variant is its volume, the second its weight in the random choice.
        for (int row : {8, 26, 27, 55, 77})
            sfx.SetVariants(row, {{"row" + std::to_string(row) + ".wav", 80, 100}});
    }
    int Rows(int row) const
    {
        int n = 0;
        for (int c = 0; c < CSfxManager::CHANNEL_COUNT; ++c)
            n += sfx.Channel(c).row == row ? 1 : 0;
        return n;
    }
    // The manager is given a pointer to the player. Members are destroyed in reverse order, so
    // declaring the player first lets it outlive the manager.
    CFakePlayer player;
    CSfxManager sfx;
};

TEST_F(SfxManager, LimitHoldsUntilACopyEnds)
{
    sfx.Play(55);
    sfx.Play(55);
    sfx.Play(55);  // limit 2
    EXPECT_EQ(Rows(55), 2);
    EXPECT_EQ(sfx.PlayingCount(55), 2);
    EXPECT_EQ(player.volume[sfx.Channel(0).sample], 80);
    sfx.OnSampleEnd(sfx.Channel(0).sample);
    EXPECT_EQ(Rows(55), 1);
    sfx.Play(55);
    EXPECT_EQ(Rows(55), 2);
}

TEST_F(SfxManager, SilenceAfterACopyEndsAtItsBoundary)
{
    sfx.Play(8);  // the church: 30000 ms of silence after a copy
    ASSERT_EQ(Rows(8), 1);
    player.playing.clear();  // the sample has ended
    // Without an OnSampleEnd call, Update itself must notice the ended sample and start the
    // silence. A step of 0 ms leaves all 30000; the later 29999 leaves 1.
    sfx.Update(0);
    EXPECT_EQ(Rows(8), 0);
    EXPECT_EQ(sfx.SilenceLeft(8), 30000u);
    sfx.Update(29999);
    sfx.Play(8);
    EXPECT_EQ(Rows(8), 0) << "one ms of silence left";
    sfx.Update(1);
    sfx.Play(8);
    EXPECT_EQ(Rows(8), 1);
}

TEST_F(SfxManager, ShotsCutOffShotsButButtonsDoNotCutOffButtons)
{
    // Cannon shots may use channels 9-13 and be cut off (priority -1), two copies of a row.
    for (int i = 0; i < 2; ++i) {
        sfx.Play(26);
        sfx.Play(27);
    }
    sfx.SetVariants(28, {{"row28.wav", 100, 100}});
    sfx.Play(28);
    // Mask 0x3e00 has bits 9 to 13 set. Two copies each of rows 26 and 27 fill four channels and
    // row 28 the fifth.
    for (int c = 9; c <= 13; ++c)
        EXPECT_NE(sfx.Channel(c).sample, 0u) << c;
    const std::uintptr_t first = sfx.Channel(9).sample;
    sfx.SetVariants(29, {{"row29.wav", 100, 100}});
    sfx.Play(29);  // all five busy: the first shot is cut off
    EXPECT_EQ(sfx.Channel(9).row, 29);
    EXPECT_TRUE(player.released.count(first));
    EXPECT_EQ(sfx.PlayingCount(26), 1);

    // The interface button has channel 9 only and priority 0: it cuts off the shot there; a
    // second button finds nothing it may cut off and is dropped.
    sfx.Play(77);
    EXPECT_EQ(sfx.Channel(9).row, 77);
    const std::uintptr_t button = sfx.Channel(9).sample;
    sfx.Play(77);
    EXPECT_EQ(sfx.Channel(9).sample, button);
}

TEST_F(SfxManager, NothingPlaysWhenDisabledMissingOrWithoutVariants)
{
    sfx.SetEnabled(false);
    sfx.Play(55);
    sfx.SetEnabled(true);
    sfx.Play(60);  // no variants
    sfx.SetVariants(56, {{"missing.wav", 100, 100}});
    sfx.Play(56);
    for (int c = 0; c < CSfxManager::CHANNEL_COUNT; ++c)
        EXPECT_EQ(sfx.Channel(c).sample, 0u);
    // Requests are recorded in call order even when nothing plays.
    EXPECT_EQ(sfx.GetRequestedRows(), (std::vector<int>{55, 60, 56}));
    sfx.Play(55);
    sfx.SetMode(0);  // any mode change stops every channel
    EXPECT_EQ(sfx.PlayingCount(55), 0);
    EXPECT_EQ(sfx.Channel(0).sample, 0u);
}

TEST_F(SfxManager, VariantsByWeight)
{
    sfx.SetVariants(90, {{"a.wav", 100, 100}, {"b.wav", 100, 100}, {"c.wav", 100, 200}});
    std::srand(7);
    int third = 0;
    for (int i = 0; i < 4000; ++i) {
        sfx.Play(90);
        const std::uintptr_t s = sfx.Channel(10).sample;
        third += player.paths[s] == "c.wav" ? 1 : 0;
        // Ending the copy frees channel 10, so the next round reads a new draw there.
        sfx.OnSampleEnd(s);
    }
    // The third variant has weight 200 of 400, so half of the 4000 draws are expected.
    EXPECT_NEAR(third, 2000, 150);
}

TEST_F(SfxManager, PlayAtFadesWithDistanceAndPans)
{
    sfx.SetVariants(33, {{"hit.wav", 100, 100}});
    sfx.PlayAt(33, 480, 640);  // exactly 800 units: silent
    EXPECT_EQ(sfx.PlayingCount(33), 0);
    sfx.PlayAt(33, 400, 0);
    ASSERT_EQ(sfx.PlayingCount(33), 1);
    const std::uintptr_t s = sfx.Channel(0).sample;
    // A straight-line fade reaching zero at 800 would give 50 here. The expected 75 agrees with
    // 100 * (1 - (400 / 800)^2), and the pan of 50 with 400 / 800 as a percentage.
    EXPECT_EQ(player.volume[s], 75);
    EXPECT_EQ(player.pan[s], 50);
}

TEST(SfxRules, RowTableAtItsEdges)
{
    EXPECT_EQ(CSfxManager::Rule(6).limit, 3);
    EXPECT_EQ(CSfxManager::Rule(8).silence, 30000u);
    EXPECT_EQ(CSfxManager::Rule(26).mask, 0x3e00);
    EXPECT_EQ(CSfxManager::Rule(26).priority, -1);
    EXPECT_EQ(CSfxManager::Rule(62).silence, 120000u);
    EXPECT_EQ(CSfxManager::Rule(80).limit, 2);
    EXPECT_EQ(CSfxManager::Rule(89).limit, 5);
    // Bit n of a mask allows channel n: 0x4000 is channel 14 alone, 0 is no channel.
    EXPECT_EQ(CSfxManager::Rule(96).mask, 0x4000);
    EXPECT_EQ(CSfxManager::Rule(97).mask, 0);
}

}  // namespace
