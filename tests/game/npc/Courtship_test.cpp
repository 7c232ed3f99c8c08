// The courtship of a governor's daughter over a small world: four visits until she accepts, the
// governor's wedding offer, the bride at the market with her goods request, the delivery and the
// marriage; the missed wedding after which she leaves; the wife's pages; the records saved.
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CNames.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Events/CEventPeace.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Letters/CLetterWedding.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CNPCDialogData.h"
#include "game/npc/CharacterWorld.h"
#include "npc/CGovernor.h"
#include "npc/CWeddingNPC.h"
#include "npc/CWifeNPC.h"
#include "support/DemoTexts.h"
#include "support/VoyageWorld.h"

#include "Frontend2D/TextFormat.h"
#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Times are counted in ticks, 256 to a day. This start lies 160 ticks into a day, since 390 * 256
// = 99840, so a test that needs a day's boundary has to work it out.
constexpr std::uint32_t NOW = 100000;
constexpr std::uint32_t DAY = 256;

// A player who meets the conditions for courting, a town with its governor, and the governor's
// daughter. The helpers play the steps that the tests share, and several of them leave something
// behind for the caller: a moved clock, an open talk or a new convoy.
class Courtship : public NCharacterTest::CCharacterWorld {
protected:
    void SetUp() override
    {
        // This comes first because it empties the character, event and letter stores; anything
        // made earlier would be lost. After it the order follows the handles: the governor needs
        // the town, and the daughter needs the governor.
        StartAt(NOW);
        town = AddTown(MapPos(100, 100));
        CStadt* t = g_Towns.Get(town);
        t->SetWarningFlags(WARN_GOVERNOR_SEAT);
        t->SetPopulation(2350);
        t->SetHasLicence(true);
        CHaendler* p = g_Traders.Get(player);
        p->CreateInfo();
        p->GetAccount().Init(50000, 1);
        // The reputation has 16 fraction bits, so this is 80 points with nation 1. Together with
        // rank 6 and the town's licence it makes the daughter available; a later test takes each
        // of the three away in turn.
        p->SetReputationRaw(1, 80 << 16);
        p->SetRank(6);
        // The relations are set to change only after 365 days. The longest test here runs about
        // 114 days (44 of courting, 20 to the wedding date, 50 until she leaves), so it ends
        // before that change.
        NCharacterTest::PeaceUntil(NOW + 365 * DAY);
        const CNPC::SCreateData gov{CGovernor::TYPE, town.GetValue()};
        governor = static_cast<CGovernor*>(GetNPCHandler().CreateAndGet(&gov));
        const CNPC::SCreateData daughter{CWifeNPC::TYPE, governor->GetHandle().GetValue()};
        wife = static_cast<CWifeNPC*>(GetNPCHandler().CreateAndGet(&daughter));
    }
    static CNPCDialogData Page(CNPC& npc)
    {
        CNPCDialogData page;
        npc.DialogData(page);
        return page;
    }
    static std::u16string Text(const std::string& id, std::initializer_list<std::u16string> args = {})
    {
        return FillText(id, args);
    }
    // One talk with the daughter in which the player answers with the first button.
    CNPCDialogData Visit()
    {
        wife->StartDialog(player);
        const CNPCDialogData first = Page(*wife);
        wife->ProcessAnswer(0, -1);
        // The page that follows the answer is what callers get, and it has to be read before the
        // talk is ended.
        const CNPCDialogData second = Page(*wife);
        wife->EndDialog(player);
        return second;
    }
    // The clock moves first and the due events run afterwards. An event due exactly at the new
    // time runs too, which is why tests stop one tick short and then add one. The clock jumps in a
    // single step, so events that came due on the way run with the clock already at the end.
    void Later(std::uint32_t ticks)
    {
        g_Welt.SetTime(g_Welt.GetTime() + ticks);
        g_EventSystem.RunDue(g_Welt.GetTime());
    }
    // The first three visits, eleven days apart, and the fourth that asks her.
    void Court()
    {
        // The waiting comes before each visit, so the visits fall 11, 22, 33 and 44 days after the
        // start. Afterwards the clock stands at the fourth visit, and her courtship is accepted.
        for (int i = 0; i < 4; ++i) {
            Later(11 * DAY);
            Visit();
        }
    }
    // The governor's talk walked with the first button up to his wedding offer.
    bool ReachWeddingOffer()
    {
        // The talk is still open when this returns, whatever the result. The caller gives the
        // answer that accepts the offer and then ends the talk. A page without buttons or twenty
        // answers stop the walk, so a governor who does not get to the offer fails the test
        // instead of hanging it.
        governor->StartDialog(player);
        for (int i = 0; i < 20 && governor->GetState() != CGovernor::STATE_WEDDING_OFFER; ++i) {
            if (Page(*governor).GetButtonCount() == 0)
                return false;
            governor->ProcessAnswer(0, -1);
        }
        return governor->GetState() == CGovernor::STATE_WEDDING_OFFER;
    }
    CWeddingNPC* Bride() const
    {
        // She is looked up in the town on each call, and the result is null when there is no
        // bride. The pointer is good only while she exists, so tests that outlive her keep her
        // handle.
        CNPC* npc = g_Towns.Get(town)->FindNPCOfType(CWeddingNPC::TYPE);
        return static_cast<CWeddingNPC*>(npc);
    }
    // A convoy of the player lying in the town with the feast's goods (one good short when asked).
    CKonvoi* Supplies(std::int16_t each, int missing = -1)
    {
        CKonvoi* convoy = DockedConvoy(town, player);
        for (const std::uint8_t good : CWeddingNPC::GOODS)
            convoy->Goods[good] = good == missing ? 0 : each;
        return convoy;
    }
    NTestSupport::CDemoTexts texts;
    CStadtHandle town;
    CGovernor* governor = nullptr;
    CWifeNPC* wife = nullptr;
};

