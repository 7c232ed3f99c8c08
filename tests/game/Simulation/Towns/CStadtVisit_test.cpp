// A town's dealings with the traders who come: its characters, fund, loan offers, the entry of a
// trader with its report, raids, the button point, the shipyard's offer and its prices.
#include "Missions/CEventTraderEnterTown.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventLoan.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "support/TownDayWorld.h"

#include "support/ScopedTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A character of any of the town's kinds whose offer and place a test sets.
class CVisitNPC : public CNPC {
public:
    // The kind comes from the creation data, so one class stands in for each kind the fixture
    // registers. Base-class lookups by kind still tell the characters apart.
    CVisitNPC(CNPCHandle handle, std::uint32_t type) : CNPC(handle, type) {}
    void MemoryWrite(CMemStream&) const override {}
    bool HasOffer() const override { return offer; }
    // The handler calls this factory with the SCreateData that AddNPC fills. The town arrives as a
    // raw handle value and is bound here, before AddNPC sets the place and the offer, so a
    // character belongs to its town from the moment it exists.
    static CNPC* Create(CNPCHandle handle, const void* data)
    {
        const auto* d = static_cast<const CNPC::SCreateData*>(data);
        auto* npc = new CVisitNPC(handle, d->type);
        npc->SetTown(CStadtHandle(d->handle));
        return npc;
    }
    // Registration takes a create and a load function together. These tests only create
    // characters, so loading yields none.
    static CNPC* Load(CMemStream&, std::uint32_t) { return nullptr; }
    // HasOffer returns this flag as it stands, so a test can turn an offer on halfway through and
    // watch the town's answer change.
    bool offer = false;
};

// It lives at namespace scope so that the delivery lambda, which captures nothing, can write to
// it. It outlives each test, so SetUp has to empty it.
std::vector<std::uint32_t> g_missionEvents;

// Builds a fresh two-town world for each test, with the character kinds replaced by CVisitNPC and
// mission events recorded in g_missionEvents instead of being delivered.
class TownVisitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSimFixtures::BuildTownDayWorld(2, false);
        // Characters already present go before their kinds are replaced, so each test starts with
        // none and lookups find only what AddNPC adds.
        GetNPCHandler().Clear();
        for (std::uint32_t type : {1u, 2u, 9u, 10u, 11u, 14u})
            m_types.Set(type, &CVisitNPC::Create, &CVisitNPC::Load);
        // The tavern captains' kind only where a test sets it.
        m_types.Set(12, nullptr, nullptr);
        GetGameGlobals().flags |= CGameGlobals::MESSAGES_UNLOCKED;
        GetMessageSystem().Reset();
        g_missionEvents.clear();
        CEventSource::SetDelivery(
            [](const CEventSource::SFilter&, const CMissionEvent& e) { g_missionEvents.push_back(e.GetBit()); });
        // Registers a receiver for the entry event in the world's own source, so that an entry has
        // someone to be delivered to and the recording lambda above sees it.
        g_Welt.GetEventSource().Add(CEventTraderEnterTown::BIT, CMissionHandle(0x00050001u),
                                    CEventTraderEnterTown::CALLBACK);
    }
    void TearDown() override
    {
        // Delivery is unhooked first, so nothing is recorded while the world is taken apart. The
        // CVisitNPC characters are then cleared while their kinds are still registered, and only
        // after that do the former kinds return.
        CEventSource::SetDelivery(nullptr);
        GetNPCHandler().Clear();
        m_types.Restore();
        GetMessageSystem().Reset();
        NSimFixtures::Reset();
        SetFASS(BUILTIN_FASS);
    }
    // The resolved handle is dereferenced unchecked, so the index has to be 0 or 1, the two towns
    // SetUp builds.
    static CStadt& Town(unsigned index) { return *g_Welt.GetTownHandle(index).Resolve(); }
    static CHaendler& Player() { return *GetPlayerHandle().Resolve(); }
    // The cast holds only for kinds registered with CVisitNPC::Create. Kind 12 has no factory
    // until a test sets one, so it must not be asked for here before that.
    static CVisitNPC& AddNPC(CStadt& town, std::uint32_t type, std::uint32_t place = 1, bool offer = false)
    {
        const CNPC::SCreateData data{type, town.GetHandle().GetValue()};
        auto* npc = static_cast<CVisitNPC*>(GetNPCHandler().CreateAndGet(&data));
        npc->SetPlaceKind(place);
        npc->offer = offer;
        return *npc;
    }
    // The message types posted, without the town headers.
    static std::vector<std::int32_t> Messages()
    {
        std::vector<std::int32_t> types;
        for (const CMessage& m : GetMessageSystem().GetMessages())
            if (m.GetType() != CMessageSystem::TYPE_HEADER)
                types.push_back(m.GetType());
        return types;
    }
    // Only the capacity is set. Owner, trader, state and the entry in a town's place lists are
    // left to the test, because the reports and raids are tested on exactly those.
    static CKonvoi& EmptyConvoy(std::uint16_t capacity)
    {
        CKonvoi& k = *g_Convoys.Get(g_Convoys.Alloc());
        k.Capacity = capacity;
        return k;
    }

    // Holds the replaced kinds of the character handler. TearDown calls Restore explicitly so that
    // it happens after the characters are cleared and before the world is reset.
    NTestSupport::TScopedTypes<CNPCHandler> m_types{GetNPCHandler()};
};

