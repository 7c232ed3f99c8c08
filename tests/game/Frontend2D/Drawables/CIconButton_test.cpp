/*
 * Checks which icon numbers a button accepts, where it places their pictures, which part of it
 * answers the mouse and what it draws in each state. Before each test the fixture writes and
 * mounts an archive with two icon files, and SetIcon succeeds or fails by what that archive and
 * the icon table hold. Two tests call a button on the stack directly; the third sends mouse input
 * through the harness, clears the recorded draw calls, runs one frame and reads them back.
 */
#include "Frontend2D/Drawables/CIconButton.h"

#include "Src/VelLibGlobals.h"
#include "Support/CPartMapper.h"
#include "app/CApplication.h"
#include "datagen/VelDataWriters.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace NVelLib;
using NTestSupport::CVelHarness;

namespace {

// Sets Initialized itself because the stack buttons never go through Create; the using declaration
// lets the tests call IsHit directly.
class CTestIconButton : public CIconButton {
public:
    CTestIconButton() : CIconButton("Icon", nullptr, ID_NONE) { Initialized(true); }
    using CIconButton::IsHit;
};

struct IconButton : ::testing::Test {
    CVelHarness h;
    NTestSupport::CTestArchive archive{"iconbutton"};
    void SetUp() override
    {
        // Icon 31 is 12 x 10; icon 29 is there too; the others are missing.
        std::vector<NVelData::SAnimationPart> frame(9);
        // Part 4 of the nine is the one filled in; its name must match the texture page entry and
        // the mapping below.
        frame[4] = {"eye", 0, 0, 12, 10};
        // These must be the names the icon table gives for icons 31 and 29, or SetIcon refuses
        // them as missing. The table writes a backslash where the archive gets a slash.
        archive.Write("scripts/Tm2_Icon_Auge.anim", NVelData::AnimationBytes(12, 10, {frame}, {{100, 0}}));
        archive.Write("scripts/Tm2_Icon_Pfeil_Rechts.anim", NVelData::AnimationBytes(12, 10, {frame}, {{100, 0}}));
        archive.Write("pages/icons.png", NVelData::PngBytes(16, 16, 0xFF2060C0u));
        archive.Write("icons.tex", NVelData::TexturePageBytes("pages/icons.png", 0, {{0, 0, 12, 10, "eye"}}));
        ASSERT_TRUE(archive.Mount());
        ASSERT_TRUE(g_pPartMapper->AddMappingCompat("icons.tex", "eye", 0));
    }
};

}  // namespace

TEST_F(IconButton, TheIconTableNamesItsFilesAndIconThirtyOneSitsOnePixelOffCentre)
{
    EXPECT_EQ(CIconButton::IconFile(0), "scripts\\Tm2_Icon_Warenliste.anim");
    EXPECT_EQ(CIconButton::IconFile(95), "scripts\\Tm2_Icon_verlassen.anim");
    EXPECT_STREQ(CIconButton::Icon(33)->name, CIconButton::Icon(66)->name);
    EXPECT_EQ(CIconButton::IconFile(96), "");

    CTestIconButton b;
    b.SetSize(40, 30);
    EXPECT_TRUE(b.SetIcon(0, 31, nullptr, false, true));
    // With no position given the icon is centred: x 28 / 2 + 1 = 15, y 20 / 2 + 1 = 11.
    EXPECT_EQ(b.IconOffset(0), CPoint((40 - 12) / 2 + 1, (30 - 10) / 2 + 1));
    EXPECT_EQ(b.StateOffset(0, CButton::ST_PRESSED), CPoint(1, 1));
    EXPECT_EQ(b.StateOffset(0, CButton::ST_HOVER), CPoint(0, 0));
    const CPoint at(4, 6);
    // A given position is taken as it is, without centring; the last argument false switches the
    // press shift off.
    EXPECT_TRUE(b.SetIcon(1, 29, &at, true, false));
    EXPECT_EQ(b.IconOffset(1), at);
    EXPECT_EQ(b.StateOffset(1, CButton::ST_PRESSED), CPoint(0, 0));
    // Refused: a slot outside 0-4, an id outside the table, a missing file; -1 empties.
    EXPECT_FALSE(b.SetIcon(5, 31, nullptr, false, true));
    EXPECT_FALSE(b.SetIcon(2, 96, nullptr, false, true));
    EXPECT_FALSE(b.SetIcon(2, 0, nullptr, false, true));
    EXPECT_FALSE(b.IconPresent(2));
    // False is also the answer when -1 does its work, so the result alone does not tell that the
    // slot kept its icon.
    EXPECT_FALSE(b.SetIcon(1, -1, nullptr, false, true));
    EXPECT_FALSE(b.IconPresent(1));
    EXPECT_TRUE(b.IconPresent(0));

    // A copy takes the icons, offsets and sound, always with the press shift.
    b.SetClickSound(12);
    CTestIconButton copy;
    copy.SetSize(40, 30);
    b.Copy(&copy);
    EXPECT_TRUE(copy.IconPresent(0));
    EXPECT_EQ(copy.IconId(0), 31);
    EXPECT_EQ(copy.IconOffset(0), b.IconOffset(0));
    EXPECT_EQ(copy.ClickSound(), 12);
}

