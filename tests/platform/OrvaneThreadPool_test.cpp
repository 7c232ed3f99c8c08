#include "OrvaneThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using NOrvane::CThreadPool;

namespace {

// Counts the runs of each index of one call and checks that no two threads use a slot at once.
struct SCall {
    explicit SCall(unsigned count) : runs(count) {}
    std::vector<std::atomic<int>> runs;
    std::atomic<int> badSlots{0};

    void Check(unsigned count) const
    {
        for (unsigned i = 0; i < count; ++i)
            ASSERT_EQ(runs[i].load(), 1) << "task " << i << " of " << count;
        EXPECT_EQ(badSlots.load(), 0) << count;
    }
};

}  // namespace

TEST(OrvaneThreadPool, AskedThreadsAreHeldToOneToEight)
{
    for (const auto& [asked, made] : {std::pair{0u, 1u}, std::pair{1u, 1u}, std::pair{2u, 2u}, std::pair{7u, 7u},
                                      std::pair{8u, 8u}, std::pair{9u, 8u}, std::pair{1000u, 8u}})
        EXPECT_EQ(CThreadPool(asked).Threads(), made) << asked;
    const unsigned processor = CThreadPool::ProcessorThreads();
    EXPECT_GE(processor, 1u);
    EXPECT_LE(processor, CThreadPool::MOST_THREADS);
}

// Several threads call one pool at once, with counts about the most tasks handed out at once
// (65535): every call runs each of its tasks once before it returns, and each slot is used by one
// thread at a time (what a caller keeps per slot is safe).
TEST(OrvaneThreadPool, CallsFromSeveralThreadsRunEachTaskOnceWithTheirSlotsApart)
{
    CThreadPool pool(4);
    std::vector<std::atomic<int>> inSlot(pool.Threads());
    const auto call = [&](unsigned count) {
        SCall c(count);
        pool.Run(count, [&](unsigned slot, unsigned index) {
            if (slot >= pool.Threads() || inSlot[slot].fetch_add(1) != 0)
                ++c.badSlots;
            ++c.runs[index];
            if (slot < pool.Threads())
                --inSlot[slot];
        });
        c.Check(count);
    };
    std::vector<std::jthread> callers;
    for (unsigned t = 0; t < 4; ++t)
        callers.emplace_back([&, t] {
            for (unsigned round = 0; round < 50; ++round)
                call((round * 7 + t) % 40);
        });
    callers.clear();
    for (const unsigned count : {65534u, 65535u, 65536u, 65537u, 140000u})
        call(count);
}

// Workers that stop inside a task hold nothing up: the caller takes every task left. Each worker
// that gets a task keeps it until all tasks are taken; a pool that waited for its workers, or
// gave each thread a share of its own, would never finish.
TEST(OrvaneThreadPool, TheCallerTakesTheTasksThatStuckWorkersLeave)
{
    CThreadPool pool(8);
    for (unsigned round = 0; round < 20; ++round) {
        constexpr unsigned count = 60;
        std::atomic<unsigned> onCaller{0}, stuck{0};
        std::atomic<bool> gaveUp{false};
        SCall c(count);
        pool.Run(count, [&](unsigned slot, unsigned index) {
            ++c.runs[index];
            if (slot == 0) {
                ++onCaller;
                return;
            }
            ++stuck;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (onCaller.load() + stuck.load() != count && !gaveUp)
                if (std::chrono::steady_clock::now() > until)
                    gaveUp = true;
                else
                    std::this_thread::yield();
        });
        c.Check(count);
        ASSERT_FALSE(gaveUp.load()) << round;
        EXPECT_GE(onCaller.load(), count - (pool.Threads() - 1));
    }
}

// A pool of one thread, and a call from inside a task, run every task on the calling thread in
// the order of the indices, with that thread's slot.
TEST(OrvaneThreadPool, OneThreadAndACallFromInsideATaskRunInOrderOnTheCallingThread)
{
    const std::thread::id caller = std::this_thread::get_id();
    CThreadPool single(1);
    std::vector<unsigned> order;
    single.Run(5, [&](unsigned slot, unsigned index) {
        EXPECT_EQ(slot, 0u);
        EXPECT_EQ(std::this_thread::get_id(), caller);
        order.push_back(index);
    });
    EXPECT_EQ(order, (std::vector<unsigned>{0, 1, 2, 3, 4}));

    CThreadPool pool(4);
    std::atomic<int> wrong{0}, inner{0};
    pool.Run(16, [&](unsigned slot, unsigned) {
        const std::thread::id outer = std::this_thread::get_id();
        unsigned next = 0;
        // Would wait for itself if it handed its tasks to the workers.
        pool.Run(3, [&](unsigned innerSlot, unsigned index) {
            if (innerSlot != slot || std::this_thread::get_id() != outer || index != next++)
                ++wrong;
            ++inner;
        });
    });
    EXPECT_EQ(inner.load(), 16 * 3);
    EXPECT_EQ(wrong.load(), 0);
}

// Pools end whether their workers were never made, wait idle after a call, or have just been
// woken; and a process that ends with a kept pool's workers waiting ends at once.
TEST(OrvaneThreadPool, PoolsEndWithIdleWorkersAndSoDoesTheProcess)
{
    for (unsigned i = 0; i < 200; ++i) {
        CThreadPool pool(1 + i % 8);
        if (i % 3 != 0) {
            std::atomic<unsigned> runs{0};
            pool.Run(1 + i % 20, [&](unsigned, unsigned) { ++runs; });
            ASSERT_EQ(runs.load(), 1 + i % 20);
        }
        if (i % 3 == 2)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EXIT(
        {
            static CThreadPool kept(4);
            kept.Run(8, [](unsigned, unsigned) {});
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}
