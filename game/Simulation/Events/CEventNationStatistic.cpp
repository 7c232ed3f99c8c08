/*
 * Records the nations' figures once a month and answers queries by month or by year. Work appends
 * a month to the newest block of a chain that runs from newest to oldest, and returns the ticks
 * until the next month. The getters look a month up through FindBlock, and the year functions
 * average over the getters. Month numbers count from the first record, so each block's first month
 * must continue where the block before it ended.
 */
#include "Simulation/Events/CEventNationStatistic.h"

#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include <vector>

namespace {

// The day of the year on which each month starts, in a year of 365 days; the last entry is the
// year's end and closes December.
constexpr std::uint32_t MONTH_STARTS[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
// Load errors name one line for the newest block, which is read last, and another for the older
// ones.
constexpr std::int32_t LINE_NEWEST = 254;
constexpr std::int32_t LINE_OLDER = 83;
}  // namespace

CEventNationStatistic::~CEventNationStatistic()
{
    // The chain is released iteratively, so that a long history cannot exhaust the stack.
    while (m_newest != nullptr)
        m_newest = std::move(m_newest->older);
}

// The comparison is strict, so on the first tick of a month the whole month is returned and not 0:
// at day 31, tick 7936, the result is (59 - 31) x 256 = 7168.
std::uint32_t CEventNationStatistic::TimeToNextMonth(std::uint32_t now)
{
    const std::uint32_t d = now % CWelt::TICKS_PER_YEAR;
    for (int k = 1; k <= 12; ++k)
        if (d < MONTH_STARTS[k] * 256)
            return MONTH_STARTS[k] * 256 - d;
    return 1;
}

std::uint32_t CEventNationStatistic::Work()
{
    const std::uint32_t before = GetMonthCount();
    if (m_newest == nullptr || m_newest->monthCount > 11) {
        std::unique_ptr<SBlock> b(new (std::nothrow) SBlock());
        if (b == nullptr)
            throw NOrvane::CException(0, "CEventNationStatistic: out of memory");
        // The new block starts at the count reached so far and takes over the old chain before it
        // becomes the head; the other order would lose the history.
        b->firstMonth = std::uint16_t(before);
        b->older = std::move(m_newest);
        m_newest = std::move(b);
    }
    SBlock& b = *m_newest;
    const std::uint8_t m = b.monthCount;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        const std::uint8_t n = t->GetNation();
        // Towns with a nation number above 3 have no column in the tables and are left out.
        if (n > 3)
            continue;
        ++b.towns[m][n];
        b.inhabitants[m][n] += t->GetPopulation();
    }
    for (std::uint8_t g = 0; g < GOODS; ++g) {
        // The first 13 records, 0 to 12, take the base price for all four nations; later ones take
        // the nations' average prices.
        if (before < 13) {
            for (auto& price : b.prices[m][g])
                price = CTradePrice::GetBasePrice(g);
        } else {
            std::int16_t prices[4];
            CTradePrice::GetNationAveragePrices(g, prices);
            for (int n = 0; n < NATIONS; ++n)
                b.prices[m][g][n] = std::uint16_t(prices[n]);
        }
    }
    // Raised last, so the getters see the month once its row is complete.
    ++b.monthCount;
    return TimeToNextMonth(g_Welt.GetTime());
}

std::uint32_t CEventNationStatistic::GetMonthCount() const
{
    return m_newest != nullptr ? std::uint32_t(m_newest->firstMonth) + m_newest->monthCount : 0;
}

const CEventNationStatistic::SBlock* CEventNationStatistic::FindBlock(std::uint32_t month) const
{
    // First months fall along the chain, so the first block that starts at or before the month is
    // the one to test. With a first month of 12 and 3 months recorded, month 14 is row 2 and month
    // 15 gives null, which the getters turn into 0.
    const SBlock* b = m_newest.get();
    while (b != nullptr && month < b->firstMonth)
        b = b->older.get();
    if (b == nullptr || month - b->firstMonth >= b->monthCount)
        return nullptr;
    return b;
}

std::uint32_t CEventNationStatistic::GetInhabitants(std::uint32_t month, std::uint8_t nation) const
{
    const SBlock* b = FindBlock(month);
    return b != nullptr && nation < NATIONS ? b->inhabitants[month - b->firstMonth][nation] : 0;
}

std::uint32_t CEventNationStatistic::GetTownCount(std::uint32_t month, std::uint8_t nation) const
{
    const SBlock* b = FindBlock(month);
    return b != nullptr && nation < NATIONS ? b->towns[month - b->firstMonth][nation] : 0;
}

std::uint32_t CEventNationStatistic::GetPrice(std::uint32_t month, std::uint8_t good, std::uint8_t nation) const
{
    const SBlock* b = FindBlock(month);
    return b != nullptr && nation < NATIONS && good < GOODS ? b->prices[month - b->firstMonth][good][nation] : 0;
}

