/*
 * Checks the control that works through a queue of weighted steps, calling each step's function
 * until its reported value reaches the weight. Update makes the calls within a time budget and
 * holds back while the attached hourglass is still catching up with the last value. Progress,
 * completion and failure leave the control as signals, which the fixture records in its fields. A
 * test adds its steps, calls Start and then alternates Update with the glass's Advance, as a frame
 * loop would.
 */
#include "screens/menu/CProgressControl.h"

#include "Frontend2D/Drawables/CHourglas.h"

#include "support/VelHarness.h"

#include "Win32Compat.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Returns the values of its list one call after the other, the last one again afterwards.
std::function<int()> Returning(std::vector<int> values, int* calls = nullptr)
{
    // The position is shared because std::function copies its target: every copy then moves on
    // through the same list.
    auto i = std::make_shared<std::size_t>(0);
    return [values, i, calls] {
        if (calls)
            ++*calls;
        // The list {1, 2} gives 1, 2, 2, 2 and so on. It must hold at least one value, since
        // size() - 1 is used as the last index.
        const int v = values[std::min(*i, values.size() - 1)];
        ++*i;
        return v;
    };
}

struct ProgressRun : ::testing::Test {
    NTestSupport::CVelHarness h;
    // Declared before the control and so destroyed after it: the raw pointer given to
    // AttachHourglass stays valid for the control's whole life.
    std::unique_ptr<CHourglas> glass{static_cast<CHourglas*>(CHourglas::CreateDrawableRaw("PC_Sanduhr", nullptr))};
    CProgressControl control;
    std::vector<std::uint32_t> progress;
    int completions = 0;
    int failures = 0;

    void SetUp() override
    {
        control.AttachHourglass(glass.get());
        Connect();
    }
    // ClearSteps drops these connections too, so a test that wants signals after it has to call
    // this again.
    void Connect()
    {
        control.progressed.connect([this](std::uint32_t v) { progress.push_back(v); });
        control.completed.connect([this] { ++completions; });
        control.failed.connect([this] { ++failures; });
    }
    // One frame of 200 ms (one unit of the glass): the control's slice, then the glass's draw.
    void Frame()
    {
        // Update comes before the draw, so it sees the glass as the previous frame left it.
        control.Update();
        h.Frame(200);
        glass->Advance();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
};

}  // namespace

TEST_F(ProgressRun, ThreeAndFiveEmitProgressUpToEightThenCompletedOnce)
{
    control.AddStep(1, Returning({1, 2, 3}), 3);
    control.AddStep(2, Returning({5}), 5);
    control.Start();
    EXPECT_EQ(glass->Maximum(), 8u);
    EXPECT_TRUE(glass->IsRunning());
    // Far more frames than the steps need, so that a second completed signal would have time to
    // show up.
    Frames(60);
    // The second step reports its full 5 in one call, which takes the total from 3 straight to 8.
    EXPECT_EQ(progress, (std::vector<std::uint32_t>{1, 2, 3, 8}));
    EXPECT_EQ(completions, 1);  // once, not every later frame
    EXPECT_EQ(control.Total(), 8u);
    EXPECT_EQ(glass->Displayed(), 8u);
}

TEST_F(ProgressRun, TheGlassPacesTheSteps)
{
    control.SetFrameBudget(0);  // one call a frame
    int calls = 0;
    control.AddStep(1, Returning({40, 80, 100}, &calls), 100);
    control.Start();
    control.Update();  // 40: the glass now catches up for a few draws
    EXPECT_TRUE(glass->IsCatchingUp());
    // Both updates find the glass still moving and must leave the step alone, so the count stays
    // at 1.
    control.Update();
    control.Update();
    EXPECT_EQ(calls, 1);
    // Draws without updating until the glass has reached 40; only then may the next call be made.
    while (glass->IsCatchingUp()) {
        h.Frame(200);
        glass->Advance();
    }
    control.Update();
    EXPECT_EQ(calls, 2);
}

// Calls of 5 ms each in a frame of the default budget, one refresh of 16 ms: the fourth call spends
// the budget, and the frame is drawn before the next call; a frame whose glass still moves runs
// none.
TEST_F(ProgressRun, AFrameRunsCallsUntilItsBudgetIsSpent)
{
    std::uint32_t now = 5000;
    NWin32::SetTimeOverride(now);
    int calls = 0;
    control.AddStep(
        1,
        [&] {
            ++calls;
            // The step moves the clock itself, so each call costs exactly 5 ms whatever the speed
            // of the machine.
            NWin32::SetTimeOverride(now += 5);
            return calls * 10;
        },
        1000);
    control.Start();
    control.Update();
    // After three calls 15 ms are spent and 1 ms is left, so a fourth call starts and ends at 20
    // ms. The budget is checked between calls and does not cut one short.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(progress, (std::vector<std::uint32_t>{10, 20, 30, 40}));
    EXPECT_TRUE(glass->IsCatchingUp());
    control.Update();
    EXPECT_EQ(calls, 4);
    glass->Advance();  // timed from 0: the glass shows 40 at once
    EXPECT_FALSE(glass->IsCatchingUp());
    control.Update();
    EXPECT_EQ(calls, 8);
    // A budget of 11 ends the frame after the third call too, one of 16 after the fourth.
    for (const auto& [budget, expected] : {std::pair{11u, 3}, std::pair{15u, 3}, std::pair{16u, 4}}) {
        // The glass must catch up first, or the update would make no call and the difference would
        // be 0.
        glass->Advance();
        // With 11 the third call starts at 10 ms and ends at 15. A budget of 15 is used up exactly
        // after three calls and allows no fourth, while 16 does.
        control.SetFrameBudget(budget);
        const int before = calls;
        control.Update();
        EXPECT_EQ(calls - before, expected) << budget;
    }
}