TEST_F(Courtship, TheDaughterIsMadeForHerFathersTownWithHerOwnName)
{
    ASSERT_NE(wife, nullptr);
    EXPECT_EQ(wife->GetTown(), town);
    EXPECT_EQ(wife->GetPlaceKind(), CNPC::PLACE_PALACE);
    EXPECT_EQ(wife->GetLastNameId(), governor->GetLastNameId());
    EXPECT_GE(wife->GetFirstNameId(), 100);
    EXPECT_LT(wife->GetFirstNameId(), 130);
    // This gives 66 for an even serial number and 67 for an odd one. The portrait changes with her
    // fate: 75 or 76 once she is the wife, 62 after a missed wedding.
    EXPECT_EQ(wife->GetPortrait(), 64 + 2 * 1 + wife->GetHandle().GetSerial() % 2);
    // Only a governor's handle makes a daughter.
    const CNPC::SCreateData byTown{CWifeNPC::TYPE, town.GetValue()};
    // The handle in the record is taken as a governor's. A town's handle makes the creation throw;
    // it does not return null.
    EXPECT_THROW(GetNPCHandler().CreateAndGet(&byTown), NOrvane::CException);
}

TEST_F(Courtship, FourVisitsGiveAcceptedAndTheGovernorArrangesTheWedding)
{
    std::u16string first;
    g_Names.FormatName(0, g_Traders.Get(player)->GetFirstNameId(), first);
    for (int i = 0; i < 3; ++i) {
        Later(11 * DAY);
        // Eleven days after the last visit she can be visited again. The first three visits only
        // raise the count; the courtship itself stays at none until the fourth.
        ASSERT_TRUE(wife->IsAvailable()) << "visit " << i;
        const CNPCDialogData page = Visit();
        EXPECT_EQ(wife->GetVisits(), i + 1);
        EXPECT_EQ(wife->GetCourtship(), CWifeNPC::COURTSHIP_NONE);
        EXPECT_NE(page.GetText().find(u"with"), std::u16string::npos) << "a time spent together";
    }
    Later(11 * DAY);
    wife->StartDialog(player);
    const CNPCDialogData offer = Page(*wife);
    // The test does not fix which of the three wordings she uses, so any of them passes, each with
    // the player's first name filled in.
    const std::vector<std::u16string> offers{Text("ID_NPC_WIFE_OFFER_00", {first}),
                                             Text("ID_NPC_WIFE_OFFER_01", {first}),
                                             Text("ID_NPC_WIFE_OFFER_02", {first})};
    EXPECT_NE(std::find(offers.begin(), offers.end(), offer.GetText()), offers.end());
    wife->ProcessAnswer(0, -1);
    EXPECT_EQ(Page(*wife).GetText(), Text("ID_NPC_WIFE_ACCEPTED"));
    EXPECT_EQ(Page(*wife).GetVoice(), "music/voice/Tochter_3a.mp3");
    wife->EndDialog(player);
    EXPECT_EQ(wife->GetCourtship(), CWifeNPC::COURTSHIP_ACCEPTED);
    EXPECT_TRUE(wife->IsCourtingRecently());

    ASSERT_TRUE(ReachWeddingOffer());
    // This one answer does several things together: it engages the daughter, puts the bride in the
    // market, sets the event for the wedding date and writes the letter. The checks below go
    // through them in turn.
    governor->ProcessAnswer(0, -1);
    EXPECT_EQ(wife->GetCourtship(), CWifeNPC::COURTSHIP_ENGAGED);
    EXPECT_EQ(Page(*governor).GetText(), Text("ID_NPC_GOV_WEDDING_OK"));
    governor->EndDialog(player);

    CWeddingNPC* bride = Bride();
    ASSERT_NE(bride, nullptr);
    EXPECT_EQ(bride->GetPlaceKind(), CNPC::PLACE_MARKET);
    EXPECT_TRUE(bride->HasOffer());
    EXPECT_EQ(bride->GetDaughter(), wife->GetHandle());
    // 2350 inhabitants ask for 24 of each good.
    const CNPCTransfer& request = bride->GetTransferRequest();
    ASSERT_EQ(request.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(request.GetEntry(i).good, CWeddingNPC::GOODS[i]);
        EXPECT_EQ(request.GetEntry(i).amount, 24);
    }
    // 5120 ticks are 20 days of 256. The event is the deadline for the goods, and the tests of a
    // missed wedding move the clock by exactly this span.
    EXPECT_EQ(g_EventSystem.GetStartTime(bride->GetWeddingEvent()), g_Welt.GetTime() + 5120);
    const auto* letter = dynamic_cast<const CLetterWedding*>(GetLetterHandler().Get(bride->GetLetter()));
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->GetOutcome(), CLetterWedding::OUTCOME_OPEN);
}

