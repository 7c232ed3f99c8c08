// The construction window's page on the demo data's screens: the kinds of a category on its five
// buttons, the refused ones greyed, the chosen building's needs and the total shown red above the
// player's money.
#include "screens/trade/CBuildMenu.h"

#include "TransferFixture.h"

#include "Frontend2D/Drawables/CStaticEx.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "screens/ingame/GameMenuEvents.h"

namespace {

struct BuildMenu : NTransferTest::CTransferWorld {
    std::unique_ptr<CBuildMenu> page;

    void TearDown() override
    {
        if (page)
            page->Destroy();
        page.reset();
        NTransferTest::CTransferWorld::TearDown();
    }
    CStadt& Town() { return *towns[0].Resolve(); }
    CBuildMenu& Open(std::uint16_t mask, bool licence, bool office)
    {
        Town().InitRegion(0, 0, mask);
        Town().SetHasLicence(licence);
        if (office)
            CreateKontor(player, towns[0]);
        h.Frame();
        page = std::make_unique<CBuildMenu>();
        page->SetTown(towns[0]);
        page->Create(parent);
        page->Show(true);
        h.Frame();
        return *page;
    }
    // The kinds on the shown buttons, "-" after a disabled one.
    std::string Buttons() const
    {
        std::string out;
        for (int i = 0; i < 5; ++i)
            if (const CStaticEx* b = page->Button(i); b->IsVisible())
                out += (out.empty() ? "" : " ") + std::to_string(page->Offer(i).type) + (b->IsEnabled() ? "" : "-");
        return out;
    }
    static std::u16string Shown(const char* name) { return Text(CBaseControl::FindDrawable(name)); }
};

}  // namespace

TEST_F(BuildMenu, EnterprisesShowTheFirstFiveTheTownAllowsAndRefusedKindsAreGreyed)
{
    // Seven kinds allowed: 1, 3, 4, 6, 9, 12, 15.
    const std::uint16_t mask = (1u << 1) | (1u << 3) | (1u << 4) | (1u << 6) | (1u << 9) | (1u << 12) | (1u << 15);
    CBuildMenu& m = Open(mask, false, true);
    m.ShowCategory(2);
    EXPECT_EQ(m.GetCategory(), 2);
    EXPECT_EQ(Buttons(), "1- 3- 4- 6- 9-");  // no licence: all greyed
    EXPECT_EQ(m.Button(0)->Colour(), CBuildMenu::TRANSLUCENT);
    EXPECT_EQ(Shown("BMU_Caption"), LoadText("IDTM_BMU_BETRIEBE"));
    EXPECT_EQ(m.GetSelectedKind(), CBuildMenu::NO_KIND);
    // Buildings: a licence and an office open them; the warehouse of another town stays allowed.
    Town().SetHasLicence(true);
    m.ShowCategory(1);
    EXPECT_EQ(Buttons(), "22 16 24 23 31");
    EXPECT_EQ(m.Button(0)->Colour(), 0xffffffffu);
    // Special buildings outside the player's own town: towers, taverns, shipyards and churches
    // cannot be built here at all.
    m.ShowCategory(3);
    EXPECT_EQ(Buttons(), "30");
}

TEST_F(BuildMenu, AChosenBuildingShowsItsNeedsAndATotalAboveTheMoneyInRed)
{
    CBuildMenu& m = Open(1u << 2, true, true);
    std::vector<std::string> events;
    sigc::connection recording = NGameMenuEvents::Raised().connect(
        [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t d, std::int32_t e) {
            events.push_back(std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
                             std::to_string(d) + "," + std::to_string(e));
        });
    m.ShowCategory(2);
    ASSERT_EQ(Buttons(), "2");
    EXPECT_TRUE(CBaseControl::FindDrawable("BAUMMENU_INFO")->IsVisible());
    EXPECT_EQ(Shown("BMI_Help"), LoadText("IDTM_BMU_HELP_TEXT_01"));
    m.OnBuildingClicked(0);
    EXPECT_EQ(m.GetSelectedKind(), 2);
    EXPECT_EQ(Shown("BMU_Caption"), LoadText("IDTM_GEBAEUDE_BETRIEB_02"));
    EXPECT_TRUE(CBaseControl::FindDrawable("BMU_Hl")->IsVisible());
    EXPECT_FALSE(CBaseControl::FindDrawable("BAUMMENU_INFO")->IsVisible());
    EXPECT_TRUE(CBaseControl::FindDrawable("BAUMENU_GEBAUDEINFO")->IsVisible());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "18,15,1," + std::to_string(towns[0].GetValue()) + ",2");
    const CBuildCost& offer = m.Offer(0);
    EXPECT_EQ(Shown("BMU_Baukosten"), FormatGoldInText(offer.baseCost, true));
    EXPECT_EQ(Shown("BMU_Ziegel_vorhanden"),
              offer.bricksNeeded ? FormatBarrels(offer.bricksNeeded, true) : LoadText("IDTM_BMU_EMPTY"));
    const bool supplied = (offer.result & 0x60) == 0;
    if (supplied) {
        EXPECT_EQ(Shown("BMU_Gesamt"), FormatGoldInText(offer.GetTotal(), true));
        // The total at the money is black; one above it red with the warning.
        const auto* total = dynamic_cast<NVelLib::CTextBoxEx*>(CBaseControl::FindDrawable("BMU_Gesamt"));
        for (const auto& [money, colour, warned] : {std::tuple{offer.GetTotal(), CBuildMenu::TOTAL_COLOUR, false},
                                                    std::tuple{offer.GetTotal() - 1, CBuildMenu::SHORT_COLOUR, true}}) {
            g_Traders.Get(player)->GetAccount().Init(money, 1);
            m.Update();
            EXPECT_EQ(total->Colour(0), colour) << money;
            EXPECT_EQ(CBaseControl::FindDrawable("BMU_Warn_02")->IsVisible(), warned) << money;
        }
    } else {
        EXPECT_EQ(Shown("BMU_Gesamt"), LoadText("IDTM_BMU_EMPTY"));
    }
    // The chosen button again only hides the frame; the help text forgets the choice.
    m.OnBuildingClicked(0);
    EXPECT_FALSE(CBaseControl::FindDrawable("BMU_Hl")->IsVisible());
    EXPECT_EQ(m.GetSelectedKind(), 2);
    m.UpdateHelpText();
    EXPECT_EQ(m.GetSelectedKind(), CBuildMenu::NO_KIND);
    recording.disconnect();
}