// The seat flags decide who answers, not whether the character exists: the viceroy is there from
// the start but is found only once WARN_VICEROY_SEAT is set. The wife has no flag of her own and
// answers while the governor seat alone is set.
TEST_F(TownVisitTest, SeatCharactersAnswerOnlyInTheirSeats)
{
    CStadt& town = Town(0);  // a governor seat
    CVisitNPC& governor = AddNPC(town, 1);
    CVisitNPC& wife = AddNPC(town, 9);
    CVisitNPC& viceroy = AddNPC(town, 2);
    CVisitNPC& celebration = AddNPC(town, 14);
    EXPECT_EQ(town.GetGovernorNPC(), &governor);
    EXPECT_EQ(town.GetWifeNPC(), &wife);
    EXPECT_EQ(town.GetViceroyNPC(), nullptr) << "no viceroy seat";
    EXPECT_EQ(town.GetCelebNPC(), &celebration);
    town.SetWarningFlags(WARN_VICEROY_SEAT);
    EXPECT_EQ(town.GetViceroyNPC(), &viceroy);
    town.ClearWarningFlags(WARN_GOVERNOR_SEAT | WARN_VICEROY_SEAT);
    EXPECT_EQ(town.GetGovernorNPC(), nullptr);
    EXPECT_EQ(town.GetWifeNPC(), nullptr);
    EXPECT_EQ(town.GetViceroyNPC(), nullptr);
    EXPECT_EQ(town.GetCelebNPC(), &celebration) << "every town has its celebration";
}

// The place number ties a character to a query: place 3 answers FindNPCWithState3 and place 2
// answers HasNPCWithState2. A missing character and one without an offer both give false.
TEST_F(TownVisitTest, QueriesAskTheCharactersOffersByPlace)
{
    CStadt& town = Town(0);
    EXPECT_FALSE(town.QueryGovernorNPC());
    CVisitNPC& governor = AddNPC(town, 1);
    EXPECT_FALSE(town.QueryGovernorNPC());
    governor.offer = true;
    EXPECT_TRUE(town.QueryGovernorNPC());

    CVisitNPC& keeper = AddNPC(town, 11, 3);
    CVisitNPC& trader = AddNPC(town, 10, 2);
    EXPECT_FALSE(town.FindNPCWithState3());
    EXPECT_FALSE(town.HasNPCWithState2());
    keeper.offer = true;
    EXPECT_TRUE(town.FindNPCWithState3());
    EXPECT_FALSE(town.HasNPCWithState2()) << "the tavern keeper is no market character";
    trader.offer = true;
    EXPECT_TRUE(town.HasNPCWithState2());
    // The keeper's offer is still on when it is destroyed, so the false below comes from its
    // leaving. The reference must not be used after this call.
    keeper.Destroy();
    EXPECT_FALSE(town.FindNPCWithState3()) << "a character that left is not asked";
}

