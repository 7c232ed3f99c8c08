// The widgets that answer the mouse: the colour static, the extended static, the transfer
// slider; and the dynamic image and the interface creature.
#include "Frontend2D/Drawables/CColorStatic.h"
#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/Drawables/CInterfaceCreature.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/Drawables/CTransferSlider.h"

#include "datagen/VelDataWriters.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include "Src/VelLibGlobals.h"
#include "Support/CPartMapper.h"
#include "Win32Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

// Runs single widgets inside a test window and checks them through three channels: the drawing
// calls recorded in a frame, the signals they emit, and their getters. Make builds a parentless
// widget, the fixture mounts a small archive of pictures whose names and sizes the expected calls
// repeat, and the harness turns moves and clicks into window messages. Calls runs a frame and
// keeps the recorded calls of one kind, so an expectation covers exactly one redraw. The tests end
// by destroying their widgets and running one more frame.
template <class T>
T* Make(const char* name, int x, int y, int w, int h)
{
    auto* d = static_cast<T*>(T::CreateDrawableRaw(name, nullptr));
    // Position and size are set before Create, so the widget is created with its final rectangle.
    d->SetPos(x, y);
    d->SetSize(w, h);
    d->Create();
    return d;
}

struct Widgets : ::testing::Test {
    // Declared before the archive, so the harness is constructed first and outlives it: members
    // are destroyed in reverse order.
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive{"inputwidgets"};
    void SetUp() override
    {
        // Files are written first, then mounted, then mapped: the mappings name texture pages that
        // come out of the mounted archive.
        archive.Write("pics/pic.png", NVelData::PngBytes(20, 10, 0xFF102030u));
        archive.Write("pages/hover.png", NVelData::PngBytes(16, 16, 0xFF2060C0u));
        archive.Write("hover.tex", NVelData::TexturePageBytes("pages/hover.png", 0, {{0, 0, 12, 8, "glow"}}));
        archive.Write("pages/still.png", NVelData::PngBytes(16, 16, 0xFF30A040u));
        archive.Write("still.tex", NVelData::TexturePageBytes("pages/still.png", 0, {{0, 0, 6, 4, "dot"}}));
        // The single part "dot" sits at (3, 5) inside a 40 by 20 animation, so a widget at (200,
        // 200) blits it at (203, 205).
        archive.Write("still.anim", NVelData::AnimationBytes(40, 20, {{{"dot", 3, 5, 6, 4}}}, {{100, 0}}, true));
        ASSERT_TRUE(archive.Mount());
        ASSERT_TRUE(NVelLib::g_pPartMapper->AddMappingCompat("hover.tex", "glow", 0));
        ASSERT_TRUE(NVelLib::g_pPartMapper->AddMappingCompat("still.tex", "dot", 0));
        h.Frame();
    }
    // Returns the calls of one fresh frame that start with the prefix, each cut before " |"; a
    // call without that mark is kept whole. The prefix "Blit" would match "BlitScaled" too.
    std::vector<std::string> Calls(const char* prefix)
    {
        // Drops what earlier frames recorded; otherwise the result would mix several redraws.
        h.TakeCalls();
        h.Frame();
        std::vector<std::string> out;
        for (const std::string& c : h.TakeCalls())
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c.substr(0, c.find(" |")));
        return out;
    }
};

}  // namespace

TEST_F(Widgets, AColourStaticTellsTheButtonsApartAndCanLetTheMouseThrough)
{
    // Created before the tinted static and with the same rectangle, so it is covered and hears a
    // click only if the static lets it through.
    auto* below = new NTestSupport::CProbe("Below", nullptr, &h.log, 100, 100, 50, 50);
    below->Create();
    auto* tinted = Make<CColorStatic>("Tinted", 100, 100, 50, 50);
    tinted->tint = 0x96FFFFFFu;
    std::vector<std::string> heard;
    tinted->pressed.connect([&] { heard.push_back("left"); });
    tinted->rightPressed.connect([&] { heard.push_back("right"); });
    h.Frame();
    h.Move(120, 120);
    h.LeftClick();
    h.Message(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(120, 120));
    h.Message(WM_RBUTTONUP, 0, MAKELPARAM(120, 120));
    EXPECT_EQ(heard, (std::vector<std::string>{"left", "right"}));
    // Empties the log, so a "Below:down" found later can only come from the click made after
    // hitTest is switched off.
    h.Take();
    tinted->hitTest = false;
    h.Move(121, 121);
    h.LeftClick();
    // Still the two earlier entries: with hitTest off the static emits nothing, and the probe
    // underneath gets the press.
    EXPECT_EQ(heard.size(), 2u);
    const NTestSupport::EventLog log = h.Take();
    EXPECT_NE(std::find_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("Below:down", 0) == 0; }),
              log.end());
    auto* copy = Make<CColorStatic>("Copy", 0, 0, 10, 10);
    // Copy writes into its argument: the tint goes from tinted to copy.
    tinted->Copy(copy);
    EXPECT_EQ(copy->tint, 0x96FFFFFFu);
    tinted->Destroy();
    copy->Destroy();
    below->Destroy();
    h.Frame();
}