// Her page is still made when the trader talking to her has gone from the world: her caption and
// answers stay, and she has something to say.
TEST_F(Courtship, HerPageStandsWhenTheTraderTalkingToHerHasGone)
{
    Later(11 * DAY);
    wife->StartDialog(player);
    const CNPCDialogData with = Page(*wife);
    // The trader is freed in the middle of the talk, so her handle to him no longer finds anyone.
    // The page made before serves as the measure: the caption and the number of buttons must match
    // it, while the text need only not be empty, since his name can no longer be filled in.
    g_Traders.Free(player);
    ASSERT_EQ(g_Traders.Get(player), nullptr);
    const CNPCDialogData without = Page(*wife);
    EXPECT_EQ(without.GetCaption(), with.GetCaption());
    EXPECT_FALSE(without.GetCaption().empty());
    EXPECT_EQ(without.GetButtonCount(), with.GetButtonCount());
    EXPECT_EQ(without.GetKind(), CNPCDialogData::KIND_STANDARD);
    EXPECT_FALSE(without.GetText().empty());
}

TEST_F(Courtship, ElevenDaysAfterHerYesTheCourtshipStartsAgain)
{
    // The last talk is the fourth visit, and the spans below are counted from it.
    Court();
    ASSERT_EQ(wife->GetCourtship(), CWifeNPC::COURTSHIP_ACCEPTED);
    // Ten days later she still counts as courted, one tick past it no more.
    Later(10 * DAY - 1);
    EXPECT_TRUE(wife->IsCourtingRecently());
    Later(1);
    EXPECT_FALSE(wife->IsCourtingRecently());
    // This completes the eleven days. The courtship is checked after the next talk has opened, and
    // that talk begins again with the courting page instead of going on from her yes.
    Later(DAY);
    wife->StartDialog(player);
    EXPECT_EQ(wife->GetCourtship(), CWifeNPC::COURTSHIP_NONE);
    EXPECT_EQ(wife->GetState(), CWifeNPC::STATE_COURTSHIP);
    wife->EndDialog(player);
}

