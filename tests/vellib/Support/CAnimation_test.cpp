/*
 * Checks how CAnimation reads animation blocks, lays out their nine parts, draws, plays, copies
 * and reports frames. The fixture writes a texture page and good and damaged blocks into a test
 * archive, mounts it and sets the global resource manager and part mapper, through which the part
 * names are found. Drawing is judged by the engine's call log, and playback is driven by calling
 * OnFrameParam directly, so no clock is needed. The last test lets a handler delete the animation
 * during such a call.
 */
#include "Support/CAnimation.h"

#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"
#include "Support/CPartMapper.h"
#include "Support/CResManager.h"

#include "datagen/VelDataWriters.h"
#include "support/EngineLoadFault.h"
#include "support/TestArchive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using NTestSupport::CTestArchive;
using NVelData::SAnimationPart;
using namespace NVelLib;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr std::uint32_t S = CAnimation::FlagStretchH | CAnimation::FlagStretchV;

// A frame with 10-px corners and stretched edges and centre, 30 x 30 in the file.
std::vector<SAnimationPart> NineParts()
{
    // The parts run row by row: 1 is the top edge, 3 the left edge, 4 the centre, 8 the bottom
    // right corner. The first flag field acts on the width and the second on the height, so the
    // centre has both and the corners have none.
    return {{"c", 0, 0, 10, 10},        {"e", 10, 0, 10, 10, S, 0},  {"c", 20, 0, 10, 10},
            {"e", 0, 10, 10, 10, 0, S}, {"e", 10, 10, 10, 10, S, S}, {"e", 20, 10, 10, 10, 0, S},
            {"c", 0, 20, 10, 10},       {"e", 10, 20, 10, 10, S, 0}, {"c", 20, 20, 10, 10}};
}

std::vector<SAnimationPart> CentreOnly(std::uint32_t flags)
{
    // Nine entries are kept though just the centre, index 4, is filled. The masks 3 and 12 split
    // the flags between the two flag fields.
    std::vector<SAnimationPart> f(9);
    f[4] = {"tile", 0, 0, 100, 50, flags & 3u, flags & 12u};
    return f;
}

// Damaged copies of a one-frame block, each cut or changed at one check of the reader.
std::vector<std::pair<const char*, std::string>> BadBlocks(const std::string& nine)
{
    // The time scale takes 24 + 32 bytes behind the 32-byte header, so the frame block starts at
    // 88 and its parts at 100. A part takes 344 bytes; nine of them end at 3196.
    const std::size_t blob = 32 + 24 + 32;  // header and a time scale of one entry
    const std::size_t parts = blob + 12;
    auto changed = [&nine](std::size_t at, std::uint8_t v) {
        std::string s = nine;
        s[at] = static_cast<char>(v);
        return s;
    };
    auto changed32 = [&nine](std::size_t at, std::uint32_t v) {
        std::string s = nine;
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // Each value lies just outside what the reader takes where there is a range: 2049 against a
    // largest size of 2048, -2049 against -2048, and texture entry 9 where nine parts allow 0 to
    // 8. Numbers are stored low byte first, so 0xFF at offset 307 of a part makes the entry at 304
    // negative.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"tag", changed(0, 'X')},
        {"header size 28", changed(8, 28)},
        {"header cut", nine.substr(0, 31)},
        {"time-scale count past the bytes", changed(32 + 7, 0xFF)},
        {"no block behind the time scale", nine.substr(0, blob + 11)},
        {"block not 12", changed(blob, 13)},
        {"frame count past the bytes", changed(12, 2)},
        {"last part cut", nine.substr(0, parts + 9 * 344 - 1)},
        {"texture entry past the parts", changed(parts + 8 * 344 + 304, 9)},
        {"texture entry negative", changed(parts + 344 + 307, 0xFF)},
        {"part width 2049", changed32(parts + 316, 2049)},
        {"part height negative", changed32(parts + 320, 0xFFFFFFFFu)},
        {"part x below -2048", changed32(parts + 308, static_cast<std::uint32_t>(-2049))},
        {"default width 2049", changed32(16, 2049)},
    };
    return cases;
}

