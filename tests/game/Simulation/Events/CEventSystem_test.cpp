// The event queue and the event base: due order, re-runs, removal, walking, the class table and
// the save block with its checks.
#include "Simulation/CRandom.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventSystem.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Class ids above the game's 0-34 are free for tests.
constexpr std::uint8_t TEST_CLASS = 45;
// The id must stay distinct from every other registered one, since registering an id twice throws.
// The damaged-block test also relies on id 40 having no class, so a new test class must not take
// that one.
constexpr std::uint8_t BARE_CLASS = 46;

// Shared by the whole file and emptied only in SetUp, so within one test it gathers the runs of
// all RunDue calls.
std::vector<std::uint32_t> g_ran;  // values of the events in the order they ran

// The probe for queue order: its Work notes the value, calls the hook if there is one, and returns
// the delay after which it wants to run again, 0 meaning never. The defaults let the class table
// create an empty one that MemoryRead then fills. The hook is not saved, so an event that comes
// from a block has none.
class CTestEvent : public CEventBase {
public:
    explicit CTestEvent(std::uint32_t value = 0, std::uint32_t delay = 0) : m_value(value), m_delay(delay) {}
    std::uint8_t GetClassId() const override { return TEST_CLASS; }
    // Eight bytes in all. The offsets in DamagedBlocksAreRefused and the hand-written slot in
    // OlderLayoutIsRead count on this size and order.
    void MemoryWrite(CMemStream& s) const override
    {
        s.WriteU32(m_value);
        s.WriteU32(m_delay);
    }
    void MemoryRead(CMemStream& s, std::uint32_t) override
    {
        m_value = s.ReadU32();
        m_delay = s.ReadU32();
    }
    std::uint32_t Work() override
    {
        g_ran.push_back(m_value);
        // The value is noted before the hook, so a hook that clears the queue or throws still
        // leaves its trace in g_ran.
        if (m_onWork)
            m_onWork(*this);
        // Reads a member after the hook, so the queue must keep a running event alive until Work
        // returns, even when the hook removed it or cleared the queue.
        return m_delay;
    }
    std::uint32_t m_value;
    std::uint32_t m_delay;
    std::function<void(CTestEvent&)> m_onWork;
};

// The smallest possible event: it saves no payload and ends after its run. It leaves nothing in
// g_ran, so tests see it only through the iterator or the saved bytes.
class CBareEvent : public TEventEndsAtOnce<CEventWithoutPayload> {
public:
    std::uint8_t GetClassId() const override { return BARE_CLASS; }
};

// A town event of the one-handle form.
class CTownEvent : public TEvent<CTownEvent, TEST_CLASS, TEventEndsAtOnce<TEventWithHandle<CStadtHandle>>> {
public:
    using TEvent::TEvent;
};

// The comma expression registers both classes once while the program's globals are set up. SetUp
// could not do it, because it runs for each test and a second registration throws.
const bool g_registered =
    (CEventBase::RegisterClassId(TEST_CLASS, []() -> CEventBase* { return new CTestEvent(); }),
     CEventBase::RegisterClassId(BARE_CLASS, []() -> CEventBase* { return new CBareEvent(); }), true);

// Start hands the event over to the queue, so no caller deletes it. The start must lie after the
// world time; otherwise Start throws and the event would still belong to this function.
CEventHandle Schedule(std::uint32_t start, std::uint32_t value, std::uint32_t delay = 0)
{
    CEventHandle h;
    (new CTestEvent(value, delay))->Start(h, start);
    return h;
}

std::vector<std::uint8_t> SaveQueue()
{
    return WriteTwoPass([](CMemStream& s) { g_EventSystem.MemoryWrite(s); });
}

// Returns 0 for a block that was read, else the number carried by the refusal; module is written
// only on a refusal. Exceptions of other types pass through and fail the test.
int LoadQueue(const std::vector<std::uint8_t>& bytes, std::uint32_t version = 1089, std::string* module = nullptr)
{
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    try {
        g_EventSystem.MemoryRead(in, version);
    } catch (const CLoadExeption& e) {
        if (module != nullptr)
            *module = e.GetFile();
        return e.GetLine();
    }
    return 0;
}

