/*
 * Tests the goods table reader and the workshop nodes that work from its numbers. Loading fills
 * global production tables and the barrel size FASS; nodes combine those tables with their
 * workshop counts to work out jobs, levels, output and raw material. Nodes form linked lists that
 * are written to and read from memory streams, and damaged lists must be refused with a load
 * exception. Because tables, towns and barrel size are global, the fixture resets the simulation
 * around each test, and tests that need given numbers set them before building nodes.
 */
#include "Simulation/CGoods.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"
#include "Support/CIniFile.h"

#include "support/EnterpriseNodes.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"
#include "support/SimulationFixtures.h"
#include "support/TestArchive.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace {

using NTestSupport::ReadNodes;
using NTestSupport::WriteNodes;

// Gives each test a fresh world and an archive for its own goods file. Tests that set a barrel
// size or load one rely on TearDown to put the built-in value back.
class ProductionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSimFixtures::Reset();
        g_Welt.Init();
    }
    void TearDown() override
    {
        NSimFixtures::Reset();
        SetFASS(BUILTIN_FASS);
    }
    // Writes the file, mounts the archive and then runs both readers, in that order because the
    // readers look the file up in the mounted archive. A failed ASSERT leaves only this helper,
    // not the calling test.
    void Load(const std::string& waren)
    {
        archive.Write("Data/waren.ini", waren);
        ASSERT_TRUE(archive.Mount());
        NProduction::LoadWarenIni();
        NProduction::LoadConsumptionRates();
    }
    NTestSupport::CTestArchive archive{"waren"};
};

// An entry holds workers, barrels of output and barrels of raw material. Output per worker is
// barrels * FASS / workers, so wood gives 2.0 * 1000 / 10 = 200. Raw material is kept per thousand
// units of output: clothes need 1.0 for 2.0, which gives 500. An entry that is missing, unreadable
// or out of range falls back as a whole to 30, 33, 33 and no raw good.
TEST_F(ProductionTest, WarenIniEntriesAndTheirDefaults)
{
    Load("[Umrechnen]\r\nFASS=1000\r\n"
         "[Gewerbe]\r\nHolz=10, 2.0, 0\r\nKleidung=25, 2.0, 1.0\r\nMais=0, 2.0, 1.0\r\nZucker=300, 2.0, 1.0\r\n"
         "Tabak=30, 0, 1\r\nRum=20, zwei\r\n"
         "[Rohstoff]\r\nKleidung= baumwolle\r\nRum=Fr\xFC\r\nHolz=Stein\r\n"
         "[Warenbedarf]\r\nWeizen=0.5\r\nMais=-2\r\n");
    // Raw good 255 means none. Wood names stone as its raw material, yet its amount is 0, so the
    // name is not used. The cotton entry has a leading blank and a small first letter and is still
    // recognised.
    const auto& t = NProduction::Tables();
    EXPECT_EQ(FASS, 1000);
    struct Case {
        const char* label;
        uint8_t good, workers;
        uint16_t output, raw;
        uint8_t rawGood;
    } cases[] = {
        {"wood without raw material", 2, 10, 200, 0, 255}, {"clothes from cotton", 9, 25, 80, 500, 6},
        {"no workers: defaults", 4, 30, 33, 33, 255},      {"workers above 255: defaults", 5, 30, 33, 33, 255},
        {"no output: defaults", 15, 30, 33, 33, 255},      {"unreadable: defaults", 11, 30, 33, 33, 255},
        {"missing key: defaults", 0, 30, 33, 33, 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.workersPerWorkshop[c.good], c.workers) << c.label;
        EXPECT_EQ(t.outputPerWorker[c.good], c.output) << c.label;
        EXPECT_EQ(t.rawPerOutput[c.good], c.raw) << c.label;
        EXPECT_EQ(t.rawGood[c.good], c.rawGood) << c.label;
    }
    // Rates are fixed-point numbers with 16 fraction bits. A rate that was read is raised by a
    // factor of 1.1 and cut down to a whole number: 1.1 * 0.5 * 65536 = 36044.8 gives 36044.
    EXPECT_EQ(t.consumptionRate[0], int32_t(1.1 * 0.5 * 65536));
    EXPECT_EQ(t.consumptionRate[4], 0);  // a negative rate counts as none
    EXPECT_EQ(t.consumptionRate[1], 65536);  // missing: 1.0 without the factor
    // Good 19 has no key in the file either, but its rate is 0, not the 1.0 of other missing
    // goods.
    EXPECT_EQ(t.consumptionRate[19], 0);
    // 10 workers at 200 each.
    EXPECT_EQ(NProduction::GetWorkshopOutput(2), 2000);
}

