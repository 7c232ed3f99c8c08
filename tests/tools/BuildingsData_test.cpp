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

constexpr auto kSources = {"buildings.ini", "townsquares.txt"};

void CopySources(const NTestSupport::CTempFolder& to)
{
    NTestSupport::CopyDemoSources(to, kSources);
}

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
    NTestSupport::CTempFolder source{"squares_src"};
    NTestSupport::CTempFolder output{"squares_out"};
    CopySources(source);
    NTestSupport::DemoDataEntry("townsquares")({source.Path(), output.Path()});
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
    NTestSupport::CTestArchive archive{"squares_game"};
    for (const auto& t : towns) {
        const std::string file = std::string("towns/") + t.town + "_Stadtplatz.tow";
        archive.Write(file, NDemoData::ReadText(output.Path() / file));
    }
    ASSERT_TRUE(archive.Mount());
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
}

}  // namespace