// Writes the low byte first, as the block stores it: (1 << 16) | 2 becomes 02 00 01 00. The caller
// must leave four bytes from at onwards, since nothing is checked here.
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

// The queue and the world are globals, so both are cleared before and after each test. The world
// matters because Start compares with its time: a time of 100 left by one test would make the
// small ticks of the next invalid.
class EventQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_registered);
        g_EventSystem.Clear();
        g_Welt.Clear();
        g_ran.clear();
    }
    void TearDown() override
    {
        g_EventSystem.Clear();
        g_Welt.Clear();
    }
};

}  // namespace

TEST_F(EventQueue, StartAtTheWorldTimeThrowsAndOneLaterRunsNextTick)
{
    g_Welt.SetTime(100);
    CTestEvent* late = new CTestEvent(1);
    CEventHandle h;
    try {
        late->Start(h, 100);
        FAIL();
    } catch (const NOrvane::CException& e) {
        // The text names the start asked for, the world time and the class id, here TEST_CLASS.
        EXPECT_EQ(e.GetText(), "CEventSystem::AddElement - invalid start time 100 ( WT: 100 ), EventType: 45");
    }
    delete late;  // still the caller's
    Schedule(101, 2);
    // RunDue goes by its argument, not by the world time: 101 is not due at 100 and is due at 101.
    g_EventSystem.RunDue(100);
    EXPECT_TRUE(g_ran.empty());
    g_EventSystem.RunDue(101);
    EXPECT_EQ(g_ran, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(g_EventSystem.GetFirst(), nullptr);
}

// A new event is linked in front of those with the same start. The list grows as 1, then 2 1, then
// 9 2 1, then 9 3 2 1, and 4 goes last. At 25 all but 4 are due.
TEST_F(EventQueue, SameTickEventsRunNewestFirstAfterEarlierOnes)
{
    Schedule(20, 1);
    Schedule(20, 2);
    Schedule(10, 9);
    Schedule(20, 3);
    Schedule(30, 4);
    g_EventSystem.RunDue(25);
    EXPECT_EQ(g_ran, (std::vector<std::uint32_t>{9, 3, 2, 1}));
}

TEST_F(EventQueue, DelayReRunsFromTheOldStart)
{
    const CEventHandle h = Schedule(10, 7, 256);
    // Stepping tick by tick shows the exact tick of each run: 10, 10 + 256 = 266 and 266 + 256 =
    // 522.
    for (std::uint32_t now = 1; now <= 600; ++now) {
        const std::size_t before = g_ran.size();
        g_EventSystem.RunDue(now);
        if (g_ran.size() != before) {
            EXPECT_TRUE(now == 10 || now == 266 || now == 522) << now;
        }
    }
    EXPECT_EQ(g_ran.size(), 3u);
    // The next start is counted from the last start, 522 + 256 = 778, and is already set while the
    // event waits.
    EXPECT_EQ(g_EventSystem.GetStartTime(h), 778u);
    // A new start that still does not lie after now ends the event.
    g_EventSystem.RunDue(5000);
    // At 5000 the event runs once for its start of 778. Its next start would be 1034, already
    // past, so missed runs are not made up and the event is dropped.
    EXPECT_EQ(g_ran.size(), 4u);
    EXPECT_EQ(g_EventSystem.GetEvent(h), nullptr);
}

TEST_F(EventQueue, RemovalFromWithinWork)
{
    const CEventHandle a = Schedule(10, 1);
    const CEventHandle b = Schedule(10, 2);
    const CEventHandle c = Schedule(12, 3);
    // A non-null start value, so that the check below proves RemoveElement wrote null. It is never
    // dereferenced.
    CEventBase* removedSelf = reinterpret_cast<CEventBase*>(1);
    CEventBase* removedOther = nullptr;
    static_cast<CTestEvent*>(g_EventSystem.GetEvent(b))->m_onWork = [&](CTestEvent&) {
        // The running event still belongs to the queue, so the caller gets null instead of a
        // pointer it might delete during Work.
        g_EventSystem.RemoveElement(b, removedSelf);
        // Event 3, at tick 12, would have been due in this same RunDue(20). Removing it must take
        // effect at once, and as it is not running it is handed to the caller to delete.
        g_EventSystem.RemoveElement(c, removedOther);
    };
    g_EventSystem.RunDue(20);
    EXPECT_EQ(removedSelf, nullptr);
    ASSERT_NE(removedOther, nullptr);
    delete removedOther;
    // 2 was linked last at tick 10 and runs first; 1 still follows although 2 removed itself; 3
    // never runs.
    EXPECT_EQ(g_ran, (std::vector<std::uint32_t>{2, 1}));
    EXPECT_EQ(g_EventSystem.GetEvent(a), nullptr);
}

TEST_F(EventQueue, IteratorFiltersByClassAndEndsAfterRemoval)
{
    CEventHandle bare;
    (new CBareEvent())->Start(bare, 5);
    const CEventHandle first = Schedule(8, 1);
    Schedule(9, 2);
    CEventIterator it;
    // The bare event at tick 5 heads the list, so the first Next has to skip it to reach the event
    // at 8.
    it.Reset(TEST_CLASS);
    CEventBase* e = it.Next();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(it.GetHandle(), first);
    CEventBase* out = nullptr;
    g_EventSystem.RemoveElement(first, out);
    ASSERT_EQ(out, e);
    delete out;
    // The iterator stood on the removed event and cannot find its way on, although the event at
    // tick 9 is still queued. Code that removes while walking must therefore step on first or
    // start over.
    EXPECT_EQ(it.Next(), nullptr);
    // 255 lets every class through. Until the first Next the iterator stands before the list and
    // shows a marker in place of an event's handle.
    it.Reset(255);
    EXPECT_EQ(it.GetHandle().GetValue(), CEventSystem::BEFORE_FIRST);
    EXPECT_EQ(it.Next()->GetClassId(), BARE_CLASS);
    EXPECT_EQ(it.Next()->GetClassId(), TEST_CLASS);
    EXPECT_EQ(it.Next(), nullptr);
}

TEST_F(EventQueue, FinishedEventHandleFailsAlsoAfterSlotReuse)
{
    const CEventHandle h = Schedule(3, 1);
    g_EventSystem.RunDue(3);
    EXPECT_EQ(g_EventSystem.GetEvent(h), nullptr);
    EXPECT_EQ(g_EventSystem.GetStartTime(h), 0u);
    const CEventHandle again = Schedule(4, 2);
    // The new event gets the same slot, so the slot index alone cannot tell the two apart. The
    // rest of the handle differs, which is why the old handle keeps failing.
    EXPECT_EQ(again.GetSlotIndex(), h.GetSlotIndex());
    EXPECT_EQ(g_EventSystem.GetEvent(h), nullptr);
    EXPECT_EQ(h.Resolve(), nullptr);
    EXPECT_EQ(again.Resolve(), g_EventSystem.GetEvent(again));
    EXPECT_NE(again.Resolve(), nullptr);
}

TEST_F(EventQueue, EmptyQueueSavesAsTenBytesAndReadsBack)
{
    const auto bytes = SaveQueue();
    // Four 16-bit words, low byte first, then two 'Q' marks. The first word is the slot count and
    // the third the first event's index, where 0xffff means that there is none.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0, 0, 0, 0xff, 0xff, 0x20, 0, 0x51, 0x51}));
    // An event is queued before the read to show that reading replaces what was there.
    Schedule(9, 1);
    ASSERT_EQ(LoadQueue(bytes), 0);
    EXPECT_EQ(g_EventSystem.GetCount(), 0);
    EXPECT_EQ(g_EventSystem.GetFirstIndex(), 0xffff);
    EXPECT_EQ(g_EventSystem.GetFirst(), nullptr);
}

TEST_F(EventQueue, SaveLoadSaveIsByteIdentical)
{
    Schedule(50, 1, 256);
    // Removing this one leaves an empty slot between used ones, so the block must carry both the
    // list and the free chain to come out the same again.
    const CEventHandle gone = Schedule(40, 2);
    Schedule(60, 3);
    CEventHandle bare;
    (new CBareEvent())->Start(bare, 45);
    CEventBase* out = nullptr;
    g_EventSystem.RemoveElement(gone, out);
    delete out;
    const auto bytes = SaveQueue();
    // A stream made without a buffer only counts, and its final position must equal the size of
    // the real block.
    CMemStream measure;
    g_EventSystem.MemoryWrite(measure);
    EXPECT_EQ(measure.GetPosition(), bytes.size());
    ASSERT_EQ(LoadQueue(bytes), 0);
    EXPECT_EQ(SaveQueue(), bytes);
    g_EventSystem.RunDue(60);
    // By tick 60 the bare event (45) has run unseen, then 1 (50) and 3 (60). Event 1 waits again
    // for 306.
    EXPECT_EQ(g_ran, (std::vector<std::uint32_t>{1, 3}));
}

TEST_F(EventQueue, RecordOfAClassWithoutPayloadIsSixBytes)
{
    CEventHandle h;
    (new CBareEvent())->Start(h, 0x01020304);
    const auto bytes = SaveQueue();
    // Header, then slot 0: record (id, start, 'Q') and its link word.
    ASSERT_GE(bytes.size(), 8u + 6 + 4);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 8, bytes.begin() + 14),
              (std::vector<std::uint8_t>{BARE_CLASS, 4, 3, 2, 1, 'Q'}));
    // The record ends at offset 14 and its link word at 18, where the next slot begins. An empty
    // slot has the single byte 0xff in place of a record.
    EXPECT_EQ(bytes[14 + 4], 0xff);  // slot 1 is empty
}

