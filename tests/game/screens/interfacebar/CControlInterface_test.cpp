// The control interface under the interface bar, on the demo data's screens: which head and
// which tabs a convoy shows, the convoy head's bars and texts, and what the missions are told.
#include "screens/interfacebar/CControlInterface.h"

#include "InterfaceBarFixture.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "SeaBattle/CShipLocal.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "screens/interfacebar/CControlAttackModeTab.h"
#include "screens/interfacebar/CControlCrewCargoTab.h"
#include "screens/interfacebar/CControlGoodsTab.h"
#include "screens/trade/CAutoTradePanel.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBoxEx.h"

namespace {

using NTestSupport::SMenuEvent;

// Adds two shortcuts to the interface bar's fixture, which supplies the panel, the traders and the
// recorded menu events.
class ControlInterfaceTest : public NTestSupport::CInterfaceBarTest {
protected:
    // The key must belong to an existing tab, because the result of FindTab is used without a null
    // check.
    bool TabEnabled(std::int32_t key) { return Panel().FindTab(key)->enabled; }
    // Links captain and convoy in both directions, as each holds a handle to the other. The skills
    // are left as allocated, so a test that depends on them sets them itself.
    static CCaptain* NewCaptain(CKonvoi& k)
    {
        const CCaptainHandle h = g_Captains.Alloc();
        CCaptain* captain = g_Captains.Get(h);
        captain->Convoy = k.GetHandle();
        k.Captain = h;
        return captain;
    }
};

TEST_F(ControlInterfaceTest, APlayersConvoyShowsItsHeadEveryTabAndReopensOnItsLastTab)
{
    CKonvoi& k = NewConvoy(*player, {2, 3}, CONVOY_PLAYER);
    Panel().SetConvoy(k.GetHandle());
    EXPECT_EQ(Panel().HeadMode(), CControlInterface::HEAD_CONVOY);
    EXPECT_EQ(Panel().ActiveTabKey(), CControlInterface::TAB_GOODS);
    // These are the keys of all five tabs, in the order the panel lists them.
    for (std::int32_t key : {11, 22, 88, 99, 222})
        EXPECT_TRUE(TabEnabled(key)) << key;
    EXPECT_FALSE(Panel().Filler()->IsVisible());
    ASSERT_FALSE(events.empty());
    // Showing a convoy reports its handle value to the missions as the last event. The second
    // field is 0 here, while the ships tab reports with 1 in that place.
    EXPECT_EQ(events.back(), (SMenuEvent{14, 0, 1, std::int32_t(k.GetHandle().GetValue()), -1}));

    // The tab is chosen while the player's convoy is shown. The foreign convoy that follows has
    // its crew tab disabled and opens on the ships tab, so the remembered choice has to outlive a
    // forced change of tab.
    Panel().SelectTab(CControlInterface::TAB_CREW);
    // Another trader's convoy, then none, then the player's again: the crew page comes back.
    CKonvoi& foreign = NewConvoy(*other, {1}, CONVOY_AI_TRADER);
    // Without this mark the panel would treat the foreign convoy as none at all, and the step
    // through a foreign head would not be tested.
    foreign.MarkVisible();
    Panel().SetConvoy(foreign.GetHandle());
    Panel().SetConvoy(CConvoyHandle());
    Panel().SetConvoy(k.GetHandle());
    EXPECT_EQ(Panel().ActiveTabKey(), CControlInterface::TAB_CREW);
    EXPECT_EQ(Panel().RememberedTab(), CControlInterface::TAB_CREW);
}

// The automatic trade tab's page comes from the trade screens: it is their route panel, and it is
// told every convoy the control interface shows, a foreign one and none included.
TEST_F(ControlInterfaceTest, TheAutomaticTradeTabIsTheRoutePanelAndFollowsTheConvoyShown)
{
    // The panel hands out its page as a base control; the cast proves which class it really is.
    auto* page = dynamic_cast<CAutoTradePanel*>(Panel().AutoTradePanel());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Panel().AutoTradePanel(), static_cast<CBaseControl*>(page));
    CKonvoi& own = NewConvoy(*player, {2, 3}, CONVOY_PLAYER);
    CKonvoi& foreign = NewConvoy(*other, {1}, CONVOY_AI_TRADER);
    foreign.MarkVisible();
    const struct {
        const char* what;
        CConvoyHandle shown;
    } cases[] = {{"the player's", own.GetHandle()},
                 {"a foreign one", foreign.GetHandle()},
                 {"none", CConvoyHandle()},
                 {"the player's again", own.GetHandle()}};
    // All four convoys go through the same panel in turn, so each step also checks that the handle
    // from the step before is replaced, an empty one included.
    for (const auto& c : cases) {
        Panel().SetConvoy(c.shown);
        EXPECT_EQ(page->Convoy(), c.shown) << c.what;
    }
}

