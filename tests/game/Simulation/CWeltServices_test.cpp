// The world's services over towns, nations, characters and offices: finding towns, travel
// times, relations, the treasure-fleet warning, office transfer, the level change, the special
// characters, the player's pirates and the daily clean-up of tavern captains.
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/CEventPlayerPirates.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Towns/CStadt.h"
#include "npc/CPirateNPC.h"
#include "support/SimulationFixtures.h"
#include "support/TraderFixture.h"

#include "OrvaneLogging.h"

#include "support/ScopedTypes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <vector>

namespace {

// Character kinds as the handler numbers them. SetUp registers the test factories under both, so a
// character of either kind is a CTestCharacter unless a test puts the real factories back.
constexpr std::uint32_t TREASURER = 4;
constexpr std::uint32_t TAVERN_CAPTAIN = 12;

// A character of the tests: placed in the town of its create data {type, town, ...}.
class CTestCharacter : public CNPC {
public:
    CTestCharacter(CNPCHandle handle, std::uint32_t type) : CNPC(handle, type) {}
    void MemoryWrite(CMemStream&) const override {}
    // Reads word 0 as the type and word 1 as the value of the town's handle; a third word may
    // follow and is ignored. The object comes from new and is not deleted here.
    static CNPC* Create(CNPCHandle handle, const void* data)
    {
        const auto* d = static_cast<const std::uint32_t*>(data);
        auto* npc = new CTestCharacter(handle, d[0]);
        npc->SetTown(CStadtHandle(d[1]));
        return npc;
    }
    // No test in this fixture reads characters back from a stream, so loading yields none.
    static CNPC* Load(CMemStream&, std::uint32_t) { return nullptr; }
};

// A real pirate whose creation is replaced. Its island stays the real one, which matters because a
// pirate counts as hired once it has an island and as idle before that.
class CTestPirate : public CPirateNPC {
public:
    using CPirateNPC::CPirateNPC;
    void MemoryWrite(CMemStream&) const override {}
    // The type is fixed by the class, so word 0 is skipped and just the town in word 1 is used.
    static CNPC* Create(CNPCHandle handle, const void* data)
    {
        auto* npc = new CTestPirate(handle);
        npc->SetTown(CStadtHandle(static_cast<const std::uint32_t*>(data)[1]));
        return npc;
    }
    static CNPC* Load(CMemStream&, std::uint32_t) { return nullptr; }
};

// Town positions by site number. It lives outside the fixture because SiteOf is handed over as a
// plain function and has no object to reach it through.
std::vector<MapPos> g_sites;

// Answers false past the end of the list and leaves out untouched, so a caller must test the
// result before using the position.
bool SiteOf(std::uint32_t i, MapPos& out)
{
    if (i >= g_sites.size())
        return false;
    out = g_sites[i];
    return true;
}

// Towns, traders, characters, messages and the world are globals, so SetUp and TearDown both bring
// them back to a known state. Two tests also call the pair themselves between their cases, so both
// must work more than once on one fixture object.
class WorldServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSimFixtures::Reset();
        GetNPCHandler().Clear();
        GetMessageSystem().Reset();
        // Init follows the resets and provides the nations that the relation tests use straight
        // away.
        g_Welt.Init();
        SetPlayerHandle(CHaendlerHandle());
        SetGameLevel(0);
        InstallTownLookups();
        g_sites.clear();
        // From here the world asks SiteOf for sites, so a test chooses its sites by filling
        // g_sites.
        CWelt::SetTownSiteLookup(SiteOf);
        for (const std::uint32_t type : {TREASURER, TAVERN_CAPTAIN})
            m_types.Set(type, &CTestCharacter::Create, &CTestCharacter::Load);
        m_types.Set(CPirateNPC::TYPE, &CTestPirate::Create, &CTestPirate::Load);
    }
    void TearDown() override
    {
        CWelt::SetTownSiteLookup(nullptr);
        // Characters are cleared before the factories are restored and before the last reset takes
        // away the towns they stand in.
        GetNPCHandler().Clear();
        m_types.Restore();
        GetMessageSystem().Reset();
        SetPlayerHandle(CHaendlerHandle());
        SetGameLevel(0);
        NSimFixtures::Reset();
    }
    // The reference points into the global pool and lasts until the pool is reset. A new town has
    // a finished tavern with room, so for the pirate tests it counts as a free tavern unless a
    // flag or a pirate rules it out.
    static CStadt& NewTown(std::int16_t x, std::int16_t y, std::uint16_t population = 1000)
    {
        CStadt& town = *g_Towns.Get(g_Towns.Alloc());
        town.PlaceAt(x, y);
        town.SetPopulation(population);
        return town;
    }
    // The trader also becomes the current player, which is why tests can reach it through
    // GetPlayerHandle afterwards. The points decide the rank: 100000 gives rank 1 and 150000 rank
    // 2, the first at which the tests expect pirates.
    static CHaendler& NewPlayer(std::int32_t rankPoints)
    {
        CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 0, true);
        player.SetRankPoints(rankPoints);
        return player;
    }
    static CNPC* NewCharacter(std::uint32_t type, CStadtHandle town)
    {
        // Create data in the order type, town, captain. The captain stays an empty handle, because
        // these characters have no captain record.
        const std::uint32_t data[3] = {type, town.GetValue(), CCaptainHandle().GetValue()};
        return GetNPCHandler().CreateAndGet(data);
    }
    // Walks every character whatever its town, so idle and hired pirates both count.
    static std::uint32_t CountPirates()
    {
        std::uint32_t n = 0;
        for (CNPC* npc = GetNPCHandler().GetFirst(); npc != nullptr; npc = GetNPCHandler().GetNext(npc))
            n += npc->GetType() == CPirateNPC::TYPE ? 1 : 0;
        return n;
    }
    // A town for each letter of the pattern with a pirate in it, idle (I) or hired (H), in the
    // order in which the world walks its towns; the towns in that order.
    static std::vector<CStadt*> PlacePirates(const char* pattern)
    {
        // The towns are all made first and then walked through the pool, so the pattern follows
        // the pool's order and not the order of creation. Every town in the pool gets a pirate, so
        // other towns may be added only after this call; a longer walk would read past the
        // pattern.
        for (std::size_t i = 0; pattern[i] != '\0'; ++i)
            NewTown(std::int16_t(10 * i), 0);
        std::vector<CStadt*> towns;
        for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
            CNPC* pirate = NewCharacter(CPirateNPC::TYPE, town->GetHandle());
            EXPECT_NE(pirate, nullptr);
            // The current town is pushed at the end of the loop, so the size is still its index.
            // With "IH" the first town sees size 0 and stays idle, the second sees size 1 and is
            // hired.
            if (pirate != nullptr && pattern[towns.size()] == 'H')
                static_cast<CPirateNPC*>(pirate)->SetIsland(CIslandHandle(0x00070001u));
            towns.push_back(town);
        }
        return towns;
    }
    static bool HasPiratesEvent()
    {
        CEventIterator it;
        it.Reset(CEventPlayerPirates::CLASS_ID);
        return it.Next() != nullptr;
    }

    // Holds the handler's own factories while the tests replace them. TearDown calls Restore
    // itself, since a fixture can go through several rounds of SetUp and TearDown before this
    // member is destroyed.
    NTestSupport::TScopedTypes<CNPCHandler> m_types{GetNPCHandler()};
};

}  // namespace

