/*
 * Checks the trader record in three areas: its save block across format versions, its dealings in
 * ships and convoys, and the limits its rank sets. Two fixtures reset the shared simulation state
 * before and after each test, since the world, the trader, town and ship arrays and the player
 * handle are globals that would otherwise carry over. The save tests write a trader to bytes, read
 * them into a local trader and write that one again, so that equal bytes stand for equal records.
 * The ship tests follow one ship through owner, state, town lists and account balance together.
 * The plain rank tests need no world and work on a bare trader.
 */
#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CNation.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventLoan.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameInfo.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"

#include "support/SimulationFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives each test a fresh world in which nobody is the player. A test that needs a player sets the
// handle itself or reads a player's record, which sets it.
class TraderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSimFixtures::Reset();
        g_Welt.Init();
        SetPlayerHandle(CHaendlerHandle());
    }
    void TearDown() override
    {
        NSimFixtures::Reset();
        SetFASS(BUILTIN_FASS);
    }
    // The reference points into the storage of g_Traders, and growing that array moves the
    // records. Keep the handle, not the reference, across further allocations.
    CHaendler& NewTrader(uint16_t kind)
    {
        CHaendler* t = g_Traders.Get(g_Traders.Alloc());
        t->SetKind(kind);
        return *t;
    }
    // Because this covers whatever MemoryWrite saves, comparing two results compares every saved
    // field at once, without naming the fields in the test.
    static std::vector<uint8_t> Write(const CHaendler& t)
    {
        return WriteTwoPass([&](CMemStream& s) { t.MemoryWrite(s); });
    }
};

// The handle is checked in three states: empty after a player record was merely allocated, set
// once a record is read, and empty again when the reading object is destroyed.
TEST_F(TraderTest, ReadingThePlayerSetsThePlayerHandleAndItsEndClearsIt)
{
    CHaendler& player = NewTrader(0);
    player.EnsureInfo();
    player.GetAccount().Init(5000, 1);
    const auto bytes = Write(player);
    const CHaendlerHandle handle = player.GetHandle();
    // Allocating a trader of kind 0 and filling its account does not make it the player; the
    // handle stays empty until the read below.
    EXPECT_TRUE(GetPlayerHandle().IsEmpty());
    {
        // The inner block ends the life of the copy at a known point, so the checks after it see
        // the effect of its destructor.
        CHaendler copy;
        CMemStream in(bytes.data(), uint32_t(bytes.size()));
        copy.MemoryRead(in, 1089);
        EXPECT_EQ(GetPlayerHandle(), handle);
        EXPECT_EQ(Write(copy), bytes);
    }
    // The copy held the player's handle and the active account: both end with it.
    EXPECT_TRUE(GetPlayerHandle().IsEmpty());
    // A number put in by hand: clearing the world must wipe it, which shows that the ledger is
    // emptied even when no trader's account is active any more.
    CAccountLedger::Get().bookings[0][0] = 3;
    g_Welt.Clear();
    EXPECT_EQ(CAccountLedger::Get().bookings[0][0], 0);
}

