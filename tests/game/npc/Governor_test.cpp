// The governor's talk over a small world: the topics he walks and skips, the prices he names by
// rank and reputation, the letters of marque he offers by the date of the next change of war
// and peace, his save block and the script function that finds him; and the building master's
// licence offers, purchase and sale.
#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/CLuaState.h"
#include "Missions/Script/CScriptContext.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CNames.h"
#include "Simulation/CNation.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Events/CEventPeace.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Towns/CNPCDialogData.h"
#include "Simulation/Towns/CStadt.h"
#include "game/npc/CharacterWorld.h"
#include "npc/CBuildingMasterNPC.h"
#include "npc/CGovernor.h"
#include "npc/NPCFunctions.h"
#include "support/DemoTexts.h"
#include "support/VoyageWorld.h"

#include "Frontend2D/TextFormat.h"
#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// World time in ticks. Dates in these tests are written as offsets from it, at 256 ticks to the
// day.
constexpr std::uint32_t NOW = 100000;

// The world under the governor tests: one player and one town that is a governor seat. Captains,
// NPCs and events live in globals that outlast a test, so they are emptied both before and after
// it. The account starts at 0 gold, and tests that depend on a balance or a standing set their
// own.
class Governor : public NVoyageTest::CVoyageWorld {
protected:
    void SetUp() override
    {
        CVoyageWorld::SetUp();
        g_Captains.Clear();
        GetNPCHandler().Clear();
        g_EventSystem.Clear();
        g_Welt.SetTime(NOW);
        town = AddTown(MapPos(100, 100));
        g_Towns.Get(town)->SetWarningFlags(WARN_GOVERNOR_SEAT);
        CHaendler* p = g_Traders.Get(player);
        // The player needs his info record here because the captive test reads GetInfo()->captives
        // without a null check.
        p->CreateInfo();
        p->GetAccount().Init(0, 1);
        // Peace everywhere, changing in a year.
        NCharacterTest::PeaceUntil(NOW + 365 * 256);
        // The relations above have to exist before a talk begins: with the peace event gone,
        // StartDialog can throw, as the letter of marque test shows.
        const CNPC::SCreateData data{CGovernor::TYPE, town.GetValue()};
        // The handler owns the new governor; the fixture keeps a plain pointer. The cast is
        // unchecked and relies on the TYPE put into the create data.
        governor = static_cast<CGovernor*>(GetNPCHandler().CreateAndGet(&data));
    }
    void TearDown() override
    {
        // NPCs are cleared first, while the captains, the events and the town they refer to still
        // exist.
        GetNPCHandler().Clear();
        g_Captains.Clear();
        g_EventSystem.Clear();
        CVoyageWorld::TearDown();
    }
    // Sets what the governor judges the player by. Reputation is given in whole points and stored
    // with 16 fraction bits, so 60 becomes 60 << 16, and it is set towards nation 1, the
    // governor's own. The account is initialised anew, so a loop can call this in every round and
    // start from an exact balance.
    void Standing(std::int32_t reputation, std::uint32_t rank, std::int32_t balance)
    {
        CHaendler* p = g_Traders.Get(player);
        p->SetReputationRaw(1, reputation << 16);
        p->SetRank(rank);
        p->GetAccount().Init(balance, 1);
    }
    // Builds the page from the governor's present state, so a page taken before ProcessAnswer does
    // not follow him to the next topic.
    CNPCDialogData Page()
    {
        CNPCDialogData page;
        governor->DialogData(page);
        return page;
    }
    // The player's full name, as the welcome and farewell texts carry it.
    std::u16string Name() const
    {
        std::u16string name;
        FormatTraderFullName(name, player);
        return name;
    }
    // The amount formatted as the governor's texts show it, so expected strings do not depend on
    // how gold is written.
    static std::u16string Gold(std::int32_t amount)
    {
        std::u16string text;
        FormatGoldInline(text, amount);
        return text;
    }
    NTestSupport::CDemoTexts texts;
    CStadtHandle town;
    // Not owned. It dangles once the handler is cleared or the governor destroyed, and the welcome
    // test points it at a new governor for each row.
    CGovernor* governor = nullptr;
};