TEST_F(EventQueue, DamagedBlocksAreRefused)
{
    Schedule(10, 1);
    Schedule(20, 2);
    Schedule(30, 3);  // list 0 -> 1 -> 2, free chain 3 .. 31
    const auto good = SaveQueue();
    const std::size_t record = 1 + 4 + 8 + 1;  // id, start, payload, 'Q'
    // With the 8-byte header and 14-byte records the link words lie at 22, 40 and 58.
    const std::size_t link0 = 8 + record, link1 = link0 + 4 + record, link2 = link1 + 4 + record;
    // Slot 3 is empty, one byte before its link word, which puts that word at 63.
    const std::size_t link3 = link2 + 4 + 1;
    // Each case changes one place of a good block and names the number the refusal must carry. In
    // "list skips a slot", for example, slot 0 points to slot 2, so slot 1 holds an event that no
    // chain reaches.
    struct {
        const char* label;
        std::size_t at;
        std::uint32_t value;
        int number;
    } cases[] = {
        {"list loops back", link2, (1u << 16) | 0, 564},   {"free chain loops", link3, (0u << 16) | 3, 545},
        {"free chain runs into the list", link3, 1, 564},  {"list skips a slot", link0, (1u << 16) | 2, 581},
        {"class id without a class", 8, 40, 55},           {"missing event marker", 8 + record - 1, 'x', 67},
        {"missing end marker", good.size() - 1, 'x', 125},
    };
    for (const auto& c : cases) {
        auto bytes = good;
        // These three cases damage a single byte. A 32-bit write would change the neighbours too,
        // and at the end marker it would run past the block.
        if (c.number == 55 || c.number == 67 || c.number == 125)
            bytes[c.at] = std::uint8_t(c.value);
        else
            PutU32(bytes, c.at, c.value);
        std::string module;
        EXPECT_EQ(LoadQueue(bytes, 1089, &module), c.number) << c.label;
        // 55 and 67 are raised while a single event is read, the other numbers by the queue's own
        // checks.
        EXPECT_EQ(module, c.number == 55 || c.number == 67 ? CEventBase::MODULE : CEventSystem::MODULE) << c.label;
        EXPECT_EQ(g_EventSystem.GetCount(), 0) << c.label;  // nothing half-read stays
    }
    // The header's slot count (offset 0) and free head (offset 2); a link word's low half is the
    // next slot, and a slot at or past the count ends a chain.
    auto setU16 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
        b[at] = std::uint8_t(v);
        b[at + 1] = std::uint8_t(v >> 8);
    };
    // The largest count allowed. It passes the check on the count, so the case that uses it fails
    // only when the stream runs short; one more is refused by the count check itself.
    const std::uint16_t most = std::uint16_t(CEventSystem::MAX_SLOTS);
    const struct {
        const char* label;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* module;
        int number;
    } blocks[] = {
        {"one slot more than a queue holds", [&](auto& b) { setU16(b, 0, std::uint16_t(most + 1)); },
         CEventSystem::MODULE, 93},
        {"the largest slot count", [&](auto& b) { setU16(b, 0, 0xffff); }, CEventSystem::MODULE, 93},
        {"the most slots, more than the block holds", [&](auto& b) { setU16(b, 0, most); }, CMemStream::MODULE,
         CMemStream::SHORT_STREAM},
        {"the list runs on into an empty slot that ends it",
         [&](auto& b) {
             // The list now runs 0, 1, 2, 3 and the free chain starts at 4. Each slot still lies
             // on exactly one chain, so the only thing wrong is that the list reaches a slot
             // without an event.
             setU16(b, 2, 4);  // the free chain starts one slot later
             setU16(b, link2, 3);  // the list's last event names the first empty slot
             setU16(b, link3, 0xffff);  // which ends the list
         },
         CEventSystem::MODULE, 564},
    };
    for (const auto& c : blocks) {
        auto bytes = good;
        c.damage(bytes);
        std::string module;
        EXPECT_EQ(LoadQueue(bytes, 1089, &module), c.number) << c.label;
        EXPECT_EQ(module, c.module) << c.label;
        EXPECT_EQ(g_EventSystem.GetCount(), 0) << c.label;
    }
    ASSERT_EQ(LoadQueue(good), 0);
    // Every shorter beginning of the block must be refused, wherever the cut falls: in the header,
    // a record, a link word or the closing marks.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        const std::vector<std::uint8_t> shortBlock(good.begin(), good.begin() + long(cut));
        EXPECT_NE(LoadQueue(shortBlock), 0) << cut;
    }
}