// The first half uses kind 3, which gets no info record, the second half the player, who does.
// Callers may use the same methods on both without testing for the record first.
TEST_F(TraderTest, TradersWithoutInfoAnswerDefaults)
{
    CHaendler& t = NewTrader(3);
    t.CreateInfo();  // only the player gets one
    EXPECT_EQ(t.GetInfo(), nullptr);
    // Without an info record there is no mark of the trader's own, so the answer falls back to the
    // base price of the same goods.
    EXPECT_EQ(t.GetGoodsMark(4, 1), CTradePrice::GetBasePrice(4));
    EXPECT_TRUE(t.GetWife().IsEmpty());
    // There is no counter to raise here; the call must simply do no harm.
    t.IncMissionsDone();
    CStadtHandle town = g_Towns.Alloc();
    // The entered towns are kept in the trader itself, not in the info record, so marking works
    // for a trader without one.
    EXPECT_FALSE(t.WasTownEntered(town));
    t.MarkTownEntered(town);
    EXPECT_TRUE(t.WasTownEntered(town));
    EXPECT_TRUE(t.WasTownEntered(CStadtHandle()));  // a town that does not resolve

    CHaendler& p = NewTrader(0);
    p.CreateInfo();
    ASSERT_NE(p.GetInfo(), nullptr);
    p.IncMissionsDone();
    EXPECT_EQ(p.GetInfo()->missionsDone, 0);  // never above the missions accepted
    // Raising the accepted missions to 1 makes room for one finished mission, so the same call
    // that was ignored above now counts.
    p.IncMissionCounter();
    p.IncMissionsDone();
    EXPECT_EQ(p.GetInfo()->missionsDone, 1);
    // 0x8001 is 32769, just beyond the largest signed 16-bit value of 32767; such a mark reads
    // back as 0.
    p.SetGoodsMark(3, 0, 0x8001);
    EXPECT_EQ(p.GetGoodsMark(3, 0), 0);
}

// A trader stands in the list of one nation at most, so a change must take it out of the old list.
// Number 7 names no nation: it is stored as 255 and the trader ends up in no list.
TEST_F(TraderTest, SetNationMovesTheTraderBetweenNationLists)
{
    CHaendler& t = NewTrader(3);
    t.SetNation(1);
    EXPECT_EQ(g_Welt.GetNation(1)->GetTraders().GetCount(), 1);
    t.SetNation(7);
    EXPECT_EQ(t.GetNation(), 255);
    EXPECT_EQ(g_Welt.GetNation(1)->GetTraders().GetCount(), 0);
}

// A trader owns lists, an account and perhaps an info record, so moving it to larger storage must
// carry all of them along. Forty further traders make the array grow after the first has been
// filled.
TEST_F(TraderTest, GrowingTheArrayMovesRecordsWithTheirListsAndAccount)
{
    CHaendler& first = NewTrader(0);
    first.EnsureInfo();
    first.GetAccount().Init(777, 1);
    // The ship handle is made up and need not resolve; only the number of entries is compared
    // after the move.
    first.GetShips().Add(CSchiffHandle(CObjectHandle::Make(4, CSchiffHandle::TYPE_ID, 1)));
    const CHaendlerHandle handle = first.GetHandle();
    SetPlayerHandle(handle);
    for (int i = 0; i < 40; ++i)
        NewTrader(3);
    // The record is looked up again by handle, because the reference taken before the growth may
    // point to storage that is gone.
    const CHaendler* moved = g_Traders.Get(handle);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetAccount().GetBalance(), 777);
    // Being active is more than a saved number: the account must still be the active one at its
    // new place in memory.
    EXPECT_TRUE(moved->GetAccount().IsActive());
    EXPECT_NE(moved->GetInfo(), nullptr);
    EXPECT_EQ(const_cast<CHaendler*>(moved)->GetShips().GetCount(), 1);
    EXPECT_EQ(GetPlayerHandle(), handle);
}

