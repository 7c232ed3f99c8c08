// The pages of the player's property and of the town's facts on the demo data's screens, opened
// through the town menu: the warehouse's stock and its buying and selling page writing the
// office's trade settings, the overview's demolition, the palace's renaming, the residence
// window's purchase and sale, and the town information and inhabitants dialogs.
#include "Simulation/Bookings.h"
#include "screens/townmenu/CGameMenu.h"

#include "screens/ingame/CGameScreen.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/trade/CPlayerPalaceScreen.h"
#include "screens/trade/CResidentialInfoPanel.h"
#include "screens/trade/CTownInfoDialog.h"

#include "Simulation/Towns/ProductionData.h"

#include "Drawables/CStatic.h"
#include "screens/trade/CTownInhabitantsInfo.h"
#include "screens/trade/CWarehouseManager.h"
#include "screens/trade/CWarehouseOverview.h"
#include "screens/trade/CWarehouseStock.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CTraderAccount.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"

#include "Src/CDrawable.h"
#include "Src/CTTipManager.h"
#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"

#include "support/DataFolder.h"
#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using NTestSupport::CEconomyTest;
using namespace NBuildings;

namespace {

struct PropertyPages : CEconomyTest {
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    NVelLib::CW32StringManager strings;
    NVelLib::CStringManager* previousStrings = NVelLib::g_pStringMgr;
    CGameMenu menu;
    CGameScreen screen;
    CHaendler* player = nullptr;
    CHaendler* rival = nullptr;
    CStadt* town = nullptr;

    void SetUp() override
    {
        CEconomyTest::SetUp();
        strings.AddScriptDir("scripts", true);
        NVelLib::g_pStringMgr = &strings;
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        CBattleConst::Load();
        player = &NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true);
        rival = &NTestSupport::NewTrader(2, 100000, true);
        town = &NewTown(1);
        menu.Videos().enabled = [] { return false; };
        menu.CreateInterfaceBar();
        ASSERT_NE(menu.GetInterfaceBar(), nullptr);
        screen.Init(&menu);
        screen.SetTown(town->GetHandle());
        SetGameScreen(&screen);
        h.Frame();
    }
    void TearDown() override
    {
        menu.Reset();
        screen.Shutdown();
        SetGameScreen(nullptr);
        h.Frame();
        CBattleConst::Reset();
        NVelLib::g_pStringMgr = previousStrings;
        SetPlayerHandle(CHaendlerHandle());
        CEconomyTest::TearDown();
    }
    CKontor& Office(CHaendler& trader, int warehouses)
    {
        CKontor& office = *g_Kontors.Get(CreateKontor(trader.GetHandle(), town->GetHandle()));
        office.GetLink().warehouses = std::uint16_t(warehouses);
        return office;
    }
    CHouse& Building(CKontor* office, std::uint8_t type, bool finished)
    {
        static std::uint8_t x = 20;
        CHouse& house =
            *town->GetHouseList().AddBuilding(office ? office->GetHandle() : CKontorHandle(), type, x, 60, 0, false);
        x = std::uint8_t(x + 6);
        house.SetState(std::uint8_t(finished ? house.GetState() | CHouse::STATE_COMPLETE
                                             : house.GetState() & ~CHouse::STATE_COMPLETE));
        return house;
    }
    template <class T>
    T* Page(std::int32_t key)
    {
        CTabControl* tabs = menu.BuildingTabWindow();
        if (tabs == nullptr)
            return nullptr;
        tabs->SelectTab(key);
        h.Frame();
        return dynamic_cast<T*>(tabs->GetTabPage(key));
    }
    template <class T>
    T* Control(const char* name)
    {
        return dynamic_cast<T*>(CBaseControl::FindDrawable(name));
    }
    std::u16string Text(const char* name) { return Control<NVelLib::CTextBox>(name)->Text(); }
    std::u16string TextEx(const char* name) { return Control<NVelLib::CTextBoxEx>(name)->Text(); }
    // The player types into a box: its text changes as the keys would change it.
    void Type(const char* name, const std::u16string& text)
    {
        auto* box = Control<NVelLib::CEditBox>(name);
        ASSERT_NE(box, nullptr) << name;
        box->Text(text);
        box->sig_text_changed.emit();
    }
};

}  // namespace

