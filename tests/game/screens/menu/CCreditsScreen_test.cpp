// The credits on the demo data's screens: the items a script adds, their names, places and gaps,
// the scrolling by the clock, the restart below the window and the fading by place.
#include "screens/menu/CCreditsScreen.h"

#include "MenuFixture.h"
#include "MenuTexts.h"

#include "Drawables/CStaticImg.h"
#include "Drawables/CTextBox.h"
#include "Src/CDrawable.h"

#include <gtest/gtest.h>

using NMenuTest::CMenuFixture;

namespace {

struct Credits : ::testing::Test, CMenuFixture {
    CCreditsScreen screen;
    void TearDown() override { screen.Destroy(); }

    // The content's child of that name: its place inside the content and its height.
    static bool Item(const char* name, int& y, int& h)
    {
        NVelLib::CDrawable* d = CBaseControl::FindDrawable(name);
        if (!d)
            return false;
        NVelLib::CPoint at;
        d->Pos(at);
        int w = 0;
        d->Size(w, h);
        y = at.y;
        return true;
    }
    static int ContentY(const CCreditsScreen& s)
    {
        NVelLib::CPoint at;
        s.Content()->Pos(at);
        return at.y;
    }
};

}  // namespace

TEST_F(Credits, TheDemoScriptBuildsTheColumnBelowTheWindow)
{
    screen.Create(nullptr);
    EXPECT_GT(screen.ItemCount(), 5);
    EXPECT_EQ(screen.ScrollSpeed(), 40u);
    // The column starts just below the window (the background's height, 640).
    EXPECT_EQ(ContentY(screen), 640);
}

TEST_F(Credits, ItemsAreNumberedOverAllKindsAndSpaceLeavesItsGap)
{
    NMenuTest::CMenuTexts texts({{"T", "Title"}, {"N", "Name"}});
    screen.Create(nullptr);
    const int before = screen.ItemCount();
    int w = 0, start = 0;
    screen.Content()->Size(w, start);
    screen.RunScriptText("AddTitle(\"T\")\nAddSpace(40)\nAddName(\"N\")\n");
    int titleY = 0, titleH = 0, nameY = 0, nameH = 0;
    ASSERT_TRUE(Item(("CR_Title_" + std::to_string(before)).c_str(), titleY, titleH));
    ASSERT_TRUE(Item(("CR_name_" + std::to_string(before + 1)).c_str(), nameY, nameH));
    EXPECT_EQ(titleY, start);
    EXPECT_EQ(nameY - (titleY + titleH), 40);
    auto* name = dynamic_cast<NVelLib::CTextBox*>(CBaseControl::FindDrawable("CR_name_" + std::to_string(before + 1)));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Text(), u"Name");
    int height = 0;
    screen.Content()->Size(w, height);
    EXPECT_EQ(height, nameY + nameH);
}

TEST_F(Credits, AFreshScreenNumbersFromZeroAndWrongArgumentsDoNothing)
{
    screen.Create(nullptr);
    screen.Destroy();
    CCreditsScreen fresh;
    fresh.Create(nullptr);
    const int n = fresh.ItemCount();
    int w = 0, h = 0;
    fresh.Content()->Size(w, h);
    fresh.RunScriptText("AddTitle(5)\nAddName({})\nAddSpace(\"x\")\nSetScrollSpeed(\"fast\")\nAddImage(7, 3)\n");
    EXPECT_EQ(fresh.ItemCount(), n);
    int w2 = 0, h2 = 0;
    fresh.Content()->Size(w2, h2);
    EXPECT_EQ(h2, h);
    EXPECT_EQ(fresh.ScrollSpeed(), 40u);
    EXPECT_NE(CBaseControl::FindDrawable("CR_Title_0"), nullptr) << "the demo script's first title";
    // A script that fails half way keeps what it added.
    fresh.RunScriptText("AddName(\"x\")\nerror(\"stop\")\nAddName(\"y\")\n");
    EXPECT_EQ(fresh.ItemCount(), n + 1);
    fresh.Destroy();
}

