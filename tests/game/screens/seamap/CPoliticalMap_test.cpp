// The political map on the demo data's screens over a small world: the town buttons' looks,
// clicks and marks by the player's standing, the nations' colours of the region pixels, and the
// layer painted from the demo region file.
#include "screens/seamap/CPoliticalMap.h"

#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "game/npc/OfficeScreensWorld.h"

#include "Drawables/CButton.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class PoliticalMap : public NOfficeTest::COfficeScreensWorld {
protected:
    std::unique_ptr<CPoliticalMap> map;
    std::vector<int> chosen;

    void SetUp() override
    {
        COfficeScreensWorld::SetUp();
        Town().Discover();
    }
    void TearDown() override
    {
        if (map)
            map->Destroy();
        map.reset();
        COfficeScreensWorld::TearDown();
    }
    CStadt& Town() { return *town.Resolve(); }
    CIconButton* Open()
    {
        if (map)
            map->Destroy();
        map = std::make_unique<CPoliticalMap>();
        map->Create(nullptr);
        map->townChosen.connect([this](int t) { chosen.push_back(t); });
        const auto it = map->TownButtons().find(town.GetValue());
        return it != map->TownButtons().end() ? it->second : nullptr;
    }
    static std::string Look(NVelLib::CDrawable* d)
    {
        return static_cast<NVelLib::CButton*>(d)->AnimationRecord(NVelLib::CButton::ST_NORMAL);
    }
};

TEST_F(PoliticalMap, TownButtonsFollowThePlayersStanding)
{
    CIconButton* button = Open();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Look(button), Look(map->FindDrawable("PKA_Btn_01"))) << "a nation that knows the player";
    EXPECT_EQ(button->IconId(0), -1);
    button->sig_clicked.emit();
    EXPECT_EQ(chosen, std::vector<int>{int(town.GetValue())});
    EXPECT_FALSE(map->FindDrawable("PKA_Btn_01")->IsEnabled()) << "the template itself takes no click";

    Player().SetReputationRaw(Town().GetNation(), 24);
    Town().SetHasLicence(true);
    button = Open();
    EXPECT_EQ(Look(button), Look(map->FindDrawable("PKA_Btn_02"))) << "reputation level 0";
    EXPECT_EQ(button->IconId(0), 12) << "the building licence's hammer";
    chosen.clear();
    button->sig_clicked.emit();
    EXPECT_TRUE(chosen.empty()) << "no click reaction";
    std::u16string nation;
    FormatNationName(nation, Town().GetNation());
    EXPECT_NE(CPoliticalMap::TownTooltip(Town()).find(nation), std::u16string::npos) << "the tip names the nation";

    Town().SetFlags(TOWN_PLAYER_TOWN);
    button = Open();
    EXPECT_EQ(Look(button), Look(map->FindDrawable("PKA_Btn_blue")));
    EXPECT_EQ(button->IconId(0), -1) << "the player's own town carries no mark";
    button->sig_clicked.emit();
    EXPECT_EQ(chosen, std::vector<int>{int(town.GetValue())});
    EXPECT_NE(CPoliticalMap::TownTooltip(Town()).find(u"(your town)"), std::u16string::npos);
    EXPECT_EQ(CPoliticalMap::TownTooltip(Town()).find(nation), std::u16string::npos) << "and no nation";
}

TEST_F(PoliticalMap, AClickOnNoTownChoosesTheEmptyTown)
{
    Open();
    map->OnTownClicked(player.GetValue());
    EXPECT_EQ(chosen, std::vector<int>{0x1ffff});
}

TEST_F(PoliticalMap, RegionPixelsTakeTheirTownsNationColour)
{
    std::array<const CStadt*, CPoliticalMap::REGIONS> regions{};
    regions[5] = &Town();
    struct Case {
        const char* label;
        std::uint8_t region;
        std::uint8_t nation;
        bool known;
        std::uint32_t colour;
    } cases[] = {
        {"nation 0 at alpha 0x96", 5, 0, true, 0x96ffffffu},
        {"nation 1 at alpha 0xe6", 5, 1, true, 0xe66400b4u},
        {"nation 2", 5, 2, true, 0x96ff3200u},
        {"nation 3", 5, 3, true, 0x96ebd200u},
        {"a town not on the sea map", 5, 2, false, 0},
        {"a region without a town", 6, 2, true, 0},
        {"region 59 is the last", 59, 2, true, 0},
        {"region 60 and above", 60, 2, true, 0},
        {"water", 255, 2, true, 0},
    };
    for (const Case& c : cases) {
        Town().AddToNation(c.nation, false);
        if (c.known)
            Town().SetFlags(TOWN_KNOWN);
        else
            Town().ClearFlags(TOWN_KNOWN);
        EXPECT_EQ(CPoliticalMap::RegionColour(c.region, regions), c.colour) << c.label;
    }
}

TEST_F(PoliticalMap, ARegionFileOfExactlyTheLayersSizeIsPainted)
{
    std::array<const CStadt*, CPoliticalMap::REGIONS> regions{};
    regions[0] = &Town();
    Town().AddToNation(2, false);
    std::vector<std::uint8_t> file(16, 255);
    file[5] = 0;
    const std::vector<std::uint32_t> pixels = CPoliticalMap::RegionPixels(file, 4, 4, regions);
    ASSERT_EQ(pixels.size(), 16u);
    EXPECT_EQ(pixels[5], 0x96ff3200u);
    EXPECT_EQ(pixels[4], 0u);
    for (const std::size_t bytes : {15u, 17u}) {
        file.resize(bytes, 0);
        EXPECT_TRUE(CPoliticalMap::RegionPixels(file, 4, 4, regions).empty()) << bytes << " bytes paint nothing";
    }
}

TEST_F(PoliticalMap, TheDemoRegionFilePaintsTheLayer)
{
    Open();
    map->ShowPoliticalColors(true);
    ASSERT_EQ(map->CoastPixels().size(), std::size_t(800 * 600)) << "the region file has the layer's size";
    EXPECT_TRUE(map->Coast()->IsVisible());
    map->ShowPoliticalColors(false);
    EXPECT_FALSE(map->Coast()->IsVisible());
}

}  // namespace
