// The catalogue of event classes: registration, the records of every class (save -> load -> save
// byte for byte, truncated and damaged records refused) and the older records of the version
// branches.
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventAnnexation.h"
#include "Simulation/Events/CEventBuildingMaterials.h"
#include "Simulation/Events/CEventCaptain.h"
#include "Simulation/Events/CEventConstruction.h"
#include "Simulation/Events/CEventConvoyFollow.h"
#include "Simulation/Events/CEventConvoyPatrol.h"
#include "Simulation/Events/CEventExpropriation.h"
#include "Simulation/Events/CEventFinal.h"
#include "Simulation/Events/CEventLoan.h"
#include "Simulation/Events/CEventMission.h"
#include "Simulation/Events/CEventNPC.h"
#include "Simulation/Events/CEventNPCLegacy.h"
#include "Simulation/Events/CEventNationStatistic.h"
#include "Simulation/Events/CEventNationSupply.h"
#include "Simulation/Events/CEventNationTimers.h"
#include "Simulation/Events/CEventNationWar.h"
#include "Simulation/Events/CEventOfficeScan.h"
#include "Simulation/Events/CEventPeace.h"
#include "Simulation/Events/CEventPirateIsland.h"
#include "Simulation/Events/CEventPirates.h"
#include "Simulation/Events/CEventPlayerStatistic.h"
#include "Simulation/Events/CEventPlayerTowns.h"
#include "Simulation/Events/CEventRealTimeTimer.h"
#include "Simulation/Events/CEventScriptTimer.h"
#include "Simulation/Events/CEventSeaMarker.h"
#include "Simulation/Events/CEventShipRepair.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/CEventTownCelebration.h"
#include "Simulation/Events/CEventTownDaily.h"
#include "Simulation/Events/CEventTownGoods.h"
#include "Simulation/Events/CEventTownState.h"
#include "Simulation/Events/CEventTownView.h"
#include "Simulation/Events/CEventWedding.h"
#include "support/EventSamples.h"

#include "OrvaneException.h"

#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using NEventSamples::MakeSample;
using NEventSamples::Record;

class EventCatalogue : public ::testing::Test {
protected:
    void SetUp() override { NEventSamples::Reset(); }
    void TearDown() override { NEventSamples::Reset(); }
};

TEST_F(EventCatalogue, ThirtyFiveClassesAreRegisteredAndASecondRegistrationIsRefused)
{
    for (std::uint8_t id = 0; id < 35; ++id) {
        ASSERT_NE(CEventBase::GetFactory(id), nullptr) << int(id);
        std::unique_ptr<CEventBase> event(CEventBase::GetFactory(id)());
        EXPECT_EQ(event->GetClassId(), id);
    }
    for (std::uint8_t id = 35; id < 44; ++id)  // tests use 44-47
        EXPECT_EQ(CEventBase::GetFactory(id), nullptr) << int(id);
    try {
        CEventBase::RegisterClassId(7, &NewEvent<CEventTownDaily>);
        FAIL() << "a second registration of 7 passed";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "CEventBase: Class Id declared twice");
    }
    try {
        CEventBase::RegisterClassId(48, &NewEvent<CEventTownDaily>);
        FAIL() << "id 48 passed";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "CEventBase: Invalid Class Id");
    }
}

TEST_F(EventCatalogue, EveryClassRoundTripsByteForByteAndHasItsPayloadSize)
{
    // Payload sizes of the catalogue; -1 for the variable ones.
    constexpr int SIZES[35] = {16, 18, 27, 10, 4,  18, 6, 13, 16, 32, 36, 1,  4, 4, 3,  0, 4, 8,
                               4,  5,  -1, -1, -1, 2,  0, 4,  -1, 4,  4,  -1, 4, 8, 10, 0, 0};
    for (std::uint8_t id = 0; id < 35; ++id) {
        std::unique_ptr<CEventBase> sample = MakeSample(id);
        const std::vector<std::uint8_t> bytes = Record(sample.get());
        if (SIZES[id] >= 0) {
            EXPECT_EQ(bytes.size(), std::size_t(6 + SIZES[id])) << int(id);
        }
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        CEventBase* loaded = nullptr;
        CEventBase::MemoryRead(in, NEventSamples::VERSION, loaded);
        std::unique_ptr<CEventBase> owned(loaded);
        ASSERT_NE(loaded, nullptr) << int(id);
        EXPECT_EQ(in.GetPosition(), bytes.size()) << int(id);
        EXPECT_EQ(Record(loaded), bytes) << int(id);
    }
}

