// The top menu bar on the demo data's screen over a small world: the rolling gold, the speed
// text, the date, the clock, the convoy counts and the function buttons; and the town menu's
// screen message with the battle's countdown, the sea-battle page with its leave button and the
// battle's wind rose.
#include "screens/interfacebar/CTopMenuBar.h"

#include "InterfaceBarFixture.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Simulation/CWelt.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CMessagePanel.h"
#include "screens/seamap/CWindrose.h"
#include "screens/townmenu/CGameMenu.h"

#include "Drawables/CStatic.h"
#include "Drawables/CTextBoxEx.h"
#include "Support/CAnimation.h"

#include "OrvaneException.h"
#include "ScreenVariant.h"

#include <algorithm>

namespace {

// Drives a real top bar over the base fixture's world while the test holds the clock. The bar
// reads its time from the field now through the clock callback, so no time passes for it until a
// test changes that field. Nothing here calls Update: a test sets money, world time or convoys,
// moves now if it must, calls Update itself and then reads the result from the bar or from the
// named drawable. The battle tests leave the bar alone and use the static helpers to lead a menu
// on a game screen through its view modes.
class TopMenuBarTest : public NTestSupport::CInterfaceBarTest {
protected:
    CTopMenuBar* top = nullptr;
    std::uint32_t now = 0;