TEST_F(Courtship, TheDeliveryHoldsTheWeddingAndTheDaughterBecomesTheWife)
{
    Court();
    ASSERT_TRUE(ReachWeddingOffer());
    governor->ProcessAnswer(0, -1);
    governor->EndDialog(player);
    CWeddingNPC* bride = Bride();
    ASSERT_NE(bride, nullptr);
    // Both handles are copied while the bride exists. She is destroyed at the end of her last
    // talk, and from then on her pointer must not be used.
    const CNPCHandle brideHandle = bride->GetHandle();
    const CLetterHandle letterHandle = bride->GetLetter();

    // A convoy one good short: the button stays off and a press delivers nothing.
    CKonvoi* shortConvoy = Supplies(30, 11);
    bride->StartDialog(player);
    CNPCDialogData page = Page(*bride);
    EXPECT_EQ(page.GetKind(), CNPCDialogData::KIND_TRANSFER);
    EXPECT_EQ(page.GetValue(), std::int32_t(shortConvoy->GetHandle().GetValue()));
    std::u16string text;
    // A return of 0 means the button is there but disabled. The other four goods lie at 30, above
    // the 24 requested, so the one missing good alone holds the delivery back.
    EXPECT_EQ(page.GetButton(0, text), 0);
    bride->ProcessAnswer(0, -1);
    EXPECT_EQ(bride->GetState(), CWeddingNPC::STATE_WAITING);
    // A refused delivery must not take part of the goods: this good is still at its full 30.
    EXPECT_EQ(shortConvoy->Goods[0], 30);
    bride->EndDialog(player);

    // The arrows lead to a convoy with all five goods.
    CKonvoi* full = Supplies(24);
    bride->StartDialog(player);
    // The new talk starts at the first convoy again, the one that is a good short. One step leads
    // to the second, and the page's value carries the handle of the convoy now chosen.
    bride->OnSpinInc();
    page = Page(*bride);
    ASSERT_EQ(page.GetValue(), std::int32_t(full->GetHandle().GetValue()));
    EXPECT_EQ(page.GetButton(0, text), 1);
    bride->ProcessAnswer(0, -1);
    EXPECT_EQ(Page(*bride).GetText(), Text("ID_NPC_WEDDING_COMPLETE"));
    for (const std::uint8_t good : CWeddingNPC::GOODS)
        EXPECT_EQ(full->Goods[good], 0) << int(good);
    // The delivery clears the event for the date. If it stayed, the date would still come due and
    // the wedding would count as missed. The letter outlasts the bride and is closed as achieved.
    EXPECT_TRUE(bride->GetWeddingEvent().IsEmpty());
    EXPECT_FALSE(bride->HasOffer());
    const auto* letter = dynamic_cast<const CLetterWedding*>(GetLetterHandler().Get(letterHandle));
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->GetOutcome(), CLetterWedding::OUTCOME_ACHIEVED);
    EXPECT_TRUE(letter->IsClosed());
    bride->EndDialog(player);
    EXPECT_EQ(GetNPCHandler().Get(brideHandle), nullptr) << "she leaves after her last talk";

    // Sixteen ticks later the marriage: the daughter is the wife, her portrait changes.
    Later(15);
    // The marriage does not come with the delivery but by a later event. At 15 ticks the player
    // has no wife yet; the sixteenth brings her.
    EXPECT_TRUE(g_Traders.Get(player)->GetWife().IsEmpty());
    Later(1);
    EXPECT_EQ(g_Traders.Get(player)->GetWife(), wife->GetHandle());
    EXPECT_FALSE(wife->IsEngaged());
    EXPECT_EQ(wife->GetPortrait(), 73 + 2 * 1 + wife->GetHandle().GetSerial() % 2);
    EXPECT_TRUE(wife->IsAvailable());
    // The wife's pages follow one another; without artifacts, pirates or the treasure fleet the
    // welcome leads straight to the goods tip.
    Later(6 * DAY);
    wife->StartDialog(player);
    EXPECT_EQ(wife->GetState(), CWifeNPC::STATE_WIFE_WELCOME);
    page = Page(*wife);
    std::u16string first;
    g_Names.FormatName(0, g_Traders.Get(player)->GetFirstNameId(), first);
    // The clock picks one of three welcomes, and the text and the voice must agree. Here it stands
    // at 100000 + 50 * 256 + 16 = 112816, which leaves 1 when divided by 3: the text ending in
    // 01_01 and the voice ending in 1b. The clock must not move between the start of the talk and
    // this line.
    const std::uint32_t y = g_Welt.GetTime() % 3;
    EXPECT_EQ(page.GetText(), Text("ID_NPC_WIFE_WELCOME_WIFE_01_0" + std::to_string(y), {first}));
    EXPECT_EQ(page.GetVoice(), "music/voice/Gemahlin_1" + std::string(1, char('a' + y)) + ".mp3");
    wife->ProcessAnswer(0, -1);
    EXPECT_EQ(wife->GetState(), CWifeNPC::STATE_PIRATES);
    EXPECT_EQ(Page(*wife).GetText(), Text("ID_NPC_WIFE_PIRATES_00"));
    wife->ProcessAnswer(0, -1);
    EXPECT_EQ(wife->GetState(), CWifeNPC::STATE_GOODS_TIP);
    // The goods tip is the last page, so it has no button to go on with.
    EXPECT_EQ(Page(*wife).GetButtonCount(), 0u);
    wife->EndDialog(player);
    EXPECT_EQ(wife->GetLastTalk(), g_Welt.GetTime());
}

