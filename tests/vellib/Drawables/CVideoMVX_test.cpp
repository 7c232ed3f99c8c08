// The video box over a short video written by the media library's own writer: types, play,
// loop and sig_ended on the test clock, frames copied into the widget's texture.
#include "Drawables/CVideoMVX.h"

#include "OrvaneMedia.h"
#include "support/LogCapture.h"
#include "support/VelHarness.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// Eight frames of 32 x 16 at 10 per second (800 ms), red and blue in turn, as
// "videos/intro.wmv"; a video box of 64 x 32 at (10, 20), created.
struct VideoBox : ::testing::Test {
    CVelHarness h;
    CTestArchive archive{"video"};
    // Taken before SetUp mounts the test archive, and put back by TearDown after the unmount, so a
    // test does not leave its archive manager to the next one.
    CArchiveManager* saved = g_pArchiveMgr;
    // Owned by the fixture and deleted in TearDown. A test that deletes the box itself must set
    // this to null, which makes the later delete do nothing.
    CVideoMVX* v = nullptr;
    // The loop counts sig_ended passed, in the order they came.
    std::vector<int> ended;

    void SetUp() override
    {
        const std::uint32_t colours[] = {0xffff0000u, 0xff0000ffu};
        std::filesystem::create_directories(archive.Path("videos"));
        // 8 frames at 10 per second; the two colours alternate, so frame 0 (0 to 100 ms) is red
        // and frame 1 blue. The file is written before the archive is mounted.
        ASSERT_TRUE(NOrvane::Media::WriteTestVideo(archive.Path("videos/intro.wmv"), 32, 16, 8, 10, colours, 2));
        ASSERT_TRUE(archive.Mount());
        v = static_cast<CVideoMVX*>(CVideoMVX::CreateDrawableRaw("V", nullptr));
        v->SetPos(10, 20);
        v->SetSize(64, 32);
        v->Create();
        v->sig_ended.connect([this](int loops) { ended.push_back(loops); });
        h.Frame();
    }
    void TearDown() override
    {
        // The box goes first, while the archive it opened its video from is still mounted.
        delete v;
        archive.Unmount();
        g_pArchiveMgr = saved;
    }
    // The first pixel with red in bits 16 to 23 and blue in the low byte, or 0 while there is no
    // texture.
    std::uint32_t Pixel() { return v->VideoTexture() ? v->VideoTexture()->Pixels()[0] : 0; }
};

}  // namespace

TEST_F(VideoBox, TheTypeFollowsTheExtensionAsWritten)
{
    struct Case {
        const char* name;
        enVideoType type;
    };
    // One box tries all names in turn, so a name that fails after one that opened also shows that
    // the old video is dropped: the type goes back to VIDEO_NONE. Only the lower-case extension
    // counts, and either slash works.
    for (const Case& c : {Case{"videos/intro.wmv", VIDEO_WMV}, Case{"videos\\intro.wmv", VIDEO_WMV},
                          Case{"videos/intro.WMV", VIDEO_NONE}, Case{"videos/intro", VIDEO_NONE}, Case{"", VIDEO_NONE},
                          Case{"videos/missing.wmv", VIDEO_NONE}, Case{"videos/intro.mvx", VIDEO_NONE}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(v->SetVideo(c.name), c.type != VIDEO_NONE);
        EXPECT_EQ(v->Type(), c.type);
        tagVideoInfos info;
        EXPECT_EQ(v->VideoInfo(info), c.type != VIDEO_NONE);
        if (c.type == VIDEO_WMV) {
            EXPECT_EQ(info.width, 32);
            EXPECT_EQ(info.height, 16);
            // One frame (100 ms) of tolerance around 8 x 100 ms.
            EXPECT_NEAR(info.length, 800, 100);
        }
    }
}

TEST_F(VideoBox, ALoopingVideoCountsItsPassesAndAPlainOneEndsOnce)
{
    ASSERT_TRUE(v->SetVideo("videos/intro.wmv"));
    v->Play(true);
    for (int i = 0; i < 20; ++i)
        h.Frame(100);  // 2.5 passes of 800 ms
    // Passes end at about 800 and 1600 ms of the 2000 played; the third is still running.
    EXPECT_EQ(ended, (std::vector<int>{1, 2}));
    EXPECT_TRUE(v->IsPlaying());

    ended.clear();
    // Playing once reports 0 instead of a pass count. The 2000 ms go well past the end, so a
    // second signal would show up in the list.
    v->Play(false);
    for (int i = 0; i < 20; ++i)
        h.Frame(100);
    EXPECT_EQ(ended, (std::vector<int>{0}));
    EXPECT_FALSE(v->IsPlaying());
}

TEST_F(VideoBox, FramesReachTheTextureStretchedToTheWidget)
{
    ASSERT_TRUE(v->SetVideo("videos/intro.wmv"));
    v->Play(false);
    h.TakeCalls();
    // 10 ms is still inside frame 0, the red one; the 100 ms further down lead to 110 ms, in the
    // blue frame.
    h.Frame(10);
    const std::uint32_t first = Pixel();
    // The channels are checked against wide limits, since the decoded colour need not match the
    // written one exactly.
    EXPECT_GT((first >> 16) & 0xFF, 0xC0u);  // red
    EXPECT_LT(first & 0xFF, 0x40u);
    bool stretched = false;
    // The prefix stops before the texture's number, which depends on how many videos were opened
    // earlier.
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("BlitScaled 10 20 64 32 0 0 32 16 tex=VideoTexture_", 0) == 0)
            stretched = true;
    EXPECT_TRUE(stretched);
    h.Frame(100);
    const std::uint32_t second = Pixel();
    EXPECT_GT(second & 0xFF, 0xC0u);  // blue
    EXPECT_LT((second >> 16) & 0xFF, 0x40u);

    // Without stretching the video keeps its own size.
    v->AutoScaleHorizontal(false);
    v->AutoScaleVertical(false);
    h.TakeCalls();
    h.Frame(10);
    bool own = false;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("BlitScaled 10 20 32 16 0 0 32 16", 0) == 0)
            own = true;
    EXPECT_TRUE(own);
}