TEST_F(EventCatalogue, TruncatedOrDamagedRecordsOfEveryClassAreRefusedAndLeaveTheQueueEmpty)
{
    for (std::uint8_t id = 0; id < 35; ++id) {
        NEventSamples::Reset();
        const std::vector<std::uint8_t> block = NEventSamples::QueueWith(MakeSample(id));
        for (std::size_t cut = 0; cut < block.size(); ++cut) {
            CMemStream in(block.data(), std::uint32_t(cut));
            const SLoadRefusal refusal = LoadRefusal([&] { g_EventSystem.MemoryRead(in, NEventSamples::VERSION); });
            // The nation statistic weighs its count of blocks against the bytes left first: a cut
            // among its blocks is refused there, by the newest block or an older one.
            if (id == EVENT_NATION_STATISTIC && refusal.module == CEventNationStatistic::MODULE)
                EXPECT_TRUE(refusal.line == 83 || refusal.line == 254) << refusal << " cut " << cut;
            else
                EXPECT_EQ(refusal, ShortStreamRefusal()) << int(id) << " cut " << cut;
            EXPECT_EQ(g_EventSystem.GetCount(), 0) << int(id);
        }
        // The record's closing 'Q' (the byte before the slot's link word) damaged.
        std::vector<std::uint8_t> damaged = block;
        damaged[damaged.size() - 2 - 4 - 1] = 'X';
        CMemStream in(damaged.data(), std::uint32_t(damaged.size()));
        EXPECT_EQ(LoadRefusal([&] { g_EventSystem.MemoryRead(in, NEventSamples::VERSION); }),
                  (SLoadRefusal{CEventBase::MODULE, 55}))
            << int(id);
        EXPECT_EQ(g_EventSystem.GetCount(), 0) << int(id);
        NEventSamples::Reset();
        CMemStream good(block.data(), std::uint32_t(block.size()));
        g_EventSystem.MemoryRead(good, NEventSamples::VERSION);
        EXPECT_EQ(g_EventSystem.GetCount(), 32) << int(id);
    }
}

// The payload of one record written by hand after the class id and start time, in the layout a
// save of the given version holds.
std::unique_ptr<CEventBase> ReadHandMade(std::uint8_t id, std::uint32_t version,
                                         const std::vector<std::uint8_t>& payload)
{
    std::vector<std::uint8_t> bytes = {id, 0x10, 0, 0, 0};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    bytes.push_back('Q');
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    CEventBase* event = nullptr;
    CEventBase::MemoryRead(in, version, event);
    EXPECT_EQ(in.GetPosition(), bytes.size());
    return std::unique_ptr<CEventBase>(event);
}

