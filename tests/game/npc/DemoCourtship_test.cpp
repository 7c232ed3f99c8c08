// A scripted player courts a governor's daughter in a running demo game: four visits, the
// governor's wedding offer, the bride's goods from a convoy in the town, the marriage and the
// wife's first talk. At each step the game saves, loads and saves again to the same bytes.
#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "npc/CGovernor.h"
#include "npc/CNPCDialogData.h"
#include "npc/CWeddingNPC.h"
#include "npc/CWifeNPC.h"
#include "services/CQuestionStore.h"
#include "support/DemoGameTest.h"
#include "support/SimulationFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plays a whole courtship as one chain of talks against the global game world, so every step
// starts from the state the step before it left behind. Time passes through RunDays, and the talks
// are opened, answered with the first button and closed by the test itself. The daughter,
// governor, bride and convoy are remembered as handles; pointers are looked up again after a
// RoundTrip, because the load in it may replace the objects.
class DemoCourtship : public NTestSupport::CDemoGameTest {
protected:
    // A day is 256 ticks, so RunDays(11) makes 2816. The flag is true on ticks 7, 15 and so on to
    // 255, 32 times a day. Clearing the question store after each tick keeps questions from piling
    // up with nobody to answer them.
    static void RunDays(std::uint32_t days)
    {
        for (std::uint32_t d = 0; d < days; ++d)
            for (std::uint32_t t = 0; t < 256; ++t) {
                g_GameFlow.Tick(t % 8 == 7);
                GetQuestionStore().Clear();
            }
    }
    // The cast is unchecked, so T must be the type the handle was taken from. A null pointer stays
    // null.
    template <class T>
    static T* Find(CNPCHandle handle)
    {
        return static_cast<T*>(GetNPCHandler().Get(handle));
    }
    static CHaendler& Player() { return *g_Traders.Get(GetPlayerHandle()); }
};

TEST_F(DemoCourtship, APlayerCourtsMarriesAndTalksWithHisWife)
{
    g_GameFlow.StartNewGame();
    // The first governor's town with its daughter.
    CStadtHandle town;
    CNPCHandle wifeHandle, governorHandle;
    // The loop ends as soon as a daughter is found. It relies on her town also holding a governor.
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr && town.IsEmpty(); t = g_Towns.GetNext(t->GetHandle()))
        if (const CNPC* daughter = t->FindNPCOfType(CWifeNPC::TYPE)) {
            town = t->GetHandle();
            wifeHandle = daughter->GetHandle();
            governorHandle = t->FindNPCOfType(CGovernor::TYPE)->GetHandle();
        }
    ASSERT_FALSE(town.IsEmpty()) << "every governor seat has a daughter";
    const std::uint8_t nation = g_Towns.Get(town)->GetScriptNation();
    CHaendler& p = Player();
    // Reputation is kept per nation, so it is raised with the nation of the daughter's town.
    p.SetReputation(nation, 90);
    p.SetRank(6);
    p.GetAccount().Init(1000000, 1);
    g_Towns.Get(town)->SetHasLicence(true);
    RoundTrip("the standing set");

    for (int visit = 0; visit < 4; ++visit) {
        // Eleven days also pass before the first visit; the wait must be long enough for her to be
        // available again each time.
        RunDays(11);
        CWifeNPC* wife = Find<CWifeNPC>(wifeHandle);
        ASSERT_NE(wife, nullptr);
        ASSERT_TRUE(wife->IsAvailable()) << visit;
        wife->StartDialog(GetPlayerHandle());
        wife->ProcessAnswer(0, -1);
        wife->EndDialog(GetPlayerHandle());
        RoundTrip("a visit");
    }
    ASSERT_EQ(Find<CWifeNPC>(wifeHandle)->GetCourtship(), CWifeNPC::COURTSHIP_ACCEPTED);

    CGovernor* governor = Find<CGovernor>(governorHandle);
    governor->StartDialog(GetPlayerHandle());
    // The limit of 20 answers turns a talk that goes round in circles into a failed check below
    // instead of an endless loop.
    for (int i = 0; i < 20 && governor->GetState() != CGovernor::STATE_WEDDING_OFFER; ++i) {
        CNPCDialogData page;
        governor->DialogData(page);
        ASSERT_GT(page.GetButtonCount(), 0u) << "the governor's talk ended in state " << governor->GetState();
        governor->ProcessAnswer(0, -1);
    }
    ASSERT_EQ(governor->GetState(), CGovernor::STATE_WEDDING_OFFER);
    governor->ProcessAnswer(0, -1);
    governor->EndDialog(GetPlayerHandle());
    CNPC* brideNpc = g_Towns.Get(town)->FindNPCOfType(CWeddingNPC::TYPE);
    ASSERT_NE(brideNpc, nullptr);
    const CNPCHandle brideHandle = brideNpc->GetHandle();
    RoundTrip("the bride at the market");

    // The feast's goods aboard a convoy of the player lying in the town.
    RunDays(2);
    CKonvoi* convoy = CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, GetPlayerHandle(), 2), CCaptainHandle());
    ASSERT_NE(convoy, nullptr);
    CWeddingNPC* bride = Find<CWeddingNPC>(brideHandle);
    // Each good is set to exactly the amount requested, with nothing to spare.
    for (int i = 0; i < bride->GetTransferRequest().GetCount(); ++i)
        convoy->Goods[bride->GetTransferRequest().GetEntry(i).good] = bride->GetTransferRequest().GetEntry(i).amount;
    const CConvoyHandle convoyHandle = convoy->GetHandle();
    RoundTrip("the goods aboard");
    bride = Find<CWeddingNPC>(brideHandle);
    convoy = g_Convoys.Get(convoyHandle);
    ASSERT_NE(convoy, nullptr);
    bride->StartDialog(GetPlayerHandle());
    // Turns the source selector until it stands on this convoy, in at most five steps.
    for (int i = 0; i < 5 && bride->GetSources().GetCurrent() != convoy->GetHandle().GetValue(); ++i)
        bride->OnSpinInc();
    bride->ProcessAnswer(0, -1);
    ASSERT_EQ(bride->GetState(), CWeddingNPC::STATE_HELD);
    bride->EndDialog(GetPlayerHandle());
    // She is still there after the answer, where her state is read; her handle stops resolving
    // once the talk has ended.
    EXPECT_EQ(GetNPCHandler().Get(brideHandle), nullptr);
    RoundTrip("the wedding held");

    RunDays(1);
    EXPECT_EQ(Player().GetWife(), wifeHandle);
    RoundTrip("married");
    CWifeNPC* wife = Find<CWifeNPC>(wifeHandle);
    wife->StartDialog(GetPlayerHandle());
    EXPECT_EQ(wife->GetState(), CWifeNPC::STATE_WIFE_WELCOME);
    for (int i = 0; i < 5 && wife->GetState() != CWifeNPC::STATE_GOODS_TIP; ++i)
        wife->ProcessAnswer(0, -1);
    EXPECT_EQ(wife->GetState(), CWifeNPC::STATE_GOODS_TIP);
    CNPCDialogData tip;
    wife->DialogData(tip);
    EXPECT_FALSE(tip.GetText().empty());
    wife->EndDialog(GetPlayerHandle());
    RoundTrip("the wife's first talk");
}

}  // namespace
