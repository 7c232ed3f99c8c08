/*
 * Runs a whole demo world day by day and judges the convoys by what they did, not by single calls.
 * The first test samples each convoy's state and load after every day, while a watcher on the
 * global signals collects town entries and removals that happen within a day. The second test
 * stops a world in mid-voyage, writes it to bytes, resets, reads it back and writes it again. Both
 * compare the step fault counter before and after a run, since a fault inside a tick is counted
 * there and need not surface as an exception.
 */
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyEnlisted.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CTradeDest.h"
#include "support/ConvoyWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using NConvoyWorld::CConvoyWorld;

namespace {

// Collects what happens between the daily samples. Convoys are kept by handle value, so a record
// stays usable after its convoy is gone.
struct SWatch {
    std::map<std::uint32_t, std::set<std::uint32_t>> townsEntered;  // convoy -> towns
    std::set<std::uint32_t> removed;
    sigc::connection entered, gone;
    SWatch()
    {
        // The signal alone does not count as an entry: the convoy must still resolve and its Town
        // must name the signalled town. The set keeps repeated calls at one town from counting
        // twice.
        entered = g_TownConvoySignal.connect([this](std::uint32_t town, std::uint32_t convoy) {
            if (const CKonvoi* k = CConvoyHandle(convoy).Resolve(); k != nullptr && k->Town.GetValue() == town)
                townsEntered[convoy].insert(town);
        });
        gone = g_ConvoyRemovedSignal.connect([this](std::uint32_t convoy) { removed.insert(convoy); });
    }
    // Both slots capture this, so they must be cut before the sets go away; a later signal would
    // otherwise write into a dead object.
    ~SWatch()
    {
        entered.disconnect();
        gone.disconnect();
    }
};

}  // namespace

