// What static initialisation has filled before the program's entry runs: the event classes, the
// battle types, the letter and chronicle types and the table of the game's drawable types.
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/InterfaceTables.h"
#include "Simulation/Battles/CBaseElement.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Map/OffsetCircles.h"
#include "screens/seamap/SeaMapTables.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// The test body registers nothing itself, so whatever the lookups find was in place before it
// began. Each group is checked from both sides: the ids that must be there and a neighbour that
// must not.
TEST(StaticInitialisation, EventBattleAndLetterTypesAreRegisteredBeforeTheEntry)
{
    // Event class ids run from 0 to 34 without a gap, and 35 is the first id that must yield null.
    // A further event class moves both this bound and the check after the loop.
    for (int id = 0; id < 35; ++id)
        EXPECT_NE(CEventBase::GetFactory(static_cast<std::uint8_t>(id)), nullptr) << "event class " << id;
    EXPECT_EQ(CEventBase::GetFactory(35), nullptr);
    // The battle types built so far (harbour 1, land 2, coast 5, duel 6 and island 8 register
    // themselves with their classes).
    for (int type : {0, 3, 4, 7, 9})
        EXPECT_NE(CBaseElement::Factories()[type], nullptr) << "battle type " << type;
    // Letter and chronicle types 1-60 without 21, 26 and 41: 57 of them.
    int letters = 0;
    // The loop goes one id past each end of the range 1-60, so 0 and 61 prove that nothing is
    // registered just outside it.
    for (int id = 0; id <= 61; ++id) {
        const bool gap = id == 0 || id == 21 || id == 26 || id == 41 || id == 61;
        // Comparing with !gap catches both mistakes, a type that is missing and one registered
        // under an id that should stay free, and the message names the id.
        EXPECT_EQ(GetLetterHandler().IsRegistered(static_cast<std::uint8_t>(id)), !gap) << "letter type " << id;
        letters += GetLetterHandler().IsRegistered(static_cast<std::uint8_t>(id)) ? 1 : 0;
    }
    // Of the 62 ids tried, 5 are gaps, which leaves 57. The total guards the gap list itself:
    // changing the list and the registrations together still fails here.
    EXPECT_EQ(letters, 57);
}

TEST(StaticInitialisation, TheDrawableTypeTableHoldsIds99To134InOrder)
{
    // The position in this list is the expectation: index i belongs to id 99 + i. CXPBar at index
    // 10 is therefore id 109, and CMultipleChoice at index 35 is id 134. A name put in the middle
    // shifts the id of every name after it.
    const char* const names[] = {"CExTooltip",
                                 "CStretchBg",
                                 "CDrawText",
                                 "CSeekarte",
                                 "CSeekarteStadt",
                                 "CSeekarteSchiff",
                                 "CSeekarteRoute",
                                 "CSeekarteKreuz",
                                 "CSeaBattleView",
                                 "CMinimap",
                                 "CXPBar",
                                 "CDynamicImg",
                                 "CStarlingDiagramm",
                                 "CTreasureMap",
                                 "CColorStatic",
                                 "CStadtSchlachtAnim",
                                 "CWerftSchiff",
                                 "CShipLoadProgress",
                                 "CSeekarteMiniSelection",
                                 "CTownMap",
                                 "CIconButton",
                                 "CSpecialTextBox",
                                 "CScrollObject",
                                 "CProgressBarEx",
                                 "CStaticEx",
                                 "CTransferSlider",
                                 "CDrawClient",
                                 "CInterfaceCreature",
                                 "CFlag",
                                 "C3DHarbourScene",
                                 "CFencingView",
                                 "CHourglas",
                                 "CWindrose",
                                 "CSeamapStorm",
                                 "CSprechBlase",
                                 "CMultipleChoice"};
    // This has to stop the test on a mismatch, since the loop below runs to kTypeCount and would
    // read past the end of the names if the table were longer than the list.
    ASSERT_EQ(std::size(names), static_cast<std::size_t>(NGameDrawableTypes::kTypeCount));
    for (int i = 0; i < NGameDrawableTypes::kTypeCount; ++i) {
        const NGameDrawableTypes::STypeRow* row = NGameDrawableTypes::Row(99u + static_cast<unsigned>(i));
        // A null row ends the test here, before the next lines read through it.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, 99u + static_cast<unsigned>(i));
        // The std::string makes this a comparison of characters; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(std::string(row->name), names[i]);
    }
    // Ids 98 and 135 lie directly beside the table's range of 99 to 134, so a bounds check that is
    // off by one shows up here as a row instead of null.
    EXPECT_EQ(NGameDrawableTypes::Row(98), nullptr);
    EXPECT_EQ(NGameDrawableTypes::Row(135), nullptr);
    // The class reports "CXpBar" under the registered name "CXPBar".
    EXPECT_EQ(std::string(NGameDrawableTypes::Row(109)->className), "CXpBar");
}