TEST_F(EventCatalogue, OlderRecordsOfTheVersionBranchesLoad)
{
    // A mission timer of 1027 has no script name.
    auto mission = ReadHandMade(22, 1027, {0xff, 0xff, 0x10, 0, 0x01, 0, 0x05, 0});
    EXPECT_EQ(static_cast<CEventMission&>(*mission).mission.GetValue(), 0x50001u);
    EXPECT_TRUE(static_cast<CEventMission&>(*mission).scriptName.empty());
    // A play-time timer of 1076 has no own handle; one of 1027 neither name nor mission.
    auto rt1076 = ReadHandMade(29, 1076, {5, 0, 0, 0, 3, 0, 0, 0, 'm', 0, 0x01, 0, 0x05, 0});
    auto& t1076 = static_cast<CEventRealTimeTimer&>(*rt1076);
    EXPECT_TRUE(t1076.ownHandle.IsEmpty());
    EXPECT_EQ(t1076.dueSecond, 5u);
    EXPECT_EQ(t1076.period, 3u);
    EXPECT_EQ(t1076.scriptName, "m");
    auto rt1027 = ReadHandMade(29, 1027, {5, 0, 0, 0, 3, 0, 0, 0});
    EXPECT_TRUE(static_cast<CEventRealTimeTimer&>(*rt1027).mission.IsEmpty());
    // Player towns of 1005 held five timers and five towns: the third of each is skipped.
    std::vector<std::uint8_t> five;
    for (std::uint8_t t : {1, 2, 3, 4, 5})
        five.insert(five.end(), {t, 0, 0, 0});
    for (std::uint16_t slot : {11, 12, 13, 14, 15})
        five.insert(five.end(), {std::uint8_t(slot), 0, 0x01, 0});
    auto towns = ReadHandMade(9, 1005, five);
    auto& pt = static_cast<CEventPlayerTowns&>(*towns);
    EXPECT_EQ(pt.timers[0], 1u);
    EXPECT_EQ(pt.timers[1], 2u);
    EXPECT_EQ(pt.timers[2], 4u);
    EXPECT_EQ(pt.timers[3], 5u);
    EXPECT_EQ(pt.towns[2].GetSlotIndex(), 14);
    EXPECT_EQ(pt.towns[3].GetSlotIndex(), 15);
    // A repair step below 2048 becomes 2048.
    auto repair = ReadHandMade(3, NEventSamples::VERSION, {0xff, 0xff, 3, 0, 0, 1, 0, 0, 100, 0});
    EXPECT_EQ(static_cast<CEventShipRepair&>(*repair).step, 2048);
    // A handle of another type becomes the field's empty handle.
    auto view = ReadHandMade(28, NEventSamples::VERSION, {7, 0, 0x02, 0});
    EXPECT_TRUE(static_cast<CEventTownView&>(*view).GetHandle().IsEmpty());
}

TEST_F(EventCatalogue, LegacyClassesLoadInTheOlderQueueLayoutAndRun)
{
    // The queue of a 1062 save: per slot start, u16 link, u16 serial, class id, payload, 'Q'.
    std::vector<std::uint8_t> block = {5, 0, 5, 0, 0, 0, 32, 0};
    auto slot = [&](std::uint8_t id, std::uint16_t link, std::vector<std::uint8_t> payload) {
        block.insert(block.end(), {0x20, 0, 0, 0, std::uint8_t(link), 0, 1, 0, id});
        block.insert(block.end(), payload.begin(), payload.end());
        block.push_back('Q');
    };
    slot(0, 1, {0xff, 0xff, 0x02, 0, 0xff, 0xff, 0x01, 0, 9, 0, 0, 0, 0, 0, 1, 2});
    slot(1, 2, {1, 0, 0, 0, 0xff, 0xff, 0x02, 0, 0xff, 0xff, 0x02, 0, 0xff, 0xff, 0x09, 0, 0, 0});
    slot(4, 3, {0xff, 0xff, 0x08, 0});
    slot(11, 4, {0});
    slot(18, 5, {0xff, 0xff, 0x04, 0});
    block.insert(block.end(), {'Q', 'Q'});
    g_Welt.SetTime(0x10);
    CMemStream in(block.data(), std::uint32_t(block.size()));
    g_EventSystem.MemoryRead(in, 1062);
    ASSERT_EQ(g_EventSystem.GetCount(), 5);
    std::vector<std::uint8_t> ids;
    CEventIterator it;
    while (CEventBase* e = it.Next())
        ids.push_back(e->GetClassId());
    EXPECT_EQ(ids, (std::vector<std::uint8_t>{0, 1, 4, 11, 18}));
    EXPECT_EQ(static_cast<CEventFinal*>(g_EventSystem.GetEvent(CObjectHandle::Make(3, 16, 1)))->flag, 0);
    // Their objects are gone: every one ends at its first run, and nothing follows them.
    g_Welt.SetTime(0x20);
    g_EventSystem.RunDue(0x20);
    CEventIterator after;
    EXPECT_EQ(after.Next(), nullptr);
}

