// The trade window on the demo data's screens over a small world: a town, the player with an
// office there and a docked convoy. The real trade prices, stores and accounts do the trading;
// the missions' "OnGameMenu" events are caught at the world's event source.
#include "screens/trade/CTradeWindow.h"

#include "Frontend2D/Drawables/CExRadioButtonGroup.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/Drawables/CTransferSlider.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Missions/CEventGameMenu.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawableFactory.h"
#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"

#include "OrvaneException.h"
#include "Win32Window.h"
#include "datagen/ScreenManifest.h"
#include "support/DataFolder.h"
#include "support/EconomyFixture.h"
#include "support/ScreenVariant.h"
#include "support/TempFolder.h"
#include "support/TraderFixture.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// One menu event in the order the tests write it. {23, 0, 1, 3, 10} is code 23, submenu 0, opened
// 1, good 3 and an amount of 10. The defaulted comparison lets EXPECT_EQ check all five fields
// together.
struct SMenuEvent {
    std::uint32_t code, submenu, opened;
    std::int32_t value1, value2;
    bool operator==(const SMenuEvent&) const = default;
};
// Stands at namespace scope because the delivery function set in SetUp captures nothing and so
// can't reach the fixture. SetUp empties it for each test.
std::vector<SMenuEvent> g_events;

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SMenuEvent. Without it a failed comparison would print raw bytes.
void PrintTo(const SMenuEvent& e, std::ostream* os)
{
    *os << "(" << e.code << "," << e.submenu << "," << e.opened << "," << e.value1 << "," << e.value2 << ")";
}

// Fixture that builds the world and a visible window on an 800 x 600 parent. The window knows its
// town but has no parties yet; a test chooses them, mostly through TownAndConvoy(), and then works
// the rows through their signals and the slider through cursor and mouse messages.
class TradeWindowTest : public NTestSupport::CEconomyTest {
protected:
    // Members are built in this order and destroyed in reverse, so the harness is there before the
    // others and outlives them.
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    NVelLib::CW32StringManager strings;
    // Read when the fixture is constructed, before SetUp puts strings in its place, so that
    // TearDown can restore it.
    NVelLib::CStringManager* previousStrings = NVelLib::g_pStringMgr;
    NVelLib::CDrawable* parent = nullptr;
    // Owned by the fixture as a raw pointer. A test that deletes the window must set this to null
    // or to a new window, since TearDown destroys whatever it finds here.
    CTradeWindow* window = nullptr;
    CStadt* town = nullptr;
    CHaendler* player = nullptr;
    CKontor* office = nullptr;
    CKonvoi* convoy = nullptr;

