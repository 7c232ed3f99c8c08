// The statistics: the player's daily records with their compaction and the nations' months.
#include "Simulation/Events/CEventNationStatistic.h"
#include "Simulation/Events/CEventPlayerStatistic.h"
#include "support/EventWorld.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"

namespace {

using NEventWorld::EventWorld;

TEST_F(EventWorld, PlayerStatisticCompactsItsFortyOneRecordsOnDayFortyOne)
{
    CHaendler& player = AddPlayer(0);
    // Creation falls in the middle of day 10, so the first run is due at the start of day 11, tick
    // 2816.
    g_Welt.SetTime(10 * 256 + 40);
    player.SetWealth(1000);
    CreatePlayerStatistic();
    CEventPlayerStatistic* stat = CEventPlayerStatistic::GetExisting();
    ASSERT_NE(stat, nullptr);
    EXPECT_EQ(stat->GetStartTime(), 11u * 256);
    // The record made at creation holds 1000 and each day adds one, so day 40 fills the history
    // with 41 records. Day 41 then halves it.
    for (std::int32_t day = 1; day <= 41; ++day) {
        player.SetWealth(1000 + day);
        RunTo(std::uint32_t(10 + day) * 256);
        if (day == 40) {
            EXPECT_EQ(stat->count, 41);
            EXPECT_EQ(stat->interval, 1);
        }
    }
    // Record 0 is kept, and of the rest each second one stays: 1001, 1003 and so on up to 1039,
    // making 21 records two days apart. The 1040 of day 40 goes into the open record 21, which so
    // far covers one day of its two.
    EXPECT_EQ(stat->count, 21);
    EXPECT_EQ(stat->interval, 2);
    EXPECT_EQ(stat->daysInRecord, 1);
    EXPECT_EQ(stat->GetWealth(0), 1000);
    for (std::uint32_t i = 1; i <= 20; ++i)
        EXPECT_EQ(stat->GetWealth(i), 1000 + 2 * std::int64_t(i) - 1) << i;
    EXPECT_EQ(stat->RecordAt(21).wealth, 1040);
    EXPECT_EQ(stat->GetWealth(21), 1041);  // past the history: today's record
    player.SetWealth(1042);
    // The second day completes the open record with 1041, two days after 1039, so the new spacing
    // goes on without a gap.
    RunTo(52 * 256);
    EXPECT_EQ(stat->count, 22);
    EXPECT_EQ(stat->GetWealth(21), 1041);
}

TEST_F(EventWorld, YearTownCountsAddUpToSixtyByTheLargestFractions)
{
    // Four months of one block; per nation the town sums 82, 79, 41 and 32.
    const std::uint8_t towns[4][4] = {{21, 20, 11, 8}, {21, 20, 10, 8}, {20, 20, 10, 8}, {20, 19, 10, 8}};
    std::vector<std::uint8_t> bytes = {1, 0};
    for (int m = 0; m < 12; ++m)
        for (int n = 0; n < 4; ++n)
            bytes.push_back(m < 4 ? towns[m][n] : 0);
    bytes.resize(bytes.size() + 192 + 1824, 0);
    // The 4 is the last byte of the block and gives its number of months; the four bytes after it
    // follow the block list.
    bytes.insert(bytes.end(), {0, 0, 4, 0, 0, 0, 0});
    CEventNationStatistic stat;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    stat.MemoryRead(in, NEventSamples::VERSION);
    EXPECT_EQ(stat.GetMonthCount(), 4u);
    // The sums make 234, and 60 x 82 / 234 is 21.03, followed by 20.26, 10.51 and 8.21. Rounded
    // down they give 59, so the one town left goes to nation 2, which has the largest fraction.
    const std::uint32_t expected[4] = {21, 20, 11, 8};
    for (std::uint8_t n = 0; n < 4; ++n)
        EXPECT_EQ(stat.GetYearTownCount(0, n), expected[n]) << int(n);
    EXPECT_EQ(stat.GetYearTownCount(1, 0), 0u);
}

// A block of a nation statistic whose memory cannot be had is refused with the line of the
// newest or an older block; the statistic keeps the blocks it had.
TEST_F(EventWorld, NationStatisticBlocksThatCannotBeHadAreRefused)
{
    std::vector<std::uint8_t> twoBlocks = {1, 1, 0};
    for (const std::uint8_t months : {12, 3}) {
        twoBlocks.resize(twoBlocks.size() + CEventNationStatistic::BLOCK_BYTES, 0);
        // The month count is the last byte of a block. The older block is full with 12 months and
        // the newest has 3.
        twoBlocks.back() = months;
    }
    twoBlocks.insert(twoBlocks.end(), {9, 0, 0, 0});
    CEventNationStatistic written;
    CMemStream blocksIn(twoBlocks.data(), std::uint32_t(twoBlocks.size()));
    written.MemoryRead(blocksIn, NEventSamples::VERSION);
    const auto bytes = WriteTwoPass([&written](CMemStream& s) { written.MemoryWrite(s); });
    // An empty statistic written out is the state to compare with, since a refused load must leave
    // the target as it was before.
    const auto kept = WriteTwoPass([](CMemStream& s) { CEventNationStatistic().MemoryWrite(s); });
    // Blocks are read oldest first: the first is an older block, the second the newest.
    const struct {
        std::size_t nth;
        std::int32_t line;
    } cases[] = {{1, 83}, {2, 254}};
    for (const auto& c : cases) {
        CEventNationStatistic stat;
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        {
            // Allocations are picked by the size of a block, so others during the load do not
            // shift the count. The guard ends with this scope, before the statistic is written
            // again.
            const auto fail = CFailAllocations::NthOfSize(c.nth, sizeof(CEventNationStatistic::SBlock));
            EXPECT_EQ(LoadRefusal([&] { stat.MemoryRead(in, NEventSamples::VERSION); }),
                      (SLoadRefusal{CEventNationStatistic::MODULE, c.line}))
                << c.nth;
            // Without this check a load refused for some other reason could pass for the failed
            // allocation.
            EXPECT_EQ(fail.Fired(), 1u) << c.nth;
        }
        EXPECT_EQ(WriteTwoPass([&stat](CMemStream& s) { stat.MemoryWrite(s); }), kept) << c.nth;
    }
}

// In March two months of the year are over, and with twelve more before them that makes 14. The
// newest is index 13, the second month of the second block, whose firstMonth is 12.
TEST_F(EventWorld, NationStatisticOfANewGameInMarchPreRecordsFourteenMonths)
{
    AddTown(0).SetPopulation(1200);
    AddTown(2).SetPopulation(800);
    g_Welt.SetTime(CWelt::DateToTime(10, 3, 0) + 5);
    ASSERT_EQ(g_Welt.GetMonth(), 3);
    CreateNationStatistic();
    CEventNationStatistic* stat = CEventNationStatistic::GetExisting();
    ASSERT_NE(stat, nullptr);
    EXPECT_EQ(stat->GetMonthCount(), 14u);
    EXPECT_EQ(stat->GetTownCount(13, 0), 1u);
    EXPECT_EQ(stat->GetInhabitants(13, 2), 800u);
    EXPECT_EQ(stat->GetStartTime(), CWelt::DateToTime(1, 4, 0));
    // A block holds twelve months: the thirteenth opened a second one.
    ASSERT_NE(stat->GetNewest()->older, nullptr);
    EXPECT_EQ(stat->GetNewest()->firstMonth, 12);
}

TEST_F(EventWorld, TimeToTheNextMonthAtAndAroundAMonthStart)
{
    // On the first tick of a month the answer is the whole month and never 0: tick 31 * 256 starts
    // February and gives 28 days. The last tick of the year gives 1, so the count also runs over
    // the turn of the year.
    struct {
        std::uint32_t now;
        std::uint32_t ticks;
    } const cases[] = {
        {31 * 256 - 1, 1}, {31 * 256, 28 * 256}, {31 * 256 + 1, 28 * 256 - 1}, {0, 31 * 256}, {365 * 256 - 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CEventNationStatistic::TimeToNextMonth(c.now), c.ticks) << c.now;
}

}  // namespace