// The route panel's "active" box: the player's toggle starts and stops the shown convoy's route;
// the panel's own refresh writes the route's state into the box, switches nothing, and leaves the
// next toggle heard.
TEST_F(ControlInterfaceTest, TheRoutePanelsActiveBoxSwitchesTheRouteAndItsRefreshOnlyShowsIt)
{
    CKonvoi& k = NewConvoy(*player, {2, 3}, CONVOY_PLAYER);
    CCaptain* captain = NewCaptain(k);
    // The skills add up to 2 + 1 + 1 = 4, just the experience that automatic trade needs, so the
    // box is shown and the route can be switched on.
    captain->Navigation = 2;
    captain->Barter = 1;
    captain->Combat = 1;
    CAutoTradeRoute& route = *k.GetAutoTradeRoute();
    player->SetReputationRaw(0, 50 << 16);
    // AddStop answers BAD_STOP when it refuses the town, and the test cannot go on without a stop
    // on the route.
    ASSERT_NE(route.AddStop(NewTown(0).GetHandle()), CAutoTradeRoute::BAD_STOP);
    Panel().SetConvoy(k.GetHandle());
    Panel().SelectTab(CControlInterface::TAB_AUTOTRADE);
    auto* page = dynamic_cast<CAutoTradePanel*>(Panel().AutoTradePanel());
    ASSERT_NE(page, nullptr);
    auto* active = dynamic_cast<NVelLib::CButton*>(CBaseControl::FindDrawable("IAH_Aktiv"));
    ASSERT_NE(active, nullptr);
    ASSERT_TRUE(active->IsVisible());
    ASSERT_FALSE(route.IsActive());
    // Stands in for the player's click: the box gets its new state first, then the signal goes out
    // with the same value, so a listener sees both agree.
    const auto toggle = [&](bool on) {
        active->Checked(on);
        active->sig_toggled.emit(on);
    };
    toggle(true);
    EXPECT_TRUE(route.IsActive());
    EXPECT_TRUE(active->Checked());
    // Stopped from elsewhere: the refresh clears the box and the route stays off.
    route.Restart(0, 0);
    // The route was stopped behind the panel's back, so the box is still ticked until this
    // refresh.
    page->Update();
    EXPECT_FALSE(active->Checked());
    EXPECT_FALSE(route.IsActive());
    // Started from elsewhere: the refresh ticks the box and the route runs on.
    ASSERT_NE(route.Restart(1, 0), 99u);
    // The opposite direction: the refresh has to tick the box, and the route must still be running
    // afterwards.
    page->Update();
    EXPECT_TRUE(active->Checked());
    EXPECT_TRUE(route.IsActive());
    // A toggle after two refreshes must still reach the route, which shows that the refresh did
    // not leave the box's signal cut off.
    toggle(false);
    EXPECT_FALSE(route.IsActive());
    toggle(true);
    EXPECT_TRUE(route.IsActive());
}

