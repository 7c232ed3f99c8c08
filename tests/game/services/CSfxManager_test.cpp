/*
 * Runs CSfxManager against a fake sample player, so that channel choice, copy limits, silences,
 * fading and the draw among variants can be checked without sound output. The tests drive the
 * manager through calls such as Play, PlayAt, PlayStorm and Update, then compare its channel table
 * with what the fake recorded per sample handle. Time passes only through the argument of Update.
 * A sample runs out only when a test reports it with OnSampleEnd or takes its handle out of the
 * fake's playing set, which the next Update notices.
 */
#include "services/CSfxManager.h"

#include "support/DataFolder.h"
#include "support/TempFolder.h"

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
        // The one path that fails to open. 0 means no sample, so the handles given out count from
        // 1.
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
    void SetMasterLevel(int percent) override { master = percent; }

    // Handles are never reused and their path stays on record after Release, so a test can still
    // ask about a sample that is gone.
    std::uintptr_t next = 1;
    std::map<std::uintptr_t, std::string> paths;
    std::set<std::uintptr_t> playing, released;
    std::map<std::uintptr_t, int> volume, pan;
    // Outside the 0 to 100 range, so a level that was never passed on shows.
    int master = -1;
};

class SfxManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        sfx.SetPlayer(&player);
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
    // Declared before sfx, which gets a pointer to it in SetUp: members are destroyed in reverse
    // order, so the player outlives the manager.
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
    // Ending one copy brings row 55 from 2 to 1, below its limit, so the next Play gets a channel
    // again.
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
    // No time passes here. This call only finds the ended sample, frees its channel and starts the
    // silence at its full 30000 ms; the next two calls count it down to 1 and then to 0.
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
    // The loop filled four of the five channels, so this shot takes the last one and the next has
    // to cut something off.
    sfx.Play(28);
    for (int c = 9; c <= 13; ++c)
        EXPECT_NE(sfx.Channel(c).sample, 0u) << c;
    const std::uintptr_t first = sfx.Channel(9).sample;
    sfx.SetVariants(29, {{"row29.wav", 100, 100}});
    sfx.Play(29);  // all five busy: the first shot is cut off
    EXPECT_EQ(sfx.Channel(9).row, 29);
    EXPECT_TRUE(player.released.count(first));
    // Row 26 had two copies; the one on channel 9 went, the other plays on.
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
    // Requests are noted in order before anything can refuse them: 55 came while sound was off, 60
    // has no variants and the file of 56 does not open.
    EXPECT_EQ(sfx.GetRequestedRows(), (std::vector<int>{55, 60, 56}));
    sfx.Play(55);
    sfx.SetMode(0);  // any mode change stops every channel
    EXPECT_EQ(sfx.PlayingCount(55), 0);
    EXPECT_EQ(sfx.Channel(0).sample, 0u);
}

TEST_F(SfxManager, VariantsByWeight)
{
    // The third number is the weight. The sum is 400, so c.wav with 200 should come up in half of
    // the 4000 draws, about 2000; the tolerance of 150 is over four standard deviations.
    sfx.SetVariants(90, {{"a.wav", 100, 100}, {"b.wav", 100, 100}, {"c.wav", 100, 200}});
    std::srand(7);
    int third = 0;
    for (int i = 0; i < 4000; ++i) {
        sfx.Play(90);
        const std::uintptr_t s = sfx.Channel(10).sample;
        third += player.paths[s] == "c.wav" ? 1 : 0;
        // Frees the channel, so that each round draws a new variant instead of meeting the copy of
        // the round before.
        sfx.OnSampleEnd(s);
    }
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
    // The volume falls with the square of the distance: 400 of 800 units is a half, squared a
    // quarter, which leaves 75. The pan is linear, 400 / 800 of 100.
    EXPECT_EQ(player.volume[s], 75);
    EXPECT_EQ(player.pan[s], 50);
}

