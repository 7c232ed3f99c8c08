// The goods transfer screen on the demo data's screens: two of the player's convoys of real ships
// in a demo town, a boarded convoy, and a town's store; the convoys' own cargo operations move.
#include "screens/trade/CGoodsTransferScreen.h"

#include "Frontend2D/Drawables/CExRadioButtonGroup.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CTransferSlider.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"

#include "game/screens/trade/TransferFixture.h"

#include <memory>

namespace {

// Opens the screen over two convoys, or a town and a convoy, moves goods and cargo with the
// screen's own button, slider and key handlers, and compares the convoys' holds with the texts of
// the lines. The parties and the mode are set first, then come Create, Show and SetPage, which
// Build does in that order. The units per click live outside the screen and outlast it, so tests
// that depend on them set them themselves. A close request only sets closeAsked; the screen stays
// until a test or TearDown destroys it.
struct GoodsTransfer : NTransferTest::CTransferWorld {
    std::unique_ptr<CGoodsTransferScreen> screen;
    bool closeAsked = false;

    void TearDown() override
    {
        // A test may have reset the screen itself, hence the check. The screen goes before the
        // world's own TearDown, because it stands on the world's parent and convoys.
        if (screen)
            screen->Destroy();
        screen.reset();
        NTransferTest::CTransferWorld::TearDown();
    }
    CGoodsTransferScreen& Open(CKonvoi& left, CKonvoi& right, std::int32_t mode, std::int32_t page)
    {
        // The assignment deletes an earlier screen object without calling Destroy, so a test that
        // opens several calls Destroy on the old one first.
        screen = std::make_unique<CGoodsTransferScreen>();
        screen->SetConvoys(left.GetHandle(), right.GetHandle());
        return Build(mode, page);
    }
    CGoodsTransferScreen& OpenTown(CStadtHandle town, CKonvoi& right, std::int32_t page)
    {
        screen = std::make_unique<CGoodsTransferScreen>();
        screen->SetTownAndConvoy(town, right.GetHandle());
        return Build(CGoodsTransferScreen::MODE_TRANSFER, page);
    }
    CGoodsTransferScreen& Build(std::int32_t mode, std::int32_t page)
    {
        h.Frame();  // a screen destroyed before is gone
        screen->mode = mode;
        screen->Create(parent);
        screen->ConnectCloseRequest([this] { closeAsked = true; });
        screen->Show(true);
        // Comes last: it fills the lines for the page, and some controls, such as the WTF_x10
        // texts, are looked up only here.
        screen->SetPage(page);
        h.Frame();
        return *screen;
    }
    // The ids in the order of the shown lines, so that comparisons check the order as well as the
    // content.
    std::vector<std::int32_t> Lines() const
    {
        std::vector<std::int32_t> ids;
        for (const CScrollListEntry* e : screen->Entries())
            ids.push_back(e->id);
        return ids;
    }
    std::u16string LineText(std::int32_t item, const char* part) { return Text(screen->FindEntryControl(item, part)); }
};

}  // namespace