TEST_F(EventCatalogue, FinalFlagOtherThanZeroOrOneIsRefused)
{
    for (std::uint8_t flag : {0, 1, 2}) {
        std::vector<std::uint8_t> bytes = {11, 0x10, 0, 0, 0, flag, 'Q'};
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        CEventBase* event = nullptr;
        if (flag <= 1) {
            CEventBase::MemoryRead(in, NEventSamples::VERSION, event);
            EXPECT_EQ(static_cast<CEventFinal*>(event)->flag, flag);
            delete event;
            continue;
        }
        try {
            CEventBase::MemoryRead(in, NEventSamples::VERSION, event);
            FAIL();
        } catch (const CLoadExeption& e) {
            EXPECT_EQ(e.GetLine(), 49);
            EXPECT_STREQ(e.GetFile(), "Simulation\\Events\\EventFinal");
        }
        delete event;
    }
}

// The nation statistic counts its blocks first and refuses a count that the bytes left cannot
// hold before it allocates any block: the newest alone, or one of the older ones.
TEST_F(EventCatalogue, NationStatisticBlocksTheBytesCannotHoldAreRefused)
{
    auto nation = MakeSample(20);
    const auto& stat = static_cast<const CEventNationStatistic&>(*nation);
    const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& s) { stat.MemoryWrite(s); });
    std::size_t count = 0;
    while (bytes[count] != 0)
        ++count;
    ASSERT_EQ(bytes.size(), count + 1 + count * CEventNationStatistic::BLOCK_BYTES + 4);
    const std::uint32_t all = std::uint32_t(count) * CEventNationStatistic::BLOCK_BYTES;
    // The flags of n blocks, then bytes for the blocks and the start time.
    auto block = [&](std::size_t n, std::uint32_t rest) {
        std::vector<std::uint8_t> b(n, 1);
        b.push_back(0);
        b.insert(b.end(), bytes.begin() + long(count + 1), bytes.begin() + long(count + 1 + rest));
        return b;
    };
    const SLoadRefusal newest{CEventNationStatistic::MODULE, 254}, older{CEventNationStatistic::MODULE, 83};
    const struct {
        const char* label;
        std::vector<std::uint8_t> block;
        SLoadRefusal refusal;
    } cases[] = {
        {"as written", bytes, {}},
        {"one block more than written", block(count + 1, all + 4), count + 1 > 1 ? older : newest},
        {"one block, a byte short of it", block(1, CEventNationStatistic::BLOCK_BYTES - 1), newest},
        {"one block, no start time", block(1, CEventNationStatistic::BLOCK_BYTES), ShortStreamRefusal()},
    };
    for (const auto& c : cases) {
        CEventNationStatistic copy;
        CMemStream in(c.block.data(), std::uint32_t(c.block.size()));
        EXPECT_EQ(LoadRefusal([&] { copy.MemoryRead(in, NEventSamples::VERSION); }), c.refusal) << c.label;
    }
}