    // The clock is replaced before Create, so the bar works with the test's time from the start.
    // One test calls TearDown and SetUp again inside its body, so the pair has to stay repeatable.
    void SetUp() override
    {
        NTestSupport::CInterfaceBarTest::SetUp();
        top = new CTopMenuBar;
        top->clock = [this] { return now; };
        top->Create(nullptr);
        h.Frame();
    }
    void TearDown() override
    {
        // The bar goes before the base fixture, in the reverse order of SetUp. Destroy is called
        // on a bar that a test may have destroyed and created anew, so a test that takes it down
        // for good must still leave the object itself in place.
        top->Destroy();
        delete top;
        NTestSupport::CInterfaceBarTest::TearDown();
    }
    // The lookup goes by name over whatever screens stand at the moment, not within one bar. With
    // two screens that use the same names it would not be clear whose text comes back.
    static std::u16string Text(const char* name) { return TextOf(CBaseControl::FindDrawable(name)); }
    // The screen's view switch as the town menu sees it: the bars, then the battle's page.
    static void Enter(NTestSupport::SMenuOnGameScreen& game, int mode)
    {
        // The old mode has to be read before SetViewMode overwrites it, because SetBarsForViewMode
        // takes both ends of the switch. The battle's page comes last, as it stands in the
        // interface bar that the step before has dealt with.
        const int old = game.screen.GetViewMode();
        game.screen.SetViewMode(mode);
        game.menu.SetBarsForViewMode(old, mode);
        if (mode == CGameScreen::SEA_BATTLE || mode == CGameScreen::TOWN_BATTLE)
            game.menu.SetupBattleInterface(mode == CGameScreen::TOWN_BATTLE);
    }
    // The town menu makes an interface bar of its own: the fixture's goes first.
    void DropFixtureBar()
    {
        // The pointer is cleared after the delete so that it does not dangle, and the frame that
        // follows lets the old drawables go before a menu makes a bar with the same names.
        bar->Destroy();
        delete bar;
        bar = nullptr;
        h.Frame();
    }
    static int X(const NVelLib::CDrawable* d)
    {
        NVelLib::CPoint p;
        d->Pos(p);
        return p.x;
    }
};

TEST(TopMenuBarGold, EachStepAddsATenthOfTheGapRoundedUpToAPowerOfTenPlusSevenAndStopsAtTheMoney)
{
    // The step is the whole-number tenth of the gap, raised to the next power of ten (at least 1),
    // plus 7, and it ends on the money if it would pass it. For 0 to 110 the tenth is 11, which
    // goes up to 100, so 107 is shown. For the row from -2000000000 the gap is 4000000000, more
    // than a signed 32-bit number holds; its tenth 400000000 goes up to 1000000000, and
    // -2000000000 + 1000000007 = -999999993.
    const struct {
        std::int32_t shown, money, next;
    } cases[] = {
        {0, 123456, 100007},  // a tenth of the gap 12345: 100000 + 7
        {0, 5, 5},  // 1 + 7, clamped
        {10, 5, 5},
        {0, 100, 17},  // a tenth exactly 10: 10 + 7
        {0, 99, 17},  // 9: 10 + 7
        {0, 109, 17},  // 10: 10 + 7
        {0, 20, 17},  // 2: 10 + 7
        {0, 110, 107},  // 11: 100 + 7
        {0, 19, 8},  // 1: 1 + 7
        {0, 9, 8},  // 0: 1 + 7
        {0, 8, 8},
        {0, 7, 7},
        {200, 100, 183},  // down by 10 + 7
        {-2000000000, 2000000000, -999999993},  // the gap needs 64 bits
        {2000000000, -2000000000, 999999993},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTopMenuBar::GoldStep(c.shown, c.money), c.next) << c.shown << " -> " << c.money;
}

TEST(TopMenuBarSpeed, TheSpeedIsEightHundredByThePeriodAndNoughtWhileStoppedOrInABattle)
{
    // Periods above 800 give one decimal and those up to 800 a whole number. That is why 801 shows
    // 1.0 (0.9988 rounded to one place) while 799 shows a bare 1. A stopped game and the modes
    // SEA_BATTLE, DUEL and NONE show 0 whatever the period, here with a period that would
    // otherwise give 1.
    const struct {
        bool running;
        int mode;
        std::uint32_t period;
        const char16_t* shown;
    } cases[] = {
        {true, CGameScreen::SEA_MAP, 8000, u"0.1"}, {true, CGameScreen::TOWN, 800, u"1"},
        {true, CGameScreen::SEA_MAP, 801, u"1.0"},  {true, CGameScreen::SEA_MAP, 799, u"1"},
        {true, CGameScreen::SEA_MAP, 160, u"5"},    {true, CGameScreen::SEA_MAP, 40, u"20"},
        {true, CGameScreen::SEA_MAP, 8, u"100"},    {true, CGameScreen::SEA_MAP, 1600, u"0.5"},
        {false, CGameScreen::SEA_MAP, 800, u"0"},   {true, CGameScreen::SEA_BATTLE, 800, u"0"},
        {true, CGameScreen::DUEL, 800, u"0"},       {true, CGameScreen::NONE, 800, u"0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTopMenuBar::SpeedNumber(c.running, c.mode, c.period), c.shown)
            << c.running << " " << c.mode << " " << c.period;
}

TEST_F(TopMenuBarTest, TheFirstFrameShowsTheMoneyItself)
{
    // Whatever the frame time of the game's first frame, no passing figure like 10,007 of 30,000.
    for (const std::uint32_t start : {0u, 50u, 99u, 100u, 101u, 5000u}) {
        // The bar is built anew for each start time, so that the Update below is the first of its
        // life in every pass. The start times lie on both sides of the 100 ms that separate two
        // steps of the roll, because a first update that waited for the interval would pass at
        // 5000 and fail at 50.
        TearDown();
        SetUp();
        player->GetAccount().Init(30000, 1);
        now = start;
        top->Update();
        EXPECT_EQ(top->ShownGold(), 30000) << start;
        std::u16string grouped;
        FormatNumberGrouped(grouped, 30000);
        EXPECT_EQ(Text("TMB_GoldTxt"), grouped) << start;
    }
}

TEST_F(TopMenuBarTest, TheGoldRollsToTheMoneyOneStepEveryHundredMillisecondsAndEndsOnIt)
{
    // The first update takes over the 5 at once, which gives the roll a known start. Only the
    // later change of the account is rolled.
    player->GetAccount().Init(5, 1);
    now = 1000;
    top->Update();
    EXPECT_EQ(top->ShownGold(), 5);
    player->GetAccount().Init(123456, 1);
    now += 100;
    top->Update();
    // By the rule of GoldStep the gap of 123451 gives a step of 100007, so the first figure is
    // 100012 and the next one 110019. The checks ask only for a figure strictly between the two
    // sums, since the table test above holds the exact steps.
    const std::int32_t first = top->ShownGold();
    EXPECT_GT(first, 5);
    EXPECT_LT(first, 123456);
    std::int32_t last = first;
    int steps = 0;
    // The limit of 100 steps ends the loop if the gold should stick short of the money; the check
    // after the loop then reports it.
    while (top->ShownGold() != 123456 && steps < 100) {
        // The 100 ms are split into 99 and 1 to pin the edge of the interval: after 99 ms the old
        // figure must still stand, and one millisecond later it must have grown without passing
        // the money.
        now += 99;
        top->Update();
        EXPECT_EQ(top->ShownGold(), last) << "not before 100 ms";
        now += 1;
        top->Update();
        EXPECT_GT(top->ShownGold(), last);
        EXPECT_LE(top->ShownGold(), 123456);
        last = top->ShownGold();
        ++steps;
    }
    EXPECT_EQ(top->ShownGold(), 123456);
    std::u16string grouped;
    FormatNumberGrouped(grouped, 123456);
    EXPECT_EQ(Text("TMB_GoldTxt"), grouped);
    // Spending rolls it down again, and a stale player leaves it alone.
    player->GetAccount().Init(123450, 1);
    // One step is enough here: the gap of 6 has a tenth of 0, so the step is 1 + 7 = 8, which is
    // cut to end on 123450.
    now += 100;
    top->Update();
    EXPECT_EQ(top->ShownGold(), 123450);
    SetPlayerHandle(CHaendlerHandle());
    player->GetAccount().Init(5, 1);
    // A whole second leaves ample time for a step, so the unchanged figure comes from the empty
    // player handle and not from the interval.
    now += 1000;
    top->Update();
    EXPECT_EQ(top->ShownGold(), 123450);
}

TEST_F(TopMenuBarTest, TheDateAndTheClockFollowTheWorldTime)
{
    // A day has 256 ticks and the clock 32 frames, so a frame lasts 8 ticks and the tick is
    // divided by 8 without rounding: 7 is still frame 0, 8 is frame 1, 247 is frame 30, and 248 to
    // 255 share the last frame, 31.
    const struct {
        std::uint8_t tick;
        int frame;
    } clocks[] = {{0, 0}, {7, 0}, {8, 1}, {255, 31}, {248, 31}, {247, 30}};
    // The demo clock has a frame for each 32nd of the day, and the icon shows the one set.
    auto* clock = dynamic_cast<CIconButton*>(CBaseControl::FindDrawable("TMB_Zeit"));
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(clock->IconAnimation(0), nullptr);
    EXPECT_EQ(clock->IconAnimation(0)->FrameCnt(), 32);
    for (const auto& c : clocks) {
        top->SetClockFrame(c.tick);
        EXPECT_EQ(top->ClockFrame(), c.frame) << int(c.tick);
        EXPECT_EQ(clock->IconAnimation(0)->Frame(), c.frame) << int(c.tick);
    }
    // The low byte of the world time is the tick within the day and the rest counts days. The sum
    // moves the world on by three days and a further 200 ticks, so both the date and the clock
    // have to follow.
    g_Welt.SetTime(g_Welt.GetTime() + 256 * 3 + 200);
    top->Update();
    std::uint8_t day = 0, month = 0;
    std::uint16_t year = 0;
    CWelt::CalcDate(g_Welt.GetTime(), day, month, year);
    std::u16string date;
    FormatDateShort(date, day, month, year);
    EXPECT_EQ(Text("TMB_Datum"), date);
    // The date shown is kept as one number: the day in the top byte, the month in the next and the
    // year in the low 16 bits. The 5th of March 1400 would be 0x05030578.
    EXPECT_EQ(top->ShownDate(), std::uint32_t(day) << 24 | std::uint32_t(month) << 16 | year);
    EXPECT_EQ(top->ClockFrame(), int(g_Welt.GetTime() & 0xff) / 8);
    // Without a game screen the speed shows nought.
    EXPECT_EQ(Text("TMB_SpeedTxt"), FillText("IDTM_SIM_SPEED_X", {u"0"}));
}

TEST_F(TopMenuBarTest, TheCountsSplitThePlayersConvoysIntoIdleAndBusy)
{
    // Three of these states belong in the first count and one in the second. The course matters as
    // well as the state, which is why the convoy at sea is left without one.
    const std::uint32_t states[] = {SHIPSTATE_TOWN, SHIPSTATE_LANDUNG,
                                    SHIPSTATE_ONSEA,  // at sea without a course
                                    SHIPSTATE_TOWNREP};  // repairing in the town
    for (const std::uint32_t state : states) {
        CKonvoi& k = NewConvoy(*player, {0}, 1);
        k.State = state;
        player->GetConvoys().Add(k.GetHandle());
    }
    // The foreign convoy is in the same state as the player's first one, so if it were counted the
    // first text would read 4 instead of 3.
    CKonvoi& foreign = NewConvoy(*other, {0}, 1);
    foreign.State = SHIPSTATE_TOWN;
    other->GetConvoys().Add(foreign.GetHandle());
    top->Update();
    EXPECT_EQ(Text("TMB_Txt1"), u"3");
    EXPECT_EQ(Text("TMB_Txt2"), u"1");
}

TEST_F(TopMenuBarTest, FunctionButtonsStandByTheirKeysLeftToRightWhateverTheOrderTheyCameIn)
{
    // The keys must start in ascending order: next_permutation returns false when it comes back to
    // the sorted order, so only from there does the loop run through all six orders.
    std::vector<int> keys = {500, 888, 999};
    do {
        // Each order starts from an empty row. Without this the keys of the pass before would
        // still be taken and AddFunctionButton would return false.
        top->ClearFunctionButtons();
        for (int key : keys)
            EXPECT_TRUE(top->AddFunctionButton(
                key, [] {}, u"tip", 10, key == 888));
        // The list runs from the highest key to the lowest, against the order on the screen: entry
        // 0 is key 999 and stands furthest right.
        const auto& buttons = top->FunctionButtons();
        ASSERT_EQ(buttons.size(), 3u);
        EXPECT_EQ(buttons[0].key, 999);
        EXPECT_EQ(buttons[2].key, 500);
        const int x500 = X(buttons[2].button), x888 = X(buttons[1].button), x999 = X(buttons[0].button);
        EXPECT_LT(x500, x888);
        EXPECT_LT(x888, x999);
        int w = 0, hh = 0;
        buttons[1].button->Size(w, hh);
        // The distance to the right neighbour follows the width of the left button of the pair, so
        // a button 52 pixels wide would have its neighbour 50 pixels further on. This matters once
        // buttons of different widths share the row.
        EXPECT_EQ(x999 - x888, w - 2) << "each overlaps the next by 2 pixels";
        EXPECT_EQ(X(buttons[1].frame), x888);
    } while (std::next_permutation(keys.begin(), keys.end()));
    // A key that is already taken is turned down with false, and its handler is dropped with it.
    // Clicking entry 2, the button of key 500, therefore runs the empty handler from the loop and
    // the counter stays at 0.
    int clicked = 0;
    EXPECT_FALSE(top->AddFunctionButton(
        500, [&] { ++clicked; }, u"again", 85, false));
    EXPECT_EQ(top->FunctionButtons().size(), 3u);
    top->FunctionButtons()[2].button->sig_clicked.emit();
    EXPECT_EQ(clicked, 0) << "the first button of the key keeps its slot";
    // The list is empty at once, while the drawable is looked for only after a frame. Its name
    // carries the key padded to five digits, hence 00500 for 500.
    top->ClearFunctionButtons();
    h.Frame();
    EXPECT_TRUE(top->FunctionButtons().empty());
    EXPECT_EQ(CBaseControl::FindDrawable("TMB_FuncBtn_00500"), nullptr);
}

TEST_F(TopMenuBarTest, AFunctionButtonThatRemovesAllButtonsFromItsOwnClickSurvives)
{
    int clicked = 0;
    top->AddFunctionButton(
        999,
        [&] {
            ++clicked;
            // The handler takes away the button whose click signal is still being emitted. Button
            // and signal must therefore last until emit has returned, so ClearFunctionButtons may
            // not simply delete them on the spot. The counter goes up first, so nothing in the
            // handler runs after the removal.
            top->ClearFunctionButtons();
        },
        u"tip", 10, false);
    top->FunctionButtons()[0].button->sig_clicked.emit();
    h.Frame();
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(top->FunctionButtons().empty());
}

TEST_F(TopMenuBarTest, AScreenWithoutOneOfItsControlsIsRefusedWithItsName)
{
    // A row with an empty replacement takes the control away; the others put a control of another
    // class under the same name, and both must end in the same message. The space at the end of
    // each search text matters: without it the one for TMB_Tmpl_Holzrand would also fit
    // TMB_Tmpl_Holzrand_long.
    const struct {
        const char* line;
        const char* replacement;
        const char* name;
    } cases[] = {
        {"TMB_Plus ", "", "TMB_Plus"},
        {"TMB_Minus ", "  CIconButton TMB_Minus 524 8 24 24", "TMB_Minus"},
        {"TMB_SpeedTxt ", "  CTextBoxEx TMB_SpeedTxt 552 10 96 20", "TMB_SpeedTxt"},
        {"TMB_Tmpl_FunktionsBtn_long ", "  CButton TMB_Tmpl_FunktionsBtn_long 980 4 52 32",
         "TMB_Tmpl_FunktionsBtn_long"},
        {"TMB_Tmpl_Holzrand_long ", "  CDrawable TMB_Tmpl_Holzrand_long 980 0 52 40", "TMB_Tmpl_Holzrand_long"},
        {"TMB_Datum ", "", "TMB_Datum"},
        {"TMB_GoldTxt ", "", "TMB_GoldTxt"},
        {"TMB_KonvoiListe ", "", "TMB_KonvoiListe"},
        {"TMB_Tmpl_Holzrand ", "", "TMB_Tmpl_Holzrand"},
    };
    // The fixture's own bar has to go first, since controls are found by name and its complete set
    // would otherwise stand beside the changed screens.
    top->Destroy();
    h.Frame();
    for (const auto& c : cases) {
        const std::string thrown = NTestSupport::ThrownByVariant<CTopMenuBar>(h, "TopMenuBar", c.line, c.replacement);
        EXPECT_NE(thrown.find(std::string("?::CreateControl : Could not load drawable: '") + c.name + "'"),
                  std::string::npos)
            << c.name << ": " << thrown;
    }
    // Only the counts may be missing: the bar is made without them and skips them.
    NTestSupport::CScreenVariant variant("TopMenuBar", "TMB_Txt");
    // The variant stays in force until the end of the test, so this Create reads the screen
    // without the two counts. It also gives TearDown a bar to destroy again.
    top->Create(nullptr);
    CKonvoi& k = NewConvoy(*player, {0}, 1);
    k.State = SHIPSTATE_TOWN;
    player->GetConvoys().Add(k.GetHandle());
    EXPECT_NO_THROW(top->Update());
    EXPECT_EQ(CBaseControl::FindDrawable("TMB_Txt1"), nullptr);
    EXPECT_FALSE(Text("TMB_Datum").empty());
}

TEST_F(TopMenuBarTest, TheScreenMessageShowsItsTextAndWithoutItsTextBoxNothingOfItStays)
{
    CGameMenu menu;
    menu.ShowScreenMessage(true, u"Choose a ship");
    ASSERT_NE(menu.GetScreenMessage(), nullptr);
    EXPECT_EQ(dynamic_cast<NVelLib::CTextBoxEx*>(CBaseControl::FindDrawable("SMSG_Txt"))->Text(), u"Choose a ship");
    // A second call while the message stands puts the new text in place; the message need not be
    // taken down in between.
    menu.ShowScreenMessage(true, u"Another");
    EXPECT_EQ(dynamic_cast<NVelLib::CTextBoxEx*>(CBaseControl::FindDrawable("SMSG_Txt"))->Text(), u"Another");
    menu.ShowScreenMessage(false, u"");
    // The menu lets go of its pointer at once, but the drawable is checked only after a frame has
    // run.
    EXPECT_EQ(menu.GetScreenMessage(), nullptr);
    h.Frame();
    EXPECT_EQ(CBaseControl::FindDrawable("SMSG_Txt"), nullptr);

    std::string thrown;
    {
        // The inner block limits the changed screen to this one attempt. The control keeps its
        // name and only its class differs, a CTextBox where a CTextBoxEx is wanted, and that
        // counts as missing.
        NTestSupport::CScreenVariant variant("SCREEN_MESSAGE", "SMSG_Txt", "  CTextBox SMSG_Txt 16 12 468 56");
        try {
            menu.ShowScreenMessage(true, u"Choose a ship");
        } catch (const NOrvane::CException& e) {
            thrown = e.what();
        }
    }
    EXPECT_NE(thrown.find("?::CreateControl : Could not load drawable: 'SMSG_Txt'"), std::string::npos) << thrown;
    // The exception comes when the message is half made. The menu must not keep a pointer to it,
    // and a frame later not even its root screen may be found.
    EXPECT_EQ(menu.GetScreenMessage(), nullptr);
    h.Frame();
    EXPECT_EQ(CBaseControl::FindDrawable("SCREEN_MESSAGE"), nullptr);
}

TEST_F(TopMenuBarTest, TheSelectionCountdownCountsTheSecondsKeepsFastForwardOffAndGoesAtNought)
{
    NTestSupport::SMenuOnGameScreen game;
    CGameMenu& menu = game.menu;
    CGameScreen& screen = game.screen;
    // The mode is set directly and not through Enter, as the countdown needs neither the bars nor
    // the battle's page. The fixture's bar can stay for the same reason.
    screen.SetViewMode(CGameScreen::SEA_BATTLE);
    CGameMenu::SBattleDisplay battle;
    battle.selectionPhase = true;
    // The menu asks for the display on each update and gets a copy of the local battle, so a test
    // changes a field and calls UpdateBattleDisplay. The result true tells the menu that there is
    // a battle to show.
    menu.battleDisplay = [&](CGameMenu::SBattleDisplay& out) {
        out = battle;
        return true;
    };
    // An empty text stands for a missing message, so a countdown that is not there fails the
    // comparison instead of crashing the test.
    const auto shown = [] {
        auto* box = dynamic_cast<NVelLib::CTextBoxEx*>(CBaseControl::FindDrawable("SMSG_Txt"));
        return box != nullptr ? box->Text() : std::u16string();
    };
    for (const std::int32_t seconds : {10, 9, 1}) {
        battle.secondsLeft = seconds;
        // Fast forward is switched on again before each update, which shows that every second of
        // the countdown turns it off and not just the first.
        g_GameFlow.SetFastForward(true);
        menu.UpdateBattleDisplay();
        EXPECT_EQ(shown(), FillText("IDTM_SMGS_ANOTHER_SHIP", {NumberGroupedText(seconds)})) << seconds;
        EXPECT_FALSE(g_GameFlow.IsFastForward());
        EXPECT_FALSE(menu.IsPromptFree());
    }
    // The selection phase is still on here, so it is the nought alone that takes the message down
    // and frees the prompt.
    battle.secondsLeft = 0;
    menu.UpdateBattleDisplay();
    EXPECT_EQ(menu.GetScreenMessage(), nullptr);
    EXPECT_TRUE(menu.IsPromptFree());
    // Outside the battle views the countdown is not shown.
    battle.secondsLeft = 5;
    // Phase and seconds would both call for a countdown; only the view mode speaks against it.
    screen.SetViewMode(CGameScreen::LAND_BATTLE);
    menu.UpdateBattleDisplay();
    EXPECT_EQ(menu.GetScreenMessage(), nullptr);
    // The game flow is a global object that outlives this test, so fast forward is left off for
    // the next one.
    g_GameFlow.SetFastForward(false);
}

}  // namespace

namespace {

// The in-game menu over a game screen that reads the battle's display from the test.
struct SBattleOnScreen {
    NTestSupport::SMenuOnGameScreen game;
    CGameMenu::SBattleDisplay battle;
    // The callback holds the address of this object, so an instance must stay where it was made: a
    // copy would go on reading the battle of the first one.
    SBattleOnScreen()
    {
        game.menu.battleDisplay = [this](CGameMenu::SBattleDisplay& out) {
            out = battle;
            return true;
        };
    }
};

TEST_F(TopMenuBarTest, TheSeaBattlePageHoldsTheLeaveButtonThatTheFleeingEnemiesEnableAndGoesWithTheBattle)
{
    DropFixtureBar();
    SBattleOnScreen shownBattle;
    NTestSupport::SMenuOnGameScreen& game = shownBattle.game;
    CGameMenu& menu = game.menu;
    CGameMenu::SBattleDisplay& battle = shownBattle.battle;
    Enter(game, CGameScreen::SEA_BATTLE);
    CTabControl* page = menu.GetBattlePage();
    ASSERT_NE(page, nullptr);
    const CTabEntry* leave = page->FindTab(CGameMenu::TAB_LEAVE_BATTLE);
    ASSERT_NE(leave, nullptr);
    ASSERT_NE(leave->button, nullptr);
    // The button starts disabled, before any update has run, and it is a plain push button that
    // does not stay selected after a click.
    EXPECT_FALSE(leave->enabled);
    EXPECT_FALSE(leave->radio);
    // A second set-up keeps the page standing.
    menu.SetupBattleInterface(false);
    EXPECT_EQ(menu.GetBattlePage(), page);
    // The order covers switching on, staying on, switching off and switching on again. It has to
    // end with true, because the click below needs an enabled button.
    for (const bool fleeing : {true, true, false, true}) {
        battle.leaveAllowed = fleeing;
        menu.UpdateBattleDisplay();
        EXPECT_EQ(page->FindTab(CGameMenu::TAB_LEAVE_BATTLE)->enabled, fleeing);
    }
    // Clicked without a sea-battle mode to ask, nothing happens.
    page->FindTab(CGameMenu::TAB_LEAVE_BATTLE)->button->sig_clicked.emit();
    EXPECT_EQ(menu.MessageBoxCount(), 0u);

    // Back on the sea map the page is gone with its window.
    Enter(game, CGameScreen::SEA_MAP);
    // Only the page and its tab window go. The interface bar itself stays for the sea map.
    EXPECT_EQ(menu.GetBattlePage(), nullptr);
    ASSERT_NE(menu.GetInterfaceBar(), nullptr);
    EXPECT_EQ(menu.GetInterfaceBar()->GetTabWindow(), nullptr);
    // The display still allows leaving, but there is no page to hold the button: the update has to
    // cope with that.
    menu.UpdateBattleDisplay();

    // The harbour battle's page has no leave button.
    Enter(game, CGameScreen::TOWN_BATTLE);
    ASSERT_NE(menu.GetBattlePage(), nullptr);
    EXPECT_EQ(menu.GetBattlePage()->FindTab(CGameMenu::TAB_LEAVE_BATTLE), nullptr);
    // The same holds for a page that stands without the tab: allowing to leave must not make the
    // update reach for a button that is not there.
    battle.leaveAllowed = true;
    menu.UpdateBattleDisplay();
    Enter(game, CGameScreen::SEA_MAP);
    EXPECT_EQ(menu.GetBattlePage(), nullptr);
}

// Leaving the sea battle while the "another ship" countdown holds the prompt takes the countdown
// down with the battle's page and frees the prompt: the next battle does not start in a choice.
TEST_F(TopMenuBarTest, LeavingTheBattleDuringTheCountdownTakesItDownAndFreesThePrompt)
{
    DropFixtureBar();
    SBattleOnScreen b;
    b.battle.selectionPhase = true;
    b.battle.secondsLeft = 7;
    Enter(b.game, CGameScreen::SEA_BATTLE);
    b.game.menu.UpdateBattleDisplay();
    ASSERT_NE(b.game.menu.GetScreenMessage(), nullptr);
    ASSERT_FALSE(b.game.menu.IsPromptFree());
    // No update runs between the switch and the checks, so it is the switch of the view itself
    // that clears the countdown and the prompt.
    Enter(b.game, CGameScreen::SEA_MAP);
    EXPECT_EQ(b.game.menu.GetBattlePage(), nullptr);
    EXPECT_EQ(b.game.menu.GetScreenMessage(), nullptr);
    EXPECT_TRUE(b.game.menu.IsPromptFree());
    // The next battle, past its choice, shows no countdown.
    b.battle = CGameMenu::SBattleDisplay();
    // The display was put back to its defaults, in which no selection phase runs. A message or a
    // held prompt seen now could only be left over from the first battle.
    Enter(b.game, CGameScreen::SEA_BATTLE);
    b.game.menu.UpdateBattleDisplay();
    EXPECT_EQ(b.game.menu.GetScreenMessage(), nullptr);
    EXPECT_TRUE(b.game.menu.IsPromptFree());
    Enter(b.game, CGameScreen::SEA_MAP);
    g_GameFlow.SetFastForward(false);
}

TEST_F(TopMenuBarTest, TheWindRoseOfTheBattleShowsTheWindAndTheSteeredShipsHeading)
{
    DropFixtureBar();
    SBattleOnScreen shownBattle;
    NTestSupport::SMenuOnGameScreen& game = shownBattle.game;
    CGameMenu& menu = game.menu;
    CGameMenu::SBattleDisplay& battle = shownBattle.battle;
    Enter(game, CGameScreen::SEA_BATTLE);
    CMessagePanel* panel = menu.GetInterfaceBar() ? menu.GetInterfaceBar()->GetMessagePanel() : nullptr;
    ASSERT_NE(panel, nullptr);
    CWindrose* rose = panel->Windrose();
    ASSERT_NE(rose, nullptr);
    // The wind is a byte that divides the circle into 256 parts: 64 gives 64 * 360 / 256 = 90
    // degrees and 255 gives 358.59375, just short of a full turn. The heading comes in radians and
    // is shown in degrees, so 1.5707963 becomes 90. The order of the rows matters: the last one
    // expects the 180 that the third has left on the needle, not the 114.6 degrees of its own
    // heading.
    const struct {
        std::uint8_t wind;
        bool steered;
        float heading, wantedWind, wantedNeedle;
    } cases[] = {
        {128, true, 1.5707963f, 180.0f, 90.0f},
        {0, true, 0.0f, 0.0f, 0.0f},
        {255, true, 3.1415927f, 358.59375f, 180.0f},
        // Without a steered ship the needle keeps its place.
        {64, false, 2.0f, 90.0f, 180.0f},
    };
    for (const auto& c : cases) {
        battle.wind = c.wind;
        battle.steered = c.steered;
        battle.heading = c.heading;
        menu.UpdateBattleDisplay();
        // For the wind the check reads the angle the rose is heading for, for the ship the
        // needle's present angle. The needle must therefore stand right after a single update. The
        // tolerance takes up the rounding of the float conversion from radians.
        EXPECT_NEAR(rose->TargetAngle(), c.wantedWind, 0.01f) << int(c.wind);
        EXPECT_NEAR(rose->needleAngle, c.wantedNeedle, 0.01f) << int(c.wind);
    }
    Enter(game, CGameScreen::SEA_MAP);
}

}  // namespace