// The route panel opens its six buttons exactly where the route's switch would run the route,
// and otherwise tells the experience needed and the captain's skills: no captain, a sum one
// short, just enough, one more, and a captain still marked captive, whose stored skills the
// route's rule reads as they stand.
TEST_F(ControlInterfaceTest, TheRoutePanelOpensItsButtonsExactlyWhereTheRouteWouldSwitchOn)
{
    // The sums are 0, 3, 4 and 5 against a need of 4. In the last row the skills without the
    // captive bit make only 1 + 1 + 1 = 3; the row opens because the rule counts the bit as part
    // of the stored byte. The rank icon, by contrast, leaves that bit out.
    const struct {
        bool captain;
        std::uint8_t navigation, barter, combat;
        bool open;
        const char16_t* lack;
    } cases[] = {
        {false, 0, 0, 0, false, u"Automatic trade needs a captain of experience 4; this captain's skills add up to 0."},
        {true, 1, 1, 1, false, u"Automatic trade needs a captain of experience 4; this captain's skills add up to 3."},
        {true, 2, 1, 1, true, nullptr},
        {true, 2, 2, 1, true, nullptr},
        {true, CCaptain::CAPTIVE_BIT | 1, 1, 1, true, nullptr},
    };
    Panel().SelectTab(CControlInterface::TAB_AUTOTRADE);
    auto* page = dynamic_cast<CAutoTradePanel*>(Panel().AutoTradePanel());
    ASSERT_NE(page, nullptr);
    // A drawable that cannot be found counts as hidden.
    const auto visible = [](const char* name) {
        const NVelLib::CDrawable* d = CBaseControl::FindDrawable(name);
        return d != nullptr && d->IsVisible();
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(int(c.navigation)) + " " + std::to_string(int(c.barter)) + " " +
                                 std::to_string(int(c.combat)) + (c.captain ? "" : " without a captain");
        // Each case gets a convoy of its own, so no captain carries over from the case before.
        CKonvoi& k = NewConvoy(*player, {2, 3}, CONVOY_PLAYER);
        if (c.captain) {
            CCaptain* captain = NewCaptain(k);
            captain->Navigation = c.navigation;
            captain->Barter = c.barter;
            captain->Combat = c.combat;
        }
        Panel().SetConvoy(k.GetHandle());
        // The tab is chosen again after each change of convoy, so that the trade page is the open
        // one when it is refreshed.
        Panel().SelectTab(CControlInterface::TAB_AUTOTRADE);
        page->Update();
        // The route's own rule is checked against the table first. If the two disagree, the test
        // stops here instead of reporting every drawable below.
        ASSERT_EQ(k.GetAutoTradeRoute()->CanSwitchRouteOn(), c.open) << what;
        // These eight drawables appear together, and the two of the message about missing
        // experience show exactly when they do not.
        for (const char* name : {"IAH_Btn_LadenSpeichern", "IAH_Btn_Undo", "IAH_Btn_Karte", "IAH_Btn_Edit", "IAH_Aktiv",
                                 "IAH_Wartung", "IAH_Txt", "IAH_Wartung_Check"})
            EXPECT_EQ(visible(name), c.open) << what << ": " << name;
        for (const char* name : {"IAH_ZuwenigErf_Txt", "IAH_ZuwenigErf_Frame"})
            EXPECT_EQ(visible(name), !c.open) << what << ": " << name;
        if (c.lack != nullptr) {
            const auto* lack = dynamic_cast<NVelLib::CTextBoxEx*>(CBaseControl::FindDrawable("IAH_ZuwenigErf_Txt"));
            ASSERT_NE(lack, nullptr);
            EXPECT_EQ(lack->Text(), c.lack) << what;
        }
    }
}