TEST_F(WorldServices, TownsAreFoundByPositionAndSiteAndGovernorSeatsCounted)
{
    CStadt& a = NewTown(100, 200);
    CStadt& b = NewTown(300, 40);
    b.SetWarningFlags(WARN_GOVERNOR_SEAT);
    // The index in this list is the site number. Site 1 has no town on it and site 3 is past the
    // end; both must give an empty handle, though for different reasons.
    g_sites = {MapPos(300, 40), MapPos(5, 5), MapPos(100, 200)};

    EXPECT_EQ(CWelt::FindTownAtPos(MapPos(100, 200)), a.GetHandle());
    // The match is exact: one unit off in y already finds nothing.
    EXPECT_TRUE(CWelt::FindTownAtPos(MapPos(100, 201)).IsEmpty());
    EXPECT_EQ(CWelt::GetTownByIndex(0), b.GetHandle());
    EXPECT_TRUE(CWelt::GetTownByIndex(1).IsEmpty());
    EXPECT_EQ(CWelt::GetTownByIndex(2), a.GetHandle());
    EXPECT_TRUE(CWelt::GetTownByIndex(3).IsEmpty());
    EXPECT_EQ(CWelt::CountGovernorTowns(), 1);
}

TEST_F(WorldServices, TownTravelTimeFollowsTheDistanceAndTheConvoysSpeed)
{
    const CStadtHandle a = NewTown(0, 0).GetHandle();
    const CStadtHandle b = NewTown(10, 0).GetHandle();
    // A 2 x 2 distance table with 100 map units between the two towns.
    std::vector<std::uint8_t> table = {2, 0, 0, 100, 0, 100, 0, 0, 0, '{'};
    CMemStream in(table.data(), std::uint32_t(table.size()));
    g_DistanceMap.Read(in);
    CKonvoi& convoy = *g_Convoys.Get(g_Convoys.Alloc());
    // Twice 2560, the speed that the expected time without a convoy works out to (99840 = 2560 x
    // 39).
    convoy.Speed = 5120;

    // Without a destination the answer is this fixed large value, not an error. From a town to
    // itself there is no distance, so just the constant part 0x8000 remains.
    EXPECT_EQ(CWelt::GetTownTravelTime(a, CStadtHandle(), CConvoyHandle()), 0xff0000);
    EXPECT_EQ(CWelt::GetTownTravelTime(a, a, CConvoyHandle()), 0x8000);
    // Distance 100 gives 4301850 after the first division, 16804 after the second, and 49572 with
    // the constant added. At double speed the middle part halves to 8402 and the sum is 41170, so
    // the constant does not shrink with speed.
    EXPECT_EQ(CWelt::GetTownTravelTime(a, b, CConvoyHandle()), std::int32_t(((100LL << 32) / 99840) / 256 + 0x8000));
    EXPECT_EQ(CWelt::GetTownTravelTime(a, b, convoy.GetHandle()),
              std::int32_t(((100LL << 32) / (5120 * 39)) / 256 + 0x8000));
}

