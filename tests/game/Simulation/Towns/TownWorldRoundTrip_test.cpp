#include "Simulation/Bookings.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CStadt.h"

#include "support/SimulationFixtures.h"

#include <gtest/gtest.h>

namespace {

// A world of five towns over two nations, a player with info record and active account and two
// local traders, with a few days of economy behind it.
void BuildEconomy()
{
    NSimFixtures::Reset();
    g_Welt.Init();
    SetFASS(1000);
    for (int i = 0; i < 5; ++i) {
        const CStadtHandle h = g_Towns.Alloc();
        g_Welt.SetTownAtIndex(h, uint32_t(i));
        CStadt& town = *g_Towns.Get(h);
        town.AddToNation(uint8_t(i % 2));
        town.InitRegion(uint32_t(i % 4), uint32_t(i), uint16_t(0x5 << i));
        town.SetPopulation(uint16_t(800 + 300 * i));
        if (i == 0)
            town.SetWarningFlags(WARN_GOVERNOR_SEAT);
        for (uint8_t g = 0; g < 20; ++g)
            town.GetGoods().SetBarrels(g, int16_t(10 + g + i));
        town.AlterSailors(40 + i);
        town.SetInTransit(3, 70000);  // more than 16 bits: saved saturated
    }
    CHaendler& player = *g_Traders.Get(g_Traders.Alloc());
    player.SetKind(0);
    player.EnsureInfo();
    player.GetAccount().Init(10000, 1);
    player.SetNation(0);
    for (int i = 0; i < 2; ++i) {
        CHaendler& local = *g_Traders.Get(g_Traders.Alloc());
        local.SetKind(3);
        local.GetAccount().Init(250000, 0);
        local.SetNation(uint8_t(1 - i));
        local.SetHomeTown(g_Welt.GetTownHandle(uint32_t(i)));
    }
    for (int day = 0; day < 3; ++day) {
        for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
            t->ConsumeDaily();
            t->UpdateThresholds();
        }
        for (unsigned n = 0; n < 4; ++n)
            g_Welt.GetNation(n)->UpdateDaily(g_Towns, 2, 30);
        player.GetAccount().AddMoney(-100, NBooking::CrewWages);
        player.GetAccount().AddPending(40, NBooking::Rents);
        player.GetAccount().NextPeriod();
    }
}

TEST(TownWorld, SaveLoadSaveIsByteIdentical)
{
    BuildEconomy();
    const auto first = NSimFixtures::SaveWorldAndEvents();
    CAccountLedger::Get().Clear();
    NSimFixtures::Reset();
    CMemStream in(first.data(), uint32_t(first.size()));
    NSimFixtures::ReadWorldAndEvents(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    const auto second = NSimFixtures::SaveWorldAndEvents();
    EXPECT_EQ(first, second);

    // What was read is the world that was saved.
    EXPECT_EQ(g_Welt.GetNation(0)->CountTowns(), 3);
    EXPECT_EQ(g_Welt.GetNation(1)->CountGovernorSeats(), 0);
    EXPECT_EQ(g_Welt.GetNation(0)->CountGovernorSeats(), 1);
    const CStadt* town = g_Welt.GetTownHandle(2).Resolve();
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->GetSailors(), 42);
    EXPECT_EQ(town->GetInTransit(3), 65535u);
    EXPECT_NE(town->GetFlags() & TOWN_START_BUILDINGS, 0u);  // towns 0-59 have their public buildings
    const CHaendler* player = GetPlayerHandle().Resolve();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetAccount().GetBalance(), 10000 - 300 + 120);
    EXPECT_EQ(CAccountLedger::Get().currentPeriod, 3);
    NSimFixtures::Reset();
    SetFASS(BUILTIN_FASS);
}

TEST(TownWorld, DamagedTownMarkersAreLoadFaults)
{
    BuildEconomy();
    CStadt& town = *g_Towns.Get(g_Welt.GetTownHandle(0));
    auto bytes = WriteTwoPass([&](CMemStream& s) { town.MemoryWrite(s); });
    const struct {
        size_t offset;
        int32_t check;
        // 'a' follows the map-object block (no filters: 2, position 8, visibility 2); 'b' follows
        // the empty place lists (three counts and the guard).
    } cases[] = {{12, 143}, {29, 148}};
    for (const auto& c : cases) {
        auto broken = bytes;
        broken[c.offset] = 'x';
        CStadt copy(town.GetHandle());
        CMemStream in(broken.data(), uint32_t(broken.size()));
        try {
            copy.MemoryRead(in, 1089);
            ADD_FAILURE() << "no fault at " << c.offset;
        } catch (const CLoadExeption& e) {
            EXPECT_EQ(e.GetLine(), c.check);
            EXPECT_STREQ(e.GetFile(), "stadt");
        }
    }
    NSimFixtures::Reset();
    SetFASS(BUILTIN_FASS);
}

TEST(TownWorld, OlderStoreBlocksLackProtectionAndStormDays)
{
    BuildEconomy();
    CStadt& town = *g_Towns.Get(g_Welt.GetTownHandle(1));
    town.HitByStorm();
    const auto bytes = WriteTwoPass([&](CMemStream& s) { town.CStadtLager::MemoryWrite(s); });
    // The store block of 1070 has neither the protection date (4 bytes) nor the storm days (1):
    // cut both out after the alert state (goods 260, dates 12, flags 8, qualities 4, bytes 4).
    std::vector<uint8_t> old(bytes.begin(), bytes.begin() + 288);
    old.insert(old.end(), bytes.begin() + 293, bytes.end());
    CStadt copy(town.GetHandle());
    CMemStream in(old.data(), uint32_t(old.size()));
    copy.CStadtLager::MemoryRead(in, 1070);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(copy.GetStormDays(), 0);
    EXPECT_EQ(copy.GetPopulation(), town.GetPopulation());
    NSimFixtures::Reset();
    SetFASS(BUILTIN_FASS);
}

}  // namespace