TEST_F(Courtship, AMissedWeddingTurnsHerAwayAndSheLeavesFiftyDaysLater)
{
    Court();
    ASSERT_TRUE(ReachWeddingOffer());
    governor->ProcessAnswer(0, -1);
    governor->EndDialog(player);
    // Handles are kept in place of pointers because both women are destroyed in the course of this
    // test, and a handle can still be asked whether its character exists.
    const CNPCHandle brideHandle = Bride()->GetHandle();
    const CLetterHandle letterHandle = Bride()->GetLetter();
    const CNPCHandle daughter = wife->GetHandle();
    // One tick before the date the bride must still be there. The next tick makes the event due,
    // and with no talk open she is removed at once.
    Later(20 * DAY - 1);
    ASSERT_NE(GetNPCHandler().Get(brideHandle), nullptr);
    Later(1);
    EXPECT_EQ(GetNPCHandler().Get(brideHandle), nullptr) << "the date passed with nobody talking to her";
    EXPECT_EQ(wife->GetCourtship(), CWifeNPC::COURTSHIP_MISSED);
    // This portrait is a fixed number; the serial number plays no part in it.
    EXPECT_EQ(wife->GetPortrait(), 62);
    const auto* letter = dynamic_cast<const CLetterWedding*>(GetLetterHandler().Get(letterHandle));
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->GetOutcome(), CLetterWedding::OUTCOME_FAILED);
    wife->StartDialog(player);
    EXPECT_EQ(wife->GetState(), CWifeNPC::STATE_ANGRY);
    wife->EndDialog(player);
    // The fifty days run from the missed date. The angry talk in between moved no time, so the
    // count starts where the clock stands now.
    Later(50 * DAY - 1);
    ASSERT_NE(GetNPCHandler().Get(daughter), nullptr);
    // The leave comes due during a talk: she goes when it ends.
    wife->StartDialog(player);
    Later(1);
    ASSERT_NE(GetNPCHandler().Get(daughter), nullptr);
    // While the talk is open she is only marked to go, because destroying her now would pull the
    // character out from under the dialog. EndDialog carries it out, and after that only the
    // handle may be used, not the wife pointer.
    EXPECT_TRUE(wife->DestroyAfterDialog());
    wife->EndDialog(player);
    EXPECT_EQ(GetNPCHandler().Get(daughter), nullptr);
    EXPECT_EQ(g_Towns.Get(town)->FindNPCOfType(CWifeNPC::TYPE), nullptr);
}