TEST_F(WorldServices, RelationChangesAreFiledAndPeaceEndsTheWarLevel)
{
    // Neither a nation's relation with itself nor one with index 4 may leave a message.
    g_Welt.SetRelation(2, 2, 1);
    g_Welt.SetRelation(0, 4, 1);
    EXPECT_TRUE(GetMessageSystem().GetMessages().empty());

    // Set before the war starts, to show that declaring war keeps the count and that peace is what
    // sets it to 0.
    g_Welt.GetNation(0)->SetLostTowns(3);
    g_Welt.SetRelation(0, 1, 1);
    // One call changes both sides, so the order of the two nations does not matter. That is why
    // the reversed call further down counts as unchanged.
    EXPECT_TRUE(g_Welt.GetNation(0)->IsAtWar(1));
    EXPECT_TRUE(g_Welt.GetNation(1)->IsAtWar(0));
    EXPECT_EQ(g_Welt.GetNation(0)->GetLostTowns(), 3);
    g_Welt.SetRelation(1, 0, 1);  // unchanged: nothing posted
    g_Welt.SetRelation(0, 1, 0);
    EXPECT_EQ(g_Welt.GetNation(0)->GetLostTowns(), 0);

    const std::vector<CMessage> messages(GetMessageSystem().GetMessages().begin(),
                                         GetMessageSystem().GetMessages().end());
    // Four calls name nations 0 and 1 or are refused before them, yet just the two real changes
    // are filed: type 17 for the war, carrying 0 and 1, then type 18 for the peace.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].GetType(), 17);
    EXPECT_EQ(messages[0].GetValue(), 0);
    EXPECT_EQ(messages[0].GetSecondValue(), 1);
    EXPECT_EQ(messages[1].GetType(), 18);
}

TEST_F(WorldServices, TreasureFleetWarningFollowsTheTownsConvoys)
{
    CStadt& town = NewTown(0, 0);
    CKonvoi& fleet = *g_Convoys.Get(g_Convoys.Alloc());
    fleet.Type = CONVOY_TREASURE;
    // A treasure convoy that also carries the pirate flag must not raise the warning, so the type
    // alone is not enough.
    fleet.Flags = CONVOY_FLAG_PIRATE;
    town.GetPlaceLists().Convoys.Add(fleet.GetHandle());
    CWelt::UpdateTownConvoyFlag(town.GetHandle());
    EXPECT_EQ(town.GetWarnings() & WARN_CONVOY, 0u);

    fleet.Flags = 0;
    CWelt::UpdateTownConvoyFlag(town.GetHandle());
    EXPECT_NE(town.GetWarnings() & WARN_CONVOY, 0u);

    // The test does not take the handle off the town's list. A handle whose convoy is gone must
    // count as nothing, and the update must clear a warning raised earlier.
    g_Convoys.Free(fleet.GetHandle());
    CWelt::UpdateTownConvoyFlag(town.GetHandle());
    EXPECT_EQ(town.GetWarnings() & WARN_CONVOY, 0u);
}

