// The world: the calendar, the tick and the order of its steps, and the world block.
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Towns/CNPC.h"
#include "support/SimulationFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using EStep = CWelt::EStep;
// The steps of the traced ticks in the order they ran, each with its detail number. It is a global
// because the trace hook is a plain function.
std::vector<std::pair<EStep, std::uint32_t>> g_trace;

void Record(EStep step, std::uint32_t detail)
{
    g_trace.emplace_back(step, detail);
}

// Each test starts with an initialised world at time 0 and an empty trace. Tracing is off until a
// test sets the hook, so long runs of ticks can pass without filling the list.
class World : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSimFixtures::Reset();
        g_Welt.Init();
        g_trace.clear();
    }
    void TearDown() override
    {
        // The hook belongs to the global world and would go on recording in later tests.
        g_Welt.SetStepTrace(nullptr);
        NSimFixtures::Reset();
    }
};

}  // namespace

TEST(WorldCalendar, CalcDateAndDateToTime)
{
    // A day has 256 ticks and a year 365 days. Day 58 is 28 February (31 + 27) and day 59 is
    // already 1 March, so there is no leap day. The fourth entry is the last tick of a year, and
    // one tick later, at 93440, year 1 begins.
    const struct {
        std::uint32_t ticks;
        int day, month, year;
    } dates[] = {
        {0, 1, 1, 0}, {58 * 256, 28, 2, 0}, {59 * 256, 1, 3, 0}, {364 * 256 + 255, 31, 12, 0}, {93440, 1, 1, 1},
    };
    for (const auto& d : dates) {
        std::uint8_t day = 0, month = 0;
        std::uint16_t year = 0;
        CWelt::CalcDate(d.ticks, day, month, year);
        EXPECT_EQ(day, d.day) << d.ticks;
        EXPECT_EQ(month, d.month) << d.ticks;
        EXPECT_EQ(year, d.year) << d.ticks;
    }
    // Values out of range are accepted. Day 0 of March in year 2 gives the 59 days before March,
    // the same as its first day.
    const struct {
        const char* label;
        std::uint32_t day, month, year, ticks;
    } times[] = {
        {"31 January", 31, 1, 0, 30 * 256},
        {"30 February counts as the first", 30, 2, 0, 31 * 256},
        {"month 13 is the whole year", 1, 13, 0, 365 * 256},
        {"month 0 counts as January", 5, 0, 0, 4 * 256},
        {"day 0", 0, 3, 2, (2 * 365 + 59) * 256},
    };
    for (const auto& t : times)
        EXPECT_EQ(CWelt::DateToTime(t.day, t.month, t.year), t.ticks) << t.label;
    // The numbers fit a fine grid of 8 columns of 608 and rows of 640: (608, 640) is column 1, row
    // 1, so 1 + 8 = 9, and (4863, 3839) is 7 + 5 x 8 = 47. The coarse cells are twice as wide and
    // high: 3 + 2 x 4 = 11. A negative position gives 0 for both.
    const struct {
        std::int16_t x, y;
        std::int32_t fine, coarse;
    } places[] = {{607, 639, 0, 0}, {608, 640, 9, 0}, {4863, 3839, 47, 11}, {-1, 0, 0, 0}};
    for (const auto& p : places) {
        // Both start at -1, so a result that is not written fails the check.
        std::int32_t fine = -1, coarse = -1;
        CWelt::GetPosDescrIdx(p.x, p.y, fine, coarse);
        EXPECT_EQ(fine, p.fine) << p.x << "," << p.y;
        EXPECT_EQ(coarse, p.coarse) << p.x << "," << p.y;
    }
}

TEST_F(World, DayStepRunsOnlyWhenTheLowByteWraps)
{
    // One trader is needed for the trader step to show up in the trace.
    g_Traders.Alloc();
    g_Welt.SetStepTrace(Record);
    g_Welt.TimeStep();  // 0 -> 1
    EXPECT_EQ(g_trace, (std::vector<std::pair<EStep, std::uint32_t>>{{EStep::EVENTS, 1}, {EStep::CONVOYS, 0}}));
    g_trace.clear();
    // The next tick takes the time to 256, whose low byte is 0. That starts the day step, and the
    // weekday is 256 / 256 % 7 = 1.
    g_Welt.SetTime(255);
    g_Welt.TimeStep();
    ASSERT_FALSE(g_trace.empty());
    EXPECT_EQ(g_trace.front(), std::make_pair(EStep::TRADER, 1u));  // weekday 1
    EXPECT_EQ(g_Welt.GetTime(), 256u);
    EXPECT_EQ(g_Welt.GetDay(), 2);
}

