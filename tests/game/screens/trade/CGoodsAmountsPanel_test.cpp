// The goods of a question on the demo data's panel screen: centred columns of a symbol and its
// amount, at most five, and the lookup error for each template the panel checks.
#include "screens/trade/CGoodsAmountsPanel.h"

#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "support/PanelFixture.h"
#include "support/ScreenVariant.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Adds goods to the panel with AddGood, takes them away with Clear, and reads back the place,
// name, animation and text of the controls each entry holds. The expected places come from one
// rule: columns as wide as WM_Posider stand as a centred row in the root, and each control is
// centred in its own column. The tests that check places set the root's size first, because the
// row is centred in that width. The last test drops the fixture's panel and builds others from
// altered screen texts, expecting the lookup error as a string.
struct GoodsAmountsPanel : NTestSupport::CPanelFixture<CGoodsAmountsPanel> {
    void SetUp() override
    {
        // The drawable types must be known to the factory before the base set-up runs, since the
        // panel's screen is built from them.
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        CPanelFixture::SetUp();
    }
    int Column() const { return W(CBaseControl::FindDrawable("WM_Posider")); }
};

TEST_F(GoodsAmountsPanel, OneGoodStandsInTheMiddleAndThreeOfColumnSixtyInThreeHundredStartAtSixty)
{
    // One column of 60 in 300 starts at (300 - 60) / 2 = 120, three start at (300 - 180) / 2 = 60.
    panel.GetRoot()->SetSize(300, 80);
    ASSERT_EQ(Column(), 60);
    panel.AddGood(4, 25);
    ASSERT_EQ(panel.Entries().size(), 1u);
    const auto& one = *panel.Entries()[0];
    EXPECT_EQ(X(one.icon), 120 + (60 - W(one.icon)) / 2);
    EXPECT_EQ(X(one.amount), 120 + (60 - W(one.amount)) / 2);
    EXPECT_TRUE(one.icon->IsVisible());
    EXPECT_NE(one.amount->Text().find(u"25"), std::u16string::npos);
    panel.AddGood(7, 3);
    panel.AddGood(9, 1000);
    // The first good was at column 120 and is now expected at 60: adding a good lays out the
    // earlier ones again.
    for (int k = 0; k < 3; ++k) {
        const auto& e = *panel.Entries()[std::size_t(k)];
        EXPECT_EQ(X(e.icon), 60 + 60 * k + (60 - W(e.icon)) / 2) << k;
        EXPECT_EQ(X(e.amount), 60 + 60 * k + (60 - W(e.amount)) / 2) << k;
    }
    // The templates stay hidden.
    EXPECT_FALSE(CBaseControl::FindDrawable("WM_Good_Tmpl")->IsVisible());
}

// Each symbol stands at the symbol template's height (4), its amount at the amount template's
// (46), the symbol of its own good with the template's size and the amount's centred under it.
TEST_F(GoodsAmountsPanel, SymbolsAndAmountsStandAtTheirTemplatesHeightsWithTheGoodsOwnSymbol)
{
    panel.GetRoot()->SetSize(300, 80);
    const SMeasure icon = Measure(CBaseControl::FindDrawable("WM_Good_Tmpl"));
    const SMeasure amount = Measure(CBaseControl::FindDrawable("WM_GoodAmount_Tmpl"));
    ASSERT_EQ(icon.y, 4);
    ASSERT_EQ(amount.y, 46);
    // Neither sorted nor free of 0: the entries keep the order in which they were added, and good
    // 0 is a good like the others.
    const std::uint8_t goods[] = {4, 11, 0};
    for (const std::uint8_t g : goods)
        panel.AddGood(g, 10);
    ASSERT_EQ(panel.Entries().size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& e = *panel.Entries()[k];
        char anim[48];
        // Two digits with a leading zero, so good 4 gives 04 and good 11 stays 11.
        std::snprintf(anim, sizeof anim, "scripts\\Tm2_Waren_Gross_%02d.anim", unsigned(goods[k]));
        EXPECT_EQ(e.icon->AnimationRecord(), anim) << k;
        const SMeasure i = Measure(e.icon), a = Measure(e.amount);
        EXPECT_EQ(i.y, 4) << k;
        EXPECT_EQ(a.y, 46) << k;
        EXPECT_EQ(i.width, icon.width) << k;
        EXPECT_EQ(i.height, icon.height) << k;
        EXPECT_EQ(i.x, 60 + 60 * int(k) + (60 - icon.width) / 2) << k;
        EXPECT_EQ(a.x, 60 + 60 * int(k) + (60 - amount.width) / 2) << k;
    }
}