TEST_F(WorldServices, TransferKontorHandsTheOfficeToTheReceiver)
{
    const CStadtHandle town = NewTown(0, 0).GetHandle();
    const CHaendlerHandle giver = NTestSupport::NewTrader(2, 0, false).GetHandle();
    const CHaendlerHandle receiver = NTestSupport::NewTrader(2, 0, false).GetHandle();
    // Without an office to hand over, the call must not create one for the receiver.
    CWelt::TransferKontor(giver, town, receiver);  // no office: nothing
    EXPECT_EQ(FindKontor(receiver, town), nullptr);

    CKontor& office = *g_Kontors.Get(CreateKontor(giver, town));
    // Stock is put in so that the last check can tell a real handover from an empty new office:
    // the 7 barrels of good 3 must arrive, compared in units.
    office.AddBarrels(3, 7);
    CWelt::TransferKontor(giver, town, receiver);
    EXPECT_EQ(FindKontor(giver, town), nullptr);
    const CKontor* taken = FindKontor(receiver, town);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetGoods().GetUnits(3), CKontor::BarrelsToUnits(7));
}

TEST_F(WorldServices, LevelChangeKeepsEachTradeCounterAtItsShare)
{
    CStadt& half = NewTown(0, 0);
    CStadt& licensed = NewTown(10, 0);
    CStadt& empty = NewTown(20, 0);
    // The maximum depends on the player's licences, so it is 0 until a player exists.
    EXPECT_EQ(GetTradeCounterMax(), 0);  // no player
    NewPlayer(0);
    licensed.SetHasLicence(true);
    // Level 0 with one licence: 1 x 5.
    ASSERT_EQ(GetTradeCounterMax(), 5 << 16);
    // Counters are fixed point with 16 fraction bits. 5 << 15 is 2.5, half of the maximum 5.
    half.AddTradeCounter(5 << 15);
    CWelt::SetDifficulty(2);
    EXPECT_EQ(GetGameLevel(), 2);
    EXPECT_EQ(GetTradeCounterMax(), 15 << 16);
    // The share is kept, not the amount: 2.5 of 5 becomes 7.5 of 15, which is 15 << 15. The
    // licensed town stands at the full 15 although nothing was added to it, and a counter of 0
    // stays 0.
    EXPECT_EQ(half.GetPlayerTradeCounter(), 15 << 15);
    EXPECT_EQ(licensed.GetPlayerTradeCounter(), 15 << 16);
    EXPECT_EQ(empty.GetPlayerTradeCounter(), 0);

    // Taking away far more than is there stops at 0 and does not go negative.
    half.AddTradeCounter(-(100 << 16));
    EXPECT_EQ(half.GetPlayerTradeCounter(), 0);
}

TEST_F(WorldServices, SpecialCharactersAreMadeOnceAndFollowTheTown)
{
    CStadt& a = NewTown(0, 0);
    CStadt& b = NewTown(10, 0);
    CNPC* treasurer = a.GetTreasurerNPC();
    ASSERT_NE(treasurer, nullptr);
    EXPECT_EQ(treasurer->GetTown(), a.GetHandle());
    // The second town gets the same character, which leaves the first town's list and enters the
    // second's. A caller that still holds the pointer from the first town now sees it elsewhere.
    EXPECT_EQ(b.GetTreasurerNPC(), treasurer);
    EXPECT_EQ(treasurer->GetTown(), b.GetHandle());
    EXPECT_EQ(a.GetNPCs().GetCount(), 0);
    EXPECT_EQ(b.GetNPCs().GetCount(), 1);
    EXPECT_EQ(g_Welt.GetSpecialNPCSlot(0), treasurer);
    // A character deleted by its manager is made anew on the next call.
    const CNPCHandle first = treasurer->GetHandle();
    treasurer->Destroy();
    // The slot must notice the deletion and answer null, not hand out the old pointer.
    EXPECT_EQ(g_Welt.GetSpecialNPCSlot(0), nullptr);
    treasurer = b.GetTreasurerNPC();
    ASSERT_NE(treasurer, nullptr);
    // Handles are compared and not pointers, because a new object may be placed at the address of
    // the deleted one.
    EXPECT_FALSE(treasurer->GetHandle() == first);

    // No building master in the player's own town; a kind nobody registered is not made.
    b.MakePlayerTown();
    EXPECT_EQ(b.GetBuildingMasterNPC(), nullptr);
    // With no factory for kind 6 the request must end in null and not in a call through an empty
    // pointer. Number 9 is refused in the same way.
    m_types.Set(6, nullptr, nullptr);
    EXPECT_EQ(a.GetChurchPrayNPC(), nullptr);
    EXPECT_EQ(g_Welt.GetSpecialNPC(9, a.GetHandle()), nullptr);
}

