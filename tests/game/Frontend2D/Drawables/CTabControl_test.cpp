/*
 * Exercises the tab control with three pages that count their builds, and the pager on its own.
 * Selecting a tab announces the change, puts the old page away, builds the new one if it has no
 * root, and then reports the change. The fixture owns the pages and the control works with
 * pointers to them, so the control goes first at the end. Several tests delete the sender from
 * inside its own signal, which the sending code has to survive.
 */
#include "Frontend2D/Drawables/CTabControl.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CPager.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "support/DeathCount.h"
#include "support/VelHarness.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NVelLib;
using NTestSupport::CVelHarness;

namespace {

// A page that builds a plain screen of its own and counts its builds and refreshes.
class CCountingPage : public CBaseControl {
public:
    explicit CCountingPage(std::string name) : m_name(std::move(name)) {}
    // The control passes its own root as parent, so the page's screen hangs below it. SetRoot is
    // what marks the page as built; as long as the root stays, selecting the tab again does not
    // come back here.
    void Create(CObject* parent) override
    {
        ++built;
        CDrawable* root = g_pDrawableFab->CreateTypeRaw("CScreen", m_name.c_str(), parent);
        root->SetSize(200, 100);
        SetRoot(root);
        root->Create();
    }
    void Update() override { ++updated; }
    int built = 0;
    int updated = 0;

private:
    std::string m_name;
};

struct TabControl : ::testing::Test {
    CVelHarness h;
    CCountingPage a{"PageA"}, b{"PageB"}, c{"PageC"};
    std::unique_ptr<CTabControl> tabs = std::make_unique<CTabControl>();
    std::vector<std::string> heard;
    CDrawable* parts = nullptr;

    void SetUp() override
    {
        NGameDrawableTypes::RegisterStartMenuTypes(*g_pDrawableFab);
        // The tab template and the panel stand in a screen of their own (names are global).
        parts = g_pDrawableFab->CreateTypeRaw("CScreen", "Parts", nullptr);
        parts->SetSize(800, 600);
        auto* tmpl = static_cast<CIconButton*>(g_pDrawableFab->CreateTypeRaw("CIconButton", "TAB_Templ", parts));
        tmpl->ButtonType(1);
        tmpl->SetPos(10, 20);
        tmpl->SetSize(80, 30);
        CDrawable* panel = g_pDrawableFab->CreateTypeRaw("CDrawable", "TAB_Panel", parts);
        panel->SetSize(100, 10);
        parts->Create();
        tabs->Create(nullptr);
        ASSERT_NE(tabs->GetRoot(), nullptr);
        // No panel or template is handed over here, so both are found by their names and have to
        // exist beforehand. With the gap of 5 and the template's height of 30, buttons stand 35
        // pixels apart.
        tabs->SetLayout(CPoint(0, 0), nullptr, 5, nullptr, nullptr, nullptr);
        // Both signals carry the new key first and the old one second; the old key is -1 when no
        // tab was active.
        tabs->signalTabChanging.connect([this](int n, int o) { heard.push_back("changing " + Pair(n, o)); });
        tabs->signalTabChanged.connect([this](int n, int o) { heard.push_back("changed " + Pair(n, o)); });
        ASSERT_NE(tabs->AddTab(1, &a, CPoint(100, 0), u"", 29, nullptr, true, false), nullptr);
        ASSERT_NE(tabs->AddTab(2, &b, CPoint(100, 0), u"Second", 30, nullptr, true, false), nullptr);
        ASSERT_NE(tabs->AddTab(3, &c, CPoint(100, 0), u"", 31, nullptr, true, false), nullptr);
    }
    void TearDown() override
    {
        tabs.reset();
        a.Destroy();
        b.Destroy();
        c.Destroy();
        parts->Destroy();
        h.Frame();
    }
    static std::string Pair(int n, int o) { return std::to_string(n) + "," + std::to_string(o); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(heard);
        return out;
    }
};

}  // namespace

