/*
 * Exercises a queue of numbered steps: CurrentStep runs the one at the front, NextStep ends it and
 * runs the one after, and finished fires when the last has ended. Each step appends to a log, so
 * order and repeats can be read from one string. The second test calls back into the sequencer
 * from its own steps and slots.
 */
#include "Frontend2D/CStepSequencer.h"

#include "support/DeathCount.h"

#include <gtest/gtest.h>

#include <string>

TEST(StepSequencer, StepsRunInOrderAndFinishedComesOnce)
{
    CStepSequencer s;
    std::string log;
    s.AddStep(3, [&] { log += "3"; });
    s.AddStep(1, [&] { log += "1"; });
    s.AddStep(3, [&] { log += "x"; });  // a number already queued keeps the first step
    int finished = 0;
    s.finished.connect([&] { ++finished; });
    s.NextStep();  // nothing runs yet
    EXPECT_EQ(log, "");
    s.CurrentStep();
    s.CurrentStep();  // already running
    EXPECT_EQ(log, "3");
    s.NextStep();
    EXPECT_EQ(log, "31");
    s.NextStep();
    EXPECT_EQ(finished, 1);
    s.NextStep();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(s.IsRunning());
}

TEST(StepSequencer, AStepMayEndItselfClearOrDeleteTheSequencer)
{
    CStepSequencer s;
    std::string log;
    s.AddStep(1, [&] {
        log += "1";
        s.NextStep();  // done at once
    });
    s.AddStep(2, [&] {
        log += "2";
        s.Clear();
        s.AddStep(5, [&] { log += "5"; });
        s.CurrentStep();
    });
    int finished = 0;
    s.finished.connect([&] { ++finished; });
    // This one call carries the whole chain: step 1 ends itself, step 2 empties the queue and
    // starts step 5, which stays running because nothing ends it.
    s.CurrentStep();
    EXPECT_EQ(log, "125");
    EXPECT_EQ(finished, 0);  // Clear dropped its slot
    EXPECT_EQ(s.RunningStep(), 5);

    int deaths = 0;
    auto* owned = new NTestSupport::CDeathCounted<CStepSequencer>(deaths);
    owned->AddStep(1, [&] { owned->NextStep(); });
    owned->finished.connect([&] {
        delete owned;
        owned = nullptr;
    });
    owned->CurrentStep();
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(deaths, 1);
}
