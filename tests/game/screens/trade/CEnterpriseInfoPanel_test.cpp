// The enterprise window's panels on the demo data's screens: the player's own enterprise with its
// utilisation stepped by five within 0 and 100, and the purchase of a building from the town.
#include "screens/trade/CEnterpriseInfoPanel.h"

#include "TransferFixture.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"

namespace {

struct EnterprisePanel : NTransferTest::CTransferWorld {
    std::unique_ptr<CEnterpriseInfoPanel> panel;

    void TearDown() override
    {
        if (panel)
            panel->Destroy();
        panel.reset();
        NTransferTest::CTransferWorld::TearDown();
    }
    CStadt& Town() { return *towns[0].Resolve(); }
    CKontor& Office()
    {
        if (CKontor* k = FindKontor(player, towns[0]))
            return *k;
        return *g_Kontors.Get(CreateKontor(player, towns[0]));
    }
    // Two finished workshops of the kind in the player's office.
    CGewerbe& Enterprise(std::uint8_t kind)
    {
        std::uint8_t finished[16] = {}, unfinished[16] = {};
        finished[kind] = 2;
        Office().GetEnterprises().Rebuild(finished, unfinished);
        return *Office().GetEnterprises().GetFirst();
    }
    CEnterpriseInfoPanel& Open(std::int32_t type, std::uint8_t kind, CGebaeudeHandle building = CGebaeudeHandle())
    {
        h.Frame();
        panel = std::make_unique<CEnterpriseInfoPanel>();
        panel->SetType(type);
        panel->SetBuilding(towns[0], kind, player, building);
        panel->Create(parent);
        panel->Show(true);
        panel->Update();
        h.Frame();
        return *panel;
    }
    static std::u16string Shown(const char* name) { return Text(CBaseControl::FindDrawable(name)); }
};

}  // namespace

TEST_F(EnterprisePanel, TheUtilisationStepsByFiveWithinNoneAndAllAndLoweringItReleasesWorkers)
{
    CGewerbe& record = Enterprise(2);
    ASSERT_EQ(record.GetKind(), 2);
    record.Hire(record.GetJobs());
    ASSERT_GT(record.GetWorkers(), 0);
    CEnterpriseInfoPanel& p = Open(CEnterpriseInfoPanel::TYPE_OWN, 2);
    EXPECT_EQ(p.Record(), &record);
    EXPECT_EQ(Shown("BIO_Caption"), FormatBuildingState(2));
    EXPECT_EQ(Shown("BIO_ArbeiterTxt"), FormatRelation(record.GetWorkers(), record.GetJobs()));
    struct SCase {
        std::uint8_t from;
        bool up;
        std::uint8_t to;
    };
    for (const SCase& c :
         {SCase{97, true, 100}, SCase{100, true, 100}, SCase{4, false, 4}, SCase{5, false, 0}, SCase{50, false, 45}}) {
        record.SetProductivity(c.from);
        if (c.up)
            p.OnUtilisationUp();
        else
            p.OnUtilisationDown();
        EXPECT_EQ(record.GetProductivity(), c.to) << int(c.from) << (c.up ? " +" : " -");
    }
    EXPECT_EQ(Shown("BIO_AuslastungTxt"), FillText("IDTM_BIO_AUSLASTUNG", {FormatPercent(45)}));
    // At 45 % no more than 45 % of the jobs keep their workers.
    EXPECT_LE(record.GetWorkers() * 100, record.GetJobs() * 45);
    // Raising it hires nobody by itself.
    const std::int16_t workers = record.GetWorkers();
    p.OnUtilisationUp();
    EXPECT_EQ(record.GetWorkers(), workers);
}

TEST_F(EnterprisePanel, ABuildingIsBoughtWithTheMoneyExactlyAndNeedsALicenceAndAnOffice)
{
    // Another trader's unfinished workshop.
    AddComputerTrader(towns[0]);
    const CKontorHandle rival = CreateKontor(traders.back(), towns[0]);
    CHouse& house = *Town().GetHouseList().AddBuilding(rival, 2, 20, 60, 0, false);
    house.SetState(std::uint8_t(house.GetState() & ~CHouse::STATE_COMPLETE));
    const CGebaeudeHandle building = house.GetHandle();
    // Without a licence: the hint and no button.
    Town().SetHasLicence(false);
    Office();
    Open(CEnterpriseInfoPanel::TYPE_BUY, 2, building);
    EXPECT_EQ(Shown("BIS_VerkaufsText"), LoadText("IDTM_GEBAEUDEKAUF_HINWEIS"));
    EXPECT_FALSE(CBaseControl::FindDrawable("BIS_Ok")->IsVisible());
    panel->Destroy();
    // With both, the price exactly buys it and tells the window.
    Town().SetHasLicence(true);
    const std::int32_t price = Town().GetBuildingBuyValue(building);
    ASSERT_GT(price, 0);
    g_Traders.Get(player)->GetAccount().Init(price, 1);
    CEnterpriseInfoPanel& p = Open(CEnterpriseInfoPanel::TYPE_BUY, 2, building);
    int done = 0;
    p.done.connect([&] { ++done; });
    EXPECT_TRUE(CBaseControl::FindDrawable("BIS_Ok")->IsVisible());
    EXPECT_TRUE(CBaseControl::FindDrawable("BIS_Ok")->IsEnabled());
    p.OnOk();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(g_Traders.Get(player)->GetAccount().GetBalance(), 0);
    EXPECT_EQ(Town().GetHouseByHandle(building)->GetOwner(), Office().GetHandle());
}

// Unfinished workshops count among all of them but do not operate: the own window shows two of
// three, its costs count all three, and another trader's window shows all three.
TEST_F(EnterprisePanel, UnfinishedWorkshopsCountAmongAllButNotAmongTheOperatingOnes)
{
    std::uint8_t finished[16] = {}, unfinished[16] = {};
    finished[2] = 2;
    unfinished[2] = 1;
    Office().GetEnterprises().Rebuild(finished, unfinished);
    const CGewerbe& record = *Office().GetEnterprises().GetFirst();
    ASSERT_EQ(record.GetWorkshops(), 2);
    ASSERT_EQ(record.GetUnfinished(), 1);
    ASSERT_EQ(record.GetWorkers(), 0);
    Open(CEnterpriseInfoPanel::TYPE_OWN, 2);
    EXPECT_EQ(Shown("BIO_BetriebeTxt"), FormatRelation(2, 3));
    EXPECT_EQ(Shown("BIO_KostenTxt"), FormatGoldInText(3 * 50, true));
    panel->Destroy();
    panel.reset();
    Open(CEnterpriseInfoPanel::TYPE_OTHER, 2);
    EXPECT_EQ(Shown("BIG_BetriebeTxt"), FormatNumber(3, true));
}
