/*
 * Puts convoys directly into a small test world, runs one decision or one tick on them and checks
 * what changed. The Encounters fixture supplies demo towns, a clock set to 1000 and fight creators
 * that only write down who met whom, so a chase can be judged without a battle running. The sea
 * tests work through a convoy's Target, Flags, NextEncounterTick and way; the harbour tests
 * through TradePhase, WaitTicks and TypeData. Convoys end inside several of the calls, so a handle
 * is taken beforehand and resolved afterwards, since the pointer may no longer be valid.
 */
#include "OrvaneException.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CNames.h"
#include "Simulation/Convoys/CBattleStarter.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyEnlisted.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CTradeDest.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Templates/CMemStream.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "support/ConvoyWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using NConvoyWorld::CConvoyWorld;

namespace {

// The battles as these tests see them: every fight started is recorded, and both convoys join a
// battle of the array so that they leave the sea as a real fight would take them.
std::vector<std::pair<CConvoyHandle, CConvoyHandle>> g_fights;
std::vector<CConvoyHandle> g_coastAttacks;

// Keeps only the two handles, in the order the chase passes them: the hunter first, then its prey.
// Neither convoy is touched, so its target and position can still be checked after the fight was
// started.
void RecordFight(CConvoyHandle a, CConvoyHandle b, CBattleHandle)
{
    g_fights.emplace_back(a, b);
}

void RecordCoastAttack(CConvoyHandle convoy)
{
    g_coastAttacks.push_back(convoy);
}

// Every test of the document runs on this fixture. The creators and the two record vectors are
// global state, so SetUp and TearDown must bring both back to a known start for the next test.
struct Encounters : CConvoyWorld {
    void SetUp() override
    {
        CConvoyWorld::SetUp();
        AddDemoTowns(4);
        // The vectors live as long as the program, so entries of the previous test would otherwise
        // count as fights of this one.
        g_fights.clear();
        g_coastAttacks.clear();
        CBattleStarter::SCreators creators;
        creators.choose = RecordFight;
        creators.coast = RecordCoastAttack;
        CBattleStarter::SetCreators(creators);
        // With the clock at 1000, a NextEncounterTick of 0 lies in the past and GetTime() + 100 in
        // the future, which the scan tests use to switch a convoy between due and not due.
        g_Welt.SetTime(1000);
    }
    void TearDown() override
    {
        // The creators are static and outlast the test, so they are put back before the world they
        // work on is taken down.
        CBattleStarter::ResetCreators();
        CConvoyWorld::TearDown();
    }
    // A convoy of one ship at a sea position of the demo map (open water south of the towns).
    CKonvoi* AtSea(std::uint32_t type, MapPos p, std::uint8_t nation = 1)
    {
        // The convoy is created as a military one whatever type is asked for, with a single ship
        // of type 3 that has no trader as owner.
        CKonvoi* k = CConvoyCreate::NewKonvoiAtSea(p.x, p.y, CreateSchiff(towns[0], CHaendlerHandle(), 3),
                                                   CONVOY_MILITARY, nation);
        // Only the field is written. The trader marking that SetType maintains does not follow, so
        // tests that depend on IsMarkedTrader or on the chain past the traders call SetType
        // themselves afterwards.
        k->Type = type;
        return k;
    }
};

}  // namespace

// ChaseTarget compares squared distances: 8 * 8 = 64 still starts a fight while 9 * 9 = 81 does
// not, and 101 * 101 = 10201 keeps the chase while one more, 10202, ends it. Its result says
// whether the chase is still on, so it is true for a fight as well.
TEST_F(Encounters, AChaseFightsAt8UnitsAndEndsBeyond101)
{
    const MapPos p(2000, 1800);
    struct SCase {
        const char* label;
        std::int32_t dx, dy;
        bool fights, chases;
    } cases[] = {
        {"8 units apart: squared 64, they fight", 8, 0, true, true},
        {"9 units apart: the chase goes on", 9, 0, false, true},
        {"101 units apart: squared 10201, still chased", 101, 0, false, true},
        {"squared 10202: the chase ends", 101, 1, false, false},
    };
    for (const SCase& c : cases) {
        // The check below reads g_fights[0], which must be this case's fight and not one left from
        // the case before.
        g_fights.clear();
        CKonvoi* hunter = AtSea(CONVOY_MILITARY, p);
        CKonvoi* prey = AtSea(CONVOY_AI_TRADER, MapPos(p.x + c.dx, p.y + c.dy));
        hunter->Target = prey->GetHandle();
        const bool chasing = hunter->ChaseTarget();
        EXPECT_EQ(!g_fights.empty(), c.fights) << c.label;
        EXPECT_EQ(chasing, c.chases) << c.label;
        if (c.fights) {
            EXPECT_EQ(g_fights[0], std::make_pair(hunter->GetHandle(), prey->GetHandle())) << c.label;
        }
        // Giving up also empties the target; otherwise the hunter would go on naming a convoy it
        // no longer follows.
        if (!c.chases) {
            EXPECT_TRUE(hunter->Target.IsEmpty()) << c.label;
        }
        // Each case has its own pair, and both are removed here so that no convoy of one distance
        // is around when the next is tried.
        DestroyKonvoi(hunter->GetHandle());
        DestroyKonvoi(prey->GetHandle());
    }
}

// A true result of CanAttack does not have to mean an attack: here the pirate gets a way to flee
// by and a later encounter tick, and its target stays empty. The warship lies 40 units to the
// east, so the flight must end west of x = 2000.
TEST_F(Encounters, APirateMeetingAMilitaryConvoyFleesAndIsHuntedAfterwards)
{
    CKonvoi* pirate = AtSea(CONVOY_PIRATE, MapPos(2000, 1800), 4);
    CKonvoi* navy = AtSea(CONVOY_MILITARY, MapPos(2040, 1800));
    EXPECT_TRUE(pirate->CanAttack(*navy));
    // At the fixture's time of 1000 the next encounter is due at 1256, so the pirate does not
    // react to the next ship in every tick of its flight.
    EXPECT_EQ(pirate->NextEncounterTick, g_Welt.GetTime() + 256);
    EXPECT_NE(pirate->Flags & 0x8000000u, 0u);
    EXPECT_TRUE(pirate->Target.IsEmpty());
    ASSERT_NE(pirate->GetWay(), nullptr) << "it sails away";
    EXPECT_LT(pirate->GetWayEnd().x, 2000);
}

// The comparison is strict: against the pirate's 10 guns a convoy with 11 or 10 is left alone and
// one with 9 is attacked.
TEST_F(Encounters, APirateAttacksOnlyAPlayerConvoyWithFewerGuns)
{
    CKonvoi* pirate = AtSea(CONVOY_PIRATE, MapPos(2000, 1800), 4);
    CKonvoi* mine = AtSea(CONVOY_PLAYER, MapPos(2030, 1800), 5);
    mine->Owner = player.GetValue();
    pirate->BattleGuns = 10;
    // The 9 has to come last, because the target it leaves behind is checked after the loop.
    for (std::uint8_t guns : {11, 10, 9}) {
        mine->BattleGuns = guns;
        pirate->Target = CConvoyHandle();
        EXPECT_EQ(pirate->CanAttack(*mine), guns < 10) << int(guns) << " guns";
    }
    EXPECT_EQ(pirate->Target, mine->GetHandle());
    // The player's convoy still has the 9 guns that were just accepted, so the refusal can only
    // come from the pirate's type.
    pirate->Type = CONVOY_PIRATE_SPARING;
    pirate->Target = CConvoyHandle();
    EXPECT_FALSE(pirate->CanAttack(*mine)) << "a pirate that spares the player";
}

