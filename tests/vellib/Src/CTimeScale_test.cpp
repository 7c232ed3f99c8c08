/*
 * Plays time scales through the harness's frames and compares the signals, the linked entries and
 * the saved bytes with fixed expectations. Entries lie end to end on a time line, so an insert has
 * to cut an entry, fill a gap or be refused. Play goes on when a frame gives the entry's timer
 * enough time, and the fixture's handlers write down what is signalled. The later tests save a
 * scale into a block of bytes, load it back or patch it, and delete entries or the whole scale
 * while it plays.
 */
#include "support/VelHarness.h"

#include "Src/CTimeScale.h"
#include "Src/CTimerManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// A time scale of the harness's client with its signals written into a text.
struct TimeScale : ::testing::Test {
    // Declared before the scale, so it is built first and destroyed last: the scale's steps come
    // from the timers of this harness's client.
    CVelHarness h;
    CTimeScale ts;
    std::string played;
    void SetUp() override
    {
        // An entry with param 1 is written as "1 " and a filler with the same param as "1f ", so
        // one string comparison checks values, order and count together.
        ts.AddParamHandler([this](unsigned long p, bool filler) {
            played += std::to_string(p);
            played += filler ? "f " : " ";
        });
        ts.AddFinishHandler([this] { played += "end "; });
    }
};

}  // namespace

TEST_F(TimeScale, EntriesFollowEachOtherAndFindersSkipFillers)
{
    tagTimeEntry* a = ts.AddEntry(100, 7, nullptr);
    ts.AddEntry(100, 7, nullptr);
    tagTimeEntry* c = ts.AddEntry(100, 7, nullptr);
    EXPECT_EQ(ts.Duration(), 300u);
    EXPECT_EQ(ts.FindEntryTime(0), a);
    // The entries start at 0, 100 and 200. Time 150 lies inside the second, yet the third is
    // found: the search gives the next start, not the entry being played.
    EXPECT_EQ(ts.FindEntryTime(150), c);
    EXPECT_EQ(ts.FindEntryTime(301), nullptr);
    EXPECT_EQ(ts.FindEntryTime(0xFFFFFFFFu), ts.EndMarker());

    // Behind the end: a filler of the gap, then the new entry.
    tagTimeEntry* late = ts.InsertEntry(500, 50, 9, nullptr);
    // The old end is 300, so the gap up to 500 is 200 long, and 300 + 200 + 50 gives 550.
    EXPECT_EQ(ts.Duration(), 550u);
    ASSERT_NE(late->previous, nullptr);
    EXPECT_TRUE(late->previous->filler);
    EXPECT_EQ(late->previous->duration, 200u);
    // The filler carries the param of the entry it leads to. A search for 9 meets the filler first
    // and has to pass over it to reach the real entry.
    EXPECT_EQ(late->previous->param, 9u);
    EXPECT_EQ(ts.FindEntryParam(9), late);
}

TEST_F(TimeScale, InsertingInsideAnEntryKeepsTheLaterStartTimes)
{
    ts.AddEntry(100, 1, nullptr);
    ts.AddEntry(100, 2, nullptr);
    tagTimeEntry* third = ts.AddEntry(100, 3, nullptr);
    // The second entry covers 100 to 200. It is cut to 20, the new one covers 120 to 170, and a
    // filler of 30 keeps the third entry's start at 200.
    tagTimeEntry* inserted = ts.InsertEntry(120, 50, 4, nullptr);
    EXPECT_EQ(ts.FindEntry(0, 3), third);
    EXPECT_EQ(ts.Duration(), 300u);
    EXPECT_EQ(inserted->previous->duration, 20u);  // the second entry ends at 120
    EXPECT_EQ(inserted->next->duration, 30u);  // the filler up to 200
    // Exactly up to the next start fits; one more does not, and nothing changes.
    EXPECT_NO_THROW(ts.InsertEntry(230, 70, 5, nullptr));
    // The entry at 230 ended at 230 + 70 = 300, the end of the third. Here 10 + 91 = 101 would run
    // over the second entry's start at 100, so 90 is the longest that fits.
    try {
        ts.InsertEntry(10, 91, 6, nullptr);
        FAIL() << "no exception";
    } catch (const CTSExceptionDurationTooLong& e) {
        EXPECT_EQ(e.GetCode(), 0x564C003C);
        EXPECT_EQ(e.GetText(), "Duration of TimerEntry too long");
    }
    EXPECT_EQ(ts.Duration(), 300u);
}

