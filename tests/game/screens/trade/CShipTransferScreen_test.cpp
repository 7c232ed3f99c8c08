// The ship transfer screen on the demo data's screens: the player's convoys and harbour ships of a
// demo town, dragged with the mouse through the window harness or moved by the screen's own
// operations, the questions answered in the town menu's message boxes.
#include "screens/trade/CShipTransferScreen.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CConvoyGoods.h"

#include "game/screens/trade/TransferFixture.h"

#include "Win32Window.h"

#include <memory>

namespace {

// Moves ships between two convoys, or between a harbour and a convoy, by mouse messages through
// Drag or directly through MoveShip. It then compares the screen's columns with the ships the
// convoys really hold. Questions appear as message boxes in the world's menu, so Open hands the
// menu over before Create, and a test answers them there and lets a frame pass. A close request
// only sets closeAsked, unless a test connects a callback of its own. Handles are kept wherever a
// convoy may be dissolved, as a reference to it would then dangle.
struct ShipTransfer : NTransferTest::CTransferWorld {
    std::unique_ptr<CShipTransferScreen> screen;
    bool closeAsked = false;

    void TearDown() override
    {
        // The check covers tests that have already dropped the screen, as the last one does from
        // inside a callback.
        if (screen)
            screen->Destroy();
        screen.reset();
        NTransferTest::CTransferWorld::TearDown();
    }
    CShipTransferScreen& Open(std::int32_t mode)
    {
        h.Frame();
        screen = std::make_unique<CShipTransferScreen>();
        screen->SetGameMenu(&menu);
        screen->SetMode(mode);
        screen->Create(parent);
        screen->ConnectCloseRequest([this] { closeAsked = true; });
        screen->Show(true);
        return *screen;
    }
    CShipTransferScreen& OpenConvoys(CKonvoi& left, CKonvoi& right, std::int32_t mode)
    {
        CShipTransferScreen& s = Open(mode);
        // The parties can be given after Create, as here, or before it, as the test of missing
        // controls does; the columns are filled either way.
        s.SetConvoys(left.GetHandle(), right.GetHandle());
        h.Frame();
        return s;
    }
    static std::size_t Count(const CShipTransferScreen& s, bool right) { return s.Column(right).size(); }
    // Presses the left button on the ship's entry, moves to the point and lets go.
    void Drag(CShipTransferScreen& s, CSchiffHandle ship, NVelLib::CPoint to)
    {
        // The ship may stand in either column, so both are searched.
        const CShipTransferScreen::Entry* e = nullptr;
        for (bool right : {false, true})
            for (const auto& x : s.Column(right))
                if (x->ship == ship)
                    e = x.get();
        // A fatal assertion leaves only this function, and only because it returns void; the
        // calling test goes on.
        ASSERT_NE(e, nullptr);
        NVelLib::CPoint at;
        e->symbol->AbsPos(at);
        h.Frame(1000);  // no double click with an earlier press
        h.Move(at.x + 5, at.y + 5);
        // Five pixels in from the symbol's corner, at the point the mouse has just moved to.
        h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x + 5, at.y + 5));
        // A stop halfway gives the screen a movement with the button held before the target is
        // reached, as a real drag would.
        h.Message(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((at.x + to.x) / 2, (at.y + to.y) / 2));
        h.Message(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        // No button is held any more in the message for the release, hence the 0. The release
        // decides where the ship goes.
        h.Message(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        h.Frame();
    }
    static NVelLib::CPoint Inside(NVelLib::CDrawable* target)
    {
        NVelLib::CPoint at;
        target->AbsPos(at);
        // Absolute coordinates, since the mouse messages are given in them too; the target must be
        // larger than 20 by 300 for this to hit it.
        return NVelLib::CPoint(at.x + 20, at.y + 300);
    }
};

}  // namespace