// A record written as an older version wrote it: the fields of the versions it knows.
std::vector<uint8_t> OldTraderBlock(uint32_t version)
{
    // The writes must follow the reader's order exactly, as the block has no field names or
    // lengths. The version changes only the width or the presence of some fields; all others are
    // written alike for every version.
    return WriteTwoPass([version](CMemStream& s) {
        s.WriteU32(CObjectHandle::Make(0, CHaendlerHandle::TYPE_ID, 1).GetValue());
        s.WriteU16(0);  // kind: the player
        // A list is written as its count followed by its entries, so a count of 0 is a whole empty
        // list.
        for (int list = 0; list < 2; ++list)  // ships, convoys
            s.WriteS32(0);
        s.WriteU8(2);
        s.WriteU32(CStadtHandle().GetValue());
        s.WriteS32(0);  // letters
        s.WriteU32(0);
        s.WriteU16(0);
        s.WriteU8(0);
        s.WriteU8(1);
        s.WriteU32(0);
        s.WriteU32(CStadtHandle().GetValue());
        s.WriteU32(0);
        s.WriteU8(1);
        s.WriteU8(2);
        s.WriteU8(255);
        s.WriteS32(100);
        s.WriteS32(200);
        s.WriteU8(1);
        s.WriteS32(900);  // an inactive account
        s.WriteU8(0);
        s.WriteU32(CKontorHandle().GetValue());
        for (int i = 0; i < 8; ++i)
            s.WriteS32(65536);
        for (int i = 0; i < 8; ++i)
            s.WriteU8(0);
        // One bit per town entered, all set. From 1086 there are 4 x 32 = 128 bits; before that
        // 64, which end at town 63, so town 64 cannot be marked in an older block.
        if (version >= 1086) {
            for (int i = 0; i < 4; ++i)
                s.WriteU32(0xffffffffu);
        } else {
            s.WriteU64(0xffffffffffffffffULL);
        }
        s.WriteU8(0);
        s.WriteU8(0);
        s.WriteU8(0);
        s.WriteU8(1);  // info follows
        for (int i = 0; i < 8; ++i)
            s.WriteS32(0);
        // The counter per town has changed twice: 64 bytes before 1071, 64 words from 1071 and 76
        // words from 1087. The value 7 fits all three forms, so one expectation serves for town 63
        // in every version.
        if (version >= 1087) {
            for (int t = 0; t < 76; ++t)
                s.WriteU16(7);
        } else if (version >= 1071) {
            for (int t = 0; t < 64; ++t)
                s.WriteU16(7);
        } else {
            for (int t = 0; t < 64; ++t)
                s.WriteU8(7);
        }
        for (int i = 0; i < 40; ++i)
            s.WriteU16(50);
        // A further 40 words follow from 1071 on. Reading them from an older block would take the
        // bytes of the next fields and shift everything after them.
        if (version >= 1071)
            for (int i = 0; i < 40; ++i)
                s.WriteU16(0);
        s.WriteS32(0);
        s.WriteS32(0);
        s.WriteU32(0);
        s.WriteU16(0);
        s.WriteS32(0);
        s.WriteS32(0);
        s.WriteU16(0);
        s.WriteU16(0);
        s.WriteS32(0);
        s.WriteU16(0);
        s.WriteS32(0);
        s.WriteU16(0);
        s.WriteU8(0);
        s.WriteU8(0);
        s.WriteU8(255);
        s.WriteU8(255);
        s.WriteU8(5);  // the reserved flag: any non-zero value reads as set
        s.WriteU16(0);
        s.WriteU16(0);
        s.WriteU16(0);
        s.WriteU16(0);
        s.WriteU32(CNPCHandle().GetValue());
        s.WriteU32(0);
        for (int i = 0; i < 4; ++i)
            s.WriteU16(0);
        s.WriteS32(0);  // captives
        s.WriteS32(0);
        // Ten empty convoy handles, part of the block from 1065 on.
        if (version >= 1065)
            for (int i = 0; i < 10; ++i)
                s.WriteU32(CConvoyHandle().GetValue());
        // The annexation counters, one for each of four nations, are present from 1086 on; for
        // older blocks the reader has to supply 0.
        if (version >= 1086)
            for (int i = 0; i < 4; ++i)
                s.WriteU16(3);
    });
}

