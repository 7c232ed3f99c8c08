// The viceroy's talk over a small world of his seat: the price of a new reputation by rank and
// standing, the letters of marque he hands out, the annexation commission with its order letter
// (and the one that lapsed with the war), the site choice that names no site, and the loan of a
// strong convoy with its service report.
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CNames.h"
#include "Simulation/CNation.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Events/CEventPeace.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Letters/CLetterAnnexationOrder.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Towns/CNPCDialogData.h"
#include "game/npc/CharacterWorld.h"
#include "npc/CViceroyNPC.h"
#include "support/DemoTexts.h"
#include "support/VoyageWorld.h"

#include "Frontend2D/TextFormat.h"
#include "OrvaneException.h"

#include <gtest/gtest.h>

namespace {

// World time at the start of each test; deadlines and the hand-over time are checked against it.
constexpr std::uint32_t NOW = 100000;
// A day counts 256 ticks, so this is 93440. Relations set until NOW + YEAR outlast the latest time
// a test moves to, NOW + 3 * 256.
constexpr std::uint32_t YEAR = 365 * 256;

// Fixture with one seat town, the player and a viceroy made for that town. The viceroy's own
// nation is index 1 throughout: standing, letters and commissions are all read for it, while
// nations 0 and 3 serve as enemies.
class Viceroy : public NCharacterTest::CCharacterWorld {
protected:
    // The seat, the trader's info and the peace are set up first and the viceroy is created last,
    // from the seat's handle value. Each test then changes standing, relations or convoys before
    // it calls StartDialog.
    void SetUp() override
    {
        StartAt(NOW);
        seat = AddTown(MapPos(100, 100));
        g_Towns.Get(seat)->SetWarningFlags(WARN_VICEROY_SEAT | WARN_GOVERNOR_SEAT);
        CHaendler* p = g_Traders.Get(player);
        p->CreateInfo();
        // The player starts without money, so a test that needs gold sets the balance itself.
        p->GetAccount().Init(0, 1);
        // Reputation 80 is the value the viceroy sells in the first test. With it the reputation
        // offer does not come up, and the walks of the other tests get past that page.
        Standing(80, 4);
        NCharacterTest::PeaceUntil(NOW + YEAR);
        const CNPC::SCreateData data{CViceroyNPC::TYPE, seat.GetValue()};
        viceroy = static_cast<CViceroyNPC*>(GetNPCHandler().CreateAndGet(&data));
    }
    // Reputation is stored with 16 fraction bits: 80 becomes 80 << 16 = 5242880, and a reader
    // shifts right by 16 to get 80 back.
    void Standing(std::int32_t reputation, std::uint32_t rank)
    {
        CHaendler* p = g_Traders.Get(player);
        p->SetReputationRaw(1, reputation << 16);
        p->SetRank(rank);
    }
    // The third argument is the relation: 1 is war here, and the peace test passes 0 for the same
    // pair.
    static void War(std::uint8_t a, std::uint8_t b) { CEventPeace::SetRelations(a, b, 1, NOW + YEAR); }
    // A town of another nation (a governor seat when asked).
    CStadtHandle ForeignTown(std::uint8_t nation, bool seatOfGovernor)
    {
        const CStadtHandle town = g_Towns.Alloc();
        g_Towns.Get(town)->AddToNation(nation);
        // Foreign towns share one place; the tests that use them depend on their nation, number
        // and governor flag.
        g_Towns.Get(town)->PlaceAt(400, 400);
        if (seatOfGovernor)
            g_Towns.Get(town)->SetWarningFlags(WARN_GOVERNOR_SEAT);
        return town;
    }
    // Builds the page afresh from the viceroy's present state. A page fetched before an answer
    // does not follow the talk, so the tests call this again after each ProcessAnswer.
    CNPCDialogData Page() const
    {
        CNPCDialogData page;
        viceroy->DialogData(page);
        return page;
    }
    // Presses the first button until the talk stands on the state (false when it never does).
    bool WalkTo(std::uint32_t state)
    {
        // Twelve presses bound the walk, so a talk that circles between pages fails the test
        // instead of hanging it.
        for (int i = 0; i < 12 && viceroy->GetState() != state; ++i) {
            if (Page().GetButtonCount() == 0)
                break;
            viceroy->ProcessAnswer(0, -1);
        }
        // A miss is recorded here without ending the test, so callers wrap the walk in
        // ASSERT_TRUE. The message names town count and strengths because the annexation offer is
        // set up through them.
        EXPECT_EQ(viceroy->GetState(), state)
            << "the walk stopped here; towns of nation 0: " << g_Welt.GetNation(0)->CountTowns() << ", strength "
            << int(g_Welt.GetNation(0)->RateStrength()) << "/" << int(g_Welt.GetNation(1)->RateStrength());
        return viceroy->GetState() == state;
    }
    // Takes the name from the same table the game uses, so the expected texts hold no fixed nation
    // names.
    std::u16string NationName(std::uint8_t n) const
    {
        std::u16string out;
        g_Names.FormatName(CNames::KIND_NATION, n, out);
        return out;
    }
    NTestSupport::CDemoTexts texts;
    CStadtHandle seat;
    CViceroyNPC* viceroy = nullptr;
};

TEST_F(Viceroy, TheNewReputationCostsByRankAndStanding)
{
    ASSERT_NE(viceroy, nullptr);
    EXPECT_EQ(viceroy->GetPortrait(), 61) << "no talk";
    // The prices are written out rather than computed, so a change to the formula shows up as a
    // changed number.
    struct {
        std::int32_t reputation;
        std::uint32_t rank;
        std::uint32_t price;
    } rows[] = {{50, 5, 210000}, {0, 0, 10000}, {74, 16, 1010000}};
    for (const auto& r : rows) {
        Standing(r.reputation, r.rank);
        viceroy->StartDialog(player);
        ASSERT_EQ(viceroy->GetState(), CViceroyNPC::STATE_WELCOME);
        viceroy->ProcessAnswer(0, -1);
        ASSERT_EQ(viceroy->GetState(), CViceroyNPC::STATE_REP_OFFER) << r.reputation;
        EXPECT_EQ(viceroy->GetValue(), r.price) << r.reputation << "/" << r.rank;
        EXPECT_EQ(Page().GetVoice(), "music/voice/1a_Fr.mp3");
        // The talk is closed before the next row changes reputation and rank, so each price
        // belongs to a newly started talk.
        viceroy->EndDialog(player);
    }
    // One gold short: the offer again, nothing booked; the exact price buys reputation 80.
    Standing(50, 5);
    viceroy->StartDialog(player);
    viceroy->ProcessAnswer(0, -1);
    CHaendler* p = g_Traders.Get(player);
    // The balance changes while the offer is already open. The viceroy therefore has to check the
    // money when the answer comes, not when the page is entered.
    p->GetAccount().Init(209999, 1);
    viceroy->ProcessAnswer(0, -1);
    EXPECT_EQ(viceroy->GetState(), CViceroyNPC::STATE_REP_OFFER);
    EXPECT_EQ(p->GetAccount().GetBalance(), 209999);
    p->GetAccount().Init(210000, 1);
    viceroy->ProcessAnswer(0, -1);
    EXPECT_EQ(viceroy->GetState(), CViceroyNPC::STATE_NEW_REP);
    EXPECT_EQ(p->GetAccount().GetBalance(), 0);
    EXPECT_EQ(p->GetReputation(1) >> 16, 80);
    viceroy->EndDialog(player);
    // At level 3 the reputation page never shows.
    viceroy->StartDialog(player);
    viceroy->ProcessAnswer(0, -1);
    // Leaves open which page follows the welcome; it just must not be the reputation offer.
    EXPECT_NE(viceroy->GetState(), CViceroyNPC::STATE_REP_OFFER);
    viceroy->EndDialog(player);
}

TEST_F(Viceroy, LettersOfMarqueOnlyAgainstEnemiesNobodyElseGaveOne)
{
    War(1, 0);
    War(1, 3);
    CHaendler* p = g_Traders.Get(player);
    // The first argument is the nation that issued the letter, the second a mask of enemies, one
    // bit per nation. Nation 2 has thus already licensed the player against nation 3.
    p->SetLetterOfMarque(2, 1u << 3);
    viceroy->StartDialog(player);
    ASSERT_TRUE(WalkTo(CViceroyNPC::STATE_LOM));
    // Nation 1 is at war with 0 and 3, which would give the mask 1 + 8 = 9. The letter from nation
    // 2 takes out bit 3, and 1 is left.
    EXPECT_EQ(viceroy->GetMarqueCandidates(), 1u << 0);
    viceroy->ProcessAnswer(0, -1);
    EXPECT_TRUE(p->HasLoM(1, 0));
    EXPECT_FALSE(p->HasLoM(1, 3));
    // The candidates are worked out anew after the hand-over: the letter just given removes nation
    // 0 as well.
    EXPECT_EQ(viceroy->GetMarqueCandidates(), 0);
    viceroy->EndDialog(player);
    // A nation with two governor towns hands out none.
    const CStadtHandle second = AddTown(MapPos(200, 100));
    g_Towns.Get(second)->SetWarningFlags(WARN_GOVERNOR_SEAT);
    // Takes back the letter from the first half. Otherwise a missing letter page could simply mean
    // that the player holds the letter already.
    p->SetLetterOfMarque(1, 0);
    viceroy->StartDialog(player);
    viceroy->ProcessAnswer(0, -1);
    // The state is checked before each press, since a press on the letter page would hand the
    // letter out and move on.
    for (int i = 0; i < 12 && Page().GetButtonCount() > 0; ++i) {
        EXPECT_NE(viceroy->GetState(), CViceroyNPC::STATE_LOM);
        viceroy->ProcessAnswer(0, -1);
    }
    EXPECT_FALSE(p->HasLoM(1, 0));
    viceroy->EndDialog(player);
}

TEST_F(Viceroy, TheAnnexationCommissionSendsLetter47AndLapsesWithTheWar)
{
    // A strong nation at war with a weak one of two towns, one of them its only governor seat.
    War(1, 0);
    // Pending military of three against none makes nation 1 the stronger side.
    g_Welt.GetNation(1)->SetPendingMilitary(3);
    g_Welt.GetNation(0)->SetPendingMilitary(0);
    ForeignTown(0, true);
    ForeignTown(0, false);
    CHaendler* p = g_Traders.Get(player);
    // With the letter against nation 0 already held, nation 0 is no marque candidate on the way to
    // the annexation offer.
    p->SetLetterOfMarque(1, 1u << 0);
    viceroy->StartDialog(player);
    ASSERT_TRUE(WalkTo(CViceroyNPC::STATE_ANNEX_OFFER));
    EXPECT_EQ(viceroy->GetTargetNation(), 0);
    // One governor seat among the target's two towns gives text 00. Two governor seats give text
    // 01, as the peace test shows.
    EXPECT_EQ(Page().GetText(), FillText("ID_NPC_VICEROY_ANNEX_OFFER_00", {NationName(0)}));
    EXPECT_EQ(Page().GetVoice(), "music/voice/3a_Fr.mp3");
    viceroy->ProcessAnswer(0, -1);
    ASSERT_EQ(viceroy->GetState(), CViceroyNPC::STATE_ANNEX_TAKEN);
    // The deadline lives in an event kept by the issuing nation. The viceroy's value and the date
    // on the page must both come from that event's start time.
    const CEventBase* timer = g_Welt.GetNation(1)->GetAnnexationEvent();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(viceroy->GetValue(), timer->GetStartTime());
    EXPECT_EQ(Page().GetText(), FillText("ID_NPC_VICEROY_ANNEX_TAKEN_00_00",
                                         {DateText(PackedDate(timer->GetStartTime())), NationName(0)}));
    EXPECT_EQ(p->GetInfo()->missionsAccepted, 1);
    const CLetterAnnexationOrder* order = nullptr;
    // Searches by type, so other letters in the handler do not matter.
    for (const CLetterBase* l = GetLetterHandler().GetFirst(); l != nullptr; l = GetLetterHandler().GetNext(l))
        if (const auto* o = dynamic_cast<const CLetterAnnexationOrder*>(l))
            order = o;
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetIssuingNation(), 1);
    EXPECT_EQ(order->GetTargetNation(), 0);
    viceroy->EndDialog(player);
    // The running commission: the next talk ends on "mission running".
    viceroy->StartDialog(player);
    // Presses on until a page without buttons, which is how a finished talk is recognised.
    for (int i = 0; i < 12 && Page().GetButtonCount() > 0; ++i)
        viceroy->ProcessAnswer(0, -1);
    EXPECT_EQ(viceroy->GetState(), CViceroyNPC::STATE_END);
    EXPECT_EQ(Page().GetText(), LoadText("ID_NPC_VICEROY_DIALOG_END_MISSION_RUNNING"));
    viceroy->EndDialog(player);
}