// The same pair, 60 and 30 units apart (squared 4500, well in reach), is scanned three times with
// one condition changed each time, so each result can be put down to that condition.
TEST_F(Encounters, AMilitaryConvoyScansForTradersOfNationsItFights)
{
    CKonvoi* navy = AtSea(CONVOY_MILITARY, MapPos(2000, 1800));
    CKonvoi* trader = AtSea(CONVOY_AI_TRADER, MapPos(2060, 1830), 0);
    // A seen convoy scans along all convoys. The trader would be passed over by an unseen one if
    // it were marked, so the test does not depend on that marking.
    navy->MarkVisible();
    navy->ScanForEncounters();
    EXPECT_TRUE(navy->Target.IsEmpty()) << "not hostile to nation 0";
    // Bit n of HostileMask stands for nation n, so 0x1 makes the warship hostile to nation 0, the
    // trader's.
    navy->HostileMask = 0x1;
    trader->Flags |= CONVOY_FLAG_PROTECTED;
    navy->ScanForEncounters();
    EXPECT_TRUE(navy->Target.IsEmpty()) << "a protected convoy is passed over";
    trader->Flags &= ~CONVOY_FLAG_PROTECTED;
    navy->ScanForEncounters();
    EXPECT_EQ(navy->Target, trader->GetHandle());
}

// The scan passes over the types AttackableTypes leaves out without asking CanAttack: for every
// pair of types and every state of the scanning convoy that decides it, a type left out is one
// CanAttack refuses, even where the other convoy would be an easy prey.
TEST_F(Encounters, TheTypesAScanPassesOverAreThoseItCannotAttack)
{
    CKonvoi* hunter = AtSea(CONVOY_MILITARY, MapPos(2000, 1800));
    CKonvoi* other = AtSea(CONVOY_AI_TRADER, MapPos(2030, 1800));
    other->Owner = player.GetValue();
    // Counts the pairs that AttackableTypes does list, so that the test can tell at its end that
    // the mask was not simply empty.
    int allowed = 0;
    // Unseen first, then seen (a convoy once marked stays seen here).
    for (int state = 0; state < 8; ++state) {
        if (state == 4)
            hunter->MarkVisible();
        for (std::uint32_t type = CONVOY_NONE; type <= CONVOY_SPLIT; ++type) {
            for (std::uint32_t otherType = CONVOY_NONE; otherType <= CONVOY_SPLIT; ++otherType) {
                // All fields that decide the meeting are written again for every pair, because
                // CanAttack may have changed the target, the flags or the encounter tick in the
                // round before.
                hunter->Type = type;
                hunter->NextEncounterTick = (state & 1) != 0 ? 0 : g_Welt.GetTime() + 100;
                hunter->Flags = (state & 2) != 0 ? CONVOY_FLAG_WELCOME : 0;
                hunter->HostileMask = 0xffff;
                hunter->BattleGuns = 50;
                hunter->Crew = 200;
                hunter->Speed = 1000;
                hunter->Target = CConvoyHandle();
                other->Type = otherType;
                other->Flags = 0;
                // No guns, no crew and no speed make the other convoy as weak as it can be, so a
                // refusal is not owed to its strength.
                other->BattleGuns = 0;
                other->Crew = 0;
                other->Speed = 0;
                other->NextEncounterTick = 0;
                // The shift binds tighter than the &, so this reads bit otherType of the mask.
                const bool listed = (hunter->AttackableTypes() >> otherType & 1) != 0;
                allowed += listed ? 1 : 0;
                // Only this direction is required. A listed type may still be refused by
                // CanAttack; an unlisted one that it would accept is a prey the scan would miss.
                if (!listed) {
                    EXPECT_FALSE(hunter->CanAttack(*other)) << type << " meets " << otherType << " in state " << state;
                    EXPECT_TRUE(hunter->Target.IsEmpty());
                    // The refusal must also leave no trace. Skipping the call is only equal to
                    // making it if CanAttack would not have moved the encounter tick or set a
                    // target.
                    EXPECT_EQ(hunter->NextEncounterTick, (state & 1) != 0 ? 0 : g_Welt.GetTime() + 100);
                }
            }
        }
    }
    // Guards the loop above: with a mask of 0 the inner checks would compare refusals only and say
    // nothing about the types that are let through.
    EXPECT_GT(allowed, 20);
    hunter->Type = CONVOY_MILITARY;
    // With a task set, every bit of the mask is on and the scan filters nothing by type
    // beforehand.
    hunter->Task = CKonvoi::TASK_ATTACK;
    EXPECT_EQ(hunter->AttackableTypes(), ~0u) << "a convoy on a task asks CanAttack of everyone";
}

// A warship out of the player's sight walks past the computer traders' convoys along the chain
// of the others. Every change of a convoy's type (each of the game's writers, and a load) keeps
// the convoy in that chain or out of it, so the lookout takes what a walk past all convoys takes:
// the left side's first, a trader never.
TEST_F(Encounters, AnUnseenWarshipsLookoutFindsEveryConvoyWhoseTypeChanged)
{
    const MapPos p(2000, 1800);
    // This warship is never marked visible, which is what sends its scan along the chain that
    // leaves the marked traders out.
    CKonvoi* navy = AtSea(CONVOY_MILITARY, p);
    navy->NextEncounterTick = 0;
    navy->BattleGuns = 50;
    navy->Crew = 200;
    navy->Speed = 1000;
    g_Traders.Get(player)->SetReputationRaw(navy->Nation, 0);
    // Traders on both sides, the nearest at the walk's first steps and one at the edge of the
    // encounter range (99 units away).
    std::vector<CKonvoi*> traders;
    // The position in this list is the index the cases use: 0 is 99 units to the left, 1 is 40 and
    // 2 is 5 to the left, 3 is 5 and 4 is 40 to the right.
    for (const std::int32_t dx : {-99, -40, -5, 5, 40})
        traders.push_back(AtSea(CONVOY_AI_TRADER, MapPos(p.x + dx, p.y)));
    const auto easyPrey = [](CKonvoi& k) {
        k.Speed = 0;
        k.Crew = 0;
        k.BattleGuns = 0;
        k.NextEncounterTick = 0;
    };
    // The convoy read back from the bytes of one of the type, and placed where it was.
    const auto reload = [](CKonvoi& k, std::uint32_t type) {
        // The model only supplies the bytes of a convoy of the wanted type at sea. The live convoy
        // k is then overwritten from them in place, so pointers to it, such as those in traders,
        // stay usable.
        CKonvoi model(k.GetHandle());
        model.SetType(type);
        model.State = SHIPSTATE_ONSEA;
        const auto bytes = WriteTwoPass([&](CMemStream& m) { model.MemoryWrite(m); });
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        // Must be read before MemoryRead, which replaces the position with the model's. The convoy
        // is then set back there and sorted into the map's object list, which the scan walks by x.
        const MapPos at = k.GetPosition();
        k.MemoryRead(in, CGameFlow::SAVE_VERSION);
        k.SetPos(at.x, at.y);
        k.InsertSorted(&CMapObjectList::Get());
    };
    for (CKonvoi* t : traders) {
        easyPrey(*t);
        // Not a repetition of AtSea, which wrote the field alone: this call is what marks the
        // convoy as a trader and takes it out of the chain.
        t->SetType(CONVOY_AI_TRADER);
    }
    navy->ScanForEncounters();
    EXPECT_TRUE(navy->Target.IsEmpty()) << "unseen, it takes no trader";
    // Each case changes one trader's type by a different writer. An empty back means that the
    // SetType after it is enough to make the convoy a trader again.
    struct SCase {
        const char* label;
        std::size_t trader;
        std::function<void(CKonvoi&)> change, back;
    } cases[] = {
        {"the player's, at the edge of the range", 0, [&](CKonvoi& k) { k.SetOwnerTrader(player); },
         [](CKonvoi& k) { k.LeaveOwner(); }},
        {"a mission's pirate", 1, [](CKonvoi& k) { k.SetMissionLink(CHaendlerHandle()); }, nullptr},
        {"a pirate, next on the left", 2, [](CKonvoi& k) { k.SetType(CONVOY_PIRATE); }, nullptr},
        {"a sparing pirate, next on the right", 3, [](CKonvoi& k) { k.AddToNationList(CONVOY_PIRATE_SPARING, 4); },
         nullptr},
        {"a pirate loaded", 4, [&](CKonvoi& k) { reload(k, CONVOY_PIRATE); },
         [&](CKonvoi& k) { reload(k, CONVOY_AI_TRADER); }},
    };
    for (const SCase& c : cases) {
        CKonvoi& k = *traders[c.trader];
        c.change(k);
        // Comes after the change, because loading replaces the convoy's fields and would undo an
        // earlier call.
        easyPrey(k);
        EXPECT_FALSE(k.IsMarkedTrader()) << c.label;
        // Emptied before each scan, so that a target found afterwards is this scan's and not one
        // kept from the case before.
        navy->Target = CConvoyHandle();
        navy->ScanForEncounters();
        EXPECT_EQ(navy->Target, k.GetHandle()) << c.label;
        // A trader's convoy again (by its own way back where there is one): passed over.
        if (c.back)
            c.back(k);
        // Runs after a back function as well, so every case ends with a marked trader and the next
        // one again has a single convoy to find.
        k.SetType(CONVOY_AI_TRADER);
        EXPECT_TRUE(k.IsMarkedTrader()) << c.label;
        navy->Target = CConvoyHandle();
        navy->ScanForEncounters();
        EXPECT_TRUE(navy->Target.IsEmpty()) << c.label;
    }
    // Two to take: the left side is walked first, though the right one is nearer.
    traders[1]->SetType(CONVOY_PIRATE);
    traders[3]->SetType(CONVOY_PIRATE);
    // The pirate 40 units to the left is taken before the one 5 units to the right: the order of
    // the walk decides, not the distance.
    navy->ScanForEncounters();
    EXPECT_EQ(navy->Target, traders[1]->GetHandle());
}

