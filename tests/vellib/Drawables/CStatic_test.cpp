// The static and the static image: records, the animation's auto-play, textures and clipping.
#include "Drawables/CStatic.h"
#include "Drawables/CStaticImg.h"
#include "Support/CPartMapper.h"

#include "support/EngineLoadFault.h"
#include "support/LogCapture.h"
#include "support/PngWriter.h"
#include "support/VelHarness.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

// Builds records field by field, loads statics and static images from them, and saves them again
// to compare the bytes or a second load. Playing is judged by the animation's running state, and
// drawing by the list of graphics calls that the harness collects during a frame. The image tests
// share a fixture that mounts a small archive with one texture and puts the global archive manager
// back afterwards.
TEST(Static, RecordRoundTripsAndSavesTheAnimationNameThatAnimationNeverAnswers)
{
    CVelHarness h;
    // Lives outside the inner block, so the static is used after the file it was read from is
    // gone.
    std::unique_ptr<CDrawable> loaded;
    {
        CWidgetFile file(14, [](CVelFile& f) {
            WriteDrawableHeader(f, 1, 2, 30, 40);
            CWidgetRecord r(CStatic::RecordSize);
            // The name field starts at 4 and is 264 bytes long, so it ends at 268, the size of the
            // whole record.
            r.Text(4, "-none-", 264);
            f.Write(r.Data(), r.Size());
        });
        loaded.reset(CStatic::CreateDrawable("S", nullptr, file.in));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(file.in.BytesLeft(), 0u);
    }
    auto* s = static_cast<CStatic*>(loaded.get());
    EXPECT_EQ(s->Animation(), "-none-");
    CWidgetFile again(14, [&](CVelFile& f) { EXPECT_TRUE(s->SaveProperties(f)); });
    EXPECT_EQ(again.in.BytesLeft(), 304u + 268u);
    std::unique_ptr<CDrawable> back(CStatic::CreateDrawable("T", nullptr, again.in));
    ASSERT_NE(back, nullptr);
    // CRect takes top, left, bottom, right, so a width of 30 and a height of 40 give 0, 0, 40, 30.
    // The position 1, 2 is not part of it.
    EXPECT_EQ(back->Rect(), CRect(0, 0, 40, 30));

    // The record's animation name is written back; Animation() still answers "-none-".
    s->AnimationRecord("anims/sea");
    EXPECT_EQ(s->Animation(), "-none-");
    CWidgetFile named(14, [&](CVelFile& f) { EXPECT_TRUE(s->SaveProperties(f)); });
    // Reading the 304 header bytes first puts the next read at the start of the record, where the
    // name sits at offset 4.
    std::vector<std::uint8_t> header(304);
    named.in.Read(header.data(), header.size());
    CWidgetRecord r(CStatic::RecordSize);
    named.in.Read(r.Data(), r.Size());
    EXPECT_EQ(r.Text(4, 264), "anims/sea");
}

TEST(Static, TheEnginesExceptionForItsAnimationsPageRefusesTheStatic)
{
    CVelHarness h;
    CWidgetFile file(14,
                     [](CVelFile& f) {
                         WriteDrawableHeader(f, 0, 0, 30, 30);
                         CWidgetRecord r(CStatic::RecordSize);
                         r.Text(4, "frame.anim", 264);
                         f.Write(r.Data(), r.Size());
                     },
                     {{"frame.anim", NVelData::AnimationBytes(30, 30, {{{"c", 0, 0, 10, 10}}}, {})},
                      {"ui.tex", NVelData::TexturePageBytes("pages/ui.png", 0, {{0, 0, 10, 10, "c"}})},
                      {"pages/ui.png", NVelData::PngBytes(16, 16, 0xFF0000FFu)}});
    // Ties part c of the animation to its page ui.tex, so that loading the animation leads to the
    // texture load that is made to fail.
    ASSERT_TRUE(g_pPartMapper->AddMappingCompat("ui.tex", "c", 0));
    const CLogCapture log;
    // Set up just before the load. The counts below show that the engine's exception object is
    // thrown once and also released once, so it is neither leaked nor freed twice.
    CEngineLoadFault fault(NVantorra::RESRC_TEXTURE, "no texture here");
    CDrawable parent("P", nullptr, CDrawable::ID_NONE);
    EXPECT_EQ(CStatic::CreateDrawable("S", &parent, file.in), nullptr);
    EXPECT_TRUE(log.Has("VelStatic(95): no texture here"));
    EXPECT_EQ(fault.thrown, 1);
    EXPECT_EQ(fault.released, 1);
    // The static was created with a parent, so a refused load has to leave the parent's list
    // again. Otherwise the parent would keep a pointer to a deleted child.
    EXPECT_TRUE(parent.Children().empty());
}

TEST(Static, AutoPlayStartsWhenDrawnOrShownAndStopsWhenHidden)
{
    CVelHarness h;
    auto* s = static_cast<CStatic*>(CStatic::CreateDrawableRaw("S", nullptr));
    std::unique_ptr<CDrawable> owner(s);
    s->SetSize(20, 10);
    s->Create();
    h.Frame();
    EXPECT_TRUE(s->GetAnimation().IsRunning());
    s->Show(false);
    EXPECT_FALSE(s->GetAnimation().IsRunning());
    // Showing starts the animation at once: no frame runs between this call and the check.
    s->Show(true);
    EXPECT_TRUE(s->GetAnimation().IsRunning());
}