TEST_F(PropertyPages, TheBuyingPageWritesTheOfficesSettingsAndKeepsLimitsTheOfficeCanHold)
{
    CKontor& office = Office(*player, 1);
    office.AddBarrels(3, 5);
    player->EnsureInfo();
    player->SetGoodsMark(3, 1, 140);
    menu.OpenWarehouse(CObjectHandle());
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::WAREHOUSE));
    auto* manager = Page<CWarehouseManager>(0x9911);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Mode(), 1);
    // Without settings the boxes are empty and the good shows its stock instead.
    EXPECT_EQ(office.GetTradeSettings(), nullptr);
    EXPECT_TRUE(Control<NVelLib::CEditBox>("LWV_Edit_Fass_03")->Text().empty());
    EXPECT_TRUE(Control<NVelLib::CTextBoxEx>("LWV_InfoTxt1_03")->IsVisible());
    EXPECT_FALSE(Control<NVelLib::CEditBox>("LWV_Edit_Fass_03")->IsVisible());

    // The good's button on: settings made, barrels 0 and the price mark as the price limit.
    Control<NVelLib::CButton>("LWV_IcnBtn_03")->sig_toggled.emit(true);
    ASSERT_NE(office.GetTradeSettings(), nullptr);
    EXPECT_TRUE(office.IsTradeFlagSet(CKontor::MODE_BUY, 3));
    EXPECT_EQ(office.GetTradeSettings()[40 + 3], 0);
    EXPECT_EQ(office.GetTradeSettings()[60 + 3], 140);
    EXPECT_EQ(Control<NVelLib::CEditBox>("LWV_Edit_Gold_03")->Text(), u"140");
    EXPECT_TRUE(Control<NVelLib::CEditBox>("LWV_Edit_Fass_03")->IsVisible());
    EXPECT_FALSE(Control<NVelLib::CTextBoxEx>("LWV_InfoTxt1_03")->IsVisible());

    // Typing stores both limits of the row at once; a price typed is the player's mark.
    Type("LWV_Edit_Fass_03", u"125");
    EXPECT_EQ(office.GetTradeSettings()[40 + 3], 125);
    Type("LWV_Edit_Gold_03", u"90x");
    EXPECT_EQ(office.GetTradeSettings()[60 + 3], 90);
    EXPECT_EQ(player->GetGoodsMark(3, 1), 90);
    // A number beyond what the office keeps is held at the largest limit, and shows it.
    for (const auto& [typed, kept] :
         {std::pair<std::u16string, int>{u"32766", 32766}, {u"32767", 32767}, {u"32768", 32767}, {u"99999", 32767}}) {
        Type("LWV_Edit_Fass_03", typed);
        EXPECT_EQ(office.GetTradeSettings()[40 + 3], kept);
        EXPECT_EQ(Control<NVelLib::CEditBox>("LWV_Edit_Fass_03")->Text(), FormatNumber(kept, false));
    }

    // The selling page of the same page object shows the other side.
    auto* selling = Page<CWarehouseManager>(0x9900);
    ASSERT_EQ(selling, manager);
    EXPECT_EQ(manager->Mode(), 0);
    EXPECT_FALSE(office.IsTradeFlagSet(CKontor::MODE_SELL, 3));
    EXPECT_FALSE(Control<NVelLib::CEditBox>("LWV_Edit_Fass_03")->IsVisible());
    Control<NVelLib::CButton>("LVW_Mindesbestand")->sig_toggled.emit(true);
    EXPECT_EQ(office.GetSettingsFlags() & 2, 2);
    EXPECT_EQ(office.GetSettingsFlags() & 1, 0);
    // Off again: the bit goes, the limits stay.
    Page<CWarehouseManager>(0x9911);
    Control<NVelLib::CButton>("LWV_IcnBtn_03")->sig_toggled.emit(false);
    EXPECT_FALSE(office.IsTradeFlagSet(CKontor::MODE_BUY, 3));
    EXPECT_EQ(office.GetTradeSettings()[40 + 3], 32767);
    menu.CloseWindow(CGameMenu::WAREHOUSE);
    EXPECT_EQ(menu.BuildingTabWindow(), nullptr);
}

