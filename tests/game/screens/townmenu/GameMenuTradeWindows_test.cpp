// The town menu's trade screen, transfer windows, harbour click, convoy list, logbook and
// chronicle on the demo data's screens: demo towns with the player's convoys of real ships, the
// in-game screen with its selection, the missions' "OnGameMenu" events as the menu raises them.
#include "Frontend2D/Drawables/CConvoySelection.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/TextFormat.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/interfacebar/CControlInterface.h"
#include "screens/interfacebar/CControlShipsTab.h"
#include "screens/interfacebar/CConvoyListScreen.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/logbook/CArtifactDisplay.h"
#include "screens/logbook/CLogbookMessagesPage.h"
#include "screens/logbook/CPiratesPage.h"
#include "screens/logbook/CProductionProblemsPage.h"
#include "screens/logbook/CSuccessesPage.h"
#include "screens/logbook/CTradeRoutesPage.h"
#include "screens/townmenu/GameMenuTradeWindows.h"
#include "screens/trade/CGoodsTransferScreen.h"
#include "screens/trade/CShipTransferScreen.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBoxEx.h"

#include "TransferSeaMapWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One menu event as the signal carried it. The defaulted comparison lets a test check a whole
// sequence at once with one vector, so a missing, extra or reordered event fails it. A close event
// carries -1 for both values.
struct SMenuEvent {
    std::uint32_t menu, sub, opened;
    std::int32_t value1, value2;
    bool operator==(const SMenuEvent&) const = default;
};

// googletest finds this by its name and argument type and uses it for failure messages. The two
// values print in hex because they mostly carry handle values; a -1 then reads as ffffffff.
void PrintTo(const SMenuEvent& e, std::ostream* os)
{
    *os << "(" << e.menu << "," << e.sub << "," << e.opened << "," << std::hex << e.value1 << "," << e.value2 << ")";
}

// The base fixture supplies the screen, the menu, the player and the towns. This one adds a log of
// the raised menu events, which a test clears just before the step it wants to check, so that
// set-up noise does not count.
struct TradeWindows : NTransferTest::CTransferSeaMapWorld {
    std::vector<SMenuEvent> events;
    // Kept so that the slot can be taken off the signal again: the slot captures this fixture and
    // must not outlive it.
    sigc::connection recording;

    void SetUp() override
    {
        NTransferTest::CTransferSeaMapWorld::SetUp();
        recording = NGameMenuEvents::Raised().connect(
            [this](std::uint32_t m, std::uint32_t s, std::uint32_t o, std::int32_t a, std::int32_t b) {
                events.push_back({m, s, o, a, b});
            });
    }
    void TearDown() override
    {
        // Disconnected before the base tears down, so whatever closes there is no longer written
        // into the event log.
        recording.disconnect();
        NTransferTest::CTransferSeaMapWorld::TearDown();
    }
    CConvoyShipSelection& Selection() { return *screen->GetSelection(); }
    // Null both without an interface bar and while no tab window is open, so tests also use it to
    // check that a window is really gone.
    CTabControl* TabWindow() const
    {
        return menu.GetInterfaceBar() != nullptr ? menu.GetInterfaceBar()->GetTabWindow() : nullptr;
    }
    // False for a missing window and for a missing tab too. An expected false therefore shows that
    // the tab cannot be used, not that it is there and greyed.
    bool Enabled(std::int32_t key) const
    {
        const CTabEntry* tab = TabWindow() != nullptr ? TabWindow()->FindTab(key) : nullptr;
        return tab != nullptr && tab->enabled;
    }
    // Creates the player's office in the town and returns it. Calling it changes what the trade
    // screen offers, so a test that needs a town without an office must leave it out.
    CKontor& Office(CStadtHandle t) { return *g_Kontors.Get(CreateKontor(CHaendlerHandle(player), t)); }
    // Keeps the order of raising and drops the other menus' events, for tests where selecting or
    // closing may raise more than the one under test.
    std::vector<SMenuEvent> EventsOf(std::uint32_t m) const
    {
        std::vector<SMenuEvent> out;
        for (const SMenuEvent& e : events)
            if (e.menu == m)
                out.push_back(e);
        return out;
    }
    // Handle values are unsigned while the events carry signed numbers; comparing needs the same
    // conversion on both sides.
    static std::int32_t V(CObjectHandle handle) { return std::int32_t(handle.GetValue()); }
    // Clicks the newest box's button of the text (false without that button).
    bool Press(const char* textId) { return Answer(textId); }
    void EnterTownView(CStadtHandle t)
    {
        // The town is set before the view changes, so the switch to the town view already finds
        // its town.
        screen->SetTown(t);
        screen->SetViewMode(CGameScreen::TOWN);
    }
};

// Trade screen ----------------------------------------------------------------------------------

TEST_F(TradeWindows, TheTradeScreenOpensOnTheConvoysTabWithADockedConvoyAndOnTheOfficesWithout)
{
    // Convoy and office both exist before the screen opens. With both of them the three tabs are
    // on, which the second half contrasts with a missing convoy.
    CKonvoi& convoy = PlayerConvoy(town, 1);
    CKontor& office = Office(town);
    Selection().SelectConvoy(convoy.GetHandle());
    // Drops what the selection raised, so that the comparison below sees only the opening.
    events.clear();
    menu.OpenTradeScreen(town.GetValue());
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::TRADE_SCREEN));
    ASSERT_NE(TabWindow(), nullptr);
    EXPECT_EQ(TabWindow()->ActiveTabKey(), CGameMenu::TRADE_TAB_CONVOY);
    EXPECT_TRUE(Enabled(CGameMenu::TRADE_TAB_OFFICE));
    EXPECT_TRUE(Enabled(CGameMenu::TRADE_TAB_CONVOY));
    EXPECT_TRUE(Enabled(CGameMenu::TRADE_TAB_TRANSFER));
    // Opening raises exactly one event of menu 9. Sub code 7 is the convoy's tab on its goods
    // page, with the convoy as first value and the town as second.
    EXPECT_EQ(EventsOf(9), (std::vector<SMenuEvent>{{9, 7, 1, V(convoy.GetHandle()), V(town)}}));
    EXPECT_TRUE(TabWindow()->IsModal());
    // Both counters are checked again after closing. A window counted twice on opening or not
    // released on closing would show here as a number other than 1 and then 0.
    EXPECT_EQ(menu.OpenWindowCount(), 1);
    EXPECT_EQ(menu.ModalWindowCount(), 1);
    CTradeWindow* trade = menu.TradeWindows().trade.get();
    ASSERT_NE(trade, nullptr);
    // The window holds the whole trade window: it does not cut it.
    int windowW = 0, windowH = 0, tradeW = 0, tradeH = 0;
    TabWindow()->GetRoot()->Size(windowW, windowH);
    trade->GetRoot()->Size(tradeW, tradeH);
    EXPECT_GE(windowW, tradeW);
    EXPECT_GE(windowH, tradeH);
    // Party 0 is the town's side and party 1 the convoy's; a later change of selection replaces
    // party 1 only.
    EXPECT_EQ(trade->GetParty(0).kind, CTradeWindow::KIND_TOWN);
    EXPECT_EQ(trade->GetParty(1).handle, convoy.GetHandle().GetValue());
    // The menu query sees the ship tab on the goods page.
    EXPECT_TRUE(menu.IsMenuOpen(9, 7, V(convoy.GetHandle()), V(town)));
    // A second open changes nothing.
    menu.OpenTradeScreen(town.GetValue());
    EXPECT_EQ(menu.OpenWindowCount(), 1);
    menu.CloseTradeScreen();
    EXPECT_EQ(menu.OpenWindowCount(), 0);
    EXPECT_EQ(menu.ModalWindowCount(), 0);
    EXPECT_EQ(TabWindow(), nullptr);
    // The close event has sub code 0 and opened 0 and names neither convoy nor town.
    EXPECT_EQ(events.back(), (SMenuEvent{9, 0, 0, -1, -1}));

    // Without a selected convoy: the office's tab, the convoy's two tabs off.
    Selection().ClearConvoys(false);
    events.clear();
    // 0 is the in-game screen's town, and the sea map has none.
    menu.OpenTradeScreen(0);
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TRADE_SCREEN));
    menu.OpenTradeScreen(town.GetValue());
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::TRADE_SCREEN));
    EXPECT_EQ(TabWindow()->ActiveTabKey(), CGameMenu::TRADE_TAB_OFFICE);
    EXPECT_FALSE(Enabled(CGameMenu::TRADE_TAB_CONVOY));
    EXPECT_FALSE(Enabled(CGameMenu::TRADE_TAB_TRANSFER));
    // The office's tab has a sub code of its own, 11, and puts the office's handle where the
    // convoy's stood.
    EXPECT_EQ(EventsOf(9), (std::vector<SMenuEvent>{{9, 11, 1, V(office.GetHandle()), V(town)}}));
}

