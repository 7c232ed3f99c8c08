/*
 * Drives the queue from GetRTEventSystem through countdowns measured in whole seconds of play
 * time. CRecorder notes its name in g_fired when it fires and raises g_destroyed when it dies, so
 * a test can tell firing from mere dropping. The queue and the play time are global, so the
 * fixture resets both around each test. Nothing fires by itself: a test adds countdowns from the
 * current second, sets the play time by hand and then calls Run.
 */
#include "Simulation/Events/Messages/CRTEventSystem.h"

#include "Synchronisation/CGameFlow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_fired;
int g_destroyed = 0;

class CRecorder : public CRTEventBase {
public:
    explicit CRecorder(std::string name) : m_name(std::move(name)) {}
    ~CRecorder() override { ++g_destroyed; }
    void Fire() override { g_fired.push_back(m_name); }

private:
    std::string m_name;
};

std::unique_ptr<CRTEventBase> Countdown(const char* name)
{
    return std::make_unique<CRecorder>(name);
}

void SetPlaySeconds(std::uint32_t seconds)
{
    g_GameFlow.SetPlayTime(std::uint64_t(seconds) * 1000);
}

class RTEventSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The queue is cleared before g_destroyed is set to 0, since recorders left in it would
        // raise the counter as they die.
        GetRTEventSystem()->Clear();
        SetPlaySeconds(100);
        g_fired.clear();
        g_destroyed = 0;
    }
    void TearDown() override
    {
        GetRTEventSystem()->Clear();
        g_GameFlow.SetPlayTime(0);
    }
    CRTEventSystem& queue = *GetRTEventSystem();
};

}  // namespace

TEST_F(RTEventSystem, FiresInDueOrderAndWithinOneSecondInTheOrderAdded)
{
    queue.AddCountdown(Countdown("late"), 30);
    queue.AddCountdown(Countdown("same-1"), 10);
    queue.AddCountdown(Countdown("early"), 5);
    queue.AddCountdown(Countdown("same-2"), 10);
    queue.AddCountdown(Countdown("same-3"), 10);

    // Due seconds count from 100: "early" is due at 105 and the three "same" ones at 110, so
    // second 109 reaches just the first.
    SetPlaySeconds(109);
    queue.Run();
    EXPECT_EQ(g_fired, (std::vector<std::string>{"early"}));

    SetPlaySeconds(200);
    queue.Run();
    EXPECT_EQ(g_fired, (std::vector<std::string>{"early", "same-1", "same-2", "same-3", "late"}));
    EXPECT_EQ(g_destroyed, 5);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(RTEventSystem, DelayZeroFiresOnTheNextRunAndNothingBeforeItsSecond)
{
    queue.AddCountdown(Countdown("now"), 0);
    queue.AddCountdown(Countdown("next second"), 1);
    queue.Run();
    EXPECT_EQ(g_fired, (std::vector<std::string>{"now"}));
    EXPECT_EQ(queue.GetCount(), 1u);
    // 100.999 s is still second 100.
    g_GameFlow.SetPlayTime(100999);
    queue.Run();
    EXPECT_EQ(g_fired.size(), 1u);
    g_GameFlow.SetPlayTime(101000);
    queue.Run();
    EXPECT_EQ(g_fired, (std::vector<std::string>{"now", "next second"}));
}

TEST_F(RTEventSystem, ClearDropsEverythingUnfired)
{
    queue.AddCountdown(Countdown("a"), 0);
    queue.AddCountdown(Countdown("b"), 50);
    // A null object is not queued, which is why the count below is 2 and not 3.
    queue.AddCountdown(nullptr, 3);
    EXPECT_EQ(queue.GetCount(), 2u);
    queue.Clear();
    EXPECT_EQ(g_destroyed, 2);
    SetPlaySeconds(1000);
    queue.Run();
    EXPECT_TRUE(g_fired.empty());
}

namespace {

// An object that queues another one, or clears the queue, while it fires.
class CChain : public CRTEventBase {
public:
    CChain(CRTEventSystem& queue, bool clear) : m_queue(queue), m_clear(clear) {}
    void Fire() override
    {
        g_fired.push_back(m_clear ? "clear" : "chain");
        if (m_clear)
            m_queue.Clear();
        else
            m_queue.AddCountdown(Countdown("queued by chain"), 0);
    }

private:
    CRTEventSystem& m_queue;
    bool m_clear;
};

}  // namespace

// Run must cope with a queue that changes under it. An object added with delay 0 during Fire still
// fires in the same Run, and a Clear from inside Fire drops what was due after it.
TEST_F(RTEventSystem, AnObjectMayUseTheQueueWhileItFires)
{
    queue.AddCountdown(std::make_unique<CChain>(queue, false), 0);
    queue.Run();
    EXPECT_EQ(g_fired, (std::vector<std::string>{"chain", "queued by chain"}));

    g_fired.clear();
    queue.AddCountdown(std::make_unique<CChain>(queue, true), 0);
    queue.AddCountdown(Countdown("dropped"), 0);
    queue.Run();
    EXPECT_EQ(g_fired, (std::vector<std::string>{"clear"}));
    EXPECT_TRUE(queue.IsEmpty());
}