TEST_F(GoodsTransfer, TheLootWorksInTensAndLeavingGivesBackAUnitsChoiceOf100)
{
    // Units before opening, while open and after Destroy. In the first row 100 becomes 10 for the
    // loot and returns to 100 on leaving; 10 and 1 pass through unchanged.
    const struct {
        std::int32_t mode, before, during, after;
        int members;
    } cases[] = {
        {CGoodsTransferScreen::MODE_LOOT, 100, 10, 100, 2},
        {CGoodsTransferScreen::MODE_LOOT, 10, 10, 10, 2},
        {CGoodsTransferScreen::MODE_LOOT, 1, 1, 1, 2},
        {CGoodsTransferScreen::MODE_TRANSFER, 100, 100, 100, 3},
    };
    CKonvoi& left = PlayerConvoy(towns[0], 1);
    CKonvoi& right = PlayerConvoy(towns[0], 1);
    for (const auto& c : cases) {
        // Set before opening, since the screen takes its starting units from this shared value.
        CTradeWindow::UnitsPerClick() = c.before;
        CGoodsTransferScreen& s = Open(left, right, c.mode, CGoodsTransferScreen::PAGE_GOODS);
        EXPECT_EQ(CTradeWindow::UnitsPerClick(), c.during) << c.mode << " " << c.before;
        // In the loot the 100 button is hidden and not counted, which leaves two members; the
        // button for everything is shown but adds none.
        EXPECT_EQ(s.UnitsGroup().Count(), c.members);
        const bool loot = c.mode == CGoodsTransferScreen::MODE_LOOT;
        EXPECT_EQ(s.CreateControl("WTF_UNITS_ALL", "CIconButton")->IsVisible(), loot);
        EXPECT_EQ(s.CreateControl("WTF_UNITS_100", "CButton")->IsVisible(), !loot);
        // The units hot key's 100 becomes 10 where no 100 button is.
        s.SetUnits(100);
        EXPECT_EQ(CTradeWindow::UnitsPerClick(), loot ? 10 : 100);
        // Puts back the value from before the hot key. The first row still leaves with 100, so
        // SetUnits keeps the memory; the third leaves with 1, so asking for 100 by hot key does
        // not create one.
        s.SetUnits(c.during);
        s.Destroy();
        EXPECT_EQ(CTradeWindow::UnitsPerClick(), c.after) << c.mode << " " << c.before;
        screen.reset();
    }
    // Choosing a units button during the loot clears the memory.
    CTradeWindow::UnitsPerClick() = 100;
    // The units were 100 on opening, so the screen now remembers them and would restore them on
    // Destroy.
    CGoodsTransferScreen& s = Open(left, right, CGoodsTransferScreen::MODE_LOOT, CGoodsTransferScreen::PAGE_GOODS);
    ASSERT_TRUE(s.UnitsWere100());
    // A button is the player's own choice, unlike SetUnits above: the first one selects 1, and
    // that 1 must survive Destroy in place of the remembered 100.
    s.OnUnitsButton(0);
    EXPECT_FALSE(s.UnitsWere100());
    s.Destroy();
    EXPECT_EQ(CTradeWindow::UnitsPerClick(), 1);
}

TEST_F(GoodsTransfer, GoodsMoveByTheUnitsWithoutMoneyAndTheLinesShowBothConvoys)
{
    CKonvoi& left = PlayerConvoy(towns[0], 2);
    CKonvoi& right = PlayerConvoy(towns[0], 1);
    CConvoyGoods(left).AddGoods(3, 25);
    CConvoyGoods(right).AddGoods(7, 4);
    const std::int64_t gold = g_Traders.Get(player)->GetAccount().GetBalance();
    CGoodsTransferScreen& s = Open(left, right, CGoodsTransferScreen::MODE_TRANSFER, CGoodsTransferScreen::PAGE_GOODS);
    EXPECT_EQ(Lines(), (std::vector<std::int32_t>{3, 7})) << "the goods either convoy holds, in order";
    EXPECT_EQ(LineText(3, "WTL_MengenFeld_Links_Tmpl"), u"25");
    EXPECT_EQ(LineText(7, "WTL_MengenFeld_Rechts_Tmpl"), u"4");
    s.SetUnits(10);
    // Ten of the 25 go over, leaving 15; both the holds and the line's text must follow at once.
    s.OnBtnRight(3);
    EXPECT_EQ(left.Goods[3], 15);
    EXPECT_EQ(right.Goods[3], 10);
    EXPECT_EQ(LineText(3, "WTL_MengenFeld_Rechts_Tmpl"), u"10");
    s.OnBtnLeft(7);  // 10 asked, 4 there
    EXPECT_EQ(left.Goods[7], 4);
    EXPECT_EQ(right.Goods[7], 0);
    EXPECT_EQ(g_Traders.Get(player)->GetAccount().GetBalance(), gold) << "no money changes hands";
    // The convoys' load and room above their columns.
    EXPECT_EQ(right.Load, 10u);
    // Both boxes are built by the same text from their own convoy's load and capacity, so a mix-up
    // of the sides would show.
    for (const auto& [box, k] : {std::pair{"WTF_AddInfo_Right", &right}, std::pair{"WTF_AddInfo_Left", &left}})
        EXPECT_EQ(
            Text(s.CreateControl(box, "CTextBoxEx")),
            FillText("IDTM_WTF_CAPA", {NumberGroupedText(k->Load), NumberGroupedText(k->Capacity), InTextSymbol(0)}));
    EXPECT_TRUE(s.HasGoods(2));
    EXPECT_TRUE(s.HasGoods(1));
    // This empties the right convoy while the left still holds goods 3 and 7: the question with 2
    // turns false, the one with 0 stays true.
    CConvoyGoods(right).RemoveGoods(3, 10);
    EXPECT_FALSE(s.HasGoods(2));
    EXPECT_TRUE(s.HasGoods(0));
}