TEST_F(SfxManager, SoundIniGivesEachRowItsVariants)
{
    NTestSupport::CTempFolder folder{"soundini"};
    // The sections cover a Directory without a closing separator, one with it and none at all.
    // Priority is the weight of a variant, 100 when not given, and Count decides how many sounds
    // are read, so Count=0 leaves none even with a Sound0.
    folder.Write("sfx/sound.ini", "[SFX_TYP_INTERFACE_BUTTON]\nCount=2\nDirectory=sfx\\ui\nSound0=click.wav\n"
                                  "Sound1=clack.wav\nVolume1=40\nPriority1=300\n"
                                  "[SFX_TYP_MENUCLICK_SOUND]\nCount=1\nDirectory=sfx/menu/\nSound0=tap.wav\n"
                                  "[SFX_TYP_CREATURECLICK_ZIEGE]\nCount=1\nSound0=goat.wav\n"
                                  "[SFX_TYP_SEEKARTE_DONNER]\nCount=0\nSound0=thunder.wav\n");
    NTestSupport::CDataFolder data(folder.Path().string());
    // Occupies channel 9 so that Init has something to free. Init also replaces the variants given
    // in SetUp, which is why row 8 is silent below.
    sfx.Play(77);
    sfx.Init();
    EXPECT_EQ(sfx.Channel(9).sample, 0u);  // channels freed
    sfx.Play(90);
    EXPECT_EQ(player.paths[sfx.Channel(10).sample], "sfx/menu/tap.wav");
    sfx.Play(96);
    EXPECT_EQ(player.paths[sfx.Channel(14).sample], "goat.wav");
    sfx.Play(89);  // no variants
    EXPECT_EQ(sfx.PlayingCount(89), 0);
    sfx.Play(8);  // a row the file does not name
    EXPECT_EQ(sfx.PlayingCount(8), 0);
    std::srand(3);
    std::map<std::string, int> seen;
    for (int i = 0; i < 400; ++i) {
        sfx.Play(77);
        const std::uintptr_t s = sfx.Channel(9).sample;
        ++seen[player.paths[s]];
        if (player.paths[s] == "sfx\\ui\\clack.wav") {
            EXPECT_EQ(player.volume[s], 40);
        }
        sfx.OnSampleEnd(s);
    }
    EXPECT_NEAR(seen["sfx\\ui\\clack.wav"], 300, 40);  // weight 300 against 100
    EXPECT_NEAR(seen["sfx\\ui\\click.wav"], 100, 40);
    EXPECT_EQ(CSfxManager::SectionName(0), "SFX_TYP_STADT_GEBAEUDE_HAFENDOCK");
    EXPECT_EQ(CSfxManager::SectionName(76), "SFX_TYP_SPRACHAUSGABE_ENTERSTART");
}

TEST_F(SfxManager, TheStormLoopFollowsItsOffsetAndRepeats)
{
    // The pan reaches its full side at 512 units and is held there: -256 gives -50, 511 gives 99
    // after truncation, and 600 and -2000 stop at 100 and -100.
    struct Case {
        int dx, dy, volume, pan;
    } cases[] = {{600, 800, 0, 100}, {-256, 0, 75, -50}, {0, 0, 100, 0}, {-2000, 0, 0, -100}, {511, 0, 49, 99}};
    sfx.PlayStorm(cases[0].dx, cases[0].dy);
    const std::uintptr_t storm = sfx.StormSample();
    ASSERT_NE(storm, 0u);
    EXPECT_EQ(player.paths[storm], "Sfx/Seekarte/Sturm.wav");
    for (const Case& c : cases) {
        sfx.SetLoopPosition(c.dx, c.dy);
        EXPECT_EQ(player.volume[storm], c.volume) << c.dx << "," << c.dy;
        EXPECT_EQ(player.pan[storm], c.pan) << c.dx << "," << c.dy;
    }
    // A second start keeps both the running sample and its offset, as the volume of 49 further
    // down shows: (0, 0) would have given 100.
    sfx.PlayStorm(0, 0);  // plays already
    EXPECT_EQ(sfx.StormSample(), storm);
    sfx.SetEnabled(false);  // the loop does not ask
    // Makes the sample look ended. Update then releases it and opens a new one, even with sound
    // switched off.
    player.playing.erase(storm);
    sfx.Update(20);
    ASSERT_NE(sfx.StormSample(), storm);
    EXPECT_TRUE(player.released.count(storm));
    EXPECT_EQ(player.volume[sfx.StormSample()], 49);  // the last offset
    sfx.StopLoop();
    EXPECT_EQ(sfx.StormSample(), 0u);
    sfx.SetLoopPosition(0, 0);  // no loop: nothing
}