TEST_F(EventCatalogue, StatisticRecordsBeyondTheirTablesAreRefused)
{
    // A nation statistic block with 13 months, and a player statistic with 42 history records.
    auto nation = MakeSample(20);
    auto& stat = static_cast<CEventNationStatistic&>(*nation);
    std::vector<std::uint8_t> bytes = Record(nation.get());
    // The newest block's month count sits before the start time and 'Q'.
    bytes[bytes.size() - 1 - 4 - 1] = 13;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    CEventBase* event = nullptr;
    try {
        CEventBase::MemoryRead(in, NEventSamples::VERSION, event);
        FAIL();
    } catch (const CLoadExeption& e) {
        EXPECT_EQ(e.GetLine(), 254);
    }
    delete event;
    (void)stat;
    std::vector<std::uint8_t> player = {21, 0x10, 0, 0, 0, 42, 0, 1, 0, 0, 0, 0};
    CMemStream pin(player.data(), std::uint32_t(player.size()));
    event = nullptr;
    try {
        CEventBase::MemoryRead(pin, NEventSamples::VERSION, event);
        FAIL();
    } catch (const CLoadExeption& e) {
        EXPECT_EQ(e.GetLine(), 226);
    }
    delete event;
    // With the flag byte 0 the records are allocated and zeroed.
    std::vector<std::uint8_t> empty = {21, 0x10, 0, 0, 0, 3, 0, 1, 0, 0, 0, 0, 'Q'};
    CMemStream ein(empty.data(), std::uint32_t(empty.size()));
    event = nullptr;
    CEventBase::MemoryRead(ein, NEventSamples::VERSION, event);
    std::unique_ptr<CEventBase> owned(event);
    auto& ps = static_cast<CEventPlayerStatistic&>(*event);
    EXPECT_TRUE(ps.HasRecords());
    EXPECT_EQ(ps.GetWealth(0), 0);
}

}  // namespace

