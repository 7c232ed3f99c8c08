// Records of earlier savegames keep their bytes: each record below is laid out as the game has
// always written it, and reads back and writes again to exactly those bytes.
#include "Simulation/Battles/CBaseElement.h"
#include "Simulation/Battles/CBattle.h"
#include "Simulation/Battles/CBattleBuildingEntry.h"
#include "Simulation/Battles/CBattleFleet.h"
#include "Simulation/Battles/CBattleShipEntry.h"
#include "Simulation/CGameGlobals.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CAutoTradeStop.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/CTradeDest.h"
#include "Simulation/Kontor/CKontorGewerbe.h"
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CTownFunds.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A record's bytes, little-endian, in the order they are stored.
struct SBytes {
    std::vector<std::uint8_t> b;
    SBytes& U8(std::uint32_t v)
    {
        b.push_back(std::uint8_t(v));
        return *this;
    }
    SBytes& U16(std::uint32_t v) { return U8(v).U8(v >> 8); }
    SBytes& U32(std::uint32_t v) { return U16(v).U16(v >> 16); }
    SBytes& S32(std::int32_t v) { return U32(std::uint32_t(v)); }
    SBytes& Add(const SBytes& more)
    {
        b.insert(b.end(), more.b.begin(), more.b.end());
        return *this;
    }
    // A handle: serial, type and slot.
    SBytes& H(std::uint32_t type, std::uint32_t slot, std::uint32_t serial = 1)
    {
        return U32((serial << 21) | (type << 16) | slot);
    }
    SBytes& Empty(std::uint32_t type) { return H(type, 0xffff, 0); }
};

constexpr std::uint32_t STADT = 1, CONVOY = 2, SHIP = 3, ISLAND = 7, CAPTAIN = 8, TRADER = 9, OFFICE = 10, BATTLE = 13,
                        BUILDING = 14;
constexpr std::uint32_t VERSION = 1090;

// Reads the bytes into a fresh record and writes it again (a measuring pass, then the real one):
// the stream is read to its end and the second write gives the bytes read.
template <class T>
void ExpectKeepsBytes(T& record, const std::vector<std::uint8_t>& bytes, const std::string& label)
{
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    record.Read(in, VERSION);
    EXPECT_EQ(in.GetPosition(), bytes.size()) << label;
    CMemStream measure;
    record.Write(measure);
    std::vector<std::uint8_t> out(measure.GetPosition());
    CMemStream real(out.data(), std::uint32_t(out.size()));
    record.Write(real);
    EXPECT_EQ(out, bytes) << label;
}

// A record cut short anywhere is refused as short.
template <class Make>
void ExpectShortRefused(Make make, const std::vector<std::uint8_t>& bytes, const std::string& label)
{
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        auto record = make();
        CMemStream in(bytes.data(), std::uint32_t(n));
        EXPECT_EQ(LoadRefusal([&] { record->Read(in, VERSION); }), ShortStreamRefusal()) << label << " cut at " << n;
    }
}

// The ship record goes through MemoryWrite/MemoryRead; these wrap it for the helpers.
struct SShipRecord {
    CSchiff ship;
    void Read(CMemStream& s, std::uint32_t version) { ship.MemoryRead(s, version); }
    void Write(CMemStream& s) const { ship.MemoryWrite(s); }
};

// A record kept through MemoryWrite/MemoryRead (with or without the version) or through
// Write/Read, wrapped for the helpers.
template <class T, class... A>
struct TRecord {
    explicit TRecord(A... a) : record(a...) {}
    T record;
    void Read(CMemStream& s, std::uint32_t version)
    {
        if constexpr (requires { record.MemoryRead(s, version); })
            record.MemoryRead(s, version);
        else if constexpr (requires { record.MemoryRead(s); })
            record.MemoryRead(s);
        else
            record.Read(s);
    }
    void Write(CMemStream& s) const
    {
        if constexpr (requires { record.MemoryWrite(s); })
            record.MemoryWrite(s);
        else
            record.Write(s);
    }
};

// Reads the bytes into a fresh record: the check that refused it, none when it was read.
template <class Make>
SLoadRefusal RefusalOf(Make make, const SBytes& bytes)
{
    auto record = make();
    CMemStream in(bytes.b.data(), std::uint32_t(bytes.b.size()));
    return LoadRefusal([&] { record->Read(in, VERSION); });
}