TEST_F(ShipTransfer, ADropOnTheOtherColumnMovesTheShipAndOnItsOwnOrNowhereSnapsBack)
{
    CKonvoi& left = PlayerConvoy(towns[0], 3);
    // A ship of type 5 waits on the right, so that the order after the move can be checked.
    CKonvoi& right = PlayerConvoy(towns[0], 1, 5);
    CShipTransferScreen& s = OpenConvoys(left, right, CShipTransferScreen::MODE_CONVOYS);
    ASSERT_EQ(Count(s, false), 3u);
    ASSERT_EQ(Count(s, true), 1u);
    EXPECT_FALSE(s.CreateControl("STF_UNITS_ALL", "CIconButton")->IsVisible());
    EXPECT_FALSE(s.CreateControl("STF_UNITS_100", "CButton")->IsEnabled());
    // A copy of the handle, because the convoy's list of ships changes when the ship leaves.
    const CSchiffHandle ship = left.Ships[0];
    NVelLib::CPoint before;
    // The place of the first entry before any drag, against which the return is measured.
    s.Column(false).front()->drawable->Pos(before);
    // Its own column and outside both: back to its place.
    for (const NVelLib::CPoint p : {Inside(s.Target(false)), NVelLib::CPoint(5, 5)}) {
        Drag(s, ship, p);
        EXPECT_EQ(Count(s, false), 3u);
        EXPECT_TRUE(left.HoldsShip(ship));
        NVelLib::CPoint now;
        s.Column(false).front()->drawable->Pos(now);
        EXPECT_EQ(now.x, before.x);
        EXPECT_EQ(now.y, before.y);
        // No drag may be left open, or the next round would start with a ship already held.
        EXPECT_TRUE(s.DraggedShip().IsEmpty());
    }
    Drag(s, ship, Inside(s.Target(true)));
    EXPECT_TRUE(right.HoldsShip(ship));
    EXPECT_EQ(Count(s, false), 2u);
    EXPECT_EQ(Count(s, true), 2u);
    // The right column is sorted by descending type: the type 5 ship first.
    EXPECT_EQ(s.Column(true).front()->ship, right.Ships[0]);
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
}

TEST_F(ShipTransfer, ADropOnATenShipConvoyShowsTheFullMessageAndMovesNothing)
{
    CKonvoi& left = PlayerConvoy(towns[0], 2);
    CKonvoi& right = PlayerConvoy(towns[0], 10);
    ASSERT_EQ(right.ShipCount, 10);
    CShipTransferScreen& s = OpenConvoys(left, right, CShipTransferScreen::MODE_CONVOYS);
    const CSchiffHandle ship = left.Ships[0];
    // Ten ships are the most a convoy takes. The refusal is a message with a single button, and
    // neither the convoys nor the columns change.
    Drag(s, ship, Inside(s.Target(true)));
    EXPECT_EQ(BoxText(), LoadText("IDTM_MSG_KONVOI_FULL"));
    EXPECT_EQ(ButtonCount(), 1u);
    EXPECT_TRUE(left.HoldsShip(ship));
    EXPECT_EQ(Count(s, false), 2u);
    EXPECT_EQ(Count(s, true), 10u);
    EXPECT_TRUE(Answer("IDTM_OK"));
    h.Frame();
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
    // Nine ships take one more.
    right.ReleaseShipToTown(right.Ships[9]);
    ASSERT_EQ(right.ShipCount, 9);
    s.Update();
    ASSERT_EQ(Count(s, true), 9u);
    // The answered message must no longer count as open.
    EXPECT_EQ(s.OpenQuestion(), nullptr);
    Drag(s, ship, Inside(s.Target(true)));
    EXPECT_TRUE(right.HoldsShip(ship));
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
}

TEST_F(ShipTransfer, TheLastShipOfAConvoyIsAskedForAndYesDissolvesItAndCloses)
{
    CKonvoi& left = PlayerConvoy(towns[0], 1);
    CKonvoi& right = PlayerConvoy(towns[0], 2);
    CConvoyGoods(left).AddGoods(2, 10);
    // Handles are taken now, because left refers to a convoy that will no longer exist after the
    // second answer.
    const CConvoyHandle gone = left.GetHandle();
    const CSchiffHandle ship = left.Ships[0];
    CShipTransferScreen& s = OpenConvoys(left, right, CShipTransferScreen::MODE_CONVOYS);
    // The first flag gives the direction, true meaning to the right. The ship is the only one in
    // its convoy, so nothing moves until the question is answered.
    s.MoveShip(ship, true, true, true);
    EXPECT_EQ(BoxText(), LoadText("IDTM_MSG_DISPAND_KONVOI"));
    EXPECT_EQ(ButtonCount(), 2u);
    ASSERT_TRUE(Answer("IDTM_NEIN"));
    h.Frame();
    EXPECT_TRUE(left.HoldsShip(ship));
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
    EXPECT_FALSE(closeAsked);
    // The earlier no is not remembered: the same move asks again.
    s.MoveShip(ship, true, true, true);
    ASSERT_TRUE(Answer("IDTM_JA"));
    h.Frame();
    EXPECT_TRUE(right.HoldsShip(ship));
    EXPECT_EQ(gone.Resolve(), nullptr) << "the emptied convoy is dissolved";
    // The ten units loaded into the left convoy must not vanish with it.
    EXPECT_EQ(right.Goods[2], 10) << "its cargo goes to the other";
    EXPECT_TRUE(closeAsked);
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
}

