// The battles' records in the savegame: every kind reads back what it wrote, a game saved in the
// middle of a battle loads and saves again to the same bytes, and damaged records are refused.
#include "SeaBattle/CCannonContainer.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CAutoBattle.h"
#include "Simulation/Battles/CBattleBuildingEntry.h"
#include "Simulation/Battles/CBattleShipEntry.h"
#include "Simulation/Battles/CChooseBattle.h"
#include "Simulation/Battles/CIslandMainBattle.h"
#include "Simulation/Battles/CMilitaryEncounter.h"
#include "Simulation/Battles/COceanBattle.h"
#include "support/BattleWorld.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <functional>

using namespace NBattleWorld;

namespace {

std::vector<std::uint8_t> WriteTwoPass(const std::function<void(CMemStream&)>& write)
{
    CMemStream measure;
    write(measure);
    std::vector<std::uint8_t> bytes(measure.GetPosition());
    CMemStream out(bytes.data(), std::uint32_t(bytes.size()));
    write(out);
    return bytes;
}

std::vector<std::uint8_t> SaveBattles()
{
    return WriteTwoPass([](CMemStream& s) { g_Battles.Write(s); });
}

std::vector<std::uint8_t> SaveGame()
{
    return WriteTwoPass([](CMemStream& s) { g_GameFlow.WriteGame(s); });
}

// The bytes with the running part of an empty sea battle taken out before end, where it ends.
std::vector<std::uint8_t> WithoutRunningPart(std::vector<std::uint8_t> bytes, std::size_t end)
{
    bytes.erase(bytes.begin() + std::ptrdiff_t(end - CSeaBattle::RUNNING_BYTES), bytes.begin() + std::ptrdiff_t(end));
    return bytes;
}

struct BattleRecords : ::testing::Test, CWorld {
    void SetUp() override { CWorld::SetUp(); }
    void TearDown() override { CWorld::TearDown(); }
};

}  // namespace

TEST_F(BattleRecords, EveryKindIsRegisteredAndReadsBackWhatItWrote)
{
    for (std::uint8_t type = 0; type < CBaseElement::TYPE_COUNT; ++type) {
        ASSERT_NE(CBaseElement::Factories()[type], nullptr) << int(type);
        CBattle* empty = CBaseElement::Factories()[type]();
        EXPECT_EQ(empty->GetType(), type);
        EXPECT_TRUE(empty->GetHandle().IsEmpty());
        delete empty;
    }
    MakeOneOfEach();
    std::vector<std::uint8_t> kinds;
    for (const CBattle* b = g_Battles.First(); b != nullptr; b = g_Battles.Next(b->GetHandle()))
        kinds.push_back(b->GetType());
    EXPECT_EQ(kinds, (std::vector<std::uint8_t>{CBattle::DUEL, CBattle::ISLAND, CBattle::HARBOUR, CBattle::COAST,
                                                CBattle::ISLAND_MAIN, CBattle::OCEAN, CBattle::CHOOSE,
                                                CBattle::MILITARY, CBattle::AUTO, CBattle::LAND}));

    const std::vector<std::uint8_t> first = SaveBattles();
    CMemStream in(first.data(), std::uint32_t(first.size()));
    g_Battles.Read(in, CGameFlow::SAVE_VERSION);
    EXPECT_EQ(in.GetPosition(), first.size());
    EXPECT_EQ(SaveBattles(), first);
}

TEST_F(BattleRecords, SavegameWithEveryKindLoads)
{
    MakeOneOfEach();
    std::vector<std::uint8_t> packed;
    ASSERT_TRUE(g_GameFlow.PackGame(packed));
    g_Battles.Clear();
    ASSERT_TRUE(g_GameFlow.LoadGameFromBytes(packed.data(), packed.size()));
    int count = 0;
    for (const CBattle* b = g_Battles.First(); b != nullptr; b = g_Battles.Next(b->GetHandle()))
        ++count;
    EXPECT_EQ(count, 10);
    // The loaded game saves to the bytes it was read from.
    const std::vector<std::uint8_t> first = SaveGame();
    CMemStream in(first.data(), std::uint32_t(first.size()));
    g_GameFlow.ReadGame(in);
    EXPECT_EQ(SaveGame(), first);
}

