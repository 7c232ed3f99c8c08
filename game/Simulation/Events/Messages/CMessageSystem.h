// The player's messages: short notifications the simulation posts (a type 1-70 with a handle
// and two values) and the scripts' texts (types 71 and 72), queued oldest first until the
// interface bar drains them. Posting filters by the two option bits of the game-wide flags, by
// the existence of the objects a message names, by repetition clocks per town (types 4 and 5,
// 5120 ticks) and per nation (types 13 and 14, 2560 ticks), and by per-town flags that let each
// town message (types 52-69) through once per 30 seconds of play; town messages are preceded by
// a header (type 70) for their town. Nothing of it is saved; the game flow's reset empties it.
#pragma once

#include "Simulation/Events/Messages/CMessage.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>

class CMessageSystem {
public:
    static constexpr std::int32_t TYPE_HEADER = 70;
    static constexpr std::int32_t TYPE_SCRIPT = 71;
    static constexpr std::int32_t TYPE_SCRIPT_SPECIAL = 72;
    static constexpr std::int32_t FIRST_TOWN_FLAG_TYPE = 52;
    static constexpr std::int32_t LAST_TOWN_FLAG_TYPE = 69;
    static constexpr std::uint32_t TOWN_CLOCK_TICKS = 5120;
    static constexpr std::uint32_t NATION_CLOCK_TICKS = 2560;
    static constexpr std::uint32_t TOWN_FLAG_SECONDS = 30;
    // Town slots with a flag bit and with a clock entry; other towns have neither, so nothing
    // holds their messages back.
    static constexpr std::uint32_t FLAG_TOWNS = 64;
    static constexpr std::uint32_t CLOCK_TOWNS = 76;

    CMessageSystem() = default;
    CMessageSystem(const CMessageSystem&) = delete;
    CMessageSystem& operator=(const CMessageSystem&) = delete;

    // The simulation's entry point.
    void PostMessage(std::int32_t type, std::uint32_t handle, std::int32_t value, std::int32_t second);
    // A script's text, as type 72 when special, else 71.
    void AddMessage(const std::u16string& text, bool special);
    // Zeroes the town flags and the clocks and deletes every queued message (the last header
    // town is kept).
    void Reset();
    // The same as Reset.
    void Clear() { Reset(); }

    // The oldest message or null; PopFront deletes it.
    const CMessage* GetFront() const { return m_queue.empty() ? nullptr : &m_queue.front(); }
    void PopFront();
    const std::list<CMessage>& GetMessages() const { return m_queue; }

    // The message's text, built from its type.
    void FormatMessage(const CMessage& message, std::u16string& text) const;

    // Town flags of the types 52-69; nothing (false) for another type or a town that does not
    // resolve. Setting a flag queues its expiry 30 seconds of play ahead.
    bool TestTownFlag(CStadtHandle town, std::int32_t type) const;
    void SetTownFlag(CStadtHandle town, std::int32_t type);
    void ClearTownFlag(CStadtHandle town, std::int32_t type);
    // The expiry of a flag: clears the bit of the town's slot even when the town is gone, so
    // that a town founded later in that slot is not held back for ever.
    void ExpireTownFlag(CStadtHandle town, std::int32_t type);

    CStadtHandle GetLastHeaderTown() const { return m_lastHeaderTown; }

private:
    // Whether the message passes its type's filter (the clocks and flags are moved on).
    bool PassesFilter(std::int32_t type, std::uint32_t handle, std::int32_t value, std::int32_t second);
    // A clock entry: false when its last message is at most the interval ago; else it moves on.
    static bool PassClock(std::uint32_t& entry, std::uint32_t interval);

    CStadtHandle m_lastHeaderTown;
    std::list<CMessage> m_queue;
    std::array<std::uint64_t, LAST_TOWN_FLAG_TYPE - FIRST_TOWN_FLAG_TYPE + 1> m_townFlags{};
    std::array<std::uint32_t, CLOCK_TOWNS> m_rawMaterialClock{};
    std::array<std::uint32_t, CLOCK_TOWNS> m_workerClock{};
    std::array<std::uint32_t, 4> m_hostileStartClock{};
    std::array<std::uint32_t, 4> m_hostileEndClock{};
};

// The process-wide message system, created on first use and deleted by the module's exit.
CMessageSystem& GetMessageSystem();