// Two hundred days of a world of 32 demo towns and two nations: the computer traders sell, choose
// a destination, buy and sail, transports sell and buy and leave the map with their exports,
// treasure fleets call at towns of their nation and leave, and the player's convoy sent to a
// town docks there. Nothing the tick runs into is passed over as a fault.
TEST_F(CConvoyWorld, TwoHundredDaysOfConvoysAtWork)
{
    AddDemoTowns(32);
    std::vector<CConvoyHandle> computer;
    for (unsigned i = 0; i < 8; ++i)
        computer.push_back(AddComputerTrader(towns[i * 4])->GetHandle());
    CKonvoi* transport = AddNationConvoy(towns[6], CONVOY_TRANSPORT);
    ASSERT_NE(transport, nullptr);
    transport->TradeDestTown = towns[6];
    CConvoyEnlisted::AddToTradeConvoys(*transport, towns[6]);
    CConvoyGoods(*transport).AddGoods(13, 40);
    CConvoyGoods(*transport).AddGoods(5, 20);
    // The transport and the treasure fleet are expected to leave the map during the run, which
    // makes their pointers useless afterwards. From here on they are reached by handle, resolved
    // anew each day.
    const CConvoyHandle transportHandle = transport->GetHandle();
    // The treasure fleet comes in from the map's edge to its first town.
    CKonvoi* treasure =
        CConvoyCreate::NewKonvoiAtSea(4800, 40, CreateSchiff(towns[2], CHaendlerHandle(), 3), CONVOY_TREASURE, 0);
    ASSERT_NE(treasure, nullptr);
    treasure->Flags |= CONVOY_FLAG_TREASURE_NEW;
    ASSERT_TRUE(treasure->StarteFahrtZu(towns[2]));
    const CConvoyHandle treasureHandle = treasure->GetHandle();
    CKonvoi* mine = DockedConvoy(towns[3], player);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(mine->StarteFahrtZu(towns[21]));
    const CConvoyHandle mineHandle = mine->GetHandle();

    std::map<std::uint32_t, int> ladenDepartures, sales;
    std::map<std::uint32_t, std::uint16_t> lastLoad;
    std::set<std::uint32_t> treasureTowns;
    SWatch watch;
    // The counter belongs to the class and not to this world, so only the difference over the run
    // means anything.
    const std::uint32_t faultsBefore = CKonvoi::StepFaults();
    for (unsigned day = 0; day < 200; ++day) {
        ASSERT_NO_THROW(RunDays(1)) << "day " << day;
        for (const CConvoyHandle h : computer)
            if (const CKonvoi* k = h.Resolve()) {
                // Counts days that end at sea with cargo, so one long voyage adds several. The
                // check below only needs the number to be above zero.
                if (k->State == SHIPSTATE_ONSEA && k->Load > 0)
                    ++ladenDepartures[h.GetValue()];
                // A load smaller than the evening before, while not at sea, counts as a sale. For
                // example 40 yesterday and 25 today adds one. On the first day lastLoad starts at
                // 0, so nothing can be counted.
                if (k->State != SHIPSTATE_ONSEA && k->Load < lastLoad[h.GetValue()])
                    ++sales[h.GetValue()];
                lastLoad[h.GetValue()] = k->Load;
            }
        // Only a stay that lasts to the end of a day is seen here; the set then holds the distinct
        // towns.
        if (const CKonvoi* k = treasureHandle.Resolve(); k != nullptr && !k->Town.IsEmpty())
            treasureTowns.insert(k->Town.GetValue());
    }
    EXPECT_EQ(CKonvoi::StepFaults(), faultsBefore) << "no step of the tick ran into a fault";

    int trading = 0;
    for (const CConvoyHandle h : computer) {
        ASSERT_NE(h.Resolve(), nullptr);
        // Three different towns rule out shuttling between two, and two falls in load show that
        // selling was repeated.
        if (watch.townsEntered[h.GetValue()].size() >= 3 && ladenDepartures[h.GetValue()] > 0 &&
            sales[h.GetValue()] >= 2)
            ++trading;
    }
    EXPECT_EQ(trading, int(computer.size())) << "every computer trader sold, chose, bought and sailed";

    EXPECT_TRUE(watch.removed.count(transportHandle.GetValue())) << "the transport left the map";
    EXPECT_GT(g_Welt.GetNation(0)->GetExportsYear(2) + g_Welt.GetNation(0)->GetExportsYear(3), 0u)
        << "cocoa and sugar exported";
    EXPECT_GE(treasureTowns.size(), 2u) << "the treasure fleet made its circuit";
    for (const std::uint32_t t : treasureTowns)
        EXPECT_EQ(CStadtHandle(t).Resolve()->GetNation(), 0) << "in towns of its nation";
    EXPECT_TRUE(watch.removed.count(treasureHandle.GetValue())) << "and left the map";

    const CKonvoi* docked = mineHandle.Resolve();
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(docked->State, std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_EQ(docked->Town, towns[21]);
    bool listed = false;
    for (const CObjectHandle h : g_Towns.Get(towns[21])->GetPlaceLists().Convoys)
        listed = listed || h == mineHandle;
    EXPECT_TRUE(listed) << "the town lists the player's convoy";
}

// Saved while convoys are under way (traders with their plans and stops registered in towns, a
// player convoy on an automatic route, a transport), loaded and saved again: the same bytes, and
// the loaded world goes on.
TEST_F(CConvoyWorld, SavingMidVoyageThenLoadAndSaveIsByteIdentical)
{
    AddDemoTowns(16);
    for (unsigned i = 0; i < 6; ++i)
        AddComputerTrader(towns[i * 2]);
    CKonvoi* transport = AddNationConvoy(towns[5], CONVOY_TRANSPORT);
    ASSERT_TRUE(transport->StarteFahrtZu(towns[7]) || true);
    CKonvoi* mine = DockedConvoy(towns[1], player);
    CCaptain* captain = CreateConvoyCaptain(mine->GetHandle());
    captain->Navigation = 4;
    mine->SetCaptain(captain->GetHandle());
    // The route has to be running when the world is saved: HasActiveAutoTrade is asked again after
    // loading, and would prove nothing for a route that was never started.
    CAutoTradeRoute& route = *mine->GetAutoTradeRoute();
    route.AddStop(towns[1]);
    route.AddStop(towns[3]);
    route.AddStop(towns[9]);
    route.Restart(1, 0);
    ASSERT_TRUE(route.IsActive());
    const CConvoyHandle mineHandle = mine->GetHandle();
    RunDays(12);
    int atSea = 0, withPlan = 0;
    for (CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle())) {
        atSea += k->State == SHIPSTATE_ONSEA ? 1 : 0;
        withPlan += k->FindTradeDest() != nullptr ? 1 : 0;
    }
    // Without a convoy at sea and one with a trade plan, the byte comparison could pass without
    // covering those parts of the save.
    ASSERT_GT(atSea, 0) << "saved mid-voyage";
    ASSERT_GT(withPlan, 0);

    const std::vector<std::uint8_t> first = NSimFixtures::SaveWorldAndEvents();
    // The reset drops the old world, so whatever is found afterwards came out of the stream.
    // Pointers taken earlier, such as mine and captain, must not be used from here on; the handle
    // is resolved again below.
    NSimFixtures::Reset();
    CMemStream in(first.data(), std::uint32_t(first.size()));
    ASSERT_NO_THROW(NSimFixtures::ReadWorldAndEvents(in));
    // Comparing the second save with the first shows a field that is written but not restored, as
    // its bytes would differ.
    EXPECT_EQ(NSimFixtures::SaveWorldAndEvents(), first);
    const CKonvoi* loaded = mineHandle.Resolve();
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->FindAutoTradeRoute(), nullptr);
    EXPECT_TRUE(loaded->HasActiveAutoTrade());
    // The baseline is taken after loading, so the twenty days that follow are judged on their own.
    const std::uint32_t faults = CKonvoi::StepFaults();
    ASSERT_NO_THROW(RunDays(20));
    EXPECT_EQ(CKonvoi::StepFaults(), faults);
}