// A stop of a trade route: the goods order, the kinds, each good's buy and sell limit and amount
// (each amount followed by two empty bytes), the town, repair and skip.
SBytes StopBytes(const std::uint8_t (&order)[CAutoTradeStop::GOODS], std::uint32_t lastKind)
{
    SBytes stop;
    for (std::uint8_t g : order)
        stop.U8(g);
    for (std::uint32_t g = 0; g < CAutoTradeStop::GOODS; ++g)
        stop.U32(g + 1 == CAutoTradeStop::GOODS ? lastKind : g % 3);
    for (std::uint32_t g = 0; g < CAutoTradeStop::GOODS; ++g)
        stop.S32(std::int32_t(g) * 100 - 50).U16(g).U16(0).S32(std::int32_t(g) * 120).U16(0x8000 + g).U16(0);
    return stop.H(STADT, 4).U8(1).U8(0);
}

constexpr std::uint8_t IN_ORDER[CAutoTradeStop::GOODS] = {19, 18, 17, 16, 15, 14, 13, 12, 11, 10,
                                                          9,  8,  7,  6,  5,  4,  3,  2,  1,  0};

// The same for the house and enterprise records.
template <class T>
struct TMemoryRecord {
    T object;
    void Read(CMemStream& s, std::uint32_t version) { object.MemoryRead(s, version); }
    void Write(CMemStream& s) const { object.MemoryWrite(s); }
};
using SHouseRecord = TMemoryRecord<CHouse>;
using SEnterprisesRecord = TMemoryRecord<CKontorGewerbe>;

// A house in use: its handle, owner office, completion time, place, kind (the in-use bit set)
// with its state, and the next house of its group.
SBytes HouseInUse(std::uint32_t inUseByte)
{
    return SBytes()
        .U8(inUseByte)
        .H(BUILDING, 12, 3)
        .H(OFFICE, 2)
        .U32(0x00012345)
        .U8(40)
        .U8(77)
        .U16(0x0205)
        .H(BUILDING, 13, 3);
}

// An office's enterprises: its town, the presence byte, two enterprises (town, workers, jobs,
// unfinished, kind, productivity, shortage, then 1 or 0 for another to follow), the free jobs,
// the workers and the player flag. `otherTown` gives the second enterprise a town of its own,
// `more` is the byte after the first one.
SBytes Enterprises(std::uint32_t present, std::uint32_t more = 1, bool otherTown = false)
{
    SBytes b;
    b.H(STADT, 6).U8(present);
    b.H(STADT, 6).U16(std::uint16_t(-4)).U16(120).U8(1).U8(3).U8(200).U8(0).U8(more);
    b.H(STADT, otherTown ? 7 : 6).U16(30).U16(60).U8(0).U8(9).U8(128).U8(1).U8(0);
    return b.U16(17).U16(160).U8(1);
}

// A record kept as its field list alone, wrapped for the helpers.
template <class T>
struct TFieldsRecord {
    T object;
    void Read(CMemStream& s, std::uint32_t version) { ReadFields(s, version, object); }
    void Write(CMemStream& s) const { WriteFields(s, object); }
};

}  // namespace

TEST(SavedRecordBytes, ShipRecordsOfEachShape)
{
    const struct {
        const char* label;
        SBytes bytes;
    } cases[] = {
        {"free slot: the flags byte alone", SBytes().U8(CSchiff::FLAG_BIT1)},
        {"in use without a type", SBytes().U8(CSchiff::FLAG_IN_USE).H(SHIP, 7, 5).U8(CSchiff::NO_TYPE)},
        {"a battle ship lying in a town", SBytes()
                                              .U8(CSchiff::FLAG_IN_USE | CSchiff::FLAG_BATTLE_SHIP)
                                              .H(SHIP, 7, 5)
                                              .U8(2)
                                              .H(TRADER, 4)
                                              .Empty(SHIP)
                                              .U32(0x00020003)
                                              .S32(1000)
                                              .S32(750)
                                              .S32(-3)
                                              .U32(SHIPSTATE_TOWN)
                                              .U8(12)
                                              .U8(20)
                                              .U8(8)},
    };
    for (const auto& c : cases) {
        SShipRecord record;
        ExpectKeepsBytes(record, c.bytes.b, c.label);
        ExpectShortRefused([] { return std::make_unique<SShipRecord>(); }, c.bytes.b, c.label);
    }
}