// The lookout takes a convoy in reach (squared distance below 100 * 100) of a type it attacks, at
// sea as the lookout is, that CanAttack accepts; the walk goes on past every one refused. The same
// along both chains (unseen, past the traders' convoys; seen, along all convoys), on both sides.
TEST_F(Encounters, TheLookoutTakesTheFirstConvoyInReachThatPassesEveryCheck)
{
    const MapPos p(2000, 1800);
    // Names the one reason for which a pirate that is otherwise in reach has to be refused; NONE
    // leaves only the distance to decide.
    enum ERefusal { NONE, TYPE, OTHER_ASHORE, SELF_ASHORE, PROTECTED };
    struct SCase {
        const char* label;
        std::int32_t dx, dy;
        ERefusal refusal;
        bool taken;
    } cases[] = {
        {"squared 9997 on the right: in reach", 99, 14, NONE, true},
        {"squared 9997 on the left: in reach", -99, -14, NONE, true},
        {"squared 9801, straight ahead in x", 99, 0, NONE, true},
        {"squared 9801, straight ahead in y", 0, 99, NONE, true},
        {"squared 10000 at the radius: out of reach", 60, 80, NONE, false},
        {"squared 10000 at the x border of the walk", -100, 0, NONE, false},
        {"squared 10001 within the x border", 100, 1, NONE, false},
        {"in reach, of a type not attacked", 30, 0, TYPE, false},
        {"in reach, the other not at sea", 30, 0, OTHER_ASHORE, false},
        {"in reach, the lookout not at sea", 30, 0, SELF_ASHORE, false},
        {"in reach, protected", 30, 0, PROTECTED, false},
    };
    // Both chains must give the same result, so every case is run once unseen and once seen.
    for (const bool seen : {false, true}) {
        for (const SCase& c : cases) {
            const std::string label = std::string(c.label) + (seen ? ", seen" : ", unseen");
            // New convoys are made for each case, since a scan leaves flags, targets and ticks
            // behind and a convoy once marked visible stays so.
            CKonvoi* navy = AtSea(CONVOY_MILITARY, p);
            navy->NextEncounterTick = 0;
            navy->BattleGuns = 50;
            navy->Crew = 200;
            navy->Speed = 1000;
            if (seen)
                navy->MarkVisible();
            // One refused nearer on the same side, and a trader beside it, each passed over.
            const std::int32_t side = c.dx < 0 ? -1 : 1;
            CKonvoi* nearer = AtSea(CONVOY_TRANSPORT, MapPos(p.x + side, p.y));
            CKonvoi* trader = AtSea(CONVOY_AI_TRADER, MapPos(p.x + 2 * side, p.y));
            // Marks the trader properly, so that the unseen walk leaves it out of its chain and
            // the seen walk meets and refuses it.
            trader->SetType(CONVOY_AI_TRADER);
            CKonvoi* pirate = AtSea(CONVOY_PIRATE, MapPos(p.x + c.dx, p.y + c.dy), 4);
            pirate->Speed = 0;
            // The pirate's refusal is set up last, by writing the fields directly, so that nothing
            // but the named condition differs from the accepted cases.
            if (c.refusal == TYPE)
                pirate->Type = CONVOY_TREASURE;
            if (c.refusal == OTHER_ASHORE)
                pirate->State = SHIPSTATE_TOWN;
            if (c.refusal == SELF_ASHORE)
                navy->State = SHIPSTATE_TOWN;
            if (c.refusal == PROTECTED)
                pirate->Flags |= CONVOY_FLAG_PROTECTED;
            navy->ScanForEncounters();
            EXPECT_EQ(navy->Target, c.taken ? pirate->GetHandle() : CConvoyHandle()) << label;
            // Being taken leaves a flag on the prey too; a refused convoy must not carry it.
            EXPECT_EQ((pirate->Flags & 0x4000000u) != 0, c.taken) << label << ": hunted";
            // The ashore cases wrote only the state, with no town behind it. Both convoys are put
            // back to sea, where they really are, before they are destroyed.
            navy->State = SHIPSTATE_ONSEA;
            pirate->State = SHIPSTATE_ONSEA;
            for (CKonvoi* k : {navy, nearer, trader, pirate})
                DestroyKonvoi(k->GetHandle());
        }
    }
}

// Arriving at the exit is the end of the convoy: its goods are added to its nation's exports of
// the year and it is destroyed within OnArrival. The 3 loaded of each good appear there as 3000,
// so the nation counts in units a thousand times smaller.
TEST_F(Encounters, ATransportAtTheMapExitDeliversItsExportsAndIsGone)
{
    CKonvoi* transport = AtSea(CONVOY_TRANSPORT, MapPos(4862, 2), 0);
    CConvoyGoods cargo(*transport);
    for (std::uint8_t g : {5, 6, 13, 14, 15, 7})
        cargo.AddGoods(g, 3);
    // Taken while the convoy exists; after OnArrival the pointer must not be used any more and
    // only the handle can tell that it is gone.
    const CConvoyHandle h = transport->GetHandle();
    transport->OnArrival();
    EXPECT_EQ(h.Resolve(), nullptr);
    const CNation& nation = *g_Welt.GetNation(0);
    for (unsigned i = 0; i < CNation::kExportGoods; ++i)
        EXPECT_EQ(nation.GetExportsYear(i), 3000u) << "export " << i;
}

// The exits are the top border at y = 0 from x = 2600 on, and the line x = 4862 down to y = 3000.
// Both ends are checked from either side, and (2600, 2) shows that being near the top border does
// not count.
TEST_F(Encounters, MapExitsAndEdgePoints)
{
    struct SExit {
        MapPos p;
        bool exit;
    } exits[] = {
        {{2600, 0}, true}, {{4862, 3000}, true}, {{2599, 0}, false}, {{4862, 3001}, false}, {{2600, 2}, false}};
    CKonvoi* k = AtSea(CONVOY_TRANSPORT, MapPos(4000, 100));
    for (const SExit& e : exits) {
        k->SetPos(e.p.x, e.p.y);
        EXPECT_EQ(k->IsAtMapExit(), e.exit) << e.p.x << "," << e.p.y;
    }
    // The points are checked against ranges, not exact values, so each start is tried 50 times.
    // The two stretches of the top border meet without a gap: 2600 to 3731 and 3732 to 4863, 1132
    // points each.
    for (int i = 0; i < 50; ++i) {
        const MapPos a = PickMapEdgePos(MapPos(1000, 1000));
        EXPECT_TRUE(a.y == 0 && a.x >= 2600 && a.x <= 3731);
        const MapPos b = PickMapEdgePos(MapPos(4000, 3000));
        EXPECT_TRUE(b.x == 4863 && b.y >= 1500 && b.y <= 2999);
        const MapPos c = PickMapEdgePos(MapPos(2300, 100));
        EXPECT_TRUE(c.y == 0 && c.x >= 3732 && c.x <= 4863);
        const MapPos d = PickMapEdgePos(MapPos(2300, 2500));
        EXPECT_TRUE(d.x == 4863 && d.y >= 0 && d.y <= 1299);
    }
}