TEST_F(Governor, IsCreatedOncePerTownWithHisNationsPortraitAndFoundByTheScripts)
{
    ASSERT_NE(governor, nullptr);
    EXPECT_EQ(governor->GetNation(), 1);
    EXPECT_EQ(governor->GetPortrait(), 11);
    EXPECT_EQ(governor->GetPlaceKind(), CNPC::PLACE_PALACE);
    EXPECT_EQ(g_Towns.Get(town)->GetGovernorNPC(), governor);
    const CNPC::SCreateData again{CGovernor::TYPE, town.GetValue()};
    EXPECT_THROW(GetNPCHandler().CreateAndGet(&again), NOrvane::CException) << "a town has one governor";
    // A handle that finds no town: creation has to throw rather than return null.
    const CNPC::SCreateData nowhere{CGovernor::TYPE, 0x0001fff0u};
    EXPECT_THROW(GetNPCHandler().CreateAndGet(&nowhere), NOrvane::CException);
    // Still one after both refused creations, so a failed attempt leaves no second entry in the
    // town's list.
    EXPECT_EQ(g_Towns.Get(town)->GetNPCs().GetCount(), 1);
    // The offer mark follows his flags: none on a fresh governor, and FLAG_IMPORTANT alone is
    // enough to raise it.
    EXPECT_FALSE(governor->HasOffer());
    governor->SetFlag(CGovernor::FLAG_IMPORTANT);
    EXPECT_TRUE(governor->HasOffer());

    // Town_GetGovernor: his handle, or -1 in a town that is no governor seat.
    const CStadtHandle plain = AddTown(MapPos(300, 100));
    CLuaState lua(luaL_newstate(), false);
    for (const auto& [handle, expected] :
         {std::pair{town, std::int64_t(governor->GetHandle().GetValue())}, std::pair{plain, std::int64_t(-1)}}) {
        // The result of the previous round is still on the stack; it is emptied so that the handle
        // pushed next is the sole argument.
        lua_settop(lua, 0);
        lua_pushinteger(lua, lua_Integer(handle.GetValue()));
        // By Lua's convention a C function returns the number of its results, so this 1 is a
        // count; the value itself is read from the top of the stack.
        ASSERT_EQ(Town_GetGovernor(lua), 1);
        EXPECT_EQ(lua_tointeger(lua, -1), expected);
    }
}

// The rows stand on both sides of the limits: 24 is hostile and 25 unpopular, 74 neutral and 75
// friendly. The visit flags are varied at 75, where the greeting tells a first visit to any
// governor from a first visit to this one.
TEST_F(Governor, TheWelcomeByReputationAndVisits)
{
    struct {
        std::int32_t reputation;
        bool visitedAny, visitedHim;
        const char* id;
    } rows[] = {{24, false, false, "ID_NPC_GOV_WELCOME_HOSTILE"},
                {25, false, false, "ID_NPC_GOV_WELCOME_UNPOPULAR"},
                {74, false, false, "ID_NPC_GOV_WELCOME_NEUTRAL"},
                {75, false, false, "ID_NPC_GOV_WELCOME_FIRST_VISIT_GLOBAL"},
                {75, true, false, "ID_NPC_GOV_WELCOME_FIRST_VISIT_LOCAL"},
                {75, true, true, "ID_NPC_GOV_WELCOME_FRIENDLY"}};
    for (const auto& r : rows) {
        // A governor of his own town for each row: none visited yet.
        const CStadtHandle seat = AddTown(MapPos(200, 200));
        g_Towns.Get(seat)->SetWarningFlags(WARN_GOVERNOR_SEAT);
        const CNPC::SCreateData data{CGovernor::TYPE, seat.GetValue()};
        // Rebinding the member makes Page() and the caption check below speak to this row's
        // governor.
        governor = static_cast<CGovernor*>(GetNPCHandler().CreateAndGet(&data));
        Standing(r.reputation, 0, 0);
        CHaendler* p = g_Traders.Get(player);
        // The flag sits on the trader, not the governor, and the talk that ends each row sets it.
        // Without this the fourth row would be greeted as someone who already knows another
        // governor.
        p->ClearFlag(CGovernor::TRADER_GOVERNOR_VISITED);
        if (r.visitedAny)
            p->SetFlag(CGovernor::TRADER_GOVERNOR_VISITED);
        // His own visited mark is earned by a complete talk, from start to end, so one is held
        // before the talk that is tested.
        if (r.visitedHim) {
            governor->StartDialog(player);
            governor->EndDialog(player);
            EXPECT_TRUE(governor->GetVisited());
        }
        governor->StartDialog(player);
        const std::u16string text = Page().GetText();
        // A text may exist under the plain id or as numbered variants. Any of them is accepted,
        // since the test does not fix which one he picks.
        bool matched = false;
        for (const char* suffix : {"", "_00", "_01"})
            matched = matched || text == FillText(std::string(r.id) + suffix, {Name()});
        EXPECT_TRUE(matched) << r.id;
        // GetName writes into an argument, so a lambda called on the spot turns it into a value
        // for the list.
        EXPECT_EQ(Page().GetCaption(), FillText("ID_NPC_GOV_HDR", {[this] {
                                                    std::u16string n;
                                                    governor->GetName(n);
                                                    return n;
                                                }()}));
        governor->EndDialog(player);
        EXPECT_EQ(governor->GetState(), 0u);
        EXPECT_TRUE(p->GetFlags() & CGovernor::TRADER_GOVERNOR_VISITED) << "a finished talk counts as a visit";
    }
}