TEST_F(TimeScale, InsertingIntoAnEntryThatEndsPastThirtyTwoBitsIsRefused)
{
    ts.AddEntry(0xF0000000ul, 1, nullptr);
    ts.AddEntry(0x0FFFFFFFul, 2, nullptr);  // ends exactly at the last time there is
    EXPECT_NO_THROW(ts.InsertEntry(0xF0000001ul, 1, 3, nullptr));
    // Without the reset the next entries would be put behind the ones above and the sum under test
    // would be another.
    ts.Reset();
    ts.AddEntry(0xF0000000ul, 1, nullptr);
    // 0xF0000000 + 0x10000000 is 0x100000000, which cut to 32 bits would be 0: the end would seem
    // to lie before the start.
    ts.AddEntry(0x10000000ul, 2, nullptr);  // one past it
    try {
        ts.InsertEntry(0xF0000001ul, 1, 3, nullptr);
        FAIL() << "no exception";
    } catch (const CTSExceptionDurationTooLong& e) {
        EXPECT_EQ(e.GetCode(), 0x564C003C);
        EXPECT_EQ(e.GetText(), "Duration of TimerEntry too long");
    }
    // The refusal has to come before the list is changed, so no entry with param 3 may be left
    // behind.
    EXPECT_EQ(ts.FindEntryParam(3), nullptr);
}

TEST_F(TimeScale, ForwardPlayWithAndWithoutRepeat)
{
    ts.AddEntry(100, 1, nullptr);
    ts.AddEntry(100, 2, nullptr);
    ts.AddEntry(100, 3, nullptr);
    // Start signals the first entry at once, before any frame. The four frames then give 2, 3, the
    // end signal and nothing more.
    ts.Start();
    for (int i = 0; i < 4; ++i)
        h.Frame(100);
    EXPECT_EQ(played, "1 2 3 end ");
    // Reaching the end does not stop the scale: it still counts as running and rests on the end
    // marker.
    EXPECT_TRUE(ts.IsRunning());
    EXPECT_EQ(ts.Frame(), ts.EndMarker());
    played.clear();
    ts.Repeat(true);
    // With repeat on, the step after entry 3 goes to entry 1 and no end signal is sent: Start
    // gives 1, the four frames give 2, 3, 1 and 2.
    ts.Start();
    for (int i = 0; i < 4; ++i)
        h.Frame(100);
    EXPECT_EQ(played, "1 2 3 1 2 ");
}

TEST_F(TimeScale, BackwardPlayEndsWithoutASignal)
{
    ts.AddEntry(100, 1, nullptr);
    ts.AddEntry(100, 2, nullptr);
    ts.Direction(false);
    // Backward play begins with the last entry, so Start gives 2 and the first frame 1. The second
    // frame runs off the front, where the current entry becomes null and not the end marker.
    ts.Start();
    for (int i = 0; i < 3; ++i)
        h.Frame(100);
    EXPECT_EQ(played, "2 1 ");
    EXPECT_EQ(ts.Frame(), nullptr);
}

TEST_F(TimeScale, AJumpLoopsWhateverTheDirection)
{
    tagTimeEntry* first = ts.AddEntry(100, 1, nullptr);
    // The third argument is the entry to go to when this one is over, here back to the first.
    ts.AddEntry(100, 2, first);
    ts.Direction(false);
    ts.GoTo(first->next);
    ts.Start();  // backward: the entry before the end marker
    // Turned forward only after Start has put the play on entry 2. The three frames then take the
    // jump to 1, the plain step to 2 and the jump again; without the jump the play would end.
    ts.Direction(true);
    played.clear();
    h.Frame(100);
    h.Frame(100);
    h.Frame(100);
    EXPECT_EQ(played, "1 2 1 ");
}

TEST_F(TimeScale, StartOnAnEmptyTimeLineShowsTheEndMarker)
{
    ts.Start();
    // The end marker is signalled like a filler with the param 0xFFFFFFFF. It has nothing to wait
    // for, so no timer is left pending.
    EXPECT_EQ(played, "4294967295f ");
    EXPECT_TRUE(ts.IsRunning());
    EXPECT_EQ(h.client.TimerManager()->PendingCount(), 0u);
}