TEST(SavedRecordBytes, ShipRecordWithoutATypeReadsAsAnEmptyShip)
{
    SShipRecord full;
    const SBytes lying = SBytes()
                             .U8(CSchiff::FLAG_IN_USE)
                             .H(SHIP, 1)
                             .U8(3)
                             .H(TRADER, 2)
                             .H(SHIP, 9)
                             .U32(5)
                             .S32(900)
                             .S32(800)
                             .S32(700)
                             .U32(SHIPSTATE_ONSEA)
                             .U8(1)
                             .U8(2)
                             .U8(3);
    ExpectKeepsBytes(full, lying.b, "full");
    // The same record read again as one without a type forgets everything after the type.
    const SBytes bare = SBytes().U8(CSchiff::FLAG_IN_USE).H(SHIP, 1).U8(CSchiff::NO_TYPE);
    CMemStream in(bare.b.data(), std::uint32_t(bare.b.size()));
    full.ship.MemoryRead(in, VERSION);
    EXPECT_TRUE(full.ship.GetOwner().IsEmpty());
    EXPECT_EQ(full.ship.GetLocation(), CSchiff::NO_LOCATION);
    EXPECT_EQ(full.ship.GetHull(), 0);
    EXPECT_EQ(full.ship.GetGuns(), 0);
    EXPECT_EQ(full.ship.GetState(), SHIPSTATE_NONE);
}

TEST(SavedRecordBytes, BattleEntryAndFleetRecords)
{
    SBytes fleet = SBytes().H(CONVOY, 6, 2);
    for (std::uint32_t i = 0; i < CBattleFleet::SHIPS; ++i)
        i < 3 ? fleet.H(SHIP, 10 + i) : fleet.Empty(SHIP);
    for (std::uint32_t g = 0; g < CBattleFleet::GOODS; ++g)
        fleet.U16(g * 300 + 1);
    fleet.U16(40).U16(55).U8(2).U8(1).U8(1).S32(3100).U8(77).U8(1).U8(0).S32(-250);
    const SBytes ship = SBytes().H(SHIP, 3, 2).S32(640).U8(4).U8(0x81);
    const SBytes building = SBytes().H(BUILDING, 12, 3).U32(0x01000002).U8(17).U8(33).U8(5);
    const SBytes noFleet = SBytes().Empty(CONVOY);

    CBattleFleet f;
    ExpectKeepsBytes(f, fleet.b, "fleet");
    ExpectShortRefused([] { return std::make_unique<CBattleFleet>(); }, fleet.b, "fleet");
    CBattleFleet none;
    ExpectKeepsBytes(none, noFleet.b, "no fleet");
    CBattleShipEntry s;
    ExpectKeepsBytes(s, ship.b, "ship entry");
    ExpectShortRefused([] { return std::make_unique<CBattleShipEntry>(); }, ship.b, "ship entry");
    CBattleBuildingEntry b;
    ExpectKeepsBytes(b, building.b, "building entry");
    ExpectShortRefused([] { return std::make_unique<CBattleBuildingEntry>(); }, building.b, "building entry");
}

TEST(SavedRecordBytes, FleetWhoseConvoyHasNoSlotEndsAfterItsHandleWhateverItsType)
{
    // A town handle without a slot: the fleet is empty and nothing follows.
    const SBytes bytes = SBytes().Empty(STADT);
    CBattleFleet f;
    CMemStream in(bytes.b.data(), std::uint32_t(bytes.b.size()));
    f.Read(in, VERSION);
    EXPECT_EQ(in.GetPosition(), 4u);
    EXPECT_FALSE(f.IsUsed());
}

TEST(SavedRecordBytes, SmallBattleRecords)
{
    const struct {
        const char* label;
        std::uint8_t type;
        SBytes bytes;
    } cases[] = {
        {"choice", CBattle::CHOOSE,
         SBytes().H(TRADER, 1).H(TRADER, 2).H(CONVOY, 3).H(CONVOY, 4).Empty(BATTLE).S32(17).U8(1)},
        {"island main", CBattle::ISLAND_MAIN, SBytes().H(ISLAND, 2).H(CONVOY, 5).H(TRADER, 1).S32(6)},
        {"military encounter", CBattle::MILITARY,
         SBytes().H(CONVOY, 1).H(CONVOY, 2).H(STADT, 3).H(TRADER, 4).H(BATTLE, 5).S32(9).U8(1)},
    };
    for (const auto& c : cases) {
        const auto make = [&] { return std::unique_ptr<CBattle>(CBaseElement::Factories()[c.type]()); };
        auto battle = make();
        ExpectKeepsBytes(*battle, c.bytes.b, c.label);
        ExpectShortRefused(make, c.bytes.b, c.label);
    }
}