TEST_F(Governor, TheRansomOfACaptiveIsTenThousandAtRankZeroWhateverHisHandle)
{
    Standing(60, 0, 0);
    CHaendlerInfo* info = g_Traders.Get(player)->GetInfo();
    // Three captives of his nation, so that their handles cover every remainder; one of another
    // nation first, who is passed over.
    // A captain made in the town sits in its tavern: taken out of it, he is a captive.
    const auto captive = [this](std::uint32_t nation) {
        CCaptain* c = CreateCaptain(town, 0, nation, 0xffff);
        // The handle is saved before the captain's link is cleared, for it is needed to find the
        // tavern NPC. With the link cut first, the captain does not point at an NPC that is being
        // destroyed.
        const CNPCHandle face = c->GetNPCHandle();
        c->NPC = CNPCHandle();
        if (CNPC* npc = GetNPCHandler().Get(face))
            npc->Destroy();
        return c;
    };
    CCaptain* stranger = captive(2);
    // Placed at the head of the list, so the checks below fail if the governor simply takes the
    // first captive.
    info->captives.Add(stranger->GetHandle());
    std::vector<CCaptainHandle> captives;
    for (int i = 0; i < 3; ++i) {
        CCaptain* c = captive(1);
        captives.push_back(c->GetHandle());
        info->captives.Add(c->GetHandle());
    }
    std::vector<std::uint32_t> remainders;
    for (const CCaptainHandle h : captives) {
        governor->StartDialog(player);
        // The first answer leaves the welcome and enters the ransom page; the next one answers
        // that page, with button 0 accepting and button 1 declining.
        governor->ProcessAnswer(0, 0);
        EXPECT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_RELEASE_BUCC));
        // An accepted captive leaves the list, so each new talk arrives at the next one in the
        // order they were added.
        EXPECT_TRUE(governor->GetCaptive() == h);
        EXPECT_EQ(governor->GetAmount(), 10000);
        remainders.push_back(h.GetValue() % 3);
        const CNPCDialogData page = Page();
        EXPECT_EQ(page.GetButtonCount(), 2u);
        // Accepted: the captive goes, the money comes.
        const std::int32_t before = g_Traders.Get(player)->GetAccount().GetBalance();
        governor->ProcessAnswer(0, 0);
        EXPECT_EQ(g_Traders.Get(player)->GetAccount().GetBalance(), before + 10000);
        // Either the handle no longer finds a captain or it finds one that is out of use; both
        // count as gone.
        EXPECT_FALSE(g_Captains.Get(h) != nullptr && g_Captains.Get(h)->IsInUse());
        governor->EndDialog(player);
    }
    // At rank 5 the handle's remainder counts: ((h mod 3) + 4) x 10 + 10 thousand.
    Standing(60, 5, 0);
    CCaptain* c = captive(1);
    info->captives.Add(c->GetHandle());
    governor->StartDialog(player);
    governor->ProcessAnswer(0, 0);
    // Remainder 0 gives 4 x 10 x 1000 + 10000 = 50000, remainder 1 gives 60000 and remainder 2
    // gives 70000. The expectation is computed from the handle because the test does not choose
    // its value.
    EXPECT_EQ(governor->GetAmount(), (std::int32_t(c->GetHandle().GetValue() % 3) + 4) * 10 * 1000 + 10000);
    // Declined: he stays a captive.
    governor->ProcessAnswer(1, 0);
    EXPECT_TRUE(c->IsInUse());
    governor->EndDialog(player);
    EXPECT_EQ(info->captives.GetCount(), 2) << "the stranger and the declined one";
}