TEST_F(GoodsTransfer, EverythingToTheRightMovesEachLineWithTheLargestCount)
{
    CKonvoi& boarded = PlayerConvoy(towns[0], 3);
    CKonvoi& mine = PlayerConvoy(towns[0], 1);
    CConvoyGoods(boarded).AddGoods(1, 30);
    // Fills what is left of the boarded convoy's hold after the 30 of good 1, so that good 5 is
    // more than one ship can take.
    CConvoyGoods(boarded).AddGoods(5, std::int16_t(CConvoyGoods(boarded).GetFreeSpace()));
    CConvoyGoods(boarded).AddEquipment(2, 400);
    const std::int32_t held = boarded.Goods[5];
    CGoodsTransferScreen& s = Open(boarded, mine, CGoodsTransferScreen::MODE_LOOT, CGoodsTransferScreen::PAGE_GOODS);
    // Read before anything moves, as the expected amounts are worked out from it.
    const std::int32_t room = CConvoyGoods(mine).GetFreeSpace();
    // Makes sure the case is the intended one: after the 30 of good 1, good 5 must exceed the
    // remaining room, or nothing would be cut short.
    ASSERT_GT(held, room - 30);
    // The lines are worked through in order: good 1 moves whole, then good 5 gets the room - 30
    // that is left, and the rest stays aboard the boarded convoy.
    s.OnAllButton();
    EXPECT_EQ(mine.Goods[1], 30);
    EXPECT_EQ(mine.Goods[5], room - 30) << "as much as the right convoy takes";
    EXPECT_EQ(boarded.Goods[5], held - (room - 30));
    // On the cargo page each line moves with 3276 clicks: shot by 32760 pieces.
    CConvoyGoods(mine).RemoveGoods(5, 32767);
    s.SetPage(CGoodsTransferScreen::PAGE_CARGO);
    // The cargo page has an order of its own, not ascending like the goods page, and lists kinds
    // to which this test added nothing.
    EXPECT_EQ(Lines(), (std::vector<std::int32_t>{5, 2, 4, 3, 0, 1, 6, 19}));
    // 3276 is the largest count whose tenfold still fits a signed 16 bit amount: 32760 fits, while
    // 3277 clicks would give 32770, above 32767.
    s.OnAllButton();
    EXPECT_EQ(CConvoyGoods(mine).GetEquipment(2), 400);
    EXPECT_EQ(boarded.Arms[2], 0);
}

TEST_F(GoodsTransfer, ShotIsShownAndMovedInTens)
{
    CKonvoi& left = PlayerConvoy(towns[0], 2);
    CKonvoi& right = PlayerConvoy(towns[0], 2);
    CConvoyGoods(left).AddEquipment(3, 259);
    CGoodsTransferScreen& s = Open(left, right, CGoodsTransferScreen::MODE_TRANSFER, CGoodsTransferScreen::PAGE_CARGO);
    // 259 pieces are shown as 259 / 10 = 25; the odd 9 are not shown but stay in the hold.
    EXPECT_EQ(LineText(3, "WTL_MengenFeld_Links_Tmpl"), u"25");
    // The signs for the factor of ten belong to the cargo page alone, as the check after the
    // change of page confirms.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(s.CreateControl("WTF_x10_" + std::to_string(i), "CTextBox")->IsVisible());
    s.SetUnits(10);
    s.OnBtnRight(3);
    EXPECT_EQ(right.Arms[3], 100) << "one click of 10 moves 100 pieces";
    EXPECT_EQ(LineText(3, "WTL_MengenFeld_Rechts_Tmpl"), u"10");
    s.SetPage(CGoodsTransferScreen::PAGE_GOODS);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(s.CreateControl("WTF_x10_" + std::to_string(i), "CTextBox")->IsVisible());
}