TEST_F(WorldServices, PlayerPiratesWithFewerThanFiveTavernsReturnQuietly)
{
    NewPlayer(150000);  // rank 2
    for (int i = 0; i < 4; ++i)
        NewTown(std::int16_t(i * 10), 0);
    CStadt& seat = NewTown(50, 0);
    // There are five towns in all, but a governor's seat is not used for pirates, so four remain
    // and the update has too few.
    seat.SetWarningFlags(WARN_GOVERNOR_SEAT);
    EXPECT_NO_THROW(g_Welt.UpdatePlayerPirates(false));
    EXPECT_EQ(CountPirates(), 0u);
    EXPECT_FALSE(HasPiratesEvent());
    // The fault is logged with its text; a fifth tavern is enough.
    std::ifstream log(NOrvane::Log().GetPath());
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("CWelt::UpdatePlayerPirates - no valid towns found!"), std::string::npos);
    NewTown(60, 0);
    // The same call now finds five usable towns and places one pirate in each. The event also
    // appears just now, so the earlier failed call had not started it.
    g_Welt.UpdatePlayerPirates(false);
    EXPECT_EQ(CountPirates(), 5u);
    EXPECT_TRUE(HasPiratesEvent());
}

TEST_F(WorldServices, PlayerPiratesFillTheSmallestTaverns)
{
    std::vector<CStadtHandle> towns;
    // Positions are derived from the population to keep the towns apart, from x = 10 to x = 900.
    for (std::uint16_t p : {9000, 500, 7000, 300, 800, 100, 6000})
        towns.push_back(NewTown(std::int16_t(p / 10), 0, p).GetHandle());
    // Two calls that must do nothing: the first without a player, the second with a rank that is
    // too low.
    g_Welt.UpdatePlayerPirates(false);  // no player
    NewPlayer(100000);  // rank 1
    g_Welt.UpdatePlayerPirates(false);
    EXPECT_EQ(CountPirates(), 0u);

    g_Traders.Get(GetPlayerHandle())->SetRankPoints(150000);
    g_Welt.UpdatePlayerPirates(false);
    EXPECT_EQ(CountPirates(), 5u);
    EXPECT_TRUE(HasPiratesEvent());
    // The five smallest towns got one each: not the towns of 9000 and 7000.
    for (std::size_t i : {0u, 2u})
        EXPECT_EQ(g_Towns.Get(towns[i])->FindNPCOfType(CPirateNPC::TYPE), nullptr) << i;
    for (std::size_t i : {1u, 3u, 4u, 5u, 6u})
        EXPECT_NE(g_Towns.Get(towns[i])->FindNPCOfType(CPirateNPC::TYPE), nullptr) << i;

    // Three hired pirates send the idle ones away (once there are five free taverns again).
    for (std::int16_t x : {1000, 1010, 1020})
        NewTown(x, 0, 50);
    // Two towns were left without a pirate and three were added, which gives the five free
    // taverns. The cast is sound because all characters here are pirates.
    int hired = 0;
    for (CNPC* npc = GetNPCHandler().GetFirst(); npc != nullptr && hired < 3;
         npc = GetNPCHandler().GetNext(npc), ++hired)
        static_cast<CPirateNPC*>(npc)->SetIsland(CIslandHandle(0x00070001u));
    g_Welt.UpdatePlayerPirates(false);
    // Of five pirates three are now hired. The two idle ones leave and, with three hired, no new
    // ones are made in their place.
    EXPECT_EQ(CountPirates(), 3u);
}

// A pirate the player is talking to is neither sent away nor moved: the update goes on around it
// instead of throwing out of the world's tick.
TEST_F(WorldServices, PlayerPiratesSkipACharacterInConversation)
{
    for (std::int16_t i = 0; i < 5; ++i)
        NewTown(i, 0, 100);
    NewPlayer(150000);
    g_Welt.UpdatePlayerPirates(false);
    ASSERT_EQ(CountPirates(), 5u);
    // The first five towns are now occupied, so five more are needed for the update to get past
    // its search for free taverns.
    for (std::int16_t x : {1000, 1010, 1020, 1030, 1040})
        NewTown(x, 0, 50);
    CNPC* talking = GetNPCHandler().GetFirst();
    talking->SetTrader(GetPlayerHandle());
    // Handle and town are noted before the updates, so the checks can look the character up again
    // without relying on a pointer that might have been deleted.
    const CNPCHandle kept = talking->GetHandle();
    const CStadtHandle where = talking->GetTown();
    int hired = 0;
    for (CNPC* npc = GetNPCHandler().GetFirst(); npc != nullptr && hired < 3; npc = GetNPCHandler().GetNext(npc)) {
        // The talking pirate must stay idle, or it would be kept for being hired and the test
        // would show nothing.
        if (npc->GetHandle() == kept)
            continue;
        static_cast<CPirateNPC*>(npc)->SetIsland(CIslandHandle(0x00070001u));
        ++hired;
    }
    // The first round sends away the one idle pirate that is not talking: 5 becomes 4, three hired
    // and the talking one. The second round, with relocation, must leave the talking one in its
    // town too.
    for (const bool relocate : {false, true}) {
        EXPECT_NO_THROW(g_Welt.UpdatePlayerPirates(relocate));
        ASSERT_NE(GetNPCHandler().Get(kept), nullptr);
        EXPECT_EQ(GetNPCHandler().Get(kept)->GetTown(), where);
    }
    EXPECT_EQ(CountPirates(), 4u);
}