// The shortfall is counted in units of 1000 gold: 300 people with an empty fund miss 100 units, or
// 100000 gold. DonateToFund takes the gold by reference and leaves in it the amount taken, so
// 250000 comes back as 100000.
TEST_F(TownVisitTest, FundShortfallAndDonationTakeAtMostWhatIsMissing)
{
    CStadt& town = Town(0);
    town.SetPopulation(300);
    town.SetUnemployed(0);
    town.GetFunds().fund = 0;
    EXPECT_EQ(town.GetFundShortfall(), 100);
    EXPECT_EQ(town.GetFundShortfallGold(), 100000);
    int32_t gold = 250000;
    EXPECT_EQ(town.DonateToFund(gold), 100000);
    EXPECT_EQ(gold, 100000) << "only the shortfall is taken";
    EXPECT_EQ(town.GetFunds().fund, 100000u);
    EXPECT_EQ(town.GetFundShortfall(), 0);

    town.GetFunds().fund = 40000;
    gold = 1000;
    // With 40000 in the fund 60000 is still missing, so the 1000 goes in whole. The return value
    // is the fund's new total, not the amount given.
    EXPECT_EQ(town.DonateToFund(gold), 41000) << "all of it went in: the fund's new value";
    EXPECT_EQ(gold, 1000);
    gold = 0;
    // A donation of nothing returns 0 rather than the fund's 41000, so a caller can't read the
    // result as the balance in that case.
    EXPECT_EQ(town.DonateToFund(gold), 0);
    EXPECT_EQ(town.GetFunds().fund, 41000u);
    // Unemployed people fill places of their own.
    town.SetUnemployed(95);
    // The fund's 41000 covers 41 of the 100 units and leaves 59, which the 95 unemployed more than
    // fill. The shortfall stops at 0 and does not turn negative.
    EXPECT_EQ(town.GetFundShortfall(), 0);
    EXPECT_EQ(town.GetFundShortfallGold(), 0);
}

// The account balance picks the side: at 99999 the trader gets three offers as debtor, at 100000 a
// single one as lender. Without an output array or a trader that resolves, the count is 0.
TEST_F(TownVisitTest, LoanOffersBorrowBelowAHundredThousandElseLend)
{
    CStadt& town = Town(0);
    CHaendler& p = Player();
    CEventLoan offers[3];
    EXPECT_EQ(town.GetLoanOffers(p.GetHandle(), nullptr), 0u);
    EXPECT_EQ(town.GetLoanOffers(CHaendlerHandle(), offers), 0u);
    p.GetAccount().Init(99999, 1);
    EXPECT_EQ(town.GetLoanOffers(p.GetHandle(), offers), 3u);
    for (const CEventLoan& o : offers) {
        EXPECT_EQ(o.debtor, p.GetHandle());
        EXPECT_GT(o.principal, 0);
    }
    EXPECT_NE(offers[0].principal, offers[1].principal);
    EXPECT_NE(offers[1].principal, offers[2].principal);
    p.GetAccount().Init(100000, 1);
    CEventLoan lend[3];
    EXPECT_EQ(town.GetLoanOffers(p.GetHandle(), lend), 1u);
    EXPECT_EQ(lend[0].lender, p.GetHandle());
    // A trader with a loan running in the town is offered nothing there.
    CEventLoan::Accept(lend[0], g_Welt.GetTime() + 2560);
    // The accepted loan runs 2560 ticks, ten days of 256. It blocks offers in this town alone, so
    // the other town still makes one.
    EXPECT_EQ(town.GetLoanOffers(p.GetHandle(), offers), 0u);
    EXPECT_EQ(Town(1).GetLoanOffers(p.GetHandle(), offers), 1u);
}

TEST_F(TownVisitTest, ATraderEnteringIsReportedMarkedAndGetsAnOfficeInHisOwnTown)
{
    CStadt& town = Town(1);
    CHaendler& p = Player();
    town.ClearFlags(TOWN_TAVERN_FINISHED);  // no tavern captain
    town.SetFlags(TOWN_PLAYER_TOWN);
    // The office has to be missing beforehand, otherwise finding one after the entry would prove
    // nothing. Clearing the entered towns serves the same end for the mark.
    ASSERT_EQ(FindKontor(p.GetHandle(), town.GetHandle()), nullptr);
    p.ClearTownsEntered();
    town.OnTraderEvent(p.GetHandle());
    EXPECT_EQ(g_missionEvents, std::vector<std::uint32_t>{CEventTraderEnterTown::BIT});
    EXPECT_TRUE(p.WasTownEntered(town.GetHandle()));
    EXPECT_NE(FindKontor(p.GetHandle(), town.GetHandle()), nullptr);

    // A trader that does not resolve changes nothing.
    g_missionEvents.clear();
    // A default handle resolves to no trader, and the call returns without raising the entry
    // event.
    town.OnTraderEvent(CHaendlerHandle());
    EXPECT_TRUE(g_missionEvents.empty());
}