TEST_F(Governor, ABadReputationIsBoughtBackOnlyWithTheWholePrice)
{
    // Level 1 at rank 3: 5 x 7500 x 1 + 10000.
    for (const std::int32_t balance : {47499, 47500, 47501}) {
        // Reset in each round: the purchase raises the reputation to 60, which would make the next
        // round skip this page.
        Standing(25, 3, balance);
        governor->StartDialog(player);
        governor->ProcessAnswer(0, 0);
        ASSERT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_BAD_REP));
        EXPECT_EQ(governor->GetAmount(), 47500);
        CNPCDialogData page = Page();
        EXPECT_EQ(page.GetText(), FillText("ID_NPC_GOV_BAD_REP_UNPOPULAR", {Gold(47500)}));
        std::u16string label;
        // GetButton returns whether the button can be pressed and writes its label to the
        // argument. The price itself is enough: 47500 enables it, 47499 does not.
        EXPECT_EQ(page.GetButton(0, label), balance >= 47500 ? 1 : 0) << balance;
        // Pressed even when the button is disabled. ProcessAnswer has to check the balance itself,
        // so a short purse changes neither gold nor reputation.
        governor->ProcessAnswer(0, 0);
        const CHaendler* p = g_Traders.Get(player);
        if (balance < 47500) {
            EXPECT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_BAD_REP)) << "the page again";
            EXPECT_EQ(p->GetAccount().GetBalance(), balance);
            EXPECT_EQ(p->GetRepLevel(1), 1);
        } else {
            EXPECT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_NEW_REP));
            EXPECT_EQ(p->GetAccount().GetBalance(), balance - 47500);
            EXPECT_EQ(p->GetReputation(1), 60 << 16);
        }
        governor->EndDialog(player);
    }
    // Hostile (level 0) at rank 0 costs 0 x ... + 10000 and names the nation; level 2 skips it.
    Standing(0, 0, 0);
    governor->StartDialog(player);
    governor->ProcessAnswer(0, 0);
    EXPECT_EQ(governor->GetAmount(), 10000);
    // The hostile text takes two values, the nation first and then the price; the unpopular one
    // above takes the price alone.
    EXPECT_EQ(Page().GetText(), FillText("ID_NPC_GOV_BAD_REP_HOSTILE", {[] {
                                                                            std::u16string n;
                                                                            g_Names.FormatName(CNames::KIND_NATION, 1,
                                                                                               n);
                                                                            return n;
                                                                        }(),
                                                                        Gold(10000)}));
    // Declined: on to the farewell, which has no buttons.
    governor->ProcessAnswer(1, 0);
    // One press passes every remaining topic, as this player has no captives, no bounties and no
    // mission to talk about.
    EXPECT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_DIALOG_END));
    EXPECT_EQ(Page().GetText(), FillText("ID_NPC_GOV_DIALOG_END_HOSTILE", {Name()}));
    EXPECT_EQ(Page().GetButtonCount(), 0u);
    governor->EndDialog(player);
    Standing(50, 3, 0);
    governor->StartDialog(player);
    governor->ProcessAnswer(0, 0);
    EXPECT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_DIALOG_END)) << "no licence: nothing more";
    // The farewell depends on why the talk ends: here the player stands well enough but the town
    // has no licence, so he is told that instead of being sent off as hostile.
    EXPECT_EQ(Page().GetText(), FillText("ID_NPC_GOV_NO_LICENCE", {Name()}));
    governor->EndDialog(player);
}

TEST_F(Governor, PirateRewardsArePaidOneByOne)
{
    Standing(75, 0, 0);
    CTraderAccount& account = g_Traders.Get(player)->GetAccount();
    // The two entries lie far apart, so the governor has to pass over the empty ones between them
    // to get from 700 to 900.
    account.AddBounty(3, 700);
    account.AddBounty(29, 900);
    governor->StartDialog(player);
    governor->ProcessAnswer(0, 0);
    ASSERT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_PIRATE_REWARD));
    EXPECT_EQ(governor->GetAmount(), 700);
    governor->ProcessAnswer(0, 0);
    EXPECT_EQ(account.GetBalance(), 700);
    // Paying one reward moves straight to the next within the same state, so the amount changes
    // while STATE_PIRATE_REWARD stays.
    EXPECT_EQ(governor->GetAmount(), 900) << "the last entry";
    governor->ProcessAnswer(0, 0);
    EXPECT_EQ(account.GetBalance(), 1600);
    EXPECT_NE(governor->GetState(), std::uint32_t(CGovernor::STATE_PIRATE_REWARD));
    governor->EndDialog(player);
    // All entries paid: the topic is skipped.
    governor->StartDialog(player);
    // A new talk searches the bounties from the start again; finding none shows that payment
    // emptied the entries and did not merely move past them.
    governor->ProcessAnswer(0, 0);
    EXPECT_NE(governor->GetState(), std::uint32_t(CGovernor::STATE_PIRATE_REWARD));
    governor->EndDialog(player);
}

// The press on the welcome only moves on: the reward page it leads to is entered, not answered,
// so the first pirate's reward is shown and waits for its own press. The answers are counted.
TEST_F(Governor, TheWelcomesPressEntersTheFirstRewardWithoutPayingIt)
{
    Standing(75, 0, 0);
    CTraderAccount& account = g_Traders.Get(player)->GetAccount();
    account.AddBounty(0, 700);
    account.AddBounty(1, 300);
    governor->StartDialog(player);
    // ProcessAnswer returns the number of answers given in this talk so far, so the three presses
    // return 1, 2 and 3.
    EXPECT_EQ(governor->ProcessAnswer(0, 0), 1);
    ASSERT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_PIRATE_REWARD));
    EXPECT_EQ(governor->GetAmount(), 700);
    EXPECT_EQ(account.GetBalance(), 0);
    EXPECT_NE(Page().GetText().find(Gold(700)), std::u16string::npos);
    EXPECT_EQ(governor->ProcessAnswer(0, 0), 2);
    EXPECT_EQ(account.GetBalance(), 700);
    EXPECT_EQ(governor->GetAmount(), 300);
    EXPECT_EQ(governor->ProcessAnswer(0, 0), 3);
    EXPECT_EQ(account.GetBalance(), 1000);
    EXPECT_NE(governor->GetState(), std::uint32_t(CGovernor::STATE_PIRATE_REWARD));
    governor->EndDialog(player);
}