TEST_F(World, AYearOfTicksLandsOnTheFirstOfJanuaryAndKeepsTheStepOrder)
{
    // One trader, one convoy and one storm, so that each step made per object appears exactly once
    // in the trace.
    g_Traders.Alloc();
    g_Convoys.Alloc();
    g_Storms.Alloc();
    // Stops one tick short of the year, so the single traced tick is the one that changes day,
    // month and year together.
    for (std::uint32_t i = 0; i < 93440 - 1; ++i)
        g_Welt.TimeStep();
    EXPECT_EQ(g_Welt.GetDay(), 31);
    EXPECT_EQ(g_Welt.GetMonth(), 12);
    g_Welt.SetStepTrace(Record);
    g_Welt.TimeStep();
    EXPECT_EQ(g_Welt.GetTime(), 93440u);
    EXPECT_EQ(g_Welt.GetDay(), 1);
    EXPECT_EQ(g_Welt.GetMonth(), 1);
    EXPECT_EQ(g_Welt.GetYear(), 1);
    EXPECT_EQ(g_Welt.GetDayOfYear(), 0);
    // The weekday is 365 % 7 = 1. The day's steps come first, then events, then convoys and
    // storms; code that moves a step must change this list knowingly.
    const std::vector<std::pair<EStep, std::uint32_t>> expected = {
        {EStep::TRADER, (93440 / 256) % 7},
        {EStep::DATE, 93440},
        {EStep::NATION, 4},
        {EStep::TOWN_CAPTAINS, 0},
        {EStep::LETTERS, 0},
        {EStep::EVENTS, 93440},
        {EStep::CONVOYS, 0},
        {EStep::CONVOY, 0},
        {EStep::STORM, 0},
    };
    EXPECT_EQ(g_trace, expected);
}

TEST_F(World, EventsRunAfterTheDayStepOfTheirTick)
{
    NSimFixtures::RegisterClasses();
    CEventHandle h;
    // The event asks to run again after 256 ticks. Its first run is at 256, so 768 ticks give runs
    // at 256, 512 and 768, and the next is due at 1024.
    auto* daily = new NSimFixtures::CTickEvent(256);
    daily->Start(h, 256);
    for (int i = 0; i < 256 * 3; ++i)
        g_Welt.TimeStep();
    EXPECT_EQ(daily->m_runs, 3u);
    EXPECT_EQ(g_EventSystem.GetStartTime(h), 256u * 4);
}

TEST_F(World, CanAffordComparesTheBalance)
{
    const CHaendlerHandle trader = g_Traders.Alloc();
    g_Traders.Get(trader)->GetAccount().Init(500, 0);
    // A balance equal to the price is enough, and a negative price can be paid.
    EXPECT_TRUE(g_Welt.CanAfford(trader, 500));
    EXPECT_TRUE(g_Welt.CanAfford(trader, -10));
    EXPECT_FALSE(g_Welt.CanAfford(trader, 501));
    // Without a trader the answer is no even for a price of 0. The same holds below for a handle
    // whose trader was freed.
    EXPECT_FALSE(g_Welt.CanAfford(CHaendlerHandle(), 0));
    g_Traders.Free(trader);
    EXPECT_FALSE(g_Welt.CanAfford(trader, 0));
}