// The expected lists fix the order of the messages as well as their types. The tavern keeper's
// offer gives 54 in all three reports, while the market trader stays silent because it has no
// offer.
TEST_F(TownVisitTest, TheReportNamesTheTownsStateInOrder)
{
    CStadt& town = Town(1);
    AddNPC(town, 11, 3, true);
    AddNPC(town, 10, 2, false);
    town.SetFlags(TOWN_PLAGUE | TOWN_GOLD | TOWN_STARVATION | TOWN_PLAGUE_RECOVERY);
    town.SetWealth(2);
    town.ReportTownState();
    // The town's messages pass once per town and type; the second plague is held back.
    EXPECT_EQ(Messages(), (std::vector<std::int32_t>{54, 58, 60, 57, 64}));

    // The reset also lifts the hold on repeated messages, which is why 54 can pass again in the
    // next report.
    GetMessageSystem().Reset();
    town.ClearFlags(TOWN_PLAGUE | TOWN_GOLD | TOWN_STARVATION);
    town.SetWealth(4);
    // 950 people in a housing of 1000 are 95 %, which is enough for the message; 940 are not. The
    // free places stay at 50 in both reports, so it is the population that decides.
    town.SetHousing(1000, 50);
    town.SetPopulation(950);
    town.ClearOpenJobs();
    town.AddOpenJobs(40);
    // Good 19 holds the settlers. With 40 open jobs half is 20, so 19 settlers are too few and the
    // 20 set further down are enough.
    town.GetGoods().SetBarrels(19, 19);
    town.ReportTownState();
    EXPECT_EQ(Messages(), (std::vector<std::int32_t>{54, 63, 65, 66}));

    // At 94 % of the housing and with settlers for half the missing jobs: neither.
    GetMessageSystem().Reset();
    town.ClearFlags(TOWN_PLAGUE_RECOVERY);
    town.SetPopulation(940);
    town.GetGoods().SetBarrels(19, 20);
    town.ReportTownState();
    EXPECT_EQ(Messages(), (std::vector<std::int32_t>{54}));
}

TEST_F(TownVisitTest, ReportTellsOfThePlayersWorkshopsShortOfRawMaterialOrWorkers)
{
    CStadt& town = Town(1);
    // Wealth 3 brings no wealth message of its own, so the empty list below can serve as the
    // baseline for the shortage cases.
    town.SetWealth(3);
    CKontor& office = NSimFixtures::AddHousingOffice(town, Player(), 1, 2, 5);
    CGewerbe* first = office.GetEnterprises().GetFirst();
    ASSERT_NE(first, nullptr);
    // Hiring each workshop's full number of jobs removes the shortage of workers, so that later
    // messages come only from what a case changes.
    for (CGewerbe* node = first; node != nullptr; node = node->GetNext())
        node->Hire(node->GetJobs());
    town.ReportTownState();
    EXPECT_TRUE(Messages().empty()) << "fully staffed and supplied";

    // A shortage of raw material gives 56 and a single missing worker gives 55. With both at once
    // the raw material comes first.
    const struct {
        uint8_t shortage;
        int32_t dismissed;
        std::vector<std::int32_t> messages;
    } cases[] = {{1, 0, {56}}, {0, 1, {55}}, {1, 1, {56, 55}}};
    for (const auto& c : cases) {
        GetMessageSystem().Reset();
        // The staff is filled up again before each case, because the worker dismissed in the
        // second case would otherwise still be missing in the next.
        first->Hire(first->GetJobs());
        first->SetShortage(c.shortage);
        first->Dismiss(c.dismissed);
        town.ReportTownState();
        EXPECT_EQ(Messages(), c.messages) << int(c.shortage) << " " << c.dismissed;
    }
    // Another trader's workshops are not the player's concern.
    GetMessageSystem().Reset();
    first->SetShortage(0);
    first->Hire(first->GetJobs());
    CKontor* theirs = g_Kontors.Get(town.GetFirstKontorHandle());
    // Steps past the player's own office in the town's chain, wherever it stands. The assertion
    // below stops the test if no other trader has an office here.
    while (theirs == &office)
        theirs = g_Kontors.Get(theirs->GetNextKontorInTown());
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(theirs->GetEnterprises().GetFirst(), nullptr);
    theirs->GetEnterprises().GetFirst()->SetShortage(1);
    theirs->GetEnterprises().GetFirst()->Dismiss(1000);
    town.ReportTownState();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TownVisitTest, ReportTellsOfThePlayersConvoyAndShipOnce)
{
    CStadt& town = Town(1);
    town.SetWealth(3);
    CHaendler& p = Player();
    // A convoy the player only sails a mission with is not his.
    CKonvoi& linked = EmptyConvoy(100);
    linked.Trader = p.GetHandle();
    linked.State = 4;
    town.GetPlaceLists().Convoys.Add(linked.GetHandle());
    town.ReportTownState();
    EXPECT_TRUE(Messages().empty());
    // Two owned convoys in the same state still give a single 67, so the player is told once
    // however many of them lie here.
    for (int i = 0; i < 2; ++i) {
        CKonvoi& k = EmptyConvoy(100);
        k.Owner = p.GetHandle().GetValue();
        k.State = 4;
        town.GetPlaceLists().Convoys.Add(k.GetHandle());
    }
    town.ReportTownState();
    EXPECT_EQ(Messages(), (std::vector<std::int32_t>{67}));
}

