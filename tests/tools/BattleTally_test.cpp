// The run's battle count goes by the battles that appear, not by the handle values seen: the
// values of ended battles come back.
#include "worldrun/CBattleTally.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BattleTally, ABattleCountsOnceWhileItLastsAndAReturningHandleCountsAgain)
{
    const struct {
        const char* label;
        std::vector<std::uint32_t> alive;
        std::uint64_t count;
    } ticks[] = {
        {"none", {}, 0},
        {"two begin", {0x0d0001, 0x0d0002}, 2},
        {"both go on", {0x0d0002, 0x0d0001}, 2},
        {"one ends", {0x0d0002}, 2},
        {"the ended one's value comes back", {0x0d0001, 0x0d0002}, 3},
        {"a handle twice in a tick", {0x0d0003, 0x0d0003}, 4},
        {"all end", {}, 4},
        {"every value again", {0x0d0001, 0x0d0002, 0x0d0003}, 7},
    };
    CBattleTally tally;
    for (const auto& t : ticks) {
        tally.Tick(t.alive);
        EXPECT_EQ(tally.Count(), t.count) << t.label;
    }
}

TEST(BattleTally, MoreBattlesThanHandleValuesAreAllCounted)
{
    // One slot's battles one after another, each a tick, the values wrapping every 2048.
    CBattleTally tally;
    for (std::uint32_t n = 0; n < 10000; ++n) {
        tally.Tick(std::vector<std::uint32_t>{0x0d0000u | (n % 2048)});
        tally.Tick(std::vector<std::uint32_t>{});
    }
    EXPECT_EQ(tally.Count(), 10000u);
}

}  // namespace