TEST_F(PropertyPages, TheStockPageShowsWholeBarrelsAndTheOverviewTheHoldings)
{
    CKontor& office = Office(*player, 2);
    office.AddBarrels(0, 7);
    office.AddUnits(1, FASS - 1, 0);
    office.GetLink().houses = 3;
    office.GetLink().tenants = 250;
    menu.OpenWarehouse(CObjectHandle());
    auto* overview = Page<CWarehouseOverview>(0x555b);
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(Text("LUE_IcnValue_00"), FormatNumber(2, true));
    EXPECT_EQ(Text("LUE_IcnValue_03"), FormatRelation(250, 360));
    EXPECT_EQ(TextEx("LUE_Kosten_02"), FormatGoldInText(150, false));
    EXPECT_EQ(TextEx("LUE_Kosten_03"), FormatGoldInText(250, false));
    EXPECT_TRUE(Control<NVelLib::CButton>("LUE_Destroy")->IsEnabled());
    auto* stock = Page<CWarehouseStock>(0x9999);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(TextEx("LWB_Fass_Gesamt_00"), FormatBarrels(7, false));
    // Less than a barrel shows nothing.
    EXPECT_TRUE(TextEx("LWB_Fass_Gesamt_01").empty());
    EXPECT_TRUE(TextEx("LWB_Fass_Aenderung00").empty());
}

TEST_F(PropertyPages, AWarehouseComesDownOnlyAfterYesAndNeverTheLastOne)
{
    CKontor& office = Office(*player, 0);
    CHouse& first = Building(&office, TYPE_WAREHOUSE, true);
    Building(&office, TYPE_WAREHOUSE, true);
    office.Recount();
    ASSERT_EQ(CWarehouseOverview::Warehouses(office), 2);
    // Another box stands already: the page's question never closes it.
    CGenericDialog* other = menu.ShowMessageBox(u"other", u"box", true);
    ASSERT_NE(other, nullptr);
    menu.OpenWarehouse(first.GetHandle());
    auto* overview = Page<CWarehouseOverview>(0x555b);
    ASSERT_NE(overview, nullptr);
    const std::size_t boxes = menu.MessageBoxCount();
    overview->OnDemolish(true);
    ASSERT_EQ(menu.MessageBoxCount(), boxes + 1);
    EXPECT_EQ(CWarehouseOverview::Warehouses(office), 2);
    overview->OnDemolish(false);
    EXPECT_EQ(CWarehouseOverview::Warehouses(office), 1);
    EXPECT_EQ(town->GetHouseByHandle(first.GetHandle()), nullptr);
    EXPECT_TRUE(menu.HasMessageBox(other));
    EXPECT_EQ(menu.MessageBoxCount(), boxes);
    // The last warehouse stays, asked or not.
    overview->OnDemolish(false);
    EXPECT_EQ(CWarehouseOverview::Warehouses(office), 1);
    h.Frame();
    overview->Update();
    EXPECT_FALSE(Control<NVelLib::CButton>("LUE_Destroy")->IsEnabled());
    EXPECT_TRUE(menu.HasMessageBox(other));
}

TEST_F(PropertyPages, AHouseIsBoughtAtTheTownsPriceAndSoldOnlyWhenAnotherOfficeTakesIt)
{
    town->SetHasLicence(true);
    CKontor& own = Office(*player, 1);
    CKontor& theirs = Office(*rival, 1);
    theirs.GetLink().houses = 4;
    CHouse& house = Building(&theirs, 16, false);
    const std::int32_t price = town->GetHousePurchasePrice(16);
    ASSERT_GT(price, 0);
    screen.OnHouseClicked(16, house.GetHandle());
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::RESIDENCE));
    auto* buying = Page<CResidentialInfoPanel>(0xaff1);
    ASSERT_NE(buying, nullptr);
    EXPECT_EQ(buying->mode, CResidentialInfoPanel::BUY);
    EXPECT_EQ(TextEx("WGS_VerkaufsText"), FillText("IDTM_WGS_KAUFEN", {FormatGoldInText(price, true)}));
    // A balance one below the price leaves the purchase closed; equal to it opens it.
    player->GetAccount().Init(price - 1, 1);
    buying->Update();
    EXPECT_FALSE(Control<NVelLib::CButton>("WGS_Ok")->IsEnabled());
    player->GetAccount().Init(price, 1);
    buying->Update();
    EXPECT_TRUE(Control<NVelLib::CButton>("WGS_Ok")->IsEnabled());
    Control<NVelLib::CButton>("WGS_Ok")->sig_clicked.emit();
    EXPECT_EQ(house.GetOwner(), own.GetHandle());
    EXPECT_EQ(player->GetAccount().GetBalance(), 0);
    menu.RunDeferredBuildingWork();
    h.Frame();

    // Finished, the house is the player's to sell: the rival's office takes it at the town's price.
    house.SetState(std::uint8_t(house.GetState() | CHouse::STATE_COMPLETE));
    screen.OnHouseClicked(16, house.GetHandle());
    auto* selling = Page<CResidentialInfoPanel>(0xaff1);
    ASSERT_NE(selling, nullptr);
    EXPECT_EQ(selling->mode, CResidentialInfoPanel::SELL);
    const std::int32_t paid = town->GetHouseSalePrice(16);
    Control<NVelLib::CButton>("WGS_Ok")->sig_clicked.emit();
    EXPECT_EQ(house.GetOwner(), theirs.GetHandle());
    EXPECT_EQ(player->GetAccount().GetBalance(), paid);
    menu.CloseWindow(CGameMenu::RESIDENCE);
}