// The settlers in store are loaded first, and workers are taken only if room is left. The return
// value counts the workers alone, not the settlers from the store.
TEST_F(TownVisitTest, SettlersRaidTakesTheStoreThenAThirdOfTheWorkers)
{
    CStadt& town = Town(1);
    EXPECT_THROW(town.RaidSettlers(CConvoyHandle()), NOrvane::CException);
    EXPECT_THROW(town.RaidGoods(CConvoyHandle()), NOrvane::CException);

    // Room for all the settlers in store: no worker is taken.
    town.GetGoods().SetBarrels(19, 30);
    CKonvoi& small = EmptyConvoy(20);
    // 20 of the 30 stored settlers fill the convoy and 10 stay behind. The result is 0 because no
    // workshop lost anyone.
    EXPECT_EQ(town.RaidSettlers(small.GetHandle()), 0);
    EXPECT_EQ(small.Goods[19], 20);
    EXPECT_EQ(town.GetSettlers(), 10);

    // Settlers hired into the workshops first.
    town.GetGoods().SetBarrels(19, 200);
    // The open jobs are added up afresh from the workshops before hiring, since AddOpenJobs only
    // adds to the count. HireSettlers then changes the target by reference, and it has to be
    // written back with SetPopulationTarget.
    town.ClearOpenJobs();
    for (CKontor* o = g_Kontors.Get(town.GetFirstKontorHandle()); o != nullptr;
         o = g_Kontors.Get(o->GetNextKontorInTown()))
        town.AddOpenJobs(o->GetEnterprises().GetFreeJobs());
    int32_t target = town.GetPopulation();
    town.HireSettlers(target);
    town.SetPopulationTarget(target);
    // Sets the store to a known 10 after hiring, so the convoy's load can be split into stored
    // settlers and workers.
    town.GetGoods().SetBarrels(19, 10);
    int32_t workers = 0;
    for (CKontor* o = g_Kontors.Get(town.GetFirstKontorHandle()); o != nullptr;
         o = g_Kontors.Get(o->GetNextKontorInTown()))
        workers += o->GetEnterprises().GetWorkers();
    ASSERT_GT(workers, 10);
    CKonvoi& big = EmptyConvoy(30000);
    const int32_t taken = town.RaidSettlers(big.GetHandle());
    // The share is 35 % in whole numbers, multiplied before dividing: 50 workers give 1750 / 100 =
    // 17. Dividing first would give 0 for any town with fewer than 100 workers.
    EXPECT_EQ(taken, workers * 35 / 100);
    EXPECT_EQ(big.Goods[19], 10 + taken);
    EXPECT_EQ(town.GetSettlers(), 0);
    int32_t left = 0;
    for (CKontor* o = g_Kontors.Get(town.GetFirstKontorHandle()); o != nullptr;
         o = g_Kontors.Get(o->GetNextKontorInTown()))
        left += o->GetEnterprises().GetWorkers();
    EXPECT_EQ(left, workers - taken);
    // Each worker stands for four inhabitants, so the raid has to lower the population along with
    // the staff.
    EXPECT_EQ(town.GetPopulation(), town.GetUnemployed() + 4 * left);
}