// The table tries one selection after another against the same town without an office; the steps
// after it take away the reputation while the convoy stays docked and selected.
TEST_F(TradeWindows, TheTradeScreenNeedsAnOfficeOrADockedConvoyAndTheReputation)
{
    CKonvoi& convoy = PlayerConvoy(town, 1);
    CKonvoi& elsewhere = PlayerConvoy(towns[1], 1);
    const struct {
        const char* label;
        CKonvoi* selected;
        bool office;
        // A raw value and not a town handle, so that a case can pass a handle of the wrong kind
        // and check that it is refused.
        std::uint32_t townValue;
        bool opens;
    } cases[] = {
        {"nothing", nullptr, false, town.GetValue(), false},
        {"a convoy in another town", &elsewhere, false, town.GetValue(), false},
        {"a convoy handle for a town", &convoy, false, convoy.GetHandle().GetValue(), false},
        {"the docked convoy", &convoy, false, town.GetValue(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty selection and, through the closing at the end of the
        // loop, without open windows. Otherwise the convoy of one case would open the screen for
        // the next.
        Selection().ClearConvoys(false);
        if (c.selected != nullptr)
            Selection().SelectConvoy(c.selected->GetHandle());
        menu.OpenTradeScreen(c.townValue);
        EXPECT_EQ(menu.IsWindowOpen(CGameMenu::TRADE_SCREEN), c.opens);
        menu.CloseAllWindows(false);
        EXPECT_EQ(menu.OpenWindowCount(), 0);
    }
    // With the convoy but without an office the office's tabs are off.
    Selection().SelectConvoy(convoy.GetHandle());
    menu.OpenTradeScreen(town.GetValue());
    // The transfer tab moves goods between convoy and office and so needs both. The convoy's own
    // tab works with the convoy alone.
    EXPECT_FALSE(Enabled(CGameMenu::TRADE_TAB_OFFICE));
    EXPECT_FALSE(Enabled(CGameMenu::TRADE_TAB_TRANSFER));
    EXPECT_TRUE(Enabled(CGameMenu::TRADE_TAB_CONVOY));
    menu.CloseAllWindows(false);
    // Too little reputation with the town's nation: nothing opens.
    g_Traders.Get(player)->SetReputationRaw(g_Towns.Get(town)->GetNation(), 0);
    // The same convoy in the same town opened the screen a moment ago, so only the reputation of 0
    // can be what keeps it shut now.
    menu.OpenTradeScreen(town.GetValue());
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TRADE_SCREEN));
    EXPECT_EQ(menu.OpenWindowCount(), 0);
}

// The screen does not watch the convoy's state by itself: the menu's update compares it and then
// either switches tabs off or closes the window.
TEST_F(TradeWindows, AConvoyThatLeavesDisablesItsTabsOnTheNextUpdateAndWithoutAnOfficeTheScreenCloses)
{
    CKonvoi& convoy = PlayerConvoy(town, 1);
    Office(town);
    Selection().SelectConvoy(convoy.GetHandle());
    menu.OpenTradeScreen(town.GetValue());
    ASSERT_EQ(TabWindow()->ActiveTabKey(), CGameMenu::TRADE_TAB_CONVOY);
    // The state is written directly, without a real departure, so nothing but the next update can
    // notice it.
    convoy.State = SHIPSTATE_ONSEA;
    // Still on before the update, which shows that the tabs are refreshed there and not when they
    // are asked for.
    EXPECT_TRUE(Enabled(CGameMenu::TRADE_TAB_CONVOY));
    menu.Update();
    EXPECT_FALSE(Enabled(CGameMenu::TRADE_TAB_CONVOY));
    EXPECT_FALSE(Enabled(CGameMenu::TRADE_TAB_TRANSFER));
    // The office keeps the screen useful, so only the two tabs that need the convoy go off and the
    // window stays.
    EXPECT_TRUE(Enabled(CGameMenu::TRADE_TAB_OFFICE));
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::TRADE_SCREEN));
    menu.CloseAllWindows(false);

    // Without an office the convoy's leaving closes the screen.
    CKonvoi& second = PlayerConvoy(towns[1], 1);
    Selection().SelectConvoy(second.GetHandle());
    menu.OpenTradeScreen(towns[1].GetValue());
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::TRADE_SCREEN));
    second.State = SHIPSTATE_ONSEA;
    // Cleared after the opening so that the comparison can demand the close event and nothing
    // besides: a second close event would fail it.
    events.clear();
    menu.Update();
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TRADE_SCREEN));
    EXPECT_EQ(events, (std::vector<SMenuEvent>{{9, 0, 0, -1, -1}}));
    EXPECT_EQ(menu.OpenWindowCount(), 0);
    EXPECT_EQ(menu.ModalWindowCount(), 0);
    EXPECT_EQ(TabWindow(), nullptr);
}

// The sub code depends on two things, the active tab and the page. Convoy tab: 7 for goods and 9
// for cargo; transfer tab: 8 for goods and 10 for cargo.
TEST_F(TradeWindows, ThePageSwitchFiresTheCargoAndTheGoodsCodeOfTheActiveTab)
{
    CKonvoi& convoy = PlayerConvoy(town, 1);
    CKontor& office = Office(town);
    Selection().SelectConvoy(convoy.GetHandle());
    menu.OpenTradeScreen(town.GetValue());
    events.clear();
    // The switch is a tab entry used as a button, so its click signal is emitted directly. The
    // assertion inside leaves only the lambda, not the test.
    const auto clickSwitch = [this] {
        CTabEntry* tab = TabWindow()->FindTab(CGameMenu::TRADE_TAB_PAGE_SWITCH);
        ASSERT_NE(tab, nullptr);
        tab->button->sig_clicked.emit();
    };
    clickSwitch();
    EXPECT_EQ(menu.TradeWindows().trade->Page(), 1);
    // The opening event named the convoy and the town, yet the query succeeds with -1 for both: a
    // value of -1 is not compared.
    EXPECT_TRUE(menu.IsMenuOpen(9, 9, -1, -1));
    clickSwitch();
    EXPECT_EQ(menu.TradeWindows().trade->Page(), 0);
    // On the transfer tab the codes are 10 and 8, with the convoy and the office.
    TabWindow()->SelectTab(CGameMenu::TRADE_TAB_TRANSFER);
    clickSwitch();
    const std::int32_t c = V(convoy.GetHandle());
    // The first click goes to the cargo page (9), the second back to the goods (7). Choosing the
    // transfer tab on the goods page raises 8 by itself, and the last click raises 10. The second
    // value changes from the town to the office with the tab.
    EXPECT_EQ(EventsOf(9), (std::vector<SMenuEvent>{{9, 9, 1, c, V(town)},
                                                    {9, 7, 1, c, V(town)},
                                                    {9, 8, 1, c, V(office.GetHandle())},
                                                    {9, 10, 1, c, V(office.GetHandle())}}));
    // Another convoy selected takes the convoy's place in the window.
    CKonvoi& other = PlayerConvoy(town, 1);
    Selection().SelectConvoy(other.GetHandle());
    // The open window follows the selection at once, without a menu update or a second opening.
    EXPECT_EQ(menu.TradeWindows().trade->GetParty(1).handle, other.GetHandle().GetValue());
}

