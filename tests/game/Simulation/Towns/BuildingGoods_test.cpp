// The building goods of "./Data/bauwaren.ini" and the building types' tables.
#include "Simulation/CTradePrice.h"
#include "Simulation/Towns/BuildingGoods.h"

#include "support/TestArchive.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

namespace {

using namespace NBuildings;

// Reads a small file and checks each value after it is narrowed to the table's field width. The
// table is global, so the test clears it before and after.
TEST(BuildingGoods, ReadFromTheFileWithTheirWidths)
{
    Table() = SBuildingGoods{};
    NTestSupport::CTestArchive archive{"bauwaren"};
    // The section name is split into two literals because the c that follows would otherwise be
    // read as another hex digit of the escape.
    archive.Write("Data/bauwaren.ini", "[Holz]\r\nHOLZ=5\r\nZIEGEL=300\r\nBAUTAGE=7\r\nBAUKOSTEN=70000\r\n"
                                       "[Wohnhaus]\r\nHOLZ=3\r\n[Fr\xFC"
                                       "chte]\r\nBAUKOSTEN=1200\r\n");
    ASSERT_TRUE(archive.Mount());
    LoadBuildingGoods();
    EXPECT_EQ(Table().wood[2], 5);
    EXPECT_EQ(Table().bricks[2], 300 & 0xff) << "8 bits kept";
    EXPECT_EQ(Table().cost[2], 70000 & 0xffff) << "16 bits kept";
    for (unsigned t = TYPE_HOUSE; t <= TYPE_HOUSE_TOP; ++t)
        EXPECT_EQ(Table().wood[t], 3) << "one section for every house level";
    EXPECT_EQ(Table().cost[1], 1200);
    EXPECT_EQ(Table().days[TYPE_CHURCH], 0) << "a missing section gives 0";
    CTradePrice::SetBasePrice(2, 10);
    CTradePrice::SetBasePrice(3, 20);
    // Uses the narrowed values: 300 bricks became 44 and the cost of 70000 became 4464, so the sum
    // is 50 + 880 + 4464 = 5394.
    EXPECT_EQ(GetBuildingListCost(2), 5 * 10 + 44 * 20 + 4464);
    EXPECT_EQ(GetBuildingListCost(32), 0);
    Table() = SBuildingGoods{};
}

TEST(BuildingGoods, AMissingFileThrowsAndKeepsTheTable)
{
    Table() = SBuildingGoods{};
    // A non-zero mark, so that a table cleared before the failure would be noticed.
    Table().days[5] = 9;
    NTestSupport::CTestArchive archive{"bauwaren_missing"};
    // The archive holds a different file, so it mounts and only the wanted one is absent.
    archive.Write("Data/other.ini", "[x]\r\n");
    ASSERT_TRUE(archive.Mount());
    EXPECT_THROW(LoadBuildingGoods(), NOrvane::CException);
    EXPECT_EQ(Table().days[5], 9);
    Table() = SBuildingGoods{};
}

TEST(BuildingGoods, ViewCodesAndKinds)
{
    EXPECT_EQ(GetTypeOfViewCode(71), 0);
    EXPECT_EQ(GetTypeOfViewCode(68), TYPE_HOUSE_TOP);
    EXPECT_EQ(GetTypeOfViewCode(5), TYPE_TREE);
    // 70 has no building type although 68 and 71 beside it do.
    EXPECT_EQ(GetTypeOfViewCode(70), kNoType);
    EXPECT_TRUE(IsPlantation(12));
    EXPECT_FALSE(IsPlantation(11));
    EXPECT_TRUE(IsWorkshop(3));
    EXPECT_EQ(GetFieldCode(15), 99);
    EXPECT_EQ(GetFieldVariants(1), 2);
}

}  // namespace