TEST_F(IconButton, AHitRectangleNarrowsTheClickableAreaOnlyWhenWiderThanOnePixel)
{
    CTestIconButton b;
    b.SetSize(40, 30);
    // The last number is the right edge, so the width is 6 - 5 = 1 and the rectangle does not
    // count.
    b.hitRect = CRect(5, 5, 10, 6);  // width 1: the whole button
    EXPECT_TRUE(b.IsHit(30, 20));
    b.hitRect = CRect(5, 5, 10, 10);
    EXPECT_FALSE(b.IsHit(30, 20));
    EXPECT_TRUE(b.IsHit(10, 10));  // edges included
    EXPECT_TRUE(b.IsHit(5, 5));
    EXPECT_FALSE(b.IsHit(11, 10));
}

TEST_F(IconButton, PressReleaseCursorAndTheHalfTransparentDisabledIcon)
{
    auto* b = static_cast<CIconButton*>(CIconButton::CreateDrawableRaw("Icon", nullptr));
    b->SetPos(100, 100);
    b->SetSize(40, 30);
    b->Create();
    ASSERT_TRUE(b->SetIcon(0, 31, nullptr, true, true));
    std::vector<std::string> heard;
    b->signalPressed.connect([&] { heard.push_back("pressed"); });
    b->signalReleased.connect([&] { heard.push_back("released"); });
    b->SetHoverCursor(157);
    h.Frame();
    GetApplication().SetCursor(155);
    h.Move(110, 110);
    EXPECT_EQ(b->CurrentCursor(), 157);
    h.LeftClick();
    h.LeftClick();
    EXPECT_EQ(heard, (std::vector<std::string>{"pressed", "released", "pressed", "released"}));
    h.Move(300, 300);
    EXPECT_EQ(b->CurrentCursor(), 0);

    // The label is drawn in the colour of the state it is in.
    b->labelColours[CButton::ST_NORMAL] = 0xFF102030u;
    b->labelColours[CButton::ST_DISABLED] = 0xFF808080u;
    h.TakeCalls();
    h.Frame();
    EXPECT_EQ(b->TextColour(CButton::ST_NORMAL), 0xFF102030u);
    // A frame passes on the label colour of the state it draws, so the disabled colour waits until
    // the button is drawn disabled.
    EXPECT_NE(b->TextColour(CButton::ST_DISABLED), 0xFF808080u);
    auto calls = h.TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetConstantColor 7DFFFFFF"), 0);
    b->Enable(false);
    h.Frame();
    calls = h.TakeCalls();
    EXPECT_EQ(b->State(), CButton::ST_DISABLED);
    EXPECT_EQ(b->TextColour(CButton::ST_DISABLED), 0xFF808080u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetConstantColor 7DFFFFFF"), 1);
    // Drawn at the centre (plus icon 31's adjust) and half transparent.
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [](const std::string& c) {
                               // 100 + 14 + 1 = 115 across and 100 + 10 + 1 = 111 down; rfind from
                               // 0 compares the start of the call.
                               return c.rfind("Blit 115 111 ", 0) == 0 && c.find("cc=7DFFFFFF") != std::string::npos;
                           }),
              calls.end());
    // While pressed the icon shifts one pixel right and down, and only then.
    b->Enable(true);
    h.Move(110, 110);
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 110));
    h.TakeCalls();
    h.Frame();
    calls = h.TakeCalls();
    auto blitAt = [&calls](const char* at) {
        return std::any_of(calls.begin(), calls.end(), [at](const std::string& c) { return c.rfind(at, 0) == 0; });
    };
    EXPECT_TRUE(blitAt("Blit 116 112 "));
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(110, 110));
    h.TakeCalls();
    h.Frame();
    calls = h.TakeCalls();
    EXPECT_TRUE(blitAt("Blit 115 111 "));
    b->Destroy();
    h.Frame();
}
