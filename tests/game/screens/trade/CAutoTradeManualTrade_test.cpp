// The player's own orders at a route stop on the demo data's screens: the lines' amounts and
// prices for each side, the market or the trading office, the buttons for every line, the slider
// a line's buttons open, scrolling, the screens' faults, and the editor that shows the panel for
// a stop's own goods and writes its orders into the convoy's live route. The captain's page of
// the editor with the goods of the whole route.
#include "screens/trade/CAutoTradeCenter.h"
#include "screens/trade/CAutoTradeGoodsSelection.h"
#include "screens/trade/CAutoTradeGoodsWindow.h"
#include "screens/trade/CAutoTradeManualTrade.h"

#include "Frontend2D/Drawables/CColorStatic.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CTransferSlider.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Kontor/CKontor.h"

#include "Drawables/CEditBox.h"
#include "Drawables/CSlider.h"
#include "Src/CWindowManager.h"

#include "game/screens/trade/TransferFixture.h"

#include <memory>
#include <vector>

namespace {

using Panel = CAutoTradeManualTrade;

// Fixture for the panel alone: the test owns the orders and the panel's lines point at them, so an
// order has to outlive its line. TearDown keeps that rule by destroying the panel while the orders
// are still members.
struct ManualTrade : NTransferTest::CTransferWorld {
    CKonvoi* convoy = nullptr;
    std::unique_ptr<Panel> panel;
    // Held through unique_ptr so that an order keeps its address when the vector grows; the lines
    // and the tests hold raw pointers to it.
    std::vector<std::unique_ptr<CAutoTradeEditGood>> orders;
    // Base prices are static data of CTradePrice and outlast a test. SetUp saves all 20 and
    // TearDown writes them back, so a test may set its own.
    std::uint16_t basePrices[20] = {};
    // Counts OrdersChanged signals. Tests that expect an exact number set it to 0 once their lines
    // stand.
    int changes = 0;