TEST_F(TraderTest, OlderBlocksReadAsTheirVersionsSay)
{
    // Each row sits at a border of the format. 1086 has the wide town bits but only 64 counters,
    // so town 64 is entered while town 70 reads as 0xffff; 1085 has neither the wide bits nor the
    // annexation counters, and 1070 has byte counters as well.
    struct Case {
        uint32_t version;
        bool town64Entered;
        uint16_t sailorsTown70;
        uint16_t annexCounter;
    } cases[] = {
        {1089, true, 7, 3},
        {1086, true, 0xffff, 3},
        {1085, false, 0xffff, 0},
        {1070, false, 0xffff, 0},
    };
    for (const auto& c : cases) {
        const auto bytes = OldTraderBlock(c.version);
        CHaendler t;
        CMemStream in(bytes.data(), uint32_t(bytes.size()));
        t.MemoryRead(in, c.version);
        // Nothing may be left over: a field read with the wrong width or skipped for this version
        // would show here first.
        EXPECT_EQ(in.GetRemaining(), 0u) << c.version;
        ASSERT_NE(t.GetInfo(), nullptr);
        const CStadtHandle town63(CObjectHandle::Make(63, CStadtHandle::TYPE_ID, 1));
        const CStadtHandle town64(CObjectHandle::Make(64, CStadtHandle::TYPE_ID, 1));
        const CStadtHandle town70(CObjectHandle::Make(70, CStadtHandle::TYPE_ID, 1));
        g_Towns.Clear();
        // The towns 63, 64 and 70 must exist before they are asked about. A town that does not
        // resolve counts as entered, so without these 71 towns the 1085 row would find town 64
        // entered and fail.
        for (int i = 0; i < 71; ++i)
            g_Towns.Alloc();
        EXPECT_TRUE(t.WasTownEntered(town63)) << c.version;
        EXPECT_EQ(t.WasTownEntered(town64), c.town64Entered) << c.version;
        EXPECT_EQ(t.GetInfo()->GetTownCounter(town63), 7) << c.version;
        EXPECT_EQ(t.GetInfo()->GetTownCounter(town70), c.sailorsTown70) << c.version;
        EXPECT_EQ(t.GetInfo()->GetAnnexCounter(0), c.annexCounter) << c.version;
        EXPECT_TRUE(t.GetInfo()->reservedFlag);
        EXPECT_EQ(t.GetAccount().GetBalance(), 900);
    }
}

// Only 0 and 1 are accepted for the byte. The refusal carries a name and a number; number 1 stands
// for this check, and the failed allocation in the next test reports 2 under the same name.
TEST_F(TraderTest, InfoPresentByteAboveOneIsALoadFault)
{
    CHaendler& t = NewTrader(3);
    auto bytes = Write(t);
    bytes.back() = 2;  // the last byte of a trader without info record is its info-present byte
    CHaendler copy;
    CMemStream in(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(LoadRefusal([&] { copy.MemoryRead(in, 1089); }), (SLoadRefusal{"menschen", 1}));
}

// An info record whose memory cannot be had is refused; the trader is left without one.
TEST_F(TraderTest, InfoRecordThatCannotBeHadIsALoadFault)
{
    CHaendler& t = NewTrader(3);
    // CreateInfo would leave a trader of kind 3 without a record; EnsureInfo gives one to any
    // kind, so the saved block contains an info record.
    t.EnsureInfo();
    const auto bytes = Write(t);
    CHaendler copy;
    // The target starts with a record of its own, so the null check further down proves that the
    // old record is given up as well.
    copy.EnsureInfo();
    CMemStream in(bytes.data(), uint32_t(bytes.size()));
    {
        // Only allocations of exactly this size fail, and only inside this block, so the other
        // memory the read needs is still to be had.
        const auto fail = CFailAllocations::OfSize(sizeof(CHaendlerInfo));
        EXPECT_EQ(LoadRefusal([&] { copy.MemoryRead(in, 1089); }), (SLoadRefusal{"menschen", 2}));
        EXPECT_EQ(fail.Fired(), 1u);
    }
    EXPECT_EQ(copy.GetInfo(), nullptr);
    // A new stream is needed, since the refused read has already consumed part of the first one.
    // The same bytes must now load, which shows that the block itself was sound.
    CMemStream again(bytes.data(), uint32_t(bytes.size()));
    CHaendler second;
    second.MemoryRead(again, 1089);
    EXPECT_EQ(Write(second), bytes);
}

}  // namespace

