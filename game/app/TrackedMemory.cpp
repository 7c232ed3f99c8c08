#include "app/TrackedMemory.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace NTrackedMemory {

namespace {
SHeader* g_newest = nullptr;
// The chain is shared by every thread that allocates (the cursor thread, the sound and video
// back ends), so it is changed only under this lock.
std::mutex g_chainLock;

// The failure hook of the tests. Normal allocations only load the flag.
std::atomic<bool> g_failureOn{false};
std::function<bool(std::size_t)> g_failure;
// Set while the hook runs, so an allocation the hook makes itself is never asked about.
thread_local bool t_inFailure = false;

bool FailureWanted(std::size_t size)
{
    if (!g_failureOn.load(std::memory_order_relaxed) || t_inFailure)
        return false;
    t_inFailure = true;
    const bool fail = g_failure && g_failure(size);
    t_inFailure = false;
    return fail;
}

// A pointer that did not come from TrackedMalloc may sit at the very start of a block of its
// own; under AddressSanitizer the bytes before it are a red zone, so ask before reading them.
bool HeaderReadable(const void* header)
{
#if defined(__SANITIZE_ADDRESS__)
    return __asan_region_is_poisoned(const_cast<void*>(header), sizeof(SHeader)) == nullptr;
#else
    (void)header;
    return true;
#endif
}
}  // namespace

SHeader* Newest()
{
    return g_newest;
}

void SetFailureForTest(std::function<bool(std::size_t)> fail)
{
    g_failureOn.store(false, std::memory_order_seq_cst);
    g_failure = std::move(fail);
    g_failureOn.store(static_cast<bool>(g_failure), std::memory_order_seq_cst);
}

}  // namespace NTrackedMemory

using NTrackedMemory::SHeader;

void* TrackedMalloc(std::size_t size)
{
    if (size > std::numeric_limits<std::size_t>::max() - sizeof(SHeader))
        return nullptr;
    if (NTrackedMemory::FailureWanted(size))
        return nullptr;
    auto* h = static_cast<SHeader*>(std::malloc(size + sizeof(SHeader)));
    if (!h)
        return nullptr;
    h->newer = nullptr;
    h->older = nullptr;
    h->size = size > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                               : static_cast<std::uint32_t>(size);
    h->line = 0;
    h->mark1 = NTrackedMemory::MARK1;
    h->mark2 = NTrackedMemory::MARK2;
    const std::lock_guard<std::mutex> lock(NTrackedMemory::g_chainLock);
    if (NTrackedMemory::g_newest) {
        NTrackedMemory::g_newest->newer = h;
        h->older = NTrackedMemory::g_newest;
    }
    NTrackedMemory::g_newest = h;
    return h + 1;
}

void TrackedFree(void* pointer)
{
    if (!pointer)
        return;
    SHeader* h = static_cast<SHeader*>(pointer) - 1;
    if (!NTrackedMemory::HeaderReadable(h))
        return;
    if (h->mark1 != NTrackedMemory::MARK1 || h->mark2 != NTrackedMemory::MARK2)
        return;
    {
        const std::lock_guard<std::mutex> lock(NTrackedMemory::g_chainLock);
        h->mark1 = 0;
        h->mark2 = 0;
        if (NTrackedMemory::g_newest == h)
            NTrackedMemory::g_newest = h->older;
        if (h->newer)
            h->newer->older = h->older;
        if (h->older)
            h->older->newer = h->newer;
        h->newer = nullptr;
        h->older = nullptr;
    }
    std::free(h);
}

const char* NTrackedMemory::CBadAllocation::what() const noexcept
{
    return "bad allocation";
}

namespace {
void* NewOrThrow(std::size_t size)
{
    void* p = TrackedMalloc(size);
    if (!p)
        throw NTrackedMemory::CBadAllocation();
    return p;
}
}  // namespace

void* operator new(std::size_t size)
{
    return NewOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return NewOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return TrackedMalloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return TrackedMalloc(size);
}
void operator delete(void* p) noexcept
{
    TrackedFree(p);
}
void operator delete[](void* p) noexcept
{
    TrackedFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    TrackedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    TrackedFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    TrackedFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    TrackedFree(p);
}