TEST_F(ProgressRun, NothingRunsWithoutWeight)
{
    // Two ways to have nothing to do: no step at all, then steps whose weights add up to 0.
    // Neither counts as a completed run.
    control.Start();
    Frames(3);
    control.AddStep(1, Returning({0}), 0);
    control.AddStep(2, Returning({0}), 0);
    control.Start();
    Frames(3);
    EXPECT_FALSE(control.IsRunning());
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(completions, 0);
}

TEST_F(ProgressRun, OverReportedProgressCountsOnlyTheWeight)
{
    control.AddStep(1, Returning({10}), 3);
    control.AddStep(2, Returning({1, 2}), 2);
    control.Start();
    Frames(40);
    // The first step reports 10 but its weight is 3, so it adds 3. The second step's 1 and 2 come
    // on top as 4 and 5.
    EXPECT_EQ(progress, (std::vector<std::uint32_t>{3, 4, 5}));
    EXPECT_EQ(control.Total(), 5u);
    EXPECT_LE(glass->Value(), glass->Maximum());
    EXPECT_EQ(completions, 1);
}

TEST_F(ProgressRun, ProgressedOnlyWhenTheValueChanges)
{
    control.AddStep(1, Returning({0, 0, 0, 1, 1, 2}), 2);
    control.Start();
    Frames(40);
    // The leading zeros equal the starting value and the repeated 1 brings nothing new, so six
    // calls give two signals.
    EXPECT_EQ(progress, (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(ProgressRun, AStepThatStopsGrowingFailsAtTheLimit)
{
    control.SetFrameBudget(0);  // one call a frame
    int calls = 0;
    control.AddStep(1, Returning({1}, &calls), 2);
    control.Start();
    // The first call sets the best value; MAX_STALLED_CALLS calls without growth fail the run.
    Frames(static_cast<int>(CProgressControl::MAX_STALLED_CALLS));
    // So far one call has set the value and MAX_STALLED_CALLS - 1 have stalled; the next frame
    // makes the stalled call that reaches the limit.
    EXPECT_EQ(failures, 0);
    Frame();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(calls, static_cast<int>(CProgressControl::MAX_STALLED_CALLS) + 1);
    // A failed run makes no further calls, however many frames follow.
    Frames(5);
    EXPECT_EQ(calls, static_cast<int>(CProgressControl::MAX_STALLED_CALLS) + 1);
}

TEST_F(ProgressRun, MinusOneFailsAndKeepsTheRemainingSteps)
{
    control.AddStep(3, Returning({10, -1}), 40);
    control.AddStep(4, Returning({1}), 1);
    control.Start();
    Frames(30);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(completions, 0);
    // The failing step stays in the queue together with the one behind it, hence 2 and not 1.
    EXPECT_EQ(control.QueuedSteps(), 2u);
    control.Stop();
    EXPECT_FALSE(glass->IsRunning());
}

TEST_F(ProgressRun, ASecondStepWithTheSameIdIsDropped)
{
    EXPECT_TRUE(control.AddStep(7, Returning({1}), 1));
    // The first step keeps the id: its weight of 1 is not replaced by 9, and the return value
    // reports the refusal.
    EXPECT_FALSE(control.AddStep(7, Returning({9}), 9));
    EXPECT_EQ(control.FindStep(7)->weight, 1u);
    EXPECT_EQ(control.FindStep(8), nullptr);
}

TEST_F(ProgressRun, AHiddenControlRunsNoStep)
{
    int calls = 0;
    control.AddStep(1, Returning({1}, &calls), 1);
    control.Start();
    // Hiding does not end the run. Once the control is shown again the step is called without
    // another Start.
    control.Show(false);
    Frames(3);
    EXPECT_EQ(calls, 0);
    control.Show(true);
    Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(ProgressRun, ClearStepsDisconnectsTheSignals)
{
    control.AddStep(1, Returning({1}), 1);
    control.ClearSteps();
    // The id is free again after the clear, and the run goes ahead as before, but the fixture's
    // slots from SetUp no longer hear of it.
    control.AddStep(1, Returning({1}), 1);
    control.Start();
    Frames(20);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(completions, 0);
}

// The callbacks here change or delete the control while its Update is still on the stack. After a
// step or a signal returns, Update must therefore not rely on the queue or on the object itself
// still being there. No glass is attached, so a single Update is enough to reach the callbacks.
TEST(ProgressRunDeletion, StepsAndSlotsMayClearOrDeleteTheControl)
{
    NTestSupport::CVelHarness h;
    {
        CProgressControl control;
        control.AddStep(
            1,
            [&control] {
                // Empties the queue from within a step that is still being run from it.
                control.ClearSteps();
                return 1;
            },
            1);
        control.Start();
        control.Update();
        EXPECT_EQ(control.QueuedSteps(), 0u);
        EXPECT_FALSE(control.IsRunning());
    }
    {
        auto* control = new CProgressControl;
        control->AddStep(
            1, [] { return 1; }, 1);
        // The pointer is captured by reference, so its turning null proves that the slot has run.
        control->completed.connect([&control] {
            delete control;
            control = nullptr;
        });
        control->Start();
        control->Update();
        EXPECT_EQ(control, nullptr);
    }
    {
        auto* control = new CProgressControl;
        // A value of 1 against a weight of 2 leaves the step unfinished, so the deletion comes in
        // the middle of a run and not at its end.
        control->AddStep(
            1, [] { return 1; }, 2);
        control->progressed.connect([&control](std::uint32_t) {
            delete control;
            control = nullptr;
        });
        control->Start();
        control->Update();
        EXPECT_EQ(control, nullptr);
    }
}