TEST_F(Viceroy, AnOfferAcceptedAfterThePeaceIsObsolete)
{
    War(1, 0);
    g_Welt.GetNation(1)->SetPendingMilitary(3);
    g_Welt.GetNation(0)->SetPendingMilitary(0);
    ForeignTown(0, true);
    ForeignTown(0, true);
    viceroy->StartDialog(player);
    ASSERT_TRUE(WalkTo(CViceroyNPC::STATE_ANNEX_OFFER));
    EXPECT_EQ(Page().GetText(), FillText("ID_NPC_VICEROY_ANNEX_OFFER_01", {NationName(0)}));
    // Peace is made while the offer is on the screen, so accepting has to look at the relations
    // again instead of relying on the check that opened the page.
    CEventPeace::SetRelations(1, 0, 0, NOW + YEAR);
    viceroy->ProcessAnswer(0, -1);
    EXPECT_EQ(viceroy->GetState(), CViceroyNPC::STATE_ANNEX_OBSOLETE);
    EXPECT_EQ(g_Welt.GetNation(1)->GetAnnexationEvent(), nullptr);
    viceroy->EndDialog(player);
}

TEST_F(Viceroy, TheSiteChoiceRefusesAnEmptySiteByte)
{
    g_Traders.Get(player)->GetInfo()->AddAnnexCounter(1, 3);
    // Slots 0 to 2 are empty and just the last one names a site, 70.
    for (unsigned k = 0; k < 4; ++k)
        g_Welt.GetNation(1)->SetNewTownSlot(k, k == 3 ? 70 : CNation::kNoSlot);
    viceroy->StartDialog(player);
    ASSERT_TRUE(WalkTo(CViceroyNPC::STATE_TOWN_OFFER));
    const CNPCDialogData page = Page();
    EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_TOWN_MAP);
    // The four slots are packed into one number with slot 3 in the lowest byte: 70 is 0x46, and
    // each empty slot fills its byte with 0xff.
    EXPECT_EQ(std::uint32_t(page.GetValue()), 0xffffff46u) << "index 0 is the fourth site byte";
    // Indexes 1 to 3 point at empty bytes, 4 and -1 lie outside the four. Index 0 is left out
    // because it names the one real site and would be accepted.
    for (const std::int32_t index : {1, 2, 3, 4, -1})
        viceroy->SetDialogValue(index);
    EXPECT_EQ(viceroy->GetState(), CViceroyNPC::STATE_TOWN_OFFER);
    EXPECT_TRUE(viceroy->GetGrantedTown().IsEmpty());
    // A refused choice must not use up one of the three annexations on the counter.
    EXPECT_EQ(g_Traders.Get(player)->GetInfo()->GetAnnexCounter(1), 3);
    viceroy->EndDialog(player);
}

