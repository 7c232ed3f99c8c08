// The goods a town character asks for, on the demo data's panel screen: centred columns, stop
// icons on goods that cannot be delivered, amounts only where given.
#include "Frontend2D/Drawables/CNpcGoodsStatusPanel.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Drawables/CStatic.h"
#include "Drawables/CTextBoxEx.h"

#include "support/PanelFixture.h"
#include "support/ScreenVariant.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds on the shared panel fixture and reads two widths from the loaded screen, the root's and
// one column's. The tests work out the expected positions from these widths and not from fixed
// pixel numbers.
struct NpcGoodsStatusPanel : NTestSupport::CPanelFixture<CNpcGoodsStatusPanel> {
    int rootWidth = 0, column = 0;

    void SetUp() override
    {
        CPanelFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function. Without this check the
        // lookups below would run on a panel that may not have been built.
        if (HasFatalFailure())
            return;
        rootWidth = W(panel.GetRoot());
        column = W(CBaseControl::FindDrawable("NWS_Posider"));
    }
};

TEST_F(NpcGoodsStatusPanel, ThreeGoodsStandInCentredColumnsWithAStopOnTheOneThatCannotBeDelivered)
{
    panel.AddGood(3, 20, true);
    // 0x105 has the low byte 0x05, so this good's controls are looked up as Good_05 further down.
    panel.AddGood(0x105, 7, false);
    panel.AddGood(11, 40, true);
    ASSERT_EQ(panel.Lines().size(), 3u);
    // The group is centred as a whole, then each control within its column. With a root of 300 and
    // columns of 60, first is (300 - 180) / 2 = 60, the columns start at 60, 120 and 180, and a
    // symbol 40 wide in the middle one stands at 120 + 10 = 130.
    const int first = (rootWidth - 3 * column) / 2;
    for (int k = 0; k < 3; ++k) {
        const CNpcGoodsStatusPanel::Line& line = panel.Lines()[static_cast<std::size_t>(k)];
        ASSERT_NE(line.symbol, nullptr);
        EXPECT_EQ(X(line.symbol), first + k * column + (column - W(line.symbol)) / 2) << k;
        EXPECT_EQ(X(line.amount), first + k * column + (column - W(line.amount)) / 2) << k;
        EXPECT_TRUE(line.symbol->IsVisible());
        EXPECT_TRUE(line.amount->IsVisible());
        // A deliverable good has a null stop pointer, not a hidden icon, so code that walks the
        // lines must test it before use.
        EXPECT_EQ(line.stop != nullptr, k == 1) << k;
    }
    // The names take the good's low byte.
    EXPECT_NE(CBaseControl::FindDrawable("Good_05_Symbol"), nullptr);
    EXPECT_NE(CBaseControl::FindDrawable("Good_05_SmallIcn"), nullptr);
    EXPECT_EQ(CBaseControl::FindDrawable("Good_03_SmallIcn"), nullptr);
    // The stop icon keeps the templates' offset from its symbol.
    const int offset = X(CBaseControl::FindDrawable("NWS_IcnStop")) - X(CBaseControl::FindDrawable("NWS_GoodIcn"));
    EXPECT_EQ(X(panel.Lines()[1].stop), X(panel.Lines()[1].symbol) + offset);
    EXPECT_NE(panel.Lines()[0].amount->Text().find(u"20"), std::u16string::npos);
}

TEST_F(NpcGoodsStatusPanel, NoAmountShowsNoTextAndRemoveAllStartsAgainInTheMiddle)
{
    panel.RemoveAll();
    EXPECT_TRUE(panel.Lines().empty());
    // A negative amount means none was given: the text control still exists but is hidden. Zero is
    // a real amount and is shown, as the next good proves.
    panel.AddGood(2, -1, false);
    EXPECT_FALSE(panel.Lines()[0].amount->IsVisible());
    EXPECT_TRUE(panel.Lines()[0].stop->IsVisible());
    panel.AddGood(4, 0, true);
    EXPECT_TRUE(panel.Lines()[1].amount->IsVisible());
    panel.RemoveAll();
    h.Frame();
    EXPECT_TRUE(panel.Lines().empty());
    EXPECT_EQ(CBaseControl::FindDrawable("Good_02_Symbol"), nullptr);
    panel.AddGood(9, 5, true);
    const int left = (rootWidth - column) / 2;
    // A single good takes the middle column. If the two removed goods still counted, this one
    // would be third of three and stand a whole column further right.
    EXPECT_EQ(X(panel.Lines()[0].symbol), left + (column - W(panel.Lines()[0].symbol)) / 2);
}

TEST_F(NpcGoodsStatusPanel, AMissingOrMistypedControlIsNamedAndAMissingScreenBindsNothing)
{
    // FindDrawable is static and searches by name, so the fixture's own controls must be gone
    // before the variants create controls with the same names.
    panel.Destroy();
    const std::string demo = DemoManifest("NPC_WAREN_STATUS.txt");
    struct SCase {
        const char* from;
        const char* to;
        const char* name;
    };
    const SCase cases[] = {
        {"CStatic NWS_GoodIcn", "CStatic NWS_GoodIcnX", "NWS_GoodIcn"},
        {"CStatic NWS_GoodIcn", "CDrawable NWS_GoodIcn", "NWS_GoodIcn"},
        {"CStatic NWS_IcnStop", "CDrawable NWS_IcnStop", "NWS_IcnStop"},
        {"CTextBoxEx NWS_TxtFass", "CTextBox NWS_TxtFass", "NWS_TxtFass"},
        {"CDrawable NWS_Posider", "CStatic NWS_Posider", "NWS_Posider"},
    };
    for (const SCase& c : cases) {
        std::string text = demo;
        // If the demo text no longer holds the searched words, find gives npos and replace throws
        // std::out_of_range, so the test cannot go on with an unchanged screen.
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        // A class without the template's animation word.
        if (std::string(c.to).rfind("CDrawable", 0) == 0 || std::string(c.to).rfind("CTextBox ", 0) == 0) {
            const std::size_t line = text.find(c.to);
            const std::size_t end = text.find('\n', line);
            const std::size_t word = text.find(" anim=", line);
            if (word != std::string::npos && word < end)
                text.erase(word, end - word);
            // The erase above may have shortened the line, so its end is searched for again and
            // not taken from the old value. Only the CDrawable variants lose the font word; a
            // CTextBox keeps it.
            const std::size_t font = text.find(" font=", line);
            if (std::string(c.to).rfind("CTextBox ", 0) != 0 && font != std::string::npos &&
                font < text.find('\n', line))
                text.erase(font, text.find('\n', line) - font);
        }
        const std::string thrown =
            NTestSupport::CreateFromVariant<CNpcGoodsStatusPanel>(text, "NPC_WAREN_STATUS_800x600.screen", parent, h);
        EXPECT_NE(thrown.find(std::string("Could not load drawable: '") + c.name + "'"), std::string::npos)
            << c.name << ": " << thrown;
    }
    // No screen: nothing is bound and nothing is thrown; goods are not shown.
    const NTestSupport::CNoScreens none{"npc_none"};
    CNpcGoodsStatusPanel unbound;
    EXPECT_NO_THROW(unbound.Create(parent));
    EXPECT_EQ(unbound.GetRoot(), nullptr);
    unbound.AddGood(3, 5, true);
    EXPECT_TRUE(unbound.Lines().empty());
}

}  // namespace