namespace {

// Adds one town and one local trader to the fresh world. The seller begins with a balance of 0, so
// any later balance is exactly what its sales brought in.
class TraderShips : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSimFixtures::Reset();
        g_Welt.Init();
        SetPlayerHandle(CHaendlerHandle());
        InstallTownLookups();
        town = g_Towns.Get(g_Towns.Alloc());
        seller = g_Traders.Get(g_Traders.Alloc());
        seller->SetKind(CHaendler::KIND_LOCAL_TRADER);
        seller->GetAccount().Init(0, 1);
    }
    void TearDown() override { NSimFixtures::Reset(); }
    // The ship is created in the fixture's town and already belongs to the given trader, so it can
    // be sold at once.
    CSchiff& NewShip(CHaendler& owner) { return *g_Ships.Get(CreateSchiff(town->GetHandle(), owner.GetHandle(), 2)); }
    CStadt* town = nullptr;
    CHaendler* seller = nullptr;
};

}  // namespace

// Two attempts that must change nothing come first, by a stranger and during repair, then the
// valid sale, then a repeat of it. The state has to be set back to SHIPSTATE_TOWN before the valid
// sale can go through.
TEST_F(TraderShips, OnlyTheOwnerSellsAShipLyingInTheHarbour)
{
    CHaendler& other = *g_Traders.Get(g_Traders.Alloc());
    CSchiff& ship = NewShip(*seller);
    const CSchiffHandle h = ship.GetHandle();
    // This is a reference to the live list, so the counts below follow each sale without fetching
    // it again.
    const CHandleList& forSale = town->GetPlaceLists().ShipsForSale;

    other.SellShip(town->GetHandle(), h, 500);  // not the owner
    EXPECT_EQ(ship.GetOwner(), seller->GetHandle());
    ship.SetState(SHIPSTATE_TOWNREP);
    seller->SellShip(town->GetHandle(), h, 500);  // under repair
    EXPECT_EQ(forSale.GetCount(), 0);
    ship.SetState(SHIPSTATE_TOWN);

    // One sale changes five things that have to agree: the ship's state, its owner, the seller's
    // ship list, the town's list of ships for sale and the seller's balance.
    seller->SellShip(town->GetHandle(), h, 500);
    EXPECT_EQ(ship.GetState(), SHIPSTATE_SALE);
    EXPECT_TRUE(ship.GetOwner().IsEmpty());
    EXPECT_EQ(seller->GetShips().GetCount(), 0);
    EXPECT_EQ(forSale.GetCount(), 1);
    EXPECT_EQ(seller->GetAccount().GetBalance(), 500);

    // A ship already for sale is not paid for again, not even to a former owner.
    seller->SellShip(town->GetHandle(), h, 500);
    EXPECT_EQ(seller->GetAccount().GetBalance(), 500);
    EXPECT_EQ(forSale.GetCount(), 1);
}

// The buyer pays the price passed to BuyShip, whatever the seller received: the ship was sold for
// 800 and is bought for 1000.
TEST_F(TraderShips, BuyShipNeedsTheBalanceAndAShipForSaleHere)
{
    CSchiff& ship = NewShip(*seller);
    const CSchiffHandle h = ship.GetHandle();
    CHaendler& buyer = *g_Traders.Get(g_Traders.Alloc());
    buyer.GetAccount().Init(1000, 1);
    buyer.BuyShip(town->GetHandle(), h, 1000);  // not for sale
    EXPECT_EQ(ship.GetOwner(), seller->GetHandle());

    seller->SellShip(town->GetHandle(), h, 800);
    // 1001 is one more than the balance of 1000, so nothing happens; the purchase at exactly 1000
    // below succeeds and leaves 0.
    buyer.BuyShip(town->GetHandle(), h, 1001);
    EXPECT_TRUE(ship.GetOwner().IsEmpty());
    buyer.BuyShip(town->GetHandle(), h, 1000);
    EXPECT_EQ(ship.GetOwner(), buyer.GetHandle());
    EXPECT_EQ(ship.GetState(), SHIPSTATE_TOWN);
    EXPECT_EQ(buyer.GetAccount().GetBalance(), 0);
    // The ship must leave one town list and enter the other, or it could be sold to a second
    // buyer.
    EXPECT_EQ(town->GetPlaceLists().ShipsForSale.GetCount(), 0);
    EXPECT_EQ(town->GetPlaceLists().HarbourShips.GetCount(), 1);
}