// The tab buttons are copies of the button panel's hidden "IBP_Btn", named after it and the key,
// in a column from (4, 15) that overlaps each button by 4 pixels.
TEST_F(ControlInterfaceTest, TheTabButtonsAreCopiesOfTheButtonPanelsTemplateInOneColumn)
{
    CKonvoi& k = NewConvoy(*player, {2, 3}, CONVOY_PLAYER);
    Panel().SetConvoy(k.GetHandle());
    ASSERT_NE(bar->GetButtonPanel(), nullptr);
    // The template stays hidden in the button panel; only its copies are shown, so its size is
    // read here to compare them with.
    NVelLib::CDrawable* source = bar->GetButtonPanel()->OptionalControl("IBP_Btn");
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->IsVisible());
    int tw = 0, th = 0;
    source->Size(tw, th);
    // Each button is placed its height less 4 below the one before, so a height of 4 or less would
    // not lead down the column.
    ASSERT_GT(th, 4);
    const struct {
        std::int32_t key;
        const char* name;
    } tabs[] = {{11, "IBP_Btn_11"}, {22, "IBP_Btn_22"}, {88, "IBP_Btn_88"}, {99, "IBP_Btn_99"}, {222, "IBP_Btn_222"}};
    EXPECT_EQ(Panel().TabKeys(), (std::vector<std::int32_t>{11, 22, 88, 99, 222}));
    // With a button height of 40, for example, the tops would be at 15, 51 and 87.
    int y = 15;
    for (const auto& t : tabs) {
        const CTabEntry* tab = Panel().FindTab(t.key);
        ASSERT_TRUE(tab != nullptr && tab->button != nullptr) << t.key;
        EXPECT_EQ(tab->button->GetName(), t.name);
        // The copies hang under the control interface's root and not under the button panel that
        // holds the template.
        EXPECT_EQ(tab->button->GetParent(), Panel().GetRoot()) << t.key;
        NVelLib::CPoint at;
        tab->button->Pos(at);
        EXPECT_EQ(at, NVelLib::CPoint(4, y)) << t.key;
        int w = 0, hh = 0;
        tab->button->Size(w, hh);
        EXPECT_EQ(w, tw) << t.key;
        EXPECT_EQ(hh, th) << t.key;
        EXPECT_TRUE(tab->button->IsVisible()) << t.key;
        y += hh - 4;
    }
}

// A foreign convoy that can be seen gives away its ships and nothing else, so the panel opens on
// the ships tab, not on the goods tab that the player's own convoy starts with.
TEST_F(ControlInterfaceTest, AVisibleForeignConvoyShowsTheForeignHeadWithOnlyTheShipsTab)
{
    CKonvoi& foreign = NewConvoy(*other, {4}, CONVOY_AI_TRADER);
    foreign.MarkVisible();
    Panel().SetConvoy(foreign.GetHandle());
    EXPECT_EQ(Panel().HeadMode(), CControlInterface::HEAD_FOREIGN);
    EXPECT_EQ(Panel().ActiveTabKey(), CControlInterface::TAB_SHIPS);
    for (std::int32_t key : {11, 88, 99, 222})
        EXPECT_FALSE(TabEnabled(key)) << key;
    EXPECT_TRUE(TabEnabled(22));
}

TEST_F(ControlInterfaceTest, AnInvisibleForeignConvoyShowsTheFillerAndTellsTheMissionsOfNoConvoy)
{
    CKonvoi& foreign = NewConvoy(*other, {4}, CONVOY_AI_TRADER);
    // Emptied so that the count of one below covers this SetConvoy alone.
    events.clear();
    Panel().SetConvoy(foreign.GetHandle());
    EXPECT_EQ(Panel().HeadMode(), CControlInterface::HEAD_NONE);
    EXPECT_TRUE(Panel().Convoy().IsEmpty());
    EXPECT_TRUE(Panel().Filler()->IsVisible());
    ASSERT_EQ(events.size(), 1u);
    // The missions are told the value of an empty handle, so they do not learn which convoy was
    // asked for.
    EXPECT_EQ(events[0], (SMenuEvent{14, 0, 1, std::int32_t(CConvoyHandle().GetValue()), -1}));
}

// The percentage is cut to a whole number: 199 of 200 is 99.5 and shows 99. So 201 of 200 would
// still read 100, and 202 is the first load to read 101. A capacity of 0 gives 0 percent and no
// division.
TEST_F(ControlInterfaceTest, TheLoadBarShowsThePercentOfTheCapacityAndWarnsOnlyAboveIt)
{
    CKonvoi& k = NewConvoy(*player, {2}, CONVOY_PLAYER);
    const struct {
        const char* label;
        std::uint16_t load, capacity;
        std::int32_t percent;
        bool warning;
    } cases[] = {{"no capacity", 50, 0, 0, false},
                 {"full", 200, 200, 100, false},
                 {"one below full", 199, 200, 99, false},
                 {"one above full", 202, 200, 101, true},
                 {"empty", 0, 200, 0, false}};
    Panel().SetConvoy(k.GetHandle());
    for (const auto& c : cases) {
        k.Load = c.load;
        k.Capacity = c.capacity;
        // The fields are written straight into the convoy, so the panel shows them only after a
        // refresh.
        Panel().Update();
        EXPECT_EQ(Panel().GoodsPercent(), c.percent) << c.label;
        EXPECT_EQ(Panel().GoodsWarning(), c.warning) << c.label;
        // With a warning the left side is true whatever the bar does, so this line really tests
        // the cases without one: there the bar must not pulse.
        EXPECT_EQ(Panel().Head().goodsBar->PulseState() != 0 || Panel().GoodsWarning(), c.warning) << c.label;
        EXPECT_EQ(Panel().ToolTips().Of(Panel().Head().goodsBar),
                  FillText("IDT_IFB_BELADUNG", {FormatPercent(c.percent)}))
            << c.label;
    }
}

