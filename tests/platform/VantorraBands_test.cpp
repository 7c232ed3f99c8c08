/*
 * Checks how CBandPool picks its thread count, splits a span of rows into bands and runs a
 * callback on them. The expected values come from tables or from what the callbacks record, since
 * bands may run on several threads in no fixed order. The split is tested by itself first, through
 * Bands and BandRows. The later tests go through Run, which hands each callback a band index and a
 * half-open row range, and they read the records only after Run has returned.
 */
#include "VantorraBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using NVantorra::NEngine::CBandPool;

namespace {

// Sets an environment variable for the scope of a test and puts the old value back.
struct SEnvironment {
    std::string name;
    // Empty means the variable was not set, which differs from set to an empty string; the
    // destructor unsets it in the first case.
    std::optional<std::string> before;
    SEnvironment(const char* n, const char* value) : name(n)
    {
        // The old value is copied before setenv or unsetenv runs, because either may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(n))
            before = old;
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~SEnvironment()
    {
        if (before)
            setenv(name.c_str(), before->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // A copy would restore the variable a second time, at the end of its own scope.
    SEnvironment(const SEnvironment&) = delete;
    SEnvironment& operator=(const SEnvironment&) = delete;
};

int Hardware()
{
    // The standard lets this return 0 when the count is unknown, which becomes 1 here; 16 becomes
    // 8.
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n > 8 ? 8 : static_cast<int>(n);
}

}  // namespace

TEST(VantorraBands, TheThreadCountComesFromTheEnvironmentOrTheProcessor)
{
    const struct {
        const char* value;
        int expected;  // 0: the processor's threads, at most 8
    } cases[] = {
        {nullptr, 0}, {"1", 1},  {"4", 4}, {"7", 7},    {"8", 8},  {"9", 8}, {"64", 8},
        {"0", 0},     {"-2", 0}, {"", 0},  {"four", 0}, {"4x", 0}, {" ", 0},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so each case starts from the outer environment.
        SEnvironment env("TM2_RASTER_THREADS", c.value);
        EXPECT_EQ(CBandPool::ThreadsWanted(), c.expected ? c.expected : Hardware()) << (c.value ? c.value : "(unset)");
    }
    // A pool is held to 1 .. 8 threads whatever it is asked for.
    for (const auto& [asked, made] :
         {std::pair{-1, 1}, std::pair{0, 1}, std::pair{1, 1}, std::pair{8, 8}, std::pair{9, 8}}) {
        CBandPool pool(asked);
        EXPECT_EQ(pool.Threads(), made) << asked;
    }
}

TEST(VantorraBands, BandsAreConsecutiveDisjointAndEvenAndCoverEveryRow)
{
    const struct {
        int top, bottom, threads, bands;
    } cases[] = {
        // two bands a thread, one with one thread; fewer rows than that: one band a row
        {0, 768, 4, 8}, {0, 768, 8, 16}, {0, 768, 1, 1}, {10, 13, 4, 3}, {5, 12, 4, 7},
        {5, 13, 4, 8},  {5, 14, 4, 8},   {0, 1, 8, 1},   {3, 3, 4, 0},   {7, 3, 4, 0},
    };
    // Rows 5 to 14 with 4 threads are 9 rows for 8 bands, so one band gets two rows and the others
    // one.
    for (const auto& c : cases) {
        CBandPool pool(c.threads);
        ASSERT_EQ(pool.Bands(c.bottom - c.top), c.bands) << c.top << ".." << c.bottom;
        // Starting at the top makes the first band begin there; each later band must begin where
        // the one before ended.
        int next = c.top, smallest = 1 << 30, largest = 0;
        for (int i = 0; i < c.bands; ++i) {
            int y0 = 0, y1 = 0;
            CBandPool::BandRows(c.top, c.bottom, c.bands, i, y0, y1);
            EXPECT_EQ(y0, next) << "band " << i;
            EXPECT_LT(y0, y1) << "band " << i;
            smallest = std::min(smallest, y1 - y0), largest = std::max(largest, y1 - y0);
            next = y1;
        }
        // With no bands the smallest and largest still hold their starting values, so comparing
        // them would mean nothing.
        if (c.bands > 0) {
            EXPECT_EQ(next, c.bottom);
            EXPECT_LE(largest - smallest, 1);
        }
    }
}

TEST(VantorraBands, EveryRowRunsOnceInOneBandOfEachIndexOnThePoolsThreads)
{
    CBandPool pool(4);
    const std::thread::id caller = std::this_thread::get_id();
    int callerTookPart = 0;
    for (int round = 0; round < 500; ++round) {
        // Rows from 1 (one band) to more than the bands, moved about.
        const int top = round % 7, bottom = top + 1 + round % 40;
        // The largest bottom is 6 + 1 + 39 = 46, so 64 counters leave untouched rows to check
        // beyond the range.
        std::vector<std::atomic<int>> seen(64);
        // Guards the two sets; the row counters are atomic and need no lock.
        std::mutex mutex;
        // A multiset, so that an index handed out twice shows as a count of 2.
        std::multiset<int> indices;
        std::set<std::thread::id> threads;
        pool.Run(top, bottom, [&](int index, int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                ++seen[static_cast<std::size_t>(y)];
            std::lock_guard lock(mutex);
            indices.insert(index);
            threads.insert(std::this_thread::get_id());
        });
        // Run returns only when all bands are done.
        for (int y = 0; y < 64; ++y)
            ASSERT_EQ(seen[static_cast<std::size_t>(y)].load(), y >= top && y < bottom ? 1 : 0)
                << "row " << y << " round " << round;
        const int bands = pool.Bands(bottom - top);
        ASSERT_EQ(static_cast<int>(indices.size()), bands);
        for (int i = 0; i < bands; ++i)
            ASSERT_EQ(indices.count(i), 1u) << "band " << i << " round " << round;
        ASSERT_LE(static_cast<int>(threads.size()), pool.Threads());
        // Counted over all rounds, because workers may take every band of a single round.
        callerTookPart += threads.count(caller) != 0 ? 1 : 0;
    }
    // The caller runs bands itself (a call of one band always runs on it).
    EXPECT_GT(callerTookPart, 0);
}

TEST(VantorraBands, OneThreadAndACallFromInsideABandRunOnTheCallingThread)
{
    CBandPool single(1);
    // Needs no lock as long as the one band runs on the calling thread, which is what is being
    // tested.
    std::set<std::thread::id> threads;
    single.Run(0, 100, [&](int index, int y0, int y1) {
        EXPECT_EQ(index, 0);
        EXPECT_EQ(y0, 0);
        EXPECT_EQ(y1, 100);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});

    CBandPool pool(4);
    // Atomic because outer bands may run at the same time.
    std::atomic<int> inner{0}, wrongThread{0};
    pool.Run(0, 8, [&](int, int, int) {
        const std::thread::id outer = std::this_thread::get_id();
        // Would wait for itself if it handed its bands to the workers.
        pool.Run(0, 8, [&](int, int y0, int y1) {
            inner += y1 - y0;
            if (std::this_thread::get_id() != outer)
                ++wrongThread;
        });
    });
    // Eight rows on 4 threads make 8 outer bands, each adding 8 inner rows: 64.
    EXPECT_EQ(inner.load(), pool.Bands(8) * 8) << "each outer band runs the whole inner call";
    EXPECT_EQ(wrongThread.load(), 0);
}

TEST(VantorraBands, PoolsComeAndGoWithIdleAndJustUsedWorkers)
{
    for (int i = 0; i < 200; ++i) {
        CBandPool pool(1 + i % 8);
        // Even passes have 1, 3, 5 or 7 threads and run work just before the pool is destroyed;
        // odd passes have 2, 4, 6 or 8 and destroy it unused.
        if (i % 2 == 0) {
            std::atomic<int> rows{0};
            pool.Run(0, 50, [&](int, int y0, int y1) { rows += y1 - y0; });
            ASSERT_EQ(rows.load(), 50);
        }
    }
}