// Each of the three slot tables of a read whose memory cannot be had is refused, and the queue
// is left empty; it reads the block afterwards.
TEST_F(EventQueue, SlotTablesThatCannotBeHadAreRefused)
{
    Schedule(10, 1);
    Schedule(20, 2);
    const auto good = SaveQueue();
    // Two events already bring 32 slots, so GetCount tells the slots of the pool and not the
    // events queued.
    ASSERT_EQ(g_EventSystem.GetCount(), 32);
    // The event pointers, then the link words and the start times, each of 32 slots.
    const struct {
        const char* label;
        // nth picks the allocation among those of the same size. Link words and start times are
        // equally large, so they are told apart by their order, 1 and 2. This needs pointers wider
        // than 32 bits; otherwise all three tables would share one size and the counts would
        // shift.
        std::size_t nth, size;
    } cases[] = {
        {"event pointers", 1, 32 * sizeof(CEventBase*)},
        {"link words", 1, 32 * sizeof(std::uint32_t)},
        {"start times", 2, 32 * sizeof(std::uint32_t)},
    };
    for (const auto& c : cases) {
        // Gives the queue something to lose, so the checks below show that a refused read empties
        // it.
        Schedule(30, 3);
        CMemStream in(good.data(), std::uint32_t(good.size()));
        {
            // The failure lasts only as long as this object, hence the inner block: the next
            // Schedule needs working allocations.
            const auto fail = CFailAllocations::NthOfSize(c.nth, c.size);
            EXPECT_EQ(LoadRefusal([&] { g_EventSystem.MemoryRead(in, 1089); }),
                      (SLoadRefusal{CEventSystem::MODULE, 93}))
                << c.label;
            // Proves that the planned allocation was really reached, so the refusal did not come
            // from something else.
            EXPECT_EQ(fail.Fired(), 1u) << c.label;
        }
        EXPECT_EQ(g_EventSystem.GetCount(), 0) << c.label;
        EXPECT_EQ(g_EventSystem.GetFirst(), nullptr) << c.label;
    }
    ASSERT_EQ(LoadQueue(good), 0);
    EXPECT_EQ(SaveQueue(), good);
}