    void SetUp() override
    {
        CEconomyTest::SetUp();
        // The ledger is reached through Get() and outlives a test, so it is cleared before and
        // after each one.
        CAccountLedger::Get().Clear();
        strings.AddScriptDir("scripts", true);
        NVelLib::g_pStringMgr = &strings;
        // The window's screens hold the game's own drawable classes, so these are registered with
        // the factory before the window is created.
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        town = &NewMarketTown(0);
        town->GetGoods().SetBarrels(3, 50);
        player = &NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true);
        office = g_Kontors.Get(CreateKontor(player->GetHandle(), town->GetHandle()));
        // The convoy is allocated bare and gets no ships here, so its state, capacity and gun
        // places are written by hand. The tests count on 400 for the capacity and 10 for the gun
        // places.
        convoy = g_Convoys.Get(g_Convoys.Alloc());
        convoy->Type = CONVOY_PLAYER;
        convoy->Owner = player->GetHandle().GetValue();
        convoy->State = SHIPSTATE_TOWN;
        convoy->Town = town->GetHandle();
        convoy->Capacity = 400;
        convoy->GunPlaces = 10;
        g_events.clear();
        // The bit is checked before the cast, because the static_cast is only valid for a game
        // menu event. Events of other kinds are dropped.
        CEventSource::SetDelivery([](const CEventSource::SFilter&, const CMissionEvent& e) {
            if (e.GetBit() != CEventGameMenu::BIT)
                return;
            const auto& m = static_cast<const CEventGameMenu&>(e);
            g_events.push_back({m.GetCode(), m.GetA(), m.GetB(), m.GetValue1(), m.GetValue()});
        });
        // Subscribes a mission handle to the menu events. The delivery function above ignores its
        // filter argument, so it never looks at this handle.
        g_Welt.GetEventSource().Add(CEventGameMenu::BIT, CMissionHandle(0x50001), CEventGameMenu::CALLBACK);
        // The units per click are shared by all windows and outlast them, so a test would
        // otherwise start with the choice of the one before.
        CTradeWindow::UnitsPerClick() = 1;
        parent = NVelLib::g_pDrawableFab->CreateTypeRaw("CDrawable", "TradeParent", nullptr);
        parent->SetSize(800, 600);
        parent->Create();
        window = new CTradeWindow;
        // The town is set before Create(); the parties follow later, in the tests.
        window->town = town->GetHandle();
        window->Create(parent);
        window->Show(true);
        h.Frame();
    }
    void TearDown() override
    {
        // Null when a test has already removed the window. Otherwise Destroy() comes before
        // delete, and both before the parent goes.
        if (window != nullptr) {
            window->Destroy();
            delete window;
        }
        parent->Destroy();
        h.Frame();
        // The delivery and the subscription live outside the fixture and are both taken back, so
        // no later test's events land in g_events through them.
        CEventSource::SetDelivery(nullptr);
        g_Welt.GetEventSource().Clear();
        // strings dies with the fixture, so the global pointer must not go on pointing at it.
        NVelLib::g_pStringMgr = previousStrings;
        SetPlayerHandle(CHaendlerHandle());
        CAccountLedger::Get().Clear();
        CTradeWindow::UnitsPerClick() = 1;
        CEconomyTest::TearDown();
    }
    // Puts the town on the left, side 0, and the convoy on the right, side 1, so a right arrow
    // buys and a left arrow sells. Clearing first lets a test call it again after changing the
    // convoy.
    void TownAndConvoy()
    {
        window->ClearParties();
        window->SetParty(0, CTradeWindow::KIND_TOWN, town->GetHandle().GetValue());
        window->SetParty(1, CTradeWindow::KIND_CONVOY, convoy->GetHandle().GetValue());
    }
    // Gives "?" for a null pointer or a drawable of another class, which can't be mistaken for a
    // number.
    static std::u16string FieldText(const NVelLib::CDrawable* d)
    {
        if (auto* t = dynamic_cast<const NVelLib::CTextBox*>(d))
            return t->Text();
        return u"?";
    }
    static std::u16string ButtonText(const NVelLib::CButton* b) { return b->Text(0); }
    // The cursor's screen position, as the window reports it, and the mouse message.
    void Move(int x, int y)
    {
        // The cursor is placed before the message is sent, so code that asks for the cursor's
        // position while handling the message already gets the new one.
        SetCursorPos(x, y);
        h.Move(x, y);
    }
    // Sends the button's release only and leaves the cursor where it is; a drag needs Move()
    // first.
    void Release(int x, int y) { h.Message(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    std::int32_t Cash() const { return player->GetAccount().GetBalance(); }
};

// The cases fit steps of 1 for a maximum up to 30, 2 up to 60, 5 up to 150 and 10 beyond. Half a
// step goes up: 13 of 40 is 6.5 steps of 2 and becomes 14. The maximum itself stays even off the
// grid, as 31 of 31 does, and a larger amount is cut to it, so 3 of 2 gives 2. Negative amounts
// mirror this: -7 of 200 gives -10.
TEST(RoundTransferAmount, StepsFollowTheMaximumAndNeverPassIt)
{
    struct SCase {
        std::int32_t amount, maximum, result;
    };
    const SCase cases[] = {
        {29, 40, 30},    {149, 150, 150}, {7, 200, 10},   {-149, 149, -149}, {0, 0, 0},       {31, 31, 31},
        {12, 40, 12},    {13, 40, 14},    {29, 30, 29},   {29, 31, 30},      {59, 60, 60},    {59, 61, 60},
        {148, 150, 150}, {147, 151, 150}, {-7, 200, -10}, {-41, 40, -40},    {200, 200, 200}, {3, 2, 2},
        {-3, 2, -2},     {2, 60, 2},      {3, 60, 4},     {2, 150, 0},       {3, 150, 5},     {4, 151, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(RoundTransferAmount(c.amount, c.maximum), c.result) << c.amount << " of " << c.maximum;
}

TEST_F(TradeWindowTest, ARightArrowBuysTheUnitsFromTheTownAndTellsTheMissions)
{
    TownAndConvoy();
    CTradeWindow::UnitsPerClick() = 10;
    window->SetUnits(10);
    // The price is asked before the click, because it depends on the town's stock, which the
    // purchase changes.
    const std::int32_t expected =
        CTradePrice::GetBuyPrice(3, town->GetHandle(), 10, player->GetHandle(), convoy->GetHandle());
    const std::int32_t cash = Cash();
    // The expected unit price below is the total divided by ten and rounded to the nearest, halves
    // up: a total of 1234 gives 246, then 247 / 2 = 123, while 1235 gives 247, then 248 / 2 = 124.
    // The row is held by reference, so the later checks read its refreshed values.
    const CTradeWindow::Row& row = window->GetRow(0, 3);
    // The convoy's side shows the unit price of the ten barrels it would buy.
    EXPECT_EQ(row.sides[1].price, (2 * expected / 10 + 1) / 2);
    EXPECT_EQ(ButtonText(row.right), FormatNumber(row.sides[1].price, true));
    // Emitting the signal runs the window's handler directly, without the mouse and whatever the
    // button's state.
    row.right->sig_clicked.emit();
    EXPECT_EQ(convoy->Goods[3], 10);
    EXPECT_EQ(town->GetGoods().GetBarrels(3), 40);
    // The account pays the quoted total for ten barrels, not ten times the rounded unit price on
    // the button.
    EXPECT_EQ(Cash(), cash - expected);
    // Refreshed.
    EXPECT_EQ(FieldText(row.leftField), u"40");
    EXPECT_EQ(FieldText(row.rightField), u"10");
    ASSERT_EQ(g_events.size(), 1u);
    // Code 23 is the purchase, followed by good 3 and the ten barrels moved.
    EXPECT_EQ(g_events[0], (SMenuEvent{23, 0, 1, 3, 10}));
    // Back again: a sale, code 24.
    row.left->sig_clicked.emit();
    EXPECT_EQ(convoy->Goods[3], 0);
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[1], (SMenuEvent{24, 0, 1, 3, 10}));
}

// The window shows this town's market; a convoy that lies in another town (or is another
// trader's) trades nothing with it: its arrows are off and a click moves nothing, pays nothing.
TEST_F(TradeWindowTest, AConvoyOfAnotherTownOrTraderTradesNothingWithThisMarket)
{
    CStadt& elsewhere = NewMarketTown(0);
    CHaendler& other = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, true);
    // Set after the second trader has joined the world, so that it is clear whose convoy counts as
    // the player's.
    SetPlayerHandle(player->GetHandle());
    // Each pass breaks just one condition: first the player's own convoy lies in the other town,
    // then another trader's convoy lies in this one.
    for (const bool anotherTown : {true, false}) {
        convoy->Town = anotherTown ? elsewhere.GetHandle() : town->GetHandle();
        convoy->Owner = (anotherTown ? *player : other).GetHandle().GetValue();
        // The parties are chosen again in each pass, so the window judges the convoy as it now
        // stands.
        TownAndConvoy();
        const CTradeWindow::Row& row = window->GetRow(0, 3);
        EXPECT_FALSE(row.right->IsEnabled()) << anotherTown;
        const std::int32_t cash = Cash();
        // The arrow is off, yet its signal is emitted all the same: the transfer itself must
        // refuse too.
        row.right->sig_clicked.emit();
        EXPECT_EQ(convoy->Goods[3], 0) << anotherTown;
        EXPECT_EQ(town->GetGoods().GetBarrels(3), 50) << anotherTown;
        // A new market town holds 500 barrels of this good, and the refused click must not draw on
        // that store either.
        EXPECT_EQ(elsewhere.GetGoods().GetBarrels(3), 500) << anotherTown;
        EXPECT_EQ(Cash(), cash) << anotherTown;
        EXPECT_TRUE(g_events.empty()) << anotherTown;
    }
}

TEST_F(TradeWindowTest, TheUnitsPerClickAreCutToTheStockButAnEmptyStockPricesTheFullUnits)
{
    town->GetGoods().SetBarrels(5, 37);
    town->GetGoods().SetBarrels(6, 0);
    TownAndConvoy();
    window->SetUnits(100);
    const CTradeWindow::Row& r5 = window->GetRow(0, 5);
    std::int32_t total = 0;
    // With 100 units set and 37 barrels in stock, the row quotes the price for 37, the amount a
    // click can really move.
    EXPECT_EQ(r5.sides[1].price, window->GetBuyPrice(0, town->GetHandle(), 5, 37, &total));
    r5.right->sig_clicked.emit();
    EXPECT_EQ(convoy->Goods[5], 37);
    EXPECT_EQ(g_events.back(), (SMenuEvent{23, 0, 1, 5, 37}));
    const CTradeWindow::Row& r6 = window->GetRow(0, 6);
    EXPECT_EQ(FieldText(r6.leftField), u"0");
    // Nothing is in stock to cut the units to, so the price is that of the full 100. The total may
    // be left out by passing null.
    EXPECT_EQ(r6.sides[1].price, window->GetBuyPrice(0, town->GetHandle(), 6, 100, nullptr));
    // Both arrows are off: the town has none of this good to sell and the convoy none to give
    // back.
    EXPECT_FALSE(r6.right->IsEnabled());
    EXPECT_FALSE(r6.left->IsEnabled());
}

TEST_F(TradeWindowTest, AMoveThatMovesNothingTellsTheMissionsNothing)
{
    TownAndConvoy();
    window->SetUnits(10);
    // No money: the purchase is refused by the simulation.
    player->GetAccount().Init(0, 1);
    // Ten barrels are asked for and none move. The event has to follow what moved, not what was
    // asked, so there must be no event with an amount of 0.
    window->GetRow(0, 3).right->sig_clicked.emit();
    EXPECT_EQ(convoy->Goods[3], 0);
    EXPECT_TRUE(g_events.empty());
    // A pair the window does not trade (a town with a town) moves and reports nothing.
    CTradeWindow::Party t{CTradeWindow::KIND_TOWN, town->GetHandle().GetValue()};
    // Transfer() is called directly, since the test needs a pair in which both sides are the same
    // town.
    window->Transfer(t, t, 3, 10);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(TradeWindowTest, UnitsButtonsAndSetUnits)
{
    struct SCase {
        std::int32_t set;
        int member;
    };
    // 37 has no button of its own: the amount is kept as it is while the group shows its last
    // member, 2.
    for (const SCase c : {SCase{1, 0}, SCase{10, 1}, SCase{100, 2}, SCase{37, 2}}) {
        window->SetUnits(c.set);
        EXPECT_EQ(CTradeWindow::UnitsPerClick(), c.set);
        EXPECT_EQ(window->UnitsGroup().SelectedIndex(), c.member);
    }
    // An index past the last button, here 5, counts as 100 units.
    for (const auto& [member, units] : {std::pair{0, 1}, {1, 10}, {2, 100}, {5, 100}}) {
        window->OnUnitsButton(member);
        EXPECT_EQ(CTradeWindow::UnitsPerClick(), units);
    }
    // A new window keeps the last choice.
    window->Destroy();
    delete window;
    // The replacement is left in window, where TearDown finds and destroys it. The 100 it must
    // show comes from the last pass of the loop above.
    window = new CTradeWindow;
    window->Create(parent);
    EXPECT_EQ(CTradeWindow::UnitsPerClick(), 100);
    EXPECT_EQ(window->UnitsGroup().SelectedIndex(), 2);
}

TEST_F(TradeWindowTest, AThirtyPixelDragOnARowOfFortyShowsAndMovesTwelve)
{
    convoy->Goods[2] = 0;
    town->GetGoods().SetBarrels(2, 40);
    TownAndConvoy();
    CStaticEx* item = window->GetRow(0, 2).item;
    NVelLib::CPoint at;
    item->Pos(at);
    // The drag is measured from where the cursor stands when the item is pressed, so it is placed
    // first.
    SetCursorPos(400, 300);
    item->pressed.emit();
    CTransferSlider* slider = window->Slider(0);
    ASSERT_TRUE(slider->IsVisible());
    EXPECT_EQ(window->SelectedRow(), 2);
    EXPECT_TRUE(window->ModalDrawable()->IsVisible());
    EXPECT_FALSE(window->CursorShown());
    // The limit on each side is what the other party can give: the convoy holds none of this good,
    // so 0 to the left, and the town has 40 to the right.
    EXPECT_EQ(slider->LeftMax(), 0u);
    EXPECT_EQ(slider->RightMax(), 40u);
    NVelLib::CPoint sliderAt;
    slider->Pos(sliderAt);
    // The slider is placed relative to the pressed item, not to the cursor.
    EXPECT_EQ(sliderAt.x, at.x - 85);
    EXPECT_EQ(sliderAt.y, at.y - 31);
    EXPECT_TRUE(window->PriceInfo());
    EXPECT_EQ(slider->Caption(0)->Text(), LoadText("IDTM_STUECKPREIS"));
    // Dragged 30 pixels to the right: 30 x 40 / 100 = 12.
    Move(430, 300);
    // Rounding leaves the 12 alone: with a maximum of 40 the steps are 2, and 12 is already a
    // multiple.
    EXPECT_EQ(slider->knobAmount, 12);
    std::int32_t total = 0;
    // The first price is per barrel and the second the total, both for the twelve barrels under
    // the knob and not for the units per click.
    EXPECT_EQ(slider->firstPrice, window->GetBuyPrice(0, town->GetHandle(), 2, 12, &total));
    EXPECT_EQ(slider->secondPrice, total);
    EXPECT_FALSE(slider->warn);
    Release(430, 300);
    EXPECT_EQ(convoy->Goods[2], 12);
    EXPECT_EQ(g_events.back(), (SMenuEvent{23, 0, 1, 2, 12}));
    EXPECT_FALSE(slider->IsVisible());
    EXPECT_EQ(window->SelectedRow(), -1);
    EXPECT_TRUE(window->CursorShown());
    // The drag ended at x = 430, but the cursor is put back to 400, where it was when the item was
    // pressed.
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 400);
    EXPECT_EQ(p.y, 300);
}

TEST_F(TradeWindowTest, ADragAllTheWayMovesTheWholeStockAndTowardsNothingSpringsBack)
{
    town->GetGoods().SetBarrels(2, 40);
    TownAndConvoy();
    CTransferSlider* slider = window->Slider(0);
    SetCursorPos(400, 300);
    window->GetRow(0, 2).item->pressed.emit();
    // Towards the convoy side, which holds nothing: the knob stays in the middle.
    Move(380, 300);
    EXPECT_EQ(slider->knobAmount, 0);
    EXPECT_EQ(slider->CurVal(), CTransferSlider::CENTRE);
    // A hundred pixels is the full way: 100 x 40 / 100 = 40, the whole stock.
    Move(500, 300);
    EXPECT_EQ(slider->knobAmount, 40);
    // The whole stock, not limited by the units per click.
    Release(500, 300);
    EXPECT_EQ(convoy->Goods[2], 40);
    // Released in the middle: nothing moves and the slider closes.
    window->GetRow(0, 2).item->pressed.emit();
    // The item was pressed again but no Move() followed, so the knob still stands at 0. The
    // position in the release message doesn't count.
    Release(500, 300);
    EXPECT_EQ(convoy->Goods[2], 40);
    EXPECT_FALSE(slider->IsVisible());
    // A release once the slider is closed is ignored.
    const std::size_t events = g_events.size();
    // The handlers are called directly with an amount of 5, so only the closed slider can make
    // them do nothing.
    window->OnSliderRight(5);
    window->OnSliderLeft(5);
    EXPECT_EQ(g_events.size(), events);
}

TEST_F(TradeWindowTest, APurchaseBeyondTheCashWarnsAndIsCutByTheSimulation)
{
    town->GetGoods().SetBarrels(2, 100);
    // With a cash of 50 some of the hundred barrels can be paid for, but not all.
    player->GetAccount().Init(50, 1);
    TownAndConvoy();
    CTransferSlider* slider = window->Slider(0);
    SetCursorPos(400, 300);
    window->GetRow(0, 2).item->pressed.emit();
    Move(500, 300);
    EXPECT_EQ(slider->knobAmount, 100);
    // The knob may be dragged past what the player can afford; the slider only warns and doesn't
    // hold it back.
    EXPECT_TRUE(slider->warn);
    Release(500, 300);
    // The purchase is cut instead of refused: at least one barrel moves, fewer than the hundred
    // asked for, and the balance doesn't drop below zero.
    EXPECT_GT(convoy->Goods[2], 0);
    EXPECT_LT(convoy->Goods[2], 100);
    EXPECT_GE(Cash(), 0);
    ASSERT_FALSE(g_events.empty());
    // The event carries the amount that really moved, not the 100 on the knob.
    EXPECT_EQ(g_events.back().value2, convoy->Goods[2]);
}

TEST_F(TradeWindowTest, ShotMovesInTensAndTellsTheClicks)
{
    // Shot is stored in pieces but shown and traded in tens: the 500 here appear in the row as 50.
    town->GetGoods().SetWeapAmmo(2, 500);
    TownAndConvoy();
    window->SetCargoMode(1);
    window->SetUnits(10);
    const CTradeWindow::Row& row = window->GetRow(1, 2);
    EXPECT_EQ(row.sides[0].amount, 50);
    std::int32_t total = 0;
    const std::int32_t unit = window->GetBuyPrice(1, town->GetHandle(), 2, 10, &total);
    // Ten clicks' worth is a hundred pieces, so the total must match the simulation's price for
    // 100.
    EXPECT_EQ(total, CTradePrice::GetWeapAmmoBuyPrice(town->GetHandle(), 2, 100));
    EXPECT_EQ(row.sides[1].price, unit);
    row.right->sig_clicked.emit();
    EXPECT_EQ(CConvoyGoods(*convoy).GetEquipment(2), 100);
    // The event tells 10, the amount as the window counts it, although 100 pieces reached the
    // convoy.
    EXPECT_EQ(g_events.back(), (SMenuEvent{23, 0, 1, 2, 10}));
    EXPECT_EQ(FieldText(row.rightField), u"10");
}

TEST_F(TradeWindowTest, TheCargoPageBlocksCannonsAndSailorsAtTheConvoysPlaces)
{
    town->GetGoods().SetWeapAmmo(5, 20);
    town->AlterSailors(50);
    TownAndConvoy();
    window->SetCargoMode(1);
    struct SCase {
        std::int16_t cannons;
        std::uint16_t crew;
        bool cannonsOpen, sailorsOpen;
    };
    // The convoy has ten gun places: with 9 cannons the arrow is open, at 10 it closes, and with
    // 11, above the limit, it stays closed.
    const SCase cases[] = {{9, 0, true, false}, {10, 0, false, false}, {11, 0, false, false}};
    // With no crew places even a crew of 0 is at the limit, which is why sailorsOpen is false in
    // each case.
    convoy->MaxCrew = 0;
    for (const SCase& c : cases) {
        convoy->Arms[5] = c.cannons;
        convoy->Crew = c.crew;
        window->Update();
        EXPECT_EQ(window->GetRow(1, 5).right->IsEnabled(), c.cannonsOpen) << c.cannons;
        EXPECT_EQ(window->GetRow(1, 6).right->IsEnabled(), c.sailorsOpen && window->GetRow(1, 6).sides[0].amount != 0);
    }
}

TEST_F(TradeWindowTest, TheCargoInfoFollowsThePairOfParties)
{
    window->SetCargoMode(1);
    window->SetParty(0, CTradeWindow::KIND_TOWN, town->GetHandle().GetValue());
    window->SetParty(1, CTradeWindow::KIND_KONTOR, office->GetHandle().GetValue());
    auto* sailorsBg = CBaseControl::FindDrawable("HDC_MatrosenInfo_Bg");
    auto* pos3 = CBaseControl::FindDrawable("HDC_MsgPos_03");
    NVelLib::CPoint a, b;
    sailorsBg->Pos(a);
    pos3->Pos(b);
    // Only the height is compared: the box moves to the line of a marker drawable, HDC_MsgPos_03
    // for a town with an office and HDC_MsgPos_01 for a town with a convoy.
    EXPECT_EQ(a.y, b.y);
    EXPECT_TRUE(sailorsBg->IsVisible());
    // An office takes neither sailors nor settlers, so the controls of rows 6 and 7 are hidden,
    // not merely disabled.
    EXPECT_FALSE(window->GetRow(1, 6).right->IsVisible());
    EXPECT_FALSE(window->GetRow(1, 7).item->IsVisible());
    // Town and convoy: rows 6 and 7 and the boxes at positions 01 and 02.
    window->ClearParties();
    window->SetParty(0, CTradeWindow::KIND_TOWN, town->GetHandle().GetValue());
    window->SetParty(1, CTradeWindow::KIND_CONVOY, convoy->GetHandle().GetValue());
    // The same box must have moved up to another marker, which shows that the layout is redone
    // when the pair changes.
    CBaseControl::FindDrawable("HDC_MsgPos_01")->Pos(b);
    sailorsBg->Pos(a);
    EXPECT_EQ(a.y, b.y);
    EXPECT_TRUE(window->GetRow(1, 6).item->IsVisible());
    EXPECT_TRUE(CBaseControl::FindDrawable("HDC_KonvoiTxt")->IsVisible());
    EXPECT_TRUE(CBaseControl::FindDrawable("HDC_MatrosenTxt_00")->IsVisible());
    // Office and convoy: no town, no boxes, no prices on the slider.
    window->ClearParties();
    window->SetParty(0, CTradeWindow::KIND_KONTOR, office->GetHandle().GetValue());
    window->SetParty(1, CTradeWindow::KIND_CONVOY, convoy->GetHandle().GetValue());
    // The sailors' box and text belong to the town and vanish with it, while the convoy's text
    // stays.
    EXPECT_FALSE(sailorsBg->IsVisible());
    EXPECT_FALSE(CBaseControl::FindDrawable("HDC_MatrosenTxt_00")->IsVisible());
    EXPECT_TRUE(CBaseControl::FindDrawable("HDC_KonvoiTxt")->IsVisible());
}

TEST_F(TradeWindowTest, OfficeTransfersCarryNoPricesAndTheirOwnCodes)
{
    office->AddBarrels(4, 30);
    window->ClearParties();
    window->SetParty(0, CTradeWindow::KIND_KONTOR, office->GetHandle().GetValue());
    window->SetParty(1, CTradeWindow::KIND_CONVOY, convoy->GetHandle().GetValue());
    window->SetUnits(10);
    const CTradeWindow::Row& row = window->GetRow(0, 4);
    // Goods moved between the player's own office and convoy cost nothing, so the arrows carry no
    // price.
    EXPECT_EQ(ButtonText(row.left), u"");
    EXPECT_EQ(ButtonText(row.right), u"");
    row.right->sig_clicked.emit();
    EXPECT_EQ(convoy->Goods[4], 10);
    // Code 26 is the way from the office to the convoy and 25 the way back.
    EXPECT_EQ(g_events.back(), (SMenuEvent{26, 0, 1, 4, 10}));
    row.left->sig_clicked.emit();
    EXPECT_EQ(convoy->Goods[4], 0);
    EXPECT_EQ(g_events.back(), (SMenuEvent{25, 0, 1, 4, 10}));
    // Town and office: purchase into the office (23), sale from it (24).
    window->ClearParties();
    window->SetParty(0, CTradeWindow::KIND_TOWN, town->GetHandle().GetValue());
    window->SetParty(1, CTradeWindow::KIND_KONTOR, office->GetHandle().GetValue());
    window->GetRow(0, 4).right->sig_clicked.emit();
    EXPECT_EQ(g_events.back(), (SMenuEvent{23, 0, 1, 4, 10}));
    // The office began with 30 barrels, gave ten and got them back, and has now bought ten: 40.
    EXPECT_EQ(office->GetGoods().GetBarrels(4), 40);
}

// Every good moves between an office and a convoy and between the town and an office, rows 6-18
// as well as 0-5; only the cargo page keeps sailors and settlers away from the office.
TEST_F(TradeWindowTest, EveryGoodMovesBetweenAnOfficeAndAConvoyOrTheTown)
{
    // A sample from both ends and the middle of the list, with 5 and 6 on either side of the point
    // where the cargo page's rows change to sailors.
    for (const int good : {0, 5, 6, 7, 12, 18}) {
        office->AddBarrels(std::uint8_t(good), 30);
        window->ClearParties();
        window->SetParty(0, CTradeWindow::KIND_KONTOR, office->GetHandle().GetValue());
        window->SetParty(1, CTradeWindow::KIND_CONVOY, convoy->GetHandle().GetValue());
        window->SetUnits(1);
        const std::int16_t held = convoy->Goods[good];
        // Counted in units, which are finer than barrels, so a loss of less than a barrel would
        // show as well.
        const std::int32_t stored = office->GetGoods().GetUnits(std::uint8_t(good));
        window->GetRow(0, good).right->sig_clicked.emit();
        EXPECT_GT(convoy->Goods[good], held) << "office to convoy, good " << good;
        EXPECT_LT(office->GetGoods().GetUnits(std::uint8_t(good)), stored) << good;
        // The way back must restore both sides exactly, so the office again holds stored units
        // when the sale to the town is checked below.
        window->GetRow(0, good).left->sig_clicked.emit();
        EXPECT_EQ(convoy->Goods[good], held) << "convoy to office, good " << good;
        EXPECT_EQ(office->GetGoods().GetUnits(std::uint8_t(good)), stored) << good;

        window->ClearParties();
        window->SetParty(0, CTradeWindow::KIND_TOWN, town->GetHandle().GetValue());
        window->SetParty(1, CTradeWindow::KIND_KONTOR, office->GetHandle().GetValue());
        window->GetRow(0, good).left->sig_clicked.emit();
        EXPECT_LT(office->GetGoods().GetUnits(std::uint8_t(good)), stored) << "office to town, good " << good;
    }
    // The cargo page: the office takes no sailors and no settlers.
    window->ClearParties();
    // The convoy stands on the left here, so the right arrow of the sailors' row points at the
    // office.
    window->SetParty(0, CTradeWindow::KIND_CONVOY, convoy->GetHandle().GetValue());
    window->SetParty(1, CTradeWindow::KIND_KONTOR, office->GetHandle().GetValue());
    window->SetCargoMode(1);
    const auto crew = convoy->Crew;
    window->GetRow(1, CTradeWindow::ROW_SAILORS).right->sig_clicked.emit();
    EXPECT_EQ(convoy->Crew, crew);
}

TEST_F(TradeWindowTest, ThePartyBoxesShowTheLoadAndTheOfficesStoreRoundedUp)
{
    convoy->Goods[2] = 30;
    // The load is a field of its own and doesn't follow from writing Goods directly, so it is set
    // to match.
    convoy->Load = 30;
    // The whole store comes to 41 barrels and one unit, and the begun barrel counts in full.
    office->AddUnits(3, 40 * FASS + 1, 0);
    office->AddUnits(5, FASS, 0);
    // With fixedStorage at 0 the box shows the capacity of the link as a number; once it is 1,
    // further down, a text takes the number's place.
    office->GetLink().fixedStorage = 0;
    office->GetLink().warehouses = 2;
    window->ClearParties();
    window->SetParty(0, CTradeWindow::KIND_KONTOR, office->GetHandle().GetValue());
    window->SetParty(1, CTradeWindow::KIND_CONVOY, convoy->GetHandle().GetValue());
    auto* left = dynamic_cast<NVelLib::CTextBoxEx*>(CBaseControl::FindDrawable("HDF_AddInfo_Left"));
    ASSERT_NE(left, nullptr);
    // 40 barrels and a unit, and a barrel: 42 barrels begun.
    EXPECT_EQ(left->Text(),
              FillText("IDTM_FORMAT_RELATION", {u"42", NumberGroupedText(office->GetLink().GetCapacity())}) +
                  InTextSymbol(0));
    // 30 is the load set above and 400 the capacity the convoy got in SetUp.
    EXPECT_EQ(FieldText(CBaseControl::FindDrawable("HDF_AddInfo_Right")), FormatRelation(30, 400) + InTextSymbol(0));
    office->GetLink().fixedStorage = 1;
    window->Update();
    EXPECT_EQ(left->Text(), FillText("IDTM_FORMAT_RELATION", {u"42", LoadText("IDTM_LEER")}) + InTextSymbol(0));
    // The average value of the office's stock stands on the left.
    EXPECT_EQ(window->GetRow(0, 3).leftAvg, office->GetRoundedGoodsValue(3));
}

TEST_F(TradeWindowTest, AScarceGoodColoursTheTownsFieldOnly)
{
    town->GetGoods().SetBarrels(7, 0);
    // The test depends on the town counting as short of this good, so it stops here if an empty
    // stock doesn't bring that about.
    ASSERT_TRUE(town->IsShort(7));
    TownAndConvoy();
    const CTradeWindow::Row& row = window->GetRow(0, 7);
    // If both colours were the same, the two checks below would hold whichever one the window
    // used.
    EXPECT_NE(window->ScarceColour(), window->NormalColour());
    EXPECT_EQ(dynamic_cast<NVelLib::CTextBox*>(row.leftField)->Colour(0), window->ScarceColour());
    EXPECT_EQ(dynamic_cast<NVelLib::CTextBox*>(row.rightField)->Colour(0), window->NormalColour());
}

TEST_F(TradeWindowTest, AnUnresolvedPartyStaysEmptyAndAVanishedOneIsNoLongerRead)
{
    // The handle value belongs to no convoy, and the party must then stay empty instead of keeping
    // a handle that can't be resolved.
    window->SetParty(1, CTradeWindow::KIND_CONVOY, 0x2ffff);
    EXPECT_EQ(window->GetParty(1).kind, CTradeWindow::KIND_NONE);
    TownAndConvoy();
    EXPECT_EQ(window->GetPartyHandle(1, CTradeWindow::KIND_CONVOY), convoy->GetHandle().GetValue());
    // Asking for a kind the party doesn't have gives 0, so a convoy's handle is never taken for a
    // town's.
    EXPECT_EQ(window->GetPartyHandle(1, CTradeWindow::KIND_TOWN), 0u);
    // From here on the convoy pointer must not be used. The window still holds the handle and has
    // to notice in Update() that it no longer resolves.
    g_Convoys.Free(convoy->GetHandle());
    window->Update();
    EXPECT_EQ(window->GetParty(1).kind, CTradeWindow::KIND_NONE);
    window->GetRow(0, 3).right->sig_clicked.emit();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(TradeWindowTest, AMissingRequiredControlIsNamed)
{
    window->Destroy();
    delete window;
    // Tells TearDown that there is no window left to destroy.
    window = nullptr;
    // The slider kit stays after a window; gone, the next window loads it again.
    if (NVelLib::CDrawable* kit = CBaseControl::FindDrawable("SLIDER_BUILD_KIT"))
        kit->Destroy();
    h.Frame();
    // The demo's goods screen without one control, served before the demo data.
    struct SCase {
        const char* file;
        const char* line;
        const char* name;
    };
    // The trailing blank in the search text keeps a longer name that begins the same way from
    // matching; the name itself is what the error message must contain.
    const SCase cases[] = {
        {"HANDELSFENSTER", "HDF_AddInfo_Left ", "HDF_AddInfo_Left"},
        {"HANDELSFENSTER", "HDF_BtnRechts_04 ", "HDF_BtnRechts_04"},
        {"HANDELSFENSTER", "HDF_Ware_19 ", "HDF_Ware_19"},
        {"HANDELSFENSTER_CARGO", "HDC_MiniIcon_A2 ", "HDC_MiniIcon_A2"},
        {"HANDELSFENSTER_CARGO", "HDC_MatrosenTxt_01 ", "HDC_MatrosenTxt_01"},
        {"SLIDER_BUILD_KIT", "SBK_Slider_Tmpl ", "SBK_Slider_Tmpl"},
    };
    for (const SCase& c : cases) {
        std::ifstream in(std::string(TM2_SOURCE_DIR) + "/data/screens/" + c.file + ".txt");
        std::string text, line;
        // Copies the manifest line by line and leaves out the one that declares the control, so
        // nothing else on the screen changes.
        while (std::getline(in, line))
            if (line.find(c.line) == std::string::npos)
                text += line + "\n";
        NTestSupport::CTempFolder folder{"trade_missing"};
        folder.Write(std::string("scripts/") + c.file + "_800x600.screen",
                     NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(text, c.file)));
        NVelLib::CArchiveManager mgr;
        ASSERT_TRUE(mgr.AddArchive(TM2_GAMEDATA_DIR));
        ASSERT_TRUE(mgr.AddArchive(folder.Path().c_str()));
        NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
        // The manager is local to the pass, so the global pointer is put back before the pass
        // ends. The changed screen's archive is added after the demo data.
        NVelLib::g_pArchiveMgr = &mgr;
        NVelLib::CDrawable* host = NVelLib::g_pDrawableFab->CreateTypeRaw("CDrawable", "MissingHost", nullptr);
        host->Create();
        // Each pass builds its window on a host of its own, so whatever a failed Create() left
        // under it goes with the host.
        const std::string thrown = NTestSupport::ThrownByCreate<CTradeWindow>(host);
        host->Destroy();
        h.Frame();
        NVelLib::g_pArchiveMgr = previous;
        // The message must name the control that was left out, which shows that Create() failed on
        // that one and not on another.
        EXPECT_NE(thrown.find(std::string("Could not load drawable: '") + c.name + "'"), std::string::npos)
            << c.name << ": " << thrown;
    }
}

}  // namespace