// A weak warship is stopped by its check every 256 ticks and chooses its next move in the same
// tick: it heads for its base instead of lying still.
TEST_F(Encounters, AWeakWarshipStoppedByItsCheckSailsOnInTheSameTick)
{
    CKonvoi* navy = AtSea(CONVOY_MILITARY, MapPos(2000, 1800));
    // Being weak is what makes the check stop the voyage, so the test is void if a single ship
    // should count as strong.
    ASSERT_FALSE(CConvoyCrew(*navy).IsStrongMilitary()) << "one ship";
    ASSERT_TRUE(navy->StartVoyage(MapPos(2400, 1800)));
    // The old aim is kept because a way by itself proves nothing: a voyage that was never stopped
    // would have one too.
    const MapPos aim = navy->GetWayEnd();
    // The check falls on the tick whose low byte equals that of the convoy's handle, which spreads
    // the convoys over 256 ticks. From 1000, the mask gives 768, plus 256 is 1024; a handle ending
    // in 0x05 then gives 1029. The result is always later than the current time.
    const std::uint32_t now = (g_Welt.GetTime() & ~0xffu) + 0x100 + (navy->GetHandle().GetValue() & 0xff);
    g_Welt.SetTime(now);
    navy->TimeStepSea();
    ASSERT_NE(navy->GetWay(), nullptr) << "a new way";
    EXPECT_NE(navy->GetWayEnd(), aim);
}

TEST_F(Encounters, TheTickByState)
{
    // In town: a wait of 5 ticks, then the harbour tasks in the sixth.
    CKonvoi* trader = AddComputerTrader(towns[1]);
    trader->TradePhase = 0;
    // Each of the first five steps only uses up one waiting tick and leaves the phase alone. The
    // sixth finds 0, does the work of phase 0, moves on to phase 1 and sets a new wait of 16.
    trader->WaitTicks = 5;
    for (int i = 0; i < 5; ++i)
        trader->TimeStep();
    EXPECT_EQ(trader->TradePhase, 0);
    trader->TimeStep();
    EXPECT_EQ(trader->TradePhase, 1);
    EXPECT_EQ(trader->WaitTicks, 16u);

    // Morale at sea never falls below 0, in town never rises above 5.0.
    CKonvoi* sailor = AtSea(CONVOY_TRANSPORT, MapPos(2000, 1800), 0);
    // The value 4 is less than one tick at sea takes away, so the step would go below 0 if the
    // loss were not cut off there.
    sailor->Morale.Set(4);
    sailor->TimeStep();
    EXPECT_EQ(sailor->Morale.Get(), 0);
    trader->Morale.Set(CConvoyMorale::MAX);
    // A long wait keeps the trader from doing harbour work in this step, so that only the morale
    // is looked at.
    trader->WaitTicks = 100;
    trader->TimeStep();
    EXPECT_EQ(trader->Morale.Get(), CConvoyMorale::MAX);

    // A transport lying still at sea heads for the map exit.
    EXPECT_EQ(sailor->GetWayEnd(), MapPos(4862, 2));

    // A storm's touch leaves a mission convoy as it was.
    CKonvoi* mission = AtSea(CONVOY_MISSION, MapPos(2100, 1800));
    mission->LastStormTick = 7;
    mission->OnTouch(0, 100);
    EXPECT_EQ(mission->LastStormTick, 7u);

    // Delayed destruction waits for a tick in which the player does not see the convoy, and
    // never ends a convoy in battle.
    CKonvoi* seen = AtSea(CONVOY_TRANSPORT, MapPos(2200, 1800), 0);
    seen->Flags |= CONVOY_FLAG_DELAYED_DESTRUCTION;
    seen->MarkVisible();
    // The convoy is expected to vanish in a later step, so its fate is followed by handle from
    // here on.
    const CConvoyHandle seenHandle = seen->GetHandle();
    seen->TimeStep();
    ASSERT_NE(seenHandle.Resolve(), nullptr);
    CKonvoi* fighting = AtSea(CONVOY_TRANSPORT, MapPos(2300, 1800), 0);
    fighting->Flags |= CONVOY_FLAG_DELAYED_DESTRUCTION;
    fighting->SetState(SHIPSTATE_BATTLE);
    const CConvoyHandle fightingHandle = fighting->GetHandle();
    fighting->TimeStep();
    EXPECT_NE(fightingHandle.Resolve(), nullptr);
    // Drops the visible mark, as nothing has marked the convoy again since. The flag is still set,
    // so the very next step carries out the destruction that was put off.
    CMapObjectList::Get().UpdateVisibility();
    seen->TimeStep();
    EXPECT_EQ(seenHandle.Resolve(), nullptr);
}

TEST_F(Encounters, AComputerTraderChoosesTheTownWithTheBestGainAndRegistersItsCargoThere)
{
    CKonvoi* trader = AddComputerTrader(towns[0]);
    trader->TradePhase = 2;
    ASSERT_TRUE(trader->AI_TradeInTown());
    ASSERT_NE(trader->TradeDestTown.Resolve(), nullptr);
    EXPECT_NE(trader->TradeDestTown, towns[0]);
    // Numbers below 19 are real goods here; 254 and 255 are used by the next test for sailing
    // without buying and for having chosen nothing.
    EXPECT_LT(trader->TradeGood, 19);
    EXPECT_GT(trader->Load, 0);
    // Phase 3 with no wait left is the point of departure, so one step is enough to put the trader
    // to sea and enter it at its destination.
    trader->TradePhase = 3;
    trader->WaitTicks = 0;
    trader->TimeStep();
    EXPECT_EQ(trader->State, std::uint32_t(SHIPSTATE_ONSEA));
    // The destination may be held in the trade record or in TradeDestTown; the record goes first
    // when it names a town.
    const CStadtHandle bound = trader->FindTradeDest() != nullptr && trader->FindTradeDest()->NamesTown()
                                   ? trader->FindTradeDest()->GetTown()
                                   : trader->TradeDestTown;
    EXPECT_TRUE(CConvoyEnlisted::IsEnlisted(*trader, bound));
    // Summed over all 20 goods, because the test does not care which one was chosen, only that
    // something is announced to the town.
    std::uint32_t transit = 0;
    for (std::uint8_t g = 0; g < 20; ++g)
        transit += g_Towns.Get(bound)->GetInTransit(g);
    EXPECT_GT(transit, 0u);
}

// Avoiding a town works in one direction only. With every town but the first flagged, no outward
// trade pays, yet the trip may still be made for what can be brought back; once the first is
// flagged as well, nothing is left.
TEST_F(Encounters, AStayAwayTownIsNeverChosenAndTripsLoseWorthWithTheirLength)
{
    CKonvoi* trader = AddComputerTrader(towns[0]);
    CKonvoi::SRating items[19];
    for (const CStadtHandle t : towns)
        if (!(t == towns[0]))
            g_Towns.Get(t)->SetFlags(TOWN_STAY_AWAY);
    // The rating is asked directly for a flagged destination, and the answer is NO_GOOD instead of
    // a good with a low gain.
    EXPECT_EQ(CKonvoi::AI_CalcSingleExVec(trader->GetHandle(), towns[0], towns[1], items, 5, false), CKonvoi::NO_GOOD);
    trader->TradePhase = 2;
    ASSERT_TRUE(trader->AI_TradeInTown()) << "the trip the other way round still pays";
    EXPECT_EQ(trader->TradeGood, 254) << "it sails without buying";
    EXPECT_EQ(trader->Load, 0);
    // The trip chosen above must be forgotten in both places that can hold it, or the next call
    // would not start from an open choice.
    trader->TradeDestTown = CStadtHandle();
    trader->FindTradeDest()->Reset();
    g_Towns.Get(towns[0])->SetFlags(TOWN_STAY_AWAY);
    EXPECT_FALSE(trader->AI_TradeInTown()) << "no town to go to: the trader stays";
    EXPECT_EQ(trader->TradeGood, 255);
    try {
        CKonvoi::AI_CalcSingleExVec(CConvoyHandle(), towns[0], towns[1], items, 5, false);
        ADD_FAILURE() << "no exception";
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "CKonvoi::AI_CalcSingleExVec - bad convoy handle");
    }
}