    void SetUp() override
    {
        CTransferWorld::SetUp();
        convoy = &PlayerConvoy(towns[0], 1);
        if (Player().GetInfo() == nullptr)
            Player().CreateInfo();
        for (std::uint8_t g = 0; g < 20; ++g)
            basePrices[g] = CTradePrice::GetBasePrice(g);
    }
    void TearDown() override
    {
        // The panel goes before the base class takes down the world in which its drawables and its
        // convoy live.
        if (panel)
            panel->Destroy();
        panel.reset();
        for (std::uint8_t g = 0; g < 20; ++g)
            CTradePrice::SetBasePrice(g, basePrices[g]);
        CTransferWorld::TearDown();
    }
    CHaendler& Player() { return *GetPlayerHandle().Resolve(); }
    void Office() { CreateKontor(player, towns[0]); }
    // Opens a panel on the convoy in the first town. Capacity, convoy and town are set before
    // Create, and the counter is connected after it, so signals raised while the panel is built
    // are not counted. A test that opens a second panel has to destroy the first one itself.
    Panel& Open(std::int32_t capacity = 300)
    {
        convoy->Capacity = std::uint16_t(capacity);
        panel = std::make_unique<Panel>();
        panel->SetConvoy(convoy->GetHandle());
        panel->SetTown(towns[0]);
        panel->Create(parent);
        panel->OrdersChanged.connect([this](int) { ++changes; });
        h.Frame();
        return *panel;
    }
    // Makes a manual order and leaves prices and amounts as constructed, so a test sees what
    // AddLine fills in. The fixture keeps ownership.
    CAutoTradeEditGood* Order(int good)
    {
        orders.push_back(std::make_unique<CAutoTradeEditGood>());
        orders.back()->good = good;
        orders.back()->manual = 1;
        return orders.back().get();
    }
    // Adds the order and finds its line through LineOf, the lookup by order. The check is an
    // EXPECT because ASSERT macros work just in functions that return void.
    CAutoTradeManualLine& Line(CAutoTradeEditGood* order)
    {
        panel->AddLine(order);
        CAutoTradeManualLine* line = panel->LineOf(order);
        EXPECT_NE(line, nullptr);
        return *line;
    }
    // A null drawable counts as not shown, so a part that was not created yet passes the same
    // check as a hidden one.
    static bool Shown(const NVelLib::CDrawable* d) { return d != nullptr && d->IsVisible(); }
    static int Y(const CAutoTradeManualLine& line)
    {
        NVelLib::CPoint p;
        line.screen.Get()->Pos(p);
        return p.y;
    }
};

// The amounts form a ring: 0, step by step up to the capacity, then -1 for as many as possible,
// then 0 again. Minus walks it backwards, so 0 goes to -1 and -1 to the capacity. Steps are cut at
// both ends: 290 + 20 gives 300 and 10 - 20 gives 0. With capacity 0 just 0 and -1 are left.
TEST(ManualTradeRules, AmountsStepUpToTheCapacityThenAsManyAsPossibleThenZero)
{
    const struct {
        std::int32_t amount, capacity, step, plus, minus;
    } cases[] = {
        {280, 300, 20, 300, 260}, {300, 300, 20, -1, 280}, {-1, 300, 20, 0, 300}, {0, 300, 20, 20, -1},
        {290, 300, 20, 300, 270}, {10, 300, 20, 30, 0},    {0, 0, 0, -1, -1},     {-1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Panel::NextAmount(c.amount, c.capacity, c.step), c.plus) << c.amount << " of " << c.capacity;
        EXPECT_EQ(Panel::PreviousAmount(c.amount, c.capacity, c.step), c.minus) << c.amount << " of " << c.capacity;
    }
}

// Covers three static rules that need no panel, hence a plain TEST without the fixture.
TEST(ManualTradeRules, TypedTextAndThePanelsHeightAndThePriceScales)
{
    const struct {
        std::u16string text;
        std::int32_t amount;
    } typed[] = {{u"max", -1}, {u"MAX", -1}, {u"mAx", -1},      {u"abc", 0},       {u"-5", 0},          {u"12x", 12},
                 {u"", 0},     {u"maxi", 0}, {u"32767", 32767}, {u"32768", 32767}, {u"99999999", 32767}};
    // The word for the maximum counts in any case but has to be the whole text, so "maxi" reads as
    // 0. Otherwise the leading digits count: "12x" is 12, and "-5" is 0 because it does not start
    // with a digit. Larger numbers stop at 32767, the top of a signed 16-bit value.
    for (const auto& t : typed)
        EXPECT_EQ(Panel::ReadAmount(t.text, u"max"), t.amount) << std::string(t.text.begin(), t.text.end());
    // The height is rounded up to the next multiple of 50 and kept between 200 and 500: 201
    // becomes 250, 499 becomes 500, and 900 stays at 500.
    const struct {
        int h, height;
    } heights[] = {{0, 200}, {200, 200}, {201, 250}, {250, 250}, {251, 300}, {499, 500}, {500, 500}, {900, 500}};
    for (const auto& c : heights)
        EXPECT_EQ(Panel::PanelHeight(c.h), c.height) << c.h;
    // The offset is the price at the slider's first position and the step the price of one
    // position. The goods listed include both ends of several blocks that share a scale, such as 4
    // and 7 or 8 and 11, so a shifted block border shows up here.
    const struct {
        int good;
        std::int32_t offset, step;
    } scales[] = {{3, 64, 2},   {4, 80, 2},   {7, 80, 2},   {8, 240, 5},  {11, 240, 5},
                  {12, 120, 2}, {15, 120, 2}, {16, 500, 5}, {18, 500, 5}, {19, 64, 2}};
    for (const auto& s : scales) {
        std::int32_t offset = 0, step = 0;
        Panel::PriceScale(s.good, offset, step);
        EXPECT_EQ(offset, s.offset) << s.good;
        EXPECT_EQ(step, s.step) << s.good;
    }
}

TEST_F(ManualTrade, ANewLineTakesThePlayersPriceMarksAndStartsOnTheMarketWithoutAnOffice)
{
    // The second argument picks the side: mark 0 fills the unload price and mark 1 the load price.
    Player().SetGoodsMark(5, 0, 111);
    Player().SetGoodsMark(5, 1, 99);
    Panel& p = Open();
    EXPECT_EQ(p.Direction(), Panel::SIDE_LOAD);
    EXPECT_EQ(p.Capacity(), 300);
    EXPECT_EQ(p.Step(), Panel::AMOUNT_STEP);
    CAutoTradeEditGood* order = Order(5);
    // A price other than 0 wins over the player's mark, so the 99 set above must not show up in
    // the load price.
    order->load.price = 1;  // given already: kept
    CAutoTradeManualLine& line = Line(order);
    EXPECT_EQ(order->unload.price, 111);
    EXPECT_EQ(order->load.price, 1);
    EXPECT_EQ(order->unload.amount, 0) << "not given yet becomes 0";
    EXPECT_EQ(order->load.amount, 0);
    EXPECT_EQ(order->unload.priced, 1) << "no office in the town";
    EXPECT_EQ(order->load.priced, 1);
    EXPECT_EQ(line.amount->Text(), u"0");
    EXPECT_EQ(line.price->Text(), u"1");
    EXPECT_TRUE(Shown(line.price));
    EXPECT_TRUE(Shown(line.market));
    EXPECT_FALSE(Shown(line.office));
    // Without an office a line cannot go to it, and switching every line only goes to the market.
    line.market->pressed.emit();
    // In priced, 1 stands for the market and 0 for the office. Without an office the press on the
    // market button leaves it at 1.
    EXPECT_EQ(order->load.priced, 1);
    p.SwitchAll();
    p.SwitchAll();
    EXPECT_EQ(order->load.priced, 1);
    panel->AddLine(order);
    EXPECT_EQ(p.Lines().size(), 1u) << "an order has one line";
}

TEST_F(ManualTrade, WithAnOfficeALineSwitchesToItButTheMarketOnlyGoodNever)
{
    // The office has to exist before the lines are added, because AddLine moves both sides of an
    // order to the market in a town without one.
    Office();
    Panel& p = Open();
    CAutoTradeEditGood* wine = Order(7);
    CAutoTradeEditGood* last = Order(Panel::MARKET_ONLY_GOOD);
    CAutoTradeManualLine& w = Line(wine);
    CAutoTradeManualLine& l = Line(last);
    EXPECT_EQ(wine->load.priced, 0) << "an office in the town: the order keeps its side";
    EXPECT_EQ(last->load.priced, 1);
    EXPECT_TRUE(Shown(w.office));
    EXPECT_FALSE(Shown(w.price));
    EXPECT_FALSE(Shown(l.price)) << "the market-only good shows no price";
    EXPECT_FALSE(Shown(l.priceButton));
    EXPECT_TRUE(Shown(l.market));
    // The button shown tells where the line is now, and pressing it goes to the other place: from
    // the office to the market, where a price applies and its box appears.
    w.office->pressed.emit();
    EXPECT_EQ(wine->load.priced, 1);
    EXPECT_TRUE(Shown(w.price));
    l.market->pressed.emit();
    EXPECT_EQ(last->load.priced, 1) << "refused in silence";
    // Every line to the market, then every line to the office: the last good stays on the market.
    p.SwitchAll();
    // The first call goes to the market although both lines are there already, and the second goes
    // to the office. The direction therefore comes from the panel's own alternation and not from
    // the state of the lines.
    EXPECT_EQ(wine->load.priced, 1);
    p.SwitchAll();
    EXPECT_EQ(wine->load.priced, 0);
    EXPECT_EQ(last->load.priced, 1);
    EXPECT_EQ(wine->unload.priced, 0) << "the other side is untouched";
    // The other side shows its own values.
    wine->unload.amount = 40;
    // Changing the side refills the boxes of the existing lines. The unload side was left on the
    // office, so its office button comes back although the load side was switched.
    p.SetDirection(Panel::SIDE_UNLOAD);
    EXPECT_EQ(w.amount->Text(), u"40");
    EXPECT_TRUE(Shown(w.office));
}

TEST_F(ManualTrade, TypedAmountsAndPricesAreCommittedWhenTheBoxLosesTheFocus)
{
    Panel& p = Open();
    CAutoTradeEditGood* order = Order(2);
    CAutoTradeManualLine& line = Line(order);
    // An edit can end in two ways, by the box's own signal or by losing the focus, and both have
    // to commit. The box is then rewritten with the panel's own spelling of the maximum.
    line.amount->Text(u"Max");
    line.amount->sig_edit_ended.emit();
    EXPECT_EQ(order->load.amount, -1);
    EXPECT_EQ(line.amount->Text(), p.MaxText());
    line.amount->Text(u"abc");
    // A focus event made by hand goes straight into EventFilter, which tests the commit without
    // the window manager.
    NVelLib::CFocusEvent lost(NVelLib::CEvent::EV_KILLFOCUS);
    p.EventFilter(line.amount, &lost);
    EXPECT_EQ(order->load.amount, 0);
    line.price->Text(u"450");
    p.EventFilter(line.price, &lost);
    EXPECT_EQ(order->load.price, 450);
    EXPECT_EQ(Player().GetGoodsMark(2, 1), 450) << "the player's price mark follows";
    EXPECT_EQ(order->unload.price, Player().GetGoodsMark(2, 0)) << "the other side keeps its price";
    // One signal for each commit so far: "Max", "abc" and the price 450.
    EXPECT_EQ(changes, 3);
    // The focus moved on in the window: the box left is committed once.
    NVelLib::CWindowManager* wm = CBaseControl::CurrentWindowManager();
    ASSERT_NE(wm, nullptr);
    h.Frame();
    wm->SetFocus(line.amount);
    line.amount->Text(u"17");
    // Now the window manager itself moves the focus. The count rises from 3 to 4, so the loss of
    // focus does not commit the same box twice.
    wm->SetFocus(line.price);
    EXPECT_EQ(order->load.amount, 17);
    EXPECT_EQ(changes, 4);
    // A line on the office has no price to commit.
    Office();
    // The line was added without an office and stands on the market, so the order is put on the
    // office by hand. The typed 9 must then leave the price at 450.
    order->load.priced = 0;
    line.price->Text(u"9");
    line.price->sig_edit_ended.emit();
    EXPECT_EQ(order->load.price, 450);
}

// Digits typed into a line's box take the place of its number; an edit left with nothing typed
// keeps the order.
TEST_F(ManualTrade, TypedDigitsReplaceTheNumberInTheBox)
{
    Panel& p = Open();
    CAutoTradeEditGood* order = Order(2);
    CAutoTradeManualLine& line = Line(order);
    NVelLib::CWindowManager* wm = CBaseControl::CurrentWindowManager();
    ASSERT_NE(wm, nullptr);
    // The pointer to member lets one loop check amounts and prices alike: it names the field that
    // the box edits.
    struct SCase {
        NVelLib::CEditBox* box;
        std::int32_t CAutoTradeLimit::*field;
        std::int32_t before;
        const char* typed;
        std::int32_t after;
    } cases[] = {
        {line.amount, &CAutoTradeLimit::amount, 40, "20", 20},
        {line.amount, &CAutoTradeLimit::amount, 40, "", 40},
        {line.price, &CAutoTradeLimit::price, 450, "120", 120},
        {line.price, &CAutoTradeLimit::price, 450, "", 450},
    };
    for (const SCase& c : cases) {
        order->load.*c.field = c.before;
        // Puts the starting value into the box, since writing to the order directly does not go
        // through the panel.
        p.RefreshLine(&line);
        NVelLib::CEditBox* other = c.box == line.amount ? line.price : line.amount;
        h.Frame();
        wm->SetFocus(c.box);
        // Real key presses, so the test sees whether the first digit replaces the old text: "20"
        // typed over 40 has to give 20, not 4020 or 2040.
        for (const char* k = c.typed; *k != 0; ++k)
            h.Key(UINT(*k));
        wm->SetFocus(other);
        EXPECT_EQ(order->load.*c.field, c.after) << c.typed;
        // Clears the focus between cases. The second case ends with the price box focused and the
        // third begins with that box, so without this its SetFocus would be no change of focus.
        wm->SetFocus(nullptr);
    }
}

// Steps are 20 at capacity 300. Order a runs 280, 300, -1 and back to 300, while b runs -1, 0, 20
// and back to 0, so each line moves from its own value and not from a common one.
TEST_F(ManualTrade, PlusAndMinusStepEveryLineOfTheSideShown)
{
    Panel& p = Open(300);
    CAutoTradeEditGood* a = Order(1);
    CAutoTradeEditGood* b = Order(3);
    Line(a);
    CAutoTradeManualLine& lb = Line(b);
    a->load.amount = 280;
    b->load.amount = -1;
    a->unload.amount = 280;
    changes = 0;
    p.AmountPlus();
    EXPECT_EQ(a->load.amount, 300);
    EXPECT_EQ(b->load.amount, 0);
    EXPECT_EQ(changes, 2) << "one change a line";
    p.AmountPlus();
    EXPECT_EQ(a->load.amount, -1);
    EXPECT_EQ(lb.amount->Text(), u"20");
    p.AmountMinus();
    EXPECT_EQ(a->load.amount, 300);
    EXPECT_EQ(b->load.amount, 0);
    EXPECT_EQ(a->unload.amount, 280) << "the unload side is not shown";
}

TEST_F(ManualTrade, WithoutAConvoyPlusAndMinusOnlySwitchBetweenZeroAndAsManyAsPossible)
{
    // Built by hand because Open would set a convoy. Without one the capacity and the step are 0,
    // and the amount can just swap between 0 and -1.
    panel = std::make_unique<Panel>();
    panel->SetTown(towns[0]);
    panel->Create(parent);
    EXPECT_EQ(panel->Capacity(), 0);
    EXPECT_EQ(panel->Step(), 0);
    CAutoTradeEditGood* a = Order(1);
    Line(a);
    panel->AmountPlus();
    EXPECT_EQ(a->load.amount, -1);
    panel->AmountPlus();
    EXPECT_EQ(a->load.amount, 0);
    panel->AmountMinus();
    EXPECT_EQ(a->load.amount, -1);
}

TEST_F(ManualTrade, PercentButtonsScaleTheMarketPricesAndStayWithinWhatAnOrderHolds)
{
    Office();
    CTradePrice::SetBasePrice(6, 150);
    Panel& p = Open();
    CAutoTradeEditGood* market = Order(6);
    CAutoTradeEditGood* office = Order(8);
    CAutoTradeEditGood* last = Order(Panel::MARKET_ONLY_GOOD);
    // The values are price, amount and market flag, in this order.
    market->load = {400, 10, 1};
    office->load = {400, 10, 0};
    last->load = {400, 10, 1};
    Line(market);
    Line(office);
    Line(last);
    changes = 0;
    p.ApplyPercent(105);
    // 400 * 105 / 100 is 420, and the next call works from the new price: 420 * 95 / 100 is 399. A
    // value of 100 is a special case that takes the base price, 150 here, instead of leaving the
    // price as it is.
    EXPECT_EQ(market->load.price, 420);
    EXPECT_EQ(Player().GetGoodsMark(6, 1), 420);
    EXPECT_EQ(office->load.price, 400) << "a line on the office keeps its price";
    EXPECT_EQ(last->load.price, 400) << "the market-only good keeps its price";
    // Two signals although one price moved, so the count does not tell how many prices changed.
    EXPECT_EQ(changes, 2);
    p.ApplyPercent(95);
    EXPECT_EQ(market->load.price, 399);
    p.ApplyPercent(100);
    EXPECT_EQ(market->load.price, 150) << "back to the base price";
    // 32000 * 105 / 100 is 33600, above the 32767 that fits in a signed 16-bit value, so the
    // result has to be cut before it is stored.
    market->load.price = 32000;
    p.ApplyPercent(105);
    EXPECT_EQ(market->load.price, Panel::MAX_VALUE) << "no wrap to a tiny price";
}

TEST_F(ManualTrade, ThePriceSliderOfAGoodStartsAtItsBasePriceAndStepsOnItsScale)
{
    CTradePrice::SetBasePrice(9, 400);
    CTradePrice::SetBasePrice(16, 150);
    Panel& p = Open();
    CAutoTradeEditGood* order = Order(9);
    CAutoTradeManualLine& line = Line(order);
    changes = 0;
    p.OpenPriceSlider(line);
    ASSERT_TRUE(Shown(p.Slider()));
    EXPECT_FALSE(p.SliderAmountMode());
    EXPECT_EQ(p.SliderOffset(), 240);
    EXPECT_EQ(p.SliderStep(), 5);
    // Position 160 stands for 240 + 160 * 5 = 1040. The start lies at (400 - 240) / 5 = 32, which
    // is the base price of 400.
    EXPECT_EQ(p.Slider()->RightMax(), 160u);
    EXPECT_EQ(p.Slider()->GetValue(), 32);
    EXPECT_EQ(order->load.price, 400) << "applied at once";
    EXPECT_EQ(line.price->Text(), u"400");
    // A position turns into a price as offset plus position times step: 240 + 33 * 5 = 405. The
    // order and the player's mark follow each move, but OrdersChanged waits for CloseSlider, so
    // dragging does not raise it at every position.
    p.ApplySliderValue(33);
    EXPECT_EQ(order->load.price, 405);
    EXPECT_EQ(Player().GetGoodsMark(9, 1), 405);
    EXPECT_EQ(changes, 0) << "said once the slider closes";
    // Ignored while the price slider is open; it has to be closed before another one can open.
    p.OpenAmountSlider(line);
    EXPECT_FALSE(p.SliderAmountMode()) << "one slider at a time";
    p.CloseSlider();
    EXPECT_FALSE(Shown(p.Slider()));
    EXPECT_EQ(changes, 1);
    // A cheap good whose top price lies below its scale's start has the start alone.
    CAutoTradeManualLine& cheap = Line(Order(16));
    // The scale of good 16 starts at 500, far above its base price of 150. The range becomes 0
    // positions instead of a negative number, and opening the slider writes 500 into the order.
    p.OpenPriceSlider(cheap);
    EXPECT_EQ(p.Slider()->RightMax(), 0u);
    EXPECT_EQ(cheap.order->load.price, 500);
    p.CloseSlider();
}

// Up to a capacity of 300 one position is 5 units, above that 10, and the range ends at 1000.
// Divisions round down: 301 gives 30 positions and 299 gives 59.
TEST_F(ManualTrade, TheAmountSliderRunsToTheCapacityAtMostAThousand)
{
    const struct {
        std::int32_t capacity, step, top;
    } cases[] = {{1500, 10, 100}, {1000, 10, 100}, {301, 10, 30}, {300, 5, 60}, {299, 5, 59}};
    for (const auto& c : cases) {
        Panel& p = Open(c.capacity);
        CAutoTradeEditGood* order = Order(2);
        order->load.amount = -1;
        CAutoTradeManualLine& line = Line(order);
        p.OpenAmountSlider(line);
        EXPECT_TRUE(p.SliderAmountMode());
        EXPECT_EQ(p.SliderStep(), c.step) << c.capacity;
        EXPECT_EQ(p.Slider()->RightMax(), std::uint32_t(c.top)) << c.capacity;
        EXPECT_EQ(p.Slider()->GetValue(), c.top) << "as many as possible starts at the top";
        // Unlike the price slider, opening this one writes nothing, so looking at an amount does
        // not change it.
        EXPECT_EQ(order->load.amount, -1) << "not applied at the start";
        p.ApplySliderValue(3);
        EXPECT_EQ(order->load.amount, 3 * c.step);
        // The last position means -1 and not its product: at capacity 299 it would be 59 * 5 =
        // 295, which would leave part of the hold unused.
        p.ApplySliderValue(c.top);
        EXPECT_EQ(order->load.amount, -1) << "the top is as many as possible";
        p.CloseSlider();
        // Open in the next round replaces the pointer, so this panel is destroyed here first, as
        // in TearDown.
        panel->Destroy();
        panel.reset();
    }
}

TEST_F(ManualTrade, LinesBeyondTheVisibleHeightShowTheScrollBarAndTheWheelScrollsThem)
{
    Panel& p = Open();
    for (int g = 0; g < 9; ++g)
        Line(Order(g));
    EXPECT_FALSE(p.Scrolling()) << "nine lines fit";
    EXPECT_FALSE(Shown(p.ScrollBar()));
    int w = 0, height = 0;
    p.GetRoot()->Size(w, height);
    EXPECT_EQ(height, 400);
    const CAutoTradeManualLine& first = *p.Lines().front();
    const int top = Y(first);
    // The pointer is placed first because the wheel message comes from its position; -120 is one
    // notch towards the user.
    h.Move(500, 300);
    h.Wheel(-120);
    EXPECT_EQ(Y(first), top) << "nothing to scroll";
    // The tenth line runs over: the new one goes in front of the first.
    CAutoTradeEditGood* tenth = Order(12);
    // The second argument is the order whose line the new one goes in front of; without it a line
    // goes to the end.
    panel->AddLine(tenth, first.order);
    EXPECT_EQ(p.Lines().front()->order, tenth);
    EXPECT_TRUE(p.Scrolling());
    EXPECT_TRUE(Shown(p.ScrollBar()));
    EXPECT_GT(p.ScrollBar()->Max(), 0);
    const int newTop = Y(*p.Lines().front());
    EXPECT_EQ(newTop, top);
    h.Wheel(-120);
    const int scrolled = Y(*p.Lines().front());
    EXPECT_LT(scrolled, newTop) << "the wheel anywhere scrolls the lines";
    const NVelLib::CPoint none;
    // One notch back has to return the lines exactly to where they were. The target is null
    // because the panel takes the wheel for whatever drawable is under the pointer.
    NVelLib::CMouseEvent back(NVelLib::CEvent::EV_MOUSEWHEEL, 0, none, none, none, none, 120, false);
    EXPECT_TRUE(p.EventFilter(nullptr, &back)) << "the wheel is taken";
    EXPECT_EQ(Y(*p.Lines().front()), newTop);
}

TEST_F(ManualTrade, AScreenWithoutOneOfItsPartsIsRefusedWithThePartsName)
{
    // Most edits swap a part's class for another one, so the name is still found but the type no
    // longer fits. The error has to name that part, for a part of a line with the prefix that ends
    // in the number of its good.
    const struct {
        SScreenEdit edit;
        std::string error;
    } cases[] = {
        {{"AUTOHANDEL_MANUELL", "CStatic AHM_Posider 8 72 320 26 hidden anim=anims/trade_stop.ani",
          "CDrawable AHM_Posider 8 72 320 26 hidden"},
         "AHM_Posider"},
        {{"AUTOHANDEL_MANUELL", "CTransferSlider AHM_WerSlider", "CSlider AHM_WerSlider"}, "AHM_WerSlider"},
        {{"AUTOHANDEL_MANUELL", "CDrawable AHM_ScrollClient", "CStatic AHM_ScrollClient"}, "AHM_ScrollClient"},
        {{"AUTOHANDEL_MANUELL_ZEILE", "", ""}, "AUTOHANDEL_MANUELL_ZEILE_800x600.screen"},
        {{"AUTOHANDEL_MANUELL_ZEILE", "CEditBox AMZ_Edit_left", "CTextBox AMZ_Edit_left"},
         "AHM_ManuellHandelZeile_3AMZ_Edit_left"},
        {{"AUTOHANDEL_MANUELL_ZEILE", "CColorStatic AMZ_Stadt", "CStatic AMZ_Stadt"},
         "AHM_ManuellHandelZeile_3AMZ_Stadt"},
        {{"AUTOHANDEL_MANUELL", "CStatic AHM_BgPergament", "CColorStatic AHM_BgPergament"}, "AHM_BgPergament"},
        {{"AUTOHANDEL_MANUELL", "CButton AHM_Einladen_Pro", "CIconButton AHM_Einladen_Pro"}, "AHM_Einladen_Pro"},
        {{"AUTOHANDEL_MANUELL", "CSlider AHM_VerticalSlider", "CTransferSlider AHM_VerticalSlider"},
         "AHM_VerticalSlider"},
        {{"AUTOHANDEL_MANUELL", "CButton AHM_Btn_Ausladen", "CIconButton AHM_Btn_Ausladen"}, "AHM_Btn_Ausladen"},
        {{"AUTOHANDEL_MANUELL", "CButton AHM_Btn_Einladen", "CIconButton AHM_Btn_Einladen"}, "AHM_Btn_Einladen"},
        {{"AUTOHANDEL_MANUELL", "CIconButton AHM_Ausladen_Wechsel", "CButton AHM_Ausladen_Wechsel"},
         "AHM_Ausladen_Wechsel"},
        {{"AUTOHANDEL_MANUELL", "CIconButton AHM_Ausladen_INC", "CButton AHM_Ausladen_INC"}, "AHM_Ausladen_INC"},
        {{"AUTOHANDEL_MANUELL", "CIconButton AHM_Ausladen_DEC", "CButton AHM_Ausladen_DEC"}, "AHM_Ausladen_DEC"},
        {{"AUTOHANDEL_MANUELL", "CIconButton AHM_Einladen_INC", "CButton AHM_Einladen_INC"}, "AHM_Einladen_INC"},
        {{"AUTOHANDEL_MANUELL", "CIconButton AHM_Einladen_DEC", "CButton AHM_Einladen_DEC"}, "AHM_Einladen_DEC"},
        {{"AUTOHANDEL_MANUELL_ZEILE", "CEditBox AMZ_Edit_right", "CTextBox AMZ_Edit_right"},
         "AHM_ManuellHandelZeile_3AMZ_Edit_right"},
        {{"AUTOHANDEL_MANUELL_ZEILE", "CStatic AMZ_EditBg_right", "CColorStatic AMZ_EditBg_right"},
         "AHM_ManuellHandelZeile_3AMZ_EditBg_right"},
        {{"AUTOHANDEL_MANUELL_ZEILE", "CIconButton AMZ_MengenBtn_left", "CButton AMZ_MengenBtn_left"},
         "AHM_ManuellHandelZeile_3AMZ_MengenBtn_left"},
        {{"AUTOHANDEL_MANUELL_ZEILE", "CIconButton AMZ_MengenBtn_right", "CButton AMZ_MengenBtn_right"},
         "AHM_ManuellHandelZeile_3AMZ_MengenBtn_right"},
        {{"AUTOHANDEL_MANUELL_ZEILE", "CColorStatic AMZ_Lager", "CStatic AMZ_Lager"},
         "AHM_ManuellHandelZeile_3AMZ_Lager"},
        {{"AUTOHANDEL_MANUELL_ZEILE", "CStatic AMZ_Ware", "CColorStatic AMZ_Ware"}, "AHM_ManuellHandelZeile_3AMZ_Ware"},
        {{"AUTOHANDEL_MANUELL_ZEILE", "AMZ_Ware 0 1", "AMZ_Ware 0 2"}, ""},
    };
    ExpectEachThrows({"AUTOHANDEL_MANUELL", "AUTOHANDEL_MANUELL_ZEILE"}, cases, [this] {
        Panel p;
        p.SetTown(towns[0]);
        try {
            p.Create(parent);
            // The parts of a line are loaded with the first line and not by Create, so both calls
            // are needed to reach every case. Good 3 gives the "_3" in the expected names.
            p.AddLine(Order(3));
        } catch (...) {
            // A failed Create or AddLine may leave part of the panel built, so it is destroyed
            // before the exception goes on and p leaves its scope.
            p.Destroy();
            throw;
        }
        p.Destroy();
    });
}

// Fixture for the whole editor, which makes its own panel and orders; the inherited panel pointer
// stays null in these tests.
struct ManualEditor : ManualTrade {
    CAutoTradeCenter editor;
    void TearDown() override
    {
        // The editor member would otherwise live until after the world is gone, so it is closed
        // before the base TearDown.
        editor.Close();
        ManualTrade::TearDown();
    }
    // The editor on the convoy with a stop in each of the first n towns, the first stop's goods
    // shown.
    CAutoTradeGoodsSelection* FirstStop(int n)
    {
        editor.SetConvoy(convoy->GetHandle());
        editor.Create();
        for (int i = 0; i < n; ++i)
            editor.OnMapTownChosen(towns[std::size_t(i)]);
        editor.OnStopChosen(100);
        return editor.GoodsSelection();
    }
};

TEST_F(ManualEditor, AStopsOwnGoodsGetTheirLinesAndTheOrdersRunInTheLiveRoute)
{
    CAutoTradeGoodsSelection* goods = FirstStop(2);
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(editor.ManualTrade(), nullptr) << "no own orders yet";
    goods->OnGoodMoved(goods->Palette(3), goods->Palette(1), 4, 0);
    // Good 2 goes to position 0 as well and pushes good 4 to position 1, so the lines and the live
    // positions follow the palette and not the order of the moves.
    goods->OnGoodMoved(goods->Palette(3), goods->Palette(1), 2, 0);
    CAutoTradeManualTrade* manual = editor.ManualTrade();
    ASSERT_NE(manual, nullptr);
    ASSERT_EQ(manual->Lines().size(), 2u);
    EXPECT_EQ(manual->Lines()[0]->order->good, 2) << "in the order of the stop's own goods";
    // Refers to the stop in the convoy's own route, so the checks below see an edit without any
    // step that saves it.
    CAutoTradeStop& live = *convoy->GetAutoTradeRoute()->GetStop(0);
    EXPECT_EQ(live.GetOrderKind(4), CAutoTradeStop::KIND_MANUAL);
    EXPECT_EQ(live.GetOrderPosition(2), 0);
    EXPECT_EQ(live.GetOrderPosition(4), 1);
    CAutoTradeManualLine& line = *manual->Lines()[1];
    line.amount->Text(u"30");
    line.amount->sig_edit_ended.emit();
    line.price->Text(u"77");
    line.price->sig_edit_ended.emit();
    std::int16_t amount = 0;
    std::int32_t price = 0;
    // Returns the kind of limit and writes amount and price through the references. The panel
    // starts on the load side, so the values typed above arrive on the buying side.
    EXPECT_EQ(live.GetLimits(4, CAutoTradeStop::SIDE_BUY, amount, price), CAutoTradeStop::LIMIT_BUY_MARKET);
    EXPECT_EQ(amount, 30);
    EXPECT_EQ(price, 77);
    // The other side's amount was not given: nothing is moved there.
    EXPECT_EQ(live.GetLimits(4, CAutoTradeStop::SIDE_SELL, amount, price), CAutoTradeStop::LIMIT_SELL_MARKET);
    EXPECT_EQ(amount, 0);
    // Both goods back: the panel goes.
    goods->Move(CAutoTradeGoodsSelection::UP_2);
    EXPECT_EQ(editor.ManualTrade(), nullptr);
    EXPECT_NE(live.GetOrderKind(4), CAutoTradeStop::KIND_MANUAL);
}

TEST_F(ManualEditor, OtherPagesCloseTheOwnOrdersAndTheCaptainsPageHoldsTheRoutesGoods)
{
    CAutoTradeGoodsSelection* goods = FirstStop(1);
    ASSERT_NE(goods, nullptr);
    // The two moves together bring all 20 goods into the stop's own orders, more than the nine
    // lines that fit without scrolling.
    goods->Move(CAutoTradeGoodsSelection::DOWN_1);
    goods->Move(CAutoTradeGoodsSelection::DOWN_2);
    ASSERT_NE(editor.ManualTrade(), nullptr);
    EXPECT_EQ(editor.ManualTrade()->Lines().size(), 20u);
    EXPECT_TRUE(editor.ManualTrade()->Scrolling());
    editor.ToggleCaptainScreen();
    EXPECT_EQ(editor.ManualTrade(), nullptr);
    EXPECT_EQ(editor.GoodsSelection(), nullptr);
    ASSERT_NE(editor.CaptainScreen(), nullptr);
    ASSERT_NE(editor.GoodsOverview(), nullptr);
    EXPECT_EQ(editor.GoodsOverview()->GetRoot()->GetParent(), editor.CaptainScreen()->GetRoot());
    NVelLib::CPoint at, anchor;
    editor.GoodsOverview()->GetRoot()->Pos(at);
    CBaseControl::FindDrawable("AKP_WarenFenster")->Pos(anchor);
    // The overview takes its place from a drawable of the captain's screen, so moving that anchor
    // in the screen data moves the overview too.
    EXPECT_EQ(at.x, anchor.x);
    EXPECT_EQ(at.y, anchor.y);
    editor.GoodsOverview()->ToggleBlock(6);
    // The shift binds tighter than the &, so this reads bit 6, the bit of the good just toggled.
    EXPECT_EQ(convoy->GetAutoTradeRoute()->GetGoodsMask() >> 6 & 1, 0u);
    EXPECT_EQ(editor.EditRoute().stops[0]->Find(6)->manual, 1) << "an own order stays";
    editor.ToggleCaptainScreen();
    EXPECT_EQ(editor.CaptainScreen(), nullptr);
    EXPECT_EQ(editor.GoodsOverview(), nullptr);
    // The stop's own orders again, then the map: they go.
    editor.OnStopChosen(100);
    // The panel is built anew from the orders kept in the stop, which shows that closing the page
    // did not drop them.
    ASSERT_NE(editor.ManualTrade(), nullptr);
    editor.OpenMap(true);
    EXPECT_EQ(editor.ManualTrade(), nullptr);
    EXPECT_EQ(editor.GoodsSelection(), nullptr);
}

TEST_F(ManualEditor, AStopTheLiveRouteCannotTakeReadsTheRouteAgainAndTheStopPageGoesWithTheOldStops)
{
    CAutoTradeGoodsSelection* goods = FirstStop(1);
    ASSERT_NE(goods, nullptr);
    goods->OnGoodMoved(goods->Palette(3), goods->Palette(1), 4, 0);
    ASSERT_NE(editor.ManualTrade(), nullptr);
    // A town that is gone: the live route refuses the stop, and the edit copy is read again.
    editor.OnMapTownChosen(CStadtHandle());
    EXPECT_EQ(editor.EditRoute().stops.size(), 1u);
    EXPECT_EQ(editor.GoodsSelection(), nullptr) << "its palettes showed the stops read anew";
    EXPECT_EQ(editor.ManualTrade(), nullptr) << "its lines held the orders of the stops read anew";
    EXPECT_EQ(convoy->GetAutoTradeRoute()->GetStop(0)->GetOrderKind(4), CAutoTradeStop::KIND_MANUAL);
    editor.OnStopChosen(100);
    ASSERT_NE(editor.ManualTrade(), nullptr);
    // Choosing the stop again rebuilds the panel from the orders just read, and good 4 has come
    // through the reading as its one line.
    EXPECT_EQ(editor.ManualTrade()->Lines().size(), 1u);
}

}  // namespace