TEST_F(GoodsTransfer, TheSliderReleasedAtAMaximumMovesItUnrounded)
{
    CKonvoi& left = PlayerConvoy(towns[0], 2);
    CKonvoi& right = PlayerConvoy(towns[0], 2);
    // With 61 held, a release at 59 is rounded to 60, but one at 61 moves all 61, and 62 is cut to
    // the 61 there are. With 30 held, 29 stays 29, so the rounding does not touch every amount.
    const struct {
        std::int32_t held, released, moved;
    } cases[] = {{61, 61, 61}, {61, 60, 60}, {61, 59, 60}, {61, 62, 61}, {30, 29, 29}};
    for (const auto& c : cases) {
        // Both sides are emptied first, because the amount on the right is compared directly with
        // what this one release moved.
        CConvoyGoods(left).RemoveGoods(4, 32767);
        CConvoyGoods(right).RemoveGoods(4, 32767);
        CConvoyGoods(left).AddGoods(4, std::int16_t(c.held));
        CGoodsTransferScreen& s =
            Open(left, right, CGoodsTransferScreen::MODE_TRANSFER, CGoodsTransferScreen::PAGE_GOODS);
        // Pressing the line selects the good and opens the slider, whose right maximum is the
        // whole amount held on the left.
        s.OnItemPressed(4);
        ASSERT_TRUE(s.Slider()->IsVisible());
        EXPECT_EQ(s.Slider()->RightMax(), std::uint32_t(c.held));
        EXPECT_FALSE(s.CursorShown()) << "the cursor is hidden while the slider holds it";
        s.OnSliderRight(c.released);
        EXPECT_EQ(right.Goods[4], c.moved) << c.held << " " << c.released;
        // The release ends the selection: -1 stands for no item, the slider hides and the cursor
        // comes back.
        EXPECT_EQ(s.SelectedItem(), -1);
        EXPECT_FALSE(s.Slider()->IsVisible());
        EXPECT_TRUE(s.CursorShown());
        s.Destroy();
        screen.reset();
    }
}

TEST_F(GoodsTransfer, ATownStoreHasNoSailorsOrSettlersAndTradesOnlyWithAConvoyLyingInThePlayersTown)
{
    CStadt& town = *g_Towns.Get(towns[0]);
    CKonvoi& convoy = PlayerConvoy(towns[0], 2);
    // Stock and money are read before the screen opens; the later checks are differences from
    // these values.
    const std::int16_t stock = town.GetGoods().GetBarrels(0);
    const std::int64_t gold = g_Traders.Get(player)->GetAccount().GetBalance();
    CGoodsTransferScreen& s = OpenTown(towns[0], convoy, CGoodsTransferScreen::PAGE_CARGO);
    // The same order as between two convoys, without the last two lines, 6 and 19, which a town's
    // store does not have.
    EXPECT_EQ(Lines(), (std::vector<std::int32_t>{5, 2, 4, 3, 0, 1}));
    EXPECT_TRUE(s.CreateControl("WTF_Left_Stadt", "CStatic")->IsVisible());
    EXPECT_FALSE(s.CreateControl("WTF_AddInfo_Left", "CTextBoxEx")->IsVisible()) << "a town has no load";
    s.SetPage(CGoodsTransferScreen::PAGE_GOODS);
    // Not the player's town: nothing moves.
    s.OnBtnRight(0);
    EXPECT_EQ(convoy.Goods[0], 0);
    // The flag is added to the others while the screen is open. The next click already moves
    // goods, so the town is asked at each move and not just on opening.
    town.SetFlags(town.GetFlags() | TOWN_PLAYER_TOWN);
    s.SetUnits(10);
    s.OnBtnRight(0);
    EXPECT_EQ(convoy.Goods[0], 10);
    EXPECT_EQ(town.GetGoods().GetBarrels(0), stock - 10);
    s.OnBtnLeft(0);
    EXPECT_EQ(convoy.Goods[0], 0);
    EXPECT_EQ(g_Traders.Get(player)->GetAccount().GetBalance(), gold) << "without money";
    // A convoy that has left the town neither trades nor keeps the screen open.
    convoy.Town = towns[1];
    s.OnBtnRight(0);
    EXPECT_EQ(convoy.Goods[0], 0);
    // The check sends a close request through the connected callback; it does not destroy the
    // screen itself.
    s.CheckConvoysTogether();
    EXPECT_TRUE(closeAsked);
}

TEST_F(GoodsTransfer, TwoConvoysThatPartCloseTheScreen)
{
    CKonvoi& left = PlayerConvoy(towns[0], 1);
    CKonvoi& right = PlayerConvoy(towns[0], 1);
    CGoodsTransferScreen& s = Open(left, right, CGoodsTransferScreen::MODE_TRANSFER, CGoodsTransferScreen::PAGE_GOODS);
    // Both lie in the same town, so the first check must stay silent; otherwise the request after
    // the parting would prove nothing.
    s.CheckConvoysTogether();
    EXPECT_FALSE(closeAsked);
    right.Town = towns[1];
    s.CheckConvoysTogether();
    EXPECT_TRUE(closeAsked);
    // The loot is never closed so.
    closeAsked = false;
    s.Destroy();
    // The convoys still lie in different towns, the very state that closed the transfer a moment
    // ago.
    Open(left, right, CGoodsTransferScreen::MODE_LOOT, CGoodsTransferScreen::PAGE_GOODS).CheckConvoysTogether();
    EXPECT_FALSE(closeAsked);
}