namespace {

// Copies a table into pairs so that a whole table can be compared with one == and printed by the
// test library when it differs. The count is taken on trust: it must not exceed the number of
// points behind the pointer.
std::vector<std::pair<int, int>> Points(const MapPos* points, int count)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(points[i].x, points[i].y);
    return out;
}

}  // namespace

// Whole tables are compared in order, so a missing, additional or swapped point fails as well as a
// wrong coordinate. The two rings are then checked a second time by their distance from the
// centre, which does not depend on the lists typed here.
TEST(StaticInitialisation, ThePointTablesHoldTheirPoints)
{
    using P = std::vector<std::pair<int, int>>;
    const struct {
        const char* label;
        P got;
        P want;
    } cases[] = {
        {"circle of radius 40",
         Points(NOffsetCircles::kSmall, NOffsetCircles::kSmallCount),
         {{0, -40},
          {20, -34},
          {34, -20},
          {40, 0},
          {34, 20},
          {20, 34},
          {0, 40},
          {-20, 34},
          {-34, 20},
          {-40, 0},
          {-34, -20},
          {-20, -34}}},
        {"circle of radius 100",
         Points(NOffsetCircles::kLarge, NOffsetCircles::kLargeCount),
         {{0, -100},
          {38, -92},
          {70, -70},
          {92, -38},
          {100, 0},
          {92, 38},
          {70, 70},
          {38, 92},
          {0, 100},
          {-38, 92},
          {-70, 70},
          {-92, 38},
          {-100, 0},
          {-92, -38},
          {-70, -70},
          {-38, -92}}},
        {"first sea-map points",
         Points(NSeaMapTables::kFirstPoints, NSeaMapTables::kFirstPointCount),
         {{2545, 959},
          {2597, 1110},
          {2739, 1194},
          {2863, 1283},
          {2980, 1663},
          {3113, 1568},
          {3776, 2011},
          {4275, 2006},
          {4322, 2126},
          {4463, 2273},
          {4533, 2468},
          {4744, 2639},
          {4507, 2838}}},
        {"second sea-map points",
         Points(NSeaMapTables::kSecondPoints, NSeaMapTables::kSecondPointCount),
         {{1870, 701}, {2992, 1908}, {2954, 1840}, {2400, 1756}, {3313, 2910}, {3026, 3050}, {948, 1666}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.label;
    // Every ring point lies on its circle within the cut toward zero.
    for (const MapPos& p : NOffsetCircles::kSmall) {
        // Squares keep the check in whole numbers. The point (20, -34) gives 400 + 1156 = 1556,
        // which lies between 38 * 38 = 1444 and 40 * 40 = 1600.
        const int r2 = p.x * p.x + p.y * p.y;
        EXPECT_LE(r2, 40 * 40);
        // Cutting toward zero takes less than 1 from each coordinate, so a point moves inward by
        // less than 1.42 and stays beyond 38. It can never move outward, hence the radius itself
        // as the upper limit.
        EXPECT_GT(r2, 38 * 38);
    }
    for (const MapPos& p : NOffsetCircles::kLarge) {
        const int r2 = p.x * p.x + p.y * p.y;
        EXPECT_LE(r2, 100 * 100);
        // The diagonal points come closest to this limit: (70, -70) gives 9800, against 98 * 98 =
        // 9604.
        EXPECT_GT(r2, 98 * 98);
    }
}

// The picked rows sit at the edges of the groups: 0 and 15 for the workshops, 16 and 21 for the
// dwellings, 22 for the row after them and 30 for the last. A row inserted or lost in between
// shifts the later ones and fails.
TEST(StaticInitialisation, TheNamedTablesHoldTheirNamesInOrder)
{
    using NInterfaceTables::kBuildingSymbols;
    const struct {
        const char* label;
        // Held as a std::string so that the comparison with the plain pointer in want goes by text
        // and not by address.
        std::string got;
        const char* want;
    } cases[] = {
        {"first building symbol", kBuildingSymbols[0].animation, "Tm2_Baumenu_GebSymb_Getreide"},
        {"first building text", kBuildingSymbols[0].textKey, "IDTM_GEBAEUDE_BETRIEB_00"},
        {"last workshop", kBuildingSymbols[15].animation, "Tm2_Baumenu_GebSymb_Tabak"},
        {"last workshop text", kBuildingSymbols[15].textKey, "IDTM_GEBAEUDE_BETRIEB_15"},
        {"first dwelling", kBuildingSymbols[16].textKey, "IDTM_GEBAEUDE_WOHNGEBAEUDE"},
        {"sixth dwelling", kBuildingSymbols[21].animation, "Tm2_Baumenu_GebSymb_Wohngebaeude"},
        {"after the dwellings", kBuildingSymbols[22].animation, "Tm2_Baumenu_GebSymb_Lagerhaus"},
        {"towers", kBuildingSymbols[25].textKey, "IDTM_GEBAEUDE_TURM"},
        {"last building symbol", kBuildingSymbols[30].animation, "Tm2_Baumenu_GebSymb_Baeume"},
        {"last building text", kBuildingSymbols[30].textKey, "IDTM_GEBAEUDE_BAUM"},
        {"English ship information", NSeaMapTables::kShipInfoPictures[0],
         "imagesSD\\Tm2_Seekarte_SchiffInfo_England.aim"},
        {"pirate ship information", NSeaMapTables::kShipInfoPictures[4], "imagesSD\\Tm2_Seekarte_SchiffInfo_Pirat.aim"},
        {"mini flag", NSeaMapTables::kShipInfoPictures[7], "imagesSD\\Tm2_Flag_tex_mini.aim"},
        {"red flag", NSeaMapTables::kShipInfoPictures[8], "imagesSD\\Seekarte_Schiff_Flagge_Rot.aim"},
        {"first ship icon", NSeaMapTables::kShipIcons[0], "imagesSD\\Seekarte_Schiff_01_Icn.aim"},
        {"ninth ship icon", NSeaMapTables::kShipIcons[8], "imagesSD\\Seekarte_Schiff_09_Icn.aim"},
        {"tenth ship icon", NSeaMapTables::kShipIcons[9], "imagesSD\\Seekarte_Schiff_10_Icn.aim"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.label;
    // The six dwellings share one symbol; the workshops are numbered 00 to 15.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(std::string(kBuildingSymbols[i].textKey),
                  "IDTM_GEBAEUDE_BETRIEB_" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    // All six rows expect the same text, so the index in the message is what tells a failing row
    // from the others.
    for (int i = 16; i < 22; ++i)
        EXPECT_EQ(std::string(kBuildingSymbols[i].textKey), "IDTM_GEBAEUDE_WOHNGEBAEUDE") << i;
}

// The top byte of each value is its alpha, DC in the translucent table and FF in the opaque one.
// Setting that byte turns 0xDC6400B4 into 0xFF6400B4, which ties the two tables together.
TEST(StaticInitialisation, TheInterfaceColoursAreTheirArgbValues)
{
    const std::vector<std::uint32_t> translucent(NInterfaceTables::kTranslucentColours,
                                                 NInterfaceTables::kTranslucentColours + 4);
    // Five entries here against four translucent ones: the last, 0xFF1414AF, has no translucent
    // partner, which is why the loop at the end stops at 4.
    const std::vector<std::uint32_t> opaque(NInterfaceTables::kOpaqueColours, NInterfaceTables::kOpaqueColours + 5);
    EXPECT_EQ(translucent, (std::vector<std::uint32_t>{0xDCFFFFFFu, 0xDC6400B4u, 0xDCFF3200u, 0xDCEBD200u}));
    EXPECT_EQ(opaque, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFF6400B4u, 0xFFFF3200u, 0xFFEBD200u, 0xFF1414AFu}));
    // The first four opaque colours are the translucent ones at full alpha.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(translucent[i] | 0xFF000000u, opaque[i]) << i;
}