// Gains are sorted from high to low and equal gains by the lower good. Good 255 marks an empty
// item and goes last even with the largest gain, 9 in this case; the order is 9, 3, 7, 255.
TEST_F(Encounters, RatingsSortByGainThenGood)
{
    CKonvoi::SRating items[4];
    items[0] = {7, CFixed64::FromInt(2), 5};
    items[1] = {3, CFixed64::FromInt(2), 1};
    items[2] = {255, CFixed64::FromInt(9), 0};
    items[3] = {9, CFixed64::FromInt(4), 2};
    CKonvoi::SortRatings(items, 4);
    EXPECT_EQ(items[0].good, 9);
    EXPECT_EQ(items[1].good, 3) << "equal gains: the lower good first";
    EXPECT_EQ(items[2].good, 7);
    EXPECT_EQ(items[3].good, 255) << "empty items last";
}

namespace {

// The hardest case for the caller: a is the convoy whose step is still running when this destroys
// it, so nothing up the call chain may use its pointer after the creator returns.
void FightToTheEnd(CConvoyHandle a, CConvoyHandle b, CBattleHandle)
{
    g_fights.emplace_back(a, b);
    DestroyKonvoi(b);
    DestroyKonvoi(a);
}

}  // namespace

// A fight started in one convoy's step may end both convoys, the next one of the tick's walk
// among them: the tick goes on with the convoys that are left.
TEST_F(Encounters, AFightThatEndsConvoysInsideTheTickLeavesTheWalkSound)
{
    CBattleStarter::SCreators creators;
    creators.choose = FightToTheEnd;
    CBattleStarter::SetCreators(creators);
    std::vector<CConvoyHandle> handles;
    for (int pair = 0; pair < 3; ++pair) {
        // The pairs lie 300 units apart, out of each other's reach, and the two of a pair 4 units
        // (squared 16), close enough to fight in the first tick.
        CKonvoi* prey = AtSea(CONVOY_AI_TRADER, MapPos(2000 + 300 * pair, 1804));
        CKonvoi* hunter = AtSea(CONVOY_MILITARY, MapPos(2000 + 300 * pair, 1800));
        hunter->Target = prey->GetHandle();
        // Each hunts the other, so the fight starts whichever of them has its step first, and the
        // other is gone before its own turn comes.
        prey->Target = hunter->GetHandle();
        prey->Type = CONVOY_MILITARY;
        handles.push_back(hunter->GetHandle());
        handles.push_back(prey->GetHandle());
    }
    // Created last and far from the pairs. It gets its way to the map exit only if the walk goes
    // on to it after six convoys were removed.
    CKonvoi* bystander = AtSea(CONVOY_TRANSPORT, MapPos(3000, 2400), 0);
    const std::uint32_t before = g_Welt.GetTime();
    g_Welt.TimeStep();
    // Three and not six: the second convoy of each pair no longer exists to start a fight of its
    // own.
    EXPECT_EQ(g_fights.size(), 3u);
    for (const CConvoyHandle h : handles)
        EXPECT_EQ(h.Resolve(), nullptr);
    EXPECT_NE(bystander->GetWay(), nullptr) << "the convoy after them still took its step";
    EXPECT_EQ(g_Welt.GetTime(), before + 1);
}