TEST_F(BattleRecords, GameSavedDuringABattleThatAllowsItLoadsAndSavesAgainIdentically)
{
    const CConvoyHandle a = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 2, 2)->GetHandle();
    const CConvoyHandle b = AtSea(trader, CONVOY_AI_TRADER, 3, 1)->GetHandle();
    const CBattleHandle battle = NewAutoBattle(a, b, CBattleHandle());
    CKonvoi* military = CConvoyCreate::NewKonvoiMilitary(town);
    Arm(*military, 1);
    CKonvoi* docked = AtSea(player, CONVOY_PLAYER, 1, 0);
    docked->SetTown(town);
    NewMilitaryEncounter(docked->GetHandle());
    const CBattleHandle encounter = g_Battles.First()->GetHandle();
    RunUntilQuestion(CMilitaryEncounter::QUESTION_ENCOUNTER, 5);
    GetQuestionStore().OnJa();  // evade: the encounter watches its automatic battle
    for (int i = 0; i < 5; ++i)
        g_GameFlow.Tick(true);
    ASSERT_NE(g_Battles.GetBattle(battle), nullptr);
    ASSERT_EQ(static_cast<const CMilitaryEncounter*>(g_Battles.GetBattle(encounter))->GetState(),
              6);  // sails damaged, waiting
    ASSERT_TRUE(g_Welt.IsSavingAllowed());

    const std::vector<std::uint8_t> first = SaveGame();
    CMemStream in(first.data(), std::uint32_t(first.size()));
    g_GameFlow.ReadGame(in);
    EXPECT_EQ(SaveGame(), first);

    // The loaded battles go on to their end (the player's report answered when it comes).
    const auto* loaded = static_cast<const CAutoBattle*>(g_Battles.GetAutoBattle(battle));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->IsShown());
    for (int i = 0; i < 5000 && g_Battles.First() != nullptr; ++i) {
        g_GameFlow.Tick(true);
        if (GetQuestionStore().Head() != nullptr)
            GetQuestionStore().OnJa();
    }
    EXPECT_EQ(g_Battles.First(), nullptr);
}

TEST_F(BattleRecords, BattlesThatForbidSavingSayWhen)
{
    CKonvoi* military = CConvoyCreate::NewKonvoiMilitary(town);
    Arm(*military, 1);
    CKonvoi* docked = AtSea(player, CONVOY_PLAYER, 1, 0);
    docked->SetTown(town);
    NewMilitaryEncounter(docked->GetHandle());
    EXPECT_TRUE(g_Welt.IsSavingAllowed());
    g_GameFlow.Tick(true);
    g_GameFlow.Tick(true);  // question 10 waits
    EXPECT_FALSE(g_Welt.IsSavingAllowed());
}

TEST_F(BattleRecords, DamagedRecordsAreRefused)
{
    MakeOneOfEach();
    const std::vector<std::uint8_t> good = SaveBattles();
    // Every cut short of the whole block fails: at the read past the end, or where a gun deck
    // sees too few bytes left for its cannons.
    const SLoadRefusal deckCut{CCannonContainer::DECK_MODULE, BAD_COUNT};
    for (std::size_t n = 0; n < good.size(); ++n) {
        CMemStream in(good.data(), std::uint32_t(n));
        const SLoadRefusal refusal = LoadRefusal([&] { g_Battles.Read(in, CGameFlow::SAVE_VERSION); });
        EXPECT_TRUE(refusal == ShortStreamRefusal() || refusal == deckCut) << n << " " << refusal;
    }
}

namespace {

// The block of one battle: header, link words, the battle's record and the end marker.
struct SOneBattle {
    std::vector<std::uint8_t> bytes;
    std::size_t record = 0;  // where the kind's own record begins
};

SOneBattle OneBattleBlock()
{
    SOneBattle one;
    one.bytes = SaveBattles();
    const std::uint16_t capacity = std::uint16_t(one.bytes[0] | one.bytes[1] << 8);
    one.record = 8 + 4u * capacity + 1 + 1 + 4;
    return one;
}

void PutS32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(std::uint32_t(v) >> (8 * i));
}

std::int32_t ReadLine(const std::vector<std::uint8_t>& b, std::uint32_t version)
{
    CMemStream in(b.data(), std::uint32_t(b.size()));
    try {
        g_Battles.Read(in, version);
    } catch (const CLoadExeption& e) {
        return e.GetLine();
    }
    return -1;
}

}  // namespace

