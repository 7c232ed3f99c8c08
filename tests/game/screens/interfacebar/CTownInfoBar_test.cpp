// The town information bar on the demo data's screen over a small world: the reputation's nation
// pictures, the player's own town, the licence progress, the buttons and their requests, and the
// top menu bar that makes it, places it and passes its town on.
#include "screens/interfacebar/CTownInfoBar.h"

#include "InterfaceBarFixture.h"

#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Simulation/Towns/CStadtGebaeude.h"
#include "Simulation/Towns/CStadtLager.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/interfacebar/CTopMenuBar.h"
#include "screens/townmenu/CGameMenu.h"
#include "services/CUserFiles.h"
#include "townview/CLightningView.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Src/CTTipManager.h"
#include "Src/CVantorraClient.h"
#include "Support/CAnimation.h"

#include "OrvaneException.h"
#include "ScreenVariant.h"
#include "datagen/VelDataWriters.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Sets up a town information bar of its own, without a top bar above it, and shows it one town of
// the small world. The tests change the trader or the town, call Update and read the named
// drawables and their tool tips; clicks are sent straight into the buttons' signals. The tests of
// the layouts, of refused screens and of the top bar first destroy this bar and clear the pointer,
// because controls are found by name and two bars would answer to the same ones. TearDown
// therefore accepts a missing bar.
class TownInfoBarTest : public NTestSupport::CInterfaceBarTest {
protected:
    std::unique_ptr<CTownInfoBar> info;
    CStadt* town = nullptr;

    void SetUp() override
    {
        NTestSupport::CInterfaceBarTest::SetUp();
        // The game makes the optional tool tips' group at its start.
        h.client.ToolTipManager()->AddTTipGroup(CTownInfoBar::TOOLTIP_GROUP);
        // The town belongs to nation 1. The reputation tests build on this when they set the
        // points for nation 1 and expect nation01 as the picture.
        town = &NewTown(1);
        town->SetPopulation(12345);
        info = std::make_unique<CTownInfoBar>();
        info->Create(nullptr);
        info->SetTown(town->GetHandle());
        h.Frame();
    }
    void TearDown() override
    {
        // A test may have destroyed the bar and emptied the pointer already. Where it still
        // stands, Destroy comes before the object is freed, and both before the base fixture goes.
        if (info)
            info->Destroy();
        info.reset();
        NTestSupport::CInterfaceBarTest::TearDown();
    }
    static NVelLib::CDrawable* Find(const std::string& name) { return CBaseControl::FindDrawable(name); }
    static std::string Numbered(const char* pattern, int k)
    {
        // The longest name made here, such as SIN_NatFrame_00, has 15 characters and fits with its
        // end mark. A longer pattern would be cut off at 31 characters and then not be found.
        char name[32];
        std::snprintf(name, sizeof name, pattern, k);
        return name;
    }
    std::u16string Tip(const NVelLib::CDrawable* d)
    {
        // The text stays empty when the drawable has no tool tip, so comparing with an empty text
        // is the way to check that a tip is gone.
        std::u16string text;
        if (NVelLib::CTTipManager* tips = h.client.ToolTipManager())
            tips->GetToolTip(d, text);
        return text;
    }
    // The nation frames and pictures shown, as a count from the left, -1 when they disagree.
    static int Shown()
    {
        // The pictures are used without a check for null: the bar must stand, and Create refuses a
        // screen that lacks them. The count itself does not look at the order of the visible ones.
        int shown = 0;
        for (int k = 0; k < CTownInfoBar::NATIONS; ++k) {
            const bool frame = Find(Numbered("SIN_NatFrame_%02i", k))->IsVisible();
            if (frame != Find(Numbered("SIN_Nat_%02i", k))->IsVisible())
                return -1;
            shown += frame ? 1 : 0;
        }
        return shown;
    }
    // The signal is emitted directly, past the mouse and past the button's enabled state. A click
    // through this helper thus says nothing about whether a player could press the button.
    static void Click(const char* name) { dynamic_cast<NVelLib::CButton*>(Find(name))->sig_clicked.emit(); }
    static void Reputation(CHaendler& trader, unsigned nation, int points)
    {
        // The reputation is stored in 16.16 fixed point, so 25 points are written as 25 * 65536 =
        // 1638400.
        trader.SetReputationRaw(nation, points * 65536);
    }
};