TEST_F(EventQueue, OlderLayoutIsRead)
{
    const auto bytes = WriteTwoPass([](CMemStream& s) {
        // Header words: two slots, free chain starting at slot 1, list starting at slot 0.
        s.WriteU16(2);
        s.WriteU16(1);
        s.WriteU16(0);
        s.WriteU16(32);
        s.WriteU32(77);  // slot 0: start, link, serial, class, payload, 'Q'
        // A link equal to the slot count, 2, ends the chain; the word after it is the serial.
        s.WriteU16(2);
        s.WriteU16(5);
        s.WriteU8(TEST_CLASS);
        s.WriteU32(8);
        s.WriteU32(0);
        s.WriteU8('Q');
        s.WriteU32(0);  // slot 1: empty
        s.WriteU16(2);
        s.WriteU16(3);
        // Class 255 marks the slot as empty, so no payload follows. The two 'Q' after it close the
        // block.
        s.WriteU8(255);
        s.WriteU8('Q');
        s.WriteU8('Q');
    });
    ASSERT_EQ(LoadQueue(bytes, 1062), 0);
    // Built from slot 0 and the serial 5 written above, so the lookup succeeds only if the read
    // keeps the saved serial.
    const CEventHandle h(CObjectHandle::Make(0, 16, 5).GetValue());
    EXPECT_EQ(g_EventSystem.GetStartTime(h), 77u);
    g_EventSystem.RunDue(77);
    EXPECT_EQ(g_ran, (std::vector<std::uint32_t>{8}));
}