TEST_F(Governor, ALetterOfMarqueIsOfferedOnlyAgainstAWarThatLastsThirtyDays)
{
    Standing(75, 2, 0);
    // Without the licence the talk would end at the farewell before any letter is offered.
    g_Towns.Get(town)->SetHasLicence(true);
    // His nation 1 at war with 0 (ending one tick too soon), 2 (ending just in time) and 3.
    CEventPeace::SetRelations(1, 0, 1, NOW + CGovernor::LOM_MIN_TICKS - 1);
    // The third argument, 1, makes it war and the last is the tick of the next change. A war that
    // ends exactly LOM_MIN_TICKS from now still qualifies.
    CEventPeace::SetRelations(1, 2, 1, NOW + CGovernor::LOM_MIN_TICKS);
    CEventPeace::SetRelations(1, 3, 1, NOW + CGovernor::LOM_MIN_TICKS + 1);
    // 7 x 5000 = 35000, the same for both nations offered.
    const std::int32_t price = (3 + 4) * 5000;
    governor->StartDialog(player);
    governor->ProcessAnswer(0, 0);
    ASSERT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_LOM_OFFER));
    // Nations are tried in rising order. Nation 0 fails by one tick, so 2 comes first.
    EXPECT_EQ(governor->GetLoMNation(), 2);
    EXPECT_EQ(governor->GetAmount(), price);
    std::u16string label;
    EXPECT_EQ(Page().GetButton(0, label), 0) << "too poor to accept";
    EXPECT_FALSE(governor->IsNextOffer());
    // Declined: the next nation, with the other text.
    governor->ProcessAnswer(1, 0);
    // Declining goes on from the nation just refused, so 2 does not come up again in this talk.
    EXPECT_EQ(governor->GetLoMNation(), 3);
    EXPECT_TRUE(governor->IsNextOffer());
    std::u16string nation;
    g_Names.FormatName(CNames::KIND_NATION, 3, nation);
    // The page joins two texts: the first names the enemy nation, the second the price.
    EXPECT_EQ(Page().GetText(), FillText("ID_NPC_GOV_NEXT_LOM_OFFER", {nation}) +
                                    FillText("ID_NPC_GOV_IN_THE_NAME_OF_FRANCE", {Gold(price)}));
    // Accepted with the price in hand: the letter is his.
    g_Traders.Get(player)->GetAccount().Init(price, 1);
    governor->ProcessAnswer(0, 0);
    EXPECT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_LOM_BOUGHT));
    // The governor's nation comes first, then the nation the letter is directed against.
    EXPECT_TRUE(g_Traders.Get(player)->HasLoM(1, 3));
    EXPECT_EQ(g_Traders.Get(player)->GetAccount().GetBalance(), 0);
    g_Names.FormatName(CNames::KIND_NATION, 1, nation);
    EXPECT_EQ(Page().GetText(), FillText("ID_NPC_GOV_SPANISH", {nation}));
    // Nothing left to offer: the farewell after more than one answer.
    governor->ProcessAnswer(0, 0);
    // Nation 0 ends its war too soon, 2 was declined and 3 is now held, so the search runs out.
    EXPECT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_DIALOG_END));
    // Read once and then compared with all three variants, so the comparisons are made against one
    // and the same text.
    const std::u16string farewell = Page().GetText();
    bool matched = false;
    for (const char* id :
         {"ID_NPC_GOV_NOTHING_MORE_TO_DO_00", "ID_NPC_GOV_NOTHING_MORE_TO_DO_01", "ID_NPC_GOV_NOTHING_MORE_TO_DO_02"})
        matched = matched || farewell == FillText(id, {Name()});
    EXPECT_TRUE(matched);
    governor->EndDialog(player);
    // Without the peace event the offer cannot be made.
    g_EventSystem.Clear();
    EXPECT_THROW(governor->StartDialog(player), NOrvane::CException);
}

