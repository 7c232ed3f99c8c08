// The town store's figures that depend on offices and convoys: the enterprise output in the
// thresholds, the price factor for a convoy of another owner and the goods in transit; and the
// world's travel time over the same small sea.
#include "OrvaneException.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CTradeDest.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"
#include "support/NavFixture.h"
#include "support/SimulationFixtures.h"
#include "support/TestArchive.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StoreTrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSimFixtures::Reset();
        g_Welt.Init();
        SetPlayerHandle(CHaendlerHandle());
        SetFASS(1000);
        saved = NProduction::Tables();
        auto& t = NProduction::Tables();
        t.workersPerWorkshop[2] = 10;
        t.outputPerWorker[2] = 200;
        t.rawGood[2] = NProduction::kNoGood;
        t.workersPerWorkshop[9] = 10;
        t.outputPerWorker[9] = 100;
        t.rawGood[9] = 6;
        t.rawPerOutput[9] = 500;
        town = g_Towns.Get(g_Towns.Alloc());
    }
    void TearDown() override
    {
        NProduction::Tables() = saved;
        NSimFixtures::Reset();
        SetFASS(BUILTIN_FASS);
    }
    CKontor& OfficeWith(CHaendler& owner, std::uint8_t kind)
    {
        CKontor& office = *g_Kontors.Get(CreateKontor(owner.GetHandle(), town->GetHandle()));
        std::uint8_t finished[16] = {};
        std::uint8_t unfinished[16] = {};
        finished[kind] = 1;
        unfinished[kind] = 1;
        office.RebuildEnterprises(finished, unfinished);
        return office;
    }
    NProduction::SProductionTables saved;
    CStadt* town = nullptr;
};

}  // namespace

TEST_F(StoreTrade, OfficeEnterprisesEnterTheThresholds)
{
    // A computer trader's wood workshop counts at its jobs (10 x 200, the unfinished one not);
    // its clothing workshop needs 500 units of cotton per 1000 made.
    CHaendler& local = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 0, false);
    OfficeWith(local, 2);
    CHaendler& other = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 0, false);
    OfficeWith(other, 9);
    // The player's workshop without workers adds nothing.
    CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 0, true);
    OfficeWith(player, 2);
    town->UpdateThresholds();

    const std::int32_t a = 1000;  // no need: one barrel
    EXPECT_EQ(town->GetThreshold(2, 0), a);
    EXPECT_EQ(town->GetThreshold(2, 1), 3 * a - a);  // less min(a, 10 days of output)
    EXPECT_EQ(town->GetThreshold(2, 2), 20000 + 4 * a);
    EXPECT_EQ(town->GetThreshold(2, 3), 20000 + 5 * a);
    EXPECT_EQ(town->GetTenDayNeed(6), 10 * 500);
    EXPECT_EQ(town->GetThreshold(6, 0), 10 * 500);
}

TEST_F(StoreTrade, AnotherOwnersConvoyTradesAtThePlainFactor)
{
    CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 0, true);
    CKonvoi& own = *g_Convoys.Get(g_Convoys.Alloc());
    own.SetOwnerTrader(player.GetHandle());
    CKonvoi& foreign = *g_Convoys.Get(g_Convoys.Alloc());
    // A town without a nation adds no surcharge; without a talent the player gets 5 % off.
    const std::int32_t discounted = 65536 - 65536 * 5 / 100;
    EXPECT_EQ(town->GetTraderPriceFactor(player.GetHandle(), CConvoyHandle()), discounted);
    EXPECT_EQ(town->GetTraderPriceFactor(player.GetHandle(), own.GetHandle()), discounted);
    EXPECT_EQ(town->GetTraderPriceFactor(player.GetHandle(), foreign.GetHandle()), 65536);
}

namespace {

// Convoys bound for a town of the small island sea.
class TransitAmounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSimFixtures::Reset();
        g_Welt.Init();
        SetFASS(1000);
        InstallTownLookups();
        CMapObjectList::Get().Clear();
        CMapObjectList::Get().Reset();
        NNavTest::IslandSea().WriteFiles(archive.Folder().Path());
        ASSERT_TRUE(archive.Mount());
        ASSERT_TRUE(CNavData::Init());
        town = g_Towns.Get(g_Towns.Alloc());
        town->PlaceAt(20, 200);
        CNavData::Get()->SetRouteCacheSize(1);
    }
    void TearDown() override
    {
        NSimFixtures::Reset();
        CMapObjectList::Get().Clear();
        CNavData::Destroy();
        SetFASS(BUILTIN_FASS);
    }
    CKonvoi& Convoy(std::uint32_t type, bool boundHere)
    {
        CKonvoi& k = *g_Convoys.Get(g_Convoys.Alloc());
        k.Type = type;
        k.SetPos(20, boundHere ? 200 : 300);
        k.SetCourseTo(k.GetPosition());
        town->GetIncomingConvoys().Add(k.GetHandle());
        return k;
    }
    NTestSupport::CTestArchive archive{"transit"};
    CStadt* town = nullptr;
};

}  // namespace