TEST_F(Credits, AnImageIsCentredWithItsSpacingAboveAndBelow)
{
    screen.Create(nullptr);
    const int n = screen.ItemCount();
    int w = 0, start = 0;
    screen.Content()->Size(w, start);
    screen.AddImageItem("pics/credits_seal.png", 10);
    int y = 0, h = 0;
    ASSERT_TRUE(Item(("CR_image_" + std::to_string(n)).c_str(), y, h));
    NVelLib::CPoint at;
    CBaseControl::FindDrawable("CR_image_" + std::to_string(n))->Pos(at);
    EXPECT_EQ(h, 80);
    EXPECT_EQ(at.x, (600 - 120) / 2);
    EXPECT_EQ(y, start + 10);
    int height = 0;
    screen.Content()->Size(w, height);
    EXPECT_EQ(height, start + 10 + 80 + 10);
}

TEST_F(Credits, TheColumnMovesByTheAverageStepAndStartsAgainBelow)
{
    screen.Create(nullptr);
    const int y0 = ContentY(screen);
    // Speed 0 from the start: it stands.
    screen.SetScrollSpeed(0);
    for (std::uint32_t t = 1000; t < 2000; t += 20)
        screen.ScrollStep(t);
    EXPECT_EQ(ContentY(screen), y0);
    screen.Destroy();
    screen.Create(nullptr);
    screen.SetScrollSpeed(100);
    screen.ScrollStep(1000);  // the first frame only starts the clock
    EXPECT_EQ(ContentY(screen), y0);
    screen.ScrollStep(1020);  // 20 ms at 100 px/s: 2 px, averaged over two frames: 1
    EXPECT_EQ(ContentY(screen), y0 - 1);
    screen.ScrollStep(1040);  // (0 + 2 + 2) / 3, rounded: 1
    EXPECT_EQ(ContentY(screen), y0 - 2);
    screen.ScrollStep(1050);  // (0 + 2 + 2 + 1) / 4 = 1.25: 1
    EXPECT_EQ(ContentY(screen), y0 - 3);
    // Once all of it has passed the top it comes again from the bottom.
    int w = 0, h = 0;
    screen.Content()->Size(w, h);
    screen.Content()->SetPos(0, -h + 1);
    screen.SetScrollSpeed(1000);
    screen.ScrollStep(1070);
    EXPECT_EQ(ContentY(screen), 640);
}

TEST_F(Credits, FadingByTheCentresPlaceInTheWindow)
{
    const struct {
        int centre;
        int alpha;
    } cases[] = {{-10, 0},   {0, 0},    {1, 5},   {49, 249}, {50, 255}, {515, 255},
                 {516, 252}, {600, 81}, {639, 2}, {640, 0},  {700, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CCreditsScreen::FadeAlpha(c.centre, 640), c.alpha) << c.centre;
}

TEST_F(Credits, TextsTakeTheirAlphaAsTheColumnMoves)
{
    NMenuTest::CMenuTexts texts({{"T", "Title"}, {"N", "Name"}});
    screen.Create(nullptr);
    const int n = screen.ItemCount();
    screen.RunScriptText("AddTitle(\"T\")");
    auto* title = dynamic_cast<NVelLib::CTextBox*>(CBaseControl::FindDrawable("CR_Title_" + std::to_string(n)));
    ASSERT_NE(title, nullptr);
    int y = 0, h = 0;
    Item(("CR_Title_" + std::to_string(n)).c_str(), y, h);
    // Its centre in the middle of the window: opaque; at the top edge: clear; below: clear.
    screen.Content()->SetPos(0, 320 - y - h / 2);
    screen.FadeTexts();
    EXPECT_EQ(title->Colour(0) >> 24, 255u);
    screen.Content()->SetPos(0, -y - h / 2);
    screen.FadeTexts();
    EXPECT_EQ(title->Colour(0) >> 24, 0u);
    screen.Content()->SetPos(0, 700 - y);
    screen.FadeTexts();
    EXPECT_EQ(title->Colour(0) >> 24, 0u);
    EXPECT_EQ(title->Colour(1) >> 24, 0u);
}