TEST_F(Governor, TheSaveBlockKeepsTheVisitAndTheIsland)
{
    governor->StartDialog(player);
    governor->EndDialog(player);
    // Given a value that is not empty, so that an empty island after loading can be told from one
    // that was read.
    governor->SetIsland(CIslandHandle(CObjectHandle::Make(3, CIslandHandle::TYPE_ID, 5)));
    // The block in the present format; the older formats are cut and padded from copies of it.
    const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& s) { governor->MemoryWrite(s); });
    // Saves before 1022 carry 25 bytes after the created byte; before 1008 no island.
    const std::size_t created = 4 * 9 + 1;
    for (const std::uint32_t version : {1007u, 1008u, 1046u, 1047u}) {
        // A fresh copy for each version. Version 1007 loses the island and gains the gap, 1008
        // gains the gap, and 1046 and 1047 keep the block as it is.
        std::vector<std::uint8_t> block = bytes;
        if (version < CGovernor::VERSION_ISLAND)
            block.resize(block.size() - 4);
        if (version < CNPC::VERSION_NO_GAP)
            block.insert(block.begin() + std::ptrdiff_t(created), 25, 0xee);
        // The stream reads from the block's memory, so the block has to stay unchanged until
        // loading is done.
        CMemStream in(block.data(), std::uint32_t(block.size()));
        CNPC* loaded = CNPC::ReadNew<CGovernor>(in, version);
        ASSERT_NE(loaded, nullptr) << version;
        auto* g = static_cast<CGovernor*>(loaded);
        EXPECT_TRUE(g->GetVisited()) << version;
        // The island is the last field of the block, which is why cutting four bytes from the end
        // is enough to imitate a save without it.
        EXPECT_EQ(g->GetIsland().IsEmpty(), version < CGovernor::VERSION_ISLAND) << version;
        EXPECT_EQ(g->GetPortrait(), 11) << version;
        if (version == 1047u) {
            EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { g->MemoryWrite(s); }), bytes);
        }
        // The loaded governor belongs to the test and not to the handler, so it is deleted here.
        delete loaded;
    }
}

// Missions the governor owns: each takes its owner and state from GLOBALS and notes what it hears.
const char* const GOVERNOR_MISSIONS = R"(
Log = {}
function getn(t) local n = 0 for k, v in t do n = n + 1 end return n end
function Note(text) Log[getn(Log) + 1] = text end
G = Script_Register("G", "main", MTYPE_GOVERNOR)
function G.OnInit(self) return 1 end
function G.OnCreate(self) self.OWNER = GLOBALS.GOV self.STATE = GLOBALS.STATE end
function G.OnNPCDlgStart(self, npc) Note("start " .. self.STATE) end
function G.OnNPCFeedback(self, npc) Note("feedback") end
function G.OnText(self, npc, trader)
    Note("text")
    return 1, {"ID_TAVERN_GUESTS"}, {"IDTM_JA", "IDTM_NEIN"}
end
function G.OnNPCDlgButton(self, npc, button, selection) Note("button " .. button .. " " .. selection) end
function G.OnNPCDlgEnd(self, npc) Note("end " .. self.STATE) end
function G.OnNPCDestroy(self, npc) Note("destroy") end
)";