TEST_F(TradeWindows, TheInGameScreensTownClickOpensTheTradeScreenThroughItsSeam)
{
    CKonvoi& convoy = PlayerConvoy(town, 1);
    // The in-game screen knows the menu only through this callback. The lambda turns the town
    // handle into the raw value that the menu's function takes.
    screen->openTradeScreen = [this](CStadtHandle t) { menu.OpenTradeScreen(t.GetValue()); };
    Selection().SelectConvoy(convoy.GetHandle());
    screen->OnTownClicked(town);
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::TRADE_SCREEN));
}

// Transfer windows ------------------------------------------------------------------------------

struct SAfterBattle {
    const char* label;
    int loadOffset;  // the second convoy's load against its capacity
    bool firstHasGoods;
    // Compared with the newest box's text after the close button; the empty string stands for no
    // box at all.
    const char* boxText;  // the question or notice, "" for none
    bool closes;
};

// The overload is looked at first: one over its capacity, the convoy gets the notice whether goods
// are left or not. The question about goods left behind comes only when the convoy could still
// take some; a full one closes without it.
TEST_F(TradeWindows, TheAfterBattleTransferAsksWhileGoodsAreLeftAndRefusesAnOverload)
{
    const SAfterBattle cases[] = {
        {"goods left, room for one more", -1, true, "IDTM_POP_TRANSFER_BEENDEN_TXT", false},
        {"goods left, full", 0, true, "", true},
        {"goods left, one over", 1, true, "IDTM_POP_TRANSFER_UEBERLADEN_TXT", false},
        {"nothing left, room", -1, false, "", true},
        {"nothing left, one over", 1, false, "IDTM_POP_TRANSFER_UEBERLADEN_TXT", false},
    };
    for (const SAfterBattle& c : cases) {
        SCOPED_TRACE(c.label);
        // New convoys in each round, so that loads and goods start afresh and the capacity set
        // below fits this case alone.
        CKonvoi& boarded = PlayerConvoy(town, 1);
        CKonvoi& own = PlayerConvoy(town, 1);
        if (c.firstHasGoods)
            CConvoyGoods(boarded).AddGoods(2, 10);
        CConvoyGoods(own).AddGoods(4, 50);
        // The capacity is fitted to the load and not the other way round. An offset of -1 leaves
        // room for one, 0 makes the convoy exactly full, and 1 puts it one over.
        own.Capacity = std::uint16_t(own.Load - c.loadOffset);
        // Kind 1 is the transfer after a boarding: the boarded convoy comes first, the player's
        // own second. Only the second one's load is held against its capacity.
        ASSERT_NE(menu.OpenTransfer(boarded.GetHandle().GetValue(), own.GetHandle().GetValue(), 1,
                                    CGameMenu::TRANSFER_TAB_GOODS),
                  nullptr);
        EXPECT_EQ(TabWindow()->ActiveTabKey(), CGameMenu::TRANSFER_TAB_GOODS);
        menu.OnTransferCloseButton(nullptr);
        EXPECT_EQ(BoxText(), c.boxText[0] != 0 ? LoadText(c.boxText) : std::u16string());
        // The window stays open behind its box, since the answer still decides what happens to it.
        EXPECT_EQ(menu.IsWindowOpen(CGameMenu::TRANSFER), !c.closes);
        menu.CloseAllWindows(false);
        // The end question must be answered: closing the windows leaves it standing.
        EXPECT_EQ(menu.MessageBoxCount(), c.boxText[0] != 0 ? 1u : 0u);
        // Takes away the box that closing the windows left, or the next round would read this
        // round's text.
        menu.CloseMessageBoxes(true);
        EXPECT_EQ(menu.OpenWindowCount(), 0);
        EXPECT_EQ(menu.ModalWindowCount(), 0);
    }
}

TEST_F(TradeWindows, TheEndQuestionsNoKeepsTheWindowYesClosesItAndOverboardIsTheWayOutOfAnOverload)
{
    CKonvoi& boarded = PlayerConvoy(town, 1);
    CKonvoi& own = PlayerConvoy(town, 1);
    CConvoyGoods(boarded).AddGoods(2, 10);
    CConvoyGoods(own).AddGoods(4, 50);
    // Room for 5 more while the boarded convoy still holds 10: the state in which closing asks.
    own.Capacity = std::uint16_t(own.Load + 5);
    menu.OpenTransfer(boarded.GetHandle().GetValue(), own.GetHandle().GetValue(), 1, CGameMenu::TRANSFER_TAB_GOODS);
    // The view keys are locked for as long as the window is open and freed by its closing, which
    // is checked after the yes.
    EXPECT_TRUE(screen->AreViewKeysLocked());
    menu.OnTransferCloseButton(nullptr);
    ASSERT_TRUE(Press("IDTM_NEIN"));
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
    menu.OnTransferCloseButton(nullptr);
    // Cleared with the question already standing, so that the yes must account for the single
    // close event of menu 17.
    events.clear();
    ASSERT_TRUE(Press("IDTM_JA"));
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    EXPECT_FALSE(screen->AreViewKeysLocked());
    EXPECT_EQ(events, (std::vector<SMenuEvent>{{17, 0, 0, -1, -1}}));
    h.Frame();

    // Overloaded by 30: the notice's OK keeps the window; overboard throws the 30 away and closes.
    own.Capacity = std::uint16_t(own.Load - 30);
    const std::uint16_t capacity = own.Capacity;
    menu.OpenTransfer(boarded.GetHandle().GetValue(), own.GetHandle().GetValue(), 1, CGameMenu::TRANSFER_TAB_GOODS);
    menu.OnTransferCloseButton(nullptr);
    ASSERT_TRUE(Press("IDTM_OK"));
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    // The OK changed nothing about the load, so the same notice comes up again, this time to be
    // answered with its other button.
    menu.OnTransferCloseButton(nullptr);
    ASSERT_TRUE(Press("IDTM_POP_TRANSFER_UEBERBORD"));
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    EXPECT_EQ(own.Load, capacity);
    // The convoy held 50 of good 4 and was 30 over its capacity. Throwing 30 overboard leaves 20,
    // and the load ends exactly at the capacity: not more than needed is lost.
    EXPECT_EQ(own.Goods[4], 20);
    EXPECT_EQ(menu.OpenWindowCount(), 0);
    EXPECT_EQ(menu.ModalWindowCount(), 0);
}

TEST_F(TradeWindows, TheTownTransferClosesAtOnceAndTheHarbourTransferNeverAsks)
{
    CKonvoi& a = PlayerConvoy(town, 1);
    CKonvoi& b = PlayerConvoy(town, 1);
    // Goods stay in the first convoy for the whole test. After a boarding they would bring up the
    // end question, so each silent closing below is due to the kind of transfer.
    CConvoyGoods(a).AddGoods(2, 10);
    events.clear();
    ASSERT_NE(menu.OpenGoodsTransfer(town.GetValue(), a.GetHandle().GetValue()), nullptr);
    // Menu 17 opens with sub code 0 and names its two parties in the order they were passed, here
    // the town and then the convoy.
    EXPECT_EQ(events.front(), (SMenuEvent{17, 0, 1, V(town), V(a.GetHandle())}));
    EXPECT_EQ(TabWindow()->ActiveTabKey(), CGameMenu::TRANSFER_TAB_GOODS);
    // An open transfer window is given back as it is.
    EXPECT_EQ(menu.OpenGoodsTransfer(town.GetValue(), b.GetHandle().GetValue()), TabWindow());
    // Unlike the goods transfer with a town, which hands back the open window, this one returns
    // null while a transfer is open. Callers must not take null for a failure of the window
    // itself.
    EXPECT_EQ(menu.OpenTransfer(a.GetHandle().GetValue(), b.GetHandle().GetValue(), 2, CGameMenu::TRANSFER_TAB_SHIPS),
              nullptr);
    TabWindow()->SelectTab(CGameMenu::TRANSFER_TAB_CARGO);
    EXPECT_EQ(menu.TradeWindows().goodsTransfer->Page(), CGoodsTransferScreen::PAGE_CARGO);
    // Goes through the button's own signal, so the connection between the window and the close
    // handler is tested as well.
    dynamic_cast<NVelLib::CButton*>(TabWindow()->CloseButton())->sig_clicked.emit();
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
    h.Frame();
    // Kind 2 between two convoys: no question.
    menu.OpenTransfer(a.GetHandle().GetValue(), b.GetHandle().GetValue(), 2, CGameMenu::TRANSFER_TAB_GOODS);
    // Kind 2 has the same goods left and room enough, and still closes without a box.
    menu.OnTransferCloseButton(nullptr);
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    // Kinds 0 and 3 open nothing.
    for (int kind : {0, 3})
        EXPECT_EQ(
            menu.OpenTransfer(a.GetHandle().GetValue(), b.GetHandle().GetValue(), kind, CGameMenu::TRANSFER_TAB_GOODS),
            nullptr);
    EXPECT_EQ(menu.OpenWindowCount(), 0);
}