TEST_F(BattleRecords, StatesOutsideAKindsRangeAreRefused)
{
    struct SCase {
        const char* label;
        std::function<void()> make;
        std::size_t stateAt;  // offset of the state in the kind's record
        std::int32_t last;  // the highest state of the kind
        std::int32_t line;  // the refusal's line
    };
    const CMapObject probe;
    const std::size_t mapPart = WriteTwoPass([&](CMemStream& s) { probe.Write(s); }).size();
    const SCase cases[] = {
        {"military", [&] { g_Battles.Add(CBaseElement::Factories()[CBattle::MILITARY]()); }, 20, 9,
         CMilitaryEncounter::BAD_STATE},
        {"island main", [&] { g_Battles.Add(CBaseElement::Factories()[CBattle::ISLAND_MAIN]()); }, 12, 6,
         CIslandMainBattle::BAD_STATE},
        {"automatic", [&] { g_Battles.Add(CBaseElement::Factories()[CBattle::AUTO]()); }, mapPart + 24, 8,
         CAutoBattle::BAD_STATE},
    };
    for (const SCase& c : cases) {
        g_Battles.Clear();
        c.make();
        SOneBattle one = OneBattleBlock();
        for (const std::int32_t state : {c.last, c.last + 1, -1}) {
            PutS32(one.bytes, one.record + c.stateAt, state);
            EXPECT_EQ(ReadLine(one.bytes, CGameFlow::SAVE_VERSION), state == c.last ? -1 : c.line)
                << c.label << " " << state;
        }
    }
}

TEST_F(BattleRecords, OceanBattleRecordChecks)
{
    g_Battles.Add(CBaseElement::Factories()[CBattle::OCEAN]());
    SOneBattle one = OneBattleBlock();
    // Seven handles and twenty sunk ships, then the sea battle: its coast presence follows the
    // cursors, its slot presences follow the balls and rocks.
    const std::size_t sea = one.record + 27 * 4;
    const std::size_t slots = sea + 60 + 1 + 2 + 1 + 64 + 1;
    // A coast holder marked present without its pool (no end mark), more balls than the record
    // holds, a ship in slot 3 after empty slots and a presence other than none or one are damage.
    const struct {
        const char* label;
        std::size_t at;
        std::uint8_t value;
        std::int32_t line;
    } fields[] = {
        {"coast holder", sea + 60, 1, CCoastLine::BAD_END},
        {"balls, high byte", sea + 62, 1, BAD_COUNT},
        {"combatant after a gap", slots + 3, 1, CSeaBattle::BAD_PRESENCE},
        {"presence", slots + 3, 2, CSeaBattle::BAD_PRESENCE},
        {"presence", slots + 3, 255, CSeaBattle::BAD_PRESENCE},
    };
    EXPECT_EQ(ReadLine(one.bytes, CGameFlow::SAVE_VERSION), -1);
    for (const auto& f : fields) {
        std::vector<std::uint8_t> b = one.bytes;
        ASSERT_EQ(b[f.at], 0) << f.label;
        b[f.at] = f.value;
        EXPECT_EQ(ReadLine(b, CGameFlow::SAVE_VERSION), f.line) << f.label << " " << int(f.value);
    }
    // After the sea battle (with its winner byte and its running part) and three empty
    // snapshots: state, guns, count.
    const std::size_t state = slots + 15 + 16 + 4 + CSeaBattle::RUNNING_BYTES + 3 * 4;
    std::vector<std::uint8_t> b = one.bytes;
    PutS32(b, state, 16);
    EXPECT_EQ(ReadLine(b, CGameFlow::SAVE_VERSION), -1);
    PutS32(b, state, 17);
    EXPECT_EQ(ReadLine(b, CGameFlow::SAVE_VERSION), COceanBattle::BAD_STATE);
    PutS32(b, state, 16);
    // Before 1084 a state above 10 is one lower: 16 then reads as 17. Such a save holds no
    // running part of the sea battle.
    std::vector<std::uint8_t> older = WithoutRunningPart(b, state - 3 * 4);
    EXPECT_EQ(ReadLine(older, 1083), COceanBattle::BAD_STATE);
    b[state + 6] = 20;
    EXPECT_EQ(ReadLine(b, CGameFlow::SAVE_VERSION), -1);
    b[state + 6] = 21;
    EXPECT_EQ(ReadLine(b, CGameFlow::SAVE_VERSION), COceanBattle::BAD_ENTRY_COUNT);
}

TEST_F(BattleRecords, OceanBattleOfAnOlderSaveGoesOnInItsNextState)
{
    g_Battles.Add(CBaseElement::Factories()[CBattle::OCEAN]());
    SOneBattle one = OneBattleBlock();
    const std::size_t slots = one.record + 27 * 4 + 60 + 1 + 2 + 1 + 64 + 1;
    // A save of 1083 holds no running part of the sea battle.
    std::vector<std::uint8_t> older = WithoutRunningPart(one.bytes, slots + 15 + 16 + 4 + CSeaBattle::RUNNING_BYTES);
    const std::size_t state = slots + 15 + 16 + 4 + 3 * 4;
    PutS32(older, state, 12);
    ASSERT_EQ(ReadLine(older, 1083), -1);
    EXPECT_EQ(static_cast<const COceanBattle*>(g_Battles.First())->GetState(), 13);
}