TEST_F(EventQueue, PoolPast65504SlotsThrows)
{
    // A full pool, as a saved block: every slot holds an event, all on the list.
    const auto full = WriteTwoPass([](CMemStream& s) {
        const std::uint32_t n = CEventSystem::MAX_SLOTS;
        s.WriteU16(std::uint16_t(n));
        // A free head equal to the count means that no slot is free.
        s.WriteU16(std::uint16_t(n));
        s.WriteU16(0);
        s.WriteU16(32);
        for (std::uint32_t i = 0; i < n; ++i) {
            s.WriteU8(BARE_CLASS);
            s.WriteU32(5);
            s.WriteU8('Q');
            // Each slot links to the next, and the last one names n, which ends the list.
            s.WriteU32((1u << 16) | (i + 1));
        }
        s.WriteU8('Q');
        s.WriteU8('Q');
    });
    ASSERT_EQ(LoadQueue(full), 0);
    EXPECT_EQ(g_EventSystem.GetCount(), CEventSystem::MAX_SLOTS);
    CTestEvent* extra = new CTestEvent();
    CEventHandle h;
    try {
        // The world time is 0 here, so the start is valid and only the full pool can be the reason
        // to throw.
        extra->Start(h, 5);
        FAIL();
    } catch (const CLoadExeption& e) {
        EXPECT_EQ(e.GetLine(), 301);
    }
    // As with an invalid start, a Start that throws leaves the event with the caller.
    delete extra;
    EXPECT_EQ(g_EventSystem.GetCount(), CEventSystem::MAX_SLOTS);
}

TEST(EventPayloads, OneHandleFieldReadsAsItsType)
{
    CTownEvent event(CStadtHandle(0x00210004u));
    const auto bytes = WriteTwoPass([&](CMemStream& s) { event.MemoryWrite(s); });
    ASSERT_EQ(bytes.size(), 4u);
    CTownEvent back;
    CMemStream in(bytes.data(), 4);
    back.MemoryRead(in, 1089);
    EXPECT_EQ(back.GetHandle().GetValue(), 0x00210004u);
    // The same slot number 4, but 0x22 where the town handle has 0x21. The word read is
    // 0x00220004, a handle of another type.
    const std::uint8_t convoy[4] = {4, 0, 0x22, 0};
    CMemStream wrong(convoy, 4);
    back.MemoryRead(wrong, 1089);
    // The mismatch yields an empty handle; the valid one from the read before must not remain.
    EXPECT_EQ(back.GetHandle().GetValue(), 0x1ffffu);
}

TEST(EventClassTable, RegistrationFaults)
{
    try {
        CEventBase::RegisterClassId(48, []() -> CEventBase* { return nullptr; });
        FAIL();
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "CEventBase: Invalid Class Id");
    }
    // Stands outside the try, so id 44 must still be free when the test begins.
    CEventBase::RegisterClassId(44, []() -> CEventBase* { return new CBareEvent(); });
    try {
        CEventBase::RegisterClassId(44, []() -> CEventBase* { return nullptr; });
        FAIL();
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "CEventBase: Class Id declared twice");
    }
}

