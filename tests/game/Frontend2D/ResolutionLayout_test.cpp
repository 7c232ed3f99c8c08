/*
 * Checks how dialogs and edge-scroll areas get their place from template drawables, which the
 * layout code finds by name plus a suffix for the resolution set in use, such as _1024. The tests
 * either create probes under template names or load the demo data's layout screens, then compare
 * rectangles and absolute positions with worked values. The layout state is shared by the whole
 * process, so it is reset around each test. The last test runs without a client, where the lookups
 * have no window manager to search.
 */
#include "Frontend2D/ResolutionLayout.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "support/DataFolder.h"
#include "support/VelHarness.h"
#include "support/WidgetChunks.h"
#include "support/WidgetFiles.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

using namespace NVelLib;
using namespace NResolutionLayout;
using NTestSupport::CProbe;
using NTestSupport::CVelHarness;

namespace {

// The harness is a member, so it is built before SetUp and torn down after TearDown: both resets
// run while the client still exists.
struct ResolutionLayout : ::testing::Test {
    CVelHarness h;
    void SetUp() override { ResetResolutionLayout(); }
    void TearDown() override { ResetResolutionLayout(); }
    // The caller owns the probe and must hold it in a named variable while it looks the template
    // up; a dropped result deletes the probe at once.
    std::unique_ptr<CProbe> Template(const char* name, int x, int y, int w, int ht)
    {
        auto d = std::make_unique<CProbe>(name, nullptr, nullptr, x, y, w, ht);
        d->Create();
        return d;
    }
    static CPoint AbsOf(CDrawable& d)
    {
        CPoint p;
        d.AbsPos(p);
        return p;
    }
};

}  // namespace

TEST_F(ResolutionLayout, MissingTemplatesGiveTheFallbacksAndPlaceAtTheOrigin)
{
    EXPECT_EQ(GetLayoutRect("TMPL_Dialoge"), CRect(0, 0, 1, 1));
    EXPECT_EQ(GetLayoutPos("TMPL_Dialoge"), CPoint(0, 0));
    CProbe root("Dlg", nullptr, nullptr, 5, 5, 300, 200);
    PlaceDialogRoot(&root, false);
    // The fallback is 1 high, so a root 200 high is centred at (1 - 200) / 2 = -99, cut towards
    // zero. The root's own 5, 5 has no part in it.
    EXPECT_EQ(AbsOf(root), CPoint(0, (1 - 200) / 2));
}

TEST_F(ResolutionLayout, TemplatesAreFoundWithTheSetsSuffix)
{
    const auto plain = Template("TMPL_Dialoge", 1, 1, 10, 10);  // no suffix: not a template
    const auto dialogs = Template("TMPL_Dialoge_1024", 112, 84, 800, 600);
    EXPECT_EQ(GetLayoutPos("TMPL_Dialoge"), CPoint(112, 84));
    EXPECT_EQ(GetLayoutRect("TMPL_Dialoge").Height(), 600);

    CProbe small("Small", nullptr, nullptr, 0, 0, 300, 201);
    PlaceDialogRoot(&small, false);
    // The height left over is 600 - 201 = 399; its half is cut to 199, which puts the top at 283.
    // The x is the template's left edge, without centring.
    EXPECT_EQ(AbsOf(small), CPoint(112, 84 + 199));
    CProbe tall("Tall", nullptr, nullptr, 0, 0, 300, 650);  // taller than the template: above its top
    PlaceDialogRoot(&tall, false);
    EXPECT_EQ(AbsOf(tall), CPoint(112, 84 - 25));
    PlaceDialogRoot(&tall, true);
    // With true the dialog is centred on the 1024 x 768 screen, at (362, 59). The y is 59 by the
    // template too (84 - 25), so here the x tells the two ways apart.
    EXPECT_EQ(AbsOf(tall), CPoint((1024 - 300) / 2, (768 - 650) / 2));
}