TEST_F(TransitAmounts, CargoOfConvoysBoundHereIsInTransit)
{
    CKonvoi& trader = Convoy(CONVOY_AI_TRADER, true);
    trader.Goods[3] = 7;
    CKonvoi& transport = Convoy(CONVOY_TRANSPORT, true);
    transport.Goods[3] = 5;
    transport.Goods[12] = 2;
    const CConvoyHandle gone = g_Convoys.Alloc();
    town->GetIncomingConvoys().Add(gone);
    g_Convoys.Free(gone);  // a stale handle is passed over
    town->SetInTransit(0, 99);
    town->UpdateTransAmounts();
    EXPECT_EQ(town->GetInTransit(0), 0u);
    EXPECT_EQ(town->GetInTransit(3), 12000u);
    EXPECT_EQ(town->GetInTransit(12), 2000u);
}

TEST_F(TransitAmounts, ConvoysThatDoNotBelongInTheListBringNothingAndStopNoCount)
{
    // A pirate in the list and a trader bound elsewhere are states the play reaches (a convoy
    // taken over, a trader re-planned at sea): the count passes over them instead of throwing.
    CKonvoi& pirate = Convoy(CONVOY_PIRATE, true);
    pirate.Goods[3] = 9;
    CKonvoi& elsewhere = Convoy(CONVOY_AI_TRADER, false);
    elsewhere.Goods[3] = 4;
    CKonvoi& trader = Convoy(CONVOY_AI_TRADER, true);
    trader.Goods[3] = 7;
    EXPECT_NO_THROW(town->UpdateTransAmounts());
    EXPECT_EQ(town->GetInTransit(3), 7000u);
}

// The convoys are counted in batches of 16: every convoy of a list of 15, 16, 17 and 33 is
// counted, stale handles between them passed over, and each trader's plan set down to its cargo.
TEST_F(TransitAmounts, EveryConvoyOfALongListIsCounted)
{
    for (const std::uint32_t count : {15u, 16u, 17u, 33u}) {
        town->GetIncomingConvoys().RemoveAll();
        std::vector<CKonvoi*> traders;
        for (std::uint32_t i = 0; i < count; ++i) {
            CKonvoi& trader = Convoy(CONVOY_AI_TRADER, true);
            trader.Goods[3] = 1;
            trader.GetTradeDest().SetAmount(5, 2);  // more than the none carried: lowered to 0
            traders.push_back(&trader);
            if (i % 5 == 4) {
                const CConvoyHandle gone = g_Convoys.Alloc();
                town->GetIncomingConvoys().Add(gone);
                g_Convoys.Free(gone);
            }
        }
        town->UpdateTransAmounts();
        EXPECT_EQ(town->GetInTransit(3), count * 1000u) << count;
        for (const CKonvoi* trader : traders)
            EXPECT_EQ(trader->FindTradeDest()->GetAmount(5), 0) << count;
    }
}

TEST_F(TransitAmounts, ATradersStopKeepsWhatIsBoundForItAndTheMainTownTheRest)
{
    CKonvoi& trader = Convoy(CONVOY_AI_TRADER, false);
    trader.Goods[3] = 10;
    trader.Goods[4] = 6;
    trader.TradeDestTown = town->GetHandle();
    CTradeDest& stop = trader.GetTradeDest();
    stop.SetTown(town->GetHandle());
    stop.SetAmount(3, 4);
    stop.SetAmount(4, 9);  // more than carried: lowered to the 6 aboard
    town->UpdateTransAmounts();
    EXPECT_EQ(stop.GetAmount(4), 6);
    EXPECT_EQ(town->GetInTransit(3), 4000u);
    EXPECT_EQ(town->GetInTransit(4), 6000u);
}

TEST_F(TransitAmounts, TravelTimeOfAPathAtASpeed)
{
    // 100 map units of open water take 100 x 65536 / (39 x speed) ticks; speed 0 counts as 256.
    const MapPos a(20, 200), b(20, 300);
    const std::uint32_t atDefault = CWelt::GetTravelTime(a, b, 256);
    EXPECT_GE(atDefault, 100u * 65536 / 9984);
    EXPECT_EQ(CWelt::GetTravelTime(a, b, 0), atDefault);
    EXPECT_NEAR(double(CWelt::GetTravelTime(a, b, 512)), atDefault / 2.0, 1.0);
    CNavData::Destroy();
    EXPECT_EQ(CWelt::GetTravelTime(a, b, 256), 0u);
}