TEST_F(Courtship, TheDatePassingDuringTheBridesTalkEndsItAndSheLeavesAfterwards)
{
    Court();
    ASSERT_TRUE(ReachWeddingOffer());
    governor->ProcessAnswer(0, -1);
    governor->EndDialog(player);
    CWeddingNPC* bride = Bride();
    const CNPCHandle brideHandle = bride->GetHandle();
    bride->StartDialog(player);
    // The date comes due with her talk open. She must stay the same object in the store, but the
    // page changes from the request to the closing text, which has its own kind. The removal waits
    // for EndDialog.
    Later(20 * DAY);
    ASSERT_EQ(GetNPCHandler().Get(brideHandle), bride);
    EXPECT_EQ(Page(*bride).GetText(), Text("ID_NPC_WEDDING_ENDED"));
    EXPECT_EQ(Page(*bride).GetKind(), CNPCDialogData::KIND_TRANSFER_STATUS);
    bride->EndDialog(player);
    EXPECT_EQ(GetNPCHandler().Get(brideHandle), nullptr);
}

TEST_F(Courtship, ABrideWhoseDaughterIsGoneLeavesOnTheDateWithoutFailingTheQueue)
{
    Court();
    ASSERT_TRUE(ReachWeddingOffer());
    governor->ProcessAnswer(0, -1);
    governor->EndDialog(player);
    const CNPCHandle brideHandle = Bride()->GetHandle();
    // The bride keeps the handle of a daughter who no longer exists. The event on the date must
    // cope with finding nobody: an exception there would break off the run through the due events.
    // The bride still has to leave.
    wife->Destroy();
    EXPECT_NO_THROW(Later(20 * DAY));
    EXPECT_EQ(GetNPCHandler().Get(brideHandle), nullptr);
}

TEST_F(Courtship, TheCourtingPalaceOffersOnlyOneDaughterAndNotAKidnappedWife)
{
    // Standing below any one of the conditions hides her.
    Later(11 * DAY);
    ASSERT_TRUE(wife->IsAvailable());
    CHaendler* p = g_Traders.Get(player);
    // Each condition is broken alone and put back before the next one, so every refusal has a
    // single cause. For the reputation, 74 points are too few and 80 are enough.
    p->SetRank(5);
    EXPECT_FALSE(wife->IsAvailable()) << "rank 5";
    p->SetRank(6);
    p->SetReputationRaw(1, 74 << 16);
    EXPECT_FALSE(wife->IsAvailable()) << "reputation level 2";
    p->SetReputationRaw(1, 80 << 16);
    g_Towns.Get(town)->SetHasLicence(false);
    EXPECT_FALSE(wife->IsAvailable()) << "no licence";
    g_Towns.Get(town)->SetHasLicence(true);
    // While she is courted, another town's daughter is not offered.
    const CStadtHandle other = AddTown(MapPos(300, 100));
    g_Towns.Get(other)->SetWarningFlags(WARN_GOVERNOR_SEAT);
    g_Towns.Get(other)->SetHasLicence(true);
    const CNPC::SCreateData gov{CGovernor::TYPE, other.GetValue()};
    const CNPC* otherGovernor = GetNPCHandler().CreateAndGet(&gov);
    const CNPC::SCreateData daughter{CWifeNPC::TYPE, otherGovernor->GetHandle().GetValue()};
    CWifeNPC* second = static_cast<CWifeNPC*>(GetNPCHandler().CreateAndGet(&daughter));
    // The visits go to the first daughter only. Her yes is enough to hide the second one, who
    // lives in another town with a governor and a licence of its own.
    Court();
    EXPECT_FALSE(second->IsAvailable());
    // Kidnapped, the wife is not offered; released, her last talk is the release.
    wife->SetKidnapped(1);
    EXPECT_FALSE(wife->IsAvailable());
    // The day in between separates the release from the last visit. Without it the last talk would
    // already equal the present time, and the check below would prove nothing.
    Later(DAY);
    wife->SetKidnapped(0);
    EXPECT_FALSE(wife->IsKidnapped());
    EXPECT_EQ(wife->GetLastTalk(), g_Welt.GetTime());
}

