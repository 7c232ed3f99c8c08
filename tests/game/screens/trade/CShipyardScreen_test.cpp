// The shipyard's page on the demo data's screens: the ships the yard offers and a purchase at the
// price, the repair of the player's convoys and ships with the money checked when the button is
// pressed, and the renaming of a convoy.
#include "screens/trade/CShipyardScreen.h"

#include "TransferFixture.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "screens/ingame/GameMenuEvents.h"

#include "Drawables/CEditBox.h"

namespace {

// Fixture for the tests below. It adds a finished shipyard in towns[0] to the transfer world and
// writes every menu event down as a "m,s,o,a,b" string in events. The screen isn't built in SetUp:
// a test first places its ships and convoys and then calls Open, so that the page's lists are made
// from them.
struct Shipyard : NTransferTest::CTransferWorld {
    std::unique_ptr<CShipyardScreen> screen;
    std::vector<std::string> events;
    sigc::connection recording;

    void SetUp() override
    {
        NTransferTest::CTransferWorld::SetUp();
        CBattleConst::Load();
        Town().SetFlags(TOWN_SHIPYARD_PLACED | TOWN_SHIPYARD_FINISHED);
        // The handler captures this, so the connection is kept in recording and cut in TearDown;
        // otherwise the signal would go on calling into a destroyed fixture.
        recording = NGameMenuEvents::Raised().connect(
            [this](std::uint32_t m, std::uint32_t s, std::uint32_t o, std::int32_t a, std::int32_t b) {
                events.push_back(std::to_string(m) + "," + std::to_string(s) + "," + std::to_string(o) + "," +
                                 std::to_string(a) + "," + std::to_string(b));
            });
    }
    void TearDown() override
    {
        // Recording stops first, so nothing raised while the screen closes reaches events. The
        // screen goes next, because its parent and town belong to the base fixture, which is torn
        // down last.
        recording.disconnect();
        // The pointer is null in a test that never calls Open, such as the last one, which builds
        // its own screens.
        if (screen)
            screen->Destroy();
        screen.reset();
        CBattleConst::Reset();
        NTransferTest::CTransferWorld::TearDown();
    }
    CStadt& Town() { return *towns[0].Resolve(); }
    CHaendler& Player() { return *g_Traders.Get(player); }
    // Replaces the balance with exactly m instead of adding to it, which lets the tests stand
    // precisely on a price limit.
    void Money(std::int32_t m) { Player().GetAccount().Init(m, 1); }
    // The town is set before Create and the mode after Show, with a frame before and after. Call
    // it once per test: TearDown destroys only the screen held last.
    CShipyardScreen& Open(std::int32_t mode)
    {
        h.Frame();
        screen = std::make_unique<CShipyardScreen>();
        screen->SetTown(towns[0]);
        screen->Create(parent);
        screen->Show(true);
        screen->SetMode(mode);
        h.Frame();
        return *screen;
    }
    // Creates the ship with neither town nor owner and then puts it in the yard's town; the empty
    // owner is what a purchase later fills. The local h is the ship's handle and hides the harness
    // of that name.
    CSchiffHandle ForSale(std::uint8_t type, bool damaged = false)
    {
        const CSchiffHandle h = CreateSchiff(CStadtHandle(), CHaendlerHandle(), type);
        CSchiff& s = *h.Resolve();
        s.SetTown(towns[0]);
        if (damaged)
            s.SetHull(s.GetMaxHull() / 2);
        return h;
    }
    static bool Enabled(const char* name) { return CBaseControl::FindDrawable(name)->IsEnabled(); }
    static std::u16string Shown(const char* name) { return Text(CBaseControl::FindDrawable(name)); }
    // Gives 255 when nothing is selected or the index lies past the list. The sign is tested
    // before the cast, since -1 as std::size_t would be a huge index.
    std::uint8_t SelectedType() const
    {
        const std::int32_t i = screen->GetSelected();
        return i >= 0 && std::size_t(i) < screen->ShipList().size()
                   ? screen->ShipList()[std::size_t(i)].Resolve()->GetShipType()
                   : 255;
    }
};

}  // namespace