TEST_F(TownInfoBarTest, TheTownsNameInhabitantsAndIconsStandOnTheBar)
{
    info->Update();
    // Through a pointer to const only a const Text can be called, which keeps this a plain read of
    // the button's first text.
    EXPECT_EQ(static_cast<const NVelLib::CButton*>(dynamic_cast<NVelLib::CButton*>(Find("SIN_StadtBtn")))->Text(0),
              TownNameText(town->GetHandle()));
    EXPECT_EQ(TextOf(Find("SIN_Einwohner_Txt")), FormatNumber(12345, true));
    EXPECT_EQ(dynamic_cast<CIconButton*>(Find("SIN_Btn1"))->IconId(0), 13);
    EXPECT_EQ(dynamic_cast<CIconButton*>(Find("SIN_Btn2"))->IconId(0), 12);
    EXPECT_EQ(Tip(Find("SIN_Btn1")), LoadText("IDT_TOP_STADTVERBRAUCH"));
    EXPECT_EQ(Tip(Find("SIN_Btn2")), LoadText("IDT_TOP_TRANSPARENCY"));
    EXPECT_EQ(Tip(Find("SIN_StadtBtn")), LoadText("IDT_TOP_STADTINFOS"));
    // A stale town changes nothing.
    town->SetPopulation(7);
    // The population has just been changed to 7, so the old 12345 on the bar shows that an update
    // with an empty town handle leaves the texts as they were.
    info->SetTown(CStadtHandle());
    info->Update();
    EXPECT_EQ(TextOf(Find("SIN_Einwohner_Txt")), FormatNumber(12345, true));
}

TEST_F(TownInfoBarTest, TheReputationShowsOneNationPictureMoreForEachLevel)
{
    // A level takes 25 points and the highest is 3: 74 / 25 gives 2, 75 gives 3, and 100 would
    // give 4 but stays at 3. As one picture shows even at level 0, the count is the level plus
    // one, at most the four that the screen has.
    const struct {
        int points;
        int level;
    } cases[] = {{0, 0}, {24, 0}, {25, 1}, {26, 1}, {49, 1}, {50, 2}, {74, 2}, {75, 3}, {100, 3}};
    for (const auto& c : cases) {
        Reputation(*player, 1, c.points);
        info->Update();
        info->Update();  // the first update after a change of nation loads the pictures hidden
        EXPECT_EQ(Shown(), c.level + 1) << c.points;
        const std::u16string tip = FillText("IDT_TOP_ANSEHEN", {FormatReputation(c.level)});
        EXPECT_EQ(Tip(Find("SIN_NatFrame_00")), tip) << c.points;
        EXPECT_EQ(Tip(Find("SIN_Nat_00")), tip) << c.points;
    }
    // The cache holds the number of the nation whose pictures are loaded, and the file name
    // carries the same number in two digits.
    EXPECT_EQ(info->NationCache(), 1);
    EXPECT_EQ(dynamic_cast<CDynamicImg*>(Find("SIN_Nat_00"))->FileName(), "images\\interface\\nation01.aim");
    // The reputation with another nation does not count.
    Reputation(*player, 1, 0);
    // The points of the two nations are swapped round: had the bar read nation 2, four pictures
    // would show. A single update is enough, since the town's nation and with it the loaded
    // pictures have not changed.
    Reputation(*player, 2, 100);
    info->Update();
    EXPECT_EQ(Shown(), 1);
}