template <class F>
std::uint32_t CEventNationStatistic::YearAverage(std::uint32_t year, F value) const
{
    // Only recorded months count: with 15 in all, year 1 covers months 12 to 14 and divides by 3.
    // The result is rounded down, and a year without records gives 0.
    const std::uint32_t total = GetMonthCount();
    std::uint64_t sum = 0;
    std::uint32_t months = 0;
    for (std::uint32_t m = year * 12; m < year * 12 + 12 && m < total; ++m, ++months)
        sum += value(m);
    return months != 0 ? std::uint32_t(sum / months) : 0;
}

std::uint32_t CEventNationStatistic::GetYearInhabitants(std::uint32_t year, std::uint8_t nation) const
{
    return YearAverage(year, [&](std::uint32_t m) { return GetInhabitants(m, nation); });
}

std::uint32_t CEventNationStatistic::GetYearPrice(std::uint32_t year, std::uint8_t good, std::uint8_t nation) const
{
    return YearAverage(year, [&](std::uint32_t m) { return GetPrice(m, good, nation); });
}

std::uint32_t CEventNationStatistic::GetYearTownCount(std::uint32_t year, std::uint8_t nation) const
{
    if (nation >= NATIONS)
        return 0;
    const std::uint32_t total = GetMonthCount();
    std::uint32_t sums[NATIONS] = {};
    std::uint32_t months = 0;
    for (std::uint32_t m = year * 12; m < year * 12 + 12 && m < total; ++m, ++months)
        for (std::uint8_t n = 0; n < NATIONS; ++n)
            sums[n] += GetTownCount(m, n);
    if (months == 0)
        return 0;
    std::uint32_t average[NATIONS];
    std::uint32_t whole[NATIONS];
    std::uint32_t h = 0;
    for (int n = 0; n < NATIONS; ++n) {
        // Averages carry 8 fraction bits. For 14.5, 15.25, 15 and 14.75 the whole parts sum to 58;
        // the two towns left go to the fractions .75 and .5, which makes 15 each.
        average[n] = sums[n] * 256 / months;
        whole[n] = average[n] >> 8;
        h += whole[n];
    }
    // With 60 or more whole towns nothing is left to hand out, and the sum may stay above 60.
    if (h > 59)
        return whole[nation];
    int order[NATIONS] = {0, 1, 2, 3};
    for (int k = 0; k < NATIONS; ++k)
        for (int j = k + 1; j < NATIONS; ++j)
            if ((average[order[j]] & 0xFF) > (average[order[k]] & 0xFF))
                std::swap(order[k], order[j]);
    // When more than four towns are missing, the handing out goes round the nations again.
    for (std::uint32_t i = 0; i < 60 - h; ++i)
        ++whole[order[i % NATIONS]];
    return whole[nation];
}

void CreateNationStatistic()
{
    DestroyEvent(CEventNationStatistic::GetExisting());
    CEventNationStatistic& stat = CEventNationStatistic::GetInstance();
    stat.startTime = g_Welt.GetTime();
    // Each call of Work records one month from the present state of the world, so the loop ends.
    // The delay it returns is ignored here, as Start sets the first due time.
    while (stat.GetMonthCount() < std::uint32_t(g_Welt.GetMonth()) + 11)
        stat.Work();
    CEventHandle handle;
    stat.Start(handle, g_Welt.GetTime() + CEventNationStatistic::TimeToNextMonth(g_Welt.GetTime()));
}

void CEventNationStatistic::MemoryWrite(CMemStream& s) const
{
    std::vector<const SBlock*> blocks;
    for (const SBlock* b = m_newest.get(); b != nullptr; b = b->older.get())
        blocks.push_back(b);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        s.WriteU8(1);
    s.WriteU8(0);
    // The chain runs from newest to oldest, so it is walked backwards to write the oldest first.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        WriteFields(s, **it);
    s.WriteU32(startTime);
}

void CEventNationStatistic::MemoryRead(CMemStream& s, std::uint32_t version)
{
    // The blocks are counted first and read in a loop (never recursively); a count that the
    // remaining bytes cannot hold is refused before anything is allocated.
    std::uint32_t count = 0;
    while (s.ReadU8() != 0)
        ++count;
    if (std::uint64_t(count) * BLOCK_BYTES > s.GetRemaining())
        throw CLoadExeption(MODULE, count > 1 ? LINE_OLDER : LINE_NEWEST);
    std::unique_ptr<SBlock> newest;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<SBlock> b(new (std::nothrow) SBlock());
        if (b == nullptr)
            throw CLoadExeption(MODULE, i + 1 == count ? LINE_NEWEST : LINE_OLDER);
        ReadFields(s, version, *b);
        // A month count above 12 would record past the block's tables.
        if (b->monthCount > MONTHS)
            throw CLoadExeption(MODULE, i + 1 == count ? LINE_NEWEST : LINE_OLDER);
        // Each block read becomes the head and points to the one before it, so the last one read
        // ends up newest.
        b->older = std::move(newest);
        newest = std::move(b);
    }
    startTime = s.ReadU32();
    // The old chain is replaced after everything has been read, so a refused load leaves the
    // history in place.
    while (m_newest != nullptr)
        m_newest = std::move(m_newest->older);
    m_newest = std::move(newest);
}