TEST_F(TimeScale, PauseHoldsTheTimerAndGoToWhilePausedDropsTheStep)
{
    ts.AddEntry(100, 1, nullptr);
    ts.AddEntry(100, 2, nullptr);
    ts.Start();
    // 60 of the 100 ms are used up before the pause. The 500 ms frame must not count, and the 40
    // ms after it complete the step.
    h.Frame(60);
    ts.Pause(true);
    h.Frame(500);
    ts.Pause(false);
    h.Frame(40);
    EXPECT_EQ(played, "1 2 ");
    played.clear();
    ts.Pause(true);
    // The suffix picks the overload that looks for a param; the other one takes an entry pointer.
    ts.GoTo(1ul);
    h.Frame(100);
    h.Frame(100);
    // Two full periods pass without a 2, so the scale stays on entry 1 after going there while
    // paused.
    EXPECT_EQ(played, "1 ");
    EXPECT_EQ(ts.Frame()->param, 1u);
}

TEST_F(TimeScale, BlobRoundTripKeepsEntriesFillersAndJumps)
{
    tagTimeEntry* first = ts.AddEntry(100, 10, nullptr);
    ts.InsertEntry(150, 20, 11, nullptr);  // a filler of 50, then the entry
    ts.AddEntry(30, 12, first);
    ts.Repeat(true);
    void* data = nullptr;
    int size = 0;
    ASSERT_TRUE(ts.SaveToMem(&data, &size));
    // The caller owns the block that SaveToMem hands out, and the array form of the pointer frees
    // it with delete[].
    std::unique_ptr<std::uint8_t[]> block(static_cast<std::uint8_t*>(data));
    // A header of 24 bytes and 32 for each of four entries, 152 in all. The filler is saved as an
    // entry of its own, the end marker is not.
    EXPECT_EQ(size, 24 + 32 * 4);

    CTimeScale copy;
    // The load returns the place behind the last byte it read, so null can stand for a refusal.
    EXPECT_EQ(copy.LoadFromMem(block.get(), static_cast<std::size_t>(size)), block.get() + size);
    EXPECT_EQ(copy.Duration(), ts.Duration());
    void* again = nullptr;
    int againSize = 0;
    copy.SaveToMem(&again, &againSize);
    std::unique_ptr<std::uint8_t[]> second(static_cast<std::uint8_t*>(again));
    ASSERT_EQ(againSize, size);
    // Saving the loaded scale again and comparing bytes also covers saved fields that are not
    // asked for one by one here.
    EXPECT_EQ(std::memcmp(second.get(), block.get(), static_cast<std::size_t>(size)), 0);
    // The jump has to lead to the copy's own first entry. A pointer taken over from the source
    // would dangle once that scale is gone.
    EXPECT_EQ(copy.FindEntryParam(12)->jump, copy.Head());

    // Copy keeps the jump to the first entry too.
    CTimeScale copied(ts);
    EXPECT_EQ(copied.FindEntryParam(12)->jump, copied.Head());
}