// Zero and negative sizes are both rejected. The size that stays in force must also be the one
// used for the amounts, which the 200 at the end confirms: 2.0 * 1000 / 10.
TEST_F(ProductionTest, BarrelSizeBelowOneKeepsTheDefault)
{
    Load("[Umrechnen]\r\nFASS=0\r\n[Gewerbe]\r\n[Warenbedarf]\r\n");
    EXPECT_EQ(FASS, 1000);
    Load("[Umrechnen]\r\nFASS=-5\r\n[Gewerbe]\r\nHolz=10, 2.0, 0\r\n[Warenbedarf]\r\n");
    EXPECT_EQ(FASS, 1000);
    EXPECT_EQ(NProduction::Tables().outputPerWorker[2], 200);
}

// A goods table without the section a reader needs (random bytes, a foreign file) is refused
// with the file's name and the section, and the tables keep what they held; a section of that
// name in any case is the section, a longer name is not.
TEST_F(ProductionTest, AGoodsTableWithoutItsSectionsIsRefusedByName)
{
    // A complete file is loaded first, so that the tables hold a known value, 10 workers for wood,
    // which differs from the default of 30.
    const std::string whole = "[SWP]\r\nWeizen=40\r\n[Gewerbe]\r\nHolz=10, 2.0, 0\r\n[Warenbedarf]\r\nWeizen=0.5\r\n";
    Load(whole);
    const auto workers = NProduction::Tables().workersPerWorkshop[2];
    ASSERT_EQ(workers, 10);
    struct Case {
        std::string file;
        std::set<std::string> refused;  // the sections found missing
    };
    // The first case is given an explicit length of 13 because it contains a zero byte; built from
    // a plain literal, the string would end there.
    const Case cases[] = {
        {std::string("\x8f\x01\xfe[\x00junk=\xff\r\n", 13), {"SWP", "Gewerbe", "Warenbedarf"}},
        {"[Gewerbe]\r\nHolz=10, 2.0, 0\r\n[Warenbedarf]\r\n", {"SWP"}},
        {"[SWP]\r\n[Warenbedarf]\r\n", {"Gewerbe"}},
        {"[SWP]\r\n[Gewerbe]\r\n", {"Warenbedarf"}},
        {"[SWPX]\r\n[Gewerbe]\r\n[Warenbedarf]\r\n", {"SWP"}},
        {"[swp]\r\n[GEWERBE]\r\n[Warenbedarf]\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        archive.Write("Data/waren.ini", c.file);
        ASSERT_TRUE(archive.Mount());
        for (const char* section : {"SWP", "Gewerbe", "Warenbedarf"}) {
            const bool refused = c.refused.count(section) != 0;
            try {
                // Reaching the line after this call means the section was accepted; landing in the
                // handler means it was refused. Both paths compare with the expected set, so
                // either kind of mistake is reported.
                NProduction::OpenGoodsTable(section);
                EXPECT_FALSE(refused) << section;
            } catch (const NOrvane::CException& e) {
                EXPECT_TRUE(refused) << e.GetText();
                EXPECT_EQ(e.GetText(),
                          std::string("./Data/waren.ini - the goods table has no section [") + section + "]");
            }
        }
        // Each reader runs only when its own section is missing. Run on an accepted file with an
        // empty section, it would load defaults and overwrite the worker count checked at the end
        // of the loop.
        if (c.refused.count("Gewerbe")) {
            EXPECT_THROW(NProduction::LoadWarenIni(), NOrvane::CException);
        }
        if (c.refused.count("Warenbedarf")) {
            EXPECT_THROW(NProduction::LoadConsumptionRates(), NOrvane::CException);
        }
        if (c.refused.count("SWP")) {
            EXPECT_THROW(CTradePrice::LoadBasePrices(), NOrvane::CException);
        }
        EXPECT_EQ(NProduction::Tables().workersPerWorkshop[2], workers) << "a refused file changes nothing";
    }
}

// Reads the goods file from the game data directory, not a made-up one, and checks names with
// umlauts, raw materials and prices.
TEST_F(ProductionTest, DemoGoodsFileReadsBack)
{
    NVelLib::CArchiveManager mgr;
    ASSERT_TRUE(mgr.AddArchive(TM2_GAMEDATA_DIR));
    // Set only after the archive was added successfully, so a failed ASSERT above leaves the
    // global pointer untouched.
    NVelLib::g_pArchiveMgr = &mgr;
    NProduction::LoadWarenIni();
    NProduction::LoadConsumptionRates();
    CTradePrice::LoadBasePrices();
    // The manager is a local object; the pointer is cleared before it goes out of scope.
    NVelLib::g_pArchiveMgr = nullptr;
    const auto& t = NProduction::Tables();
    EXPECT_EQ(FASS, 1000);
    EXPECT_EQ(t.workersPerWorkshop[1], 30);  // "Früchte" in the 8-bit code page
    // 3500 units shared by 30 workers is 116.67, cut to 116.
    EXPECT_EQ(t.outputPerWorker[1], uint16_t(1000 * 3.5f / 30));
    EXPECT_EQ(t.rawGood[11], 5);  // rum from sugar
    EXPECT_EQ(t.rawPerOutput[11], 1000);  // 2 barrels of sugar for 2 of rum
    EXPECT_EQ(t.rawGood[0], 255);
    EXPECT_EQ(t.consumptionRate[16], int32_t(1.1 * 0.05f * 65536));  // "Gewürze"
    EXPECT_EQ(CTradePrice::GetBasePrice(16), 250);
    EXPECT_EQ(CTradePrice::GetBasePrice(19), 100);
}

// Follows one node through hiring, dismissal and lower productivity with easy numbers: 20 workers
// per workshop, 150 units per worker and 250 units of raw material per 1000 of output.
TEST_F(ProductionTest, NodesHireDismissAndGiveBackWorkers)
{
    SetFASS(1000);
    auto& t = NProduction::Tables();
    t.workersPerWorkshop[2] = 20;
    t.outputPerWorker[2] = 150;
    t.rawPerOutput[2] = 250;
    t.rawGood[2] = 4;
    CStadt& town = *g_Towns.Get(g_Towns.Alloc());
    CGewerbe node(town.GetHandle(), nullptr, 2);
    // Three workshops give 3 * 20 = 60 jobs. The fourth, passed as the second argument, adds no
    // jobs here but does count in the full daily amount below.
    node.Update(3, 1);
    EXPECT_EQ(node.GetJobs(), 60);
    EXPECT_EQ(node.Hire(40), 40);
    // Hire returns how many were really taken on: only 20 of the 60 jobs are left, and after that
    // none.
    EXPECT_EQ(node.Hire(40), 20);
    EXPECT_EQ(node.Hire(1), 0);
    EXPECT_EQ(node.Dismiss(20), 20);
    int32_t level = 0;
    EXPECT_TRUE(node.GetLevel(level));
    // 40 of 60 jobs are taken, and 66.67 percent is cut to 66.
    EXPECT_EQ(level, 66);

    // At 50 percent only 30 of the 60 jobs may be filled. The 10 workers who leave appear in the
    // town's goods as good 19, at one barrel of 1000 units each.
    node.SetProductivity(50);  // 30 may work: 10 go back to the town as settlers
    EXPECT_EQ(node.GetWorkers(), 30);
    EXPECT_EQ(town.GetGoods().GetUnits(19), 10 * 1000);

    uint8_t raw = 0;
    int32_t rawUnits = 0;
    // With all three flags the amount covers 80 workers: the 30 present, the 30 jobs not filled,
    // and the 20 of the fourth workshop. The two calls below take the first and second share
    // alone.
    EXPECT_EQ(node.GetDailyAmount(raw, rawUnits, true, true, true), 80 * 150);
    EXPECT_EQ(raw, 4);
    // 12000 units of output at 250 per 1000 need 3000 units of raw material.
    EXPECT_EQ(rawUnits, 80 * 150 * 250 / 1000);
    EXPECT_EQ(node.GetOutput(true, false, false), 30 * 150);
    EXPECT_EQ(node.GetOutput(false, true, false), 30 * 150);
    // Asking for more than there are dismisses only those present.
    EXPECT_EQ(node.Dismiss(100), 30);

    // A node without workshops has no jobs to fill. It counts as full, which also avoids a
    // division by zero jobs.
    CGewerbe empty(town.GetHandle(), nullptr, 3);
    EXPECT_FALSE(empty.GetLevel(level));
    EXPECT_EQ(level, 100);
}

// A node is below its full level while one job is open, and at it with every job taken.
TEST_F(ProductionTest, NodeLevelIsFullOnlyWithEveryJobTaken)
{
    SetFASS(1000);
    NProduction::Tables().workersPerWorkshop[2] = 20;
    CStadt& town = *g_Towns.Get(g_Towns.Alloc());
    for (const auto& [workers, below, percent] : {std::tuple{19, true, 95}, {20, false, 100}}) {
        CGewerbe node(town.GetHandle(), nullptr, 2);
        node.Update(1, 0);
        ASSERT_EQ(node.Hire(workers), workers);
        // Starts at a value the call cannot return, so a level that is not written would show.
        int32_t level = -1;
        EXPECT_EQ(node.GetLevel(level), below) << workers;
        EXPECT_EQ(level, percent) << workers;
    }
}

TEST_F(ProductionTest, NodeListsRoundTripAndRefuseForeignTownsAndBadLinks)
{
    CStadtHandle town = g_Towns.Alloc();
    CStadtHandle other = g_Towns.Alloc();
    // Three nodes of kinds 2, 7 and 16, written from the head on. The last gets no workshops, so
    // the purge has something to remove.
    auto* head = new CGewerbe(town, new CGewerbe(town, new CGewerbe(town, nullptr, 16), 7), 2);
    head->Update(2, 0);
    head->GetNext()->Update(0, 1);
    // Writing the list that was read must give the same bytes, which compares the saved fields of
    // all nodes at once.
    const auto bytes = WriteTwoPass([&](CMemStream& s) { WriteNodes(s, head); });
    EXPECT_EQ(bytes.size(), 3u * 13);
    CMemStream in(bytes.data(), uint32_t(bytes.size()));
    std::unique_ptr<CGewerbe> read(ReadNodes(in, 1089, town));
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { WriteNodes(s, read.get()); }), bytes);
    CGewerbe* purged = head;
    CGewerbe::PurgeList(purged);  // the unread kind 16 goes; both workshop nodes stay
    ASSERT_NE(purged, nullptr);
    EXPECT_NE(purged->GetNext(), nullptr);
    EXPECT_EQ(purged->GetNext()->GetNext(), nullptr);
    delete purged;

    CMemStream foreign(bytes.data(), uint32_t(bytes.size()));
    try {
        // The list belongs to a different town than the one it is read for. The delete matters
        // only if the read wrongly succeeds: it frees the result before the failure is recorded.
        delete ReadNodes(foreign, 1089, other);
        ADD_FAILURE();
    } catch (const CLoadExeption& e) {
        EXPECT_EQ(e.GetLine(), 86);
    }
    auto bad = bytes;
    // Byte 12 is the last of the first 13-byte node and tells whether another node follows. 2 is
    // not an accepted value there.
    bad[12] = 2;
    CMemStream badLink(bad.data(), uint32_t(bad.size()));
    try {
        delete ReadNodes(badLink, 1089, town);
        ADD_FAILURE();
    } catch (const CLoadExeption& e) {
        EXPECT_EQ(e.GetLine(), 123);
    }
}