// The icon follows the sum of the three skills: 3 still shows icon 0, 4 shows icon 1, 14 shows
// icon 3 and 15 shows icon 4. A sum of 19 lies past the last icon, and -1 stands for none shown.
TEST_F(ControlInterfaceTest, TheCaptainsRankIconFollowsHisSkillsAndNoneAboveTheFifth)
{
    CKonvoi& k = NewConvoy(*player, {2}, CONVOY_PLAYER);
    CCaptain* captain = NewCaptain(k);
    Panel().SetConvoy(k.GetHandle());
    const struct {
        std::uint8_t navigation, barter, combat;
        int shown;
    } cases[] = {{0, 0, 0, 0},
                 {1, 1, 1, 0},
                 {2, 1, 1, 1},
                 {5, 5, 4, 3},
                 {5, 5, 5, 4},
                 // The captive flag of the first byte is no skill.
                 {0x80 | 5, 5, 5, 4},
                 {7, 6, 6, -1}};
    for (const auto& c : cases) {
        captain->Navigation = c.navigation;
        captain->Barter = c.barter;
        captain->Combat = c.combat;
        // Hidden by hand first, so that an icon seen afterwards comes from this refresh and not
        // from the case before.
        for (auto* icon : Panel().Head().rankIcons)
            icon->Show(false);
        Panel().Update();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Panel().Head().rankIcons[std::size_t(i)]->IsVisible(), i == c.shown)
                << int(c.navigation) << " " << int(c.barter) << " " << int(c.combat) << " icon " << i;
    }
}

TEST_F(ControlInterfaceTest, AtSeaPastItsArrivalAConvoyShowsTheWaitingSymbolWithoutDays)
{
    CKonvoi& k = NewConvoy(*player, {2}, CONVOY_PLAYER);
    Panel().SetConvoy(k.GetHandle());
    // An arrival time equal to the present already counts as past: the waiting symbol appears and
    // no number of days.
    k.ArrivalTick = g_Welt.GetTime();
    Panel().Update();
    EXPECT_TRUE(Panel().Head().statusSymbols[1]->IsVisible());
    EXPECT_FALSE(Panel().Head().statusSymbols[2]->IsVisible());
    EXPECT_FALSE(Panel().Head().actionText->IsVisible());
    // A day is 256 ticks, so 768 ticks ahead shows as 3.
    k.ArrivalTick = g_Welt.GetTime() + 3 * 256;
    Panel().Update();
    EXPECT_TRUE(Panel().Head().statusSymbols[2]->IsVisible());
    EXPECT_TRUE(Panel().Head().actionText->IsVisible());
    EXPECT_EQ(TextOf(Panel().Head().actionText), u"3");
}

TEST_F(ControlInterfaceTest, LeavingAndEnteringTheShipsTabTellsTheMissionsInOrder)
{
    CKonvoi& k = NewConvoy(*player, {2}, CONVOY_PLAYER);
    Panel().SetConvoy(k.GetHandle());
    const std::int32_t v = std::int32_t(k.GetHandle().GetValue());
    // Showing the convoy has already sent an event of its own; it is dropped so that the list
    // holds only what the tabs send.
    events.clear();
    Panel().SelectTab(CControlInterface::TAB_SHIPS);
    Panel().SelectTab(CControlInterface::TAB_ATTACK);
    // The third field is 1 on entering the ships tab and 0 on leaving it. Opening the attack tab
    // adds no event of its own.
    EXPECT_EQ(events, (std::vector<SMenuEvent>{{14, 1, 1, v, -1}, {14, 1, 0, v, -1}}));
}