TEST_F(Shipyard, TheYardOffersEachSoundTypeOnceAndSellsTheHighestAboveItsPrice)
{
    // Two ships of type 3 make one entry. With the damaged type 5 left out, the four ships give a
    // list of two: type 3 at index 0 and type 7 after it.
    ForSale(3);
    ForSale(3);
    ForSale(5, true);  // not whole: not offered
    const CSchiffHandle korvette = ForSale(7);
    CShipyardScreen& s = Open(CShipyardScreen::MODE_BUY);
    ASSERT_EQ(s.ShipList().size(), 2u);
    EXPECT_EQ(s.ShipList()[0].Resolve()->GetShipType(), 3);
    EXPECT_EQ(SelectedType(), 7);  // the highest type first
    EXPECT_EQ(Shown("WFT_SchiffName"), FormatShipType(7));
    EXPECT_EQ(Shown("WKI_Txt_01"), FormatNumber(CBattleConst::Type(7).guns, true));
    EXPECT_EQ(Shown("WKI_Txt_03"), FormatNumber(CBattleConst::Type(7).fass * 2, true));
    const std::int32_t price = Town().GetShipBuyPrice(korvette, player);
    // A price of 0 would make the two limits below, price and price + 1, say nothing about the
    // rule.
    ASSERT_GT(price, 0);
    std::u16string grouped;
    FormatNumberGrouped(grouped, price);
    EXPECT_EQ(Shown("WKI_Txt_09"), grouped);

    // The price exactly: the button is off and a click buys nothing.
    Money(price);
    // Money() changes the account without telling the screen, so Update() is needed before the
    // button's state is read.
    s.Update();
    EXPECT_FALSE(Enabled("WFT_ActionBtn"));
    // OnAction() is called directly and so goes past the disabled button: the handler itself has
    // to refuse.
    s.OnAction();
    EXPECT_TRUE(korvette.Resolve()->GetOwner().IsEmpty());
    EXPECT_EQ(Player().GetAccount().GetBalance(), price);
    EXPECT_FALSE(s.TextPageShown());

    // One above: the ship is the player's, in the harbour, paid, reported and told to the missions.
    Money(price + 1);
    // A purchase must leave at least 1 behind: with a price of 5000, a balance of 5000 buys
    // nothing and 5001 buys the ship and leaves 1.
    s.Update();
    EXPECT_TRUE(Enabled("WFT_ActionBtn"));
    s.OnAction();
    const CSchiff& bought = *korvette.Resolve();
    EXPECT_EQ(bought.GetOwner(), player);
    EXPECT_EQ(bought.GetState(), std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_EQ(bought.GetTownOrConvoyPos(), towns[0]);
    EXPECT_EQ(Player().GetAccount().GetBalance(), 1);
    EXPECT_TRUE(s.TextPageShown());
    EXPECT_EQ(Text(CBaseControl::FindDrawable("WTI_Text")), LoadText("IDTM_WTI_SCHIFF_KAUFEN"));
    ASSERT_FALSE(events.empty());
    // In the recorded order this is code 20, submenu 0, opened 1, then the handle values of the
    // ship and of the town.
    EXPECT_EQ(events.back(),
              "20,0,1," + std::to_string(korvette.GetValue()) + "," + std::to_string(towns[0].GetValue()));
    // Stepping closes the report; the yard now offers the other type only.
    s.OnNext();
    EXPECT_FALSE(s.TextPageShown());
    ASSERT_EQ(s.ShipList().size(), 1u);
    EXPECT_EQ(SelectedType(), 3);
}

TEST_F(Shipyard, APurchaseTheTraderRefusesIsNeitherReportedNorToldToTheMissions)
{
    const CSchiffHandle ship = ForSale(7);
    CShipyardScreen& s = Open(CShipyardScreen::MODE_BUY);
    ASSERT_EQ(SelectedType(), 7);
    // The yard sold the ship elsewhere after the list was made.
    Town().GetPlaceLists().ShipsForSale.Remove(ship);
    // The ship was taken from the town's sale list only. It still exists, and the page still has
    // it selected, so OnAction() works on an outdated entry.
    const std::int32_t before = Player().GetAccount().GetBalance();
    s.OnAction();
    EXPECT_TRUE(ship.Resolve()->GetOwner().IsEmpty());
    EXPECT_EQ(Player().GetAccount().GetBalance(), before);
    EXPECT_FALSE(s.TextPageShown());
    // The list is empty as a whole: neither opening the page nor the refused purchase raises any
    // event.
    EXPECT_TRUE(events.empty());
    // An empty yard says so.
    EXPECT_TRUE(s.ShipList().empty());
    // No Update() is called here, so the refused purchase itself must have renewed the list and
    // brought up the message.
    EXPECT_TRUE(CBaseControl::FindDrawable("WFT_Msg")->IsVisible());
    EXPECT_EQ(Shown("WFT_Msg"), LoadText("IDTM_WFT_MSG_NO_BUY"));
}

TEST_F(Shipyard, RepairStepsFromTheConvoysToTheShipsAndChecksTheMoneyWhenPressed)
{
    CKonvoi& convoy = PlayerConvoy(towns[0], 2);
    CSchiff& lead = *convoy.Ships[0].Resolve();
    lead.SetHull(lead.GetMaxHull() / 2);
    // The hull was changed on the ship directly, so the convoy's derived values have to be
    // recomputed to take in the damage.
    convoy.UpdateDerived();
    const CSchiffHandle loose = CreateSchiff(towns[0], player, 5);
    CSchiff& ship = *loose.Resolve();
    ship.SetHull(ship.GetMaxHull() / 4);
    CreateSchiff(towns[0], player, 2);  // whole: nothing to repair
    std::uint32_t cost = 0, ticks = 0, days = 0;
    // The cost and the days are compared with the page further down; the ticks are only needed for
    // the call.
    ASSERT_TRUE(CConvoyRepair::CalcShipRepairCost(ship, cost, ticks, days));
    ASSERT_GT(cost, 0u);

    CShipyardScreen& s = Open(CShipyardScreen::MODE_REPAIR);
    // Part 0 is the convoys and part 1 the ships. The page starts on the first convoy.
    ASSERT_EQ(s.ConvoyList().size(), 1u);
    ASSERT_EQ(s.ShipList().size(), 1u);
    EXPECT_EQ(s.GetRepairPart(), 0);
    EXPECT_EQ(s.GetSelected(), 0);
    // Next from the last convoy is the first ship, next from the last ship the first convoy, and
    // previous goes back the same way; the page shows the one chosen, which the button repairs.
    const std::u16string convoyName = Shown("WFT_SchiffName");
    // With one convoy and one ship the steps run, as part and index, from (0,0) to (1,0), back to
    // (0,0), and with previous to (1,0) again.
    s.OnNext();
    EXPECT_EQ(s.GetRepairPart(), 1);
    EXPECT_EQ(Shown("WFT_SchiffName"), FormatShipType(ship.GetShipType()));
    s.OnNext();
    EXPECT_EQ(s.GetRepairPart(), 0);
    EXPECT_EQ(Shown("WFT_SchiffName"), convoyName);
    s.OnPrevious();
    EXPECT_EQ(s.GetRepairPart(), 1);
    EXPECT_EQ(s.GetSelected(), 0);
    EXPECT_EQ(Shown("WFT_SchiffName"), FormatShipType(ship.GetShipType()));
    EXPECT_EQ(Shown("WRP_Txt_07"), FormatNumber(std::int32_t(cost), true));
    EXPECT_EQ(Shown("WRP_Txt_06"), FormatNumber(std::int32_t(days), true));

    // The cost exactly suffices; the money spent meanwhile is noticed when the button is pressed.
    Money(std::int32_t(cost));
    // Unlike a purchase, a repair may use up the last coin: a balance equal to the cost is enough
    // and ends at 0.
    s.Update();
    EXPECT_TRUE(Enabled("WFT_ActionBtn"));
    // There is no Update() after this, so the button still stands enabled from the earlier balance
    // and only the check inside OnAction() can stop the repair.
    Money(std::int32_t(cost) - 1);
    s.OnAction();
    EXPECT_EQ(ship.GetState(), std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_EQ(Player().GetAccount().GetBalance(), std::int32_t(cost) - 1);
    Money(std::int32_t(cost));
    s.OnAction();
    EXPECT_EQ(ship.GetState(), std::uint32_t(SHIPSTATE_TOWNREP));
    EXPECT_EQ(Player().GetAccount().GetBalance(), 0);
    EXPECT_TRUE(s.TextPageShown());
    EXPECT_EQ(Text(CBaseControl::FindDrawable("WTI_Text")), LoadText("IDTM_WTI_SCHIFF_REPARATUR"));
    // A ship under repair is listed no more; the convoy is repaired from its page.
    s.OnNext();
    // The only loose damaged ship is now in the yard, so the ship part is empty and the page falls
    // back to the convoys.
    s.Update();
    EXPECT_TRUE(s.ShipList().empty());
    EXPECT_EQ(s.GetRepairPart(), 0);
    std::uint32_t convoyCost = 0;
    Money(100000);  // a repair the owner cannot pay has no price
    ASSERT_TRUE(CConvoyRepair::CalcRepairCost(convoy, convoyCost, ticks, days));
    Money(std::int32_t(convoyCost));
    s.Update();
    s.OnAction();
    EXPECT_EQ(convoy.State, std::uint32_t(SHIPSTATE_TOWNREP));
    EXPECT_EQ(Player().GetAccount().GetBalance(), 0);
    EXPECT_EQ(Text(CBaseControl::FindDrawable("WTI_Text")), LoadText("IDTM_WTI_KONVOI_REPARATUR"));
}

TEST_F(Shipyard, ANewConvoyNameIsTrimmedAndOneAnotherConvoyBearsIsRefusedEvenOnEnter)
{
    CKonvoi& first = PlayerConvoy(towns[0], 1);
    CKonvoi& second = PlayerConvoy(towns[0], 1);
    second.NameIndex = g_Names.AddName(2, u"Seagull");
    CShipyardScreen& s = Open(CShipyardScreen::MODE_RENAME);
    ASSERT_EQ(s.ConvoyList().size(), 2u);
    // Select the first convoy.
    s.SelectConvoy(first.GetHandle());
    auto* box = dynamic_cast<NVelLib::CEditBox*>(CBaseControl::FindDrawable("WKR_RenameEdit"));
    ASSERT_NE(box, nullptr);
    // Looks the name up afresh through the convoy's handle at each call, so a rename shows at
    // once.
    const auto name = [](const CKonvoi& k) {
        std::u16string n;
        g_Names.FormatConvoyName(k.GetHandle(), n);
        return n;
    };
    const std::u16string before = name(first);
    // Typed text, the button's expected state and the name afterwards. Blanks trim to nothing; "
    // sEAGULL " trims to a name that equals "Seagull" when case is ignored; "Sea Swallow" is free.
    struct SCase {
        const char16_t* typed;
        bool enabled;
        const char16_t* after;  // null: unchanged
    };
    // The accepted name has to come last, because the refused cases compare with the name held
    // before the loop.
    for (const SCase& c : {SCase{u"   ", false, nullptr}, SCase{u" sEAGULL ", false, nullptr},
                           SCase{u"  Sea Swallow  ", true, u"Sea Swallow"}}) {
        box->Text(c.typed);
        s.OnRenameChanged();
        // The failure message shows the first three typed characters, so each case needs at least
        // three, and plain ASCII ones.
        EXPECT_EQ(Enabled("WFT_ActionBtn"), c.enabled) << std::string(c.typed, c.typed + 3);
        // Enter reaches this handler even while the button is off, so the refusal can't rest on
        // the button alone.
        s.OnRenameEnded();
        EXPECT_EQ(name(first), c.after ? std::u16string(c.after) : before);
    }
    EXPECT_EQ(name(second), u"Seagull");
    EXPECT_EQ(Shown("WFT_SchiffName"), u"Sea Swallow");
    // An accepted name also empties the edit box.
    EXPECT_TRUE(box->Text().empty());
}

TEST_F(Shipyard, AScreenWithoutAControlOrWithOneOfAnotherClassLeavesThePageEmpty)
{
    const std::vector<std::string> files = {"WERFT", "WERFT_KAUFEN_INFO", "WERFT_RENAME_INFO", "WERFT_REPAIR_INFO",
                                            "WERFT_TEXT_INFO"};
    // The first edit takes the button's name away, so the lookup finds nothing. The second keeps
    // the name but gives it another class, which a lookup by name alone wouldn't notice.
    const SScreenEdit edits[] = {{"WERFT", "CButton WFT_ActionBtn", "CButton WFT_OtherBtn"},
                                 {"WERFT_RENAME_INFO", "CEditBox WKR_RenameEdit", "CTextBox WKR_RenameEdit"},
                                 {"WERFT_TEXT_INFO", "", ""}};
    for (const SScreenEdit& edit : edits) {
        bool built = false;
        // The screen is local to the lambda, so each edit meets a fresh one. Create() must let no
        // exception out and must leave no root, and Destroy() must cope with such a screen.
        const std::string thrown = ThrownWith(files, edit, [&] {
            CShipyardScreen s;
            s.SetTown(towns[0]);
            s.Create(parent);
            built = s.GetRoot() != nullptr;
            s.Destroy();
        });
        EXPECT_EQ(thrown, "") << edit.to;
        EXPECT_FALSE(built) << edit.to;
    }
}