TEST_F(World, SaveLoadSaveWithEventsIsByteIdentical)
{
    NSimFixtures::BuildSmallWorld();
    // 300 ticks cross one day boundary, so the saved state is one the day step has worked on; the
    // date after loading is therefore day 2.
    for (int i = 0; i < 300; ++i)
        g_Welt.TimeStep();
    const auto bytes = NSimFixtures::SaveWorldAndEvents();
    // A stream without a buffer just counts, and its position must match the size of the real
    // save.
    CMemStream measure;
    NSimFixtures::WriteWorldAndEvents(measure);
    EXPECT_EQ(measure.GetPosition(), bytes.size());

    NSimFixtures::Reset();
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    NSimFixtures::ReadWorldAndEvents(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(g_Welt.GetTime(), 300u);
    EXPECT_EQ(g_Welt.GetDay(), 2);
    ASSERT_NE(g_Welt.GetNation(3), nullptr);
    EXPECT_EQ(g_Welt.GetNation(3)->GetIndex(), 3);
    EXPECT_NE(g_Welt.GetTownHandle(2).Resolve(), nullptr);
    EXPECT_EQ(g_Welt.GetEventSource().GetFilters().at(0).name, "OnConvoyEnterTown");
    // Saving the loaded world again compares everything the save holds, including what has no
    // check above.
    EXPECT_EQ(NSimFixtures::SaveWorldAndEvents(), bytes);
}

TEST_F(World, WorldBlockIsItsPartsInTheirOrderAndReadsBackToTheSameBytes)
{
    NSimFixtures::BuildSmallWorld();
    for (int i = 0; i < 300; ++i)
        g_Welt.TimeStep();
    // The layout of every savegame so far, part by part from each part's own writer.
    const auto layout = [](CMemStream& s) {
        g_Welt.GetEventSource().MemoryWrite(s);
        s.WriteU32(g_Welt.GetTime());
        s.WriteU8(0);
        for (std::uint32_t i = 0; i < CWelt::TOWN_TABLE_SIZE; ++i)
            s.WriteHandle(g_Welt.GetTownHandle(i));
        for (std::uint32_t i = 0; i < CWelt::NATIONS; ++i)
            g_Welt.GetNation(i)->MemoryWrite(s);
        s.WriteU8(MARKER_GROUP);
        g_Towns.MemoryWrite(s);
        g_Convoys.MemoryWrite(s);
        g_Ships.MemoryWrite(s);
        g_Traders.MemoryWrite(s);
        g_Kontors.MemoryWrite(s);
        g_Captains.MemoryWrite(s);
        g_Battles.MemoryWrite(s);
        GetNPCHandler().MemoryWrite(s);
        s.WriteU8(MARKER_GROUP);
        g_SeaMarkers.MemoryWrite(s);
        s.WriteU32(g_TreasureState.artifactPosMask);
        s.WriteU16(g_TreasureState.currentSpecialPos);
        g_DistanceMap.Write(s);
        s.WriteU8(MARKER_GROUP);
    };
    const auto expected = WriteTwoPass(layout);
    // Guards the test itself: with no ships, a ship block in the wrong place would be harder to
    // notice.
    ASSERT_GT(g_Ships.GetCount(), 0);
    EXPECT_EQ(WriteTwoPass([](CMemStream& s) { g_Welt.MemoryWrite(s); }), expected);

    NSimFixtures::Reset();
    // Reads the bytes put together by the test and not the world's own, so the reader is held to
    // the same layout.
    CMemStream in(expected.data(), std::uint32_t(expected.size()));
    g_Welt.MemoryRead(in, NSimFixtures::VERSION);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(WriteTwoPass([](CMemStream& s) { g_Welt.MemoryWrite(s); }), expected);
}

TEST_F(World, TheSpareByteAfterTheTimeTravelsWithTheSave)
{
    // The byte no one sets: a save that holds another value than 0 there writes it back as read.
    NSimFixtures::BuildSmallWorld();
    const std::vector<std::uint8_t> events =
        WriteTwoPass([](CMemStream& s) { g_Welt.GetEventSource().MemoryWrite(s); });
    auto bytes = WriteTwoPass([](CMemStream& s) { g_Welt.MemoryWrite(s); });
    // The event source is written first and the time takes 4 bytes, so the byte follows directly
    // after them.
    const std::size_t spare = events.size() + 4;
    ASSERT_LT(spare, bytes.size());
    ASSERT_EQ(bytes[spare], 0u);
    bytes[spare] = 0xA5;
    NSimFixtures::Reset();
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    g_Welt.MemoryRead(in, NSimFixtures::VERSION);
    EXPECT_EQ(WriteTwoPass([](CMemStream& s) { g_Welt.MemoryWrite(s); }), bytes);
}

TEST_F(World, DamagedWorldBlockIsRefusedAndLeavesAnEmptyWorld)
{
    NSimFixtures::BuildSmallWorld();
    const auto good = WriteTwoPass([](CMemStream& s) { g_Welt.MemoryWrite(s); });
    // The three group markers, found from the end: the last byte, the one before the sea
    // markers' block, the one after the nations.
    auto expectRefused = [](const std::vector<std::uint8_t>& bytes, int number, const char* label) {
        // A filled world is built before each attempt, so the checks for an empty one show that
        // the refusal cleared it.
        NSimFixtures::BuildSmallWorld();
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        try {
            g_Welt.MemoryRead(in, NSimFixtures::VERSION);
            ADD_FAILURE() << label << ": accepted";
        } catch (const CLoadExeption& e) {
            // GetLine tells which check refused the block, so a refusal for another reason fails
            // too. The number 0 means that any refusal will do, as for cut blocks, which can break
            // off inside any part.
            if (number != 0) {
                EXPECT_EQ(e.GetLine(), number) << label;
            }
        }
        EXPECT_EQ(g_Welt.GetNation(0), nullptr) << label;
        EXPECT_EQ(g_Welt.GetTime(), 0u) << label;
        EXPECT_EQ(g_Towns.GetCount(), 0) << label;
        EXPECT_EQ(g_Traders.GetCount(), 0) << label;
    };
    ASSERT_GT(good.size(), 20u);
    auto lastMarker = good;
    lastMarker[good.size() - 1] = 'x';
    expectRefused(lastMarker, 269, "third marker");
    // The second marker stands before the empty sea-marker array (9 bytes), the treasure state
    // (6 bytes), the empty distance map and its marker (2 bytes) and the third marker.
    auto secondMarker = good;
    secondMarker[good.size() - 1 - 2 - 6 - 9 - 1] = 'x';
    expectRefused(secondMarker, 242, "second marker");
    // Tries the lengths 0, 7, 14 and so on, all shorter than the full block. The step of 7 keeps
    // the number of rebuilt worlds down.
    for (std::size_t cut = 0; cut < good.size(); cut += 7) {
        const std::vector<std::uint8_t> shortBlock(good.begin(), good.begin() + long(cut));
        expectRefused(shortBlock, 0, "truncated");
    }
}
