#pragma once
// The battles fought in a run: a battle is counted in the first tick its handle is alive. The
// handles of ended battles come back (slots are reused and their serials wrap), so a value seen
// before counts again once it was gone for a tick.
#include <cstdint>
#include <set>
#include <utility>

class CBattleTally {
public:
    // The handles alive in this tick, in any order.
    template <class Handles>
    void Tick(const Handles& handles)
    {
        std::set<std::uint32_t> live;
        for (const std::uint32_t handle : handles) {
            if (m_live.count(handle) == 0 && live.count(handle) == 0)
                ++m_count;
            live.insert(handle);
        }
        m_live = std::move(live);
    }
    std::uint64_t Count() const { return m_count; }

private:
    std::set<std::uint32_t> m_live;
    std::uint64_t m_count = 0;
};