TEST_F(PropertyPages, ASaleWithoutABuyerSellsNothingAndTellsNobody)
{
    town->SetHasLicence(true);
    CKontor& own = Office(*player, 1);
    own.GetLink().houses = 1;
    CHouse& house = Building(&own, 16, true);
    screen.OnHouseClicked(16, house.GetHandle());
    auto* selling = Page<CResidentialInfoPanel>(0xaff1);
    ASSERT_NE(selling, nullptr);
    int traded = 0;
    selling->traded.connect([&traded] { ++traded; });
    const std::int32_t before = player->GetAccount().GetBalance();
    Control<NVelLib::CButton>("WGS_Ok")->sig_clicked.emit();
    EXPECT_EQ(traded, 0);
    EXPECT_EQ(house.GetOwner(), own.GetHandle());
    EXPECT_EQ(player->GetAccount().GetBalance(), before);
    // The demolition page pulls the player's own finished house down.
    auto* demolish = Page<CResidentialInfoPanel>(0xaff2);
    ASSERT_NE(demolish, nullptr);
    const CGebaeudeHandle handle = house.GetHandle();
    Control<NVelLib::CButton>("WGD_Ok")->sig_clicked.emit();
    EXPECT_EQ(town->GetHouseByHandle(handle), nullptr);
    menu.RunDeferredBuildingWork();
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::RESIDENCE));
}

TEST_F(PropertyPages, ThePalaceRenamesOnlyThePlayersOwnTown)
{
    // Towns founded in the game take names; the first of them is the 61st town.
    CStadt* founded = town;
    while (founded->GetHandle().GetSlotIndex() < 60)
        founded = &NewTown(1);
    screen.SetTown(founded->GetHandle());
    town = founded;
    Office(*player, 1);
    founded->MakePlayerTown();
    menu.OpenPalaceWarehouse();
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::PALACE_WAREHOUSE));
    auto* palace = Page<CPlayerPalaceScreen>(0x9999);
    ASSERT_NE(palace, nullptr);
    EXPECT_EQ(palace->Town(), founded->GetHandle());
    // An empty box changes nothing.
    Control<NVelLib::CEditBox>("PAL_RenameEdit")->Text(u"");
    palace->OnRename();
    std::u16string name;
    g_Names.GetTownName(founded->GetHandle(), name);
    EXPECT_NE(name, u"");
    // The box takes no more than the 20 characters a town's name keeps; a longer name given is
    // stored cut, and the caption shows the name stored, not the longer one.
    EXPECT_EQ(Control<NVelLib::CEditBox>("PAL_RenameEdit")->MaxLengthCh(), 20);
    Control<NVelLib::CEditBox>("PAL_RenameEdit")->Text(u"New Haven of the Twenty-One");
    Control<NVelLib::CButton>("PAL_NameAendern")->sig_clicked.emit();
    g_Names.GetTownName(founded->GetHandle(), name);
    EXPECT_EQ(name, std::u16string(u"New Haven of the Twenty-One").substr(0, 20));
    EXPECT_EQ(Text("PAL_Caption"), FillText("IDTM_PAL_HEAD", {name}));
    // Another town is not taken.
    CStadt& other = NewTown(1);
    palace->SetTown(other.GetHandle());
    EXPECT_EQ(palace->Town(), founded->GetHandle());
}