// Goods are taken in ascending order, skipping those in the production mask; 0x0003 has bits 0 and
// 1 set. Room for 45 takes 10 each of goods 2 to 5, which makes 40, and the last 5 from good 6.
TEST_F(TownVisitTest, GoodsRaidTakesWhatTheTownDoesNotMakeWhileThereIsRoom)
{
    CStadt& town = Town(0);
    ASSERT_EQ(town.GetProductionMask(), 0x0003) << "makes goods 0 and 1";
    for (std::uint8_t g = 0; g < 20; ++g)
        town.GetGoods().SetBarrels(g, 10);
    CKonvoi& k = EmptyConvoy(45);
    town.RaidGoods(k.GetHandle());
    EXPECT_EQ(k.Goods[0], 0);
    EXPECT_EQ(k.Goods[1], 0);
    for (std::uint8_t g = 2; g <= 5; ++g)
        EXPECT_EQ(k.Goods[g], 10) << int(g);
    EXPECT_EQ(k.Goods[6], 5) << "the room runs out";
    EXPECT_EQ(k.Goods[7], 0);
    EXPECT_EQ(town.GetGoods().GetBarrels(6), 5);
    EXPECT_EQ(town.GetGoods().GetBarrels(0), 10);
}

// The site index set by InitLayout selects an entry of a table shared by all towns. Without an
// index, or with one not below the table's count, the answer is -1. With two entries, index 1 is
// the second, at 300, 400.
TEST_F(TownVisitTest, ButtonPointFollowsTheSiteIndex)
{
    CStadt& town = Town(0);
    CSchatzPosTable::ResetAll();
    CSchatzPosTable& buttons = CSchatzPosTable::Of(CSchatzPosTable::TOWN_BUTTON);
    EXPECT_EQ(town.GetSitePosX(), -1) << "no site index yet";
    town.InitLayout(1, false);
    EXPECT_EQ(town.GetSitePosX(), -1) << "an empty button table";
    buttons.Add(MapPos(100, 200), 0);
    EXPECT_EQ(town.GetSitePosX(), -1) << "index 1 lies one past a table of one";
    buttons.Add(MapPos(300, 400), 0);
    EXPECT_EQ(town.GetSitePosX(), 300);
    EXPECT_EQ(town.GetSitePosY(), 400);
    // The table is global, so the entries added here are removed before other tests use it.
    CSchatzPosTable::ResetAll();
}

// Reputation is kept with 16 fraction bits and counts in steps of 25, each taking a fifth of the
// base off the price. In slot 1 a reputation of 25 gives 1.4 + 0.025 - 0.2 = 1.225 times the base,
// and 24 still gives 1.425.
TEST_F(TownVisitTest, ShipPricesFollowTheTownAndTheReputation)
{
    CStadt& town = Town(1);  // slot 1, nation 1
    CHaendler& p = Player();
    const CSchiffHandle ship = CreateSchiff(town.GetHandle(), CHaendlerHandle(), 5);
    ASSERT_NE(g_Ships.Get(ship), nullptr);
    EXPECT_EQ(town.GetShipBuyPrice(CSchiffHandle(), p.GetHandle()), -1);
    EXPECT_EQ(town.GetShipBuyPrice(ship, CHaendlerHandle()), -1);
    EXPECT_EQ(town.GetShipSellPrice(ship, CHaendlerHandle()), -1);
    const double base = CBattleConst::Type(5).wert * 1000.0;
    const int slot = int(town.GetHandle().GetSlotIndex() % 7);
    struct SCase {
        int reputation;
        int level;
    };
    for (const SCase c : {SCase{24, 0}, SCase{25, 1}, SCase{74, 2}, SCase{75, 3}}) {
        p.SetReputationRaw(1, c.reputation << 16);
        EXPECT_NEAR(town.GetShipBuyPrice(ship, p.GetHandle()), base * (1.4 + slot / 40.0 - c.level / 5.0), 1.0)
            << c.reputation;
    }
    // A sound yard ship of the nation not offered: 4/10; once one is offered: a quarter.
    const CSchiff& s = *g_Ships.Get(ship);
    p.SetReputationRaw(1, 50 << 16);
    // Three parts make the value: the hull, the town's slot and the reputation level, here 2 for a
    // reputation of 50. A hull equal to the type's heal adds 1/6, giving about 0.167 + 0.025 + 0.4
    // = 0.592 of the base.
    const double value = base * (s.GetHull() / 65536.0 / (6.0 * CBattleConst::Type(5).heal) + slot / 40.0 + 2 / 5.0);
    EXPECT_NEAR(town.GetShipSellPrice(ship, p.GetHandle()), int(std::lround(value)) * 4 / 10, 1.0);
    // Putting a ship of the same type up for sale lowers what the yard pays: a value of 10000
    // brings 4000 before and 2500 after.
    town.GetPlaceLists().OfferShip(town.GetHandle(), 5);
    EXPECT_NEAR(town.GetShipSellPrice(ship, p.GetHandle()), int(std::lround(value)) / 4, 1.0);
}

