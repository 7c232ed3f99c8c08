// The demo buildings: "./Data/bauwaren.ini" and the town squares written from data/, read by the
// game as a new game reads them; sources with a fault are refused naming it.
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CHouseMap.h"
#include "Simulation/Towns/CTownData.h"
#include "datagen/DemoData.h"

#include "support/DemoDataEntry.h"
#include "support/TempFolder.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr auto kSources = {"buildings.ini", "townsquares.txt", "towns.txt"};

void CopySources(const NTestSupport::CTempFolder& to)
{
    NTestSupport::CopyDemoSources(to, kSources);
}

// The town squares written from the demo sources, and the layout files of the towns named mounted
// for the game, as a new game reads them.
struct SWrittenLayouts {
    SWrittenLayouts(const std::string& name, std::initializer_list<const char*> towns)
        : source(name + "_src"), output(name + "_out"), archive(name + "_game")
    {
        CopySources(source);
        NTestSupport::DemoDataEntry("townsquares")({source.Path(), output.Path()});
        for (const char* town : towns) {
            const std::string file = std::string("towns/") + town + "_Stadtplatz.tow";
            archive.Write(file, NDemoData::ReadText(output.Path() / file));
        }
        mounted = archive.Mount();
    }
    NTestSupport::CTempFolder source, output;
    NTestSupport::CTestArchive archive;
    bool mounted = false;
};

std::string RunRefused(const char* entry, const std::string& file, const std::string& from, const std::string& to)
{
    return NTestSupport::RunDemoEntryRefused(entry, kSources, file, from, to);
}

TEST(BuildingsData, TheGameReadsTheBuildingsAndTheTownSquares)
{
    NTestSupport::CTempFolder source{"buildings_src"};
    NTestSupport::CTempFolder output{"buildings_out"};
    CopySources(source);
    NTestSupport::DemoDataEntry("buildings")({source.Path(), output.Path()});
    NTestSupport::DemoDataEntry("townsquares")({source.Path(), output.Path()});

    NTestSupport::CTestArchive archive{"buildings_game"};
    for (const char* file : {"Data/bauwaren.ini", "towns/Havana_Stadtplatz.tow"})
        archive.Write(file, NDemoData::ReadText(output.Path() / file));
    ASSERT_TRUE(archive.Mount());
    NBuildings::LoadBuildingGoods();
    EXPECT_EQ(NBuildings::Table().wood[NBuildings::TYPE_SHIPYARD], 60);
    EXPECT_EQ(NBuildings::Table().days[NBuildings::TYPE_HOUSE + 5], 6) << "the house section serves every level";
    EXPECT_EQ(NBuildings::Table().cost[1], 2000) << "\"Früchte\" read in the game's code page";
    NBuildings::Table() = NBuildings::SBuildingGoods{};

    unsigned havana = 0;
    while (std::string(NTownData::GetTownName(havana)) != "Havana")
        ++havana;
    auto map = std::make_unique<CHouseMap>();
    map->LoadLayout(havana);
    EXPECT_EQ(map->GetKindAt(64, 200), CHouseMap::WATER) << "the sea lies south";
    EXPECT_EQ(map->centre.x, 64);
    EXPECT_EQ(map->centre.y, 110);
    EXPECT_EQ(map->seaSide, 4);
    EXPECT_EQ(map->churchSite.a, 1);
}