TEST_F(Courtship, TheArtifactRemarksClimbOneTierAVisit)
{
    CHaendler* p = g_Traders.Get(player);
    // The marriage is written straight into the trader's record, so the wife's pages can be tested
    // without courting and a wedding.
    p->GetInfo()->wife = wife->GetHandle();
    for (unsigned bit = 0; bit < 7; ++bit)
        p->SetArtifact(bit);
    // The tiers belong to 1, 5 and 10 artifacts, and a talk climbs at most one. With 7 the first
    // talk still gives the remark for 1. With 12 the next gives the one for 5, and only the one
    // after it the remark for 10. After that no tier is left, so the last two rows expect her to
    // pass over the artifacts.
    struct {
        std::uint32_t later;
        unsigned artifacts;
        std::uint8_t tier;
        const char* text;
    } rows[] = {{DAY, 7, 0, "ID_NPC_WIFE_ARTIFACTS_1"},
                {8 * DAY, 12, 1, "ID_NPC_WIFE_ARTIFACTS_5"},
                {8 * DAY, 12, 2, "ID_NPC_WIFE_ARTIFACTS_10"},
                {8 * DAY, 12, 2, nullptr},
                {DAY, 12, 2, nullptr}};
    int row = 0;
    for (const auto& r : rows) {
        for (unsigned bit = 0; bit < r.artifacts; ++bit)
            p->SetArtifact(bit);
        Later(r.later);
        wife->StartDialog(player);
        // This answer leaves the welcome; the page after it is either the artifact remark or the
        // next topic.
        wife->ProcessAnswer(0, -1);
        if (r.text != nullptr) {
            EXPECT_EQ(wife->GetState(), CWifeNPC::STATE_ARTIFACTS) << row;
            EXPECT_EQ(wife->GetArtifactTier(), r.tier) << row;
            // The wording is compared only for the first two tiers; for the last one the state and
            // the tier are checked.
            if (r.tier < 2) {
                EXPECT_EQ(Page(*wife).GetText(), Text(r.text)) << row;
            }
        } else {
            EXPECT_NE(wife->GetState(), CWifeNPC::STATE_ARTIFACTS) << row << ": nothing new after 7 days";
        }
        wife->EndDialog(player);
        ++row;
    }
}