TEST_F(TabControl, PagesAreBuiltLazilyAndCloseModeOneDestroysThem)
{
    // The button's name is the template's name with the key in two digits.
    EXPECT_EQ(tabs->FindTab(2)->button->GetName(), "TAB_Templ_02");
    EXPECT_EQ(tabs->TabGroup().Count(), 3);
    // Refused: key 0 and a taken key.
    EXPECT_EQ(tabs->AddTab(0, &a, CPoint(), u"", 29, nullptr, true, false), nullptr);
    EXPECT_EQ(tabs->AddTab(2, &a, CPoint(), u"", 29, nullptr, true, false), nullptr);

    tabs->SelectTab(1);
    EXPECT_EQ(a.built, 1);
    EXPECT_EQ(a.updated, 1);
    EXPECT_EQ(a.GetRoot()->GetParent(), tabs->GetRoot());
    CPoint p;
    a.GetRoot()->Pos(p);
    EXPECT_EQ(p, CPoint(100, 0));
    EXPECT_EQ(tabs->ActiveTabKey(), 1);
    tabs->SelectTab(2);
    EXPECT_FALSE(a.GetRoot()->IsVisible());  // close mode 0: hidden
    tabs->SelectTab(1);
    EXPECT_EQ(a.built, 1);  // shown again, not rebuilt
    EXPECT_TRUE(a.GetRoot()->IsVisible());
    EXPECT_EQ(Take(), (std::vector<std::string>{"changing 1,-1", "changed 1,-1", "changing 2,1", "changed 2,1",
                                                "changing 1,2", "changed 1,2"}));

    // The mode is read when a page is left: page A was opened under mode 0 and is still destroyed
    // on the way to tab 2, so coming back builds it a second time.
    tabs->closeMode = 1;
    tabs->SelectTab(2);
    EXPECT_EQ(a.GetRoot(), nullptr);
    tabs->SelectTab(1);
    EXPECT_EQ(a.built, 2);
    h.Frame();
}

TEST_F(TabControl, AClickOnATabButtonSelectsItsPage)
{
    tabs->SelectTab(1);
    h.Frame();
    CPoint at;
    tabs->FindTab(3)->button->AbsPos(at);
    // Five pixels in from the button's absolute corner is inside its 80 x 30 area; Pos would be
    // relative to the parent.
    h.Move(at.x + 5, at.y + 5);
    h.LeftClick();
    EXPECT_EQ(tabs->ActiveTabKey(), 3);
    EXPECT_EQ(c.built, 1);
    // The click also has to move the check mark, as the buttons share one group.
    EXPECT_TRUE(tabs->FindTab(3)->button->Checked());
    EXPECT_FALSE(tabs->FindTab(1)->button->Checked());
}

TEST_F(TabControl, ThePanelGrowsInStepsOfThirtySevenFromOneTwentyFive)
{
    auto panelHeight = [this] {
        int w = 0, ht = 0;
        tabs->Panel()->Size(w, ht);
        return ht;
    };
    ASSERT_NE(tabs->Panel(), nullptr);
    EXPECT_EQ(panelHeight(), 125);  // three buttons end at 20 + 3 x 35 = 125
    // One pixel more makes the buttons end at 126, past 125, so the panel takes a whole step to
    // 162.
    tabs->SetTabButtonOffset(3, CPoint(0, 1));
    EXPECT_EQ(panelHeight(), 162);
    // The offset replaces the earlier one: the end is 125 + 38 = 163, just past 162, and the
    // button below stands at 128, not 129.
    tabs->SetTabButtonOffset(3, CPoint(0, 38));
    EXPECT_EQ(panelHeight(), 199);
    CPoint p;
    tabs->FindTab(3)->button->Pos(p);
    EXPECT_EQ(p, CPoint(10, 20 + 70 + 38));
}