// A node whose memory cannot be had is refused, and no node of the list is kept.
TEST_F(ProductionTest, NodeThatCannotBeHadIsRefused)
{
    CStadtHandle town = g_Towns.Alloc();
    std::unique_ptr<CGewerbe> head(new CGewerbe(town, new CGewerbe(town, nullptr, 7), 2));
    const auto bytes = WriteTwoPass([&](CMemStream& s) { WriteNodes(s, head.get()); });
    CMemStream in(bytes.data(), uint32_t(bytes.size()));
    {
        // Allocations of exactly a node's size fail inside this block only, so that the second
        // read further down can get its memory.
        const auto fail = CFailAllocations::OfSize(sizeof(CGewerbe));
        EXPECT_EQ(LoadRefusal([&] { delete ReadNodes(in, 1089, town); }), (SLoadRefusal{CGewerbe::MODULE, 116}));
        // One failed allocation shows that reading stopped at the first node and did not try the
        // next.
        EXPECT_EQ(fail.Fired(), 1u);
    }
    CMemStream again(bytes.data(), uint32_t(bytes.size()));
    // The same bytes read correctly once memory is available, so the refusal came from the
    // allocation and not from the data.
    std::unique_ptr<CGewerbe> read(ReadNodes(again, 1089, town));
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { WriteNodes(s, read.get()); }), bytes);
}

}  // namespace