namespace {

// Every class's default event run in a world without the objects it names: no crash and the
// delay its class gives for that case.
TEST_F(EventCatalogue, EveryClassRunsQuietlyWithoutItsObjects)
{
    g_Welt.Init();
    g_Welt.SetTime(1000);
    struct {
        std::uint8_t id;
        std::uint32_t low;
        std::uint32_t high;
    } const cases[] = {
        {0, 0, 0},          {1, 0, 0},        {2, 0, 0},         {3, 0, 0},  {4, 0, 0},  {5, 0, 0},        {6, 0, 0},
        {7, 0, 0},          {8, 0, 0},        {9, 12800, 38399}, {11, 0, 0}, {12, 0, 0}, {13, 0, 0},       {14, 0, 0},
        {15, 25600, 50944}, {16, 0, 0},       {17, 0, 0},        {18, 0, 0}, {19, 0, 0}, {20, 1, 93440},   {21, 24, 24},
        {22, 0, 0},         {23, 0, 0},       {24, 7680, 7680},  {25, 0, 0}, {26, 0, 0}, {27, 2304, 2815}, {28, 0, 0},
        {29, 0, 0},         {30, 2560, 2560}, {31, 0, 0},        {32, 0, 0}, {33, 0, 0}, {34, 2560, 2560},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CEventBase> event(CEventBase::GetFactory(c.id)());
        const std::uint32_t delay = event->Work();
        EXPECT_GE(delay, c.low) << int(c.id);
        EXPECT_LE(delay, c.high) << int(c.id);
    }
}

// A queue block of two slots with one record each (class id, start time 0x10, payload, 'Q'),
// slot 0 linked to slot 1: 38 bytes for two expropriations.
std::vector<std::uint8_t> TwoSlotBlock(std::uint8_t first, std::uint8_t second)
{
    return WriteTwoPass([&](CMemStream& s) {
        s.WriteU16(2);
        s.WriteU16(2);
        s.WriteU16(0);
        s.WriteU16(32);
        const std::uint8_t ids[2] = {first, second};
        for (std::uint32_t slot = 0; slot < 2; ++slot) {
            const std::vector<std::uint8_t> record = Record(MakeSample(ids[slot]).get());
            s.Write(record.data(), std::uint32_t(record.size()));
            s.WriteU32(1u << 16 | (slot + 1));
        }
        s.WriteU8('Q');
        s.WriteU8('Q');
    });
}

// The number of the check that refused the block, 0 when it loaded.
std::int32_t LoadRefusal(const std::vector<std::uint8_t>& block, std::uint32_t version = NEventSamples::VERSION)
{
    CMemStream in(block.data(), std::uint32_t(block.size()));
    try {
        g_EventSystem.MemoryRead(in, version);
    } catch (const CLoadExeption& e) {
        EXPECT_STREQ(e.GetFile(), CEventBase::MODULE);
        return e.GetLine();
    }
    return 0;
}

TEST_F(EventCatalogue, ABlockHoldingOneSingletonTwiceIsRefusedAndFreedOnce)
{
    ASSERT_EQ(TwoSlotBlock(27, 27).size(), 38u);
    struct Case {
        std::uint8_t first;
        std::uint8_t second;
        std::int32_t refusal;
    };
    const Case cases[] = {
        {27, 15, 0}, {15, 27, 0}, {27, 34, 0}, {27, 27, 55}, {34, 34, 55}, {9, 9, 55}, {20, 20, 55}, {21, 21, 55},
    };
    for (const Case& c : cases) {
        NEventSamples::Reset();
        const std::vector<std::uint8_t> block = TwoSlotBlock(c.first, c.second);
        EXPECT_EQ(LoadRefusal(block), c.refusal) << int(c.first) << " " << int(c.second);
        if (c.refusal != 0) {
            EXPECT_EQ(g_EventSystem.GetCount(), 0);
            // The refused block's objects are gone and no singleton points at one of them.
            EXPECT_EQ(CEventExpropriation::GetExisting(), nullptr);
            EXPECT_EQ(CEventPirates::GetExisting(), nullptr);
            EXPECT_EQ(CEventPlayerTowns::GetExisting(), nullptr);
            EXPECT_EQ(CEventNationStatistic::GetExisting(), nullptr);
            EXPECT_EQ(CEventPlayerStatistic::GetExisting(), nullptr);
        } else {
            EXPECT_EQ(g_EventSystem.GetCount(), 2);
            CEventIterator it;
            EXPECT_NE(it.Next(), it.Next());
        }
        // The next clear destroys each object once.
        g_EventSystem.Clear();
        EXPECT_EQ(CEventExpropriation::GetExisting(), nullptr);
    }
}

TEST_F(EventCatalogue, AnOldBlockHoldingOneSingletonTwiceIsRefused)
{
    // The layout of 1062: start time, link, serial, class id, payload, 'Q' per slot.
    std::vector<std::uint8_t> block = {2, 0, 2, 0, 0, 0, 32, 0};
    for (const std::uint8_t link : {1, 2})
        block.insert(block.end(), {0x20, 0, 0, 0, link, 0, 1, 0, 27, 1, 2, 3, 4, 'Q'});
    block.insert(block.end(), {'Q', 'Q'});
    EXPECT_EQ(LoadRefusal(block, 1062), 107);
    EXPECT_EQ(g_EventSystem.GetCount(), 0);
    EXPECT_EQ(CEventExpropriation::GetExisting(), nullptr);
    block.resize(8 + 14);
    block[0] = 1;
    block[2] = 1;
    block[8 + 4] = 1;
    block.insert(block.end(), {'Q', 'Q'});
    EXPECT_EQ(LoadRefusal(block, 1062), 0);
    EXPECT_EQ(g_EventSystem.GetCount(), 1);
}

TEST_F(EventCatalogue, ARecordWhoseObjectStandsInAnotherSlotIsRefused)
{
    // The expropriation made outside the queue is what its factory hands out for the next record.
    CEventExpropriation& waiting = CEventExpropriation::GetInstance();
    const std::vector<std::uint8_t> bytes = Record(MakeSample(27).get());
    for (const bool placed : {false, true}) {
        CEventBase::CHeldEvents held;
        if (placed)
            held.insert(&waiting);
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        CEventBase* event = nullptr;
        if (!placed) {
            CEventBase::MemoryRead(in, NEventSamples::VERSION, event, &held);
            EXPECT_EQ(event, &waiting);
            EXPECT_EQ(held.count(&waiting), 1u);
            continue;
        }
        try {
            CEventBase::MemoryRead(in, NEventSamples::VERSION, event, &held);
            FAIL() << "a second slot took the object";
        } catch (const CLoadExeption& e) {
            EXPECT_EQ(e.GetLine(), 55);
        }
        EXPECT_EQ(event, nullptr);
    }
    delete &waiting;
    EXPECT_EQ(CEventExpropriation::GetExisting(), nullptr);
}

}  // namespace