// The palace orders soldiers into its town's fund: a lot no bigger than the room the town has,
// paid only when the player's cash is above it; the order shows at once, and a full town shows
// that it takes no more with both buttons off.
TEST_F(PropertyPages, ThePalaceOrdersSoldiersUpToTheTownsRoomAndTheCashAboveTheirPrice)
{
    // A player with his record, whose gifts to a town count.
    player->CreateInfo();
    Office(*player, 1);
    town->MakePlayerTown();
    // 300 people and no soldiers: room for 100.
    town->SetPopulation(300);
    town->SetUnemployed(0);
    town->GetFunds().fund = 0;
    ASSERT_EQ(town->GetFundShortfall(), 100);
    menu.OpenPalaceWarehouse();
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::PALACE_WAREHOUSE));
    auto* palace = Page<CPlayerPalaceScreen>(0x9999);
    ASSERT_NE(palace, nullptr);
    const std::int32_t price = CPlayerPalaceScreen::SoldierPrice();
    auto* ten = Control<NVelLib::CButton>("PAL_Anfordern_0");
    auto* hundred = Control<NVelLib::CButton>("PAL_Anfordern_1");
    EXPECT_EQ(std::as_const(*ten).Text(0), FillText("IDTM_PAL_PLUS_BTN", {FormatNumber(10, true)}));
    EXPECT_EQ(std::as_const(*hundred).Text(0), FillText("IDTM_PAL_PLUS_BTN", {FormatNumber(100, true)}));
    EXPECT_EQ(TextEx("PAL_SoldatenKosten"), FillText("IDTM_PAL_SOLDATEN_KOSTEN", {FormatGoldInText(price, false)}));
    EXPECT_EQ(Text("PAL_SoldatenAnfordern"), LoadText("IDTM_PAL_NO_SOLDIERS_ORDERED"));
    EXPECT_EQ(Text("PAL_Soldatenstaerke"), FormatNumber(0, true));
    // Each button needs the cash above the price of its lot: equal is too little.
    CTraderAccount& account = player->GetAccount();
    const struct {
        std::int32_t cash;
        bool ten, hundred;
    } cases[] = {{10 * price - 1, false, false},
                 {10 * price, false, false},
                 {10 * price + 1, true, false},
                 {100 * price, true, false},
                 {100 * price + 1, true, true}};
    for (const auto& c : cases) {
        account.AddMoney(c.cash - account.GetBalance(), NBooking::BuildingUpkeep);
        palace->Update();
        EXPECT_EQ(ten->IsEnabled(), c.ten) << c.cash;
        EXPECT_EQ(hundred->IsEnabled(), c.hundred) << c.cash;
    }
    // Cash of just the lot's price: refused, nothing paid.
    account.AddMoney(10 * price - account.GetBalance(), NBooking::BuildingUpkeep);
    palace->OnOrderSoldiers(ten);
    EXPECT_EQ(town->GetFunds().fund, 0u);
    EXPECT_EQ(account.GetBalance(), 10 * price);
    // Room for 7 only: the button of 10 orders 7 at the price of 7, the one of 100 stays off.
    account.AddMoney(200 * price - account.GetBalance(), NBooking::BuildingUpkeep);
    town->GetFunds().fund = std::uint32_t(93 * price);
    ASSERT_EQ(town->GetFundShortfall(), 7);
    palace->Update();
    EXPECT_TRUE(ten->IsEnabled());
    EXPECT_FALSE(hundred->IsEnabled());
    EXPECT_EQ(Text("PAL_SoldatenAnfordern"), FillText("IDTM_PAL_ORDER_SOLDIERS", {FormatNumber(93, true)}));
    ten->sig_clicked.emit();
    EXPECT_EQ(town->GetFunds().fund, std::uint32_t(100 * price));
    EXPECT_EQ(account.GetBalance(), 193 * price);
    // Now full: the page says so and both buttons are off.
    EXPECT_EQ(town->GetFundShortfall(), 0);
    EXPECT_EQ(Text("PAL_SoldatenAnfordern"), LoadText("IDTM_PAL_MAX_SOLDIERS"));
    EXPECT_FALSE(ten->IsEnabled());
    EXPECT_FALSE(hundred->IsEnabled());
    // The soldiers the town holds are shown as it counts them.
    town->SetUnemployed(12);
    palace->Update();
    EXPECT_EQ(Text("PAL_Soldatenstaerke"), FormatNumber(12, true));
}