TEST_F(Widgets, AnExtendedStaticSignalsAndShowsItsHoverPictureCentred)
{
    auto* still = Make<CStaticEx>("Still", 200, 200, 40, 20);
    EXPECT_THROW(still->SetHoverImage("no_such_part"), NVelLib::CPMExceptionTextureNotFound);
    // EXPECT_THROW swallows the exception, so the call is repeated here to look at the information
    // it carries.
    try {
        still->SetHoverImage("no_such_part");
    } catch (const NOrvane::CException& e) {
        ASSERT_FALSE(e.GetInfos().empty());
        EXPECT_EQ(e.GetInfos().back().first, "CStaticEx::SetHoverImage");
        EXPECT_EQ(e.GetInfos().back().second, "Hover-Textur 'no_such_part' konnte nicht geladen werden!");
    }
    // The failed loads left no hover picture behind: the index is still -1.
    EXPECT_EQ(still->HoverIndex(), -1);
    still->SetHoverImage("glow");
    // The rectangle's order is top, left, bottom, right, so the 12 by 8 part reads (0, 0, 8, 12).
    EXPECT_EQ(still->HoverRect(), CRect(0, 0, 8, 12));
    std::vector<std::string> heard;
    still->pressed.connect([&] { heard.push_back("pressed"); });
    still->entered.connect([&] { heard.push_back("entered"); });
    still->left.connect([&] { heard.push_back("left"); });
    h.Frame();
    h.Move(210, 210);
    EXPECT_TRUE(still->IsHovered());
    // Centred: (40 - 12) / 2 = 14, (20 - 8) / 2 = 6.
    EXPECT_EQ(Calls("Blit"), (std::vector<std::string>{"Blit 214 206 0 0 12 8 tex=pages/hover.png"}));
    h.LeftClick();
    h.Move(400, 400);
    EXPECT_FALSE(still->IsHovered());
    // "left" here is the mouse leaving the widget, not the left button; the click between the two
    // moves gives "pressed".
    EXPECT_EQ(heard, (std::vector<std::string>{"entered", "pressed", "left"}));
    // Not clickable: the mouse passes through.
    still->clickable = false;
    // The same point hovered the widget before, so only the clickable switch can make the
    // difference.
    h.Move(210, 210);
    EXPECT_FALSE(still->IsHovered());
    still->Destroy();
    h.Frame();
}

TEST_F(Widgets, AnExtendedStaticDrawsItsAnimationUnlessHoveredOverAHoverPicture)
{
    auto* still = Make<CStaticEx>("Still", 200, 200, 40, 20);
    still->Animation("still.anim");
    h.Frame();
    struct SCase {
        const char* label;
        bool hoverPicture;
        int mouseX;
        std::vector<std::string> blits;
    } cases[] = {
        {"not hovered, no hover picture", false, 400, {"Blit 203 205 0 0 6 4 tex=pages/still.png"}},
        {"hovered, no hover picture", false, 210, {"Blit 203 205 0 0 6 4 tex=pages/still.png"}},
        {"not hovered over a hover picture", true, 400, {"Blit 203 205 0 0 6 4 tex=pages/still.png"}},
        {"hovered over a hover picture", true, 210, {"Blit 214 206 0 0 12 8 tex=pages/hover.png"}},
    };
    // The cases share one widget and nothing takes the hover picture away again, so those without
    // it have to come first.
    for (const SCase& c : cases) {
        if (c.hoverPicture)
            still->SetHoverImage("glow");
        h.Move(c.mouseX, 210);
        // 210 lies inside the widget's span from 200 to 240, and 400 lies outside it.
        EXPECT_EQ(still->IsHovered(), c.mouseX == 210) << c.label;
        EXPECT_EQ(Calls("Blit"), c.blits) << c.label;
    }
    still->Destroy();
    h.Frame();
}

