#include "services/CWaitClock.h"

#include <gtest/gtest.h>

namespace {

TEST(WaitClock, ThePlayerWaitsFromTheOrderToTheFirstFrameOrARefusal)
{
    NWaitClock::Cancel();
    EXPECT_FALSE(NWaitClock::IsWaiting());
    NWaitClock::Start("Set sail");
    EXPECT_TRUE(NWaitClock::IsWaiting());
    NWaitClock::Mark("progress started");  // a step of the wait does not end it
    EXPECT_TRUE(NWaitClock::IsWaiting());
    NWaitClock::FirstFrame();
    EXPECT_FALSE(NWaitClock::IsWaiting());
    // A refused savegame ends the wait without a game, and a later first frame logs nothing.
    NWaitClock::Start("Load game");
    NWaitClock::Cancel();
    EXPECT_FALSE(NWaitClock::IsWaiting());
    NWaitClock::FirstFrame();
    EXPECT_FALSE(NWaitClock::IsWaiting());
}

}  // namespace