// A layout file may give a template any 32-bit place and size: placing stays at the range's end.
TEST_F(ResolutionLayout, TemplatesAtTheRangesEndPlaceWithoutWrapping)
{
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    const auto dialogs = Template("TMPL_Dialoge_1024", 0, 1912602708, 10, kMax);
    // A height of 0 leaves half of kMax, 1073741823, to add to 1912602708. The sum 2986344531 is
    // beyond 32 bits, so the y has to stop at kMax.
    CProbe root("Dlg", nullptr, nullptr, 0, 0, 10, 0);
    PlaceDialogRoot(&root, false);
    EXPECT_EQ(AbsOf(root), CPoint(0, kMax));
    // Each edge is limited by itself, so a 1 x 1 rectangle pushed past the end collapses to an
    // empty one.
    EXPECT_EQ(OffsetRect(CRect(kMax - 1, kMax - 1, kMax, kMax), CPoint(5, 5)), CRect(kMax, kMax, kMax, kMax));
}

TEST_F(ResolutionLayout, EdgeScrollRectanglesAreMovedByTheirTemplatesPosition)
{
    const auto left = Template("TMPL_ScrollArea_left_1024", 0, 10, 8, 700);
    const auto corner = Template("TMPL_BR_2_1024", 1000, 740, 24, 28);
    FillEdgeScrollRects();
    // CRect takes top, left, bottom, right: the template at x 0, y 10, sized 8 x 700, becomes top
    // 10, left 0, bottom 710, right 8.
    EXPECT_EQ(EdgeScrollRect(0), CRect(10, 0, 710, 8));
    EXPECT_EQ(EdgeScrollRect(11), CRect(740, 1000, 768, 1024));
    EXPECT_EQ(EdgeScrollRect(1), CRect(0, 0, 1, 1));  // no template: the 1 x 1 fallback
    // 11 is the last index with a name. Past it comes an empty rectangle, not the 1 x 1 fallback
    // of a named area that lacks its template.
    EXPECT_EQ(EdgeScrollRect(12), CRect());
    EXPECT_STREQ(EdgeScrollName(4), "TMPL_TL_1");
}

// The demo data's layout screens, loaded as the game loads them.
TEST_F(ResolutionLayout, TheDemoLayoutLoadsHiddenAndPlacesByItsTemplates)
{
    NTestSupport::CDataFolder data;
    NGameDrawableTypes::RegisterStartMenuTypes(*g_pDrawableFab);
    LoadResolutionLayout(0);
    CDrawable* first = LayoutScreen(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "RESOLUTION_1024_768_TMPL");
    EXPECT_FALSE(first->IsVisible());
    ASSERT_NE(LayoutScreen(0, 1), nullptr);
    EXPECT_EQ(GetLayoutPos("TMPL_Dialoge"), CPoint(303, 84));
    EXPECT_EQ(GetLayoutRect("ML_MenuBoard").Width(), 220);
    // The duel's two fencer panels stand in the top corners.
    EXPECT_EQ(GetLayoutPos("TMPL_FencerInfoPlayer"), CPoint(16, 16));
    EXPECT_EQ(GetLayoutPos("TMPL_FencerInfoEnemy"), CPoint(708, 16));
    // A strip 8 wide along the right edge of the 1024 x 768 screen, over its full height.
    EXPECT_EQ(EdgeScrollRect(2), CRect(0, 1016, 768, 1024));
    CProbe dialog("Dlg", nullptr, nullptr, 0, 0, 400, 300);
    PlaceDialogRoot(&dialog, false);
    EXPECT_EQ(AbsOf(dialog), CPoint(303, 84 + (600 - 300) / 2));

    // Loading again replaces both screens.
    LoadResolutionLayout(0);
    EXPECT_NE(LayoutScreen(0, 0), nullptr);
    // This must be read before the next h.Frame(): the replaced screen is marked as destroyed but
    // can still be asked.
    EXPECT_TRUE(first->IsDestroyed());
    // Set 1 has its first screen but names no second one: it throws for the empty name after
    // the first has loaded, and leaves nothing loaded.
    try {
        LoadResolutionLayout(1);
        FAIL() << "no exception";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "Could not screenfile: ''");
    }
    // Set 0 is asked as well, because its screens were in place before the failed load and must
    // not outlive it.
    for (int set = 0; set < 2; ++set)
        for (int which = 0; which < 2; ++which)
            EXPECT_EQ(LayoutScreen(set, which), nullptr);
    // A frame passes first, then the lookup proves that the templates of set 1's first screen have
    // left the window manager too.
    h.Frame();
    EXPECT_EQ(h.Wm().FindDrawable("TMPL_Dialoge_1280", 0), nullptr);

    // The 1280 x 1024 set's own screen is in the data under its name as it stands.
    std::unique_ptr<CDrawable> wide(LoadLayoutScreen("MenuLayout_1280.screen"));
    EXPECT_FALSE(wide->IsVisible());
    // Switching the index changes the suffix of the lookups without loading anything; the
    // templates are found because the screen held by wide is alive.
    SetResolutionLayoutIndex(1);
    EXPECT_EQ(GetLayoutPos("TMPL_Dialoge"), CPoint(240, 212));
    EXPECT_EQ(GetLayoutRect("ML_MenuBoard").Width(), 260);
    EXPECT_EQ(GetLayoutPos("TMPL_FencerInfoPlayer"), CPoint(16, 16));
    EXPECT_EQ(GetLayoutPos("TMPL_FencerInfoEnemy"), CPoint(964, 16));
    // 964 + 300 = 1264, so the enemy's panel keeps the same 16 px from the right edge of 1280 as
    // the player's keeps from the left.
    EXPECT_EQ(GetLayoutRect("TMPL_FencerInfoEnemy").Width(), 300);
    SetResolutionLayoutIndex(0);
}