TEST_F(GoodsTransfer, ACaptainUnfitForAnActiveRouteDisablesTheExchange)
{
    CKonvoi& left = PlayerConvoy(towns[0], 1);
    CKonvoi& right = PlayerConvoy(towns[0], 1);
    ASSERT_NE(CreateConvoyCaptain(left.GetHandle()), nullptr);
    ASSERT_NE(CreateConvoyCaptain(right.GetHandle()), nullptr);
    CCaptain& rc = *right.GetCaptain();
    // 2 + 1 + 1 = 4, just enough experience for the route that the right convoy gets below.
    rc.Navigation = 2;
    rc.Barter = 1;
    rc.Combat = 1;
    CAutoTradeRoute& route = *right.GetAutoTradeRoute();
    // The route needs its stops before the restart; the assertion after it makes sure that it
    // really runs, as without an active route the case would not arise.
    route.AddStop(towns[0]);
    route.AddStop(towns[1]);
    route.Restart(1, 0);
    ASSERT_TRUE(right.HasActiveAutoTrade());
    // The left captain's skills at the edge of experience: 3 is unfit, 4 fits.
    const struct {
        std::uint8_t navigation, barter, combat;
        bool enabled;
    } cases[] = {{1, 1, 1, false}, {3, 0, 0, false}, {2, 1, 1, true}, {0, 0, 4, true}};
    for (const auto& c : cases) {
        // The skills are written before the screen opens, since the button's state is read right
        // after opening.
        CCaptain& lc = *left.GetCaptain();
        lc.Navigation = c.navigation;
        lc.Barter = c.barter;
        lc.Combat = c.combat;
        CGoodsTransferScreen& s =
            Open(left, right, CGoodsTransferScreen::MODE_TRANSFER, CGoodsTransferScreen::PAGE_CARGO);
        ASSERT_NE(s.CaptainPanel(), nullptr);
        EXPECT_TRUE(s.CaptainPanel()->IsVisible());
        auto* exchange = s.CreateControl<CIconButton>("WTL_Kapi_Tausch", "CIconButton");
        EXPECT_EQ(exchange->IsEnabled(), c.enabled) << int(c.navigation + c.barter + c.combat);
        EXPECT_EQ(exchange->IconId(0), 28);
        s.Destroy();
        screen.reset();
    }
    // The exchange swaps the captains and writes them again.
    const CCaptainHandle a = left.Captain, b = right.Captain;
    CGoodsTransferScreen& s = Open(left, right, CGoodsTransferScreen::MODE_TRANSFER, CGoodsTransferScreen::PAGE_CARGO);
    // Emits the click signal directly, without the mouse, so the test covers the handler and not
    // the hit on the button.
    s.CreateControl<CIconButton>("WTL_Kapi_Tausch", "CIconButton")->sig_clicked.emit();
    EXPECT_EQ(left.Captain, b);
    EXPECT_EQ(right.Captain, a);
    // Read again from the left convoy, which now holds the other captain; his name must stand in
    // the left text.
    const CCaptain& now = *left.GetCaptain();
    EXPECT_NE(Text(s.CreateControl("WTL_Kapi_Links", "CTextBoxEx")).find(FormatCaptainName(now.GetHandle(), false)),
              std::u16string::npos);
    // The goods page and a boarded convoy show no captains.
    s.SetPage(CGoodsTransferScreen::PAGE_GOODS);
    EXPECT_FALSE(s.CaptainPanel()->IsVisible());
}