TEST_F(Viceroy, AStrongConvoyIsLentAndReportedWhileItServes)
{
    CKonvoi* convoy = DockedConvoy(seat, player);
    convoy->ShipCount = 5;
    convoy->GunPlaces = 150;
    // The convoy sits exactly on the limit of 150, the weak one below differs by a single cannon.
    convoy->Arms[5] = 150;
    CKonvoi* weak = DockedConvoy(seat, player);
    weak->ShipCount = 5;
    weak->GunPlaces = 150;
    weak->Arms[5] = 149;
    viceroy->StartDialog(player);
    // The strong convoys are gathered when the talk starts, so both must be docked and armed
    // before StartDialog.
    ASSERT_EQ(viceroy->GetConvoySelection().GetCount(), 1) << "149 cannons are too few";
    ASSERT_TRUE(WalkTo(CViceroyNPC::STATE_CONVOY_REQUEST));
    EXPECT_EQ(viceroy->GetVariant(), 2) << "no war: the pirates";
    EXPECT_EQ(Page().GetText(), FillText("ID_NPC_VICEROY_CONVOY_REQUEST_02", {NationName(4)}));
    viceroy->ProcessAnswer(0, -1);
    ASSERT_EQ(viceroy->GetState(), CViceroyNPC::STATE_CONVOY_SELECT);
    // The selection page carries the chosen convoy as its handle value.
    EXPECT_EQ(Page().GetValue(), std::int32_t(convoy->GetHandle().GetValue()));
    viceroy->ProcessAnswer(0, -1);
    EXPECT_EQ(viceroy->GetState(), CViceroyNPC::STATE_CONVOY_LENT);
    EXPECT_NE(convoy->Flags & NConvoyRules::FLAG_NATION_SERVICE, 0u);
    // The hand-over time is the world time of the loan, and the report further down counts from
    // it.
    EXPECT_EQ(viceroy->GetHandOverTime(), NOW);
    viceroy->ProcessAnswer(0, -1);
    EXPECT_EQ(viceroy->GetState(), CViceroyNPC::STATE_NO_ANNEX);
    EXPECT_EQ(Page().GetText(), LoadText("ID_NPC_VICEROY_NOANNEX_00"));
    viceroy->EndDialog(player);
    // Three days later: thirteen days of service are left.
    g_Welt.SetTime(NOW + 3 * 256);
    viceroy->StartDialog(player);
    ASSERT_TRUE(WalkTo(CViceroyNPC::STATE_CONVOY_REQUEST));
    EXPECT_EQ(viceroy->GetVariant(), 3);
    EXPECT_EQ(Page().GetText(), FillText("ID_NPC_VICEROY_CONVOY_STATE", {NumberGroupedText(13)}));
    viceroy->EndDialog(player);
}