TEST_F(PropertyPages, TheTownInformationShowsItsPeopleKindEffectsAndProducts)
{
    struct {
        std::uint8_t wealth;
        std::u16string line;
    } const cases[] = {
        {1, u"<gs:TEXTFLUSS_KEINEHOEHE>     <g:INTEXT_NO_PRODUCTION_800x600.screen>     "
            u"<g:INTEXT_SIEDLER_ABNAHME_800x600.screen>"},
        {3, u"<gs:TEXTFLUSS_KEINEHOEHE>     <g:INTEXT_NO_PRODUCTION_800x600.screen>"},
        {4, LoadText("IDTM_SID_KEINE_AUSWIRKUNG")},
        {5, u"<gs:TEXTFLUSS_KEINEHOEHE><g:INTEXT_PRODUCTION_800x600.screen>" +
                FillText("IDTM_SID_PROD_PLUS", {FormatNumber(5, true)})},
        {7, u"<gs:TEXTFLUSS_KEINEHOEHE><g:INTEXT_PRODUCTION_800x600.screen>" +
                FillText("IDTM_SID_PROD_PLUS", {FormatNumber(15, true)}) +
                u"     <g:INTEXT_SIEDLER_ZUNAHME_800x600.screen>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTownInfoDialog::EffectsLine(c.wealth), c.line) << int(c.wealth);
    EXPECT_EQ(CTownInfoDialog::TownTypeKey(*town), "IDTM_SID_KOLONIE_01");
    town->SetWarningFlags(WARN_GOVERNOR_SEAT);
    EXPECT_EQ(CTownInfoDialog::TownTypeKey(*town), "IDTM_SID_GOUVERNEURSTADT_01");
    town->SetWarningFlags(WARN_VICEROY_SEAT);
    EXPECT_EQ(CTownInfoDialog::TownTypeKey(*town), "IDTM_SID_SITZ_VIZEKOENIG_01");

    town->SetPopulation(1431);
    town->SetFlags(TOWN_PLAGUE | TOWN_RATS | TOWN_GOLD | TOWN_STARVATION | TOWN_STRIKE);
    menu.OpenTownInfo(town->GetHandle());
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::TOWN_INFO));
    EXPECT_EQ(Text("SID_Population"), FormatNumber(1431, true));
    EXPECT_EQ(Text("SID_StadtTyp"), LoadText("IDTM_SID_SITZ_VIZEKOENIG_01"));
    // The standing is shown with the town's nation's flags.
    const std::string flag =
        std::string("scripts\\Tm2_Flagge_") + NProduction::GetNationName(town->GetNation()) + ".anim";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Control<NVelLib::CStatic>(FormatText("SID_Nat_%02d", i))->GetAnimation().BlockName(), flag) << i;
    EXPECT_TRUE(Control<NVelLib::CStatic>("SID_Nat_03")->IsVisible());
    // Five events stand: four are placed, and the note of none is hidden.
    int shown = 0;
    for (int i = 0; i < 9; ++i)
        shown += Control<NVelLib::CDrawable>(FormatText("SID_Event_%02d", i))->IsVisible() ? 1 : 0;
    EXPECT_EQ(shown, 4);
    EXPECT_FALSE(Control<NVelLib::CDrawable>("SID_no_events")->IsVisible());
    // Its close button closes it.
    Control<NVelLib::CButton>("SID_Close")->sig_clicked.emit();
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::TOWN_INFO));
}

