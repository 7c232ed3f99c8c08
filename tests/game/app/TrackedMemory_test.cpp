#include "app/TrackedMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

using NTrackedMemory::SHeader;

namespace {

SHeader* HeaderOf(void* p)
{
    return static_cast<SHeader*>(p) - 1;
}

}  // namespace

TEST(TrackedMemory, BlocksCarryTheHeaderAndChainNewestFirst)
{
    void* a = TrackedMalloc(10);
    void* b = TrackedMalloc(20);
    void* c = TrackedMalloc(30);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(NTrackedMemory::Newest(), HeaderOf(c));
    EXPECT_EQ(HeaderOf(b)->size, 20u);
    EXPECT_EQ(HeaderOf(b)->mark1, 0xcafebabeu);
    EXPECT_EQ(HeaderOf(b)->mark2, 0xfacefaceu);
    EXPECT_EQ(HeaderOf(b)->line, 0u);
    EXPECT_STREQ(HeaderOf(b)->File(), "[unknown]");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c) % alignof(std::max_align_t), 0u);

    // Releasing B leaves C -> A.
    TrackedFree(b);
    EXPECT_EQ(HeaderOf(c)->older, HeaderOf(a));
    EXPECT_EQ(HeaderOf(a)->newer, HeaderOf(c));

    // Releasing the newest moves the head to the next older one.
    TrackedFree(c);
    EXPECT_EQ(NTrackedMemory::Newest(), HeaderOf(a));
    EXPECT_EQ(HeaderOf(a)->newer, nullptr);
    TrackedFree(a);
}

TEST(TrackedMemory, ReleasingTheOnlyBlockEmptiesTheList)
{
    // Other blocks of the test program may be live, so look at the chain around ours.
    SHeader* before = NTrackedMemory::Newest();
    void* only = TrackedMalloc(1);
    TrackedFree(only);
    EXPECT_EQ(NTrackedMemory::Newest(), before);
    if (before) {
        EXPECT_EQ(before->newer, nullptr);
    }
}

// The point of this test is a mismatched release, which the compiler rightly warns about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
TEST(TrackedMemory, ForeignAndNullPointersAreIgnored)
{
    operator delete(nullptr);
    TrackedFree(nullptr);

    // A block from malloc passed to operator delete is neither freed nor touched.
    auto* foreign = static_cast<unsigned char*>(std::malloc(64));
    std::memset(foreign, 0x5a, 64);
    SHeader* before = NTrackedMemory::Newest();
    operator delete(foreign);
    EXPECT_EQ(NTrackedMemory::Newest(), before);
    EXPECT_EQ(foreign[0], 0x5a);
    std::free(foreign);
}
#pragma GCC diagnostic pop

TEST(TrackedMemory, OperatorNewThrowsBadAllocationWhenMemoryRunsOut)
{
    EXPECT_EQ(TrackedMalloc(static_cast<std::size_t>(-8)), nullptr);
    try {
        volatile std::size_t huge = static_cast<std::size_t>(-16);
        void* p = operator new(huge);
        operator delete(p);
        FAIL() << "no exception";
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
}

TEST(TrackedMemory, NewAndDeleteGoThroughTheTracker)
{
    auto* value = new int(5);
    SHeader* newest = NTrackedMemory::Newest();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(newest + 1), reinterpret_cast<std::uintptr_t>(value));
    EXPECT_EQ(newest->size, sizeof(int));
    delete value;
}

TEST(TrackedMemory, ThreadsAllocatingAtOnceKeepTheChainWhole)
{
    // Four threads each allocate and free in interleaved order; a chain changed by two threads
    // at once loses or doubles links, which the walk below (or AddressSanitizer) sees.
    SHeader* const before = NTrackedMemory::Newest();
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([] {
                std::vector<void*> blocks;
                for (int i = 0; i < 20000; ++i) {
                    blocks.push_back(TrackedMalloc(16 + std::size_t(i % 64)));
                    if (i % 3 == 2) {
                        TrackedFree(blocks[blocks.size() / 2]);
                        blocks.erase(blocks.begin() + std::ptrdiff_t(blocks.size() / 2));
                    }
                }
                for (void* p : blocks)
                    TrackedFree(p);
            });
        for (std::thread& t : threads)
            t.join();
    }
    EXPECT_EQ(NTrackedMemory::Newest(), before);
    std::size_t walked = 0;
    for (SHeader* h = NTrackedMemory::Newest(); h != nullptr && walked < 1000000; h = h->older) {
        if (h->older != nullptr) {
            EXPECT_EQ(h->older->newer, h);
        }
        ++walked;
    }
    EXPECT_LT(walked, 1000000u);
}