TEST_F(ResolutionLayout, AScreenFileOfAnotherClassIsRefusedAndDeleted)
{
    NTestSupport::CWidgetFile file(14,
                                   [](CVelFile& f) { NTestSupport::WriteStaticChunk(f, "NotAScreen", 0, 0, 8, 8); });
    // The parent is handed in so that a refused drawable left behind would show up among its
    // children.
    CProbe parent("P", nullptr, nullptr);
    try {
        LoadLayoutScreen("w.vel", &parent);
        FAIL() << "no exception";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "Invalid type! 'CScreen' expected! Could not load screen 'w.vel'");
    }
    EXPECT_TRUE(parent.Children().empty());
}

TEST_F(ResolutionLayout, OnlyTheTwoSetsOfTwoScreensAreAsked)
{
    NTestSupport::CDataFolder data;
    NGameDrawableTypes::RegisterStartMenuTypes(*g_pDrawableFab);
    LoadResolutionLayout(0);
    ASSERT_NE(LayoutScreen(0, 0), nullptr);
    ASSERT_NE(LayoutScreen(0, 1), nullptr);
    // Each pair is one step outside the range in a single index. Both screens of set 0 are loaded,
    // so a null here comes from the range check and not from an empty slot.
    const struct {
        int set, which;
    } outside[] = {{-1, 0}, {2, 0}, {0, -1}, {0, 2}};
    for (const auto& c : outside) {
        SCOPED_TRACE(std::to_string(c.set) + "," + std::to_string(c.which));
        EXPECT_EQ(LayoutScreen(c.set, c.which), nullptr);
    }
}

// Without a client there is no window manager to hold the templates: every one is missing.
TEST(ResolutionLayoutWithoutAWindow, TemplatesAreMissingAndGiveTheFallbacks)
{
    // The reset itself also has to work with no window manager, before and after the lookups.
    ResetResolutionLayout();
    EXPECT_EQ(GetLayoutRect("TMPL_Dialoge"), CRect(0, 0, 1, 1));
    EXPECT_EQ(GetLayoutPos("TMPL_Dialoge"), CPoint(0, 0));
    ResetResolutionLayout();
}