TEST_F(SfxManager, TheTownAmbienceGivesTheNearestSourcesTheFirstFiveChannels)
{
    for (int row : {0, 8, 12, 20})
        sfx.SetVariants(row, {{"amb" + std::to_string(row) + ".wav", 100, 100}});
    // Each source gives its kind, its offset from the listener, an id that comes back as the
    // channel's source, and whether it is a construction site. Four remain after the cannon, the
    // one at 800 units and the soundless kind are dropped; by distance they are 12, 11, 14 and 16.
    sfx.SetSourceProvider([](CSfxManager& m) {
        m.AddSource(64, 300, 0, 11, false);  // houses (row 12), near
        m.AddSource(65, 100, 0, 12, false);  // houses, nearest; the row plays one copy
        m.AddSource(39, 10, 0, 13, false);  // the harbour cannon never sounds here
        m.AddSource(30, 0, 500, 14, false);  // the church
        m.AddSource(36, 480, 640, 15, false);  // 800 units: out of hearing
        m.AddSource(36, 0, 700, 16, true);  // a construction site (row 20)
        m.AddSource(2, 0, 10, 17, false);  // no sound
    });
    sfx.SetMode(1);
    sfx.Update(20);  // a land battle: no ambience
    EXPECT_EQ(sfx.Channel(0).sample, 0u);
    sfx.SetMode(0);
    sfx.Update(20);
    EXPECT_EQ(sfx.Sources().size(), 4u);
    EXPECT_EQ(sfx.Channel(0).source, 12);
    // At 100 of 800 units the squared share is 1/64, so 98 remains; the pan of 12.5 is cut to 12.
    EXPECT_EQ(player.volume[sfx.Channel(0).sample], 98);
    EXPECT_EQ(player.pan[sfx.Channel(0).sample], 12);
    EXPECT_EQ(sfx.Channel(1).source, 14);
    EXPECT_EQ(sfx.Channel(2).source, 16);
    EXPECT_EQ(sfx.Channel(2).row, 20);
    EXPECT_EQ(sfx.Channel(3).sample, 0u);  // the other house waits: its row is at its limit
    sfx.Update(20);  // the sources are heard already
    EXPECT_EQ(sfx.Channel(3).sample, 0u);
    // Row 12 is free again, and source 12 at 100 units comes before the waiting source 11 at 300.
    player.playing.erase(sfx.Channel(0).sample);
    sfx.Update(20);
    EXPECT_EQ(sfx.Channel(0).source, 12);  // nearest again
    sfx.SetEnabled(false);
    // All samples have ended; with sound off, Update frees the channels but starts no ambience in
    // them.
    player.playing.clear();
    sfx.Update(20);
    EXPECT_EQ(sfx.Channel(0).sample, 0u);
}

TEST_F(SfxManager, MasterVolumeReachesThePlayerOnlyWhenEnabled)
{
    // Held to 100 percent. With sound off, the later 30 is stored but the player keeps its 100.
    sfx.SetMasterVolume(140);
    EXPECT_EQ(player.master, 100);
    sfx.SetEnabled(false);
    sfx.SetMasterVolume(30);
    EXPECT_EQ(sfx.GetMasterVolume(), 30);
    EXPECT_EQ(player.master, 100);
}

TEST(SfxRules, RowTableAtItsEdges)
{
    EXPECT_EQ(CSfxManager::Rule(6).limit, 3);
    EXPECT_EQ(CSfxManager::Rule(8).silence, 30000u);
    // Bit n of the mask allows channel n: 0x3e00 is bits 9 to 13 and 0x4000 is bit 14. Row 97 lies
    // past the table and gets no channel at all.
    EXPECT_EQ(CSfxManager::Rule(26).mask, 0x3e00);
    EXPECT_EQ(CSfxManager::Rule(26).priority, -1);
    EXPECT_EQ(CSfxManager::Rule(62).silence, 120000u);
    EXPECT_EQ(CSfxManager::Rule(80).limit, 2);
    EXPECT_EQ(CSfxManager::Rule(89).limit, 5);
    EXPECT_EQ(CSfxManager::Rule(96).mask, 0x4000);
    EXPECT_EQ(CSfxManager::Rule(97).mask, 0);
    EXPECT_EQ(CSfxManager::RowOfKind(30), 8);
    EXPECT_EQ(CSfxManager::RowOfKind(63), 12);
    EXPECT_EQ(CSfxManager::RowOfKind(68), 12);
    EXPECT_EQ(CSfxManager::RowOfKind(69), -1);
    EXPECT_EQ(CSfxManager::RowOfKind(86), 13);
    EXPECT_EQ(CSfxManager::RowOfKind(87), -1);
}

}  // namespace