TEST(SavedRecordBytes, CaptainTradeDestinationAndDistanceRecords)
{
    using SCaptain = TRecord<CCaptain>;
    using SDest = TRecord<CTradeDest>;
    using SDistances = TRecord<CDistanceMap>;
    SBytes dest = SBytes().H(STADT, 9, 3);
    for (std::uint32_t g = 0; g < CTradeDest::GOODS; ++g)
        dest.U16(std::uint16_t(std::int16_t(g * 7) - 60));
    dest.U8(4);
    const struct {
        const char* label;
        std::function<std::unique_ptr<SCaptain>()> captain;
        std::function<std::unique_ptr<SDest>()> dest;
        std::function<std::unique_ptr<SDistances>()> distances;
        SBytes bytes;
    } cases[] = {
        {"free captain slot", [] { return std::make_unique<SCaptain>(); }, nullptr, nullptr,
         SBytes().H(CAPTAIN, 5, 2).U8(0)},
        {"captain in use", [] { return std::make_unique<SCaptain>(); }, nullptr, nullptr,
         SBytes()
             .H(CAPTAIN, 5, 2)
             .U8(1)
             .H(CONVOY, 11)
             .Empty(CNPCHandle::TYPE_ID)
             .U8(4)
             .U8(2)
             .U8(CCaptain::CAPTIVE_BIT | 3)
             .U8(17)
             .U8(29)
             .U8(2)
             .U32(0x12345678)
             .S32(-5)
             .S32(70000)
             .S32(12)
             .U16(0x8001)},
        {"trade destination", nullptr, [] { return std::make_unique<SDest>(); }, nullptr, dest},
        {"no distance table", nullptr, nullptr, [] { return std::make_unique<SDistances>(); }, SBytes().U8(0).U8('{')},
        {"two towns' distances", nullptr, nullptr, [] { return std::make_unique<SDistances>(); },
         SBytes().U8(2).U16(0).U16(410).U16(395).U16(0).U8('{')},
    };
    for (const auto& c : cases) {
        if (c.captain) {
            ExpectKeepsBytes(*c.captain(), c.bytes.b, c.label);
            ExpectShortRefused(c.captain, c.bytes.b, c.label);
        } else if (c.dest) {
            ExpectKeepsBytes(*c.dest(), c.bytes.b, c.label);
            ExpectShortRefused(c.dest, c.bytes.b, c.label);
        } else {
            ExpectKeepsBytes(*c.distances(), c.bytes.b, c.label);
            ExpectShortRefused(c.distances, c.bytes.b, c.label);
        }
    }
}

TEST(SavedRecordBytes, HouseAndEnterpriseRecords)
{
    const struct {
        const char* label;
        SBytes bytes;
        bool enterprises;
    } cases[] = {
        {"a free house slot: the in-use byte and the handle", SBytes().U8(0).H(BUILDING, 12, 3), false},
        {"a house in use", HouseInUse(1), false},
        {"an office without enterprises", SBytes().H(STADT, 6).U8(0).U16(5).U16(0).U8(0), true},
        {"an office with two enterprises", Enterprises(1), true},
    };
    for (const auto& c : cases) {
        if (c.enterprises) {
            SEnterprisesRecord record;
            ExpectKeepsBytes(record, c.bytes.b, c.label);
            ExpectShortRefused([] { return std::make_unique<SEnterprisesRecord>(); }, c.bytes.b, c.label);
        } else {
            SHouseRecord record;
            ExpectKeepsBytes(record, c.bytes.b, c.label);
            ExpectShortRefused([] { return std::make_unique<SHouseRecord>(); }, c.bytes.b, c.label);
        }
    }
}