TEST_F(EventQueue, OrderMatchesASortedListUnderRandomOperations)
{
    // The reference: a plain list in which an event stands behind every earlier one and in front
    // of every one at the same or a later time.
    struct SEntry {
        std::uint32_t start, value, delay;
        CEventHandle handle;
    };
    std::vector<SEntry> model;
    // Stops at the first entry whose start is not earlier, which puts a new event in front of its
    // equals, as the queue does.
    auto place = [&](SEntry e) {
        auto it = model.begin();
        while (it != model.end() && it->start < e.start)
            ++it;
        model.insert(it, e);
    };
    // The fixed seed gives the same operations in each run, so a failing step can be repeated.
    CRandom random(7);
    std::vector<std::uint32_t> expected;
    std::uint32_t now = 0;
    for (int step = 0; step < 4000; ++step) {
        const std::uint32_t op = random.Next(10);
        if (op < 5) {
            // The added 1 keeps the start after the world time. Operation 0 picks from a very
            // narrow range, so that many events share a tick and their order is tested.
            const std::uint32_t start = now + 1 + random.Next(op == 0 ? 3 : 300);
            const std::uint32_t delay = random.Next(3) == 0 ? 0 : random.Next(400);
            const std::uint32_t value = std::uint32_t(step);
            place({start, value, delay, Schedule(start, value, delay)});
        } else if (op < 7 && !model.empty()) {
            const std::size_t i = random.Next(std::uint32_t(model.size()));
            CEventBase* out = nullptr;
            g_EventSystem.RemoveElement(model[i].handle, out);
            ASSERT_NE(out, nullptr);
            delete out;
            model.erase(model.begin() + long(i));
        } else {
            now += random.Next(200);
            // Set before the run so that later Schedule calls are checked against the new time.
            g_Welt.SetTime(now);
            while (!model.empty() && model.front().start <= now) {
                SEntry e = model.front();
                model.erase(model.begin());
                expected.push_back(e.value);
                e.start += e.delay;
                // The queue's rule for running again: start 100 with delay 50 gives 150, which is
                // dropped when now is 180. A delay of 0 is dropped by the same comparison, as the
                // start was due already.
                if (now < e.start)
                    place(e);
            }
            g_EventSystem.RunDue(now);
            // Both lists hold all runs since the test began, and the assertion stops at the first
            // step where they part.
            ASSERT_EQ(g_ran, expected) << step;
        }
    }
    // The queue walks in the model's order and saves and loads without change.
    CEventIterator it;
    it.Reset(255);
    for (const SEntry& e : model) {
        ASSERT_NE(it.Next(), nullptr);
        EXPECT_EQ(it.GetHandle(), e.handle);
    }
    // One more Next must find nothing; otherwise the queue holds an event the model does not know.
    EXPECT_EQ(it.Next(), nullptr);
    const auto bytes = SaveQueue();
    ASSERT_EQ(LoadQueue(bytes), 0);
    EXPECT_EQ(SaveQueue(), bytes);
}

namespace {

// What an event's Work does to the queue it runs in; the queue holds events 1 (tick 10),
// 2 (tick 10, linked last, so it runs first), 3 (tick 12, re-run every 10 ticks) and 4 (tick 40).
struct SReentry {
    const char* name;
    std::uint32_t worker;  // the event whose Work acts
    // Gets the handles indexed by event value, h[1] to h[4]; h[0] is an empty handle that keeps
    // the two in step.
    std::function<void(std::vector<CEventHandle>&)> act;
    std::vector<std::uint32_t> ran;  // by RunDue(20)
    std::uint16_t left;  // events still queued afterwards
};

// The case's name in the test's output, not its bytes.
void PrintTo(const SReentry& c, std::ostream* os)
{
    *os << c.name;
}

// Walks the list, because GetCount would give the pool's slots, 32 for only a few events.
std::uint16_t CountQueued()
{
    std::uint16_t n = 0;
    CEventIterator it;
    it.Reset(255);
    while (it.Next() != nullptr)
        ++n;
    return n;
}

// When h names the running event, out stays null and the delete does nothing; the queue disposes
// of that event itself.
void RemoveAndDelete(CEventHandle h)
{
    CEventBase* out = nullptr;
    g_EventSystem.RemoveElement(h, out);
    delete out;
}

class EventQueueReentry : public EventQueue, public ::testing::WithParamInterface<SReentry> {};

}  // namespace