namespace {

std::string SeaPng()
{
    const std::vector<std::uint8_t> png = NFixture::WritePng(40, 30, std::vector<std::uint32_t>(40 * 30, 0xff2040a0u));
    // Built from iterators because PNG data contains zero bytes; a string made from a plain char
    // pointer would end at the first one.
    return std::string(png.begin(), png.end());
}

// A static image over a 40 x 30 texture "pics/sea.png" in a test archive.
struct ImageArchive : ::testing::Test {
    CVelHarness h;
    CTestArchive archive{"img"};
    // Taken while the fixture is constructed, before SetUp mounts the archive, so TearDown can
    // give later tests the manager that was there before.
    CArchiveManager* saved = g_pArchiveMgr;

    void SetUp() override
    {
        archive.Write("pics/sea.png", SeaPng());
        ASSERT_TRUE(archive.Mount());
    }
    void TearDown() override
    {
        archive.Unmount();
        g_pArchiveMgr = saved;
    }
    // Off by default, so an exact comparison sees the blits alone. Set it before DrawCalls to get
    // the clip rectangles too, in drawing order.
    bool clipCalls = false;
    // Empties the call list first, so the result covers just Create and one frame. Calls are kept
    // by the name they start with and cut at the bar; a call without a bar stays whole, since find
    // then gives npos.
    std::vector<std::string> DrawCalls(CDrawable* d)
    {
        h.TakeCalls();
        d->Create();
        h.Frame();
        std::vector<std::string> out;
        for (const std::string& c : h.TakeCalls())
            if (c.rfind("BlitScaled", 0) == 0 || (clipCalls && c.rfind("SetClipRect", 0) == 0))
                out.push_back(c.substr(0, c.find(" |")));
        return out;
    }
};

}  // namespace

TEST_F(ImageArchive, LoadGfxShowsTheWholeTextureAndAMissingOneEmptiesTheImage)
{
    auto* img = static_cast<CStaticImg*>(CStaticImg::CreateDrawableRaw("I", nullptr));
    std::unique_ptr<CDrawable> owner(img);
    img->SetPos(100, 50);
    img->SetSize(40, 30);
    ASSERT_TRUE(img->LoadGfx("pics/sea.png"));
    // Top, left, bottom, right again: the 40 x 30 texture ends at bottom 30 and right 40.
    EXPECT_EQ(img->SourceRect(), CRect(0, 0, 30, 40));
    EXPECT_TRUE(img->ImageHeld());
    // The first four numbers are position and size on the display, the next four are position and
    // size within the texture.
    EXPECT_EQ(DrawCalls(img), (std::vector<std::string>{"BlitScaled 100 50 40 30 0 0 40 30 tex=pics/sea.png"}));
    EXPECT_FALSE(img->LoadGfx("pics/missing.png"));
    EXPECT_FALSE(img->ImageHeld());
    // DrawCalls has already taken the earlier calls, so the loop checks only the frame after the
    // failed load.
    h.Frame();
    for (const std::string& c : h.TakeCalls())
        EXPECT_EQ(c.find("BlitScaled"), std::string::npos) << c;
}

TEST_F(ImageArchive, RecordSourceRectShowsThatPartAtItsSizeClippedToTheDisplay)
{
    std::unique_ptr<CDrawable> loaded;
    {
        CWidgetFile file(14,
                         [](CVelFile& f) {
                             WriteDrawableHeader(f, 780, 590, 30, 20);
                             CWidgetRecord r(CStaticImg::RecordSize);
                             r.Text(4, "pics/sea.png");
                             // The part is 40 - 10 = 30 wide and 25 - 5 = 20 high, the same as the
                             // drawable, so it is shown without scaling.
                             r.I32(260, 5);  // top
                             r.I32(264, 10);  // left
                             r.I32(268, 25);  // bottom
                             r.I32(272, 40);  // right
                             f.Write(r.Data(), r.Size());
                         },
                         {{"pics/sea.png", SeaPng()}});
        loaded.reset(CStaticImg::CreateDrawable("I", nullptr, file.in));
        ASSERT_NE(loaded, nullptr);
    }
    auto* img = static_cast<CStaticImg*>(loaded.get());
    EXPECT_TRUE(img->ImageHeld());
    img->Clip(true);
    clipCalls = true;
    const std::vector<std::string> calls = DrawCalls(img);
    ASSERT_GE(calls.size(), 2u);
    // The blit keeps its full 30 x 20 although it reaches past the display's edge; the clip
    // rectangle does the cutting. The source starts at x 10, y 5, taken from the record's left and
    // top.
    const auto blit = std::find(calls.begin(), calls.end(), "BlitScaled 780 590 30 20 10 5 30 20 tex=pics/sea.png");
    ASSERT_NE(blit, calls.end());
    // Left, top, right, bottom: 780 + 30 = 810 is cut to 800 and 590 + 20 = 610 to 600. It must
    // come directly before the blit, because a clip set later would not limit it.
    EXPECT_EQ(*(blit - 1), "SetClipRect 780 590 800 600");

    // Saved and read back, the record keeps name and rectangle.
    CWidgetFile again(14, [&](CVelFile& f) { EXPECT_TRUE(img->SaveProperties(f)); });
    std::unique_ptr<CDrawable> back(CStaticImg::CreateDrawable("J", nullptr, again.in));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<CStaticImg*>(back.get())->SourceRect(), CRect(5, 10, 25, 40));
    EXPECT_EQ(static_cast<CStaticImg*>(back.get())->ImageName(), "pics/sea.png");
}