TEST(SavedRecordBytes, CaptainInUseByteAboveOneAndDistancesWithoutTheirEndAreRefused)
{
    const auto captain = [] { return std::make_unique<TRecord<CCaptain>>(); };
    const auto distances = [] { return std::make_unique<TRecord<CDistanceMap>>(); };
    EXPECT_EQ(RefusalOf(captain, SBytes().H(CAPTAIN, 1).U8(2)), (SLoadRefusal{CCaptain::MODULE, CCaptain::BAD_IN_USE}));
    EXPECT_EQ(RefusalOf(distances, SBytes().U8(1).U16(0).U8('}')),
              (SLoadRefusal{CDistanceMap::MODULE, CDistanceMap::BAD_MARKER}));
}

TEST(SavedRecordBytes, TradeRouteStopAndRouteRecords)
{
    using SStop = TRecord<CAutoTradeStop>;
    using SRoute = TRecord<CAutoTradeRoute, CConvoyHandle>;
    const SBytes stop = StopBytes(IN_ORDER, CAutoTradeStop::KIND_MANUAL);
    // The stops part: count, room, goods mask, current stop, the stops; then the route's own.
    SBytes route = SBytes().U8(1).U8(3).U32(0xabcde).U8(0).Add(stop);
    route.H(CONVOY, 6).U8(1).U32(CAutoTradeRoute::OFF);
    for (std::int32_t i = 0; i < CAutoTradeRoute::STATS * 2; ++i)
        route.S32(i * 1000 - 3);
    route.U16(77).U16(400).H(STADT, 2).Empty(STADT).U8(3).U8(1).U32(99000).U8(0).U8(1);
    for (std::int32_t i = 0; i < 8; ++i)
        route.S32(-i * 11);
    route.U8(2).S32(5000).S32(-1).S32(250).S32(0);
    const SBytes noStops = SBytes().U8(0).U8(0).U32(0xfffff).U8(CAutoTradeRoute::NO_STOP);

    const auto makeStop = [] { return std::make_unique<SStop>(); };
    const auto makeRoute = [] { return std::make_unique<SRoute>(CConvoyHandle()); };
    ExpectKeepsBytes(*makeStop(), stop.b, "stop");
    ExpectShortRefused(makeStop, stop.b, "stop");
    ExpectKeepsBytes(*makeRoute(), route.b, "route");
    ExpectShortRefused(makeRoute, route.b, "route");
    SBytes tight = route;
    tight.b[1] = 1;  // as many stops as room
    ExpectKeepsBytes(*makeRoute(), tight.b, "route without room to spare");
    // The stops part alone, as route files hold it.
    CAutoTradeRoute bare{CConvoyHandle()};
    CMemStream in(noStops.b.data(), std::uint32_t(noStops.b.size()));
    bare.ReadStops(in, VERSION);
    EXPECT_EQ(in.GetPosition(), noStops.b.size());
    std::vector<std::uint8_t> out(noStops.b.size());
    CMemStream again(out.data(), std::uint32_t(out.size()));
    bare.WriteStops(again);
    EXPECT_EQ(out, noStops.b);
}

TEST(SavedRecordBytes, TradeRouteStopsBreakingTheirLimitsAreRefused)
{
    const auto stop = [] { return std::make_unique<TRecord<CAutoTradeStop>>(); };
    const auto route = [] { return std::make_unique<TRecord<CAutoTradeRoute, CConvoyHandle>>(CConvoyHandle()); };
    std::uint8_t twice[CAutoTradeStop::GOODS];
    std::copy(std::begin(IN_ORDER), std::end(IN_ORDER), twice);
    twice[7] = twice[3];
    std::uint8_t beyond[CAutoTradeStop::GOODS];
    std::copy(std::begin(IN_ORDER), std::end(IN_ORDER), beyond);
    beyond[0] = CAutoTradeStop::GOODS;
    const SBytes good = StopBytes(IN_ORDER, CAutoTradeStop::KIND_MANUAL);
    const SLoadRefusal badOrder{"autotrade", 20}, badKind{"autotrade", 21}, noRoom{"autotrade", 22};
    const struct {
        const char* label;
        bool isRoute;
        SBytes bytes;
        SLoadRefusal refusal;
    } cases[] = {
        {"a good twice in the order", false, StopBytes(twice, 0), badOrder},
        {"a good past the last in the order", false, StopBytes(beyond, 0), badOrder},
        {"a kind past manual", false, StopBytes(IN_ORDER, CAutoTradeStop::KIND_MANUAL + 1), badKind},
        {"the highest kind", false, good, {}},
        {"more stops than room", true, SBytes().U8(1).U8(0).U32(0).U8(0).Add(good), noRoom},
    };
    for (const auto& c : cases) {
        // A route read stops at its stops part: only the refusals matter here.
        const SLoadRefusal got = c.isRoute ? RefusalOf(route, c.bytes) : RefusalOf(stop, c.bytes);
        EXPECT_EQ(got, c.refusal) << c.label;
    }
}