struct AnimationTest : ::testing::Test {
    CTestArchive archive{"anim"};
    CResManager res;
    CPartMapper mapper;
    std::string nine;
    void SetUp() override
    {
        archive.Write("pages/ui.png", NVelData::PngBytes(64, 64, 0xFF0000FFu));
        archive.Write("ui.tex",
                      NVelData::TexturePageBytes("pages/ui.png", 0,
                                                 {{0, 0, 10, 10, "c"}, {10, 0, 10, 10, "e"}, {0, 16, 16, 16, "tile"}}));
        nine = NVelData::AnimationBytes(30, 30, {NineParts()}, {{100, 0}});
        archive.Write("nine.anim", nine);
        archive.Write(
            "tiles.anim",
            NVelData::AnimationBytes(100, 50, {CentreOnly(CAnimation::FlagTileH | CAnimation::FlagTileV)}, {{100, 0}}));
        archive.Write("stretch.anim", NVelData::AnimationBytes(100, 50, {CentreOnly(S)}, {{100, 0}}));
        archive.Write("three.anim", NVelData::AnimationBytes(30, 30, {NineParts(), NineParts(), NineParts()},
                                                             {{100, 0}, {100, 1}, {100, 2, true}}));
        archive.Write("unknown.anim", NVelData::AnimationBytes(30, 30, {{{"nowhere", 0, 0, 5, 5}}}, {}));
        archive.Write("bare.anim", nine.substr(0, 32 + 24 + 32 + 12 + 9 * 344));
        // The running number is the only link between a file and its case;
        // DamagedBlocksBuildNothing counts through the same list to find the names again.
        int n = 0;
        for (const auto& bad : BadBlocks(nine))
            archive.Write("bad" + std::to_string(n++) + ".anim", bad.second);
        ASSERT_TRUE(archive.Mount());
        g_pResMgr = &res;
        g_pPartMapper = &mapper;
        ASSERT_TRUE(mapper.AddMappingCompat("ui.tex", "c", 0));
        ASSERT_TRUE(mapper.AddMappingCompat("ui.tex", "e", 1));
        ASSERT_TRUE(mapper.AddMappingCompat("ui.tex", "tile", 2));
    }
    void TearDown() override
    {
        // The globals point at members of this fixture and must be cleared before those are
        // destroyed.
        g_pPartMapper = nullptr;
        g_pResMgr = nullptr;
    }
    std::vector<std::string> Draw(CAnimation& a, int width, int height)
    {
        // The offset 5, 7 is added to every position in the log, so a part at 90, 50 appears at
        // 95, 57. The log is cleared before drawing, and the search for "Blit" finds "BlitScaled"
        // too.
        CRenderData rd(g_pRenderer2D, g_pRenderer3D, nullptr, 5, 7);
        CPoint at(0, 0);
        g_pEngineSpare->ClearCallLog();
        a.DrawAt(&rd, width, height, at);
        std::vector<std::string> blits;
        for (const std::string& c : g_pEngineSpare->CallLog())
            if (c.find("Blit") != std::string::npos)
                blits.push_back(c);
        return blits;
    }
};

TEST_F(AnimationTest, NineSliceKeepsTheCornersAndStretchesTheRest)
{
    CAnimation a("a", nullptr);
    ASSERT_TRUE(a.Load("nine.anim"));
    EXPECT_EQ(1, a.FrameCnt());
    CRect r;
    a.GetMinSize(r);
    EXPECT_EQ(CRect(0, 0, 20, 20), r);
    a.GetStdSize(r);
    EXPECT_EQ(CRect(0, 0, 30, 30), r);
    EXPECT_EQ(CRect(0, 0, 30, 30), a.GetSize());
    // The corners keep 10 pixels on each side, which leaves 100 - 20 = 80 for the width of the top
    // edge and 60 - 20 = 40 for the height of the left one.
    ASSERT_TRUE(a.SetSize(100, 60));
    const auto& f = a.Frames()[0];
    EXPECT_EQ(80, f[1].width);
    EXPECT_EQ(40, f[3].height);
    EXPECT_EQ(90, f[8].x);
    EXPECT_EQ(50, f[8].y);
    // Minimum size at its boundary: equal fits, one below does not and keeps the layout.
    EXPECT_TRUE(a.SetSize(20, 20));
    EXPECT_EQ(0, a.Frames()[0][1].width);
    EXPECT_FALSE(a.SetSize(19, 20));
    EXPECT_FALSE(a.SetSize(20, 19));
    EXPECT_EQ(10, a.Frames()[0][8].x);

    // A loaded animation stands at frame -1 and draws nothing until a frame is chosen.
    a.GoTo(0);
    const auto blits = Draw(a, 100, 60);
    ASSERT_EQ(9u, blits.size());
    EXPECT_THAT(blits[0], HasSubstr("Blit 5 7 0 0 10 10"));
    EXPECT_THAT(blits[1], HasSubstr("BlitScaled 15 7 80 10"));
    EXPECT_THAT(blits[8], HasSubstr("Blit 95 57 0 0 10 10"));
}