// Three states are told apart: a positive amount shows the icon and the number, zero shows the
// greyed icon, and a negative amount shows neither icon nor text.
TEST_F(ControlInterfaceTest, TheGoodsPageShowsAmountsAndGreysTheGoodsNotAboard)
{
    CKonvoi& k = NewConvoy(*player, {2}, CONVOY_PLAYER);
    k.Goods[0] = 12;
    k.Goods[1] = 0;
    k.Goods[2] = -3;
    Panel().SetConvoy(k.GetHandle());
    Panel().Update();
    const CControlGoodsTab& goods = *Panel().GoodsTab();
    const struct {
        int good;
        bool icon, greyed;
        std::u16string text;
    } cases[] = {{0, true, false, u"12"}, {1, false, true, u""}, {2, false, false, u""}};
    for (const auto& c : cases) {
        EXPECT_EQ(goods.Row(c.good).icon->IsVisible(), c.icon) << c.good;
        EXPECT_EQ(goods.Row(c.good).disabledIcon->IsVisible(), c.greyed) << c.good;
        EXPECT_EQ(TextOf(goods.Row(c.good).amount), c.text) << c.good;
    }
}

TEST_F(ControlInterfaceTest, TheCrewPageCountsShotInTensAndNoWagesWhileRepairing)
{
    CKonvoi& k = NewConvoy(*player, {2}, CONVOY_PLAYER);
    CCaptain* captain = NewCaptain(k);
    k.Crew = 10;
    // Shot is shown in whole tens: 25 gives 2, 9 gives 0 and 10 gives 1. The texts do not follow
    // the order of the arms: text 3 shows Arms[4] and text 4 shows Arms[3], which is why the 1 is
    // expected before the 0.
    k.Arms[2] = 25;
    k.Arms[3] = 9;
    k.Arms[4] = 10;
    Panel().SetConvoy(k.GetHandle());
    Panel().SelectTab(CControlInterface::TAB_CREW);
    Panel().Update();
    const CControlCrewCargoTab& crew = *Panel().CrewCargoTab();
    EXPECT_EQ(TextOf(crew.weaponTexts[2]), u"2");
    EXPECT_EQ(TextOf(crew.weaponTexts[3]), u"1");
    EXPECT_EQ(TextOf(crew.weaponTexts[4]), u"0");
    // Ten men cost 50.
    EXPECT_EQ(TextOf(crew.costTexts[2]), u"50");
    k.State = SHIPSTATE_TOWNREP;
    Panel().Update();
    EXPECT_EQ(TextOf(crew.costTexts[2]), u"0");
    // While repairing, the crew's wages drop out of the total, which leaves the ship value and the
    // captain's wage.
    const std::int32_t total = k.ShipValue + std::int32_t(captain->GetWage());
    EXPECT_EQ(TextOf(crew.costsText), FormatGoldInText(total, true));
}

// The conditions are added one at a time, so each refusal has a single cause left: first no town,
// then a town but no battle ship, then both met.
TEST_F(ControlInterfaceTest, TheHarbourGuardIsOfferedOnlyInATownWithABattleShip)
{
    CStadt& town = NewTown(0);
    CKonvoi& k = NewConvoy(*player, {2}, CONVOY_PLAYER);
    Panel().SetConvoy(k.GetHandle());
    Panel().SelectTab(CControlInterface::TAB_ATTACK);
    CControlAttackModeTab& attack = *Panel().AttackTab();
    attack.Update();
    EXPECT_FALSE(attack.HarbourButton()->IsEnabled()) << "at sea";
    // Town and state are both set by hand, because placing the convoy in a town takes the two
    // together.
    k.Town = town.GetHandle();
    k.State = SHIPSTATE_TOWN;
    attack.Update();
    EXPECT_FALSE(attack.HarbourButton()->IsEnabled()) << "no battle ship";
    k.Ships[0].Resolve()->SetBattleShipFlag(true);
    attack.Update();
    EXPECT_TRUE(attack.HarbourButton()->IsEnabled());
    EXPECT_TRUE(attack.AttackTownsButton()->IsEnabled());
}