TEST_F(ShipTransfer, TheHarbourStacksLikeShipsOnceItHoldsMoreThanTen)
{
    CKonvoi& convoy = PlayerConvoy(towns[0], 1);
    // 12 laid-up ships of the player: 7 of type 2, 5 of type 4; one of another owner.
    for (int i = 0; i < 7; ++i)
        CreateSchiff(towns[0], player, 2);
    for (int i = 0; i < 5; ++i)
        CreateSchiff(towns[0], player, 4);
    // Owned by another trader or by nobody, depending on the world, but not by the player, so the
    // harbour list must leave it out: 13 ships are created and 12 are expected.
    CreateSchiff(towns[0], traders.empty() ? CHaendlerHandle() : traders[0], 4);
    CShipTransferScreen& s = Open(CShipTransferScreen::MODE_HARBOUR);
    s.SetHarbour(towns[0], convoy.GetHandle());
    h.Frame();
    ASSERT_EQ(s.HarbourShips().size(), 12u);
    EXPECT_EQ(g_Ships.Get(s.HarbourShips().front())->GetShipType(), 4) << "descending type";
    EXPECT_EQ(Text(s.CreateControl("STF_Titel_Left", "CTextBox")), LoadText("IDTM_STF_HAFEN"));
    const auto& harbour = s.Column(false);
    ASSERT_EQ(harbour.size(), 12u);
    // The stack size is on each stack's first entry: the five ships of type 4 take places 0 to 4,
    // so the seven of type 2 begin at place 5.
    EXPECT_EQ(harbour[0]->stack, 5);
    EXPECT_EQ(harbour[5]->stack, 7);
    EXPECT_TRUE(harbour[0]->count->IsVisible());
    EXPECT_EQ(Text(harbour[0]->count), u"5");
    // Only the first entry of a stack shows the number; the others lie hidden under it at the same
    // place, as the positions below confirm.
    EXPECT_FALSE(harbour[1]->count->IsVisible());
    NVelLib::CPoint top, under;
    harbour[0]->drawable->Pos(top);
    harbour[3]->drawable->Pos(under);
    EXPECT_EQ(top.x, under.x);
    EXPECT_EQ(top.y, under.y);
    // Ten ships or fewer do not stack.
    s.MoveShip(harbour[0]->ship, true, false, true);
    s.MoveShip(s.Column(false)[0]->ship, true, false, true);
    ASSERT_EQ(s.Column(false).size(), 10u);
    for (const auto& e : s.Column(false))
        EXPECT_EQ(e->stack, 1);
    // The convoy's own ship and the two that were moved.
    EXPECT_EQ(convoy.ShipCount, 3);
}