TEST(BuildingsData, TheTownSquaresTownsHaveTheirSeaOnTheirSeaSide)
{
    // Curacao is the home town of a first game from the menu: its town view shows the harbour
    // at the sea.
    const struct {
        const char* town;
        int x, y;  // a cell of the sea
        int seaSide;
    } towns[] = {
        {"Havana", 64, 200, 4},
        {"Tortuga", 64, 20, 0},
        {"Tidemark", 10, 113, 6},
        {"Curacao", 64, 200, 4},
    };
    const SWrittenLayouts written("squares", {"Havana", "Tortuga", "Tidemark", "Curacao"});
    ASSERT_TRUE(written.mounted);
    for (const auto& t : towns) {
        SCOPED_TRACE(t.town);
        unsigned index = 0;
        while (std::string(NTownData::GetTownName(index)) != t.town)
            ++index;
        auto map = std::make_unique<CHouseMap>();
        map->LoadLayout(index);
        EXPECT_EQ(map->GetKindAt(t.x, t.y), CHouseMap::WATER);
        EXPECT_EQ(map->seaSide, t.seaSide);
    }
}

TEST(BuildingsData, EveryOtherTownGetsTheBuiltInLayoutWithItsHeartAroundItsWell)
{
    // Corpus Christi (town 0, its sea and its ships on side 2) and New Orleans (town 1, side 1)
    // have no section of their own.
    const struct {
        const char* town;
        unsigned index;
        int side;
    } towns[] = {{"CorpusChristi", 0, 2}, {"NewOrleans", 1, 1}};
    const SWrittenLayouts written("others", {"CorpusChristi", "NewOrleans"});
    ASSERT_TRUE(written.mounted);
    for (const auto& t : towns) {
        SCOPED_TRACE(t.town);
        auto map = std::make_unique<CHouseMap>();
        map->LoadLayout(t.index);
        auto builtIn = std::make_unique<CHouseMap>();
        builtIn->MakeDefaultGrid();
        builtIn->MakeDefaultSites(true, t.index);
        // The town's heart from the section "*": the well, the palace and the square around it.
        EXPECT_EQ(map->centre.x, 64);
        EXPECT_EQ(map->centre.y, 110);
        EXPECT_EQ(map->palaceSite.x, 64);
        EXPECT_EQ(map->palaceSite.y, 96);
        EXPECT_TRUE(map->HasSquareTile(64, 110));
        EXPECT_EQ(map->seaSide, t.side);
        EXPECT_EQ(map->shipSide, t.side);
        // The rest is the built-in layout's: the harbour, the gates, the towers and the grid.
        EXPECT_EQ(map->harbourSite.x, builtIn->harbourSite.x);
        EXPECT_EQ(map->harbourSite.y, builtIn->harbourSite.y);
        EXPECT_EQ(map->gates[1].x, builtIn->gates[1].x);
        EXPECT_EQ(map->towerSites[9].y, builtIn->towerSites[9].y);
        EXPECT_EQ(map->GetKindAt(64, 113), builtIn->GetKindAt(64, 113));
    }
}

TEST(BuildingsData, FaultySourcesAreRefused)
{
    EXPECT_NE(RunRefused("buildings", "buildings.ini", "[Kirche]", "[Kirchen]").find("unknown building"),
              std::string::npos);
    EXPECT_NE(RunRefused("buildings", "buildings.ini", "HOLZ=60", "HOLZ=600").find("0..255"), std::string::npos);
    EXPECT_NE(RunRefused("townsquares", "townsquares.txt", "[Havana]", "[Atlantis]").find("unknown town"),
              std::string::npos);
    EXPECT_NE(RunRefused("townsquares", "townsquares.txt", "water = south 40", "water = up 40").find("water side"),
              std::string::npos);
    EXPECT_NE(RunRefused("townsquares", "townsquares.txt", "gates = 40,20 90,20", "gates = 40,20").find("2 positions"),
              std::string::npos);
    EXPECT_NE(RunRefused("townsquares", "townsquares.txt", "[*]\ncentre = 64,110", "[*]\nmiddle = 64,110")
                  .find("[*]: centre"),
              std::string::npos);
    EXPECT_NE(RunRefused("townsquares", "towns.txt", "0   CorpusChristi  Spanien     0  0  -    2   2",
                         "0   CorpusChristi  Spanien     0  0  -    9   2")
                  .find("CorpusChristi"),
              std::string::npos);
}

}  // namespace