// The pages a transfer has and the buttons they show are both fixed by its kind. Two convoys get
// the goods and the ships page, a town only the goods, the harbour only the ships.
TEST_F(TradeWindows, EachTransferOpensWithTheUnitsButtonsOfItsKind)
{
    CKonvoi& a = PlayerConvoy(town, 1);
    CKonvoi& b = PlayerConvoy(town, 1);
    CConvoyGoods(a).AddGoods(2, 10);
    const std::uint32_t first = a.GetHandle().GetValue(), second = b.GetHandle().GetValue();
    const struct {
        const char* label;
        // Stored as a function because the window must not open while the table is built: a second
        // transfer cannot open over the first. The lambdas run one at a time in the loop.
        std::function<CTabControl*()> open;
        bool goodsPage;
        bool goodsAll;  // the goods page's everything-to-the-right in place of its hundred
        bool shipPage;
        bool shipsAll;
    } cases[] = {
        {"after a boarding", [&] { return menu.OpenTransfer(first, second, 1, CGameMenu::TRANSFER_TAB_GOODS); }, true,
         true, true, true},
        {"two convoys in a town", [&] { return menu.OpenTransfer(first, second, 2, CGameMenu::TRANSFER_TAB_GOODS); },
         true, false, true, false},
        {"town and convoy", [&] { return menu.OpenGoodsTransfer(town.GetValue(), first); }, true, false, false, false},
        {"harbour", [&] { return menu.OpenShipTransfer(town.GetValue(), first); }, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(c.open(), nullptr);
        const STradeWindowState& w = menu.TradeWindows();
        // Checked with an assertion because the lines below use the page; a page that is missing
        // would otherwise be dereferenced.
        ASSERT_EQ(w.goodsTransfer != nullptr, c.goodsPage);
        ASSERT_EQ(w.shipTransfer != nullptr, c.shipPage);
        if (c.goodsPage) {
            // The everything button and the hundred stand in for each other, so exactly one of the
            // two may be visible.
            EXPECT_EQ(w.goodsTransfer->CreateControl("WTF_UNITS_ALL", "CIconButton")->IsVisible(), c.goodsAll);
            EXPECT_EQ(w.goodsTransfer->CreateControl("WTF_UNITS_100", "CButton")->IsVisible(), !c.goodsAll);
            // The group counts three choices with the hundred and two when it gives way; the
            // everything button adds none to it.
            EXPECT_EQ(w.goodsTransfer->UnitsGroup().Count(), c.goodsAll ? 2 : 3);
        }
        if (c.shipPage) {
            EXPECT_EQ(w.shipTransfer->CreateControl("STF_UNITS_ALL", "CIconButton")->IsVisible(), c.shipsAll);
            EXPECT_EQ(w.shipTransfer->CreateControl("STF_UNITS_100", "CButton")->IsVisible(), !c.shipsAll);
        }
        // Closes without the end question, which the close button would ask in the first case, as
        // its goods are still aboard. Were the window left open, the next opening of two convoys
        // would return null.
        menu.CloseTransfer();
        h.Frame();
    }
}

// The same click on the second convoy leads to different windows. With another convoy selected the
// two exchange ships and goods; with the clicked one itself selected it deals with the harbour.
TEST_F(TradeWindows, ARightClickInTheHarbourOpensTheTransferThatTheSelectionAndStatesAllow)
{
    CKonvoi& first = PlayerConvoy(town, 1);
    CKonvoi& second = PlayerConvoy(town, 2);
    // The windows are closed first because an open transfer would keep the next one from opening
    // and the test would see the old one. The flag false stands for the right button, true for the
    // left.
    const auto clickSecond = [&] {
        menu.CloseAllWindows(false);
        menu.OnHarbourClick(second.GetHandle().GetValue(), false);
    };
    // Outside the town view nothing happens.
    Selection().SelectConvoy(first.GetHandle());
    clickSecond();
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    EnterTownView(town);
    Selection().SelectConvoy(first.GetHandle());
    clickSecond();
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    EXPECT_EQ(TabWindow()->ActiveTabKey(), CGameMenu::TRANSFER_TAB_SHIPS);
    EXPECT_EQ(menu.TradeWindows().shipTransfer->Mode(), CShipTransferScreen::MODE_CONVOYS);
    // The clicked convoy becomes the left party, not the selected one.
    EXPECT_EQ(menu.TradeWindows().goodsTransfer->LeftConvoy(), second.GetHandle());
    // Either under repair: the notice instead.
    first.State = SHIPSTATE_TOWNREP;
    // Only the selected convoy is under repair here, the clicked one is not: one of the two is
    // enough to refuse the transfer.
    clickSecond();
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    EXPECT_EQ(BoxText(), LoadText("IDTM_MSG_HAFENTRANSFER_REP"));
    // Put back at once, so that the refusal cannot explain anything in the steps that follow.
    first.State = SHIPSTATE_TOWN;
    // The only selected convoy: the ships-only transfer with the town.
    Selection().SelectConvoy(second.GetHandle());
    clickSecond();
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    EXPECT_EQ(TabWindow()->ActiveTabKey(), CGameMenu::TRANSFER_TAB_HARBOUR_SHIPS);
    EXPECT_EQ(menu.TradeWindows().shipTransfer->Mode(), CShipTransferScreen::MODE_HARBOUR);
    // The harbour has only ships to give, so the goods page is not made at all. Code that uses it
    // must check for null in this mode.
    EXPECT_EQ(menu.TradeWindows().goodsTransfer, nullptr);
    // A left click selects the convoy alone.
    menu.CloseAllWindows(false);
    menu.OnHarbourClick(first.GetHandle().GetValue(), true);
    // The second convoy was selected until now; the click replaces it and does not add to it.
    EXPECT_EQ(Selection().Convoys(), (std::vector<CConvoyHandle>{first.GetHandle()}));
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    // A left click on the player's ship: the ship alone is selected, no convoy.
    const CSchiffHandle ship = second.Ships[0];
    menu.OnHarbourClick(ship.GetValue(), true);
    // Selecting a single ship empties the convoy selection, although the ship belongs to one of
    // the player's convoys.
    EXPECT_TRUE(Selection().Convoys().empty());
    EXPECT_EQ(Selection().Ships(), (std::vector<CSchiffHandle>{ship}));
}

TEST_F(TradeWindows, TheTownShowsItsHarbourInTheControlInterfaceUntilItIsLeft)
{
    CKonvoi& docked = PlayerConvoy(town, 1);
    // The ships are made without a town and then laid up in it, so they belong to the player but
    // to no convoy. That is what sets them apart from the docked convoy's ship in the count below.
    for (std::uint8_t type : {std::uint8_t(2), std::uint8_t(4)})
        CreateSchiff(CStadtHandle(), player, type).Resolve()->AddToTown(town);
    Selection().SelectConvoy(docked.GetHandle());
    ASSERT_NE(menu.GetInterfaceBar(), nullptr);
    CControlInterface& control = *menu.GetInterfaceBar()->GetControlInterface();
    // The starting point matters: the head shows the selected convoy before the town view takes it
    // over, and must show it again after the town is left.
    ASSERT_EQ(control.HeadMode(), CControlInterface::HEAD_CONVOY);
    EnterTownView(town);
    EXPECT_EQ(control.HeadMode(), CControlInterface::HEAD_HARBOUR);
    EXPECT_EQ(control.Town(), town);
    EXPECT_EQ(control.ShipsTab()->Mode(), CControlShipsTab::MODE_TOWN);
    EXPECT_EQ(control.ShipsTab()->ShownEntries(), 2) << "the two laid-up ships, not the convoy's";

    // A ship chosen on the page is what the scripts' ship query sees, the selection being empty.
    Selection().ClearConvoys(true);
    // Set again after the selection was emptied, so that the page holds the town's ships and its
    // first entry can be clicked.
    control.SetTown(town);
    control.ShipsTab()->OnEntryClicked(0);
    const CSchiffHandle chosen = control.Ship();
    ASSERT_TRUE(chosen.Resolve() != nullptr);
    // Empties the in-game selection while the control interface keeps the ship chosen on its page.
    // Only that ship can then answer the query.
    Selection().Clear();
    EXPECT_TRUE(menu.IsMenuOpen(16, 0, V(chosen), -1));

    // A right click on the water with the docked convoy selected: its transfer with the harbour.
    Selection().SelectConvoy(docked.GetHandle());
    menu.CloseAllWindows(false);
    // The point must lie on free water: a click on a convoy would be handled as a click on that
    // convoy. The last argument 2 is the right button.
    screen->OnTownViewObjectClicked(100, 100, 2);
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::TRANSFER));
    menu.CloseAllWindows(false);

    // Leaving the harbour shows the selected convoy again and forgets the town.
    control.SetTown(town);
    screen->SetViewMode(CGameScreen::SEA_MAP);
    EXPECT_EQ(control.HeadMode(), CControlInterface::HEAD_CONVOY);
    EXPECT_EQ(control.Convoy(), docked.GetHandle());
    // An empty handle: a town left standing here would let the interface act on a harbour that is
    // no longer shown.
    EXPECT_EQ(control.Town(), CStadtHandle());
}