// Adds a mission script to the governor's world. The scripted missions write what they are told
// into a Lua table, and the tests read that table to see who was notified and in what order.
class GovernorMissions : public Governor {
protected:
    void SetUp() override
    {
        Governor::SetUp();
        // The script and its group list have to be in the archive before it is mounted, and
        // mounted before LoadScriptPath reads them.
        archive.Write("lua/data/missions.bin", GOVERNOR_MISSIONS);
        archive.Write("lua/config/default/include.ini", "USE_GROUPS = {\"main\"}\n");
        ASSERT_TRUE(archive.Mount());
        GetMissionHandler().Reset();
        CMission::LoadScriptPath("");
    }
    void TearDown() override
    {
        // A governor who goes tells his missions, so he is cleared while they still exist. The
        // clear in Governor::TearDown then finds no NPCs left.
        GetNPCHandler().Clear();
        GetMissionHandler().Reset();
        Governor::TearDown();
    }
    void Run(const std::string& text) { MissionScriptContext().RunText(text, "test"); }
    // Creates a mission owned by the governor in the given state. OnCreate copies both values out
    // of GLOBALS, so they must be set before Create; changing them for the next mission does not
    // affect the earlier one.
    CMissionHandle Mission(std::int32_t state)
    {
        Run("GLOBALS.GOV = " + std::to_string(governor->GetHandle().GetValue()) +
            " GLOBALS.STATE = " + std::to_string(state));
        SMissionCreate record;
        record.script = "G";
        return GetMissionHandler().Create(record);
    }
    // Returns the notes made since the last call and starts a new table. A bare call therefore
    // throws away what has been noted up to then.
    std::vector<std::string> Log()
    {
        std::vector<std::string> out;
        lua_State* L = MissionScriptContext().State();
        lua_getglobal(L, "Log");
        // Lua lists count from 1, and the first entry that is not a string marks the end. Each
        // round pops what it pushed, so the table is back at -1 for the next.
        for (lua_Integer i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (!lua_isstring(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            // Copied into a std::string before the pop, because Lua guarantees the pointer only
            // while the value is on the stack.
            out.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        Run("Log = {}");
        return out;
    }
};

TEST_F(GovernorMissions, ARunningMissionIsNotAskedForAPageAndASecondOneIsLeftAlone)
{
    Standing(75, 0, 0);
    const CMissionHandle first = Mission(CMission::MSTATE_RUNNING);
    const CMissionHandle second = Mission(CMission::MSTATE_RUNNING);
    ASSERT_FALSE(first.IsEmpty() || second.IsEmpty());
    Log();
    // Two running missions: the first in the missions' order is the one talked about, and the
    // talk opens.
    EXPECT_NO_THROW(governor->StartDialog(player));
    // Compared with the handler's own first mission instead of the one created first, so the test
    // does not assume that the two orders agree.
    EXPECT_TRUE(governor->GetRunningMission() == GetMissionHandler().GetFirst()->GetHandle());
    // One note for two missions: the second does not hear of the talk. The 2 is the running state
    // the script was given.
    EXPECT_EQ(Log(), (std::vector<std::string>{"start 2"}));
    governor->ProcessAnswer(0, 0);
    ASSERT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_MISSION_FEEDBACK));
    const CNPCDialogData page = Page();
    // A fixed text of the governor's. The mission's OnText would have left a "text" note, and the
    // log below has none.
    EXPECT_EQ(page.GetText(), LoadText("ID_NPC_GOV_MISSION_RUNNING"));
    EXPECT_EQ(page.GetButtonCount(), 1u);
    // Set by hand to show that answering the feedback page uses the mark up.
    governor->SetFlag(CGovernor::FLAG_FEEDBACK_ACHIEVED);
    governor->ProcessAnswer(0, 0);
    EXPECT_FALSE(governor->HasFlags(CGovernor::FLAG_FEEDBACK_ACHIEVED));
    EXPECT_EQ(Log(), (std::vector<std::string>{"feedback", "button 0 0"})) << "no page asked of a running mission";
    governor->EndDialog(player);
    EXPECT_EQ(Log(), (std::vector<std::string>{"end 2"}));
    // Sent away, the governor tells both.
    governor->Destroy();
    // Destruction reaches each mission he owns, including the one that was left out of the talk.
    // The governor pointer must not be used after this.
    EXPECT_EQ(Log(), (std::vector<std::string>{"destroy", "destroy"}));
    EXPECT_EQ(g_Towns.Get(town)->GetGovernorNPC(), nullptr);
}

TEST_F(GovernorMissions, AnOfferedMissionWritesItsPageAfterTheOpening)
{
    Standing(75, 2, 0);
    g_Towns.Get(town)->SetHasLicence(true);
    const CMissionHandle offered = Mission(CMission::MSTATE_OFFERING);
    Log();
    governor->StartDialog(player);
    EXPECT_TRUE(governor->GetOfferedMission() == offered);
    governor->ProcessAnswer(0, 0);
    ASSERT_EQ(governor->GetState(), std::uint32_t(CGovernor::STATE_MISSION_OFFER));
    // Taken once and kept for all the checks, as the log below expects a single "text" for the
    // whole page.
    const CNPCDialogData page = Page();
    bool opening = false;
    for (const char* id : {"ID_NPC_GOV_MISSION_OFFER_00", "ID_NPC_GOV_MISSION_OFFER_01", "ID_NPC_GOV_MISSION_OFFER_02"})
        opening = opening || page.GetText() == LoadText(id) + LoadText("ID_TAVERN_GUESTS");
    EXPECT_TRUE(opening);
    // The two buttons come from the two label ids that OnText returns.
    EXPECT_EQ(page.GetButtonCount(), 2u);
    EXPECT_EQ(Log(), (std::vector<std::string>{"start 1", "text"}));
    // Declined: on past the mission.
    governor->ProcessAnswer(1, 0);
    // The states are numbered in the order the topics are walked, so a greater value means he has
    // moved on, whichever topic comes next.
    EXPECT_GT(governor->GetState(), std::uint32_t(CGovernor::STATE_MISSION_ANSWER));
    governor->EndDialog(player);
    // No "button" note: the mission does not hear that its offer was declined, just that the talk
    // ended.
    EXPECT_EQ(Log(), (std::vector<std::string>{"end 1"}));
}

// Reuses the governor's world for the building master. He is not created here but comes with the
// town, and is looked up there by each test.
class BuildingMaster : public Governor {
protected:
    CBuildingMasterNPC* Master() { return static_cast<CBuildingMasterNPC*>(g_Towns.Get(town)->GetBuildingMasterNPC()); }
    // The player's trade counter of the town at its maximum.
    void FillCounter(CStadtHandle t) { g_Towns.Get(t)->AddTradeCounter(GetTradeCounterMax()); }
};

TEST_F(BuildingMaster, OffersByReputationCounterRankAndLicencesHeld)
{
    ASSERT_NE(Master(), nullptr);
    EXPECT_EQ(Master()->GetPortrait(), CBuildingMasterNPC::PORTRAIT);
    const CStadtHandle a = AddTown(MapPos(300, 100));
    const CStadtHandle b = AddTown(MapPos(300, 300));
    // The columns are the player's reputation and rank, the licences held in other towns, whether
    // the trade counter is full, and the expected state and value. For an offer the value is the
    // price, and a first licence costs 1 gold; at the limit it is the number of licences held.
    struct {
        std::int32_t reputation;
        std::uint32_t rank;
        int held;
        bool counter;
        std::uint32_t state;
        std::int32_t value;
    } rows[] = {
        {49, 5, 0, false, CBuildingMasterNPC::STATE_UNKNOWN_NO_REP, 0},
        {49, 5, 0, true, CBuildingMasterNPC::STATE_NO_REP, 0},
        {50, 5, 0, false, CBuildingMasterNPC::STATE_UNKNOWN, 0},
        {50, 5, 0, true, CBuildingMasterNPC::STATE_OFFER, 1},
        {75, 5, 1, true, CBuildingMasterNPC::STATE_FRIENDLY_OFFER, 11000},
        {50, 5, 2, true, CBuildingMasterNPC::STATE_OFFER, 48000},
        {75, 0, 1, true, CBuildingMasterNPC::STATE_LIMIT, 1},
        {75, 3, 2, true, CBuildingMasterNPC::STATE_LIMIT, 2},
        {75, 10, 2, true, CBuildingMasterNPC::STATE_FRIENDLY_OFFER, 24000},
    };
    for (const auto& r : rows) {
        Standing(r.reputation, r.rank, 0);
        // The licences are put on the other two towns, because one held in this town would lead to
        // STATE_HELD instead of an offer.
        g_Towns.Get(a)->SetHasLicence(r.held >= 1);
        g_Towns.Get(b)->SetHasLicence(r.held >= 2);
        // The counter keeps its value between rows, so it is emptied first by taking off the
        // maximum and refilled where the row asks for it.
        g_Towns.Get(town)->AddTradeCounter(-GetTradeCounterMax());
        if (r.counter)
            FillCounter(town);
        CBuildingMasterNPC* m = Master();
        m->StartDialog(player);
        // State and value are settled as the talk starts, before any answer is given.
        EXPECT_EQ(m->GetState(), r.state) << r.reputation << " " << r.rank << " " << r.held;
        EXPECT_EQ(m->GetValue(), r.value) << r.reputation << " " << r.rank << " " << r.held;
        const bool buy =
            r.state == CBuildingMasterNPC::STATE_OFFER || r.state == CBuildingMasterNPC::STATE_FRIENDLY_OFFER;
        CNPCDialogData page;
        m->DialogData(page);
        // The balance is 0 in each row, so the buy button is on the page even when the player
        // cannot pay.
        EXPECT_EQ(page.GetButtonCount(), buy ? 1u : 0u);
        m->EndDialog(player);
        // The same master serves all the rows, so ending the talk has to bring him back to state
        // 0.
        EXPECT_EQ(m->GetState(), 0u);
    }
}

TEST_F(BuildingMaster, BuysOnlyWithThePriceInHandAndSellsBack)
{
    Standing(60, 5, 0);
    FillCounter(town);
    CBuildingMasterNPC* m = Master();
    m->StartDialog(player);
    ASSERT_EQ(m->GetState(), std::uint32_t(CBuildingMasterNPC::STATE_OFFER));
    ASSERT_EQ(m->GetValue(), 1);
    m->ProcessAnswer(0, 0);
    EXPECT_EQ(m->GetState(), std::uint32_t(CBuildingMasterNPC::STATE_OFFER)) << "0 gold buys nothing";
    EXPECT_FALSE(g_Towns.Get(town)->HasLicence());
    // Exactly the price of a first licence, so the purchase has to leave 0.
    g_Traders.Get(player)->GetAccount().Init(1, 1);
    m->ProcessAnswer(1, 0);
    EXPECT_FALSE(g_Towns.Get(town)->HasLicence()) << "only the first button buys";
    m->ProcessAnswer(0, 0);
    EXPECT_EQ(m->GetState(), std::uint32_t(CBuildingMasterNPC::STATE_BOUGHT));
    EXPECT_TRUE(g_Towns.Get(town)->HasLicence());
    EXPECT_EQ(g_Traders.Get(player)->GetAccount().GetBalance(), 0);
    m->EndDialog(player);
    // Held: in his home town without a sell button.
    g_Traders.Get(player)->SetHomeTown(town);
    m->StartDialog(player);
    // Holding the licence here decides the state, although the reputation and the full counter
    // would still allow an offer.
    EXPECT_EQ(m->GetState(), std::uint32_t(CBuildingMasterNPC::STATE_HELD));
    CNPCDialogData page;
    m->DialogData(page);
    EXPECT_EQ(page.GetButtonCount(), 0u);
    m->EndDialog(player);
}

}  // namespace