// The first event icon tells what a raid left in the town (its event kind), before a strike or
// lost crops; the last one shows while a storm's days last. Each case opens the window anew.
TEST_F(PropertyPages, TheTownInformationsFirstEventIconTellsTheEventKindAndTheLastAStorm)
{
    const auto tip = [&](const char* name) {
        std::u16string text;
        const NVelLib::CDrawable* icon = Control<NVelLib::CDrawable>(name);
        if (NVelLib::CTTipManager* tips = h.client.ToolTipManager())
            tips->GetToolTip(icon, text);
        return text;
    };
    const struct {
        std::uint8_t kind;
        std::uint32_t flags;
        bool storm;
        const char* first;  // the first icon's text, or null when it is hidden
    } cases[] = {
        {2, 0, false, "IDT_EVENT_LAGERVERNICHTUNG"},
        {3, TOWN_STRIKE, false, "IDT_EVENT_WAREN_WEG"},
        {4, 0, true, "IDT_EVENT_SIEDLER_WEG"},
        {5, TOWN_CROPS_LOST, false, "IDT_EVENT_WAREN"},
        {7, 0, false, "IDT_EVENT_TRADER"},
        {6, TOWN_STRIKE, false, "IDT_EVENT_IGM"},
        {8, TOWN_CROPS_LOST, true, "IDT_EVENT_ERNTE"},
        {1, 0, false, nullptr},
        {0, 0, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        town->EndAlert();
        town->ScheduleEventOnce(c.kind);
        ASSERT_EQ(town->GetAlertState(), c.kind);
        town->ClearFlags(TOWN_STRIKE | TOWN_CROPS_LOST);
        town->SetFlags(c.flags);
        while (town->GetStormDays() != 0)
            town->StormDayPassed();
        if (c.storm)
            town->HitByStorm();
        menu.OpenTownInfo(town->GetHandle());
        ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::TOWN_INFO));
        auto* first = Control<NVelLib::CDrawable>("SID_Event_00");
        EXPECT_EQ(first->IsVisible(), c.first != nullptr);
        if (c.first != nullptr) {
            EXPECT_EQ(tip("SID_Event_00"), LoadText(c.first));
        }
        EXPECT_EQ(Control<NVelLib::CDrawable>("SID_Event_08")->IsVisible(), c.storm);
        if (c.storm) {
            EXPECT_EQ(tip("SID_Event_08"), LoadText("IDT_EVENT_STURM"));
        }
        EXPECT_EQ(Control<NVelLib::CDrawable>("SID_no_events")->IsVisible(), c.first == nullptr && !c.storm);
        Control<NVelLib::CButton>("SID_Close")->sig_clicked.emit();
        ASSERT_FALSE(menu.IsWindowOpen(CGameMenu::TOWN_INFO));
    }
}

TEST_F(PropertyPages, TheInhabitantsShowStockAndTenDaysOfNeed)
{
    town->SetPopulation(500);
    town->AlterGoodsAmount(2, 30);
    menu.OpenInhabitantsInfo();
    ASSERT_TRUE(menu.IsWindowOpen(CGameMenu::INHABITANTS_INFO));
    EXPECT_EQ(TextEx("SEI_GoodInfo_02"), FormatBarrels(town->GetGoods().GetBarrels(2), false));
    const float need = CTownInhabitantsInfo::TenDayNeed(*town, 2);
    EXPECT_FLOAT_EQ(need, 10.0f * float(town->GetDailyConsumption(2)) / float(FASS));
    EXPECT_EQ(Control<NVelLib::CDrawable>("SEI_GoodInfo_02_r")->IsVisible(), need > 0.0f);
    // Settlers have no row; no need hides the need.
    EXPECT_FALSE(Control<NVelLib::CDrawable>("SEI_Icn_19") != nullptr);
    Control<NVelLib::CButton>("SEI_Btn_Close")->sig_clicked.emit();
    EXPECT_FALSE(menu.IsWindowOpen(CGameMenu::INHABITANTS_INFO));
}

