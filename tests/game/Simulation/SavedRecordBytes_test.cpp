// Records of earlier savegames keep their bytes: each record below is laid out as the game has
// always written it, and reads back and writes again to exactly those bytes.
#include "Simulation/Battles/CBaseElement.h"
#include "Simulation/Battles/CBattle.h"
#include "Simulation/Battles/CBattleBuildingEntry.h"
#include "Simulation/Battles/CBattleFleet.h"
#include "Simulation/Battles/CBattleShipEntry.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontorGewerbe.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CHouse.h"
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
    // A handle: serial, type and slot.
    SBytes& H(std::uint32_t type, std::uint32_t slot, std::uint32_t serial = 1)
    {
        return U32((serial << 21) | (type << 16) | slot);
    }
    SBytes& Empty(std::uint32_t type) { return H(type, 0xffff, 0); }
};

constexpr std::uint32_t STADT = 1, CONVOY = 2, SHIP = 3, ISLAND = 7, TRADER = 9, OFFICE = 10, BATTLE = 13,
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