TEST_F(AnimationTest, CentreOnlyTilesAndStretchesToTheWholeSize)
{
    CAnimation tiles("t", nullptr);
    ASSERT_TRUE(tiles.Load("tiles.anim"));
    tiles.GoTo(0);
    // The tiles cover the asked size, not the 100 x 50 of the file: 40 / 16 needs 3 columns and 20
    // / 16 needs 2 rows, the last ones partly used.
    EXPECT_EQ(6u, Draw(tiles, 40, 20).size());  // 16 x 16 into 40 x 20
    CAnimation stretch("s", nullptr);
    ASSERT_TRUE(stretch.Load("stretch.anim"));
    stretch.GoTo(0);
    EXPECT_THAT(Draw(stretch, 300, 200), ElementsAre(HasSubstr("BlitScaled 5 7 300 200")));
}

TEST_F(AnimationTest, PlaybackFramesHoldsAndSignals)
{
    CAnimation a("a", nullptr);
    ASSERT_TRUE(a.Load("three.anim"));
    EXPECT_EQ(-1, a.Frame());
    EXPECT_TRUE(Draw(a, 30, 30).empty());  // nothing shown before the first frame
    EXPECT_EQ(-1, a.GoTo(3));  // at the frame count: unchanged
    EXPECT_EQ(2, a.GoTo(2));
    EXPECT_EQ(2, a.GoTo(3));
    std::vector<int> changes;
    a.AddFrameChangeHandler([&](int f) { changes.push_back(f); });
    int finishedA = 0, finishedB = 0;
    // A finished handler runs when its frame is left, not when it is reached. Frame 3 is never
    // shown, so its handler stays silent, while the step from 1 to 2 calls the other one.
    a.AddFrameFinishedHandler(3, [&] { ++finishedA; });
    a.AddFrameFinishedHandler(1, [&] { ++finishedB; });
    a.OnFrameParam(1, false);
    a.OnFrameParam(2, false);  // leaves the watched frame 1
    a.OnFrameParam(2, true);  // a filler: no frame
    EXPECT_EQ((std::vector<int>{1, 2, -1}), changes);
    EXPECT_EQ(0, finishedA);
    EXPECT_EQ(1, finishedB);
    EXPECT_TRUE(Draw(a, 30, 30).empty());
    a.OnFrameParam(1, false);
    a.Pause(true);
    // A frame that arrives during a pause is remembered, not shown: Frame() stays 1 and becomes 2
    // when the pause ends.
    a.OnFrameParam(2, false);
    EXPECT_EQ(1, a.Frame());
    a.Pause(false);
    EXPECT_EQ(2, a.Frame());
    a.OnFrameParam(7, false);  // past the last frame: drawn as nothing
    EXPECT_TRUE(Draw(a, 30, 30).empty());
    a.Stop();
    EXPECT_EQ(0, a.Frame());
    EXPECT_EQ(9u, Draw(a, 30, 30).size());
    // Reload drops the frame-change handlers.
    ASSERT_TRUE(a.Load("three.anim"));
    a.OnFrameParam(0, false);
    // Three of the six changes were compared above; the steps after that added the other three.
    EXPECT_EQ(6u, changes.size());
}

TEST_F(AnimationTest, CopySharesTheBlockAndThePages)
{
    CAnimation a("a", nullptr);
    ASSERT_TRUE(a.Load("nine.anim"));
    ASSERT_TRUE(a.SetSize(100, 60));
    {
        CAnimation b("b", nullptr);
        // The copy takes over the current layout, so its corner is at 90 without a SetSize. It
        // stands at frame 0, although the source is still at -1, and can be drawn at once.
        b.Copy(a);
        EXPECT_EQ(0, b.Frame());
        EXPECT_EQ(90, b.Frames()[0][8].x);
        EXPECT_EQ(9u, Draw(b, 100, 60).size());
        // The copy plays on its own: started, it shows the frame its time scale reports.
        b.Start(true);
        EXPECT_EQ(0, b.Frame());
        EXPECT_EQ(9u, Draw(b, 100, 60).size());
        b.Ping();
    }
    CAnimation empty("e", nullptr), c("c", nullptr);
    ASSERT_TRUE(c.Load("nine.anim"));
    // Copying an empty animation also clears what the target had loaded.
    c.Copy(empty);
    EXPECT_EQ(0, c.FrameCnt());
    EXPECT_TRUE(Draw(c, 100, 60).empty());
}