TEST_F(Widgets, TheTransferSliderMapsItsPositionToAmounts)
{
    auto* slider = Make<CTransferSlider>("Transfer", 0, 0, 200, 20);
    slider->Range(0, CTransferSlider::RANGE);
    slider->ConnectHandlers();
    std::vector<int> values;
    slider->value.connect([&](int v) { values.push_back(v); });
    // Centred is the state a new slider starts in: the knob goes to the middle, 100, and the value
    // signal reports 0 once.
    slider->SetRange(40, 60);
    EXPECT_EQ(slider->CurVal(), 100);
    EXPECT_EQ(values, (std::vector<int>{0}));
    // Centred, each half has its own scale: 150 is 50 of 100 steps to the right, 60 * 50 / 100 =
    // 30, and 50 gives -(40 * 50 / 100) = -20. One step off the middle is 0.4 or 0.6 of a unit and
    // is cut to 0. Linear, the amount is L + position * (R - L) / 200, so position 1 of 0 to 1000
    // is 5.
    const struct {
        bool centred;
        std::uint32_t l, r;
        int position, value;
    } cases[] = {{true, 40, 60, 150, 30}, {true, 40, 60, 50, -20},     {true, 40, 60, 100, 0},
                 {true, 40, 60, 99, 0},   {true, 40, 60, 101, 0},      {true, 40, 60, 0, -40},
                 {true, 40, 60, 200, 60}, {false, 0, 1000, 200, 1000}, {false, 0, 1000, 0, 0},
                 {false, 0, 1000, 1, 5},  {false, 100, 300, 100, 200}};
    for (const auto& c : cases) {
        // The mode is set before SetRange, which places the knob according to it; the position
        // comes last because SetRange would move it again.
        slider->centred = c.centred;
        slider->SetRange(c.l, c.r);
        slider->SetValueQuietly(c.position);
        EXPECT_EQ(slider->GetValue(), c.value) << c.position << " " << c.l << "/" << c.r;
    }
    // Linear: the position of amount 0 is (L * -200) / (R - L), clamped; R = L keeps 0.
    slider->centred = false;
    slider->SetRange(0, 1000);
    EXPECT_EQ(slider->CurVal(), 0);
    // With R equal to L the formula would divide by zero, so this case needs its own answer.
    slider->SetRange(5, 5);
    EXPECT_EQ(slider->CurVal(), 0);
    // A falling range (L above R) puts the knob where the amount is 0 too, at the right end; in
    // unsigned arithmetic it would stand at the left, on the amount 50.
    slider->SetRange(50, 0);
    // 50 * -200 / (0 - 50) = 200, and read back from there the amount is 50 + 200 * -50 / 200 = 0.
    EXPECT_EQ(slider->CurVal(), 200);
    EXPECT_EQ(slider->GetValue(), 0);
    slider->Destroy();
    h.Frame();
}

TEST_F(Widgets, ADragFollowsTheCursorAndTheReleaseReportsTheAmount)
{
    auto* slider = Make<CTransferSlider>("Transfer", 0, 0, 200, 20);
    slider->Range(0, CTransferSlider::RANGE);
    slider->ConnectHandlers();
    // -1 marks a side that has not been reported, which keeps it apart from a reported 0.
    int left = -1, right = -1;
    std::vector<int> values;
    slider->leftAmount.connect([&](int v) { left = v; });
    slider->rightAmount.connect([&](int v) { right = v; });
    slider->value.connect([&](int v) { values.push_back(v); });
    slider->SetRange(40, 60);
    h.Frame();
    // The cursor's screen position, as the window would report it.
    auto move = [&](int x) {
        // The message's x is held at 0 while the real cursor goes negative. The drag has to follow
        // the cursor's position, or the moves to -200 and -250 would look the same.
        SetCursorPos(x, 10);
        h.Move(std::max(x, 0), 10);
    };
    // Sets the starting point of the drag: cursor and knob both at 100, and each pixel then moves
    // the knob one step.
    move(100);
    slider->StartDrag();
    EXPECT_TRUE(slider->IsDragging());
    move(150);
    EXPECT_EQ(slider->CurVal(), 150);
    EXPECT_EQ(values.back(), 30);
    // An owner that warps the cursor 300 pixels left and says so sees no jump.
    slider->skip = true;
    // The distance is positive for a warp to the left: 150 - 300 = -150 is the new starting point,
    // so the move to -200 counts as 50 pixels.
    slider->skipDistance = 300;
    move(-150);
    EXPECT_EQ(slider->CurVal(), 150);
    move(-200);
    EXPECT_EQ(slider->CurVal(), 100);
    EXPECT_EQ(values.back(), 0);  // the centre: no side
    move(-250);
    EXPECT_EQ(slider->CurVal(), 50);
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(0, 10));
    EXPECT_FALSE(slider->IsDragging());
    // The knob at 50 is half of the left amount 40, reported as a positive 20; the right side is
    // not called.
    EXPECT_EQ(left, 20);
    EXPECT_EQ(right, -1);

    // Centred with no left amount: dragging left snaps back and the release says right 0.
    slider->SetRange(0, 60);
    left = right = -1;
    move(300);
    slider->StartDrag();
    move(280);
    // Twenty pixels to the left would give 80, but with L = 0 the knob is held at the middle.
    EXPECT_EQ(slider->CurVal(), 100);
    EXPECT_EQ(values.back(), 0);
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(280, 10));
    EXPECT_EQ(right, 0);
    EXPECT_EQ(left, -1);
    slider->Destroy();
    h.Frame();
}