TEST_F(TownVisitTest, TheYardOffersItsNationsShipsAndBreaksUpLargeOnes)
{
    CStadt& town = Town(0);  // nation 0
    CPlaceLists& places = town.GetPlaceLists();
    for (int day = 0; day < 40; ++day)
        EXPECT_TRUE(town.RotateHarbourShips());
    // An empty list would let the loop below pass without checking a ship, so the test stops here
    // if forty days brought none.
    ASSERT_GT(places.ShipsForSale.GetCount(), 0);
    for (const CObjectHandle h : places.ShipsForSale) {
        const std::uint8_t type = g_Ships.Get(CSchiffHandle(h))->GetShipType();
        bool yard = false;
        for (unsigned i = 0; i < 8; ++i)
            yard = yard || GetLocalShipType(0, i) == type;
        EXPECT_TRUE(yard) << int(type);
    }
    // A large sound ship for sale is broken up on the next day.
    places.OfferShip(town.GetHandle(), 15);
    // Counted with the large ship already in the list. A new ship may arrive on the day the large
    // one goes, so the count may stay equal but must not grow.
    const std::int32_t before = places.ShipsForSale.GetCount();
    town.RotateHarbourShips();
    bool large = false;
    for (const CObjectHandle h : places.ShipsForSale)
        large = large || g_Ships.Get(CSchiffHandle(h))->GetShipType() >= 12;
    EXPECT_FALSE(large);
    EXPECT_LE(places.ShipsForSale.GetCount(), before);
}

TEST_F(TownVisitTest, ATavernCaptainComesOnlyToATavernWithoutOne)
{
    CStadt& town = Town(0);
    // Counts by walking the global captains, not the town's characters, so a captain created
    // without a character to stand for him would show up too.
    const auto captains = [] {
        int n = 0;
        for (CCaptain* c = g_Captains.GetFirst(); c != nullptr; c = g_Captains.GetNext(c->OwnHandle))
            ++n;
        return n;
    };
    town.ClearFlags(TOWN_TAVERN_FINISHED);
    town.TryCreateTavernCaptain(Player().GetHandle());
    EXPECT_EQ(captains(), 0) << "no tavern";
    town.SetFlags(TOWN_TAVERN_FINISHED);
    town.TryCreateTavernCaptain(Player().GetHandle());
    EXPECT_EQ(captains(), 0) << "no tavern captains' kind: no place for one";
    // From here on a character of kind 12 can be created, which was the last condition missing.
    // The call above left no captain behind when it failed for want of that kind.
    m_types.Set(12, &CVisitNPC::Create, &CVisitNPC::Load);
    town.TryCreateTavernCaptain(Player().GetHandle());
    EXPECT_EQ(captains(), 1);
    ASSERT_NE(town.FindNPCOfType(12), nullptr);
    // The character from the previous call is still in the town, and its presence is what stops a
    // second captain.
    town.TryCreateTavernCaptain(Player().GetHandle());
    EXPECT_EQ(captains(), 1) << "one captain character at a time";
}

}  // namespace