// Each damaged block fails one check of the reader and leaves the animation empty.
TEST_F(AnimationTest, DamagedBlocksBuildNothing)
{
    const std::size_t parts = 32 + 24 + 32 + 12;
    int n = 0;
    for (const auto& [what, bytes] : BadBlocks(nine)) {
        SCOPED_TRACE(what);
        const std::string name = "bad" + std::to_string(n++) + ".anim";
        CAnimation a("a", nullptr);
        EXPECT_FALSE(a.Load(name.c_str()));
        EXPECT_EQ(0, a.FrameCnt());
        EXPECT_TRUE(a.Frames().empty());
        EXPECT_TRUE(Draw(a, 100, 60).empty());
    }
    // The good block at its exact length (no trailer) still loads.
    CAnimation bare("b", nullptr);
    // These 3196 bytes are the shortest good block; the "last part cut" case is one byte shorter
    // and fails.
    const std::string bareBytes = nine.substr(0, parts + 9 * 344);
    EXPECT_TRUE(bare.LoadBlock(reinterpret_cast<const std::uint8_t*>(bareBytes.data()), bareBytes.size()));
    EXPECT_TRUE(bare.Load("bare.anim"));
    // The largest sizes still load.
    const std::string large = NVelData::AnimationBytes(2048, 2048, {{{"c", -2048, 2048, 2048, 2048}}}, {});
    CAnimation big("g", nullptr);
    EXPECT_TRUE(big.LoadBlock(reinterpret_cast<const std::uint8_t*>(large.data()), large.size()));
    CAnimation missing("m", nullptr);
    EXPECT_FALSE(missing.Load("missing.anim"));
    CAnimation unknown("u", nullptr);
    // A part name without a mapping is reported by an exception, not by false, and still leaves no
    // frames behind.
    EXPECT_THROW(unknown.Load("unknown.anim"), CPMExceptionTextureNotFound);
    EXPECT_EQ(0, unknown.FrameCnt());
}

TEST_F(AnimationTest, TheEnginesExceptionForTheBlockIsTakenAndLoadsNothing)
{
    CAnimation a("a", nullptr);
    {
        // The fault lasts for this scope only. The counts show that the engine's exception is
        // thrown once and released once, so Load must neither leak it nor release it twice.
        NTestSupport::CEngineLoadFault fault(NVantorra::RESRC_DATA, "no data");
        EXPECT_FALSE(a.Load("nine.anim"));
        EXPECT_EQ(fault.thrown, 1);
        EXPECT_EQ(fault.released, 1);
    }
    EXPECT_EQ(0, a.FrameCnt());
    EXPECT_TRUE(a.Frames().empty());
    EXPECT_TRUE(a.Load("nine.anim"));  // the same block, served by the engine
}

}  // namespace

// A frame's slot may delete the animation: its other slots go with it, and leaving a watched
// frame whose slot deletes it ends the step there.
TEST_F(AnimationTest, AFrameSlotMayDeleteTheAnimation)
{
    for (const bool fromFinished : {false, true}) {
        SCOPED_TRACE(fromFinished);
        auto* a = new CAnimation("a", nullptr);
        ASSERT_TRUE(a->Load("three.anim"));
        // The flag stops a second delete and tells the code below whether the pointer may still be
        // used.
        bool deleted = false;
        auto kill = [&] {
            if (!deleted) {
                deleted = true;
                delete a;
            }
        };
        std::vector<int> later;
        // With the finished handler the animation lives through frame 1, so the other slot notes
        // 1, and it dies on leaving that frame, before 2 is signalled. Otherwise the first change
        // slot deletes it at frame 1, and the second slot, added later, must not run at all.
        if (fromFinished) {
            a->AddFrameFinishedHandler(1, kill);
            a->AddFrameChangeHandler([&](int f) { later.push_back(f); });
        } else {
            a->AddFrameChangeHandler([&](int f) {
                if (f == 1)
                    kill();
            });
            a->AddFrameChangeHandler([&](int f) { later.push_back(f); });
        }
        a->OnFrameParam(1, false);
        if (!deleted)
            a->OnFrameParam(2, false);  // leaves the watched frame 1
        EXPECT_TRUE(deleted);
        EXPECT_EQ(later, fromFinished ? std::vector<int>{1} : std::vector<int>{});
    }
}