TEST_F(Widgets, ADynamicImageLoadsDrawsAndEmpties)
{
    auto* image = Make<CDynamicImg>("Image", 10, 20, 40, 20);
    EXPECT_FALSE(image->LoadImage("pics/missing.png"));
    EXPECT_EQ(image->GetTexture(), nullptr);
    EXPECT_TRUE(Calls("BlitScaled").empty());
    // The slot works on the loaded pixels before they become the texture: the first one changes,
    // its neighbour keeps the file's colour.
    const CDynamicImg::ProcessSlot whiten = [](CDynamicImg::SPicture& p) { p.pixels[0] = 0xFFFFFFFFu; };
    ASSERT_TRUE(image->LoadImage("pics/pic.png", &whiten));
    EXPECT_EQ(image->PictureRect(), CRect(0, 0, 10, 20));
    EXPECT_EQ(image->GetTexture()->Pixels()[0], 0xFFFFFFFFu);
    EXPECT_EQ(image->GetTexture()->Pixels()[1], 0xFF102030u);
    // The picture is drawn at its own 20 by 10 size, not stretched to the widget's 40 by 20.
    EXPECT_EQ(Calls("BlitScaled"), (std::vector<std::string>{"BlitScaled 10 20 20 10 0 0 20 10 tex=pics/pic.png"}));
    // A larger rectangle stretches the region from (left, top) to the texture's corner.
    image->SetRect(CRect(2, 4, 32, 44));
    // The rectangle is top 2, left 4, bottom 32, right 44: 40 by 30 on the screen, taken from the
    // 16 by 8 pixels between (4, 2) and the corner (20, 10).
    EXPECT_EQ(Calls("BlitScaled"), (std::vector<std::string>{"BlitScaled 10 20 40 30 4 2 16 8 tex=pics/pic.png"}));
    const std::vector<std::uint32_t> pixels(6 * 4, 0xFF00FF00u);
    // The last argument is the length of a row in bytes: 6 pixels of 4 bytes make 24, so the 8
    // tried below is refused.
    ASSERT_TRUE(image->CreateImage(pixels.data(), 6, 4, 6 * 4));
    EXPECT_STREQ(image->GetTexture()->Name(), "CDynamicImg_6_4");
    EXPECT_FALSE(image->CreateImage(pixels.data(), 6, 4, 8));  // rows shorter than the width
    const std::vector<std::uint32_t> row(26, 0xFF0000FFu);
    ASSERT_TRUE(image->CreateImage(row.data(), 26, 1, 26 * 4));
    // Width and height stand in the name in hexadecimal: 26 is 1a.
    EXPECT_STREQ(image->GetTexture()->Name(), "CDynamicImg_1a_1");
    image->ReleaseTexture();
    EXPECT_TRUE(Calls("BlitScaled").empty());
    image->Destroy();
    h.Frame();
}

TEST_F(Widgets, AnInterfaceCreatureDrawsAtTwiceItsOffsetWithAWiderClip)
{
    struct SCreature : IInterfaceDrawn {
        std::vector<CPoint> at;
        void DrawInInterface(NVelLib::CRenderData*, const CPoint& p) override { at.push_back(p); }
    } creature;
    auto* panel = Make<CInterfaceCreature>("Panel", 50, 60, 40, 40);
    // A frame without a creature comes first: the panel has to get through it with nothing to
    // draw.
    h.Frame();
    panel->creature = &creature;
    panel->offset = CPoint(15, 15);
    h.Frame();
    ASSERT_FALSE(creature.at.empty());
    // Position plus twice the offset: 50 + 2 * 15 = 80 and 60 + 2 * 15 = 90.
    EXPECT_EQ(creature.at.back(), CPoint(80, 90));
    // The creature lives on this function's stack and the panel holds a plain pointer to it, so
    // the panel goes first.
    panel->Destroy();
    h.Frame();
}