TEST_F(VideoBox, PauseStaysOnAndEachOpenedVideoGetsTheNextTextureNumber)
{
    ASSERT_TRUE(v->SetVideo("videos/intro.wmv"));
    h.Frame();
    ASSERT_NE(v->VideoTexture(), nullptr);
    const std::string firstName = v->VideoTexture()->Name();
    // Pause(false) pauses as well: the argument does not resume the video.
    v->Pause(false);
    EXPECT_TRUE(v->IsPaused());
    v->Play(false);
    const double at = v->VideoPositionMS();
    h.Frame(300);
    EXPECT_EQ(v->VideoPositionMS(), at);  // paused again by the play
    ASSERT_TRUE(v->SetVideo("videos/intro.wmv"));
    h.Frame();
    ASSERT_NE(v->VideoTexture(), nullptr);
    // "VideoTexture_" is 13 characters, so what follows is the number. Only the step of one is
    // checked, as the first number depends on earlier tests.
    const int a = std::atoi(firstName.substr(13).c_str());
    EXPECT_EQ(std::string(v->VideoTexture()->Name()), "VideoTexture_" + std::to_string(a + 1));
}

TEST_F(VideoBox, AFileIsRefusedAtItsDrawableHeader)
{
    CWidgetFile file(13, [](CVelFile& f) {
        WriteMisSizedDrawableHeader(f);
        CWidgetRecord r(CVideoMVX::RecordSize);
        r.Text(4, "videos/intro.wmv");
        f.Write(r.Data(), r.Size());
    });
    // Must exist before the load, so that it catches the messages the refusal logs.
    const CLogCapture log;
    EXPECT_EQ(CVideoMVX::CreateDrawable("W", nullptr, file.in), nullptr);
    EXPECT_TRUE(log.Has("VelDrawable(485)"));
    EXPECT_TRUE(log.Has("VELVideoMVX(460)"));
    // The header has been consumed and exactly one record is left, so loading stopped between the
    // two.
    EXPECT_EQ(file.in.BytesLeft(), CVideoMVX::RecordSize);  // its own record was not read
}