TEST_F(Viceroy, WithoutAStrongConvoyTheRequestEndsInNoneAndAStaleOneIsRefused)
{
    viceroy->StartDialog(player);
    ASSERT_TRUE(WalkTo(CViceroyNPC::STATE_CONVOY_REQUEST));
    viceroy->ProcessAnswer(0, -1);
    EXPECT_EQ(viceroy->GetState(), CViceroyNPC::STATE_NO_CONVOY);
    EXPECT_EQ(Page().GetText(), LoadText("ID_NPC_VICEROY_CONVOY_NONE"));
    viceroy->EndDialog(player);

    CKonvoi* convoy = DockedConvoy(seat, player);
    convoy->ShipCount = 5;
    convoy->GunPlaces = 150;
    convoy->Arms[5] = 150;
    viceroy->StartDialog(player);
    ASSERT_TRUE(WalkTo(CViceroyNPC::STATE_CONVOY_REQUEST));
    viceroy->ProcessAnswer(0, -1);
    ASSERT_EQ(viceroy->GetState(), CViceroyNPC::STATE_CONVOY_SELECT);
    // The convoy goes while the selection page still holds its handle, so the answer has to
    // resolve the handle again before using it.
    DestroyKonvoi(convoy->GetHandle());
    try {
        viceroy->ProcessAnswer(0, -1);
        // Reached when the answer returns normally, which would mean that a dead handle was
        // accepted.
        ADD_FAILURE() << "no exception";
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "Invalid convoy handle received");
    }
    // The exception must leave the talk on the page where it was thrown, so that it can still be
    // closed in the usual way.
    EXPECT_EQ(viceroy->GetState(), CViceroyNPC::STATE_CONVOY_SELECT);
    viceroy->EndDialog(player);
}

TEST_F(Viceroy, TheGrantedTownAndTheHandOverSurviveASave)
{
    const auto save = [](const CNPC& npc) { return WriteTwoPass([&](CMemStream& s) { npc.MemoryWrite(s); }); };
    const std::vector<std::uint8_t> bytes = save(*viceroy);
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    std::unique_ptr<CNPC> back(CNPC::ReadNew<CViceroyNPC>(in, 1089));
    // Writing the loaded viceroy again and comparing bytes checks the saved fields without needing
    // an accessor for each.
    EXPECT_EQ(save(*back), bytes);
    // Before 1050 there is no hand-over time.
    CMemStream old(bytes.data(), std::uint32_t(bytes.size() - 4));
    std::unique_ptr<CNPC> older(CNPC::ReadNew<CViceroyNPC>(old, 1046));
    EXPECT_EQ(static_cast<CViceroyNPC*>(older.get())->GetHandOverTime(), 0u);
}

}  // namespace