TEST_F(TabControl, DisablingTheActiveTabSelectsTheNextEnabledOneWrapping)
{
    tabs->SelectTab(3);
    // Tab 1 is not active, so disabling it leaves the selection on 3.
    tabs->EnableTab(1, false);
    tabs->EnableTab(3, false);  // after 3: 1 (disabled), then 2
    EXPECT_EQ(tabs->ActiveTabKey(), 2);
    tabs->EnableTab(2, false);  // none left: the page is put away, the tab stays recorded
    EXPECT_EQ(tabs->ActiveTab()->key, 2);
    EXPECT_FALSE(b.GetRoot()->IsVisible());
    // Unknown keys are ignored.
    tabs->EnableTab(7, false);
    EXPECT_EQ(tabs->GetTabData(7), 0u);
    tabs->SetTabData(2, 44);
    EXPECT_EQ(tabs->GetTabData(2), 44u);
}

TEST_F(TabControl, ClearDestroysTheButtonsAndTheGroupLetsThemGo)
{
    tabs->SelectTab(1);
    CDrawable* button = tabs->FindTab(1)->button;
    tabs->Clear();
    // The button is marked as destroyed but can still be read; this has to come before the frame
    // at the end of the test.
    EXPECT_TRUE(button->IsDestroyed());
    EXPECT_EQ(tabs->TabGroup().Count(), 0);
    // Clear destroys the open page although the close mode is still 0, which otherwise hides it.
    EXPECT_EQ(a.GetRoot(), nullptr);
    EXPECT_EQ(tabs->FindTab(1), nullptr);
    try {
        // The fixture has no drawable called TAB_Close, and a missing one is reported by an
        // exception instead of a null result.
        tabs->CreateCloseButton(25);
        FAIL() << "no exception";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "?::CreateControl : Could not load drawable: 'TAB_Close'");
    }
    h.Frame();
}

TEST(Pager, StepsStopOrWrapAtTheEndsAndRefusePagesOutside)
{
    CPager pager;
    std::vector<int> pages;
    pager.signalPageChanged.connect([&](int p) { pages.push_back(p); });
    pager.Next();  // no pages: nothing
    pager.pageCount = 3;
    // With three pages the valid ones are 0 to 2. A refused page leaves the starting value of -1
    // and sends no signal.
    pager.SetPage(3);  // ignored
    EXPECT_EQ(pager.GetPage(), -1);
    pager.SetPage(2);
    pager.Next();  // the last page without wrap: nothing
    EXPECT_EQ(pager.GetPage(), 2);
    // The second option is the wrapping: with it, Next goes from 2 to 0 and Previous from 0 back
    // to 2.
    pager.SetOptions(true, true);
    pager.Next();
    EXPECT_EQ(pager.GetPage(), 0);
    pager.Previous();
    EXPECT_EQ(pager.GetPage(), 2);
    pager.SetOptions(true, false);
    pager.Previous();
    pager.Previous();
    pager.Previous();  // at 0: nothing
    // Just the real changes are listed; the calls that did nothing left no entry.
    EXPECT_EQ(pages, (std::vector<int>{2, 0, 2, 1, 0}));
}

TEST(Pager, APageSlotMayDeleteThePagerAndLaterSlotsGetThePage)
{
    int deaths = 0;
    auto* pager = new NTestSupport::CDeathCounted<CPager>(deaths);
    pager->pageCount = 3;
    std::vector<int> later;
    // The first slot deletes the sender while the signal is still going out. The second must get
    // its page all the same, so the sending may not depend on the pager being alive.
    pager->signalPageChanged.connect([&](int) { delete pager; });
    pager->signalPageChanged.connect([&](int p) { later.push_back(p); });
    pager->SetPage(1);
    EXPECT_EQ(later, std::vector<int>{1});
    EXPECT_EQ(deaths, 1);
}

TEST_F(TabControl, ATabChangedHandlerMayDeleteTheTabControl)
{
    // The general signal goes out before the tab's own one, so SelectTab has to notice that the
    // control died in between and stop there. TearDown's reset then finds an empty pointer.
    tabs->signalTabChanged.connect([this](int, int) { tabs.reset(); });
    int heardTab = 0;
    tabs->ConnectTabSignal(2, [&heardTab] { ++heardTab; });
    tabs->SelectTab(2);
    EXPECT_EQ(tabs, nullptr);
    EXPECT_EQ(heardTab, 0);  // the tab's own signal went with it
    h.Frame();
}