TEST_F(Courtship, TheGoodsTipStaysTheSameAllDayAndNamesFourGoods)
{
    g_Traders.Get(player)->GetInfo()->wife = wife->GetHandle();
    // The base prices run from 100 to 119, each good having its own, so a price in the table can
    // be traced to its good.
    for (std::uint8_t g = 0; g < 20; ++g)
        CTradePrice::SetBasePrice(g, std::uint16_t(100 + g));
    // The time is cut to the start of the day: 99840 + 10 here and 99840 + 250 below. Both lie in
    // the same 256 ticks, so the two talks must give the same nation and the same text.
    g_Welt.SetTime(NOW - NOW % DAY + 10);
    const auto tips = [&] {
        wife->StartDialog(player);
        // The number of pages before the tip can vary, so the first button is pressed until it
        // shows, five times at most.
        for (int i = 0; i < 5 && wife->GetState() != CWifeNPC::STATE_GOODS_TIP; ++i)
            wife->ProcessAnswer(0, -1);
        EXPECT_EQ(wife->GetState(), CWifeNPC::STATE_GOODS_TIP);
        // The table is copied while the talk is open, so the later talk cannot change what is
        // compared.
        const auto table = wife->GetGoodsTips();
        const std::uint8_t nation = wife->GetTipNation();
        const std::u16string text = Page(*wife).GetText();
        wife->EndDialog(player);
        return std::tuple{table, nation, text};
    };
    const auto [morning, nation, text] = tips();
    g_Welt.SetTime(NOW - NOW % DAY + 250);
    const auto [evening, nation2, text2] = tips();
    EXPECT_EQ(nation, nation2);
    EXPECT_EQ(text, text2);
    EXPECT_LT(nation, 4);
    for (std::size_t i = 0; i < 19; ++i)
        EXPECT_NE(morning[i].good, 19) << "settlers are no goods tip";
    // Towns without thresholds stand at the curve's last point: 0.9 of the base price.
    EXPECT_EQ(morning[0].price, std::int32_t(0.9 * CTradePrice::GetBasePrice(morning[0].good) + 0.5));
    // A percent sign left in the text would mean a placeholder that was not filled in.
    EXPECT_EQ(text.find(u"%"), std::u16string::npos);
}

TEST_F(Courtship, TheRecordsOfDaughterAndBrideSurviveASave)
{
    Court();
    ASSERT_TRUE(ReachWeddingOffer());
    governor->ProcessAnswer(0, -1);
    governor->EndDialog(player);
    // She is engaged and now also kidnapped, so her record carries more than the values of a newly
    // made daughter.
    wife->SetKidnapped(1);
    CWeddingNPC* bride = Bride();
    const auto save = [](const CNPC& npc) { return WriteTwoPass([&](CMemStream& s) { npc.MemoryWrite(s); }); };
    struct {
        CNPC* npc;
        std::uint32_t type;
    } rows[] = {{wife, CWifeNPC::TYPE}, {bride, CWeddingNPC::TYPE}};
    for (const auto& r : rows) {
        const std::vector<std::uint8_t> bytes = save(*r.npc);
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        std::unique_ptr<CNPC> back(r.type == CWifeNPC::TYPE ? CNPC::ReadNew<CWifeNPC>(in, 1089)
                                                            : CNPC::ReadNew<CWeddingNPC>(in, 1089));
        // The loaded character is written again and the bytes compared. This covers fields that
        // have no getter here: one that is read wrongly or dropped shows up as a difference.
        EXPECT_EQ(save(*back), bytes) << r.type;
    }
    // An older bride: the portrait by the version, the daughter and the letter not yet saved.
    const std::vector<std::uint8_t> bytes = save(*bride);
    struct {
        std::uint32_t version;
        std::uint8_t portrait;
    } versions[] = {{1040, std::uint8_t(22 + bride->GetHandle().GetSerial() % 5)},
                    {1050, std::uint8_t(27 + bride->GetHandle().GetSerial() % 5)}};
    for (const auto& v : versions) {
        // The same new bytes are read under an older version number, which makes the reader pass
        // over what that version did not have. At 1040 both the daughter and the letter stay
        // empty; at 1050 the daughter is read, since she is saved from 1043 on, and the letter is
        // still empty.
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        auto* old = static_cast<CWeddingNPC*>(CNPC::ReadNew<CWeddingNPC>(in, v.version));
        std::unique_ptr<CNPC> owner(old);
        EXPECT_EQ(old->GetPortrait(), v.portrait) << v.version;
        EXPECT_EQ(old->GetDaughter().IsEmpty(), v.version < 1043) << v.version;
        EXPECT_TRUE(old->GetLetter().IsEmpty()) << v.version;
    }
}

}  // namespace