TEST_F(TownInfoBarTest, InThePlayersOwnTownAllFourShowHisFlagWithoutToolTipsAndTheTransparencyIsOff)
{
    EXPECT_TRUE(Find("SIN_Btn2")->IsEnabled());
    // The player's flag as the game keeps it in his run folder.
    const std::string flag = GetUserFiles().FilePath(CUserFiles::RUN) + "0.bmp";
    {
        std::ofstream out(flag, std::ios::binary);
        const std::string bytes = NVelData::BitmapBytes(4, 2, std::vector<std::uint32_t>(8, 0xFF20C040u));
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    CStadt& own = NewTown();
    own.AddToNation(0, true);
    own.SetFlags(TOWN_PLAYER_TOWN);
    // The rest of the test rests on the town counting as the player's own, so a town that does not
    // get this nation ends the test here.
    ASSERT_EQ(own.GetNation(), CTownInfoBar::PLAYER_NATION);
    // This update still belongs to the foreign town and gives the pictures their tool tips and
    // nation 1. The empty tips checked below are therefore tips that were taken away, not ones
    // that had not been set yet.
    info->Update();
    info->SetTown(own.GetHandle());
    // The button goes off with SetTown itself; no update is needed for it.
    EXPECT_FALSE(Find("SIN_Btn2")->IsEnabled());
    // Two updates again: the change of nation makes the first one load the flag into hidden
    // pictures, and the second one shows them.
    info->Update();
    info->Update();
    // No reputation was set for this town; all four pictures show because it is the player's own.
    EXPECT_EQ(Shown(), 4);
    for (int k = 0; k < CTownInfoBar::NATIONS; ++k) {
        EXPECT_EQ(Tip(Find(Numbered("SIN_NatFrame_%02i", k))), u"") << k;
        EXPECT_EQ(Tip(Find(Numbered("SIN_Nat_%02i", k))), u"") << k;
    }
    EXPECT_EQ(info->NationCache(), CTownInfoBar::PLAYER_NATION);
    EXPECT_EQ(dynamic_cast<CDynamicImg*>(Find("SIN_Nat_03"))->FileName(), flag);
    EXPECT_NE(dynamic_cast<CDynamicImg*>(Find("SIN_Nat_03"))->GetTexture(), nullptr);
    // A new flag: the pictures are let go and loaded again on the next update.
    info->ReleaseFlagImages();
    // The value -1 means that no nation's pictures are loaded. It makes the next update load them
    // again even though the town's nation is the same, which is how a changed flag file gets onto
    // the bar.
    EXPECT_EQ(info->NationCache(), -1);
    EXPECT_EQ(dynamic_cast<CDynamicImg*>(Find("SIN_Nat_03"))->GetTexture(), nullptr);
    info->Update();
    EXPECT_EQ(info->NationCache(), CTownInfoBar::PLAYER_NATION);
    // Back in a foreign town the button is on again; releasing keeps the nations' pictures.
    info->SetTown(town->GetHandle());
    EXPECT_TRUE(Find("SIN_Btn2")->IsEnabled());
    info->Update();
    // With a foreign town shown, the call must leave the loaded nation alone; only the player's
    // flag can change during a game.
    info->ReleaseFlagImages();
    EXPECT_EQ(info->NationCache(), 1);
    // The flag lies in a folder that outlives the test, so it is removed for the tests that
    // follow.
    std::remove(flag.c_str());
}

TEST(TownInfoBarLicence, TheFrameAndThePercentFollowTheCounterAndStopAtTheEnd)
{
    // The frame is counter * (frames - 1) / required, cut down to a whole number and held at the
    // last frame: 99 * 10 / 1000 gives 0 and 999 gives 9, so the full picture waits for the full
    // counter. The percent is counter * 100 / required and runs on past 100, up to the largest
    // 32-bit number. A required amount of 0, a single frame and a negative counter give frame 0,
    // and the percent is 0 for the first and the last of these.
    const struct {
        std::int32_t counter, required;
        int frames;
        int frame;
        std::int32_t percent;
    } cases[] = {
        {0, 1000, 11, 0, 0},
        {99, 1000, 11, 0, 9},
        {100, 1000, 11, 1, 10},
        {500, 1000, 11, 5, 50},
        {999, 1000, 11, 9, 99},
        {1000, 1000, 11, 10, 100},
        {1001, 1000, 11, 10, 100},
        {1010, 1000, 11, 10, 101},
        {5000, 1000, 11, 10, 500},
        {0x7fffffff, 1, 11, 10, 0x7fffffff},
        {500, 0, 11, 0, 0},
        {500, 1000, 1, 0, 50},
        {-5, 1000, 11, 0, 0},
        // 16.16 counters near the top of their range need more than 32 bits in between.
        {0x7ffffff0, 0x7fffffff, 11, 9, 99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTownInfoBar::LicenceFrame(c.counter, c.required, c.frames), c.frame)
            << c.counter << "/" << c.required;
        EXPECT_EQ(CTownInfoBar::LicencePercent(c.counter, c.required), c.percent) << c.counter << "/" << c.required;
    }
}

TEST_F(TownInfoBarTest, TheLicenceAnimationShowsTheTradeDoneAndGoesWithTheLicence)
{
    auto* licence = dynamic_cast<NVelLib::CStatic*>(Find("SIN_BauAni"));
    ASSERT_NE(licence, nullptr);
    // The animation must not run by itself: its frame is a measure that Update sets, and playing
    // would move it on.
    EXPECT_FALSE(licence->AutoPlay());
    ASSERT_EQ(licence->GetAnimation().FrameCnt(), 11);
    const std::int32_t required = GetTradeCounterMax();
    ASSERT_GT(required, 0);
    // With 11 frames, half of the required trade gives 5 * 10 / 10 = frame 5 and 50 percent. This
    // needs an even maximum, since the division drops the remainder: with 1001 the half would be
    // 500, which gives frame 4 and 49 percent.
    town->AddTradeCounter(required / 2);
    info->Update();
    EXPECT_TRUE(licence->IsVisible());
    EXPECT_EQ(licence->GetAnimation().Frame(), 5);
    EXPECT_EQ(Tip(licence), FillText("IDT_TOP_BAULIZENZ_FORTSCHRITT", {FormatPercent(50)}));
    // The counter keeps its value, so the picture goes because of the licence and not because the
    // progress was lost.
    town->SetHasLicence(true);
    info->Update();
    EXPECT_FALSE(licence->IsVisible());
}

TEST_F(TownInfoBarTest, TheButtonsAskForTheTownsConsumptionAndInformationAndSwitchTheTransparency)
{
    int consumption = 0, townInfo = 0;
    // The bar only reports the wish through these signals and opens nothing itself. Counting the
    // calls shows that each button raises its own signal and not the other's.
    info->consumptionRequested.connect([&] { ++consumption; });
    info->townInfoRequested.connect([&] { ++townInfo; });
    Click("SIN_Btn1");
    EXPECT_EQ(consumption, 1);
    EXPECT_EQ(townInfo, 0);
    Click("SIN_StadtBtn");
    EXPECT_EQ(townInfo, 1);
    {
        // The view is not handed to the bar; it is enough that it exists. The block ends its life
        // before the next click, which then finds no view.
        CLightningView view;
        const bool before = view.m_transparency;
        Click("SIN_Btn2");
        EXPECT_EQ(view.m_transparency, !before);
        Click("SIN_Btn2");
        EXPECT_EQ(view.m_transparency, before);
    }
    // Without a town view the button does nothing.
    Click("SIN_Btn2");
    // The switch covers all three buttons, the town's name among them.
    info->EnableButtons(false);
    for (const char* name : {"SIN_Btn1", "SIN_Btn2", "SIN_StadtBtn"})
        EXPECT_FALSE(Find(name)->IsEnabled()) << name;
    info->EnableButtons(true);
    for (const char* name : {"SIN_Btn1", "SIN_Btn2", "SIN_StadtBtn"})
        EXPECT_TRUE(Find(name)->IsEnabled()) << name;
}

TEST_F(TownInfoBarTest, AHandlerThatDeletesTheBarFromItsClickSurvives)
{
    // The bar and the signal that is calling this handler both go while the button's click is
    // still being handled, so neither may be touched on the way back. The handler captures the
    // fixture and ends with the reset, as its own closure belongs to that signal.
    info->consumptionRequested.connect([this] {
        info->Destroy();
        info.reset();
    });
    Click("SIN_Btn1");
    h.Frame();
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(Find("STADT_INFO"), nullptr);
}

TEST_F(TownInfoBarTest, AScreenWithoutOneOfItsControlsIsRefusedWithItsName)
{
    // Most rows drop a control from the screen. The two with a replacement keep the name and
    // change the class, for a frame and for a picture, and these must be refused with the same
    // message as a missing control.
    const struct {
        const char* line;
        const char* replacement;
        const char* name;
    } cases[] = {
        {"SIN_NatFrame_00 ", "", "SIN_NatFrame_00"},
        {"SIN_NatFrame_03 ", "  CTextBox SIN_NatFrame_03 96 34 28 18", "SIN_NatFrame_03"},
        {"SIN_Nat_01 ", "", "SIN_Nat_01"},
        {"SIN_Nat_02 ", "  CStatic SIN_Nat_02 69 37 22 12", "SIN_Nat_02"},
        {"SIN_Einwohner_Txt ", "", "SIN_Einwohner_Txt"},
        {"SIN_Btn1 ", "", "SIN_Btn1"},
        {"SIN_Btn2 ", "", "SIN_Btn2"},
        {"SIN_StadtBtn ", "", "SIN_StadtBtn"},
        {"SIN_BauAni ", "", "SIN_BauAni"},
    };
    info->Destroy();
    info.reset();
    h.Frame();
    for (const auto& c : cases) {
        const std::string thrown = NTestSupport::ThrownByVariant<CTownInfoBar>(h, "STADT_INFO", c.line, c.replacement);
        EXPECT_NE(thrown.find(std::string("?::CreateControl : Could not load drawable: '") + c.name + "'"),
                  std::string::npos)
            << c.name << ": " << thrown;
    }
    // The first five are taken whatever their class: a plain button for the town works.
    NTestSupport::CScreenVariant variant("STADT_INFO", "SIN_StadtBtn ", "  CButton SIN_StadtBtn 6 4 150 26");
    // This bar lives on the stack and is destroyed by hand before it goes out of scope. The
    // fixture's pointer is empty by now, so TearDown has nothing left to do for it.
    CTownInfoBar plain;
    EXPECT_NO_THROW(plain.Create(nullptr));
    plain.Destroy();
}

TEST_F(TownInfoBarTest, OnEitherLayoutTheTownBarLiesWithinTheTopBarsScreen)
{
    info->Destroy();
    info.reset();
    h.Frame();
    // The 1024 set's own layout, then the 1280 one, whose bar stands at x 980, beyond the
    // 1024 pixels of the top bar's screen: a child is drawn only within its parent.
    const struct {
        const char* label;
        const char* file;
        int set;
        NVelLib::CPoint at;
    } layouts[] = {
        {"1024 x 768", "RESOLUTION_1024_768_TMPL_800x600.screen", 0, {724, 40}},
        {"1280 x 1024", "MenuLayout_1280.screen", 1, {980, 40}},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.label);
        // The layout screen is held until the bar has been destroyed, and the set's index is
        // chosen before Create, so that the positions asked for while the bars are made come from
        // this layout.
        std::unique_ptr<NVelLib::CDrawable> layout(NResolutionLayout::LoadLayoutScreen(l.file));
        NResolutionLayout::SetResolutionLayoutIndex(l.set);
        CTopMenuBar top;
        top.Create(nullptr);
        top.ShowTownInfoBar(true);
        ASSERT_NE(top.GetTownInfoBar(), nullptr);
        NVelLib::CDrawable* bar = top.GetTownInfoBar()->GetRoot();
        NVelLib::CPoint at;
        // The absolute position is compared because the point is where the bar lands on the whole
        // screen, not within its parent.
        bar->AbsPos(at);
        EXPECT_EQ(at, l.at);
        int w = 0, hh = 0, bw = 0, bh = 0;
        top.GetRoot()->Size(w, hh);
        bar->Size(bw, bh);
        // In the second layout the bar starts at x 980. A top bar of 1024 pixels would leave only
        // 44 for it, so the screen loaded for this set has to be wider.
        EXPECT_LE(at.x + bw, w);
        EXPECT_LE(at.y + bh, hh);
        // The index is global, so it goes back to the first set before the next pass and before
        // other tests.
        NResolutionLayout::SetResolutionLayoutIndex(0);
        top.Destroy();
        layout.reset();
        h.Frame();
    }
}