TEST_P(EventQueueReentry, WorkChangesTheQueueItRunsIn)
{
    std::vector<CEventHandle> h = {CEventHandle(), Schedule(10, 1), Schedule(10, 2), Schedule(12, 3, 10),
                                   Schedule(40, 4)};
    static_cast<CTestEvent*>(g_EventSystem.GetEvent(h[GetParam().worker]))->m_onWork = [&](CTestEvent&) {
        GetParam().act(h);
    };
    g_EventSystem.RunDue(20);
    EXPECT_EQ(g_ran, GetParam().ran);
    EXPECT_EQ(CountQueued(), GetParam().left);
    EXPECT_FALSE(g_EventSystem.IsRunning());
}

// With no interference RunDue(20) runs 2, 1 and 3. Event 3 then waits for tick 22 and 4 for tick
// 40, so two are left. Each case differs from this only by what its Work does.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventQueueReentry,
    ::testing::Values(SReentry{"ClearsTheQueue", 2, [](auto&) { g_EventSystem.Clear(); }, {2}, 0},
                      SReentry{"ClearsTheQueueAndSchedulesAnew",
                               1,
                               [](auto&) {
                                   // Clearing also ends the run in progress: 7 is due at tick 11,
                                   // yet it stays queued together with 8.
                                   g_EventSystem.Clear();
                                   Schedule(11, 7);
                                   Schedule(30, 8);
                               },
                               {2, 1},
                               2},
                      SReentry{"RemovesItselfWhileItRepeats", 3, [](auto& h) { RemoveAndDelete(h[3]); }, {2, 1, 3}, 2},
                      SReentry{"DeletesTheNextDueEvent", 2, [](auto& h) { RemoveAndDelete(h[1]); }, {2, 3}, 2},
                      SReentry{"DeletesTheLastEvent", 1, [](auto& h) { RemoveAndDelete(h[4]); }, {2, 1, 3}, 1},
                      SReentry{"DeletesEveryOtherEvent",
                               2,
                               [](auto& h) {
                                   RemoveAndDelete(h[1]);
                                   RemoveAndDelete(h[3]);
                                   RemoveAndDelete(h[4]);
                               },
                               {2},
                               0},
                      SReentry{"RunsTheQueueAgain", 2, [](auto&) { g_EventSystem.RunDue(20); }, {2, 1, 3}, 2},
                      SReentry{"GrowsThePoolPastItsSlots",
                               1,
                               [](auto&) {
                                   // Far more events than the 32 slots, so the tables are replaced
                                   // while Work runs, and RunDue must not go on using the old
                                   // ones. With 3 and 4 that leaves 100 + 2 = 102.
                                   for (std::uint32_t i = 0; i < 100; ++i)
                                       Schedule(50 + i, 100 + i);
                               },
                               {2, 1, 3},
                               102}),
    [](const ::testing::TestParamInfo<SReentry>& info) { return std::string(info.param.name); });

// A Work that clears the queue and then throws leaves nothing behind (the leak check sees it).
TEST_F(EventQueue, WorkThatClearsAndThrows)
{
    const CEventHandle h = Schedule(10, 1);
    Schedule(11, 2);
    static_cast<CTestEvent*>(g_EventSystem.GetEvent(h))->m_onWork = [](CTestEvent&) {
        // The clear comes while this event is running, so its disposal falls to RunDue, which must
        // see to it on the way out through the exception too.
        g_EventSystem.Clear();
        throw std::runtime_error("reset");
    };
    EXPECT_THROW(g_EventSystem.RunDue(20), std::runtime_error);
    EXPECT_EQ(g_EventSystem.GetFirst(), nullptr);
    // The running mark has to be taken back when Work throws, not only after a normal return.
    EXPECT_FALSE(g_EventSystem.IsRunning());
}