// Convoy list -----------------------------------------------------------------------------------

struct ConvoyList : TradeWindows {
    // Opening alone is not relied on for the rows; the update brings them in line with the
    // player's convoys. The reference is good only while the list is open.
    CConvoyListScreen& Open()
    {
        menu.OpenConvoyList();
        // A function that returns a value cannot use the asserting form, which returns without
        // one.
        EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::CONVOY_LIST));
        CConvoyListScreen& list = *menu.TradeWindows().convoyListPage;
        list.Update();
        return list;
    }
    // The convoys in the order of the rows on screen. The cast relies on the list holding nothing
    // but its own rows.
    std::vector<CConvoyHandle> Order(const CConvoyListScreen& list) const
    {
        std::vector<CConvoyHandle> out;
        for (const CScrollListEntry* e : list.Entries())
            out.push_back(static_cast<const CConvoyListScreen::SRow*>(e)->convoy);
        return out;
    }
    void SelectTab(std::int32_t key) { menu.TradeWindows().convoyList->SelectTab(key); }
    // A player convoy in the town with a captain of its own.
    CKonvoi& CaptainedConvoy()
    {
        CKonvoi& k = PlayerConvoy(town, 1);
        const CCaptainHandle handle(g_Captains.Alloc());
        // The link is kept on both sides, captain to convoy and convoy to captain, and both have
        // to be set for the convoy to find its captain.
        g_Captains.Get(handle)->SetToConvoy(k.GetHandle());
        k.SetCaptain(handle);
        EXPECT_NE(k.GetCaptain(), nullptr);
        return k;
    }
};

TEST_F(ConvoyList, APlayerWithoutConvoysSeesOnlyTheEmptyImage)
{
    CConvoyListScreen& list = Open();
    EXPECT_TRUE(list.Entries().empty());
    ASSERT_NE(list.EmptyImage(), nullptr);
    EXPECT_TRUE(list.EmptyImage()->IsVisible());
    // The list starts sorted by name, also without a row. The sorting test builds on this order.
    EXPECT_EQ(list.SortMode(), CConvoyListScreen::SORT_NAME);
}

// The crew is sorted with the largest first. Equal crews must not change places, so the order by
// name shows through wherever the crews do not decide.
TEST_F(ConvoyList, TheCrewTabSortsStablySoThatEqualCrewsKeepTheirNameOrder)
{
    CKonvoi& a = CaptainedConvoy();
    CKonvoi& b = CaptainedConvoy();
    CKonvoi& c = CaptainedConvoy();
    CConvoyListScreen& list = Open();
    ASSERT_EQ(list.Entries().size(), 3u);
    // Names are not chosen by the test, so the order by name is read from the list and used as the
    // measure for the rest.
    std::vector<CConvoyHandle> byName = Order(list);
    // Crews: the middle of the name order has the most; the other two have equal crews.
    a.Crew = b.Crew = c.Crew = 10;
    CKonvoi& most = *byName[1].Resolve();
    most.Crew = 11;
    SelectTab(0x87);
    EXPECT_EQ(list.SortMode(), CConvoyListScreen::SORT_CREW);
    // With crews of 10, 11 and 10 the middle row moves to the top and the first and third follow
    // in their old order.
    EXPECT_EQ(Order(list), (std::vector<CConvoyHandle>{byName[1], byName[0], byName[2]}));
    // One crew less than the others: it goes last, the equal two keep their name order.
    most.Crew = 9;
    // Writing the crew directly does not move the rows. Going to another tab and back has the list
    // sorted again with the new numbers.
    SelectTab(0x85);
    SelectTab(0x87);
    EXPECT_EQ(Order(list), (std::vector<CConvoyHandle>{byName[0], byName[2], byName[1]}));
}

TEST_F(ConvoyList, TheCaptainsSkillSumLeavesOutTheCaptiveMark)
{
    CKonvoi& k = CaptainedConvoy();
    CCaptain* captain = k.GetCaptain();
    ASSERT_NE(captain, nullptr);
    // The navigation skill shares its byte with the captive mark. Code that adds up or shows the
    // skill has to mask the mark out, or a captive captain would count as far more skilled.
    captain->Navigation = std::uint8_t(3 | CCaptain::CAPTIVE_BIT);
    captain->Barter = 4;
    captain->Combat = 5;
    EXPECT_EQ(CConvoyListScreen::SkillSum(k), 12);
    CConvoyListScreen& list = Open();
    SelectTab(0x8a);
    const auto id = std::int32_t(k.GetHandle().GetValue());
    // The row masks the mark too: it shows 3 and not the whole byte.
    EXPECT_EQ(Text(list.FindEntryControl(id, "KLE_CrewTxt")), u"3");
    // The sum is 3 + 4 + 5 = 12, and in whole numbers 12 * 4 / 15 is 3, so the symbol is number
    // 14. Multiplying before dividing matters: 12 / 15 first would give 0.
    EXPECT_EQ(Text(list.FindEntryControl(id, "KLE_cap")), InTextSymbol(11 + 12 * 4 / 15));
}