TEST_F(GoodsTransfer, AnotherOwnersConvoyShowsNoShipBoxesAndAPartyThatWentListsNothing)
{
    CKonvoi* boarded = AddComputerTrader(towns[0]);
    ASSERT_NE(boarded, nullptr);
    CKonvoi& mine = PlayerConvoy(towns[0], 1);
    CGoodsTransferScreen& s = Open(*boarded, mine, CGoodsTransferScreen::MODE_LOOT, CGoodsTransferScreen::PAGE_CARGO);
    // The texts for the player's own convoy on the right stay visible, and the ones for the other
    // owner's convoy on the left are hidden.
    EXPECT_TRUE(s.CreateControl("WTF_mc_txt_0", "CTextBox")->IsVisible());
    EXPECT_FALSE(s.CreateControl("WTF_mc_txt_2", "CTextBox")->IsVisible());
    // There is no panel at all here, not just a hidden one, although the cargo page is open.
    EXPECT_EQ(s.CaptainPanel(), nullptr);
    EXPECT_EQ(Text(s.CreateControl("WTF_Titel_Left", "CTextBox")), LoadText("IDTM_STF_GEENTERT"));
    EXPECT_EQ(Text(s.CreateControl("WTF_mc_txt_0", "CTextBox")), NumberGroupedText(mine.BattleGunPlaces));
    // The right convoy goes while the screen is open. The screen holds a handle that no longer
    // resolves, and the reference mine must not be used from here on.
    DestroyKonvoi(mine.GetHandle());
    s.SetPage(CGoodsTransferScreen::PAGE_GOODS);
    EXPECT_TRUE(Lines().empty());
    s.MoveRight(0, 10);  // nothing to move to
}

TEST_F(GoodsTransfer, AMissingOrMistypedControlOrCaptainScreenIsNamed)
{
    CKonvoi& left = PlayerConvoy(towns[0], 1);
    CKonvoi& right = PlayerConvoy(towns[0], 1);
    // Both convoys need a captain, or the captain screen's errors among the cases below would not
    // be reached.
    ASSERT_NE(CreateConvoyCaptain(left.GetHandle()), nullptr);
    ASSERT_NE(CreateConvoyCaptain(right.GetHandle()), nullptr);
    const std::string lookup = "?::CreateControl : Could not load drawable: '";
    // Each edit names a screen, the text to find and its replacement. Two empty texts stand for a
    // missing screen file. The last row replaces a text by itself and expects no error, which
    // shows that the unchanged screens open.
    const struct {
        SScreenEdit edit;
        std::string error;
    } cases[] = {
        {{"WARENTRANSFER", "CSlider WTF_Scrollbar", "CSlider WTF_Scrollbars"}, lookup + "WTF_Scrollbar'"},
        {{"WARENTRANSFER", "CIconButton WTF_UNITS_ALL", "CButton WTF_UNITS_ALL"}, lookup + "WTF_UNITS_ALL'"},
        {{"WARENTRANSFER", "CTextBoxEx WTF_AddInfo_Left", "CTextBox WTF_AddInfo_Left"}, lookup + "WTF_AddInfo_Left'"},
        {{"WARENTRANSFER", "CTextBox WTF_ms_txt_3", "CTextBoxEx WTF_ms_txt_3"}, lookup + "WTF_ms_txt_3'"},
        // Looked up when the page is set.
        {{"WARENTRANSFER", "CTextBox WTF_x10_2", "CTextBox WTF_x10_22"}, lookup + "WTF_x10_2'"},
        {{"WARENTRANSFER", "CDrawable WTF_KapiPosider", "CDrawable WTF_KapiPos"}, lookup + "WTF_KapiPosider'"},
        {{"KAPITAEN_TRANSFER", "CIconButton WTL_Kapi_Tausch", "CButton WTL_Kapi_Tausch"}, lookup + "WTL_Kapi_Tausch'"},
        {{"KAPITAEN_TRANSFER", "", ""}, "Could not screenfile: 'KAPITAEN_TRANSFER_800x600.screen'"},
        {{"WARENTRANSFER_LINE", "", ""}, "Could not screenfile: 'WARENTRANSFER_LINE_800x600.screen'"},
        {{"WARENTRANSFER", "CStatic WTF_Right_Konvoi", "CStatic WTF_Right_Konvoi"}, ""},
    };
    ExpectEachThrows({"WARENTRANSFER", "WARENTRANSFER_LINE", "KAPITAEN_TRANSFER"}, cases, [&] {
        CGoodsTransferScreen s;
        s.SetConvoys(left.GetHandle(), right.GetHandle());
        s.mode = CGoodsTransferScreen::MODE_TRANSFER;
        try {
            s.Create(parent);
            s.Show(true);
            // Part of the guarded steps, because the WTF_x10 controls are looked up only when a
            // page is set; Create alone would let that case pass.
            s.SetPage(CGoodsTransferScreen::PAGE_CARGO);
        } catch (...) {
            // What was built before the failure is taken down before the next case builds on the
            // same parent. The bare throw passes on the same exception for its text to be
            // compared.
            s.Destroy();
            throw;
        }
        s.Destroy();
    });
}