// A computer trader's further convoy. Its home town lies 100 map units from town "near" and 300
// from town "far"; ships for sale are offered there as each case says.
TEST_F(TraderShips, AcquireConvoyBuysTheRoomiestShipOfTheNearestMarketOrBuildsAtHome)
{
    const struct Case {
        const char* label;
        std::vector<std::uint8_t> nearTypes, farTypes;
        std::int32_t balance;
        int market;  // 1 "near", 2 "far", 0 none: built at home
        int boughtType;  // the ship type bought there
    } cases[] = {
        {"no ship for sale anywhere", {}, {}, 0, 0, -1},
        {"only the far town sells", {}, {6}, 0, 2, 6},
        {"the roomiest of the nearest market", {2, 6, 0}, {13}, 0, 1, 6},
        {"guns filling the hold are not taken, nor is the far town searched", {10}, {6}, 0, 0, -1},
        {"a debt refuses the purchase", {6}, {}, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // SetUp runs once per test, not once per case, so each row resets the world itself. The
        // towns and traders used below are therefore allocated here and not taken from the
        // fixture.
        NSimFixtures::Reset();
        g_Welt.Init();
        InstallTownLookups();
        CStadt& home = *g_Towns.Get(g_Towns.Alloc());
        CStadt& near = *g_Towns.Get(g_Towns.Alloc());
        CStadt& far = *g_Towns.Get(g_Towns.Alloc());
        std::vector<std::uint8_t> table = {3, 0, 0, 100, 0, 44, 1, 100, 0, 0, 0, 0, 0, 44, 1, 0, 0, 0, 0, '{'};
        CMemStream in(table.data(), std::uint32_t(table.size()));
        g_DistanceMap.Read(in);
        CHaendler& shipyard = *g_Traders.Get(g_Traders.Alloc());
        // Puts ships on the market by the normal route: each is created for the shipyard trader
        // and sold at a price of 0, which leaves it without an owner and on the town's list.
        const auto offer = [&](CStadt& town, const std::vector<std::uint8_t>& types) {
            for (const std::uint8_t t : types) {
                const CSchiffHandle ship = CreateSchiff(town.GetHandle(), shipyard.GetHandle(), t);
                shipyard.SellShip(town.GetHandle(), ship, 0);
            }
        };
        offer(near, c.nearTypes);
        offer(far, c.farTypes);
        CHaendler& trader = *g_Traders.Get(g_Traders.Alloc());
        trader.SetKind(CHaendler::KIND_LOCAL_TRADER);
        trader.SetNation(1);
        trader.SetHomeTown(home.GetHandle());
        trader.GetAccount().Init(c.balance, 1);

        // The trader gets a convoy of one ship in every case; the rows differ only in whether the
        // ship is bought or built, and where the convoy then lies.
        trader.AcquireConvoy();
        ASSERT_EQ(trader.GetConvoys().GetCount(), 1);
        const CKonvoi& convoy = *CConvoyHandle(*trader.GetConvoys().begin()).Resolve();
        const CSchiff& ship = *convoy.Ships[0].Resolve();
        EXPECT_EQ(convoy.ShipCount, 1);
        EXPECT_EQ(ship.GetOwner(), trader.GetHandle());
        // A purchase takes exactly one offer away: with types 2, 6 and 0 on sale in the near town,
        // type 6 is taken and two ships remain.
        if (c.market != 0) {
            CStadt& market = c.market == 1 ? near : far;
            EXPECT_EQ(convoy.Town, market.GetHandle());
            EXPECT_EQ(ship.GetShipType(), c.boughtType);
            EXPECT_EQ(market.GetPlaceLists().ShipsForSale.GetCount(),
                      std::int32_t((c.market == 1 ? c.nearTypes : c.farTypes).size()) - 1);
        } else {
            EXPECT_EQ(convoy.Town, home.GetHandle());
            // A ship built at home is of one of the types 0 to 3, and the offers in both markets
            // must be untouched.
            EXPECT_LT(ship.GetShipType(), 4);
            EXPECT_EQ(near.GetPlaceLists().ShipsForSale.GetCount(), std::int32_t(c.nearTypes.size()));
            EXPECT_EQ(far.GetPlaceLists().ShipsForSale.GetCount(), std::int32_t(c.farTypes.size()));
        }
        // Neither way costs the trader anything, yet a balance of -1 keeps it from buying while 0
        // does not.
        EXPECT_EQ(trader.GetAccount().GetBalance(), c.balance);
    }
}

TEST_F(TraderShips, FindLoanInTownTakesTheFirstLoanOfTheTraderThere)
{
    const CStadtHandle other = g_Towns.Alloc();
    CHaendler& player = *g_Traders.Get(g_Traders.Alloc());
    // The trader is entered as lender or as debtor, as asked. Once started, the event belongs to
    // the event system, so the test never deletes it and the pointers are good only until the
    // Clear at the end.
    const auto loan = [&](CStadtHandle where, bool lends, std::uint32_t due) {
        auto* event = new CEventLoan();
        event->town = where;
        (lends ? event->lender : event->debtor) = player.GetHandle();
        CEventHandle h;
        event->Start(h, due);
        return event;
    };
    EXPECT_EQ(player.FindLoanInTown(town->GetHandle()), nullptr);
    loan(other, true, 100);
    const CEventLoan* borrowed = loan(town->GetHandle(), false, 300);
    loan(town->GetHandle(), true, 500);
    // The loan in the other town is passed over although it falls due first, at 100. Of the two
    // loans here the borrowed one, due at 300, comes before the lent one, due at 500; either role
    // counts.
    EXPECT_EQ(player.FindLoanInTown(town->GetHandle()), borrowed);
    EXPECT_EQ(seller->FindLoanInTown(town->GetHandle()), nullptr);
    EXPECT_EQ(player.FindLoanInTown(CStadtHandle()), nullptr);
    g_EventSystem.Clear();
}

// Samples on both sides of some thresholds: 99999 points are still rank 0 and 100000 are rank 1.
// Beyond the last threshold the rank stays at 16.
TEST(TraderRank, RankFollowsTheThresholds)
{
    CHaendler trader;
    const struct {
        std::int32_t points;
        std::uint8_t rank;
    } cases[] = {{0, 0},      {99999, 0},     {100000, 1},    {149999, 1},
                 {150000, 2}, {59999999, 15}, {60000000, 16}, {2000000000, 16}};
    for (const auto& c : cases) {
        trader.SetRankPoints(c.points);
        EXPECT_EQ(trader.GetRank(), c.rank) << c.points;
    }
}

TEST(TraderRank, EachThresholdIsReachedExactlyAndEachRankHasItsLimits)
{
    // One row per rank, found by its index: the points from which the rank holds, then the most
    // convoys and licences it allows.
    struct Row {
        std::int32_t from;
        std::uint16_t convoys;
        std::uint8_t licences;
    };
    const Row table[17] = {{0, 1, 1},
                           {100000, 2, 1},
                           {150000, 3, 2},
                           {250000, 4, 2},
                           {400000, 6, 3},
                           {800000, 8, 4},
                           {1500000, 10, 5},
                           {2500000, 10, 6},
                           {4000000, 10, 8},
                           {6000000, 100, 10},
                           {9000000, 100, 255},
                           {13000000, 100, 255},
                           {20000000, 100, 255},
                           {30000000, 100, 255},
                           {40000000, 100, 255},
                           {50000000, 100, 255},
                           {60000000, 100, 255}};
    CHaendler trader;
    for (std::uint8_t rank = 0; rank < 17; ++rank) {
        const Row& row = table[rank];
        EXPECT_EQ(CHaendler::GetRankThreshold(rank), row.from) << int(rank);
        EXPECT_EQ(CHaendler::GetRankConvoyLimit(rank), row.convoys) << int(rank);
        EXPECT_EQ(CHaendler::GetRankLicenceLimit(rank), row.licences) << int(rank);
        // Three probes per threshold: on it, one above and one below. For rank 3, 250000 and
        // 250001 give 3 and 249999 gives 2. Rank 0 has nothing below it, so -1 points still give
        // 0.
        trader.SetRankPoints(row.from);
        EXPECT_EQ(trader.GetRank(), rank) << row.from;
        trader.SetRankPoints(row.from + 1);
        EXPECT_EQ(trader.GetRank(), rank) << row.from + 1;
        trader.SetRankPoints(row.from - 1);
        EXPECT_EQ(trader.GetRank(), rank == 0 ? 0 : rank - 1) << row.from - 1;
    }
}

// The limit itself is already too many: 400000 points are rank 4 with a limit of 6, so a convoy
// may be added to 5 but not to 6. A count above the limit is refused too.
TEST_F(TraderTest, AConvoyMayBeAddedWhileTheCountIsBelowTheRanksLimit)
{
    CHaendler& player = NewTrader(0);
    struct Case {
        std::int32_t points;
        std::int32_t count;
        bool may;
    };
    const Case cases[] = {
        {0, 0, true},        {0, 1, false},         {400000, 5, true},     {400000, 6, false},
        {400000, 7, false},  {4000000, 9, true},    {4000000, 10, false},  {6000000, 10, true},
        {6000000, 99, true}, {6000000, 100, false}, {6000000, 101, false}, {60000000, 100, false},
    };
    for (const Case& c : cases) {
        // The rows do not rise steadily in count, so the list is shortened or filled up to what
        // each one asks. The first entry is fetched anew on every pass because the previous one
        // has just been removed.
        while (player.GetConvoys().GetCount() > c.count)
            player.GetConvoys().Remove(*player.GetConvoys().begin());
        while (player.GetConvoys().GetCount() < c.count)
            player.GetConvoys().Add(g_Convoys.Alloc());
        player.SetRankPoints(c.points);
        EXPECT_EQ(player.CanAddConvoy(), c.may) << c.points << " with " << c.count;
    }
}

TEST_F(TraderTest, ARiseInRankTellsTheNewRankAsTheMessagesValueAndShowsItsVideo)
{
    CHaendler& player = NewTrader(CHaendler::KIND_PLAYER);
    SetPlayerHandle(player.GetHandle());
    GetMessageSystem().Reset();
    const std::uint32_t flags = GetGameGlobals().flags;
    // The message is sent only with this flag set. The flags are global, so the old value is kept
    // and put back right after the call.
    GetGameGlobals().flags |= CGameGlobals::LEVEL_UP_MESSAGES;
    player.OnRankChange(0, 1);
    GetGameGlobals().flags = flags;
    // The messages are copied before the reset. All global state is restored ahead of the first
    // ASSERT, which may leave the test early.
    const std::vector<CMessage> messages(GetMessageSystem().GetMessages().begin(),
                                         GetMessageSystem().GetMessages().end());
    GetMessageSystem().Reset();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].GetType(), 8);
    EXPECT_EQ(messages[0].GetValue(), 1) << "the rank the text names";
    EXPECT_EQ(messages[0].GetSoundRow(), 81) << "the rise to the first rank";
    EXPECT_EQ(messages[1].GetType(), 48);
    EXPECT_EQ(messages[1].GetValue(), 1) << "the description of the first rank";
}