TEST_F(TimeScale, DamagedBlobsAreRefusedAndChangeNothing)
{
    ts.AddEntry(100, 1, nullptr);
    ts.AddEntry(100, 2, nullptr);
    void* data = nullptr;
    int size = 0;
    ts.SaveToMem(&data, &size);
    std::unique_ptr<std::uint8_t[]> block(static_cast<std::uint8_t*>(data));
    CTimeScale target;
    // The target starts with a duration of 7, so a load that cleared it before finding the damage
    // would show up below.
    target.AddEntry(7, 7, nullptr);
    struct Case {
        const char* label;
        std::size_t size;
        std::uint32_t offset;
        std::uint32_t value;
    };
    // Each case writes its value in little-endian order at its offset. Where only the size is
    // wrong, the header's own 24 is written back and changes nothing. At 24 + 20 lies the first
    // entry's jump index: with two entries, -1 to 2 are accepted.
    const Case cases[] = {
        {"one byte short", static_cast<std::size_t>(size) - 1, 0, 24},
        {"count above the bytes", static_cast<std::size_t>(size), 4, 3},
        {"jump behind the end marker", static_cast<std::size_t>(size), 24 + 20, 3},
        {"jump below -1", static_cast<std::size_t>(size), 24 + 20, 0xFFFFFFFEu},
        {"header cut", 23, 0, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh copy for each case, so that one case's damage does not reach the next.
        std::vector<std::uint8_t> bytes(block.get(), block.get() + size);
        for (int i = 0; i < 4; ++i)
            bytes[c.offset + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
        EXPECT_EQ(target.LoadFromMem(bytes.data(), c.size), nullptr);
        EXPECT_EQ(target.Duration(), 7u);
    }
    // The boundary: a jump to the end marker (index N) is a jump.
    std::vector<std::uint8_t> bytes(block.get(), block.get() + size);
    bytes[24 + 20] = 2;
    bytes[24 + 21] = bytes[24 + 22] = bytes[24 + 23] = 0;
    EXPECT_NE(target.LoadFromMem(bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(target.Head()->jump, target.EndMarker());
}

TEST_F(TimeScale, RemovingTheCurrentOrAJumpTargetLeavesNoDanglingEntry)
{
    tagTimeEntry* first = ts.AddEntry(100, 1, nullptr);
    tagTimeEntry* second = ts.AddEntry(100, 2, first);
    ts.Start();
    // The removed entry is both the one being played and the target of the second entry's jump, so
    // both references have to be cleared.
    ts.RemoveEntry(first);
    EXPECT_EQ(ts.Frame(), nullptr);
    EXPECT_EQ(second->jump, nullptr);
    EXPECT_EQ(ts.Head(), second);
    // Longer than the removed entry's 100 ms: a timer still waiting for it would fire in this
    // frame.
    h.Frame(200);
}

TEST_F(TimeScale, ABlobWithAnEndlessEntryLoadsInItsOrder)
{
    // Two entries: the first without end, the second behind it (durations past 32 bits).
    std::uint8_t blob[24 + 64] = {};
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            blob[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // The header holds its size and the count of entries. Each entry has its duration at +4, its
    // param at +8 and its jump index at +20, and the second begins at 24 + 32 = 56.
    put(0, 24);
    put(4, 2);
    put(8, 1);
    put(24 + 4, 0xFFFFFFFFu);
    put(24 + 8, 1);
    put(24 + 20, 0xFFFFFFFFu);
    put(56 + 4, 100);
    put(56 + 8, 2);
    put(56 + 20, 0xFFFFFFFFu);
    ASSERT_EQ(ts.LoadFromMem(blob, sizeof blob), blob + sizeof blob);
    EXPECT_EQ(ts.Head()->param, 1u);
    EXPECT_EQ(ts.Head()->next->param, 2u);
    // The endless entry adds nothing to the total; the 100 of the second entry is what is left.
    EXPECT_EQ(ts.Duration(), 100u);
}

// A slot may delete the scale (an animation's owner deleted by its frame change): the slots
// after it get the entry's values, and the scale touches nothing once it is gone. Starting,
// going to an entry and a timer's step each emit the signal.
TEST(TimeScaleDeletion, AParamSlotMayDeleteTheScale)
{
    enum Path { START, GO_TO, TIMER_STEP };
    for (const Path path : {START, GO_TO, TIMER_STEP}) {
        SCOPED_TRACE(path);
        CVelHarness h;
        auto* ts = new CTimeScale;
        ts->AddEntry(100, 7, nullptr);
        ts->AddEntry(100, 8, nullptr);
        // Start already signals 7, so the timer's step is tested with the 8 that the first frame
        // brings. The other two paths signal 7 at once.
        const unsigned long doomed = path == TIMER_STEP ? 8 : 7;
        bool deleted = false;
        std::vector<unsigned long> later;
        ts->AddParamHandler([&](unsigned long p, bool) {
            if (p == doomed && !deleted) {
                // Set before the delete, so a further signal with the same param cannot delete the
                // scale twice.
                deleted = true;
                delete ts;
            }
        });
        // Added second, so it runs after the slot that deletes the scale and needs values that do
        // not live in the scale.
        ts->AddParamHandler([&](unsigned long p, bool filler) {
            if (!filler)
                later.push_back(p);
        });
        if (path == GO_TO)
            ts->GoTo(7ul);
        else
            ts->Start();
        h.Frame(100);
        h.Frame(100);
        EXPECT_TRUE(deleted);
        // The last value is the doomed one: the second slot still received it, and the frames
        // afterwards brought nothing new.
        EXPECT_EQ(later.back(), doomed);
        if (!deleted)
            delete ts;
    }
}