// Each check of the house and enterprise readers refuses a record that breaks it alone; the
// byte one below passes (the in-use byte 1, the presence byte 1, the follow byte 1 and 0 are
// the accepted records above).
TEST(SavedRecordBytes, HouseAndEnterpriseRefusals)
{
    const struct {
        const char* label;
        SBytes bytes;
        bool enterprises;
        SLoadRefusal refusal;
    } cases[] = {
        {"house in-use byte 2", HouseInUse(2), false, {CHouse::MODULE, 135}},
        {"house in-use byte 255", HouseInUse(255), false, {CHouse::MODULE, 135}},
        {"enterprise presence byte 2", Enterprises(2), true, {CKontorGewerbe::MODULE, 61}},
        {"an enterprise of another town", Enterprises(1, 1, true), true, {CGewerbe::MODULE, 86}},
        {"follow byte 2", Enterprises(1, 2), true, {CGewerbe::MODULE, 123}},
    };
    for (const auto& c : cases) {
        CMemStream in(c.bytes.b.data(), std::uint32_t(c.bytes.b.size()));
        if (c.enterprises) {
            CKontorGewerbe record;
            EXPECT_EQ(LoadRefusal([&] { record.MemoryRead(in, VERSION); }), c.refusal) << c.label;
            // The nodes read before the refusal are gone with it.
            EXPECT_EQ(record.GetFirst(), nullptr) << c.label;
        } else {
            CHouse record;
            EXPECT_EQ(LoadRefusal([&] { record.MemoryRead(in, VERSION); }), c.refusal) << c.label;
        }
    }
}

// The game's globals (the savegame's last block), a town's funds and the treasure counters after
// the sea markers: each a run of plain values in a fixed order.
TEST(SavedRecordBytes, GlobalsTownFundsAndTreasureCounters)
{
    // The flags, then the three values that only travel with the savegame.
    const SBytes globals = SBytes().U32(0x2b).U32(7).U32(0x80000000u).U32(0xffffffffu);
    TFieldsRecord<CGameGlobals> g;
    ExpectKeepsBytes(g, globals.b, "globals");
    EXPECT_EQ(g.object.flags, 0x2bu);
    EXPECT_EQ(g.object.values[0], 7u);
    EXPECT_EQ(g.object.values[2], 0xffffffffu);
    ExpectShortRefused([] { return std::make_unique<TFieldsRecord<CGameGlobals>>(); }, globals.b, "globals");

    // The welfare fund, the donations, the reserve, the tower money and the last tower's time.
    const SBytes funds = SBytes().U32(1000).U32(2).U32(3).U32(50000).U32(0x12345678);
    TFieldsRecord<CTownFunds> f;
    ExpectKeepsBytes(f, funds.b, "funds");
    EXPECT_EQ(f.object.fund, 1000u);
    EXPECT_EQ(f.object.donations, 2u);
    EXPECT_EQ(f.object.reserve, 3u);
    EXPECT_EQ(f.object.towerFunds, 50000u);
    EXPECT_EQ(f.object.lastTowerTime, 0x12345678u);
    ExpectShortRefused([] { return std::make_unique<TFieldsRecord<CTownFunds>>(); }, funds.b, "funds");

    // The mask of artifact positions in use, then the current special position.
    const SBytes treasure = SBytes().U32(0x001fffff).U16(118);
    TFieldsRecord<STreasureState> t;
    ExpectKeepsBytes(t, treasure.b, "treasure");
    EXPECT_EQ(t.object.artifactPosMask, 0x001fffffu);
    EXPECT_EQ(t.object.currentSpecialPos, 118u);
    ExpectShortRefused([] { return std::make_unique<TFieldsRecord<STreasureState>>(); }, treasure.b, "treasure");
}