TEST_F(TownInfoBarTest, TheTopBarMakesTheBarOnceUnderItselfAndItsRequestsOpenTheTownsWindows)
{
    info->Destroy();
    info.reset();
    h.Frame();
    NTestSupport::SMenuOnGameScreen game;
    CGameMenu& menu = game.menu;
    game.screen.SetTown(town->GetHandle());
    CTopMenuBar top;
    // The owner is set before Create. Through it the requests of the town bar reach the menu,
    // which opens the windows checked further down.
    top.owner = &menu;
    top.Create(nullptr);
    // Creating the top bar does not make the town bar; the first call to show it does.
    EXPECT_EQ(top.GetTownInfoBar(), nullptr);
    top.ShowTownInfoBar(true);
    CTownInfoBar* bar = top.GetTownInfoBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetRoot()->GetParent(), top.GetRoot());
    NVelLib::CPoint at;
    bar->GetRoot()->Pos(at);
    // The position is relative to the parent, and since the parent is the top bar's root the
    // figure from the layout can be taken over as it is.
    EXPECT_EQ(at, NResolutionLayout::GetLayoutPos("TMPL_StadtInfoPanel"));
    // Inside the top bar's screen, so that it is drawn and takes the mouse.
    int w = 0, hh = 0, bw = 0, bh = 0;
    top.GetRoot()->Size(w, hh);
    bar->GetRoot()->Size(bw, bh);
    EXPECT_LE(at.x + bw, w);
    EXPECT_LE(at.y + bh, hh);
    top.SetTown(town->GetHandle());
    EXPECT_EQ(bar->Town(), town->GetHandle());
    // The inhabitants stand there without any call to Update: passing the town on fills the bar at
    // once.
    EXPECT_EQ(TextOf(Find("SIN_Einwohner_Txt")), FormatNumber(12345, true));
    top.ShowTownInfoBar(false);
    // Hiding keeps the object, so a later show gives back the same pointer and the town stays set.
    EXPECT_FALSE(bar->GetRoot()->IsVisible());
    top.ShowTownInfoBar(true);
    EXPECT_EQ(top.GetTownInfoBar(), bar) << "made once";
    EXPECT_TRUE(bar->GetRoot()->IsVisible());
    top.EnableButtons(false);
    // The town bar's buttons are switched through the top bar, which passes the state on to them.
    EXPECT_FALSE(Find("SIN_Btn1")->IsEnabled());
    top.EnableButtons(true);

    Click("SIN_Btn1");
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::INHABITANTS_INFO));
    // The first window is closed and a frame run before the second click, so that each check sees
    // only the window its own button has opened.
    menu.CloseAllWindows(false);
    h.Frame();
    Click("SIN_StadtBtn");
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::TOWN_INFO));
    menu.CloseAllWindows(false);
    h.Frame();

    top.Reset();
    // Reset makes the top bar forget its town bar at once; the drawables are looked for after a
    // frame. The top bar itself is still there and has to be destroyed on its own.
    EXPECT_EQ(top.GetTownInfoBar(), nullptr);
    h.Frame();
    EXPECT_EQ(Find("STADT_INFO"), nullptr);
    // The top bar goes before the menu is reset, because it holds a pointer to the menu as its
    // owner.
    top.Destroy();
    menu.Reset();
}

}  // namespace