// The tab stands alone here, without a panel: only its convoy is set and the handlers are called
// directly. The check of the owner must therefore sit in the handlers and not just in greyed
// buttons.
TEST_F(ControlInterfaceTest, OnlyThePlayersOwnConvoyIsSentAgainstTownsOrPutOnGuard)
{
    CKonvoi& mine = NewConvoy(*player, {2}, CONVOY_PLAYER);
    CKonvoi& foreign = NewConvoy(*other, {2}, CONVOY_AI_TRADER);
    foreign.MarkVisible();
    CControlAttackModeTab tab;
    tab.convoy = foreign.GetHandle();
    tab.OnAttackTowns(true);
    // Only the bit for attacks on towns is looked at, so other bits of the mask do not matter
    // here.
    EXPECT_EQ(foreign.HostileMask & CControlAttackModeTab::ATTACK_TOWNS, 0);
    tab.OnHarbourGuard(true);
    EXPECT_NE(foreign.State, SHIPSTATE_GUARD);
    tab.convoy = mine.GetHandle();
    tab.OnAttackTowns(true);
    EXPECT_NE(mine.HostileMask & CControlAttackModeTab::ATTACK_TOWNS, 0);
    // The same handler takes the bit away again when the box is switched off.
    tab.OnAttackTowns(false);
    EXPECT_EQ(mine.HostileMask & CControlAttackModeTab::ATTACK_TOWNS, 0);
}

}  // namespace

// In a sea battle the ship head reads the ship as it fights: its crew, cannons and whole hull
// points (the hull is kept in 16.16), its current speed and its convoy's three kinds of shot.
TEST_F(ControlInterfaceTest, InASeaBattleTheShipHeadShowsTheShipsWholeHullItsSpeedAndItsShot)
{
    CKonvoi& k = NewConvoy(*player, {5}, CONVOY_PLAYER);
    // The three kinds of shot have different amounts, so a mix-up shows: Arms[3] belongs in the
    // first text, Arms[4] in the second and Arms[2] in the third.
    k.Arms[2] = 1500;
    k.Arms[3] = 12;
    k.Arms[4] = 0;
    CSchiff& ship = *k.Ships[0].Resolve();
    // The 14 set here is the number expected in the cannons text.
    ship.SetCrewDeal(14, 37, 5);
    CShipLocal fighting;
    fighting.ship = ship.GetHandle();
    fighting.convoyHandle = k.GetHandle();
    fighting.crew = 37;
    // An empty battle handle is enough to switch to the sea battle head, which has to be in place
    // before a ship is selected.
    Panel().SetBattle(CBattleHandle(), false);
    ASSERT_EQ(Panel().HeadMode(), CControlInterface::HEAD_SEA_BATTLE);
    // The panel keeps using the fighting ship by its address: later changes to it show after
    // Update without selecting again. It must therefore stay alive as long as it is selected.
    Panel().SelectShip(ship.GetHandle(), &fighting);
    const auto& head = Panel().Head();
    // Hull points are cut to whole numbers, except that a hull above zero never reads 0: 1 and
    // 65535 both show 1, and 65537 shows 1 as well. 1864320 / 65536 is about 28.4 and shows 28.
    // Speed is simply cut, so 0.99 shows 0 and 7.9 shows 7.
    const struct {
        const char* label;
        std::int32_t hull;
        float speed;
        const char16_t* hullShown;
        const char16_t* speedShown;
    } cases[] = {{"sunk, still", 0, 0.0f, u"0", u"0"},
                 {"a sliver afloat", 1, 0.5f, u"1", u"0"},
                 {"just below one point", 65535, 0.99f, u"1", u"0"},
                 {"one point", 65536, 1.0f, u"1", u"1"},
                 {"just above one point", 65537, 7.9f, u"1", u"7"},
                 {"two points", 131072, 12.0f, u"2", u"12"},
                 {"the battle's 1,864,320", 1864320, 9.5f, u"28", u"9"},
                 {"a ship of the line, whole", 260 << 16, 14.0f, u"260", u"14"}};
    for (const auto& c : cases) {
        // The two values come from different places: the hull from the simulation's ship, the
        // speed from the fighting one.
        ship.SetHull(c.hull);
        fighting.motion.speed = c.speed;
        Panel().Update();
        EXPECT_EQ(TextOf(head.hullText), c.hullShown) << c.label;
        EXPECT_EQ(TextOf(head.speedText), c.speedShown) << c.label;
    }
    EXPECT_EQ(TextOf(head.crewText), u"37");
    EXPECT_EQ(TextOf(head.cannonsText), u"14");
    EXPECT_EQ(TextOf(head.ammoTexts[0]), FormatNumber(12, false));
    EXPECT_EQ(TextOf(head.ammoTexts[1]), FormatNumber(0, false));
    EXPECT_EQ(TextOf(head.ammoTexts[2]), FormatNumber(1500, false));
    // Without the fighting ship the head falls back to the ship type's values.
    Panel().SelectShip(ship.GetHandle(), nullptr);
    // Now the speed is the type's range from vmin to vmax. No Update is called, so SelectShip
    // refreshes the head itself. The hull still reads 260 because the last case left that value in
    // the ship.
    const CBattleConst::SShipType& type = CBattleConst::Type(ship.GetShipType());
    EXPECT_EQ(TextOf(head.speedText), FormatFromTo(type.vmin, type.vmax));
    EXPECT_EQ(TextOf(head.hullText), u"260");
}

