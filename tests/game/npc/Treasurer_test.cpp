// The treasurer over a small world: whom he turns away (reputation, trade value), the loans he
// offers a poor player and the one the citizens ask of a rich one, taking and granting them, the
// running loan's report, his portraits and the offer ticked on the credit panel.
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/Events/CEventLoan.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Towns/CNPCDialogData.h"
#include "npc/CTreasurerNPC.h"
#include "support/DemoTexts.h"
#include "support/VoyageWorld.h"

#include "Frontend2D/TextFormat.h"

#include <gtest/gtest.h>

namespace {

// The treasurer is taken through whole talks in one town: StartDialog chooses the state from
// reputation, licence or trade value, gold and a running loan, DialogData shows it, SetDialogValue
// ticks an offer and ProcessAnswer books it. A booked loan outlives the talk and is settled by the
// event system, so the tests set the world time and call RunDue themselves. NOW is the starting
// time, counted in units of which 256 make a day.
constexpr std::uint32_t NOW = 100000;

// The defaults describe a player who gets loan offers: reputation 60, 20000 gold and a licence in
// the town. Each test then changes only what it is about.
class Treasurer : public NVoyageTest::CVoyageWorld {
protected:
    void SetUp() override
    {
        CVoyageWorld::SetUp();
        GetNPCHandler().Clear();
        g_EventSystem.Clear();
        g_Welt.SetTime(NOW);
        town = AddTown(MapPos(100, 100));
        CHaendler* p = g_Traders.Get(player);
        p->CreateInfo();
        // Reputation is held in fixed point with 16 fraction bits, so 60 is stored as 60 * 65536 =
        // 3932160.
        p->SetReputationRaw(1, 60 << 16);
        p->GetAccount().Init(20000, 1);
        g_Towns.Get(town)->SetHasLicence(true);
        // Fetched after the handler was cleared, so the pointer is not a stale one; the fixture
        // only borrows it and does not delete it.
        treasurer = static_cast<CTreasurerNPC*>(g_Towns.Get(town)->GetTreasurerNPC());
    }
    void TearDown() override
    {
        GetNPCHandler().Clear();
        g_EventSystem.Clear();
        CVoyageWorld::TearDown();
    }
    CNPCDialogData Page() const
    {
        CNPCDialogData page;
        treasurer->DialogData(page);
        return page;
    }
    std::int32_t Balance() const { return g_Traders.Get(player)->GetAccount().GetBalance(); }
    NTestSupport::CDemoTexts texts;
    CStadtHandle town;
    CTreasurerNPC* treasurer = nullptr;
};

TEST_F(Treasurer, TurnsAwayByReputationAndTradeValueWithHisRefusalPortraits)
{
    ASSERT_NE(treasurer, nullptr);
    EXPECT_EQ(treasurer->GetPortrait(), 255) << "no talk";
    CStadt* t = g_Towns.Get(town);
    // Reputation is judged first: at 49 even a licence does not help, at 50 the licence or the
    // trade value decides. A seat changes only the refusal portrait, from 60 to 62 for a governor
    // and 61 for a viceroy, and the viceroy wins when both flags are set.
    struct {
        const char* label;
        std::int32_t reputation;
        bool licence;
        std::uint32_t warnings;
        std::uint32_t state;
        std::uint8_t portrait;
    } rows[] = {{"level 1 with a licence", 49, true, 0, CTreasurerNPC::STATE_BAD_REP, 60},
                {"level 1 in a governor seat", 49, true, WARN_GOVERNOR_SEAT, CTreasurerNPC::STATE_BAD_REP, 62},
                {"level 1 in a viceroy seat", 49, true, WARN_VICEROY_SEAT | WARN_GOVERNOR_SEAT,
                 CTreasurerNPC::STATE_BAD_REP, 61},
                {"level 2 without licence or trade", 50, false, 0, CTreasurerNPC::STATE_LOW_VALUE, 60},
                {"level 2 with the licence", 50, true, 0, CTreasurerNPC::STATE_OFFERS, 56 + 1}};
    for (const auto& r : rows) {
        // Both seat flags are cleared first, so that no row inherits the seat of the one before.
        t->ClearWarningFlags(WARN_GOVERNOR_SEAT | WARN_VICEROY_SEAT);
        t->SetWarningFlags(r.warnings);
        t->SetHasLicence(r.licence);
        treasurer->SetTown(town);
        g_Traders.Get(player)->SetReputationRaw(1, r.reputation << 16);
        treasurer->StartDialog(player);
        EXPECT_EQ(treasurer->GetState(), r.state) << r.label;
        EXPECT_EQ(treasurer->GetPortrait(), r.portrait) << r.label;
        if (r.state == CTreasurerNPC::STATE_BAD_REP) {
            std::u16string nation;
            g_Names.FormatName(CNames::KIND_NATION, 1, nation);
            EXPECT_EQ(Page().GetText(), FillText("ID_NPC_TREASURER_BAD_REP", {nation})) << r.label;
        }
        treasurer->EndDialog(player);
    }
    // The trade value at its target passes without the licence.
    t->SetHasLicence(false);
    // Adds just the difference that brings the counter to one below the target: with a target of
    // 100 and a counter of 30 it would add 69. Reputation is still 50 from the last row, so the
    // trade value alone decides.
    t->AddTradeCounter(GetTradeCounterMax() - 1 - t->GetPlayerTradeCounter());
    treasurer->StartDialog(player);
    EXPECT_EQ(treasurer->GetState(), CTreasurerNPC::STATE_LOW_VALUE) << "one below the target";
    treasurer->EndDialog(player);
    t->AddTradeCounter(1);
    treasurer->StartDialog(player);
    EXPECT_EQ(treasurer->GetState(), CTreasurerNPC::STATE_OFFERS) << "at the target";
    treasurer->EndDialog(player);
}

TEST_F(Treasurer, APoorPlayerTakesTheTickedLoanAndHearsOfItUntilItIsPaid)
{
    // The 20000 gold from SetUp count as poor, so he offers loans instead of asking for one.
    treasurer->StartDialog(player);
    ASSERT_EQ(treasurer->GetState(), CTreasurerNPC::STATE_OFFERS);
    ASSERT_EQ(treasurer->GetCreditCount(), 3);
    const CNPCDialogData offers = Page();
    EXPECT_EQ(offers.GetKind(), CNPCDialogData::KIND_CREDITS);
    EXPECT_EQ(offers.GetButtonCount(), 1u);
    // The panel's ticks: 0-2 only, and only on this page.
    for (const std::int32_t bad : {3, -1})
        treasurer->SetDialogValue(bad);
    EXPECT_EQ(treasurer->GetChosenOffer(), 0);
    treasurer->SetDialogValue(2);
    EXPECT_EQ(treasurer->GetChosenOffer(), 2);
    EXPECT_EQ(Page().GetValue(), 2);
    // Copied, because the sums are still needed after the loan has been paid back and is no longer
    // to be found.
    const CEventLoan chosen = treasurer->GetCredits()[2];
    // An empty handle stands for the citizens: here they lend and the player owes. In a request
    // the two sides are swapped.
    EXPECT_TRUE(chosen.lender.IsEmpty());
    EXPECT_EQ(chosen.debtor, player);
    const std::int32_t before = Balance();
    treasurer->ProcessAnswer(0, -1);
    EXPECT_EQ(treasurer->GetState(), CTreasurerNPC::STATE_TAKEN);
    EXPECT_EQ(Balance(), before + chosen.principal);
    treasurer->SetDialogValue(1);
    EXPECT_EQ(treasurer->GetChosenOffer(), 2) << "not on the page of the loan taken";
    treasurer->EndDialog(player);
    const CEventLoan* loan = g_Traders.Get(player)->FindLoanInTown(town);
    ASSERT_NE(loan, nullptr);
    // The term runs from the time of the talk: 90 days, for example, would fall due at 100000 + 90
    // * 256 = 123040.
    EXPECT_EQ(loan->dueTime, NOW + chosen.termDays * 256u);

    // While it runs the treasurer reports it; overdue after its day.
    treasurer->StartDialog(player);
    EXPECT_EQ(treasurer->GetState(), CTreasurerNPC::STATE_RUNNING);
    EXPECT_EQ(Page().GetText(),
              FillText("ID_NPC_TREASURER_LOAN_RUNNING_GIVEN",
                       {FormatGoldInText(chosen.principal, true), FormatGoldInText(chosen.amountDue, true),
                        DateText(PackedDate(loan->dueTime))}));
    treasurer->EndDialog(player);
    // With an empty account the due event cannot collect, so the loan stays and the treasurer
    // calls it overdue. One unit past the due time is enough for that.
    g_Traders.Get(player)->GetAccount().Init(0, 1);
    g_Welt.SetTime(loan->dueTime + 1);
    g_EventSystem.RunDue(g_Welt.GetTime());
    treasurer->StartDialog(player);
    EXPECT_EQ(Page().GetText(), FillText("ID_NPC_TREASURER_LOAN_OVERDUE", {FormatGoldInText(chosen.amountDue, true)}));
    treasurer->EndDialog(player);
    // Paid back, the next talk makes offers again.
    g_Traders.Get(player)->GetAccount().Init(chosen.amountDue + 10, 1);
    // A day later RunDue finds enough gold, 10 more than is owed, and the loan is gone. The
    // pointer loan must not be used from here on.
    g_Welt.SetTime(g_Welt.GetTime() + 256);
    g_EventSystem.RunDue(g_Welt.GetTime());
    EXPECT_EQ(g_Traders.Get(player)->FindLoanInTown(town), nullptr);
    treasurer->StartDialog(player);
    EXPECT_EQ(treasurer->GetState(), CTreasurerNPC::STATE_OFFERS);
    treasurer->EndDialog(player);
}

TEST_F(Treasurer, TheCitizensAskARichPlayerWhoGrantsWithEnoughGoldOnly)
{
    CHaendler* p = g_Traders.Get(player);
    p->SetRank(0);
    p->GetAccount().Init(2000000, 1);
    treasurer->StartDialog(player);
    ASSERT_EQ(treasurer->GetState(), CTreasurerNPC::STATE_REQUEST);
    const CEventLoan request = treasurer->GetCredits()[0];
    EXPECT_EQ(request.lender, player);
    EXPECT_TRUE(request.debtor.IsEmpty());
    std::u16string name;
    FormatTraderFullName(name, player);
    // The text gives the term in months of 30 days, rounded down by the integer division.
    EXPECT_EQ(Page().GetText(),
              FillText("ID_NPC_TREASURER_LOAN_REQUEST",
                       {name, FormatGoldInText(request.principal, true), NumberGroupedText(request.termDays / 30),
                        FormatGoldInText(request.amountDue, true)}));
    // One gold short: nothing booked.
    p->GetAccount().Init(request.principal - 1, 1);
    treasurer->ProcessAnswer(0, -1);
    EXPECT_EQ(treasurer->GetState(), CTreasurerNPC::STATE_NO_GOLD);
    EXPECT_EQ(Page().GetText(), LoadText("ID_NPC_TREASURER_LOAN_NO_GOLD"));
    EXPECT_EQ(p->FindLoanInTown(town), nullptr);
    treasurer->EndDialog(player);
    // Exactly the amount: granted, the loan runs with the player as creditor.
    p->GetAccount().Init(2000000, 1);
    treasurer->StartDialog(player);
    // Read again because this is a new talk with its own request, and the amounts of the first one
    // need not hold.
    const CEventLoan again = treasurer->GetCredits()[0];
    p->GetAccount().Init(again.principal, 1);
    treasurer->ProcessAnswer(0, -1);
    // Granting goes straight to the report of the running loan, unlike taking one, which has a
    // page of its own first.
    EXPECT_EQ(treasurer->GetState(), CTreasurerNPC::STATE_RUNNING);
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(Page().GetText(),
              FillText("ID_NPC_TREASURER_LOAN_RUNNING_TAKEN",
                       {FormatGoldInText(again.principal, true), DateText(PackedDate(NOW + again.termDays * 256u)),
                        FormatGoldInText(again.amountDue, true)}));
    treasurer->EndDialog(player);
    // Without the licence the citizens do not ask.
    g_Traders.Get(player)->GetAccount().Init(2000000, 1);
    const CStadtHandle other = AddTown(MapPos(300, 100));
    // The full trade counter gets the player past the trade value check, so the missing licence is
    // the only reason left for not asking him.
    g_Towns.Get(other)->AddTradeCounter(GetTradeCounterMax());
    treasurer = static_cast<CTreasurerNPC*>(g_Towns.Get(other)->GetTreasurerNPC());
    treasurer->StartDialog(player);
    EXPECT_EQ(treasurer->GetState(), CTreasurerNPC::STATE_NO_REQUEST);
    treasurer->EndDialog(player);
}

}  // namespace