TEST_F(VideoBox, RecordRoundTripsAndASlotMayDeleteTheBoxWhenItEnds)
{
    std::unique_ptr<CDrawable> loaded;
    {
        // The widget files below bring their own content, so the video's bytes are read from disk
        // here and handed to them under the same name.
        std::ifstream video(archive.Path("videos/intro.wmv"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(video)), std::istreambuf_iterator<char>());
        CWidgetFile file(14,
                         [](CVelFile& f) {
                             WriteDrawableHeader(f, 0, 0, 32, 16);
                             CWidgetRecord r(CVideoMVX::RecordSize);
                             r.Text(4, "videos/intro.wmv");
                             // Bytes 260 to 262 are the stretched height, the stretched width and
                             // the stored option; with 0, 1, 1 the low three flag bits must be
                             // VF_STRETCHW and VF_OPTION alone.
                             r.Data()[260] = 0;  // no stretched height
                             r.Data()[261] = 1;
                             r.Data()[262] = 1;
                             f.Write(r.Data(), r.Size());
                         },
                         {{"videos/intro.wmv", bytes}});
        loaded.reset(CVideoMVX::CreateDrawable("W", nullptr, file.in));
        ASSERT_NE(loaded, nullptr);
        auto* w = static_cast<CVideoMVX*>(loaded.get());
        EXPECT_EQ(w->Type(), VIDEO_WMV);
        EXPECT_EQ(w->Flags() & 0x07, CVideoMVX::VF_OPTION | CVideoMVX::VF_STRETCHW);
        CWidgetFile again(14, [&](CVelFile& f) { EXPECT_TRUE(w->SaveProperties(f)); }, {{"videos/intro.wmv", bytes}});
        std::unique_ptr<CDrawable> back(CVideoMVX::CreateDrawable("X", nullptr, again.in));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(static_cast<CVideoMVX*>(back.get())->VideoName(), "videos/intro.wmv");
        EXPECT_EQ(static_cast<CVideoMVX*>(back.get())->Flags() & 0x07, CVideoMVX::VF_OPTION | CVideoMVX::VF_STRETCHW);
        // Released inside the block, while the file it was loaded from still exists.
        loaded.reset();
    }
    // The fixture's archive is mounted again for v, now that the widget files with their own
    // content are gone.
    ASSERT_TRUE(archive.Mount());
    ASSERT_TRUE(v->SetVideo("videos/intro.wmv"));
    bool deleted = false;
    // The slot runs in the middle of the box's own signal. Clearing v keeps TearDown from deleting
    // the box twice.
    v->sig_ended.connect([&](int) {
        deleted = true;
        delete v;
        v = nullptr;
    });
    // A slot connected after the deleting one still runs, with the pass count.
    int heard = -1;
    v->sig_ended.connect([&](int loops) { heard = loops; });
    v->Play(false);
    // 1200 ms: the video ends at about 800, and the remaining frames run without the box.
    for (int i = 0; i < 12; ++i)
        h.Frame(100);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(heard, 0);
}

TEST_F(VideoBox, AnMvxVideoPlaysAsTheEnginesVideoAndEndsAtItsLastFrame)
{
    const std::uint32_t colours[] = {0xffff0000u, 0xff0000ffu};
    ASSERT_TRUE(NOrvane::Media::WriteTestVideo(archive.Path("videos/harbour.mvx"), 32, 16, 8, 10, colours, 2));
    // Mounted again after the new file was written, before the box opens it.
    ASSERT_TRUE(archive.Mount());
    ASSERT_TRUE(v->SetVideo("videos/harbour.mvx"));
    EXPECT_EQ(v->Type(), VIDEO_MVX);
    tagVideoInfos info;
    ASSERT_TRUE(v->VideoInfo(info));
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 16);
    EXPECT_EQ(info.frames, 8);
    EXPECT_NEAR(info.length, 800, 100);

    // Looping: a pass ends when the last frame (from 700 ms) is reached.
    v->Play(true);
    h.TakeCalls();
    h.Frame(10);
    bool drawn = false;
    // The texture carries the video's file name here, not a "VideoTexture_" number as for a WMV
    // video.
    for (const std::string& c : h.TakeCalls())
        drawn = drawn || c.rfind("BlitScaled 10 20 64 32 0 0 32 16 tex=videos/harbour.mvx", 0) == 0;
    EXPECT_TRUE(drawn);
    // With the first 10 ms this makes 1910 ms: enough for two passes of at least 700 ms, too short
    // for a third.
    for (int i = 0; i < 19; ++i)
        h.Frame(100);
    EXPECT_EQ(ended, (std::vector<int>{1, 2}));
    EXPECT_TRUE(v->IsPlaying());

    // Once: it ends with 0 and stops; the position stays where it stopped.
    ended.clear();
    v->Play(false);
    for (int i = 0; i < 12; ++i)
        h.Frame(100);
    EXPECT_EQ(ended, (std::vector<int>{0}));
    EXPECT_FALSE(v->IsPlaying());

    // A paused video holds its position; Pause(false) still counts as paused.
    v->Play(false);
    h.Frame(300);
    v->Pause(true);
    // Read after the pause; a further 300 ms must leave exactly this position.
    const double held = v->VideoPositionMS();
    h.Frame(300);
    EXPECT_EQ(v->VideoPositionMS(), held);
    EXPECT_TRUE(v->IsPaused());

    // A file the engine cannot decode opens as no video.
    archive.Write("videos/broken.mvx", "not a video");
    ASSERT_TRUE(archive.Mount());
    EXPECT_FALSE(v->SetVideo("videos/broken.mvx"));
    // The harbour video was open until now, so the failed open has also closed it.
    EXPECT_EQ(v->Type(), VIDEO_NONE);
}