TEST_F(BattleRecords, AutomaticBattleSnapshotPresenceOfOlderSaves)
{
    const CConvoyHandle a = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 1, 1)->GetHandle();
    const CConvoyHandle b = AtSea(trader, CONVOY_AI_TRADER, 1, 1)->GetHandle();
    NewAutoBattle(a, b, CBattleHandle());
    SOneBattle one = OneBattleBlock();
    // A save of 1061 holds a presence byte in place of the two snapshots written now.
    const CMapObject probe;
    const std::size_t mapPart = WriteTwoPass([&](CMemStream& s) { probe.Write(s); }).size();
    const std::size_t closed = one.record + mapPart + 24 + 4 + 15 + 2 + 1;
    const std::size_t snapshotBytes = 4 + 98;
    std::vector<std::uint8_t> old(one.bytes.begin(),
                                  one.bytes.begin() + std::ptrdiff_t(closed + 4));  // the third, empty
    const std::size_t presenceAt = old.size();
    old.push_back(1);
    old.insert(old.end(), one.bytes.begin() + std::ptrdiff_t(closed + 4 + snapshotBytes), one.bytes.end());
    EXPECT_EQ(ReadLine(old, 1061), -1);
    old[presenceAt] = 0;  // both taken anew: the B snapshot's bytes are left over
    EXPECT_NE(ReadLine(old, 1061), -1);
    old[presenceAt] = 2;
    EXPECT_EQ(ReadLine(old, 1061), CAutoBattle::BAD_SNAPSHOT_PRESENCE);
}

TEST(BattleEntries, ShipAndBuildingEntries)
{
    CBattleShipEntry entry;
    EXPECT_FALSE(entry.Set(CSchiffHandle(), 0));
    EXPECT_TRUE(entry.ship.IsEmpty());
    EXPECT_EQ(entry.DamageValue(), 0);  // an inactive entry counts no damage

    CBattleBuildingEntry tower;
    EXPECT_FALSE(
        tower.Set(CGebaeudeHandle(CObjectHandle::Make(0, 14, 1).GetValue()), 0, 0xc8, 0, 0));  // not a defence kind
    EXPECT_TRUE(tower.Set(CGebaeudeHandle(CObjectHandle::Make(0, 14, 1).GetValue()), 0x10001, 0xd7, 0, 0));
    EXPECT_FLOAT_EQ(tower.GetX(), 17.0f);
    EXPECT_FLOAT_EQ(tower.GetY(), float((2373 + 2.1) * 1.6190476));
    tower.row = 1;
    EXPECT_FLOAT_EQ(tower.GetX(), 34.0f);
    EXPECT_EQ(tower.slot, CBattleBuildingEntry::NO_SLOT);
}

TEST_F(BattleRecords, ShipEntriesAndTheirDamage)
{
    CKonvoi* k = AtSea(player, CONVOY_PLAYER, 1, 1);
    CKonvoi* other = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 1, 0);
    CBattleShipEntry first, second;
    EXPECT_TRUE(first.Set(k->Ships[0], 1));
    EXPECT_EQ(first.flags, CBattleShipEntry::BATTLE_SHIP | CBattleShipEntry::DEFENDER | CBattleShipEntry::PLAYER);
    EXPECT_FALSE(first.Set(other->Ships[0], 0));  // an entry that holds a ship keeps it
    EXPECT_EQ(first.ship, k->Ships[0]);
    EXPECT_FALSE(second.Set(other->Ships[0], 0));  // no battle ship
    first.SetSlot(3);
    EXPECT_EQ(first.flags & CBattleShipEntry::ACTIVE, 0);  // the player's own ship waits for him
    second.SetSlot(4);
    EXPECT_NE(second.flags & CBattleShipEntry::ACTIVE, 0);

    CSchiff* s = other->Ships[0].Resolve();
    const std::int32_t max = s->GetMaxHull();
    s->SetHull(max / 2);
    const std::int32_t worth = CBattleConst::Type(s->GetShipType()).wert;
    EXPECT_EQ(second.DamageValue(), worth * 2 * ((second.startHull - max / 2) / 256) / (max / 256));
    std::int32_t lost = 0, total = 0;
    s->SetHull(second.startHull + 512);  // repaired above its start: a negative loss
    second.AddDamage(lost, total);
    EXPECT_EQ(lost, -512);
    EXPECT_EQ(total, max);
}