TEST_F(ConvoyList, RowsFollowTheConvoysAndTheRepairShowsWholeDays)
{
    CKonvoi& a = CaptainedConvoy();
    CConvoyListScreen& list = Open();
    EXPECT_EQ(list.Entries().size(), 1u);
    CKonvoi& b = CaptainedConvoy();
    // A convoy made while the list is open gets its row only at the next update.
    list.Update();
    EXPECT_EQ(list.Entries().size(), 2u);
    EXPECT_FALSE(list.EmptyImage()->IsVisible());
    const std::u16string name = TownNameText(town);
    // Whole days rounded: (ticks + 128) / 256, at the boundary of a day.
    for (const auto& [ticks, days] : {std::pair{300u, u"1"}, std::pair{100u, u"0"}, std::pair{127u, u"0"},
                                      std::pair{128u, u"1"}, std::pair{384u, u"2"}}) {
        CKonvoi& repairing = CaptainedConvoy();
        repairing.StartRepair(ticks);
        list.Update();
        // The rows are found by the convoy's handle value and not by position, as their order
        // depends on names the test does not set.
        EXPECT_EQ(Text(list.FindEntryControl(std::int32_t(repairing.GetHandle().GetValue()), "KLE_Situation")),
                  FillText("IDTM_KLIST_STADT_KLAMMERN", {name, std::u16string(days)}))
            << ticks << " ticks";
        // Removed in each round, so that the last comparison of the order has only the first
        // convoy left.
        DestroyKonvoi(repairing.GetHandle());
    }
    // A convoy that is gone loses its row.
    DestroyKonvoi(b.GetHandle());
    list.Update();
    EXPECT_EQ(Order(list), (std::vector<CConvoyHandle>{a.GetHandle()}));
}

TEST_F(ConvoyList, ChoosingAConvoyInTownSwitchesToTheSeaMapAndClosesTheList)
{
    CKonvoi& k = PlayerConvoy(town, 1);
    EnterTownView(town);
    Open();
    // Choosing does three things together: it leaves the town view, makes this convoy the
    // selection and closes the list.
    menu.OnConvoyListSelect(k.GetHandle().GetValue());
    EXPECT_EQ(screen->GetViewMode(), CGameScreen::SEA_MAP);
    EXPECT_EQ(Selection().Convoys(), (std::vector<CConvoyHandle>{k.GetHandle()}));
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::CONVOY_LIST));
    EXPECT_EQ(menu.OpenWindowCount(), 0);
}

// Each edit keeps the control's name in the screen file and changes its type. Creating the list
// must then fail with the name of that control, so that a damaged screen file can be traced.
TEST_F(ConvoyList, AMissingOrMistypedControlOfTheListIsNamed)
{
    const std::vector<std::string> files = {"KONVOI_LISTE", "KONVOILISTEN_EINTRAG"};
    const struct {
        SScreenEdit edit;
        const char* name;
    } cases[] = {
        {{"KONVOI_LISTE", "CSlider KVL_Scrollbar", "CStatic KVL_Scrollbar"}, "KVL_Scrollbar"},
        {{"KONVOI_LISTE", "CScrollObject KVL_ScrollDrawable", "CDrawable KVL_ScrollDrawable"}, "KVL_ScrollDrawable"},
        {{"KONVOI_LISTE", "CStatic KVL_Image 295 200 250 100 hidden anim=anims/trade_symbol_convoy.ani",
          "CDrawable KVL_Image 295 200 250 100 hidden"},
         "KVL_Image"},
        {{"KONVOILISTEN_EINTRAG", "CProgressBarEx KLE_ProgressBar", "CStatic KLE_ProgressBar"}, "KLE_ProgressBar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the creation with the edited files and returns the text of what was thrown. One
        // edit at a time, so the name in the text can only come from it.
        const std::string thrown = ThrownWith(files, c.edit, [] {
            CConvoyListScreen list;
            try {
                list.Create(nullptr);
            } catch (...) {
                // The list is half made when the exception arrives. It is taken down before the
                // exception goes on, because what was created up to then still has to be released.
                list.Destroy();
                throw;
            }
            list.Destroy();
        });
        EXPECT_EQ(thrown, std::string("?::CreateControl : Could not load drawable: '") + c.name + "'");
    }
}

// Logbook and chronicle -------------------------------------------------------------------------

TEST_F(TradeWindows, TheLogbookAndChronicleOpenWithTheirTabsAndTellTheMissions)
{
    menu.OpenLogbook();
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::LOGBOOK));
    CTabControl& logbook = *menu.TradeWindows().logbook;
    // A logbook tab is known by its key alone; the pages behind it sit in a separate list with its
    // own order.
    for (std::int32_t key : {0x111, 0x222, 0x333, 0x444, 0x555, 0x666, 0x777, 0x888})
        EXPECT_NE(logbook.FindTab(key), nullptr) << std::hex << key;
    // Without any mission the logbook opens on the missions tab.
    EXPECT_EQ(logbook.ActiveTabKey(), 0x222);
    events.clear();
    logbook.SelectTab(0x111);
    logbook.SelectTab(0x222);
    // The logbook is menu 1 and tells its tabs apart by the sub code: 0 for the messages, 4 for
    // the missions.
    EXPECT_EQ(events, (std::vector<SMenuEvent>{{1, 0, 1, -1, -1}, {1, 4, 1, -1, -1}}));
    // Opening the chronicle closes the logbook.
    events.clear();
    menu.OpenChronicle();
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::LOGBOOK));
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::CHRONICLE));
    EXPECT_EQ(menu.TradeWindows().chronicle->ActiveTabKey(), 0x99);
    // The order is part of the check: the logbook reports its closing before the chronicle, menu
    // 2, reports its opening. The two are thus not open side by side for the missions.
    EXPECT_EQ(events, (std::vector<SMenuEvent>{{1, 0, 0, -1, -1}, {2, 0, 1, -1, -1}}));
    EXPECT_EQ(menu.OpenWindowCount(), 1);
    menu.CloseChronicle();
    EXPECT_EQ(menu.OpenWindowCount(), 0);
    EXPECT_EQ(events.back(), (SMenuEvent{2, 0, 0, -1, -1}));
}

// A letter for the player is listed on the messages page, newest first, and its bin deletes it
// from the game; the list only grows while the page stands in its mode.
TEST_F(TradeWindows, TheMessagesPageListsThePlayersLetterAndDeletesIt)
{
    const CHaendler& trader = *g_Traders.Get(player);
    // The trader may already have letters. The new one is found afterwards as the handle that is
    // not in this list, since sending it does not hand it back.
    std::vector<std::uint32_t> before;
    for (CObjectHandle h : trader.GetLetters())
        before.push_back(h.GetValue());
    g_Traders.Get(player)->SendTownFullLetter(town);
    CLetterHandle letter;
    for (CObjectHandle h : trader.GetLetters())
        if (std::find(before.begin(), before.end(), h.GetValue()) == before.end())
            letter = CLetterHandle(h);
    ASSERT_NE(GetLetterHandler().Get(letter), nullptr);
    // The category decides the tab: this letter belongs to the messages and must stay out of the
    // missions.
    ASSERT_EQ(GetLetterHandler().Get(letter)->GetCategory(), 1u);
    menu.OpenLogbook();
    CTabControl& logbook = *menu.TradeWindows().logbook;
    // One page object, the first, serves both the messages and the missions tab and changes its
    // mode with the tab. That is why the same pointer is asked after each switch.
    auto* messages = dynamic_cast<CLogbookMessagesPage*>(menu.TradeWindows().logbookPages.front().get());
    ASSERT_NE(messages, nullptr);
    const auto id = std::int32_t(letter.GetValue());
    // A letter is no mission: not listed on the missions tab.
    logbook.SelectTab(0x222);
    EXPECT_NE(messages->GetMode(), CLogbookMessagesPage::MODE_LETTERS);
    EXPECT_EQ(messages->EntryById(id), nullptr);
    logbook.SelectTab(0x111);
    EXPECT_EQ(messages->GetMode(), CLogbookMessagesPage::MODE_LETTERS);
    ASSERT_NE(messages->EntryById(id), nullptr);
    const std::size_t listed = messages->Entries().size();
    ASSERT_NE(messages->FindEntryControl(id, "LON_BtnRemove"), nullptr);
    EXPECT_TRUE(messages->FindEntryControl(id, "LON_BtnRemove")->IsVisible());
    // The deletion reaches three places, checked in turn: the row on the page, the letter in the
    // handler and the trader's own list. A handle left in any of them would point to a letter that
    // no longer exists.
    messages->RemoveMessage(id);
    EXPECT_EQ(messages->Entries().size(), listed - 1);
    EXPECT_EQ(messages->EntryById(id), nullptr);
    EXPECT_EQ(GetLetterHandler().Get(letter), nullptr);
    // Back to the count from before the sending, so no other letter went with it.
    EXPECT_EQ(std::uint32_t(trader.GetLetters().GetCount()), before.size());
}

