// One event of every class with a payload of distinctive values, its saved record and a queue
// block holding it, for the catalogue's round trips, the fuzz seeds and the event benchmarks.
#pragma once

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
#include "Simulation/Events/CEventPlayerPirates.h"
#include "Simulation/Events/CEventPlayerStatistic.h"
#include "Simulation/Events/CEventPlayerTowns.h"
#include "Simulation/Events/CEventRealTimeTimer.h"
#include "Simulation/Events/CEventScriptTimer.h"
#include "Simulation/Events/CEventSeaMarker.h"
#include "Simulation/Events/CEventShipRepair.h"
#include "Simulation/Events/CEventStormGenerator.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/CEventTownCelebration.h"
#include "Simulation/Events/CEventTownDaily.h"
#include "Simulation/Events/CEventTownGoods.h"
#include "Simulation/Events/CEventTownState.h"
#include "Simulation/Events/CEventTownView.h"
#include "Simulation/Events/CEventWedding.h"
#include "Simulation/Events/CEventWelcome.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Towns/CStadt.h"
#include "services/CQuestionStore.h"

#include <memory>
#include <vector>

namespace NEventSamples {

// Builds one filled event per id and turns it into bytes. MakeSample hands the caller an event
// that has not been started. Record writes that one event and leaves it with the caller, while
// QueueWith starts it in the global g_EventSystem, gives up ownership and writes the whole system.
// QueueWith clears nothing, before or after, so Reset has to run first if the block is to hold
// this event alone. VERSION is the format version given to the reader where a sample is itself
// read from bytes.
constexpr std::uint32_t VERSION = 1089;

// Packs the slot, the handle type's own TYPE_ID and a serial into a handle without allocating an
// object. Handle<CStadtHandle>(2) names slot 2 with serial 3 whether or not a town lives there, so
// the samples need no world to be built.
template <class H>
H Handle(std::uint16_t slot, std::uint32_t serial = 3)
{
    return H(CObjectHandle::Make(slot, H::TYPE_ID, serial));
}

// Empties the global state that events touch, so samples of one test do not reach the next.
inline void Reset()
{
    GetQuestionStore().Clear();
    GetMessageSystem().Reset();
    g_EventSystem.Clear();
    GetLetterHandler().Clear();
    g_Welt.Clear();
    // This event is found through GetExisting and not through the queue, so it gets a step of its
    // own after the queue has been cleared.
    DestroyEvent(CEventExpropriation::GetExisting());
}

// Ids 0 to 33 each have their own case and every higher id gives a CEventPirates, so the result is
// never null. A loop over the ids therefore needs its own upper bound, as no id is refused.
inline std::unique_ptr<CEventBase> MakeSample(std::uint8_t id)
{
    switch (id) {
    case 0: {
        auto e = std::make_unique<CEventConvoyPatrol>();
        e->convoy = Handle<CConvoyHandle>(4);
        e->town = Handle<CStadtHandle>(2);
        e->endTime = 123456;
        e->mode = 3;
        e->waypointIndex = 1;
        return e;
    }
    case 1: {
        auto e = std::make_unique<CEventConvoyFollow>();
        e->endTime = 77;
        e->convoy = Handle<CConvoyHandle>(1);
        e->target = Handle<CConvoyHandle>(2);
        e->owner = Handle<CHaendlerHandle>(3);
        e->convoyByte = 5;
        e->convoyKind = 3;
        return e;
    }
    case 2: {
        auto e = std::make_unique<CEventLoan>();
        e->town = Handle<CStadtHandle>(6);
        e->debtor = Handle<CHaendlerHandle>(0);
        e->principal = 12000;
        // Differs from the principal of 12000, so two amounts swapped between writer and reader
        // would show.
        e->amountDue = 16800;
        e->termDays = 120;
        e->overdue = 1;
        e->dueTime = 99999;
        return e;
    }
    case 3: {
        auto e = std::make_unique<CEventShipRepair>();
        e->ship = Handle<CSchiffHandle>(9);
        e->endTime = 5000;
        e->step = 10000;
        return e;
    }
    case 4:
        // Where a case only calls a constructor, the payload is what that constructor sets from
        // the arguments given here.
        return std::make_unique<CEventCaptain>(Handle<CCaptainHandle>(2));
    case 5: {
        auto e = std::make_unique<CEventNationTimers>();
        e->stepTime = 1;
        e->fleetTime = 2;
        e->militaryTime = 3;
        e->fleetStrength = 275;
        e->fleetShips = 4;
        e->nation = 3;
        return e;
    }
    case 6: {
        auto e = std::make_unique<CEventConstruction>();
        e->office = Handle<CKontorHandle>(3);
        e->good = 7;
        e->notify = 1;
        return e;
    }
    case 7: {
        auto e = std::make_unique<CEventTownDaily>();
        e->town = Handle<CStadtHandle>(3);
        e->stepTime = 4000;
        e->supplyTime = 8000;
        e->stepDays = 12;
        return e;
    }
    case 8: {
        auto e = std::make_unique<CEventTownState>();
        e->town = Handle<CStadtHandle>(1);
        // The two masks share no bit (bit 3 here, bit 2 in clearMask), so one cannot pass for the
        // other.
        e->setMask = 0x8;
        e->clearMask = 0x4;
        e->kind = 5;
        return e;
    }
    case 9: {
        auto e = std::make_unique<CEventPlayerTowns>();
        for (int i = 0; i < 4; ++i) {
            // Gives 1000, 2000, 3000 and 4000, beside towns in slots 10 to 13: each entry is
            // distinct, so a shifted or repeated one is noticed.
            e->timers[i] = 1000u * (i + 1);
            e->towns[i] = Handle<CStadtHandle>(std::uint16_t(i + 10));
        }
        return e;
    }
    case 10: {
        auto e = std::make_unique<CEventPeace>();
        e->ownHandle = Handle<CEventHandle>(0);
        for (int i = 0; i < 6; ++i)
            e->dates[i] = 6400u * (i + 2);
        e->lastActionTime = 300;
        e->convoy = Handle<CConvoyHandle>(7);
        return e;
    }
    case 11: {
        auto e = std::make_unique<CEventFinal>();
        e->flag = 0;
        return e;
    }
    case 12:
        return std::make_unique<CEventNationSupply>(2);
    case 13:
        return std::make_unique<CEventPirateIsland>(Handle<CIslandHandle>(5));
    case 14: {
        auto e = std::make_unique<CEventNationWar>(1);
        e->spareA = 9;
        return e;
    }
    case 15:
        return std::make_unique<CEventStormGenerator>();
    case 16:
        return std::make_unique<CEventWedding>(Handle<CNPCHandle>(8));
    case 17: {
        auto e = std::make_unique<CEventNPC>();
        e->value = 42;
        e->character = Handle<CNPCHandle>(1);
        return e;
    }
    case 18:
        return std::make_unique<CEventNPCLegacy>(Handle<CNPCHandle>(4));
    case 19: {
        auto e = std::make_unique<CEventTownCelebration>();
        e->town = Handle<CStadtHandle>(2);
        e->kind = 2;
        return e;
    }
    case 20: {
        // Two blocks: a full year and two months of the next.
        auto e = std::make_unique<CEventNationStatistic>();
        // This payload is laid out as saved bytes and then read by the class itself, so the order
        // and sizes below must match what MemoryRead expects. In all it is 3 bytes here, two
        // blocks of 2067 and 4 at the end: 4141 bytes.
        const std::vector<std::uint8_t> head = {1, 1, 0};
        std::vector<std::uint8_t> bytes = head;
        for (int b = 0; b < 2; ++b) {
            // Adding b sets the blocks apart: the first holds 0 to 47, the second 1 to 48.
            for (int i = 0; i < 48; ++i)
                bytes.push_back(std::uint8_t(i + b));
            // 48 entries of four bytes, 192 per block; the last byte is the block's index, so
            // equal entries of the two blocks still differ.
            for (int i = 0; i < 48; ++i)
                bytes.insert(bytes.end(), {std::uint8_t(i), 1, 0, std::uint8_t(b)});
            // 912 entries of two bytes, low byte first: entry 300 becomes 0x2C, 0x01. They are the
            // same in both blocks.
            for (int i = 0; i < 12 * 19 * 4; ++i)
                bytes.insert(bytes.end(), {std::uint8_t(i), std::uint8_t(i >> 8)});
            // The first block ends in 0, 0, 12 and the second in 12, 0, 2: the months before the
            // block, a zero, and the months it holds.
            bytes.insert(bytes.end(), {std::uint8_t(b * 12), 0, std::uint8_t(b == 0 ? 12 : 2)});
        }
        // Written once, after both blocks; four different bytes show a wrong byte order.
        bytes.insert(bytes.end(), {0x40, 0x30, 0x20, 0x10});
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        e->MemoryRead(in, VERSION);
        return e;
    }
    case 21: {
        auto e = std::make_unique<CEventPlayerStatistic>();
        // Must come before the RecordAt calls below, which write into these records.
        e->AllocateRecords();
        e->count = 3;
        e->interval = 2;
        e->daysInRecord = 1;
        // Records 0 to 2 lie within the count of 3, while 41 lies beyond it and is filled as well.
        for (std::uint32_t i : {0u, 1u, 2u, 41u}) {
            // Too large for 32 bits, so a narrowed field would change it. The long long constant
            // keeps the sum signed although i is unsigned: record 41 gets -4999999959.
            e->RecordAt(i).wealth = -5000000000LL + i;
            e->RecordAt(i).officeSumA = 10 + i;
            e->RecordAt(i).officeSumB = 20 + i;
            e->RecordAt(i).shipValue = std::uint16_t(30 + i);
            e->RecordAt(i).towns = std::uint8_t(i);
        }
        return e;
    }
    case 22: {
        auto e = std::make_unique<CEventMission>();
        e->ownHandle = Handle<CEventHandle>(1);
        e->mission = Handle<CMissionHandle>(2);
        e->scriptName = "Mission_Harbour";
        return e;
    }
    case 23:
        return std::make_unique<CEventAnnexation>(2, 7);
    case 24:
        return std::make_unique<CEventPlayerPirates>();
    case 25:
        return std::make_unique<CEventSeaMarker>(Handle<CSeaMarkerHandle>(3));
    case 26: {
        auto e = std::make_unique<CEventScriptTimer>();
        e->typeName = "Smuggler";
        return e;
    }
    case 27: {
        auto e = std::make_unique<CEventExpropriation>();
        // The counters become 1, 2, 3 and 4, so none is zero and each place can be told apart.
        for (std::uint8_t n = 0; n < 4; ++n)
            e->counters[n] = std::uint8_t(n + 1);
        return e;
    }
    case 28:
        return std::make_unique<CEventTownView>(Handle<CStadtHandle>(5));
    case 29: {
        auto e = std::make_unique<CEventRealTimeTimer>();
        e->ownHandle = Handle<CEventHandle>(2);
        e->dueSecond = 600;
        e->period = 16;
        e->scriptName = "Clock";
        e->mission = Handle<CMissionHandle>(1);
        return e;
    }
    case 30:
        return std::make_unique<CEventOfficeScan>(Handle<CStadtHandle>(4));
    case 31: {
        auto e = std::make_unique<CEventBuildingMaterials>();
        e->town = Handle<CStadtHandle>(1);
        e->building = Handle<CGebaeudeHandle>(12);
        return e;
    }
    case 32: {
        auto e = std::make_unique<CEventTownGoods>();
        e->town = Handle<CStadtHandle>(2);
        e->good = 11;
        // Negative, so the sign has to survive being saved and loaded.
        e->amount = -250;
        e->thresholdIndex = 2;
        return e;
    }
    case 33:
        return std::make_unique<CEventWelcome>();
    default:
        return std::make_unique<CEventPirates>();
    }
}

// The saved record of one event: class id, start time, payload, 'Q'.
inline std::vector<std::uint8_t> Record(const CEventBase* event)
{
    // The event is only borrowed and need not have been started; its start time is then whatever
    // it already holds.
    return WriteTwoPass([&](CMemStream& s) { CEventBase::WriteRecord(s, event); });
}

// The queue block with the event started at tick 100 (the pool of 32 slots).
inline std::vector<std::uint8_t> QueueWith(std::unique_ptr<CEventBase> event)
{
    CEventHandle handle;
    event->Start(handle, 100);
    // From here the queue holds the event. Without the release the unique_ptr would delete it on
    // return while the queue still pointed to it.
    event.release();
    // Writes the whole event system, so events queued earlier are in the block too. The event
    // stays queued after the return until the system is cleared, as Reset does.
    return WriteTwoPass([](CMemStream& s) { g_EventSystem.MemoryWrite(s); });
}

}  // namespace NEventSamples