TEST_F(WorldServices, StaleTavernCaptainsAreRemovedAtTheirSite)
{
    // The captains for hire are the game's own kind here.
    m_types.Restore();
    // Restore has also removed the test treasurer, so it is registered again.
    m_types.Set(TREASURER, &CTestCharacter::Create, &CTestCharacter::Load);
    CStadt& town = NewTown(40, 40);
    g_sites = {MapPos(40, 40)};
    const CHaendlerHandle owner = NTestSupport::NewTrader(2, 0, false).GetHandle();
    CNPC* other = NewCharacter(TREASURER, town.GetHandle());
    // Makes a captain record together with its character in the tavern and returns the character,
    // so that record and character can be separated below.
    const auto seat = [&] {
        CCaptain* captain = CreateCaptain(town.GetHandle(), 3, 0, 0x0102);
        return GetNPCHandler().Get(captain->GetNPCHandle());
    };
    CNPC* kept = seat();
    CNPC* talking = seat();
    CNPC* stale1 = seat();
    CNPC* stale2 = seat();
    // Two captain records go; the character in a talk stays although its record went too.
    for (CNPC* npc : {talking, stale1, stale2})
        g_Captains.Get(npc->GetCaptain())->ClearInUse();
    talking->SetTrader(owner);
    const CNPCHandle h1 = stale1->GetHandle(), h2 = stale2->GetHandle();

    // At time 0 the sites 0 and 30 are visited; one stale captain goes per visit.
    g_Welt.CleanupTownCaptains();
    EXPECT_EQ(GetNPCHandler().Get(h1), nullptr);
    EXPECT_NE(GetNPCHandler().Get(h2), nullptr);
    EXPECT_EQ(GetNPCHandler().Get(kept->GetHandle()), kept);
    EXPECT_EQ(GetNPCHandler().Get(talking->GetHandle()), talking);
    EXPECT_EQ(GetNPCHandler().Get(other->GetHandle()), other);
    // Five characters were placed: the treasurer and four captains. One is gone, so four are left.
    EXPECT_EQ(town.GetNPCs().GetCount(), 4);
    talking->SetTrader(CHaendlerHandle());
}

TEST_F(WorldServices, CharacterInDialogIsNotDestroyed)
{
    CStadt& town = NewTown(0, 0);
    CNPC* npc = NewCharacter(TREASURER, town.GetHandle());
    npc->SetTrader(NTestSupport::NewTrader(2, 0, false).GetHandle());
    try {
        npc->Destroy();
        ADD_FAILURE() << "destroyed while talking";
    } catch (const NOrvane::CException& e) {
        // The refusal comes as an exception and must happen before anything is changed, since the
        // town still lists the character afterwards.
        EXPECT_EQ(e.GetText(), "CNPC::Destroy - NPC is talking to someone!");
    }
    EXPECT_EQ(town.GetNPCs().GetCount(), 1);
    npc->SetTrader(CHaendlerHandle());
    // Taken before Destroy, because the object may not be touched after it.
    const CNPCHandle h = npc->GetHandle();
    npc->Destroy();
    EXPECT_EQ(GetNPCHandler().Get(h), nullptr);
    EXPECT_EQ(town.GetNPCs().GetCount(), 0);
}