// The successes page's button opens the highest artefact of bits 0-19 the player owns in the
// browsing display, the logbook hidden meanwhile; its close button brings the logbook back.
TEST_F(TradeWindows, TheArtefactsButtonBrowsesThePlayersHighestArtefactOverTheHiddenLogbook)
{
    // Bits 20 and up do not count as artefacts to show. With bits 20 and 3 the answer is therefore
    // 3, with only the upper twelve bits it is -1, and with all bits it is 19, the highest that
    // counts.
    const struct {
        std::uint32_t set;
        std::int32_t shown;
    } cases[] = {{0, -1},
                 {1u, 0},
                 {1u << 19, 19},
                 {1u << 20, -1},
                 {(1u << 20) | (1u << 3), 3},
                 {0xfff00000u, -1},
                 {0xffffffffu, 19},
                 {(1u << 2) | (1u << 5), 5}};
    for (const auto& c : cases)
        EXPECT_EQ(CSuccessesPage::ArtefactToShow(c.set), c.shown) << std::hex << c.set;

    CHaendler& trader = *g_Traders.Get(player);
    // The info has to be created before it can be asked for; the pointer is used until the end of
    // the test.
    trader.CreateInfo();
    CHaendlerInfo* info = trader.GetInfo();
    ASSERT_NE(info, nullptr);
    // Bits 2, 5 and 20: the display must pass over 20, begin at 5 and have exactly one more below
    // it.
    info->artifacts = (1u << 2) | (1u << 5) | (1u << 20);
    menu.OpenLogbook();
    CTabControl& logbook = *menu.TradeWindows().logbook;
    logbook.SelectTab(0x666);
    // The page's place in the list, 4, does not follow from its tab key 0x666. The cast and the
    // check catch a changed order of pages.
    auto* page = dynamic_cast<CSuccessesPage*>(menu.TradeWindows().logbookPages[4].get());
    ASSERT_NE(page, nullptr);
    // The renown cell names the trader's renown level.
    auto* renown = dynamic_cast<NVelLib::CTextBoxEx*>(CBaseControl::FindDrawable("LOE_Txt_04"));
    ASSERT_NE(renown, nullptr);
    // Compared with the formatter's own text for the level, so the test does not depend on the
    // language of the texts.
    EXPECT_EQ(renown->Text(), FormatRenown(trader.GetSuccessLevel()));
    EXPECT_NE(renown->Text(), LoadText("IDTM_NIL_VALUE"));
    auto* button = dynamic_cast<NVelLib::CButton*>(CBaseControl::FindDrawable("LOE_Btn_Artefakte"));
    ASSERT_NE(button, nullptr);
    button->sig_clicked.emit();
    CArtifactDisplay* display = menu.ArtefactDisplay();
    ASSERT_NE(display, nullptr);
    // The menu owns the question of which display is open and the page holds its own pointer to
    // it. The two have to agree, and both have to be cleared when it closes.
    EXPECT_EQ(page->Display(), display);
    EXPECT_EQ(display->Current(), 5);
    EXPECT_TRUE(display->Browsing());
    EXPECT_FALSE(logbook.GetRoot()->IsVisible());
    // Browsing steps down to the one below and no further.
    display->OnPrev();
    EXPECT_EQ(display->Current(), 2);
    display->OnPrev();
    // At the lowest owned artefact the step back has no effect; it neither wraps round to 5 nor
    // leaves the set.
    EXPECT_EQ(display->Current(), 2);
    // A second click while it is open opens nothing more.
    const int windows = menu.OpenWindowCount();
    button->sig_clicked.emit();
    EXPECT_EQ(menu.ArtefactDisplay(), display);
    EXPECT_EQ(menu.OpenWindowCount(), windows);
    ASSERT_EQ(display->ButtonCount(), 1u);
    // The display's only button closes it and makes the hidden logbook visible again.
    display->GetButton(0)->sig_clicked.emit();
    EXPECT_EQ(menu.ArtefactDisplay(), nullptr);
    EXPECT_EQ(page->Display(), nullptr);
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::LOGBOOK));
    EXPECT_TRUE(logbook.GetRoot()->IsVisible());
    // Closing the logbook while the display stands closes the display with it.
    button->sig_clicked.emit();
    ASSERT_NE(menu.ArtefactDisplay(), nullptr);
    // The logbook is hidden under the display at this point. Closing it has to take the display
    // along, or a modal window would stay behind with nothing under it.
    menu.CloseLogbook();
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::LOGBOOK));
    EXPECT_EQ(menu.ArtefactDisplay(), nullptr);
    EXPECT_EQ(menu.OpenWindowCount(), 0);
    EXPECT_EQ(menu.ModalWindowCount(), 0);
    // Without an artefact of bits 0-19 the button opens nothing.
    info->artifacts = 1u << 20;
    menu.OpenLogbook();
    menu.TradeWindows().logbook->SelectTab(0x666);
    if (auto* b = dynamic_cast<NVelLib::CButton*>(CBaseControl::FindDrawable("LOE_Btn_Artefakte")))
        b->sig_clicked.emit();
    EXPECT_EQ(menu.ArtefactDisplay(), nullptr);
}

// The successes page shows the player's renown: the level his fights and captures give, from 0 at
// a score of 9 to 1 at 10 and 2 at 30 (five for each town attack, one for each ship sunk).
TEST_F(TradeWindows, TheSuccessesPageShowsTheRenownOfThePlayersFights)
{
    CHaendler& trader = *g_Traders.Get(player);
    trader.CreateInfo();
    CHaendlerInfo* info = trader.GetInfo();
    ASSERT_NE(info, nullptr);
    CAccountLedger& ledger = CAccountLedger::Get();
    // The ledger is one shared object for the whole program. The old number is put back at the end
    // so that tests running later do not inherit a renown.
    const std::uint16_t sunk = ledger.shipsSunk;
    // Five for an attack and one for a ship sunk: 1 and 4 give 9, level 0; 2 and 0 as well as 1
    // and 5 give 10, level 1; 5 and 4 give 29, still level 1; 6 and 0 give 30, level 2.
    const struct {
        std::uint16_t attacks, sunk;
        std::uint8_t level;
    } cases[] = {{1, 4, 0}, {2, 0, 1}, {1, 5, 1}, {5, 4, 1}, {6, 0, 2}};
    for (const auto& c : cases) {
        info->townAttacks = c.attacks;
        ledger.shipsSunk = c.sunk;
        // The level itself is checked before the page. If the calculation is off, the test stops
        // here and does not blame the display.
        ASSERT_EQ(trader.GetSuccessLevel(), c.level) << c.attacks << " " << c.sunk;
        menu.OpenLogbook();
        menu.TradeWindows().logbook->SelectTab(0x666);
        menu.TradeWindows().logbookPages[4]->Update();
        auto* cell = dynamic_cast<NVelLib::CTextBoxEx*>(CBaseControl::FindDrawable("LOE_Txt_04"));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Text(), FormatRenown(c.level)) << c.attacks << " " << c.sunk;
        EXPECT_NE(cell->Text(), LoadText("IDTM_NIL_VALUE"));
        menu.CloseLogbook();
    }
    ledger.shipsSunk = sunk;
}