// UpdateGuard leaves at most the convoy named in Guard on guard and sends others back to the town
// state. If the named one is no longer on guard, the name is cleared and the other is not put in
// its place.
TEST_F(Encounters, TheHarbourKeepsOneGuardAndCaresForTheShipsItOffers)
{
    CPlaceLists& places = g_Towns.Get(towns[1])->GetPlaceLists();
    CKonvoi* a = AddNationConvoy(towns[1], CONVOY_MILITARY);
    CKonvoi* b = AddNationConvoy(towns[1], CONVOY_MILITARY);
    a->SetState(SHIPSTATE_GUARD);
    b->SetState(SHIPSTATE_GUARD);
    places.Guard = b->GetHandle();
    places.UpdateGuard();
    EXPECT_EQ(places.Guard, b->GetHandle()) << "the named guard stays";
    EXPECT_EQ(a->State, std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_EQ(b->State, std::uint32_t(SHIPSTATE_GUARD));
    b->SetState(SHIPSTATE_TOWN);
    places.UpdateGuard();
    EXPECT_TRUE(places.Guard.IsEmpty());

    // A negative hull stands for leaving the ship as it was built; other values damage it.
    const auto offer = [&](std::uint8_t type, std::int32_t hull) {
        CSchiff* s = CreateSchiff(towns[1], CHaendlerHandle(), type).Resolve();
        s->SetTown(towns[1]);
        if (hull >= 0)
            s->SetHull(hull);
        return s->GetHandle();
    };
    const CSchiffHandle tooBig = offer(17, -1);
    const CSchiffHandle first = offer(3, -1);
    const CSchiffHandle second = offer(3, -1);
    const CSchiffHandle damaged = offer(5, 100);
    // Read before the daily care, so that the expected repair is worked out from the ship's own
    // maximum: a fiftieth of it a day, rounded down and never beyond it. A maximum of 2500 would
    // give 100 + 50 = 150.
    const std::int32_t max = damaged.Resolve()->GetMaxHull();
    // One call does three things: it removes the ship of type 17, removes the second sound ship of
    // type 3 and repairs the damaged one, which it keeps although it is not sound.
    places.DailyShipCare();
    EXPECT_EQ(tooBig.Resolve(), nullptr);
    EXPECT_NE(first.Resolve(), nullptr);
    EXPECT_EQ(second.Resolve(), nullptr) << "one sound ship of a type is enough";
    EXPECT_EQ(damaged.Resolve()->GetHull(), std::min(max, 100 + max / 50));
    EXPECT_EQ(places.FindSoundShip(3), first);
    EXPECT_TRUE(places.FindSoundShip(5).IsEmpty());
    places.OfferShip(towns[1], 3);
    // The two are the first ship of type 3 and the damaged one of type 5, so the offer added
    // nothing.
    EXPECT_EQ(places.ShipsForSale.GetCount(), 2) << "a sound ship of the type is offered already";
    // The damaged ship of type 5 does not count as a sound one, so this time a new ship is
    // offered.
    places.OfferShip(towns[1], 5);
    EXPECT_FALSE(places.FindSoundShip(5).IsEmpty());
}

// The class follows the number of whole fifths left: 80 of 100 is four and gives class 0, 79 is
// three and gives 1, 19 is none and gives 4. Five whole fifths share class 0 with four.
TEST_F(Encounters, DamageClassesByFifths)
{
    const struct {
        std::int32_t value, maximum;
        std::uint8_t cls;
    } cases[] = {{100, 100, 0}, {99, 100, 0}, {80, 100, 0}, {79, 100, 1}, {40, 100, 2},
                 {39, 100, 3},  {20, 100, 3}, {19, 100, 4}, {0, 100, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(GetDamageClass(c.value, c.maximum), c.cls) << c.value << "/" << c.maximum;
}

TEST_F(Encounters, APirateAttacksATownItOutgunsWhenNoRaidIsRecentAndNoWarshipLiesThere)
{
    // Late enough that the last raid can be put 6000 ticks back without the unsigned time going
    // below 0.
    g_Welt.SetTime(20000);
    CKonvoi* pirate = AtSea(CONVOY_PIRATE, MapPos(2000, 1800), 4);
    CStadt* town = towns[1].Resolve();
    ASSERT_NE(town, nullptr);
    // Two towers are matched by 40 cannons, 20 for each, and a pirate needs more than that: 41
    // attacks, 40 does not.
    town->GetHouseList().towers = 2;
    const struct {
        const char* label;
        std::int32_t cannons;
        std::uint8_t wealth;
        std::uint32_t raidAgo;  // ticks since the last pirate raid the town battle recorded
        bool attack;
    } cases[] = {
        {"41 cannons outgun two towers", 41, 4, 6000, true},
        {"40 cannons do not", 40, 4, 6000, false},
        {"39 cannons do not", 39, 4, 6000, false},
        {"a town of wealth 3 is not attacked", 41, 3, 6000, false},
        {"a raid 5121 ticks ago lies far enough back", 41, 4, 5121, true},
        {"one 5120 ticks ago does not", 41, 4, 5120, false},
        {"one 5119 ticks ago does not", 41, 4, 5119, false},
    };
    for (const auto& c : cases) {
        town->SetWealth(c.wealth);
        SetLastPirateRaidTime(20000 - c.raidAgo);
        // Starts from the opposite of what is expected, so a call that left the bit alone would
        // fail in either direction.
        pirate->HostileMask = c.attack ? 0 : 0x40;  // the bit is renewed either way
        EXPECT_EQ(pirate->CheckCoastAttack(towns[1], c.cannons), c.attack) << c.label;
        EXPECT_EQ((pirate->HostileMask & 0x40) != 0, c.attack) << c.label;
    }
    // A military convoy lying in the town keeps the pirates off.
    town->SetWealth(4);
    SetLastPirateRaidTime(0);
    // Shows that the attack would go ahead without a guard; only then does the refusal below say
    // something about the warship in town.
    ASSERT_TRUE(pirate->CheckCoastAttack(towns[1], 41));
    CKonvoi* guard = AddNationConvoy(towns[1], CONVOY_MILITARY);
    ASSERT_NE(guard, nullptr);
    EXPECT_FALSE(pirate->CheckCoastAttack(towns[1], 41));
    EXPECT_EQ(pirate->HostileMask & 0x40, 0);
}

// Either reason is enough, more than 20 cannons for each tower or more crew than unemployed, but
// war and a wealth of at least 4 are needed in both cases. The crew cases have 0 cannons, so the
// two reasons cannot be mixed up.
TEST_F(Encounters, ABuccaneerRaidsATownItOutgunsOrWhoseUnemployedItsCrewOutnumbers)
{
    g_Welt.GetNation(1)->SetRelationValue(0, 1);
    g_Welt.GetNation(0)->SetRelationValue(1, 1);
    CKonvoi* navy = AtSea(CONVOY_BUCCANEER, MapPos(2000, 1800), 1);
    CStadt* town = towns[0].Resolve();
    ASSERT_NE(town, nullptr);
    // The relations are set between nations 0 and 1, so the cases only hold if this town belongs
    // to nation 0.
    ASSERT_EQ(town->GetNation(), 0);
    town->GetHouseList().towers = 2;
    const struct {
        const char* label;
        std::int32_t cannons, crew;
        std::uint16_t unemployed;
        std::uint8_t wealth;
        bool war, raid;
    } cases[] = {
        {"41 cannons outgun two towers", 41, 10, 50, 4, true, true},
        {"40 cannons do not", 40, 10, 50, 4, true, false},
        {"39 cannons do not", 39, 10, 50, 4, true, false},
        {"a crew of 51 outnumbers 50 unemployed", 0, 51, 50, 4, true, true},
        {"a crew of 50 does not", 0, 50, 50, 4, true, false},
        {"a crew of 49 does not", 0, 49, 50, 4, true, false},
        {"a town of wealth 3 is not raided", 41, 51, 50, 3, true, false},
        {"wealth 4 is", 41, 51, 50, 4, true, true},
        {"not at war", 41, 51, 50, 4, false, false},
    };
    for (const auto& c : cases) {
        g_Welt.GetNation(1)->SetRelationValue(0, c.war ? 1 : 0);
        town->SetWealth(c.wealth);
        town->SetUnemployed(c.unemployed);
        // Set against the expected outcome, so the check below proves that the bit is both set and
        // cleared by the call.
        navy->HostileMask = c.raid ? 0 : 0x40;
        EXPECT_EQ(navy->CheckRaidTarget(towns[0], c.cannons, c.crew, 1), c.raid) << c.label;
        EXPECT_EQ((navy->HostileMask & 0x40) != 0, c.raid) << c.label;
    }
    EXPECT_FALSE(navy->CheckRaidTarget(CStadtHandle(), 41, 51, 1)) << "no town";
    EXPECT_FALSE(navy->CheckRaidTarget(towns[0], 41, 51, 255)) << "no nation";
}

TEST_F(Encounters, ABuccaneersChoiceOfRaidWeighsItsCannonsAgainstTheTownsTowers)
{
    g_Traders.Get(player)->SetRankPoints(1500000);  // rank 6
    g_Welt.GetNation(1)->SetRelationValue(0, 1);
    g_Welt.GetNation(0)->SetRelationValue(1, 1);
    CKonvoi* navy = AddNationConvoy(towns[1], CONVOY_MILITARY);
    navy->BecomeBuccaneer(0, 1);
    ASSERT_EQ(navy->Type, std::uint32_t(CONVOY_BUCCANEER));
    CStadt* town = towns[0].Resolve();
    town->GetHouseList().towers = 2;
    town->SetWealth(4);
    // One more unemployed than the crew rules out a raid by numbers, so only the cannons against
    // the two towers can decide.
    town->SetUnemployed(std::uint16_t(navy->Crew + 1));
    for (const std::int16_t cannons : {40, 41}) {
        // Set again for each round, so the second choice starts from the same destination as the
        // first.
        navy->TradeDestTown = towns[0];
        navy->Arms[5] = cannons;
        navy->BuccaneerChooseAction();
        EXPECT_EQ((navy->HostileMask & 0x40) != 0, cannons > 40) << cannons << " cannons against two towers";
    }
}

TEST_F(Encounters, ABuccaneerRaidsATownOfItsTargetNationAndTurnsBackWhenItCannot)
{
    g_Traders.Get(player)->SetRankPoints(1500000);  // rank 6
    g_Welt.GetNation(1)->SetRelationValue(0, 1);
    g_Welt.GetNation(0)->SetRelationValue(1, 1);
    CKonvoi* navy = AddNationConvoy(towns[1], CONVOY_MILITARY);
    ASSERT_EQ(navy->Nation, 1);
    CCaptain* captain = CreateConvoyCaptain(navy->GetHandle());
    ASSERT_NE(captain, nullptr);
    // A name outside the range 30 to 49 that the buccaneers use, so that taking one of theirs is
    // sure to show.
    captain->LastName = 7;
    navy->SetCaptain(captain->GetHandle());
    navy->BecomeBuccaneer(1, 1);
    EXPECT_EQ(navy->Type, std::uint32_t(CONVOY_MILITARY)) << "not against its own nation";
    // Read after the refused commission and before the accepted one, because the expected name is
    // counted on from here.
    const std::uint8_t counter = g_Names.NextCounter(3);
    navy->BecomeBuccaneer(0, 1);
    ASSERT_EQ(navy->Type, std::uint32_t(CONVOY_BUCCANEER));
    EXPECT_EQ(navy->GetBuccaneerTarget(), 0);
    // Its captain takes the next of the buccaneers' names, which the convoy goes by.
    const std::uint8_t name = std::uint8_t(30 + (counter - 30 + 1) % 20);
    EXPECT_EQ(captain->LastName, name);
    std::u16string shown, bucc;
    g_Names.FormatConvoyName(navy->GetHandle(), shown);
    g_Names.FormatName(3, name, bucc);
    EXPECT_EQ(shown, bucc);
    EXPECT_LT(captain->LastName, 50) << "a name of the buccaneers, not the military convoys' word";
    EXPECT_FALSE(navy->BuccaneerCanRaid()) << "a single ship does not raid";
    navy->AddShip(CreateSchiff(towns[1], CHaendlerHandle(), 3));
    EXPECT_TRUE(navy->BuccaneerCanRaid());

    // In a town of nation 0 that it is bound for, it chooses a raid and carries it out.
    navy->TradeDestTown = towns[0];
    // The choice is left open between 1 and 10, so the test checks the range and then sets an
    // action of its own before the raid.
    ASSERT_TRUE(navy->BuccaneerChooseAction());
    const std::uint8_t action = navy->GetBuccaneerAction();
    EXPECT_TRUE(action >= 1 && action <= 10) << int(action);
    navy->SetTownHandle(towns[0]);
    // The second byte of TypeData holds the action. It is cleared first and then set to 3, so the
    // bits of the action chosen above do not mix with it and the other bytes are kept.
    navy->TypeData = (navy->TypeData & ~0xff00u) | (3u << 8);
    // The messages are emptied so that the raid's is the only one. The chronicle is not, so its
    // entries are compared with the number before.
    GetMessageSystem().Reset();
    const std::size_t entries = GetLetterHandler().GetChronicleList().size();
    navy->BuccaneerRaid();
    EXPECT_EQ(GetLetterHandler().GetChronicleList().size(), entries + 1) << "the raid is written in the chronicle";
    ASSERT_EQ(GetMessageSystem().GetMessages().size(), 1u);
    EXPECT_EQ(GetMessageSystem().GetMessages().front().GetType(), 43);
    EXPECT_EQ(GetMessageSystem().GetMessages().front().GetValue(), name) << "the captain's name";
    EXPECT_EQ(navy->LastRaidTown, towns[0]);
    EXPECT_TRUE(navy->TradeDestTown.IsEmpty());
    EXPECT_EQ(navy->TownSet[0] & 1u, 0u) << "the town is not raided twice";
    EXPECT_EQ(g_Welt.GetNation(1)->GetLastBuccActionDate(0), g_Welt.GetTime());

    // Peace ends the commission: the convoy becomes a military convoy again.
    g_Welt.GetNation(1)->SetRelationValue(0, 0);
    EXPECT_FALSE(navy->BuccaneerCanRaid());
    // Undoes what the commission and the raid left: the type goes back to military, the set of
    // towns is full again and the last raided town is forgotten, so a later commission may visit
    // every town.
    navy->BuccaneerReset();
    EXPECT_EQ(navy->Type, std::uint32_t(CONVOY_MILITARY));
    EXPECT_NE(navy->Flags & 0x10000u, 0u);
    EXPECT_EQ(navy->TownSet[0], 0xffffffffu);
    EXPECT_TRUE(navy->LastRaidTown.IsEmpty());
    // At war again, a second commission leaves the name it had.
    g_Welt.GetNation(1)->SetRelationValue(0, 1);
    navy->BecomeBuccaneer(0, 1);
    ASSERT_EQ(navy->Type, std::uint32_t(CONVOY_BUCCANEER));
    EXPECT_EQ(captain->LastName, name);
}

// Each raid leaves its mark on the town: the conditions start, settlers go into the hold, the
// first raid sets the town's alert state, and the stay-away ends with its town event.
TEST_F(Encounters, EveryRaidOfABuccaneerIsCarriedOut)
{
    g_Traders.Get(player)->SetRankPoints(1500000);  // rank 6
    g_Welt.GetNation(1)->SetRelationValue(0, 1);
    g_Welt.GetNation(0)->SetRelationValue(1, 1);
    CKonvoi* navy = AddNationConvoy(towns[1], CONVOY_MILITARY);
    navy->AddShip(CreateSchiff(towns[1], CHaendlerHandle(), 3));
    navy->BecomeBuccaneer(0, 1);
    ASSERT_EQ(navy->Type, std::uint32_t(CONVOY_BUCCANEER));
    navy->SetTownHandle(towns[0]);
    CStadt* town = g_Towns.Get(towns[0]);
    // The raid that takes settlers needs some in the town, so a number is put there beforehand.
    town->AlterGoodsAmount(GOOD_SETTLERS, 20);
    const auto raid = [&](std::uint8_t action) {
        // A raid empties the destination when it is done, so it has to be named again before each
        // one.
        navy->TradeDestTown = towns[0];
        navy->TypeData = (navy->TypeData & ~0xff00u) | (std::uint32_t(action) << 8);
        navy->BuccaneerRaid();
    };
    ASSERT_EQ(town->GetAlertState(), 0);
    // The numbers are the values put into the action byte, each with the town flag it must set.
    // Action 6 has to stay first, as the alert state checked afterwards is that of the first raid.
    const struct {
        std::uint8_t action;
        std::uint32_t flag;
    } conditions[] = {{6, TOWN_PLAGUE}, {7, TOWN_STAY_AWAY}, {8, TOWN_STRIKE}, {9, TOWN_RATS}, {11, TOWN_CROPS_LOST}};
    for (const auto& c : conditions) {
        // Without this a flag that was already set would make the check after the raid pass by
        // itself.
        ASSERT_EQ(town->GetFlags() & c.flag, 0u) << int(c.action);
        raid(c.action);
        EXPECT_NE(town->GetFlags() & c.flag, 0u) << int(c.action);
    }
    EXPECT_EQ(town->GetAlertState(), 6) << "the first raid's action";
    const std::uint16_t settlers = town->GetSettlers();
    ASSERT_GT(settlers, 0);
    raid(4);
    EXPECT_LT(town->GetSettlers(), settlers);
    EXPECT_GT(navy->Goods[GOOD_SETTLERS], 0);
    // Thirty days on the traders come back.
    const std::uint32_t end = g_Welt.GetTime() + 7681;
    g_Welt.SetTime(end);
    // Setting the clock does not run what falls due in between, so the event that ends the
    // stay-away is run by hand.
    g_EventSystem.RunDue(end);
    EXPECT_EQ(town->GetFlags() & TOWN_STAY_AWAY, 0u);
}

// Each call of TimeStepHarbourTasks does one phase: announcing, an intermediate phase, loading
// with a wait of 256 to 383 ticks, and leaving. The tasks are called directly and not through
// TimeStep, so that wait does not have to pass before the last call.
TEST_F(Encounters, ATreasureFleetAnnouncesItselfLoadsTreasureAndWaitsBeforeItLeaves)
{
    CKonvoi* fleet = AddNationConvoy(towns[0], CONVOY_TREASURE);
    ASSERT_EQ(fleet->State, std::uint32_t(SHIPSTATE_TOWN));
    fleet->Flags |= CONVOY_FLAG_TREASURE_NEW;
    fleet->TradePhase = 0;
    fleet->TypeData = 0;
    GetMessageSystem().Reset();
    const std::size_t entries = GetLetterHandler().GetChronicleList().size();
    fleet->TimeStepHarbourTasks();
    EXPECT_EQ(GetLetterHandler().GetChronicleList().size(), entries + 1) << "the chronicle tells of the fleet";
    ASSERT_EQ(GetMessageSystem().GetMessages().size(), 1u);
    EXPECT_EQ(GetMessageSystem().GetMessages().front().GetType(), 26);
    EXPECT_EQ(fleet->Flags & CONVOY_FLAG_TREASURE_NEW, 0u);
    EXPECT_EQ(fleet->TradePhase, 1);
    fleet->TimeStepHarbourTasks();
    EXPECT_EQ(fleet->TradePhase, 2);
    fleet->TimeStepHarbourTasks();
    EXPECT_EQ(fleet->TradePhase, 3);
    EXPECT_GE(fleet->WaitTicks, 256u);
    EXPECT_LE(fleet->WaitTicks, 383u);
    // The load is made of whole shares of 2500, here 5 to 10 of them, so between 12500 and 25000.
    EXPECT_EQ(fleet->TypeData % 2500, 0u);
    EXPECT_GE(fleet->TypeData, 5u * 2500);
    EXPECT_LE(fleet->TypeData, 10u * 2500) << "no player rank: 5 + 0..5 shares";
    fleet->TimeStepHarbourTasks();
    EXPECT_EQ(fleet->State, std::uint32_t(SHIPSTATE_ONSEA)) << "it leaves for its next town or the map edge";
}

TEST_F(Encounters, HarbourPhasesOfTradersAndTransports)
{
    // A computer trader with morale below 1.0 still trades in phase 2 but waits 128 ticks.
    CKonvoi* trader = AddComputerTrader(towns[0]);
    // Nine tenths of ONE, just under the limit below which the trader waits longer.
    trader->Morale.Set(CConvoyMorale::ONE * 9 / 10);
    trader->TradePhase = 2;
    trader->WaitTicks = 0;
    trader->TimeStepHarbourTasks();
    EXPECT_EQ(trader->TradePhase, 3) << "it chose its trip";
    EXPECT_EQ(trader->WaitTicks, 128u);

    // A transport sells in its destination, buys, and leaves from phase 3 without waiting.
    CKonvoi* transport = AddNationConvoy(towns[2], CONVOY_TRANSPORT);
    // The transport is made a convoy that has arrived: bound for this town and on its list. Only
    // then can the sale be seen to strike it off and to clear the destination.
    transport->TradeDestTown = towns[2];
    CConvoyEnlisted::AddToTradeConvoys(*transport, towns[2]);
    transport->TradePhase = 0;
    transport->TimeStepHarbourTasks();
    EXPECT_EQ(transport->TradePhase, 1);
    EXPECT_EQ(transport->WaitTicks, 16u);
    transport->TimeStepHarbourTasks();
    EXPECT_EQ(transport->TradePhase, 2);
    EXPECT_FALSE(CConvoyEnlisted::IsEnlisted(*transport, towns[2])) << "its sale ends its stay on the town's list";
    EXPECT_TRUE(transport->TradeDestTown.IsEmpty());
    transport->TimeStepHarbourTasks();
    EXPECT_EQ(transport->TradePhase, 3);
    transport->TimeStepHarbourTasks();
    EXPECT_EQ(transport->State, std::uint32_t(SHIPSTATE_ONSEA));

    // A computer trader whose town is gone is a fault of the step, not of the game.
    CKonvoi* lost = AddComputerTrader(towns[3]);
    // An empty town while the state still says the convoy is in one makes the harbour step fail.
    // TimeStep must catch that itself and count it, so that a single convoy does not stop the tick
    // for the others.
    lost->Town = CStadtHandle();
    lost->WaitTicks = 0;
    // The counter is static, so only the difference to its value here is checked.
    const std::uint32_t faults = CKonvoi::StepFaults();
    EXPECT_NO_THROW(lost->TimeStep());
    EXPECT_EQ(CKonvoi::StepFaults(), faults + 1);
}

// With the battles' own creators, two computer convoys that close in fight an automatic battle.
TEST_F(Encounters, AChaseStartsTheBattlesOwnFight)
{
    // Takes back the recorders that SetUp installed, so that the chase goes through to the real
    // creators.
    CBattleStarter::ResetCreators();
    CKonvoi* hunter = AtSea(CONVOY_MILITARY, MapPos(2000, 1800));
    CKonvoi* prey = AtSea(CONVOY_AI_TRADER, MapPos(2005, 1800), 0);
    // The prey gets an owner that is a local trader and not the player, which makes this a meeting
    // of two computer convoys. They lie 5 units apart, squared 25, so they fight at once.
    prey->Owner = g_Traders.Alloc().GetValue();
    g_Traders.Get(prey->GetOwnerTrader())->SetKind(CHaendler::KIND_LOCAL_TRADER);
    hunter->Target = prey->GetHandle();
    EXPECT_TRUE(hunter->ChaseTarget());
    ASSERT_NE(g_Battles.First(), nullptr);
    EXPECT_EQ(hunter->Battle, g_Battles.First()->GetHandle());
    EXPECT_EQ(prey->Battle, hunter->Battle);
    EXPECT_EQ(hunter->State, std::uint32_t(SHIPSTATE_BATTLE));
}

// Three ways to lose a ship are followed on the same counters: wear at sea and a storm are each
// reported by a letter and a message, and losses in a battle by no letter. The counts run on
// through the test, so the order of the steps matters.
TEST_F(Encounters, AShipWornOutAtSeaOrByAStormSinksWithItsCargoAndThePlayerHearsOfIt)
{
    const auto countMessages = [](std::int32_t type, CConvoyHandle convoy) {
        int n = 0;
        for (const auto& m : GetMessageSystem().GetMessages())
            n += m.GetType() == type && m.GetHandle() == convoy.GetValue() ? 1 : 0;
        return n;
    };
    const auto countLetters = [] {
        int n = 0;
        for (const CLetterBase* l = GetLetterHandler().GetFirst(); l != nullptr; l = GetLetterHandler().GetNext(l))
            n += l->GetTypeId() == 5 ? 1 : 0;
        return n;
    };
    // Its destructor also runs when an ASSERT leaves the test early, so the global flags, messages
    // and letters do not reach the next test.
    struct SMessagesOn {
        // The letters counted are this test's: an earlier test may have left some behind.
        SMessagesOn()
        {
            GetGameGlobals().flags |= CGameGlobals::MESSAGES_UNLOCKED;
            GetMessageSystem().Reset();
            GetLetterHandler().Clear();
        }
        ~SMessagesOn()
        {
            GetMessageSystem().Reset();
            GetGameGlobals().Reset();
            GetLetterHandler().Clear();
        }
    } messagesOn;
    // A player's convoy of two ships at sea, one of them a step of wear from sinking.
    CKonvoi* k = CConvoyCreate::NewKonvoiAtSea(2000, 1800, CreateSchiff(towns[0], player, 3), CONVOY_PLAYER, 5);
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(k->AddShip(CreateSchiff(towns[0], player, 3)));
    // The 40 are spread over two equal ships, so the one that sinks takes 20 along.
    CConvoyGoods(*k).AddGoods(0, 40);
    CSchiff* worn = k->Ships[1].Resolve();
    // With a hull of 1 the ordinary wear of the next step is enough to sink the ship.
    worn->SetHull(1);
    const CSchiffHandle wornHandle = worn->GetHandle();
    const CConvoyHandle h = k->GetHandle();
    k->TimeStep();
    ASSERT_EQ(h.Resolve(), k);
    EXPECT_EQ(k->ShipCount, 1) << "the worn-out ship is gone";
    EXPECT_EQ(wornHandle.Resolve(), nullptr);
    EXPECT_EQ(k->Goods[0], 20) << "with its share of the cargo";
    EXPECT_EQ(countLetters(), 1);
    EXPECT_EQ(countMessages(7, h), 1) << "ships remain";

    // A storm's touch that wrecks the last ship sinks the convoy (the player's stays in state 1);
    // a battle's losses are not reported.
    k->Ships[0].Resolve()->SetHull(1);
    k->OnTouch(0, 100);
    // The player's convoy outlives its last ship: the object can still be reached, with no ships
    // and in state 1, while the message differs from the one sent when ships remain.
    ASSERT_EQ(h.Resolve(), k);
    EXPECT_EQ(k->ShipCount, 0);
    EXPECT_EQ(k->State, 1);
    EXPECT_EQ(countLetters(), 2);
    EXPECT_EQ(countMessages(37, h), 1) << "no ship left";

    CKonvoi* fighting = CConvoyCreate::NewKonvoiAtSea(2100, 1800, CreateSchiff(towns[0], player, 3), CONVOY_PLAYER, 5);
    ASSERT_TRUE(fighting->AddShip(CreateSchiff(towns[0], player, 3)));
    fighting->Battle = CBattleHandle(0x000d0001u);
    fighting->Ships[1].Resolve()->SetHull(1);
    // The ship with a hull of 1 is counted as lost and removed, but the number of letters stays at
    // the two from before.
    EXPECT_EQ(CConvoyRepair(*fighting).ApplyBattleLosses(1), 1);
    EXPECT_EQ(fighting->ShipCount, 1);
    EXPECT_EQ(countLetters(), 2);
}