TEST_F(ShipTransfer, TheConvoysLastShipGoesToTheHarbourOnlyWithAnEmptyHold)
{
    CKonvoi& convoy = PlayerConvoy(towns[0], 1);
    CreateSchiff(towns[0], player, 2);
    const CConvoyHandle handle = convoy.GetHandle();
    const CSchiffHandle last = convoy.Ships[0];
    CConvoyGoods(convoy).AddGoods(1, 5);
    CShipTransferScreen& s = Open(CShipTransferScreen::MODE_HARBOUR);
    s.SetHarbour(towns[0], handle);
    // Going left means to the harbour here. There is no other convoy to take over the five units,
    // so the move is refused with a plain message and not offered as a question.
    s.MoveShip(last, false, true, true);
    EXPECT_EQ(BoxText(), LoadText("IDTM_MSG_NO_DISPAND_KONVOI_HARBOUR"));
    EXPECT_EQ(ButtonCount(), 1u);
    ASSERT_TRUE(Answer("IDTM_OK"));
    h.Frame();
    EXPECT_TRUE(convoy.HoldsShip(last));
    // With the hold empty the same move becomes a question that can be answered with yes.
    CConvoyGoods(convoy).RemoveGoods(1, 5);
    s.MoveShip(last, false, true, true);
    EXPECT_EQ(BoxText(), LoadText("IDTM_MSG_DISPAND_KONVOI_HARBOUR"));
    ASSERT_TRUE(Answer("IDTM_JA"));
    h.Frame();
    EXPECT_EQ(handle.Resolve(), nullptr);
    // The convoy is gone but its ship is not: it lies in the town like the other harbour ships.
    EXPECT_EQ(g_Ships.Get(last)->GetState(), std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_TRUE(closeAsked);
    // The town menu's next check finds the convoy gone.
    closeAsked = false;
    // The handle no longer resolves, which counts as not being together and asks for the close a
    // second time.
    s.CheckConvoysTogether();
    EXPECT_TRUE(closeAsked);
}

TEST_F(ShipTransfer, TheLootKeepsThePlayersLastShipAndEverythingRightFillsUpToTen)
{
    CKonvoi* boarded = AddComputerTrader(towns[0]);
    ASSERT_NE(boarded, nullptr);
    // Nine more beside the one the trader's convoy starts with make a full convoy of ten.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(boarded->AddShip(CreateSchiff(towns[0], boarded->GetOwnerTrader(), 3)));
    ASSERT_EQ(boarded->ShipCount, 10);
    CKonvoi& mine = PlayerConvoy(towns[0], 1);
    CShipTransferScreen& s = OpenConvoys(*boarded, mine, CShipTransferScreen::MODE_LOOT);
    EXPECT_EQ(Text(s.CreateControl("STF_Titel_Left", "CTextBox")), LoadText("IDTM_STF_GEENTERT"));
    EXPECT_TRUE(s.AllButton()->IsVisible());
    // In the loot the last ship is refused silently, without the question that two convoys would
    // bring up.
    s.MoveShip(mine.Ships[0], false, true, true);
    EXPECT_EQ(mine.ShipCount, 1) << "the player's last ship stays";
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
    // The player's convoy has one ship and room for nine, so nine of the ten boarded ships come
    // over and one stays behind.
    s.AllButton()->sig_clicked.emit();
    EXPECT_EQ(mine.ShipCount, 10);
    EXPECT_EQ(Count(s, true), 10u);
    EXPECT_EQ(Count(s, false), 1u);
    EXPECT_EQ(g_Ships.Get(mine.Ships[9])->GetOwner(), player) << "a boarded ship becomes the player's";
    // As on the goods screen, the loot is not closed by this check.
    s.CheckConvoysTogether();
    EXPECT_FALSE(closeAsked);
}

TEST_F(ShipTransfer, EntriesShowHealthCannonsAndCrewOfTheirShipType)
{
    CKonvoi& left = PlayerConvoy(towns[0], 1, 6);
    CKonvoi& right = PlayerConvoy(towns[0], 1);
    CSchiff& ship = *g_Ships.Get(left.Ships[0]);
    // Half the hull, so that the bar's width differs from both a full and an empty one.
    ship.SetHull(ship.GetMaxHull() / 2);
    CShipTransferScreen& s = OpenConvoys(left, right, CShipTransferScreen::MODE_CONVOYS);
    const CShipTransferScreen::Entry& e = *s.Column(false).front();
    int w = 0, hgt = 0;
    e.bars[0]->Size(w, hgt);
    // Scaled to 99, not 100, and cut to a whole number: a hull of 50 out of 100 gives 49.5, so 49,
    // and an undamaged ship reaches 99.
    const int health = int(double(ship.GetHull()) * 99.0 / ship.GetMaxHull());
    // Cut a second time as a share of the bar's full width: 49 on a bar of 60 gives 2940 / 100 =
    // 29.
    EXPECT_EQ(e.bars[0]->width, std::uint32_t(health * w / 100));
    EXPECT_EQ(e.symbol->AnimationRecord(), "scripts\\Tm2_SchiffsTyp_06.anim");
    EXPECT_EQ(e.symbol->HoverCursor(), CShipTransferScreen::DRAG_CURSOR);
    // A single ship is a stack of one and shows no number.
    EXPECT_FALSE(e.count->IsVisible());
}

TEST_F(ShipTransfer, AMissingOrMistypedControlOrEntryScreenIsNamed)
{
    CKonvoi& left = PlayerConvoy(towns[0], 1);
    CKonvoi& right = PlayerConvoy(towns[0], 1);
    const std::string lookup = "?::CreateControl : Could not load drawable: '";
    // The empty pair of texts stands for a missing screen file, and the last row changes nothing
    // and expects no error. The TRANSFER_SCHIFF rows concern the screen that each ship's entry is
    // built from.
    const struct {
        SScreenEdit edit;
        std::string error;
    } cases[] = {
        {{"SCHIFFSTRANSFER", "CDrawable STF_Target_Right", "CDrawable STF_Target_R"}, lookup + "STF_Target_Right'"},
        {{"SCHIFFSTRANSFER", "CIconButton STF_UNITS_ALL", "CButton STF_UNITS_ALL"}, lookup + "STF_UNITS_ALL'"},
        {{"SCHIFFSTRANSFER", "CTextBox STF_Titel_Left", "CTextBoxEx STF_Titel_Left"}, lookup + "STF_Titel_Left'"},
        {{"TRANSFER_SCHIFF", "TSF_ProgressBar_02", "TSF_ProgressBar_2"}, lookup + "TSF_ProgressBar_02'"},
        {{"TRANSFER_SCHIFF", "CTextBox TSF_Count", "CTextBoxEx TSF_Count"}, lookup + "TSF_Count'"},
        {{"TRANSFER_SCHIFF", "", ""}, "Could not screenfile: 'TRANSFER_SCHIFF_800x600.screen'"},
        {{"SCHIFFSTRANSFER", "CDrawable STF_Target_Left", "CDrawable STF_Target_Left"}, ""},
    };
    ExpectEachThrows({"SCHIFFSTRANSFER", "TRANSFER_SCHIFF"}, cases, [&] {
        CShipTransferScreen s;
        s.SetGameMenu(&menu);
        s.SetMode(CShipTransferScreen::MODE_CONVOYS);
        // Set before Create, so that the ships' entries are built inside it and the errors of
        // their screen come out of the same call.
        s.SetConvoys(left.GetHandle(), right.GetHandle());
        try {
            s.Create(parent);
        } catch (...) {
            // Removes the half-built screen from the parent before the next case, then passes the
            // same exception on.
            s.Destroy();
            throw;
        }
        // Reached only when nothing threw: the unchanged screens must give the left convoy's one
        // ship an entry.
        EXPECT_EQ(s.Column(false).size(), 1u);
        s.Destroy();
    });
}

TEST_F(ShipTransfer, TheOwnerMayDeleteTheScreenFromTheCloseRequestOfTheYesAnswer)
{
    CKonvoi& left = PlayerConvoy(towns[0], 1);
    CKonvoi& right = PlayerConvoy(towns[0], 1);
    const CSchiffHandle ship = left.Ships[0];
    CShipTransferScreen& s = OpenConvoys(left, right, CShipTransferScreen::MODE_CONVOYS);
    // The callback deletes the screen while the screen's own code is still running the answer, so
    // nothing after the request may touch its members.
    s.ConnectCloseRequest([this] {
        screen->Destroy();
        screen.reset();
    });
    s.MoveShip(ship, true, true, true);
    // From here on s refers to a deleted object; the checks below use the owning pointer, the
    // convoy and the menu.
    ASSERT_TRUE(Answer("IDTM_JA"));
    EXPECT_EQ(screen, nullptr);
    // The frames after the deletion would bring out anything still pointing at the screen, such as
    // its message box in the menu.
    h.Frame();
    EXPECT_TRUE(right.HoldsShip(ship));
    EXPECT_EQ(menu.MessageBoxCount(), 0u);
    h.Frame();
}