// The problems page's town signal is the menu's: a chosen town is entered when the player may.
TEST_F(TradeWindows, TheProblemsPagesChosenTownGoesToTheTownMenu)
{
    menu.OpenLogbook();
    ASSERT_GT(menu.TradeWindows().logbookPages.size(), 3u);
    auto* problems = dynamic_cast<CProductionProblemsPage*>(menu.TradeWindows().logbookPages[3].get());
    ASSERT_NE(problems, nullptr);
    // A value that names no town is ignored, and the logbook stays open.
    problems->townChosen.emit(0x2ffff);  // no town: nothing
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::LOGBOOK));
    problems->townChosen.emit(town.GetValue());
    // The logbook closes exactly when the player may enter the town. The expected value is taken
    // from the same rule the game uses, so the test holds whichever way it decides for this town.
    EXPECT_EQ(menu.IsWindowOpen(CGameMenu::LOGBOOK), !CGameScreen::CanPlayerEnterTown(town));
}

// The same rule as through the page's signal, here with the menu's handler called directly, so a
// failure in only one of the two tests tells the connection from the handler.
TEST_F(TradeWindows, AProblemTownThePlayerMayNotEnterLeavesTheLogbookOpen)
{
    menu.OpenLogbook();
    menu.OnProblemTownChosen(0x2ffff);  // a convoy handle: the empty town
    EXPECT_TRUE(menu.IsWindowOpen(CGameMenu::LOGBOOK));
    menu.OnProblemTownChosen(town.GetValue());  // no convoy of the player's lies there
    EXPECT_EQ(menu.IsWindowOpen(CGameMenu::LOGBOOK), !CGameScreen::CanPlayerEnterTown(town));
}

// The chronicle's pirates follow the islands and the rewards: an island heard of is listed, the
// most ships first; one that is gone leaves the list, and its pirate comes back without an
// island while a reward on him is owed; a pirate with an island and a reward is listed once.
TEST_F(TradeWindows, ThePiratesPageFollowsTheIslandsAndTheRewardsOwed)
{
    CTraderAccount& account = g_Traders.Get(player)->GetAccount();
    // Initialised only when it is not active yet, and with its present balance, so that the
    // player's money stays as it was.
    if (!account.IsActive())
        account.Init(account.GetBalance(), 1);
    const auto island = [](std::uint8_t name, std::uint32_t strength) {
        CPiratesIsland* i = g_Islands.Get(g_Islands.Alloc());
        i->NameIndex = name;
        i->SetStrength(strength);
        return i->GetHandle();
    };
    // The two strengths lie on either side of the limit for being heard of: 170 is not listed yet,
    // 171 is.
    const CIslandHandle quiet = island(4, 170), loud = island(7, 171);
    menu.OpenChronicle();
    CTabControl& chronicle = *menu.TradeWindows().chronicle;
    chronicle.SelectTab(0xbb);
    ASSERT_GT(menu.TradeWindows().chroniclePages.size(), 2u);
    auto* pirates = dynamic_cast<CPiratesPage*>(menu.TradeWindows().chroniclePages[2].get());
    ASSERT_NE(pirates, nullptr);
    pirates->Update();
    ASSERT_EQ(pirates->Entries().size(), 1u);
    EXPECT_NE(pirates->EntryById(std::int32_t(loud.GetValue())), nullptr);
    // An entry with an island is found by the island's handle value.
    EXPECT_EQ(pirates->EntryById(std::int32_t(quiet.GetValue())), nullptr);
    // A reward on the listed pirate adds no second entry.
    account.AddBounty(7, 900);
    // The reward is filed under the pirate's name index, 7, not under the island. This is why it
    // can outlast the island.
    ASSERT_EQ(account.GetBounty(7), 900);
    pirates->Update();
    EXPECT_EQ(pirates->Entries().size(), 1u);
    // The island goes: its pirate comes back without an island, with the reward.
    g_Islands.Free(loud);
    pirates->Update();
    ASSERT_EQ(pirates->Entries().size(), 1u);
    // Without an island there is no handle to go by, so the entry's id is now the name index 7.
    // Code that looks entries up has to know both kinds of id.
    const auto* gone = static_cast<const PirateEntryRecord*>(pirates->EntryById(7));
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(gone->islandless);
    EXPECT_EQ(gone->value, 900);
    // Collecting the reward removes it; the quiet island grows and is listed.
    account.PayBounty(7);
    // From 170 to 400, well past the limit: the same island that was left out before now appears
    // at the next update.
    g_Islands.Get(quiet)->SetStrength(400);
    pirates->Update();
    ASSERT_EQ(pirates->Entries().size(), 1u);
    EXPECT_NE(pirates->EntryById(std::int32_t(quiet.GetValue())), nullptr);
    menu.CloseChronicle();
    // Freed after the chronicle is closed, so no open page still lists it. The other island was
    // already freed above.
    g_Islands.Free(quiet);
}

// The logbook's trade routes list the player's convoys on an active route; one whose route is
// switched off leaves the list at the next update, and with none left the page shows only its
// text that no convoy sails a route.
TEST_F(TradeWindows, TheTradeRoutesPageListsTheConvoysOnARouteAndLetsAStoppedOneGo)
{
    CKonvoi& convoy = PlayerConvoy(town, 1);
    // The route's convoy gets a captain with some skill in all three fields, and the link is set
    // from the convoy's side as well.
    CCaptain* captain = CreateConvoyCaptain(convoy.GetHandle());
    ASSERT_NE(captain, nullptr);
    captain->Navigation = 2;
    captain->Barter = 1;
    captain->Combat = 1;
    convoy.SetCaptain(captain->GetHandle());
    // Raises the reputation with the nations numbered 0 to 3 so that no town on the route is
    // closed to the player. The raw number carries 50 above its lower 16 bits.
    for (std::uint8_t n = 0; n < 4; ++n)
        g_Traders.Get(player)->SetReputationRaw(n, 50 << 16);
    CAutoTradeRoute& route = *convoy.GetAutoTradeRoute();
    route.AddStop(towns[0]);
    route.AddStop(towns[1]);
    route.Restart(1, 0);
    // Checked before the page is opened: an inactive route would leave the list empty and look
    // like a fault of the page.
    ASSERT_TRUE(route.IsActive());
    menu.OpenLogbook();
    menu.TradeWindows().logbook->SelectTab(0x777);
    ASSERT_GT(menu.TradeWindows().logbookPages.size(), 5u);
    auto* page = dynamic_cast<CTradeRoutesPage*>(menu.TradeWindows().logbookPages[5].get());
    ASSERT_NE(page, nullptr);
    // The page keeps its own convoy selection, separate from the in-game screen's; it holds the
    // convoys on a route and the one shown.
    ASSERT_NE(page->Selection(), nullptr);
    page->Update();
    ASSERT_EQ(page->Selection()->Convoys().size(), 1u);
    EXPECT_EQ(page->Selection()->GetSelectedConvoy(), &convoy);
    // No whole trip yet: the page says there are too few data and offers no details.
    EXPECT_TRUE(CBaseControl::FindDrawable("LOH_Datenmangel")->IsVisible());
    EXPECT_FALSE(CBaseControl::FindDrawable("LOH_Warendetails")->IsEnabled());
    EXPECT_FALSE(CBaseControl::FindDrawable("LOH_MsgTxtEx")->IsVisible());
    // The first argument 0 switches the route off while its stops remain. The page learns of it
    // only through the update that follows.
    route.Restart(0, 0);
    page->Update();
    EXPECT_TRUE(page->Selection()->Convoys().empty());
    EXPECT_TRUE(CBaseControl::FindDrawable("LOH_MsgTxtEx")->IsVisible());
    EXPECT_TRUE(CBaseControl::FindDrawable("LOH_NoProblems_Image")->IsVisible());
    // With a convoy listed the details button was visible but off; with none it is gone
    // altogether.
    EXPECT_FALSE(CBaseControl::FindDrawable("LOH_Warendetails")->IsVisible());
    menu.CloseLogbook();
}

}  // namespace