// The loaded shot picks its button; a ship readying to board picks the boarding button and counts
// down from 5 to "ready", and a ship without crew may not board.
TEST_F(ControlInterfaceTest, InASeaBattleTheLoadedShotOrTheBoardingCountdownIsShown)
{
    CKonvoi& k = NewConvoy(*player, {5}, CONVOY_PLAYER);
    CSchiff& ship = *k.Ships[0].Resolve();
    CShipLocal fighting;
    fighting.ship = ship.GetHandle();
    fighting.convoyHandle = k.GetHandle();
    fighting.crew = 20;
    Panel().SetBattle(CBattleHandle(), false);
    Panel().SelectShip(ship.GetHandle(), &fighting);
    const auto& head = Panel().Head();
    // Each pair is the loaded kind and the button expected for it. The buttons stand in the same
    // order as the shot texts of the head: kinds 3, 4, 2.
    for (const auto& [kind, button] : {std::pair{3, 0}, std::pair{4, 1}, std::pair{2, 2}}) {
        fighting.deck.munition = std::uint8_t(kind);
        Panel().Update();
        EXPECT_EQ(Panel().AmmoGroup().SelectedIndex(), button) << "kind " << kind;
        EXPECT_EQ(TextOf(head.boardCountText), LoadText("IDTM_LEER")) << "kind " << kind;
    }
    const std::u16string ready = LoadText("IDTM_IFB_ENTERN_BEREIT");
    // The start value is split into five equal steps, here of 30: 1 lies in the first and shows 1,
    // 75 in the third and shows 3, 149 in the fifth and shows 5. A countdown above its start, 151
    // of 150, stays at 5, and zero or less reads as ready.
    const struct {
        std::int32_t countdown, start;
        std::u16string shown;
    } counts[] = {{-5, 150, ready},
                  {0, 150, ready},
                  {1, 150, FormatNumber(1, true)},
                  {75, 150, FormatNumber(3, true)},
                  {149, 150, FormatNumber(5, true)},
                  {150, 150, FormatNumber(5, true)},
                  {151, 150, FormatNumber(5, true)}};
    // With no shot loaded, the group selects its fourth button, the one for boarding.
    fighting.deck.munition = 0;
    for (const auto& c : counts) {
        // Slot 0 of both arrays carries the boarding countdown and the value it started from.
        fighting.deck.timer[0] = c.countdown;
        fighting.deck.reloadDuration[0] = std::uint16_t(c.start);
        Panel().Update();
        EXPECT_EQ(Panel().AmmoGroup().SelectedIndex(), 3) << c.countdown;
        EXPECT_EQ(TextOf(head.boardCountText), c.shown) << c.countdown << " of " << c.start;
    }
    EXPECT_TRUE(head.boardButton->IsEnabled());
    // The countdown is unchanged from the last case, so the missing crew alone locks the button.
    fighting.crew = 0;
    Panel().Update();
    EXPECT_FALSE(head.boardButton->IsEnabled());
}