TEST_F(WorldServices, TownBlockKeepsItsPlaceAndListsAndRejoinsTheMap)
{
    CStadt& town = NewTown(300, 120);
    town.GetPlaceLists().ShipsForSale.Add(CSchiffHandle(0x00030005u));
    town.GetPlaceLists().Guard = CConvoyHandle(0x00020007u);
    const auto bytes = WriteTwoPass([&](CMemStream& s) { town.MemoryWrite(s); });
    // The copy has the same handle but lives outside the pool, so whatever it holds must come from
    // the bytes and not from the original town.
    CStadt copy(town.GetHandle());
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    copy.MemoryRead(in, 1089);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(copy.GetPosition(), MapPos(300, 120));
    // The map link is not part of the data as such; reading must join the town to the map again.
    EXPECT_TRUE(copy.IsLinked());
    EXPECT_EQ(copy.GetPlaceLists().ShipsForSale.GetCount(), 1);
    EXPECT_EQ(copy.GetPlaceLists().Guard, CConvoyHandle(0x00020007u));
    // Writing the copy again and comparing all bytes also covers the fields that have no check of
    // their own.
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { copy.MemoryWrite(s); }), bytes);
}

TEST_F(WorldServices, PlayerPiratesMoveTwoIdlePiratesOnRelocation)
{
    std::vector<CStadtHandle> first;
    for (std::int16_t i = 0; i < 5; ++i)
        first.push_back(NewTown(i, 0, 100).GetHandle());
    NewPlayer(150000);
    g_Welt.UpdatePlayerPirates(false);
    ASSERT_EQ(CountPirates(), 5u);
    for (std::int16_t i = 0; i < 5; ++i)
        NewTown(std::int16_t(100 + i), 0, 200);

    // Two of the five idle pirates move to the new towns, so three of the first towns keep theirs
    // and the total does not change.
    g_Welt.UpdatePlayerPirates(true);
    EXPECT_EQ(CountPirates(), 5u);
    int stayed = 0;
    for (const CStadtHandle h : first)
        stayed += g_Towns.Get(h)->FindNPCOfType(CPirateNPC::TYPE) != nullptr ? 1 : 0;
    EXPECT_EQ(stayed, 3);

    // The monthly event runs the relocation and comes back 30 days later.
    CEventIterator it;
    it.Reset(CEventPlayerPirates::CLASS_ID);
    CEventBase* event = it.Next();
    ASSERT_NE(event, nullptr);
    // 7680 is 30 days of 256 ticks, counted from time 0. The next check shows that the second
    // update did not start a second event.
    EXPECT_EQ(event->GetStartTime(), 7680u);
    EXPECT_EQ(it.Next(), nullptr);
    // Work returns the delay until the next run. Five free taverns exist again for it: the two
    // towns that lost their pirates and the three new ones still unused.
    EXPECT_EQ(event->Work(), 7680u);
    EXPECT_EQ(CountPirates(), 5u);
}

TEST_F(WorldServices, PeaceEndsThePlayersLettersOfMarqueAgainstTheFormerEnemy)
{
    CHaendler& player = NewPlayer(0);
    g_Welt.SetRelation(0, 1, 1);
    g_Welt.SetRelation(0, 2, 1);
    g_Welt.SetRelation(3, 1, 1);
    // Each nation's letters are a bit mask in which bit n stands for the enemy n, so 0x2 | 0x4
    // means nations 1 and 2.
    player.SetLetterOfMarque(0, 0x2 | 0x4);  // nation 0 against 1 and 2
    player.SetLetterOfMarque(3, 0x2);  // nation 3 against 1, but reputation 10 with 3
    player.SetReputationRaw(3, 10 << 16);
    // Drops the messages of the three declarations of war, so that what is counted below comes
    // from the peace alone.
    GetMessageSystem().Reset();

    g_Welt.SetRelation(1, 0, 0);
    // Only the bit of the former enemy goes: 0x6 becomes 0x4. Nation 3 is still at war with nation
    // 1, yet its letter ends as well.
    EXPECT_EQ(player.GetLetterOfMarque(0), 0x4);
    EXPECT_EQ(player.GetLetterOfMarque(3), 0);
    const std::vector<CMessage> messages(GetMessageSystem().GetMessages().begin(),
                                         GetMessageSystem().GetMessages().end());
    // Two letters changed, but a single message of type 51 follows the one for the peace.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].GetType(), 18);
    EXPECT_EQ(messages[1].GetType(), 51);
    EXPECT_EQ(messages[1].GetValue(), 1);
}

TEST_F(WorldServices, TownsAreStruckByStormsAndDiscoveredBySight)
{
    CStadt& town = NewTown(500, 500);
    town.OnTouch(0x000e0001u, 100);
    EXPECT_EQ(town.GetStormDays(), 6);
    EXPECT_EQ(town.GetFlags() & TOWN_KNOWN, 0u);
    CMapObject& asMapObject = town;
    // Called on the base type, and it must still reach the town and set its TOWN_KNOWN flag.
    asMapObject.MarkVisible();
    EXPECT_NE(town.GetFlags() & TOWN_KNOWN, 0u);
}

