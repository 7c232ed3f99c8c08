// Makes chosen allocations of the test's own thread fail as if memory had run out, for as long as
// the guard lives: the n-th allocation from now, or every allocation of exactly or at least a
// given size, or the n-th of a given size. Fired() tells how many it failed, so a test can show its fault was reached.
#pragma once

#include "app/TrackedMemory.h"

#include <cstddef>
#include <memory>
#include <thread>

class CFailAllocations {
public:
    enum class EMode { Nth, Exactly, AtLeast };

    static CFailAllocations Nth(std::size_t n) { return CFailAllocations(EMode::Nth, n); }
    static CFailAllocations NthOfSize(std::size_t n, std::size_t size)
    {
        CFailAllocations f(EMode::Nth, n);
        f.m_state->onlySize = size;
        return f;
    }
    static CFailAllocations OfSize(std::size_t size) { return CFailAllocations(EMode::Exactly, size); }
    static CFailAllocations AtLeast(std::size_t size) { return CFailAllocations(EMode::AtLeast, size); }

    CFailAllocations(EMode mode, std::size_t value) : m_state(std::make_shared<SState>())
    {
        m_state->mode = mode;
        m_state->value = value;
        m_state->thread = std::this_thread::get_id();
        NTrackedMemory::SetFailureForTest([state = m_state](std::size_t size) { return state->Fail(size); });
    }
    CFailAllocations(const CFailAllocations&) = delete;
    CFailAllocations& operator=(const CFailAllocations&) = delete;
    CFailAllocations(CFailAllocations&& other) noexcept : m_state(std::move(other.m_state)) {}
    ~CFailAllocations()
    {
        if (m_state)
            NTrackedMemory::SetFailureForTest(nullptr);
    }

    std::size_t Fired() const { return m_state->fired; }

private:
    struct SState {
        EMode mode = EMode::Nth;
        std::size_t value = 0;
        std::size_t seen = 0;
        std::size_t fired = 0;
        std::size_t onlySize = 0;  // the n-th counts only allocations of this size; 0: all
        std::thread::id thread;

        bool Fail(std::size_t size)
        {
            if (std::this_thread::get_id() != thread)
                return false;
            bool fail = false;
            switch (mode) {
            case EMode::Nth:
                if (onlySize == 0 || size == onlySize)
                    fail = ++seen == value;
                break;
            case EMode::Exactly:
                fail = size == value;
                break;
            case EMode::AtLeast:
                fail = size >= value;
                break;
            }
            fired += fail ? 1 : 0;
            return fail;
        }
    };
    std::shared_ptr<SState> m_state;
};