TEST_F(PropertyPages, TheSlidersStepTheLimitsAndTheirReleaseStoresThem)
{
    struct {
        int warehouses, step, maximum;
    } const barrels[] = {{0, 10, 800}, {2, 10, 800}, {3, 20, 1600}, {4, 20, 1600}, {5, 50, 4000}};
    for (const auto& c : barrels) {
        std::int32_t step = 0, maximum = 0;
        CWarehouseManager::BarrelRange(c.warehouses, step, maximum);
        EXPECT_EQ(step, c.step) << c.warehouses;
        EXPECT_EQ(maximum, c.maximum) << c.warehouses;
    }
    struct {
        int good, minimum, step;
    } const prices[] = {{3, 64, 2}, {4, 80, 2}, {7, 80, 2}, {8, 240, 5}, {11, 240, 5}, {12, 120, 2}, {16, 500, 5}};
    for (const auto& c : prices) {
        std::int32_t minimum = 0, step = 0;
        CWarehouseManager::PriceRange(c.good, minimum, step);
        EXPECT_EQ(minimum, c.minimum) << c.good;
        EXPECT_EQ(step, c.step) << c.good;
    }

    CKontor& office = Office(*player, 1);
    player->EnsureInfo();
    menu.OpenWarehouse(CObjectHandle());
    auto* manager = Page<CWarehouseManager>(0x9911);
    ASSERT_NE(manager, nullptr);
    Control<NVelLib::CButton>("LWV_IcnBtn_03")->sig_toggled.emit(true);
    Type("LWV_Edit_Fass_03", u"125");
    // Opened and released without a move, the limit falls onto the slider's step.
    manager->OnBarrelSliderPressed(3);
    EXPECT_EQ(manager->ActiveRow(), 3);
    EXPECT_TRUE(manager->IsModal());
    EXPECT_EQ(Control<NVelLib::CEditBox>("LWV_Edit_Fass_03")->Text(), u"120");
    manager->OnSliderReleased();
    EXPECT_EQ(manager->ActiveRow(), -1);
    EXPECT_FALSE(manager->IsModal());
    EXPECT_EQ(office.GetTradeSettings()[40 + 3], 120);
    // A price outside the good's range starts at its base price and sets the player's mark at once.
    Type("LWV_Edit_Gold_03", u"5");
    manager->OnPriceSliderPressed(3);
    std::int32_t minimum = 0, step = 0;
    CWarehouseManager::PriceRange(3, minimum, step);
    const std::int32_t base = std::max<std::int32_t>(CTradePrice::GetBasePrice(3), minimum);
    const std::int32_t shown = CWarehouseManager::ReadNumber(Control<NVelLib::CEditBox>("LWV_Edit_Gold_03")->Text());
    EXPECT_EQ(shown, minimum + (base - minimum) / step * step);
    EXPECT_EQ(player->GetGoodsMark(3, 1), shown);
    manager->OnSliderValue(2);
    EXPECT_EQ(Control<NVelLib::CEditBox>("LWV_Edit_Gold_03")->Text(), FormatNumber(minimum + 2 * step, false));
    manager->OnSliderReleased();
    EXPECT_EQ(office.GetTradeSettings()[60 + 3], minimum + 2 * step);
    // A second release finds no open slider.
    manager->OnSliderReleased();
    EXPECT_EQ(office.GetTradeSettings()[60 + 3], minimum + 2 * step);
}

TEST_F(PropertyPages, TheOverviewListsFiveProductionGoodsAndTheOfficesProductionOfThem)
{
    // Seven goods made in the town: the five lowest are listed.
    town->InitRegion(0, 0, std::uint16_t((1 << 1) | (1 << 2) | (1 << 3) | (1 << 5) | (1 << 8) | (1 << 9) | (1 << 12)));
    CKontor& office = Office(*player, 1);
    Building(&office, 2, true);
    office.Recount();
    menu.OpenWarehouse(CObjectHandle());
    ASSERT_NE(Page<CWarehouseOverview>(0x555b), nullptr);
    for (int good : {1, 2, 3, 5, 8})
        EXPECT_NE(CBaseControl::FindDrawable(FormatText("Good_%02d_LUE_Good", good)), nullptr) << good;
    for (int good : {9, 12})
        EXPECT_EQ(CBaseControl::FindDrawable(FormatText("Good_%02d_LUE_Good", good)), nullptr) << good;
    // The office's workshop of good 2 shows its production; a good without one stays dimmed.
    EXPECT_TRUE(Control<NVelLib::CDrawable>("Good_02_LUE_Txt1")->IsVisible());
    EXPECT_FALSE(Control<NVelLib::CDrawable>("Good_01_LUE_Txt1")->IsVisible());
    EXPECT_EQ(Control<CStaticEx>("Good_01_LUE_Good")->Colour(), 0x64ffffffu);
    EXPECT_EQ(Control<CStaticEx>("Good_02_LUE_Good")->Colour(), 0xffffffffu);
    menu.CloseWindow(CGameMenu::WAREHOUSE);
}