TEST_F(WorldServices, TavernTakesThreeCharacters)
{
    CStadt& town = NewTown(0, 0);
    // Despite its name the method returns the number of free places, not yes or no.
    EXPECT_EQ(town.IsTavernFree(), 3);
    for (int i = 0; i < 2; ++i)
        NewCharacter(CPirateNPC::TYPE, town.GetHandle());
    NewCharacter(TREASURER, town.GetHandle());  // not in the tavern
    EXPECT_EQ(town.IsTavernFree(), 1);
    NewCharacter(CPirateNPC::TYPE, town.GetHandle());
    NewCharacter(CPirateNPC::TYPE, town.GetHandle());
    // Four pirates now share three places; the result stops at 0 and does not become -1.
    EXPECT_EQ(town.IsTavernFree(), 0);
    town.ClearFlags(TOWN_TAVERN_FINISHED);
    EXPECT_EQ(town.IsTavernFree(), 0);
    // The first town was full already, so its 0 proves nothing about the unfinished tavern. An
    // empty town shows that the flag alone is enough.
    CStadt& empty = NewTown(10, 0);
    empty.ClearFlags(TOWN_TAVERN_FINISHED);
    EXPECT_EQ(empty.IsTavernFree(), 0);
}

// Walking the towns, idle pirates are kept while they and the hired ones number fewer than five
// and sent away beyond that, and a hired one found beyond five sends away the last idle one kept.
// (Without free taverns the update ends after the walk.)
TEST_F(WorldServices, PlayerPiratesBeyondFiveAreSentAwayInTownOrder)
{
    // In "IIIIIH" the five idle pirates are kept at first; the hired one then is the sixth and the
    // fifth idle one goes, giving 111101. In "IIIIHH" the first hired pirate fills up to five and
    // the second sends away the fourth idle one, giving 111011.
    struct {
        const char* pirates;  // per town in order: I idle, H hired
        const char* kept;  // per town: 1 when its pirate is still there
    } const cases[] = {
        {"IIIII", "11111"}, {"IIIIII", "111110"}, {"IIIIIII", "1111100"}, {"HHHHHI", "111110"},
        {"IIIIH", "11111"}, {"IIIHH", "11111"},   {"IIIIIH", "111101"},   {"IIIIHH", "111011"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pirates);
        // SetUp has already run for the first case, so each round tears down first. The player
        // must be made after it, since SetUp clears the player.
        TearDown();
        SetUp();
        NewPlayer(150000);  // rank 2
        const std::vector<CStadt*> towns = PlacePirates(c.pirates);
        g_Welt.UpdatePlayerPirates(false);
        std::string kept;
        for (const CStadt* town : towns)
            kept += town->FindNPCOfType(CPirateNPC::TYPE) != nullptr ? '1' : '0';
        EXPECT_EQ(kept, c.kept);
    }
}

// With five free taverns: a relocation moves two idle pirates when there are at least two, and
// sends the idle ones away once three are hired; without it, or with fewer than two idle, new
// pirates fill up to five unless three are hired.
TEST_F(WorldServices, PlayerPiratesAreMovedOrMadeByTheirCounts)
{
    // "I" with relocation has too few idle pirates to move and is filled from 1 to 5, while "II"
    // is moved and stays at 2. "IHH" is filled from 3 to 5, but "IHHH" has three hired, so its
    // idle one leaves and 3 remain.
    struct {
        const char* pirates;  // per town in order: I idle, H hired
        bool relocate;
        std::uint32_t count;  // pirates afterwards
    } const cases[] = {
        {"I", true, 5},    {"II", true, 2},    {"III", true, 3},   {"IIHH", true, 4}, {"IIHHH", true, 3},
        {"IHH", false, 5}, {"IHHH", false, 3}, {"IIII", false, 5}, {"", false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.pirates << "', relocate " << c.relocate);
        TearDown();
        SetUp();
        NewPlayer(150000);  // rank 2
        PlacePirates(c.pirates);
        // These five towns must come after PlacePirates, which would otherwise put a pirate in
        // them as well and leave no free tavern.
        for (std::int16_t x = 1000; x < 1050; x += 10)
            NewTown(x, 0);
        g_Welt.UpdatePlayerPirates(c.relocate);
        EXPECT_EQ(CountPirates(), c.count);
    }
}