TEST_F(GoodsAmountsPanel, FiveAtMostAndARowWiderThanThePanelIsHalvedTowardMinusInfinity)
{
    // 5 columns of 60 in 299: (299 - 300) / 2 toward minus infinity is -1; at 300 it is 0, at 301
    // it is 0.
    const struct {
        int width, first;
    } cases[] = {{299, -1}, {300, 0}, {301, 0}};
    // Only the width 299 tells the two ways of halving apart: a plain -1 / 2 in C++ gives 0, while
    // the panel is expected to start at -1.
    for (const auto& c : cases) {
        // Without clearing, the five goods of the previous width would still fill the row and the
        // new ones would be ignored.
        panel.Clear();
        panel.GetRoot()->SetSize(c.width, 80);
        for (std::uint8_t g = 0; g < 6; ++g)
            panel.AddGood(g, g);
        ASSERT_EQ(panel.Entries().size(), 5u) << "a sixth is ignored";
        const auto& first = *panel.Entries()[0];
        EXPECT_EQ(X(first.icon), c.first + (60 - W(first.icon)) / 2) << c.width;
    }
}

TEST_F(GoodsAmountsPanel, TheSameGoodTwiceGetsLikeNamesAndBothAreShown)
{
    panel.AddGood(3, 1);
    panel.AddGood(3, 2);
    ASSERT_EQ(panel.Entries().size(), 2u);
    // The names come from the good's number alone, so a lookup by name cannot tell the two entries
    // apart; the test goes through the entries' own pointers instead.
    for (const auto& e : panel.Entries()) {
        EXPECT_EQ(e->icon->GetName(), std::string("Good_03_Symbol"));
        EXPECT_EQ(e->amount->GetName(), std::string("Good_03_Fass"));
        EXPECT_TRUE(e->icon->IsVisible());
        EXPECT_TRUE(e->amount->IsVisible());
    }
    EXPECT_NE(X(panel.Entries()[0]->icon), X(panel.Entries()[1]->icon));
    panel.Clear();
    // A frame passes before the lookup so that the removed controls are gone. One null result
    // covers both entries, as they share the name.
    h.Frame();
    EXPECT_TRUE(panel.Entries().empty());
    EXPECT_EQ(CBaseControl::FindDrawable("Good_03_Symbol"), nullptr);
}

TEST_F(GoodsAmountsPanel, EachMissingOrMistypedTemplateIsNamedAndAMissingScreenThrows)
{
    // The fixture's own panel goes first, so that its controls do not answer to the names the
    // variants leave out.
    panel.Destroy();
    const std::string demo = DemoManifest("WAREN_MENGEN.txt");
    const struct {
        const char* from;
        const char* to;
        const char* name;
    } cases[] = {
        {"CStaticEx WM_Good_Tmpl", "CStaticEx WM_Good_TmplX", "WM_Good_Tmpl"},
        {"CStaticEx WM_Good_Tmpl 7 4 46 36 anim=scripts/Tm2_Waren_Gross_00.anim",
         "CStatic WM_Good_Tmpl 7 4 46 36 anim=scripts/Tm2_Waren_Gross_00.anim", "WM_Good_Tmpl"},
        {"CTextBoxEx WM_GoodAmount_Tmpl", "CTextBox WM_GoodAmount_Tmpl", "WM_GoodAmount_Tmpl"},
        {"CDrawable WM_Posider", "CDrawable WM_PosiderX", "WM_Posider"},
    };
    // Each case starts again from the untouched text, so exactly one template is wrong at a time.
    // The check before the replacement matters: replace with npos as its position would throw
    // out_of_range.
    for (const auto& c : cases) {
        std::string text = demo;
        ASSERT_NE(text.find(c.from), std::string::npos) << c.from;
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        const std::string thrown =
            NTestSupport::CreateFromVariant<CGoodsAmountsPanel>(text, CGoodsAmountsPanel::SCREEN, parent, h);
        EXPECT_NE(thrown.find(std::string("?::CreateControl : Could not load drawable: '") + c.name + "'"),
                  std::string::npos)
            << c.name << ": " << thrown;
    }
    // Lives to the end of the test, so the panel below finds no screen file at all.
    const NTestSupport::CNoScreens none{"goods_none"};
    CGoodsAmountsPanel unbound;
    std::string thrown;
    try {
        unbound.Create(parent);
    } catch (const NOrvane::CException& e) {
        thrown = e.what();
    }
    EXPECT_NE(thrown.find("Could not load screenfile: 'WAREN_MENGEN_800x600.screen'"), std::string::npos) << thrown;
    // After a failed Create there are no templates to copy, and adding a good must do nothing.
    unbound.AddGood(3, 5);
    EXPECT_TRUE(unbound.Entries().empty());
}

}  // namespace
